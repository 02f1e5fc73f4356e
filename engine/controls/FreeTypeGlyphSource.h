// The glyph source of the program: FreeType outlines of faces that
// fontconfig finds. The system's face names map to the Chinese fonts that
// Debian packages: "宋体" to AR PL UMing CN, "黑体" to WenQuanYi Zen Hei,
// "幼圆" to WenQuanYi Micro Hei; any other name goes to fontconfig for a
// zh-cn face, and the 宋体 face stands in when none covers Chinese.
// Weights of 600 and up are emboldened, italic is sheared, and the
// underline is part of the coverage.
//
// Rendered cells are kept per font and character, so a warm line costs
// only the blending; the cache is emptied when it grows past a few MB.
// One thread at a time.
#pragma once

#include "engine/controls/GlyphSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class CFreeTypeGlyphSource : public IGlyphSource {
 public:
  // Where a face name leads: the font file, its index in a collection and
  // the family fontconfig gives it (UTF-8).
  struct FACE_FILE {
    std::string file;
    int nIndex = 0;
    std::string family;
  };

  CFreeTypeGlyphSource() = default;
  ~CFreeTypeGlyphSource() override;

  // Starts FreeType and finds the 宋体 face; FALSE when it cannot be loaded.
  BOOL Init() override;
  void SelectFont(const char* pszFace, int nSize, int nWeight, BOOL bItalic, BOOL bUnderline) override;
  const BYTE* GetGlyph(unsigned nChar, int nWidth) override;

  // The face a GBK face name resolves to; FALSE when fontconfig finds none.
  BOOL ResolveFace(const char* pszFace, FACE_FILE* pOut);

 private:
  struct FONT {
    FT_Face face = nullptr;
    int nSize = 0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    int nBaseline = 0;  // rows from the cell's top
    int nUnderlineTop = 0;
    int nUnderlineRows = 0;
    std::unordered_map<unsigned, std::vector<BYTE>> cells;  // by nWidth << 16 | character
  };
  using FONT_KEY = std::tuple<FT_Face, int, bool, bool, bool>;

  // The loaded face of a face name; null when none loads.
  FT_Face FaceFor(const std::string& face);
  FT_Face LoadFace(const FACE_FILE& file);
  void RenderCell(FONT& font, unsigned nChar, int nWidth, std::vector<BYTE>* pCell);
  void FreeFonts();

  FT_Library m_library = nullptr;
  std::map<std::string, FT_Face> m_facesByName;
  std::map<std::pair<std::string, int>, FT_Face> m_faces;
  std::map<FONT_KEY, std::unique_ptr<FONT>> m_fonts;
  FONT* m_pFont = nullptr;
  size_t m_nCacheBytes = 0;
};
