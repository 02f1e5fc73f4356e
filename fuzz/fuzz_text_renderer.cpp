// Text reaches the renderer from outside (chat lines, names, notices): any
// bytes, with any style, must lay out, measure, fit and draw into a board
// without a fault and without touching a pixel outside it. Glyphs are solid
// boxes, so the layout runs as it does with real fonts.
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextRenderer.h"
#include "tests/engine/controls/FakeGlyphSource.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  constexpr size_t HEADER = 8;
  if (nSize < HEADER) return 0;
  static CTextRenderer s_renderer(std::make_unique<CFakeGlyphSource>(200));
  static const bool s_bReady = s_renderer.Init();
  (void)s_bReady;

  TEXT_STYLE style{};
  style.nSize = static_cast<int>(pData[0] % 80) - 8;
  style.nPitch = static_cast<int8_t>(pData[1]) / 8;
  style.nRowSpace = static_cast<int8_t>(pData[2]) / 8;
  style.nLeftMargin = static_cast<int8_t>(pData[3]) / 4;
  style.nRightMargin = static_cast<int8_t>(pData[4]) / 4;
  style.bWrap = pData[5] & 1;
  style.bUnderline = (pData[5] >> 1) & 1;
  style.nWeight = (pData[5] & 4) ? 700 : 400;
  style.nAlpha = pData[6];
  style.crColor = 0x336699;
  const int nWidth = 1 + pData[7] % 96;
  const int nHeight = 1 + (pData[7] / 3) % 48;
  const std::string text(reinterpret_cast<const char*>(pData + HEADER), nSize - HEADER);
  const char* pszText = text.c_str();  // up to the first NUL

  s_renderer.SetStyle(&style);
  int nRight = 0;
  int nBottom = 0;
  s_renderer.MeasureText(0, 0, pszText, &nRight, &nBottom);
  s_renderer.MeasureHeight(nWidth, pszText);

  CBoardObject board;
  board.Create(nWidth, nHeight, 0xff00ff, &s_renderer);
  board.SetFontBlock(&style);
  board.DrawText(static_cast<int8_t>(pData[1]) / 2, static_cast<int8_t>(pData[2]) / 2, pszText);
  board.DrawTextCentered(nWidth / 2, nHeight / 2, pszText);
  board.DrawTextMultiLine(pszText, 0);
  board.DrawTextFit(pszText, pData[0] & 1 ? style.nSize : 0, pData[3] % 5, pData[4] % 5);
  board.MeasureText(pszText, nWidth);
  return 0;
}
