/*
 * Checks how a table disguises its players: a seated user's name becomes a common name plus a
 * chair sign, and the figures in the record are replaced by made-up ones. The fixture seats four
 * players at a five-chair table and mirrors them in a TABLE_USER_DATA block, which the masking
 * calls rewrite. What a viewer was shown is kept in a byte matrix by viewer and chair, so masking
 * a fresh record later repeats it. Real names of occupied chairs go into a second byte buffer.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/rules/TestTable.h"
#include "tests/support/RuleFixture.h"

#include <cstring>

namespace {

// Chair 1 stays empty so that the tests can see how a gap is handled. m_table and m_data must
// describe the same seating, so change both together.
class AnonymousSeatingTest : public RuleTest {
 protected:
  AnonymousSeatingTest() : RuleTest(1000, 29) {}
  void SetUp() override {
    for (int c = 0; c < 5; ++c) {
      if (c == 1) continue;  // chair 1 is empty
      ASSERT_GT(m_table.Seat({100 + c, c, 0, 0}), 0);
      m_data.bOccupied[c] = 1;
      m_data.users[c].nChairNO = c;
      std::strcpy(m_data.users[c].szName, "real name");
    }
    m_data.nChairCount = 5;
  }

  TestTable m_table{5};
  TABLE_USER_DATA m_data{};
};

TEST_F(AnonymousSeatingTest, ChairNamesCarryTheChairsSign) {
  EXPECT_EQ(m_table.GetChairName(0), std::string("游戏玩家") + "【甲】");
  // This table has five chairs, yet chair 7 has a sign: the lookup is bounded by the eight signs,
  // not by the chair count.
  EXPECT_EQ(m_table.GetChairName(7), std::string("游戏玩家") + "【辛】");
  EXPECT_EQ(m_table.GetChairName(8), "游戏玩家");
  EXPECT_EQ(m_table.GetChairName(-1), "游戏玩家");
}

TEST_F(AnonymousSeatingTest, MadeUpUsersStayInTheirRanges) {
  for (int i = 0; i < 300; ++i) {
    SEAT_USER_RECORD record{};
    record.nChairNO = 2;
    // Filled with ones beforehand, so a zero afterwards proves that the call wrote it.
    std::memset(record.nCleared, 0xff, sizeof record.nCleared);
    m_table.MakeAnonymousUser(0, &record);
    ASSERT_TRUE(record.nValueA == 0 || record.nValueA == 1);
    ASSERT_TRUE(record.nValueB >= 0 && record.nValueB < 107);
    ASSERT_TRUE(record.nValueC >= 10 && record.nValueC <= 100);
    ASSERT_TRUE(record.nValueD >= 0 && record.nValueD <= 186);
    ASSERT_FALSE(record.nValueA == 0 && record.nValueD == 1);
    ASSERT_FALSE(record.nValueA == 1 && record.nValueD == 0);
    ASSERT_EQ(record.nValueE, 1000);
    ASSERT_EQ(record.nValueG, 100);
    ASSERT_EQ(record.nValueF, 4);
    ASSERT_EQ(record.nCleared[5], 0);
    ASSERT_EQ(std::string(record.szName), m_table.GetChairName(2));
  }
}

TEST_F(AnonymousSeatingTest, AViewerSeesTheSameValuesForAChairEveryTime) {
  m_table.MaskOtherPlayers(0, &m_data);
  EXPECT_EQ(std::string(m_data.users[2].szName), m_table.GetChairName(2));
  EXPECT_EQ(std::string(m_data.users[0].szName), "real name");  // the viewer's own record
  const SEAT_USER_RECORD shown = m_data.users[2];

  bool bFlagChanged = false;
  bool bValueCChanged = false;
  for (int i = 0; i < 50; ++i) {
    SEAT_USER_RECORD record{};
    record.nChairNO = 2;
    m_table.MaskUserRecord(0, &record);
    EXPECT_EQ(record.nValueA, shown.nValueA);
    EXPECT_EQ(record.nValueB, shown.nValueB);
    EXPECT_EQ(record.nValueD, shown.nValueD);
    // One difference in 50 draws is enough, since a single draw may repeat the first value by
    // chance.
    bFlagChanged |= record.bFlag != shown.bFlag;
    bValueCChanged |= record.nValueC != shown.nValueC;
  }
  EXPECT_TRUE(bValueCChanged);  // drawn anew each time
  EXPECT_TRUE(bFlagChanged);

  // The matrix cell [0][2] holds what viewer 0 saw; the empty chair 1 stays zero.
  const std::vector<BYTE>& matrix = m_table.GetChairMatrix();
  ASSERT_EQ(matrix.size(), 5u * 5u * 32u);
  int32_t cell[3];
  // Cells are 32 bytes, row by viewer: (0 * 5 + 2) * 32 = 64. The copy avoids reading integers
  // through a byte pointer.
  std::memcpy(cell, &matrix[(0 * 5 + 2) * 32], sizeof cell);
  EXPECT_EQ(cell[0], shown.nValueA);
  EXPECT_EQ(cell[1], shown.nValueB);
  EXPECT_EQ(cell[2], shown.nValueD);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(matrix[(0 * 5 + 1) * 32 + i], 0);
}

TEST_F(AnonymousSeatingTest, OutOfRangeViewersAndChairsAreIgnored) {
  m_table.MaskOtherPlayers(0, &m_data);
  // Held by value, because a reference could follow the table's own changes and would then compare
  // equal to itself.
  const std::vector<BYTE> before = m_table.GetChairMatrix();
  m_table.AllocChairMatrix(9, &m_data);
  m_table.AllocChairMatrix(-1, &m_data);
  EXPECT_EQ(m_table.GetChairMatrix(), before);

  // Starts zeroed, so nValueE still being 0 shows that nothing was filled in; a made-up user gets
  // 1000.
  SEAT_USER_RECORD record{};
  record.nChairNO = 40;
  m_table.MaskUserRecord(0, &record);
  m_table.MaskUserRecord(-3, &record);
  EXPECT_EQ(record.nValueE, 0);  // no player there: left alone
  record.nChairNO = 1;           // empty chair
  m_table.MakeAnonymousUser(0, &record);
  EXPECT_EQ(record.nValueE, 0);

  // Table data claiming more chairs than the table has are read no further.
  m_data.nChairCount = 1000;
  m_table.MaskOtherPlayers(2, &m_data);
  m_table.AllocChairRecords(&m_data);
  EXPECT_EQ(m_table.GetChairMatrix().size(), 5u * 5u * 32u);
}

TEST_F(AnonymousSeatingTest, ChairRecordsKeepTheOccupiedChairsNamesInOrder) {
  std::memset(m_data.users[4].szName, 'x', sizeof m_data.users[4].szName);  // no terminator
  m_table.AllocChairRecords(&m_data);
  const std::vector<BYTE>& names = m_table.GetChairNames();
  ASSERT_EQ(names.size(), 5u * 52u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&names[0]), "real name");
  EXPECT_STREQ(reinterpret_cast<const char*>(&names[52]), "real name");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&names[3 * 52])), std::string(32, 'x'));
  // Names are packed without gaps: chairs 0, 2, 3 and 4 take slots 0 to 3, which leaves slot 4
  // empty.
  EXPECT_EQ(names[4 * 52], 0);

  m_table.ResetRound();  // cleared, not freed
  EXPECT_EQ(m_table.GetChairNames().size(), 5u * 52u);
  EXPECT_EQ(m_table.GetChairNames()[0], 0);
}

}  // namespace
