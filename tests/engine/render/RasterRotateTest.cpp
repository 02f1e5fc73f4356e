// The rotating blitters against a plain reference kept here: every square
// pixel mapped back on its own, channel by channel, exactly as the rules are
// written down. The library walks rows in spans and blends two channels per
// multiply; over many random angles, sizes, offsets, clips, opacities and
// mattes both must give the same target, pixel for pixel, and so must a
// 32-bit rotation drawn again from its kept samples.
#include <gtest/gtest.h>

#include "engine/render/RasterBlit.h"
#include "engine/render/RasterSurface.h"
#include "platform/Random.h"
#include "tests/engine/render/RasterReference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using rasterref::Blend;
using rasterref::Channel;
using rasterref::MattePixel;
using rasterref::PaletteColour;
using rasterref::Pixel;

constexpr DWORD NO_MATTE = 0xff00ff;

// --- the reference ----------------------------------------------------------


DWORD Invert(DWORD t) { return Pixel(255 - Channel(t, 0), 255 - Channel(t, 1), 255 - Channel(t, 2), 255); }


// Cosine and sine in fixed point, with nOne standing for 1. Only the four listed angles are exact;
// the rest use the short 3.14159 and are cut towards zero. So with nOne 1024, 270 gives a sine of
// -1024, while -90 falls just short of it and gives -1023.
void CosSin(double dAngle, int nOne, int64_t* pCos, int64_t* pSin) {
  if (dAngle == 0.0) { *pCos = nOne, *pSin = 0; return; }
  if (dAngle == 90.0) { *pCos = 0, *pSin = nOne; return; }
  if (dAngle == 180.0) { *pCos = -nOne, *pSin = 0; return; }
  if (dAngle == 270.0) { *pCos = 0, *pSin = -nOne; return; }
  *pCos = int64_t(std::cos(dAngle * 3.14159 / 180.0) * nOne);
  *pSin = int64_t(std::sin(dAngle * 3.14159 / 180.0) * nOne);
}

// Half the diagonal, cut to whole pixels; a turned region is drawn within a square of side 2 *
// radius. A 1 x 1 region gives 0.707, cut to 0, and so draws nothing.
int Radius(int w, int h) { return w > 0 && h > 0 ? int(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0))) : 0; }

// A placement plus what a rotation needs. Here x and y are the top left corner of the square of
// side 2 * radius, not of the region, and may be negative.
struct Scene : rasterref::ScenePlacement {
  double dAngle, dOpacity;
  DWORD dwMatte;
  bool Inside(int tx, int ty) const {
    return tx >= std::max(clip.left, 0) && tx < std::min(clip.right, nTargetWidth) && ty >= std::max(clip.top, 0) &&
           ty < std::min(clip.bottom, nTargetHeight);
  }
};

// fn(target pixel, region column, region row) for every square pixel whose
// source point is in the region and whose target is in the clip.
template <typename Fn>
void ReferenceNearest(const Scene& s, std::vector<DWORD>& target, Fn fn) {
  const int r = Radius(s.w, s.h);
  int64_t c, sn;
  CosSin(s.dAngle, 1024, &c, &sn);
  // The loop bounds leave out rows and columns off the target, which spares nearly all the steps
  // when the square is 32768 pixels wide.
  for (int j = std::max(0, -s.y); j < std::min(2 * r, s.nTargetHeight - s.y); ++j) {
    for (int i = std::max(0, -s.x); i < std::min(2 * r, s.nTargetWidth - s.x); ++i) {
      const int64_t dx = i - r, dy = r - j;
      // dy counts upwards, so a positive angle turns the picture anticlockwise. For a 4 x 4 region
      // at 90 degrees r is 2, the cosine 0 and the sine 1024: square pixel (3, 1) has dx = 1 and
      // dy = 1 and reads column 2 + 1 = 3, row 2 + 1 = 3.
      const int64_t col = (s.w + 1) / 2 + ((dx * c + dy * sn) >> 10);
      // The shift rounds down before the subtraction, so rows round the opposite way to columns;
      // ReferenceSmooth subtracts first.
      const int64_t row = (s.h + 1) / 2 - ((dy * c - dx * sn) >> 10);
      if (col < 0 || col >= s.w || row < 0 || row >= s.h || !s.Inside(s.x + i, s.y + j)) continue;
      fn(target[size_t(s.y + j) * s.nTargetWidth + s.x + i], int(col), int(row));
    }
  }
}

