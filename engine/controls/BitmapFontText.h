// CBitmapFontText: text written with glyphs cut from skin images instead of
// a system font. Each character code maps to the draw source of its glyph;
// the text is drawn on one board that is remade at every SetText, so the
// control's size follows its text. A double-byte character takes a whole
// cell, a single-byte one half a cell, unless the proportional flag draws
// every glyph at its own size. The board sits right of, left of or centred
// on the object's position by the flags. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/ImageData.h"

#include <map>

class CBoardObject;

// Flag word of bitmap-font text.
inline constexpr int BITMAP_TEXT_LEFT_AT_X = 0x1;
inline constexpr int BITMAP_TEXT_HALF_SHIFT = 0x2;  // DrawText: shift left by a quarter, not a half
inline constexpr int BITMAP_TEXT_RIGHT_AT_X = 0x4;
inline constexpr int BITMAP_TEXT_SUFFIX = 0x8;
inline constexpr int BITMAP_TEXT_PROPORTIONAL = 0x10;

class CBitmapFontText : public CCompositeObject {
 public:
  CBitmapFontText() = default;
  ~CBitmapFontText() override = default;

  virtual void Create(int nCellWidth, int nCellHeight, int nFlags);
  // Replaces the glyph of the character (its first one or two bytes).
  virtual void AddGlyph(const char* pszCharacter, const IMAGE_INFO* pSource);
  // Frame i of the image is the glyph of the i-th character.
  virtual void LoadGlyphs(const char* pszCharacters, const char* pszImageName);
  virtual void SetText(const char* pszText);
  // Draws the glyphs from (x, y); without flag 1 the start moves left first.
  virtual void DrawText(CBoardObject* pBoard, double x, double y, const char* pszText, int nFlags);
  virtual void Realign();
  virtual void SetSpacing(int nSpacing) { m_nSpacing = nSpacing; }

  void MoveBy(double dx, double dy) override;

  CBoardObject* GetBoard() { return m_pBoard; }
  int GetFlags() const { return m_nFlags; }

 protected:
  void SetFlag(int nFlag, bool bOn) { m_nFlags = bOn ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }

 private:
  // The glyph of a code, or null.
  const IMAGE_INFO* Glyph(unsigned nCode) const;
  int MeasureText(const char* pszText) const;

  CBoardObject* m_pBoard = nullptr;
  std::map<unsigned, IMAGE_INFO> m_glyphs;
  int m_nFlags = 0;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  int m_nSpacing = 0;
};
