// A test double of the audio library: streams are handles over the caller's
// bytes, which it reads at every play so that a sanitizer sees bytes freed
// too early; a test ends streams, reads the calls and sets the results
// through the FakeAudio_ functions.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/AudioLibrary.h"

// C linkage keeps the plain function name and default visibility exports it, so a lookup by name
// in the built library can find it.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The bytes are borrowed, not copied: the caller must keep them alive for as long as the stream
// may be played.
struct FAKE_STREAM {
  const BYTE* pData;
  QWORD qwLength;
  DWORD dwState;  // AUDIO_ACTIVE_
  int nPlays;
  int nRestarts;
  // Sum of the bytes read by the latest play, wrapping at 32 bits.
  DWORD dwSum;
};

// One instance serves all the exported functions, and the lock guards the other fields. The mutex
// is not recursive, so a function that holds it must not call another that takes it.
struct FAKE_STATE {
  std::mutex lock;
  std::map<DWORD, FAKE_STREAM> streams;
  std::map<std::string, int> calls;
  // Raised before use, so the first handle is 1 and 0 stays free to mean failure. Neither
  // FakeAudio_Reset nor BASS_Free sets it back, so an old handle does not come to name a newer
  // stream.
  DWORD dwLastHandle = 0;
  float fVolume = 1.0f;
  bool bInit = false;
};

FAKE_STATE& State() {
  static FAKE_STATE state;
  return state;
}

// With the lock held.
void Count(const char* pszName) { ++State().calls[pszName]; }

// For functions that do not hold the lock themselves; those that do call Count.
void LockedCount(const char* pszName) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count(pszName);
}

}  // namespace

// Drops the streams without counting any BASS_StreamFree, and leaves the handle counter running.
FAKE_EXPORT void FakeAudio_Reset() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().streams.clear();
  State().calls.clear();
  State().fVolume = 1.0f;
  State().bInit = false;
}

// The name is the exported function's own, such as "BASS_Init". A name not yet counted gives 0, as
// the map lookup adds a zero entry; BASS_SetVolume, BASS_GetVolume, BASS_GetVersion and
// BASS_ChannelIsActive do no counting.
FAKE_EXPORT int FakeAudio_Calls(const char* pszName) {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().calls[pszName];
}

// The stream played to its end.
FAKE_EXPORT void FakeAudio_End(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto it = State().streams.find(hStream);
  if (it != State().streams.end()) it->second.dwState = AUDIO_ACTIVE_STOPPED;
}

// Returns -1 for an unknown or freed handle, which a test can tell from 0, a stream that was never
// played.
FAKE_EXPORT int FakeAudio_Plays(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto it = State().streams.find(hStream);
  return it == State().streams.end() ? -1 : it->second.nPlays;
}

FAKE_EXPORT int FakeAudio_Restarts(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto it = State().streams.find(hStream);
  return it == State().streams.end() ? -1 : it->second.nRestarts;
}

// Streams created and not yet freed; stopped and ended ones still count.
FAKE_EXPORT int FakeAudio_StreamCount() {
  std::lock_guard<std::mutex> guard(State().lock);
  return static_cast<int>(State().streams.size());
}

FAKE_EXPORT DWORD BASS_GetVersion() { return 0x01000000; }

FAKE_EXPORT BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_Init");
  State().bInit = true;
  return TRUE;
}

// A stream of bytes that start "BAD!" cannot be decoded.
FAKE_EXPORT HSTREAM BASS_StreamCreateFile(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength, DWORD) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_StreamCreateFile");
  // Only streams over memory are made. The length test comes before the memcmp below, which reads
  // four bytes. The call is already counted, so refused attempts show in FakeAudio_Calls.
  if (!bMem || !pFile || qwLength < 4) return 0;
  const BYTE* pData = static_cast<const BYTE*>(pFile) + qwOffset;
  if (std::memcmp(pData, "BAD!", 4) == 0) return 0;
  const DWORD hStream = ++State().dwLastHandle;
  State().streams[hStream] = FAKE_STREAM{pData, qwLength, AUDIO_ACTIVE_STOPPED, 0, 0, 0};
  return hStream;
}

// Freeing a handle twice counts two calls, but the second returns FALSE because the entry is gone.
FAKE_EXPORT BOOL BASS_StreamFree(HSTREAM hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_StreamFree");
  return State().streams.erase(hStream) != 0;
}

FAKE_EXPORT BOOL BASS_ChannelPlay(DWORD hStream, BOOL bRestart) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_ChannelPlay");
  auto it = State().streams.find(hStream);
  if (it == State().streams.end()) return FALSE;
  FAKE_STREAM& stream = it->second;
  DWORD dwSum = 0;
  // Reads through the borrowed pointer while the lock is held, over the full length at each play,
  // even when resuming a paused stream.
  for (QWORD i = 0; i < stream.qwLength; ++i) dwSum += stream.pData[i];
  stream.dwSum = dwSum;
  stream.dwState = AUDIO_ACTIVE_PLAYING;
  ++stream.nPlays;
  // No position is kept, so a restart differs from a plain play only in this count: three plays
  // with one restart leave nPlays 3 and nRestarts 1.
  stream.nRestarts += bRestart ? 1 : 0;
  return TRUE;
}

