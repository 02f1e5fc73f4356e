/*
 * Checks what a finished hand is worth and when a hand is finished. The score tests deal, set
 * roles, places and result directly and let the table compute; Calc reads the points from the game
 * data block, and the full result record adds base score, multiplier and history. The hand-end
 * tests arrange cards and take throws and passes through validate, apply and after, or ask whether
 * the hand is over. Roles and places go in after Deal, because Deal creates a new game block.
 * Emperor and guard are the royals, the other chairs the rebels.
 */
#include <gtest/gtest.h>

#include "tests/rules/CardsForTest.h"
#include "tests/rules/GameTableFixture.h"

#include <cstring>

namespace {

using Scores = std::array<int, GAME_CHAIRS>;

class ScoreTest : public GameTableTest {
 protected:
  // The points of a finished hand with the emperor on chair 0 and the guard
  // on chair 1 (or none), the places given.
  // pnOutcome, when given, receives who won: 1 the emperor's side, 2 the
  // others, 0 even.
  Scores ScoresOf(bool bRuleB, int nGameType, int nGuard, const Scores& places, int nResult = 1,
                  int* pnOutcome = nullptr) {
    GameTableForTest table(7, 1);
    Deal(table, bRuleB);
    table.SetGameRoles(0, nGuard, nGameType);
    table.SetPlaces(places);
    table.SetResult(nResult);
    const Scores scores = Calc(table);
    if (pnOutcome != nullptr) *pnOutcome = table.GetOutcome();
    return scores;
  }
  static Scores Calc(GameTableForTest& table) {
    // The block is read as eight 32-bit numbers: the points of five chairs and three further
    // entries that have to stay 0. memcpy reads them without relying on the alignment of the byte
    // array.
    BYTE gameData[32] = {};
    table.CalcGameResult(nullptr, 0, 0, gameData);
    int32_t nPoints[8];
    std::memcpy(nPoints, gameData, sizeof nPoints);
    EXPECT_EQ(nPoints[5] | nPoints[6] | nPoints[7], 0);
    return {nPoints[0], nPoints[1], nPoints[2], nPoints[3], nPoints[4]};
  }
};

TEST_F(ScoreTest, ScoresEachVariantAndGameType) {
  // In variant A with a guard, each rebel gets the place points of all rebels added up (4, 2, 0,
  // -2, -4 for places 1 to 5): places 1, 2, 3 give 6, and the two royals carry the 18 as -9 each.
  // Type 1 doubles this. In variant B the emperor takes two shares and the guard one, as in 6 and
  // 3 against -3 for each rebel. Every row sums to 0.
  const struct {
    const char* pszCase;
    bool bRuleB;
    int nGameType;
    int nGuard;
    Scores places;
    Scores scores;
    int nResult;
    int nOutcome;
  } cases[] = {
      {"A2 rebels first to third", false, 2, 1, {4, 5, 1, 2, 3}, {-9, -9, 6, 6, 6}, 1, 2},
      {"A1 rebels first to third, doubled", false, 1, 1, {4, 5, 1, 2, 3}, {-18, -18, 12, 12, 12}, 1, 2},
      {"A2 rebels third to fifth", false, 2, 1, {1, 2, 3, 4, 5}, {9, 9, -6, -6, -6}, 1, 1},
      {"A2 even", false, 2, 1, {1, 5, 2, 3, 4}, {0, 0, 0, 0, 0}, 1, 0},
      {"A3 emperor first", false, 3, 0, {1, 2, 3, 4, 5}, {48, -12, -12, -12, -12}, 1, 1},
      {"A3 emperor third", false, 3, 0, {3, 1, 2, 4, 5}, {-48, 12, 12, 12, 12}, 1, 2},
      {"A4 emperor first", false, 4, 0, {1, 2, 3, 4, 5}, {24, -6, -6, -6, -6}, 1, 1},
      {"A4 emperor second", false, 4, 0, {2, 1, 3, 4, 5}, {0, 0, 0, 0, 0}, 1, 0},
      {"A4 emperor last", false, 4, 0, {5, 1, 2, 3, 4}, {-24, 6, 6, 6, 6}, 1, 2},
      {"B2 emperor first, guard second", true, 2, 1, {1, 2, 3, 4, 5}, {6, 3, -3, -3, -3}, 1, 1},
      {"B1 emperor first, guard second", true, 1, 1, {1, 2, 3, 4, 5}, {12, 6, -6, -6, -6}, 1, 1},
      {"B2 royals last", true, 2, 1, {5, 4, 1, 2, 3}, {-6, -3, 3, 3, 3}, 0, 2},
      {"B3 emperor first", true, 3, 0, {1, 2, 3, 4, 5}, {24, -6, -6, -6, -6}, 0, 1},
      {"B3 emperor second", true, 3, 0, {2, 1, 3, 4, 5}, {0, 0, 0, 0, 0}, 3, 0},
      {"B4 emperor fourth", true, 4, 0, {4, 1, 2, 3, 5}, {-12, 3, 3, 3, 3}, 1, 2},
      {"B without a settled result", true, 2, 1, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, -1, 0},
      {"no game type", false, 0, 1, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, 1, 0},
  };
  for (const auto& c : cases) {
    int nOutcome = -1;
    EXPECT_EQ(ScoresOf(c.bRuleB, c.nGameType, c.nGuard, c.places, c.nResult, &nOutcome), c.scores) << c.pszCase;
    EXPECT_EQ(nOutcome, c.nOutcome) << c.pszCase;
  }
}

TEST_F(ScoreTest, CaughtChairPaysItsCatcherOnlyAcrossSides) {
  GameTableForTest table;
  Deal(table, false);
  table.SetGameRoles(0, 1, 2);
  table.SetPlaces({1, 2, 3, 5, 4});
  table.SetCaught(3, 0);  // a rebel caught by the emperor
  table.SetCaught(4, 2);  // a rebel caught by a rebel
  // Rebel places 3, 5, 4 give 0 - 4 - 2 = -6, so the royals have 9 each. The catch across sides
  // moves 2 points from chair 3 to chair 0; the catch between rebels moves none, and the result
  // record below does not report it.
  EXPECT_EQ(Calc(table), (Scores{9 + 2, 9, -6, -6 - 2, -6}));
  GAME_TABLE_RESULT result{};
  table.SetBaseScore(1);
  ASSERT_TRUE(table.FillGameResult(&result.base, sizeof result, 0));
  EXPECT_EQ(result.bCaught[3], 1);
  EXPECT_EQ(result.bCaught[4], 0);
}

TEST_F(ScoreTest, DoubleScoreRoomMultipliesOnlyTheWinners) {
  // Winners get 9 x 2 = 18 while losers still pay 6, so the points of such a room no longer sum to
  // 0. Each ScoresOf builds a new table and so meets the setting as it stands then.
  WriteSetting("IsDoubleScoreRoom", "7", 1);
  WriteSetting("DoubleScore", "TwoBouts", 2);
  EXPECT_EQ(ScoresOf(false, 2, 1, {1, 2, 3, 4, 5}), (Scores{18, 18, -6, -6, -6}));
  WriteSetting("IsDoubleScoreRoom", "7", 0);
  EXPECT_EQ(ScoresOf(false, 2, 1, {1, 2, 3, 4, 5}), (Scores{9, 9, -6, -6, -6}));
}

TEST_F(ScoreTest, PlacePointsAreZeroOutsideTheFivePlaces) {
  const int nExpected[] = {0, 4, 2, 0, -2, -4, 0};
  for (int nPlace = 0; nPlace <= 6; ++nPlace) EXPECT_EQ(CGameTable::GetPlacePoints(nPlace), nExpected[nPlace]);
  EXPECT_EQ(CGameTable::GetPlacePoints(-1), 0);
}

TEST_F(ScoreTest, ResultRecordCarriesTheHandAndTheSettlement) {
  WriteSetting("IsDoubleScoreRoom", "7", 1);
  WriteSetting("DoubleScore", "TwoBouts", 3);
  // The shown base score of 40 comes from the settings, while the points are multiplied by the
  // table's own base score of 10.
  WriteSetting("basescore", "7", 40);
  GameTableForTest table(7, 1);
  Deal(table, false);
  table.SetBaseScore(10);
  table.SetGameRoles(2, 4, 1);
  table.SetPlaces({3, 4, 1, 5, 2});
  table.SetResult(1);
  GAME_TABLE_RESULT result;
  std::memset(&result, 0x5a, sizeof result);
  EXPECT_FALSE(table.FillGameResult(&result.base, sizeof result - 1, 0));
  std::memset(&result, 0, sizeof result);
  ASSERT_TRUE(table.EndGame(&result.base, sizeof result, 0, FALSE, nullptr));
  // Rebels 0, 1, 3 at places 3, 4, 5: c = 2 x (0 - 2 - 4) = -12; royals +18.
  const Scores points = {-12, -12, 18 * 3, -12, 18 * 3};
  for (int c = 0; c < GAME_CHAIRS; ++c) {
    // Chair 2 wins 18 x 3 x 10 = 540 and chair 3 loses 12 x 10 = 120: the multiplier of 3 touches
    // only the royals' points.
    EXPECT_EQ(result.base.nScoreChange[c], points[c] * 10) << c;
    EXPECT_EQ(result.nMarks[c], c == 2 || c == 4 ? 1 : 2) << c;
    EXPECT_EQ(result.nPlaces[c], (Scores{3, 4, 1, 5, 2})[c]);
    EXPECT_EQ(result.nHandCount[c], 41);
    EXPECT_EQ(std::memcmp(result.nInitialHands[c], table.GetInitialHand(c), sizeof result.nInitialHands[c]), 0);
    EXPECT_EQ(result.nRoleEntries[c], c == 2 ? 5 : c == 4 ? 1 : 0) << c;
    EXPECT_EQ(result.nSides[c], c == 2 ? 0 : c == 4 ? 1 : 2) << c;
    EXPECT_EQ(result.nWinStreaks[c], c == 2 || c == 4 ? 1 : 0) << c;
  }
  EXPECT_EQ(result.nChairTotal, 5);
  EXPECT_EQ(result.nResult, 1);
  EXPECT_EQ(result.nMultiplier, 3);
  EXPECT_EQ(result.nGameType, 1);
  EXPECT_EQ(result.nEmperorChair, 2);
  EXPECT_EQ(result.nGuardChair, 4);
  EXPECT_EQ(result.bLeastBoutDone, 1);
  EXPECT_EQ(result.nShownBaseScore, 40);
  EXPECT_EQ(table.GetOutcome(), 1);
  EXPECT_EQ(table.GetScoreHistory(2, 0), 540);
  EXPECT_EQ(table.GetScoreTotal(3), -120);
}

TEST_F(ScoreTest, SilverGamesKeepTheSilverInTheHistory) {
  GameTableForTest table;
  GAME_RESULT result{};
  result.nBoutCount = 32;
  // A base deposit above 0 makes the history keep the deposit change, so -15 is stored and the
  // score change of 3 is not.
  result.nBaseDeposit = 5;
  result.nScoreChange[1] = 3;
  result.nDepositChange[1] = -15;
  table.UpdatePlayerScores(&result, sizeof result);
  EXPECT_EQ(table.GetScoreHistory(1, 1), -15) << "bout 32 lands on entry 1 of the ring";
  EXPECT_EQ(table.GetScoreTotal(1), -15);

  // Points are scaled twice: by the base score of 4 for the score and by the base deposit of 5 for
  // the silver, so 2 points give 8 and 10.
  int32_t nPoints[8] = {2, -1};
  std::memcpy(result.gameData, nPoints, sizeof nPoints);
  result.nBaseScore = 4;
  int nScores[MAX_CHAIRS] = {};
  int nSilver[MAX_CHAIRS] = {};
  table.CalcChairScores(&result, sizeof result, nScores, nSilver);
  EXPECT_EQ(nScores[0], 8);
  EXPECT_EQ(nSilver[0], 10);
  EXPECT_EQ(nScores[1], -4);
  EXPECT_EQ(nSilver[1], -5);
}

class HandEndTest : public GameTableTest {};

TEST_F(HandEndTest, AChairLeftWithOneCardIsCaughtByTheNextThrowInVariantA) {
  using cards::Ids;
  GameTableForTest table;
  Deal(table, false);
  table.SetGameRoles(0, 1, 2);
  // Chair 4 leaves itself one card; chair 3 throws over it and catches it.
  SetHands(table, {{Ids({9, 9}), Ids({10}), Ids({8}), Ids({6, 6, 6, 6, 13}), Ids({5, 5, 11})}});
  table.SetCurrentChair(4, 20);
  // Chair 4 throws both 5s and keeps the 11. Turns run to lower chair numbers, so chair 3 is next.
  CARDS_THROW first = MakeThrow(4, Ids({5, 5}));
  ASSERT_TRUE(table.ValidateThrow(first));
  table.ApplyThrow(first);
  EXPECT_FALSE(table.AfterThrow(first));
  EXPECT_EQ(first.nNextChair, 3);
  CARDS_THROW second = MakeThrow(3, Ids({6, 6}));
  ASSERT_TRUE(table.ValidateThrow(second));
  table.ApplyThrow(second);
  EXPECT_FALSE(table.AfterThrow(second));
  // The catch empties chair 4's hand and gives it the last place, 5. Both chairs are rebels, so a
  // catch can happen within a side; whether it is paid is decided when the hand is scored.
  EXPECT_EQ(second.bCaught, 1);
  EXPECT_EQ(second.nCaughtPlace, 5);
  EXPECT_TRUE(table.IsCaught(4));
  EXPECT_EQ(table.GetCatcher(4), 3);
  EXPECT_EQ(table.GetPlace(4), 5);
  EXPECT_EQ(table.GetChairCardCount(4), 0);
  EXPECT_EQ(second.nNextChair, 2);
}

TEST_F(HandEndTest, PassesRoundTheTableGiveTheTrickToTheLastThrower) {
  using cards::Ids;
  GameTableForTest table;
  Deal(table, true);
  table.SetGameRoles(0, 1, 2);
  // Chair 4 has no cards, so turns go round it: 3, 2, 1, 0 and back to 3.
  SetHands(table, {{Ids({9, 9}), Ids({10}), Ids({8}), Ids({7, 13}), {}}});
  table.SetCurrentChair(3, 20);
  EXPECT_FALSE(table.ValidatePass(MakePass(3))) << "a leading chair cannot pass";
  EXPECT_FALSE(Play(table, 3, Ids({13})));
  EXPECT_EQ(table.GetCurrentChair(), 2);
  CARDS_PASS pass = MakePass(2);
  for (int nChairNO : {2, 1, 0}) {
    pass = MakePass(nChairNO);
    ASSERT_TRUE(table.ValidatePass(pass)) << nChairNO;
    table.ApplyPass(pass);
    EXPECT_FALSE(table.AfterPass(pass));
  }
  EXPECT_EQ(pass.bTrickOver, 1);
  EXPECT_EQ(pass.nTrickWinner, 3);
  EXPECT_EQ(pass.nNextChair, 3);
  // The last throw is cleared, so chair 3 leads a new trick. The throw count takes in passes as
  // well: one throw and three passes make 4.
  EXPECT_EQ(table.GetLastThrow()->nChairNO, -1);
  EXPECT_EQ(table.GetGameInfo()->bNewTrick, 1);
  EXPECT_EQ(table.GetGameInfo()->nPassCount[1], 1);
  EXPECT_EQ(table.GetThrowCount(), 4);
}

TEST_F(HandEndTest, HandEndsForEachGameTypeAsTheVariantSays) {
  using cards::Ids;
  struct Case {
    const char* pszCase;
    bool bRuleB;
    int nGameType;
    int nGuard;
    std::array<bool, GAME_CHAIRS> out;  // chairs without cards
    bool bOver;
    // Can be set while play goes on: in variant A with the emperor alone out, a type 2 hand runs
    // on with result 1. A value of -1 means nothing is settled.
    int nResult;
    int nCaught = -1;  // a chair out that the emperor caught (variant A)
  };
  const Case cases[] = {
      {"A2 royals out", false, 2, 1, {true, true, false, false, false}, true, 1},
      {"A2 only the emperor out", false, 2, 1, {true, false, false, false, false}, false, 1},
      {"A1 rebels out", false, 1, 1, {false, false, true, true, true}, true, 1},
      {"A3 emperor out", false, 3, 0, {true, false, false, false, false}, true, 0},
      {"A3 one other out", false, 3, 0, {false, true, false, false, false}, true, 1},
      {"A3 the only other out was caught", false, 3, 0, {false, true, false, false, false}, false, 1, 1},
      {"A4 one other out", false, 4, 0, {false, true, false, false, false}, false, -1},
      {"A4 two others out", false, 4, 0, {false, true, true, false, false}, true, 1},
      {"A4 emperor out after another", false, 4, 0, {true, true, false, false, false}, true, 0},
      {"A4 three others out is not exactly two", false, 4, 0, {false, true, true, true, false}, false, -1},
      {"B3 one other out", true, 3, 0, {false, true, false, false, false}, false, 1},
      {"B3 two others out", true, 3, 0, {false, true, true, false, false}, true, 1},
      {"B3 emperor out first", true, 3, 0, {true, false, false, false, false}, true, 1},
      {"B4 emperor out after another", true, 4, 0, {true, true, false, false, false}, true, 0},
      {"B4 emperor out first", true, 4, 0, {true, false, false, false, false}, true, 1},
      {"B4 every other out", true, 4, 0, {false, true, true, true, true}, true, 1},
      {"no game type", false, 0, 1, {true, true, true, true, false}, false, -1},
  };
  for (const Case& c : cases) {
    GameTableForTest table;
    Deal(table, c.bRuleB);
    table.SetGameRoles(0, c.nGuard, c.nGameType);
    // The chairs out finished in chair order; the others hold one 9 each.
    std::array<std::vector<int>, GAME_CHAIRS> hands;
    // Chairs that are out get 1, 2 and so on in chair order: with chairs 0 and 1 out this is {1,
    // 2, 0, 0, 0}, where 0 means not finished.
    std::array<int, GAME_CHAIRS> finished{};
    int nFinished = 0;
    for (int ch = 0; ch < GAME_CHAIRS; ++ch) {
      if (c.out[ch]) {
        finished[ch] = ++nFinished;
      } else {
        // Takes a different one of five 9s for each chair, so no card is given twice.
        hands[ch] = {Ids({9, 9, 9, 9, 9})[ch]};
      }
    }
    SetHands(table, hands);
    table.SetPlaces(finished);
    if (c.nCaught >= 0) table.SetCaught(c.nCaught, 0);
    // This check also settles the result and hands out the open places, so both are read after it.
    EXPECT_EQ(table.IsHandOver(), c.bOver ? TRUE : FALSE) << c.pszCase;
    EXPECT_EQ(table.GetResult(), c.nResult) << c.pszCase;
    if (!c.bOver) continue;
    std::array<int, GAME_CHAIRS> places{};
    for (int ch = 0; ch < GAME_CHAIRS; ++ch) places[ch] = table.GetGameInfo()->nPlaces[ch];
    // Once the hand is over, the chairs still holding cards have been placed too, so the sorted
    // places have to be 1 to 5 without gap or repeat.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::array<int, GAME_CHAIRS>{1, 2, 3, 4, 5})) << c.pszCase;
  }
}

TEST_F(HandEndTest, ATurnThatFindsNoCardsStopsAfterOneRoundAndIsLogged) {
  using cards::Ids;
  BrxInitLog("Game", 0xA001D);
  GameTableForTest table(31, 4);
  Deal(table, false);  // no game type: the hand never ends by itself
  // Chair 0 throws the only card in play, after which no chair can take a turn. The search goes 4,
  // 3, 2, 1 and stops at 0.
  SetHands(table, {{Ids({9}), {}, {}, {}, {}}});
  table.SetCurrentChair(0, 20);
  CARDS_THROW last = MakeThrow(0, Ids({9}));
  ASSERT_TRUE(table.ValidateThrow(last));
  table.ApplyThrow(last);
  EXPECT_FALSE(table.AfterThrow(last));
  EXPECT_EQ(last.nPlace, 1);
  EXPECT_EQ(last.nNextChair, 0) << "once round the table and back";
  const std::vector<std::string> lines = LoggedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "当前玩家手牌数为0,RoomID:31, TableNo:4, ChairNo:0!");
}