// fn(target pixel, sample) for the smooth rotation; pixelAt(column, row)
// gives a region pixel as B, G, R, A.
template <typename PixelAt>
void ReferenceSmooth(const Scene& s, std::vector<DWORD>& target, PixelAt pixelAt) {
  const int r = Radius(s.w, s.h);
  int64_t c, sn;
  CosSin(s.dAngle, 65536, &c, &sn);
  // The negated test sends 0, negative values and NaN alike to 0. In between the product is cut,
  // so 0.5 gives 127.
  const int k = !(s.dOpacity > 0.0) ? 0 : s.dOpacity >= 1.0 ? 255 : int(s.dOpacity * 255.0);
  for (int j = std::max(0, -s.y); j < std::min(2 * r, s.nTargetHeight - s.y); ++j) {
    for (int i = std::max(0, -s.x); i < std::min(2 * r, s.nTargetWidth - s.x); ++i) {
      const int64_t dx = i - r, dy = r - j;
      // This is (w + 1) / 2 with sixteen fraction bits. Unlike the integer division in
      // ReferenceNearest it keeps the half: 2.5 for a width of 4, not 2.
      const int64_t fx = int64_t(s.w + 1) * 32768 + dx * c + dy * sn;
      const int64_t fy = int64_t(s.h + 1) * 32768 - (dy * c - dx * sn);
      const int64_t ix = fx >> 16, iy = fy >> 16;
      if (ix < 0 || ix >= s.w || iy < 0 || iy >= s.h || !s.Inside(s.x + i, s.y + j)) continue;
      DWORD q;
      // Border pixels are taken as they are, which keeps the reads at ix + 1 and iy + 1 below
      // inside the region. A region one or two pixels wide or high is therefore never
      // interpolated.
      if (ix == 0 || ix == s.w - 1 || iy == 0 || iy == s.h - 1) {
        q = pixelAt(int(ix), int(iy));
      } else {
        const int u = int((fx >> 8) & 0xff), v = int((fy >> 8) & 0xff);
        // Deriving the other weights from w11 makes the four add up to 256 whatever was cut off: u
        // = v = 128 gives 64 each, u = v = 255 gives 254, 1, 1 and 0. Four equal pixels thus keep
        // their value.
        const int w11 = (u * v) >> 8, w10 = u - w11, w01 = v - w11, w00 = 256 - w10 - w01 - w11;
        const DWORD c00 = pixelAt(int(ix), int(iy)), c10 = pixelAt(int(ix) + 1, int(iy));
        const DWORD c01 = pixelAt(int(ix), int(iy) + 1), c11 = pixelAt(int(ix) + 1, int(iy) + 1);
        int ch[4];
        for (int n = 0; n < 4; ++n)
          ch[n] = (Channel(c00, n) * w00 + Channel(c10, n) * w10 + Channel(c01, n) * w01 + Channel(c11, n) * w11) >> 8;
        q = Pixel(ch[0], ch[1], ch[2], ch[3]);
      }
      DWORD& t = target[size_t(s.y + j) * s.nTargetWidth + s.x + i];
      const int a = (k * Channel(q, 3)) >> 8;
      // Nothing is skipped when a is 0: a transparent target pixel still takes the sample's
      // colour, and any other is scaled by 255 / 256, so 200 becomes 199. Even opacity 0 can
      // change the target, and a never exceeds 255 * 255 >> 8 = 254.
      if (Channel(t, 3) == 0) t = (q & 0xffffff) | DWORD(a) << 24;
      else t = Blend(q, t, a, std::max(a, 255 - a));
    }
  }
}

