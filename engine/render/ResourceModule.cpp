/*
 * Maps resource keys to entries that either hold their bytes already or know the stream, offset
 * and length to read them from. Registration fills m_entries; GetData goes through
 * GetResourceData, which calls LoadBytes only while pData is null, and ReleaseData can undo that
 * load. Open streams belong to m_streams, and entries merely point at them, so closing a stream
 * and clearing or erasing the entries that use it must go together. The entry flags tell whether a
 * stream belongs to one loose file or is shared by a package's entries.
 */
#include "engine/render/ResourceModule.h"

#include "engine/core/EngineLog.h"
#include "engine/render/FileKind.h"
#include "engine/render/ResPackReader.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A register-owned copy of bytes with one 0 byte after them.
BYTE* TerminatedCopy(const BYTE* pSource, size_t nLength) {
  // The extra byte also makes the request non-zero, so a null result means failure even for empty
  // data.
  BYTE* pCopy = static_cast<BYTE*>(std::malloc(nLength + 1));
  if (pCopy == nullptr) return nullptr;
  if (nLength != 0) std::memcpy(pCopy, pSource, nLength);
  pCopy[nLength] = 0;
  return pCopy;
}

}  // namespace

ResourceModule::ResourceModule() = default;

ResourceModule::~ResourceModule() {
  // Only the bytes need freeing here; m_streams closes its files when the members are destroyed.
  for (auto& [key, entry] : m_entries) std::free(entry.pData);
}

int ResourceModule::Release() {
  m_streams.clear();
  // No entry may keep a closed stream.
  for (auto& [key, entry] : m_entries) entry.pFile = nullptr;
  // With pFile null, bytes loaded earlier stay available, and ReleaseData no longer drops them.
  return 1;
}

int ResourceModule::OnMessage(int nMsg, void* pParam1, intptr_t nParam2) {
  switch (nMsg) {
    case MM_RES_ADD_FILE:
      AddFile(static_cast<const char*>(pParam1), nullptr);
      return 0;
    case MM_RES_ADD_DIRECTORY:
      return AddResourceDirectory(static_cast<const char*>(pParam1));
    case MM_RES_LOAD_PACKAGE:
      return LoadPackageFile(static_cast<const char*>(pParam1));
    case MM_RES_LOAD_PACKAGE_MEMORY:
      // A negative length becomes 0, which the reader refuses as shorter than a package header.
      return LoadPackageMemory(static_cast<const BYTE*>(pParam1), nParam2 > 0 ? size_t(nParam2) : 0);
    default:
      return LUMORA_RETURN_OK;
  }
}

// The returned pointer stays valid when the vector grows: only the owning handles move, not the
// FILE.
FILE* ResourceModule::KeepStream(Stream stream) {
  m_streams.push_back(std::move(stream));
  return m_streams.back().get();
}

void ResourceModule::CloseStream(FILE* pFile) {
  std::erase_if(m_streams, [pFile](const Stream& stream) { return stream.get() == pFile; });
}

void ResourceModule::Register(const RES_ENTRY& entry) {
  // Removal comes first because emplace leaves an existing key untouched. The argument must not
  // refer to an entry inside the map, which would be destroyed before it is copied.
  RemoveEntry(entry.key);
  m_entries.emplace(entry.key, entry);
}

NAME_KEY ResourceModule::AddFile(const char* pszPath, const char* pszTitle) {
  if (pszPath == nullptr) return NAME_KEY{};
  // A pipe or device in a resource's place is refused, never waited on.
  Stream stream(platform::OpenRegularStream(platform::NativePath(pszPath)));
  // Opening precedes registration, so a file that cannot be opened leaves an earlier entry under
  // the same name in place.
  if (stream == nullptr) return NAME_KEY{};
  const RESOURCE_NAME name = MakeResourceName(pszPath, pszTitle);
  FILE* pFile = KeepStream(std::move(stream));
  Register(RES_ENTRY{name.key, name.dwExtHash, name.dwKindHash, pFile, RES_ENTRY_LOOSE, 0, 0, nullptr});
  return name.key;
}

