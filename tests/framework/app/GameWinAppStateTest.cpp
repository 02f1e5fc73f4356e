/*
 * Checks how the game application turns the server's byte records into its player records by
 * chair, and how later pushes change them. The fixture gives the app a recording scene and parses
 * a command line that makes user 100, on chair 1, the local player. Tests then seat users directly
 * or pass in raw messages, and compare the answers, the stored records and the log of calls that
 * reached the scene. Offset tables pin the record layouts, so moving a listed field breaks them.
 * Refusals are tested beside the accepted messages, often with one byte missing from the end.
 */
#include "AppKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads through memcpy because an offset into a record need not be aligned for int32_t, and a cast
// pointer would break the aliasing rules. Nothing checks the range: nOffset + 4 must not pass the
// end of the record.
template <class T>
int32_t IntAt(const T& record, size_t nOffset) {
  int32_t n;
  std::memcpy(&n, reinterpret_cast<const BYTE*>(&record) + nOffset, sizeof n);
  return n;
}

// The writing half of IntAt, with the same limit on nOffset. T may also be a byte array, as in the
// match player information, since the offset is counted in bytes from its start.
template <class T>
void SetIntAt(T* pRecord, size_t nOffset, int32_t n) {
  std::memcpy(reinterpret_cast<BYTE*>(pRecord) + nOffset, &n, sizeof n);
}

// Builds a wire record that is zero apart from user id, chair and name. snprintf cuts a name that
// is too long and still terminates it, so a test that needs a completely full field must write the
// bytes itself.
WIRE_USER_RECORD Wire(int32_t nUserId, int32_t nChair, const char* pszName = "player") {
  WIRE_USER_RECORD wire{};
  wire.nUserID = nUserId;
  wire.nChairNO = nChair;
  std::snprintf(wire.szUserName, sizeof wire.szUserName, "%s", pszName);
  return wire;
}

// Does the same for the app's own record. The empty default for the second name matters: the
// display name gets its brackets only when there is one.
USER_RECORD User(int32_t nUserId, int32_t nChair, const char* pszName = "player", const char* pszSecond = "") {
  USER_RECORD user{};
  user.nUserID = nUserId;
  user.nChairNO = nChair;
  std::snprintf(user.szUserName, sizeof user.szUserName, "%s", pszName);
  std::snprintf(user.szSecondName, sizeof user.szSecondName, "%s", pszSecond);
  return user;
}

// A head followed by records, as the server sends them.
class Bytes {
 public:
  // Copies the object's raw bytes, so T must be trivially copyable, and any padding goes in too.
  // Returning the object lets a message be written as head, record, record in the order the parser
  // reads it.
  template <class T>
  Bytes& Add(const T& record) {
    const auto* p = reinterpret_cast<const BYTE*>(&record);
    m_bytes.insert(m_bytes.end(), p, p + sizeof record);
    return *this;
  }
  // The pointer holds only until the next Add, which may move the vector's storage.
  const BYTE* Data() const { return m_bytes.data(); }
  size_t Size() const { return m_bytes.size(); }

 private:
  std::vector<BYTE> m_bytes;
};

class GameWinAppState : public ::testing::Test {
 protected:
  // Uses EXPECT because the fatal ASSERT macros of gtest cannot be used in a constructor. The
  // command line supplies the own user id 100 and chair 1, which later tests rely on to tell the
  // local player from the others.
  GameWinAppState() {
    m_app.m_pFrame = m_scene.m_pFrame;
    EXPECT_EQ(m_app.Hall().ParseCommandLine("1|h|0|0|0|100|3|1|0"), HALL_PARSE::OK);
  }
  // Writes through the pointer for the record's own chair without a check, so the chair must be
  // one the app has.
  void Seat(const USER_RECORD& user) { *m_app.Player(user.nChairNO) = user; }

  // The declaration order matters: the app is built after the folder and the scene and destroyed
  // before them, and m_log can bind only to a scene that already exists.
  TempFolder m_folder;
  SceneFixture m_scene;
  CTestApp m_app;
  CallLog& m_log = m_scene.m_log;
};

// Wire offset -> USER_RECORD offset, both ways.
constexpr std::pair<size_t, size_t> WIRE_FIELDS[] = {
    {0, 0},     {4, 4},     {8, 8},     {12, 140},  {16, 144},  {20, 68},   {24, 72},   {28, 116},
    {32, 76},   {36, 20},   {64, 48},   {68, 52},   {80, 64},   {84, 80},   {88, 84},   {92, 104},
    {96, 112},  {100, 120}, {104, 124}, {108, 128}, {112, 132}, {116, 136},
};

