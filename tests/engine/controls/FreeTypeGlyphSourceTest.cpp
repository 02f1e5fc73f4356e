// The glyph source on the real Chinese fonts that scripts/setup installs.
// No golden bitmaps: only where ink falls and how much of it there is.
#include "engine/controls/FreeTypeGlyphSource.h"
#include "engine/controls/TextRenderer.h"
#include "tests/engine/controls/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(FreeTypeGlyphSourceTest, FaceNamesResolveToTheDebianFonts) {
  CFreeTypeGlyphSource source;
  ASSERT_TRUE(source.Init());
  const struct {
    const char* pszFace;
    const char* pszFamily;
  } cases[] = {
      {"宋体", "AR PL UMing CN"},
      {"黑体", "WenQuanYi Zen Hei"},
      {"幼圆", "WenQuanYi Micro Hei"},
      {"", "AR PL UMing CN"},
  };
  for (const auto& c : cases) {
    CFreeTypeGlyphSource::FACE_FILE face;
    ASSERT_TRUE(source.ResolveFace(c.pszFace, &face)) << c.pszFace;
    EXPECT_EQ(face.family, c.pszFamily) << c.pszFace;
    EXPECT_FALSE(face.file.empty());
  }
  // Any other name still finds a face that writes Chinese.
  CFreeTypeGlyphSource::FACE_FILE other;
  ASSERT_TRUE(source.ResolveFace("No Such Face", &other));
  source.SelectFont("No Such Face", 16, 400, FALSE, FALSE);
  EXPECT_NE(source.GetGlyph(0xD6D0, 16), nullptr) << "中 has ink";
}

class FreeTypeTextTest : public ::testing::Test {
 protected:
  FreeTypeTextTest() : m_renderer(std::make_unique<CFreeTypeGlyphSource>()) { EXPECT_TRUE(m_renderer.Init()); }
  // 中 at 24 pixels, drawn at (8, 8) on a 40 x 40 canvas.
  Canvas Draw(int nWeight, const char* pszFace = "宋体") {
    TEXT_STYLE style{};
    CopyFaceName(style.szFace, pszFace);
    style.nSize = 24;
    style.nWeight = nWeight;
    style.bWrap = 1;
    style.nAlpha = 255;
    m_renderer.SetStyle(&style);
    Canvas canvas(40, 40);
    m_renderer.DrawText(canvas.Bits(), 40, 40, 8, 8, "中");
    return canvas;
  }
  static int InkSum(const Canvas& canvas) {
    int n = 0;
    for (DWORD p : canvas.pixels) n += static_cast<int>(p >> 24);
    return n;
  }
  CTextRenderer m_renderer;
};

TEST_F(FreeTypeTextTest, ACharacterLeavesInkInsideItsCell) {
  for (const char* pszFace : {"宋体", "黑体", "幼圆"}) {
    const Canvas canvas = Draw(400, pszFace);
    const RECT rc = canvas.InkBounds();
    EXPECT_GE(rc.left, 8) << pszFace;
    EXPECT_GE(rc.top, 8) << pszFace;
    EXPECT_LE(rc.right, 32) << pszFace;
    EXPECT_LE(rc.bottom, 32) << pszFace;
    // 中 spans most of its cell both ways.
    EXPECT_GE(rc.right - rc.left, 16) << pszFace;
    EXPECT_GE(rc.bottom - rc.top, 16) << pszFace;
    EXPECT_GT(canvas.InkCount(), 24 * 24 / 10) << pszFace;
  }
}

TEST_F(FreeTypeTextTest, BoldHasMoreInkThanRegular) {
  const int nRegular = InkSum(Draw(400));
  const int nBold = InkSum(Draw(700));
  EXPECT_GT(nBold, nRegular + nRegular / 10);
  EXPECT_EQ(InkSum(Draw(599)), nRegular) << "only 600 and up is bold";
}

}  // namespace
