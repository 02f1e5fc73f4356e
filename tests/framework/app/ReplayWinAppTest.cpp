/*
 * Drives CReplayWinApp through a small subclass that supplies the chair count, frame and sound
 * player, and counts restarts instead of performing them. The tests cover taking a replay path
 * from the recorded command line, writing the desktop's file type entries at start-up, playing
 * sound effects and reacting to a network failure. The command line and the environment belong to
 * the whole process, so the tests that set them reset them at their end.
 */
#include "framework/app/ReplayWinApp.h"

#include "engine/core/SoundPlayer.h"
#include "framework/app/AppUtil.h"
#include "framework/app/KeshIni.h"
#include "platform/CommandLine.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"
#include "tests/framework/app/AppKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CRecordingSounds : public ISoundPlayer {
 public:
  DWORD PlayFile(const char* pszPath, int, const ENGINE_EVENT*) override {
    // Stores its own copy of the path, so the later check does not depend on the caller's buffer.
    m_played.push_back(pszPath);
    return 1;
  }
  std::vector<std::string> m_played;
};

class CTestReplayApp : public CReplayWinApp {
 public:
  CTestReplayApp() : CReplayWinApp("velt", 22429, 8, 0) {}
  int GetChairCount() override { return 5; }
  CGameFrame* GetGameFrame() override { return m_pFrame; }
  BOOL IsSoundEffectOff() override { return m_bSoundOff; }
  // Null unless a test sets it. The app does not own the frame here, so the frame has to be
  // declared before the app and outlive it.
  CGameFrame* m_pFrame = nullptr;
  BOOL m_bSoundOff = FALSE;
  CRecordingSounds m_sounds;
  int m_nRestarts = 0;

 protected:
  ISoundPlayer* GetSoundPlayer() override { return &m_sounds; }
  void RestartMainGame() override { ++m_nRestarts; }
};

// Runs the program's argument list as main() records it.
void StartWith(const std::vector<std::string>& args) {
  // Slot 0 is the program name, so the real arguments start at index 1. The other pointers point
  // into args, which has to live through the call.
  std::vector<const char*> argv{"velt"};
  for (const auto& a : args) argv.push_back(a.c_str());
  platform::SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
}

TEST(ReplayWinAppTest, AReplayFileOnTheCommandLineSwitchesReplayAndLocalMode) {
  TempFolder folder;
  const std::string replay = folder.Write("hand one.kvrep", "x");
  // Saved replays have Chinese names; the desktop hands them over in UTF-8.
  const std::string chinese = folder.Write(platform::GbkToUtf8("皇帝_2026年1月2日3时4分5秒.kvrep"), "x");
  const std::string other = folder.Write("hand.txt", "x");
  const struct {
    std::vector<std::string> args;
    std::string file;
    bool bReplay;
  } cases[] = {
      {{replay}, replay, true},
      {{chinese}, platform::Utf8ToGbk(chinese), true},
      {{other}, other, false},
      {{"--cmdline", "\"7|127.0.0.1|0|0|0|4321|3|2|0\""}, "", false},
      {{folder.Path() + "/none.kvrep"}, "", false},
  };
  for (const auto& c : cases) {
    StartWith(c.args);
    CTestReplayApp app;
    app.ParseReplayCommandLine();
    // The .txt case keeps its path but enters neither mode, so a stored path alone does not mean
    // replay. A .kvrep file that does not exist leaves the path empty.
    EXPECT_EQ(app.GetReplayFilePath(), c.file) << c.args[0];
    EXPECT_EQ(app.IsReplayMode() != 0, c.bReplay) << c.args[0];
    EXPECT_EQ(app.IsLocalMode() != 0, c.bReplay) << c.args[0];
  }
  // Leaves just the program name, so later tests do not find the last case's argument.
  StartWith({});
}

TEST(ReplayWinAppTest, StartUpRegistersTheFileTypeForTheHallsViewer) {
  TempFolder folder;
  // Both folders point into the temporary one, so the start-up entries land there and can be read
  // back below.
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  WritePrivateProfileString("SYSTEM", "ExePath", (folder.Path() + "/hall/kvhall").c_str(), GetKeshIniPath().c_str());
  {
    CTestReplayApp app;
    app.SetReplayMode(TRUE);  // no hall line, no server
    EXPECT_TRUE(app.InitInstance());
    EXPECT_NE(folder.Read("applications/velt-kvrep.desktop").find("/hall/kvhall\" --replay %f"), std::string::npos);
    EXPECT_TRUE(folder.Exists("mime/packages/velt-kvrep.xml"));
    app.ExitInstance();
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
}

TEST(ReplayWinAppTest, SoundEffectsPlayUnlessSwitchedOffAndRecordingIsOff) {
  TempFolder folder;
  CTestReplayApp app;
  app.PlaySoundEffect(12);
  app.m_bSoundOff = TRUE;
  app.PlaySoundEffect(13);
  ASSERT_EQ(app.m_sounds.m_played.size(), 1u);
  EXPECT_EQ(app.m_sounds.m_played[0], SoundResourcePath(12));

  // The room has the option set, yet the replay app still has to answer FALSE.
  app.Hall().Room().dwGameOptions = GAME_OPTION_17;
  EXPECT_FALSE(app.IsGameOption17());
  EXPECT_EQ(app.GetReserved118(), 0);
  EXPECT_EQ(app.GetReplayValue119(), 20);
  EXPECT_EQ(app.GetReserved120(), 0);
  EXPECT_EQ(app.GetReplayValue121(), 64);
}

TEST(ReplayWinAppTest, ANetworkFailureAsksForTheRelaunchOutsideLocalMode) {
  TempFolder folder;
  CallLog log;
  CRecordingFrame frame(&log);
  CTestReplayApp app;
  app.m_pFrame = &frame;
  app.OnNetworkFailure();
  EXPECT_TRUE(app.m_bRelaunch);
  EXPECT_EQ(app.m_nRestarts, 1);
  EXPECT_EQ(log, (CallLog{"quit 您的网络出现了异常，请重新登录大厅。|10|0|-"}));

  // A second app shares the frame and the log, so the log staying at one entry shows that local
  // mode asked for no quit.
  CTestReplayApp local;
  local.m_pFrame = &frame;
  local.SetReplayMode(TRUE);
  local.OnNetworkFailure();
  EXPECT_FALSE(local.m_bRelaunch);
  EXPECT_EQ(local.m_nRestarts, 0);
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
