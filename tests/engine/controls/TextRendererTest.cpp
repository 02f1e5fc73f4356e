#include "engine/controls/TextRenderer.h"
#include "tests/engine/controls/Canvas.h"
#include "tests/engine/controls/FakeGlyphSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr COLORREF RED = 0x0000FF;
constexpr COLORREF BLUE = 0xFF0000;

class TextRendererTest : public ::testing::Test {
 protected:
  TextRendererTest() : m_renderer(RecordingGlyphs(&m_fonts)) {
    EXPECT_TRUE(m_renderer.Init());
    m_renderer.SetStyle(&m_style);
  }
  static TEXT_STYLE Style(int nSize, COLORREF crColor) {
    TEXT_STYLE style{};
    style.nSize = nSize;
    style.nWeight = 400;
    style.crColor = crColor;
    style.bWrap = 1;
    style.nAlpha = 255;
    return style;
  }
  void Draw(Canvas& canvas, const char* pszText, int x = 0, int y = 0) {
    m_renderer.DrawText(canvas.Bits(), canvas.nWidth, canvas.nHeight, x, y, pszText);
  }
  // The ink of a rectangle, all of it, and none in the pixels around it.
  static void ExpectBox(const Canvas& canvas, int left, int top, int right, int bottom, DWORD dwPixel) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) ASSERT_EQ(canvas.At(x, y), dwPixel) << x << "," << y;
    }
  }

  std::vector<CFakeGlyphSource::FONT> m_fonts;
  TEXT_STYLE m_style = Style(10, RED);
  CTextRenderer m_renderer;
};

TEST_F(TextRendererTest, GlyphsOfDifferentSizesShareTheLineBottom) {
  Canvas canvas(60, 40);
  Draw(canvas, "<size=12>a<size=24>b");
  // a: 6 wide ((12 + 1) / 2) and 12 high; b: 12 wide, 24 high; both end on
  // row 23, 24 rows below the line top.
  ExpectBox(canvas, 0, 12, 6, 24, 0xFFFF0000);
  ExpectBox(canvas, 6, 0, 18, 24, 0xFFFF0000);
  EXPECT_EQ(canvas.InkCount(), 6 * 12 + 12 * 24);
  EXPECT_FALSE(canvas.Ink(0, 11));
}

TEST_F(TextRendererTest, PitchGoesBeforeEveryCharacterButTheFirstAndTwiceBeforeDoubleByteOnes) {
  m_style.nPitch = 3;
  m_renderer.SetStyle(&m_style);
  int nRight = 0;
  int nBottom = 0;
  // a at 0..5, b at 8..13, 中 at 19..29.
  m_renderer.MeasureText(0, 0, "ab中", &nRight, &nBottom);
  EXPECT_EQ(nRight, 29);
  EXPECT_EQ(nBottom, 10);
  Canvas canvas(40, 12);
  Draw(canvas, "ab中");
  EXPECT_EQ(canvas.InkCount(), 5 * 10 + 5 * 10 + 10 * 10);
  EXPECT_FALSE(canvas.Ink(5, 0));
  EXPECT_TRUE(canvas.Ink(8, 0));
  EXPECT_FALSE(canvas.Ink(18, 0));
  EXPECT_TRUE(canvas.Ink(19, 0));
}

TEST_F(TextRendererTest, CoverageBlendsAsGiven) {
  struct Case {
    BYTE byCoverage;
    int nAlpha;
    DWORD dwTarget;  // 0xAARRGGBB
    DWORD dwExpected;
  };
  const Case cases[] = {
      // A transparent target takes the colour with the coverage as alpha.
      {128, 255, 0x00000000, 0x80408000 | 0xFF},
      // An opaque one blends each channel, (c x a + old x (255 - a)) >> 8,
      // and keeps the larger alpha.
      {128, 255, 0xC81E140A, 0xC82E4984},
      {255, 255, 0xFF000000, 0xFF3F7FFE},
      // The style's alpha scales the coverage: 128 x 128 >> 8 = 64.
      {128, 128, 0x00000000, 0x40408000 | 0xFF},
  };
  for (const Case& c : cases) {
    CTextRenderer renderer(std::make_unique<CFakeGlyphSource>(c.byCoverage));
    ASSERT_TRUE(renderer.Init());
    // a is 5 wide: four pixels go through the vector blend, one not.
    TEXT_STYLE style = Style(10, 0x00FF8040);
    style.nAlpha = c.nAlpha;
    renderer.SetStyle(&style);
    Canvas canvas(8, 10, c.dwTarget);
    renderer.DrawText(canvas.Bits(), 8, 10, 0, 0, "a");
    for (int x : {0, 3, 4}) {
      EXPECT_EQ(canvas.At(x, 9), c.dwExpected) << x << ": " << int(c.byCoverage) << " " << c.nAlpha << " " << std::hex << c.dwTarget;
    }
    EXPECT_EQ(canvas.At(5, 0), c.dwTarget) << "a is 5 wide";
  }
  // Transparent and opaque target pixels side by side in one group of four.
  CTextRenderer renderer(std::make_unique<CFakeGlyphSource>(128));
  ASSERT_TRUE(renderer.Init());
  TEXT_STYLE style = Style(10, 0x00FF8040);
  renderer.SetStyle(&style);
  Canvas canvas(8, 10);
  for (int y = 0; y < 10; ++y) canvas.pixels[static_cast<size_t>(y) * 8 + 1] = 0xC81E140A;
  renderer.DrawText(canvas.Bits(), 8, 10, 0, 0, "a");
  EXPECT_EQ(canvas.At(0, 5), 0x804080FFu);
  EXPECT_EQ(canvas.At(1, 5), 0xC82E4984u);
  EXPECT_EQ(canvas.At(2, 5), 0x804080FFu);
}

