/*
 * Copies strings, splits paths and looks them up in the file system. MakePathFromParts finds where
 * drive, directory and file name end and joins the pieces the mask asks for; GetExeDirectory
 * applies it to the executable's own path. PathExists turns its path into a glob pattern and asks
 * stat about the first match.
 */
#include "net/BrxPath.h"

#include "platform/Path.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

void CopyString(char* pszDestination, const char* pszSource, int nLength) {
  if (pszDestination == nullptr || pszSource == nullptr) return;
  if (nLength == -1) {
    std::strcpy(pszDestination, pszSource);
  } else if (nLength > 0) {
    std::strncpy(pszDestination, pszSource, static_cast<size_t>(nLength));
  }
}

void MakePathFromParts(const char* pszPath, int nMask, char* pszOut) {
  if (pszOut == nullptr) return;
  // The output is cleared before the path is read, so the two must not be the same buffer.
  pszOut[0] = '\0';
  if (pszPath == nullptr) return;
  const std::string strPath(pszPath, strnlen(pszPath, MAX_PATH - 1));
  const std::string_view path(strPath);

  size_t nDriveEnd = 0;
  if (path.size() >= 2 && path[1] == ':') nDriveEnd = 2;
  const size_t nLastSep = path.find_last_of("\\/");
  // For C:\dir\a.txt the drive ends at 2, the directory at 7 and the name at 8, where the dot is.
  const size_t nDirEnd = (nLastSep == std::string_view::npos || nLastSep < nDriveEnd) ? nDriveEnd : nLastSep + 1;
  size_t nDot = path.find_last_of('.');
  // A dot in a folder name starts no extension: in a.b\c it is at 1, before the directory's end at
  // 4.
  if (nDot == std::string_view::npos || nDot < nDirEnd) nDot = path.size();

  std::string strOut;
  if (nMask & BRX_PATH_DRIVE) strOut += path.substr(0, nDriveEnd);
  if (nMask & BRX_PATH_DIR) strOut += path.substr(nDriveEnd, nDirEnd - nDriveEnd);
  if (nMask & BRX_PATH_FNAME) strOut += path.substr(nDirEnd, nDot - nDirEnd);
  if (nMask & BRX_PATH_EXT) strOut += path.substr(nDot);
  const size_t nCopy = strOut.size() < MAX_PATH - 1 ? strOut.size() : MAX_PATH - 1;
  std::memcpy(pszOut, strOut.data(), nCopy);
  pszOut[nCopy] = '\0';
}

BOOL PathExists(const char* pszPath, int nKind) {
  if (pszPath == nullptr || *pszPath == '\0') return FALSE;
  // Only '*' and '?' are wildcards in the system's paths; glob's brackets
  // are taken literally.
  std::string strPattern;
  for (const char c : platform::NativePath(pszPath)) {
    if (c == '[' || c == ']' || c == '\\') strPattern += '\\';
    strPattern += c;
  }
  glob_t found{};
  BOOL bResult = FALSE;
  if (glob(strPattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    struct stat info {};
    if (stat(found.gl_pathv[0], &info) == 0) {
      const bool bDir = S_ISDIR(info.st_mode);
      // Any kind other than 1 asks for something that is not a folder.
      bResult = (nKind == 1) == bDir;
    }
  }
  globfree(&found);
  return bResult;
}

BOOL GetExeDirectory(char* pszOut) {
  MakePathFromParts(platform::ModuleFileName().c_str(), BRX_PATH_DRIVE | BRX_PATH_DIR, pszOut);
  return TRUE;
}