// Rule A, or B with a matte, for a pixel of colour p and alpha sa.
void ReferenceAlpha(DWORD& t, DWORD p, int sa, bool bTransparent, bool bPassesMatte, const Scene& s) {
  // A negative opacity counts as full here, while exactly 0 gives e = 0. At 0.5 the factor is 127,
  // so alpha 200 becomes 200 * 127 >> 8 = 99.
  const bool bFull = s.dOpacity >= 1.0 || s.dOpacity < 0.0;
  const int e = bFull ? sa : (sa * int(s.dOpacity * 255.0)) >> 8;
  if (s.dwMatte != NO_MATTE) {
    // The colour is blended onto the matte and the opaque result replaces the target pixel, whose
    // old colour plays no part. bPassesMatte alone decides; bTransparent is not consulted.
    if (bPassesMatte) t = Blend(p, MattePixel(s.dwMatte), e, 255);
  } else if (!bTransparent) {
    // A fully transparent target pixel takes the source colour unblended, with alpha e; any other
    // keeps the larger of the two alphas.
    t = Channel(t, 3) == 0 ? (p & 0xffffff) | DWORD(e) << 24 : Blend(p, t, e, std::max(Channel(t, 3), e));
  }
}

// Rule C at partial opacity, for a pixel of colour p that is drawn.
void ReferencePartialKeyed(DWORD& t, DWORD p, const Scene& s) {
  // Callers come here only for opacities above 0 and below 1, so k stays below 255. The pixel's
  // own alpha is not used and the result is opaque.
  const int k = int(s.dOpacity * 255.0);
  t = Blend(p, s.dwMatte != NO_MATTE ? MattePixel(s.dwMatte) : t, k, 255);
}

// --- random scenes ------------------------------------------------------------

class RandomScenes : public rasterref::RandomPixels {
 public:
  using RandomPixels::RandomPixels;

  // All values come from one seeded sequence, so a run repeats exactly; adding, dropping or moving
  // a Range call changes every scene after it.
  Scene Next() {
    Scene s{};
    s.w = Range(1, 60);
    s.h = Range(1, 60);
    if (Range(0, 9) == 0) s.w = Range(1, 3);
    s.nSourceX = Range(0, 4);
    s.nSourceY = Range(0, 4);
    s.nPitch = s.nSourceX + s.w + Range(0, 4);
    s.nTargetWidth = Range(8, 120);
    s.nTargetHeight = Range(8, 120);
    const int r = Radius(s.w, s.h);
    // Reaches from a square that ends 4 pixels left of the target to one that starts 4 pixels past
    // its right edge.
    s.x = Range(-2 * r - 4, s.nTargetWidth + 4);
    s.y = Range(-2 * r - 4, s.nTargetHeight + 4);
    // One scene in three gets a clip of its own, which may reach 5 pixels beyond the target or be
    // empty.
    s.clip = Range(0, 2) == 0 ? RECT{Range(-5, s.nTargetWidth / 2), Range(-5, s.nTargetHeight / 2),
                                     Range(s.nTargetWidth / 2, s.nTargetWidth + 5),
                                     Range(s.nTargetHeight / 2, s.nTargetHeight + 5)}
                              : RECT{0, 0, s.nTargetWidth, s.nTargetHeight};
    // Only the first four hit the exact cases in CosSin; -90, 360 and 90.000001 are the same or
    // nearly the same turns by the computed path.
    const double aExact[] = {0.0, 90.0, 180.0, 270.0, -90.0, 360.0, 45.0, 90.000001};
    s.dAngle = Range(0, 3) == 0 ? aExact[Range(0, 7)] : (int(m_random.Next32() % 1440001) - 720000) / 1000.0;
    // Values outside 0 to 1 are included because the rules differ there: alpha draws take a
    // negative opacity as full, keyed draws as nothing.
    const double aOpacity[] = {1.0, 0.5, 0.0, -0.25, 1.5, 0.999};
    s.dOpacity = Range(0, 2) == 0 ? Range(1, 999) / 1000.0 : aOpacity[Range(0, 5)];
    s.dwMatte = Range(0, 3) == 0 ? (m_random.Next32() & 0xffffff) | DWORD(Range(0, 255)) << 24 : NO_MATTE;
    return s;
  }

