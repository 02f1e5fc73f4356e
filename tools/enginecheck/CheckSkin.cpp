/*
 * Loads a fixed list of packages in order and stops at the first that fails, without unloading the
 * ones before it.
 */
#include "tools/enginecheck/CheckSkin.h"

#include "engine/render/ResourceModule.h"
#include "platform/TextEncoding.h"

BOOL LoadCheckSkin(ResourceModule* pResources, const std::string& folder, std::string* pError) {
  static const char* const kPackages[] = {"frame.jqr", "common.jqr", "tablorn.jqr", "聊天框资源包.jqr",
                                          "jqface_mogmog.jqr", "jqfaces_mogmog.jqr", "replay.jqr", "peiyin.jqr"};
  for (const char* pszPackage : kPackages) {
    const std::string path = folder + "/" + pszPackage;
    // The error leaves here as UTF-8, since main prints it without converting.
    if (pResources->LoadPackageFile(path.c_str()) == 0) {
      *pError = "cannot read the skin package " + platform::GbkToUtf8(path) + " (built with the program)";
      return FALSE;
    }
  }
  return TRUE;
}
