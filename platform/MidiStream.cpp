/*
 * Plays buffers of timed MIDI events, with one worker thread per stream. The public functions find
 * the stream by its handle and change its state under m_lock, then wake the worker. PlayDue turns
 * due events into entries of m_out, and Run hands these one by one to the sink or the callback
 * with the lock released, so notes, resets and notifications keep one order. A buffer must be
 * prepared before it is queued and returns with MOM_DONE; a new stream stands still until it is
 * restarted.
 */
#include "platform/MidiStream.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MidiSink.h"
#include "platform/MidiTimer.h"

namespace {

constexpr DWORD EVENT_BYTES = sizeof(MIDIEVENT);
// Ticks per quarter note, and below it microseconds per quarter note: a tick lasts 500000 / 96 =
// 5208 32/96 microseconds until a property or a tempo event changes this.
constexpr DWORD DEFAULT_DIVISION = 96;
constexpr DWORD DEFAULT_TEMPO = 500000;

// Stops at the maximum instead of wrapping, which would turn a far deadline into one long past.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// Bytes of the event record at nOffset, with its long data; 0 when it does
// not fit in nBytes.
DWORD EventSize(const char* pData, DWORD nOffset, DWORD nBytes) {
  // nOffset must not exceed nBytes, or the unsigned difference wraps.
  if (nBytes - nOffset < EVENT_BYTES) return 0;
  MIDIEVENT ev;
  // Copied out, as a record in the caller's bytes need not be aligned.
  std::memcpy(&ev, pData + nOffset, EVENT_BYTES);
  if (!(ev.dwEvent & MEVT_F_LONG)) return EVENT_BYTES;
  // Long data is padded to four bytes: 5 becomes (5 + 3) & ~3 = 8. In 64 bits the addition cannot
  // wrap.
  const uint64_t nPadded = (static_cast<uint64_t>(MEVT_EVENTPARM(ev.dwEvent)) + 3) & ~uint64_t{3};
  if (nPadded > nBytes - nOffset - EVENT_BYTES) return 0;
  return EVENT_BYTES + static_cast<DWORD>(nPadded);
}

// One open stream. Everything below m_lock is guarded by it; the worker is
// the only thread that calls the sink and the callback.
class MidiStream {
 public:
  MidiStream(HMIDISTRM hStream, MIDI_STREAM_CALLBACK pfnCallback, DWORD_PTR dwInstance)
      : m_hStream(hStream),
        m_pfnCallback(pfnCallback),
        m_dwInstance(dwInstance),
        m_timer(platform::CurrentMidiTimer()),
        m_sink(platform::CurrentMidiSink()) {
    // Queued before the thread exists, so MOM_OPEN is the first thing delivered.
    m_out.push_back({OUT_CALLBACK, MOM_OPEN, nullptr, 0, 0});
    m_timer.AddWorker();
    // Started in the body, when all members exist: m_lock and the queues are declared after
    // m_worker. Run gives back the AddWorker count when it ends.
    m_worker = std::thread([this] { Run(); });
  }

  MMRESULT Close();
  MMRESULT Property(LPBYTE pData, DWORD dwProperty);
  MMRESULT Out(MIDIHDR* pHeader);
  MMRESULT Restart();
  MMRESULT Pause();
  MMRESULT Stop();
  MMRESULT Reset();
  MMRESULT Unprepare(MIDIHDR* pHeader);

 private:
  enum OUTPUT_KIND { OUT_MESSAGE, OUT_RESET, OUT_CALLBACK };
  struct OUTPUT {
    OUTPUT_KIND nKind;
    UINT uMsg;          // callback message, or the channel message
    MIDIHDR* pHeader;   // MOM_DONE, MOM_POSITIONCB
    DWORD dwOffset;     // MOM_POSITIONCB
    uint64_t nStreamMs; // channel message
  };