NAME_KEY ResourceModule::AddFileEntry(const char* pszName, std::unique_ptr<BYTE[]> data, DWORD dwLength) {
  if (pszName == nullptr) return NAME_KEY{};
  const RESOURCE_NAME name = MakeResourceName(pszName);
  // Null data registers an empty resource, a single 0 byte with length 0, whatever dwLength says.
  BYTE* pData = TerminatedCopy(data.get(), data != nullptr ? dwLength : 0);
  if (pData == nullptr) return NAME_KEY{};
  Register(RES_ENTRY{name.key, name.dwExtHash, name.dwKindHash, nullptr, RES_ENTRY_LOOSE, 0,
                     data != nullptr ? dwLength : 0, pData});
  return name.key;
}

int ResourceModule::AddResourceDirectory(const char* pszFolder) {
  if (pszFolder == nullptr) return 0;
  std::string folder(pszFolder);
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  DIR* pDir = opendir(platform::NativePath(folder).c_str());
  if (pDir == nullptr) return 0;
  // Sorted, so that of two files with one resource name the same one wins
  // on every machine.
  std::vector<std::string> names;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string name = pEntry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(platform::Utf8ToGbk(name));
  }
  closedir(pDir);
  // Register replaces, so among names sharing a key the last in GBK byte order stays.
  std::sort(names.begin(), names.end());
  int nAdded = 0;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    struct stat info {};
    // stat follows links, so a link to a folder is skipped like the folder itself.
    if (stat(platform::NativePath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    AddFile(path.c_str(), nullptr);
    ++nAdded;
  }
  return nAdded;
}

void ResourceModule::ReportPackageFailure(const char* pszText) {
  GameLog("%s", pszText);
  // The notice's text belongs to its receiver; nobody receives it unless an
  // error module is loaded.
  if (GetModule(MODULE_ID_ERROR) == nullptr) return;
  const size_t nLength = std::strlen(pszText);
  // Callers pass text from their own locals, so the message needs a copy that outlives them.
  auto pszCopy = std::make_unique<char[]>(nLength + 1);
  std::memcpy(pszCopy.get(), pszText, nLength + 1);
  PostModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, std::move(pszCopy));
}

int ResourceModule::LoadPackageFile(const char* pszPath) {
  CResPackReader reader(pszPath != nullptr ? pszPath : "");
  // The reader keeps no stream, so the module opens one of its own for all entries of this
  // package.
  Stream stream(reader.IsValid() ? platform::OpenRegularStream(platform::NativePath(reader.GetPath())) : nullptr);
  if (stream == nullptr) {
    const std::string text = std::string("资源包") + (pszPath != nullptr ? pszPath : "") + "加载失败!";
    ReportPackageFailure(text.c_str());
    return 0;
  }
  FILE* pFile = KeepStream(std::move(stream));
  int nWalked = 0;
  RESPACK_ENTRY entry;
  reader.Rewind();
  for (BOOL bMore = reader.GetCurrentEntry(&entry); bMore; bMore = reader.NextEntry(0) && reader.GetCurrentEntry(&entry)) {
    // Counted before the skip: a package of three entries with one key already registered answers
    // 3 and adds two.
    ++nWalked;
    // Entries whose bytes lie outside the package are not registered.
    if (m_entries.count(entry.key) != 0 || !reader.EntryFits(entry)) continue;
    m_entries.emplace(entry.key, RES_ENTRY{entry.key, entry.dwExtHash, KindOfExtension(entry.dwExtHash), pFile,
                                           RES_ENTRY_PACKAGE, entry.dwOffset, entry.dwLength, nullptr});
  }
  return nWalked;
}

