// ResourceModule, engine module 1001 and the first the engine loads: the
// engine's one register of resources. Loose files, every file of a folder,
// resource packages on disk or in memory and blocks of memory registered
// under a name are kept in one map by the NAME_KEY of their resource name.
// It holds raw bytes only, and reads a resource's bytes the first time
// somebody asks for them.
//
// Precedence: loose files and registered blocks replace whatever was
// registered under their key; package entries never replace anything. So
// loose files registered after a package override single resources of it,
// and of two packages holding one resource the first loaded wins.
//
// Engine thread only; no locks. Package entries share their package's
// stream, so loads never run concurrently.
#pragma once

#include "engine/core/IResourceModule.h"
#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

enum RESOURCE_MSG_ID : int32_t {
  MM_RES_ADD_FILE = 1038,  // const char* path; answers 0
  MM_RES_ADD_DIRECTORY = 1039,  // const char* folder; answers the number of files added
  MM_RES_LOAD_PACKAGE = 1040,  // const char* path; answers the number of entries walked
  MM_RES_LOAD_PACKAGE_MEMORY = 1041,  // package image, its length in nParam2; answers the entries walked
};

inline constexpr DWORD RES_ENTRY_ANY = 0x1;
inline constexpr DWORD RES_ENTRY_OWN_STREAM = 0x10;  // a loose file: the stream is closed with the entry
inline constexpr DWORD RES_ENTRY_PACKAGED = 0x20;  // the stream is the package's, shared
inline constexpr DWORD RES_ENTRY_LOOSE = RES_ENTRY_ANY | RES_ENTRY_OWN_STREAM;  // also registered blocks
inline constexpr DWORD RES_ENTRY_PACKAGE = RES_ENTRY_ANY | RES_ENTRY_PACKAGED;

struct RES_ENTRY {
  NAME_KEY key;
  DWORD dwExtHash;  // RsHash of the lower-case extension with its dot
  DWORD dwKindHash;
  FILE* pFile;  // where the bytes come from; null for memory entries and after Release
  DWORD dwEntryFlags;
  DWORD dwOffset;  // of the bytes in pFile
  DWORD dwLength;  // 0 for a loose file until its first read
  BYTE* pData;  // the bytes and one 0 byte after them once loaded; owned by the module
};

class ResourceModule : public IResourceModule {
 public:
  ResourceModule();
  ~ResourceModule() override;

  int Init() override { return 1; }
  // Closes every stream; the entries stay, and those that have no bytes yet
  // can no longer load them.
  int Release() override;
  int Update() override { return 1; }
  int GetId() override { return MODULE_ID_RESOURCE; }
  const char* GetName() override { return "ResourceModule"; }
  // 1038 to 1041 (see RESOURCE_MSG_ID); any other message answers 10000.
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override;

  // Registers a loose file under its resource name (pszTitle, or the path's
  // title, followed by the kind extension); its stream stays open while it
  // is registered. The key, or three zeros when the file cannot be opened.
  NAME_KEY AddFile(const char* pszPath, const char* pszTitle) override;
  // Registers a block of memory under the resource name of pszName (title
  // and extension as for a path).
  NAME_KEY AddFileEntry(const char* pszName, std::unique_ptr<BYTE[]> data, DWORD dwLength) override;
  // Registers every file of the folder (no sub-folders, no recursion), in
  // the sorted order of their names. Answers the number of files.
  int AddResourceDirectory(const char* pszFolder) override;
  // Registers every entry of a package file not registered yet. Answers the
  // number of directory entries walked, 0 when the package cannot be read
  // (which is logged).
  int LoadPackageFile(const char* pszPath) override;
  // The same for a package image of nLength bytes; the entries' bytes are
  // copied, so the image is not needed afterwards.
  int LoadPackageMemory(const BYTE* pImage, size_t nLength) override;
  BOOL HasResource(const NAME_KEY& key) override;
  // The entry's bytes (loaded when needed), or null when the key is not
  // registered or the bytes cannot be read.
  BYTE* GetData(const NAME_KEY& key) override;
  // The entry with its bytes loaded, or null likewise.
  virtual RES_ENTRY* GetResourceData(const NAME_KEY& key);
  virtual void RemoveByName(const char* pszName);
  void RemoveEntry(const NAME_KEY& key) override;

  // A user of the bytes is done with them (the image cache, once decoded):
  // an entry that can read them again from its stream drops them; an entry
  // without a stream (a memory package, a registered block) keeps them, so
  // it can be loaded again.
  void ReleaseData(const NAME_KEY& key);

  size_t GetEntryCount() const { return m_entries.size(); }
  size_t GetOpenStreamCount() const { return m_streams.size(); }

 private:
  struct StreamCloser {
    void operator()(FILE* p) const { std::fclose(p); }
  };
  using Stream = std::unique_ptr<FILE, StreamCloser>;

  FILE* KeepStream(Stream stream);
  void CloseStream(FILE* pFile);
  void Register(const RES_ENTRY& entry);
  BOOL LoadBytes(RES_ENTRY* pEntry);
  void ReportPackageFailure(const char* pszText);

  std::map<NAME_KEY, RES_ENTRY, NameKeyOrder> m_entries;
  std::vector<Stream> m_streams;
};
