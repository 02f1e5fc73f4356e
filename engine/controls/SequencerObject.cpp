/*
 * Keeps one record out at a time: m_bBusy stays set from posting a record, or from Hold, until
 * SendNext finds the queue empty.
 */
#include "engine/controls/SequencerObject.h"

#include <cstring>

CSequencerObject::~CSequencerObject() {
  for (ENGINE_EVENT& ev : m_queue) FreeEventData(ev.pParam);
}

int CSequencerObject::SendQueued(int nTarget, int nCode, const void* pData, unsigned nLength) {
  void* pCopy = nullptr;
  if (nLength != 0 && pData != nullptr) {
    pCopy = AllocEventData(nLength);
    if (pCopy != nullptr) std::memcpy(pCopy, pData, nLength);
  }
  ENGINE_EVENT ev(nTarget, nCode, pCopy, static_cast<intptr_t>(nLength));
  if (nTarget == 0 || nCode == 0) {
    // Such a record is never delivered, so nobody would free its copy.
    FreeEventData(pCopy);
    // A refused record leaves the state as it was.
    return m_bBusy;
  }
  if (m_bBusy) {
    m_queue.push_back(ev);
  } else {
    m_bBusy = 1;
    PostEvent(&ev);
  }
  return m_bBusy;
}

int CSequencerObject::SendNext() {
  // Cleared first, so that with nothing queued the next SendQueued posts at once.
  m_bBusy = 0;
  if (m_queue.empty()) return 0;
  m_bBusy = 1;
  ENGINE_EVENT ev = m_queue.front();
  m_queue.pop_front();
  PostEvent(&ev);
  return 1;
}
