/*
 * Owns the scene's objects and carries out the messages that act on them. AddObject gives each
 * object an id and files it by id and by pointer; objects drawn in the view also enter the ordered
 * draw list, which ObjectAt walks from its top end. Events name their target by id, which is
 * looked up on delivery. Event delivery and hit testing hold a BusyScope: an object removed
 * meanwhile leaves the registry at once, while its destruction waits for the outermost scope to
 * end or for Release. Init must run before events are queued, since it creates the pools.
 */
#include "engine/core/ObjectModule.h"

#include "engine/core/ControlFactory.h"
#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/PaintBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Blocks in the first chunk of each pool.
constexpr uint32_t POOL_FIRST_COUNT = 64;

// z in a total order: NaN sorts below every number, so a broken z cannot
// break the draw list's ordering.
bool ZLess(double a, double b) {
  // Two NaN count as equal here. With a plain comparison NaN would be equivalent to every number
  // while 1 and 2 still differ, which is no valid ordering.
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

}  // namespace

bool ObjectModule::DrawOrder::operator()(const DRAW_KEY& a, const DRAW_KEY& b) const {
  if (a.nLayer != b.nLayer) return a.nLayer < b.nLayer;
  if (ZLess(a.dZ, b.dZ)) return true;
  if (ZLess(b.dZ, a.dZ)) return false;
  // The id settles ties, so two objects never share a place: at layer 1 and z 5, id 3 sorts before
  // id 7, and 7 lies above it.
  return static_cast<unsigned>(a.nId) < static_cast<unsigned>(b.nId);
}

ObjectModule::BusyScope::~BusyScope() {
  // Scopes nest when a handler sends another event: the inner one takes the count from 2 to 1 and
  // leaves the parked objects alone, because outer frames may still run their code.
  if (--m_module.m_nBusy == 0) m_module.FlushDoomed();
}

ObjectModule::ObjectModule() = default;

ObjectModule::~ObjectModule() {
  // Objects of a module that was never released still go, before the
  // renderer they may draw with.
  Release();
  if (m_pTextRenderer) m_pTextRenderer->Release();
}

int ObjectModule::Init() {
  m_pEventPool = std::make_unique<CMemPool>(sizeof(ENGINE_EVENT), POOL_FIRST_COUNT);
  m_pNodePool = std::make_unique<CMemPool>(sizeof(DRAW_NODE), POOL_FIRST_COUNT);
  m_pGroupPool = std::make_unique<CMemPool>(sizeof(GROUP_RECORD), POOL_FIRST_COUNT);
  m_pActionPool = std::make_unique<CMemPool>(sizeof(ACTION_RECORD), POOL_FIRST_COUNT);
  return 1;
}

int ObjectModule::Release() {
  // The objects go first, while the pools that their actions and events
  // live in still exist.
  for (auto& [nId, pEntry] : m_entries) pEntry->pObject->RemoveAllChildren();
  while (!m_entries.empty()) RemoveObject(m_entries.begin()->first);
  FlushDoomed();
  // Actions end here without completion; their records go with the pool.
  m_pFirstAction = nullptr;
  m_pLastAction = nullptr;
  m_pCurrentGroup = nullptr;
  m_liveGroups.clear();
  m_pEventPool.reset();
  m_pNodePool.reset();
  m_pGroupPool.reset();
  m_pActionPool.reset();
  return 1;
}

int ObjectModule::Update() {
  ProcessMessages();
  RunActions();
  Redraw();
  return 1;
}

void ObjectModule::SetControlFactory(IControlFactory* pFactory) {
  if (m_pTextRenderer) m_pTextRenderer->Release();
  m_pTextRenderer.reset();
  m_pFactory = pFactory;
  if (!pFactory) return;
  m_pTextRenderer = pFactory->NewTextRenderer();
  // A renderer that failed reports it itself; boards then draw no text.
  if (m_pTextRenderer) m_pTextRenderer->Init();
}

