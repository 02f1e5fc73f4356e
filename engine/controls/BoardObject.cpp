// CBoardObject: its record, pixels, lines, rectangles and colour passes.
#include "engine/controls/BoardObject.h"

#include "engine/controls/BoardRaster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The largest side the record's WORD width and height can hold.
constexpr int BOARD_MAX_SIDE = 0xFFFF;
constexpr DWORD OPAQUE = 0xFF000000u;

// A share from 0 to 1 as a byte, (int)(d x 255); outside (or not a number)
// it is cut to 0 or 255.
int UnitToByte(double d) {
  // The negated test also catches NaN, which becomes 0; 0.5 becomes 127.
  if (!(d > 0)) return 0;
  return d >= 1 ? 255 : static_cast<int>(d * 255);
}

// The low three bytes of a pixel word as a COLORREF.
COLORREF PixelToColor(DWORD dwPixel) {
  // Swaps red and blue, as a pixel word is 0xAARRGGBB and a COLORREF 0x00BBGGRR: 0xFF112233
  // becomes 0x00332211. Alpha is dropped.
  return (dwPixel >> 16 & 0xFF) | (dwPixel & 0xFF00) | (dwPixel & 0xFF) << 16;
}

}  // namespace

CBoardObject::~CBoardObject() { FreeBoardImage(GetCore(), m_pData); }

// Overwrites the whole record, including its pixel pointer, without freeing anything, so the
// earlier buffer must already be released. Create does that by freeing the old record first.
void CBoardObject::FillRecord(BYTE* pPixels, int nWidth, int nHeight) {
  *m_pData = IMAGE_DATA{};
  m_pData->nImageId = 1;
  m_pData->wWidth = static_cast<WORD>(nWidth);
  m_pData->wHeight = static_cast<WORD>(nHeight);
  m_pData->pPixels = pPixels;
  m_pData->dwPixelBytes = static_cast<DWORD>(nWidth) * static_cast<DWORD>(nHeight) * 4;
  m_pData->dwKey = BOARD_KEY;
  m_pData->wFrameCount = 1;
  m_pData->dwImageFlags = IMG_KEY | IMG_ALPHA;
  m_pData->nFramesPerRow = 1;
}

// Builds the board from scratch: text style, record and pixels are all replaced, so styles set
// earlier are lost. The sides are clamped before anything is derived from them, such as the
// default font size of half the height.
void CBoardObject::Create(int nWidth, int nHeight, COLORREF crBack, CTextRenderer* pRenderer) {
  nWidth = std::clamp(nWidth, 0, BOARD_MAX_SIDE);
  nHeight = std::clamp(nHeight, 0, BOARD_MAX_SIDE);
  m_crBack = crBack;
  m_pRenderer = pRenderer;
  m_font = TEXT_STYLE{};
  m_font.nSize = nHeight / 2;
  m_font.nWeight = 400;
  m_font.bWrap = 1;
  m_font.nAlpha = 255;
  FreeBoardImage(GetCore(), m_pData);
  m_pData = new IMAGE_DATA{};
  // One pixel more, so that even an empty board has a buffer.
  BYTE* pPixels = static_cast<BYTE*>(std::calloc(static_cast<size_t>(nWidth) * nHeight + 1, 4));
  if (pPixels == nullptr) {
    // If memory runs out, the board becomes an empty 0 x 0 one with a one-pixel buffer, so the
    // drawing loops have nothing to visit.
    nWidth = nHeight = 0;
    pPixels = static_cast<BYTE*>(std::calloc(1, 4));
  }
  FillRecord(pPixels, nWidth, nHeight);
  IMAGE_INFO info{};
  info.nImageId = 1;
  info.pImage = m_pData;
  info.nSrcWidth = nWidth;
  info.nSrcHeight = nHeight;
  info.dwMatte = BOARD_KEY;
  // The draw source names the record by pointer, so it has to be set again after each new record.
  m_image.SetImageInfo(&info);
  SetSize(nWidth, nHeight);
  Clear();
  Invalidate();
}

// The key colour gets alpha 0 and every other colour alpha 255: 0x00332211 becomes 0xFF112233, or
// 0x00112233 when it is the key. Drawing in the key colour therefore cuts a transparent hole.
DWORD CBoardObject::ColorToPixel(COLORREF crColor, COLORREF crKey) {
  const DWORD dwBytes = (crColor & 0xFF) << 16 | (crColor & 0xFF00) | (crColor >> 16 & 0xFF);
  return crColor == crKey ? dwBytes : dwBytes | OPAQUE;
}

void CBoardObject::Clear() {
  if (m_pData == nullptr) return;
  const COLORREF crKey = GetImageColorKey();
  // A key-coloured background is written as 0 in all four bytes, whereas FillRect keeps the key's
  // colour bytes under alpha 0.
  const DWORD dwPixel = m_crBack == crKey ? 0 : ColorToPixel(m_crBack, crKey);
  DWORD* p = reinterpret_cast<DWORD*>(m_pData->pPixels);
  std::fill(p, p + static_cast<size_t>(m_pData->wWidth) * m_pData->wHeight, dwPixel);
  MarkChanged();
}

