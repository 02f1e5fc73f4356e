// The skin's sounds, made here: short synthesized effects as 16-bit mono
// WAV files, the table's background music as a MIDI file, and spoken
// phrases from espeak-ng run at build time. Everything but the speech is
// computed from fixed numbers (the noise comes from a fixed-seed
// generator), so the bytes are the same on every build.
#pragma once

#include "platform/WinTypes.h"
#include "tools/skingen/SkinTable.h"

#include <string>
#include <vector>

inline constexpr int SKIN_SAMPLE_RATE = 22050;

// The WAV file of a synthesized effect (every kind but voice and music).
std::vector<BYTE> SynthesizeEffect(SKIN_SOUND_KIND eKind, int nParam);

// A WAV file of 16-bit mono samples.
std::vector<BYTE> MakeWav(const std::vector<int16_t>& samples, int nRate);

// The table's background music: a standard MIDI file of one track.
std::vector<BYTE> ComposeTableMusic();

// Speaks the GBK text in Mandarin with espeak-ng (a man's voice, or a
// woman's with bFemale) into a WAV file at the scratch path, reads it back
// into *pWav and removes the file. FALSE, with the reason, when espeak-ng
// cannot be started or fails.
BOOL SpeakChinese(const std::string& gbk, bool bFemale, const std::string& scratchPath, std::vector<BYTE>* pWav,
                  std::string* pError);