TEST_F(HandEndTest, WinStreaksGrowOnTheWinningSideAndEndOnAnEvenHand) {
  GameTableForTest table;
  Deal(table, false);
  table.SetGameRoles(0, 1, 2);
  BYTE gameData[32] = {};
  table.SetPlaces({1, 2, 3, 4, 5});  // the royals win
  table.CalcGameResult(nullptr, 0, 0, gameData);
  // Each call counts as another hand, so two calls bring the royals' streak to 2.
  table.CalcGameResult(nullptr, 0, 0, gameData);
  EXPECT_EQ(table.GetWinStreak(0), 2);
  EXPECT_EQ(table.GetWinStreak(1), 2);
  EXPECT_EQ(table.GetWinStreak(2), 0);
  for (int c : {-1, GAME_CHAIRS, MAX_CHAIRS}) EXPECT_EQ(table.GetWinStreak(c), 0) << "outside the table: " << c;
  table.SetPlaces({4, 5, 1, 2, 3});  // the rebels win
  table.CalcGameResult(nullptr, 0, 0, gameData);
  EXPECT_EQ(table.GetWinStreak(0), 0);
  EXPECT_EQ(table.GetWinStreak(3), 1);
  table.SetPlaces({1, 5, 2, 3, 4});  // even
  table.CalcGameResult(nullptr, 0, 0, gameData);
  for (int c = 0; c < GAME_CHAIRS; ++c) EXPECT_EQ(table.GetWinStreak(c), 0) << c;
}

}  // namespace
