/*
 * Turns text into a row of glyph images on one board. AddGlyph and LoadGlyphs fill a map keyed by
 * character code; MeasureText and DrawText decode their text with CharCode and look glyphs up in
 * that map. SetText measures the text, remakes the board to that width, draws on it and then
 * realigns it. Create has to come first, because SetText does nothing without a board and the cell
 * size sets the advances.
 */
#include "engine/controls/BitmapFontText.h"

#include "engine/controls/BoardObject.h"

#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;

// GBK: a byte from 129 up leads a double-byte character.
bool IsLeadByte(unsigned char c) { return c >= 129; }

// The character at p: its code and its length in bytes (a lead byte at the
// end of the text counts alone).
unsigned CharCode(const char* p, int* pLength) {
  const auto c = static_cast<unsigned char>(p[0]);
  // Two-byte codes start at 129 * 256 = 33024, so they cannot collide with single bytes: 0xB0 0xA1
  // gives 0xB0A1, 'A' gives 0x41.
  if (IsLeadByte(c) && p[1] != '\0') {
    *pLength = 2;
    return c * 256u + static_cast<unsigned char>(p[1]);
  }
  *pLength = 1;
  return c;
}

}  // namespace

void CBitmapFontText::Create(int nCellWidth, int nCellHeight, int nFlags) {
  m_nCellWidth = nCellWidth;
  m_nCellHeight = nCellHeight;
  m_nFlags = nFlags;
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nCellWidth, nCellHeight, BOARD_KEY));
  if (m_pBoard != nullptr) SetBody(m_pBoard, BODY_LINK);
}

void CBitmapFontText::AddGlyph(const char* pszCharacter, const IMAGE_INFO* pSource) {
  if (pszCharacter == nullptr || pSource == nullptr || pszCharacter[0] == '\0') return;
  // A string longer than one byte names a double-byte character.
  const auto c = static_cast<unsigned char>(pszCharacter[0]);
  // The string must hold one character: "AB" would be filed under 0x4142, a code CharCode never
  // yields because 'A' is no lead byte.
  const unsigned nCode =
      pszCharacter[1] != '\0' ? c * 256u + static_cast<unsigned char>(pszCharacter[1]) : static_cast<unsigned>(c);
  m_glyphs[nCode] = *pSource;
}

void CBitmapFontText::LoadGlyphs(const char* pszCharacters, const char* pszImageName) {
  if (pszCharacters == nullptr) return;
  IMAGE_INFO info{};
  GetImageInfo(&info, pszImageName, 0);
  if (info.pImage == nullptr) return;
  const int nFrames = info.pImage->wFrameCount;
  int nFrame = 0;
  // Stops at the shorter of text and frames; a repeated character ends up with its last frame.
  for (const char* p = pszCharacters; *p != '\0' && nFrame < nFrames; ++nFrame) {
    int nLength = 0;
    const unsigned nCode = CharCode(p, &nLength);
    IMAGE_INFO glyph = info;
    glyph.nFrame = nFrame;
    // Halves the source width to match the half cell DrawText gives a single byte: a 32 pixel
    // frame supplies 16.
    if (nLength == 1 && !(m_nFlags & BITMAP_TEXT_PROPORTIONAL)) glyph.nSrcWidth = info.nSrcWidth / 2;
    m_glyphs[nCode] = glyph;
    p += nLength;
  }
}

const IMAGE_INFO* CBitmapFontText::Glyph(unsigned nCode) const {
  const auto it = m_glyphs.find(nCode);
  return it != m_glyphs.end() ? &it->second : nullptr;
}

int CBitmapFontText::MeasureText(const char* pszText) const {
  const bool bProportional = (m_nFlags & BITMAP_TEXT_PROPORTIONAL) != 0;
  int nWidth = 0;
  for (const char* p = pszText; *p != '\0';) {
    int nLength = 0;
    const unsigned nCode = CharCode(p, &nLength);
    p += nLength;
    // Spacing goes between characters only, so the board has no trailing gap. With cell width 16
    // and spacing 2, a single byte followed by a double-byte character measures 8 + 1 + 16 = 25.
    const bool bMore = *p != '\0';
    const int nCell = nLength == 2 ? m_nCellWidth : m_nCellWidth / 2;
    if (bProportional) {
      const IMAGE_INFO* pGlyph = Glyph(nCode);
      nWidth += pGlyph != nullptr ? pGlyph->nSrcWidth : nCell;
      if (bMore) nWidth += m_nSpacing;
    } else {
      nWidth += nCell;
      if (bMore) nWidth += nLength == 2 ? m_nSpacing : m_nSpacing / 2;
    }
  }
  return nWidth;
}

