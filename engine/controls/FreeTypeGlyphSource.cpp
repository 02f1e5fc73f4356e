/*
 * Finds a font file for a GBK face name through fontconfig, loads it with FreeType and renders
 * characters into grey cells of one byte per pixel. Init must succeed before SelectFont, which
 * picks or builds the FONT that GetGlyph then draws from. Faces are cached by name and by file,
 * fonts by face, size and style, and cells inside their font. m_pFont only points into m_fonts, so
 * it lasts until FreeFonts.
 */
#include "engine/controls/FreeTypeGlyphSource.h"

#include "engine/controls/GbkCodeTable.h"
#include "engine/controls/TextStyle.h"
#include "engine/core/EngineLog.h"
#include "platform/TextEncoding.h"

#include <fontconfig/fontconfig.h>

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The face every unknown or non-Chinese name falls back to.
constexpr const char* SONG_FACE = "宋体";

// Cached cells beyond this many bytes empty the cache.
constexpr size_t CACHE_LIMIT = 8u << 20;

// The families behind the system's face names, as Debian's fonts name them.
struct FACE_ALIAS {
  const char* pszName;  // GBK
  const char* pszFamily;
};
constexpr FACE_ALIAS FACE_ALIASES[] = {
    {"宋体", "AR PL UMing CN"},
    {"黑体", "WenQuanYi Zen Hei"},
    {"幼圆", "WenQuanYi Micro Hei"},
};

bool SameFamily(const char* a, const char* b) { return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a), reinterpret_cast<const FcChar8*>(b)) == 0; }

// fontconfig's best face for the family and zh-cn. With bExact only a face
// of that very family counts; otherwise any face that covers zh-cn.
bool MatchFamily(const std::string& family, bool bExact, CFreeTypeGlyphSource::FACE_FILE* pOut) {
  FcPattern* pPattern = FcPatternCreate();
  if (pPattern == nullptr) return false;
  FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pPattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
  FcDefaultSubstitute(pPattern);
  FcResult result = FcResultNoMatch;
  // FcFontMatch offers the nearest font even when the family is not installed, so a result alone
  // proves nothing and is checked below.
  FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
  FcPatternDestroy(pPattern);
  if (pMatch == nullptr) return false;
  bool bOk = false;
  FcChar8* pFile = nullptr;
  FcChar8* pFamily = nullptr;
  int nIndex = 0;
  if (FcPatternGetString(pMatch, FC_FILE, 0, &pFile) == FcResultMatch &&
      FcPatternGetString(pMatch, FC_FAMILY, 0, &pFamily) == FcResultMatch) {
    FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex);
    if (bExact) {
      // A face has several family names (one per language); any may match.
      FcChar8* pName = nullptr;
      for (int i = 0; FcPatternGetString(pMatch, FC_FAMILY, i, &pName) == FcResultMatch; ++i) {
        if (SameFamily(reinterpret_cast<const char*>(pName), family.c_str())) {
          bOk = true;
          pFamily = pName;
          break;
        }
      }
    } else {
      FcLangSet* pLangs = nullptr;
      // The language set belongs to pMatch and is not freed here. A face that lists Chinese only
      // for another territory passes too.
      bOk = FcPatternGetLangSet(pMatch, FC_LANG, 0, &pLangs) == FcResultMatch &&
            FcLangSetHasLang(pLangs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    }
    if (bOk) {
      // pFile and pFamily point into pMatch, so they must be taken over before it is destroyed.
      pOut->file = reinterpret_cast<const char*>(pFile);
      pOut->nIndex = nIndex;
      pOut->family = reinterpret_cast<const char*>(pFamily);
    }
  }
  FcPatternDestroy(pMatch);
  return bOk;
}

}  // namespace

CFreeTypeGlyphSource::~CFreeTypeGlyphSource() {
  // Fonts refer to faces and faces belong to the library, so they are released in that order. Null
  // entries in m_faces are remembered load failures.
  FreeFonts();
  for (auto& [key, face] : m_faces) {
    if (face != nullptr) FT_Done_Face(face);
  }
  if (m_library != nullptr) FT_Done_FreeType(m_library);
}

// A repeated call keeps the existing library. Success requires the fallback face to load, since
// other names end there.
BOOL CFreeTypeGlyphSource::Init() {
  if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
    m_library = nullptr;
    return FALSE;
  }
  if (!FcInit()) return FALSE;
  return FaceFor(SONG_FACE) != nullptr;
}