// One field is set in each pass and the rest stay zero, so a value that lands at the wrong offset
// shows up as a missing one.
TEST_F(GameWinAppState, WireUserRecordsConvertFieldByFieldBothWays) {
  for (const auto& [nWire, nUser] : WIRE_FIELDS) {
    SCOPED_TRACE(nWire);
    WIRE_USER_RECORD wire{};
    // Adding the offset gives each pass its own number: offset 12 is sent as 0x01020310, offset 16
    // as 0x01020314.
    SetIntAt(&wire, nWire, 0x01020304 + static_cast<int32_t>(nWire));
    USER_RECORD user{};
    m_app.WireToUserRecord(wire, &user);
    // Texts keep their terminator: a name's last four bytes are cut.
    const bool bTextEnd = nWire == 64 || nWire == 80;
    // Offsets 64 and 80 are the last four bytes of two text fields. The name, for instance, runs
    // from 36 to 67, so 64 is its tail.
    EXPECT_EQ(IntAt(user, nUser), bTextEnd ? 0 : 0x01020304 + static_cast<int32_t>(nWire));

    USER_RECORD back{};
    SetIntAt(&back, nUser, 0x0A0B0C0D);
    WIRE_USER_RECORD wireBack;
    m_app.UserRecordToWire(back, &wireBack);
    EXPECT_EQ(IntAt(wireBack, nWire), bTextEnd ? 0 : 0x0A0B0C0D);
  }

  WIRE_USER_RECORD wire = Wire(7, 2, "甲乙");
  wire.nLevelIndex = 4;
  wire.nPlaySeconds = 3599;
  USER_RECORD user{};
  m_app.WireToUserRecord(wire, &user);
  // 3599 / 60 is 59 in integer division: a minute that is not complete does not count.
  EXPECT_EQ(user.nPlayMinutes, 59);
  EXPECT_STREQ(user.szUserName, "甲乙");
  EXPECT_STREQ(user.szLevelName, "");  // no room text 4

  // A name that fills its field is cut before its last whole character.
  std::memset(wire.szUserName, 0, sizeof wire.szUserName);
  // Sixteen copies of two bytes fill the 32-byte field and leave no terminator. The result is 30
  // bytes long, not 31: giving up just the last byte would leave half a character at the end.
  for (size_t i = 0; i + 2 <= sizeof wire.szUserName; i += 2) std::memcpy(wire.szUserName + i, "甲", 2);
  m_app.WireToUserRecord(wire, &user);
  EXPECT_EQ(std::strlen(user.szUserName), 30u);
}

TEST_F(GameWinAppState, ReplayAndMatchRecordsFillOnlyTheirFields) {
  constexpr std::pair<size_t, size_t> REPLAY_FIELDS[] = {
      {0, 0},   {4, 4},    {8, 8},     {12, 144},  {16, 68},   {20, 72},   {24, 76},   {28, 20},  {60, 52},
      {76, 80}, {80, 84},  {84, 88},   {100, 104}, {104, 112}, {108, 120}, {112, 124}, {116, 128},
      {120, 132}, {124, 136},
  };
  // Table number and minutes are preset to 9 and 8 because the short conversion has to leave them
  // alone. A conversion that cleared the whole record first would fail here.
  for (const auto& [nReplay, nUser] : REPLAY_FIELDS) {
    REPLAY_USER_RECORD replay{};
    // None of the four bytes is zero, so a text field takes them as four characters instead of
    // ending early.
    SetIntAt(&replay, nReplay, 0x41424344);
    USER_RECORD user{};
    user.nTableNO = 9;
    user.nPlayMinutes = 8;
    m_app.WireToUserRecordShort(replay, &user);
    EXPECT_EQ(IntAt(user, nUser), 0x41424344) << nReplay;
    EXPECT_EQ(user.nTableNO, 9);
    EXPECT_EQ(user.nPlayMinutes, 8);
  }

  constexpr std::pair<size_t, size_t> MATCH_FIELDS[] = {
      {0, 0},     {4, 4},     {8, 68},    {12, 72},   {16, 76},   {20, 20},   {52, 52},
      {192, 80},  {196, 120}, {200, 124}, {204, 128}, {208, 132}, {212, 112}, {216, 136},
  };
  for (const auto& [nMatch, nUser] : MATCH_FIELDS) {
    MATCH_PLAYER player{};
    SetIntAt(&player, nMatch, 0x51525354);
    USER_RECORD user{};
    // Sets the six integers in bytes 148 to 171 to all ones, so that the zeros expected below can
    // only have been written by FillUserRecord.
    std::memset(reinterpret_cast<BYTE*>(&user) + 148, 0xFF, 24);
    m_app.FillUserRecord(&user, player, 4, 12);
    EXPECT_EQ(IntAt(user, nUser), 0x51525354) << nMatch;
    EXPECT_EQ(user.nChairNO, 4);
    EXPECT_EQ(user.nTableNO, 12);
    for (size_t i = 148; i < 172; i += 4) EXPECT_EQ(IntAt(user, i), 0) << i;
  }
  EXPECT_EQ(m_app.GetMyChairNo(), 1);  // none of them was me
  MATCH_PLAYER me{};
  // 100 is the own user id from the command line. For this record FillUserRecord also moves the
  // app's own chair to 3 and its table to 44, a side effect that other ids do not have on the
  // chair.
  me.nUserID = 100;
  USER_RECORD user{};
  m_app.FillUserRecord(&user, me, 3, 44);
  EXPECT_EQ(m_app.GetMyChairNo(), 3);
  EXPECT_EQ(m_app.GetTableNo(), 44);
}

