// Whole hands played through the rule classes alone: the deal, throws and
// passes until the table finds the end of the hand, then the scores and the
// result record. The pre-play phases belong to the game's classes, so the
// test buys the 3s round (variant A), sets the roles and starts play itself.
#include <gtest/gtest.h>

#include "tests/rules/GameTableFixture.h"
#include "tests/rules/TestTable.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>

namespace {

constexpr int VALUE_OF_THREE = 2;

class WholeHandTest : public GameTableTest {
 protected:
  void Seat(GameTableForTest& table) {
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      auto player = std::make_unique<CTablePlayer>();
      player->nUserID = 500 + c;
      player->nChairNO = c;
      player->nScore = 1000;
      ASSERT_EQ(table.SeatPlayer(std::move(player)), c + 1);
    }
  }

  static std::vector<int> Hand(GameTableForTest& table, int nChairNO) {
    int nIds[HAND_LIST_CARDS];
    const int nCount = table.GetChairCards(nChairNO, nIds);
    return std::vector<int>(nIds, nIds + nCount);
  }

  // Variant A lets a 3 go only as a chair's last card: every chair gets one,
  // as the buying of the 3s would leave them.
  static void SpreadThrees(GameTableForTest& table) {
    std::vector<int> threes;
    std::vector<int> owners;
    for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
      if (card.nCardID >= 0 && card.nValue == VALUE_OF_THREE) {
        threes.push_back(card.nCardID);
        owners.push_back(card.nChairNO);
      }
    }
    ASSERT_EQ(threes.size(), 5u);
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      if (owners[c] != c) {
        ASSERT_TRUE(table.MoveCard(owners[c], c, threes[c]));
      }
    }
  }

  // The throws a chair may try, weakest first: when leading, every card of
  // one value, or one card of the 2s and jokers; when following, as many
  // cards of one value as the last throw holds.
  static std::vector<std::vector<int>> Candidates(GameTableForTest& table, int nChairNO) {
    const std::vector<int> hand = Hand(table, nChairNO);
    std::map<int, std::vector<int>> byRank;
    for (int nCardID : hand) byRank[RuleCardRank(nCardID, 1) * 1000 + (nCardID == table.GetSpecialCard())].push_back(nCardID);
    std::vector<std::vector<int>> candidates;
    const int nLast = table.GetLastThrow()->nChairNO;
    const int nNeed = table.GetLastThrow()->unite.nCardCount;
    for (const auto& [nRank, ids] : byRank) {
      if (nLast == -1) {
        if (nRank / 1000 < CARD_RANK_MAIN) candidates.push_back(ids);
        candidates.push_back({ids[0]});
      } else if (static_cast<int>(ids.size()) >= nNeed) {
        candidates.emplace_back(ids.begin(), ids.begin() + nNeed);
      }
    }
    candidates.push_back(hand);  // a whole hand of 6s, in variant B
    return candidates;
  }

  // The table's books agree: the value counts with the records, the cards
  // in hand, on the table and played out with the deck; no place is given
  // twice.
  static void CheckConsistent(GameTableForTest& table, const char* pszWhen) {
    int nInHand = 0;
    int nOut = 0;
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      int nCounts[CARD_VALUE_COUNT] = {};
      for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
        if (card.nCardID >= 0 && card.nState == CARD_STATE_IN_HAND && card.nChairNO == c) ++nCounts[card.nValue];
      }
      ASSERT_TRUE(std::equal(nCounts, nCounts + CARD_VALUE_COUNT, table.ValueCounts(c))) << pszWhen << " chair " << c;
      nInHand += table.GetChairCardCount(c);
    }
    for (const CARD_RECORD& card : table.GetGameInfo()->cards) {
      nOut += card.nCardID >= 0 && (card.nState == CARD_STATE_THROWN || card.nState == CARD_STATE_RETIRED);
    }
    ASSERT_EQ(nInHand + nOut, table.GetDeckSize()) << pszWhen;
    std::set<int> places;
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      const int nPlace = table.GetPlace(c);
      if (nPlace == 0) continue;
      ASSERT_TRUE(nPlace >= 1 && nPlace <= 5) << pszWhen;
      ASSERT_TRUE(places.insert(nPlace).second) << pszWhen << " place " << nPlace << " twice";
    }
  }

  // Plays one hand to its end; the number of throws.
  int PlayHand(GameTableForTest& table) {
    int nThrows = 0;
    for (int nStep = 0; nStep < 5000; ++nStep) {
      const int nChairNO = table.GetCurrentChair();
      EXPECT_GT(table.GetChairCardCount(nChairNO), 0) << "the turn reached a chair without cards";
      bool bThrown = false;
      for (const std::vector<int>& ids : Candidates(table, nChairNO)) {
        CARDS_THROW cardsThrow = MakeThrow(nChairNO, ids);
        if (!table.ValidateThrow(cardsThrow)) continue;
        const int nBefore = table.GetChairCardCount(nChairNO);
        table.ApplyThrow(cardsThrow);
        const BOOL bOver = table.AfterThrow(cardsThrow);
        ++nThrows;
        m_nCatches += cardsThrow.bCaught;
        bThrown = true;
        EXPECT_EQ(table.GetChairCardCount(nChairNO), nBefore - static_cast<int>(ids.size()));
        if (cardsThrow.nPlace != 0) {
          EXPECT_EQ(table.GetPlace(nChairNO), cardsThrow.nPlace);
        }
        CheckConsistent(table, "after a throw");
        if (bOver) {
          EXPECT_EQ(cardsThrow.nNextChair, nChairNO);
          if (table.IsRuleB()) {
            EXPECT_EQ(cardsThrow.nCaughtPlace, THROW_HAND_OVER_MARK);
          }
          return nThrows;
        }
        EXPECT_EQ(cardsThrow.nNextChair, table.GetCurrentChair());
        break;
      }
      if (bThrown) continue;
      CARDS_PASS pass = MakePass(nChairNO);
      EXPECT_TRUE(table.ValidatePass(pass)) << "a leading chair found no throw";
      if (!table.ValidatePass(pass)) return nThrows;
      table.ApplyPass(pass);
      table.AfterPass(pass);
      EXPECT_EQ(pass.nNextChair, table.GetCurrentChair());
      CheckConsistent(table, "after a pass");
    }
    ADD_FAILURE() << "the hand did not end";
    return nThrows;
  }

  int m_nCatches = 0;
};