int ObjectModule::OnMessage(int nMsg, void* pParam1, intptr_t nParam2) {
  switch (nMsg) {
    case MM_REMOVE_OBJECT:
      if (SCENE_ENTRY* pEntry = FindEntry(static_cast<const CEngineObject*>(pParam1))) RemoveObject(pEntry->nId);
      return 0;
    case MM_DISPATCH_QUEUED_EVENT: {
      ENGINE_EVENT* pEvent = static_cast<ENGINE_EVENT*>(pParam1);
      if (!pEvent) return 1;
      DispatchEvent(pEvent);
      // The handler may have released the module, and the pool with it, hence the test. The block
      // goes back without a destructor call, so ENGINE_EVENT must not own anything that needs one.
      if (m_pEventPool) m_pEventPool->Free(pEvent);
      return 1;
    }
    case MM_SEND_EVENT:
      return DispatchEvent(static_cast<ENGINE_EVENT*>(pParam1));
    case MM_POST_EVENT:
      return QueueEvent(static_cast<ENGINE_EVENT*>(pParam1));
    case MM_DISPATCH_AND_RELEASE: {
      ENGINE_EVENT* pEvent = static_cast<ENGINE_EVENT*>(pParam1);
      if (!pEvent) return 0;
      DispatchEvent(pEvent);
      // nParam2 carries the function that frees the event; with 0 the event must have been
      // allocated with new, as it is deleted here.
      if (nParam2 != 0) {
        reinterpret_cast<EVENT_RELEASE>(nParam2)(0, pEvent, 0);
      } else {
        delete pEvent;
      }
      return 0;
    }
    case MM_DISPATCH_INPUT_EVENT:
      DispatchEvent(static_cast<ENGINE_EVENT*>(pParam1));
      // The event goes back to the input module by message, and only after the target's handler
      // has returned.
      PostModuleMessage(MODULE_ID_INPUT, MM_FREE_INPUT_EVENT, pParam1, 0);
      return 0;
    case MM_UPDATE_OBJECT:
      UpdateObject(static_cast<CEngineObject*>(pParam1));
      return 0;
    case MM_ADD_ACTION:
      AddAction(static_cast<ACTION_RECORD*>(pParam1));
      return 0;
    case MM_BEGIN_GROUP:
      BeginGroup(static_cast<GROUP_RECORD*>(pParam1));
      return 0;
    case MM_NEXT_GROUP:
      NextGroup(static_cast<GROUP_RECORD*>(pParam1));
      return 0;
    case MM_END_GROUP:
      EndGroup();
      return 0;
    case MM_CANCEL_ACTION:
      CancelAction(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pParam1)));
      return 0;
    case MM_CANCEL_GROUP_TREE:
      CancelGroupTree(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pParam1)));
      return 0;
    case MM_CANCEL_OBJECT_ACTIONS:
      CancelObjectActions(static_cast<int>(reinterpret_cast<intptr_t>(pParam1)));
      return 0;
    case MM_REFRESH_VIEW:
      RefreshView();
      return 0;
    default:
      return 0;
  }
}

// Registry.

SCENE_ENTRY* ObjectModule::FindEntry(int nId) {
  const auto it = m_entries.find(nId);
  return it == m_entries.end() ? nullptr : it->second.get();
}

SCENE_ENTRY* ObjectModule::FindEntry(const CEngineObject* pObject) {
  const auto it = m_byObject.find(pObject);
  return it == m_byObject.end() ? nullptr : it->second;
}

int ObjectModule::AddObject(CEngineObject* pObject, CEngineObject* pCreator) {
  // A second registration would give the object two owners.
  if (!pObject || FindEntry(pObject)) return 0;
  auto pEntry = std::make_unique<SCENE_ENTRY>();
  const int nId = ++m_nLastId;
  pObject->Attach(GetCore(), nId);
  // Later objects start above earlier ones of the same layer.
  pObject->SetZ(nId - 10000.0);
  pEntry->pObject.reset(pObject);
  pEntry->nId = nId;
  // The copy is taken after SetZ, so the entry holds the starting z: id 1 gets -9999, id 2 gets
  // -9998.
  pObject->GetGeometry(&pEntry->geometry);
  SCENE_ENTRY* p = pEntry.get();
  m_entries.emplace(nId, std::move(pEntry));
  m_byObject.emplace(pObject, p);
  if (IsDrawnInView(p->geometry)) {
    m_sceneLock.Lock();
    const RECT rcObject = GetObjectRect(&p->geometry);
    const RECT rc{std::max(rcObject.left, m_rcView.left), std::max(rcObject.top, m_rcView.top),
                  std::min(rcObject.right, m_rcView.right), std::min(rcObject.bottom, m_rcView.bottom)};
    AddDirtyRect(&rc);
    InsertDrawList(p);
    m_sceneLock.Unlock();
  }
  if (pCreator && pCreator->GetOwner()) pObject->SetOwner(pCreator->GetOwner());
  // The answer is OnAdded's own, so a 0 can also come from an object that is registered and owned
  // here. The owner is set first so that OnAdded can already see it.
  return pObject->OnAdded();
}

