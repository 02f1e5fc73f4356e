/*
 * Runs the loaded modules tick by tick and carries messages between them. A posted message waits
 * in m_pending until Run moves it into its target's ring, just before that module ticks; a sent
 * one goes straight to the target's OnMessage. Messages for the core end in OnCoreMessage, after
 * the modules when posted and at once when sent. Unloading first takes a module out of m_modules;
 * m_nRunDepth then decides whether it is released now or parked in m_unloaded until the outermost
 * Run ends.
 */
#include "engine/core/GameCore.h"

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineLog.h"
#include "engine/core/EngineMessageBox.h"
#include "engine/core/ModuleFactory.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

constexpr double LUMORA_VERSION = 1.0;

// The table's order is the load order, and so the order in which the modules tick.
struct STANDARD_MODULE {
  int nId;
  BOOL bGuarded;
};
// The resource, paint and input modules run inside the fault guard; the
// object and music modules do not.
constexpr STANDARD_MODULE STANDARD_MODULES[] = {
    {MODULE_ID_RESOURCE, TRUE}, {MODULE_ID_OBJECT, FALSE}, {MODULE_ID_PAINT, TRUE},
    {MODULE_ID_MUSIC, FALSE},   {MODULE_ID_INPUT, TRUE},
};

}  // namespace

GameCore::GameCore() : m_pClock(std::make_unique<CGameClock>()) {}

GameCore::~GameCore() {
  UnloadAllModules();
  m_unloaded.clear();
  // Pending messages are dropped: a handed-over payload is freed, any other
  // parameter belongs to its sender.
  for (MODULE_MESSAGE& message : m_pending) FreeMessagePayload(&message);
}

void GameCore::InitDefaults() {
  m_intProperties[3] = 22;
  m_intProperties[4] = 16;
  m_intProperties[5] = 14;
  m_intProperties[6] = 12;
  m_intProperties[7] = 40;
  m_intProperties[8] = 0xFFFFFF;
  m_intProperties[9] = 0x8000;
  m_intProperties[10] = 0;
  m_intProperties[11] = 0xFF0080;
  m_intProperties[16] = 0;
  m_intProperties[17] = EV_FREE_DATA;
  static const char* const s_scrollBarImages[] = {
      "ScrollBar_VertBack",   "ScrollBar_VertBtn",  "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
      "ScrollBar_VertDownBtn", "ScrollBar_HorzBack", "ScrollBar_HorzBtn",     "ScrollBar_HorzPattern",
      "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn",
  };
  // Keys run from 22 (ScrollBar_VertBack) to 31 (ScrollBar_HorzRightBtn), so the order of the
  // names matters.
  for (int i = 0; i < 10; ++i) m_stringProperties[22 + i] = s_scrollBarImages[i];
}

