// CBoardObject: text through the shared text renderer.
#include "engine/controls/BoardObject.h"


#include <cstring>
#include <string>

namespace {

// The estimated width of a character starting with byte c: what the
// renderer advances for it, pitch included.
int Advance(unsigned char c, const TEXT_STYLE& font) {
  // For size 15 and pitch 1, a single-byte character advances 8 + 1 = 9 and a double-byte one 15 +
  // 2 = 17.
  return c >= 129 ? font.nSize + 2 * font.nPitch : (font.nSize + 1) / 2 + font.nPitch;
}

// The number of bytes of the character at p: 2 for a lead byte that has a
// second byte.
int CharBytes(const char* p) { return static_cast<unsigned char>(*p) >= 129 && p[1] != '\0' ? 2 : 1; }

}  // namespace

void CBoardObject::DrawText(int x, int y, const char* pszText) {
  // These checks come before the lock, so an early return never leaves it held.
  if (m_pRenderer == nullptr || m_pData == nullptr || pszText == nullptr) return;
  m_pRenderer->Lock();
  TEXT_STYLE saved;
  m_pRenderer->GetStyle(&saved);
  m_pRenderer->SetStyle(&m_font);
  m_pRenderer->DrawText(m_pData->pPixels, m_pData->wWidth, m_pData->wHeight, x, y, pszText);
  // The style is put back while the lock is still held, so the next holder finds the renderer as
  // it was before this draw.
  m_pRenderer->SetStyle(&saved);
  m_pRenderer->Unlock();
  MarkChanged();
}

// Turns a centre into the top-left corner DrawText wants. Three single-byte characters at size 12
// and pitch 0 are 18 wide, so drawing starts at cx - 9, cy - 6.
void CBoardObject::DrawTextCentered(int cx, int cy, const char* pszText) {
  if (pszText == nullptr) return;
  int nWidth = 0;
  for (const char* p = pszText; *p != '\0'; p += CharBytes(p)) nWidth += Advance(static_cast<unsigned char>(*p), m_font);
  DrawText(cx - nWidth / 2, cy - m_font.nSize / 2, pszText);
}

void CBoardObject::DrawTextMultiLine(const char* pszText, int y) {
  if (pszText == nullptr || m_pData == nullptr) return;
  const int W = m_pData->wWidth;
  const int H = m_pData->wHeight;
  const int nSize = m_font.nSize;
  const int nLimit = W - m_font.nRightMargin;
  const int nLength = static_cast<int>(std::strlen(pszText));
  // Lines are tracked by their centre, as DrawTextCentered expects; nCentre - nSize / 2 below is
  // the top of the line.
  int nCentre = y + nSize / 2;
  int x = m_font.nLeftMargin;
  std::string line;
  int i = 0;
  while (i < nLength) {
    if (pszText[i] == '<' && m_pRenderer != nullptr) {
      // A style tag stays in the line but takes no width.
      int nClose = -1;
      for (int k = 1; k <= 256 && i + k < nLength; ++k) {
        if (pszText[i + k] == '>') {
          nClose = i + k;
          break;
        }
      }
      // At least one byte must stand between the brackets and the renderer must accept it as a
      // tag. Otherwise the '<' is laid out as an ordinary character.
      if (nClose >= i + 2 && m_pRenderer->ReadStyleTag(pszText + i + 1, nClose - i - 1)) {
        line.append(pszText + i, static_cast<size_t>(nClose + 1 - i));
        i = nClose + 1;
        continue;
      }
    }
    const int nBytes = CharBytes(pszText + i);
    const int nAdvance = Advance(static_cast<unsigned char>(pszText[i]), m_font);
    if (x + nAdvance <= nLimit) {
      line.append(pszText + i, static_cast<size_t>(nBytes));
      x += nAdvance;
      i += nBytes;
      continue;
    }
    // A character that does not fit an empty line never will.
    if (x == m_font.nLeftMargin) return;
    // Asks whether a further line would still fit below this one. With H 50, size 12 and row space
    // 4 the limit is 22: a line with its top at 16 has a successor, one at 32 is the last.
    const bool bLastFits = !(H - 2 * nSize - m_font.nRowSpace < nCentre - nSize / 2);
    const size_t n = line.size();
    if (!bLastFits && n > 2) {
      // Two dots, and a third unless that would split the last double-byte
      // character.
      size_t nLastDouble = std::string::npos;
      // Walks whole characters from the start, because a second byte may also be 129 or more and
      // cannot be told from a lead byte on its own. In a line of 6 bytes with its last double-byte
      // character at 2, bytes 4 and 5 become dots and byte 3 stays.
      for (size_t k = 0; k < n; k += static_cast<size_t>(CharBytes(line.c_str() + k))) {
        if (static_cast<unsigned char>(line[k]) >= 129) nLastDouble = k;
      }
      line[n - 1] = line[n - 2] = '.';
      if (nLastDouble != n - 2 && nLastDouble != n - 4) line[n - 3] = '.';
    }
    DrawTextCentered(W / 2, nCentre, line.c_str());
    line.clear();
    x = m_font.nLeftMargin;
    nCentre += m_font.nRowSpace + nSize;
    // The same condition as bLastFits, now with nCentre moved on, so a line that was given dots is
    // also the last one drawn.
    if (H - nSize < nCentre - nSize / 2) return;
  }
  if (!line.empty()) DrawTextCentered(W / 2, nCentre, line.c_str());
}

void CBoardObject::DrawTextFit(const char* pszText, int nSize, int nHMargin, int nVMargin) {
  if (pszText == nullptr || m_pData == nullptr) return;
  char szText[BOARD_FIT_TEXT_BYTES + 1] = {};
  int n = 0;
  while (pszText[n] != '\0') {
    const int nBytes = CharBytes(pszText + n);
    // Stops before a character that would pass the limit: after 254 bytes a double-byte character
    // is left out whole. The zeroed buffer supplies the terminator.
    if (n + nBytes > BOARD_FIT_TEXT_BYTES) break;
    n += nBytes;
  }
  std::memcpy(szText, pszText, static_cast<size_t>(n));
  TEXT_STYLE style = m_font;
  const POINT pt = CTextRenderer::FitTextToBox(m_pData->wWidth, m_pData->wHeight, szText, &style, nHMargin, nVMargin,
                                               nSize);
  // DrawText draws with m_font, so the fitted style has to be stored first. It stays the board's
  // font for later drawing too.
  m_font = style;
  DrawText(pt.x, pt.y, szText);
}

int CBoardObject::MeasureText(const char* pszText, int nWidth) {
  if (m_pRenderer == nullptr) return 0;
  TEXT_STYLE saved;
  m_pRenderer->GetStyle(&saved);
  m_pRenderer->SetStyle(&m_font);
  const int nHeight = m_pRenderer->MeasureHeight(nWidth, pszText);
  m_pRenderer->SetStyle(&saved);
  return nHeight;
}

// SetSize changes the object's extent and Recreate the pixel buffer. Recreate scales the existing
// pixels and draws no text; for a measured height of 0 it does nothing.
void CBoardObject::SizeToText(const char* pszText, int nWidth) {
  const int nHeight = MeasureText(pszText, nWidth);
  SetSize(nWidth, nHeight);
  Recreate(nWidth, nHeight);
}
