// TEXT_STYLE, the font block of board text: what a board keeps for its
// text and what the text renderer applies, changes through style tags and
// reports. Plain data, copied whole between boards and the renderer.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// The largest character size; a larger one is cut to it.
inline constexpr int TEXT_MAX_SIZE = 300;
// Bytes of a face name, its NUL included.
inline constexpr int TEXT_FACE_BYTES = 32;

struct TEXT_STYLE {
  char szFace[TEXT_FACE_BYTES];  // GBK, NUL-terminated; empty means the 宋体 face
  COLORREF crColor;  // 0x00BBGGRR; the top byte is not drawn
  int nSize;  // character height in pixels, also the advance of a double-byte character
  int nFullAdvance;  // derived from nSize at every font change and at the start of every draw
  int nWeight;  // 400 normal, 700 bold
  int nPitch;  // extra pixels before every character but a line's first (twice before a double-byte one)
  int nRowSpace;  // extra pixels between lines
  int nLeftMargin;  // x at which every following line starts
  int nRightMargin;  // pixels kept free at the right end of each line
  int bWrap;
  int bUnderline;
  int bItalic;
  int nAlpha;  // 0 to 255; glyph coverage is scaled by nAlpha / 256 unless it is 255
};
static_assert(sizeof(TEXT_STYLE) == 80);
static_assert(offsetof(TEXT_STYLE, crColor) == 32);
static_assert(offsetof(TEXT_STYLE, nAlpha) == 76);

// Copies a face name of at most 31 bytes, cut before a double-byte character
// that would not fit whole; null copies as empty.
void CopyFaceName(char (&szTarget)[TEXT_FACE_BYTES], const char* pszFace);
