// The packer, the converter and the check program run as a user runs them: their exit codes,
// their messages and the files they leave.
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tests/support/ChildProcess.h"

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// The daily logs beside a program, with their sizes.
std::map<std::string, uintmax_t> LogsBeside(const std::string& program) {
  std::map<std::string, uintmax_t> logs;
  for (const auto& entry : fs::directory_iterator(fs::path(program).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Game", 0) == 0 && entry.path().extension() == ".log") logs[name] = entry.file_size();
  }
  return logs;
}

TEST(ToolPrograms, AReadFailureSaysWhyWithThePathAsTypedAndLogsNothing) {
  TempFolder folder;
  const auto logsBefore = LogsBeside(KV_PPSCONV);
  const std::string missing = folder.Path() + "/sub/none.pps";
  const CHILD_RESULT result = RunChild({KV_PPSCONV, "topng", missing, folder.File("out.png")});
  EXPECT_TRUE(result.bExited);
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_EQ(result.output, "ppsconv: cannot read " + missing + ": No such file or directory\n");
  EXPECT_EQ(LogsBeside(KV_PPSCONV), logsBefore) << "no daily log is written beside the tool";

  const CHILD_RESULT png = RunChild({KV_PPSCONV, "topps", missing, folder.File("out.pps")});
  EXPECT_EQ(png.nExitCode, 1);
  EXPECT_EQ(png.output, "ppsconv: cannot read " + missing + ": No such file or directory\n");
}

TEST(ToolPrograms, NumericOptionsOutsideTheirRangeAreRefused) {
  TempFolder folder;
  for (const char* pszOption : {"--delay", "--frames", "--method", "--key"}) {
    for (const char* pszValue : {"-1", "99999999999999999999", "2147483648", "12x", "", " 5", "+5"}) {
      const CHILD_RESULT result =
          RunChild({KV_PPSCONV, "topps", folder.File("in.png"), folder.File("out.pps"), pszOption, pszValue});
      EXPECT_EQ(result.nExitCode, 2) << pszOption << " " << pszValue;
      EXPECT_NE(result.output.find(pszOption), std::string::npos) << result.output;
    }
  }
  // In range, the option is taken and the missing input is what fails.
  const CHILD_RESULT result =
      RunChild({KV_PPSCONV, "topps", folder.File("in.png"), folder.File("out.pps"), "--delay", "2147483647"});
  EXPECT_EQ(result.nExitCode, 1);
}

TEST(ToolPrograms, ANameOutsideGbkIsRefusedNotWrittenUnderAnotherName) {
  TempFolder folder;
  fs::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  const std::string card = folder.File("\xF0\x9F\x82\xA1.jqr");  // a playing card sign, outside GBK
  const CHILD_RESULT result = RunChild({KV_JQRPACK, folder.File("skin"), card});
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_EQ(result.output, "jqrpack: the name " + folder.File("????.jqr") +
                               " is not UTF-8 or holds characters outside GBK, which the engine's paths cannot hold\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "no file was written";
}

TEST(ToolPrograms, ThePackerNamesEachFileItCannotPackAndFails) {
  TempFolder folder;
  fs::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  fs::create_symlink("gone.png", folder.File("skin/Dangling.png"));
  fs::create_symlink("/etc/passwd", folder.File("skin/Out.png"));
  const CHILD_RESULT result = RunChild({KV_JQRPACK, folder.File("skin"), folder.File("skin.jqr")});
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_EQ(result.output, "jqrpack: " + folder.File("skin/Dangling.png") + ": the symlink leads nowhere\n" +
                               "jqrpack: " + folder.File("skin/Out.png") + ": the symlink leads outside the folder\n");
  EXPECT_FALSE(folder.Exists("skin.jqr"));
}

// The environment without a display.
std::vector<std::string> WithoutDisplay() {
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    if (std::strncmp(*p, "DISPLAY=", 8) != 0 && std::strncmp(*p, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*p);
  }
  return env;
}

TEST(ToolPrograms, TheCheckProgramSaysSoWhenThereIsNoDisplay) {
  const std::vector<std::string> env = WithoutDisplay();
  CChildProcess child;
  ASSERT_TRUE(child.Start({KV_ENGINECHECK}, &env));
  const CHILD_RESULT result = child.Wait(20000);
  EXPECT_TRUE(result.bExited) << "it ran on, off-screen: " << result.output;
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_NE(result.output.find("enginecheck: no display can be opened"), std::string::npos) << result.output;
}

// Off-screen on purpose, so that no window of it crosses the real-window
// tests running beside it; a screenshot far in the future keeps it up.
TEST(ToolPrograms, TheCheckProgramEndsInOrderOnSigtermAndSigint) {
  TempFolder folder;
  std::vector<std::string> env = WithoutDisplay();
  env.push_back("SDL_VIDEODRIVER=offscreen");
  for (const int nSignal : {SIGTERM, SIGINT}) {
    // The signal is sent at once; blocked from the start, it waits for the
    // program to take it, wherever it is by then.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, nSignal);
    CChildProcess child;
    ASSERT_TRUE(child.Start({KV_ENGINECHECK, "--screenshot", folder.File("shot.png"), "--after", "600000"}, &env,
                            &blocked));
    ASSERT_EQ(kill(child.Pid(), nSignal), 0);
    const CHILD_RESULT result = child.Wait(20000);
    EXPECT_TRUE(result.bExited) << strsignal(nSignal) << ": " << result.output;
    EXPECT_EQ(result.nExitCode, 128 + nSignal) << result.output;
    EXPECT_FALSE(folder.Exists("shot.png"));
  }
}

}  // namespace
