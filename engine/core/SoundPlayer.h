// What a timed sound action needs of the sound module (module 1004):
// playing a sound file. The sound module implements it.
#pragma once

#include "engine/core/EngineEvent.h"

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Plays the file nRepeat times; the end event, when it has a code, is
  // delivered when the sound ends. Answers the channel, 0 on failure.
  virtual DWORD PlayFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEndEvent) = 0;
};