void CBitmapFontText::SetText(const char* pszText) {
  if (m_pBoard == nullptr || pszText == nullptr) return;
  const int nWidth = MeasureText(pszText);
  // A board cannot be empty: an empty text keeps one transparent column.
  const int nBoardWidth = nWidth > 0 ? nWidth : 1;
  m_pBoard->Recreate(nBoardWidth, m_nCellHeight);
  m_pBoard->SetSize(nBoardWidth, m_nCellHeight);
  m_pBoard->Clear();
  // The board is exactly as wide as the text, so drawing starts at its left edge whatever m_nFlags
  // says; Realign applies the alignment afterwards, from the new width.
  DrawText(m_pBoard, 0.0, 0.0, pszText, BITMAP_TEXT_LEFT_AT_X);
  Realign();
}

void CBitmapFontText::DrawText(CBoardObject* pBoard, double x, double y, const char* pszText, int nFlags) {
  if (pBoard == nullptr || pszText == nullptr) return;
  if (!(nFlags & BITMAP_TEXT_LEFT_AT_X)) {
    const double dSpan = static_cast<double>(m_nCellWidth + m_nSpacing) * static_cast<double>(std::strlen(pszText));
    // The span counts bytes, not characters. Two double-byte characters with cell width 16 and no
    // spacing give 16 * 4 = 64: the default shift is 32, their full width, and the half shift is
    // 16, which centres them.
    x -= (nFlags & BITMAP_TEXT_HALF_SHIFT) ? dSpan / 4 : dSpan / 2;
  }
  const bool bProportional = (m_nFlags & BITMAP_TEXT_PROPORTIONAL) != 0;
  for (const char* p = pszText; *p != '\0';) {
    int nLength = 0;
    const IMAGE_INFO* pGlyph = Glyph(CharCode(p, &nLength));
    p += nLength;
    if (bProportional) {
      if (pGlyph != nullptr) {
        // Centres the glyph vertically in the cell: cell height 20 and glyph height 12 give y + 4.
        const int gy = static_cast<int>(m_nCellHeight / 2 + y - pGlyph->nSrcHeight / 2);
        pBoard->DrawImage(pGlyph, static_cast<int>(x), gy, pGlyph->nSrcWidth, pGlyph->nSrcHeight, 0, 0, 1.0);
        x += pGlyph->nSrcWidth + m_nSpacing;
      } else if (nLength == 2) {
        x += m_nCellWidth + m_nSpacing;
      } else {
        x += m_nCellWidth / 2 + m_nSpacing / 2;
      }
    } else if (nLength == 2) {
      if (pGlyph != nullptr) pBoard->DrawImage(pGlyph, static_cast<int>(x), static_cast<int>(y), m_nCellWidth, m_nCellHeight, 0, 0, 1.0);
      x += m_nCellWidth + m_nSpacing;
    } else {
      if (pGlyph != nullptr) pBoard->DrawImage(pGlyph, static_cast<int>(x), static_cast<int>(y), m_nCellWidth / 2, m_nCellHeight, 0, 0, 1.0);
      x += m_nCellWidth / 2 + m_nSpacing / 2;
    }
  }
}

void CBitmapFontText::Realign() {
  if (m_pBoard == nullptr) return;
  // The object's own position, not its body's.
  const double x = m_geometry.dX;
  const double y = m_geometry.dY;
  const double dHalf = m_pBoard->GetWidth() / 2;
  // MoveTo places the board's centre. With x = 50 and a width of 100 the centre goes to 100 for
  // left and 0 for right; left wins if both flags are set.
  if (m_nFlags & BITMAP_TEXT_LEFT_AT_X) {
    m_pBoard->MoveTo(x + dHalf, y);
  } else if (m_nFlags & BITMAP_TEXT_RIGHT_AT_X) {
    m_pBoard->MoveTo(x - dHalf, y);
  } else {
    m_pBoard->MoveTo(x, y);
  }
  Invalidate();
}

void CBitmapFontText::MoveBy(double dx, double dy) {
  CCompositeObject::MoveBy(dx, dy);
  // Realign sets an absolute position from the object's own, so it must follow the base move.
  Realign();
}
