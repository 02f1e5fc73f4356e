/*
 * Checks the image scalers and pixel samplers on small sources whose results can be worked out by
 * hand, then on seeded random pixels against formulas written out in the tests. Sources filled
 * with their own indices let a scaled buffer be read directly as the list of source pixels picked.
 * The samplers are pinned down first and then serve as the reference for the smooth scale, so when
 * both fail, look at the samplers first. Buffers returned by the scalers belong to the test and
 * are released with free.
 */
#include <gtest/gtest.h>

#include "engine/render/RasterPixel.h"
#include "engine/render/RasterScale.h"
#include "platform/Random.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The scalers hand over malloc-style memory, so unique_ptr's default delete would be the wrong way
// to release it.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Pixel i holds the value i, so an output value names the source pixel it came from.
std::vector<DWORD> Counting(int nCount) {
  std::vector<DWORD> pixels(static_cast<size_t>(nCount));
  for (int i = 0; i < nCount; ++i) pixels[i] = DWORD(i);
  return pixels;
}

struct ColumnCase {
  int nFrom, nTo;
  // The two scalers pick differently. The 32-bit columns fit i * (from - 1) / (to - 1) rounded to
  // nearest, so both ends are hit; the palette columns fit i * from / to rounded down. For 8 -> 4
  // that gives 0, 2, 5, 7 against 0, 2, 4, 6.
  std::vector<DWORD> columns32, columnsPal;
};

TEST(RasterScale, NearestScalersPickTheirColumns) {
  const ColumnCase cases[] = {
      {3, 5, {0, 1, 1, 2, 2}, {0, 0, 1, 1, 2}},
      {5, 3, {0, 2, 4}, {0, 1, 3}},
      {8, 4, {0, 2, 5, 7}, {0, 2, 4, 6}},
      {2, 3, {0, 1, 1}, {0, 0, 1}},
      {1, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nFrom << " -> " << c.nTo);
    const std::vector<DWORD> row = Counting(c.nFrom);
    Owned<DWORD> scaled(ScaleImage32(row.data(), c.nFrom, 1, 0, 0, c.nFrom, 1, c.nTo, 1));
    EXPECT_EQ(std::vector<DWORD>(scaled.get(), scaled.get() + c.nTo), c.columns32);
    // Rows scale the same way as columns.
    Owned<DWORD> tall(ScaleImage32(row.data(), 1, c.nFrom, 0, 0, 1, c.nFrom, 1, c.nTo));
    EXPECT_EQ(std::vector<DWORD>(tall.get(), tall.get() + c.nTo), c.columns32);

    // The indices stay below 8, so narrowing them to bytes loses nothing.
    std::vector<BYTE> pal(row.begin(), row.end());
    Owned<BYTE> scaledPal(ScalePalImage(pal.data(), c.nFrom, 1, 0, 0, c.nFrom, 1, c.nTo, 1, 0));
    EXPECT_EQ(std::vector<DWORD>(scaledPal.get(), scaledPal.get() + c.nTo), c.columnsPal);
    // With an alpha channel both bytes of a pixel travel together.
    std::vector<BYTE> pairs;
    // The second byte is the index plus 100, so a swapped or separated pair would show up in the
    // checks below.
    for (BYTE b : pal) pairs.insert(pairs.end(), {b, BYTE(100 + b)});
    Owned<BYTE> scaledPairs(ScalePalImage(pairs.data(), c.nFrom, 1, 0, 0, c.nFrom, 1, c.nTo, 1, 0x8));
    for (int i = 0; i < c.nTo; ++i) {
      EXPECT_EQ(scaledPairs.get()[2 * i], c.columnsPal[i]);
      EXPECT_EQ(scaledPairs.get()[2 * i + 1], 100 + c.columnsPal[i]);
    }
  }
}

TEST(RasterScale, ZeroTargetSizeGivesNoBuffer) {
  const std::vector<DWORD> row = Counting(4);
  EXPECT_EQ(ScaleImage32(row.data(), 4, 1, 0, 0, 4, 1, 0, 1), nullptr);
  EXPECT_EQ(ScaleImage32(row.data(), 4, 1, 0, 0, 4, 1, 3, 0), nullptr);
  EXPECT_EQ(ScalePalImage(reinterpret_cast<const BYTE*>(row.data()), 4, 1, 0, 0, 4, 1, 0, 2, 0), nullptr);
  const RASTER_SURFACE surface{const_cast<DWORD*>(row.data()), 4, 1, 4, 0};
  EXPECT_EQ(ScaleImage32Smooth(surface, 0, 0, 4, 1, 2, 0), nullptr);
}