TEST_F(GameWinAppState, LookupsSearchPlayersFirstThenLookersOn) {
  Seat(User(7, 0, "张三", "三哥"));
  Seat(User(8, 2, "李四"));
  // User 7 is in two places, player chair 0 and looker-on slot 5. Bit 12 is set only on the
  // looker-on copy, so the flag lookup reveals which of the two records it reads.
  USER_RECORD looker = User(7, 0, "张三");
  looker.dwFlags = 0x1000;
  *m_app.Looker(5) = looker;
  *m_app.Looker(6) = User(9, 2, "王五");

  EXPECT_EQ(m_app.FindUser(7), m_app.Player(0));
  // A looker-on's slot is unrelated to the chair in its record: user 9 lies in slot 6 and names
  // chair 2, where user 8 sits as a player.
  EXPECT_EQ(m_app.FindUser(9), m_app.Looker(6));
  // Empty records hold user id 0, so a plain comparison would find one of them. The lookup has to
  // treat 0 as nobody.
  EXPECT_EQ(m_app.FindUser(0), nullptr);
  EXPECT_EQ(m_app.FindUser(5), nullptr);
  EXPECT_TRUE(m_app.IsSeatedUser(7));
  EXPECT_FALSE(m_app.IsLookOnUser(7));  // a player, though also looking on
  EXPECT_TRUE(m_app.IsUserFlag12(7));   // the looker-on record decides
  EXPECT_FALSE(m_app.IsUserFlag0(7));
  EXPECT_TRUE(m_app.IsLookOnUser(9));
  EXPECT_EQ(m_app.GetUserChairNo(8), 2);
  EXPECT_EQ(m_app.GetUserChairNo(5), -1);
  EXPECT_EQ(m_app.GetChairDisplayName(0), "张三[三哥]");
  EXPECT_EQ(m_app.GetChairDisplayName(2), "李四");
  EXPECT_EQ(m_app.GetUserDisplayName(7), "张三[三哥]");
  EXPECT_EQ(m_app.GetUserName(5), "");
  // A chair below the range, one above it and an empty one inside it give the same answers, so
  // callers need not check the number before asking.
  for (int nChair : {-1, 8, 1}) {
    EXPECT_FALSE(m_app.IsChairOccupied(nChair));
    EXPECT_EQ(m_app.GetChairUserId(nChair), 0);
    EXPECT_EQ(m_app.GetChairUserName(nChair), "");
  }
  EXPECT_EQ(m_app.GetChairDivision(0), -1);  // not a match
}

// Builds a result whose score and silver changes disagree: chair 0 gains 10 points but loses 100
// silver, chair 1 loses 10 points but gains 100 silver, and chair 2 has no points but 50 silver.
// Who wins therefore depends on which list is read.
HAND_RESULT_RECORD Result() {
  HAND_RESULT_RECORD result{};
  for (int i = 0; i < 8; ++i) {
    result.nBaseScore[i] = 1000;
    result.nBaseSilver[i] = 5000;
    result.nLevelIndex[i] = 3;
    std::snprintf(result.szLevelName[i], sizeof result.szLevelName[i], "举人");
  }
  const int32_t scores[8] = {10, -10, 0, 20, 30, 40, 0, 0};
  const int32_t silver[8] = {-100, 100, 50, 0, 0, 0, 0, 0};
  std::memcpy(result.nScoreChange, scores, sizeof scores);
  std::memcpy(result.nSilverChange, silver, sizeof silver);
  // Bit 3 protects chair 3: its record must stay untouched although its score change is 20.
  result.dwKeepMask = 1u << 3;
  return result;
}

