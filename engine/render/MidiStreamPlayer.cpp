/*
 * Runs one MIDI file through a MIDI stream with two buffers in rotation. Load parses the bytes and
 * OpenStream fills and queues the first buffers; Play sets the stream going, and OnBufferDone then
 * refills the buffer that came back and queues it again. m_nState and m_nBuffersBack, both under
 * m_lock, tell the callback whether to refill, to count the last buffers in or to do nothing. Stop
 * waits on that count, closes the stream and, if asked, opens a new one for the next Play.
 */
#include "engine/render/MidiStreamPlayer.h"

#include <cstring>
#include <new>

#include "platform/Message.h"
#include "platform/MidiTimer.h"
#include "platform/Window.h"

CMidiStreamPlayer::~CMidiStreamPlayer() { Stop(FALSE); }

BOOL CMidiStreamPlayer::Load(std::unique_ptr<BYTE[]> pData, DWORD dwLength, HWND hOwner) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_pData || !pData) return FALSE;
  if (!m_converter.Parse(pData.get(), dwLength)) return FALSE;
  m_pData = std::move(pData);
  m_dwLength = dwLength;
  m_hOwner = hOwner;
  m_channelVolumes.fill(100);
  if (OpenStream()) return TRUE;
  // A file the stream cannot take (a division it does not keep, a track that
  // fails at once) leaves the player as it was.
  const HMIDISTRM hStream = m_hStream;
  m_hStream = nullptr;
  UnprepareBuffers();
  m_pData.reset();
  m_dwLength = 0;
  lock.unlock();
  CloseStream(hStream);
  return FALSE;
}

BOOL CMidiStreamPlayer::OpenStream() {
  if (!m_hStream) {
    UINT uDevice = m_uDeviceId;
    const MMRESULT mr = midiStreamOpen(&m_hStream, &uDevice, 1, reinterpret_cast<DWORD_PTR>(&MidiStreamCallback),
                                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (mr != MMSYSERR_NOERROR) {
      m_hStream = nullptr;
      // Handlers called from here run with m_lock held: an override that calls GetState, Stop or
      // another method taking the lock would deadlock.
      OnMidiError(mr);
      return FALSE;
    }
  }
  // Event times are counted in this division, and the stream takes it only while it is not
  // running, as between opening and the first restart.
  MIDIPROPTIMEDIV timeDiv{sizeof(MIDIPROPTIMEDIV), static_cast<DWORD>(m_converter.GetDivision())};
  MMRESULT mr = midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&timeDiv), MIDIPROP_SET | MIDIPROP_TIMEDIV);
  if (mr != MMSYSERR_NOERROR) {
    OnMidiError(mr);
    return FALSE;
  }
  // A buffer counts as back until the stream has taken it.
  m_nBuffersBack = 2;
  for (int i = 0; i < 2; ++i) {
    STREAM_BUFFER& buffer = m_buffers[i];
    if (!m_bufferData[i]) {
      m_bufferData[i].reset(new (std::nothrow) char[MIDI_BUFFER_BYTES]);
      if (!m_bufferData[i]) return FALSE;
    }
    buffer.header.lpData = m_bufferData[i].get();
    buffer.header.dwBufferLength = MIDI_BUFFER_BYTES;
    ResetBuffer(buffer);
    const int nResult = Fill(i == 0, buffer);
    if (nResult != 0 && nResult != CONV_END) return FALSE;
    buffer.header.dwBytesRecorded = buffer.dwBytesUsed;
    if (!m_bPrepared) {
      mr = midiOutPrepareHeader(m_hStream, &buffer.header, sizeof(MIDIHDR));
      if (mr != MMSYSERR_NOERROR) {
        OnMidiError(mr);
        return FALSE;
      }
    }
    mr = midiStreamOut(m_hStream, &buffer.header, sizeof(MIDIHDR));
    if (mr != MMSYSERR_NOERROR) {
      OnMidiError(mr);
      break;
    }
    --m_nBuffersBack;
    // A piece that fits in the first buffer queues that one alone, and m_nBuffersBack stays at 1.
    // Its return then makes 2, which tells OnBufferDone that no other buffer is still out.
    if (nResult == CONV_END) break;
  }
  m_bPrepared = TRUE;
  m_nCurrentBuffer = 0;
  return TRUE;
}

