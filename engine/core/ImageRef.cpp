/*
 * Reads pixels and steps animation frames through a reference to a shared image record. Pixel
 * queries go through PixelAt, which turns a frame and a point into a checked address, and then
 * decode the bytes by the image's flags. Frame calls change the number held in the reference, and
 * SetFrame also marks the shared record. The readers do not call IsValid, so a stale reference
 * reads whatever its record holds now.
 */
#include "engine/core/ImageRef.h"

namespace {

// f modulo n, never negative; n must be above 0.
int WrapFrame(int f, int n) {
  // The remainder takes the sign of f: for f = -1 and n = 4 it is -1, which becomes frame 3.
  const int r = f % n;
  return r < 0 ? r + n : r;
}

// A true answer also promises a frame count above 0, which WrapFrame needs as its divisor.
bool HasDelays(const IMAGE_DATA* pImage) {
  return pImage && pImage->pFrameDelays && pImage->wFrameCount > 0 && (pImage->dwImageFlags & IMG_DELAYS);
}

}  // namespace

const BYTE* CImageRef::PixelAt(int nFrame, int x, int y) const {
  const IMAGE_DATA* pImage = m_info.pImage;
  if (!pImage || !pImage->pPixels) return nullptr;
  const size_t w = pImage->wWidth;
  const size_t h = pImage->wHeight;
  if (x < 0 || y < 0 || static_cast<size_t>(x) >= w || static_cast<size_t>(y) >= h) return nullptr;
  if (nFrame < 0 || nFrame >= pImage->wFrameCount) return nullptr;
  const size_t f = static_cast<size_t>(nFrame);
  size_t nIndex;
  if (pImage->nFramesPerRow <= 1) {
    // Counted in pixels: with 10 by 8 frames, point (3, 2) of frame 1 is 3 + (2 + 8) * 10 = 103.
    nIndex = static_cast<size_t>(x) + (static_cast<size_t>(y) + f * h) * w;
  } else {
    const size_t n = static_cast<size_t>(pImage->nFramesPerRow);
    // With 10 by 8 frames three to a row, point (3, 2) of frame 4 is (8 + 2) * 30 + 10 + 3 = 313.
    nIndex = ((f / n) * h + static_cast<size_t>(y)) * (w * n) + (f % n) * w + static_cast<size_t>(x);
  }
  // Grid images are always true colour.
  const size_t nBytes = pImage->nFramesPerRow > 1 ? 4 : static_cast<size_t>(ImageBytesPerPixel(*pImage));
  // Tests the end of the pixel, not its start, so callers may read all of its bytes.
  if ((nIndex + 1) * nBytes > pImage->dwPixelBytes) return nullptr;
  return pImage->pPixels + nIndex * nBytes;
}

int CImageRef::AlphaHitTest(int x, int y) {
  const IMAGE_DATA* pImage = m_info.pImage;
  if (!pImage) return 0;
  // Checked before the source offset is added, because PixelAt knows only the whole frame and
  // would accept points beside the source rectangle.
  if (x < 0 || x >= m_info.nSrcWidth || y < 0 || y >= m_info.nSrcHeight) return 0;
  const BYTE* p = PixelAt(m_info.nFrame, x + m_info.nSrcX, y + m_info.nSrcY);
  if (!p) return 0;
  const bool bIndexed = pImage->nFramesPerRow <= 1 && (pImage->dwImageFlags & IMG_INDEXED);
  if (!bIndexed) return p[3] != 0 ? 1 : 0;
  // The key index misses even when the pixel has an alpha byte; GetPixelAlpha, by contrast,
  // answers the alpha byte without looking at the key. A key of IMG_NO_INDEX (256) never equals a
  // byte.
  if (p[0] == pImage->dwKey) return 0;
  if (pImage->dwImageFlags & IMG_ALPHA) return p[1] != 0 ? 1 : 0;
  return 1;
}

int CImageRef::IsValid() { return m_info.pImage && m_info.nImageId == m_info.pImage->nImageId ? 1 : 0; }

void CImageRef::SetImageInfo(const IMAGE_INFO* pInfo) {
  if (pInfo) m_info = *pInfo;
}

void CImageRef::MarkFrameChanged() {
  if (m_info.pImage) m_info.pImage->dwImageFlags |= IMG_FRAME_CHANGED;
}

void CImageRef::ClearFrameChanged() {
  if (m_info.pImage) m_info.pImage->dwImageFlags &= ~IMG_FRAME_CHANGED;
}

DWORD CImageRef::GetColourKey() { return m_info.pImage ? m_info.pImage->dwKey : 0xff00ff; }

IMAGE_INFO* CImageRef::GetImageInfo(IMAGE_INFO* pOut) {
  if (pOut) *pOut = m_info;
  return pOut;
}

