// A glyph source of solid boxes: every character fills its whole cell with
// one coverage value, so a test knows each drawn pixel. It can record the
// fonts it was asked for and the characters it drew, and can fail Init.
#pragma once

#include "engine/controls/GlyphSource.h"

#include <memory>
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

  explicit CFakeGlyphSource(BYTE byCoverage = 255) : m_byCoverage(byCoverage) {}

  BOOL Init() override { return m_bWorks; }
  void SelectFont(const char* pszFace, int nSize, int nWeight, BOOL bItalic, BOOL bUnderline) override {
    m_nSize = nSize;
    if (m_pFonts) m_pFonts->push_back(FONT{pszFace, nSize, nWeight, bItalic, bUnderline});
  }
  const BYTE* GetGlyph(unsigned nChar, int nWidth) override {
    // Double-byte characters as their two GBK bytes, lead first.
    if (m_pDrawn) {
      if (nChar > 0xFF) m_pDrawn->push_back(static_cast<char>(nChar >> 8));
      m_pDrawn->push_back(static_cast<char>(nChar));
    }
    m_cell.assign(static_cast<size_t>(nWidth) * m_nSize, m_byCoverage);
    return m_cell.data();
  }

  std::vector<FONT>* m_pFonts = nullptr;
  std::string* m_pDrawn = nullptr;
  BOOL m_bWorks = TRUE;

 private:
  BYTE m_byCoverage;
  int m_nSize = 0;
  std::vector<BYTE> m_cell;
};

// A source that records into the given places.
inline std::unique_ptr<IGlyphSource> RecordingGlyphs(std::vector<CFakeGlyphSource::FONT>* pFonts,
                                                      std::string* pDrawn = nullptr) {
  auto pSource = std::make_unique<CFakeGlyphSource>();
  pSource->m_pFonts = pFonts;
  pSource->m_pDrawn = pDrawn;
  return pSource;
}
