// The timed actions of the object module: the action list, its runner, and
// the groups that put actions in sequence.
#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"

#include <new>

ACTION_RECORD* ObjectModule::NewActionRecord() {
  if (!m_pActionPool) return nullptr;
  void* pBlock = m_pActionPool->Alloc(sizeof(ACTION_RECORD));
  if (!pBlock) return nullptr;
  ACTION_RECORD* pRecord = new (pBlock) ACTION_RECORD{};
  pRecord->qwHandle = ++m_qwSerial;
  return pRecord;
}

GROUP_RECORD* ObjectModule::NewGroupRecord() {
  if (!m_pGroupPool) return nullptr;
  void* pBlock = m_pGroupPool->Alloc(sizeof(GROUP_RECORD));
  if (!pBlock) return nullptr;
  GROUP_RECORD* pGroup = new (pBlock) GROUP_RECORD{};
  pGroup->qwSerial = ++m_qwSerial;
  m_liveGroups.emplace(pGroup->qwSerial, pGroup);
  return pGroup;
}

GROUP_RECORD* ObjectModule::FindGroup(uint64_t qwGroup) const {
  const auto it = m_liveGroups.find(qwGroup);
  return it == m_liveGroups.end() ? nullptr : it->second;
}

bool ObjectModule::IsLiveGroup(const GROUP_RECORD* pGroup) const {
  return pGroup && FindGroup(pGroup->qwSerial) == pGroup;
}

void ObjectModule::FreeGroup(GROUP_RECORD* pGroup) {
  // A group that ends while it is still current hands that role to its
  // parent, so nothing goes on using its record.
  if (m_pCurrentGroup == pGroup) m_pCurrentGroup = pGroup->pParent;
  m_liveGroups.erase(pGroup->qwSerial);
  m_pGroupPool->Free(pGroup);
}

void ObjectModule::ReplaceChildLink(GROUP_RECORD* pParent, GROUP_RECORD* pOld, GROUP_RECORD* pNew) {
  if (!pParent) return;
  for (GROUP_RECORD** ppLink = &pParent->pFirstChild; *ppLink; ppLink = &(*ppLink)->pNextSibling) {
    if (*ppLink != pOld) continue;
    if (pNew) {
      pNew->pNextSibling = pOld->pNextSibling;
      *ppLink = pNew;
    } else {
      *ppLink = pOld->pNextSibling;
    }
    return;
  }
}

bool ObjectModule::IsGroupReady(const GROUP_RECORD* pGroup) const {
  for (; pGroup; pGroup = pGroup->pParent) {
    if (pGroup->pPrev) return false;
  }
  return true;
}

bool ObjectModule::IsReleasedWith(const GROUP_RECORD* pGroup, const GROUP_RECORD* pRoot) const {
  // The root's children and their children, but not the later groups of a
  // chain begun inside it: those still wait for the group before them.
  for (; pGroup; pGroup = pGroup->pParent) {
    if (pGroup == pRoot) return true;
    if (pGroup->pPrev) return false;
  }
  return false;
}

void ObjectModule::AddAction(ACTION_RECORD* pRecord) {
  if (!pRecord) return;
  pRecord->pNext = nullptr;
  if (m_pLastAction) {
    m_pLastAction->pNext = pRecord;
  } else {
    m_pFirstAction = pRecord;
  }
  m_pLastAction = pRecord;
  // A target removed between the request and now gets no step: the action
  // ends as cancelled at the next pass.
  if (pRecord->pTarget && !FindEntry(pRecord->pTarget)) {
    pRecord->pTarget = nullptr;
    pRecord->bCancelled = 1;
  }
  pRecord->pGroup = m_pCurrentGroup;
  if (m_pCurrentGroup) {
    ++m_pCurrentGroup->nPending;
    if (!IsGroupReady(m_pCurrentGroup)) pRecord->bWaiting = 1;
  }
}

void ObjectModule::BeginGroup(GROUP_RECORD* pGroup) {
  if (!pGroup || !IsLiveGroup(pGroup)) return;
  pGroup->pParent = m_pCurrentGroup;
  if (m_pCurrentGroup) {
    ++m_pCurrentGroup->nPending;
    GROUP_RECORD** ppLink = &m_pCurrentGroup->pFirstChild;
    while (*ppLink) ppLink = &(*ppLink)->pNextSibling;
    *ppLink = pGroup;
  }
  pGroup->pPrev = nullptr;
  pGroup->nPending = 0;
  m_pCurrentGroup = pGroup;
}

void ObjectModule::NextGroup(GROUP_RECORD* pGroup) {
  if (!pGroup || !IsLiveGroup(pGroup)) return;
  GROUP_RECORD* pCurrent = m_pCurrentGroup;
  if (!pCurrent) {
    PostModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, const_cast<char*>("can't NextGroup without BeginGroup!"), 0);
    // Nothing will ever name the record again.
    FreeGroup(pGroup);
    return;
  }
  if (pCurrent->nPending > 0) {
    pCurrent->pNext = pGroup;
    pGroup->pPrev = pCurrent;
    pGroup->pParent = pCurrent->pParent;
  } else {
    // An empty group is replaced, not chained: the new one takes its place
    // in the chain and in the parent's children.
    const uint64_t qwSerial = pGroup->qwSerial;
    *pGroup = *pCurrent;
    pGroup->qwSerial = qwSerial;
    if (pCurrent->pPrev) pCurrent->pPrev->pNext = pGroup;
    ReplaceChildLink(pCurrent->pParent, pCurrent, pGroup);
    m_pCurrentGroup = nullptr;
    FreeGroup(pCurrent);
  }
  pGroup->nPending = 0;
  m_pCurrentGroup = pGroup;
}