// Fills with the background colour, not the text colour. Here x2 and y2 are exclusive, unlike the
// inclusive corners of DrawRect and InvertRect.
void CBoardObject::FillRect(int x1, int y1, int x2, int y2) {
  if (m_pData == nullptr) return;
  const DWORD dwPixel = ColorToPixel(m_crBack, GetImageColorKey());
  for (int y = std::max(y1, 0); y < std::min<int>(y2, m_pData->wHeight); ++y) {
    for (int x = std::max(x1, 0); x < std::min<int>(x2, m_pData->wWidth); ++x) *Pixel(x, y) = dwPixel;
  }
  MarkChanged();
}

// Writes one pixel without calling MarkChanged, so a loop such as the one in DrawBorder can report
// the change once at its end.
void CBoardObject::SetPixel(int x, int y, COLORREF crColor) {
  if (Inside(x, y)) *Pixel(x, y) = ColorToPixel(crColor, GetImageColorKey());
}

void CBoardObject::SetPixelAlpha(int x, int y, double dAlpha) {
  // Byte 3 is the alpha byte of the little-endian pixel word; the colour bytes stay as they are.
  if (Inside(x, y)) reinterpret_cast<BYTE*>(Pixel(x, y))[3] = static_cast<BYTE>(UnitToByte(dAlpha));
}

// Outside the board the result is 0, which cannot be told from a black pixel; GetAlpha likewise
// returns 0 there, as for a transparent one.
COLORREF CBoardObject::GetPixel(int x, int y) { return Inside(x, y) ? PixelToColor(*Pixel(x, y)) : 0; }

int CBoardObject::GetAlpha(int x, int y) { return Inside(x, y) ? static_cast<int>(*Pixel(x, y) >> 24) : 0; }

void CBoardObject::DrawBorder(COLORREF crColor, int nThickness) {
  if (m_pData == nullptr) return;
  const int w = m_pData->wWidth;
  const int h = m_pData->wHeight;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With a width of 10 and a thickness of 2, columns 0, 1, 8 and 9 belong to the border. A
      // thickness of 0 draws nothing.
      if (x < nThickness || y < nThickness || x >= w - nThickness || y >= h - nThickness) SetPixel(x, y, crColor);
    }
  }
  MarkChanged();
}

void CBoardObject::DrawDottedBorder(COLORREF crColor) {
  if (m_pData == nullptr) return;
  const int w = m_pData->wWidth;
  const int h = m_pData->wHeight;
  for (int x = 0; x < w; x += 2) {
    SetPixel(x, 0, crColor);
    SetPixel(x, h - 1, crColor);
  }
  for (int y = 0; y < h; y += 2) {
    SetPixel(0, y, crColor);
    SetPixel(w - 1, y, crColor);
  }
  MarkChanged();
}

// Draws in the text colour. Horizontal and vertical lines include both ends, and equal ends give
// one pixel.
void CBoardObject::DrawLine(int x1, int y1, int x2, int y2) {
  const COLORREF cr = m_font.crColor;
  if (x1 == x2 || y1 == y2) {
    if (x1 == x2) {
      for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) SetPixel(x1, y, cr);
    } else {
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) SetPixel(x, y1, cr);
    }
    Invalidate();
    return;
  }
  // The longer axis is stepped from the end with its smaller value; the far
  // end itself is left out.
  if (std::abs(y1 - y2) < std::abs(x1 - x2)) {
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // From (0, 0) to (4, 2) the slope is 0.5, so x = 0 to 3 get y = 0, 0, 1, 1.
    const double dSlope = static_cast<double>(y2 - y1) / (x2 - x1);
    for (int k = 0; k < x2 - x1; ++k) SetPixel(x1 + k, static_cast<int>(k * dSlope + y1), cr);
  } else {
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const double dSlope = static_cast<double>(x2 - x1) / (y2 - y1);
    for (int k = 0; k < y2 - y1; ++k) SetPixel(static_cast<int>(k * dSlope + x1), y1 + k, cr);
  }
  MarkChanged();
  Invalidate();
}

// Orders the corners and cuts them to the board in place, both ends inclusive. False means there
// is no record or nothing is left inside; an empty board ends in that case because its last column
// is -1.
bool CBoardObject::ClipCorners(int& x1, int& y1, int& x2, int& y2) const {
  if (m_pData == nullptr) return false;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, m_pData->wWidth - 1);
  y2 = std::min(y2, m_pData->wHeight - 1);
  return x1 <= x2 && y1 <= y2;
}

void CBoardObject::DrawRect(int x1, int y1, int x2, int y2, int bFilled, int) {
  // The test runs on the clipped corners, so a rectangle cut down to one column or row is not
  // drawn, even when filled. An outline reaching past the board is drawn along the board's edge.
  if (!ClipCorners(x1, y1, x2, y2) || x1 == x2 || y1 == y2) return;
  const DWORD dwPixel = TextPixel();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (bFilled || x == x1 || x == x2 || y == y1 || y == y2) *Pixel(x, y) = dwPixel;
    }
  }
  MarkChanged();
  Invalidate();
}

