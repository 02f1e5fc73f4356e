#include "engine/core/SceneObject.h"

#include "engine/core/GameCore.h"

void CSceneObject::LockEngine() {
  if (m_pCore) m_pCore->Lock();
}

void CSceneObject::UnlockEngine() {
  if (m_pCore) m_pCore->Unlock();
}
