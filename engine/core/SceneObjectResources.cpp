// The scene API's resource calls. They run inside the call, on the resource
// module itself: its answers are counts, which a module message could not
// carry back.
#include "engine/core/IResourceModule.h"
#include "engine/core/NameKey.h"
#include "engine/core/SceneObject.h"

int CSceneObject::AddResourceFile(const char* pszPath, const char* pszName) {
  IResourceModule* pResources = GetResourceModule();
  if (!pResources || !pszPath) return 0;
  return static_cast<int>(pResources->AddFile(pszPath, pszName).dwHash[0]);
}

int CSceneObject::AddResourceDirectory(const char* pszFolder) {
  IResourceModule* pResources = GetResourceModule();
  return pResources && pszFolder && pResources->AddResourceDirectory(pszFolder) > 0 ? 1 : 0;
}

int CSceneObject::LoadResourcePackage(const char* pszPath) {
  IResourceModule* pResources = GetResourceModule();
  return pResources && pszPath && pResources->LoadPackageFile(pszPath) > 0 ? 1 : 0;
}

int CSceneObject::LoadResourcePackageMemory(const BYTE* pImage, size_t nLength) {
  IResourceModule* pResources = GetResourceModule();
  return pResources && pImage && pResources->LoadPackageMemory(pImage, nLength) > 0 ? 1 : 0;
}

BYTE* CSceneObject::GetResourceData(const char* pszName) {
  IResourceModule* pResources = GetResourceModule();
  if (!pResources || !pszName) return nullptr;
  NAME_KEY key{};
  MakeNameKey(&key, pszName);
  return pResources->HasResource(key) ? pResources->GetData(key) : nullptr;
}
