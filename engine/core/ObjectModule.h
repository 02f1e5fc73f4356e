// The object module, engine module 1002: it owns the scene. Every engine
// object is registered here and gets its id (never reused) and a z of
// id - 10000; the module keeps the draw list (ascending by layer, z, id),
// the view rectangle, hit testing by point, lookup by id and by name, the
// delivery of engine events by target id, the dirty rectangles and the
// redraw that sends them to the paint module, and the timed actions and
// their groups.
//
// UI thread only, inside the engine core's tick. Handlers and action steps
// call back into the module while it works (Invalidate reaches UpdateObject
// at once), so every operation allows re-entry from the same thread. An
// object removed while the module is delivering an event, running actions or
// hit testing leaves the registry at once but is deleted only when that work
// is over, so no handler or step ever runs on a deleted object.
#pragma once

#include "engine/core/ActionRecord.h"
#include "engine/core/EngineLock.h"
#include "engine/core/IObjectModule.h"
#include "engine/core/MemPool.h"
#include "engine/core/ObjectGeometry.h"
#include "engine/core/TextRenderer.h"
#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CEngineObject;
class IControlFactory;

// ObjectModule's own messages besides those the object model sends
// (ModuleMessage.h).
enum OBJECT_MODULE_MSG : int32_t {
  MM_DISPATCH_AND_RELEASE = 1019,  // heap ENGINE_EVENT*; nParam2: an EVENT_RELEASE or 0
  MM_ADD_ACTION = 1023,  // ACTION_RECORD*
  MM_BEGIN_GROUP = 1024,  // GROUP_RECORD*
  MM_NEXT_GROUP = 1025,  // GROUP_RECORD*
  MM_END_GROUP = 1026,
  MM_CANCEL_ACTION = 1027,  // the whole 64-bit action handle as pParam1
  MM_CANCEL_GROUP_TREE = 1028,  // the group's 64-bit handle as pParam1
  MM_CANCEL_OBJECT_ACTIONS = 1029,  // object id as pParam1
  MM_REFRESH_VIEW = 1030,
};

// Frees an event that MM_DISPATCH_AND_RELEASE delivered; called (0, event, 0).
using EVENT_RELEASE = void (*)(int, ENGINE_EVENT*, int);

// One registered object and the module's copy of its geometry.
struct SCENE_ENTRY {
  std::unique_ptr<CEngineObject> pObject;
  OBJECT_GEOMETRY geometry;  // taken when added and at every UpdateObject
  int bInDrawList;
  // The order the entry was inserted into the draw list with.
  DWORD nDrawLayer;
  double dDrawZ;
  int nId;
};

inline constexpr int OBJECT_MODULE_QUEUE_LIMIT = 1048576;
inline constexpr double HIT_TEST_MIN_Z = -9999999.0;

class ObjectModule : public IObjectModule {
 public:
  ObjectModule();
  // Registered objects must have been removed by Release.
  ~ObjectModule() override;

  // Creates the four pools.
  int Init() override;
  // Removes and deletes every registered object, then forgets the actions
  // (without completion) and frees the pools.
  int Release() override;
  // Messages, then the actions, then the redraw.
  int Update() override;
  int GetId() override { return MODULE_ID_OBJECT; }
  const char* GetName() override { return "ObjectModule"; }
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override;
  unsigned GetQueueLimit() override { return OBJECT_MODULE_QUEUE_LIMIT; }

  // Registry.
  int AddObject(CEngineObject* pObject, CEngineObject* pCreator) override;
  CEngineObject* CreateObject(CEngineObject* pCreator);
  // Null without a control factory.
  CEngineObject* CreatePicture(const IMAGE_INFO* pInfo, CEngineObject* pCreator);
  CEngineObject* CreateBoard(int nWidth, int nHeight, DWORD dwKey, CEngineObject* pCreator);
  // An unregistered countdown box (an ICountdownObject); null without a
  // control factory.
  CEngineObject* NewCountdown();
  // Cancels the id's actions, then unregisters and deletes the object.
  void RemoveObject(int nId);
  // (x, y) in view coordinates.
  CEngineObject* ObjectAt(int x, int y);
  int FindFocusable(int nId);
  CEngineObject* FindByName(const char* pszName);
  CEngineObject* FindById(int nId);
  double TopZ(DWORD nLayer) override;
  int DrawListIndex(int nId);
  int IsDrawListSorted();
  void SetHitTestMinZ(double dZ) { m_dHitMinZ = dZ; }
  size_t GetObjectCount() const { return m_entries.size(); }

  // Events.
  int DispatchEvent(ENGINE_EVENT* pEvent);
  int QueueEvent(ENGINE_EVENT* pEvent);
  int NotifyActionEnd(ENGINE_EVENT* pEvent);

