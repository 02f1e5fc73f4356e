// CTextRenderer turns GBK text with style tags into pixels: it lays the text
// out in lines with fixed advances ((size + 1) / 2 for a single-byte
// character, size for a double-byte one, plus the pitch), asks its glyph
// source for the coverage of each character and blends it in the text
// colour into a 32-bit buffer (bytes B, G, R, A, rows top-down). It also
// measures text without drawing, interprets the style-tag language (short
// tags between < and > that change colour, size, face, weight, decoration,
// spacing and margins, or break the line), and fits a caption to a box.
//
// Each line is laid out twice: a measuring pass finds the line's height
// (its largest size) and a drawing pass puts every glyph's bottom on the
// line's bottom. Measuring never touches the glyph source.
//
// The object module owns one renderer that every board shares; boards
// take its lock around save style, apply their own, draw, restore. The lock
// is held only while drawing, never while measuring, and is not re-entered.
// After a failed Init the renderer draws nothing but still measures.
// UI thread only (the lock keeps boards from interleaving their styles).
#pragma once

#include "engine/controls/GlyphSource.h"
#include "engine/controls/TextStyle.h"
#include "engine/core/TextRenderer.h"
#include "platform/WinTypes.h"

#include <memory>
#include <mutex>

class CTextRenderer : public ITextRenderer {
 public:
  explicit CTextRenderer(std::unique_ptr<IGlyphSource> pGlyphs);
  ~CTextRenderer() override = default;

  // Zeroes the style and readies the glyph source. FALSE (logged and shown)
  // when the source cannot draw.
  BOOL Init() override;
  void Release() override;
  BOOL IsReady() const { return m_bReady; }

  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

  void GetStyle(TEXT_STYLE* pOut) const { *pOut = m_style; }
  // The font and colour of the style, then the whole record.
  void SetStyle(const TEXT_STYLE* pStyle);
  const TEXT_STYLE& GetCurrentStyle() const { return m_style; }

  // Draws NUL-terminated marked-up text into a nWidth x nHeight buffer, its
  // first line starting at (x, y). Nothing at a size of 300 or more.
  void DrawText(BYTE* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText);
  // Lays the text out from (x, y) without limits: *pRight the widest right
  // edge reached (right margin included), *pBottom the bottom of the last
  // line. Either pointer may be null.
  void MeasureText(int x, int y, const char* pszText, int* pRight, int* pBottom);
  // The bottom of the last line of the text laid out from (0, 0) in a
  // column nWidth wide.
  int MeasureHeight(int nWidth, const char* pszText);
  // Interprets the bytes between < and > as a style tag and applies it;
  // 1 when it was a style tag, a comment or a script tag, 0 when the < is
  // text.
  int ReadStyleTag(const char* pContent, int nLength);

  // Chooses size, pitch, rowspace and left margin of *pStyle so that pszText
  // fills a nWidth x nHeight box with the margins (0: derived) and the size
  // (0: fitted); may shorten the text in place to end in "..". Answers the
  // point to draw it at. Uses no renderer state.
  static POINT FitTextToBox(int nWidth, int nHeight, char* pszText, TEXT_STYLE* pStyle, int nHMargin, int nVMargin,
                            int nFixedSize);

  void SetFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline);
  // SetFont with the current weight and face, italic and underline off.
  void SetSize(int nSize);
  void SetColor(COLORREF crColor);

 private:
  void UpdateAdvance();
  // The layout of DrawText and the measurements; pPixels null when only
  // measuring.
  void Layout(BYTE* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText, bool bMeasureOnly);
  // A line full before a character of that advance: moves on or answers
  // false when the text stops here.
  bool LineFull(int nAdvance);
  // At '<': applies a tag that closes within 256 bytes and moves past it;
  // false when the '<' is text.
  bool TakeTag(const char* pszText, int nLength);
  void DrawGlyph(const char* pChar, int nBytes, int nTop);
  void BlendCell(const BYTE* pCell, int nCellWidth, int nLeft, int nTop);
  void NewLine();
  void RestartLine();
  int ApplyStyleTag(const char* pszName, const char* pszValue);

  std::unique_ptr<IGlyphSource> m_pGlyphs;
  BOOL m_bReady = FALSE;
  bool m_bHasFont = false;
  bool m_bFontSelected = false;  // the glyph source has the current font
  std::mutex m_lock;  // count 1: taken by whoever draws, never re-entered

  TEXT_STYLE m_style{};
  int m_nHalfAdvance = 0;
  BYTE m_byBlue = 0;
  BYTE m_byGreen = 0;
  BYTE m_byRed = 0;
  TEXT_STYLE m_base{};
  TEXT_STYLE m_lineStart{};

  // The layout in progress.
  BYTE* m_pTarget = nullptr;
  int m_nTargetWidth = 0;
  int m_nTargetHeight = 0;
  int m_nPenX = 0;
  int m_nLineTop = 0;
  int m_nLineHeight = 0;
  int m_nLineBottom = 0;
  int m_nPos = 0;
  int m_nLineStartPos = 0;
  int m_nLineStartX = 0;
  bool m_bDrawingPass = false;
  bool m_bMeasureOnly = false;
  int m_nMaxRight = 0;
  int m_nLastBottom = 0;
};
