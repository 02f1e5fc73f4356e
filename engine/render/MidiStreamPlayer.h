// Plays one Standard MIDI File from memory through the MIDI stream functions
// (platform/MidiStream.h): the converter's events go to the stream in two
// buffers of 1024 bytes that are refilled in turn as the stream hands them
// back. MusicModule keeps at most one player and is its only user.
//
// Threads: the owner's thread calls Load, Play, Pause, Resume, Stop,
// IsPlaying and the destructor; the stream's worker thread calls the On...
// handlers. What both touch is guarded by one lock, which is never held while
// waiting. The callback never stops or closes the stream: when a piece that
// does not loop has played out, or a track error stops the music, it marks
// the piece ended, and the owner's next IsPlaying (or Play, or Stop) closes
// and reopens the stream, rewound and ready to play again.
//
// A class that overrides a handler must call Stop(FALSE) in its own
// destructor, so no callback reaches it half destroyed.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "engine/render/MidiConverter.h"
#include "platform/MidiStream.h"
#include "platform/WinTypes.h"

class CMidiStreamPlayer {
 public:
  // Player states: buffers cycle; stop asked, waiting for both buffers;
  // both buffers back (the stream may be closed); end of data met.
  static constexpr int STATE_NORMAL = 0;
  static constexpr int STATE_STOPPING = 100;
  static constexpr int STATE_STOPPED = 200;
  static constexpr int STATE_ENDED = 300;
  // How long Stop waits for the stream to hand both buffers back, in ms.
  static constexpr DWORD STOP_WAIT_MS = 2000;

  CMidiStreamPlayer() = default;
  virtual ~CMidiStreamPlayer();
  CMidiStreamPlayer(const CMidiStreamPlayer&) = delete;
  CMidiStreamPlayer& operator=(const CMidiStreamPlayer&) = delete;

  // Volume changes of the music reach the owner window as this message:
  // wParam the player, lParam channel | percent << 16.
  static constexpr UINT WM_MIDI_VOLUME = 0x0400 + 23;

  // Parses the file and opens the stream, paused, with both buffers queued.
  // The player keeps the bytes when it succeeds and frees them otherwise.
  // hOwner, when not 0, is told of every volume change (WM_MIDI_VOLUME).
  BOOL Load(std::unique_ptr<BYTE[]> pData, DWORD dwLength, HWND hOwner = 0);
  BOOL Play(BOOL bLoop);
  void Pause();
  void Resume();
  // Stops, waits up to STOP_WAIT_MS for the buffers and closes the stream;
  // with bReopen opens it again ready to play, from the start unless the
  // piece loops.
  BOOL Stop(BOOL bReopen);
  // The playing flag, after finishing a piece that has played out.
  BOOL IsPlaying();

  BOOL IsLoaded() const { return m_pData != nullptr; }
  // Volume of a channel (0-15) in percent, from its controller 7.
  int GetChannelVolume(int nChannel);
  int GetState();

 protected:
  virtual void OnMidiError(MMRESULT /*mmResult*/) {}
  virtual void OnParseError(int /*nTrack*/, const char* /*pszMessage*/) {}
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnBufferDone(MIDIHDR* pHeader);
  virtual void OnPosition(MIDIHDR* pHeader, const MIDIEVENT& event);

 private:
  static void MidiStreamCallback(HMIDIOUT hmo, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                 DWORD_PTR dwParam2);
  // These run with m_lock held.
  BOOL OpenStream();
  int Fill(BOOL bFirst, STREAM_BUFFER& buffer);
  void ResetBuffer(STREAM_BUFFER& buffer);
  void UnprepareBuffers();

  void CloseStream(HMIDISTRM hStream);
  void SignalBufferEvent();
  // Waits for the buffer event until nDeadline on the MIDI timer; FALSE on
  // time-out. The event resets itself when a wait takes it.
  BOOL WaitBufferEvent(uint64_t nDeadline);

  std::mutex m_lock;
  std::unique_ptr<BYTE[]> m_pData;  // the whole file; non-null means loaded
  DWORD m_dwLength = 0;
  CMidiConverter m_converter;
  HMIDISTRM m_hStream = nullptr;
  BOOL m_bPlaying = FALSE;
  BOOL m_bLoop = FALSE;
  BOOL m_bPaused = FALSE;
  BOOL m_bPrepared = FALSE;
  BOOL m_bPieceEnded = FALSE;  // set by the callback, acted on by the owner
  int m_nState = STATE_NORMAL;
  int m_nCurrentBuffer = 0;    // the buffer expected back next
  int m_nBuffersBack = 0;      // handed back and not queued again
  UINT m_uDeviceId = MIDI_MAPPER;
  HWND m_hOwner = 0;
  std::array<int, 16> m_channelVolumes{};
  std::array<STREAM_BUFFER, 2> m_buffers{};
  std::array<std::unique_ptr<char[]>, 2> m_bufferData;

  std::mutex m_eventLock;
  bool m_bEventSignalled = false;
};