  // View and redraw.
  void SetViewSize(int nWidth, int nHeight);
  void SetViewCentre(int x, int y);
  RECT* GetViewRect(RECT* pOut);
  void RefreshView();
  void RebuildDrawList();
  void SetFullRedraw(int bFull) { m_bFullRedraw = bFull; }
  void UpdateObject(CEngineObject* pObject);
  // Merges one rectangle (scene coordinates) into the dirty list.
  void AddDirtyRect(const RECT* pRect);
  const std::vector<RECT>& GetDirtyRects() const { return m_dirty; }
  // The bounding rectangle, clipped to rcScreen with OBJ_SCREEN_RECT.
  static RECT GetObjectRect(const OBJECT_GEOMETRY* pGeometry);
  void Redraw();
  // Answers whether the application's main window is minimised; without one
  // the view always counts as shown.
  void SetMinimisedQuery(std::function<BOOL()> query) { m_isMinimised = std::move(query); }

  // Actions and groups.
  ACTION_RECORD* NewActionRecord();
  GROUP_RECORD* NewGroupRecord();
  void AddAction(ACTION_RECORD* pRecord);
  void BeginGroup(GROUP_RECORD* pGroup);
  void NextGroup(GROUP_RECORD* pGroup);
  void EndGroup();
  void CancelAction(uint64_t qwHandle);
  // A handle whose group has ended is ignored.
  void CancelGroupTree(uint64_t qwGroup);
  void CancelObjectActions(int nId);
  void RunActions();
  size_t GetLiveActionCount() const;
  // The live group with that handle; null once it has ended.
  GROUP_RECORD* FindGroup(uint64_t qwGroup) const;

  // The controls' factory for pictures, boards and the text renderer; it is
  // not owned and must outlive the module.
  void SetControlFactory(IControlFactory* pFactory);
  ITextRenderer* GetTextRenderer() { return m_pTextRenderer.get(); }

 private:
  struct DRAW_KEY {
    DWORD nLayer;
    double dZ;
    int nId;
    SCENE_ENTRY* pEntry;
  };
  struct DrawOrder {
    bool operator()(const DRAW_KEY& a, const DRAW_KEY& b) const;
  };
  // Holds deletions back while handlers or steps may still use the objects.
  class BusyScope {
   public:
    explicit BusyScope(ObjectModule& module) : m_module(module) { ++m_module.m_nBusy; }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    ObjectModule& m_module;
  };

  SCENE_ENTRY* FindEntry(int nId);
  // The entry of a registered object, found without touching the object:
  // posted messages may name objects that are gone.
  SCENE_ENTRY* FindEntry(const CEngineObject* pObject);
  bool IsDrawnInView(const OBJECT_GEOMETRY& geometry) const;
  void InsertDrawList(SCENE_ENTRY* pEntry);
  void RemoveFromDrawList(SCENE_ENTRY* pEntry);
  void RemoveEntry(std::unique_ptr<SCENE_ENTRY> pEntry);
  void FlushDoomed();

  void FinishAction(ACTION_RECORD* pRecord, bool bReachedEnd);
  void GroupDone(GROUP_RECORD* pGroup);
  void ReleaseNextGroup(GROUP_RECORD* pGroup);
  bool IsGroupReady(const GROUP_RECORD* pGroup) const;
  bool IsReleasedWith(const GROUP_RECORD* pGroup, const GROUP_RECORD* pRoot) const;
  bool IsLiveGroup(const GROUP_RECORD* pGroup) const;
  void CancelTree(GROUP_RECORD* pGroup);
  void FreeGroup(GROUP_RECORD* pGroup);
  void UnlinkAction(ACTION_RECORD* pRecord, ACTION_RECORD* pPrev);
  void ReplaceChildLink(GROUP_RECORD* pParent, GROUP_RECORD* pOld, GROUP_RECORD* pNew);

  std::map<int, std::unique_ptr<SCENE_ENTRY>> m_entries;  // by id, which is also registration order
  std::unordered_map<const CEngineObject*, SCENE_ENTRY*> m_byObject;
  int m_nLastId = 0;
  std::set<DRAW_KEY, DrawOrder> m_drawList;
  uint64_t m_qwDrawListVersion = 0;  // counts every change of the draw list
  CEngineLock m_sceneLock;
  std::unique_ptr<CMemPool> m_pEventPool;
  std::unique_ptr<CMemPool> m_pNodePool;
  std::unique_ptr<CMemPool> m_pGroupPool;
  std::unique_ptr<CMemPool> m_pActionPool;
  int m_nViewX = 0;
  int m_nViewY = 0;
  RECT m_rcView{};
  std::vector<RECT> m_dirty;
  IControlFactory* m_pFactory = nullptr;
  std::unique_ptr<ITextRenderer> m_pTextRenderer;
  int m_bFullRedraw = 0;
  uint64_t m_qwSerial = 0;
  GROUP_RECORD* m_pCurrentGroup = nullptr;
  ACTION_RECORD* m_pFirstAction = nullptr;
  ACTION_RECORD* m_pLastAction = nullptr;
  double m_dHitMinZ = HIT_TEST_MIN_Z;
  // Group handles are serials, not addresses: the pool hands a freed
  // record's address to the next group at once.
  std::unordered_map<uint64_t, GROUP_RECORD*> m_liveGroups;
  std::function<BOOL()> m_isMinimised;
  int m_nBusy = 0;
  bool m_bRunningActions = false;
  std::vector<std::unique_ptr<SCENE_ENTRY>> m_doomed;  // removed while busy, deleted when not
};
