// A game table on the rule tests' fixture (a folder of its own for the
// settings file and the daily log, a fake clock, a fixed random source), and
// helpers that arrange hands and build throws and passes.
#pragma once

#include <gtest/gtest.h>

#include "net/BrxLog.h"
#include "platform/Profile.h"
#include "rules/CGameTable.h"
#include "tests/support/LocalTime.h"
#include "tests/support/RuleFixture.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

// The test's table: the owner's side of the rule base is reachable.
class GameTableForTest : public CGameTable {
 public:
  using CGameTable::CGameTable;
  void SetBoutCount(int n) { m_nBoutCount = n; }
  void SetBaseScore(int n) { m_nBaseScore = n; }
  void SetFirstBout(int n) { m_nFirstBout = n; }
  const int* ValueCounts(int nChairNO) const { return m_nValueCounts[nChairNO]; }
  // The end of a hand as the play would leave it.
  void SetPlaces(const std::array<int, GAME_CHAIRS>& places) {
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      m_nPlaces[c] = GetGameInfo()->nPlaces[c] = places[c];
      GetGameInfo()->bFinished[c] = places[c] != 0;
    }
  }
  void SetCaught(int nChairNO, int nCatcher) {
    m_Caught[nChairNO].bCaught = 1;
    m_Caught[nChairNO].nCatcher = nCatcher;
  }
  void SetResult(int nResult) { m_nResult = nResult; }
};

class GameTableTest : public RuleTest {
 protected:
  void SetUp() override { m_clock.SetLocalTime(MakeLocalTime(2026, 12, 17, 20)); }
  void TearDown() override { BrxCloseLog(); }

  static void WriteSetting(const char* pszSection, const char* pszKey, int nValue) {
    ASSERT_TRUE(WritePrivateProfileString(pszSection, pszKey, std::to_string(nValue).c_str(),
                                          CGameTable::GetIniPath().c_str()));
  }

  // The lines the table logged, each without its date, time and CR LF.
  std::vector<std::string> LoggedLines() const {
    std::istringstream in(m_folder.Read("Game20261217.log"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.size() > 22 ? line.substr(22) : line);
    }
    return lines;
  }

  // Deals a hand of the variant and starts play with the banker to lead.
  void Deal(GameTableForTest& table, bool bRuleB) {
    table.SetRoomTypeFlags(bRuleB ? ROOM_TYPE_RULE_B : 0);
    table.SetBoutCount(1);
    table.CreateGameInfo();
    table.DealCards();
    table.OnGameRunning();
    table.StartPlay();
  }

  // Gives each chair exactly the ids (cards of the dealt deck); the rest of
  // the deck is played out.
  static void SetHands(GameTableForTest& table, const std::array<std::vector<int>, GAME_CHAIRS>& hands) {
    for (CARD_RECORD& card : table.GetGameInfo()->cards) {
      if (card.nCardID >= 0 && card.nState == CARD_STATE_IN_HAND) {
        table.SetCardState(card.nCardID, card.nChairNO, CARD_STATE_RETIRED);
      }
    }
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      for (int nCardID : hands[c]) ASSERT_TRUE(table.SetCardState(nCardID, c, CARD_STATE_IN_HAND)) << nCardID;
    }
  }

  static CARDS_THROW MakeThrow(int nChairNO, const std::vector<int>& ids) {
    CARDS_THROW cardsThrow{};
    cardsThrow.nChairNO = nChairNO;
    cardsThrow.unite.nType = UNITE_PAIR;
    cardsThrow.unite.nCardCount = static_cast<int32_t>(ids.size());
    for (int& nCardID : cardsThrow.unite.nCardIDs) nCardID = -1;
    for (size_t i = 0; i < ids.size() && i < UNITE_MAX_CARDS; ++i) cardsThrow.unite.nCardIDs[i] = ids[i];
    return cardsThrow;
  }

  static CARDS_PASS MakePass(int nChairNO) {
    CARDS_PASS pass{};
    pass.nChairNO = nChairNO;
    return pass;
  }

  // Validates and plays a throw; the answer of AfterThrow.
  static BOOL Play(GameTableForTest& table, int nChairNO, const std::vector<int>& ids) {
    CARDS_THROW cardsThrow = MakeThrow(nChairNO, ids);
    EXPECT_TRUE(table.ValidateThrow(cardsThrow)) << "chair " << nChairNO;
    table.ApplyThrow(cardsThrow);
    return table.AfterThrow(cardsThrow);
  }

  static void Pass(GameTableForTest& table, int nChairNO) {
    CARDS_PASS pass = MakePass(nChairNO);
    EXPECT_TRUE(table.ValidatePass(pass)) << "chair " << nChairNO;
    table.ApplyPass(pass);
    table.AfterPass(pass);
  }
};
