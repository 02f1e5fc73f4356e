// MIDI music through the real audio library and its synthesiser, into SDL's
// disk audio driver: what a player would hear, read back as samples.
#include "engine/render/MusicModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/GameCore.h"
#include "engine/render/ResourceModule.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/render/MidiTestFile.h"

namespace {

// A quarter of a second of a piano chord: 480 ticks a quarter note at
// 500000 us, so 240 ticks.
std::vector<BYTE> Chord() {
  return MidiFile(480, {MidiTrackBuilder()
                            .Tempo(0, 500000)
                            .Event(0, {0xC0, 0})
                            .Event(0, {0x90, 60, 110})
                            .Event(0, {0x90, 64, 110})
                            .Event(0, {0x90, 67, 110})
                            .Event(240, {0x80, 60, 0})
                            .Event(0, {0x80, 64, 0})
                            .Event(0, {0x80, 67, 0})
                            .End()});
}

class MusicSynthTest : public testing::Test {
 protected:
  void SetUp() override {
    m_output = m_folder.File("output.raw");
    // The disk driver writes the output to a file, here about ten times
    // faster than real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    auto pResources = std::make_unique<ResourceModule>();
    m_pResources = pResources.get();
    ASSERT_EQ(LUMORA_RETURN_OK, m_core.LoadModule(std::move(pResources), TRUE, TRUE));
    const std::vector<BYTE> chord = Chord();
    m_folder.Write("chord.mid", std::string(chord.begin(), chord.end()));
    m_pResources->AddFile(m_folder.File("chord.mid").c_str(), nullptr);
  }

  void TearDown() override { m_core.UnloadAllModules(); }

  // Plays the chord with the given sound font, waits (in real time,
  // bounded) for it to end, closes the output and counts the loud samples.
  size_t PlayChord(const std::string& soundFont) {
    auto pMusic = std::make_unique<MusicModule>();
    pMusic->SetAudioLibraryPath(KV_AUDIO_LIBRARY);
    pMusic->SetSoundFontPath(soundFont);
    MusicModule* pModule = pMusic.get();
    EXPECT_EQ(LUMORA_RETURN_OK, m_core.LoadModule(std::move(pMusic), TRUE, FALSE));
    EXPECT_EQ(0u, pModule->PlayFile("music\\chord.mid", 1, nullptr));
    EXPECT_TRUE(pModule->IsPlaying(0));
    for (int i = 0; i < 300 && pModule->IsPlaying(0); ++i) usleep(10000);
    EXPECT_FALSE(pModule->IsPlaying(0));
    usleep(50000);  // the release of the notes
    m_core.UnloadAllModules();

    std::ifstream in(m_output, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GT(bytes.size(), 44100u);  // the output ran
    size_t nLoud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const int16_t nSample = static_cast<int16_t>(static_cast<BYTE>(bytes[i]) | static_cast<BYTE>(bytes[i + 1]) << 8);
      nLoud += std::abs(nSample) > 1000;
    }
    return nLoud;
  }

  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
      if (entry.path().filename().string().rfind("Game", 0) != 0) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }

  TempFolder m_folder;
  std::string m_output;
  GameCore m_core;
  ResourceModule* m_pResources = nullptr;
};

TEST_F(MusicSynthTest, PlaysAMidiFileThroughTheSynthesiserIntoTheOutput) {
  // A quarter of a second of music, written faster than real time into
  // the file: thousands of loud samples.
  EXPECT_GT(PlayChord(DEFAULT_SOUND_FONT), 10000u);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(MusicSynthTest, WithoutASoundFontTheMusicIsSilentAndSaysSoOnce) {
  EXPECT_EQ(0u, PlayChord(m_folder.File("missing.sf2")));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("sound font")) << lines[0];
}

}  // namespace
