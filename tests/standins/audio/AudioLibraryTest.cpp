/*
 * Loads the audio library at run time and drives it through function pointers looked up by name.
 * SetUp points SDL's output at a temporary file before loading, so a test can read back what was
 * played without a sound device. The input is built in memory by SineWav, whose known rate, length
 * and channel count give the expected positions and byte counts. Each playing test initialises the
 * library, makes its streams or samples, and frees the library last; TearDown then unloads it and
 * deletes the file.
 */
#include "platform/AudioLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lowest byte first, as WAV fields are stored: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
// nBytes may be at most 4, since shifting a 32-bit value further is undefined.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int nBytes) {
  for (int i = 0; i < nBytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A four-letter chunk tag, byte by byte: g++ 12 at -O3 reports a false
// overflow for vector::insert of a short list here.
void PutTag(std::vector<uint8_t>& out, const char* pszTag) {
  // Exactly four characters are read and no terminator is written, so a shorter tag must be
  // padded, as the space in "fmt " does.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(pszTag[i]));
}

// A 16-bit WAV file of a sine tone, the same on every channel.
std::vector<uint8_t> SineWav(uint32_t nRate, double dSeconds, double dHz, uint32_t nChannels = 1) {
  // The fraction is cut off: 22050 Hz for 0.25 seconds gives 5512 frames, not 5512.5.
  const uint32_t nFrames = static_cast<uint32_t>(nRate * dSeconds);
  const uint32_t nFrameBytes = nChannels * 2;
  std::vector<uint8_t> wav;
  PutTag(wav, "RIFF");
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with
  // its header and 8 for the data header make 36, plus the samples.
  PutLe(wav, 36 + nFrames * nFrameBytes, 4);
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  // Size of the fmt fields that follow, without the chunk's own header: 2 + 2 + 4 + 4 + 2 + 2
  // bytes.
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, nChannels, 2);
  PutLe(wav, nRate, 4);
  // Bytes per second, then bytes per frame. Both must agree with the channel count: six channels
  // at 44100 Hz give 12 bytes a frame and 529200 a second.
  PutLe(wav, nRate * nFrameBytes, 4);
  PutLe(wav, nFrameBytes, 2);
  PutLe(wav, 16, 2);
  PutTag(wav, "data");
  PutLe(wav, nFrames * nFrameBytes, 4);
  for (uint32_t i = 0; i < nFrames; ++i) {
    // A peak of 12000 stays well inside the 16-bit range, and far enough above the 2000 that the
    // output check counts as loud.
    const auto nSample = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * dHz * i / nRate));
    for (uint32_t c = 0; c < nChannels; ++c) PutLe(wav, static_cast<uint16_t>(nSample), 2);
  }
  return wav;
}

class AudioLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    char szPath[] = "/tmp/kv-audio-XXXXXX";
    // mkstemp writes the unique name into szPath, which must therefore be a writable array, and
    // creates the file. Only the name is needed, so the descriptor is closed.
    const int fd = mkstemp(szPath);
    ASSERT_GE(fd, 0);
    close(fd);
    m_output = szPath;
    // SDL's disk driver writes the output to a file; a short delay between
    // blocks keeps it near real time without making the test slow.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // setenv copies the string. The variables must be set before a test calls BASS_Init, or SDL
    // could open a real device.
    setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test.
    // RTLD_LOCAL keeps the library's names out of the global scope, so they are reached through
    // this handle.
    m_hLibrary = dlopen(KV_AUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, m_hLibrary) << dlerror();
  }

  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so the handle may still be null.
    if (m_hLibrary) dlclose(m_hLibrary);
    std::remove(m_output.c_str());
  }

  template <typename T>
  T Find(const char* pszName) {
    // The compiler cannot check that T matches the exported function, so name and type must be
    // paired with care. A missing name gives a null pointer, which is not reported here.
    return reinterpret_cast<T>(dlsym(m_hLibrary, pszName));
  }

  // Real time, bounded: the one place a test waits for a device.
  bool WaitUntilStopped(PFN_BASS_ChannelIsActive pfnIsActive, HSTREAM hStream) {
    // Up to 2000 polls with a sleep of 1 ms each, so a sound that never ends costs a little over
    // two seconds and returns false.
    for (int i = 0; i < 2000; ++i) {
      if (pfnIsActive(hStream) == AUDIO_ACTIVE_STOPPED) return true;
      usleep(1000);
    }
    return false;
  }

  std::string m_output;
  void* m_hLibrary = nullptr;
};