TEST(RasterScale, RegionOfTheTargetSizeIsCopiedFromItsOffset) {
  // A 6 x 4 source; the 3 x 2 region at (2, 1).
  const std::vector<DWORD> source = Counting(24);
  // Row 1, column 2 is 1 * 6 + 2 = 8, and the next region row starts 6 further on, at 14.
  const std::vector<DWORD> expected = {8, 9, 10, 14, 15, 16};
  Owned<DWORD> nearest(ScaleImage32(source.data(), 6, 4, 2, 1, 3, 2, 3, 2));
  EXPECT_EQ(std::vector<DWORD>(nearest.get(), nearest.get() + 6), expected);
  const RASTER_SURFACE surface{const_cast<DWORD*>(source.data()), 6, 4, 4, 0};
  Owned<DWORD> smooth(ScaleImage32Smooth(surface, 2, 1, 3, 2, 3, 2));
  EXPECT_EQ(std::vector<DWORD>(smooth.get(), smooth.get() + 6), expected);
}

TEST(RasterScale, BilinearSampleAtWholeAndHalfPixels) {
  // Neighbouring channel values with odd sums, such as 0x10 and 0x11, show that halves round down.
  // The last pixel has no weight in any sample taken here.
  std::vector<DWORD> pixels = {0x10203040, 0x11213141, 0x50607080, 0xfffefdfc};
  const RASTER_SURFACE surface{pixels.data(), 2, 2, 4, 0};
  DWORD out;
  SampleBilinear(surface, 0, 0, &out);
  EXPECT_EQ(out, 0x10203040u);
  // Positions are 16.16 fixed point, so 0x8000 is half a pixel.
  SampleBilinear(surface, 0x8000, 0, &out);  // halfway along the top row: sum / 2 per channel
  EXPECT_EQ(out, DWORD((0x10 + 0x11) / 2) << 24 | DWORD((0x20 + 0x21) / 2) << 16 | DWORD((0x30 + 0x31) / 2) << 8 |
                     DWORD((0x40 + 0x41) / 2));
  SampleBilinear(surface, 0, 0x8000, &out);  // halfway down the left column
  EXPECT_EQ(out, DWORD((0x10 + 0x50) / 2) << 24 | DWORD((0x20 + 0x60) / 2) << 16 | DWORD((0x30 + 0x70) / 2) << 8 |
                     DWORD((0x40 + 0x80) / 2));
}

// The packed two-channel arithmetic must equal the per-channel formulas.
TEST(RasterScale, PackedArithmeticEqualsThePerChannelFormulas) {
  platform::SeededRandom random(42);
  for (int n = 0; n < 200000; ++n) {
    const DWORD c[4] = {random.Next32(), random.Next32(), random.Next32(), random.Next32()};
    const DWORD u = random.Next32() & 0xff, v = random.Next32() & 0xff, e = random.Next32() % 256;
    // The weights sum to 256, and w00 cannot wrap below zero: u = v = 255 gives w11 = 254, w10 =
    // w01 = 1 and w00 = 0.
    const DWORD w11 = (u * v) >> 8, w10 = u - w11, w01 = v - w11, w00 = 256 - w10 - w01 - w11;
    DWORD bilinear = 0, blend = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      auto ch = [&](DWORD p) { return (p >> shift) & 0xff; };
      bilinear |= ((ch(c[0]) * w00 + ch(c[1]) * w10 + ch(c[2]) * w01 + ch(c[3]) * w11) >> 8) << shift;
      // These weights sum to 255 but the shift divides by 256, so blending 255 with 255 gives 254.
      // The top byte of the expected result stays 0.
      if (shift < 24) blend |= ((ch(c[0]) * e + ch(c[1]) * (255 - e)) >> 8) << shift;
    }
    ASSERT_EQ(BilinearBlend(c[0], c[1], c[2], c[3], u, v), bilinear);
    ASSERT_EQ(raster::BlendColour(c[0], c[1], e), blend);
  }
}

// Outside the surface the nearest edge pixel supplies the colour, with its alpha set to 0.
TEST(RasterScale, NearestSampleClampsAndClearsAlphaOutside) {
  std::vector<DWORD> pixels = {0xff112233, 0x80445566};
  const RASTER_SURFACE surface{pixels.data(), 2, 1, 4, 0};
  DWORD out;
  SampleNearest(surface, -65536, 0, &out);
  EXPECT_EQ(out, 0x00112233u);
  // Just short of column 2 still counts as column 1: the fraction is dropped, not rounded, so
  // alpha survives.
  SampleNearest(surface, 65536 + 0xffff, 0, &out);
  EXPECT_EQ(out, 0x80445566u);
  EXPECT_EQ(SampleNearestAt(surface, 2, 0), 0x00445566u);
  EXPECT_EQ(SampleNearestAt(surface, 1, -1), 0x00445566u);
}

