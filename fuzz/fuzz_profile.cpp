// Profile files come from outside: any bytes must read without a fault, and
// a value just written must read back, whatever the file held before.
#include "platform/Profile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// mkdtemp overwrites the six X's in place, so this must be a writable array; the exit handler
// reads the finished name from it.
char g_szFolder[] = "/tmp/fuzz_profile_XXXXXX";

const std::string& ProfilePath() {
  static const std::string s_path = [] {
    if (mkdtemp(g_szFolder) == nullptr) abort();
    // rmdir removes only an empty folder, which is why each run unlinks its file.
    atexit([] { rmdir(g_szFolder); });
    return std::string(g_szFolder) + "/fuzz.ini";
  }();
  return s_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string& path = ProfilePath();
  FILE* pFile = std::fopen(path.c_str(), "wb");
  if (pFile == nullptr) abort();
  if (nSize) std::fwrite(pData, 1, nSize, pFile);
  std::fclose(pFile);

  char szValue[16];
  GetPrivateProfileString("s", "k", "d", szValue, sizeof szValue, path.c_str());
  GetPrivateProfileInt("S", "K", 0, path.c_str());
  if (!WritePrivateProfileString("s", "k", "written", path.c_str())) abort();
  // Written as s/k but read as S/K, so names must match whatever their case; the empty default
  // cannot pass for "written".
  GetPrivateProfileString("S", "K", "", szValue, sizeof szValue, path.c_str());
  if (std::strcmp(szValue, "written") != 0) abort();
  // A null key deletes the whole section, so the next read must fall back to its default, "gone".
  if (!WritePrivateProfileString("s", nullptr, nullptr, path.c_str())) abort();
  GetPrivateProfileString("s", "k", "gone", szValue, sizeof szValue, path.c_str());
  if (std::strcmp(szValue, "gone") != 0) abort();
  unlink(path.c_str());
  return 0;
}
