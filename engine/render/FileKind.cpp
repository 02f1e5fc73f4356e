/*
 * Turns file extensions into the kinds their formats share, in two ways: by hash, through a table
 * filled once from FAMILIES, and by string, searching FAMILIES and then NAME_ONLY.
 * MakeResourceName uses both for one path, the string search for the name and its key, the table
 * for the kind hash.
 */
#include "engine/render/FileKind.h"

#include "engine/core/EngineFile.h"

#include <array>
#include <cstring>

namespace {

struct KIND_FAMILY {
  const char* pszKind;
  std::array<const char*, 13> extensions;  // nullptr-terminated when shorter
};

// The rows of the table, in table order.
constexpr KIND_FAMILY FAMILIES[] = {
    {KIND_IMAGE,
     {".pps", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif", ".pcx", ".wbmp", ".wmf"}},
    {KIND_SOUND, {".mp3", ".wav", ".ogg", ".mid"}},
    {KIND_SCRIPT, {".lua", ".jqs"}},
    {KIND_FLASH, {".swf", ".flv"}},
    {KIND_VIDEO, {".avi", ".rm", ".rmvb", ".mpeg"}},
    {KIND_HTTP, {".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi"}},
};

// Extensions that have a kind only in resource names.
struct NAME_ONLY_KIND {
  const char* pszExtension;
  const char* pszKind;
};
constexpr NAME_ONLY_KIND NAME_ONLY[] = {
    {".txt", KIND_TEXT}, {".doc", KIND_TEXT}, {".ini", KIND_INI}, {".jqi", KIND_INI}, {".sound", KIND_SOUND}};

FILE_KIND_TABLE g_table{};

bool BuildTable() {
  int nRow = 0;
  // The families hold 13 + 4 + 2 + 2 + 4 + 7 = 32 extensions, exactly the rows of the table, so an
  // extension added there needs FILE_KIND_ROWS raised with it.
  for (const KIND_FAMILY& family : FAMILIES)
    for (const char* pszExt : family.extensions)
      if (pszExt != nullptr) g_table[nRow++] = FILE_KIND_ROW{NameHash(pszExt), NameHash(family.pszKind)};
  return nRow == FILE_KIND_ROWS;
}

}  // namespace

const FILE_KIND_TABLE& GetFileKindTable() {
  // The static's initialiser runs on the first call only and fills g_table, so readers must come
  // through here.
  static const bool s_bBuilt = BuildTable();
  (void)s_bBuilt;
  return g_table;
}

DWORD KindOfExtension(DWORD dwExtHash) {
  for (const FILE_KIND_ROW& row : GetFileKindTable())
    if (row.dwExtHash == dwExtHash) return row.dwKindHash;
  return dwExtHash;
}

BOOL AppendKindExtension(std::string* pName, const std::string& extension) {
  for (const KIND_FAMILY& family : FAMILIES)
    for (const char* pszExt : family.extensions)
      if (pszExt != nullptr && extension == pszExt) {
        pName->append(family.pszKind);
        return TRUE;
      }
  for (const NAME_ONLY_KIND& kind : NAME_ONLY)
    if (extension == kind.pszExtension) {
      pName->append(kind.pszKind);
      return TRUE;
    }
  pName->append(extension);
  return FALSE;
}

RESOURCE_NAME MakeResourceName(const char* pszPath, const char* pszTitle) {
  RESOURCE_NAME result;
  const std::string extension = GetFileExtLower(pszPath);
  result.name = pszTitle != nullptr ? std::string(pszTitle) : GetFileTitle(pszPath);
  AppendKindExtension(&result.name, extension);
  MakeNameKey(&result.key, result.name);
  result.dwExtHash = NameHash(extension);
  // For notes.txt the name ends in .text, yet this stays the hash of .txt, because NAME_ONLY kinds
  // are not in the table.
  result.dwKindHash = KindOfExtension(result.dwExtHash);
  return result;
}