  void Run();
  void Deliver(const OUTPUT& out);
  // Moves every queued buffer to the output, to be handed back in order.
  void ReturnAllBuffers();
  uint64_t ElapsedUs() const;
  // Plays what is due; returns the deadline to wait for.
  uint64_t PlayDue();

  const HMIDISTRM m_hStream;
  const MIDI_STREAM_CALLBACK m_pfnCallback;
  const DWORD_PTR m_dwInstance;
  platform::MidiTimer& m_timer;
  platform::MidiSink& m_sink;
  std::thread m_worker;

  std::mutex m_lock;
  std::deque<MIDIHDR*> m_queue;
  DWORD m_dwOffset = 0;  // next event in m_queue.front()
  std::deque<OUTPUT> m_out;
  bool m_bRunning = false;
  bool m_bClosing = false;
  DWORD m_dwDivision = DEFAULT_DIVISION;
  DWORD m_dwTempo = DEFAULT_TEMPO;
  // Stream time in microseconds: of the last event played, and at
  // m_nAnchorMs (timer milliseconds) when the stream last started.
  uint64_t m_nLastEventUs = 0;
  uint64_t m_nFractionUs = 0;  // of m_nLastEventUs, in 1 / m_dwDivision us
  uint64_t m_nElapsedUs = 0;
  uint64_t m_nAnchorMs = 0;
};

// Needs m_lock. With the anchor at 1000 ms, a pause at 1500 stores 500000 us; restarted at 4000,
// the stream stands at 700000 us at 4200, so the pause does not count.
uint64_t MidiStream::ElapsedUs() const {
  if (!m_bRunning) return m_nElapsedUs;
  return SaturatingAdd(m_nElapsedUs, (m_timer.Now() - m_nAnchorMs) * 1000);
}

// Needs m_lock. It calls neither sink nor callback, only fills m_out, and goes on until the next
// event lies in the future or nothing is left to play.
uint64_t MidiStream::PlayDue() {
  for (;;) {
    if (!m_bRunning || m_queue.empty()) return platform::MidiTimer::FOREVER;
    MIDIHDR* pHeader = m_queue.front();
    // Also true at once for a buffer with no recorded bytes, which is simply handed back.
    if (m_dwOffset >= pHeader->dwBytesRecorded) {
      m_queue.pop_front();
      m_dwOffset = 0;
      m_out.push_back({OUT_CALLBACK, MOM_DONE, pHeader, 0, 0});
      continue;
    }
    MIDIEVENT ev;
    std::memcpy(&ev, pHeader->lpData + m_dwOffset, EVENT_BYTES);
    // The delay in microseconds is rarely whole: its fraction, in units of
    // 1 / division microseconds, is carried to the next event, so rounding
    // never adds up over a piece.
    const uint64_t nScaled = static_cast<uint64_t>(ev.dwDeltaTime) * m_dwTempo + m_nFractionUs;
    // At the default tempo and division, three delays of one tick give 5208, 5208 and 5209 us with
    // fractions 32, 64 and 0: together 15625, exactly 3 * 500000 / 96.
    const uint64_t nDueUs = SaturatingAdd(m_nLastEventUs, nScaled / m_dwDivision);
    const uint64_t nNowUs = ElapsedUs();
    if (nDueUs > nNowUs) {
      // Rounded up, so the worker does not wake before the event is due: 1 us waits 1 ms, 1001 us
      // wait 2. Nothing has been stored yet, so the next call computes the event afresh, with a
      // tempo changed meanwhile.
      const uint64_t nWaitMs = (nDueUs - nNowUs + 999) / 1000;
      return SaturatingAdd(m_timer.Now(), nWaitMs);
    }
    // The due time, not the current one: an event played late does not delay those after it.
    m_nLastEventUs = nDueUs;
    m_nFractionUs = nScaled % m_dwDivision;
    // Kept for MOM_POSITIONCB, which reports the event that asked for it, not the next one. The
    // buffer must stay unchanged while queued, as a size of 0 here would stop the advance.
    const DWORD dwOffset = m_dwOffset;
    // Checked when the buffer was queued.
    m_dwOffset += EventSize(pHeader->lpData, m_dwOffset, pHeader->dwBytesRecorded);
    // Long events are not played, but their delay counts and they may still ask for a callback.
    if (!(ev.dwEvent & MEVT_F_LONG)) {
      // The callback flag sits in the same byte as the event type and would spoil the comparison.
      const BYTE bKind = MEVT_EVENTTYPE(ev.dwEvent & ~MEVT_F_CALLBACK);
      if (bKind == MEVT_SHORTMSG) {
        m_out.push_back({OUT_MESSAGE, MEVT_EVENTPARM(ev.dwEvent), nullptr, 0, nDueUs / 1000});
      } else if (bKind == MEVT_TEMPO && MEVT_EVENTPARM(ev.dwEvent) != 0) {
        m_dwTempo = MEVT_EVENTPARM(ev.dwEvent);
      }
    }
    if (ev.dwEvent & MEVT_F_CALLBACK) m_out.push_back({OUT_CALLBACK, MOM_POSITIONCB, pHeader, dwOffset, 0});
  }
}

void MidiStream::Run() {
  platform::MidiTimer::MarkWorkerThread();
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    if (!m_out.empty()) {
      const OUTPUT out = m_out.front();
      m_out.pop_front();
      if (out.nKind == OUT_CALLBACK && out.uMsg == MOM_DONE) {
        // The buffer belongs to the caller again only now, when it is told.
        out.pHeader->dwFlags = (out.pHeader->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      }
      // The callback may call back into the stream, for example to queue the next buffer, and
      // would block on m_lock if it were still held.
      lock.unlock();
      Deliver(out);
      lock.lock();
      continue;
    }
    // Tested only once m_out is empty, so returned buffers and MOM_CLOSE are delivered before the
    // thread ends.
    if (m_bClosing) break;
    const uint64_t nDeadline = PlayDue();
    // PlayDue may have produced output; that is delivered before any waiting.
    if (m_out.empty()) m_timer.WaitUntil(lock, nDeadline);
  }
  lock.unlock();
  m_timer.RemoveWorker();
}

void MidiStream::Deliver(const OUTPUT& out) {
  switch (out.nKind) {
    case OUT_MESSAGE:
      m_sink.ShortMessage(out.uMsg, out.nStreamMs);
      break;
    case OUT_RESET:
      m_sink.Reset();
      break;
    case OUT_CALLBACK:
      // Written just before the call, so several position callbacks from one buffer each see their
      // own offset.
      if (out.uMsg == MOM_POSITIONCB) out.pHeader->dwOffset = out.dwOffset;
      if (m_pfnCallback) {
        m_pfnCallback(m_hStream, out.uMsg, m_dwInstance, reinterpret_cast<DWORD_PTR>(out.pHeader), 0);
      }
      break;
  }
}

// Needs m_lock. The buffers keep MHDR_INQUEUE until Run delivers their MOM_DONE, so they cannot be
// queued again or unprepared before that.
void MidiStream::ReturnAllBuffers() {
  for (MIDIHDR* pHeader : m_queue) m_out.push_back({OUT_CALLBACK, MOM_DONE, pHeader, 0, 0});
  m_queue.clear();
  m_dwOffset = 0;
}

MMRESULT MidiStream::Close() {
  // From within the callback the join below would wait for its own thread.
  if (std::this_thread::get_id() == m_worker.get_id()) return MMSYSERR_ERROR;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bRunning = false;
    // The buffers go first and MOM_CLOSE last, so the callback gets every buffer back before it
    // hears of the close.
    ReturnAllBuffers();
    m_out.push_back({OUT_CALLBACK, MOM_CLOSE, nullptr, 0, 0});
    m_bClosing = true;
  }
  m_timer.Wake();
  // Joined with m_lock released, because the worker needs it to deliver the rest.
  m_worker.join();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStream::Property(LPBYTE pData, DWORD dwProperty) {
  const DWORD dwAction = dwProperty & (MIDIPROP_SET | MIDIPROP_GET);
  const DWORD dwWhich = dwProperty & ~(MIDIPROP_SET | MIDIPROP_GET);
  // Exactly one of set and get must be given; both or neither is refused.
  if (dwAction != MIDIPROP_SET && dwAction != MIDIPROP_GET) return MMSYSERR_INVALFLAG;
  if (dwWhich != MIDIPROP_TIMEDIV && dwWhich != MIDIPROP_TEMPO) return MMSYSERR_INVALFLAG;
  if (!pData) return MMSYSERR_INVALPARAM;
  // Both property records are a size and one value.
  DWORD prop[2];
  std::memcpy(prop, pData, sizeof(prop));
  // The caller fills in the size for a get as well as for a set.
  if (prop[0] != sizeof(prop)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(m_lock);
  DWORD& dwValue = dwWhich == MIDIPROP_TIMEDIV ? m_dwDivision : m_dwTempo;
  if (dwAction == MIDIPROP_GET) {
    prop[1] = dwValue;
    std::memcpy(pData, prop, sizeof(prop));
    return MMSYSERR_NOERROR;
  }
  // Only ticks per quarter note are kept; SMPTE divisions (high bit of the
  // 16-bit word) and a zero are refused.
  if (prop[1] == 0 || (dwWhich == MIDIPROP_TIMEDIV && prop[1] > 0x7FFF) ||
      (dwWhich == MIDIPROP_TEMPO && prop[1] > 0xFFFFFF)) {
    return MMSYSERR_INVALPARAM;
  }
  dwValue = prop[1];
  if (dwWhich == MIDIPROP_TIMEDIV) m_nFractionUs = 0;  // counted in the old division
  // The worker may be waiting for a time computed with the old value.
  m_timer.Wake();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStream::Out(MIDIHDR* pHeader) {
  if (pHeader->dwBytesRecorded > pHeader->dwBufferLength) return MMSYSERR_INVALPARAM;
  // The whole buffer is walked before it is queued, so PlayDue can step through it without meeting
  // a cut-off record.
  for (DWORD n = 0; n < pHeader->dwBytesRecorded;) {
    const DWORD nSize = EventSize(pHeader->lpData, n, pHeader->dwBytesRecorded);
    if (nSize == 0) return MMSYSERR_INVALPARAM;
    n += nSize;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  // The flags are tested under m_lock because Run changes them under it when it returns a buffer.
  if (!(pHeader->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (pHeader->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  pHeader->dwFlags = (pHeader->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  m_queue.push_back(pHeader);
  m_timer.Wake();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStream::Restart() {
  std::lock_guard<std::mutex> guard(m_lock);
  // On a running stream a new anchor would lose the time since the last start.
  if (!m_bRunning) {
    m_nAnchorMs = m_timer.Now();
    m_bRunning = true;
    m_timer.Wake();
  }
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStream::Pause() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bRunning) {
    // Must come before m_bRunning is cleared, as ElapsedUs then returns only the stored value.
    m_nElapsedUs = ElapsedUs();
    m_bRunning = false;
    m_timer.Wake();
  }
  return MMSYSERR_NOERROR;
}

// Rewinds the stream to zero but keeps division and tempo. The sink's reset is queued behind the
// returned buffers.
MMRESULT MidiStream::Stop() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bRunning = false;
  m_nElapsedUs = 0;
  m_nLastEventUs = 0;
  m_nFractionUs = 0;
  ReturnAllBuffers();
  m_out.push_back({OUT_RESET, 0, nullptr, 0, 0});
  m_timer.Wake();
  return MMSYSERR_NOERROR;
}

// Unlike Stop, leaves the running state and the stream time as they are.
MMRESULT MidiStream::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  ReturnAllBuffers();
  m_out.push_back({OUT_RESET, 0, nullptr, 0, 0});
  m_timer.Wake();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStream::Unprepare(MIDIHDR* pHeader) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (pHeader->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  pHeader->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// Open streams by handle. A handle is a number that is never reused, so a
// stale handle finds nothing instead of another stream.
std::mutex g_registryLock;
std::map<HMIDISTRM, std::shared_ptr<MidiStream>> g_streams;
// Raised before use, so the first handle is 1 and null never names a stream.
uintptr_t g_nLastHandle = 0;

// The shared pointer keeps the stream alive for the caller even if another thread closes it, and
// the registry lock is free again before the stream is used.
std::shared_ptr<MidiStream> Find(HMIDISTRM hms) {
  std::lock_guard<std::mutex> guard(g_registryLock);
  auto it = g_streams.find(hms);
  return it == g_streams.end() ? nullptr : it->second;
}

bool HeaderArgumentsValid(const MIDIHDR* pmh, UINT cbmh) {
  return pmh && cbmh >= sizeof(MIDIHDR) && pmh->lpData && pmh->dwBufferLength != 0;
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* phms, UINT* puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen) {
  if (!phms || !puDeviceID || cMidi != 1) return MMSYSERR_INVALPARAM;
  *phms = nullptr;
  if (*puDeviceID != 0 && *puDeviceID != MIDI_MAPPER) return MMSYSERR_BADDEVICEID;
  if (fdwOpen != CALLBACK_FUNCTION && fdwOpen != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  const auto pfnCallback =
      fdwOpen == CALLBACK_FUNCTION ? reinterpret_cast<MIDI_STREAM_CALLBACK>(dwCallback) : nullptr;
  // Held until the stream is registered: the worker may already be in the MOM_OPEN callback, and a
  // call made there with the new handle waits in Find instead of failing.
  std::lock_guard<std::mutex> guard(g_registryLock);
  const auto hStream = reinterpret_cast<HMIDISTRM>(++g_nLastHandle);
  g_streams.emplace(hStream, std::make_shared<MidiStream>(hStream, pfnCallback, dwInstance));
  *phms = hStream;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM hms) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  if (!pStream) return MMSYSERR_INVALHANDLE;
  // The handle stays registered and the registry lock free while the worker finishes, since its
  // last callbacks may still use the handle. A refused close leaves the stream open.
  const MMRESULT mr = pStream->Close();
  if (mr != MMSYSERR_NOERROR) return mr;
  std::lock_guard<std::mutex> guard(g_registryLock);
  g_streams.erase(hms);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM hms, LPBYTE lppropdata, DWORD dwProperty) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  return pStream ? pStream->Property(lppropdata, dwProperty) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh) {
  if (!Find(hmo)) return MMSYSERR_INVALHANDLE;
  if (!HeaderArgumentsValid(pmh, cbmh)) return MMSYSERR_INVALPARAM;
  pmh->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh) {
  std::shared_ptr<MidiStream> pStream = Find(hmo);
  if (!pStream) return MMSYSERR_INVALHANDLE;
  // Looser than HeaderArgumentsValid: a header whose data pointer is already cleared can still be
  // unprepared.
  if (!pmh || cbmh < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  return pStream->Unprepare(pmh);
}

MMRESULT midiStreamOut(HMIDISTRM hms, MIDIHDR* pmh, UINT cbmh) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  if (!pStream) return MMSYSERR_INVALHANDLE;
  if (!HeaderArgumentsValid(pmh, cbmh)) return MMSYSERR_INVALPARAM;
  return pStream->Out(pmh);
}

MMRESULT midiStreamRestart(HMIDISTRM hms) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  return pStream ? pStream->Restart() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiStreamPause(HMIDISTRM hms) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  return pStream ? pStream->Pause() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiStreamStop(HMIDISTRM hms) {
  std::shared_ptr<MidiStream> pStream = Find(hms);
  return pStream ? pStream->Stop() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutReset(HMIDIOUT hmo) {
  std::shared_ptr<MidiStream> pStream = Find(hmo);
  return pStream ? pStream->Reset() : MMSYSERR_INVALHANDLE;
}
