// The audio library's MIDI synthesiser: FluidSynth with a General MIDI sound
// font, rendered into the same output as the library's sounds. The MIDI
// stream's messages arrive on its own thread and the output is rendered on
// SDL's audio thread; FluidSynth guards its state itself.
#pragma once

#include <fluidsynth.h>

#include <cstdint>

#include "platform/WinTypes.h"

class CMidiSynth {
 public:
  CMidiSynth() = default;
  ~CMidiSynth();
  CMidiSynth(const CMidiSynth&) = delete;
  CMidiSynth& operator=(const CMidiSynth&) = delete;

  // A synthesiser at the output's rate with the sound font of that file.
  // FALSE, with nothing made, when the file cannot be read as a sound font.
  BOOL Open(int nFreq, const char* pszSoundFont);

  // A channel message: status | data1 << 8 | data2 << 16.
  void ShortMessage(DWORD dwMessage);
  // Every note off on every channel.
  void AllNotesOff();
  // Adds nFrames interleaved stereo frames of the music to pOut, scaled by
  // fGain (0 to 1) and clipped.
  void MixInto(int16_t* pOut, uint32_t nFrames, float fGain);

 private:
  fluid_settings_t* m_pSettings = nullptr;
  fluid_synth_t* m_pSynth = nullptr;
};
