/*
 * Covers how a replay's file and folder names are built: the local time in the name, the folders
 * under the hall, and the cleaning of names that come from elsewhere. The last test puts these
 * together, creating the folders on disk and checking the path it gets back.
 */
#include "framework/panels/ReplayPath.h"

#include "platform/Path.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayPath, FileNameCarriesTheUnpaddedLocalTime) {
  EXPECT_EQ("Cup_2026年3月7日9时5分0秒.kvrep", ReplayFileName("Cup", MakeLocalTime(2026, 3, 7, 9, 5, 0)));
  EXPECT_EQ(20260307, ReplayDate(MakeLocalTime(2026, 3, 7, 9, 5, 0)));
  // Packed in decimal as hours, minutes and seconds: 9 * 10000 + 5 * 100 + 0 = 90500.
  EXPECT_EQ(90500, ReplayTime(MakeLocalTime(2026, 3, 7, 9, 5, 0)));
}

TEST(ReplayPath, FoldersUnderTheHall) {
  EXPECT_EQ("C:\\hall\\replays\\4242\\皇帝\\", ReplayFolder("C:\\hall\\", 4242, "皇帝"));
  EXPECT_EQ("C:\\hall\\replays\\4242\\user.text", ReplayUserTextPath("C:\\hall\\", 4242));
  EXPECT_EQ("C:\\hall\\replays\\skins\\ico_皇帝.pps", ReplayIconPath("C:\\hall\\", "皇帝"));
}

TEST(ReplayPath, NamesFromOutsideBecomeOneSafeComponent) {
  struct Case {
    std::string in, out;
  };
  // A single dot survives, but every dot in a longer run becomes an underscore. So each "../"
  // turns into three, and "../../etc" starts with six.
  const Case cases[] = {
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"..", "__"},
      {"../../etc", "______etc"},
      {"a.b...c", "a.b___c"},
      {std::string("x\x01y\x7f") + std::string(1, '\0') + "z", "x_y__z"},
      // GBK pairs whose trail bytes are '\' (0x5C) and '|' (0x7C) stay whole.
      {"\xD5\x5C\xB1\x7C", "\xD5\x5C\xB1\x7C"},
      // A lone lead byte at the end is kept; a lone trail byte is not a lead.
      {"ab\x81", "ab\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out, MakeReplaySafeName(c.in)) << c.in;
  }
  EXPECT_EQ("___etc_passwd_2026年1月1日0时0分0秒.kvrep", ReplayFileName("../etc/passwd", MakeLocalTime(2026, 1, 1)));
}

TEST(ReplayPath, PreparingMakesTheFoldersAndTheUserText) {
  TempFolder hall;
  const std::string hallDir = hall.Path() + "\\";
  const SYSTEMTIME st = MakeLocalTime(2026, 3, 7, 9, 5, 0);
  const std::string path = PrepareReplayPath(hallDir, 4242, "皇帝", "张三", "Cup/..", st);
  // Four underscores follow Cup: three replace "/..", and the fourth separates the name from the
  // date.
  EXPECT_EQ(hallDir + "replays\\4242\\皇帝\\Cup____2026年3月7日9时5分0秒.kvrep", path);
  EXPECT_TRUE(hall.Exists(platform::NativePath("replays\\4242\\皇帝")));
  EXPECT_TRUE(hall.Exists("replays/skins"));
  EXPECT_EQ("张三", hall.Read("replays/4242/user.text"));
  // Two saves in the same second name the same file.
  EXPECT_EQ(path, PrepareReplayPath(hallDir, 4242, "皇帝", "张三", "Cup/..", st));
}

}  // namespace
