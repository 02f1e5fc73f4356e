/*
 * Exercises bitmaps and device contexts through their handles and checks the resulting bytes.
 * Pixels travel from a bitmap selected into one DC, through BitBlt, into a bitmap selected into
 * another, and are read back with GetBitmapBits or straight from the DIB section's memory. A
 * selected bitmap can be neither deleted nor selected elsewhere, so the blit tests put the old
 * bitmaps back at the end. The remaining tests cover the owning wrapper and the 5-6-5 packing on
 * which the 16-bit expectations rest.
 */
#include "platform/Gdi.h"
#include "platform/GdiObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(GdiTest, ABitmapLivesInOneDcAtATimeAndIsNotDeletedWhileSelected) {
  const HDC hdcA = CreateCompatibleDC(0);
  const HDC hdcB = CreateCompatibleDC(0);
  const HBITMAP hBitmap = CreateCompatibleBitmap(0, 4, 3);
  ASSERT_NE(hBitmap, 0u);
  EXPECT_EQ(GetDeviceCaps(hdcA, BITSPIXEL), GDI_SCREEN_BITS);

  const HGDIOBJ hStock = SelectObject(hdcA, hBitmap);
  EXPECT_NE(hStock, 0u);
  // The DC reports the width of the bitmap selected into it.
  EXPECT_EQ(GetDeviceCaps(hdcA, HORZRES), 4);
  EXPECT_EQ(SelectObject(hdcB, hBitmap), 0u);
  EXPECT_FALSE(DeleteObject(hBitmap));
  // Deleting the DC gives the bitmap free; the stock bitmap survives all.
  EXPECT_TRUE(DeleteDC(hdcA));
  // Both DCs start with the same stock bitmap, so B hands back the handle that A did.
  EXPECT_EQ(SelectObject(hdcB, hBitmap), hStock);
  EXPECT_EQ(SelectObject(hdcB, hStock), hBitmap);
  // Works now because the line before put the stock bitmap back into B.
  EXPECT_TRUE(DeleteObject(hBitmap));
  EXPECT_TRUE(DeleteObject(hStock));
  // DeleteObject takes a DC's handle as well, and fails once the DC is gone.
  EXPECT_TRUE(DeleteObject(hdcB));
  EXPECT_FALSE(DeleteObject(hdcB));
  // An empty bitmap and an 8-bit depth are refused with a null handle.
  EXPECT_EQ(CreateBitmap(0, 3, 1, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(2, 3, 1, 8, nullptr), 0u);
}

TEST(GdiTest, BitBltClipsToBothBitmapsAndConvertsTheDepth) {
  const std::vector<DWORD> source = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};  // 2 x 2
  CGdiObject bmpSource, bmpTarget, dcSource, dcTarget;
  bmpSource.Attach(CreateBitmap(2, 2, 1, 32, source.data()));
  bmpTarget.Attach(CreateBitmap(3, 2, 1, 24, nullptr));
  dcSource.Attach(CreateCompatibleDC(0));
  dcTarget.Attach(CreateCompatibleDC(0));
  const HGDIOBJ hOldSource = SelectObject(dcSource.GetSafeHandle(), bmpSource.GetSafeHandle());
  const HGDIOBJ hOldTarget = SelectObject(dcTarget.GetSafeHandle(), bmpTarget.GetSafeHandle());

  // From (-1, 0) of the source at (2, 0) of the target: only source column
  // 0 lands, in target column 3, which does not exist; at (1, 0) it lands
  // in column 2.
  EXPECT_TRUE(BitBlt(dcTarget.GetSafeHandle(), 1, 0, 5, 5, dcSource.GetSafeHandle(), -1, 0, SRCCOPY));
  // Rows are padded to two bytes here: 3 x 3 = 9 becomes 10, which leaves one pad byte at the end
  // of each row.
  std::vector<BYTE> bits(size_t(GetBitmapStride(3, 24)) * 2);
  ASSERT_EQ(GetBitmapBits(bmpTarget.GetSafeHandle(), LONG(bits.size()), bits.data()), LONG(bits.size()));
  EXPECT_EQ(bits, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0x33, 0x22, 0x11, 0,  //
                                     0, 0, 0, 0, 0, 0, 0x99, 0x88, 0x77, 0}));
  // 0 is not a raster operation that BitBlt accepts.
  EXPECT_FALSE(BitBlt(dcTarget.GetSafeHandle(), 0, 0, 1, 1, dcSource.GetSafeHandle(), 0, 0, 0));

  // The screen's DC answers its depth and draws nowhere.
  const HDC hdcScreen = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(hdcScreen, BITSPIXEL), 32);
  EXPECT_TRUE(BitBlt(hdcScreen, 0, 0, 2, 2, dcSource.GetSafeHandle(), 0, 0, SRCCOPY));
  EXPECT_EQ(ReleaseDC(0, hdcScreen), 1);
  // A released DC cannot be released again.
  EXPECT_EQ(ReleaseDC(0, hdcScreen), 0);

  SelectObject(dcSource.GetSafeHandle(), hOldSource);
  SelectObject(dcTarget.GetSafeHandle(), hOldTarget);
}

