// An engine module: resources, objects, painting, sound or input. The core
// loads it, ticks it once per engine tick and hands it the messages posted
// to it; the module does its work in Update, as a rule processing its
// messages first. A module is constructed disabled and unguarded with an
// update interval of 10 ms; the core sets both flags when it loads it.
#pragma once

#include "engine/core/ModuleMessage.h"
#include "engine/core/MsgRing.h"
#include "platform/WinTypes.h"

class GameCore;

inline constexpr DWORD MODULE_FLAG_ENABLED = 0x1;
inline constexpr DWORD MODULE_FLAG_GUARDED = 0x40;

class IModule {
 public:
  IModule() = default;
  virtual ~IModule() = default;
  IModule(const IModule&) = delete;
  IModule& operator=(const IModule&) = delete;

  // One-time set-up when loaded; non-zero on success.
  virtual int Init() = 0;
  // Frees what Init made; called right before the core deletes the module.
  virtual int Release() = 0;
  // Periodic work, called by Tick.
  virtual int Update() = 0;
  virtual int GetId() = 0;
  virtual const char* GetName() = 0;
  // Answers LUMORA_RETURN_OK when it handled the message.
  virtual int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) = 0;
  // Ring size above which the core clears the ring.
  virtual unsigned GetQueueLimit() { return 8192; }
  // Runs Update when enabled and more than the interval has passed since
  // the last update (unsigned 32-bit milliseconds, so the clock may wrap).
  // Answers 0 when disabled, 1 otherwise.
  virtual int Tick(DWORD dwNow);

  void Attach(GameCore* pCore);
  int ReleaseRef() { return --m_nRefCount; }
  int GetRefCount() const { return m_nRefCount; }
  GameCore* GetCore() { return m_pCore; }

  void SetInterval(DWORD dwMs) { m_dwInterval = dwMs; }
  DWORD GetInterval() const { return m_dwInterval; }
  DWORD GetLastTick() const { return m_dwLastUpdate; }

  void Enable() { m_dwFlags |= MODULE_FLAG_ENABLED; }
  void Disable() { m_dwFlags &= ~MODULE_FLAG_ENABLED; }
  BOOL IsEnabled() const { return (m_dwFlags & MODULE_FLAG_ENABLED) != 0; }
  void SetGuarded(BOOL bGuarded);
  BOOL IsGuarded() const { return (m_dwFlags & MODULE_FLAG_GUARDED) != 0; }
  DWORD GetFlags() const { return m_dwFlags; }

  // The core's operations of the same names; nothing without a core (a
  // handed-over payload is freed then).
  IModule* GetModule(int nModuleId);
  BOOL SendModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2);
  BOOL SendModuleMessage(MODULE_MESSAGE message);
  template <typename T, typename D>
  BOOL SendModuleMessage(int nTarget, int nMsg, std::unique_ptr<T, D> pPayload, intptr_t nParam2 = 0) {
    return SendModuleMessage(MakeOwnedMessage(nTarget, nMsg, std::move(pPayload), nParam2));
  }
  size_t PostModuleMessage(int nTarget, int nMsg, void* pParam1, intptr_t nParam2);
  size_t PostModuleMessage(MODULE_MESSAGE message);
  template <typename T, typename D>
  size_t PostModuleMessage(int nTarget, int nMsg, std::unique_ptr<T, D> pPayload, intptr_t nParam2 = 0) {
    return PostModuleMessage(MakeOwnedMessage(nTarget, nMsg, std::move(pPayload), nParam2));
  }

  // Delivers every message in the ring to OnMessage (which takes over
  // handed-over payloads), then clears it.
  // Messages that a handler posts go to the core, not into this ring.
  void ProcessMessages();

  CMsgRing& GetRing() { return m_ring; }

 private:
  int m_nRefCount = 0;
  DWORD m_dwInterval = 10;
  DWORD m_dwLastUpdate = 0;
  DWORD m_dwFlags = 0;
  CMsgRing m_ring;
  GameCore* m_pCore = nullptr;
};
