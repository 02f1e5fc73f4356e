/*
 * Works out where the shared configuration and the hall program lie, each path built from the one
 * before it. An unknown home folder passes through GetKeshIniPath and GetHallExePath as an empty
 * string.
 */
#include "framework/app/KeshIni.h"

#include "platform/Profile.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <cstdlib>

std::string GetSystemFolder() {
  std::string base;
  const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
  // A relative value is ignored, since the folder would then depend on the directory the process
  // started in; HOME has to pass the same test.
  if (pszConfig != nullptr && pszConfig[0] == '/') {
    base = pszConfig;
  } else {
    const char* pszHome = std::getenv("HOME");
    if (pszHome == nullptr || pszHome[0] != '/') return {};
    base = std::string(pszHome) + "/.config";
  }
  const std::string native = base + "/velt";
  platform::MakeFolders(native, 0700);
  // The folder is made under its native name first; the profile calls take the GBK form.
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
  // Either separator ends the folder and is kept, so a/b.exe gives a/.
  const size_t nSlash = path.find_last_of("/\\");
  if (nSlash == std::string::npos) return {};
  path.resize(nSlash + 1);
  return path;
}

std::string GetDomainDatPath() { return GetHallDir() + "Share\\advert\\domain.dat"; }
