// Readers of resource packages: CResPackReader on a package file and
// CResPackMemReader on a package image in memory. A reader is built on the
// stack by its user (the resource module), walked and destroyed:
//
//   Rewind(); GetCurrentEntry(&e); ... while (NextEntry(0)) GetCurrentEntry(&e);
//
// visits every entry once, in directory order. The file reader keeps no file
// open between calls: each read opens the package again by its path.
//
// Everything read is checked: the directory must fit the package, only as
// many records as are stored are walked, and an entry's bytes are read only
// when they lie inside the package. An empty package yields no entries.
#pragma once

#include "engine/render/ResourcePackage.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CResPackReader {
 public:
  // Opens the package ('/' and '\' both separate folders; GBK names are
  // fine), reads the header and the directory and closes it again. A file
  // that cannot be opened, or whose directory does not fit, leaves the
  // reader empty and invalid.
  explicit CResPackReader(const char* pszPath);
  virtual ~CResPackReader();
  CResPackReader(const CResPackReader&) = delete;
  CResPackReader& operator=(const CResPackReader&) = delete;

  // Copies the entry's bytes into the buffer: TRUE when the index is a
  // directory entry, the buffer is long enough and every byte was read.
  virtual BOOL ReadEntry(size_t nIndex, BYTE* pBuffer, size_t nBufferSize);
  // The entry's bytes in a new buffer of exactly its length; null when the
  // reader is invalid, the index is not an entry or the bytes cannot be read.
  virtual std::unique_ptr<BYTE[]> ReadEntryAlloc(size_t nIndex);
  virtual BOOL IsValid() const;

  void Rewind() { m_nCurrent = 0; }
  // FALSE when the package has no entries.
  BOOL GetCurrentEntry(RESPACK_ENTRY* pEntry) const;
  // Moves on by one entry; with a non-zero extension hash, on to the next
  // entry of that extension. FALSE when there was none; the current index
  // then rests on the last entry examined.
  BOOL NextEntry(DWORD dwExtHash);
  size_t GetEntryCount() const { return m_directory.size(); }
  size_t GetCurrentIndex() const { return m_nCurrent; }
  // Whether the entry's bytes lie inside the package.
  BOOL EntryFits(const RESPACK_ENTRY& entry) const { return RespackEntryFits(entry, m_nPackageSize); }
  const std::string& GetPath() const { return m_path; }

 protected:
  CResPackReader() = default;
  // Takes the header and directory from the first nSize bytes of a package.
  BOOL ParseDirectory(const BYTE* pPackage, size_t nSize);
  void Clear();

  std::string m_path;  // empty when the package could not be opened
  RESPACK_HEADER m_header{};
  std::vector<RESPACK_ENTRY> m_directory;
  size_t m_nCurrent = 0;
  uint64_t m_nPackageSize = 0;
};

class CResPackMemReader : public CResPackReader {
 public:
  // The image must outlive the reader; nLength is its size in bytes.
  CResPackMemReader(const BYTE* pImage, size_t nLength);
  ~CResPackMemReader() override;

  BOOL ReadEntry(size_t nIndex, BYTE* pBuffer, size_t nBufferSize) override;
  std::unique_ptr<BYTE[]> ReadEntryAlloc(size_t nIndex) override;
  BOOL IsValid() const override;

 private:
  const BYTE* m_pImage = nullptr;
};