BOOL CFreeTypeGlyphSource::ResolveFace(const char* pszFace, FACE_FILE* pOut) {
  const std::string name = pszFace != nullptr && *pszFace != '\0' ? pszFace : SONG_FACE;
  // Aliases are compared as GBK bytes, while fontconfig expects UTF-8.
  std::string family = platform::GbkToUtf8(name);
  for (const FACE_ALIAS& alias : FACE_ALIASES) {
    if (name != alias.pszName) continue;
    if (MatchFamily(alias.pszFamily, true, pOut)) return TRUE;
    // Without that font, whatever fontconfig offers for Chinese.
    family = alias.pszFamily;
  }
  if (MatchFamily(family, false, pOut)) return TRUE;
  // The recursion is one level deep, because the second call already has the fallback name.
  return name != SONG_FACE && ResolveFace(SONG_FACE, pOut);
}

FT_Face CFreeTypeGlyphSource::FaceFor(const std::string& face) {
  const auto it = m_facesByName.find(face);
  if (it != m_facesByName.end()) return it->second;
  FACE_FILE file;
  FT_Face pFace = ResolveFace(face.c_str(), &file) ? LoadFace(file) : nullptr;
  if (pFace == nullptr && face != SONG_FACE) pFace = FaceFor(SONG_FACE);
  if (pFace == nullptr) GameLog("CFreeTypeGlyphSource: no face for %s", face.c_str());
  // Failures are stored too, so a missing face is searched for and logged once. This is why Init
  // has to come first: a null found without a library would stay cached.
  m_facesByName.emplace(face, pFace);
  return pFace;
}

FT_Face CFreeTypeGlyphSource::LoadFace(const FACE_FILE& file) {
  // One font file can hold several faces, so the index is part of the key.
  const auto key = std::make_pair(file.file, file.nIndex);
  const auto it = m_faces.find(key);
  if (it != m_faces.end()) return it->second;
  FT_Face pFace = nullptr;
  if (m_library == nullptr || FT_New_Face(m_library, file.file.c_str(), file.nIndex, &pFace) != 0) pFace = nullptr;
  m_faces.emplace(key, pFace);
  return pFace;
}

void CFreeTypeGlyphSource::SelectFont(const char* pszFace, int nSize, int nWeight, BOOL bItalic, BOOL bUnderline) {
  // Cleared first, so that a missing face or a size below 1 leaves no font and GetGlyph answers
  // null.
  m_pFont = nullptr;
  FT_Face pFace = FaceFor(pszFace != nullptr && *pszFace != '\0' ? pszFace : SONG_FACE);
  if (pFace == nullptr || nSize < 1) return;
  // Clamped before the key is made, so all larger sizes share one font.
  nSize = std::min(nSize, TEXT_MAX_SIZE);
  const FONT_KEY key{pFace, nSize, nWeight >= 600, bItalic != 0, bUnderline != 0};
  std::unique_ptr<FONT>& pFont = m_fonts[key];
  if (!pFont) {
    pFont = std::make_unique<FONT>();
    pFont->face = pFace;
    pFont->nSize = nSize;
    pFont->bBold = nWeight >= 600;
    pFont->bItalic = bItalic != 0;
    pFont->bUnderline = bUnderline != 0;
    // The cell holds the face's ascent and descent in the proportion the
    // face gives them, as a character cell of that height would.
    double dAscent = pFace->ascender;
    // FreeType gives the descender as a negative number below the baseline, hence the sign change.
    double dDescent = -pFace->descender;
    if (const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(pFace, FT_SFNT_OS2))) {
      if (pOs2->sTypoAscender > 0 && pOs2->sTypoDescender < 0) {
        dAscent = pOs2->sTypoAscender;
        dDescent = -pOs2->sTypoDescender;
      }
    }
    const double dTotal = dAscent + dDescent;
    // With ascent 880, descent 120 and size 16 the baseline is 16 * 0.88 = 14.08, rounded to 14.
    pFont->nBaseline = dTotal > 0 ? static_cast<int>(std::lround(nSize * dAscent / dTotal)) : nSize * 7 / 8;
    const double dUnits = pFace->units_per_EM > 0 ? pFace->units_per_EM : 1000.0;
    pFont->nUnderlineRows =
        std::clamp(static_cast<int>(std::lround(pFace->underline_thickness * nSize / dUnits)), 1, nSize);
    const int nBelow = static_cast<int>(std::lround(-pFace->underline_position * nSize / dUnits));
    // The clamp keeps the whole line inside the cell, which RenderCell relies on. At size 16 with
    // baseline 14, one row and an offset of 2, row 16 would fall outside and becomes 15.
    pFont->nUnderlineTop = std::clamp(pFont->nBaseline + std::max(nBelow, 1) - pFont->nUnderlineRows / 2, 0,
                                      nSize - pFont->nUnderlineRows);
  }
  m_pFont = pFont.get();
}

