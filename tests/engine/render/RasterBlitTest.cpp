/*
 * Checks the software blitters pixel by pixel on small canvases, with expected values worked out
 * from the blending arithmetic. Colours are written 0xAARRGGBB, palettes hold red, green, blue
 * triples, and palette sources with alpha are pairs of index and alpha. The tests go from clipping
 * through blending, masks and mattes to rotation, smooth sampling and inversion. Most blends end
 * in a shift by 8 instead of a division by 255, so even an opaque pixel can land one step darker;
 * the expected values depend on that rounding.
 */
#include <gtest/gtest.h>

#include "engine/render/RasterBlit.h"
#include "engine/render/RasterPixel.h"

#include <vector>

namespace {

// Passing this value means no matte. Other mattes carry an alpha threshold in the top byte and a
// colour below it with blue highest and red lowest, the reverse of the pixels' order.
constexpr DWORD NO_MATTE = 0xff00ff;

// A target surface filled with one pixel value.
struct Canvas {
  int w, h;
  std::vector<DWORD> pixels;
  Canvas(int nWidth, int nHeight, DWORD fill) : w(nWidth), h(nHeight), pixels(size_t(nWidth) * nHeight, fill) {}
  // No bounds check: x and y must lie inside the canvas.
  DWORD& At(int x, int y) { return pixels[size_t(y) * w + x]; }
  RECT Full() const { return RECT{0, 0, w, h}; }
  // The surface points into the vector, so it is valid only as long as the canvas is.
  RASTER_SURFACE Surface() { return RASTER_SURFACE{pixels.data(), w, h, 4, 0}; }
  // A pixel drawn in the fill's own value is not counted, so a source must differ from the fill
  // for the count to mean pixels written.
  int CountNot(DWORD value) const {
    int n = 0;
    for (DWORD p : pixels) n += p != value;
    return n;
  }
};

TEST(RasterBlit, UnrotatedClipsOnEverySide) {
  // A 4 x 4 source whose pixels name their position (opaque).
  std::vector<DWORD> source(16);
  // The opaque alpha keeps even pixel 0 different from the empty canvas.
  for (int i = 0; i < 16; ++i) source[i] = 0xff000000 | DWORD(i);
  struct Case {
    int x, y;
    RECT clip;
    int nWritten;
  };
  // In the first case the source covers columns 2 to 5 and the clip begins at 5, so one column of
  // four rows is left. In the last, a source at 8 has two columns and two rows inside the 10 x 10
  // target, although the clip would allow all four.
  const Case cases[] = {
      {2, 5, {5, 0, 10, 10}, 1 * 4},   // left: 3 columns cut off
      {5, 2, {0, 5, 10, 10}, 4 * 1},   // top: 3 rows cut off
      {7, 0, {0, 0, 9, 10}, 2 * 4},    // right
      {0, 7, {0, 0, 10, 8}, 4 * 1},    // bottom
      {-4, 0, {0, 0, 10, 10}, 0},      // wholly left
      {0, -4, {0, 0, 10, 10}, 0},      // wholly above
      {10, 0, {0, 0, 10, 10}, 0},      // beyond the right edge
      {0, 10, {0, 0, 10, 10}, 0},      // beyond the bottom
      {8, 8, {0, 0, 100, 100}, 2 * 2}, // the target's own edge clips too
  };
  for (const Case& c : cases) {
    Canvas canvas(10, 10, 0);
    BlitKeyed32(canvas.Surface(), POINT{c.x, c.y}, c.clip, ReadOnlySurface(source.data(), 4, 4, 4),
                RASTER_RECT{0, 0, 4, 4}, 1.0, NO_MATTE);
    EXPECT_EQ(canvas.CountNot(0), c.nWritten) << c.x << "," << c.y;
  }
  // Clipped on the left by 3: the first written column is the clip's left
  // edge and it reads source column 3.
  Canvas canvas(10, 10, 0);
  BlitOpaque32(canvas.Surface(), POINT{2, 5}, RECT{5, 0, 10, 10}, ReadOnlySurface(source.data(), 4, 4, 4),
               RASTER_RECT{0, 0, 4, 4});
  EXPECT_EQ(canvas.At(4, 5), 0u);
  EXPECT_EQ(canvas.At(5, 5), source[3]);
  // Row 8 is the source's row 3, so column 3 of it is 3 x 4 + 3 = 15.
  EXPECT_EQ(canvas.At(5, 8), source[15]);
  EXPECT_EQ(canvas.CountNot(0), 4);
}

TEST(RasterBlit, AlphaOntoTransparentAndOpaqueTargets) {
  // One half-clear pixel, one opaque, and one with a colour but alpha 0.
  const std::vector<DWORD> source = {0x80102030, 0xffff8001, 0x00aabbcc};
  Canvas clear(3, 1, 0x00000000);
  BlitAlpha32(clear.Surface(), POINT{0, 0}, clear.Full(), ReadOnlySurface(source.data(), 3, 1, 4),
              RASTER_RECT{0, 0, 3, 1}, 1.0, NO_MATTE);
  EXPECT_EQ(clear.At(0, 0), 0x80102030u);  // colour unchanged, alpha from the source
  EXPECT_EQ(clear.At(1, 0), 0xffff8001u);
  EXPECT_EQ(clear.At(2, 0), 0u);  // transparent source pixel skipped

  Canvas half(3, 1, 0x00000000);
  BlitAlpha32(half.Surface(), POINT{0, 0}, half.Full(), ReadOnlySurface(source.data(), 3, 1, 4),
              RASTER_RECT{0, 0, 3, 1}, 0.5, NO_MATTE);
  const DWORD k = 127;  // trunc(0.5 x 255)
  // The target is fully clear, so the colour goes in undimmed and opacity acts on the alpha alone:
  // 128 x 127 >> 8 = 63.
  EXPECT_EQ(half.At(0, 0), 0x00102030u | ((0x80 * k) >> 8) << 24);

  Canvas opaque(3, 1, 0xff000000);
  BlitAlpha32(opaque.Surface(), POINT{0, 0}, opaque.Full(), ReadOnlySurface(source.data(), 3, 1, 4),
              RASTER_RECT{0, 0, 3, 1}, 1.0, NO_MATTE);
  EXPECT_EQ(opaque.At(1, 0), 0xfffe7f00u);  // (c x 255) >> 8: 255 -> 254, 128 -> 127, 1 -> 0
  // The black target adds nothing, so each channel is the source times 128 >> 8: 0x10, 0x20 and
  // 0x30 become 0x08, 0x10 and 0x18.
  EXPECT_EQ(opaque.At(0, 0), 0xff000000u | ((0x10 * 0x80) >> 8) << 16 | ((0x20 * 0x80) >> 8) << 8 | ((0x30 * 0x80) >> 8));

  // Onto a half-transparent target the alpha is the larger of the two.
  Canvas faint(1, 1, 0x40ffffff);
  BlitAlpha32(faint.Surface(), POINT{0, 0}, faint.Full(), ReadOnlySurface(source.data(), 3, 1, 4),
              RASTER_RECT{0, 0, 1, 1}, 1.0, NO_MATTE);
  EXPECT_EQ(faint.At(0, 0) >> 24, 0x80u);
}

TEST(RasterBlit, AlphaFamilyOpacityRanges) {
  const std::vector<DWORD> source = {0xff123456};
  Canvas none(1, 1, 0xff000000);
  BlitAlpha32(none.Surface(), POINT{0, 0}, none.Full(), ReadOnlySurface(source.data(), 1, 1, 4),
              RASTER_RECT{0, 0, 1, 1}, 0.0, NO_MATTE);
  EXPECT_EQ(none.At(0, 0), 0xff000000u);
  Canvas negative(1, 1, 0xff000000);
  // A negative opacity draws at full strength, whereas 0 draws nothing. At full strength 0x12,
  // 0x34 and 0x56 come out as 0x11, 0x33 and 0x55.
  BlitAlpha32(negative.Surface(), POINT{0, 0}, negative.Full(), ReadOnlySurface(source.data(), 1, 1, 4),
              RASTER_RECT{0, 0, 1, 1}, -1.0, NO_MATTE);
  EXPECT_EQ(negative.At(0, 0), 0xff000000u | (0x12 * 255 >> 8) << 16 | (0x34 * 255 >> 8) << 8 | (0x56 * 255 >> 8));
  // With a matte, opacity 0 is full.
  Canvas matte(1, 1, 0);
  // This matte is black with threshold 0. The pixel is blended with the matte's colour and stored
  // opaque, so it equals the blend over opaque black above even though the target is clear.
  BlitAlpha32(matte.Surface(), POINT{0, 0}, matte.Full(), ReadOnlySurface(source.data(), 1, 1, 4),
              RASTER_RECT{0, 0, 1, 1}, 0.0, 0x00000000);
  EXPECT_EQ(matte.At(0, 0), negative.At(0, 0));
  // Nearest rotation draws at opacity 0 with e = 0.
  Canvas rotated(4, 4, 0);
  const std::vector<DWORD> square(4, 0xff123456);
  BlitAlpha32Rotated(rotated.Surface(), POINT{0, 0}, rotated.Full(), ReadOnlySurface(square.data(), 2, 2, 4),
                     RASTER_RECT{0, 0, 2, 2}, 45.0, 0.0, NO_MATTE);
  EXPECT_GT(rotated.CountNot(0), 0);
  // The unrotated blit skips the pixel at opacity 0. Here the clear target takes the source colour
  // with alpha 0, so the pixel changes but stays invisible.
  EXPECT_EQ(rotated.At(1, 1), 0x00123456u);
}

TEST(RasterBlit, MaskedLeavesTargetsThatAreNotOpaque) {
  const std::vector<DWORD> source = {0xff0000ff, 0xff0000ff, 0xff0000ff};
  Canvas canvas(3, 1, 0);
  // Alpha 254 is already enough to be left alone: the mask asks for exactly 255.
  canvas.At(0, 0) = 0xfe00ff00;
  canvas.At(1, 0) = 0xff00ff00;
  canvas.At(2, 0) = 0x00000000;
  BlitAlpha32Masked(canvas.Surface(), POINT{0, 0}, canvas.Full(), ReadOnlySurface(source.data(), 3, 1, 4),
                    RASTER_RECT{0, 0, 3, 1}, 1.0, NO_MATTE);
  EXPECT_EQ(canvas.At(0, 0), 0xfe00ff00u);
  // The source is opaque, so the green beneath has weight 0, and blue becomes 255 x 255 >> 8 =
  // 254.
  EXPECT_EQ(canvas.At(1, 0), 0xff0000feu);
  EXPECT_EQ(canvas.At(2, 0), 0u);

  std::vector<BYTE> pal(768, 0);
  pal[3] = 0xff;  // index 1: red
  const std::vector<BYTE> indexed = {1, 255, 1, 255};
  Canvas palCanvas(2, 1, 0xff000000);
  palCanvas.At(1, 0) = 0x80000000;
  // 256 as the transparent index matches no byte, so no entry is left out.
  BlitPalAlphaMasked(palCanvas.Surface(), POINT{0, 0}, palCanvas.Full(), ReadOnlySurface(indexed.data(), 2, 1, 2),
                     RASTER_RECT{0, 0, 2, 1}, 256, pal.data(), 1.0, NO_MATTE);
  EXPECT_EQ(palCanvas.At(0, 0), 0xfffe0000u);
  EXPECT_EQ(palCanvas.At(1, 0), 0x80000000u);
}

// Without a matte: the key index and alpha 0 leave the target as it was;
// an opaque pixel is its palette colour; a half-clear one blends over an
// opaque target and lands as it is on a clear one.
TEST(RasterBlit, PaletteAlphaWithoutMatteDrawsOnlyVisiblePixels) {
  std::vector<BYTE> pal(768, 0);
  // Entry n starts at byte 3 x n, so index 1 lies in bytes 3 to 5 as red, green, blue.
  pal[3] = 0x10, pal[4] = 0x80, pal[5] = 0xf0;  // index 1
  pal[6] = 0xff;                                 // index 2: the key
  // In order: the key index at full alpha, a visible index at alpha 0, then the same index opaque
  // and twice at half alpha, once for each kind of target.
  const std::vector<BYTE> indexed = {2, 255, 1, 0, 1, 255, 1, 128, 1, 128};
  Canvas canvas(5, 1, 0xff204060);
  canvas.At(4, 0) = 0x00000000;
  BlitPalAlpha(canvas.Surface(), POINT{0, 0}, canvas.Full(), ReadOnlySurface(indexed.data(), 5, 1, 2),
               RASTER_RECT{0, 0, 5, 1}, 2, pal.data(), 1.0, NO_MATTE);
  EXPECT_EQ(canvas.At(0, 0), 0xff204060u) << "the key index";
  EXPECT_EQ(canvas.At(1, 0), 0xff204060u) << "alpha 0";
  // Each channel (s x e + t x (255 - e)) >> 8, alpha the larger one.
  const auto Over = [](DWORD s, DWORD t, DWORD e) {
    DWORD p = 0xff000000;
    for (int n = 0; n < 24; n += 8) p |= ((((s >> n) & 0xff) * e + ((t >> n) & 0xff) * (255 - e)) >> 8) << n;
    return p;
  };
  EXPECT_EQ(canvas.At(2, 0), Over(0x1080f0, 0x204060, 255)) << "opaque";
  EXPECT_EQ(canvas.At(3, 0), Over(0x1080f0, 0x204060, 128)) << "half over opaque";
  // Over a clear target nothing is mixed, so the palette colour arrives without the usual loss of
  // a step.
  EXPECT_EQ(canvas.At(4, 0), 0x801080f0u) << "half over clear";
}

TEST(RasterBlit, MatteThresholdDiffersBetween32BitAndPalette) {
  const DWORD dwMatte = 0x50ff0000;  // threshold 80, pure blue
  // Alphas of 80 and 81 lie on either side of the test for 32-bit sources, which draws strictly
  // above the threshold.
  const std::vector<DWORD> source = {0x50ff0000 | 0x00204060, 0x51000000 | 0x00204060};
  Canvas canvas(2, 1, 0xff00ff00);
  BlitAlpha32(canvas.Surface(), POINT{0, 0}, canvas.Full(), ReadOnlySurface(source.data(), 2, 1, 4),
              RASTER_RECT{0, 0, 2, 1}, 1.0, dwMatte);
  EXPECT_EQ(canvas.At(0, 0), 0xff00ff00u);  // alpha 80: skipped
  const DWORD e = 0x51;
  // The second colour of the blend is the matte, not the target, so the target's green leaves no
  // trace. Blue is (96 x 81 + 255 x 174) >> 8 = 203, and the result is stored opaque.
  const DWORD blended = 0xff000000 | ((0x20 * e + 0x00 * (255 - e)) >> 8) << 16 |
                        ((0x40 * e + 0x00 * (255 - e)) >> 8) << 8 | ((0x60 * e + 0xff * (255 - e)) >> 8);
  EXPECT_EQ(canvas.At(1, 0), blended);

  std::vector<BYTE> pal(768, 0);
  pal[3] = 0x20, pal[4] = 0x40, pal[5] = 0x60;
  const std::vector<BYTE> indexed = {1, 80, 1, 0};
  Canvas palCanvas(2, 1, 0xff00ff00);
  BlitPalAlpha(palCanvas.Surface(), POINT{0, 0}, palCanvas.Full(), ReadOnlySurface(indexed.data(), 2, 1, 2),
               RASTER_RECT{0, 0, 2, 1}, 256, pal.data(), 1.0, dwMatte);
  EXPECT_NE(palCanvas.At(0, 0), 0xff00ff00u);  // palette pixels pass at alpha >= threshold
  EXPECT_EQ(palCanvas.At(1, 0), 0xff00ff00u);
  // With threshold 0 a palette pixel of alpha 0 takes the matte colour.
  Canvas zero(2, 1, 0xff00ff00);
  // Alpha 0 meets a threshold of 0. The palette colour then has weight 0 and the matte's blue 255,
  // giving 255 x 255 >> 8 = 254.
  BlitPalAlpha(zero.Surface(), POINT{0, 0}, zero.Full(), ReadOnlySurface(indexed.data(), 2, 1, 2),
               RASTER_RECT{0, 0, 2, 1}, 256, pal.data(), 1.0, 0x00ff0000);
  EXPECT_EQ(zero.At(1, 0), 0xff0000feu);
}

TEST(RasterBlit, KeyedCopiesAlphaAtFullOpacityAndSetsItOpaqueOtherwise) {
  const std::vector<DWORD> source = {0x7f102030, 0x00ffffff};
  Canvas full(2, 1, 0xff000000);
  BlitKeyed32(full.Surface(), POINT{0, 0}, full.Full(), ReadOnlySurface(source.data(), 2, 1, 4),
              RASTER_RECT{0, 0, 2, 1}, 1.0, NO_MATTE);
  // At opacity 1 the pixel is copied whole, including its alpha of 0x7f; that alpha is not used as
  // a weight. Only alpha 0 is skipped.
  EXPECT_EQ(full.At(0, 0), 0x7f102030u);
  EXPECT_EQ(full.At(1, 0), 0xff000000u);
  Canvas partial(2, 1, 0x00000000);
  BlitKeyed32(partial.Surface(), POINT{0, 0}, partial.Full(), ReadOnlySurface(source.data(), 2, 1, 4),
              RASTER_RECT{0, 0, 2, 1}, 0.5, NO_MATTE);
  // The weight is the opacity, 127, and not the pixel's own alpha: 0x10, 0x20 and 0x30 over black
  // become 0x07, 0x0f and 0x17, stored opaque.
  EXPECT_EQ(partial.At(0, 0), 0xff000000u | ((0x10 * 127) >> 8) << 16 | ((0x20 * 127) >> 8) << 8 | ((0x30 * 127) >> 8));
  Canvas zero(2, 1, 0x12345678);
  BlitKeyed32(zero.Surface(), POINT{0, 0}, zero.Full(), ReadOnlySurface(source.data(), 2, 1, 4),
              RASTER_RECT{0, 0, 2, 1}, 0.0, NO_MATTE);
  EXPECT_EQ(zero.CountNot(0x12345678), 0);
}

TEST(RasterBlit, PaletteTripleMapsRedGreenBlue) {
  std::vector<BYTE> pal(768, 0);
  pal[6] = 0x11, pal[7] = 0x22, pal[8] = 0x33;  // index 2
  const std::vector<BYTE> indexed = {2, 5};
  // An unusual fill shows that the transparent index leaves all four bytes of its target alone,
  // alpha included.
  Canvas canvas(2, 1, 0x01020304);
  BlitPal8(canvas.Surface(), POINT{0, 0}, canvas.Full(), ReadOnlySurface(indexed.data(), 2, 1, 1),
           RASTER_RECT{0, 0, 2, 1}, 5, pal.data(), 1.0, NO_MATTE);
  EXPECT_EQ(canvas.At(0, 0), 0xff112233u);
  EXPECT_EQ(canvas.At(1, 0), 0x01020304u);  // the transparent index
}

TEST(RasterBlit, RotationConstantsAndRadius) {
  struct Case {
    double dAngle;
    int c, s;
  };
  // 0, 90, 180 and 270 give exact values. Other angles are computed and cut toward zero, so 45
  // gives 724.07 -> 724, and a value a hair below its ideal loses a whole step: 511 for 30
  // degrees. -90 and 360 take this path too and reach 1023, not 1024.
  const Case cases[] = {{0.0, 1024, 0},  {90.0, 0, 1024}, {180.0, -1024, 0}, {270.0, 0, -1024},
                        {30.0, 886, 511}, {45.0, 724, 724}, {-90.0, 0, -1023}, {360.0, 1023, 0}};
  for (const Case& c : cases) {
    int nCos, nSin;
    raster::RotationCosSin(c.dAngle, 1024, &nCos, &nSin);
    EXPECT_EQ(nCos, c.c) << c.dAngle;
    EXPECT_EQ(nSin, c.s) << c.dAngle;
  }
  // The radius is half the diagonal, cut to a whole number: 7.07 -> 7, 55.9 -> 55 and 0.71 -> 0.
  EXPECT_EQ(raster::RotationRadius(10, 10), 7);
  EXPECT_EQ(raster::RotationRadius(100, 50), 55);
  EXPECT_EQ(raster::RotationRadius(1, 1), 0);
}

TEST(RasterBlit, OnePixelRegionRotatedDrawsNothing) {
  const std::vector<DWORD> source = {0xffffffff};
  Canvas canvas(4, 4, 0);
  // The radius of a single pixel is 0 and the square drawn has sides of twice the radius, so there
  // is nothing to visit, in the nearest or the smooth form.
  BlitKeyed32Rotated(canvas.Surface(), POINT{1, 1}, canvas.Full(), ReadOnlySurface(source.data(), 1, 1, 4),
                     RASTER_RECT{0, 0, 1, 1}, 30.0, 1.0, NO_MATTE);
  const RASTER_SURFACE target = canvas.Surface();
  const RASTER_SURFACE src = ReadOnlySurface(source.data(), 1, 1, 4);
  BlitSmoothRotated32(target, POINT{1, 1}, canvas.Full(), src, RASTER_RECT{0, 0, 1, 1}, 30.0, 1.0, NO_MATTE);
  EXPECT_EQ(canvas.CountNot(0), 0);
}

TEST(RasterBlit, QuarterTurnPutsTheRightColumnOnTop) {
  // 4 x 2 region, pixel value = 0xff000000 | row << 8 | column.
  std::vector<DWORD> source(8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source[y * 4 + x] = 0xff000000 | DWORD(y << 8 | x);
  // Half the diagonal of 4 x 2 is 2.24, cut to 2, so the turned image is drawn into a 4 x 4
  // square.
  const int r = raster::RotationRadius(4, 2);  // 2
  Canvas exact(2 * r, 2 * r, 0);
  BlitKeyed32Rotated(exact.Surface(), POINT{0, 0}, exact.Full(), ReadOnlySurface(source.data(), 4, 2, 4),
                     RASTER_RECT{0, 0, 4, 2}, 90.0, 1.0, NO_MATTE);
  // Square row j, column i reads region column cxs + (r - j), row cys + (i - r).
  for (int j = 0; j < 2 * r; ++j)
    for (int i = 0; i < 2 * r; ++i) {
      // Columns run from 4 down to 1 as j goes from 0 to 3, so only the upper bound needs a test;
      // rows run from -1 to 2 and need both. The top row of the square asks for column 4 and stays
      // empty, and column 0 is not reached.
      const int nColumn = 2 + (r - j), nRow = 1 + (i - r);
      const DWORD expected = (nColumn < 4 && nRow >= 0 && nRow < 2) ? source[nRow * 4 + nColumn] : 0;
      EXPECT_EQ(exact.At(i, j), expected) << i << "," << j;
    }
  EXPECT_EQ(exact.At(1, 1), source[3]);  // the right column's top pixel, leftmost in the image's top row
  EXPECT_EQ(exact.At(2, 1), source[7]);
  Canvas computed(2 * r, 2 * r, 0);
  // An angle this close to 90 misses the exact constants, so the source positions are cut
  // differently.
  BlitKeyed32Rotated(computed.Surface(), POINT{0, 0}, computed.Full(), ReadOnlySurface(source.data(), 4, 2, 4),
                     RASTER_RECT{0, 0, 4, 2}, 90.000001, 1.0, NO_MATTE);
  EXPECT_NE(computed.pixels, exact.pixels);  // sine 1023, not 1024: the edges move by a pixel
}

TEST(RasterBlit, SmoothRotationBlendsEvenTransparentSamples) {
  const std::vector<DWORD> clear(16, 0x00000000);
  const RASTER_SURFACE src = ReadOnlySurface(clear.data(), 4, 4, 4);
  Canvas canvas(6, 6, 0xff80ff01);
  const RASTER_SURFACE target = canvas.Surface();
  BlitSmoothRotated32(target, POINT{0, 0}, canvas.Full(), src, RASTER_RECT{0, 0, 4, 4}, 30.0, 1.0, NO_MATTE);
  // Clear samples have weight 0 but are not skipped, so the target goes through the blend: 0x80,
  // 0xff and 0x01 times 255 >> 8 give 0x7f, 0xfe and 0x00. The point (2, 2) is the centre of the
  // square, well inside the turned region.
  EXPECT_EQ(canvas.At(2, 2), 0xff7ffe00u);  // one step darker, opaque

  const std::vector<DWORD> opaque(16, 0xff204060);
  const RASTER_SURFACE src2 = ReadOnlySurface(opaque.data(), 4, 4, 4);
  Canvas empty(6, 6, 0);
  const RASTER_SURFACE target2 = empty.Surface();
  BlitSmoothRotated32(target2, POINT{0, 0}, empty.Full(), src2, RASTER_RECT{0, 0, 4, 4}, 30.0, 1.0, NO_MATTE);
  EXPECT_EQ(empty.At(2, 2), 0xfe204060u);  // k = 255: a = (255 x 255) >> 8 = 254

  // Palette forms sample their palette colours the same way.
  std::vector<BYTE> pal(768, 0);
  pal[3] = 0x60, pal[4] = 0x40, pal[5] = 0x20;
  const std::vector<BYTE> indexed(16, 1);
  const RASTER_SURFACE src3 = ReadOnlySurface(indexed.data(), 4, 4, 1);
  Canvas palCanvas(6, 6, 0);
  const RASTER_SURFACE target3 = palCanvas.Surface();
  // This form takes no transparent index, so index 1 is sampled like any other entry and counts as
  // opaque.
  BlitPal8SmoothRotated(target3, POINT{0, 0}, palCanvas.Full(), src3, RASTER_RECT{0, 0, 4, 4}, pal.data(), 30.0, 1.0,
                        NO_MATTE);
  EXPECT_EQ(palCanvas.At(2, 2), 0xfe604020u);
}

TEST(RasterBlit, InvertTwiceRestoresTheColours) {
  const std::vector<DWORD> source(12, 0xff000000);
  Canvas canvas(8, 8, 0);
  // The largest product, 63 x 0x030507, stays below 0x01000000, so the alpha of every pixel is
  // 0x10 and a later 0xff marks those the blit has touched.
  for (size_t i = 0; i < canvas.pixels.size(); ++i) canvas.pixels[i] = 0x10000000 | DWORD(i * 0x030507);
  const std::vector<DWORD> before = canvas.pixels;
  // Unturned, the shape is the whole 4 x 3 rectangle inside the square.
  InvertShape32(canvas.Surface(), POINT{1, 1}, canvas.Full(), ReadOnlySurface(source.data(), 4, 3, 4),
                RASTER_RECT{0, 0, 4, 3}, 0.0, 1.0, NO_MATTE);
  int nInverted = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (canvas.pixels[i] != before[i]) {
      ++nInverted;
      // Inverting flips the three colour channels and makes the pixel opaque. The alpha alone
      // changes from 0x10, so a touched pixel cannot be missed by the comparison.
      EXPECT_EQ(canvas.pixels[i], (before[i] ^ 0x00ffffff) | 0xff000000);
    }
  EXPECT_EQ(nInverted, 12);
  InvertShape32(canvas.Surface(), POINT{1, 1}, canvas.Full(), ReadOnlySurface(source.data(), 4, 3, 4),
                RASTER_RECT{0, 0, 4, 3}, 0.0, 1.0, NO_MATTE);
  for (size_t i = 0; i < before.size(); ++i) {
    // The second pass brings the colours back but not the alpha, so the touched pixels still show
    // 0xff. Taking them off the count must end at 0, which means both passes hit the same number.
    const bool bTouched = (canvas.pixels[i] >> 24) == 0xff;
    EXPECT_EQ(canvas.pixels[i] & 0x00ffffff, before[i] & 0x00ffffff);
    nInverted -= bTouched;
  }
  EXPECT_EQ(nInverted, 0);

  // Palette form: the transparent index and alpha 0 leave the target alone.
  const std::vector<BYTE> indexed = {3, 255, 7, 255, 3, 0, 3, 9};
  Canvas pal(4, 4, 0xff102030);
  InvertShapePal(pal.Surface(), POINT{0, 0}, pal.Full(), ReadOnlySurface(indexed.data(), 2, 2, 2),
                 RASTER_RECT{0, 0, 2, 2}, 7, 0.0, 0.0, NO_MATTE);
  EXPECT_EQ(pal.CountNot(0xff102030), 2);
}

}  // namespace
