#include <gtest/gtest.h>

#include "engine/render/ImageDecoderGif.h"
#include "tests/engine/render/ImageTestEncoders.h"

#include <gif_lib.h>

namespace {

using namespace imagetest;

const Bytes PALETTE4 = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};  // black, red, green, blue

GIF_TEST_FRAME Frame(int nLeft, int nTop, int nWidth, int nHeight, Bytes indices) {
  GIF_TEST_FRAME frame;
  frame.nLeft = nLeft;
  frame.nTop = nTop;
  frame.nWidth = nWidth;
  frame.nHeight = nHeight;
  frame.indices = std::move(indices);
  return frame;
}

TEST(ImageDecoderGif, KeepsOneFrameIndexedWithPaletteAndTransparentIndex) {
  GIF_TEST_FRAME frame = Frame(0, 0, 3, 2, {0, 1, 2, 3, 2, 1});
  frame.nTransparent = 2;
  const Bytes file = EncodeGif(3, 2, PALETTE4, 0, {frame});
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wWidth, 3);
  EXPECT_EQ(out->wHeight, 2);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE | IMG_KEY);
  EXPECT_EQ(out->dwKey, 2u);
  EXPECT_EQ(out->pFrameDelays, nullptr);
  ASSERT_EQ(out->wPaletteCount, 4);
  EXPECT_EQ(Bytes(out->pPalette, out->pPalette + 12), PALETTE4);
  EXPECT_EQ(Pixels(out.image), (Bytes{0, 1, 2, 3, 2, 1}));
}

TEST(ImageDecoderGif, DropsTransparentIndexThatNoPixelUsesAndReadsInterlacedRows) {
  Bytes indices;
  for (int y = 0; y < 10; ++y) indices.insert(indices.end(), {BYTE(y % 4), BYTE((y + 1) % 4)});
  GIF_TEST_FRAME frame = Frame(0, 0, 2, 10, indices);
  frame.bInterlace = true;
  frame.nTransparent = 3;
  indices[1] = indices[3] = 0;  // index 3 stays in rows 2, 3, 6, 7 ...
  const Bytes file = EncodeGif(2, 10, PALETTE4, 0, {frame});
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &out.image));
  EXPECT_EQ(Pixels(out.image), frame.indices);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE | IMG_KEY);  // index 3 is used

  GIF_TEST_FRAME unused = Frame(0, 0, 2, 1, {0, 1});
  unused.nTransparent = 3;
  const Bytes plain = EncodeGif(2, 1, PALETTE4, 0, {unused});
  OwnedImage clear;
  ASSERT_TRUE(DecodeGif(plain.data(), plain.size(), &clear.image));
  EXPECT_EQ(clear->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(clear->dwKey, 3u);
}

// Three frames on a 3 x 3 screen sharing one palette and transparent index
// 0: the first fills the screen, the second paints a 2 x 2 corner and is
// cleared to the background afterwards, the third paints one pixel and is
// undone afterwards, the fourth shows what is left.
TEST(ImageDecoderGif, ComposesFramesWithOffsetsTransparencyAndDisposal) {
  GIF_TEST_FRAME first = Frame(0, 0, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  first.nDisposal = DISPOSE_DO_NOT;
  GIF_TEST_FRAME second = Frame(1, 1, 2, 2, {2, 0, 2, 2});
  second.nDisposal = DISPOSE_BACKGROUND;
  second.nDelay = 7;
  GIF_TEST_FRAME third = Frame(0, 0, 1, 1, {3});
  third.nDisposal = DISPOSE_PREVIOUS;
  third.nDelay = 25;
  GIF_TEST_FRAME fourth = Frame(2, 0, 1, 1, {0});
  for (GIF_TEST_FRAME* p : {&first, &second, &third, &fourth}) p->nTransparent = 0;
  const Bytes file = EncodeGif(3, 3, PALETTE4, 1, {first, second, third, fourth});
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wFrameCount, 4);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE | IMG_KEY | IMG_DELAYS);
  EXPECT_EQ(out->dwKey, 0u);
  ASSERT_NE(out->pFrameDelays, nullptr);
  EXPECT_EQ(std::vector<int>(out->pFrameDelays, out->pFrameDelays + 4), (std::vector<int>{40, 70, 250, 40}));
  const Bytes expected = {
      1, 1, 1, 1, 1, 1, 1, 1, 1,  // the first frame
      1, 1, 1, 1, 2, 1, 1, 2, 2,  // the corner over it, its index 0 showing what is below
      3, 1, 1, 1, 0, 0, 1, 0, 0,  // the corner cleared to transparent, one pixel painted
      1, 1, 1, 1, 0, 0, 1, 0, 0,  // that pixel undone; the fourth frame paints nothing
  };
  EXPECT_EQ(Pixels(out.image), expected);
}

TEST(ImageDecoderGif, GivesBgraWhenFramesHaveColoursOfTheirOwn) {
  GIF_TEST_FRAME first = Frame(0, 0, 2, 1, {1, 2});
  GIF_TEST_FRAME second = Frame(1, 0, 2, 1, {0, 1});  // the second pixel lies off the screen
  second.localPalette = {9, 8, 7, 6, 5, 4};
  second.nTransparent = 1;
  const Bytes file = EncodeGif(2, 1, PALETTE4, 0, {first, second});
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_ALPHA | IMG_DELAYS);
  EXPECT_EQ(out->pPalette, nullptr);
  EXPECT_EQ(Pixels(out.image), (Bytes{0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255, 7, 8, 9, 255}));
}

TEST(ImageDecoderGif, FillsUnpaintedScreenWithBackgroundAndTakesFileWithoutTrailer) {
  GIF_TEST_FRAME frame = Frame(1, 0, 1, 1, {1});
  frame.bControl = false;
  Bytes file = EncodeGif(2, 1, PALETTE4, 3, {frame});
  ASSERT_EQ(file.back(), 0x3b);
  file.pop_back();
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(Pixels(out.image), (Bytes{3, 1}));
}

// A 1 x 1 file by hand (an encoder will not write one without colours),
// with and without a global colour table of two entries.
Bytes OnePixelGif(bool bColours) {
  Bytes file = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, BYTE(bColours ? 0x80 : 0), 0, 0};
  if (bColours) AppendBytes(&file, {0, 0, 0, 255, 255, 255});
  // The image: code size 2, then the codes clear, 0, end in 3 bits each.
  AppendBytes(&file, {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
  return file;
}

TEST(ImageDecoderGif, RefusesFrameWithoutColourTable) {
  const Bytes coloured = OnePixelGif(true);
  OwnedImage out;
  ASSERT_TRUE(DecodeGif(coloured.data(), coloured.size(), &out.image));
  EXPECT_EQ(Pixels(out.image), Bytes{0});
  const Bytes colourless = OnePixelGif(false);
  OwnedImage refused;
  EXPECT_FALSE(DecodeGif(colourless.data(), colourless.size(), &refused.image));
  EXPECT_TRUE(IsZero(refused.image));
}

}  // namespace
