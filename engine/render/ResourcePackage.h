// The layout of a resource package (.jqr): a 176-byte header, a directory of
// 32-byte records right after it, and the entries' bytes anywhere after
// that, each entry a contiguous run at its offset. Entries are the files'
// bytes as they are; a package adds no compression. All numbers are
// little-endian. The client reads packages; tools/ writes them.
#pragma once

#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <cstddef>

struct RESPACK_HEADER {
  BYTE abReserved1[100];  // the package tool's business; not interpreted
  DWORD dwEntryCount;  // directory records that are walked
  DWORD dwRecordCount;  // directory records stored after the header
  BYTE abReserved2[68];
};
static_assert(sizeof(RESPACK_HEADER) == 176);
static_assert(offsetof(RESPACK_HEADER, dwEntryCount) == 100);
static_assert(offsetof(RESPACK_HEADER, dwRecordCount) == 104);

struct RESPACK_ENTRY {
  NAME_KEY key;  // key of the resource name (title + kind extension)
  DWORD dwOffset;  // from the start of the package
  DWORD dwLength;
  DWORD dwExtHash;  // RsHash of the file's lower-case extension with its dot
  BYTE abReserved[8];
};
static_assert(sizeof(RESPACK_ENTRY) == 32);
static_assert(offsetof(RESPACK_ENTRY, dwOffset) == 12);
static_assert(offsetof(RESPACK_ENTRY, dwLength) == 16);
static_assert(offsetof(RESPACK_ENTRY, dwExtHash) == 20);

inline constexpr size_t RESPACK_DIRECTORY_OFFSET = sizeof(RESPACK_HEADER);

// Whether the entry's bytes lie inside a package of nPackageSize bytes.
inline bool RespackEntryFits(const RESPACK_ENTRY& entry, uint64_t nPackageSize) {
  return uint64_t(entry.dwOffset) + entry.dwLength <= nPackageSize;
}
