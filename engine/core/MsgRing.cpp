/*
 * Keeps waiting messages in a circular array: PushMessage writes at m_nWrite, Pop reads at
 * m_nRead, and both indices wrap at the capacity while m_nCount tells how many entries are live.
 */
#include "engine/core/MsgRing.h"

CMsgRing::CMsgRing() : m_pEntries(new MODULE_MESSAGE[16]()) {}

void CMsgRing::Push(int32_t nTargetModule, int32_t nMsg, void* pParam1, intptr_t nParam2) {
  PushMessage(MODULE_MESSAGE{nTargetModule, nMsg, pParam1, nParam2, nullptr});
}

void CMsgRing::PushMessage(const MODULE_MESSAGE& message) {
  if (m_nCount >= m_nCapacity - 1) {
    // The entries go to the start of the new array in delivery order.
    std::unique_ptr<MODULE_MESSAGE[]> pGrown(new MODULE_MESSAGE[m_nCapacity * 2]());
    // With capacity 16, read index 10 and 15 messages, i = 6 reads old entry 0, so the wrapped
    // part follows the rest.
    for (unsigned i = 0; i < m_nCount; ++i) pGrown[i] = m_pEntries[(m_nRead + i) % m_nCapacity];
    m_pEntries = std::move(pGrown);
    m_nCapacity *= 2;
    m_nRead = 0;
    m_nWrite = m_nCount;
  }
  m_pEntries[m_nWrite] = message;
  m_nWrite = (m_nWrite + 1) % m_nCapacity;
  ++m_nCount;
}

bool CMsgRing::Pop(MODULE_MESSAGE* pMessage) {
  if (m_nCount == 0) return false;
  MODULE_MESSAGE& entry = m_pEntries[m_nRead];
  // A message handed out stays in its slot but outside the counted range, so Clear does not free
  // it again.
  if (pMessage) {
    *pMessage = entry;
  } else {
    FreeMessagePayload(&entry);
  }
  m_nRead = (m_nRead + 1) % m_nCapacity;
  --m_nCount;
  return true;
}

void CMsgRing::Clear() {
  while (Pop(nullptr)) {
  }
  m_nRead = 0;
  m_nWrite = 0;
  m_nCount = 0;
}

unsigned CMsgRing::MoveFrom(int32_t nModuleId, std::list<MODULE_MESSAGE>& pending) {
  unsigned nMoved = 0;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->nTargetModule == nModuleId) {
      PushMessage(*it);
      it = pending.erase(it);
      ++nMoved;
    } else {
      ++it;
    }
  }
  return nMoved;
}
