#include "engine/render/RasterScale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename T>
T* AllocateCleared(int nWidth, int nHeight, size_t nUnit) {
  return static_cast<T*>(std::calloc(size_t(nWidth) * size_t(nHeight) * nUnit + 1, 1));
}

// A result buffer whose every pixel the scaler writes: clearing it first
// would only cost a pass over memory that nobody can observe.
template <typename T>
T* AllocateForWriting(int nWidth, int nHeight, size_t nUnit, bool bWritesAll) {
  if (!bWritesAll) return AllocateCleared<T>(nWidth, nHeight, nUnit);
  return static_cast<T*>(std::malloc(size_t(nWidth) * size_t(nHeight) * nUnit + 1));
}

// A region of exactly the target size is copied row by row.
void CopyRegion(BYTE* pTarget, const BYTE* pSource, size_t nSourcePitchBytes, size_t nRowBytes, int nRows) {
  for (int y = 0; y < nRows; ++y) std::memcpy(pTarget + size_t(y) * nRowBytes, pSource + size_t(y) * nSourcePitchBytes, nRowBytes);
}

// Corner-aligned step in 10-bit (nShift 10) or 16.16 (nShift 16) fixed point.
int CornerStep(int nRegion, int nTarget, int nShift) {
  if (nRegion <= 1 || nTarget <= 1) return 0;
  return static_cast<int>((int64_t(nRegion - 1) << nShift) / (nTarget - 1));
}

}  // namespace