const BYTE* CFreeTypeGlyphSource::GetGlyph(unsigned nChar, int nWidth) {
  if (m_pFont == nullptr || nWidth < 1 || nWidth > TEXT_MAX_SIZE) return nullptr;
  // The width is in the upper half, so one character can be cached at several widths: width 16 and
  // character 0xA1B0 give 0x10A1B0.
  const unsigned nKey = static_cast<unsigned>(nWidth) << 16 | (nChar & 0xFFFF);
  const auto it = m_pFont->cells.find(nKey);
  // An empty cell records that the character has no ink, so it is not rendered again.
  if (it != m_pFont->cells.end()) return it->second.empty() ? nullptr : it->second.data();
  if (m_nCacheBytes > CACHE_LIMIT) {
    // Cells of all fonts go, but the fonts stay, so m_pFont remains valid. Cell pointers handed
    // out earlier do not: use a glyph before asking for the next.
    for (auto& [key, pFont] : m_fonts) pFont->cells.clear();
    m_nCacheBytes = 0;
  }
  std::vector<BYTE>& cell = m_pFont->cells[nKey];
  RenderCell(*m_pFont, nChar, nWidth, &cell);
  // The added 64 makes blank cells count towards the limit as well.
  m_nCacheBytes += cell.size() + 64;
  return cell.empty() ? nullptr : cell.data();
}

void CFreeTypeGlyphSource::RenderCell(FONT& font, unsigned nChar, int nWidth, std::vector<BYTE>* pCell) {
  const int nSize = font.nSize;
  std::vector<BYTE> cell(static_cast<size_t>(nWidth) * nSize, 0);
  bool bInk = false;
  // Codes below 0x80 are their own code points. A pair that maps to 0 gets glyph 0, which is not
  // drawn.
  const char32_t nCode = nChar < 0x80 ? nChar : GbkPairToCodePoint(nChar);
  const FT_UInt nGlyph = nCode != 0 ? FT_Get_Char_Index(font.face, nCode) : 0;
  // The pixel size is set for every cell because fonts of different sizes share one face. Bitmap
  // strikes are refused so that the slant below has an outline to work on.
  if (nGlyph != 0 && FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(nSize)) == 0 &&
      FT_Load_Glyph(font.face, nGlyph, FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot pSlot = font.face->glyph;
    if (font.bItalic) FT_GlyphSlot_Oblique(pSlot);
    if (font.bBold) FT_GlyphSlot_Embolden(pSlot);
    if (FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL) == 0 && pSlot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bitmap = pSlot->bitmap;
      const int nLeft = pSlot->bitmap_left;
      // bitmap_top counts upwards from the baseline: baseline 14 and top 12 put the first row at
      // 2. Pixels beyond the cell are clipped in the loops.
      const int nTop = font.nBaseline - pSlot->bitmap_top;
      for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
        const int y = nTop + r;
        if (y < 0 || y >= nSize) continue;
        // Rows are stepped by pitch, which can differ from the bitmap's width.
        const BYTE* pRow = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
          const int x = nLeft + c;
          if (x < 0 || x >= nWidth || pRow[c] == 0) continue;
          cell[static_cast<size_t>(y) * nWidth + x] = pRow[c];
          bInk = true;
        }
      }
    }
  }
  // The line fills the whole cell width, so it runs on between neighbours, and it is drawn even
  // for a space or a missing glyph.
  if (font.bUnderline) {
    for (int y = font.nUnderlineTop; y < font.nUnderlineTop + font.nUnderlineRows; ++y) {
      std::memset(cell.data() + static_cast<size_t>(y) * nWidth, 255, static_cast<size_t>(nWidth));
    }
    bInk = true;
  }
  // Without ink the caller's vector stays empty, which GetGlyph reads as nothing to draw.
  if (bInk) pCell->swap(cell);
}

void CFreeTypeGlyphSource::FreeFonts() {
  m_fonts.clear();
  // It pointed into the map just cleared. Faces stay loaded, so SelectFont can build fonts again
  // without reading files.
  m_pFont = nullptr;
  m_nCacheBytes = 0;
}
