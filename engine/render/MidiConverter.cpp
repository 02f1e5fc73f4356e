/*
 * Merges the tracks of a MIDI file into stream events by tick, one buffer at a time. Parse finds
 * the chunks and reads each track's first delta, so every unfinished track knows the tick of its
 * next event. FillBuffer then repeatedly takes the track with the lowest such tick, reads one
 * event into m_pending and offers it to AddEventToBuffer; an event that is refused waits there for
 * the next call. m_dwRunningTick links the buffers, since each delta counts from it.
 */
#include "engine/render/MidiConverter.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD EVENT_BYTES = sizeof(MIDIEVENT);
constexpr BYTE META_END_OF_TRACK = 0x2F;
constexpr BYTE META_TEMPO = 0x51;
constexpr DWORD MIDI_CHUNK_HEADER = 8;

DWORD ReadBig32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) << 24 | static_cast<DWORD>(p[1]) << 16 | static_cast<DWORD>(p[2]) << 8 | p[3];
}

WORD ReadBig16(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

// The status is tested too, since 0x2F is also a valid note or controller number.
bool IsEndOfTrack(const TRACK_EVENT& ev) { return ev.bStatus == 0xFF && ev.bData1 == META_END_OF_TRACK; }

// Program change and channel pressure carry one data byte, the other
// channel messages two.
bool HasOneDataByte(BYTE bStatus) { return bStatus >= 0xC0 && bStatus <= 0xDF; }

}  // namespace

