// The state of the audio library: its decoded sounds, their channels and the
// mixing of every playing channel into SDL's output. One per process, behind
// the exported functions (AudioExports.cpp).
//
// Sounds are decoded whole by SDL2_mixer into the output's format (16-bit
// samples) when they are created, so the bytes they came from may go at
// once. Mixing runs on SDL's audio thread as SDL2_mixer's post-mix step; the
// channels' state is guarded by one lock that the audio thread holds only
// while it adds one block of output. MIDI music is rendered by a software
// synthesiser into the same block.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioLibrary.h"
#include "standins/audio/MidiSynth.h"

struct Mix_Chunk;

class CAudioMixer {
 public:
  static CAudioMixer& Instance();

  BOOL Init(DWORD dwFreq);
  BOOL Free();
  BOOL Start();
  BOOL Stop();
  BOOL SetVolume(float fVolume);
  float GetVolume();

  HSTREAM CreateStream(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength, DWORD dwFlags);
  BOOL FreeStream(HSTREAM hStream);
  HSAMPLE LoadSample(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength, DWORD dwFlags);
  BOOL FreeSample(HSAMPLE hSample);
  HCHANNEL GetSampleChannel(HSAMPLE hSample, BOOL bOnlyNew);

  BOOL Play(DWORD hChannel, BOOL bRestart);
  BOOL Pause(DWORD hChannel);
  BOOL StopChannel(DWORD hChannel);
  DWORD IsActive(DWORD hChannel);
  BOOL GetInfo(DWORD hChannel, AUDIO_CHANNEL_INFO* pInfo);
  DWORD Flags(DWORD hChannel, DWORD dwFlags, DWORD dwMask);
  BOOL SetAttribute(DWORD hChannel, DWORD dwAttrib, float fValue);
  BOOL GetAttribute(DWORD hChannel, DWORD dwAttrib, float* pValue);
  DWORD GetData(DWORD hChannel, void* pBuffer, DWORD dwLength);
  QWORD GetLength(DWORD hChannel, DWORD dwMode);
  QWORD GetPosition(DWORD hChannel, DWORD dwMode);
  BOOL SetPosition(DWORD hChannel, QWORD qwPos, DWORD dwMode);
  QWORD Seconds2Bytes(DWORD hChannel, double dSeconds);
  double Bytes2Seconds(DWORD hChannel, QWORD qwBytes);

  // MIDI music through the synthesiser, mixed into the output with the
  // sounds: opened once per Init with a sound font file.
  BOOL MidiOpen(const char* pszSoundFont);
  void MidiShortMessage(DWORD dwMessage);
  void MidiReset();

 private:
  enum CHANNEL_STATE { CHANNEL_STOPPED, CHANNEL_PLAYING, CHANNEL_PAUSED };

  // Decoded sound in the output's format, shared by a sample's channels.
  struct SOUND {
    explicit SOUND(Mix_Chunk* pChunk) : pChunk(pChunk) {}
    ~SOUND();
    SOUND(const SOUND&) = delete;
    SOUND& operator=(const SOUND&) = delete;
    Mix_Chunk* pChunk;
  };

  struct CHANNEL {
    std::shared_ptr<SOUND> pSound;
    HSAMPLE hSample = 0;  // 0 for a stream
    CHANNEL_STATE nState = CHANNEL_STOPPED;
    uint32_t nPos = 0;    // bytes played
    DWORD dwFlags = 0;
    float fVolume = 1.0f;
  };

  struct SAMPLE {
    std::shared_ptr<SOUND> pSound;
    DWORD dwFlags = 0;
    std::vector<HCHANNEL> channels;
  };

  static void PostMix(void* pUser, uint8_t* pStream, int nLength);
  void Mix(int16_t* pOut, uint32_t nSamples);
  std::shared_ptr<SOUND> Decode(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength);
  CHANNEL* FindChannel(DWORD hChannel);
  DWORD NewHandle();
  uint32_t FrameBytes() const { return m_nChannels * 2; }
  // The whole output frames of a channel's sound: a decoder may leave a
  // partial frame at the end, which is never played.
  uint32_t PlayableBytes(const CHANNEL& channel) const;

  std::mutex m_lock;
  bool m_bInit = false;
  bool m_bOutputStopped = false;
  float m_fVolume = 1.0f;
  int m_nFreq = 0;
  uint32_t m_nChannels = 0;
  DWORD m_dwLastHandle = 0;
  std::map<DWORD, CHANNEL> m_channels;
  std::map<DWORD, SAMPLE> m_samples;
  std::unique_ptr<CMidiSynth> m_pSynth;  // null until MidiOpen succeeds
};
