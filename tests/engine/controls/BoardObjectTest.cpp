/*
 * Exercises CBoardObject on small boards, with a real CTextRenderer over a fake glyph source that
 * records the fonts asked for and the text drawn. The fixture owns both, and each test creates a
 * board, draws on it and reads the pixels back. Two measures carry most checks: the number of
 * pixels with any alpha, and the red byte, which the test images use to number their pixels so
 * that a result shows which source pixel landed where.
 */
#include "engine/controls/BoardObject.h"
#include "tests/engine/controls/FakeGlyphSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The default transparent colour of the boards made here. Red and blue are equal, so it reads the
// same in COLORREF order and in the images' order, where red is the higher byte.
constexpr COLORREF KEY = 0xff00ff;

// A one-frame (or stacked) 32-bit image owned by the test.
struct TestImage {
  // Frames lie one below the other. The pixels start zeroed, so whatever a test does not Put is
  // fully transparent.
  TestImage(int w, int h, int nFrames = 1) {
    image.wWidth = static_cast<WORD>(w);
    image.wHeight = static_cast<WORD>(h);
    image.wFrameCount = static_cast<WORD>(nFrames);
    image.dwPixelBytes = static_cast<DWORD>(w * h * nFrames * 4);
    image.pPixels = static_cast<BYTE*>(std::calloc(image.dwPixelBytes, 1));
    image.dwKey = KEY;
    image.dwImageFlags = IMG_ALPHA;
    image.nFramesPerRow = 1;
  }
  ~TestImage() { FreeImageData(&image); }
  void Put(int x, int y, DWORD dwPixel, int nFrame = 0) {
    // In a 2 x 1 image, pixel (0, 0) of frame 1 is at ((1 x 1 + 0) x 2 + 0) x 4 = byte 8. Nothing
    // checks the range, so the position must lie inside the image.
    std::memcpy(image.pPixels + ((static_cast<size_t>(nFrame) * image.wHeight + y) * image.wWidth + x) * 4, &dwPixel, 4);
  }
  // The record points at this object's image, so it must not be used after the TestImage is gone.
  // nFrame is passed on unchecked, which lets a test name a frame that does not exist.
  IMAGE_INFO Info(int nFrame = 0) {
    IMAGE_INFO info{};
    info.nImageId = 2;
    info.pImage = &image;
    info.nSrcWidth = image.wWidth;
    info.nSrcHeight = image.wHeight;
    info.nFrame = nFrame;
    info.dwMatte = KEY;
    return info;
  }
  IMAGE_DATA image{};
};

// An image one row high whose column c is the opaque colour c + 1 (in the
// red byte), so that a test can read which column landed where.
struct ColumnImage : TestImage {
  explicit ColumnImage(int w, int h = 1) : TestImage(w, h) {
    for (int y = 0; y < h; ++y) {
      // Codes start at 1 so that 0 can mean nothing was drawn. Each row adds 16, so pixel (0, 5)
      // carries 81; codes stay distinct only up to 16 columns, and must fit in one byte.
      for (int x = 0; x < w; ++x) Put(x, y, 0xFF000000u | static_cast<DWORD>(x + 1 + y * 16) << 16);
    }
  }
};

class BoardObjectTest : public ::testing::Test {
 protected:
  // The glyph source gets pointers to m_fonts and m_drawn, so these two must stay declared before
  // m_renderer, and the board, which is given the renderer, after it.
  BoardObjectTest() : m_renderer(RecordingGlyphs(&m_fonts, &m_drawn)) { EXPECT_TRUE(m_renderer.Init()); }
  void Make(int w, int h, COLORREF crBack = KEY) { m_board.Create(w, h, crBack, &m_renderer); }
  int CountOpaque() {
    int n = 0;
    for (int y = 0; y < m_board.GetBoardHeight(); ++y) {
      // Counts every alpha but 0, so a half-transparent pixel counts as much as a solid one.
      for (int x = 0; x < m_board.GetBoardWidth(); ++x) n += m_board.GetAlpha(x, y) != 0;
    }
    return n;
  }
  // The red byte of each pixel of row y: which image column it came from.
  std::vector<int> Row(int y) {
    std::vector<int> row;
    for (int x = 0; x < m_board.GetBoardWidth(); ++x) row.push_back(static_cast<int>(m_board.GetPixel(x, y) & 0xFF));
    return row;
  }
  // The same reading down column x, from the top row.
  std::vector<int> Column(int x) {
    std::vector<int> column;
    for (int y = 0; y < m_board.GetBoardHeight(); ++y) column.push_back(static_cast<int>(m_board.GetPixel(x, y) & 0xFF));
    return column;
  }

