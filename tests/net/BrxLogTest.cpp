/*
 * Checks the log writer against a fake clock and a temporary folder, so that stamps and file names
 * are exact. Logging needs BrxInitLog first, which sets the name and flags; each test reads back
 * the daily file afterwards.
 */
#include <gtest/gtest.h>

#include "net/BrxLog.h"
#include "platform/Clock.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class BrxLogTest : public ::testing::Test {
 protected:
  void SetUp() override { m_clock.SetLocalTime(MakeLocalTime(2026, 12, 16, 7, 5, 9)); }
  // Runs before the members are destroyed, so the log is closed while the clock and folder still
  // exist.
  void TearDown() override { BrxCloseLog(); }

  TempFolder m_folder;
  platform::FakeClock m_clock;
  // Declared after the clock it refers to, and therefore destroyed before it.
  platform::ScopedClock m_scoped{m_clock};
};

TEST_F(BrxLogTest, AppendsStampedLinesToTheDailyFileBesideTheExecutable) {
  BrxInitLog("Game", 0xA001D);
  BrxLog("packet length error! len = %d", 5000);
  m_clock.Advance(1000);
  BrxLog("%s", "second");
  EXPECT_EQ(m_folder.Read("Game20261216.log"),
            "2026/12/16  07:05:09  packet length error! len = 5000\r\n"
            "2026/12/16  07:05:10  second\r\n");
}

TEST_F(BrxLogTest, StartsANewFileAtMidnight) {
  BrxInitLog("Game", 0xA001D);
  // 07:05:09 plus 16:54:51 is exactly 24:00:00, the first second of the new day.
  m_clock.Advance((16 * 3600 + 54 * 60 + 51) * 1000ull);  // 00:00:00 on the 17th
  BrxLog("late");
  EXPECT_EQ(m_folder.Read("Game20261217.log"), "2026/12/17  00:00:00  late\r\n");
}

TEST_F(BrxLogTest, WritesNothingWhileSwitchedOffOrWithoutTheFileFlag) {
  BrxLog("before init");
  BrxInitLog("Game", BRX_LOG_CRLF);
  BrxLog("no file flag");
  BrxInitLog(nullptr, BRX_LOG_FILE);  // keeps the name, lines without CR LF
  BrxLog("bare");
  BrxCloseLog();
  BrxLog("after close");
  EXPECT_EQ(m_folder.Read("Game20261216.log"), "2026/12/16  07:05:09  bare");
}

TEST_F(BrxLogTest, CutsALongMessageSoTheLineFitsItsBuffer) {
  BrxInitLog("Long", BRX_LOG_DEFAULT_FLAGS);
  BrxLog("%s", std::string(5000, 'x').c_str());
  const std::string line = m_folder.Read("Long20261216.log");
  // The stamp takes 22 characters: 10 for the date, 8 for the time and two spaces after each. CR
  // LF adds the last 2.
  EXPECT_EQ(line.size(), 22u + BRX_LOG_MAX_MESSAGE + 2);
  EXPECT_EQ(line.substr(line.size() - 3), "x\r\n");
}

TEST_F(BrxLogTest, LinesFromSeveralThreadsNeverInterleave) {
  BrxInitLog("Game", 0xA001D);
  const std::string body(300, 'a');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&body, t] {
      for (int i = 0; i < 200; ++i) BrxLog("%d %s", t, body.c_str());
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream lines(m_folder.Read("Game20261216.log"));
  std::string line;
  int nLines = 0;
  while (std::getline(lines, line)) {
    ++nLines;
    // getline drops the LF but keeps the CR, so a line has 22 + 2 + 300 + 1 = 325 characters. The
    // 2 are the thread digit and its space, which is why the body starts at 24.
    ASSERT_EQ(line.size(), 22u + 2 + body.size() + 1) << line;
    EXPECT_EQ(line.substr(24), body + "\r");
  }
  EXPECT_EQ(nLines, 800);
}

}  // namespace
