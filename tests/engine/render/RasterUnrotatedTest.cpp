// The unrotated 32-bit blitters and the smooth scale against plain
// references kept here: every pixel on its own, channel by channel, exactly
// as the rules are written down. The library clips once, skips or copies
// groups of transparent or opaque pixels and blends several channels per
// operation; over many random sizes, offsets, pitches, alphas (alone and in
// runs), targets, opacities and mattes both must give the same pixels.
#include <gtest/gtest.h>

#include "engine/render/RasterBlit.h"
#include "engine/render/RasterRows.h"
#include "engine/render/RasterScale.h"
#include "engine/render/RasterSurface.h"
#include "platform/Random.h"
#include "tests/engine/render/RasterReference.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using rasterref::Blend;
using rasterref::Channel;
using rasterref::MattePixel;
using rasterref::PaletteColour;
using rasterref::Pixel;

constexpr DWORD NO_MATTE = 0xff00ff;

// --- the reference ----------------------------------------------------------

struct Scene : rasterref::ScenePlacement {
  double dOpacity;
  DWORD dwMatte;
};

// fn(target pixel, region column, region row) for every region pixel whose
// target lies in the clip rectangle and on the target.
template <typename Fn>
void ReferenceUnrotatedAt(const Scene& s, std::vector<DWORD>& target, Fn fn) {
  for (int j = 0; j < s.h; ++j) {
    for (int i = 0; i < s.w; ++i) {
      const int tx = s.x + i, ty = s.y + j;
      if (tx < std::max(s.clip.left, 0) || tx >= std::min(s.clip.right, s.nTargetWidth) ||
          ty < std::max(s.clip.top, 0) || ty >= std::min(s.clip.bottom, s.nTargetHeight))
        continue;
      fn(target[size_t(ty) * s.nTargetWidth + tx], i, j);
    }
  }
}

// fn(target pixel, source pixel) likewise for a 32-bit source.
template <typename Fn>
void ReferenceUnrotated(const Scene& s, std::vector<DWORD>& target, const std::vector<DWORD>& source, Fn fn) {
  ReferenceUnrotatedAt(
      s, target, [&](DWORD& t, int i, int j) { fn(t, source[size_t(s.nSourceY + j) * s.nPitch + s.nSourceX + i]); });
}

// The effective alpha of the unrotated alpha family, or -1 when nothing is
// drawn at all.
int EffectiveAlpha(const Scene& s, int sa) {
  if (s.dOpacity == 0.0 && s.dwMatte == NO_MATTE) return -1;
  if (s.dOpacity >= 1.0 || s.dOpacity <= 0.0) return sa;
  return (sa * int(s.dOpacity * 255.0)) >> 8;
}

// Rules A and B (bMasked: A' and B').
void ReferenceAlpha(DWORD& t, DWORD p, const Scene& s, bool bMasked) {
  const int sa = Channel(p, 3), e = EffectiveAlpha(s, sa);
  if (e < 0 || (bMasked && Channel(t, 3) != 255)) return;
  if (s.dwMatte != NO_MATTE) {
    if (sa > int(s.dwMatte >> 24)) t = Blend(p, MattePixel(s.dwMatte), e, bMasked ? Channel(t, 3) : 255);
  } else if (sa != 0) {
    if (bMasked) t = Blend(p, t, e, Channel(t, 3));
    else t = Channel(t, 3) == 0 ? (p & 0xffffff) | DWORD(e) << 24 : Blend(p, t, e, std::max(Channel(t, 3), e));
  }
}

// Rules A and B (bMasked: A' and B') for a palette pixel of colour p and
// alpha sa; bKey: its index is the transparent one. A palette pixel passes
// the matte at its threshold already, a 32-bit one only above it.
void ReferencePalAlpha(DWORD& t, DWORD p, int sa, bool bKey, const Scene& s, bool bMasked) {
  const int e = EffectiveAlpha(s, sa);
  if (e < 0 || (bMasked && Channel(t, 3) != 255)) return;
  if (s.dwMatte != NO_MATTE) {
    if (!bKey && sa >= int(s.dwMatte >> 24)) t = Blend(p, MattePixel(s.dwMatte), e, bMasked ? Channel(t, 3) : 255);
  } else if (!bKey && sa != 0) {
    if (bMasked) t = Blend(p, t, e, Channel(t, 3));
    else t = Channel(t, 3) == 0 ? (p & 0xffffff) | DWORD(e) << 24 : Blend(p, t, e, std::max(Channel(t, 3), e));
  }
}

