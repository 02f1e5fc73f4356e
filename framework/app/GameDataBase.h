// The game's data holder as the framework sees it: the game supplies the
// pure operations; the framework itself reads only the base silver of the
// current table, and keeps two fields of its own for the exit flow.
#pragma once

#include "platform/WinTypes.h"

class CGameDataBase {
 public:
  CGameDataBase() = default;
  virtual ~CGameDataBase() = default;
  CGameDataBase(const CGameDataBase&) = delete;
  CGameDataBase& operator=(const CGameDataBase&) = delete;

  // The base silver of the current table, compared with by the silver notice.
  virtual int GetBaseSilver() = 0;

  // Clears the exit-request count and the tick of my last exit request.
  virtual void Reset() {
    m_nExitRequestCount = 0;
    m_dwExitRequestTick = 0;
  }

  // The forced exit is offered only while this is at most 1 (CanForceExit).
  int m_nExitRequestCount = 0;
  // GetTickCount of my last exit request; 0 when none.
  DWORD m_dwExitRequestTick = 0;
};
