#include "engine/render/MusicModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/ResourceModule.h"
#include "platform/Clock.h"
#include "platform/MidiTimer.h"
#include "platform/RecordingMidiSink.h"
#include "tests/engine/render/MidiTestFile.h"
#include "tests/support/FakeModule.h"
#include "tests/support/TempFolder.h"

namespace {

// Stands where the object module is: keeps every event that reaches it.
class CEventSink : public FakeModule {
 public:
  CEventSink() : FakeModule(MODULE_ID_OBJECT) {}
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    if (nMsg == MM_DISPATCH_AND_RELEASE) {
      auto* pEvent = static_cast<ENGINE_EVENT*>(pParam1);
      m_events.push_back(*pEvent);
      delete pEvent;
    }
    return FakeModule::OnMessage(nMsg, pParam1, nParam2);
  }
  std::vector<ENGINE_EVENT> m_events;
};

class MusicModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    m_hFake = dlopen(KV_FAKE_AUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, m_hFake) << dlerror();
    Fake<void (*)()>("FakeAudio_Reset")();
  }

  void TearDown() override {
    m_core.UnloadAllModules();
    if (m_hFake) dlclose(m_hFake);
  }

  template <typename T>
  T Fake(const char* pszName) {
    return reinterpret_cast<T>(dlsym(m_hFake, pszName));
  }
  int Calls(const char* pszName) { return Fake<int (*)(const char*)>("FakeAudio_Calls")(pszName); }
  void End(DWORD hStream) { Fake<void (*)(DWORD)>("FakeAudio_End")(hStream); }
  int Restarts(DWORD hStream) { return Fake<int (*)(DWORD)>("FakeAudio_Restarts")(hStream); }
  int StreamCount() { return Fake<int (*)()>("FakeAudio_StreamCount")(); }

  // Loads the resource, event and music modules; the music module's result.
  int LoadModules(const char* pszLibrary = KV_FAKE_AUDIO_LIBRARY, bool bResources = true) {
    if (bResources) {
      auto pResources = std::make_unique<ResourceModule>();
      m_pResources = pResources.get();
      EXPECT_EQ(LUMORA_RETURN_OK, m_core.LoadModule(std::move(pResources), TRUE, TRUE));
    }
    auto pSink = std::make_unique<CEventSink>();
    m_pSink = pSink.get();
    EXPECT_EQ(LUMORA_RETURN_OK, m_core.LoadModule(std::move(pSink), TRUE, FALSE));
    auto pMusic = std::make_unique<MusicModule>();
    pMusic->SetAudioLibraryPath(pszLibrary);
    m_pMusic = pMusic.get();
    const int nResult = m_core.LoadModule(std::move(pMusic), TRUE, FALSE);
    if (nResult != LUMORA_RETURN_OK) m_pMusic = nullptr;
    return nResult;
  }

  // Writes a loose sound file and registers it.
  void AddSound(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = m_folder.File(name);
    FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    m_pResources->AddFile(path.c_str(), nullptr);
  }

  // One music update: past the interval, then one more tick so the object
  // module fetches what was posted.
  void Update() {
    m_clock.Advance(MusicModule::UPDATE_INTERVAL_MS + 1);
    m_core.Run();
    Deliver();
  }

  // A tick short of a music update, on which the object module takes what
  // was posted to it.
  void Deliver() {
    m_clock.Advance(11);
    m_core.Run();
  }

  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scopedClock{m_clock};
  platform::SteppedMidiTimer m_timer{m_clock};
  platform::ScopedMidiTimer m_scopedTimer{m_timer};
  platform::RecordingMidiSink m_sink;
  platform::ScopedMidiSink m_scopedSink{m_sink};
  TempFolder m_folder;
  void* m_hFake = nullptr;
  GameCore m_core;
  ResourceModule* m_pResources = nullptr;
  CEventSink* m_pSink = nullptr;
  MusicModule* m_pMusic = nullptr;
};

