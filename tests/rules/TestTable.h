// A table whose game rules are the test's: the score and silver changes of a
// game, and whether the start countdown is on.
#pragma once

#include "rules/CTableRuleBase.h"

#include <cstring>
#include <memory>

struct PlayerSpec {
  int nUserID;
  int nChairNO;
  int nScore;
  int nDeposit;
};

class TestTable : public CTableRuleBase {
 public:
  explicit TestTable(int nChairCount = 5, DWORD dwOptions = 0, int nTableNO = 3, int nRoomID = 77)
      : CTableRuleBase(nRoomID, nTableNO, 1, nChairCount, dwOptions, 0, 3) {}

  int CalcChairScores(const GAME_RESULT*, int, int* pScoreChanges, int* pDepositChanges) override {
    std::memcpy(pScoreChanges, nScoreChanges, sizeof nScoreChanges);
    std::memcpy(pDepositChanges, nDepositChanges, sizeof nDepositChanges);
    return 0;
  }
  BOOL IsCountdownEnabled() const override { return bCountdown; }
  void GetLeavePenalty(int, int* pPenalty, int* pScoreChange, int* pDepositChange) override {
    *pPenalty = 1;
    *pScoreChange = nLeaveScore;
    *pDepositChange = nLeaveDeposit;
  }

  // Settlement steps run on the parameters of a started game.
  void SetParams(const START_PARAMS& params) { m_StartParams = params; }
  void SetBaseDeposit(int n) { m_nBaseDeposit = n; }
  void SetDepositGame(BOOL b) { m_bDepositGame = b; }

  int Seat(const PlayerSpec& spec) {
    auto p = std::make_unique<CTablePlayer>();
    p->nUserID = spec.nUserID;
    p->nChairNO = spec.nChairNO;
    p->nScore = spec.nScore;
    p->nDeposit = spec.nDeposit;
    return SeatPlayer(std::move(p));
  }

  int nScoreChanges[MAX_CHAIRS] = {};
  int nDepositChanges[MAX_CHAIRS] = {};
  int nLeaveScore = 0;
  int nLeaveDeposit = 0;
  BOOL bCountdown = FALSE;
};

// Parameters under which every check passes.
inline START_PARAMS OpenStartParams() {
  START_PARAMS params{};
  params.nDepositBase = 1;
  params.nMinScore = -1000000;
  params.nMaxScore = 1000000;
  params.nMaxPlayerBouts = 1000;
  params.nMaxTableBouts = 1000;
  return params;
}