TEST_F(TextRendererTest, ColourTagsChangeAndRestoreTheColour) {
  m_style.crColor = BLUE;
  m_renderer.SetStyle(&m_style);
  Canvas canvas(40, 10);
  Draw(canvas, "<c=255>a</color>b<rgb=0,128,255>c");
  EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);  // pure red
  EXPECT_EQ(canvas.At(5, 0), 0xFF0000FFu);  // the colour the draw started with
  EXPECT_EQ(canvas.At(10, 0), 0xFF0080FFu);  // red 0, green 128, blue 255
}

TEST_F(TextRendererTest, TagsAreTextUnlessTheyParse) {
  struct Case {
    const char* pszText;
    int nCharacters;  // single-byte characters drawn, 5 pixels each
  };
  const Case cases[] = {
      {"a<b", 3},          {"a<>b", 4},           {"<//>x", 1},          {"<script:anything>x", 1},
      {"<rgb=1,2>x", 10},  {"<nosuch=1;size=10>x", 19}, {"<size=10;nosuch=1>x", 1}, {"<Size=10>x", 1},
      {"x<size=10", 9},
  };
  for (const Case& c : cases) {
    int nRight = 0;
    m_renderer.MeasureText(0, 0, c.pszText, &nRight, nullptr);
    EXPECT_EQ(nRight, 5 * c.nCharacters) << c.pszText;
  }
}

TEST_F(TextRendererTest, StyleTagsSetTheirFields) {
  struct Case {
    const char* pszTag;
    int bAccepted;
    int nSize;
    int nWeight;
    int bItalic;
    int bUnderline;
    COLORREF crColor;
  };
  // The style before each case: size 10, weight 400, red.
  const Case cases[] = {
      {"bold", 1, 10, 700, 0, 0, RED},
      {"bold=600", 1, 10, 600, 0, 0, RED},
      {"italic", 1, 10, 400, 1, 0, RED},
      {"underline", 1, 10, 400, 0, 1, RED},
      {"color=255;size=20", 1, 20, 400, 0, 0, 255},
      {"size=20;nosuch=1", 1, 20, 400, 0, 0, RED},
      {"nosuch=1;size=20", 0, 10, 400, 0, 0, RED},
      {"SIZE=20", 1, 20, 400, 0, 0, RED},
      {"size=400", 1, 300, 400, 0, 0, RED},
      {"rgb=0,128,255", 1, 10, 400, 0, 0, 0xFF8000},
      {"rgb=1,2", 0, 10, 400, 0, 0, RED},
      {"rgb=1,2,3,4", 0, 10, 400, 0, 0, RED},
      {"color=4294967295", 1, 10, 400, 0, 0, 0xFFFFFFFF},
      {"bold=99999999999", 1, 10, 1000000, 0, 0, RED},  // numbers stay within a million
  };
  for (const Case& c : cases) {
    m_renderer.SetStyle(&m_style);
    EXPECT_EQ(m_renderer.ReadStyleTag(c.pszTag, static_cast<int>(std::strlen(c.pszTag))), c.bAccepted) << c.pszTag;
    const TEXT_STYLE& s = m_renderer.GetCurrentStyle();
    EXPECT_EQ(s.nSize, c.nSize) << c.pszTag;
    EXPECT_EQ(s.nWeight, c.nWeight) << c.pszTag;
    EXPECT_EQ(s.bItalic, c.bItalic) << c.pszTag;
    EXPECT_EQ(s.bUnderline, c.bUnderline) << c.pszTag;
    EXPECT_EQ(s.crColor, c.crColor) << c.pszTag;
  }
}

