/*
 * Feeds the application's small text, colour, window and sound helpers fixed inputs and compares
 * the exact results. The flash test installs a headless window backend and reads its counter; the
 * sound test passes in a player that plays nothing and keeps the path. Each test builds its own
 * objects and relies on no other test.
 */
#include "framework/app/AppUtil.h"

#include "engine/core/SoundPlayer.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "platform/WindowInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include "platform/Path.h"
#include <string>

namespace {

TEST(AppUtilTest, SplitsOnBarsUpToTheMaximum) {
  char szText[] = "ab|cd|ef";
  char* parts[2] = {};
  char* pRest = nullptr;
  ASSERT_EQ(SplitByBar(szText, parts, 2, &pRest), 2);
  EXPECT_STREQ(parts[0], "ab");
  EXPECT_STREQ(parts[1], "cd");
  EXPECT_STREQ(pRest, "ef");

  char szAll[] = "a||b";
  char* all[5] = {};
  // Two adjacent bars enclose an empty piece that counts, hence three. pRest still points at "ef"
  // from the first call, so the null below must have been written by this one.
  ASSERT_EQ(SplitByBar(szAll, all, 5, &pRest), 3);
  EXPECT_STREQ(all[1], "");
  EXPECT_EQ(pRest, nullptr);
  EXPECT_EQ(SplitByBar(nullptr, all, 5, &pRest), 0);
}

TEST(AppUtilTest, TrimsSpacesOnly) {
  char szText[] = "  a b\t  ";
  EXPECT_STREQ(TrimSpaces(szText), "a b\t");
  char szBlank[] = "   ";
  EXPECT_STREQ(TrimSpaces(szBlank), "");
}

TEST(AppUtilTest, NamesTheWealthBand) {
  const struct {
    int32_t nAmount;
    const char* pszTitle;
  } cases[] = {{-1, "负债"},          {0, "待业"},         {99, "待业"},      {100, "临时工"},
               {799, "正式工"},       {800, "副主管"},     {26214399, "超级大富豪"},
               {26214400, "世界首富"}, {INT32_MAX, "世界首富"}, {INT32_MIN, "负债"}};
  // The amounts sit on both sides of a limit, such as 799 and 800: the limit itself belongs to the
  // higher band.
  for (const auto& c : cases) EXPECT_STREQ(GetWealthTitle(c.nAmount), c.pszTitle) << c.nAmount;
}

TEST(AppUtilTest, ParsesColourTexts) {
  const struct {
    const char* pszText;
    COLORREF crExpected;
  } cases[] = {
      {"255 0 0", RGB(255, 0, 0)},     {"128", RGB(128, 128, 128)}, {"", 0x123456},       {nullptr, 0x123456},
      {"1  2   3", RGB(1, 2, 3)},      {"10 20", RGB(10, 20, 20)},  {"256 -1 x", RGB(0, 255, 0)},
  };
  // Null or empty text yields the default. A missing number repeats the last one, so "10 20" gives
  // 10, 20, 20. Each number keeps its low byte: 256 becomes 0 and -1 becomes 255, while the
  // unreadable x counts as 0.
  for (const auto& c : cases) EXPECT_EQ(ParseRGB(c.pszText, 0x123456), c.crExpected) << (c.pszText ? c.pszText : "null");
}

TEST(AppUtilTest, TruncatesOnCharacterBoundaries) {
  // "中" is two GBK bytes (0xD6 0xD0).
  const std::string han = "中";
  // In UTF-8 the character would take three bytes and every length below would be off.
  ASSERT_EQ(han.size(), 2u);
  const struct {
    std::string source;
    int nSize;
    std::string expected;
  } cases[] = {
      {"abcdefghijklmnopqrst", 10, "abcdefg.."},
      {"abcdefghi", 10, "abcdefghi"},          // fits with its terminator
      {"abcdefghij", 10, "abcdefg.."},         // as long as the buffer: the terminator is kept
      {"abcdef" + han + "xyz", 10, "abcdef" + han + "."},  // the two-byte character still fits
      {"abcde" + han + "wxyz", 10, "abcde" + han + ".."},  // copied one byte past size - 4
      {"abcdefg", 4, ""},
      {han + han + han + han + han + han, 10, han + han + han + han + "."},
  };
  for (const auto& c : cases) {
    char szDest[32];
    std::memset(szDest, 'Z', sizeof szDest);
    // Size 10 leaves nine bytes for text and dots. Seven copied bytes leave room for two dots;
    // when a two-byte character brings the copy to eight, only one fits.
    TruncateWithEllipsis(c.source.c_str(), szDest, c.nSize);
    EXPECT_EQ(std::string(szDest), c.expected) << c.source << " into " << c.nSize;
    EXPECT_LT(std::strlen(szDest), static_cast<size_t>(c.nSize));
    EXPECT_EQ(szDest[c.nSize], 'Z');  // nothing written past the size
  }
}

TEST(AppUtilTest, FlashesTheMainWindowOnlyWhenTheUserIsElsewhere) {
  CHeadlessWindowBackend backend;
  platform::ScopedWindowBackend installed(backend);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "FlashTestWindow";
  RegisterClass(&wc);
  const HWND hMain = CreateWindowEx(0, "FlashTestWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, nullptr);
  const HWND hOther = CreateWindowEx(0, "FlashTestWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, nullptr);
  CHeadlessWindowBackend::NATIVE_STATE state;

  SetFocus(hMain);
  FlashIfInactive(hMain);
  ASSERT_TRUE(backend.GetNative(hMain, &state));
  EXPECT_EQ(state.nFlashes, 0);
  // The other window belongs to the same program, so what counts is the focus of hMain itself.
  SetFocus(hOther);
  FlashIfInactive(hMain);
  ASSERT_TRUE(backend.GetNative(hMain, &state));
  EXPECT_EQ(state.nFlashes, 1);
  SetFocus(0);
  DestroyWindow(hOther);
  DestroyWindow(hMain);
}

class RecordingPlayer : public ISoundPlayer {
 public:
  DWORD PlayFile(const char* pszPath, int /*nRepeat*/, const ENGINE_EVENT* /*pEndEvent*/) override {
    // Copied into a string, so the test can read it after the call without relying on the caller's
    // buffer.
    m_path = pszPath;
    return 7;
  }
  std::string m_path;
};

TEST(AppUtilTest, PlaysASoundResourceFromTheProgramsFolder) {
  RecordingPlayer player;
  EXPECT_TRUE(PlaySoundResource(&player, 1203, 0));
  EXPECT_EQ(player.m_path, platform::ModuleFolder() + "res\\sound\\1203.wav");
  EXPECT_FALSE(PlaySoundResource(nullptr, 1203, 0));
}

}  // namespace
