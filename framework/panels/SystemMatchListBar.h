// CSystemMatchListBar: the side panel's match bar, named "MatchListBar":
// the match name, my character picture, my rank and the players left as
// digit images, a status line (the running match clock with the hand
// number, or the sign-up count) and the scrolling standings. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <string>

class CBoardObject;
class CMatchList;
class CNumberObject;

// The clock's tick, sent to the bar itself every second.
inline constexpr int MATCH_BAR_EV_TICK = 80000001;

// The status line of the running clock after nElapsed seconds; the hand
// number is 0 without a match player record of mine.
std::string MatchClockText(int nElapsed, int nHand);
// The per-byte width of the match name on a board of that width.
int MatchNameByteWidth(int nBoardWidth, size_t nNameBytes);

class CSystemMatchListBar : public CCompositeObject {
 public:
  CSystemMatchListBar() = default;
  ~CSystemMatchListBar() override = default;

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Layout();
  virtual void RefreshList();
  virtual void PlaceRankDigits();
  virtual void ShowMatchName();
  virtual void ShowMyCharacter();
  virtual void StartClock();
  virtual void StopClock();
  virtual void ResumeClock();
  virtual void OnClockTick();
  virtual void ShowSignUpCount(int nCount);

  CMatchList* GetList() { return m_pList; }
  CNumberObject* GetRankDigits() { return m_pRank; }
  CNumberObject* GetRestDigits() { return m_pRest; }
  CEngineObject* GetDivision() { return m_pDivision; }
  CBoardObject* GetStatusBoard() { return m_pStatus; }
  CBoardObject* GetNameBoard() { return m_pName; }
  int GetElapsed() const { return m_nElapsed; }
  uint64_t GetClockHandle() const { return m_qwClock; }

 private:
  void RunClock();

  CMatchList* m_pList = nullptr;
  CNumberObject* m_pRank = nullptr;
  CNumberObject* m_pRest = nullptr;
  CEngineObject* m_pDivision = nullptr;
  CBoardObject* m_pCharacter = nullptr;
  CBoardObject* m_pName = nullptr;
  CBoardObject* m_pStatus = nullptr;
  uint64_t m_qwClock = 0;
  int m_nElapsed = 0;
};