TEST_F(GameWinAppState, HandResultsCountWinsByTheChangeThatCountsInTheRoom) {
  struct CASE {
    const char* pszRoom;
    DWORD dwType;
    int32_t win[3], loss[3], draw[3];
    int32_t nHistory0;
  };
  // The same result is judged twice. By score, the changes 10, -10 and 0 make a win, a loss and a
  // draw; by silver, -100, 100 and 50 make a loss and two wins. The history entry of chair 0
  // follows the same choice, 10 or -100.
  const CASE cases[] = {
      {"score room", 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10},
      {"silver room", ROOM_TYPE_SILVER, {0, 1, 1}, {1, 0, 0}, {0, 0, 0}, -100},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszRoom);
    m_app.ClearScores();
    m_app.Hall().Room().dwType = c.dwType;
    // Seating fresh records returns the counters to zero, so nPlayed is 1 in the second case too.
    for (int i : {0, 1, 2, 3, 5}) Seat(User(10 + i, i));
    *m_app.Player(4) = USER_RECORD{};
    const USER_RECORD kept3 = *m_app.Player(3);
    const USER_RECORD kept5 = *m_app.Player(5);  // chair 5 is beyond this game's five
    const HAND_RESULT_RECORD result = Result();
    m_log.clear();

    ASSERT_TRUE(m_app.OnRoundResult(&result, sizeof result));
    for (int i = 0; i < 3; ++i) {
      const USER_RECORD& user = *m_app.Player(i);
      // Both balances move in either kind of room; the room type shows in the counters and the
      // history. Chair 0 ends with 1010 points and 4900 silver.
      EXPECT_EQ(user.nScore, 1000 + result.nScoreChange[i]) << i;
      EXPECT_EQ(user.nSilver, 5000 + result.nSilverChange[i]) << i;
      EXPECT_EQ(user.nPlayed, 1) << i;
      EXPECT_EQ(user.nWin, c.win[i]) << i;
      EXPECT_EQ(user.nLoss, c.loss[i]) << i;
      EXPECT_EQ(user.nDraw, c.draw[i]) << i;
      EXPECT_STREQ(user.szLevelName, "举人");
    }
    EXPECT_EQ(std::memcmp(m_app.Player(3), &kept3, sizeof kept3), 0);
    EXPECT_EQ(std::memcmp(m_app.Player(5), &kept5, sizeof kept5), 0);
    EXPECT_EQ(m_app.Player(4)->nUserID, 0);
    EXPECT_EQ(m_app.GetScoreHistory(0, 0), c.nHistory0);
    // Chair 5 has a score change of 40 in the result, yet no history is kept for it.
    EXPECT_EQ(m_app.GetScoreHistory(5, 0), 0);
    // The stored copy is the whole message, including the changes of chairs 3 and 5 that were not
    // applied to their players.
    EXPECT_EQ(std::memcmp(&m_app.GetLastHandResult(), &result, sizeof result), 0);
    EXPECT_EQ(m_log, (CallLog{"AdvertBar 80000054", "UserListBar 80000055", "UserListBar 80000056",
                              "RefreshPlayerDetail"}));
  }
  EXPECT_FALSE(m_app.OnRoundResult(nullptr, 0));
  const HAND_RESULT_RECORD result = Result();
  EXPECT_FALSE(m_app.OnRoundResult(&result, sizeof result - 1));
}

TEST_F(GameWinAppState, MatchHandResultsSetTheMatchPlayersTotals) {
  // IsMatch comes from velt.ini, which has to be in place before the app is constructed, so the
  // fixture's app cannot be used here. No frame is set on this app, and it still accepts the
  // result.
  TempFolder folder;
  folder.Write("velt.ini", "[Test]\r\nIsMatch=1\r\n");
  CTestApp app;
  ASSERT_TRUE(app.IsMatch());
  HAND_RESULT_RECORD result = Result();
  // Limits the result to two entries: entry 2 has a base score of 1000 as well, but its match
  // player stays at 0.
  result.nEntries = 2;
  ASSERT_TRUE(app.OnRoundResult(&result, sizeof result));
  EXPECT_EQ(app.GetMatchPlayer(0)->nTotal188, 1010);
  EXPECT_EQ(app.GetMatchPlayer(0)->nSilver, 900);  // base score + silver change
  EXPECT_EQ(app.GetMatchPlayer(1)->nSilver, 1100);
  EXPECT_EQ(app.GetMatchPlayer(2)->nTotal188, 0);
  // The arrays in the result have eight places, so a count of 9 would lead past their end.
  result.nEntries = 9;
  EXPECT_FALSE(app.OnRoundResult(&result, sizeof result));
}

TEST_F(GameWinAppState, TheScoreRingWrapsAfterThirtyHandsWhileTotalsGrow) {
  for (int32_t nHand = 1; nHand <= 31; ++nHand) {
    // Chairs 5 to 7 get 7 points per hand, which must not show up in a total because this game has
    // five chairs.
    const int32_t changes[8] = {nHand, -nHand, 0, 0, 0, 7, 7, 7};
    m_app.AddScoreHistory(changes);
  }
  EXPECT_EQ(m_app.GetScoreCount(), 31);
  EXPECT_EQ(m_app.GetScoreHistory(0, 0), 31);  // hand 31 took hand 1's slot
  EXPECT_EQ(m_app.GetScoreHistory(0, 1), 2);
  // Slot 29 holds hand 30, the last one written before the ring wrapped, in which chair 1 lost 30.
  EXPECT_EQ(m_app.GetScoreHistory(1, 29), -30);
  // The total is 496 for hands 1 to 31, while the 30 slots now add up to 495. It has to be kept
  // separately, as hand 1 can no longer be read back from the ring.
  EXPECT_EQ(m_app.GetScoreTotal(0), 31 * 32 / 2);
  EXPECT_EQ(m_app.GetScoreTotal(1), -31 * 32 / 2);
  EXPECT_EQ(m_app.GetScoreTotal(5), 0);  // beyond the game's chairs
  m_app.ClearScores();
  EXPECT_EQ(m_app.GetScoreCount(), 0);
  EXPECT_EQ(m_app.GetScoreTotal(0), 0);
  EXPECT_EQ(m_app.GetScoreHistory(0, 0), 0);
}