TEST_F(AudioLibraryTest, ExportsEveryFunctionTheSoundModuleLooksUp) {
  for (const char* pszName :
       {"BASS_GetVersion", "BASS_Init", "BASS_SampleGetChannel", "BASS_StreamCreateFile", "BASS_StreamFree",
        "BASS_ChannelGetInfo", "BASS_ChannelFlags", "BASS_ChannelSetAttribute", "BASS_ChannelGetAttribute",
        "BASS_ChannelIsSliding", "BASS_ChannelGetData", "BASS_ChannelPlay", "BASS_ChannelPause", "BASS_ChannelStop",
        "BASS_ChannelIsActive", "BASS_ChannelGetLength", "BASS_ChannelGetPosition", "BASS_ChannelSetPosition",
        "BASS_ChannelSeconds2Bytes", "BASS_ChannelBytes2Seconds", "BASS_SetVolume", "BASS_GetVolume", "BASS_Start",
        "BASS_SampleLoad", "BASS_SampleFree", "BASS_Stop", "BASS_Free"}) {
    // EXPECT lets the loop go on, so one run names all the missing functions. dlsym wants the
    // exact symbol, so an export with a C++ mangled name fails as well.
    EXPECT_NE(nullptr, dlsym(m_hLibrary, pszName)) << pszName;
  }
}

TEST_F(AudioLibraryTest, PlaysAWavFromMemoryThroughTheOutput) {
  const auto pfnInit = Find<PFN_BASS_Init>("BASS_Init");
  const auto pfnFree = Find<PFN_BASS_Free>("BASS_Free");
  const auto pfnCreate = Find<PFN_BASS_StreamCreateFile>("BASS_StreamCreateFile");
  const auto pfnStreamFree = Find<PFN_BASS_StreamFree>("BASS_StreamFree");
  const auto pfnPlay = Find<PFN_BASS_ChannelPlay>("BASS_ChannelPlay");
  const auto pfnPause = Find<PFN_BASS_ChannelPause>("BASS_ChannelPause");
  const auto pfnStop = Find<PFN_BASS_ChannelStop>("BASS_ChannelStop");
  const auto pfnIsActive = Find<PFN_BASS_ChannelIsActive>("BASS_ChannelIsActive");
  const auto pfnSetVolume = Find<PFN_BASS_SetVolume>("BASS_SetVolume");
  const auto pfnGetVolume = Find<PFN_BASS_GetVolume>("BASS_GetVolume");
  const auto pfnStart = Find<PFN_BASS_Start>("BASS_Start");
  const auto pfnLength = Find<PFN_BASS_ChannelGetLength>("BASS_ChannelGetLength");
  const auto pfnBytes2Seconds = Find<PFN_BASS_ChannelBytes2Seconds>("BASS_ChannelBytes2Seconds");

  // Device -1 asks for the default output. A second call is refused while the first is in force.
  ASSERT_TRUE(pfnInit(-1, 44100, 0, 0, nullptr));
  EXPECT_FALSE(pfnInit(-1, 44100, 0, 0, nullptr));
  EXPECT_TRUE(pfnStart());
  EXPECT_EQ(1.0f, pfnGetVolume());
  // A volume above 1 is refused. The values read back are exact in binary, so plain equality
  // works.
  EXPECT_FALSE(pfnSetVolume(1.5f));
  EXPECT_TRUE(pfnSetVolume(0.75f));
  EXPECT_EQ(0.75f, pfnGetVolume());

  const uint8_t garbage[64] = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
  EXPECT_EQ(0u, pfnCreate(TRUE, garbage, 0, sizeof(garbage), 0));
  // A pipe in a sound file's place is refused at once, never waited on.
  const std::string pipe = m_output + ".wav";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0644));
  // Opening a pipe for reading normally blocks until a writer comes, and none does here: a library
  // that simply opened the path would hang the test.
  EXPECT_EQ(0u, pfnCreate(FALSE, pipe.c_str(), 0, 0, 0));
  std::remove(pipe.c_str());

  HSTREAM hStream = 0;
  {
    // The stream keeps what it needs: the bytes may go once it is made.
    const std::vector<uint8_t> wav = SineWav(22050, 0.25, 440);
    hStream = pfnCreate(TRUE, wav.data(), 0, wav.size(), 0);
  }
  ASSERT_NE(0u, hStream);
  // The WAV holds 5512 frames at 22050 Hz, just under 0.25 seconds; the tolerance covers that and
  // any rounding in the conversion.
  EXPECT_NEAR(0.25, pfnBytes2Seconds(hStream, pfnLength(hStream, AUDIO_POS_BYTE)), 0.01);
  EXPECT_EQ(AUDIO_ACTIVE_STOPPED, pfnIsActive(hStream));

  ASSERT_TRUE(pfnPlay(hStream, FALSE));
  EXPECT_EQ(AUDIO_ACTIVE_PLAYING, pfnIsActive(hStream));
  ASSERT_TRUE(pfnPause(hStream));
  EXPECT_EQ(AUDIO_ACTIVE_PAUSED, pfnIsActive(hStream));
  // FALSE means no restart, so this play resumes the paused stream and lets it run to its end.
  ASSERT_TRUE(pfnPlay(hStream, FALSE));
  EXPECT_TRUE(WaitUntilStopped(pfnIsActive, hStream));

  // Played to its end, it plays again from the start.
  ASSERT_TRUE(pfnPlay(hStream, FALSE));
  EXPECT_EQ(AUDIO_ACTIVE_PLAYING, pfnIsActive(hStream));
  ASSERT_TRUE(pfnStop(hStream));
  EXPECT_EQ(AUDIO_ACTIVE_STOPPED, pfnIsActive(hStream));

  // Once freed, the handle is dead and even a play with restart fails. The second pfnFree fails
  // because nothing is initialised any more.
  EXPECT_TRUE(pfnStreamFree(hStream));
  EXPECT_FALSE(pfnPlay(hStream, TRUE));
  EXPECT_TRUE(pfnFree());
  EXPECT_FALSE(pfnFree());

  // The captured output holds the tone: 16-bit stereo samples well above
  // silence for most of a quarter second.
  FILE* pFile = std::fopen(m_output.c_str(), "rb");
  ASSERT_NE(nullptr, pFile);
  size_t nLoud = 0;
  int16_t samples[4096];
  size_t nRead = 0;
  while ((nRead = std::fread(samples, sizeof(int16_t), 4096, pFile)) > 0) {
    // A quarter second of 44100 Hz stereo is about 22050 samples. Most of a sine lies above 2000
    // even if the 0.75 volume lowers its peak to 9000, so 10000 leaves a wide margin.
    for (size_t i = 0; i < nRead; ++i) nLoud += std::abs(samples[i]) > 2000;
  }
  std::fclose(pFile);
  EXPECT_GT(nLoud, 10000u);
}

