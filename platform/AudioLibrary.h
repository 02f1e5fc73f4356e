// The audio library that the engine's sound module loads by name at run
// time: the exported function names, their types and their constants. The
// library is an outside part; standins/audio builds ours on SDL2's audio
// output and SDL2_mixer's decoders. Without it the client runs silent.
//
// Handles are 32-bit: a stream (a sound decoded from a file or from bytes in
// memory, playable at once), a sample (decoded sound data, played through
// channels taken from it) or a channel of a sample. 0 is never a handle.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

using QWORD = uint64_t;
using HSTREAM = DWORD;
using HSAMPLE = DWORD;
using HCHANNEL = DWORD;

// ChannelIsActive answers.
inline constexpr DWORD AUDIO_ACTIVE_STOPPED = 0;
inline constexpr DWORD AUDIO_ACTIVE_PLAYING = 1;
inline constexpr DWORD AUDIO_ACTIVE_STALLED = 2;
inline constexpr DWORD AUDIO_ACTIVE_PAUSED = 3;

// Channel flags: the channel starts again at its end.
inline constexpr DWORD AUDIO_SAMPLE_LOOP = 0x4;
// Channel attribute: volume, 0 to 1.
inline constexpr DWORD AUDIO_ATTRIB_VOL = 2;
// Position and length mode: bytes of the decoded sound.
inline constexpr DWORD AUDIO_POS_BYTE = 0;
// Failure result of the functions that answer a count or position.
inline constexpr QWORD AUDIO_ERROR_QWORD = ~QWORD{0};
inline constexpr DWORD AUDIO_ERROR_DWORD = ~DWORD{0};

struct AUDIO_CHANNEL_INFO {
  DWORD freq;      // samples per second
  DWORD chans;     // interleaved channels
  DWORD flags;     // AUDIO_SAMPLE_LOOP
  DWORD origres;   // bits per sample of the decoded data
  HSAMPLE sample;  // the sample a channel was taken from, 0 for a stream
};

extern "C" {
using PFN_BASS_GetVersion = DWORD (*)();
using PFN_BASS_Init = BOOL (*)(int nDevice, DWORD dwFreq, DWORD dwFlags, HWND hWnd, const void* pClsid);
using PFN_BASS_SampleGetChannel = HCHANNEL (*)(HSAMPLE hSample, BOOL bOnlyNew);
using PFN_BASS_StreamCreateFile = HSTREAM (*)(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength,
                                              DWORD dwFlags);
using PFN_BASS_StreamFree = BOOL (*)(HSTREAM hStream);
using PFN_BASS_ChannelGetInfo = BOOL (*)(DWORD hHandle, AUDIO_CHANNEL_INFO* pInfo);
using PFN_BASS_ChannelFlags = DWORD (*)(DWORD hHandle, DWORD dwFlags, DWORD dwMask);
using PFN_BASS_ChannelSetAttribute = BOOL (*)(DWORD hHandle, DWORD dwAttrib, float fValue);
using PFN_BASS_ChannelGetAttribute = BOOL (*)(DWORD hHandle, DWORD dwAttrib, float* pValue);
using PFN_BASS_ChannelIsSliding = BOOL (*)(DWORD hHandle, DWORD dwAttrib);
using PFN_BASS_ChannelGetData = DWORD (*)(DWORD hHandle, void* pBuffer, DWORD dwLength);
using PFN_BASS_ChannelPlay = BOOL (*)(DWORD hHandle, BOOL bRestart);
using PFN_BASS_ChannelPause = BOOL (*)(DWORD hHandle);
using PFN_BASS_ChannelStop = BOOL (*)(DWORD hHandle);
using PFN_BASS_ChannelIsActive = DWORD (*)(DWORD hHandle);
using PFN_BASS_ChannelGetLength = QWORD (*)(DWORD hHandle, DWORD dwMode);
using PFN_BASS_ChannelGetPosition = QWORD (*)(DWORD hHandle, DWORD dwMode);
using PFN_BASS_ChannelSetPosition = BOOL (*)(DWORD hHandle, QWORD qwPos, DWORD dwMode);
using PFN_BASS_ChannelSeconds2Bytes = QWORD (*)(DWORD hHandle, double dSeconds);
using PFN_BASS_ChannelBytes2Seconds = double (*)(DWORD hHandle, QWORD qwBytes);
using PFN_BASS_SetVolume = BOOL (*)(float fVolume);
using PFN_BASS_GetVolume = float (*)();
using PFN_BASS_Start = BOOL (*)();
using PFN_BASS_SampleLoad = HSAMPLE (*)(BOOL bMem, const void* pFile, QWORD qwOffset, DWORD dwLength, DWORD dwMax,
                                        DWORD dwFlags);
using PFN_BASS_SampleFree = BOOL (*)(HSAMPLE hSample);
using PFN_BASS_Stop = BOOL (*)();
using PFN_BASS_Free = BOOL (*)();

// MIDI music, which this system's own library adds: the sound module plays
// MIDI streams into it when it exports these. MidiOpen loads a General MIDI
// sound font after Init (FALSE: none could be read, and the music stays
// silent); ShortMessage plays a channel message (status | data1 << 8 |
// data2 << 16) at once; Reset turns every note off.
using PFN_KVAUDIO_MidiOpen = BOOL (*)(const char* pszSoundFont);
using PFN_KVAUDIO_MidiShortMessage = void (*)(DWORD dwMessage);
using PFN_KVAUDIO_MidiReset = void (*)();
}
