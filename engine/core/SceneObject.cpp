// The scene API's module access, properties, system event, view, object
// creation, lookup and deletion.
#include "engine/core/SceneObject.h"

#include "engine/core/GameCore.h"
#include "engine/core/IMusicModule.h"
#include "engine/core/IResourceModule.h"
#include "engine/core/InputModule.h"
#include "engine/core/ObjectModule.h"

// LockEngine and UnlockEngine each read m_pCore afresh, so the object has to keep the same core
// between the two calls; otherwise the unlock does not match the lock.
void CSceneObject::LockEngine() {
  if (m_pCore) m_pCore->Lock();
}

void CSceneObject::UnlockEngine() {
  if (m_pCore) m_pCore->Unlock();
}

IResourceModule* CSceneObject::GetResourceModule() {
  // The cast gives null both for a module that is not loaded and for one that does not offer the
  // interface, so callers need a single null test.
  return m_pCore ? dynamic_cast<IResourceModule*>(m_pCore->GetModule(MODULE_ID_RESOURCE)) : nullptr;
}

IMusicModule* CSceneObject::GetMusicModule() {
  return m_pCore ? dynamic_cast<IMusicModule*>(m_pCore->GetModule(MODULE_ID_MUSIC)) : nullptr;
}

InputModule* CSceneObject::GetInputModule() {
  return m_pCore ? dynamic_cast<InputModule*>(m_pCore->GetModule(MODULE_ID_INPUT)) : nullptr;
}

// Properties.

void CSceneObject::SetIntProperty(int nKey, int nValue) {
  if (IsAttached() && m_pCore) m_pCore->SetIntProperty(nKey, nValue);
}

// The condition covers both tests, so -2 comes back when either fails. It is not 0, so a caller
// that tests only for 0 takes it for a set value.
int CSceneObject::GetIntProperty(int nKey) { return IsAttached() && m_pCore ? m_pCore->GetIntProperty(nKey) : -2; }

void CSceneObject::SetStringProperty(int nKey, const char* pszText) {
  if (IsAttached() && m_pCore) m_pCore->SetStringProperty(nKey, pszText);
}

const char* CSceneObject::GetStringProperty(int nKey) {
  return IsAttached() && m_pCore ? m_pCore->GetStringProperty(nKey) : nullptr;
}

void CSceneObject::SendSystemEvent(void* pData, intptr_t nData) {
  ObjectModule* pScene = GetScene();
  // The zeros cascade: without a scene the target is 0, and a target of 0 makes the code 0. The
  // test of nCode below therefore also keeps a null pScene from being used.
  const int nTarget = pScene ? GetIntProperty(PROP_SYSTEM_EVENT_TARGET) : 0;
  const int nCode = nTarget != 0 ? GetIntProperty(PROP_SYSTEM_EVENT_CODE) : 0;
  // The listener frees the block; with nobody to hand it to, it is ours.
  if (nCode == 0 || !pScene->FindById(nTarget)) {
    FreeEventData(pData);
    return;
  }
  ENGINE_EVENT ev(nTarget, nCode, pData, nData);
  SendEvent(&ev);
}

// View.

RECT* CSceneObject::GetViewRect(RECT* pOut) {
  // Without an object module the caller gets an empty rectangle at the origin rather than leftover
  // values.
  ObjectModule* pScene = GetScene();
  if (pScene) return pScene->GetViewRect(pOut);
  if (pOut) *pOut = RECT{};
  return pOut;
}

void CSceneObject::RefreshView() {
  if (ObjectModule* pScene = GetScene()) pScene->RefreshView();
}

// Objects.

CEngineObject* CSceneObject::CreateObject() {
  ObjectModule* pScene = GetScene();
  return pScene ? pScene->CreateObject(this) : nullptr;
}

CEngineObject* CSceneObject::CreatePicture(const IMAGE_INFO* pInfo) {
  ObjectModule* pScene = GetScene();
  return pScene ? pScene->CreatePicture(pInfo, this) : nullptr;
}

CEngineObject* CSceneObject::CreateBoard(int nWidth, int nHeight, DWORD dwKey) {
  ObjectModule* pScene = GetScene();
  return pScene ? pScene->CreateBoard(nWidth, nHeight, dwKey, this) : nullptr;
}

CEngineObject* CSceneObject::FindObject(const char* pszName) {
  ObjectModule* pScene = GetScene();
  return pScene ? pScene->FindByName(pszName) : nullptr;
}

CEngineObject* CSceneObject::FindObjectById(int nId) {
  ObjectModule* pScene = GetScene();
  return pScene ? pScene->FindById(nId) : nullptr;
}

void CSceneObject::DeleteObject(CEngineObject* pObject, int bLater) {
  if (!pObject || !m_pCore) return;
  if (bLater) {
    // Hiding comes first because the removal is only requested here and happens at a later update;
    // until then the object stays registered and its pointer valid.
    pObject->Hide();
    pObject->Invalidate();
    DeleteLater(pObject, nullptr);
    return;
  }
  // Sent, not posted: the object is gone when this returns, and pObject must not be used again.
  m_pCore->SendModuleMessage(MODULE_ID_OBJECT, MM_REMOVE_OBJECT, pObject, 0);
}
