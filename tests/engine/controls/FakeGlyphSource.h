// A glyph source of solid boxes: every character fills its whole cell with one coverage value, so a test knows each drawn pixel. It
// records the fonts it was asked for.
#pragma once

#include "engine/controls/GlyphSource.h"

#include <string>
#include <vector>

class CFakeGlyphSource : public IGlyphSource {
 public:
  struct FONT {
    std::string face;
    int nSize;
    int nWeight;
    BOOL bItalic;
    BOOL bUnderline;
  };

  explicit CFakeGlyphSource(BYTE byCoverage = 255, std::vector<FONT>* pFonts = nullptr, BOOL bWorks = TRUE)
      : m_byCoverage(byCoverage), m_pFonts(pFonts), m_bWorks(bWorks) {}

  BOOL Init() override { return m_bWorks; }
  void SelectFont(const char* pszFace, int nSize, int nWeight, BOOL bItalic, BOOL bUnderline) override {
    m_nSize = nSize;
    if (m_pFonts) m_pFonts->push_back(FONT{pszFace, nSize, nWeight, bItalic, bUnderline});
  }
  const BYTE* GetGlyph(unsigned, int nWidth) override {
    m_cell.assign(static_cast<size_t>(nWidth) * m_nSize, m_byCoverage);
    return m_cell.data();
  }

 private:
  BYTE m_byCoverage;
  std::vector<FONT>* m_pFonts;
  BOOL m_bWorks;
  int m_nSize = 0;
  std::vector<BYTE> m_cell;
};
