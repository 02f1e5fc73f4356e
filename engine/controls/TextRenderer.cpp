#include "engine/controls/TextRenderer.h"

#include "engine/core/EngineLog.h"

#include <algorithm>
#include <cstring>

namespace {

// The bounds of a measurement: no width or height limit in practice.
constexpr int MEASURE_WIDTH = 9999999;
constexpr int MEASURE_HEIGHT = 999999;

}  // namespace

CTextRenderer::CTextRenderer(std::unique_ptr<IGlyphSource> pGlyphs) : m_pGlyphs(std::move(pGlyphs)) {}

BOOL CTextRenderer::Init() {
  m_style = TEXT_STYLE{};
  m_lineStart = TEXT_STYLE{};
  m_bHasFont = false;
  m_bFontSelected = false;
  m_byBlue = 125;
  m_byGreen = 50;
  m_byRed = 125;
  m_bReady = m_pGlyphs != nullptr && m_pGlyphs->Init();
  if (!m_bReady) {
    GameLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
    ShowLastError("字体创建");
  }
  return m_bReady;
}

void CTextRenderer::Release() {
  m_bReady = FALSE;
  m_bHasFont = false;
  m_bFontSelected = false;
}

void CTextRenderer::SetStyle(const TEXT_STYLE* pStyle) {
  SetFont(pStyle->nSize, pStyle->nWeight, pStyle->szFace, pStyle->bItalic, pStyle->bUnderline);
  SetColor(pStyle->crColor);
  m_style = *pStyle;
}

void CTextRenderer::SetFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline) {
  nSize = std::min(nSize, TEXT_MAX_SIZE);
  char szFace[TEXT_FACE_BYTES];
  CopyFaceName(szFace, pszFace);
  if (m_bHasFont && nSize == m_style.nSize && nWeight == m_style.nWeight && bItalic == m_style.bItalic &&
      bUnderline == m_style.bUnderline && std::memcmp(szFace, m_style.szFace, TEXT_FACE_BYTES) == 0) {
    return;
  }
  m_style.nSize = nSize;
  m_style.nWeight = nWeight;
  m_style.bItalic = bItalic;
  m_style.bUnderline = bUnderline;
  std::memcpy(m_style.szFace, szFace, TEXT_FACE_BYTES);
  m_bHasFont = true;
  // The glyph source learns of the font when a glyph is drawn with it, so
  // measuring never resolves faces.
  m_bFontSelected = false;
  UpdateAdvance();
}

void CTextRenderer::SetSize(int nSize) { SetFont(nSize, m_style.nWeight, m_style.szFace, 0, 0); }

void CTextRenderer::SetColor(COLORREF crColor) {
  m_style.crColor = crColor;
  m_byBlue = static_cast<BYTE>(crColor >> 16);
  m_byGreen = static_cast<BYTE>(crColor >> 8);
  m_byRed = static_cast<BYTE>(crColor);
}

void CTextRenderer::UpdateAdvance() {
  m_style.nFullAdvance = m_style.nSize;
  m_nHalfAdvance = (m_style.nSize + 1) / 2;
}

void CTextRenderer::DrawText(BYTE* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText) {
  if (pPixels == nullptr || pszText == nullptr) return;
  Layout(pPixels, nWidth, nHeight, x, y, pszText, false);
}

void CTextRenderer::MeasureText(int x, int y, const char* pszText, int* pRight, int* pBottom) {
  Layout(nullptr, MEASURE_WIDTH, MEASURE_HEIGHT, x, y, pszText ? pszText : "", true);
  if (pRight) *pRight = m_nMaxRight;
  if (pBottom) *pBottom = m_nLastBottom;
}

int CTextRenderer::MeasureHeight(int nWidth, const char* pszText) {
  Layout(nullptr, nWidth, MEASURE_HEIGHT, 0, 0, pszText ? pszText : "", true);
  return m_nLastBottom;
}