  // A target with every kind of alpha, some pixels fully transparent.
  std::vector<DWORD> Target(const Scene& s) {
    std::vector<DWORD> target(size_t(s.nTargetWidth) * s.nTargetHeight);
    for (DWORD& p : target) p = AnyPixel();
    return target;
  }

  std::vector<DWORD> Pixels32(const Scene& s) {
    return Pixels(size_t(s.nPitch) * (s.nSourceY + s.h));
  }

  std::vector<BYTE> PixelsPal(const Scene& s, int nUnit, int nKey) {
    return PalettePixels(size_t(s.nPitch) * (s.nSourceY + s.h), nUnit, nKey);
  }
};

constexpr int SCENES = 1000;

// Where the two targets first differ, as a readable message.
::testing::AssertionResult SameTarget(const std::vector<DWORD>& expected, const std::vector<DWORD>& actual,
                                      const Scene& s) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    return ::testing::AssertionFailure()
           << "pixel (" << i % s.nTargetWidth << ", " << i / s.nTargetWidth << ") expected " << std::hex
           << expected[i] << " got " << actual[i] << std::dec << "; region " << s.w << "x" << s.h << " at ("
           << s.nSourceX << ", " << s.nSourceY << ") pitch " << s.nPitch << ", square at (" << s.x << ", " << s.y
           << ") on " << s.nTargetWidth << "x" << s.nTargetHeight << ", clip " << s.clip.left << "," << s.clip.top
           << "," << s.clip.right << "," << s.clip.bottom << ", angle " << s.dAngle << ", opacity " << s.dOpacity
           << ", matte " << std::hex << s.dwMatte;
  }
  return ::testing::AssertionSuccess();
}

// The same draw from the rotation's kept samples: sampled once on a square
// of its own, then drawn onto the target.
std::vector<DWORD> DrawnFromSamples(const Scene& s, std::vector<DWORD> target, const std::vector<DWORD>& source,
                                    ROTATED_RULE nRule) {
  ROTATED_SAMPLES samples;
  // Only the smooth rule samples differently; the alpha and keyed rules both start from nearest
  // samples. Clip, opacity and matte enter at the blit.
  const bool bSampled =
      SampleRotated32(s.Source(source.data(), 4), s.Region(), s.dAngle, nRule == ROTATED_SMOOTH, &samples);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. When nothing
  // was sampled the blit still runs and must leave the target as it was.
  EXPECT_EQ(bSampled, Radius(s.w, s.h) > 0);  // a square of side 0 draws nothing
  BlitRotatedSamples(s.Target(target), s.At(), s.clip, samples, nRule, s.dOpacity, s.dwMatte);
  return target;
}

