/*
 * Converts paths between GBK and the file system's UTF-8, and finds the executable's own path.
 * ModuleFolder and GetModuleFileName both go through ModuleFileName, so an override reaches them
 * too. The override is read and written under g_lock.
 */
#include "platform/Path.h"

#include "platform/TextEncoding.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_lock;
std::string g_override;

std::string ReadProcSelfExe() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return {};
  path.resize(static_cast<size_t>(n));
  return Utf8ToGbk(path);
}

}  // namespace

std::string NativePath(std::string_view systemPath) {
  std::string out = GbkToUtf8(systemPath);
  // Replaced after the conversion, because a GBK trail byte can equal the backslash and changing
  // it would corrupt the character.
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ModuleFileName() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_override.empty()) return g_override;
  }
  // Read on the first call that finds no override, then kept.
  static const std::string s_real = ReadProcSelfExe();
  return s_real;
}

std::string ModuleFolder() {
  std::string path = ModuleFileName();
  const size_t nSlash = path.find_last_of("/\\");
  if (nSlash == std::string::npos) return "./";
  path.resize(nSlash + 1);
  return path;
}

void SetModuleFileNameOverride(std::string_view path) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_override = std::string(path);
}

}  // namespace platform

DWORD GetModuleFileName(void* hModule, char* pBuffer, DWORD nSize) {
  if (hModule != nullptr || pBuffer == nullptr || nSize == 0) return 0;
  const std::string path = platform::ModuleFileName();
  // A 10-byte path in an 8-byte buffer copies 7 bytes, adds the terminator and answers 7.
  const size_t nCopy = path.size() < nSize ? path.size() : nSize - 1;
  std::memcpy(pBuffer, path.data(), nCopy);
  pBuffer[nCopy] = '\0';
  return static_cast<DWORD>(nCopy);
}