void CTextRenderer::Layout(BYTE* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText,
                           bool bMeasureOnly) {
  m_nMaxRight = 0;
  m_nLastBottom = 0;
  if (m_style.nSize >= TEXT_MAX_SIZE) return;
  m_bMeasureOnly = bMeasureOnly;
  m_pTarget = pPixels;
  m_nTargetWidth = nWidth;
  m_nTargetHeight = nHeight;
  m_base = m_style;
  UpdateAdvance();
  if (m_style.nLeftMargin > 0 && x < m_style.nLeftMargin) x = m_style.nLeftMargin;
  m_nPenX = m_nLineStartX = x;
  m_nLineTop = y;
  m_nLineHeight = 1;
  m_nLineBottom = y + 1;
  m_nPos = m_nLineStartPos = 0;
  m_bDrawingPass = false;
  m_lineStart = m_style;

  const int nLength = static_cast<int>(std::strlen(pszText));
  bool bStopped = false;
  while (m_nPos < nLength) {
    const unsigned char c = static_cast<unsigned char>(pszText[m_nPos]);
    const int nLimit = m_nTargetWidth - m_style.nRightMargin;
    if (c > 0x80) {
      const int nAdvance = m_style.nFullAdvance;
      if (m_nPenX + nAdvance + 2 * m_style.nPitch > nLimit) {
        if (!LineFull(nAdvance)) {
          bStopped = true;
          break;
        }
        continue;
      }
      if (m_nPenX != m_nLineStartX) m_nPenX += 2 * m_style.nPitch;
      DrawGlyph(pszText + m_nPos, 2, m_nLineBottom - m_style.nSize);
      // A lead byte at the very end has no second byte to take.
      m_nPos = std::min(m_nPos + 2, nLength);
    } else if (c == '\n') {
      ++m_nPos;
      NewLine();
      continue;
    } else if (c == '<' && TakeTag(pszText, nLength)) {
      continue;
    } else {
      if (m_nPenX + m_nHalfAdvance + m_style.nPitch > nLimit) {
        if (!LineFull(m_nHalfAdvance)) {
          bStopped = true;
          break;
        }
        continue;
      }
      if (m_nPenX != m_nLineStartX) m_nPenX += m_style.nPitch;
      DrawGlyph(pszText + m_nPos, 1, m_nLineBottom - m_style.nSize);
      ++m_nPos;
    }
    m_nMaxRight = std::max(m_nMaxRight, m_nPenX + m_style.nRightMargin);
    // The measuring pass of the last line is over: draw it.
    if (m_nPos >= nLength && !m_bDrawingPass && !m_bMeasureOnly) NewLine();
  }
  if (bStopped) SetStyle(&m_base);
  m_nLastBottom = m_nLineBottom;
  m_pTarget = nullptr;
}

bool CTextRenderer::LineFull(int nAdvance) {
  // Wherever the text stops, the line so far is drawn first: the measuring
  // pass hands over to the drawing pass, which decides.
  if (!m_bMeasureOnly && !m_bDrawingPass) {
    NewLine();
    return true;
  }
  if (!m_style.bWrap) return false;
  if (m_bDrawingPass && m_nLineTop + m_style.nSize + m_nLineHeight + m_style.nRowSpace > m_nTargetHeight) return false;
  // A character that does not fit an empty line never will: without this
  // a measurement would start empty lines for ever.
  if (m_nPenX == m_nLineStartX) return false;
  NewLine();
  return m_nPenX + nAdvance <= m_nTargetWidth;
}

bool CTextRenderer::TakeTag(const char* pszText, int nLength) {
  // Contents of 1 to 255 bytes; the search gives up at the end of the text.
  int nClose = -1;
  for (int k = 1; k <= 256 && m_nPos + k < nLength; ++k) {
    if (pszText[m_nPos + k] == '>') {
      nClose = m_nPos + k;
      break;
    }
  }
  if (nClose < m_nPos + 2) return false;
  if (!ReadStyleTag(pszText + m_nPos + 1, nClose - m_nPos - 1)) return false;
  m_nPos = nClose + 1;
  if (m_nPenX >= m_nTargetWidth - m_style.nRightMargin) {
    NewLine();
  } else if (!m_bMeasureOnly && !m_bDrawingPass && m_nPos >= nLength) {
    NewLine();
  }
  return true;
}