TEST(RasterRotate, NearestRotation32MatchesTheReference) {
  RandomScenes random(1);
  for (int n = 0; n < SCENES; ++n) {
    const Scene s = random.Next();
    const std::vector<DWORD> source = random.Pixels32(s), target = random.Target(s);
    auto At = [&](int col, int row) { return source[size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col]; };

    std::vector<DWORD> expected = target, actual = target;
    ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
      const DWORD p = At(col, row);
      ReferenceAlpha(t, p, Channel(p, 3), Channel(p, 3) == 0, Channel(p, 3) > int(s.dwMatte >> 24), s);
    });
    BlitAlpha32Rotated(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                       s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (alpha)";
    actual = DrawnFromSamples(s, target, source, ROTATED_ALPHA);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (alpha, kept samples)";

    expected = actual = target;
    if (s.dOpacity > 0.0) {
      ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
        const DWORD p = At(col, row);
        if (Channel(p, 3) == 0) return;
        // At full opacity the pixel is copied with its alpha byte, and the matte is ignored.
        if (s.dOpacity >= 1.0) t = p;
        else if (s.dwMatte == NO_MATTE || Channel(p, 3) > int(s.dwMatte >> 24)) ReferencePartialKeyed(t, p, s);
      });
    }
    BlitKeyed32Rotated(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                       s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (keyed)";
    actual = DrawnFromSamples(s, target, source, ROTATED_KEYED);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (keyed, kept samples)";

    expected = actual = target;
    // Inverting has no partial strength: any opacity but exactly 0, negative ones included,
    // inverts fully, and the matte has no effect.
    if (s.dOpacity != 0.0) {
      ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
        if (Channel(At(col, row), 3) != 0) t = Invert(t);
      });
    }
    InvertShape32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                  s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (invert)";
  }
}

TEST(RasterRotate, NearestRotationPaletteMatchesTheReference) {
  RandomScenes random(2);
  for (int n = 0; n < SCENES; ++n) {
    const Scene s = random.Next();
    // No byte equals 256, so one scene in ten has no transparent index.
    const int nKey = random.Range(0, 9) == 0 ? 256 : random.Range(0, 255);
    const std::vector<BYTE> palette = random.Palette();
    const std::vector<BYTE> source2 = random.PixelsPal(s, 2, nKey), source1 = random.PixelsPal(s, 1, nKey);
    const std::vector<DWORD> target = random.Target(s);
    auto At2 = [&](int col, int row) { return &source2[(size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col) * 2]; };
    auto At1 = [&](int col, int row) { return source1[size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col]; };

    std::vector<DWORD> expected = target, actual = target;
    ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
      const BYTE* p = At2(col, row);
      const bool bKey = p[0] == nKey;
      // An alpha equal to the matte's high byte passes here, unlike in the 32-bit test, so with a
      // high byte of 0 even alpha 0 is drawn.
      ReferenceAlpha(t, PaletteColour(palette, p[0]), p[1], bKey || p[1] == 0, !bKey && p[1] >= int(s.dwMatte >> 24),
                     s);
    });
    BlitPalAlphaRotated(s.Target(actual), s.At(), s.clip, s.Source(source2.data(), 2), s.Region(), nKey, palette.data(),
                        s.dAngle, s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette alpha)";

    expected = actual = target;
    if (s.dOpacity > 0.0) {
      ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
        if (At1(col, row) == nKey) return;
        const DWORD p = PaletteColour(palette, At1(col, row));
        if (s.dOpacity >= 1.0) t = p;
        else ReferencePartialKeyed(t, p, s);
      });
    }
    BlitPal8Rotated(s.Target(actual), s.At(), s.clip, s.Source(source1.data(), 1), s.Region(), nKey, palette.data(),
                    s.dAngle, s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette)";

    // The loop reads only the 0x8 bit, which picks the two-byte source, where alpha 0 is
    // transparent as well as the key.
    for (const DWORD dwFlags : {DWORD(0x2), DWORD(0x8 | 0x2)}) {
      expected = actual = target;
      // No opacity check here, unlike the 32-bit invert: palette shapes are inverted at opacity 0
      // too.
      ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
        const bool bTransparent = dwFlags & 0x8 ? (At2(col, row)[0] == nKey || At2(col, row)[1] == 0)
                                                : At1(col, row) == nKey;
        if (!bTransparent) t = Invert(t);
      });
      const BYTE* pSource = dwFlags & 0x8 ? source2.data() : source1.data();
      InvertShapePal(s.Target(actual), s.At(), s.clip, s.Source(pSource, (dwFlags & 0x8) ? 2 : 1), s.Region(), nKey,
                     s.dAngle, s.dOpacity, s.dwMatte);
      ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette invert, flags " << dwFlags << ")";
    }
  }
}

