// A module's inbox: the messages the core moved to it from its pending list,
// delivered in posting order when the module processes them. Every delivery
// drains the ring and clears it, so the ring only grows while messages pile
// up between two deliveries (a disabled module, a module with a long update
// interval). A message handed out by Pop belongs to the caller; one that is
// cleared away (or still in the ring when it goes) frees its payload.
#pragma once

#include "engine/core/ModuleMessage.h"

#include <list>
#include <memory>

class CMsgRing {
 public:
  CMsgRing();
  ~CMsgRing() { Clear(); }
  CMsgRing(const CMsgRing&) = delete;
  CMsgRing& operator=(const CMsgRing&) = delete;

  // Grows first (doubling) when only one free entry is left, so a new ring
  // grows at its 16th message.
  void Push(int32_t nTargetModule, int32_t nMsg, void* pParam1, intptr_t nParam2);
  void PushMessage(const MODULE_MESSAGE& message);
  // FALSE when the ring is empty. With pMessage null the message is
  // dropped, its payload freed.
  bool Pop(MODULE_MESSAGE* pMessage);
  unsigned GetCount() const { return m_nCount; }
  unsigned GetCapacity() const { return m_nCapacity; }
  // Drops every message, freeing the payloads that carry a deleter.
  void Clear();
  // Moves every message of the list addressed to nModuleId into the ring,
  // in list order; the others stay. Answers the number moved.
  unsigned MoveFrom(int32_t nModuleId, std::list<MODULE_MESSAGE>& pending);

 private:
  std::unique_ptr<MODULE_MESSAGE[]> m_pEntries;
  unsigned m_nRead = 0;
  unsigned m_nWrite = 0;
  unsigned m_nCapacity = 16;
  unsigned m_nCount = 0;
};
