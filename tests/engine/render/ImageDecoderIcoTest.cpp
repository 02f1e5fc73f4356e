#include <gtest/gtest.h>

#include "engine/render/ImageDecoderIco.h"
#include "engine/render/ImageDecoderPng.h"
#include "engine/render/ImageDecoderWbmp.h"
#include "tests/engine/render/ImageTestEncoders.h"

namespace {

using namespace imagetest;

void Put16(Bytes* p, unsigned n) { AppendBytes(p, {BYTE(n), BYTE(n >> 8)}); }
void Put32(Bytes* p, DWORD n) { AppendBytes(p, {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)}); }

// An icon file of the given images, the directory first.
Bytes IconFile(const std::vector<Bytes>& images) {
  Bytes file;
  Put16(&file, 0);
  Put16(&file, 1);
  Put16(&file, unsigned(images.size()));
  DWORD dwOffset = DWORD(6 + 16 * images.size());
  for (const Bytes& image : images) {
    AppendBytes(&file, {0, 0, 0, 0});
    Put16(&file, 1);
    Put16(&file, 32);
    Put32(&file, DWORD(image.size()));
    Put32(&file, dwOffset);
    dwOffset += DWORD(image.size());
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

// A bitmap icon image: its header, palette, colour rows and mask rows, the
// rows bottom first as the format stores them.
Bytes IconBitmap(int nWidth, int nHeight, int nBitCount, const Bytes& palette, const Bytes& colourRows,
                 const Bytes& maskRows) {
  Bytes image;
  Put32(&image, 40);
  Put32(&image, DWORD(nWidth));
  Put32(&image, DWORD(nHeight * 2));
  Put16(&image, 1);
  Put16(&image, unsigned(nBitCount));
  Put32(&image, 0);
  Put32(&image, DWORD(colourRows.size() + maskRows.size()));
  Put32(&image, 0);
  Put32(&image, 0);
  Put32(&image, DWORD(palette.size() / 4));
  Put32(&image, 0);
  for (const Bytes* p : {&palette, &colourRows, &maskRows}) image.insert(image.end(), p->begin(), p->end());
  return image;
}

// 3 x 2 pixels, 8 bits per pixel, three colours; the mask clears the
// top-right and bottom-left pixels. Rows are padded to 4 bytes.
Bytes PaletteIcon() {
  const Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
  const Bytes colour = {2, 1, 0, 0, /* top: */ 0, 1, 7, 0};  // index 7 lies past the palette
  const Bytes mask = {0x80, 0, 0, 0, /* top: */ 0x20, 0, 0, 0};
  return IconBitmap(3, 2, 8, palette, colour, mask);
}

TEST(ImageDecoderIco, DecodesBitmapIconWithPaletteAndMaskToBgra) {
  const Bytes file = IconFile({PaletteIcon()});
  OwnedImage out;
  ASSERT_TRUE(DecodeIco(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wWidth, 3);
  EXPECT_EQ(out->wHeight, 2);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(out->dwImageFlags, IMG_ALPHA);
  const Bytes expected = {10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 0,  // top row
                          70, 80, 90, 0, 40, 50, 60, 255, 10, 20, 30, 255};
  EXPECT_EQ(Pixels(out.image), expected);
}

TEST(ImageDecoderIco, TakesAlphaOfThirtyTwoBitIconAndOnlyTheFirstImage) {
  const Bytes colour = {1, 2, 3, 0x80, 4, 5, 6, 0, /* top: */ 7, 8, 9, 255, 10, 11, 12, 1};
  const Bytes mask = {0xc0, 0, 0, 0, 0xc0, 0, 0, 0};  // ignored: the image has alpha of its own
  const Bytes file = IconFile({IconBitmap(2, 2, 32, {}, colour, mask), PaletteIcon()});
  OwnedImage out;
  ASSERT_TRUE(DecodeIco(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wWidth, 2);
  EXPECT_EQ(Pixels(out.image), (Bytes{7, 8, 9, 255, 10, 11, 12, 1, 1, 2, 3, 0x80, 4, 5, 6, 0}));
}

// A 32-bit image may leave its mask out: its alpha channel decides, and
// with no alpha either every pixel shows. Other depths need their mask.
TEST(ImageDecoderIco, DecodesThirtyTwoBitIconWithoutMaskByItsAlpha) {
  const Bytes colour = {1, 2, 3, 0x80, 4, 5, 6, 0, /* top: */ 7, 8, 9, 255, 10, 11, 12, 1};
  const Bytes file = IconFile({IconBitmap(2, 2, 32, {}, colour, {})});
  OwnedImage out;
  ASSERT_TRUE(DecodeIco(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_ALPHA);
  EXPECT_EQ(Pixels(out.image), (Bytes{7, 8, 9, 255, 10, 11, 12, 1, 1, 2, 3, 0x80, 4, 5, 6, 0}));

  const Bytes noAlpha = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  const Bytes opaque = IconFile({IconBitmap(2, 2, 32, {}, noAlpha, {})});
  OwnedImage shown;
  ASSERT_TRUE(DecodeIco(opaque.data(), opaque.size(), &shown.image));
  EXPECT_EQ(Pixels(shown.image), (Bytes{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));

  const Bytes rgb = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const Bytes unmasked = IconFile({IconBitmap(2, 2, 24, {}, rgb, {})});
  OwnedImage refused;
  EXPECT_FALSE(DecodeIco(unmasked.data(), unmasked.size(), &refused.image));
}

TEST(ImageDecoderIco, DecodesPngIconAsThePngItHolds) {
  PNG_SPEC spec;
  spec.nWidth = 2;
  spec.nHeight = 1;
  spec.nColourType = PNG_COLOR_TYPE_RGBA;
  spec.rows = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes png = EncodePng(spec);
  const Bytes file = IconFile({png});
  OwnedImage out;
  ASSERT_TRUE(DecodeIco(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_ALPHA);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(Pixels(out.image), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(ImageDecoderIco, RefusesDamagedDirectoriesAndImages) {
  const Bytes good = IconFile({PaletteIcon()});
  const size_t IMAGE = 22;  // offset of the image after a one-entry directory
  struct CASE {
    const char* pszName;
    size_t nOffset;
    BYTE bValue;
  } const cases[] = {
      {"type", 2, 3},          {"no images", 4, 0},           {"size past the end", 14, 0xff},
      {"offset past the end", 19, 1}, {"16 bits per pixel", IMAGE + 14, 16}, {"compressed", IMAGE + 16, 1},
      {"header size", IMAGE, 12},     {"palette larger than 8 bits allow", IMAGE + 33, 1},
  };
  for (const CASE& c : cases) {
    Bytes file = good;
    file[c.nOffset] = c.bValue;
    OwnedImage out;
    EXPECT_FALSE(DecodeIco(file.data(), file.size(), &out.image)) << c.pszName;
    EXPECT_TRUE(IsZero(out.image));
  }
  // The mask rows cut short: the directory is fixed up so only the image is.
  Bytes cut = good;
  cut.pop_back();
  cut[14] = BYTE(cut[14] - 1);
  OwnedImage out;
  EXPECT_FALSE(DecodeIco(cut.data(), cut.size(), &out.image));
  EXPECT_FALSE(DecodeIco(good.data(), 21, &out.image));
}

TEST(ImageDecoderWbmp, DecodesBitsAsBlackAndWhitePaletteIndices) {
  // 10 x 2, width and height as header numbers; 130 wide needs two bytes.
  const Bytes file = {0, 0, 10, 2, 0b10110000, 0b01000000, 0b01111111, 0b11000000};
  OwnedImage out;
  ASSERT_TRUE(DecodeWbmp(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wWidth, 10);
  EXPECT_EQ(out->wHeight, 2);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(out->dwKey, IMG_NO_INDEX);
  ASSERT_EQ(out->wPaletteCount, 2);
  EXPECT_EQ(Bytes(out->pPalette, out->pPalette + 6), (Bytes{0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(Pixels(out.image), (Bytes{1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  Bytes wide = {0, 0x80, 0x7f /* extension header */, 0x81, 0x02, 1};
  wide.resize(wide.size() + 17, 0xff);
  OwnedImage wideOut;
  ASSERT_TRUE(DecodeWbmp(wide.data(), wide.size(), &wideOut.image));
  EXPECT_EQ(wideOut->wWidth, 130);
  EXPECT_EQ(wideOut->pPixels[129], 1);
}

TEST(ImageDecoderWbmp, RefusesOtherTypesCutRowsAndEndlessNumbers) {
  const Bytes cases[] = {
      {1, 0, 1, 1, 0},                    // type 1
      {0, 0, 10, 2, 0, 0, 0},             // a row byte missing
      {0, 0, 0x81, 0x81, 0x81, 0x81},     // a number that never ends
      {0, 0, 0, 1},                       // no width
      {0, 0x80, 0x80},                    // an extension header that never ends
      {},
  };
  for (const Bytes& file : cases) {
    OwnedImage out;
    EXPECT_FALSE(DecodeWbmp(file.data(), file.size(), &out.image)) << file.size();
    EXPECT_TRUE(IsZero(out.image));
  }
}

}  // namespace