TEST(RasterRotate, SmoothRotationMatchesTheReference) {
  RandomScenes random(3);
  for (int n = 0; n < SCENES; ++n) {
    const Scene s = random.Next();
    const std::vector<DWORD> target = random.Target(s);

    const std::vector<DWORD> source = random.Pixels32(s);
    std::vector<DWORD> expected = target, actual = target;
    // The smooth reference ignores the matte, though the blitter is given one, and it mixes in
    // fully transparent pixels instead of skipping them.
    ReferenceSmooth(s, expected, [&](int col, int row) {
      return source[size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col];
    });
    BlitSmoothRotated32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                        s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (32-bit)";
    actual = DrawnFromSamples(s, target, source, ROTATED_SMOOTH);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (32-bit, kept samples)";

    const std::vector<BYTE> palette = random.Palette();
    const std::vector<BYTE> source2 = random.PixelsPal(s, 2, 0), source1 = random.PixelsPal(s, 1, 0);
    expected = actual = target;
    ReferenceSmooth(s, expected, [&](int col, int row) {
      const BYTE* p = &source2[(size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col) * 2];
      // PaletteColour returns alpha 255, which has to make way for the pixel's own alpha byte.
      return (PaletteColour(palette, p[0]) & 0xffffff) | DWORD(p[1]) << 24;
    });
    BlitPalAlphaSmoothRotated(s.Target(actual), s.At(), s.clip, s.Source(source2.data(), 2), s.Region(), palette.data(),
                              s.dAngle, s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette alpha)";

    expected = actual = target;
    ReferenceSmooth(s, expected, [&](int col, int row) {
      return PaletteColour(palette, source1[size_t(s.nSourceY + row) * s.nPitch + s.nSourceX + col]);
    });
    BlitPal8SmoothRotated(s.Target(actual), s.At(), s.clip, s.Source(source1.data(), 1), s.Region(), palette.data(),
                          s.dAngle, s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette)";
  }
}

// Regions of 32768 pixels a side and more take the blitters' 64-bit walk;
// only the middle of their huge square is on the target.
TEST(RasterRotate, HugeRegionsMatchTheReference) {
  RandomScenes random(4);
  int nDrawn = 0;
  for (int n = 0; n < 12; ++n) {
    Scene s = random.Next();
    // Scenes alternate between very wide and very tall; the short side of 1 to 3 keeps the source
    // to at most 98304 pixels.
    s.w = n % 2 ? 32768 : random.Range(1, 3);
    s.h = n % 2 ? random.Range(1, 3) : 32768;
    s.nSourceX = s.nSourceY = 0;
    s.nPitch = s.w;
    const int r = Radius(s.w, s.h);
    // The radius is 16384, so the square starts far off the target; this puts its centre, where
    // the thin region passes, in the middle.
    s.x = s.nTargetWidth / 2 - r;
    s.y = s.nTargetHeight / 2 - r;
    const std::vector<DWORD> source = random.Pixels32(s), target = random.Target(s);
    auto At = [&](int col, int row) { return source[size_t(row) * s.nPitch + col]; };

    std::vector<DWORD> expected = target, actual = target;
    ReferenceNearest(s, expected, [&](DWORD& t, int col, int row) {
      const DWORD p = At(col, row);
      ReferenceAlpha(t, p, Channel(p, 3), Channel(p, 3) == 0, Channel(p, 3) > int(s.dwMatte >> 24), s);
    });
    BlitAlpha32Rotated(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                       s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (alpha)";
    nDrawn += expected != target;

    expected = actual = target;
    ReferenceSmooth(s, expected, At);
    BlitSmoothRotated32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dAngle, s.dOpacity,
                        s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (smooth)";
    nDrawn += expected != target;
  }
  // Twelve scenes with two draws each make 24. More than half must change the target, because a
  // narrow clip or a low opacity can leave it as it was, and equal results would then prove
  // nothing.
  EXPECT_GT(nDrawn, 12);
}

}  // namespace
