/*
 * Turns a package, on disk or in memory, into a checked directory that can be walked and from
 * which single entries are copied out. Both constructors pass the package's leading bytes to
 * ParseDirectory, which fills the shared header, directory and walk position; the member that
 * IsValid tests is set only once parsing has succeeded. Reads in both classes check validity,
 * index, buffer size and EntryFits before touching any bytes. They take an explicit index and
 * leave the walk position alone.
 */
#include "engine/render/ResPackReader.h"

#include "platform/Path.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct FileCloser {
  void operator()(FILE* p) const { std::fclose(p); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The package path as the system keeps it: backslashes, at most 259 bytes.
std::string SystemPath(const char* pszPath) {
  std::string path(pszPath != nullptr ? pszPath : "");
  if (path.size() > MAX_PATH - 1) path.resize(MAX_PATH - 1);
  // Replacing byte by byte cannot damage a GBK name: '/' is 0x2F, while the second byte of a GBK
  // character is at least 0x40.
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// A pipe or device in the package's place is refused, never waited on.
File OpenPackage(const std::string& path) { return File(platform::OpenRegularStream(platform::NativePath(path))); }

// A failed seek, a failed ftell (-1) and an empty file all give 0, which the constructor turns
// away as shorter than a header.
uint64_t FileSize(FILE* pFile) {
  if (std::fseek(pFile, 0, SEEK_END) != 0) return 0;
  const long nSize = std::ftell(pFile);
  std::rewind(pFile);
  return nSize > 0 ? uint64_t(nSize) : 0;
}

bool ReadAt(FILE* pFile, uint64_t nOffset, void* pBuffer, size_t nLength) {
  if (std::fseek(pFile, long(nOffset), SEEK_SET) != 0) return false;
  return std::fread(pBuffer, 1, nLength, pFile) == nLength;
}

}  // namespace

CResPackReader::CResPackReader(const char* pszPath) {
  const std::string path = SystemPath(pszPath);
  File file = OpenPackage(path);
  if (file == nullptr) return;
  m_nPackageSize = FileSize(file.get());
  if (m_nPackageSize < sizeof(RESPACK_HEADER)) return;
  // Only the header and the directory are read; the records the header
  // claims must fit the file before any is allocated.
  RESPACK_HEADER header;
  if (!ReadAt(file.get(), 0, &header, sizeof header)) return;
  // Multiplied in 64 bits: 134217728 records of 32 bytes make 4294967296, which 32 bits would wrap
  // to 0. The subtraction in the next test cannot wrap, since the package is at least a header
  // long.
  const uint64_t nDirectoryBytes = uint64_t(header.dwRecordCount) * sizeof(RESPACK_ENTRY);
  if (nDirectoryBytes > m_nPackageSize - sizeof(RESPACK_HEADER)) return;
  std::vector<BYTE> bytes(sizeof(RESPACK_HEADER) + size_t(nDirectoryBytes));
  // Read from offset 0 again, because ParseDirectory expects header and directory in one run.
  if (!ReadAt(file.get(), 0, bytes.data(), bytes.size())) return;
  if (!ParseDirectory(bytes.data(), bytes.size())) return;
  m_path = path;
}

CResPackReader::~CResPackReader() { Clear(); }

BOOL CResPackReader::ParseDirectory(const BYTE* pPackage, size_t nSize) {
  if (pPackage == nullptr || nSize < sizeof(RESPACK_HEADER)) return FALSE;
  std::memcpy(&m_header, pPackage, sizeof m_header);
  if (uint64_t(m_header.dwRecordCount) * sizeof(RESPACK_ENTRY) > nSize - sizeof(RESPACK_HEADER)) return FALSE;
  // Entries beyond the stored records do not exist.
  const size_t nEntries = std::min<size_t>(m_header.dwEntryCount, m_header.dwRecordCount);
  // With dwEntryCount 5 and dwRecordCount 3, three entries are kept; with 2 and 3, two.
  m_directory.resize(nEntries);
  if (nEntries != 0)
    std::memcpy(m_directory.data(), pPackage + RESPACK_DIRECTORY_OFFSET, nEntries * sizeof(RESPACK_ENTRY));
  m_nCurrent = 0;
  return TRUE;
}

void CResPackReader::Clear() {
  m_directory.clear();
  m_header = RESPACK_HEADER{};
  m_nCurrent = 0;
}

BOOL CResPackReader::IsValid() const { return !m_path.empty(); }

BOOL CResPackReader::GetCurrentEntry(RESPACK_ENTRY* pEntry) const {
  if (m_nCurrent >= m_directory.size()) return FALSE;
  *pEntry = m_directory[m_nCurrent];
  return TRUE;
}

BOOL CResPackReader::NextEntry(DWORD dwExtHash) {
  // Adding 1 to the index, not subtracting it from the size, keeps an empty directory from
  // wrapping. With three entries and the index at 2 the test is 3 < 3, so the index stays.
  while (m_nCurrent + 1 < m_directory.size()) {
    ++m_nCurrent;
    if (dwExtHash == 0 || m_directory[m_nCurrent].dwExtHash == dwExtHash) return TRUE;
  }
  return FALSE;
}

BOOL CResPackReader::ReadEntry(size_t nIndex, BYTE* pBuffer, size_t nBufferSize) {
  if (!IsValid() || nIndex >= m_directory.size()) return FALSE;
  const RESPACK_ENTRY& entry = m_directory[nIndex];
  if (nBufferSize < entry.dwLength || !EntryFits(entry)) return FALSE;
  File file = OpenPackage(m_path);
  return file != nullptr && ReadAt(file.get(), entry.dwOffset, pBuffer, entry.dwLength);
}

std::unique_ptr<BYTE[]> CResPackReader::ReadEntryAlloc(size_t nIndex) {
  if (!IsValid() || nIndex >= m_directory.size() || !EntryFits(m_directory[nIndex])) return nullptr;
  // EntryFits has bounded the length by the package size before this allocation. An entry of
  // length 0 gives a non-null pointer, distinct from a failure.
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[m_directory[nIndex].dwLength]);
  if (data == nullptr || !ReadEntry(nIndex, data.get(), m_directory[nIndex].dwLength)) return nullptr;
  return data;
}

CResPackMemReader::CResPackMemReader(const BYTE* pImage, size_t nLength) {
  if (pImage == nullptr || !ParseDirectory(pImage, nLength)) return;
  m_pImage = pImage;
  m_nPackageSize = nLength;
}

CResPackMemReader::~CResPackMemReader() = default;

BOOL CResPackMemReader::IsValid() const { return m_pImage != nullptr; }

BOOL CResPackMemReader::ReadEntry(size_t nIndex, BYTE* pBuffer, size_t nBufferSize) {
  if (!IsValid() || nIndex >= m_directory.size()) return FALSE;
  const RESPACK_ENTRY& entry = m_directory[nIndex];
  if (nBufferSize < entry.dwLength || !EntryFits(entry)) return FALSE;
  // An empty entry touches neither pointer, so its buffer may be null.
  if (entry.dwLength != 0) std::memcpy(pBuffer, m_pImage + entry.dwOffset, entry.dwLength);
  return TRUE;
}

std::unique_ptr<BYTE[]> CResPackMemReader::ReadEntryAlloc(size_t nIndex) {
  if (!IsValid() || nIndex >= m_directory.size() || !EntryFits(m_directory[nIndex])) return nullptr;
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[m_directory[nIndex].dwLength]);
  if (data == nullptr || !ReadEntry(nIndex, data.get(), m_directory[nIndex].dwLength)) return nullptr;
  return data;
}
