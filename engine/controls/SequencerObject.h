// CSequencerObject: hands events to a receiver one at a time. The first
// record is posted at once (for the next tick); later ones wait in a queue
// until the receiver asks for the next with SendNext. Each record carries a
// copy of its data, which belongs to the receiver once posted; the
// sequencer frees only the copies still queued when it goes. UI thread
// only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"

#include <deque>

class CSequencerObject : public CCompositeObject {
 public:
  CSequencerObject() = default;
  ~CSequencerObject() override;

  // The data (when nLength is not 0) is copied with AllocEventData, so the
  // receiver frees it with FreeEventData. Answers 1.
  virtual int SendQueued(int nTarget, int nCode, const void* pData, unsigned nLength);
  // Posts the head of the queue; 0, and idle, when the queue is empty.
  virtual int SendNext();
  // Busy: even the next SendQueued waits for SendNext.
  virtual void Hold() { m_bBusy = 1; }

  int IsBusy() const { return m_bBusy; }
  size_t GetQueued() const { return m_queue.size(); }

 private:
  std::deque<ENGINE_EVENT> m_queue;
  int m_bBusy = 0;
};