TEST_F(WholeHandTest, PlaysHandsOfBothVariantsToTheirScores) {
  const struct {
    bool bRuleB;
    int nEmperor;
    int nGuard;
    int nGameType;
  } cases[] = {{false, 0, 2, 1}, {false, 3, 3, 3}, {false, 1, 1, 4}, {true, 4, 1, 2}, {true, 2, 2, 3}, {true, 0, 0, 4}};
  int nCatches[2] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bRuleB ? "B" : "A") + " type " + std::to_string(c.nGameType));
    GameTableForTest table(12, 3);
    Seat(table);
    table.SetRoomTypeFlags(c.bRuleB ? ROOM_TYPE_RULE_B : 0);
    int nFirstPlace = -1;
    for (int nHand = 0; nHand < 2; ++nHand) {
      int nChairNO = -1;
      ASSERT_EQ(table.CheckStartGame(&nChairNO, OpenStartParams()), START_OK);
      if (nHand > 0) {
        EXPECT_EQ(table.GetBanker(), nFirstPlace) << "the first finisher leads the next hand";
      }
      for (int ch = 0; ch < GAME_CHAIRS; ++ch) {
        ASSERT_EQ(table.GetChairCardCount(ch), table.GetCardsPerChair());
      }
      if (!c.bRuleB) SpreadThrees(table);
      table.SetGameRoles(c.nEmperor, c.nGuard, c.nGameType);
      ASSERT_TRUE(table.StartPlay());
      CheckConsistent(table, "after the deal");
      EXPECT_GT(PlayHand(table), 0);

      std::array<int, GAME_CHAIRS> places;
      for (int ch = 0; ch < GAME_CHAIRS; ++ch) places[ch] = table.GetPlace(ch);
      std::array<int, GAME_CHAIRS> sorted = places;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::array<int, GAME_CHAIRS>{1, 2, 3, 4, 5}));
      nFirstPlace = table.FindChairByPlace(1);

      GAME_TABLE_RESULT result{};
      ASSERT_TRUE(table.EndGame(&result.base, sizeof result, 0, FALSE, nullptr));
      int nScoreSum = 0;
      int nCardsLeft = 0;
      for (int ch = 0; ch < GAME_CHAIRS; ++ch) {
        nScoreSum += result.base.nScoreChange[ch];
        nCardsLeft += result.nHandCount[ch];
        EXPECT_EQ(result.nHandCount[ch], table.GetChairCardCount(ch));
        EXPECT_EQ(result.nPlaces[ch], places[ch]);
        EXPECT_EQ(result.nMarks[ch] == 1, table.GetOutcome() != 0 && result.base.nScoreChange[ch] > 0);
      }
      EXPECT_EQ(nScoreSum, 0) << "points change hands, none are made";
      EXPECT_EQ(result.nGameType, c.nGameType);
      EXPECT_EQ(result.nEmperorChair, c.nEmperor);
      EXPECT_EQ(result.nMultiplier, 1);
      EXPECT_GE(result.nResult, 0);
      EXPECT_EQ(std::accumulate(result.nHandCount, result.nHandCount + GAME_CHAIRS, 0), nCardsLeft);
      if (c.bRuleB) {
        EXPECT_EQ(table.GetRole(c.nEmperor), c.nEmperor == c.nGuard ? ROLE_EMPEROR_ALONE : ROLE_EMPEROR);
      }
      ASSERT_TRUE(table.OnGameFinished(&result.base, sizeof result));
      EXPECT_EQ(table.GetStatus(), 0u);
    }
    nCatches[c.bRuleB] += m_nCatches;
    m_nCatches = 0;
  }
  EXPECT_GT(nCatches[0], 0) << "variant A hands catch chairs left with one card";
  EXPECT_EQ(nCatches[1], 0) << "variant B catches no one";
}

}  // namespace
