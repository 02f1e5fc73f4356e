// Builds resource packages (.jqr) from files: each file is stored under the
// key of its resource name (title plus kind extension), exactly as the
// engine's resource module looks it up. Two files with one key (Back.png
// and Back.gif are both "Back.imge") are refused: a package holds each
// resource once.
#pragma once

#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

class CResPackBuilder {
 public:
  // Adds a file's bytes under the resource name of its file name (GBK).
  // FALSE, with the reason in *pError, when the key is taken already.
  BOOL AddFile(const std::string& fileName, std::vector<BYTE> bytes, std::string* pError);
  // The package image: header, directory, then every file's bytes in the
  // order they were added. Empty when it would not fit 32-bit offsets.
  std::vector<BYTE> Build() const;
  size_t GetFileCount() const { return m_files.size(); }

 private:
  struct File {
    std::string name;
    NAME_KEY key;
    DWORD dwExtHash;
    std::vector<BYTE> bytes;
  };
  std::vector<File> m_files;
};

// Packs every file of a folder (no sub-folders) in the sorted order of their
// names into a package at pszOutPath, which is never packed into itself.
// Paths are the system's (GBK, backslashes or slashes). FALSE, with one line
// for each file it cannot pack, when a file cannot be read or has a name the
// engine cannot look up (not UTF-8, outside GBK, with a backslash), a
// symlink leads nowhere, in a loop or outside the folder, two files share a
// key, or the package cannot be written (an old package stays whole).
BOOL PackFolder(const char* pszFolder, const char* pszOutPath, std::string* pError);