// Into a 16-bit DIB section three pixels wide, bottom up: each row's six
// bytes are the 5-6-5 words of the source, whatever the source's depth,
// and the two pad bytes that end each row stay as they were.
TEST(GdiTest, BitBltIntoSixteenBitsWritesTheRowsWordsAndNothingPastThem) {
  const DWORD pixels[2][4] = {{0xFFFFFFFF, 0xFF0080FF, 0xFF123456, 0xFFABCDEF},
                              {0xFF000000, 0xFFF80000, 0xFF00FC00, 0xFF0000F8}};
  // 0xFF123456 has red 0x12 >> 3 = 2, green 0x34 >> 2 = 13 and blue 0x56 >> 3 = 10, which pack to
  // 0x11AA. The fourth source column has no word here, as it is clipped away.
  const WORD words[2][3] = {{0xFFFF, 0x041F, 0x11AA}, {0x0000, 0xF800, 0x07E0}};  // red 5, green 6, blue 5
  for (const int nSourceBits : {32, 24, 16}) {
    const int nStride = GetBitmapStride(4, nSourceBits);
    std::vector<BYTE> source(size_t(nStride) * 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        BYTE* p = &source[size_t(y) * nStride + size_t(x) * (nSourceBits / 8)];
        const DWORD c = pixels[y][x];
        const WORD w = platform::PackPixel565(c);
        if (nSourceBits == 16) std::memcpy(p, &w, 2);
        else std::memcpy(p, &c, size_t(nSourceBits / 8));  // blue, green, red (, unused)
      }
    }
    BITMAPINFO info{};
    // The positive height makes the rows run bottom up.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    void* pvBits = nullptr;
    CGdiObject bmpSource, bmpTarget, dcSource, dcTarget;
    bmpTarget.Attach(CreateDIBSection(0, &info, DIB_RGB_COLORS, &pvBits, nullptr, 0));
    ASSERT_NE(pvBits, nullptr);
    BYTE* pBits = static_cast<BYTE*>(pvBits);
    // The fill shows later whether a copy ran into the pad bytes.
    std::memset(pBits, 0xEE, 16);  // two rows of 3 x 2 bytes, padded to 8
    bmpSource.Attach(CreateBitmap(4, 2, 1, UINT(nSourceBits), source.data()));
    dcSource.Attach(CreateCompatibleDC(0));
    dcTarget.Attach(CreateCompatibleDC(0));
    const HGDIOBJ hOldSource = SelectObject(dcSource.GetSafeHandle(), bmpSource.GetSafeHandle());
    const HGDIOBJ hOldTarget = SelectObject(dcTarget.GetSafeHandle(), bmpTarget.GetSafeHandle());
    EXPECT_TRUE(BitBlt(dcTarget.GetSafeHandle(), 0, 0, 4, 2, dcSource.GetSafeHandle(), 0, 0, SRCCOPY));
    for (int y = 0; y < 2; ++y) {
      // Row 0, the top one, starts at byte 8 and row 1 at byte 0.
      const BYTE* pRow = pBits + (1 - y) * 8;  // bottom up
      for (int x = 0; x < 3; ++x) {
        WORD w;
        std::memcpy(&w, pRow + 2 * x, 2);
        EXPECT_EQ(w, words[y][x]) << nSourceBits << " bits, pixel " << x << ", " << y;
      }
      EXPECT_EQ(pRow[6], 0xEE) << nSourceBits << " bits, row " << y;
      EXPECT_EQ(pRow[7], 0xEE) << nSourceBits << " bits, row " << y;
    }
    SelectObject(dcSource.GetSafeHandle(), hOldSource);
    SelectObject(dcTarget.GetSafeHandle(), hOldTarget);
  }
}

TEST(GdiTest, DestroyingAGdiMemberDeletesAndDetachesItsHandleOnce) {
  CGdiObject bitmap;
  DestroyGdiObject(&bitmap);  // nothing attached: nothing happens
  const HBITMAP hBitmap = CreateCompatibleBitmap(0, 1, 1);
  bitmap.Attach(hBitmap);
  DestroyGdiObject(&bitmap);
  EXPECT_EQ(bitmap.GetSafeHandle(), 0u);
  // The raw handle is asked too, since a wrapper that only detached would also return 0 above.
  EXPECT_FALSE(GetBitmapSize(hBitmap, nullptr, nullptr, nullptr));
  EXPECT_FALSE(bitmap.DeleteObject());
}

TEST(GdiTest, FiveSixFivePackingRoundTripsTheTopBits) {
  EXPECT_EQ(platform::PackPixel565(0xFFFFFFFF), 0xFFFF);
  EXPECT_EQ(platform::PackPixel565(0xFF0080FF), 0x041F);
  EXPECT_EQ(platform::UnpackPixel565(0xFFFF), 0xFFFFFFFFu);
  // Unpacking copies a channel's top bits into its empty low ones: green 32 gives 32 << 2 | 32 >>
  // 4 = 0x82, not the 0x80 that was packed.
  EXPECT_EQ(platform::UnpackPixel565(0x041F), 0xFF0082FFu);
  EXPECT_EQ(platform::UnpackPixel565(0), 0xFF000000u);
}

}  // namespace
