/*
 * Runs the replay chooser on ordinary command line programs instead of a file dialog and checks
 * what Poll reports of the child process. Start launches the child, and Poll is then called until
 * the state is no longer running.
 */
#include "framework/panels/ReplayFileChooser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// Polls a real child until it ends; bounded at about 10 s.
CReplayFileChooser::STATE WaitForEnd(CReplayFileChooser* pChooser, std::string* pPath) {
  CReplayFileChooser::STATE s = CReplayFileChooser::CHOOSER_RUNNING;
  // If the child never ends, the result is still CHOOSER_RUNNING and the caller's comparison
  // fails.
  for (int i = 0; i < 2000 && (s = pChooser->Poll(pPath)) == CReplayFileChooser::CHOOSER_RUNNING; ++i) {
    usleep(5000);
  }
  return s;
}

TEST(ReplayFileChooser, AnswersThePathTheChooserPrints) {
  CReplayFileChooser chooser("/bin/echo");
  ASSERT_TRUE(chooser.Start({"/tmp/replays/a b.kvrep"}));
  // Refused even if echo has already exited, because the end is noticed only by Poll.
  EXPECT_FALSE(chooser.Start({"again"}));
  std::string path;
  EXPECT_EQ(CReplayFileChooser::CHOOSER_CHOSEN, WaitForEnd(&chooser, &path));
  // echo ends its output with a newline, which must not become part of the path.
  EXPECT_EQ("/tmp/replays/a b.kvrep", path);
  // The result is reported once; after that the chooser is idle.
  EXPECT_EQ(CReplayFileChooser::CHOOSER_IDLE, chooser.Poll(&path));
}

TEST(ReplayFileChooser, CancelAndMissingProgram) {
  // false prints nothing and exits with 1, which counts as a cancel.
  CReplayFileChooser cancelled("false");
  ASSERT_TRUE(cancelled.Start({}));
  std::string path = "unchanged";
  EXPECT_EQ(CReplayFileChooser::CHOOSER_CANCELLED, WaitForEnd(&cancelled, &path));
  EXPECT_EQ("unchanged", path);

  CReplayFileChooser missing("/nonexistent/chooser");
  EXPECT_FALSE(missing.Start({}));
  EXPECT_FALSE(missing.IsRunning());
}

TEST(ReplayFileChooser, OpenChooserEndsWithItsOwner) {
  auto chooser = std::make_unique<CReplayFileChooser>("sleep");
  ASSERT_TRUE(chooser->Start({"30"}));
  chooser.reset();  // must not wait 30 s
}

TEST(ReplayFileChooser, ZenityArgumentsFilterReplaysInTheFolder) {
  const auto args = ReplayChooserArgs("/home/u/velt/replays");
  EXPECT_EQ("--file-selection", args[0]);
  EXPECT_EQ("--title=\xE9\x80\x89\xE6\x8B\xA9\xE5\xBD\x95\xE5\x83\x8F", args[1]);  // UTF-8
  EXPECT_EQ("--file-filter=Rep file(*.kvrep) | *.kvrep", args[2]);
  // The slash at the end names the folder itself rather than a file in it.
  EXPECT_EQ("--filename=/home/u/velt/replays/", args[3]);
}

}  // namespace