const std::vector<BYTE> WAV_BYTES{'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7, 8};
const ENGINE_EVENT END_EVENT(42, EV_SHOW, nullptr, 7);

bool SameEvent(const ENGINE_EVENT& a, const ENGINE_EVENT& b) {
  return a.nTargetId == b.nTargetId && a.nEvent == b.nEvent && a.pParam == b.pParam && a.nParam == b.nParam;
}

TEST_F(MusicModuleTest, StartsOnlyWithResourcesAndAWholeLibrary) {
  EXPECT_EQ(LUMORA_RETURN_MODULE_INITIAL_FAILD, LoadModules(KV_FAKE_AUDIO_LIBRARY, false));
  m_core.UnloadAllModules();
  EXPECT_EQ(LUMORA_RETURN_MODULE_INITIAL_FAILD, LoadModules("/nonexistent/libkvaudio.so"));
  m_core.UnloadAllModules();
  EXPECT_EQ(LUMORA_RETURN_MODULE_INITIAL_FAILD, LoadModules(KV_FAKE_AUDIO_PARTIAL_LIBRARY));
  m_core.UnloadAllModules();
  EXPECT_EQ(0, Calls("BASS_Init"));

  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  EXPECT_EQ(1, Calls("BASS_Init"));
  EXPECT_EQ(1, Calls("BASS_Start"));
  EXPECT_EQ(MusicModule::UPDATE_INTERVAL_MS, m_pMusic->GetInterval());
  m_core.UnloadAllModules();
  EXPECT_EQ(1, Calls("BASS_Stop"));
  EXPECT_EQ(1, Calls("BASS_Free"));
}

TEST_F(MusicModuleTest, RepeatsASoundItsCountOfTimesThenReportsItsEnd) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("Snd_HitCard.wav", WAV_BYTES);
  for (int nRepeat : {1, 3}) {
    m_pSink->m_events.clear();
    const DWORD hStream = m_pMusic->PlayFile("skins\\any\\Snd_HitCard.wav", nRepeat, &END_EVENT);
    ASSERT_NE(0u, hStream);
    const int nRestartsBefore = Restarts(hStream);
    Update();
    EXPECT_TRUE(m_pSink->m_events.empty());  // still playing
    for (int i = 0; i < nRepeat; ++i) {
      EXPECT_TRUE(m_pSink->m_events.empty()) << nRepeat;
      End(hStream);
      Update();
    }
    EXPECT_EQ(nRepeat - 1, Restarts(hStream) - nRestartsBefore);
    ASSERT_EQ(1u, m_pSink->m_events.size()) << nRepeat;
    EXPECT_TRUE(SameEvent(END_EVENT, m_pSink->m_events[0]));
    End(hStream);
    Update();
    EXPECT_EQ(1u, m_pSink->m_events.size());
  }
  EXPECT_EQ(1, Calls("BASS_StreamCreateFile"));  // kept after the first play
}

TEST_F(MusicModuleTest, TimedSoundActionsFindTheModuleAsTheirPlayer) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("Snd_Deal.wav", WAV_BYTES);
  // Timed sound actions look the player up by module id, as here.
  auto* pPlayer = dynamic_cast<ISoundPlayer*>(m_core.GetModule(MODULE_ID_MUSIC));
  ASSERT_NE(nullptr, pPlayer);
  EXPECT_NE(0u, pPlayer->PlayFile("Snd_Deal.wav", 1, &END_EVENT));
  EXPECT_EQ(1, Calls("BASS_StreamCreateFile"));
}

TEST_F(MusicModuleTest, PlaysWithoutEndUntilStopped) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("Loop.ogg", WAV_BYTES);
  const DWORD hStream = m_pMusic->PlayFile("Loop.ogg", 0, &END_EVENT);
  ASSERT_NE(0u, hStream);
  for (int i = 0; i < 5; ++i) {
    End(hStream);
    Update();
  }
  EXPECT_EQ(5, Restarts(hStream));
  EXPECT_TRUE(m_pSink->m_events.empty());

  EXPECT_TRUE(m_pMusic->Stop(hStream));
  Deliver();
  ASSERT_EQ(1u, m_pSink->m_events.size());  // at once, not at the next update

  // No longer listed: stopped again, it still stops and tells no one.
  EXPECT_TRUE(m_pMusic->Stop(hStream));
  Update();
  EXPECT_EQ(1u, m_pSink->m_events.size());
  EXPECT_EQ(2, Calls("BASS_ChannelStop"));
}

TEST_F(MusicModuleTest, StopAllEndsEveryListedSoundWithItsEvent) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("A.wav", WAV_BYTES);
  AddSound("B.wav", WAV_BYTES);
  const ENGINE_EVENT none;
  ASSERT_NE(0u, m_pMusic->PlayFile("A.wav", 1, &END_EVENT));
  ASSERT_NE(0u, m_pMusic->PlayFile("B.wav", 0, &none));
  ASSERT_NE(0u, m_pMusic->PlayFile("B.wav", 2, nullptr));
  ASSERT_NE(0u, m_pMusic->PlayFile("A.wav", 0, &END_EVENT));
  m_pMusic->StopAll();
  Deliver();
  EXPECT_EQ(2u, m_pSink->m_events.size());
  EXPECT_EQ(4, Calls("BASS_ChannelStop"));
  Update();
  EXPECT_EQ(2u, m_pSink->m_events.size());
}

