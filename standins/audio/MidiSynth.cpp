#include "standins/audio/MidiSynth.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// FluidSynth's own default (0.2) leaves General MIDI music far quieter than
// the game's sounds.
constexpr double SYNTH_GAIN = 0.6;
// Frames rendered at a time into the scratch block.
constexpr uint32_t RENDER_FRAMES = 512;

}  // namespace

CMidiSynth::~CMidiSynth() {
  if (m_pSynth) delete_fluid_synth(m_pSynth);
  if (m_pSettings) delete_fluid_settings(m_pSettings);
}

BOOL CMidiSynth::Open(int nFreq, const char* pszSoundFont) {
  // A plain file only: a pipe or a device would hold the caller up.
  struct stat info {};
  if (m_pSynth || nFreq <= 0 || !pszSoundFont || stat(pszSoundFont, &info) != 0 || !S_ISREG(info.st_mode))
    return FALSE;
  // Only errors of FluidSynth's own reach the standard error stream.
  for (int nLevel : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(nLevel, nullptr, nullptr);
  fluid_settings_t* pSettings = new_fluid_settings();
  if (!pSettings) return FALSE;
  fluid_settings_setnum(pSettings, "synth.sample-rate", nFreq);
  fluid_settings_setnum(pSettings, "synth.gain", SYNTH_GAIN);
  fluid_synth_t* pSynth = new_fluid_synth(pSettings);
  if (!pSynth || fluid_synth_sfload(pSynth, pszSoundFont, 1) == FLUID_FAILED) {
    if (pSynth) delete_fluid_synth(pSynth);
    delete_fluid_settings(pSettings);
    return FALSE;
  }
  m_pSettings = pSettings;
  m_pSynth = pSynth;
  return TRUE;
}

void CMidiSynth::ShortMessage(DWORD dwMessage) {
  if (!m_pSynth) return;
  const int nStatus = dwMessage & 0xF0;
  const int nChannel = dwMessage & 0x0F;
  const int nData1 = (dwMessage >> 8) & 0x7F;
  const int nData2 = (dwMessage >> 16) & 0x7F;
  switch (nStatus) {
    case 0x80:
      fluid_synth_noteoff(m_pSynth, nChannel, nData1);
      break;
    case 0x90:
      fluid_synth_noteon(m_pSynth, nChannel, nData1, nData2);  // velocity 0 is a note off
      break;
    case 0xA0:
      fluid_synth_key_pressure(m_pSynth, nChannel, nData1, nData2);
      break;
    case 0xB0:
      fluid_synth_cc(m_pSynth, nChannel, nData1, nData2);
      break;
    case 0xC0:
      fluid_synth_program_change(m_pSynth, nChannel, nData1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(m_pSynth, nChannel, nData1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(m_pSynth, nChannel, nData1 | nData2 << 7);
      break;
    default:
      break;  // not a channel message
  }
}

void CMidiSynth::AllNotesOff() {
  if (m_pSynth) fluid_synth_all_notes_off(m_pSynth, -1);
}

void CMidiSynth::MixInto(int16_t* pOut, uint32_t nFrames, float fGain) {
  if (!m_pSynth) return;
  // Gain in 1/256 steps, as the library's sounds.
  const int32_t nGain = static_cast<int32_t>(fGain * 256.0f + 0.5f);
  int16_t block[RENDER_FRAMES * 2];
  while (nFrames > 0) {
    const uint32_t nTake = std::min(nFrames, RENDER_FRAMES);
    if (fluid_synth_write_s16(m_pSynth, static_cast<int>(nTake), block, 0, 2, block, 1, 2) != FLUID_OK) return;
    for (uint32_t i = 0; i < nTake * 2; ++i) {
      const int32_t nMixed = pOut[i] + block[i] * nGain / 256;
      pOut[i] = static_cast<int16_t>(std::clamp(nMixed, -32768, 32767));
    }
    pOut += nTake * 2;
    nFrames -= nTake;
  }
}
