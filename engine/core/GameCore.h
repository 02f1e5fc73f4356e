// The heart of the engine, one per engine window. It keeps the loaded
// modules in load order and runs them once per tick under its lock, carries
// posted module messages until their receiver fetches them, owns the
// engine's clock and holds the engine-wide integer and text properties.
// It reports its start in the run log and module failures in the daily log.
//
// Only the engine window's thread calls it. The lock is re-entrant: a modal
// box opened inside a tick lets further ticks run on the same thread.
#pragma once

#include "engine/core/EngineLock.h"
#include "engine/core/GameClock.h"
#include "engine/core/IModule.h"
#include "engine/core/ModuleMessage.h"
#include "platform/WinTypes.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IModuleFactory;

class GameCore {
 public:
  // Makes and starts the clock; no property has a value until InitCore.
  GameCore();
  virtual ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // Fills the default properties, keeps the window (0 when there is none)
  // and restarts the run log with the engine's version and build lines.
  void InitCore(HWND hWnd = 0);
  virtual void InitDefaults();

  // Takes the module. LUMORA_RETURN_OK, or LUMORA_RETURN_MODULE_CRASH (the
  // id is loaded already) or LUMORA_RETURN_MODULE_INITIAL_FAILD (Init
  // failed, or no module); on failure the module is deleted.
  int LoadModule(std::unique_ptr<IModule> pModule, BOOL bEnable, BOOL bGuarded);
  // Makes the five standard modules through the factory and loads them in
  // id order, all enabled; the resource, paint and input modules guarded.
  // Answers how many were loaded.
  int LoadEngineModules(IModuleFactory& factory);
  // LUMORA_RETURN_OK or LUMORA_RETURN_MODULE_NOT_FOUND. Messages pending
  // for the module stay pending. During a tick the module is released and
  // deleted when the outermost tick ends, never under its own feet.
  int UnloadModule(int nModuleId);
  void UnloadAllModules();
  // The first loaded module with that id, in load order; null when none.
  IModule* GetModule(int nModuleId);
  size_t GetModuleCount() const { return m_modules.size(); }

  // The clock's milliseconds as a 32-bit count that wraps.
  DWORD GetTime();
  // One tick: under the lock, read the time once, for every module in load
  // order move its pending messages into its ring and tick it (guarded
  // modules inside a handler that disables a module that throws), then
  // handle the messages addressed to the core.
  void Run();

  // Target MODULE_ID_CORE: handled at once, TRUE. Otherwise TRUE exactly
  // when the loaded target's OnMessage answered LUMORA_RETURN_OK; a target
  // that is not loaded answers FALSE and frees a handed-over payload.
  BOOL SendModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2);
  BOOL SendModuleMessage(MODULE_MESSAGE message);
  template <typename T, typename D>
  BOOL SendModuleMessage(int nTarget, int nMsg, std::unique_ptr<T, D> pPayload, intptr_t nParam2 = 0) {
    return SendModuleMessage(MakeOwnedMessage(nTarget, nMsg, std::move(pPayload), nParam2));
  }
  // Appends to the pending list and answers its length. Notices to the
  // error module, which is never loaded, go to the daily log instead (and
  // a handed-over payload is freed).
  size_t PostModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2);
  size_t PostModuleMessage(MODULE_MESSAGE message);
  template <typename T, typename D>
  size_t PostModuleMessage(int nTarget, int nMsg, std::unique_ptr<T, D> pPayload, intptr_t nParam2 = 0) {
    return PostModuleMessage(MakeOwnedMessage(nTarget, nMsg, std::move(pPayload), nParam2));
  }
  void OnCoreMessage(int nMsg, void* pParam1, intptr_t nParam2);
  // Checks the module's ring against its limit, then moves its pending
  // messages into the ring.
  void FetchMessages(IModule* pModule);
  size_t GetPendingCount() const { return m_pending.size(); }

  // Engine-wide settings by key: integers 3 to 17 (font sizes, colours, the
  // system event), texts 22 to 31 (scroll-bar image names); the framework
  // keeps its layout metrics under 50007 to 50021.
  void SetIntProperty(int nKey, int nValue) { m_intProperties[nKey] = nValue; }
  // -1 when absent.
  int GetIntProperty(int nKey) const;
  void SetStringProperty(int nKey, const char* pszText);
  // The stored text, valid until the key is set again; null when absent.
  const char* GetStringProperty(int nKey) const;

  void Lock() { m_lock.Lock(); }
  void Unlock() { m_lock.Unlock(); }
  int GetLockDepth() const { return m_lock.GetDepth(); }
  HWND GetHwnd() const { return m_hWnd; }

 private:
  void RunModule(IModule* pModule, DWORD dwNow);
  void ReportFault(IModule* pModule);
  bool IsLoaded(const IModule* pModule) const;
  void DisposeModule(std::unique_ptr<IModule> pModule);

  std::unique_ptr<CGameClock> m_pClock;
  std::vector<std::unique_ptr<IModule>> m_modules;
  std::list<MODULE_MESSAGE> m_pending;
  CEngineLock m_lock;
  std::map<int, int> m_intProperties;
  std::map<int, std::string> m_stringProperties;
  HWND m_hWnd = 0;

  int m_nRunDepth = 0;
  // Modules unloaded during a tick, released when the outermost tick ends.
  std::vector<std::unique_ptr<IModule>> m_unloaded;
};
