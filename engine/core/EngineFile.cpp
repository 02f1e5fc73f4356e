#include "engine/core/EngineFile.h"

#include "engine/core/EngineLog.h"
#include "engine/core/EngineMessageBox.h"
#include "engine/core/TextUtil.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits off folder and extension the way the system's path splitter does:
// the name starts behind the last separator, the extension at the last dot
// of the name.
void SplitName(const char* pszPath, std::string* pTitle, std::string* pExt) {
  const std::string path = pszPath ? pszPath : "";
  // Walk character by character: the trail byte of a GBK character may be
  // 0x5C, which is not a separator there.
  size_t nStart = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::IsGbkLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      nStart = i + 1;
    }
  }
  const std::string name = path.substr(nStart);
  size_t nDot = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::IsGbkLeadByte(c) && i + 1 < name.size()) {
      ++i;
    } else if (c == '.') {
      nDot = i;
    }
  }
  if (nDot == std::string::npos) {
    *pTitle = name;
    pExt->clear();
  } else {
    *pTitle = name.substr(0, nDot);
    *pExt = name.substr(nDot);
  }
}

std::string LowerExtension(std::string ext) {
  // Lower-cases letters only, never the bytes of a double-byte character.
  MbcsToLower(ext.data());
  return ext;
}

}  // namespace

std::string GetExeDir() { return platform::ModuleFolder(); }

std::string MakeExePath(const char* pszRelative) { return GetExeDir() + (pszRelative ? pszRelative : ""); }

std::unique_ptr<BYTE[]> LoadFileData(const char* pszPath, size_t* pnLength) {
  if (pnLength) *pnLength = 0;
  if (!pszPath || !*pszPath) return nullptr;

  // A pipe or device in the file's place is refused instead of waited on.
  const int fd = platform::OpenRegularFile(platform::NativePath(pszPath));
  struct stat info {};
  std::unique_ptr<BYTE[]> data;
  bool bRead = false;
  if (fd >= 0 && ::fstat(fd, &info) == 0) {
    const size_t nSize = static_cast<size_t>(info.st_size);
    data.reset(new (std::nothrow) BYTE[nSize + 1]);
    if (data) {
      bRead = platform::ReadExactly(fd, data.get(), nSize);
      data[nSize] = 0;
      if (bRead && pnLength) *pnLength = nSize;
    }
  }
  if (fd >= 0) ::close(fd);
  if (!bRead) {
    // The line names the file the way it was opened, with backslashes.
    std::string path = pszPath;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    char szMessage[100];
    std::snprintf(szMessage, sizeof(szMessage), "文件%s 打开失败!", path.c_str());
    GameLog("%s", szMessage);
    return nullptr;
  }
  return data;
}

BOOL SaveFileData(const char* pszPath, const void* pData, size_t nLength) {
  if (!pszPath || !*pszPath || (nLength > 0 && !pData)) return FALSE;
  return platform::WriteFileAtomically(platform::NativePath(pszPath), pData, nLength) ? TRUE : FALSE;
}

std::string GetFileExtLower(const char* pszPath) {
  std::string title, ext;
  SplitName(pszPath, &title, &ext);
  return LowerExtension(ext);
}

std::string GetFileTitle(const char* pszPath) {
  std::string title, ext;
  SplitName(pszPath, &title, &ext);
  return title;
}

std::string GetFileNameLowerExt(const char* pszPath) {
  std::string title, ext;
  SplitName(pszPath, &title, &ext);
  return title + LowerExtension(ext);
}

BOOL FileExists(const char* pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  struct stat info {};
  return ::stat(platform::NativePath(pszPath).c_str(), &info) == 0;
}

BOOL FileExistsInExeDir(const char* pszRelative) { return FileExists(MakeExePath(pszRelative).c_str()); }

BOOL CreateDirTree(const char* pszPath, BOOL bCreate) {
  // Doubled separators are collapsed, so "a\\\\b" names the folder a\b.
  std::string path;
  for (const char* p = pszPath ? pszPath : ""; *p; ++p) {
    if (IsSeparator(*p) && !path.empty() && IsSeparator(path.back())) continue;
    path += *p;
  }

  // The ends of the components after the first one; the last component
  // ends with the path (a trailing separator adds no component).
  std::vector<size_t> ends;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i]) && i + 1 < path.size()) ends.push_back(i + 1);
  }
  for (size_t k = 0; k < ends.size(); ++k) {
    const size_t nEnd = k + 1 < ends.size() ? ends[k + 1] - 1 : path.size();
    const std::string folder = path.substr(0, nEnd);
    if (FileExists(folder.c_str())) continue;
    if (!bCreate) return FALSE;
    if (::mkdir(platform::NativePath(folder).c_str(), 0755) != 0) {
      const std::string text = "Build   Directory" + folder + "   Fail!";
      EngineMessageBox(0, text.c_str(), nullptr, FALSE);
      return FALSE;
    }
  }
  return TRUE;
}
