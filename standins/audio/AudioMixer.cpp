/*
 * Turns sound files or memory blocks into decoded chunks, hands out numeric handles for them and
 * adds the playing ones to each block that SDL is about to output. Calls by handle change the
 * channel table under m_lock, and the audio thread enters through PostMix and takes the same lock
 * in Mix, so both sides see whole updates. SDL has an audio lock of its own, which the audio
 * thread already holds at that point; slow work and calls that take SDL's lock are therefore kept
 * outside m_lock. Init must succeed before handles can be made, and Free drops them together.
 */
#include "standins/audio/AudioMixer.h"

#include "platform/SafeFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Output block of SDL, in sample frames: about 23 ms at 44100 Hz.
constexpr int OUTPUT_FRAMES = 1024;

}  // namespace

// Mix_FreeChunk takes SDL's audio lock, so the last shared_ptr to a SOUND must be let go while
// m_lock is not held.
CAudioMixer::SOUND::~SOUND() { Mix_FreeChunk(pChunk); }

CAudioMixer& CAudioMixer::Instance() {
  static CAudioMixer mixer;
  return mixer;
}

// The steps that fail are undone in reverse, so a FALSE return leaves the audio subsystem as it
// was and Init may be tried again.
BOOL CAudioMixer::Init(DWORD dwFreq) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bInit) return FALSE;
  }
  // The upper bound also keeps the cast to int below in range.
  if (dwFreq == 0 || dwFreq > 384000) return FALSE;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FALSE;
  // The decoders of the compressed formats are loaded on demand; a missing
  // one only means that format will not decode.
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(static_cast<int>(dwFreq), AUDIO_S16SYS, 2, OUTPUT_FRAMES) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return FALSE;
  }
  // The device may settle on another rate or channel count than the one asked for. Decoded sounds
  // follow the real values, so these and not dwFreq go into the members that the byte and time
  // conversions use.
  int nFreq = 0;
  Uint16 wFormat = 0;
  int nChannels = 0;
  Mix_QuerySpec(&nFreq, &wFormat, &nChannels);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nFreq = nFreq;
    m_nChannels = static_cast<uint32_t>(nChannels);
    m_bOutputStopped = false;
    m_fVolume = 1.0f;
    m_bInit = true;
  }
  // Installing the callback takes SDL's audio lock, so it waits until the guard above is gone.
  // From here on Mix runs on the audio thread.
  Mix_SetPostMix(&CAudioMixer::PostMix, this);
  return TRUE;
}

// The tables are swapped into locals under the lock and emptied after it. m_dwLastHandle is not
// reset, so handles from before do not come back at once after the next Init.
BOOL CAudioMixer::Free() {
  std::map<DWORD, CHANNEL> channels;
  std::map<DWORD, SAMPLE> samples;
  std::unique_ptr<CMidiSynth> pSynth;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInit) return FALSE;
    channels.swap(m_channels);
    samples.swap(m_samples);
    pSynth.swap(m_pSynth);
    m_bInit = false;
  }
  // Freeing a chunk takes SDL's audio lock, which the audio thread holds
  // while it waits for ours: never free under our lock.
  channels.clear();
  samples.clear();
  // Until this call the callback can still run; it finds m_bInit false and leaves the block alone.
  // The synthesiser in pSynth is destroyed on return, when the device is already closed.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return TRUE;
}

BOOL CAudioMixer::Start() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInit) return FALSE;
  m_bOutputStopped = false;
  return TRUE;
}

// Only a flag: Mix then returns before it touches a channel, so positions stand still and channels
// keep their playing state. Start lets them go on from the same place.
BOOL CAudioMixer::Stop() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInit) return FALSE;
  m_bOutputStopped = true;
  return TRUE;
}

BOOL CAudioMixer::SetVolume(float fVolume) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!m_bInit || !(fVolume >= 0.0f && fVolume <= 1.0f)) return FALSE;
  m_fVolume = fVolume;
  return TRUE;
}

float CAudioMixer::GetVolume() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bInit ? m_fVolume : -1.0f;
}