TEST_F(TextRendererTest, FontTagsKeepOrDropTheOtherFontFields) {
  const auto Read = [&](const char* pszTag) { m_renderer.ReadStyleTag(pszTag, static_cast<int>(std::strlen(pszTag))); };
  Read("bold");
  Read("underline");
  Read("italic");
  EXPECT_EQ(m_renderer.GetCurrentStyle().nWeight, 700);
  EXPECT_EQ(m_renderer.GetCurrentStyle().bUnderline, 1);
  Read("size=20");  // italic and underline off again
  EXPECT_EQ(m_renderer.GetCurrentStyle().bItalic, 0);
  EXPECT_EQ(m_renderer.GetCurrentStyle().bUnderline, 0);
  EXPECT_EQ(m_renderer.GetCurrentStyle().nWeight, 700);
  Read("fontname=\"黑体\"");
  EXPECT_STREQ(m_renderer.GetCurrentStyle().szFace, "黑体");
  // Tags read by a draw close against the style the draw started with.
  Canvas canvas(10, 10);
  m_style.nWeight = 300;
  m_renderer.SetStyle(&m_style);
  m_fonts.clear();
  Draw(canvas, "<bold>a</bold>b");
  ASSERT_EQ(m_fonts.size(), 2u);
  EXPECT_EQ(m_fonts[0].nWeight, 700);
  EXPECT_EQ(m_fonts[1].nWeight, 300);
}

TEST_F(TextRendererTest, BlanksAreDrawnOnlyUnderlined) {
  Canvas plain(20, 10);
  Draw(plain, "a b");
  EXPECT_EQ(plain.InkCount(), 2 * 5 * 10);
  m_style.bUnderline = 1;
  m_renderer.SetStyle(&m_style);
  Canvas underlined(20, 10);
  Draw(underlined, "a b");
  EXPECT_EQ(underlined.InkCount(), 3 * 5 * 10);
}

TEST_F(TextRendererTest, WrapOffCutsAtTheRightMarginAndWrapOnStopsAtTheHeight) {
  // 5 pixels a character: four fit a width of 22.
  Canvas cut(22, 25);
  m_style.bWrap = 0;
  m_renderer.SetStyle(&m_style);
  Draw(cut, "abcdefghij");
  EXPECT_EQ(cut.InkBounds().right, 20);
  EXPECT_EQ(cut.InkBounds().bottom, 10);
  EXPECT_EQ(m_renderer.GetCurrentStyle().bWrap, 0) << "the style comes back from the base";

  Canvas wrapped(22, 25);
  m_style.bWrap = 1;
  m_renderer.SetStyle(&m_style);
  Draw(wrapped, "abcdefghij");
  // Two lines fit 25 rows, a third would end at 30.
  EXPECT_EQ(wrapped.InkCount(), 8 * 5 * 10);
  EXPECT_EQ(wrapped.InkBounds().bottom, 20);
  EXPECT_EQ(m_renderer.MeasureHeight(22, "abcdefghij"), 30);
}

TEST_F(TextRendererTest, MarginsBreaksAndNewlinesStartLines) {
  m_style.nLeftMargin = 3;
  m_style.nRightMargin = 4;
  m_renderer.SetStyle(&m_style);
  Canvas canvas(30, 40);
  // From x 0 the first line starts at the left margin; a full line, <break>
  // and a newline each start the next one at the left margin.
  Draw(canvas, "abcde<break>f\ng");
  ExpectBox(canvas, 3, 0, 23, 10, 0xFFFF0000);  // abcd: 23 + 5 would pass 30 - 4
  ExpectBox(canvas, 3, 10, 8, 20, 0xFFFF0000);  // e
  ExpectBox(canvas, 3, 20, 8, 30, 0xFFFF0000);  // f
  ExpectBox(canvas, 3, 30, 8, 40, 0xFFFF0000);  // g
  EXPECT_EQ(canvas.InkCount(), 7 * 5 * 10);
}

TEST_F(TextRendererTest, ADoubleByteCharacterIsNeverSplit) {
  Canvas canvas(19, 20);
  Draw(canvas, "ab中");
  ExpectBox(canvas, 0, 10, 10, 20, 0xFFFF0000);
  EXPECT_EQ(canvas.InkCount(), 2 * 5 * 10 + 10 * 10);
  EXPECT_FALSE(canvas.Ink(10, 0));
}

