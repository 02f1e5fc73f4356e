/*
 * Exercises an image reference that reads a shared image record through a current frame and a
 * source rectangle. The tests attach a reference to an owned image, then change the frame, or the
 * record behind its back, and check what the readers answer. Frame changes also leave a flag in
 * the shared record, which has to be cleared before the next check can mean anything. Missing
 * images, bad coordinates and short buffers must give defaults instead of reads.
 */
#include "engine/core/ImageRef.h"

#include "SceneKit.h"

#include <gtest/gtest.h>

namespace {

// The reference goes on reading the record inside owned: later changes to its pixels, sizes or id
// are seen through it. So owned must outlive the reference.
CImageRef RefTo(OwnedImage& owned) {
  CImageRef ref;
  IMAGE_INFO info = owned.Info();
  ref.SetImageInfo(&info);
  return ref;
}

TEST(ImageRef, WithoutImageEveryReaderAnswersItsDefault) {
  CImageRef ref;
  EXPECT_EQ(ref.GetColourKey(), 0xff00ffu);
  EXPECT_EQ(ref.GetFrameCount(), 0);
  EXPECT_EQ(ref.GetFrameDelay(3), 0);
  EXPECT_EQ(ref.GetTotalDelay(), 0);
  EXPECT_EQ(ref.AlphaHitTest(0, 0), 0);
  EXPECT_EQ(ref.GetPixelAlpha(0, 0), 0);
  EXPECT_EQ(ref.GetPixelColour(0, 0), 0u);
  EXPECT_EQ(ref.GetSliceWidth(), 0);
  EXPECT_EQ(ref.SetFrame(2), 0);
  EXPECT_EQ(ref.NextFrame(), 0);
  // The start frame comes back untouched, as there is no frame count to wrap it with.
  EXPECT_EQ(ref.SetFrameAtTime(500, 4), 4);
  EXPECT_EQ(ref.IsValid(), 0);
  EXPECT_EQ(ref.GetReserved(), nullptr);
}

TEST(ImageRef, OneFrameImageKeepsItsFrame) {
  OwnedImage owned(4, 4, 1, {100});
  CImageRef ref = RefTo(owned);
  // With one frame the call returns 0, not that frame's delay of 100.
  EXPECT_EQ(ref.SetFrame(5), 0);
  EXPECT_EQ(ref.NextFrame(), 0);
  EXPECT_EQ(ref.SetFrameAtTime(250, 3), 3);
  EXPECT_EQ(ref.GetFrame(), 0);
}

TEST(ImageRef, FrameAtTimePlaysFromTheStartFrameAndLoops) {
  OwnedImage owned(2, 2, 3, {100, 200, 300});
  CImageRef ref = RefTo(owned);
  // Starting at frame 1, it shows for 0 to 199, frame 2 for 200 to 499 and frame 0 for 500 to 599.
  // Then the 600 ms loop repeats: 850 - 600 = 250 falls in frame 2.
  const struct {
    DWORD dwElapsed;
    int nFrame;
  } cases[] = {{0, 1}, {199, 1}, {250, 2}, {550, 0}, {600, 1}, {850, 2}};
  for (const auto& c : cases) {
    ref.SetFrameAtTime(c.dwElapsed, 1);
    EXPECT_EQ(ref.GetFrame(), c.nFrame) << "t=" << c.dwElapsed;
  }
  EXPECT_EQ(ref.GetTotalDelay(), 600);
}

TEST(ImageRef, FrameAtTimeWithoutDelaysChangesNothing) {
  OwnedImage owned(2, 2, 3, {0, 0, 0});
  CImageRef ref = RefTo(owned);
  // A total of 0 leaves no loop to divide the time by, so the start frame is returned but not made
  // current.
  EXPECT_EQ(ref.SetFrameAtTime(1234, 2), 2);
  EXPECT_EQ(ref.GetFrame(), 0);
  OwnedImage bare(2, 2, 3);  // no delays at all
  CImageRef bareRef = RefTo(bare);
  EXPECT_EQ(bareRef.SetFrameAtTime(1234, 1), 1);
  EXPECT_EQ(bareRef.GetFrame(), 0);
}

TEST(ImageRef, SetFrameWrapsAndMarksOnlyARealChange) {
  OwnedImage owned(2, 2, 3, {100, 200, 300});
  CImageRef ref = RefTo(owned);
  // 7 wraps to frame 1, and the result is that frame's delay. A negative index wraps from the end,
  // so -1 below means frame 2.
  EXPECT_EQ(ref.SetFrame(7), 200);
  EXPECT_EQ(ref.GetFrame(), 1);
  EXPECT_TRUE(owned.image.dwImageFlags & IMG_FRAME_CHANGED);
  ref.ClearFrameChanged();
  ref.SetFrame(1);
  EXPECT_FALSE(owned.image.dwImageFlags & IMG_FRAME_CHANGED);
  EXPECT_EQ(ref.SetFrame(-1), 300);
  EXPECT_EQ(ref.GetFrame(), 2);
  ref.ClearFrameChanged();
  // Unlike SetFrame, NextFrame moves from frame 2 to 0 without setting the changed flag.
  EXPECT_EQ(ref.NextFrame(), 100);
  EXPECT_EQ(ref.GetFrame(), 0);
  EXPECT_FALSE(owned.image.dwImageFlags & IMG_FRAME_CHANGED);
}

TEST(ImageRef, AlphaHitTestUsesTheSourceRectangleAndTheCurrentFrame) {
  OwnedImage owned(4, 4, 2);
  owned.SetAlpha(1, 3, 2, 1);  // frame 1, pixel (3, 2): the faintest alpha counts
  CImageRef ref = RefTo(owned);
  IMAGE_INFO info = owned.Info();
  info.nSrcX = 2;
  info.nSrcY = 1;
  info.nSrcWidth = 2;
  info.nSrcHeight = 2;
  ref.SetImageInfo(&info);
  // Local (1, 1) plus the source offset (2, 1) is pixel (3, 2), which is still transparent in
  // frame 0.
  EXPECT_EQ(ref.AlphaHitTest(1, 1), 0);
  ref.SetFrame(1);
  EXPECT_EQ(ref.AlphaHitTest(1, 1), 1);
  EXPECT_EQ(ref.AlphaHitTest(2, 0), 0);  // x = nSrcWidth lies outside
  EXPECT_EQ(ref.AlphaHitTest(-1, 1), 0);
  // GetPixelAlpha takes frame coordinates, without the source offset.
  EXPECT_EQ(ref.GetPixelAlpha(3, 2), 1);
}

TEST(ImageRef, KeyedPaletteIndexIsNoHit) {
  OwnedImage owned(2, 1, 1);
  owned.image.dwImageFlags = IMG_PALETTE | IMG_KEY;
  // For a palette image the key is compared with the pixel's index, not with a colour.
  owned.image.dwKey = 5;
  owned.image.pPixels[0] = 5;
  owned.image.pPixels[1] = 1;
  owned.image.pPalette = static_cast<BYTE*>(std::calloc(6, 1));
  owned.image.wPaletteCount = 2;
  owned.image.pPalette[3] = 0x10;  // entry 1: red 0x10, green 0x20, blue 0x30
  owned.image.pPalette[4] = 0x20;
  owned.image.pPalette[5] = 0x30;
  CImageRef ref = RefTo(owned);
  EXPECT_EQ(ref.AlphaHitTest(0, 0), 0);
  EXPECT_EQ(ref.AlphaHitTest(1, 0), 1);
  EXPECT_EQ(ref.GetPixelAlpha(0, 0), 0);
  EXPECT_EQ(ref.GetPixelAlpha(1, 0), 255);
  EXPECT_EQ(ref.GetPixelColour(1, 0), 0x302010u);
  EXPECT_EQ(ref.GetPixelColour(0, 0), 0u);  // index 5 lies beyond the two entries
}

TEST(ImageRef, TrueColourPixelReadsRedIntoTheLowByte) {
  OwnedImage owned(2, 2, 1);
  BYTE* p = owned.image.pPixels + (1 * 2 + 1) * 4;  // (1, 1)
  p[0] = 0x30;  // blue
  p[1] = 0x20;  // green
  p[2] = 0x10;  // red
  p[3] = 0x80;
  CImageRef ref = RefTo(owned);
  EXPECT_EQ(ref.GetPixelColour(1, 1), 0x302010u);
  EXPECT_EQ(ref.GetPixelAlpha(1, 1), 0x80);
}

TEST(ImageRef, GridFramesAreAddressedByColumnAndRow) {
  // Five frames of 2 x 2 in a grid three frames wide: frame 4 sits in grid
  // column 1 of grid row 1.
  OwnedImage owned(2, 2, 5);
  owned.image.nFramesPerRow = 3;
  std::free(owned.image.pPixels);
  owned.image.dwPixelBytes = 2 * 2 * 6 * 4;
  owned.image.pPixels = static_cast<BYTE*>(std::calloc(owned.image.dwPixelBytes, 1));
  // This is pixel 3 * 6 + 2 = 20. Reading the frames as one stacked column would give (4 * 2 + 1)
  // * 2 = 18, whose alpha is 0.
  const size_t nIndex = (1 * 2 + 1) * (2 * 3) + 1 * 2 + 0;  // frame 4, pixel (0, 1)
  owned.image.pPixels[nIndex * 4 + 3] = 200;
  CImageRef ref = RefTo(owned);
  ref.SetFrame(4);
  EXPECT_EQ(ref.GetPixelAlpha(0, 1), 200);
  EXPECT_EQ(ref.AlphaHitTest(0, 1), 1);
  EXPECT_EQ(ref.AlphaHitTest(1, 1), 0);
}

TEST(ImageRef, PixelReadersAnswerZeroOutsideTheFrameOrTheBuffer) {
  OwnedImage owned(3, 3, 2);
  // With every alpha at 255, a 0 can only come from a bounds check. Unchecked, (3, 0) would read
  // pixel (0, 1), and (0, 3) the first pixel of frame 1.
  for (DWORD i = 3; i < owned.image.dwPixelBytes; i += 4) owned.image.pPixels[i] = 255;
  CImageRef ref = RefTo(owned);
  EXPECT_EQ(ref.GetPixelAlpha(2, 2), 255);
  EXPECT_EQ(ref.GetPixelAlpha(3, 0), 0);
  EXPECT_EQ(ref.GetPixelAlpha(0, 3), 0);
  EXPECT_EQ(ref.GetPixelAlpha(-1, 0), 0);
  EXPECT_EQ(ref.GetPixelColour(0, -7), 0u);
  // A buffer shorter than its header says: the second frame is not there.
  owned.image.dwPixelBytes = 3 * 3 * 4;
  // Frame 1 starts at byte 36, exactly where the shortened buffer ends.
  ref.SetFrame(1);
  EXPECT_EQ(ref.GetPixelAlpha(0, 0), 0);
  EXPECT_EQ(ref.AlphaHitTest(0, 0), 0);
}

TEST(ImageRef, ReferenceIsStaleOnceTheRecordHoldsAnotherImage) {
  OwnedImage owned(2, 2, 1);
  CImageRef ref = RefTo(owned);
  EXPECT_EQ(ref.IsValid(), 1);
  // Only the id changes here, so the record's address alone does not keep a reference valid.
  owned.image.nImageId = 8;
  EXPECT_EQ(ref.IsValid(), 0);
}

}  // namespace