// A 5.1 WAV mixed down to stereo can decode to a length that is not a whole
// number of output frames: the tail that cannot play must not keep the
// sound from playing again.
TEST_F(AudioLibraryTest, ASoundWithAPartialLastFramePlaysAgain) {
  const auto pfnInit = Find<PFN_BASS_Init>("BASS_Init");
  const auto pfnFree = Find<PFN_BASS_Free>("BASS_Free");
  const auto pfnCreate = Find<PFN_BASS_StreamCreateFile>("BASS_StreamCreateFile");
  const auto pfnPlay = Find<PFN_BASS_ChannelPlay>("BASS_ChannelPlay");
  const auto pfnIsActive = Find<PFN_BASS_ChannelIsActive>("BASS_ChannelIsActive");
  const auto pfnLength = Find<PFN_BASS_ChannelGetLength>("BASS_ChannelGetLength");
  const auto pfnPosition = Find<PFN_BASS_ChannelGetPosition>("BASS_ChannelGetPosition");

  ASSERT_TRUE(pfnInit(-1, 44100, 0, 0, nullptr));
  const std::vector<uint8_t> wav = SineWav(44100, 0.05, 440, 6);
  const HSTREAM hStream = pfnCreate(TRUE, wav.data(), 0, wav.size(), 0);
  ASSERT_NE(0u, hStream);
  // A frame of 16-bit stereo is 4 bytes; a length of 8822, say, would leave 2 that cannot play.
  // Without such a remainder the test would no longer reach its case, hence the message.
  EXPECT_NE(0u, pfnLength(hStream, AUDIO_POS_BYTE) % 4) << "the decoder now gives whole frames";
  ASSERT_TRUE(pfnPlay(hStream, FALSE));
  ASSERT_TRUE(WaitUntilStopped(pfnIsActive, hStream));
  // The position stays where playing ended instead of going back to zero, so the rewind has to
  // come from the next play.
  EXPECT_NE(0u, pfnPosition(hStream, AUDIO_POS_BYTE));
  // Played to its end: played again without a restart, it starts over.
  ASSERT_TRUE(pfnPlay(hStream, FALSE));
  // Read straight after the play, since the position moves on with the output.
  EXPECT_EQ(0u, pfnPosition(hStream, AUDIO_POS_BYTE));
  EXPECT_TRUE(pfnFree());
}