int CMidiStreamPlayer::Fill(BOOL bFirst, STREAM_BUFFER& buffer) {
  const int nResult = m_converter.FillBuffer(bFirst, buffer, m_bLoop);
  if (nResult == CONV_TRACK_ERROR && m_converter.GetErrorText()) {
    OnParseError(m_converter.GetErrorTrack(), m_converter.GetErrorText());
  }
  return nResult;
}

void CMidiStreamPlayer::ResetBuffer(STREAM_BUFFER& buffer) {
  buffer.dwStartOffset = 0;
  buffer.dwMaxLength = MIDI_BUFFER_BYTES;
  buffer.dwFirstTick = 0;
  buffer.dwBytesUsed = 0;
  buffer.bSpanExceeded = FALSE;
}

void CMidiStreamPlayer::UnprepareBuffers() {
  if (!m_bPrepared) return;
  for (STREAM_BUFFER& buffer : m_buffers) {
    const MMRESULT mr = midiOutUnprepareHeader(m_hStream, &buffer.header, sizeof(MIDIHDR));
    if (mr != MMSYSERR_NOERROR) OnMidiError(mr);
  }
  m_bPrepared = FALSE;
}

void CMidiStreamPlayer::CloseStream(HMIDISTRM hStream) {
  // Without the lock: closing hands back what is still queued through the
  // callback, which takes it.
  if (!hStream) return;
  const MMRESULT mr = midiStreamClose(hStream);
  if (mr != MMSYSERR_NOERROR) OnMidiError(mr);
}

// A paused piece is resumed, and bLoop is not looked at. One that is playing or has played out
// goes through Stop(TRUE) first, to get a fresh stream with filled buffers. The lock is released
// around both calls because they take it themselves and a std::mutex cannot be locked twice by one
// thread.
BOOL CMidiStreamPlayer::Play(BOOL bLoop) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_bPaused) {
    lock.unlock();
    Resume();
    return TRUE;
  }
  if (m_bPlaying || m_bPieceEnded) {
    lock.unlock();
    Stop(TRUE);
    lock.lock();
  }
  m_nState = STATE_NORMAL;
  if (!m_bLoop) m_converter.SetSendTempo();
  // Playing before the stream starts, so the first buffer handed back is
  // refilled.
  m_bPlaying = TRUE;
  m_bLoop = bLoop;
  const MMRESULT mr = midiStreamRestart(m_hStream);
  if (mr != MMSYSERR_NOERROR) {
    m_bPlaying = FALSE;
    OnMidiError(mr);
    return FALSE;
  }
  return TRUE;
}

void CMidiStreamPlayer::Pause() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bPaused || !m_bPlaying || !m_pData || !m_hStream) return;
  const MMRESULT mr = midiStreamPause(m_hStream);
  if (mr != MMSYSERR_NOERROR) {
    OnMidiError(mr);
    return;
  }
  // m_bPlaying stays TRUE, so a paused piece still counts as playing and the music module's Update
  // neither repeats nor ends it.
  m_bPaused = TRUE;
}

void CMidiStreamPlayer::Resume() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bPaused || !m_bPlaying || !m_pData || !m_hStream) return;
  const MMRESULT mr = midiStreamRestart(m_hStream);
  if (mr != MMSYSERR_NOERROR) {
    OnMidiError(mr);
    return;
  }
  m_bPaused = FALSE;
}