CEngineObject* ObjectModule::CreateObject(CEngineObject* pCreator) {
  CEngineObject* pObject = new CEngineObject();
  AddObject(pObject, pCreator);
  return pObject;
}

CEngineObject* ObjectModule::CreatePicture(const IMAGE_INFO* pInfo, CEngineObject* pCreator) {
  if (!m_pFactory) return nullptr;
  CEngineObject* pObject = m_pFactory->NewPicture(pInfo);
  if (pObject) AddObject(pObject, pCreator);
  return pObject;
}

CEngineObject* ObjectModule::CreateBoard(int nWidth, int nHeight, DWORD dwKey, CEngineObject* pCreator) {
  if (!m_pFactory) return nullptr;
  CEngineObject* pObject = m_pFactory->NewBoard(nWidth, nHeight, dwKey, m_pTextRenderer.get());
  if (pObject) AddObject(pObject, pCreator);
  return pObject;
}

CEngineObject* ObjectModule::NewCountdown() { return m_pFactory ? m_pFactory->NewCountdown() : nullptr; }

void ObjectModule::RemoveObject(int nId) {
  CancelObjectActions(nId);
  const auto it = m_entries.find(nId);
  if (it == m_entries.end()) return;
  std::unique_ptr<SCENE_ENTRY> pEntry = std::move(it->second);
  // The entry leaves both maps before the object is destroyed, so lookups made by its destructor
  // no longer find it, and a second removal of the same id returns early.
  m_entries.erase(it);
  m_byObject.erase(pEntry->pObject.get());
  RemoveEntry(std::move(pEntry));
}

void ObjectModule::RemoveEntry(std::unique_ptr<SCENE_ENTRY> pEntry) {
  m_sceneLock.Lock();
  CEngineObject* pObject = pEntry->pObject.get();
  OBJECT_GEOMETRY geometry;
  pObject->GetGeometry(&geometry);
  if (geometry.bShown && !(geometry.dwFlags & OBJ_NOT_DRAWN) && pObject->IsDrawable()) {
    const RECT rc = GetObjectRect(&geometry);
    AddDirtyRect(&rc);
  }
  // This happens even when destruction is put off, so a parked object no longer takes part in
  // drawing or hit testing.
  RemoveFromDrawList(pEntry.get());
  m_sceneLock.Unlock();
  if (m_nBusy > 0) {
    m_doomed.push_back(std::move(pEntry));
    return;
  }
  // The destructor may remove owned children in turn.
  pEntry.reset();
}

void ObjectModule::FlushDoomed() {
  while (!m_doomed.empty()) {
    // Destructors can park further objects while this batch goes, so the batch is moved to a local
    // vector first and the loop repeats until nothing new was added.
    std::vector<std::unique_ptr<SCENE_ENTRY>> doomed = std::move(m_doomed);
    m_doomed.clear();
    doomed.clear();
  }
}

CEngineObject* ObjectModule::FindById(int nId) {
  SCENE_ENTRY* pEntry = FindEntry(nId);
  return pEntry ? pEntry->pObject.get() : nullptr;
}

CEngineObject* ObjectModule::FindByName(const char* pszName) {
  if (!pszName) return nullptr;
  for (const auto& [nId, pEntry] : m_entries) {
    const char* pszOwn = pEntry->pObject->GetName();
    if (pszOwn && std::strcmp(pszOwn, pszName) == 0) return pEntry->pObject.get();
  }
  return nullptr;
}

int ObjectModule::FindFocusable(int nId) {
  CEngineObject* pObject = FindById(nId);
  // Bounded: a parent loop must not hang the input module.
  for (size_t nSteps = 0; pObject && nSteps <= m_entries.size(); ++nSteps) {
    // The walk starts with the object itself. Its bound allows one step more than there are
    // objects, so a chain through every object is still followed to its end.
    if (pObject->IsFocusable()) return pObject->GetId();
    pObject = pObject->GetParent();
  }
  return 0;
}

double ObjectModule::TopZ(DWORD nLayer) {
  // Starting from 0 makes 0 the least answer: a layer holding only z -9999 and -9998, or nothing,
  // gives 0. A NaN z never compares greater and is ignored.
  double z = 0.0;
  for (const auto& [nId, pEntry] : m_entries) {
    CEngineObject* pObject = pEntry->pObject.get();
    if (pObject->GetLayer() == nLayer && pObject->GetZ() > z) z = pObject->GetZ();
  }
  return z;
}