int CImageRef::GetFrameDelay(int nFrame) {
  const IMAGE_DATA* pImage = m_info.pImage;
  if (!HasDelays(pImage)) return 0;
  return pImage->pFrameDelays[WrapFrame(nFrame, pImage->wFrameCount)];
}

int CImageRef::GetTotalDelay() {
  const IMAGE_DATA* pImage = m_info.pImage;
  if (!HasDelays(pImage)) return 0;
  DWORD dwTotal = 0;
  for (int i = 0; i < pImage->wFrameCount; ++i) dwTotal += static_cast<DWORD>(pImage->pFrameDelays[i]);
  return static_cast<int>(dwTotal);
}

DWORD CImageRef::GetPixelColour(int x, int y) {
  const IMAGE_DATA* pImage = m_info.pImage;
  const BYTE* p = PixelAt(m_info.nFrame, x, y);
  if (!p) return 0;
  if (pImage->nFramesPerRow > 1 || !(pImage->dwImageFlags & IMG_INDEXED)) {
    // The buffer holds blue first, the result holds red in the low byte: bytes 10, 20, 30 become
    // 0x000A141E.
    return static_cast<DWORD>(p[2]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[0]) << 16);
  }
  // Palette entries are read as red, green, blue triples whichever palette
  // flag is set; a 32-byte block holds ten of them.
  const size_t nEntries = (pImage->dwImageFlags & IMG_PALETTE) ? pImage->wPaletteCount : IMG_PALETTE32_BYTES / 3;
  if (!pImage->pPalette || p[0] >= nEntries) return 0;
  const BYTE* pEntry = pImage->pPalette + static_cast<size_t>(p[0]) * 3;
  return static_cast<DWORD>(pEntry[0]) | (static_cast<DWORD>(pEntry[1]) << 8) | (static_cast<DWORD>(pEntry[2]) << 16);
}

int CImageRef::GetPixelAlpha(int x, int y) {
  const IMAGE_DATA* pImage = m_info.pImage;
  const BYTE* p = PixelAt(m_info.nFrame, x, y);
  if (!p) return 0;
  if (pImage->nFramesPerRow > 1 || !(pImage->dwImageFlags & IMG_INDEXED)) return p[3];
  if (pImage->dwImageFlags & IMG_ALPHA) return p[1];
  return p[0] == pImage->dwKey ? 0 : 255;
}

NAME_KEY* CImageRef::GetKeyName(NAME_KEY* pOut) {
  if (pOut) *pOut = m_info.keyName;
  return pOut;
}

void CImageRef::SetSrcSize(int nWidth, int nHeight) {
  m_info.nSrcWidth = nWidth;
  m_info.nSrcHeight = nHeight;
}

int CImageRef::SetFrame(int nFrame) {
  IMAGE_DATA* pImage = m_info.pImage;
  if (!pImage || pImage->wFrameCount < 2) return 0;
  const int nNew = WrapFrame(nFrame, pImage->wFrameCount);
  // Showing the current frame again leaves the shared record unmarked.
  if (nNew != m_info.nFrame) pImage->dwImageFlags |= IMG_FRAME_CHANGED;
  m_info.nFrame = nNew;
  return GetFrameDelay(nNew);
}

int CImageRef::NextFrame() {
  const IMAGE_DATA* pImage = m_info.pImage;
  if (!pImage || pImage->wFrameCount < 2) return 0;
  m_info.nFrame = WrapFrame(m_info.nFrame + 1, pImage->wFrameCount);
  return GetFrameDelay(m_info.nFrame);
}

int CImageRef::SetFrameAtTime(DWORD dwElapsed, int nStartFrame) {
  const IMAGE_DATA* pImage = m_info.pImage;
  // Without delays no frame belongs to any time: nothing changes.
  if (!pImage || pImage->wFrameCount < 2 || !HasDelays(pImage)) return nStartFrame;
  const int nCount = pImage->wFrameCount;
  const DWORD dwTotal = static_cast<DWORD>(GetTotalDelay());
  // Folds the time into one loop; a total of 0 must not become a divisor.
  if (dwTotal != 0) dwElapsed %= dwTotal;
  DWORD dwSum = 0;
  for (int j = 0; j < nCount; ++j) {
    const int nFrame = WrapFrame(nStartFrame + j, nCount);
    dwSum += static_cast<DWORD>(pImage->pFrameDelays[nFrame]);
    // With delays 100, 50, 200 and start frame 1, 400 ms folds to 50. Frame 1 ends at 50, which is
    // not above 50, so frame 2 (up to 250) is shown: a frame's end time already belongs to the
    // next one.
    if (dwElapsed < dwSum) return nFrame == m_info.nFrame ? nStartFrame : SetFrame(nFrame);
  }
  // Delays that are all 0 end up here, since no sum ever exceeds the elapsed time.
  return nStartFrame;
}
