/*
 * Checks which throws ValidateThrow lets through and which log line a refusal writes, then how
 * ReadCardsThrow turns the bytes of a request into a record. Prepare deals for variant A or B,
 * replaces the hands and gives chair 0 the turn; Validate then asks about one throw. Validating
 * only judges: a throw is played by ApplyThrow followed by AfterThrow, which moves the turn on.
 */
#include <gtest/gtest.h>

#include "tests/rules/CardsForTest.h"
#include "tests/rules/GameTableFixture.h"

#include <cstring>

namespace {

using cards::Ids;
using cards::K;

// Variant A's 3s (value 2): the five the deck keeps.
constexpr int THREE_A = 148;
constexpr int THREE_B = 163;
// Variant B's 6s (value 5) start after the three it leaves out.
constexpr int SIX_A = 43;
// Cards of one face lie 13 ids apart within 54, and the next 54 repeat them: 43 is 4 + 39, 58 is
// 54 + 4 and 71 is 54 + 17.
constexpr int SIX_B = 58;
constexpr int SIX_C = 71;

class ThrowValidationTest : public GameTableTest {
 protected:
  void SetUp() override {
    GameTableTest::SetUp();
    BrxInitLog("Game", 0xA001D);
  }
  // Deals, gives the hands and hands the turn to chair 0 with nothing on
  // the table.
  void Prepare(bool bRuleB, const std::array<std::vector<int>, GAME_CHAIRS>& hands) {
    // The deal comes first, because the given hands have to replace the dealt ones.
    Deal(m_table, bRuleB);
    SetHands(m_table, hands);
    m_table.SetCurrentChair(0, 20);
  }
  BOOL Validate(int nChairNO, const std::vector<int>& ids) {
    return m_table.ValidateThrow(MakeThrow(nChairNO, ids));
  }

