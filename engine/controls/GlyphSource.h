// Where the text renderer gets the coverage of a character: the FreeType
// source in the program, a source of solid boxes in tests. The renderer
// lays text out with fixed advances of its own, so a source only says how
// much of each pixel of a character cell is ink; the layout never depends
// on the font.
//
// A cell is nWidth columns (the character's advance) by the selected size
// rows, the character drawn at its left top as a GDI text output at (0, 0)
// would put it: ink outside the cell is cut. One thread at a time.
#pragma once

#include "platform/WinTypes.h"

class IGlyphSource {
 public:
  virtual ~IGlyphSource() = default;
  // Makes the source usable; FALSE when it cannot draw (no font at all).
  virtual BOOL Init() = 0;
  // Chooses the font of the following glyphs: a GBK face name (empty: the
  // 宋体 face), a size of 1 to 300 pixels, a weight, italic and underline.
  virtual void SelectFont(const char* pszFace, int nSize, int nWeight, BOOL bItalic, BOOL bUnderline) = 0;
  // The coverage (0 to 255) of a cell of character nChar, nWidth x size
  // bytes row by row; nChar is a byte below 0x81 or a GBK pair, lead byte
  // high. Null when the character leaves no ink. Valid until the next call.
  virtual const BYTE* GetGlyph(unsigned nChar, int nWidth) = 0;
};