DWORD* ScaleImage32(const DWORD* pSource, int nSourcePitch, int /*nSourceHeight*/, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  DWORD* pTarget = AllocateForWriting<DWORD>(nTargetWidth, nTargetHeight, 4, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr) return nullptr;
  const DWORD* pRegion = pSource + size_t(nRegionY) * nSourcePitch + nRegionX;
  if (nRegionWidth == nTargetWidth && nRegionHeight == nTargetHeight) {
    CopyRegion(reinterpret_cast<BYTE*>(pTarget), reinterpret_cast<const BYTE*>(pRegion), size_t(nSourcePitch) * 4,
               size_t(nTargetWidth) * 4, nTargetHeight);
    return pTarget;
  }
  if (nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const uint32_t nStepX = static_cast<uint32_t>(CornerStep(nRegionWidth, nTargetWidth, 10));
  const uint32_t nStepY = static_cast<uint32_t>(CornerStep(nRegionHeight, nTargetHeight, 10));
  std::vector<uint32_t> columns(static_cast<size_t>(nTargetWidth));
  for (int i = 0; i < nTargetWidth; ++i)
    columns[i] = std::min<uint32_t>((uint32_t(i) * nStepX + 512) >> 10, uint32_t(nRegionWidth - 1));
  for (int j = 0; j < nTargetHeight; ++j) {
    const uint32_t sy = std::min<uint32_t>((uint32_t(j) * nStepY + 512) >> 10, uint32_t(nRegionHeight - 1));
    const DWORD* pRow = pRegion + size_t(sy) * nSourcePitch;
    DWORD* pOut = pTarget + size_t(j) * nTargetWidth;
    for (int i = 0; i < nTargetWidth; ++i) pOut[i] = pRow[columns[i]];
  }
  return pTarget;
}

BYTE* ScalePalImage(const BYTE* pSource, int nSourcePitch, int /*nSourceHeight*/, int nRegionX, int nRegionY,
                    int nRegionWidth, int nRegionHeight, int nTargetWidth, int nTargetHeight, DWORD dwImageFlags) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  const size_t nUnit = (dwImageFlags & 0x8) ? 2 : 1;
  BYTE* pTarget = AllocateForWriting<BYTE>(nTargetWidth, nTargetHeight, nUnit, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr || nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const uint32_t nStepX = static_cast<uint32_t>((int64_t(nRegionWidth) << 10) / nTargetWidth);
  const uint32_t nStepY = static_cast<uint32_t>((int64_t(nRegionHeight) << 10) / nTargetHeight);
  for (int j = 0; j < nTargetHeight; ++j) {
    const uint32_t sy = std::min<uint32_t>((uint32_t(j) * nStepY) >> 10, uint32_t(nRegionHeight - 1));
    const BYTE* pRow = pSource + ((size_t(nRegionY) + sy) * size_t(nSourcePitch) + size_t(nRegionX)) * nUnit;
    BYTE* pOut = pTarget + size_t(j) * size_t(nTargetWidth) * nUnit;
    for (int i = 0; i < nTargetWidth; ++i) {
      const uint32_t sx = std::min<uint32_t>((uint32_t(i) * nStepX) >> 10, uint32_t(nRegionWidth - 1));
      std::memcpy(pOut + size_t(i) * nUnit, pRow + size_t(sx) * nUnit, nUnit);
    }
  }
  return pTarget;
}

DWORD* ScaleImage32Smooth(const RASTER_SURFACE& source, int nRegionX, int nRegionY, int nRegionWidth,
                          int nRegionHeight, int nTargetWidth, int nTargetHeight) {
  if (nTargetWidth <= 0 || nTargetHeight <= 0) return nullptr;
  DWORD* pTarget = AllocateForWriting<DWORD>(nTargetWidth, nTargetHeight, 4, nRegionWidth > 0 && nRegionHeight > 0);
  if (pTarget == nullptr) return nullptr;
  const DWORD* pBits = static_cast<const DWORD*>(source.pBits);
  const size_t nPitch = size_t(source.nWidth);
  if (nRegionWidth == nTargetWidth && nRegionHeight == nTargetHeight) {
    CopyRegion(reinterpret_cast<BYTE*>(pTarget), reinterpret_cast<const BYTE*>(pBits + nRegionY * nPitch + nRegionX),
               nPitch * 4, size_t(nTargetWidth) * 4, nTargetHeight);
    return pTarget;
  }
  if (nRegionWidth <= 0 || nRegionHeight <= 0) return pTarget;
  const int nStepX = CornerStep(nRegionWidth, nTargetWidth, 16);
  const int nStepY = CornerStep(nRegionHeight, nTargetHeight, 16);

  // Per column: the source column and the 8-bit fraction; the columns whose
  // source is the region's first or last one take nearest samples, and as
  // the columns grow monotonically those form the two ends of a row.
  std::vector<uint32_t> columns(static_cast<size_t>(nTargetWidth)), fractions(static_cast<size_t>(nTargetWidth));
  int nFirstInner = nTargetWidth, nEndInner = nTargetWidth;
  for (int i = 0; i < nTargetWidth; ++i) {
    const int fx = i * nStepX;
    const int ix = std::clamp(fx >> 16, 0, nRegionWidth - 1);
    columns[i] = uint32_t(nRegionX + ix);
    fractions[i] = uint32_t(fx >> 8) & 0xff;
    const bool bInner = ix != 0 && ix != nRegionWidth - 1;
    if (bInner && nFirstInner == nTargetWidth) nFirstInner = i;
    if (!bInner && nFirstInner != nTargetWidth && nEndInner == nTargetWidth) nEndInner = i;
  }

  // Interior rows gather their four neighbours into plain arrays first, so
  // that the blend itself is one straight loop the compiler vectorises.
  const size_t nInner = size_t(nEndInner - nFirstInner);
  std::vector<DWORD> c00(nInner), c10(nInner), c01(nInner), c11(nInner);
  int nGatheredRow = -1;
  for (int j = 0; j < nTargetHeight; ++j) {
    const int fy = j * nStepY;
    const int iy = std::clamp(fy >> 16, 0, nRegionHeight - 1);
    const DWORD* pRow0 = pBits + size_t(nRegionY + iy) * nPitch;
    DWORD* pOut = pTarget + size_t(j) * nTargetWidth;
    if (iy == 0 || iy == nRegionHeight - 1 || nInner == 0) {
      RASTER_SURFACE whole = source;
      for (int i = 0; i < nTargetWidth; ++i)
        SampleNearest(whole, i * nStepX + nRegionX * 65536, fy + nRegionY * 65536, &pOut[i]);
      continue;
    }
    for (int i = 0; i < nFirstInner; ++i) pOut[i] = pRow0[columns[i]];
    for (int i = nEndInner; i < nTargetWidth; ++i) pOut[i] = pRow0[columns[i]];
    // Up-scaling gives several target rows the same two source rows.
    if (iy != nGatheredRow) {
      const DWORD* pRow1 = pRow0 + nPitch;
      const uint32_t* pColumns = columns.data() + nFirstInner;
      for (size_t i = 0; i < nInner; ++i) {
        const uint32_t x = pColumns[i];
        c00[i] = pRow0[x];
        c10[i] = pRow0[x + 1];
        c01[i] = pRow1[x];
        c11[i] = pRow1[x + 1];
      }
      nGatheredRow = iy;
    }
    const DWORD v = uint32_t(fy >> 8) & 0xff;
    const uint32_t* __restrict pU = fractions.data() + nFirstInner;
    DWORD* __restrict pInnerOut = pOut + nFirstInner;
    const DWORD* __restrict p00 = c00.data();
    const DWORD* __restrict p10 = c10.data();
    const DWORD* __restrict p01 = c01.data();
    const DWORD* __restrict p11 = c11.data();
    for (size_t i = 0; i < nInner; ++i) pInnerOut[i] = BilinearBlend(p00[i], p10[i], p01[i], p11[i], pU[i], v);
  }
  return pTarget;
}

void SampleBilinear(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut) {
  const BYTE* pBits = static_cast<const BYTE*>(surface.pBits);
  const size_t nStep = size_t(surface.nBytesPerPixel);
  const size_t nRow = size_t(surface.nWidth) * nStep;
  const BYTE* p00 = pBits + size_t(y >> 16) * nRow + size_t(x >> 16) * nStep;
  DWORD c00, c10, c01, c11;
  std::memcpy(&c00, p00, 4);
  std::memcpy(&c10, p00 + nStep, 4);
  std::memcpy(&c01, p00 + nRow, 4);
  std::memcpy(&c11, p00 + nRow + nStep, 4);
  *pOut = BilinearBlend(c00, c10, c01, c11, DWORD(x >> 8) & 0xff, DWORD(y >> 8) & 0xff);
}

DWORD SampleNearestAt(const RASTER_SURFACE& surface, int x, int y) {
  bool bOutside = false;
  if (x < 0) x = 0, bOutside = true;
  if (x >= surface.nWidth) x = surface.nWidth - 1, bOutside = true;
  if (y < 0) y = 0, bOutside = true;
  if (y >= surface.nHeight) y = surface.nHeight - 1, bOutside = true;
  DWORD pixel;
  std::memcpy(&pixel,
              static_cast<const BYTE*>(surface.pBits) + (size_t(y) * surface.nWidth + size_t(x)) * surface.nBytesPerPixel,
              4);
  return bOutside ? pixel & 0x00ffffff : pixel;
}

void SampleNearest(const RASTER_SURFACE& surface, int x, int y, DWORD* pOut) {
  *pOut = SampleNearestAt(surface, x >> 16, y >> 16);
}
