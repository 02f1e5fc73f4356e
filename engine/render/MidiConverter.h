// Reads a Standard MIDI File held in memory and merges the events of all its
// tracks, in time order, into buffers of stream events (platform/MidiStream.h)
// of about 60 ms of music each. The stream player keeps one and refills its
// two buffers from it; on its own it is a plain object without threads.
//
// The file is untrusted: every read is checked against its chunk, chunk
// lengths against the data, and SysEx and meta data are allocated only up to
// the bytes left in their chunk.
#pragma once

#include <memory>
#include <vector>

#include "platform/MidiStream.h"
#include "platform/WinTypes.h"

inline constexpr int CONV_TRACK_ERROR = -101;  // reading a track event failed
inline constexpr int CONV_STALLED = -102;      // a track failed earlier; nothing more comes
// Every track ended and the piece does not loop, or loops without taking any
// time (no events, or all at tick 0).
inline constexpr int CONV_END = -103;
inline constexpr int CONV_BUFFER_FULL = -104;  // no room, or the buffer's time span is used up
inline constexpr int CONV_SKIPPED = -105;      // a meta event other than a tempo change was dropped

inline constexpr DWORD MIDI_BUFFER_BYTES = 1024;

struct MIDI_TRACK {
  DWORD dwTrackFlags;     // TRACK_ENDED
  DWORD dwLength;         // chunk length
  const BYTE* pStart;     // first byte of the chunk's data
  const BYTE* pCurrent;   // next byte to read
  DWORD dwNextTick;       // absolute tick of the next event
  BYTE bRunningStatus;    // last channel status byte, 0 = none
};

struct TRACK_EVENT {
  DWORD dwTick;  // absolute tick
  BYTE bStatus;
  BYTE bData1;   // first data byte, or the meta type
  BYTE bData2;
  DWORD dwLength;  // bytes of a channel message with its status, or of SysEx or meta data
  std::unique_ptr<BYTE[]> pData;  // SysEx or meta data
};

// One stream buffer: the header the stream plays, and where filling stands.
struct STREAM_BUFFER {
  MIDIHDR header;
  DWORD dwStartOffset;
  DWORD dwMaxLength;
  DWORD dwBytesUsed;
  DWORD dwFirstTick;  // running tick when the buffer's first event went in
  BOOL bSpanExceeded;
};

class CMidiConverter {
 public:
  static constexpr DWORD TRACK_ENDED = 0x1;
  static constexpr DWORD CONVF_END = 0x1;
  static constexpr DWORD CONVF_TRACK_ERROR = 0x2;
  static constexpr DWORD CONVF_PENDING = 0x4;

  // Reads the header and finds every track chunk. The bytes are not copied:
  // they must outlive the converter or the next Parse.
  BOOL Parse(const BYTE* pData, DWORD dwLength);

  // Back to the start of every track; the running tick goes back to 0.
  BOOL Rewind();

  // Merges events into the buffer from its start: 0 (filled; the buffer may
  // hold less when the piece ended) or a CONV_ code. bFirst starts afresh.
  int FillBuffer(BOOL bFirst, STREAM_BUFFER& buffer, BOOL bLoop);

  // The next event added to a buffer is preceded by a tempo event.
  void SetSendTempo() { m_bSendTempo = TRUE; }

  int GetFormat() const { return m_nFormat; }
  int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
  int GetDivision() const { return m_nDivision; }
  DWORD GetTempo() const { return m_dwTempo; }
  DWORD GetSpanLimit() const { return m_dwSpanLimit; }
  DWORD GetFlags() const { return m_dwFlags; }
  void ClearFlags() { m_dwFlags = 0; }
  int GetDataAllocations() const { return m_nDataAllocations; }
  // The track and text of the last parse error, or -1 and null.
  int GetErrorTrack() const { return m_nErrorTrack; }
  const char* GetErrorText() const { return m_pszError; }

 private:
  BOOL ReadVarLen(MIDI_TRACK& track, DWORD& dwValue);
  BOOL ReadByte(MIDI_TRACK& track, BYTE& b);
  BOOL ReadData(MIDI_TRACK& track, TRACK_EVENT& ev, DWORD dwLength, const char* pszTruncated);
  BOOL ReadTrackEvent(MIDI_TRACK& track, TRACK_EVENT& ev);
  BOOL ParseError(const MIDI_TRACK& track, const char* pszText);
  BOOL RewindTrack(MIDI_TRACK& track);
  int AddEventToBuffer(TRACK_EVENT& ev, STREAM_BUFFER& buffer);
  void FreeEventData(TRACK_EVENT& ev);
  void WriteEvent(STREAM_BUFFER& buffer, DWORD dwDelta, DWORD dwEvent);

  int m_nFormat = 0;
  int m_nDivision = 0;
  std::vector<MIDI_TRACK> m_tracks;
  DWORD m_dwRunningTick = 0;
  DWORD m_dwSpanLimit = 0;  // ticks in 60 ms at the current tempo; 0 before the first tempo
  DWORD m_dwTempo = 0;      // microseconds per quarter note; 0 until one is read
  DWORD m_dwTempoPercent = 100;
  BOOL m_bSendTempo = FALSE;
  DWORD m_dwFlags = 0;
  int m_nDataAllocations = 0;
  TRACK_EVENT m_pending{};
  int m_nErrorTrack = -1;
  const char* m_pszError = nullptr;
};
