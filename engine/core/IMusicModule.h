// What the scene API needs of the sound module (module 1004): playing,
// pausing and stopping the skin's sounds, and muting later plays. The
// render library's MusicModule implements it; the core reaches it only
// through this interface. A channel is what PlayFile answered; 0 is the
// MIDI stream.
#pragma once

#include "engine/core/IModule.h"
#include "engine/core/SoundPlayer.h"
#include "platform/WinTypes.h"

class IMusicModule : public IModule, public ISoundPlayer {
 public:
  // Non-zero: later PlayFile and FreeSound calls do nothing; what plays
  // goes on.
  virtual void SetMute(int nDisabled) = 0;
  virtual void FreeSound(const char* pszPath) = 0;
  virtual void Pause(DWORD hChannel) = 0;
  virtual BOOL Stop(DWORD hChannel) = 0;
  virtual void Play(DWORD hChannel, BOOL bRestart) = 0;
  virtual void StopAll() = 0;
  // The audio library's state of the channel (playing, paused, stopped).
  virtual int IsPlaying(DWORD hChannel) = 0;
};