void GameCore::InitCore(HWND hWnd) {
  // Virtual, so it is called here: from the constructor an override in a derived class would not
  // be reached.
  InitDefaults();
  m_hWnd = hWnd;
  RestartRunLog();
  WriteRunLog("LumoraVesion:%f", LUMORA_VERSION);
  WriteRunLog("LumoraLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

int GameCore::LoadModule(std::unique_ptr<IModule> pModule, BOOL bEnable, BOOL bGuarded) {
  if (!pModule) return LUMORA_RETURN_MODULE_INITIAL_FAILD;
  int nId = pModule->GetId();
  if (GetModule(nId)) {
    // The notice carries the address of a local, which works because sending is synchronous; a
    // posted notice would outlive nId.
    if (!SendModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ID_CLASH, &nId, 0)) {
      GameLog("GameCore::LoadModule---->LUMORA_RETURN_MODULE_CRASH");
    }
    return LUMORA_RETURN_MODULE_CRASH;
  }
  // Attached before Init so that Init can reach the core. GetModule does not find the module until
  // it is appended below.
  pModule->Attach(this);
  if (!pModule->Init()) {
    if (!SendModuleMessage(MODULE_ID_ERROR, MM_NOTICE_INIT_FAILED, &nId, 0)) {
      GameLog("GameCore::LoadModule---->LUMORA_RETURN_MODULE_INITIAL_FAILD");
      GameLog("ErrorModule%s", pModule->GetName());
    }
    return LUMORA_RETURN_MODULE_INITIAL_FAILD;
  }
  if (bEnable) pModule->Enable();
  pModule->SetGuarded(bGuarded);
  // A module added during a tick is not in that tick's snapshot and first ticks in a later Run.
  m_modules.push_back(std::move(pModule));
  return LUMORA_RETURN_OK;
}

int GameCore::LoadEngineModules(IModuleFactory& factory) {
  int nLoaded = 0;
  for (const STANDARD_MODULE& standard : STANDARD_MODULES) {
    std::unique_ptr<IModule> pModule = factory.CreateModule(standard.nId);
    // A module that is missing or fails to load does not stop the rest: with one failure the
    // answer is 4.
    if (pModule && LoadModule(std::move(pModule), TRUE, standard.bGuarded) == LUMORA_RETURN_OK) ++nLoaded;
  }
  return nLoaded;
}

void GameCore::DisposeModule(std::unique_ptr<IModule> pModule) {
  if (pModule->ReleaseRef() > 0) {
    // Somebody else still counts a reference and owns it from now on.
    (void)pModule.release();
    return;
  }
  // The module's own code may still be on the call stack, so it is kept alive until the outermost
  // tick ends.
  if (m_nRunDepth > 0) {
    m_unloaded.push_back(std::move(pModule));
    return;
  }
  pModule->Release();
}

int GameCore::UnloadModule(int nModuleId) {
  const auto it = std::find_if(m_modules.begin(), m_modules.end(),
                               [nModuleId](const std::unique_ptr<IModule>& p) { return p->GetId() == nModuleId; });
  if (it == m_modules.end()) return LUMORA_RETURN_MODULE_NOT_FOUND;
  std::unique_ptr<IModule> pModule = std::move(*it);
  // Leaves the list before disposal, so code run by Release no longer finds the module through
  // GetModule.
  m_modules.erase(it);
  DisposeModule(std::move(pModule));
  return LUMORA_RETURN_OK;
}

void GameCore::UnloadAllModules() {
  while (!m_modules.empty()) UnloadModule(m_modules.front()->GetId());
}

IModule* GameCore::GetModule(int nModuleId) {
  for (const std::unique_ptr<IModule>& p : m_modules) {
    if (p->GetId() == nModuleId) return p.get();
  }
  return nullptr;
}

// Compares addresses and never dereferences pModule, so Run may ask about a module that is already
// gone.
bool GameCore::IsLoaded(const IModule* pModule) const {
  return std::any_of(m_modules.begin(), m_modules.end(),
                     [pModule](const std::unique_ptr<IModule>& p) { return p.get() == pModule; });
}

// The cast keeps the low 32 bits: after about 49.7 days, 4294967301 ms reads as 5.
DWORD GameCore::GetTime() { return m_pClock ? static_cast<DWORD>(m_pClock->GetTime()) : 0; }

void GameCore::FetchMessages(IModule* pModule) {
  CMsgRing& ring = pModule->GetRing();
  // A ring exactly at its limit is kept. The check precedes the move, so messages that arrive now
  // can exceed the limit until the next fetch.
  if (ring.GetCount() > pModule->GetQueueLimit()) {
    // Here the id itself travels as the pointer value, not the address of an int as in the other
    // notices; a receiver must not dereference it.
    SendModuleMessage(MODULE_ID_ERROR, MM_NOTICE_QUEUE_OVERFLOW,
                      reinterpret_cast<void*>(static_cast<intptr_t>(pModule->GetId())), 0);
    ring.Clear();
  }
  ring.MoveFrom(pModule->GetId(), m_pending);
}

// Fetching just before the tick lets a post reach a module later in load order within the same
// tick (resource to paint), while one to an earlier module waits for the next. Tick is called on
// disabled modules too.
void GameCore::RunModule(IModule* pModule, DWORD dwNow) {
  FetchMessages(pModule);
  pModule->Tick(dwNow);
}

void GameCore::ReportFault(IModule* pModule) {
  // Disabled first, because the message box below can let further ticks run while it is open.
  pModule->Disable();
  int nId = pModule->GetId();
  if (SendModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, &nId, 0)) return;
  char szMessage[256];
  // The name is copied now, so the log line after the box does not need pModule, which a nested
  // tick may have unloaded.
  std::snprintf(szMessage, sizeof(szMessage), "模块:<%s>因故障关闭!", pModule->GetName());
  EngineMessageBox(m_hWnd, szMessage, nullptr, FALSE);
  GameLog("%s", szMessage);
}

