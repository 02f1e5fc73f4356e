// CTextRenderer::FitTextToBox: the size and spacing that make a short
// caption fill a box, on one row or, for an even number of double-byte
// characters, on two. All divisions drop the fraction.
#include "engine/controls/TextRenderer.h"

#include <algorithm>
#include <cstring>

namespace {

// Clears the lowest bit (17 gives 16), so half a size, the single-byte advance, is exact.
int Even(int n) { return n & ~1; }

// Ends the text in two dots without splitting a double-byte character:
// k high bytes among the last four decide where the cut falls.
void Shorten(char* pszText, int nLength) {
  int k = 0;
  for (int i = nLength - 4; i < nLength; ++i) {
    if (static_cast<unsigned char>(pszText[i]) & 0x80) ++k;
  }
  // Needs at least four bytes. Eight bytes of high-byte pairs give k = 4, so four stay and the
  // dots make six; an odd k shortens the text by one byte only.
  if ((5 - k) % 2 == 0) {
    pszText[nLength - 3] = pszText[nLength - 2] = '.';
    pszText[nLength - 1] = '\0';
  } else {
    pszText[nLength - 4] = pszText[nLength - 3] = '.';
    pszText[nLength - 2] = '\0';
  }
}

}  // namespace

POINT CTextRenderer::FitTextToBox(int W, int H, char* pszText, TEXT_STYLE* pStyle, int nHMargin, int nVMargin,
                                  int nFixedSize) {
  POINT pt{0, 0};
  bool bShortened = false;
  for (;;) {
    int len = static_cast<int>(std::strlen(pszText));
    if (len == 0) return pt;
    int hm = nHMargin;
    int vm = nVMargin;
    // With no margin given, each side takes half a character: W 120 and len 4 give 240 / 6 = 40, a
    // text of 80 plus twice 20.
    int t = nHMargin ? (W - 2 * hm) * 2 / len : W * 2 / (len + 2);
    const int u = nVMargin ? H - 2 * vm : static_cast<int>(H / 1.5);
    t = std::min(t, u);
    if (!nHMargin) hm = t / 2;
    if (!nVMargin) vm = t / 4;
    int nSize = Even(nFixedSize ? nFixedSize : t);
    const int nSmallest = std::max(12, std::min(W, H) / 5);

    if (nFixedSize) {
      // A text of one or two bytes that is still too wide is emptied, and the style stays
      // untouched.
      while (W - 2 * hm - nSize * len / 2 < 0) {
        if (len <= 2) {
          pszText[0] = '\0';
          return pt;
        }
        if (len <= 4) {
          pszText[(static_cast<unsigned char>(pszText[0]) & 0x80) ? 2 : 1] = '\0';
        } else {
          Shorten(pszText, len);
          bShortened = true;
        }
        len = static_cast<int>(std::strlen(pszText));
      }
    }

    int s = 0;
    int d = 0;
    for (int i = 0; i < len;) {
      if (static_cast<unsigned char>(pszText[i]) & 0x80) {
        ++d;
        i += 2;
      } else {
        ++s;
        ++i;
      }
    }
    const bool bHasSingle = s > 0;
    // The first character gets no pitch, so g counts the units Layout adds: one per single-byte
    // character, two per double-byte one.
    if (static_cast<unsigned char>(pszText[0]) & 0x80) {
      --d;
    } else {
      --s;
    }
    int g = s + 2 * d;

    int x = std::max(hm, (W - nSize * len / 2) / (g + 2));
    int y = (H - nSize) / 2;
    // A lone character leaves g at 0, so the division must be skipped.
    int nPitch = (len > 2 || (len == 2 && bHasSingle)) ? (W - 2 * x - nSize * len / 2) / g : 0;
    int nRowSpace = 0;
    x = (W - nPitch * g - nSize * len / 2) / 2;

    if (!bHasSingle && len % 4 == 0 && !bShortened && !nFixedSize) {
      int e = nHMargin ? (W - 2 * hm) * 4 / len : W * 2 / (len / 2 + 2);
      const int f = nVMargin ? (H - 2 * vm) / 2 : H / 3;
      e = std::min(e, f);
      if (!nHMargin) hm = e / 2;
      if (!nVMargin) vm = e / 2;
      // Two rows win unless their characters are smaller: 8 bytes in a 100 x 100 box without
      // margins give 33 against 20, hence size 32, pitch 2, rowspace 12.
      if (e >= nSize) {
        nSize = Even(e);
        g = 2 * d - 2;
        x = std::max(hm, (W - nSize * len / 4) / (g / 2 + 2));
        y = std::max(nVMargin, (H - 2 * nSize) / 3);
        nPitch = len > 4 ? (W - 2 * x - nSize * len / 4) / (g / 2) : 0;
        nRowSpace = H - 2 * y - 2 * nSize;
        x = (W - nPitch * (g / 2) - nSize * len / 4) / 2;
      }
    }

    pStyle->nSize = nSize;
    pStyle->nPitch = nPitch;
    pStyle->nRowSpace = nRowSpace;
    // The second row wraps to this margin and so lines up with the first; wrapping depends on the
    // caller's bWrap.
    pStyle->nLeftMargin = x;
    pt = POINT{x, y};
    // Otherwise the text loses its tail and is fitted again, as fewer bytes can allow a larger
    // size.
    if (nFixedSize || nSize >= nSmallest || len <= 4) return pt;
    Shorten(pszText, len);
    bShortened = true;
  }
}
