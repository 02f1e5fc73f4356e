/*
 * Checks that log lines land whole in the file that the call names. Paths go in as GBK with
 * backslashes and are looked up on disk by their UTF-8 names, and a write that breaks off halfway
 * must leave the file as it was before.
 */
#include <gtest/gtest.h>

#include "platform/LogFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace {

TEST(LogFile, AppendsToEachPathInTurnAndEmptiesOnRequest) {
  TempFolder folder;
  // System paths: backslashes and GBK names ("日志" in GBK).
  const std::string first = folder.Path() + "\\\xC8\xD5\xD6\xBE.log";
  const std::string second = folder.Path() + "\\run.log";
  EXPECT_TRUE(platform::AppendLogLine(first, "a\r\n"));
  EXPECT_TRUE(platform::AppendLogLine(second, "b\r\n"));
  EXPECT_TRUE(platform::AppendLogLine(first, "c\r\n"));
  EXPECT_EQ(folder.Read("\xE6\x97\xA5\xE5\xBF\x97.log"), "a\r\nc\r\n");  // UTF-8 on disk
  // TRUE empties the file before the write, so b is gone.
  EXPECT_TRUE(platform::AppendLogLine(second, "d\r\n", TRUE));
  EXPECT_EQ(folder.Read("run.log"), "d\r\n");
  // A missing folder is not created.
  EXPECT_FALSE(platform::AppendLogLine(folder.Path() + "/missing/x.log", "e\r\n"));
}

TEST(LogFile, ALineThatDoesNotFitIsCutBackSoTheNextStartsCleanly) {
  TempFolder folder;
  const std::string path = folder.File("Game20261216.log");
  const std::string first = "2026/12/16  07:05:09  first\r\n";
  ASSERT_TRUE(platform::AppendLogLine(path, first));
  {
    // Room for just 10 more bytes makes the write stop partway through the second line.
    ScopedFileSizeLimit limit(first.size() + 10);
    EXPECT_FALSE(platform::AppendLogLine(path, "2026/12/16  07:05:10  this line does not fit\r\n"));
  }
  EXPECT_EQ(folder.Read("Game20261216.log"), first);
  EXPECT_TRUE(platform::AppendLogLine(path, "next\r\n"));
  EXPECT_EQ(folder.Read("Game20261216.log"), first + "next\r\n");
}

}  // namespace