// Runs without m_lock, since reading and decoding can take long. For memory, qwLength must be
// given; for a file, 0 or too large a length means up to the end. With a file of 1000 bytes and
// offset 200, length 0 becomes 800. Returns null on any failure.
std::shared_ptr<CAudioMixer::SOUND> CAudioMixer::Decode(BOOL bMem, const void* pFile, QWORD qwOffset,
                                                          QWORD qwLength) {
  if (!pFile) return nullptr;
  std::vector<uint8_t> fileBytes;
  const uint8_t* pBytes = nullptr;
  if (bMem) {
    if (qwLength == 0) return nullptr;
    pBytes = static_cast<const uint8_t*>(pFile) + qwOffset;
  } else {
    // A pipe or device in a sound file's place is refused, never waited on.
    FILE* pStream = platform::OpenRegularStream(static_cast<const char*>(pFile));
    // SDL_TRUE hands the stream to the SDL_RWops, so SDL_RWclose closes both. If wrapping fails
    // the stream is still ours and is closed by hand.
    SDL_RWops* pFileOps = pStream != nullptr ? SDL_RWFromFP(pStream, SDL_TRUE) : nullptr;
    if (!pFileOps) {
      if (pStream != nullptr) std::fclose(pStream);
      return nullptr;
    }
    const Sint64 nSize = SDL_RWsize(pFileOps);
    if (nSize < 0 || qwOffset > static_cast<QWORD>(nSize)) {
      SDL_RWclose(pFileOps);
      return nullptr;
    }
    const QWORD qwRest = static_cast<QWORD>(nSize) - qwOffset;
    if (qwLength == 0 || qwLength > qwRest) qwLength = qwRest;
    // SDL takes the size as an int. Setting the length to 0 makes bRead false below, so the file
    // is closed on the common path and refused; an offset right at the end of the file ends the
    // same way.
    if (qwLength > static_cast<QWORD>(std::numeric_limits<int>::max())) qwLength = 0;
    fileBytes.resize(qwLength);
    const bool bRead = qwLength != 0 && SDL_RWseek(pFileOps, static_cast<Sint64>(qwOffset), RW_SEEK_SET) >= 0 &&
                       SDL_RWread(pFileOps, fileBytes.data(), 1, fileBytes.size()) == fileBytes.size();
    SDL_RWclose(pFileOps);
    if (!bRead) return nullptr;
    pBytes = fileBytes.data();
  }
  if (qwLength > static_cast<QWORD>(std::numeric_limits<int>::max())) return nullptr;
  SDL_RWops* pOps = SDL_RWFromConstMem(pBytes, static_cast<int>(qwLength));
  if (!pOps) return nullptr;
  // The 1 makes SDL_mixer close pOps on failure as well as success. The chunk holds its own
  // converted samples, so fileBytes may go when the function returns.
  Mix_Chunk* pChunk = Mix_LoadWAV_RW(pOps, 1);
  if (!pChunk) return nullptr;
  return std::make_shared<SOUND>(pChunk);
}

// Call with m_lock held, and insert the handle before letting go of it, because the number is not
// reserved. Channels and samples share one number range, so a handle never names both. After the
// counter wraps, 0, which means failure to callers, and numbers still in use are passed over.
DWORD CAudioMixer::NewHandle() {
  do {
    ++m_dwLastHandle;
  } while (m_dwLastHandle == 0 || m_channels.count(m_dwLastHandle) || m_samples.count(m_dwLastHandle));
  return m_dwLastHandle;
}

// Rounds down to whole frames: with 4-byte stereo frames, 4099 bytes give 4099 / 4 = 1024 frames,
// so 4096 bytes.
uint32_t CAudioMixer::PlayableBytes(const CHANNEL& channel) const {
  return channel.pSound->pChunk->alen / FrameBytes() * FrameBytes();
}

// The pointer leads into the map, so it may be used only while the caller holds m_lock and the
// entry is not erased.
CAudioMixer::CHANNEL* CAudioMixer::FindChannel(DWORD hChannel) {
  auto it = m_channels.find(hChannel);
  return it == m_channels.end() ? nullptr : &it->second;
}

// The lock is dropped for the decoding, or the audio thread would wait for it; hence m_bInit is
// tested again afterwards. The new stream is stopped at position 0, and only the loop flag is
// kept.
HSTREAM CAudioMixer::CreateStream(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength, DWORD dwFlags) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInit) return 0;
  }
  std::shared_ptr<SOUND> pSound = Decode(bMem, pFile, qwOffset, qwLength);
  if (!pSound) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInit) return 0;  // freed meanwhile; the sound goes with the last owner
  const DWORD hStream = NewHandle();
  CHANNEL& channel = m_channels[hStream];
  channel.pSound = std::move(pSound);
  channel.dwFlags = dwFlags & AUDIO_SAMPLE_LOOP;
  return hStream;
}