FAKE_EXPORT BOOL BASS_ChannelPause(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_ChannelPause");
  auto it = State().streams.find(hStream);
  // Pausing a stream that is stopped, ended or already paused fails and leaves its state alone.
  if (it == State().streams.end() || it->second.dwState != AUDIO_ACTIVE_PLAYING) return FALSE;
  it->second.dwState = AUDIO_ACTIVE_PAUSED;
  return TRUE;
}

// The stream stays in the map, so it can be played again; stopping one that is already stopped
// also succeeds.
FAKE_EXPORT BOOL BASS_ChannelStop(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_ChannelStop");
  auto it = State().streams.find(hStream);
  if (it == State().streams.end()) return FALSE;
  it->second.dwState = AUDIO_ACTIVE_STOPPED;
  return TRUE;
}

FAKE_EXPORT DWORD BASS_ChannelIsActive(DWORD hStream) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto it = State().streams.find(hStream);
  // An unknown or freed handle answers the same as a stream that has ended.
  return it == State().streams.end() ? AUDIO_ACTIVE_STOPPED : it->second.dwState;
}

FAKE_EXPORT BOOL BASS_SetVolume(float fVolume) {
  std::lock_guard<std::mutex> guard(State().lock);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. A
  // refused value such as 1.5 leaves the old volume in place.
  if (!(fVolume >= 0.0f && fVolume <= 1.0f)) return FALSE;
  State().fVolume = fVolume;
  return TRUE;
}

FAKE_EXPORT float BASS_GetVolume() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().fVolume;
}

FAKE_EXPORT BOOL BASS_Start() {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_Start");
  return TRUE;
}

// Like BASS_Start, this only counts: the streams keep their states.
FAKE_EXPORT BOOL BASS_Stop() {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_Stop");
  return TRUE;
}

#ifndef FAKE_AUDIO_WITHOUT_FREE
// Left out when FAKE_AUDIO_WITHOUT_FREE is defined, which gives a library without this export. The
// call counts survive, so a test can still read them after shutdown.
FAKE_EXPORT BOOL BASS_Free() {
  std::lock_guard<std::mutex> guard(State().lock);
  Count("BASS_Free");
  State().streams.clear();
  State().bInit = false;
  return TRUE;
}
#endif

// Looked up by the module and never called: each only counts its call.
FAKE_EXPORT HCHANNEL BASS_SampleGetChannel(HSAMPLE, BOOL) { return LockedCount("BASS_SampleGetChannel"), 0; }
// In these one-line functions the comma operator counts the call first, then yields the value
// returned: 0, FALSE, -1.0 or an AUDIO_ERROR_ constant. LockedCount fits here because none of them
// takes the lock.
FAKE_EXPORT BOOL BASS_ChannelGetInfo(DWORD, AUDIO_CHANNEL_INFO*) { return LockedCount("BASS_ChannelGetInfo"), FALSE; }
FAKE_EXPORT DWORD BASS_ChannelFlags(DWORD, DWORD, DWORD) { return LockedCount("BASS_ChannelFlags"), AUDIO_ERROR_DWORD; }
FAKE_EXPORT BOOL BASS_ChannelSetAttribute(DWORD, DWORD, float) { return LockedCount("BASS_ChannelSetAttribute"), FALSE; }
FAKE_EXPORT BOOL BASS_ChannelGetAttribute(DWORD, DWORD, float*) { return LockedCount("BASS_ChannelGetAttribute"), FALSE; }
FAKE_EXPORT BOOL BASS_ChannelIsSliding(DWORD, DWORD) { return LockedCount("BASS_ChannelIsSliding"), FALSE; }
FAKE_EXPORT DWORD BASS_ChannelGetData(DWORD, void*, DWORD) { return LockedCount("BASS_ChannelGetData"), AUDIO_ERROR_DWORD; }
FAKE_EXPORT QWORD BASS_ChannelGetLength(DWORD, DWORD) { return LockedCount("BASS_ChannelGetLength"), AUDIO_ERROR_QWORD; }
FAKE_EXPORT QWORD BASS_ChannelGetPosition(DWORD, DWORD) { return LockedCount("BASS_ChannelGetPosition"), AUDIO_ERROR_QWORD; }
FAKE_EXPORT BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return LockedCount("BASS_ChannelSetPosition"), FALSE; }
FAKE_EXPORT QWORD BASS_ChannelSeconds2Bytes(DWORD, double) { return LockedCount("BASS_ChannelSeconds2Bytes"), AUDIO_ERROR_QWORD; }
FAKE_EXPORT double BASS_ChannelBytes2Seconds(DWORD, QWORD) { return LockedCount("BASS_ChannelBytes2Seconds"), -1.0; }
FAKE_EXPORT HSAMPLE BASS_SampleLoad(BOOL, const void*, QWORD, DWORD, DWORD, DWORD) { return LockedCount("BASS_SampleLoad"), 0; }
FAKE_EXPORT BOOL BASS_SampleFree(HSAMPLE) { return LockedCount("BASS_SampleFree"), FALSE; }
