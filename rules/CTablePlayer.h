// A user at a table, player or looker-on, as the table keeps him. The table
// owns the objects of its users and deletes them through the virtual
// destructor; the owner of the table may derive from this class.
#pragma once

#include "platform/WinTypes.h"

class CTablePlayer {
 public:
  virtual ~CTablePlayer() = default;
  // Whether the user has answered the table's current question; counted by
  // CTableRuleBase::CountPlayersAnswering. No one has answered by default.
  virtual BOOL IsAnswering() const { return FALSE; }

  int32_t nUserID = 0;       // > 0 for a real user
  uint32_t dwFlags = 0;      // PLAYER_FLAG_*
  int32_t nChairNO = -1;
  int32_t bLookOn = 0;       // nonzero: a looker-on
  int32_t bSitOut = 0;       // nonzero: sits out the current game
  int32_t nScore = 0;
  int32_t nDeposit = 0;      // silver
  int32_t nLevel = 0;
  int32_t nPlayMinutes = 0;
  int32_t nBoutCount = 0;    // games started with this player seated
  int32_t nReserved = 0;
  int32_t nExtraA = 0;       // two values of the user that seed his anonymous identity
  int32_t nExtraB = 0;
};

// The player's losses may be reduced.
inline constexpr uint32_t PLAYER_FLAG_LOSS_REDUCIBLE = 0x1;