TEST_F(GameWinAppState, MatchScoresSortMeFirstThenTheLeadersThenByValue) {
  // With flag 0 the entries after me are ordered by value alone: 1, 2, 3, 5. With flag 1 the
  // leaders, users 1 and 2, come next with values 3 and 5, and then the others with 1 and 2.
  // Smaller values come first within a group.
  struct CASE {
    int32_t nFlag;
    std::vector<int32_t> order;
  };
  // Entries (user id: value): 1:5, 2:3, 100 (me):9, 4:1, 5:2; two leaders.
  const CASE cases[] = {
      {0, {100, 4, 5, 2, 1}},
      {1, {100, 2, 1, 4, 5}},
  };
  for (const CASE& c : cases) {
    MATCH_STANDINGS& standings = m_app.GetMatchStandings();
    // The sort works in place on this reference, so the previous case's order is wiped before the
    // entries are filled in again.
    standings = MATCH_STANDINGS{};
    const int32_t ids[] = {1, 2, 100, 4, 5};
    const int32_t values[] = {5, 3, 9, 1, 2};
    for (int i = 0; i < 5; ++i) {
      standings.entries[i].nUserID = ids[i];
      standings.entries[i].nValue = values[i];
    }
    standings.nCount = 5;
    // Leaders are counted by place before the sort: 2 means entries 0 and 1, here users 1 and 2.
    standings.nLeaders = 2;
    standings.nMatchFlag = c.nFlag;
    m_log.clear();
    m_app.SortMatchScores();
    std::vector<int32_t> order;
    for (int i = 0; i < 5; ++i) order.push_back(standings.entries[i].nUserID);
    EXPECT_EQ(order, c.order) << c.nFlag;
    EXPECT_EQ(m_log, (CallLog{"SubSystem 80000022", "MainGame 80000022"}));
  }

  // Standings from the server: a count above 100 or short data is refused.
  Bytes standings;
  // The head is six integers with the count in second place; two blank records follow to match the
  // count of 2.
  standings.Add(std::array<int32_t, 6>{0, 2, 0, 0, 0, 0}).Add(MATCH_STANDING{}).Add(MATCH_STANDING{});
  EXPECT_TRUE(m_app.SetMatchStandings(standings.Data(), standings.Size()));
  EXPECT_FALSE(m_app.SetMatchStandings(standings.Data(), standings.Size() - 1));
  Bytes tooMany;
  tooMany.Add(std::array<int32_t, 6>{0, 101, 0, 0, 0, 0});
  // The 101 records are really there, so the refusal comes from the limit and not from a short
  // message.
  for (int i = 0; i < 101; ++i) tooMany.Add(MATCH_STANDING{});
  EXPECT_FALSE(m_app.SetMatchStandings(tooMany.Data(), tooMany.Size()));
}

