/*
 * Runs the start-up check of the hall's command line against a headless window backend, which
 * records message boxes and answers them with IDNO. The arguments are process-wide, so each case
 * sets them before the call and the test clears them at the end.
 */
#include "framework/app/HallStart.h"

#include "platform/CommandLine.h"
#include "platform/WindowBackendHeadless.h"

#include <gtest/gtest.h>

namespace {

TEST(HallStartTest, EndsStartUpWithAMessageWithoutTheHallsFields) {
  CHeadlessWindowBackend backend;
  platform::ScopedWindowBackend installed(backend);
  backend.SetMessageBoxAnswer(IDNO);
  const char* const notFromHall[] = {"velt", "/home/u/game.kvrep"};
  platform::SetCommandLineArgs(2, notFromHall);
  CHallData data(1000);
  EXPECT_FALSE(ParseHallCommandLine(data, false));
  EXPECT_TRUE(ParseHallCommandLine(data, true));  // local mode reads nothing

  // Chair 9 is out of range. This gives the second recorded box, an error, while missing hall
  // fields gave a yes/no question.
  const char* const badChair[] = {"velt", "--cmdline", "1|s|0|1|0|5|6|9|0"};
  platform::SetCommandLineArgs(3, badChair);
  EXPECT_FALSE(ParseHallCommandLine(data, false));
  const auto boxes = backend.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].nType, MB_YESNO | MB_ICONINFORMATION);
  EXPECT_NE(boxes[0].strText.find("(frame2.0)"), std::string::npos);
  EXPECT_EQ(boxes[1].nType & MB_ICONMASK, MB_ICONERROR);

  const char* const good[] = {"velt", "--cmdline", "\"1|s|0|1|0|5|6|7|0\""};
  platform::SetCommandLineArgs(3, good);
  EXPECT_TRUE(ParseHallCommandLine(data, false));
  EXPECT_EQ(data.GetMyChairNo(), 7);
  platform::SetCommandLineArgs(0, nullptr);
}

}  // namespace
