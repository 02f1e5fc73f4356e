#include "framework/app/KeshIni.h"

#include "platform/Profile.h"
#include "platform/TextEncoding.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

void MakeFolders(const std::string& native) {
  for (size_t nSlash = native.find('/', 1); ; nSlash = native.find('/', nSlash + 1)) {
    const std::string part = native.substr(0, nSlash);
    mkdir(part.c_str(), 0700);
    if (nSlash == std::string::npos) return;
  }
}

}  // namespace

std::string GetSystemFolder() {
  std::string base;
  const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
  if (pszConfig != nullptr && pszConfig[0] == '/') {
    base = pszConfig;
  } else {
    const char* pszHome = std::getenv("HOME");
    if (pszHome == nullptr || pszHome[0] != '/') return {};
    base = std::string(pszHome) + "/.config";
  }
  const std::string native = base + "/velt";
  MakeFolders(native);
  return platform::Utf8ToGbk(native);
}

std::string GetKeshIniPath() {
  const std::string folder = GetSystemFolder();
  return folder.empty() ? std::string() : folder + "\\kesh.ini";
}

std::string GetHallExePath() {
  const std::string kesh = GetKeshIniPath();
  if (kesh.empty()) return {};
  char szPath[260] = {};
  GetPrivateProfileString("SYSTEM", "ExePath", "", szPath, sizeof szPath, kesh.c_str());
  return szPath;
}

std::string GetHallDir() {
  std::string path = GetHallExePath();
  const size_t nSlash = path.find_last_of("/\\");
  if (nSlash == std::string::npos) return {};
  path.resize(nSlash + 1);
  return path;
}

std::string GetDomainDatPath() { return GetHallDir() + "Share\\advert\\domain.dat"; }