BOOL CAudioMixer::FreeStream(HSTREAM hStream) {
  // Declared before the guard's scope so that it is destroyed after the guard: its SOUND may be
  // the last owner of the chunk.
  CHANNEL removed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_channels.find(hStream);
    // A sample's channel is refused here; it stays listed in its sample and goes with FreeSample.
    if (it == m_channels.end() || it->second.hSample != 0) return FALSE;
    removed = std::move(it->second);
    m_channels.erase(it);
  }
  return TRUE;  // the sound is freed here, without the lock
}

// Decodes as CreateStream does, but nothing here can be played yet: GetSampleChannel makes the
// channels, which share this one decoded sound.
HSAMPLE CAudioMixer::LoadSample(BOOL bMem, const void* pFile, QWORD qwOffset, QWORD qwLength, DWORD dwFlags) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInit) return 0;
  }
  std::shared_ptr<SOUND> pSound = Decode(bMem, pFile, qwOffset, qwLength);
  if (!pSound) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInit) return 0;
  const DWORD hSample = NewHandle();
  SAMPLE& sample = m_samples[hSample];
  sample.pSound = std::move(pSound);
  sample.dwFlags = dwFlags & AUDIO_SAMPLE_LOOP;
  return hSample;
}

BOOL CAudioMixer::FreeSample(HSAMPLE hSample) {
  SAMPLE removed;
  // Holds the channels, playing ones included, until the lock is released, for the same reason as
  // in FreeStream.
  std::vector<CHANNEL> removedChannels;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_samples.find(hSample);
    if (it == m_samples.end()) return FALSE;
    for (HCHANNEL hChannel : it->second.channels) {
      auto itChannel = m_channels.find(hChannel);
      if (itChannel == m_channels.end()) continue;
      removedChannels.push_back(std::move(itChannel->second));
      m_channels.erase(itChannel);
    }
    removed = std::move(it->second);
    m_samples.erase(it);
  }
  return TRUE;
}

// A channel that was handed out but never played also counts as stopped, so two calls without a
// Play between them return the same handle unless bOnlyNew is set. A reused channel keeps its
// volume, flags and position; a paused one is not reused.
HCHANNEL CAudioMixer::GetSampleChannel(HSAMPLE hSample, BOOL bOnlyNew) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_samples.find(hSample);
  if (it == m_samples.end()) return 0;
  SAMPLE& sample = it->second;
  if (!bOnlyNew) {
    // A channel that is not playing is handed out again.
    for (HCHANNEL hChannel : sample.channels) {
      // The index operator does not create entries here, since a sample's channels are erased only
      // together with the sample.
      if (m_channels[hChannel].nState == CHANNEL_STOPPED) return hChannel;
    }
  }
  const DWORD hChannel = NewHandle();
  CHANNEL& channel = m_channels[hChannel];
  channel.pSound = sample.pSound;
  channel.hSample = hSample;
  channel.dwFlags = sample.dwFlags;
  sample.channels.push_back(hChannel);
  return hChannel;
}

// Without bRestart a paused channel, or one stopped midway, goes on from its position.
BOOL CAudioMixer::Play(DWORD hChannel, BOOL bRestart) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel) return FALSE;
  // A sound that played to its end starts again from the beginning.
  if (bRestart || (pChannel->nState == CHANNEL_STOPPED && pChannel->nPos >= PlayableBytes(*pChannel))) {
    pChannel->nPos = 0;
  }
  pChannel->nState = CHANNEL_PLAYING;
  return TRUE;
}

BOOL CAudioMixer::Pause(DWORD hChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || pChannel->nState != CHANNEL_PLAYING) return FALSE;
  pChannel->nState = CHANNEL_PAUSED;
  return TRUE;
}

// The position stays, so stopping differs from pausing in what IsActive reports and in whether
// GetSampleChannel may hand the channel out again.
BOOL CAudioMixer::StopChannel(DWORD hChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel) return FALSE;
  pChannel->nState = CHANNEL_STOPPED;
  return TRUE;
}