// The scale's own loop (gathered rows, vectorised blend, reused rows) must
// give what the samplers give pixel by pixel.
TEST(RasterScale, SmoothScaleMatchesItsSamplersEverywhere) {
  platform::SeededRandom random(7);
  std::vector<DWORD> source(size_t(23) * 17);
  for (DWORD& p : source) p = random.Next32();
  const RASTER_SURFACE surface{source.data(), 23, 17, 4, 0};
  // Each entry is x, y, width, height. In the regions two pixels wide or high every pixel is on an
  // edge, so they exercise only the nearest path.
  const int aSizes[][4] = {{1, 1, 20, 14}, {0, 0, 23, 17}, {3, 2, 2, 9}, {2, 2, 9, 2}};
  const int aTargets[][2] = {{41, 29}, {7, 5}, {46, 34}, {1, 9}, {9, 1}, {20, 14}};
  for (const auto& region : aSizes) {
    for (const auto& size : aTargets) {
      const int rx = region[0], ry = region[1], rw = region[2], rh = region[3], tw = size[0], th = size[1];
      SCOPED_TRACE(testing::Message() << rw << "x" << rh << " -> " << tw << "x" << th);
      Owned<DWORD> scaled(ScaleImage32Smooth(surface, rx, ry, rw, rh, tw, th));
      if (rw == tw && rh == th) continue;
      // The step is truncated, so the last target pixel can fall just short of the last region
      // pixel: 23 -> 41 gives 36044, and 40 * 36044 lies in column 21, not 22, which makes it a
      // bilinear sample. A target size of one takes step 0, avoiding a division by zero.
      const int sx = (rw > 1 && tw > 1) ? ((rw - 1) * 65536) / (tw - 1) : 0;
      const int sy = (rh > 1 && th > 1) ? ((rh - 1) * 65536) / (th - 1) : 0;
      for (int j = 0; j < th; ++j) {
        for (int i = 0; i < tw; ++i) {
          const int fx = i * sx, fy = j * sy, ix = fx >> 16, iy = fy >> 16;
          DWORD expected;
          // The edge test uses region coordinates, before the offset is added, because the edges
          // are the region's and not the surface's. Past it, ix + 1 and iy + 1 are still inside
          // the region.
          if (ix == 0 || ix == rw - 1 || iy == 0 || iy == rh - 1)
            SampleNearest(surface, fx + rx * 65536, fy + ry * 65536, &expected);
          else
            SampleBilinear(surface, fx + rx * 65536, fy + ry * 65536, &expected);
          ASSERT_EQ(scaled.get()[j * tw + i], expected) << i << "," << j;
        }
      }
    }
  }
}

TEST(RasterScale, SmoothScaleTakesEdgeRowsAndColumnsNearest) {
  // 3 x 3 to 5 x 5: target column 1 lies halfway between region columns 0
  // and 1, but column 0 is an edge, so the sample is region column 0.
  std::vector<DWORD> source = {0, 0x100, 0x200, 0x10000, 0x10100, 0x10200, 0x20000, 0x20100, 0x20200};
  // With full alpha in the source, a sample taken outside the surface would differ by its cleared
  // alpha.
  for (DWORD& p : source) p |= 0xff000000;
  const RASTER_SURFACE surface{source.data(), 3, 3, 4, 0};
  Owned<DWORD> scaled(ScaleImage32Smooth(surface, 0, 0, 3, 3, 5, 5));
  EXPECT_EQ(scaled.get()[1], source[0]);
  EXPECT_EQ(scaled.get()[5 + 1], source[0]);
  // The step is 2 * 65536 / 4 = 32768, so target column 3 is at 1.5 and target row 4 at 2. Row 2
  // is an edge, so the fraction is dropped and column 1 is taken.
  EXPECT_EQ(scaled.get()[4 * 5 + 3], source[6 + 1]);
  // Target (2, 2) falls exactly on the centre pixel, the only one off the edges, and zero
  // fractions return it unchanged.
  EXPECT_EQ(scaled.get()[2 * 5 + 2], source[4]);
}

}  // namespace