int ObjectModule::DrawListIndex(int nId) {
  int nIndex = 0;
  for (const DRAW_KEY& key : m_drawList) {
    if (key.nId == nId) return nIndex;
    ++nIndex;
  }
  return -1;
}

int ObjectModule::IsDrawListSorted() {
  DWORD nLayer = 0;
  double z = HIT_TEST_MIN_Z;
  for (const DRAW_KEY& key : m_drawList) {
    // The entry's geometry is read, not the values in the key, so a layer or z that changed
    // without the key being refiled can show up as disorder. Within layer 2, z 5 followed by z 3
    // answers 0; z 3 in layer 3 would pass.
    const OBJECT_GEOMETRY& g = key.pEntry->geometry;
    if (g.nLayer < nLayer) return 0;
    if (g.nLayer == nLayer && g.dZ < z) return 0;
    nLayer = g.nLayer;
    z = g.dZ;
  }
  return 1;
}

CEngineObject* ObjectModule::ObjectAt(int x, int y) {
  BusyScope busy(*this);
  m_sceneLock.Lock();
  const int px = x + m_rcView.left;
  const int py = y + m_rcView.top;
  // From the top down: the first hit is the highest layer and z; of equal
  // layer and z the lowest id wins, so the walk goes on through those.
  // Hit tests are the objects' own code: when one changes the draw list the
  // walk starts again (a few times at most) instead of using a stale place.
  CEngineObject* pResult = nullptr;
  for (int nTry = 0; nTry < 4; ++nTry) {
    const uint64_t qwVersion = m_qwDrawListVersion;
    bool bRestart = false;
    bool bFound = false;
    DWORD nFoundLayer = 0;
    double dFoundZ = 0;
    pResult = nullptr;
    for (auto it = m_drawList.rbegin(); it != m_drawList.rend(); ++it) {
      const DRAW_KEY key = *it;
      if (bFound && (key.nLayer != nFoundLayer || key.dZ != dFoundZ)) break;
      // Layer 0 at or below the minimum z: nothing further down can win.
      if (!bFound && key.nLayer == 0 && !(key.dZ > m_dHitMinZ)) break;
      CEngineObject* pObject = key.pEntry->pObject.get();
      const bool bHit = pObject->IsInputEnabled() && !pObject->HasBody() && pObject->HitTest(px, py);
      // This test comes before the iterator is used again, since a changed list may have
      // invalidated it. For the same reason the key was copied. An object removed by its hit test
      // is still in memory, parked by the busy scope.
      if (m_qwDrawListVersion != qwVersion) {
        bRestart = true;
        break;
      }
      if (!bHit) continue;
      // A later hit of equal layer and z replaces the earlier one: with ids 3 and 7 both hit, 7 is
      // met first and 3 is returned.
      pResult = pObject;
      if (!bFound) {
        bFound = true;
        nFoundLayer = key.nLayer;
        dFoundZ = key.dZ;
      }
    }
    if (!bRestart) break;
  }
  m_sceneLock.Unlock();
  // A hit test that removed its object does not hand it out.
  return pResult && FindEntry(pResult) ? pResult : nullptr;
}

// Events.

int ObjectModule::DispatchEvent(ENGINE_EVENT* pEvent) {
  if (!pEvent) return 0;
  BusyScope busy(*this);
  CEngineObject* pObject = FindById(pEvent->nTargetId);
  return pObject ? pObject->OnEvent(pEvent) : 0;
}

int ObjectModule::QueueEvent(ENGINE_EVENT* pEvent) {
  if (!pEvent || !m_pEventPool) return 0;
  void* pBlock = m_pEventPool->Alloc(sizeof(ENGINE_EVENT));
  if (!pBlock) return 0;
  // The caller keeps its own event and may discard it at once; the copy's block is given back when
  // MM_DISPATCH_QUEUED_EVENT is handled.
  ENGINE_EVENT* pCopy = new (pBlock) ENGINE_EVENT(*pEvent);
  PostModuleMessage(MODULE_ID_OBJECT, MM_DISPATCH_QUEUED_EVENT, pCopy, 0);
  return 1;
}

int ObjectModule::NotifyActionEnd(ENGINE_EVENT* pEvent) {
  if (!pEvent) return 0;
  // OnActionEnd may remove its own object; the scope keeps it in memory until the call has
  // returned.
  BusyScope busy(*this);
  CEngineObject* pObject = FindById(pEvent->nTargetId);
  return pObject ? pObject->OnActionEnd(pEvent) : 0;
}
