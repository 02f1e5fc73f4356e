#include <gtest/gtest.h>

#include <string_view>

#include "platform/TextEncoding.h"

namespace {

// Narrow literals must be GBK bytes in the binary: ini keys, log lines and
// wire records depend on it.
TEST(GbkLiteral, ChineseLiteralIsGbkBytes) {
  constexpr std::string_view kSongTi = "宋体";
  ASSERT_EQ(kSongTi.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(kSongTi[0]), 0xCB);
  EXPECT_EQ(static_cast<unsigned char>(kSongTi[1]), 0xCE);
  EXPECT_EQ(static_cast<unsigned char>(kSongTi[2]), 0xCC);
  EXPECT_EQ(static_cast<unsigned char>(kSongTi[3]), 0xE5);
}

TEST(TextEncoding, RoundTripsBetweenGbkAndUtf8) {
  const std::string utf8 = platform::GbkToUtf8("皇保反");
  EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"皇保反"));
  EXPECT_EQ(platform::Utf8ToGbk(utf8), "皇保反");
  EXPECT_EQ(platform::GbkToCodePoints("宋a"), U"\u5B8Ba");
}

TEST(TextEncoding, InvalidBytesBecomeQuestionMarks) {
  // 0x81 alone is a lead byte without its trail byte.
  EXPECT_EQ(platform::GbkToUtf8(std::string_view("a\x81", 2)), "a?");
  EXPECT_EQ(platform::Utf8ToGbk(std::string_view("\xff" "b", 2)), "?b");
}

}  // namespace
