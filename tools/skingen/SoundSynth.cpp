/*
 * Builds the bytes of sound files by three separate routes. An effect sums sines and filtered
 * noise into a buffer of doubles, which is scaled down if too loud, rounded to 16 bits and put
 * behind a RIFF header. The tune is laid out as timed note events, sorted, then written as a MIDI
 * track of time differences. Speech is left to a child process, whose output file is read back. A
 * mix has to be complete before it is turned into a file, because the scaling depends on its
 * loudest sample.
 */
#include "tools/skingen/SoundSynth.h"

#include "platform/TextEncoding.h"
#include "tools/skingen/ByteWriter.h"
#include "tools/skingen/SkinCanvas.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

// A small fixed-seed generator for noise: the same sequence on every build.
class CNoise {
 public:
  // An xorshift step. The state must start non-zero, as zero would stay zero for ever. The low 16
  // bits give the result, from -1 to just under 1: 0 maps to -1 and 32768 to 0.
  double Next() {
    m_nState ^= m_nState << 13;
    m_nState ^= m_nState >> 17;
    m_nState ^= m_nState << 5;
    return (m_nState & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  uint32_t m_nState = 0x9E3779B9u;
};

// Samples in -1..1, mixed into a buffer of a given length.
class CMix {
 public:
  explicit CMix(double dSeconds) : m_samples(size_t(dSeconds * SKIN_SAMPLE_RATE), 0.0) {}
  // A sine of frequency f from time t0 for d seconds, with a short attack
  // and an exponential decay.
  void Tone(double f, double t0, double d, double dGain, double dDecay = 6) {
    // The second bound drops whatever runs past the buffer. A boom of strength 5 has a 0.95 s
    // buffer, and its second blast, due to end at 1.0 s, is cut there.
    for (size_t i = Index(t0), n = Index(t0 + d); i < n && i < m_samples.size(); ++i) {
      const double t = double(i) / SKIN_SAMPLE_RATE - t0;
      // The 4 ms rise avoids a click at the start. The decay is relative to d, so a tone ends at
      // exp(-dDecay) of its gain whatever its length, about 0.0025 for 6.
      const double env = std::min(1.0, t / 0.004) * std::exp(-dDecay * t / d);
      m_samples[i] += dGain * env * (std::sin(2 * SKIN_PI * f * t) + 0.25 * std::sin(4 * SKIN_PI * f * t));
    }
  }
  // Noise, low-passed by a one-pole filter (0 < dSmooth < 1, larger is
  // duller), with the same envelope.
  void Noise(double t0, double d, double dGain, double dSmooth, double dDecay = 6) {
    double y = 0;
    for (size_t i = Index(t0), n = Index(t0 + d); i < n && i < m_samples.size(); ++i) {
      const double t = double(i) / SKIN_SAMPLE_RATE - t0;
      const double env = std::min(1.0, t / 0.003) * std::exp(-dDecay * t / d);
      y = dSmooth * y + (1 - dSmooth) * m_noise.Next();
      m_samples[i] += dGain * env * y;
    }
  }
  // A sine sliding from f0 to f1, for the thump of a bomb.
  void Slide(double f0, double f1, double t0, double d, double dGain) {
    double phase = 0;
    for (size_t i = Index(t0), n = Index(t0 + d); i < n && i < m_samples.size(); ++i) {
      const double t = double(i) / SKIN_SAMPLE_RATE - t0;
      // The phase is summed sample by sample because the pitch moves. Putting the current pitch
      // into sin(2 pi f t) would sweep twice as far: 130 to 35 Hz would end at -60.
      phase += 2 * SKIN_PI * (f0 + (f1 - f0) * t / d) / SKIN_SAMPLE_RATE;
      m_samples[i] += dGain * std::exp(-4 * t / d) * std::sin(phase);
    }
  }
  std::vector<BYTE> Wav() const {
    double dPeak = 1e-9;
    for (double s : m_samples) dPeak = std::max(dPeak, std::abs(s));
    // Loud mixes are brought down to a peak of 0.9, quiet ones keep their level, so the rounding
    // below stays within 16 bits. A peak of 1.8 is halved; 0.5 is left alone. The tiny starting
    // peak keeps a silent mix from dividing by zero.
    const double dScale = std::min(1.0, 0.9 / dPeak) * 32767;
    std::vector<int16_t> pcm(m_samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(m_samples[i] * dScale));
    return MakeWav(pcm, SKIN_SAMPLE_RATE);
  }

 private:
  static size_t Index(double t) { return size_t(std::max(0.0, t) * SKIN_SAMPLE_RATE); }
  std::vector<double> m_samples;
  // Runs on from one Noise call to the next, so the claps or knocks of one mix differ, while a new
  // mix starts the sequence again.
  CNoise m_noise;
};

double Note(int nMidi) { return 440.0 * std::pow(2.0, (nMidi - 69) / 12.0); }

void PutBig32(std::vector<BYTE>& out, DWORD v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(BYTE(v >> s));
}
// Seven bits a byte, collected lowest first and written highest first, with the top bit set on all
// but the last: 184 becomes 81 38 in hex. Five bytes are enough for 32 bits.
void PutVarLen(std::vector<BYTE>& out, DWORD v) {
  BYTE bytes[5];
  int n = 0;
  bytes[n++] = BYTE(v & 0x7F);
  while (v >>= 7) bytes[n++] = BYTE(0x80 | (v & 0x7F));
  while (n) out.push_back(bytes[--n]);
}

}  // namespace

std::vector<BYTE> MakeWav(const std::vector<int16_t>& samples, int nRate) {
  std::vector<BYTE> wav;
  const DWORD dwData = DWORD(samples.size() * 2);
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's head make 36.
  AppendLe32(wav, 36 + dwData);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  AppendLe32(wav, 16);
  AppendLe16(wav, 1);  // PCM
  AppendLe16(wav, 1);  // mono
  AppendLe32(wav, DWORD(nRate));
  AppendLe32(wav, DWORD(nRate * 2));
  AppendLe16(wav, 2);
  AppendLe16(wav, 16);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  AppendLe32(wav, dwData);
  for (int16_t s : samples) AppendLe16(wav, uint16_t(s));
  return wav;
}

std::vector<BYTE> SynthesizeEffect(SKIN_SOUND_KIND eKind, int nParam) {
  switch (eKind) {
    case SOUND_CLICK: {
      CMix mix(0.06);
      mix.Tone(nParam, 0, 0.05, 0.8, 8);
      mix.Noise(0, 0.012, 0.3, 0.2, 6);
      return mix.Wav();
    }
    case SOUND_CHIME: {
      // The last note starts at 0.12 * (nParam - 1) and lasts 0.4 s, so the buffer outlasts it by
      // 0.07 s. Above 5 no notes are added, just silence.
      CMix mix(0.12 * nParam + 0.35);
      static const int kScale[] = {76, 79, 83, 88, 91};
      for (int i = 0; i < nParam && i < 5; ++i) mix.Tone(Note(kScale[i]), i * 0.12, 0.4, 0.6, 5);
      return mix.Wav();
    }
    case SOUND_FANFARE: {
      // nParam picks the key: 0 the crowning, 1 a start, 2 a win.
      const int nRoot = 60 + nParam * 2;
      CMix mix(1.3);
      const int kSteps[] = {0, 4, 7, 12};
      for (int i = 0; i < 4; ++i) mix.Tone(Note(nRoot + kSteps[i]), i * 0.11, 0.3, 0.5, 3);
      for (int k : {0, 4, 7, 12}) mix.Tone(Note(nRoot + k), 0.44, 0.8, 0.35, 3);
      return mix.Wav();
    }
    case SOUND_BOOM: {
      const double d = 0.35 + 0.1 * nParam;
      CMix mix(d + 0.1);
      mix.Slide(120 + 10 * nParam, 35, 0, d, 1.0);
      mix.Noise(0, d, 0.5 + 0.1 * nParam, 0.85, 5);
      if (nParam >= 5) mix.Slide(180, 40, 0.15, d, 0.8);  // four kings: a second blast
      return mix.Wav();
    }
    case SOUND_SWISH: {
      const double d = nParam / 1000.0;
      CMix mix(d + 0.02);
      mix.Noise(0, d, 0.9, 0.55, 3);
      mix.Tone(180, d * 0.7, d * 0.3 + 0.02, 0.3, 8);
      return mix.Wav();
    }
    case SOUND_KNOCK: {
      CMix mix(0.16 * nParam + 0.1);
      for (int i = 0; i < nParam; ++i) {
        mix.Tone(140, i * 0.16, 0.09, 0.9, 9);
        mix.Noise(i * 0.16, 0.03, 0.4, 0.7, 8);
      }
      return mix.Wav();
    }
    case SOUND_CLAP: {
      CMix mix(1.4);
      // Claps at fixed, uneven times, as a small crowd claps.
      static const double kTimes[] = {0, 0.07, 0.16, 0.21, 0.33, 0.38, 0.5, 0.57, 0.66, 0.74, 0.85, 0.93, 1.05, 1.12};
      for (double t : kTimes) mix.Noise(t, 0.07, 0.8, 0.3, 7);
      return mix.Wav();
    }
    case SOUND_BELL: {
      CMix mix(0.9);
      mix.Tone(nParam, 0, 0.85, 0.6, 4);
      // The upper partials are not whole multiples of the pitch, which makes it sound like struck
      // metal, and they die away sooner than the ground tone.
      mix.Tone(nParam * 2.76, 0, 0.5, 0.2, 6);
      mix.Tone(nParam * 5.4, 0, 0.25, 0.1, 8);
      return mix.Wav();
    }
    case SOUND_VOICE:
    case SOUND_MUSIC:
      break;
  }
  return {};
}

std::vector<BYTE> ComposeTableMusic() {
  // A calm pentatonic tune in G over a plucked bass, 16 bars at 96 beats a
  // minute; the music module plays it again when it ends.
  constexpr int TICKS = 96;  // per quarter note
  static const int kMelody[] = {67, 69, 71, 74, 76, 74, 71, 69, 67, 64, 67, 69, 71, 69, 67, 62,
                                64, 67, 69, 71, 74, 71, 69, 67, 69, 71, 69, 67, 64, 62, 64, 67};
  static const int kBass[] = {43, 40, 36, 38, 43, 40, 36, 38};
  struct EVENT {
    DWORD dwTick;
    BYTE b0, b1, b2;
  };
  std::vector<EVENT> events;
  for (int i = 0; i < 32; ++i) {
    const DWORD t = DWORD(i) * TICKS * 2;
    events.push_back({t, 0x90, BYTE(kMelody[i]), 80});
    // Released 8 ticks before the next note is due, so that a repeated pitch, as in the bass, is
    // struck afresh.
    events.push_back({t + TICKS * 2 - 8, 0x80, BYTE(kMelody[i]), 0});
  }
  for (int bar = 0; bar < 16; ++bar) {
    const int n = kBass[bar % 8];
    for (int beat = 0; beat < 4; beat += 2) {
      const DWORD t = DWORD(bar * 4 + beat) * TICKS;
      events.push_back({t, 0x91, BYTE(n), 70});
      events.push_back({t + TICKS * 2 - 8, 0x81, BYTE(n), 0});
    }
  }
  // The differences below are unsigned and would wrap if a tick went backwards. Being stable, the
  // sort keeps melody before bass on equal ticks.
  std::stable_sort(events.begin(), events.end(), [](const EVENT& a, const EVENT& b) { return a.dwTick < b.dwTick; });
  std::vector<BYTE> track;
  // Tempo 625000 us a quarter (96 a minute); melody a koto-like pluck
  // (program 107), bass a string bass (program 32).
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68});
  track.insert(track.end(), {0x00, 0xC0, 107, 0x00, 0xC1, 32});
  DWORD dwLast = 0;
  for (const EVENT& e : events) {
    // Ticks 0, 0, 184, 184, 192 are written as 0, 0, 184, 0, 8.
    PutVarLen(track, e.dwTick - dwLast);
    dwLast = e.dwTick;
    track.insert(track.end(), {e.b0, e.b1, e.b2});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  // Format 0 with one track. The ticks per quarter fill a two-byte field whose high byte is fixed
  // at 0, so TICKS must not exceed 255.
  std::vector<BYTE> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, TICKS};
  midi.insert(midi.end(), {'M', 'T', 'r', 'k'});
  PutBig32(midi, DWORD(track.size()));
  midi.insert(midi.end(), track.begin(), track.end());
  return midi;
}

BOOL SpeakChinese(const std::string& gbk, bool bFemale, const std::string& scratchPath, std::vector<BYTE>* pWav,
                  std::string* pError) {
  const std::string utf8 = platform::GbkToUtf8(gbk);
  std::string voice = bFemale ? "cmn+f3" : "cmn";
  std::vector<std::string> args = {"espeak-ng", "-v", voice, "-s", "150", "-w", scratchPath, utf8};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // null entry ends the list.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
    *pError = "cannot start espeak-ng (is it installed?)";
    return FALSE;
  }
  int nStatus = 0;
  // Waits for the child to end, since the file is not complete before that. *pWav is untouched if
  // this fails.
  if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
    *pError = "espeak-ng failed on a phrase";
    return FALSE;
  }
  std::ifstream file(scratchPath, std::ios::binary);
  pWav->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  file.close();
  std::remove(scratchPath.c_str());
  // 44 bytes is the length of a plain WAV header. A file that could not be opened reads as empty
  // and is caught here too.
  if (pWav->size() < 44) {
    *pError = "espeak-ng wrote no sound";
    return FALSE;
  }
  return TRUE;
}