BOOL CMidiStreamPlayer::Stop(BOOL bReopen) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_bPlaying || m_nState != STATE_STOPPED) {
    m_bPaused = FALSE;
    m_bPlaying = FALSE;
    // STATE_ENDED is kept, so that the last buffer coming back still sets m_bPieceEnded, and with
    // it the rewind below even for a looping piece.
    if (m_nState != STATE_STOPPED && m_nState != STATE_ENDED) m_nState = STATE_STOPPING;
    const HMIDISTRM hStream = m_hStream;
    lock.unlock();
    if (hStream) {
      MMRESULT mr = midiStreamStop(hStream);
      if (mr == MMSYSERR_NOERROR) mr = midiOutReset(hStream);
      if (mr != MMSYSERR_NOERROR) {
        OnMidiError(mr);
        return FALSE;
      }
    }
    const uint64_t nDeadline = platform::CurrentMidiTimer().Now() + STOP_WAIT_MS;
    // Each round looks at the state under the lock and waits without it, since OnBufferDone must
    // take the lock to change the state. Both ways out of the loop leave the lock held for the
    // lines after it.
    for (;;) {
      lock.lock();
      // Buffers that were back already (the stream ran dry) are not
      // waited for.
      if (!hStream || (m_nState == STATE_STOPPING && m_nBuffersBack >= 2)) m_nState = STATE_STOPPED;
      if (m_nState == STATE_STOPPED) break;
      lock.unlock();
      if (!WaitBufferEvent(nDeadline)) {
        lock.lock();
        m_nState = STATE_STOPPED;
        break;
      }
    }
  }
  // From here on it is m_bPlaying being FALSE that keeps the callback from refilling a buffer
  // handed back during the close.
  m_nState = STATE_NORMAL;
  // A piece that ended of itself while looping ended on a track error:
  // it starts again from the start as well.
  const BOOL bRewind = !m_bLoop || m_bPieceEnded;
  // Cleared only after bRewind has read it; left set, it would make IsPlaying stop and reopen the
  // stream at every call.
  m_bPieceEnded = FALSE;
  // Works on m_hStream, so it runs before the handle is cleared.
  UnprepareBuffers();
  const HMIDISTRM hStream = m_hStream;
  m_hStream = nullptr;
  lock.unlock();
  CloseStream(hStream);
  lock.lock();
  // Freed only after the stream is closed, because a buffer still queued points into this memory.
  m_bufferData[0].reset();
  m_bufferData[1].reset();
  {
    std::lock_guard<std::mutex> guard(m_eventLock);
    m_bEventSignalled = false;
  }
  if (!bReopen || !m_pData) return TRUE;
  // Rewound before the buffers are filled, so they carry the start of the
  // piece and not what followed where it stopped.
  if (bRewind) {
    m_converter.Rewind();
    m_converter.ClearFlags();
  }
  return OpenStream();
}

// m_bPlaying stays TRUE after the last buffer until the owner asks here; Stop(TRUE) then clears
// it, and the same call returns FALSE.
BOOL CMidiStreamPlayer::IsPlaying() {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_bPieceEnded) {
    lock.unlock();
    Stop(TRUE);
    lock.lock();
  }
  return m_bPlaying;
}

int CMidiStreamPlayer::GetChannelVolume(int nChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  return nChannel >= 0 && nChannel < 16 ? m_channelVolumes[nChannel] : 0;
}

int CMidiStreamPlayer::GetState() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_nState;
}

// The header is not needed to know which buffer came back: the two are queued in turn, so it is
// the one m_nCurrentBuffer names. While ending or stopping, buffers are only counted, and the
// second one back moves the state to STATE_STOPPED and wakes Stop.
void CMidiStreamPlayer::OnBufferDone(MIDIHDR*) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_nState == STATE_STOPPED) return;
  ++m_nBuffersBack;
  if (m_nState == STATE_ENDED || m_nState == STATE_STOPPING) {
    if (m_nBuffersBack >= 2) {
      if (m_nState == STATE_ENDED) m_bPieceEnded = TRUE;
      m_nState = STATE_STOPPED;
      SignalBufferEvent();
    }
    return;
  }
  if (!m_bPlaying) return;
  STREAM_BUFFER& buffer = m_buffers[m_nCurrentBuffer];
  ResetBuffer(buffer);
  const int nResult = Fill(FALSE, buffer);
  // A track error ends the piece as its end does: stalled, it would stay
  // playing and silent.
  if (nResult == CONV_END || nResult == CONV_TRACK_ERROR || nResult == CONV_STALLED) {
    m_nState = STATE_ENDED;
    // The other buffer may have come back already, with nothing after it.
    if (m_nBuffersBack >= 2) {
      m_bPieceEnded = TRUE;
      m_nState = STATE_STOPPED;
      SignalBufferEvent();
    }
    return;
  }
  buffer.header.dwBytesRecorded = buffer.dwBytesUsed;
  const MMRESULT mr = midiStreamOut(m_hStream, &buffer.header, sizeof(MIDIHDR));
  if (mr != MMSYSERR_NOERROR) {
    OnMidiError(mr);
    return;
  }
  m_nCurrentBuffer = (m_nCurrentBuffer + 1) % 2;
  --m_nBuffersBack;
}