// Rule C for an opaque palette pixel of colour p that is not the key.
void ReferencePal8(DWORD& t, DWORD p, const Scene& s) {
  if (!(s.dOpacity > 0.0)) return;
  if (s.dOpacity >= 1.0) { t = p; return; }
  t = Blend(p, s.dwMatte != NO_MATTE ? MattePixel(s.dwMatte) : t, int(s.dOpacity * 255.0), 255);
}

// Rule C.
void ReferenceKeyed(DWORD& t, DWORD p, const Scene& s) {
  if (!(s.dOpacity > 0.0) || Channel(p, 3) == 0) return;
  if (s.dOpacity >= 1.0) { t = p; return; }
  const int k = int(s.dOpacity * 255.0);
  if (s.dwMatte == NO_MATTE) t = Blend(p, t, k, 255);
  else if (Channel(p, 3) > int(s.dwMatte >> 24)) t = Blend(p, MattePixel(s.dwMatte), k, 255);
}

// The smooth scale's pixel (i, j), straight from the definition.
DWORD ReferenceSmoothPixel(const std::vector<DWORD>& source, int nPitch, int rx, int ry, int rw, int rh, int tw,
                           int th, int i, int j) {
  const int sx = (rw > 1 && tw > 1) ? ((rw - 1) * 65536) / (tw - 1) : 0;
  const int sy = (rh > 1 && th > 1) ? ((rh - 1) * 65536) / (th - 1) : 0;
  const int fx = i * sx, fy = j * sy;
  const int ix = std::clamp(fx >> 16, 0, rw - 1), iy = std::clamp(fy >> 16, 0, rh - 1);
  auto At = [&](int col, int row) { return source[size_t(ry + row) * nPitch + rx + col]; };
  if (ix == 0 || ix == rw - 1 || iy == 0 || iy == rh - 1) return At(fx >> 16, fy >> 16);
  const int u = (fx >> 8) & 0xff, v = (fy >> 8) & 0xff;
  const int w11 = (u * v) >> 8, w10 = u - w11, w01 = v - w11, w00 = 256 - w10 - w01 - w11;
  const DWORD c00 = At(ix, iy), c10 = At(ix + 1, iy), c01 = At(ix, iy + 1), c11 = At(ix + 1, iy + 1);
  int ch[4];
  for (int n = 0; n < 4; ++n)
    ch[n] = (Channel(c00, n) * w00 + Channel(c10, n) * w10 + Channel(c01, n) * w01 + Channel(c11, n) * w11) >> 8;
  return Pixel(ch[0], ch[1], ch[2], ch[3]);
}

// --- random scenes ------------------------------------------------------------

class RandomScenes : public rasterref::RandomPixels {
 public:
  using RandomPixels::RandomPixels;

  Scene Next() {
    Scene s{};
    s.w = Range(1, 70);
    s.h = Range(1, 20);
    if (Range(0, 9) == 0) s.w = Range(1, 3);
    s.nSourceX = Range(0, 5);
    s.nSourceY = Range(0, 3);
    s.nPitch = s.nSourceX + s.w + Range(0, 5);
    s.nTargetWidth = Range(4, 90);
    s.nTargetHeight = Range(4, 30);
    s.x = Range(-s.w - 2, s.nTargetWidth + 2);
    s.y = Range(-s.h - 2, s.nTargetHeight + 2);
    if (Range(0, 2) == 0) s.x = Range(-3, 3), s.y = Range(-3, 3);
    s.clip = Range(0, 2) == 0 ? RECT{Range(-5, s.nTargetWidth / 2), Range(-5, s.nTargetHeight / 2),
                                     Range(s.nTargetWidth / 2, s.nTargetWidth + 5),
                                     Range(s.nTargetHeight / 2, s.nTargetHeight + 5)}
                              : RECT{0, 0, s.nTargetWidth, s.nTargetHeight};
    const double aOpacity[] = {1.0, 0.5, 0.0, -0.25, 1.5, 0.999, 0.001};
    s.dOpacity = Range(0, 2) == 0 ? Range(1, 999) / 1000.0 : aOpacity[Range(0, 6)];
    s.dwMatte = Range(0, 3) == 0 ? (m_random.Next32() & 0xffffff) | DWORD(Range(0, 255)) << 24 : NO_MATTE;
    return s;
  }