TEST_F(AudioLibraryTest, SamplesHandOutChannelsAndPositionsAreInBytes) {
  const auto pfnInit = Find<PFN_BASS_Init>("BASS_Init");
  const auto pfnFree = Find<PFN_BASS_Free>("BASS_Free");
  const auto pfnSampleLoad = Find<PFN_BASS_SampleLoad>("BASS_SampleLoad");
  const auto pfnSampleFree = Find<PFN_BASS_SampleFree>("BASS_SampleFree");
  const auto pfnGetChannel = Find<PFN_BASS_SampleGetChannel>("BASS_SampleGetChannel");
  const auto pfnGetInfo = Find<PFN_BASS_ChannelGetInfo>("BASS_ChannelGetInfo");
  const auto pfnFlags = Find<PFN_BASS_ChannelFlags>("BASS_ChannelFlags");
  const auto pfnSetAttribute = Find<PFN_BASS_ChannelSetAttribute>("BASS_ChannelSetAttribute");
  const auto pfnGetAttribute = Find<PFN_BASS_ChannelGetAttribute>("BASS_ChannelGetAttribute");
  const auto pfnGetData = Find<PFN_BASS_ChannelGetData>("BASS_ChannelGetData");
  const auto pfnGetPosition = Find<PFN_BASS_ChannelGetPosition>("BASS_ChannelGetPosition");
  const auto pfnSetPosition = Find<PFN_BASS_ChannelSetPosition>("BASS_ChannelSetPosition");
  const auto pfnSeconds2Bytes = Find<PFN_BASS_ChannelSeconds2Bytes>("BASS_ChannelSeconds2Bytes");
  const auto pfnStop = Find<PFN_BASS_Stop>("BASS_Stop");

  ASSERT_TRUE(pfnInit(-1, 44100, 0, 0, nullptr));
  EXPECT_TRUE(pfnStop());  // output stopped: nothing here needs it
  const std::vector<uint8_t> wav = SineWav(44100, 0.1, 1000);
  // Up to four channels may play this sample at once, and they start with the loop flag.
  const HSAMPLE hSample = pfnSampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 4, AUDIO_SAMPLE_LOOP);
  ASSERT_NE(0u, hSample);
  const HCHANNEL hChannel = pfnGetChannel(hSample, TRUE);
  ASSERT_NE(0u, hChannel);
  // TRUE asks for a new channel each time, so the second handle must differ from the first.
  EXPECT_NE(hChannel, pfnGetChannel(hSample, TRUE));

  AUDIO_CHANNEL_INFO info{};
  ASSERT_TRUE(pfnGetInfo(hChannel, &info));
  EXPECT_EQ(44100u, info.freq);
  EXPECT_EQ(hSample, info.sample);
  EXPECT_EQ(AUDIO_SAMPLE_LOOP, info.flags);
  // Flags 0 under the loop mask clears the loop, and the call returns the flags now in force. The
  // sound then has an end at which the read below can stop.
  EXPECT_EQ(0u, pfnFlags(hChannel, 0, AUDIO_SAMPLE_LOOP));

  EXPECT_TRUE(pfnSetAttribute(hChannel, AUDIO_ATTRIB_VOL, 0.5f));
  float fVolume = 0;
  EXPECT_TRUE(pfnGetAttribute(hChannel, AUDIO_ATTRIB_VOL, &fVolume));
  EXPECT_EQ(0.5f, fVolume);

  const QWORD qwHalf = pfnSeconds2Bytes(hChannel, 0.05);
  // 0.05 seconds at 44100 Hz is 2205 frames of 2 bytes per channel, 8820 bytes in stereo. Using
  // info.chans keeps the test free of the library's choice of channels.
  EXPECT_EQ(2205u * info.chans * 2, qwHalf);
  ASSERT_TRUE(pfnSetPosition(hChannel, qwHalf, AUDIO_POS_BYTE));
  EXPECT_EQ(qwHalf, pfnGetPosition(hChannel, AUDIO_POS_BYTE));
  std::vector<uint8_t> data(1 << 20);
  // The sound has 4410 frames, so from the middle exactly as many bytes remain as were skipped.
  // The 1 MiB buffer is far larger, so the end of the sound limits the count.
  EXPECT_EQ(qwHalf, pfnGetData(hChannel, data.data(), static_cast<DWORD>(data.size())));

  EXPECT_TRUE(pfnSampleFree(hSample));
  // Freeing the sample takes its channels with it, so the old channel handle is refused.
  EXPECT_FALSE(pfnGetInfo(hChannel, &info));
  EXPECT_TRUE(pfnFree());
}

}  // namespace