void GameCore::Run() {
  // Balanced even when an unguarded module lets an exception out of its tick.
  struct RunScope {
    GameCore& core;
    explicit RunScope(GameCore& c) : core(c) {
      core.Lock();
      ++core.m_nRunDepth;
    }
    ~RunScope() {
      if (--core.m_nRunDepth == 0) {
        // Moved into a local first, so that a Release which unloads modules or runs a tick cannot
        // change the vector being walked. The modules are deleted at the end of this block, still
        // under the lock.
        std::vector<std::unique_ptr<IModule>> unloaded = std::move(core.m_unloaded);
        for (std::unique_ptr<IModule>& p : unloaded) p->Release();
      }
      core.Unlock();
    }
  } scope(*this);
  const DWORD dwNow = GetTime();

  // Modules may load or unload modules while they tick: walk a snapshot and
  // skip what is no longer loaded.
  std::vector<IModule*> snapshot;
  snapshot.reserve(m_modules.size());
  for (const std::unique_ptr<IModule>& p : m_modules) snapshot.push_back(p.get());
  for (IModule* pModule : snapshot) {
    if (!IsLoaded(pModule)) continue;
    if (!pModule->IsGuarded()) {
      RunModule(pModule, dwNow);
      continue;
    }
    // Only C++ exceptions are caught; a processor fault ends the program.
    bool bFaulted = false;
    try {
      RunModule(pModule, dwNow);
    } catch (...) {
      bFaulted = true;
    }
    // A module may have unloaded itself before it threw; then there is nothing left to disable.
    if (bFaulted && IsLoaded(pModule)) ReportFault(pModule);
  }

  // Core messages that these cause to be posted are handled in the same walk.
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->nTargetModule != MODULE_ID_CORE) {
      ++it;
      continue;
    }
    // Copied and erased before handling, so a nested tick cannot handle the same message again.
    const MODULE_MESSAGE message = *it;
    it = m_pending.erase(it);
    OnCoreMessage(message.nMsg, message.pParam1, message.nParam2);
  }
}

BOOL GameCore::SendModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2) {
  return SendModuleMessage(MODULE_MESSAGE{nTarget, nMsg, pParam1, nParam2, nullptr});
}

// Bypasses m_pending, so a sent message overtakes those posted earlier. FALSE can mean an absent
// target or a refusal; the payload is freed here just in the first case.
BOOL GameCore::SendModuleMessage(MODULE_MESSAGE message) {
  if (message.nTargetModule == MODULE_ID_CORE) {
    OnCoreMessage(message.nMsg, message.pParam1, message.nParam2);
    return TRUE;
  }
  IModule* pModule = GetModule(message.nTargetModule);
  if (!pModule) {
    FreeMessagePayload(&message);
    return FALSE;
  }
  return pModule->OnMessage(message.nMsg, message.pParam1, message.nParam2) == LUMORA_RETURN_OK;
}

size_t GameCore::PostModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2) {
  return PostModuleMessage(MODULE_MESSAGE{nTarget, nMsg, pParam1, nParam2, nullptr});
}

size_t GameCore::PostModuleMessage(MODULE_MESSAGE message) {
  if (message.nTargetModule == MODULE_ID_ERROR && !GetModule(MODULE_ID_ERROR)) {
    // Nobody would ever fetch it: keeping it would only grow the list.
    GameLog("GameCore::PostModuleMessage---->notice %d dropped: no module %d", message.nMsg, MODULE_ID_ERROR);
    FreeMessagePayload(&message);
    return m_pending.size();
  }
  // Apart from the error module, an absent target's messages wait here until a module with that id
  // is loaded and fetches them.
  m_pending.push_back(message);
  return m_pending.size();
}

// For enabling, disabling and unloading, pParam1 points to an int id, which must stay valid until
// a posted message is handled. For loading it is the module itself.
void GameCore::OnCoreMessage(int nMsg, void* pParam1, intptr_t) {
  switch (nMsg) {
    case MM_ENABLE_MODULE:
    case MM_DISABLE_MODULE: {
      if (!pParam1) return;
      IModule* pModule = GetModule(*static_cast<const int*>(pParam1));
      if (!pModule) return;
      if (nMsg == MM_ENABLE_MODULE) {
        pModule->Enable();
      } else {
        pModule->Disable();
      }
      return;
    }
    case MM_LOAD_MODULE:
      // Ownership passes to LoadModule, whose result is dropped. pParam1 must have been converted
      // from an IModule*, since the cast back from void* adjusts nothing. The module still needs
      // MM_ENABLE_MODULE.
      LoadModule(std::unique_ptr<IModule>(static_cast<IModule*>(pParam1)), FALSE, TRUE);
      return;
    case MM_UNLOAD_MODULE:
      if (pParam1) UnloadModule(*static_cast<const int*>(pParam1));
      return;
    // Unknown messages are ignored, yet SendModuleMessage still answers TRUE for them.
    default:
      return;
  }
}

// A stored -1 cannot be told from an absent key.
int GameCore::GetIntProperty(int nKey) const {
  const auto it = m_intProperties.find(nKey);
  return it == m_intProperties.end() ? -1 : it->second;
}

// Null is stored as an empty text, so the key then counts as present.
void GameCore::SetStringProperty(int nKey, const char* pszText) { m_stringProperties[nKey] = pszText ? pszText : ""; }

// Setting other keys leaves the returned pointer valid, because map entries do not move.
const char* GameCore::GetStringProperty(int nKey) const {
  const auto it = m_stringProperties.find(nKey);
  return it == m_stringProperties.end() ? nullptr : it->second.c_str();
}