  GameTableForTest m_table;
};

TEST_F(ThrowValidationTest, RefusesInTheFixedOrderWithEachLine) {
  const std::vector<int> hand = Ids({5, 5, 7, 9, 9, 9});  // ids 3, 16, 5, 7, 20, 33
  Prepare(false, {{hand, Ids({8}), {}, {}, {}}});
  // One card over the limit of 40. The repeated id does not matter, as the count is looked at
  // before the cards.
  const std::vector<int> fortyOne(41, 3);
  struct Case {
    const char* pszCase;
    DWORD dwStatus;
    int nCurrent;
    int nChairNO;
    std::vector<int> ids;
    const char* pszLine;
  };
  const DWORD WAITING = TS_PLAYING | TS_WAITING_THROW;
  // The rows follow the order of the checks, and several break a later rule too: the 41 cards come
  // while no throw is awaited, and card 999 is sent out of turn. For chair 6 the current chair is
  // also 6, otherwise the turn check would refuse it first. Card 6 is the 8 in chair 1's hand.
  const Case cases[] = {
      {"41 cards, even when no throw is awaited", 0, 0, 0, fortyOne, "ValidateThrow false nCardCount > 40 [41] "},
      {"no throw awaited", TS_PLAYING, 0, 0, {3}, "ValidateThrow false m_dwStatus not TS_WAITING_THROW"},
      {"not the current chair, cards unseen", WAITING, 0, 1, {999}, "ValidateThrow false pCardsThrow.nChairNO!=GetCurrentChair"},
      {"a chair of no table", WAITING, 6, 6, {3}, "ValidateThrow false ValidateChair false [6]"},
      {"another chair's card", WAITING, 0, 0, {3, 6}, "ValidateThrow false IsCardInHand false [3][6]"},
      {"a card sent twice", WAITING, 0, 0, {3, 3}, "ValidateThrow false IsCardInHand false [3][3]"},
      {"a gap inside the count", WAITING, 0, 0, {3, -1}, "ValidateThrow false GetCardCount false [3][-1] count [2]!=[1]"},
      {"two faces", WAITING, 0, 0, {3, 5}, "ValidateThrow false GetUniteDetails false [3][5] "},
  };
  for (const Case& c : cases) {
    // Status and turn are set anew per case, as both decide which check is reached.
    m_table.SetStatus(c.dwStatus);
    m_table.SetCurrentChair(c.nCurrent, 20);
    EXPECT_FALSE(Validate(c.nChairNO, c.ids)) << c.pszCase;
  }
  const std::vector<std::string> lines = LoggedLines();
  // Stops here on a different number of lines, since the loop below pairs line i with case i.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].pszLine) << cases[i].pszCase;
}

TEST_F(ThrowValidationTest, LeadIsTakenAtAnyValueAndAFollowMustBeatIt) {
  Prepare(false, {{Ids({5, 5, 9, 9}), Ids({4, 4, 7, 7, 7, 2, cards::SJ}), {}, {}, {}}});
  EXPECT_TRUE(Validate(0, {3, 16}));
  CARDS_THROW lead = MakeThrow(0, {3, 16});
  // Both calls are needed: the pair of 5s must lie on the table and the turn must have passed
  // before chair 1's cards count as a follow.
  m_table.ApplyThrow(lead);
  m_table.AfterThrow(lead);
  ASSERT_EQ(m_table.GetCurrentChair(), 1) << "the turn passes over the chairs without cards";
  // The second id is taken from a request for two, because asking for one 4 twice would give the
  // same card.
  const std::vector<int> fours = {Ids({4})[0], Ids({4, 4})[1]};
  const std::vector<int> sevens = {Ids({7})[0], Ids({7, 7})[1]};
  EXPECT_FALSE(Validate(1, fours)) << "a lower pair";
  EXPECT_TRUE(Validate(1, sevens));
  EXPECT_FALSE(Validate(1, Ids({7, 7, 7}))) << "one card too many";
  EXPECT_TRUE(Validate(1, {Ids({7})[0], 52})) << "a joker fills the pair";
  EXPECT_FALSE(Validate(1, {Ids({7})[0], 0})) << "a 2 joins the face but beats no 5";
  EXPECT_TRUE(LoggedLines().empty()) << "a throw that does not beat writes no line";
}

TEST_F(ThrowValidationTest, VariantALetsAThreeGoOnlyAsTheLastCard) {
  Prepare(false, {{{THREE_A}, {THREE_B, 7}, {}, {}, {}}});
  // This 3 is the whole hand of chair 0, so it may go. Chair 1 holds a second card beside its 3
  // and is refused.
  EXPECT_TRUE(Validate(0, {THREE_A}));
  m_table.SetCurrentChair(1, 20);
  EXPECT_FALSE(Validate(1, {THREE_B}));
  SetHands(m_table, {{{}, {THREE_A, THREE_B}, {}, {}, {}}});
  EXPECT_FALSE(Validate(1, {THREE_A, THREE_B})) << "even two 3s that are the whole hand";
  const std::vector<std::string> lines = LoggedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ValidateThrow false Throw card 3,but HaveCards >1 [163] count [2]>1");
  EXPECT_EQ(lines[1], "ValidateThrow false Throw card 3,but HaveCards >1 [148][163] count [2]>1");
}

TEST_F(ThrowValidationTest, VariantBLetsSixesGoOnlyAllTogetherAsTheWholeHand) {
  // Chair 0 holds nothing but its three 6s, chair 1 one 6 and a 9.
  Prepare(true, {{{SIX_A, SIX_B, SIX_C}, {SIX_A + 54, Ids({9})[0]}, {}, {}, {}}});
  // Two of three 6s would leave one behind. All three together pass, unlike the two 3s of variant
  // A, which are refused even as a whole hand.
  EXPECT_FALSE(Validate(0, {SIX_A, SIX_B}));
  EXPECT_TRUE(Validate(0, {SIX_A, SIX_B, SIX_C}));
  m_table.SetCurrentChair(1, 20);
  EXPECT_FALSE(Validate(1, {SIX_A + 54}));
  const std::vector<std::string> lines = LoggedLines();
  ASSERT_EQ(lines.size(), 2u);
  // The count in the line is that of the hand, 3, not of the two cards thrown.
  EXPECT_EQ(lines[0], "ValidateThrow false Throw card 6,but HaveCards >1 [43][58] count [3]>1");
  EXPECT_EQ(lines[1], "ValidateThrow false Throw card 6,but HaveCards >1 [97] count [2]>1");
}

TEST_F(ThrowValidationTest, ChecksNeitherChangeTheTableNorPassAHiddenCard) {
  Prepare(false, {{Ids({9, 9}), Ids({K}), {}, {}, {}}});
  // A full copy from before both calls; the byte comparison at the end covers the refused throw as
  // well as the accepted one.
  const GAME_INFO before = *m_table.GetGameInfo();
  CARDS_THROW hidden = MakeThrow(0, {7});
  // The one counted card is chair 0's own. The throw is still refused, so ids behind the count are
  // not simply passed over.
  hidden.unite.nCardIDs[5] = Ids({K})[0];  // behind the count: another chair's card
  hidden.unite.nCardCount = 1;
  EXPECT_FALSE(m_table.ValidateThrow(hidden));
  EXPECT_TRUE(Validate(0, {7, 20}));
  EXPECT_EQ(std::memcmp(&before, m_table.GetGameInfo(), sizeof before), 0);
}

TEST(CardsThrowRecord, ReadsARequestAndMarksTheUnsentIds) {
  CARDS_THROW sent{};
  sent.nChairNO = 2;
  sent.unite.nType = UNITE_PAIR;
  sent.unite.nCardCount = 2;
  sent.unite.nCardIDs[0] = 17;
  sent.unite.nCardIDs[1] = 71;
  sent.unite.nCardIDs[2] = 99;  // not sent: the request ends after two ids
  CARDS_THROW read;
  // The length covers the head and two ids of 4 bytes, so the 99 in the third place is not read
  // and comes out as -1.
  ASSERT_TRUE(ReadCardsThrow(&sent, CARDS_THROW_HEAD + 8, &read));
  EXPECT_EQ(read.nChairNO, 2);
  EXPECT_EQ(read.unite.nCardIDs[1], 71);
  for (int i = 2; i < UNITE_MAX_CARDS; ++i) EXPECT_EQ(read.unite.nCardIDs[i], -1) << i;

  // Room for one id while the count says two. The next call is shorter than the head itself.
  EXPECT_FALSE(ReadCardsThrow(&sent, CARDS_THROW_HEAD + 4, &read)) << "shorter than its card count";
  EXPECT_FALSE(ReadCardsThrow(&sent, CARDS_THROW_HEAD - 1, &read));
  // Counts of 65 and -1 are refused while reading. A count of 41 is read, and it is ValidateThrow
  // that turns it down for being over 40.
  sent.unite.nCardCount = 65;
  EXPECT_FALSE(ReadCardsThrow(&sent, sizeof sent, &read));
  sent.unite.nCardCount = -1;
  EXPECT_FALSE(ReadCardsThrow(&sent, sizeof sent, &read));
  sent.unite.nCardCount = 41;
  EXPECT_TRUE(ReadCardsThrow(&sent, sizeof sent + 100, &read)) << "the check refuses it by its count";
}

}  // namespace