DWORD CAudioMixer::IsActive(DWORD hChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel) return AUDIO_ACTIVE_STOPPED;
  switch (pChannel->nState) {
    case CHANNEL_PLAYING:
      return AUDIO_ACTIVE_PLAYING;
    case CHANNEL_PAUSED:
      return AUDIO_ACTIVE_PAUSED;
    default:
      return AUDIO_ACTIVE_STOPPED;
  }
}

BOOL CAudioMixer::GetInfo(DWORD hChannel, AUDIO_CHANNEL_INFO* pInfo) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || !pInfo) return FALSE;
  // Rate and channel count are the output's, not the source file's, because the sound was
  // converted when it was decoded.
  pInfo->freq = static_cast<DWORD>(m_nFreq);
  pInfo->chans = m_nChannels;
  pInfo->flags = pChannel->dwFlags;
  pInfo->origres = 16;
  pInfo->sample = pChannel->hSample;
  return TRUE;
}

DWORD CAudioMixer::Flags(DWORD hChannel, DWORD dwFlags, DWORD dwMask) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel) return AUDIO_ERROR_DWORD;
  // Only the loop flag can change. A mask of 0 changes nothing and so reads the current flags.
  dwMask &= AUDIO_SAMPLE_LOOP;
  pChannel->dwFlags = (pChannel->dwFlags & ~dwMask) | (dwFlags & dwMask);
  return pChannel->dwFlags;
}

BOOL CAudioMixer::SetAttribute(DWORD hChannel, DWORD dwAttrib, float fValue) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || dwAttrib != AUDIO_ATTRIB_VOL || !(fValue >= 0.0f && fValue <= 1.0f)) return FALSE;
  pChannel->fVolume = fValue;
  return TRUE;
}

BOOL CAudioMixer::GetAttribute(DWORD hChannel, DWORD dwAttrib, float* pValue) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || dwAttrib != AUDIO_ATTRIB_VOL || !pValue) return FALSE;
  *pValue = pChannel->fVolume;
  return TRUE;
}

// Copies from the current position without moving it. Near the end fewer bytes than asked are
// returned, and 0 at the very end.
DWORD CAudioMixer::GetData(DWORD hChannel, void* pBuffer, DWORD dwLength) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || !pBuffer) return AUDIO_ERROR_DWORD;
  const Mix_Chunk* pChunk = pChannel->pSound->pChunk;
  // nPos never exceeds alen, as SetPosition and Mix both keep to it, so the unsigned subtraction
  // cannot wrap.
  const DWORD dwCopy = std::min<DWORD>(dwLength, pChunk->alen - pChannel->nPos);
  std::memcpy(pBuffer, pChunk->abuf + pChannel->nPos, dwCopy);
  return dwCopy;
}

QWORD CAudioMixer::GetLength(DWORD hChannel, DWORD dwMode) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || dwMode != AUDIO_POS_BYTE) return AUDIO_ERROR_QWORD;
  // The full decoded size, which can exceed the last position reached by part of a frame.
  return pChannel->pSound->pChunk->alen;
}

QWORD CAudioMixer::GetPosition(DWORD hChannel, DWORD dwMode) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || dwMode != AUDIO_POS_BYTE) return AUDIO_ERROR_QWORD;
  // Moves on in steps of one output block, when Mix has added it.
  return pChannel->nPos;
}

BOOL CAudioMixer::SetPosition(DWORD hChannel, QWORD qwPos, DWORD dwMode) {
  std::lock_guard<std::mutex> guard(m_lock);
  CHANNEL* pChannel = FindChannel(hChannel);
  if (!pChannel || dwMode != AUDIO_POS_BYTE || qwPos > pChannel->pSound->pChunk->alen) return FALSE;
  // Rounded down to a frame, or left and right would change places: with 4-byte frames, 1003
  // becomes 1000.
  pChannel->nPos = static_cast<uint32_t>(qwPos - qwPos % FrameBytes());
  return TRUE;
}

QWORD CAudioMixer::Seconds2Bytes(DWORD hChannel, double dSeconds) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!FindChannel(hChannel) || !(dSeconds >= 0.0) || dSeconds > 1e9) return AUDIO_ERROR_QWORD;
  // Cut to whole frames before the multiplication, so the result is a frame boundary. At 44100 Hz
  // stereo 0.5 s is 22050 frames, or 88200 bytes. The limit above keeps the conversion to an
  // integer in range.
  return static_cast<QWORD>(dSeconds * m_nFreq) * FrameBytes();
}

