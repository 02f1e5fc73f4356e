// The resource module's package loading, from memory and from a file: any
// package bytes register only entries whose bytes can be served, and every
// registered entry serves exactly its bytes followed by a 0.
#include "engine/render/ResourceModule.h"
#include "engine/render/ResPackReader.h"
#include "platform/Path.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_packagePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetModuleFileNameOverride("/nonexistent-fuzz-folder/velt");
  g_packagePath = "/tmp/fuzz_resource_module_" + std::to_string(getpid()) + ".jqr";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CResPackMemReader reader(pData, nSize);
  ResourceModule memory;
  memory.LoadPackageMemory(pData, nSize);

  FILE* pFile = std::fopen(g_packagePath.c_str(), "wb");
  if (pFile == nullptr) return 0;
  std::fwrite(pData, 1, nSize, pFile);
  std::fclose(pFile);
  ResourceModule file;
  file.LoadPackageFile(g_packagePath.c_str());

  RESPACK_ENTRY entry;
  reader.Rewind();
  for (BOOL b = reader.GetCurrentEntry(&entry); b; b = reader.NextEntry(0) && reader.GetCurrentEntry(&entry)) {
    for (ResourceModule* pModule : {&memory, &file}) {
      RES_ENTRY* pEntry = pModule->GetResourceData(entry.key);
      if (pEntry == nullptr) continue;
      if (pEntry->pData[pEntry->dwLength] != 0) std::abort();
      if (std::uint64_t(pEntry->dwOffset) + pEntry->dwLength > nSize) std::abort();
      if (pEntry->dwLength != 0 && std::memcmp(pEntry->pData, pData + pEntry->dwOffset, pEntry->dwLength) != 0)
        std::abort();
    }
  }
  file.Release();
  std::remove(g_packagePath.c_str());
  return 0;
}