  // Opaque, transparent, mixed, or opaque with a few exceptions, so that
  // both the opaque-target shortcuts and the general rules are exercised.
  std::vector<DWORD> Target(const Scene& s) {
    std::vector<DWORD> target(size_t(s.nTargetWidth) * s.nTargetHeight);
    const int nKind = Range(0, 3);
    for (DWORD& p : target) {
      p = AnyPixel();
      if (nKind == 0 || (nKind == 3 && Range(0, 40) != 0)) p |= 0xff000000;
      if (nKind == 2) p &= 0xffffff;
    }
    return target;
  }

  std::vector<DWORD> Source(int nPitch, int nRows) {
    return Pixels(size_t(nPitch) * nRows);
  }

};

constexpr int SCENES = 2000;

::testing::AssertionResult SameTarget(const std::vector<DWORD>& expected, const std::vector<DWORD>& actual,
                                      const Scene& s) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    return ::testing::AssertionFailure()
           << "pixel (" << i % s.nTargetWidth << ", " << i / s.nTargetWidth << ") expected " << std::hex
           << expected[i] << " got " << actual[i] << std::dec << "; region " << s.w << "x" << s.h << " at ("
           << s.nSourceX << ", " << s.nSourceY << ") pitch " << s.nPitch << ", placed at (" << s.x << ", " << s.y
           << ") on " << s.nTargetWidth << "x" << s.nTargetHeight << ", clip " << s.clip.left << "," << s.clip.top
           << "," << s.clip.right << "," << s.clip.bottom << ", opacity " << s.dOpacity << ", matte " << std::hex
           << s.dwMatte;
  }
  return ::testing::AssertionSuccess();
}

