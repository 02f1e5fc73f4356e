// The exported functions of the audio library, by the names the sound module
// looks up. Each forwards to the one mixer of the process.
#include "platform/AudioLibrary.h"
#include "standins/audio/AudioMixer.h"

// C linkage keeps the names unmangled, so a lookup by plain name finds them. Default visibility
// exports them even when the library is built with hidden symbols.
#define AUDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Major, minor, revision, build: the version of this stand-in.
constexpr DWORD AUDIO_VERSION = 0x01000000;

// Every export but the version and sliding queries goes through this one instance, so a handle
// made by one call is known to the others.
CAudioMixer& Mixer() { return CAudioMixer::Instance(); }

}  // namespace

AUDIO_EXPORT DWORD BASS_GetVersion() { return AUDIO_VERSION; }

// The unnamed flags, window and last pointer are accepted to keep the signature and have no
// effect. Another device number fails before the mixer is touched.
AUDIO_EXPORT BOOL BASS_Init(int nDevice, DWORD dwFreq, DWORD, HWND, const void*) {
  // -1 is the default output, 1 the first (and only) one.
  if (nDevice != -1 && nDevice != 1) return FALSE;
  return Mixer().Init(dwFreq);
}

AUDIO_EXPORT BOOL BASS_Free() { return Mixer().Free(); }
AUDIO_EXPORT BOOL BASS_Start() { return Mixer().Start(); }
AUDIO_EXPORT BOOL BASS_Stop() { return Mixer().Stop(); }
AUDIO_EXPORT BOOL BASS_SetVolume(float fVolume) { return Mixer().SetVolume(fVolume); }
AUDIO_EXPORT float BASS_GetVolume() { return Mixer().GetVolume(); }

AUDIO_EXPORT HSTREAM BASS_StreamCreateFile(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength,
                                           DWORD dwFlags) {
  return Mixer().CreateStream(bMem, pFile, qwOffset, qwLength, dwFlags);
}

AUDIO_EXPORT BOOL BASS_StreamFree(HSTREAM hStream) { return Mixer().FreeStream(hStream); }

// The unnamed fifth parameter is dropped, so a playback limit given there does not reach the
// mixer. The length is 32 bits here, unlike the 64-bit one of a stream.
AUDIO_EXPORT HSAMPLE BASS_SampleLoad(BOOL bMem, const void* pFile, QWORD qwOffset, DWORD dwLength, DWORD,
                                     DWORD dwFlags) {
  return Mixer().LoadSample(bMem, pFile, qwOffset, dwLength, dwFlags);
}

AUDIO_EXPORT BOOL BASS_SampleFree(HSAMPLE hSample) { return Mixer().FreeSample(hSample); }

// In BASS a sample is sound data; to hear it, the caller takes a channel from it here and passes
// that to BASS_ChannelPlay.
AUDIO_EXPORT HCHANNEL BASS_SampleGetChannel(HSAMPLE hSample, BOOL bOnlyNew) {
  return Mixer().GetSampleChannel(hSample, bOnlyNew);
}

AUDIO_EXPORT BOOL BASS_ChannelPlay(DWORD hHandle, BOOL bRestart) { return Mixer().Play(hHandle, bRestart); }
AUDIO_EXPORT BOOL BASS_ChannelPause(DWORD hHandle) { return Mixer().Pause(hHandle); }
AUDIO_EXPORT BOOL BASS_ChannelStop(DWORD hHandle) { return Mixer().StopChannel(hHandle); }
AUDIO_EXPORT DWORD BASS_ChannelIsActive(DWORD hHandle) { return Mixer().IsActive(hHandle); }

AUDIO_EXPORT BOOL BASS_ChannelGetInfo(DWORD hHandle, AUDIO_CHANNEL_INFO* pInfo) {
  return Mixer().GetInfo(hHandle, pInfo);
}

// By the BASS convention the mask selects which flags change, and a mask of 0 just reads them.
AUDIO_EXPORT DWORD BASS_ChannelFlags(DWORD hHandle, DWORD dwFlags, DWORD dwMask) {
  return Mixer().Flags(hHandle, dwFlags, dwMask);
}

AUDIO_EXPORT BOOL BASS_ChannelSetAttribute(DWORD hHandle, DWORD dwAttrib, float fValue) {
  return Mixer().SetAttribute(hHandle, dwAttrib, fValue);
}

AUDIO_EXPORT BOOL BASS_ChannelGetAttribute(DWORD hHandle, DWORD dwAttrib, float* pValue) {
  return Mixer().GetAttribute(hHandle, dwAttrib, pValue);
}

// Attributes change at once here: nothing ever slides.
AUDIO_EXPORT BOOL BASS_ChannelIsSliding(DWORD, DWORD) { return FALSE; }

// BASS packs request flags into the high bits of dwLength, so it must be passed on whole and not
// clamped as a byte count.
AUDIO_EXPORT DWORD BASS_ChannelGetData(DWORD hHandle, void* pBuffer, DWORD dwLength) {
  return Mixer().GetData(hHandle, pBuffer, dwLength);
}

AUDIO_EXPORT QWORD BASS_ChannelGetLength(DWORD hHandle, DWORD dwMode) { return Mixer().GetLength(hHandle, dwMode); }

AUDIO_EXPORT QWORD BASS_ChannelGetPosition(DWORD hHandle, DWORD dwMode) {
  return Mixer().GetPosition(hHandle, dwMode);
}

AUDIO_EXPORT BOOL BASS_ChannelSetPosition(DWORD hHandle, QWORD qwPos, DWORD dwMode) {
  return Mixer().SetPosition(hHandle, qwPos, dwMode);
}

// The handle is needed because the answer depends on the sound's format: one second of 16-bit
// stereo at 44100 Hz is 176400 bytes.
AUDIO_EXPORT QWORD BASS_ChannelSeconds2Bytes(DWORD hHandle, double dSeconds) {
  return Mixer().Seconds2Bytes(hHandle, dSeconds);
}

AUDIO_EXPORT double BASS_ChannelBytes2Seconds(DWORD hHandle, QWORD qwBytes) {
  return Mixer().Bytes2Seconds(hHandle, qwBytes);
}

// The MIDI functions take no handle, so all callers share the mixer's one MIDI state. Opening
// reports success or failure; messages and reset return nothing.
AUDIO_EXPORT BOOL KVAUDIO_MidiOpen(const char* pszSoundFont) { return Mixer().MidiOpen(pszSoundFont); }
AUDIO_EXPORT void KVAUDIO_MidiShortMessage(DWORD dwMessage) { Mixer().MidiShortMessage(dwMessage); }
AUDIO_EXPORT void KVAUDIO_MidiReset() { Mixer().MidiReset(); }