TEST_F(TextRendererTest, MeasuresWithoutDrawing) {
  int nRight = -1;
  int nBottom = -1;
  m_renderer.MeasureText(3, 4, "", &nRight, &nBottom);
  EXPECT_EQ(nRight, 0);
  EXPECT_EQ(nBottom, 5);
  m_style.nRightMargin = 2;
  m_renderer.SetStyle(&m_style);
  m_renderer.MeasureText(3, 4, "a<size=20>中", &nRight, &nBottom);
  EXPECT_EQ(nRight, 3 + 5 + 20 + 2);
  EXPECT_EQ(nBottom, 24);
  EXPECT_TRUE(m_fonts.empty()) << "measuring selects no font";
  // A character that cannot fit an empty line ends the measurement.
  m_style.nPitch = 5;
  m_renderer.SetStyle(&m_style);
  EXPECT_EQ(m_renderer.MeasureHeight(14, "中中"), 1);
}

TEST_F(TextRendererTest, AFailedInitDrawsNothingButMeasures) {
  auto pGlyphs = std::make_unique<CFakeGlyphSource>();
  pGlyphs->m_bWorks = FALSE;
  CTextRenderer renderer(std::move(pGlyphs));
  EXPECT_FALSE(renderer.Init());
  TEXT_STYLE style = Style(10, RED);
  renderer.SetStyle(&style);
  Canvas canvas(40, 10);
  renderer.DrawText(canvas.Bits(), 40, 10, 0, 0, "ab");
  EXPECT_EQ(canvas.InkCount(), 0);
  int nRight = 0;
  renderer.MeasureText(0, 0, "ab", &nRight, nullptr);
  EXPECT_EQ(nRight, 10);
}

TEST_F(TextRendererTest, FitsCaptionsToBoxes) {
  struct Case {
    int nWidth;
    int nHeight;
    const char* pszText;
    int nHMargin;
    int nFixed;
    const char* pszFitted;
    int nSize;
    int nPitch;
    int nRowSpace;
    POINT pt;
  };
  const Case cases[] = {
      // Four double-byte characters take two rows in a square box.
      {100, 100, "中文测试", 0, 0, "中文测试", 32, 2, 12, {16, 12}},
      {200, 60, "中文测试", 0, 0, "中文测试", 40, 0, 0, {20, 10}},
      // A fixed size that does not fit cuts the text to end in two dots,
      // never inside a double-byte character.
      {38, 20, "abcdefgh", 1, 10, "abcd..", 10, 1, 0, {1, 5}},
      {38, 20, "中文测试", 1, 10, "中文..", 10, 1, 0, {2, 5}},
      {38, 20, "abc中def", 1, 10, "abc中..", 10, 0, 0, {1, 5}},
      // A fixed size below the smallest acceptable one is kept as it is.
      {200, 100, "abcdef", 0, 8, "abcdef", 8, 25, 0, {25, 46}},
  };
  for (const Case& c : cases) {
    char szText[64];
    std::strcpy(szText, c.pszText);
    TEXT_STYLE style{};
    const POINT pt = CTextRenderer::FitTextToBox(c.nWidth, c.nHeight, szText, &style, c.nHMargin, 0, c.nFixed);
    EXPECT_STREQ(szText, c.pszFitted) << c.pszText;
    EXPECT_EQ(style.nSize, c.nSize) << c.pszText;
    EXPECT_EQ(style.nPitch, c.nPitch) << c.pszText;
    EXPECT_EQ(style.nRowSpace, c.nRowSpace) << c.pszText;
    EXPECT_EQ(pt.x, c.pt.x) << c.pszText;
    EXPECT_EQ(pt.y, c.pt.y) << c.pszText;
    EXPECT_EQ(style.nLeftMargin, c.pt.x) << c.pszText;
  }
}

TEST_F(TextRendererTest, FitShortensATooLongCaptionUntilItsSizeIsAcceptable) {
  char szText[64] = "abcdefghijklmnopqrstuvwxyz";
  TEXT_STYLE style{};
  CTextRenderer::FitTextToBox(100, 30, szText, &style, 0, 0, 0);
  const std::string fitted = szText;
  EXPECT_LT(fitted.size(), 26u);
  EXPECT_EQ(fitted.substr(fitted.size() - 2), "..");
  EXPECT_GE(style.nSize, 12);
}

TEST_F(TextRendererTest, FaceNamesAreCutOnACharacterBoundary) {
  // 15 double-byte characters and one byte more: 31 bytes would split the
  // 16th character, so 30 are kept.
  std::string face;
  for (int i = 0; i < 16; ++i) face += "宋";
  m_renderer.SetFont(10, 400, face.c_str(), 0, 0);
  EXPECT_EQ(std::strlen(m_renderer.GetCurrentStyle().szFace), 30u);
  face = "x" + face;
  m_renderer.SetFont(10, 400, face.c_str(), 0, 0);
  EXPECT_EQ(std::strlen(m_renderer.GetCurrentStyle().szFace), 31u);
}

}  // namespace