TEST_F(GameWinAppState, Notify211430ChecksEveryFieldBeforeItStoresTheValue) {
  Seat(User(7, 0));
  Seat(User(100, 1));
  *m_app.Looker(0) = User(9, 2);
  const struct {
    const char* pszWhy;
    USER_VALUE_NOTIFY notify;
    size_t nSize;
  } refused[] = {
      {"short", {7, 0, 5}, sizeof(USER_VALUE_NOTIFY) - 1},
      {"chair below 0", {7, -1, 5}, sizeof(USER_VALUE_NOTIFY)},
      {"chair 8", {7, 8, 5}, sizeof(USER_VALUE_NOTIFY)},
      {"negative value", {7, 0, -1}, sizeof(USER_VALUE_NOTIFY)},
      {"unknown user", {55, 0, 5}, sizeof(USER_VALUE_NOTIFY)},
      {"not the user's chair", {7, 1, 5}, sizeof(USER_VALUE_NOTIFY)},
      {"unchanged", {7, 0, 0}, sizeof(USER_VALUE_NOTIFY)},
  };
  // The rows differ in the rule they break. Chair 1 exists but belongs to user 100, and the value
  // 0 is what the fresh record already holds. The empty log below shows that a refused message
  // refreshes no window.
  for (const auto& r : refused) {
    EXPECT_FALSE(m_app.ApplyNotify211430(&r.notify, r.nSize)) << r.pszWhy;
  }
  EXPECT_FALSE(m_app.ApplyNotify211430(nullptr, 12));
  EXPECT_TRUE(m_log.empty());

  const USER_VALUE_NOTIFY other{7, 0, 5};
  m_app.Hall().Room().dwOptions = ROOM_OPTION_HIDE_TABLE_NO;
  EXPECT_FALSE(m_app.ApplyNotify211430(&other, sizeof other));  // hidden tables: only mine
  const USER_VALUE_NOTIFY mine{100, 1, 6};
  EXPECT_TRUE(m_app.ApplyNotify211430(&mine, sizeof mine));
  m_app.Hall().Room().dwOptions = 0;
  // The very message refused above goes through once the option is cleared, so the refusal stored
  // nothing: otherwise the value would now count as unchanged.
  EXPECT_TRUE(m_app.ApplyNotify211430(&other, sizeof other));
  EXPECT_EQ(m_app.Player(0)->nWire32, 5);
  EXPECT_EQ(m_log, (CallLog{"UserListBar 80000055", "UserListBar 80000055"}));

  // The detail box shows the user: it is refreshed.
  m_log.clear();
  m_scene.m_pFrame->ShowDetailOf(m_scene.m_pMainGame, 7);
  m_scene.m_pMainGame->Show();
  // The value has to differ from the stored 5, or the message would be refused before any refresh.
  const USER_VALUE_NOTIFY again{7, 0, 6};
  EXPECT_TRUE(m_app.ApplyNotify211430(&again, sizeof again));
  EXPECT_EQ(m_log, (CallLog{"UserListBar 80000055", "RefreshPlayerDetail"}));

  // A looker-on's value is stored, but the answer is 0.
  const USER_VALUE_NOTIFY looker{9, 2, 3};
  EXPECT_FALSE(m_app.ApplyNotify211430(&looker, sizeof looker));
  EXPECT_EQ(m_app.Looker(0)->nWire32, 3);
}

TEST_F(GameWinAppState, Notify211440SwitchesFlagBitZeroOnlyWhenItChanges) {
  Seat(User(7, 0));
  const USER_VALUE_NOTIFY on{7, 0, 1}, off{7, 0, 0}, wrongChair{7, 3, 1}, badChair{7, 8, 1};
  // A new record has bit 0 clear, so switching it off changes nothing and is answered with false,
  // like the repeated switching on below.
  EXPECT_FALSE(m_app.ApplyNotify211440(&off, sizeof off));
  EXPECT_TRUE(m_app.ApplyNotify211440(&on, sizeof on));
  EXPECT_TRUE(m_app.IsUserFlag0(7));
  EXPECT_FALSE(m_app.ApplyNotify211440(&on, sizeof on));
  EXPECT_FALSE(m_app.ApplyNotify211440(&wrongChair, sizeof wrongChair));
  EXPECT_FALSE(m_app.ApplyNotify211440(&badChair, sizeof badChair));
  EXPECT_TRUE(m_app.ApplyNotify211440(&off, sizeof off));
  EXPECT_FALSE(m_app.IsUserFlag0(7));
}

