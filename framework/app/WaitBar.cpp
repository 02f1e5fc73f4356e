/*
 * Paints a running colour gradient into a pixel buffer. SetBarColors computes the bands once,
 * Rotate only permutes that array, and DrawBands reads it, so a tick needs no colour arithmetic.
 * Until SetBarColors has run, DrawBands paints just the plain second colour.
 */
#include "framework/app/WaitBar.h"

#include <algorithm>

namespace {

int Channel(COLORREF cr, int nShift) { return static_cast<int>((cr >> nShift) & 0xFF); }

// Steps one channel away from the main colour; it stops at the second
// colour's channel rather than passing it.
int StepChannel(int nValue, int nStep, int nLimit) {
  // The sign of nStep tells on which side nLimit lies. With the default colours red goes 46, 69,
  // 92, 115 (step -23), while blue goes 26, 39, 52, 65 (step -13) and stays one short of 66.
  const int nNext = nValue - nStep;
  if (nStep >= 0) return nNext < nLimit ? nLimit : nNext;
  return nNext > nLimit ? nLimit : nNext;
}

DWORD PixelOf(COLORREF cr) {
  // COLORREF keeps red in the low byte, the pixel in bits 16 to 23: 0x1A462E becomes 0xFF2E461A.
  return 0xFF000000u | (static_cast<DWORD>(Channel(cr, 0)) << 16) | (static_cast<DWORD>(Channel(cr, 8)) << 8) |
         static_cast<DWORD>(Channel(cr, 16));
}

void FillRect(const WINDOW_PIXELS& pixels, RECT rc, DWORD dwPixel) {
  rc.left = std::max(rc.left, 0);
  rc.top = std::max(rc.top, 0);
  rc.right = std::min(rc.right, pixels.nWidth);
  rc.bottom = std::min(rc.bottom, pixels.nHeight);
  for (int32_t y = rc.top; y < rc.bottom; ++y) {
    std::fill(pixels.pBits + y * pixels.nWidth + rc.left, pixels.pBits + y * pixels.nWidth + rc.right, dwPixel);
  }
}

}  // namespace

void CWaitBar::SetBarColors(COLORREF crMain, COLORREF crSecond) {
  m_crMain = crMain;
  m_crSecond = crSecond;
  m_bHasColors = true;
  int nSteps[3];
  for (int c = 0; c < 3; ++c) {
    // Truncated toward zero, as the gradient has always been laid out.
    nSteps[c] = (Channel(crMain, 8 * c) - Channel(crSecond, 8 * c)) / m_nMainBand;
  }
  auto step = [&](COLORREF cr) {
    COLORREF crNext = 0;
    for (int c = 0; c < 3; ++c) {
      crNext |= static_cast<COLORREF>(StepChannel(Channel(cr, 8 * c), nSteps[c], Channel(crSecond, 8 * c)))
                << (8 * c);
    }
    return crNext;
  };
  m_crBands[m_nMainBand] = crMain;
  for (int i = m_nMainBand - 1; i >= 0; --i) m_crBands[i] = step(m_crBands[i + 1]);
  for (int i = m_nMainBand + 1; i < BANDS; ++i) m_crBands[i] = step(m_crBands[i - 1]);
}

void CWaitBar::Rotate() {
  if (m_bRotateRight) {
    // The last element becomes the first, so the main colour passes through bands 3, 4, 5, 0.
    std::rotate(m_crBands, m_crBands + BANDS - 1, m_crBands + BANDS);
  } else {
    std::rotate(m_crBands, m_crBands + 1, m_crBands + BANDS);
  }
}

void CWaitBar::DrawBands(const WINDOW_PIXELS& pixels, const RECT& rc) const {
  FillRect(pixels, rc, PixelOf(m_crSecond));
  if (!m_bHasColors) return;
  const int32_t nExtent = m_bHorizontal ? rc.right - rc.left : rc.bottom - rc.top;
  const int32_t nBand = nExtent / BANDS;
  for (int i = 0; i < BANDS; ++i) {
    const int32_t nFrom = nBand * i;
    // A bar 296 pixels wide gives five bands of 49 and a last one of 51, from 245 to 296.
    const int32_t nTo = i == BANDS - 1 ? nExtent : nBand * (i + 1);
    const RECT band = m_bHorizontal ? RECT{rc.left + nFrom, rc.top, rc.left + nTo, rc.bottom}
                                    : RECT{rc.left, rc.top + nFrom, rc.right, rc.top + nTo};
    FillRect(pixels, band, PixelOf(m_crBands[i]));
  }
}