  std::vector<CFakeGlyphSource::FONT> m_fonts;
  std::string m_drawn;
  CTextRenderer m_renderer;
  CBoardObject m_board;
};

TEST_F(BoardObjectTest, CreateMakesTheRecordAndClearsToTheBackground) {
  Make(4, 6);
  // A background in the key colour is stored as plain zeros, not as magenta with alpha 0.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(reinterpret_cast<const DWORD*>(m_board.GetPixels())[i], 0u);
  const IMAGE_INFO info = m_board.GetDrawSource();
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_EQ(info.nImageId, 1);
  EXPECT_EQ(info.pImage->nImageId, 1);
  // The changed flag is masked out here and checked by itself on the next line, so a failure shows
  // which of the two is wrong.
  EXPECT_EQ(info.pImage->dwImageFlags & ~IMG_FRAME_CHANGED, IMG_KEY | IMG_ALPHA);
  EXPECT_TRUE(info.pImage->dwImageFlags & IMG_FRAME_CHANGED);
  EXPECT_EQ(info.pImage->dwKey, KEY);
  EXPECT_EQ(info.pImage->wFrameCount, 1);
  EXPECT_EQ(info.pImage->dwPixelBytes, 4u * 6 * 4);
  EXPECT_EQ(info.nSrcWidth, 4);
  EXPECT_EQ(info.nSrcHeight, 6);
  EXPECT_EQ(info.dwMatte, KEY);
  EXPECT_EQ(m_board.GetWidth(), 4);
  const TEXT_STYLE font = m_board.GetFontBlock();
  EXPECT_EQ(font.nSize, 3);
  EXPECT_EQ(font.nWeight, 400);
  EXPECT_EQ(font.bWrap, 1);
  EXPECT_EQ(font.nAlpha, 255);

  m_board.Create(2, 2, 0x000000, &m_renderer);
  // Index 3 is the last pixel of the 2 x 2 board. Black is not the key, so it is stored with full
  // alpha and differs from the transparent zero.
  EXPECT_EQ(reinterpret_cast<const DWORD*>(m_board.GetPixels())[3], 0xFF000000u) << "opaque black";
}

TEST_F(BoardObjectTest, PixelsReadBackAsColoursAndTheKeyIsTransparent) {
  Make(4, 4, 0x123456);
  m_board.SetPixel(1, 1, 0x0000ff);
  EXPECT_EQ(m_board.GetPixel(1, 1), 0x0000ffu);
  EXPECT_EQ(m_board.GetAlpha(1, 1), 255);
  m_board.SetPixel(2, 1, KEY);
  EXPECT_EQ(m_board.GetAlpha(2, 1), 0);
  m_board.SetPixelAlpha(3, 1, 0.5);
  // 0.5 x 255 is 127.5, and the fraction is cut off.
  EXPECT_EQ(m_board.GetAlpha(3, 1), 127);
  EXPECT_EQ(m_board.GetPixel(0, 0), 0x123456u);
  // Outside: writes are dropped, reads answer 0.
  m_board.SetPixel(4, 0, 0x0000ff);
  m_board.SetPixel(-1, 0, 0x0000ff);
  EXPECT_EQ(m_board.GetPixel(-1, 0), 0u);
  EXPECT_EQ(m_board.GetAlpha(0, 4), 0);
  m_board.SetBackColor(0x00ff00);
  // The right and bottom edges are exclusive and the rectangle is clipped to the board: columns 0
  // and 1 of rows 2 and 3 are filled, while (2, 2) and (0, 1) keep the background.
  m_board.FillRect(-5, 2, 2, 99);
  EXPECT_EQ(m_board.GetPixel(0, 3), 0x00ff00u);
  EXPECT_EQ(m_board.GetPixel(1, 2), 0x00ff00u);
  EXPECT_EQ(m_board.GetPixel(2, 2), 0x123456u);
  EXPECT_EQ(m_board.GetPixel(0, 1), 0x123456u);
}

