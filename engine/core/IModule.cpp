/*
 * Gives a module its timed update and its message traffic: Tick gates Update by the interval, the
 * send and post calls pass through to the attached core, and ProcessMessages empties the module's
 * own ring into OnMessage.
 */
#include "engine/core/IModule.h"

#include "engine/core/GameCore.h"

int IModule::Tick(DWORD dwNow) {
  if (!IsEnabled()) return 0;
  // The test is strict: at the default interval of 10, a tick 10 ms after the last update is
  // skipped and one at 11 ms runs.
  if (dwNow - m_dwLastUpdate > m_dwInterval) {
    // Stamped before Update runs, so GetLastTick called inside Update already answers the current
    // tick.
    m_dwLastUpdate = dwNow;
    Update();
  }
  return 1;
}

void IModule::Attach(GameCore* pCore) {
  m_pCore = pCore;
  ++m_nRefCount;
}

void IModule::SetGuarded(BOOL bGuarded) {
  if (bGuarded) {
    m_dwFlags |= MODULE_FLAG_GUARDED;
  } else {
    m_dwFlags &= ~MODULE_FLAG_GUARDED;
  }
}

IModule* IModule::GetModule(int nModuleId) { return m_pCore ? m_pCore->GetModule(nModuleId) : nullptr; }

BOOL IModule::SendModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2) {
  return m_pCore ? m_pCore->SendModuleMessage(nTarget, nMsg, pParam1, nParam2) : FALSE;
}

BOOL IModule::SendModuleMessage(MODULE_MESSAGE message) {
  if (m_pCore) return m_pCore->SendModuleMessage(message);
  FreeMessagePayload(&message);
  return FALSE;
}

size_t IModule::PostModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2) {
  return m_pCore ? m_pCore->PostModuleMessage(nTarget, nMsg, pParam1, nParam2) : 0;
}

size_t IModule::PostModuleMessage(MODULE_MESSAGE message) {
  if (m_pCore) return m_pCore->PostModuleMessage(message);
  FreeMessagePayload(&message);
  return 0;
}

void IModule::ProcessMessages() {
  MODULE_MESSAGE message{};
  while (m_ring.Pop(&message)) OnMessage(message.nMsg, message.pParam1, message.nParam2);
  m_ring.Clear();
}