int ResourceModule::LoadPackageMemory(const BYTE* pImage, size_t nLength) {
  CResPackMemReader reader(pImage, nLength);
  if (!reader.IsValid()) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "资源包%lx加载失败!", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pImage)));
    ReportPackageFailure(szText);
    return 0;
  }
  int nWalked = 0;
  RESPACK_ENTRY entry;
  reader.Rewind();
  for (BOOL bMore = reader.GetCurrentEntry(&entry); bMore; bMore = reader.NextEntry(0) && reader.GetCurrentEntry(&entry)) {
    ++nWalked;
    if (m_entries.count(entry.key) != 0 || !reader.EntryFits(entry)) continue;
    // Copied only after the duplicate test, so a skipped entry leaves no allocation behind. If
    // memory runs out, this entry alone is left out and the walk goes on.
    BYTE* pData = TerminatedCopy(pImage + entry.dwOffset, entry.dwLength);
    if (pData == nullptr) continue;
    m_entries.emplace(entry.key, RES_ENTRY{entry.key, entry.dwExtHash, KindOfExtension(entry.dwExtHash), nullptr,
                                           RES_ENTRY_PACKAGE, entry.dwOffset, entry.dwLength, pData});
  }
  return nWalked;
}

BOOL ResourceModule::HasResource(const NAME_KEY& key) { return m_entries.count(key) != 0; }

// Expects a non-null pFile and a null pData. pData is set only after a complete read, so non-null
// means loaded.
BOOL ResourceModule::LoadBytes(RES_ENTRY* pEntry) {
  FILE* pFile = pEntry->pFile;
  // Only a loose file learns its size on its first read; a packaged entry of
  // length 0 is an empty file, not the rest of its package.
  if (pEntry->dwLength == 0 && (pEntry->dwEntryFlags & RES_ENTRY_OWN_STREAM)) {
    if (std::fseek(pFile, 0, SEEK_END) != 0) return FALSE;
    const long nSize = std::ftell(pFile);
    if (nSize < 0 || uint64_t(nSize) > UINT32_MAX) return FALSE;
    pEntry->dwLength = DWORD(nSize);
  }
  // Widened before adding 1, since a length of 0xFFFFFFFF would wrap to 0 in 32 bits. calloc
  // supplies the closing 0 byte.
  BYTE* pData = static_cast<BYTE*>(std::calloc(size_t(pEntry->dwLength) + 1, 1));
  if (pData == nullptr) return FALSE;
  // A short read (a file cut since it was registered) fails the load; the
  // next request tries again.
  if (std::fseek(pFile, long(pEntry->dwOffset), SEEK_SET) != 0 ||
      std::fread(pData, 1, pEntry->dwLength, pFile) != pEntry->dwLength) {
    std::free(pData);
    // Forgetting the length makes the next attempt measure again. If 1000 was kept from an earlier
    // load and the file now has 600 bytes, this load fails and the next one reads 600.
    if (pEntry->dwEntryFlags & RES_ENTRY_OWN_STREAM) pEntry->dwLength = 0;
    return FALSE;
  }
  pEntry->pData = pData;
  return TRUE;
}

// Map nodes do not move, so the returned pointer holds until the entry is removed or replaced; its
// pData holds only until ReleaseData.
RES_ENTRY* ResourceModule::GetResourceData(const NAME_KEY& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return nullptr;
  RES_ENTRY* pEntry = &it->second;
  if (pEntry->pData != nullptr) return pEntry;
  if (pEntry->pFile == nullptr || !LoadBytes(pEntry)) return nullptr;
  return pEntry;
}

BYTE* ResourceModule::GetData(const NAME_KEY& key) {
  RES_ENTRY* pEntry = GetResourceData(key);
  return pEntry != nullptr ? pEntry->pData : nullptr;
}

void ResourceModule::ReleaseData(const NAME_KEY& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end() || it->second.pFile == nullptr) return;
  std::free(it->second.pData);
  // Null makes the next request reload; the length is kept. Pointers handed out by GetData are
  // dead from here on.
  it->second.pData = nullptr;
}

void ResourceModule::RemoveByName(const char* pszName) {
  if (pszName != nullptr) RemoveEntry(MakeResourceName(pszName).key);
}

void ResourceModule::RemoveEntry(const NAME_KEY& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return;
  RES_ENTRY& entry = it->second;
  std::free(entry.pData);
  // Both bits must match, since packaged entries share RES_ENTRY_ANY: 0x21 & 0x11 is 0x1, not
  // 0x11, so a package's stream stays open for its other entries.
  if ((entry.dwEntryFlags & RES_ENTRY_LOOSE) == RES_ENTRY_LOOSE && entry.pFile != nullptr) CloseStream(entry.pFile);
  m_entries.erase(it);
}