TEST_F(BoardObjectTest, LinesLeaveOutTheFarEndOfASlantAndKeepBothEndsOfAStraightOne) {
  Make(12, 12);
  m_board.SetTextColor(0x0000ff, 1.0);
  // The longer axis is x, so there is one pixel for each x from 0 to 9, at y = x / 2 rounded down;
  // the last is (9, 4).
  m_board.DrawLine(0, 0, 10, 5);
  EXPECT_EQ(CountOpaque(), 10);
  EXPECT_EQ(m_board.GetAlpha(10, 5), 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(m_board.GetAlpha(k, k / 2), 255) << k;
  Make(12, 12);
  // A straight line includes both ends even when drawn upwards: rows 0 to 4 make 5 pixels.
  m_board.DrawLine(3, 4, 3, 0);
  EXPECT_EQ(CountOpaque(), 5);
  Make(12, 12);
  // The end left out is the lower one, (2, 11), although it was passed first. Rows 1 to 10 give
  // the 10 pixels.
  m_board.DrawLine(2, 11, 0, 1);  // steep, stepped along y from the top end
  EXPECT_EQ(CountOpaque(), 10);
  EXPECT_EQ(m_board.GetAlpha(0, 1), 255);
  EXPECT_EQ(m_board.GetAlpha(2, 11), 0);
}

TEST_F(BoardObjectTest, RectanglesClipAndSkipTheDegenerate) {
  Make(10, 8);
  m_board.SetTextColor(0x00ff00, 1.0);
  // Left equals right, so there is no width and nothing is drawn.
  m_board.DrawRect(3, 1, 3, 6, 0, 0);
  EXPECT_EQ(CountOpaque(), 0);
  // Sorted, the corners are columns 2 to 5 and rows 3 to 6; the outline has 4 x 4 - 2 x 2 = 12
  // pixels.
  m_board.DrawRect(5, 6, 2, 3, 0, 0);  // corners in any order: 4 x 4 outline
  EXPECT_EQ(CountOpaque(), 12);
  // Adds the four pixels of the top left corner, which do not touch the first outline: 12 + 4 =
  // 16.
  m_board.DrawRect(-3, -3, 1, 1, 1, 0);  // clipped to 0..1
  EXPECT_EQ(CountOpaque(), 16);
  Make(10, 8);
  m_board.DrawDottedRect(0, 0, 4, 4);
  EXPECT_EQ(CountOpaque(), 8);  // corners and every second pixel between
  EXPECT_EQ(m_board.GetAlpha(1, 0), 0);
  Make(6, 5);
  // Two pixels from each side of 6 x 5 leave a bare middle of 2 x 1.
  m_board.DrawBorder(0x0000ff, 2);
  EXPECT_EQ(CountOpaque(), 6 * 5 - 2 * 1);
  Make(6, 5);
  m_board.DrawDottedBorder(0x0000ff);
  EXPECT_EQ(CountOpaque(), 3 + 3 + 2 + 2);  // top and bottom x 0, 2, 4; sides y 2 (corners counted once)
}

TEST_F(BoardObjectTest, InvertTintAndDarkenWorkOnOpaquePixelsOnly) {
  Make(4, 1);
  m_board.SetPixel(0, 0, 0x102030);
  m_board.SetPixel(1, 0, 0x00ff00);  // inverts to the key
  // The corners come right to left, and top equals bottom; row 0 is still inverted, so unlike
  // FillRect the lower edge is included.
  m_board.InvertRect(3, 0, 0, 0);
  EXPECT_EQ(m_board.GetPixel(0, 0), 0xefdfcfu);
  EXPECT_EQ(m_board.GetAlpha(1, 0), 0) << "the key colour turns transparent";
  EXPECT_EQ(m_board.GetPixel(2, 0), 0u) << "transparent pixels stay";
  EXPECT_EQ(m_board.GetAlpha(2, 0), 0);

  Make(2, 1);
  m_board.SetPixel(0, 0, 0x102030);
  m_board.Tint(0x0000ff, 0.5);  // k = 127: (c x 127 + old x 128) >> 8
  // The tint affects red only: (255 x 127 + 48 x 128) >> 8 = 150. Blue goes from 16 to 8 and green
  // from 32 to 16, as the tint has none of either.
  EXPECT_EQ(m_board.GetPixel(0, 0), ((0x10 * 128) >> 8) << 16 | ((0x20 * 128) >> 8) << 8 | ((255 * 127 + 0x30 * 128) >> 8));
  EXPECT_EQ(m_board.GetAlpha(1, 0), 0);
  m_board.SetPixel(0, 0, 0x204060);
  // Each channel is halved by itself and the alpha stays, so no bit of one channel may spill into
  // the next.
  m_board.Darken();
  EXPECT_EQ(m_board.GetPixel(0, 0), 0x102030u);
  EXPECT_EQ(m_board.GetAlpha(0, 0), 255);
  EXPECT_EQ(m_board.GetAlpha(1, 0), 0);
}

TEST_F(BoardObjectTest, ColourKeyChangesMakeThatColourTransparent) {
  Make(2, 1, 0x00ff00);
  EXPECT_EQ(m_board.GetAlpha(0, 0), 255);
  // The new key also applies to pixels already on the board: the green background was opaque under
  // the old key and vanishes without being redrawn.
  m_board.SetImageColorKey(0x00ff00);
  EXPECT_EQ(m_board.GetImageColorKey(), 0x00ff00u);
  EXPECT_EQ(m_board.GetAlpha(0, 0), 0);
  m_board.SetImageTag(0x123);
  EXPECT_EQ(m_board.GetImageTag(), 0x123u);
}

// The board starts opaque black, so any loss of alpha comes from the mask. Masks that do not fit,
// by frame number or by size, must change nothing; the two that fit act one after the other on the
// same board.
TEST_F(BoardObjectTest, MaskKeepsAlphaWhereTheFrameHasIt) {
  Make(2, 1, 0x000000);
  TestImage mask(2, 1, 2);
  mask.Put(0, 0, 0xFF000000u, 1);  // frame 1: only the left pixel
  IMAGE_INFO info = mask.Info(5);
  m_board.MaskWithImage(&info);
  EXPECT_EQ(CountOpaque(), 2) << "a frame beyond the count leaves the board";
  TestImage wrongSize(3, 1);
  info = wrongSize.Info();
  m_board.MaskWithImage(&info);
  EXPECT_EQ(CountOpaque(), 2);
  info = mask.Info(1);
  m_board.MaskWithImage(&info);
  EXPECT_EQ(m_board.GetAlpha(0, 0), 255);
  EXPECT_EQ(m_board.GetAlpha(1, 0), 0);
  info = mask.Info(0);  // frame 0 has no alpha anywhere
  m_board.MaskWithImage(&info);
  EXPECT_EQ(CountOpaque(), 0);
}

TEST_F(BoardObjectTest, DrawImageTakesTheBoardsOrTheImagesSize) {
  ColumnImage image(3);
  IMAGE_INFO info = image.Info();
  Make(6, 2);
  // A size of -1 takes the image's own 3 x 1, so the columns land unscaled at x 2 to 4 of row 1.
  m_board.DrawImage(&info, 2, 1, -1, -1, 0, 0, 1.0);
  EXPECT_EQ(Row(1), (std::vector<int>{0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(Row(0), (std::vector<int>(6, 0)));
  m_board.Clear();
  // A size of 0 takes the board's. Column x shows source column x x 3 / 6 rounded down, so each of
  // the three appears twice, and the single row fills both rows.
  m_board.DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);  // the whole board
  EXPECT_EQ(Row(0), (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(Row(1), (std::vector<int>{1, 1, 2, 2, 3, 3}));
  info.pImage = nullptr;
  m_board.Clear();
  m_board.DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  EXPECT_EQ(CountOpaque(), 0);
}

TEST_F(BoardObjectTest, ThreeSliceDrawsKeepTheCapsAndStretchTheMiddle) {
  ColumnImage image(8);
  image.image.nSliceWidth = -2;  // caps of -2 + (8 + 1) / 2 = 2 columns
  Make(20, 1);
  // The caps keep columns 1, 2 and 7, 8. The four columns between, 3 to 6, stretch over the
  // remaining 16 pixels, so x 2 shows 3 and x 17 shows 6.
  m_board.DrawImageHorz(image.Info());
  const std::vector<int> wide = Row(0);
  EXPECT_EQ(std::vector<int>(wide.begin(), wide.begin() + 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(std::vector<int>(wide.end() - 2, wide.end()), (std::vector<int>{7, 8}));
  EXPECT_EQ(wide[2], 3);
  EXPECT_EQ(wide[17], 6);

  // Narrower than two caps of 4: two halves squeezed from the ends, the
  // right one flush with the right edge also for an odd width.
  image.image.nSliceWidth = 0;
  Make(5, 1);
  // A slice width of 0 makes caps of (8 + 1) / 2 = 4, and 8 columns do not fit in 5. The left part
  // gets three pixels and the right part two, counted from the image's outer ends.
  m_board.DrawImageHorz(image.Info());
  EXPECT_EQ(Row(0), (std::vector<int>{1, 2, 3, 7, 8}));

  ColumnImage tall(1, 6);  // row r carries r x 16 + 1
  Make(1, 3);
  // The same rule downwards: three rows for an image of six show source rows 0, 1 and 5, the last
  // being 5 x 16 + 1 = 81.
  m_board.DrawImageVert(tall.Info());
  EXPECT_EQ(Column(0), (std::vector<int>{1, 17, 81}));
}

TEST_F(BoardObjectTest, DrawImage3StacksTopMiddleAndBottom) {
  ColumnImage top(1, 2);
  ColumnImage middle(1, 1);
  ColumnImage bottom(1, 2);
  middle.Put(0, 0, 0xFF090000u);
  bottom.Put(0, 0, 0xFF070000u);
  bottom.Put(0, 1, 0xFF080000u);
  const IMAGE_INFO t = top.Info(), m = middle.Info(), b = bottom.Info();
  Make(1, 7);
  // Two rows of top and two of bottom leave 7 - 4 = 3 rows, all filled from the one-row middle
  // image.
  m_board.DrawImage3(&t, &m, &b);
  EXPECT_EQ(Column(0), (std::vector<int>{1, 17, 9, 9, 9, 7, 8}));
  Make(1, 3);  // a + b >= H: the top and bottom halves only
  // Here 2 + 2 exceeds 3, so each end gets 3 / 2 = 1 row: the first row of the top image above and
  // the first row of the bottom image below. The row between stays empty.
  m_board.DrawImage3(&t, &m, &b);
  EXPECT_EQ(Column(0), (std::vector<int>{1, 0, 7}));
}

TEST_F(BoardObjectTest, RecreateScalesThePixelsAndIgnoresAnEmptySize) {
  Make(2, 1);
  m_board.SetPixel(0, 0, 0x0000ff);
  m_board.SetImageColorKey(0x00ff00);
  BYTE* pBefore = m_board.GetPixels();
  // A zero width is refused before anything changes: the same pixel buffer, the size and the
  // custom key all remain.
  m_board.Recreate(0, 10);
  EXPECT_EQ(m_board.GetPixels(), pBefore);
  EXPECT_EQ(m_board.GetBoardWidth(), 2);
  EXPECT_EQ(m_board.GetImageColorKey(), 0x00ff00u);
  // Doubling both sides turns each pixel into a 2 x 2 block, so row 1 starts with two red pixels
  // and ends with two transparent ones.
  m_board.Recreate(4, 2);
  EXPECT_EQ(m_board.GetBoardWidth(), 4);
  EXPECT_EQ(m_board.GetDrawSource().nSrcWidth, 4);
  EXPECT_EQ(m_board.GetDrawSource().nSrcHeight, 2);
  EXPECT_EQ(m_board.GetImageColorKey(), KEY) << "the key returns to the default";
  EXPECT_EQ(Row(1), (std::vector<int>{255, 255, 0, 0}));
}

TEST_F(BoardObjectTest, TextIsDrawnInTheBoardsStyleAndTheRenderersStyleComesBack) {
  TEXT_STYLE shared{};
  shared.nSize = 30;
  shared.crColor = 0x00ff00;
  shared.nAlpha = 255;
  // The renderer may be shared, so the board must put this style back after drawing with its own.
  m_renderer.SetStyle(&shared);
  Make(40, 20);
  m_board.SetFont(10, 700, "黑体");
  m_board.SetTextColor(0x0000ff, 1.0);
  m_board.DrawTextCentered(20, 10, "ab");  // 10 wide: from (15, 5)
  // At size 10 the fake glyphs are solid cells 5 wide and 10 high, so two letters cover 100
  // pixels, up to (24, 14).
  EXPECT_EQ(CountOpaque(), 100);
  EXPECT_EQ(m_board.GetPixel(15, 5), 0x0000ffu);
  EXPECT_EQ(m_board.GetAlpha(14, 5), 0);
  EXPECT_EQ(m_board.GetAlpha(24, 14), 255);
  ASSERT_FALSE(m_fonts.empty());
  EXPECT_EQ(m_fonts.back().face, "黑体");
  EXPECT_EQ(m_fonts.back().nWeight, 700);
  TEXT_STYLE after{};
  m_renderer.GetStyle(&after);
  EXPECT_EQ(after.nSize, 30);
  EXPECT_EQ(after.crColor, 0x00ff00u);

  // -1 leaves a value as it is, so each call sets just one of the two.
  m_board.SetSpacing(-1, 4);
  m_board.SetSpacing(3, -1);
  EXPECT_EQ(m_board.GetFontBlock().nPitch, 3);
  EXPECT_EQ(m_board.GetFontBlock().nRowSpace, 4);
}

TEST_F(BoardObjectTest, MultiLineTextIsCentredAndEndsInAnEllipsisWhenItDoesNotFit) {
  struct Case {
    int nWidth;
    const char* pszText;
    const char* pszDrawn;
  };
  // A letter is 5 wide and a double-byte character 10. The first case has 15 letters for 12
  // places, so the last three of the second line give way to dots; exactly 12 letters need none.
  // At width 28 the lines are two double-byte characters, then one with "ab", and the two letters
  // become two dots.
  const Case cases[] = {
      // Six characters a line, two lines fit 25 rows.
      {30, "abcdefghijklmno", "abcdefghi..."},
      {30, "abcdefghijkl", "abcdefghijkl"},
      {30, "中文字中文字中", "中文字中文.."},
      {28, "中中中ab中中", "中中中.."},
      // Tags stay in the line without taking room.
      {30, "abc<c=255>defghijklmn", "abcdefghi..."},
  };
  for (const Case& c : cases) {
    Make(c.nWidth, 25);
    m_board.SetFont(10, 400, "");
    m_drawn.clear();
    m_board.DrawTextMultiLine(c.pszText, 0);
    EXPECT_EQ(m_drawn, c.pszDrawn) << c.pszText;
  }
  // A character that cannot fit an empty line ends the text, also at size
  // 0, where the lines would not move down.
  for (int nSize : {10, 0}) {
    Make(30, 25);
    m_board.SetFont(nSize, 400, "");
    m_board.SetMargins(20, 20);
    m_drawn.clear();
    m_board.DrawTextMultiLine("ab", 0);
    EXPECT_EQ(m_drawn, "") << nSize;
  }
  // Each line is centred: 6 characters of 5 fill 30, 2 of 5 sit at 10..19.
  Make(30, 25);
  m_board.SetFont(10, 400, "");
  m_board.DrawTextMultiLine("abcdefgh", 0);
  // The eight letters are cells of 5 x 10, 50 pixels each.
  EXPECT_EQ(CountOpaque(), 8 * 50);
  EXPECT_EQ(m_board.GetAlpha(0, 0), 255);
  EXPECT_EQ(m_board.GetAlpha(9, 10), 0);
  EXPECT_EQ(m_board.GetAlpha(10, 10), 255);
  EXPECT_EQ(m_board.GetAlpha(19, 19), 255);
  EXPECT_EQ(m_board.GetAlpha(20, 19), 0);
}

TEST_F(BoardObjectTest, FitCutsALongTextOnACharacterBoundary) {
  // 2 + 2 x 150 bytes: the 255-byte copy keeps "ab" and 126 characters
  // (254 bytes), not half of the 127th. The box is wide enough to draw them
  // all at the smallest acceptable size.
  std::string text = "ab";
  for (int i = 0; i < 150; ++i) text += "中";
  Make(1600, 20);
  m_drawn.clear();
  m_board.DrawTextFit(text.c_str(), 0, 0, 0);
  EXPECT_EQ(m_drawn, text.substr(0, 254));
}

TEST_F(BoardObjectTest, MeasureSizeAndFitUseTheBoardsFontBlock) {
  Make(22, 10);
  m_board.SetFont(10, 400, "");
  // Four letters of 5 fit in 22, so ten letters need three lines of 10 rows.
  EXPECT_EQ(m_board.MeasureText("abcdefghij", 22), 30);
  m_board.SizeToText("abcdefghij", 22);
  EXPECT_EQ(m_board.GetBoardHeight(), 30);
  EXPECT_EQ(m_board.GetHeight(), 30);

  Make(100, 100);
  // The chosen size, spacing and margin stay in the board's font block, where the checks read
  // them. Two characters and the gap are 32 + 4 + 32 = 68 wide, and two rows 32 + 12 + 32 = 76
  // high, which leaves margins of 16 and 12 on each side of the 100 x 100 board.
  m_board.DrawTextFit("中文测试", 0, 0, 0);
  const TEXT_STYLE font = m_board.GetFontBlock();
  EXPECT_EQ(font.nSize, 32);
  EXPECT_EQ(font.nPitch, 2);
  EXPECT_EQ(font.nRowSpace, 12);
  EXPECT_EQ(font.nLeftMargin, 16);
  // Two rows of two 32-pixel characters from (16, 12), 2 apart (pitch 2
  // twice before a double-byte character), 12 rows between them.
  EXPECT_EQ(CountOpaque(), 4 * 32 * 32);
  EXPECT_EQ(m_board.GetAlpha(16, 12), 255);
  EXPECT_EQ(m_board.GetAlpha(48, 12), 0);
  EXPECT_EQ(m_board.GetAlpha(52, 12), 255);
  EXPECT_EQ(m_board.GetAlpha(16, 44), 0);
  EXPECT_EQ(m_board.GetAlpha(16, 56), 255);
  EXPECT_EQ(m_board.GetAlpha(83, 87), 255);
}

}  // namespace
