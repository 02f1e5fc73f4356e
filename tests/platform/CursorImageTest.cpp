#include "platform/CursorImage.h"

#include <gtest/gtest.h>

namespace {

CURSOR_IMAGE Image(int w, int h, int hx, int hy) {
  CURSOR_IMAGE image;
  image.nWidth = w;
  image.nHeight = h;
  image.nHotX = hx;
  image.nHotY = hy;
  image.pixels.assign(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), 0xff102030);
  return image;
}

TEST(CursorImage, ImagesGetHandlesOfTheirOwnAboveTheSystemCursors) {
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
  shortPixels.pixels.pop_back();
  const CURSOR_IMAGE cases[] = {Image(0, 2, 0, 0), Image(257, 1, 0, 0), Image(2, 2, 2, 0), Image(2, 2, 0, -1),
                                shortPixels};
  for (const CURSOR_IMAGE& image : cases) {
    EXPECT_EQ(CreateCursorFromImage(image), 0u) << image.nWidth << " x " << image.nHeight;
  }
}

}  // namespace