double CAudioMixer::Bytes2Seconds(DWORD hChannel, QWORD qwBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!FindChannel(hChannel)) return -1.0;
  return static_cast<double>(qwBytes) / (static_cast<double>(m_nFreq) * FrameBytes());
}

BOOL CAudioMixer::MidiOpen(const char* pszSoundFont) {
  int nFreq = 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The synthesiser renders interleaved stereo.
    if (!m_bInit || m_pSynth || m_nChannels != 2) return FALSE;
    nFreq = m_nFreq;
  }
  // Reading the sound font takes a while: not under the lock the audio
  // thread takes.
  auto pSynth = std::make_unique<CMidiSynth>();
  if (!pSynth->Open(nFreq, pszSoundFont)) return FALSE;
  std::lock_guard<std::mutex> guard(m_lock);
  // Free or another MidiOpen may have run while the font was loading. The guard was declared after
  // pSynth, so on this return the lock is released before the unused synthesiser is destroyed.
  if (!m_bInit || m_pSynth) return FALSE;
  m_pSynth = std::move(pSynth);
  return TRUE;
}

void CAudioMixer::MidiShortMessage(DWORD dwMessage) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_pSynth) m_pSynth->ShortMessage(dwMessage);
}

void CAudioMixer::MidiReset() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_pSynth) m_pSynth->AllNotesOff();
}

// SDL passes bytes, Mix counts 16-bit samples over all output channels: 4096 bytes are 2048
// samples, or 1024 stereo frames.
void CAudioMixer::PostMix(void* pUser, uint8_t* pStream, int nLength) {
  if (nLength <= 0) return;
  static_cast<CAudioMixer*>(pUser)->Mix(reinterpret_cast<int16_t*>(pStream), static_cast<uint32_t>(nLength) / 2);
}

// Adds to what is already in pOut and never clears it. Positions are counted in samples inside the
// loop and in bytes in the channel.
void CAudioMixer::Mix(int16_t* pOut, uint32_t nSamples) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInit || m_bOutputStopped) return;
  for (auto& [hChannel, channel] : m_channels) {
    if (channel.nState != CHANNEL_PLAYING) continue;
    const Mix_Chunk* pChunk = channel.pSound->pChunk;
    const uint32_t nTotal = PlayableBytes(channel) / 2;
    const auto* pData = reinterpret_cast<const int16_t*>(pChunk->abuf);
    // Gain in 1/256 steps.
    const int32_t nGain = static_cast<int32_t>(std::lround(channel.fVolume * m_fVolume * 256.0f));
    uint32_t nPos = channel.nPos / 2;
    // Each turn copies up to the end of the sound or of the block. A looped sound of 600 samples
    // fills a block of 2048 in runs of 600, 600, 600 and 248.
    for (uint32_t i = 0; i < nSamples;) {
      if (nPos >= nTotal) {
        // An empty sound must stop even when looped, or this loop would never advance i.
        if ((channel.dwFlags & AUDIO_SAMPLE_LOOP) && nTotal != 0) {
          nPos = 0;
        } else {
          channel.nState = CHANNEL_STOPPED;
          break;
        }
      }
      const uint32_t nTake = std::min(nTotal - nPos, nSamples - i);
      for (uint32_t k = 0; k < nTake; ++k) {
        const int32_t nMixed = pOut[i + k] + pData[nPos + k] * nGain / 256;
        // Clipped after each channel, since pOut holds only 16 bits: 30000 plus 10000 is stored as
        // 32767.
        pOut[i + k] = static_cast<int16_t>(std::clamp(nMixed, -32768, 32767));
      }
      nPos += nTake;
      i += nTake;
    }
    channel.nPos = nPos * 2;
    // A sound that ends exactly with the block leaves the loop before the test at its top. It is
    // stopped here so that IsActive does not report it as playing for another block; a looped one
    // wraps at the next call.
    if (channel.nState == CHANNEL_PLAYING && nPos >= nTotal && !(channel.dwFlags & AUDIO_SAMPLE_LOOP)) {
      channel.nState = CHANNEL_STOPPED;
    }
  }
  // The synthesiser counts stereo frames, hence half the samples, and follows the master volume
  // only.
  if (m_pSynth) m_pSynth->MixInto(pOut, nSamples / 2, m_fVolume);
}
