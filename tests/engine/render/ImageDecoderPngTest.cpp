/*
 * Builds small PNG pictures in memory, encodes them with EncodePng and checks the record that
 * DecodePng fills in. Palette pictures must stay indexed: one byte per pixel, or index and alpha
 * in turn when a single key index cannot express the transparency. The other colour types must
 * come out as BGRA, four bytes per pixel, with a transparent colour reported as a key. PaletteSpec
 * and ColourSpec make the pictures, while PaletteIndexAt and the bytes ColourSpec appends give the
 * expected pixels, so each pair must change together.
 */
#include <gtest/gtest.h>

#include "engine/render/ImageDecoderPng.h"
#include "tests/engine/render/ImageTestEncoders.h"

namespace {

using namespace imagetest;

// A 4-bit palette image of 5 x 3 pixels: indices i % 5, packed two a byte.
PNG_SPEC PaletteSpec(Bytes paletteAlpha) {
  PNG_SPEC spec;
  spec.nWidth = 5;
  spec.nHeight = 3;
  spec.nColourType = PNG_COLOR_TYPE_PALETTE;
  spec.nDepth = 4;
  spec.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  spec.paletteAlpha = std::move(paletteAlpha);
  for (int y = 0; y < 3; ++y) {
    const int a[5] = {(y) % 5, (y + 1) % 5, (y + 2) % 5, (y + 3) % 5, (y + 4) % 5};
    // The left pixel of a pair takes the high four bits, and the fifth pixel leaves the low four
    // bits of its byte as padding, since each PNG row starts on a new byte. Row 0 holds indices 0
    // to 4 and packs to 0x01, 0x23, 0x40.
    spec.rows.insert(spec.rows.end(), {BYTE(a[0] << 4 | a[1]), BYTE(a[2] << 4 | a[3]), BYTE(a[4] << 4)});
  }
  return spec;
}

// Repeats the index rule of PaletteSpec, whose a[x] in row y is (y + x) % 5.
BYTE PaletteIndexAt(int x, int y) { return BYTE((x + y) % 5); }

// The alpha list stops at entry 2, and PNG takes entries past its end as opaque. So exactly one
// entry is clear and none is partial, which a key index can express: the pixels stay at one byte
// each, 5 * 3 = 15.
TEST(ImageDecoderPng, KeepsPaletteImageIndexedWithItsTransparentIndex) {
  const Bytes file = EncodePng(PaletteSpec({255, 255, 0}));
  OwnedImage out;
  ASSERT_TRUE(DecodePng(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wWidth, 5);
  EXPECT_EQ(out->wHeight, 3);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE | IMG_KEY);
  EXPECT_EQ(out->dwKey, 2u);
  ASSERT_EQ(out->wPaletteCount, 5);
  EXPECT_EQ(Bytes(out->pPalette, out->pPalette + 15), PaletteSpec({}).palette);
  ASSERT_EQ(out->dwPixelBytes, 15u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out->pPixels[y * 5 + x], PaletteIndexAt(x, y)) << x << "," << y;
}

// A key can name just one index and has no half-clear state, so the record carries alpha per pixel
// and no key. Each pixel takes two bytes, its index first, which makes 15 * 2 = 30.
TEST(ImageDecoderPng, GivesIndexAndAlphaPerPixelForPartialPaletteAlpha) {
  const Bytes alpha = {255, 128, 0, 0};  // two clear entries, one half
  const Bytes file = EncodePng(PaletteSpec(alpha));
  OwnedImage out;
  ASSERT_TRUE(DecodePng(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE | IMG_ALPHA);
  EXPECT_EQ(out->dwKey, IMG_NO_INDEX);
  ASSERT_EQ(out->dwPixelBytes, 30u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const BYTE index = PaletteIndexAt(x, y);
      EXPECT_EQ(out->pPixels[(y * 5 + x) * 2], index);
      // Index 4 lies past the four alpha entries and must read as opaque.
      EXPECT_EQ(out->pPixels[(y * 5 + x) * 2 + 1], index < alpha.size() ? alpha[index] : 255);
    }
}

// The pixels use indices 0 to 4 only. A clear entry 5 therefore makes no pixel transparent:
// IMG_KEY is left out, though dwKey still names the entry. A palette without alpha gives
// IMG_NO_INDEX instead.
TEST(ImageDecoderPng, DropsTransparentIndexThatNoPixelUsesAndKeepsNoneAs256) {
  PNG_SPEC spec = PaletteSpec({255, 255, 255, 255, 255, 0});  // entry 5 is never drawn
  // A sixth colour, because PNG allows no more alpha entries than palette entries.
  spec.palette.insert(spec.palette.end(), {1, 2, 3});
  const Bytes unused = EncodePng(spec);
  OwnedImage out;
  ASSERT_TRUE(DecodePng(unused.data(), unused.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(out->dwKey, 5u);

  const Bytes opaque = EncodePng(PaletteSpec({}));
  OwnedImage plain;
  ASSERT_TRUE(DecodePng(opaque.data(), opaque.size(), &plain.image));
  EXPECT_EQ(plain->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(plain->dwKey, IMG_NO_INDEX);
}

// The same 4 x 3 picture stored in each colour type, expected as BGRA.
struct COLOUR_CASE {
  const char* pszName;
  int nColourType;
  int nDepth;
  bool bInterlace;
  DWORD dwFlags;
};

// Stays within a byte for the 4 x 3 picture: the largest value is 3 * 60 + 2 * 20 + 3 * 7 = 241.
// Each channel differs by 7, so swapped channels show up.
BYTE Sample(int x, int y, int c) { return BYTE(x * 60 + y * 20 + c * 7); }

PNG_SPEC ColourSpec(const COLOUR_CASE& c, Bytes* pExpected) {
  PNG_SPEC spec;
  spec.nWidth = 4;
  spec.nHeight = 3;
  spec.nColourType = c.nColourType;
  spec.nDepth = c.nDepth;
  spec.bInterlace = c.bInterlace;
  // The colour type is a set of bits, so grey and alpha are read from its masks rather than from a
  // list of types.
  const bool bGrey = (c.nColourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool bAlpha = (c.nColourType & PNG_COLOR_MASK_ALPHA) != 0;
  for (int y = 0; y < 3; ++y) {
    BYTE packed = 0;
    for (int x = 0; x < 4; ++x) {
      const BYTE r = Sample(x, y, 0), g = bGrey ? r : Sample(x, y, 1), b = bGrey ? r : Sample(x, y, 2);
      const BYTE a = bAlpha ? Sample(x, y, 3) : 255;
      if (c.nDepth == 2) {  // grey, two bits: levels 0..3 read as 0, 85, 170, 255
        const BYTE level = BYTE((x + y) % 4);
        // The leftmost pixel takes the top two bits. Row 0 has levels 0, 1, 2, 3 and packs to
        // 0x1b; four pixels fill the byte exactly.
        packed = BYTE(packed | level << (6 - 2 * x));
        pExpected->insert(pExpected->end(), {BYTE(level * 85), BYTE(level * 85), BYTE(level * 85), 255});
        continue;
      }
      const Bytes samples = bGrey ? (bAlpha ? Bytes{r, a} : Bytes{r}) : (bAlpha ? Bytes{r, g, b, a} : Bytes{r, g, b});
      for (BYTE s : samples) {
        spec.rows.push_back(s);
        // PNG stores the high byte first, so the sample becomes s * 256 + 255.
        if (c.nDepth == 16) spec.rows.push_back(0xff);
      }
      // 16-bit samples round to 8 bits: s * 256 + 255 is s + 1 below 127.
      auto eight = [&](BYTE s) { return c.nDepth == 16 ? BYTE(((s * 256 + 255) * 255 + 32767) / 65535) : s; };
      pExpected->insert(pExpected->end(), {eight(b), eight(g), eight(r), bAlpha ? eight(a) : a});
    }
    if (c.nDepth == 2) spec.rows.push_back(packed);
  }
  return spec;
}

TEST(ImageDecoderPng, DecodesEveryColourTypeToBgra) {
  const COLOUR_CASE cases[] = {
      {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0},
      {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, IMG_ALPHA},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, false, 0},
      {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, IMG_ALPHA},
      {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, 0},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16, false, IMG_ALPHA},
      {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, 0},
      {"interlaced rgba", PNG_COLOR_TYPE_RGBA, 8, true, IMG_ALPHA},
  };
  // Interlacing changes neither the rows nor the expected bytes that ColourSpec makes, so the
  // interlaced case must decode to the same picture as plain RGBA.
  for (const COLOUR_CASE& c : cases) {
    SCOPED_TRACE(c.pszName);
    Bytes expected;
    const Bytes file = EncodePng(ColourSpec(c, &expected));
    OwnedImage out;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), &out.image));
    EXPECT_EQ(out->dwImageFlags, c.dwFlags);
    EXPECT_EQ(out->wWidth, 4);
    EXPECT_EQ(out->wHeight, 3);
    EXPECT_EQ(out->pPalette, nullptr);
    ASSERT_EQ(out->dwPixelBytes, expected.size());
    EXPECT_EQ(Bytes(out->pPixels, out->pPixels + out->dwPixelBytes), expected);
  }
}

TEST(ImageDecoderPng, TurnsTransparentColourIntoKeyWithClearKeyedPixels) {
  for (int nDepth : {8, 16}) {
    SCOPED_TRACE(nDepth);
    PNG_SPEC spec;
    spec.nWidth = 3;
    spec.nHeight = 1;
    spec.nDepth = nDepth;
    const int nUnit = nDepth / 8;
    const BYTE colours[3][3] = {{1, 2, 3}, {200, 100, 50}, {1, 2, 4}};
    for (const auto& colour : colours)
      for (BYTE s : colour) {
        spec.rows.push_back(s);
        if (nUnit == 2) spec.rows.push_back(7);
      }
    spec.bKey = true;
    // 16 bits: the key must match the whole sample, so only pixel 0 is clear.
    spec.key.red = png_uint_16(nUnit == 2 ? 0x0107 : 1);
    // The low byte 7 matches the one pushed after each sample above.
    spec.key.green = png_uint_16(nUnit == 2 ? 0x0207 : 2);
    spec.key.blue = png_uint_16(nUnit == 2 ? 0x0307 : 3);
    const Bytes file = EncodePng(spec);
    OwnedImage out;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), &out.image));
    EXPECT_EQ(out->dwImageFlags, IMG_KEY);
    // Red is the lowest byte of the key and blue the third. The 16-bit key is reduced to 8 bits as
    // well: 0x0107 gives 1.
    EXPECT_EQ(out->dwKey, 0x030201u);
    ASSERT_EQ(out->dwPixelBytes, 12u);
    // 16 bits: 200 * 256 + 7 rounds to 199.
    const BYTE bRed = nUnit == 2 ? 199 : 200;
    // The keyed pixel keeps its colour and only its alpha becomes 0. The last pixel differs from
    // the key in blue alone and stays opaque.
    EXPECT_EQ(Bytes(out->pPixels, out->pPixels + 12), (Bytes{3, 2, 1, 0, 50, 100, bRed, 255, 4, 2, 1, 255}));
  }
}

TEST(ImageDecoderPng, DropsKeyColourThatNoPixelHasButKeepsItsValue) {
  PNG_SPEC spec;
  spec.nWidth = 2;
  spec.nHeight = 1;
  spec.rows = {1, 2, 3, 4, 5, 6};
  spec.bKey = true;
  spec.key.red = 1;
  spec.key.green = 2;
  // Red and green match the first pixel but blue is 4 against 3, so no pixel equals the whole key
  // and IMG_KEY must not be set.
  spec.key.blue = 4;
  const Bytes file = EncodePng(spec);
  OwnedImage out;
  ASSERT_TRUE(DecodePng(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->dwImageFlags, 0u);
  EXPECT_EQ(out->dwKey, 0x040201u);
  EXPECT_EQ(Bytes(out->pPixels, out->pPixels + 8), (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
}

}  // namespace
