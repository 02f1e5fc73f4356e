#include "engine/controls/TextRenderer.h"

#include "engine/core/EngineLog.h"

#include <smmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bounds of a measurement: no width or height limit in practice.
constexpr int MEASURE_WIDTH = 9999999;
constexpr int MEASURE_HEIGHT = 999999;
constexpr int64_t LINE_TOP_LIMIT = int64_t{1} << 30;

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
  m_style.szFace[TEXT_FACE_BYTES - 1] = '\0';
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

namespace {

// One pixel: coverage c (already scaled by the style's alpha into a) over
// the target pixel old. An opaque-ish target blends each channel and keeps
// the larger alpha; a transparent one takes the colour with alpha a.
inline DWORD BlendPixel(DWORD c, DWORD a, DWORD old, DWORD b, DWORD g, DWORD r) {
  if (c == 0) return old;
  const DWORD oldAlpha = old >> 24;
  if (oldAlpha == 0) return r << 16 | g << 8 | b | a << 24;
  const DWORD na = 255 - a;
  const DWORD nb = (b * a + (old & 0xFF) * na) >> 8;
  const DWORD ng = (g * a + (old >> 8 & 0xFF) * na) >> 8;
  const DWORD nr = (r * a + (old >> 16 & 0xFF) * na) >> 8;
  return std::max(oldAlpha, a) << 24 | nr << 16 | ng << 8 | nb;
}

// One row of a glyph cell over one row of target pixels, four pixels at a
// time with SSE4.1 (the x86-64-v2 baseline): glyph rows are short (12 to 16
// pixels at the usual sizes), too short for the compiler's own vector loop,
// and their random coverage edges make a branching loop slow. The channels
// are blended in 16-bit lanes, two pixels to a register: a product of two
// bytes, and the sum c x a + old x (255 - a), both fit 16 bits.
void BlendRow(const BYTE* pCover, DWORD* pRow, int nCount, DWORD b, DWORD g, DWORD r, DWORD nAlpha) {
  const bool bScale = nAlpha != 255;
  const __m128i vColour = _mm_set1_epi32(static_cast<int>(r << 16 | g << 8 | b));
  const __m128i vColour16 = _mm_unpacklo_epi8(vColour, _mm_setzero_si128());
  const __m128i vAlpha = _mm_set1_epi32(static_cast<int>(nAlpha));
  const __m128i v255 = _mm_set1_epi16(255);
  const __m128i vRgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i vAlphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i vZero = _mm_setzero_si128();
  // Each pixel's coverage spread over its four 16-bit channel lanes.
  const __m128i vSpreadLo = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  const __m128i vSpreadHi = _mm_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  int j = 0;
  for (; j + 4 <= nCount; j += 4) {
    int nCover;
    std::memcpy(&nCover, pCover + j, 4);
    const __m128i c = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(nCover));
    const __m128i a = bScale ? _mm_srli_epi32(_mm_mullo_epi16(c, vAlpha), 8) : c;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + j));
    const __m128i fresh = _mm_or_si128(vColour, _mm_slli_epi32(a, 24));
    if (_mm_testz_si128(old, vAlphaByte)) {
      // Four transparent pixels, as on a board with a keyed background.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + j), _mm_blendv_epi8(fresh, old, _mm_cmpeq_epi32(c, vZero)));
      continue;
    }
    const __m128i aLo = _mm_shuffle_epi8(a, vSpreadLo);
    const __m128i aHi = _mm_shuffle_epi8(a, vSpreadHi);
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(vColour16, aLo),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(old, vZero), _mm_sub_epi16(v255, aLo))),
        8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(vColour16, aHi),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(old, vZero), _mm_sub_epi16(v255, aHi))),
        8);
    const __m128i oldAlpha = _mm_srli_epi32(old, 24);
    const __m128i blended = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), vRgb),
                                         _mm_slli_epi32(_mm_max_epu32(oldAlpha, a), 24));
    const __m128i drawn = _mm_blendv_epi8(blended, fresh, _mm_cmpeq_epi32(oldAlpha, vZero));
    const __m128i result = _mm_blendv_epi8(drawn, old, _mm_cmpeq_epi32(c, vZero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + j), result);
  }
  for (; j < nCount; ++j) {
    const DWORD c = pCover[j];
    pRow[j] = BlendPixel(c, bScale ? (c * nAlpha) >> 8 : c, pRow[j], b, g, r);
  }
}

}  // namespace

void CTextRenderer::BlendCell(const BYTE* pCell, int nCellWidth, int nLeft, int nTop) {
  const int nRowFrom = std::max(0, -nTop);
  const int nRowTo = std::min(m_style.nSize, m_nTargetHeight - nTop);
  const int nColFrom = std::max(0, -nLeft);
  const int nColTo = std::min(nCellWidth, m_nTargetWidth - nLeft);
  if (nColTo <= nColFrom) return;
  const DWORD nAlpha = static_cast<DWORD>(m_style.nAlpha);
  const size_t nStride = static_cast<size_t>(m_nTargetWidth);
  DWORD* pTarget = reinterpret_cast<DWORD*>(m_pTarget);
  for (int i = nRowFrom; i < nRowTo; ++i) {
    const BYTE* pCover = pCell + static_cast<size_t>(i) * nCellWidth + nColFrom;
    DWORD* pRow = pTarget + static_cast<size_t>(nTop + i) * nStride + nLeft + nColFrom;
    BlendRow(pCover, pRow, nColTo - nColFrom, m_byBlue, m_byGreen, m_byRed, nAlpha);
  }
}

void CTextRenderer::NewLine() {
  if (!m_bMeasureOnly && !m_bDrawingPass) {
    m_bDrawingPass = true;
    RestartLine();
    return;
  }
  // Held within 2^30 either way: a measurement of many lines with a huge
  // row space cannot overflow.
  m_nLineTop = static_cast<int>(std::clamp<int64_t>(int64_t{m_nLineTop} + m_nLineHeight + m_style.nRowSpace,
                                                    -LINE_TOP_LIMIT, LINE_TOP_LIMIT));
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
