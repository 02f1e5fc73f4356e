// CDrawCache, what drawing one object keeps for its next draw: the scaled
// copy of its region, and the samples of its rotated square once it is
// drawn in a later frame at the same angle as before (an object that keeps
// turning never pays for keeping them). RasterDrawImage reads and fills it;
// the GDI paint module keeps one per image reference, tells it the frame
// and frees those it no longer draws.
//
// Only images of the paint module's image cache are kept (ids from 2):
// their pixels never change while they are cached, and an image loaded
// again gets a new id, so a key that matches names the same pixels. Board
// surfaces, whose pixels change under the same id, are never kept.
//
// Engine thread only.
#pragma once

#include "engine/render/RasterBlit.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// The source of a draw: the image's pixels and id, the region read and the
// size it is drawn at, and the draw flags that choose the scaler.
struct DRAW_CACHE_KEY {
  const BYTE* pPixels;
  int nImageId;
  DWORD dwImageFlags;
  int x, y, w, h;  // the region, trimmed to the image
  int nWidth, nHeight;  // the drawn size
  UINT dwScaleFlags;
  bool operator==(const DRAW_CACHE_KEY&) const = default;
};

class CDrawCache {
 public:
  // Squares of more pixels are not kept (a turned background would cost
  // tens of megabytes).
  static constexpr size_t MAX_ROTATED_PIXELS = size_t(1) << 21;

  // Whether a draw of that image may be kept at all.
  static bool IsKept(int nImageId) { return nImageId >= 2; }

  // The kept scaled copy of the key's region, or null.
  const void* FindScaled(const DRAW_CACHE_KEY& key) const;
  // Keeps a scaled copy (std::malloc'd, nBytes long) in place of the last.
  void KeepScaled(const DRAW_CACHE_KEY& key, void* pScaled, size_t nBytes);
  // The frame the next draws belong to; draws of one frame (an object drawn
  // band by band) count as one.
  void SetFrame(uint64_t qwFrame) { m_qwFrame = qwFrame; }

  // The kept samples of the key's region turned by dAngle with that rule,
  // or null. A different turn is remembered and the samples are freed.
  const ROTATED_SAMPLES* FindRotated(const DRAW_CACHE_KEY& key, double dAngle, ROTATED_RULE nRule);
  // True when the last FindRotated asked for a turn first asked for in an
  // earlier frame: the samples are worth keeping now.
  bool IsTurnRepeated() const { return m_bRepeated; }
  // Keeps the samples of the turn FindRotated asked for last.
  const ROTATED_SAMPLES* KeepRotated(ROTATED_SAMPLES samples);

  // The bytes of pixels kept.
  size_t GetBytes() const { return m_nScaledBytes + m_nRotatedBytes; }

 private:
  struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
  };

  DRAW_CACHE_KEY m_scaledKey{};
  std::unique_ptr<void, FreeDeleter> m_scaled;
  size_t m_nScaledBytes = 0;

  DRAW_CACHE_KEY m_rotatedKey{};
  double m_dAngle = 0.0;
  ROTATED_RULE m_nRule = ROTATED_ALPHA;
  bool m_bTurnSeen = false;
  uint64_t m_qwTurnFrame = 0;  // the frame the turn was first asked for in
  bool m_bRepeated = false;
  uint64_t m_qwFrame = 0;
  ROTATED_SAMPLES m_rotated;
  size_t m_nRotatedBytes = 0;
};