TEST_F(GameWinAppState, TableRecordsReplaceThePlayersOnlyWhenTheyAreWhole) {
  // Enter-table: each record to its own chair.
  ENTER_TABLE_HEAD enter{};
  enter.nTableNO = 21;
  enter.nChairNO = 4;
  enter.nCount = 2;
  // User 55 is seated first to show that entering a table removes the old players: chair 0 must
  // read 0 afterwards.
  Seat(User(55, 0));
  Bytes entered;
  entered.Add(enter).Add(Wire(100, 4, "me")).Add(Wire(8, 2, "other"));
  ASSERT_TRUE(m_app.OnEnterTable(entered.Data(), entered.Size()));
  EXPECT_EQ(m_app.GetMyChairNo(), 4);
  EXPECT_EQ(m_app.GetTableNo(), 21);
  EXPECT_EQ(m_app.GetTablePlayerCount(), 2);
  EXPECT_EQ(m_app.GetChairUserId(4), 100);
  EXPECT_EQ(m_app.GetChairUserId(2), 8);
  EXPECT_EQ(m_app.GetChairUserId(0), 0);

  const struct {
    const char* pszWhy;
    int32_t nCount;
    int32_t nMine;
    int32_t nWireChair;
    size_t nCut;
  } refused[] = {
      {"short", 2, 4, 2, 1}, {"count 9", 9, 4, 2, 0}, {"count -1", -1, 4, 2, 0},
      {"a player on chair 8", 2, 4, 8, 0}, {"my chair 8", 2, 8, 2, 0},
  };
  // Except in the row with chair 8, user 9 aims at chair 2, where user 8 sits. If records were
  // applied before the checks were finished, chair 2 would no longer read 8.
  for (const auto& r : refused) {
    ENTER_TABLE_HEAD bad = enter;
    bad.nCount = r.nCount;
    bad.nChairNO = r.nMine;
    Bytes bytes;
    bytes.Add(bad).Add(Wire(100, 4)).Add(Wire(9, r.nWireChair));
    EXPECT_FALSE(m_app.OnEnterTable(bytes.Data(), bytes.Size() - r.nCut)) << r.pszWhy;
    EXPECT_EQ(m_app.GetChairUserId(2), 8) << r.pszWhy;  // nothing changed
  }

  // Random table: my chair is my index in the id list.
  TABLE_PLAYERS_HEAD table{};
  table.nTableNO = 30;
  table.nCount = 2;
  table.nUserIDs[0] = 8;
  table.nUserIDs[1] = 100;
  Bytes seated;
  seated.Add(table).Add(Wire(8, 0)).Add(Wire(100, 1));
  EXPECT_EQ(m_app.ApplyTablePlayers(seated.Data(), seated.Size()), 2);
  EXPECT_EQ(m_app.GetMyChairNo(), 1);
  EXPECT_EQ(m_app.GetTableNo(), 30);
  // Chair 4 was taken at the previous table and must be empty now, so this message replaces the
  // whole seating too.
  EXPECT_EQ(m_app.GetChairUserId(4), 0);
  // Without user 100 in the id list there is no own chair to find. The answer is -1 and the seated
  // players stay as they were.
  table.nUserIDs[1] = 99;
  Bytes withoutMe;
  withoutMe.Add(table).Add(Wire(8, 0)).Add(Wire(99, 1));
  EXPECT_EQ(m_app.ApplyTablePlayers(withoutMe.Data(), withoutMe.Size()), -1);
  EXPECT_EQ(m_app.GetChairUserId(1), 100);

  // Enter reply with hidden tables: every record but mine, by position.
  PLAYER_UPDATE_HEAD update{};
  update.nCount = 2;
  Bytes updated;
  // The own chair is 1 since the random table, so the record at position 1 is passed over and user
  // 100 keeps the seat, while position 0 replaces user 8 with 77.
  updated.Add(update).Add(Wire(77, 0, "new")).Add(Wire(66, 1, "not me"));
  EXPECT_TRUE(m_app.UpdatePlayerRecords(updated.Data(), updated.Size()));
  EXPECT_EQ(m_app.GetChairUserId(0), 77);
  EXPECT_EQ(m_app.GetChairUserId(1), 100);
  EXPECT_FALSE(m_app.UpdatePlayerRecords(updated.Data(), updated.Size() - 1));

  REPLAY_TABLE_HEAD replay{};
  replay.nRoomID = 5;
  replay.nTableNO = 6;
  replay.nPlayerCount = 5;
  replay.dwRoomType = ROOM_TYPE_SILVER;
  replay.dwRoomOptions = ROOM_OPTION_HIDE_TABLE_NO;
  // The head alone makes up the message. Besides the room and table numbers it carries the room's
  // type and options, which the two mode checks below read back.
  ASSERT_TRUE(m_app.ApplyTableRecord(&replay, sizeof replay));
  EXPECT_EQ(m_app.GetRoomId(), 5);
  EXPECT_EQ(m_app.GetTableNo(), 6);
  EXPECT_TRUE(m_app.IsSilverRoom());
  EXPECT_TRUE(m_app.IsTableNoHidden());
  replay.nPlayerCount = 9;
  EXPECT_FALSE(m_app.ApplyTableRecord(&replay, sizeof replay));
}

