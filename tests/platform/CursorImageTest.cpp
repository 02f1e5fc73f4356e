/*
 * Makes cursors from images in memory, still or animated, and reads them back through their
 * handles. Creation checks the size, the hot spot and the number of pixels and answers 0 for what
 * it refuses. For an animated cursor the frame follows from the elapsed time alone, so the tests
 * pass times in and need no clock.
 */
#include "platform/CursorImage.h"

#include <gtest/gtest.h>

namespace {

CURSOR_IMAGE Image(int w, int h, int hx, int hy) {
  CURSOR_IMAGE image;
  image.nWidth = w;
  image.nHeight = h;
  image.nHotX = hx;
  image.nHotY = hy;
  // Sizes below 0 count as 0 here; cast directly, they would turn into a huge pixel count.
  image.pixels.assign(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), 0xff102030);
  return image;
}

TEST(CursorImage, ImagesGetHandlesOfTheirOwnAboveTheSystemCursors) {
  // The hot spot 2, 1 is the last pixel of a 3 x 2 image, the furthest one still inside.
  const HCURSOR hFirst = CreateCursorFromImage(Image(3, 2, 2, 1));
  const HCURSOR hSecond = CreateCursorFromImage(Image(3, 2, 2, 1));
  ASSERT_NE(hFirst, 0u);
  EXPECT_NE(hSecond, hFirst);
  EXPECT_TRUE(platform::IsImageCursor(hFirst));
  EXPECT_FALSE(platform::IsImageCursor(IDC_ARROW));
  CURSOR_IMAGE image;
  ASSERT_TRUE(platform::GetCursorImage(hFirst, &image));
  EXPECT_EQ(image.nWidth, 3);
  EXPECT_EQ(image.nHotX, 2);
  EXPECT_EQ(image.pixels.size(), 6u);
  EXPECT_FALSE(platform::GetCursorImage(IDC_ARROW, &image));
}

TEST(CursorImage, ImagesThatCannotBeACursorAreRefused) {
  CURSOR_IMAGE shortPixels = Image(2, 2, 0, 0);
  // Leaves 3 pixels where 2 x 2 needs 4.
  shortPixels.pixels.pop_back();
  const CURSOR_IMAGE cases[] = {Image(0, 2, 0, 0), Image(257, 1, 0, 0), Image(2, 2, 2, 0), Image(2, 2, 0, -1),
                                shortPixels};
  for (const CURSOR_IMAGE& image : cases) {
    EXPECT_EQ(CreateCursorFromImage(image), 0u) << image.nWidth << " x " << image.nHeight;
  }
}

// Frames of 100, 50 and 200 ms, shown in turn and again from the first.
TEST(CursorImage, AnimatedCursorsShowTheirFramesInTurnAtTheirRates) {
  std::vector<CURSOR_FRAME> frames;
  for (DWORD dwMs : {100u, 50u, 200u}) frames.push_back(CURSOR_FRAME{Image(2, 2, 0, 0), dwMs});
  // Marks the third frame, so that reading frame 2 back can be told from the others.
  frames[2].image.pixels[0] = 0xff0000ff;
  const HCURSOR hCursor = CreateAnimatedCursor(frames);
  ASSERT_NE(hCursor, 0u);
  // One round lasts 350 ms and the frames start at 0, 100 and 150. At 120 the second frame has 150
  // - 120 = 30 ms left. 3660 is ten rounds plus 160, which is 10 ms into the third frame, so 190
  // remain.
  const struct {
    uint64_t nElapsed;
    int nFrame;
    DWORD dwLeft;
  } cases[] = {{0, 0, 100}, {99, 0, 1}, {100, 1, 50}, {120, 1, 30}, {349, 2, 1}, {350, 0, 100}, {3500 + 160, 2, 190}};
  for (const auto& c : cases) {
    int nFrame = -1;
    DWORD dwLeft = 0;
    ASSERT_TRUE(platform::GetCursorFrame(hCursor, c.nElapsed, &nFrame, &dwLeft));
    EXPECT_EQ(nFrame, c.nFrame) << c.nElapsed;
    EXPECT_EQ(dwLeft, c.dwLeft) << c.nElapsed;
  }
  CURSOR_IMAGE image;
  ASSERT_TRUE(platform::GetCursorImage(hCursor, &image, 2));
  EXPECT_EQ(image.pixels[0], 0xff0000ffu);
  EXPECT_FALSE(platform::GetCursorImage(hCursor, &image, 3));

  // A still cursor shows its one image for ever.
  const HCURSOR hStill = CreateCursorFromImage(Image(2, 2, 0, 0));
  int nFrame = -1;
  DWORD dwLeft = 0;
  ASSERT_TRUE(platform::GetCursorFrame(hStill, 123456, &nFrame, &dwLeft));
  EXPECT_EQ(nFrame, 0);
  EXPECT_EQ(dwLeft, CURSOR_FOREVER);
  EXPECT_FALSE(platform::GetCursorFrame(IDC_ARROW, 0, &nFrame, &dwLeft));

  // No frames, a frame of no time, a frame that cannot be a cursor.
  std::vector<CURSOR_FRAME> noTime = frames, badImage = frames;
  // One bad frame among good ones is enough to refuse the whole cursor.
  noTime[1].dwMs = 0;
  badImage[2].image.nHotX = 2;
  for (const std::vector<CURSOR_FRAME>& refused : {std::vector<CURSOR_FRAME>{}, noTime, badImage})
    EXPECT_EQ(CreateAnimatedCursor(refused), 0u);
}

}  // namespace