TEST_F(MusicModuleTest, MuteBlocksPlayingAndFreeingButNotWhatPlays) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("Snd_Win.mp3", WAV_BYTES);
  const DWORD hStream = m_pMusic->PlayFile("Snd_Win.mp3", 1, nullptr);
  ASSERT_NE(0u, hStream);
  m_pMusic->SetMute(1);
  EXPECT_EQ(0u, m_pMusic->PlayFile("Snd_Win.mp3", 1, nullptr));
  m_pMusic->FreeSound("Snd_Win.mp3");
  EXPECT_EQ(1, StreamCount());
  EXPECT_EQ(AUDIO_ACTIVE_PLAYING, static_cast<DWORD>(m_pMusic->IsPlaying(hStream)));

  m_pMusic->SetMute(0);
  m_pMusic->FreeSound("Snd_Win.mp3");
  EXPECT_EQ(0, StreamCount());
  // Made again from the resource at the next play.
  EXPECT_NE(0u, m_pMusic->PlayFile("Snd_Win.mp3", 1, nullptr));
  EXPECT_EQ(2, Calls("BASS_StreamCreateFile"));
}

TEST_F(MusicModuleTest, SetsAndReadsTheOutputVolume) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  EXPECT_EQ(1.0f, m_pMusic->GetVolume());
  EXPECT_TRUE(m_pMusic->SetVolume(0.25f));
  EXPECT_EQ(0.25f, m_pMusic->GetVolume());
  EXPECT_FALSE(m_pMusic->SetVolume(4.0f));
  EXPECT_EQ(0.25f, m_pMusic->GetVolume());
}

TEST_F(MusicModuleTest, AnswersZeroForMissingAndUndecodableSounds) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  EXPECT_EQ(0u, m_pMusic->PlayFile("Nowhere.wav", 1, &END_EVENT));
  AddSound("Broken.wav", {'B', 'A', 'D', '!', 0, 0});
  EXPECT_EQ(0u, m_pMusic->PlayFile("Broken.wav", 1, &END_EVENT));
  EXPECT_EQ(0u, m_pMusic->PlayFile("Broken.wav", 1, &END_EVENT));
  EXPECT_EQ(2, Calls("BASS_StreamCreateFile"));  // not kept
  Update();
  EXPECT_TRUE(m_pSink->m_events.empty());
  // Handle 0 without a MIDI player: nothing happens.
  m_pMusic->Play(0, TRUE);
  m_pMusic->Pause(0);
  EXPECT_FALSE(m_pMusic->Stop(0));
  EXPECT_EQ(0, m_pMusic->IsPlaying(0));
}

TEST_F(MusicModuleTest, PlaysMidiFilesThroughTheStreamPlayer) {
  ASSERT_EQ(LUMORA_RETURN_OK, LoadModules());
  AddSound("Theme.mid", MidiFile(100, {MidiTrackBuilder()
                                           .Tempo(0, 500000)
                                           .Event(0, {0x90, 60, 100})
                                           .Event(100, {0x80, 60, 0})
                                           .End()}));
  EXPECT_EQ(0u, m_pMusic->PlayFile("Theme.mid", 1, &END_EVENT));
  CMidiStreamPlayer* pFirst = m_pMusic->GetMidiPlayer();
  ASSERT_NE(nullptr, pFirst);
  EXPECT_EQ(1, m_pMusic->IsPlaying(0));
  EXPECT_EQ(0, StreamCount());  // never a stream of the library

  m_timer.Advance(1000);
  EXPECT_EQ(2u, m_sink.Messages().size());
  Update();
  ASSERT_EQ(1u, m_pSink->m_events.size());
  EXPECT_TRUE(SameEvent(END_EVENT, m_pSink->m_events[0]));

  // Each play loads the file afresh into a new player.
  EXPECT_EQ(0u, m_pMusic->PlayFile("Theme.mid", 2, nullptr));
  EXPECT_NE(nullptr, m_pMusic->GetMidiPlayer());
  m_timer.Advance(1000);
  Update();
  EXPECT_EQ(1, m_pMusic->IsPlaying(0));  // the second of two plays
  m_timer.Advance(1000);
  EXPECT_EQ(6u, m_sink.Messages().size());
  EXPECT_TRUE(m_pMusic->Stop(0));
  m_pMusic->FreeSound("Theme.mid");
  EXPECT_EQ(nullptr, m_pMusic->GetMidiPlayer());
  Update();
  EXPECT_EQ(0, m_pMusic->IsPlaying(0));
}

}  // namespace
