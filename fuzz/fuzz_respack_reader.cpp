// Resource packages come from the skins folder: any bytes must give a walk
// of entries whose reads stay inside the package, or a clean refusal.
#include "engine/render/ResPackReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CResPackMemReader reader(pData, nSize);
  if (!reader.IsValid()) return 0;
  RESPACK_ENTRY entry;
  size_t nWalked = 0;
  reader.Rewind();
  for (BOOL b = reader.GetCurrentEntry(&entry); b; b = reader.NextEntry(0) && reader.GetCurrentEntry(&entry)) {
    const std::unique_ptr<BYTE[]> data = reader.ReadEntryAlloc(reader.GetCurrentIndex());
    if ((data != nullptr) != bool(reader.EntryFits(entry))) std::abort();
    if (data != nullptr && entry.dwLength != 0 && std::memcmp(data.get(), pData + entry.dwOffset, entry.dwLength) != 0)
      std::abort();
    ++nWalked;
  }
  if (nWalked != reader.GetEntryCount()) std::abort();
  // A filtered walk from the start stays inside the directory too.
  reader.Rewind();
  while (reader.NextEntry(entry.dwExtHash)) {
    if (reader.GetCurrentIndex() >= reader.GetEntryCount()) std::abort();
  }
  return 0;
}