void CTextRenderer::DrawGlyph(const char* pChar, int nBytes, int nTop) {
  const int nAdvance = nBytes == 1 ? m_nHalfAdvance : m_style.nFullAdvance;
  if (m_style.nSize > m_nLineHeight) {
    m_nLineHeight = m_style.nSize;
    m_nLineBottom = m_nLineTop + m_nLineHeight;
  }
  const unsigned char c = static_cast<unsigned char>(pChar[0]);
  const bool bBlank = c == ' ' && !m_style.bUnderline;
  if (m_bDrawingPass && !bBlank && m_bReady && m_pTarget != nullptr && m_style.nSize > 0 && nAdvance > 0) {
    if (!m_bFontSelected) {
      m_pGlyphs->SelectFont(m_style.szFace, m_style.nSize, m_style.nWeight, m_style.bItalic, m_style.bUnderline);
      m_bFontSelected = true;
    }
    const unsigned nChar = nBytes == 1 ? c : (unsigned{c} << 8) | static_cast<unsigned char>(pChar[1]);
    if (const BYTE* pCell = m_pGlyphs->GetGlyph(nChar, nAdvance)) BlendCell(pCell, nAdvance, m_nPenX, nTop);
  }
  m_nPenX += nAdvance;
}

void CTextRenderer::BlendCell(const BYTE* pCell, int nCellWidth, int nLeft, int nTop) {
  const int nRowFrom = std::max(0, -nTop);
  const int nRowTo = std::min(m_style.nSize, m_nTargetHeight - nTop);
  const int nColFrom = std::max(0, -nLeft);
  const int nColTo = std::min(nCellWidth, m_nTargetWidth - nLeft);
  const int nAlpha = m_style.nAlpha;
  for (int i = nRowFrom; i < nRowTo; ++i) {
    const BYTE* pCover = pCell + static_cast<size_t>(i) * nCellWidth;
    BYTE* pRow = m_pTarget + (static_cast<size_t>(nTop + i) * m_nTargetWidth + nLeft) * 4;
    for (int j = nColFrom; j < nColTo; ++j) {
      unsigned a = pCover[j];
      if (a == 0) continue;
      if (nAlpha != 255) a = (a * static_cast<unsigned>(nAlpha)) >> 8;
      BYTE* p = pRow + static_cast<size_t>(j) * 4;
      if (p[3] != 0) {
        const unsigned na = 255 - a;
        p[0] = static_cast<BYTE>((m_byBlue * a + p[0] * na) >> 8);
        p[1] = static_cast<BYTE>((m_byGreen * a + p[1] * na) >> 8);
        p[2] = static_cast<BYTE>((m_byRed * a + p[2] * na) >> 8);
        p[3] = static_cast<BYTE>(std::max<unsigned>(p[3], a));
      } else {
        p[0] = m_byBlue;
        p[1] = m_byGreen;
        p[2] = m_byRed;
        p[3] = static_cast<BYTE>(a);
      }
    }
  }
}

void CTextRenderer::NewLine() {
  if (!m_bMeasureOnly && !m_bDrawingPass) {
    m_bDrawingPass = true;
    RestartLine();
    return;
  }
  m_nLineTop += m_nLineHeight + m_style.nRowSpace;
  m_nPenX = m_nLineStartX = m_style.nLeftMargin;
  m_nLineHeight = m_bMeasureOnly ? 1 : m_style.nSize;
  m_nLineBottom = m_nLineTop + m_nLineHeight;
  m_nLineStartPos = m_nPos;
  m_lineStart = m_style;
  m_bDrawingPass = false;
}

void CTextRenderer::RestartLine() {
  m_nPos = m_nLineStartPos;
  m_nPenX = m_nLineStartX;
  SetStyle(&m_lineStart);
}