void ObjectModule::EndGroup() {
  GROUP_RECORD* pCurrent = m_pCurrentGroup;
  if (!pCurrent) {
    PostModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, const_cast<char*>("can't EndGroup without BeginGroup!"), 0);
    return;
  }
  GROUP_RECORD* pParent = pCurrent->pParent;
  if (pCurrent->nPending > 0) {
    // It lives on until its actions are done.
    m_pCurrentGroup = pParent;
    return;
  }
  if (pCurrent->pPrev) {
    pCurrent->pPrev->pNext = nullptr;
  } else if (pParent) {
    --pParent->nPending;
    ReplaceChildLink(pParent, pCurrent, nullptr);
  }
  m_pCurrentGroup = pParent;
  FreeGroup(pCurrent);
}

void ObjectModule::CancelAction(uint64_t qwHandle) {
  for (ACTION_RECORD* p = m_pFirstAction; p; p = p->pNext) {
    if (p->qwHandle == qwHandle) {
      p->bCancelled = 1;
      return;
    }
  }
}

void ObjectModule::CancelObjectActions(int nId) {
  CEngineObject* pObject = FindById(nId);
  if (!pObject) return;
  for (ACTION_RECORD* p = m_pFirstAction; p; p = p->pNext) {
    if (!p->bCancelled && p->pTarget == pObject) p->bCancelled = 1;
  }
}

void ObjectModule::CancelGroupTree(uint64_t qwGroup) {
  if (GROUP_RECORD* pGroup = FindGroup(qwGroup)) CancelTree(pGroup);
}

void ObjectModule::CancelTree(GROUP_RECORD* pGroup) {
  for (GROUP_RECORD* pChild = pGroup->pFirstChild; pChild; pChild = pChild->pNextSibling) CancelTree(pChild);
  if (pGroup->pNext) CancelTree(pGroup->pNext);
  for (ACTION_RECORD* p = m_pFirstAction; p; p = p->pNext) {
    if (p->pGroup == pGroup) p->bCancelled = 1;
  }
}

size_t ObjectModule::GetLiveActionCount() const {
  size_t nCount = 0;
  for (const ACTION_RECORD* p = m_pFirstAction; p; p = p->pNext) {
    if (!p->bCancelled) ++nCount;
  }
  return nCount;
}

void ObjectModule::UnlinkAction(ACTION_RECORD* pRecord, ACTION_RECORD* pPrev) {
  if (pPrev) {
    pPrev->pNext = pRecord->pNext;
  } else {
    m_pFirstAction = pRecord->pNext;
  }
  if (m_pLastAction == pRecord) m_pLastAction = pPrev;
  pRecord->pNext = nullptr;
}

void ObjectModule::RunActions() {
  // A modal box inside a step runs further ticks: only the outer walk may
  // unlink records.
  if (!m_pActionPool || m_bRunningActions) return;
  m_bRunningActions = true;
  BusyScope busy(*this);
  const DWORD dwNow = GetLastTick();
  ACTION_RECORD* pPrev = nullptr;
  ACTION_RECORD* pRecord = m_pFirstAction;
  while (pRecord) {
    ACTION_RECORD* pNext = pRecord->pNext;
    if (pRecord->bWaiting) {
      pPrev = pRecord;
      pRecord = pNext;
      continue;
    }
    if (pRecord->bCancelled) {
      UnlinkAction(pRecord, pPrev);
      FinishAction(pRecord, false);
      pRecord = pNext;
      continue;
    }
    bool bStep = true;
    if (!pRecord->bStarted) {
      pRecord->bStarted = 1;
      pRecord->dwStart = dwNow;
      pRecord->dwLast = dwNow;
    } else if (dwNow - pRecord->dwLast < pRecord->dwInterval) {  // unsigned: the clock may wrap
      bStep = false;
    } else {
      pRecord->dwLast = dwNow;
    }
    if (bStep &&
        pRecord->pfnStep(pRecord->pTarget, &pRecord->params, GetCore(), pRecord->dwLast - pRecord->dwStart)) {
      UnlinkAction(pRecord, pPrev);
      FinishAction(pRecord, true);
      pRecord = pNext;
      continue;
    }
    pPrev = pRecord;
    pRecord = pNext;
  }
  m_bRunningActions = false;
}

void ObjectModule::FinishAction(ACTION_RECORD* pRecord, bool bReachedEnd) {
  ENGINE_EVENT completion = pRecord->completion;
  if (completion.nEvent != 0) {
    if (bReachedEnd) DispatchEvent(&completion);
    completion = pRecord->completion;
    NotifyActionEnd(&completion);
  }
  GROUP_RECORD* pGroup = pRecord->pGroup;
  m_pActionPool->Free(pRecord);
  if (pGroup && --pGroup->nPending == 0) GroupDone(pGroup);
}

void ObjectModule::GroupDone(GROUP_RECORD* pGroup) {
  GROUP_RECORD* pNext = pGroup->pNext;
  GROUP_RECORD* pParent = pGroup->pParent;
  if (pNext) {
    ReleaseNextGroup(pNext);
    // The group it waited for is gone; actions that join it later run at once.
    pNext->pPrev = nullptr;
  }
  // The chain stays among its parent's children through the next group.
  ReplaceChildLink(pParent, pGroup, pNext);
  FreeGroup(pGroup);
  if (pParent && !pNext && --pParent->nPending == 0) GroupDone(pParent);
}

void ObjectModule::ReleaseNextGroup(GROUP_RECORD* pGroup) {
  for (ACTION_RECORD* p = m_pFirstAction; p; p = p->pNext) {
    if (p->pGroup && IsReleasedWith(p->pGroup, pGroup)) p->bWaiting = 0;
  }
}
