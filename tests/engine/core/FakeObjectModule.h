// A small object registry standing in for the object module in the object
// model's tests: it gives ids, owns registered objects, delivers sent and
// posted events, counts redraw requests and deletes removed objects.
#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/IObjectModule.h"
#include "platform/Clock.h"
#include "tests/support/FakeModule.h"

#include <deque>
#include <map>
#include <memory>

class FakeObjectModule : public FakeModuleOf<IObjectModule> {
 public:
  FakeObjectModule() : FakeModuleOf(MODULE_ID_OBJECT, std::make_shared<ModuleProbe>(), "ObjectModule") {}
  // Releases here, while the maps still exist, because destroying an object can call back into
  // this module.
  ~FakeObjectModule() override { Release(); }

  // Starts from the first object again each time: removing one may remove its owned children too,
  // which would invalidate a kept iterator.
  int Release() override {
    while (!m_objects.empty()) RemoveObject(m_objects.begin()->first);
    return FakeModuleOf::Release();
  }
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    // The base records the message first, so tests can see it whatever the handler does next. Its
    // answer is dropped.
    FakeModuleOf::OnMessage(nMsg, pParam1, nParam2);
    switch (nMsg) {
      case MM_REMOVE_OBJECT:
        RemoveObject(static_cast<CEngineObject*>(pParam1)->GetId());
        return 0;
      case MM_SEND_EVENT:
        return Dispatch(static_cast<ENGINE_EVENT*>(pParam1));
      case MM_POST_EVENT:
        // Stores a copy, since the poster's event may be gone by the time it is dispatched. A
        // deque is needed because the message points at the stored element, and push_back leaves
        // existing elements in place.
        m_queued.push_back(*static_cast<ENGINE_EVENT*>(pParam1));
        PostModuleMessage(MODULE_ID_OBJECT, MM_DISPATCH_QUEUED_EVENT, &m_queued.back(), 0);
        return 1;
      case MM_DISPATCH_QUEUED_EVENT:
        Dispatch(static_cast<ENGINE_EVENT*>(pParam1));
        // Popped only after dispatch, as pParam1 points into the queue. Messages arrive in posting
        // order, so the front is the event just handled.
        m_queued.pop_front();
        return 1;
      case MM_UPDATE_OBJECT:
        ++m_updates[static_cast<CEngineObject*>(pParam1)->GetId()];
        return 0;
      default:
        return 0;
    }
  }
  // Takes ownership of pObject. It is attached before its z is set, and the id makes later objects
  // lie higher: id 1 gets -9999, id 2 gets -9998.
  int AddObject(CEngineObject* pObject, CEngineObject* pCreator) override {
    const int nId = m_nNextId++;
    m_objects[nId].reset(pObject);
    pObject->Attach(GetCore(), nId);
    pObject->SetZ(nId - 10000.0);
    if (pCreator) pObject->SetOwner(pCreator->GetOwner());
    return pObject->OnAdded();
  }
  double TopZ(DWORD nLayer) override {
    // Starting from 0 means that a layer with only negative z values, or with no objects, reports
    // 0.
    double z = 0.0;
    for (const auto& [nId, p] : m_objects) {
      if (p->GetLayer() == nLayer && p->GetZ() > z) z = p->GetZ();
    }
    return z;
  }

  void RemoveObject(int nId) {
    auto it = m_objects.find(nId);
    if (it == m_objects.end()) return;
    // The entry leaves the map before the object dies, so calls made by its destructor find a
    // consistent map and cannot remove it twice.
    std::unique_ptr<CEngineObject> pObject = std::move(it->second);
    m_objects.erase(it);
    pObject.reset();  // its destructor may remove owned children in turn
  }
  int Dispatch(ENGINE_EVENT* pEvent) {
    // Looks the target up by id at dispatch time, so an event for an object removed meanwhile is
    // answered with 0.
    auto it = m_objects.find(pEvent->nTargetId);
    return it == m_objects.end() ? 0 : it->second->OnEvent(pEvent);
  }
  bool IsRegistered(int nId) const { return m_objects.count(nId) != 0; }
  int UpdatesOf(int nId) { return m_updates[nId]; }

 private:
  int m_nNextId = 1;
  std::map<int, std::unique_ptr<CEngineObject>> m_objects;
  std::deque<ENGINE_EVENT> m_queued;
  std::map<int, int> m_updates;
};

// A core with the fake object module loaded, on a fake clock.
class SceneFixture {
 public:
  SceneFixture() : m_scoped(m_clock) {
    auto pModule = std::make_unique<FakeObjectModule>();
    // A plain pointer kept for the tests; the core owns the module, so it is valid while the
    // module stays loaded.
    m_pModule = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
  }
  // Makes and registers an object; the module owns it.
  template <typename T = CEngineObject>
  T* Make() {
    T* p = new T();
    m_pModule->AddObject(p, nullptr);
    return p;
  }
  void Tick() {
    m_clock.Advance(11);
    m_core.Run();
  }

  // The order of these members matters: the clock is in place before the core is built and
  // outlives it on destruction.
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  FakeObjectModule* m_pModule = nullptr;
};