TEST(RasterUnrotated, AlphaKeyedAndOpaqueBlittersMatchTheReference) {
  RandomScenes random(11);
  int nChanged = 0;
  for (int n = 0; n < SCENES; ++n) {
    const Scene s = random.Next();
    const std::vector<DWORD> source = random.Source(s.nPitch, s.nSourceY + s.h), target = random.Target(s);

    std::vector<DWORD> expected = target, actual = target;
    ReferenceUnrotated(s, expected, source, [&](DWORD& t, DWORD p) { ReferenceAlpha(t, p, s, false); });
    BlitAlpha32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (alpha)";
    nChanged += expected != target;

    expected = actual = target;
    ReferenceUnrotated(s, expected, source, [&](DWORD& t, DWORD p) { ReferenceAlpha(t, p, s, true); });
    BlitAlpha32Masked(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (masked)";

    expected = actual = target;
    ReferenceUnrotated(s, expected, source, [&](DWORD& t, DWORD p) { ReferenceKeyed(t, p, s); });
    BlitKeyed32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region(), s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (keyed)";

    expected = actual = target;
    ReferenceUnrotated(s, expected, source, [](DWORD& t, DWORD p) { t = p; });
    BlitOpaque32(s.Target(actual), s.At(), s.clip, s.Source(source.data(), 4), s.Region());
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (opaque)";
  }
  // Most scenes land on the target; a reference that never draws would not.
  EXPECT_GT(nChanged, SCENES / 2);
}

// The alpha rows come in two instruction sets, eight pixels to a register
// where the processor has AVX2 and four otherwise; the blitters above take
// the one this machine runs, so here each row is checked on its own, at
// every offset against the vector width and with nothing written around it.
TEST(RasterUnrotated, AlphaRowsOfEachInstructionSetMatchTheReference) {
  using RowFn = void (*)(DWORD*, const DWORD*, int, DWORD);
  struct Path {
    const char* pName;
    RowFn fnFull, fnPartial;
    bool bRuns;
  };
  const Path paths[] = {
      {"SSE4.1", raster::AlphaRowSse<true>, raster::AlphaRowSse<false>, true},
      {"AVX2", raster::AlphaRowAvx2<true>, raster::AlphaRowAvx2<false>, raster::RowsUseAvx2()},
  };
  RandomScenes random(13);
  for (int nRow = 0; nRow < SCENES; ++nRow) {
    const int n = random.Range(0, 70), nTargetAt = random.Range(0, 7), nSourceAt = random.Range(0, 7);
    const DWORD k = random.Range(0, 1) == 0 ? 256 : DWORD(random.Range(1, 254));
    Scene s{};
    s.nTargetWidth = n + 8, s.nTargetHeight = 1;
    s.dOpacity = k == 256 ? 1.0 : (k + 0.5) / 255.0, s.dwMatte = NO_MATTE;
    const std::vector<DWORD> source = random.Source(n + 8, 1), target = random.Target(s);
    std::vector<DWORD> expected = target;
    for (int i = 0; i < n; ++i) ReferenceAlpha(expected[nTargetAt + i], source[nSourceAt + i], s, false);
    for (const Path& path : paths) {
      if (!path.bRuns) continue;
      std::vector<DWORD> actual = target;
      (k == 256 ? path.fnFull : path.fnPartial)(actual.data() + nTargetAt, source.data() + nSourceAt, n, k);
      ASSERT_EQ(actual, expected) << path.pName << " row of " << n << " at " << nTargetAt << " from " << nSourceAt
                                  << ", k " << k;
    }
  }
}

TEST(RasterUnrotated, PaletteBlittersMatchTheReference) {
  RandomScenes random(12);
  for (int n = 0; n < SCENES; ++n) {
    const Scene s = random.Next();
    const int nKey = random.Range(0, 9) == 0 ? 256 : random.Range(0, 255);
    const std::vector<BYTE> palette = random.Palette();
    const size_t nCount = size_t(s.nPitch) * (s.nSourceY + s.h);
    const std::vector<BYTE> source2 = random.PalettePixels(nCount, 2, nKey);
    const std::vector<BYTE> source1 = random.PalettePixels(nCount, 1, nKey);
    const std::vector<DWORD> target = random.Target(s);
    auto At2 = [&](int i, int j) { return &source2[(size_t(s.nSourceY + j) * s.nPitch + s.nSourceX + i) * 2]; };

    for (const bool bMasked : {false, true}) {
      std::vector<DWORD> expected = target, actual = target;
      ReferenceUnrotatedAt(s, expected, [&](DWORD& t, int i, int j) {
        const BYTE* p = At2(i, j);
        ReferencePalAlpha(t, PaletteColour(palette, p[0]), p[1], p[0] == nKey, s, bMasked);
      });
      (bMasked ? BlitPalAlphaMasked : BlitPalAlpha)(s.Target(actual), s.At(), s.clip, s.Source(source2.data(), 2),
                                                    s.Region(), nKey, palette.data(), s.dOpacity, s.dwMatte);
      ASSERT_TRUE(SameTarget(expected, actual, s)) << (bMasked ? " (palette alpha, masked)" : " (palette alpha)");
    }

    std::vector<DWORD> expected = target, actual = target;
    ReferenceUnrotatedAt(s, expected, [&](DWORD& t, int i, int j) {
      const BYTE nIndex = source1[size_t(s.nSourceY + j) * s.nPitch + s.nSourceX + i];
      if (nIndex != nKey) ReferencePal8(t, PaletteColour(palette, nIndex), s);
    });
    BlitPal8(s.Target(actual), s.At(), s.clip, s.Source(source1.data(), 1), s.Region(), nKey, palette.data(),
             s.dOpacity, s.dwMatte);
    ASSERT_TRUE(SameTarget(expected, actual, s)) << " (palette)";
  }
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

TEST(RasterUnrotated, SmoothScaleMatchesTheReference) {
  RandomScenes random(12);
  for (int n = 0; n < SCENES / 4; ++n) {
    const int rw = random.Range(1, 40), rh = random.Range(1, 12);
    const int rx = random.Range(0, 4), ry = random.Range(0, 3);
    const int nPitch = rx + rw + random.Range(0, 4), nRows = ry + rh + random.Range(0, 2);
    // Up, down and uneven factors, and sizes of one.
    const int tw = random.Range(0, 5) == 0 ? random.Range(1, 3) : random.Range(1, 3 * rw + 5);
    const int th = random.Range(0, 5) == 0 ? random.Range(1, 3) : random.Range(1, 3 * rh + 5);
    const std::vector<DWORD> source = random.Source(nPitch, nRows);
    const RASTER_SURFACE surface{const_cast<DWORD*>(source.data()), nPitch, nRows, 4, 0};
    std::unique_ptr<DWORD, FreeDeleter> scaled(ScaleImage32Smooth(surface, rx, ry, rw, rh, tw, th));
    ASSERT_NE(scaled, nullptr);
    for (int j = 0; j < th; ++j) {
      for (int i = 0; i < tw; ++i) {
        const DWORD expected = rw == tw && rh == th
                                   ? source[size_t(ry + j) * nPitch + rx + i]
                                   : ReferenceSmoothPixel(source, nPitch, rx, ry, rw, rh, tw, th, i, j);
        ASSERT_EQ(scaled.get()[size_t(j) * tw + i], expected)
            << "pixel (" << i << ", " << j << ") of " << rw << "x" << rh << " at (" << rx << ", " << ry
            << ") pitch " << nPitch << " scaled to " << tw << "x" << th;
      }
    }
  }
}

}  // namespace
