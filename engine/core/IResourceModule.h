// What the scene API needs of the resource module (module 1001): registering
// loose files, folders, packages and blocks of memory, and reading a
// resource's bytes by key. The render library's ResourceModule implements
// it; the core reaches it only through this interface.
#pragma once

#include "engine/core/IModule.h"
#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>

class IResourceModule : public IModule {
 public:
  // Registers a loose file under pszTitle (or the path's title) and its kind
  // extension. The key, or three zeros when the file cannot be opened.
  virtual NAME_KEY AddFile(const char* pszPath, const char* pszTitle) = 0;
  // Registers a block of memory under the resource name of pszName.
  virtual NAME_KEY AddFileEntry(const char* pszName, std::unique_ptr<BYTE[]> data, DWORD dwLength) = 0;
  // Registers every file of the folder; answers the number of files.
  virtual int AddResourceDirectory(const char* pszFolder) = 0;
  // Registers the entries of a package file, or of a package image of
  // nLength bytes; answers the number of entries walked, 0 when the package
  // cannot be read.
  virtual int LoadPackageFile(const char* pszPath) = 0;
  virtual int LoadPackageMemory(const BYTE* pImage, size_t nLength) = 0;
  virtual BOOL HasResource(const NAME_KEY& key) = 0;
  // The entry's bytes, owned by the module; null when the key is not
  // registered or the bytes cannot be read.
  virtual BYTE* GetData(const NAME_KEY& key) = 0;
  virtual void RemoveEntry(const NAME_KEY& key) = 0;
};
