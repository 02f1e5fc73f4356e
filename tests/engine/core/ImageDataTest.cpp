/*
 * Checks who owns the memory of an image record when it is freed, copied or cut into frames. A
 * helper builds a frame grid whose pixels encode their own position, so a copy or cut from the
 * wrong place shows up as a wrong value. The tests then release each record themselves, often
 * freeing the source first to prove that the copy stands alone.
 */
#include <gtest/gtest.h>

#include "engine/core/ImageData.h"

#include <cstdlib>
#include <cstring>

namespace {

// Frame sizes must stay below 256, since x and y each get eight bits of the pixel value. The
// caller releases the result with FreeImageData.
IMAGE_DATA MakeGrid(int nFrameWidth, int nFrameHeight, int nFrames, int nPerRow) {
  IMAGE_DATA image{};
  image.nImageId = 9;
  image.wWidth = WORD(nFrameWidth);
  image.wHeight = WORD(nFrameHeight);
  image.wFrameCount = WORD(nFrames);
  image.nFramesPerRow = nPerRow;
  // The record already holds the caller's value, so a stacked image keeps 0 in its header while
  // the arithmetic below uses 1. CopyImageData is expected to turn that 0 into 1.
  if (nPerRow < 1) nPerRow = 1;  // stacked
  // Rounds up so that a partly filled last row still gets space: 8 frames at 4 per row give (8 +
  // 3) / 4 = 2 rows.
  const int nRows = (nFrames + nPerRow - 1) / nPerRow;
  image.dwPixelBytes = DWORD(nFrameWidth * nPerRow * nFrameHeight * nRows * 4);
  image.pPixels = static_cast<BYTE*>(std::malloc(image.dwPixelBytes));
  // In a grid of 3 x 2 frames, 4 per row, frame 5 starts at pixel (1 * 2 + 0) * 12 + 1 * 3 = 27.
  DWORD* pPixels = reinterpret_cast<DWORD*>(image.pPixels);
  // Each pixel names its frame and position: frame << 16 | y << 8 | x.
  for (int f = 0; f < nFrames; ++f)
    for (int y = 0; y < nFrameHeight; ++y)
      for (int x = 0; x < nFrameWidth; ++x)
        pPixels[((f / nPerRow) * nFrameHeight + y) * nFrameWidth * nPerRow + (f % nPerRow) * nFrameWidth + x] =
            DWORD(f << 16 | y << 8 | x);
  image.dwImageFlags = IMG_KEY | IMG_ALPHA | IMG_SLICES | IMG_DELAYS;
  image.pFrameDelays = static_cast<int*>(std::malloc(sizeof(int) * nFrames));
  for (int f = 0; f < nFrames; ++f) image.pFrameDelays[f] = 100 + f;
  image.nSliceWidth = 3;
  image.nSliceHeight = -4;
  image.dwKey = 0xff00ff;
  return image;
}

bool IsZero(const IMAGE_DATA& image) {
  static const IMAGE_DATA zero{};
  // Compares the whole record, so a pointer or count left behind by FreeImageData fails the test.
  return std::memcmp(&image, &zero, sizeof zero) == 0;
}

TEST(ImageData, FreeLeavesADelaysPointerAloneWithoutTheDelaysFlag) {
  IMAGE_DATA image{};
  int aDelays[2] = {1, 2};  // on the stack: freeing it would be caught
  image.pFrameDelays = aDelays;
  image.pPixels = static_cast<BYTE*>(std::malloc(4));
  FreeImageData(&image);
  EXPECT_TRUE(IsZero(image));
  FreeImageData(nullptr);
}

TEST(ImageData, HeaderOnlyCopyKeepsEverythingButThePixels) {
  IMAGE_DATA source = MakeGrid(2, 2, 3, 0);
  source.dwImageFlags |= IMG_PALETTE;
  source.wPaletteCount = 2;
  source.pPalette = static_cast<BYTE*>(std::malloc(6));
  std::memcpy(source.pPalette, "\x01\x02\x03\x04\x05\x06", 6);
  source.dwCacheTime = 77;

  IMAGE_DATA copy{};
  CopyImageData(&source, &copy, FALSE);
  EXPECT_EQ(copy.pPixels, nullptr);
  EXPECT_EQ(copy.dwPixelBytes, 0u);
  EXPECT_EQ(copy.nImageId, 9);
  EXPECT_EQ(copy.wWidth, 2);
  EXPECT_EQ(copy.wFrameCount, 3);
  EXPECT_EQ(copy.dwImageFlags, source.dwImageFlags);
  EXPECT_EQ(copy.dwKey, 0xff00ffu);
  EXPECT_EQ(copy.nSliceWidth, 3);
  EXPECT_EQ(copy.nSliceHeight, -4);
  EXPECT_EQ(copy.nFramesPerRow, 1);
  EXPECT_EQ(copy.dwCacheTime, 0u);
  // Shared blocks would be freed twice, once through each record.
  ASSERT_NE(copy.pPalette, source.pPalette);
  EXPECT_EQ(std::memcmp(copy.pPalette, source.pPalette, 6), 0);
  ASSERT_NE(copy.pFrameDelays, source.pFrameDelays);
  EXPECT_EQ(copy.pFrameDelays[2], 102);

  // A reused target is emptied first; a copy with pixels owns its own.
  CopyImageData(&source, &copy, TRUE);
  ASSERT_NE(copy.pPixels, source.pPixels);
  EXPECT_EQ(std::memcmp(copy.pPixels, source.pPixels, source.dwPixelBytes), 0);
  FreeImageData(&source);
  EXPECT_EQ(copy.pFrameDelays[1], 101);
  FreeImageData(&copy);
}

TEST(ImageData, ExtractTakesTheGridCellOfTheFrame) {
  IMAGE_DATA grid = MakeGrid(3, 2, 8, 4);
  IMAGE_DATA frame = ExtractImageFrame(grid, 5);  // grid column 1, grid row 1
  const DWORD* pPixels = reinterpret_cast<const DWORD*>(frame.pPixels);
  EXPECT_EQ(frame.nImageId, 0);
  EXPECT_EQ(frame.wFrameCount, 1);
  EXPECT_EQ(frame.dwPixelBytes, 3u * 2 * 4);
  EXPECT_EQ(frame.dwImageFlags, IMG_KEY | IMG_ALPHA | IMG_SLICES);
  EXPECT_EQ(frame.pFrameDelays, nullptr);
  EXPECT_EQ(frame.nSliceHeight, -4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pPixels[y * 3 + x], DWORD(5 << 16 | y << 8 | x));
  FreeImageData(&frame);

  // Outside its range the cut is a cleared frame, never a read past the grid.
  grid.dwPixelBytes /= 2;
  // The count now covers 96 bytes, or 24 pixels, while frame 6 starts at pixel 30. The memory
  // behind it still holds non-zero values, so 0 proves that the count was respected.
  frame = ExtractImageFrame(grid, 6);
  EXPECT_EQ(reinterpret_cast<const DWORD*>(frame.pPixels)[0], 0u);
  FreeImageData(&frame);
  // Valid frames are 0 to 7; index 5 is the last pixel of the 3 x 2 result.
  frame = ExtractImageFrame(grid, 8);
  EXPECT_EQ(reinterpret_cast<const DWORD*>(frame.pPixels)[5], 0u);
  FreeImageData(&frame);
  FreeImageData(&grid);
}

}  // namespace
