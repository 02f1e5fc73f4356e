#include "tools/ResPackBuilder.h"

#include "engine/core/EngineFile.h"
#include "engine/render/FileKind.h"
#include "engine/render/ResourcePackage.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Written into the header's uninterpreted bytes so that a package says what
// made it.
constexpr char PACKER_SIGNATURE[] = "velt resource package 1";

}  // namespace

BOOL CResPackBuilder::AddFile(const std::string& fileName, std::vector<BYTE> bytes, std::string* pError) {
  const RESOURCE_NAME name = MakeResourceName(fileName.c_str());
  for (const File& file : m_files) {
    if (file.key == name.key) {
      if (pError) *pError = fileName + " and " + file.name + " are both the resource " + name.name;
      return FALSE;
    }
  }
  m_files.push_back(File{fileName, name.key, name.dwExtHash, std::move(bytes)});
  return TRUE;
}

std::vector<BYTE> CResPackBuilder::Build() const {
  RESPACK_HEADER header{};
  std::memcpy(header.abReserved1, PACKER_SIGNATURE, sizeof PACKER_SIGNATURE);
  header.dwEntryCount = DWORD(m_files.size());
  header.dwRecordCount = DWORD(m_files.size());
  uint64_t nSize = sizeof header + uint64_t(m_files.size()) * sizeof(RESPACK_ENTRY);
  for (const File& file : m_files) nSize += file.bytes.size();
  if (nSize > UINT32_MAX) return {};

  std::vector<BYTE> out(sizeof header + m_files.size() * sizeof(RESPACK_ENTRY));
  std::memcpy(out.data(), &header, sizeof header);
  for (size_t i = 0; i < m_files.size(); ++i) {
    RESPACK_ENTRY entry{};
    entry.key = m_files[i].key;
    entry.dwOffset = DWORD(out.size());
    entry.dwLength = DWORD(m_files[i].bytes.size());
    entry.dwExtHash = m_files[i].dwExtHash;
    std::memcpy(out.data() + RESPACK_DIRECTORY_OFFSET + i * sizeof entry, &entry, sizeof entry);
    out.insert(out.end(), m_files[i].bytes.begin(), m_files[i].bytes.end());
  }
  return out;
}

BOOL PackFolder(const char* pszFolder, const char* pszOutPath, std::string* pError) {
  std::string folder(pszFolder != nullptr ? pszFolder : "");
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  DIR* pDir = opendir(platform::NativePath(folder).c_str());
  if (pDir == nullptr) {
    if (pError) *pError = "cannot open folder " + folder;
    return FALSE;
  }
  std::vector<std::string> names;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string name = pEntry->d_name;
    if (name != "." && name != "..") names.push_back(platform::Utf8ToGbk(name));
  }
  closedir(pDir);
  std::sort(names.begin(), names.end());

  CResPackBuilder builder;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    struct stat info {};
    if (stat(platform::NativePath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    size_t nLength = 0;
    std::unique_ptr<BYTE[]> data = LoadFileData(path.c_str(), &nLength);
    if (data == nullptr) {
      if (pError) *pError = "cannot read " + path;
      return FALSE;
    }
    if (!builder.AddFile(name, std::vector<BYTE>(data.get(), data.get() + nLength), pError)) return FALSE;
  }
  const std::vector<BYTE> package = builder.Build();
  if (package.empty()) {
    if (pError) *pError = "the package would exceed 4 GB";
    return FALSE;
  }
  if (!SaveFileData(pszOutPath, package.data(), package.size())) {
    if (pError) *pError = std::string("cannot write ") + (pszOutPath != nullptr ? pszOutPath : "");
    return FALSE;
  }
  return TRUE;
}