TEST_F(GameWinAppState, MatchTablesFillThePlayersFromTheMatchPlayers) {
  MATCH_TABLE_INFO head{};
  head.nRoomID = 3;
  head.nTableInfoID = 77;
  head.nTableNO = 12;
  head.nPlayerCount = 2;
  head.nMatchValue = 1500;
  MATCH_PLAYER first{}, me{};
  first.nUserID = 8;
  first.nDivisionShown = 1;
  first.nDivision = 4;
  me.nUserID = 100;
  me.nSilver = 2500;
  Bytes bytes;
  // Seats follow the order of the players: user 100 comes second and gets chair 1.
  bytes.Add(head).Add(first).Add(me);
  ASSERT_TRUE(m_app.OnMatchTableInfo(bytes.Data(), bytes.Size()));
  EXPECT_EQ(m_app.GetRoomId(), 3);
  EXPECT_EQ(m_app.GetTableInfoId(), 77);
  EXPECT_EQ(m_app.GetTableNo(), 12);
  EXPECT_EQ(m_app.GetMyChairNo(), 1);
  EXPECT_EQ(m_app.Player(1)->nSilver, 2500);
  EXPECT_EQ(m_app.FindMatchPlayer(8), m_app.GetMatchPlayer(0));
  EXPECT_EQ(m_app.GetMatchValue(), 1500);
  // Replay mode masks the stored value: GetMatchValue answers 0 although 1500 was received.
  m_app.SetReplayMode(TRUE);
  EXPECT_EQ(m_app.GetMatchValue(), 0);

  head.nPlayerCount = 9;
  Bytes tooMany;
  tooMany.Add(head);
  // Nine full records are supplied, so the count itself must be the reason for the refusal.
  for (int i = 0; i < 9; ++i) tooMany.Add(first);
  EXPECT_FALSE(m_app.OnMatchTableInfo(tooMany.Data(), tooMany.Size()));
  EXPECT_FALSE(m_app.OnMatchTableInfo(bytes.Data(), bytes.Size() - 1));

  // The match player information: player 0, the match state, the value at +296.
  BYTE info[MATCH_PLAYER_INFO_SIZE] = {};
  SetIntAt(&info, 0, 100);
  // The match state follows directly after the player block, and its phase lies 8 bytes into it.
  SetIntAt(&info, MATCH_PLAYER_INFO_PLAYER_SIZE + 8, MATCH_PHASE_STARTED);
  SetIntAt(&info, MATCH_PLAYER_INFO_VALUE_OFFSET, 31);
  // Takes the own chair away first, so the 0 below has to come from finding user 100 in the
  // message.
  m_app.Hall().SetMyChairNo(-1);
  m_log.clear();
  // The handler's answer is not looked at; the empty log is the sign that the short message was
  // dropped.
  m_app.OnMatchPlayerInfo(info, sizeof info - 1);
  EXPECT_TRUE(m_log.empty());
  m_app.OnMatchPlayerInfo(info, sizeof info);
  EXPECT_EQ(m_app.GetMyChairNo(), 0);
  EXPECT_TRUE(m_app.IsMatchStarted());
  EXPECT_EQ(m_app.GetMatchPlayer(0)->nInfoValue, 31);
  EXPECT_EQ(m_app.GetChairUserId(0), 100);
  EXPECT_EQ(m_log, CallLog{"ShowMatchPlayerInfo " + std::to_string(sizeof info)});
}

TEST_F(GameWinAppState, SilverChairValueAndNamePushesUpdateOccupiedChairs) {
  Seat(User(7, 0, "old"));
  PLAYER_SILVER_UPDATE silver{};
  silver.nChairNO = 0;
  silver.nBaseScore = 100;
  silver.nScoreChange = -5;
  silver.nBaseSilver = 1000;
  silver.nSilverChange = -50;
  silver.nLevelIndex = 2;
  ASSERT_TRUE(m_app.OnPlayerSilverUpdate(&silver, sizeof silver));
  // 100 - 5 gives 95 and 1000 - 50 gives 950. The push also counts as a hand played and, with both
  // changes negative, as a loss.
  EXPECT_EQ(m_app.Player(0)->nScore, 95);
  EXPECT_EQ(m_app.Player(0)->nSilver, 950);
  EXPECT_EQ(m_app.Player(0)->nLoss, 1);
  EXPECT_EQ(m_app.Player(0)->nPlayed, 1);
  silver.nChairNO = 1;  // empty
  EXPECT_FALSE(m_app.OnPlayerSilverUpdate(&silver, sizeof silver));
  silver.nChairNO = 8;
  EXPECT_FALSE(m_app.OnPlayerSilverUpdate(&silver, sizeof silver));

  CHAIR_VALUE_UPDATE value{};
  value.nChairNO = 0;
  value.nValue = 4321;
  EXPECT_FALSE(m_app.OnChairValueUpdate(&value, sizeof value));  // flag 0
  value.nFlag = 1;
  ASSERT_TRUE(m_app.OnChairValueUpdate(&value, sizeof value));
  EXPECT_EQ(m_app.Player(0)->nSilver, 4321);
  EXPECT_EQ(m_scene.m_pMainGame->m_events.back().nEvent, EV_CHAIR_VALUE);

  PLAYER_NAME_ENTRY names[8] = {};
  std::memset(names[0].szName, 'n', sizeof names[0].szName);  // no terminator at all
  // Chair 1 has no player, so its name in the list must be passed over instead of being stored.
  std::snprintf(names[1].szName, sizeof names[1].szName, "empty chair");
  ASSERT_TRUE(m_app.OnPlayerNames(names, sizeof names));
  // Keeping room for the terminator leaves 31 letters of a name that came without one.
  EXPECT_EQ(m_app.GetChairUserName(0), std::string(31, 'n'));
  EXPECT_EQ(m_app.GetChairUserName(1), "");
  EXPECT_FALSE(m_app.OnPlayerNames(nullptr, 0));
  EXPECT_FALSE(m_app.OnPlayerNames(names, sizeof names - 1));
  // Only the three accepted pushes left calls here; the refused ones between them add no entry.
  EXPECT_EQ(m_log, (CallLog{"UserListBar 80000055", "RefreshPlayerDetail", "UserListBar 80000055",
                            "RefreshPlayerDetail", "MainGame 80000021", "SubSystem 80000021", "SubSystem 80000062",
                            "MainGame 80000062"}));
}

}  // namespace
