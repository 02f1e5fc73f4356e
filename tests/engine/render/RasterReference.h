// Pieces shared by the raster tests that check the blitters against plain
// references: pixels taken apart channel by channel, the blend as written
// down, a scene's placement, and a seeded source of random sizes and pixels.
#pragma once

#include "engine/render/RasterSurface.h"
#include "platform/Random.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace rasterref {

inline int Channel(DWORD p, int n) { return int((p >> (8 * n)) & 0xff); }
inline DWORD Pixel(int b, int g, int r, int a) {
  return DWORD(b) | DWORD(g) << 8 | DWORD(r) << 16 | DWORD(a) << 24;
}

// blend(x, y, e) on B, G, R with the given alpha byte.
inline DWORD Blend(DWORD x, DWORD y, int e, int a) {
  int c[3];
  for (int n = 0; n < 3; ++n) c[n] = (Channel(x, n) * e + Channel(y, n) * (255 - e)) >> 8;
  return Pixel(c[0], c[1], c[2], a);
}

// Palette entry nIndex (an RGB triple) as an opaque pixel.
inline DWORD PaletteColour(const std::vector<BYTE>& palette, int nIndex) {
  return Pixel(palette[nIndex * 3 + 2], palette[nIndex * 3 + 1], palette[nIndex * 3], 255);
}

// The matte word 0x00BBGGRR as a pixel.
inline DWORD MattePixel(DWORD m) { return Pixel(int((m >> 16) & 0xff), int((m >> 8) & 0xff), int(m & 0xff), 0); }

// Where a test scene draws: a region of a source buffer (nPitch pixels a
// row) placed at (x, y) on a target, clipped; and the views the blitters
// take of it.
struct ScenePlacement {
  int nTargetWidth, nTargetHeight, x, y;
  RECT clip;
  int nSourceX, nSourceY, nPitch, w, h;

  RASTER_SURFACE Target(std::vector<DWORD>& pixels) const {
    return RASTER_SURFACE{pixels.data(), nTargetWidth, nTargetHeight, 4, 0};
  }
  POINT At() const { return POINT{x, y}; }
  // The source buffer reaches down to the region's last row.
  RASTER_SURFACE Source(const void* pPixels, int nUnit) const {
    return ReadOnlySurface(pPixels, nPitch, nSourceY + h, nUnit);
  }
  RASTER_RECT Region() const { return RASTER_RECT{nSourceX, nSourceY, w, h}; }
};

class RandomPixels {
 public:
  explicit RandomPixels(uint64_t nSeed) : m_random(nSeed) {}

  int Range(int lo, int hi) { return lo + int(m_random.Below(uint32_t(hi - lo + 1))); }

  // Alpha 0, 255 or between: the three cases every rule tells apart.
  DWORD AnyPixel() {
    const DWORD rgb = m_random.Next32() & 0xffffff;
    const int pick = Range(0, 3);
    const DWORD a = pick == 0 ? 0 : pick == 1 ? 255 : DWORD(Range(1, 254));
    return rgb | a << 24;
  }

  // nCount pixels: each on its own half the time, otherwise in runs of 1 to
  // 24 that are all transparent, all opaque, all in between or mixed, so
  // that the blitters' groups of four and blocks of sixteen meet every mix.
  std::vector<DWORD> Pixels(size_t nCount) {
    std::vector<DWORD> pixels(nCount);
    const bool bRuns = Range(0, 1) == 0;
    for (size_t i = 0; i < nCount;) {
      const size_t nRun = bRuns ? std::min(size_t(Range(1, 24)), nCount - i) : 1;
      const int nKind = Range(0, 3);
      for (size_t n = 0; n < nRun; ++n, ++i) {
        const DWORD p = AnyPixel();
        pixels[i] = !bRuns || nKind == 3 ? p : nKind == 0 ? p & 0xffffff : nKind == 1 ? p | 0xff000000
                                                                                     : (p & 0xffffff) | DWORD(Range(1, 254)) << 24;
      }
    }
    return pixels;
  }

  // nCount palette pixels of nUnit bytes (index, alpha); a few indices are
  // the key.
  std::vector<BYTE> PalettePixels(size_t nCount, int nUnit, int nKey) {
    std::vector<BYTE> pixels(nCount * nUnit);
    for (size_t i = 0; i < pixels.size(); i += nUnit) {
      pixels[i] = Range(0, 5) == 0 ? BYTE(nKey) : BYTE(Range(0, 255));
      if (nUnit == 2) pixels[i + 1] = BYTE(AnyPixel() >> 24);
    }
    return pixels;
  }

  // 256 RGB triples.
  std::vector<BYTE> Palette() {
    std::vector<BYTE> palette(768);
    for (BYTE& b : palette) b = BYTE(Range(0, 255));
    return palette;
  }

 protected:
  platform::SeededRandom m_random;
};

}  // namespace rasterref