BOOL CMidiConverter::Parse(const BYTE* pData, DWORD dwLength) {
  m_tracks.clear();
  m_dwRunningTick = 0;
  m_dwFlags = 0;
  m_nErrorTrack = -1;
  m_pszError = nullptr;
  if (!pData || dwLength < MIDI_CHUNK_HEADER + 6) return FALSE;
  if (std::memcmp(pData, "MThd", 4) != 0 || ReadBig32(pData + 4) != 6) return FALSE;
  m_nFormat = ReadBig16(pData + 8);
  const DWORD dwTracks = ReadBig16(pData + 10);
  m_nDivision = ReadBig16(pData + 12);
  DWORD dwPos = MIDI_CHUNK_HEADER + 6;
  // Every track needs at least its chunk header.
  if (dwTracks > (dwLength - dwPos) / MIDI_CHUNK_HEADER) return FALSE;
  m_tracks.assign(dwTracks, MIDI_TRACK{});
  for (MIDI_TRACK& track : m_tracks) {
    // Each test guards the next: eight bytes must remain before the tag and length are read, and
    // dwPos never passes dwLength, so the subtractions cannot wrap.
    if (dwLength - dwPos < MIDI_CHUNK_HEADER || std::memcmp(pData + dwPos, "MTrk", 4) != 0 ||
        ReadBig32(pData + dwPos + 4) > dwLength - dwPos - MIDI_CHUNK_HEADER) {
      m_tracks.clear();
      return FALSE;
    }
    track.dwLength = ReadBig32(pData + dwPos + 4);
    track.pStart = pData + dwPos + MIDI_CHUNK_HEADER;
    dwPos += MIDI_CHUNK_HEADER + track.dwLength;
    if (!RewindTrack(track)) {
      m_tracks.clear();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CMidiConverter::RewindTrack(MIDI_TRACK& track) {
  track.pCurrent = track.pStart;
  track.bRunningStatus = 0;
  track.dwNextTick = 0;
  track.dwTrackFlags = 0;
  if (track.dwLength == 0) {
    track.dwTrackFlags |= TRACK_ENDED;
    return TRUE;
  }
  return ReadVarLen(track, track.dwNextTick);
}

BOOL CMidiConverter::Rewind() {
  if (m_tracks.empty()) return FALSE;
  for (MIDI_TRACK& track : m_tracks) {
    if (!RewindTrack(track)) return FALSE;
  }
  m_dwRunningTick = 0;
  return TRUE;
}

BOOL CMidiConverter::ReadByte(MIDI_TRACK& track, BYTE& b) {
  if (track.pCurrent >= track.pStart + track.dwLength) return FALSE;
  b = *track.pCurrent++;
  return TRUE;
}

// Takes seven bits a byte, high group first, for as long as the top bit is set: 0x83 0x60 gives 3
// * 128 + 96 = 480.
BOOL CMidiConverter::ReadVarLen(MIDI_TRACK& track, DWORD& dwValue) {
  if (track.dwTrackFlags & TRACK_ENDED) return FALSE;
  dwValue = 0;
  BYTE b = 0;
  do {
    if (!ReadByte(track, b)) return FALSE;
    dwValue = dwValue << 7 | (b & 0x7F);
  } while (b & 0x80);
  return TRUE;
}

BOOL CMidiConverter::ParseError(const MIDI_TRACK& track, const char* pszText) {
  // The index comes from the address, so track must be an element of m_tracks, not a copy.
  m_nErrorTrack = static_cast<int>(&track - m_tracks.data());
  m_pszError = pszText;
  return FALSE;
}

BOOL CMidiConverter::ReadData(MIDI_TRACK& track, TRACK_EVENT& ev, DWORD dwLength, const char* pszTruncated) {
  // No allocation beyond what the chunk can still hold.
  const DWORD dwLeft = static_cast<DWORD>(track.pStart + track.dwLength - track.pCurrent);
  if (dwLength > dwLeft) return ParseError(track, pszTruncated);
  ev.pData.reset(new (std::nothrow) BYTE[dwLength]);
  if (!ev.pData) return ParseError(track, "Out of memory during malloc call");
  // Paired with the decrement in FreeEventData, so the block has to be released there, not by
  // overwriting the event, for the count to hold.
  ++m_nDataAllocations;
  std::memcpy(ev.pData.get(), track.pCurrent, dwLength);
  track.pCurrent += dwLength;
  return TRUE;
}

BOOL CMidiConverter::ReadTrackEvent(MIDI_TRACK& track, TRACK_EVENT& ev) {
  FreeEventData(ev);
  ev = TRACK_EVENT{};
  BYTE b = 0;
  if ((track.dwTrackFlags & TRACK_ENDED) || !ReadByte(track, b)) return FALSE;
  // A byte below 0x80 is already the first data byte under the last channel status: after 90 3C 40
  // and a delta, the bytes 3E 40 read as 90 3E 40. SysEx and meta events leave that status alone.
  if (b < 0x80) {
    if (track.bRunningStatus == 0) return ParseError(track, "Reference to missing running status.");
    ev.bStatus = track.bRunningStatus;
    ev.bData1 = b;
    ev.dwLength = HasOneDataByte(ev.bStatus) ? 2 : 3;
    if (ev.dwLength == 3 && !ReadByte(track, ev.bData2)) return FALSE;
  } else if (b < 0xF0) {
    ev.bStatus = b;
    track.bRunningStatus = b;
    if (!ReadByte(track, ev.bData1)) return FALSE;
    ev.dwLength = HasOneDataByte(b) ? 2 : 3;
    if (ev.dwLength == 3 && !ReadByte(track, ev.bData2)) return FALSE;
  } else if (b == 0xF0 || b == 0xF7) {
    ev.bStatus = b;
    if (!ReadVarLen(track, ev.dwLength)) return ParseError(track, "SysEx event truncated (length)");
    if (!ReadData(track, ev, ev.dwLength, "SysEx event truncated")) return FALSE;
  } else if (b == 0xFF) {
    ev.bStatus = b;
    if (!ReadByte(track, ev.bData1)) return FALSE;
    if (!ReadVarLen(track, ev.dwLength)) return ParseError(track, "Meta event truncated (length)");
    if (ev.dwLength != 0 && !ReadData(track, ev, ev.dwLength, "Meta event truncated")) return FALSE;
    if (ev.bData1 == META_END_OF_TRACK) track.dwTrackFlags |= TRACK_ENDED;
  } else {
    return FALSE;
  }
  // dwNextTick still belongs to this event here; the delta that follows moves it to the next one.
  // If the chunk stops without an end-of-track event, that read fails and this event is not
  // delivered.
  ev.dwTick = track.dwNextTick;
  if (!(track.dwTrackFlags & TRACK_ENDED)) {
    DWORD dwDelta = 0;
    if (!ReadVarLen(track, dwDelta)) return FALSE;
    track.dwNextTick += dwDelta;
  }
  return TRUE;
}

void CMidiConverter::FreeEventData(TRACK_EVENT& ev) {
  if (ev.pData) {
    ev.pData.reset();
    --m_nDataAllocations;
  }
}

// Does not check for room: callers test it first.
void CMidiConverter::WriteEvent(STREAM_BUFFER& buffer, DWORD dwDelta, DWORD dwEvent) {
  const MIDIEVENT me{dwDelta, 0, dwEvent};
  std::memcpy(buffer.header.lpData + buffer.dwStartOffset + buffer.dwBytesUsed, &me, EVENT_BYTES);
  buffer.dwBytesUsed += EVENT_BYTES;
}

// CONV_BUFFER_FULL means the event was not taken and must be offered again; with any other result
// it is finished with.
int CMidiConverter::AddEventToBuffer(TRACK_EVENT& ev, STREAM_BUFFER& buffer) {
  if (buffer.dwBytesUsed == 0) buffer.dwFirstTick = m_dwRunningTick;
  // A buffer covers about 60 ms of music, plus the event that crossed it.
  if (m_dwRunningTick - buffer.dwFirstTick > m_dwSpanLimit) {
    // With a limit of 57 and a first tick of 0, take events at 50, 60, 70 and 80: 60 and 70 are
    // still written, 70 setting the flag because the running tick is then 60, and 80 is refused.
    if (!buffer.bSpanExceeded) {
      buffer.bSpanExceeded = TRUE;
    } else {
      buffer.bSpanExceeded = FALSE;
      return CONV_BUFFER_FULL;
    }
  }
  // The running tick is the tick of the last event the stream was given, so
  // it moves only when an event is written: a dropped event or one carried
  // to the next buffer must not take its delta with it, or everything after
  // it would play early.
  const DWORD dwDelta = ev.dwTick - m_dwRunningTick;
  if (m_bSendTempo) {
    m_bSendTempo = FALSE;
    if (buffer.dwMaxLength - buffer.dwBytesUsed < EVENT_BYTES) return CONV_BUFFER_FULL;
    if (m_dwTempo != 0) {
      WriteEvent(buffer, 0, (m_dwTempo * 100 / m_dwTempoPercent) | static_cast<DWORD>(MEVT_TEMPO) << 24);
    }
  }
  if (ev.bStatus < 0xF0) {
    if (buffer.dwMaxLength - buffer.dwBytesUsed < EVENT_BYTES) return CONV_BUFFER_FULL;
    // 90 3C 40 packs to 0x00403C90. bData2 is 0 for messages with one data byte.
    DWORD dwEvent = ev.bStatus | static_cast<DWORD>(ev.bData1) << 8 | static_cast<DWORD>(ev.bData2) << 16;
    // Volume changes come back as position callbacks, to follow the
    // channel volumes.
    if ((ev.bStatus & 0xF0) == 0xB0 && ev.bData1 == 7) dwEvent |= MEVT_F_CALLBACK;
    WriteEvent(buffer, dwDelta, dwEvent);
    m_dwRunningTick = ev.dwTick;
    return 0;
  }
  if (ev.bStatus == 0xF0 || ev.bStatus == 0xF7) {
    FreeEventData(ev);
    return 0;
  }
  // A tempo needs three bytes and must not be zero: the span limit divides
  // by it.
  const BYTE* p = ev.pData.get();
  const DWORD dwTempo = ev.dwLength >= 3 && p ? static_cast<DWORD>(p[0]) << 16 | p[1] << 8 | p[2] : 0;
  if (ev.bData1 != META_TEMPO || dwTempo == 0) {
    FreeEventData(ev);
    return CONV_SKIPPED;
  }
  if (buffer.dwMaxLength - buffer.dwBytesUsed < EVENT_BYTES) return CONV_BUFFER_FULL;
  // Changed only once there is room, so a refused tempo takes effect when it is offered again.
  m_dwTempo = dwTempo;
  WriteEvent(buffer, dwDelta, (dwTempo * 100 / m_dwTempoPercent) | static_cast<DWORD>(MEVT_TEMPO) << 24);
  m_dwRunningTick = ev.dwTick;
  // At 480 ticks a quarter note and 500000 microseconds, 28800000 / 500000 gives 57 ticks. The
  // product fits 32 bits even for a division of 65535.
  m_dwSpanLimit = static_cast<DWORD>(m_nDivision) * 1000 * 60 / dwTempo;
  FreeEventData(ev);
  return 0;
}

int CMidiConverter::FillBuffer(BOOL bFirst, STREAM_BUFFER& buffer, BOOL bLoop) {
  buffer.dwBytesUsed = 0;
  // Does not rewind the tracks: that takes Parse or Rewind.
  if (bFirst) {
    m_dwFlags = 0;
    FreeEventData(m_pending);
    m_pending = TRACK_EVENT{};
  }
  BOOL bRewound = FALSE;
  // The call that finds every track ended normally returns 0 with what it gathered; the end is
  // reported, or the loop begun, one call later.
  if (m_dwFlags & CONVF_END) {
    if (!bLoop) return CONV_END;
    Rewind();
    m_dwFlags = 0;
    bRewound = TRUE;
  }
  if (m_dwFlags & CONVF_TRACK_ERROR) return CONV_STALLED;
  if (m_dwFlags & CONVF_PENDING) {
    // The held event goes first, before a read can overwrite m_pending.
    m_dwFlags &= ~CONVF_PENDING;
    if (IsEndOfTrack(m_pending)) {
      FreeEventData(m_pending);
    } else if (AddEventToBuffer(m_pending, buffer) == CONV_BUFFER_FULL) {
      m_dwFlags |= CONVF_PENDING;
      return 0;
    }
  }
  for (;;) {
    MIDI_TRACK* pBest = nullptr;
    for (MIDI_TRACK& track : m_tracks) {
      // The strict comparison gives equal ticks to the earlier track.
      if (!(track.dwTrackFlags & TRACK_ENDED) && (!pBest || track.dwNextTick < pBest->dwNextTick)) pBest = &track;
    }
    if (!pBest) {
      m_dwFlags |= CONVF_END;
      // A whole pass of a looping piece that gave the stream no time to
      // play (no events, or all at tick 0) would come round again at once,
      // without end: such a piece plays as finished.
      return bRewound && m_dwRunningTick == 0 ? CONV_END : 0;
    }
    if (!ReadTrackEvent(*pBest, m_pending)) {
      m_dwFlags |= CONVF_TRACK_ERROR;
      return CONV_TRACK_ERROR;
    }
    // Ends only this track, which ReadTrackEvent has already flagged; the search above passes over
    // it from now on.
    if (IsEndOfTrack(m_pending)) {
      FreeEventData(m_pending);
      continue;
    }
    if (AddEventToBuffer(m_pending, buffer) == CONV_BUFFER_FULL) {
      m_dwFlags |= CONVF_PENDING;
      return 0;
    }
  }
}