void CBoardObject::DrawDottedRect(int x1, int y1, int x2, int y2) {
  if (!ClipCorners(x1, y1, x2, y2) || x1 == x2 || y1 == y2) return;
  const DWORD dwPixel = TextPixel();
  for (int x = x1; x <= x2; x += 2) *Pixel(x, y1) = *Pixel(x, y2) = dwPixel;
  // This pass also lights the top right corner, which the row pass misses when x2 - x1 is odd.
  for (int y = y1; y <= y2; y += 2) *Pixel(x1, y) = *Pixel(x2, y) = dwPixel;
  MarkChanged();
  Invalidate();
}

void CBoardObject::InvertRect(int x1, int y1, int x2, int y2) {
  if (ClipCorners(x1, y1, x2, y2)) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        DWORD* p = Pixel(x, y);
        // Flips the colour bits and keeps alpha. Transparent pixels are skipped, so the key colour
        // beneath them stays intact.
        if (*p >> 24) *p ^= 0x00FFFFFFu;
      }
    }
  }
  // An inverted pixel may now match the key, so the whole board is checked again. This call also
  // marks the change and invalidates.
  ApplyColorKey();
}

void CBoardObject::ApplyColorKey() {
  if (m_pData == nullptr) return;
  // Passing ~0u as the key leaves just the byte swap of ColorToPixel; the mask drops alpha, so
  // pixels are compared by colour alone.
  const DWORD dwKey = ColorToPixel(GetImageColorKey(), ~0u) & 0x00FFFFFFu;
  DWORD* p = reinterpret_cast<DWORD*>(m_pData->pPixels);
  for (size_t i = 0, n = static_cast<size_t>(m_pData->wWidth) * m_pData->wHeight; i < n; ++i) {
    if ((p[i] & 0x00FFFFFFu) == dwKey) p[i] &= 0x00FFFFFFu;
  }
  MarkChanged();
  Invalidate();
}

void CBoardObject::Tint(COLORREF crColor, double dAmount) {
  if (m_pData == nullptr) return;
  const unsigned k = static_cast<unsigned>(UnitToByte(dAmount));
  // Ordered blue, green, red to match the pixel bytes in memory.
  const BYTE tint[3] = {static_cast<BYTE>(crColor >> 16), static_cast<BYTE>(crColor >> 8), static_cast<BYTE>(crColor)};
  BYTE* p = m_pData->pPixels;
  for (size_t i = 0, n = static_cast<size_t>(m_pData->wWidth) * m_pData->wHeight; i < n; ++i, p += 4) {
    if (p[3] == 0) continue;
    // Mixes by weights k and 255 - k: amount 0.5 gives k = 127, so tint 200 over 100 becomes
    // (25400 + 12800) >> 8 = 149.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>((tint[c] * k + p[c] * (255 - k)) >> 8);
  }
  MarkChanged();
}

void CBoardObject::Darken() {
  if (m_pData == nullptr) return;
  DWORD* p = reinterpret_cast<DWORD*>(m_pData->pPixels);
  for (size_t i = 0, n = static_cast<size_t>(m_pData->wWidth) * m_pData->wHeight; i < n; ++i) {
    // Halves all three channels in one shift; the mask removes the bit each channel would pass to
    // its lower neighbour. 0xFFC86432 becomes 0xFF643219, and repeated calls keep darkening.
    if (p[i] >> 24) p[i] = (p[i] & 0xFF000000u) | ((p[i] >> 1) & 0x007F7F7Fu);
  }
  MarkChanged();
}

void CBoardObject::SetImageColorKey(COLORREF crKey) {
  if (m_pData != nullptr) m_pData->dwKey = crKey;
  // Runs after the new key is stored. It only clears alpha, so pixels made transparent under the
  // old key stay transparent.
  ApplyColorKey();
}

void CBoardObject::SetTextColor(COLORREF crColor, double dAlpha) {
  m_font.crColor = crColor;
  m_font.nAlpha = UnitToByte(dAlpha);
}

void CBoardObject::SetFont(int nSize, int nWeight, const char* pszFace) {
  m_font.nSize = nSize;
  m_font.nWeight = nWeight;
  CopyFaceName(m_font.szFace, pszFace);
}

void CBoardObject::SetSpacing(int nPitch, int nRowSpace) {
  // A negative value leaves that setting unchanged, so either one can be set alone.
  if (nPitch >= 0) m_font.nPitch = nPitch;
  if (nRowSpace >= 0) m_font.nRowSpace = nRowSpace;
}

void CBoardObject::SetMargins(int nLeft, int nRight) {
  m_font.nLeftMargin = nLeft;
  m_font.nRightMargin = nRight;
}

void CBoardObject::SetFontBlock(const TEXT_STYLE* pStyle) {
  if (pStyle == nullptr) return;
  m_font = *pStyle;
  // The face name is copied as raw bytes with the block, so its end is forced here.
  m_font.szFace[TEXT_FACE_BYTES - 1] = '\0';
}

IMAGE_INFO CBoardObject::GetDrawSource() {
  IMAGE_INFO info{};
  m_image.GetImageInfo(&info);
  return info;
}