// Picks out controller 7 messages. With dwEvent 0x006407B2 the status is 0xB2, the controller 7
// and the value 100, so channel 2 gets 100 * 100 / 127 = 78 percent, and the owner receives lParam
// 0x004E0002.
void CMidiStreamPlayer::OnPosition(MIDIHDR*, const MIDIEVENT& event) {
  const BYTE bStatus = static_cast<BYTE>(event.dwEvent & 0xFF);
  const BYTE bData1 = static_cast<BYTE>(event.dwEvent >> 8 & 0xFF);
  const BYTE bData2 = static_cast<BYTE>(event.dwEvent >> 16 & 0xFF);
  if ((bStatus & 0xF0) != 0xB0 || bData1 != 7) return;
  const int nChannel = bStatus & 0x0F;
  const int nPercent = bData2 * 100 / 127;
  HWND hOwner;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_channelVolumes[nChannel] = nPercent;
    hOwner = m_hOwner;
  }
  // Posting is safe from the stream's thread; the owner's pump delivers it.
  if (hOwner != 0 && IsWindow(hOwner)) {
    PostMessage(hOwner, WM_MIDI_VOLUME, reinterpret_cast<WPARAM>(this),
                static_cast<LPARAM>(nChannel | nPercent << 16));
  }
}

void CMidiStreamPlayer::MidiStreamCallback(HMIDIOUT, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                           DWORD_PTR) {
  auto* pPlayer = reinterpret_cast<CMidiStreamPlayer*>(dwInstance);
  auto* pHeader = reinterpret_cast<MIDIHDR*>(dwParam1);
  switch (wMsg) {
    case MOM_OPEN:
      pPlayer->OnOpen();
      break;
    case MOM_CLOSE:
      pPlayer->OnClose();
      break;
    case MOM_DONE:
      pPlayer->OnBufferDone(pHeader);
      break;
    case MOM_POSITIONCB: {
      // The stream checked the event lies inside the buffer.
      MIDIEVENT event;
      std::memcpy(&event, pHeader->lpData + pHeader->dwOffset, sizeof(event));
      pPlayer->OnPosition(pHeader, event);
      break;
    }
    default:
      break;
  }
}

// OnBufferDone calls this with m_lock held, so m_eventLock is taken after m_lock, never the other
// way round; Stop keeps the same order. The flag is set before Wake, so the woken thread finds it.
void CMidiStreamPlayer::SignalBufferEvent() {
  {
    std::lock_guard<std::mutex> guard(m_eventLock);
    m_bEventSignalled = true;
  }
  platform::CurrentMidiTimer().Wake();
}

// The loop goes back to waiting when the timer wakes for another reason. The flag persists, so a
// signal given before the wait began is not lost.
BOOL CMidiStreamPlayer::WaitBufferEvent(uint64_t nDeadline) {
  platform::MidiTimer& timer = platform::CurrentMidiTimer();
  std::unique_lock<std::mutex> lock(m_eventLock);
  while (!m_bEventSignalled && timer.Now() < nDeadline) timer.WaitUntil(lock, nDeadline);
  const bool bSignalled = m_bEventSignalled;
  m_bEventSignalled = false;
  return bSignalled;
}
