/*
 * Drives one CHallData through the stages of a session: parsing the hall's pipe-separated command
 * line, then applying binary start data for a normal game or a match. The command line comes first
 * because it says who and where the local user is, and InitGame looks for that user among the
 * records it receives. START_DATA, User and Me build the inputs, so a test changes just the field
 * it is about. Length checks recur throughout, mostly by passing a buffer one byte too short.
 */
#include "framework/app/HallData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Given to the constructor and kept when the line has no port field or a port of 0.
constexpr int32_t DEFAULT_PORT = 31627;

TEST(HallDataTest, ParsesHallCommandLines) {
  // Counting from 0, field 1 is the server, 3 the hall window, 5 the user id, 6 the table, 7 the
  // chair, 8 the look-on flag and 10 the game name. A port may follow as field 11.
  const std::string eleven = "218|10.0.0.5|7|1073741830|9|5001|3|2|0|0|皇帝";
  // A refused line must leave table and chair at -1. In the chair 8 case the table field is a
  // valid 4, yet GetTableNo still answers -1, so nothing is applied before the whole line has
  // passed. A chair of -1 is accepted as it stands.
  const struct {
    std::string line;
    HALL_PARSE result;
    int32_t nTable, nChair, nPort;
    bool bLookOn;
    std::string gameName;
  } cases[] = {
      {"\"" + eleven + "\"", HALL_PARSE::OK, 3, 2, DEFAULT_PORT, false, "皇帝"},
      {eleven, HALL_PARSE::OK, 3, 2, DEFAULT_PORT, false, "皇帝"},
      {"218|h|0|1|0|5001|4|1|1", HALL_PARSE::OK, 4, 1, DEFAULT_PORT, true, ""},  // 9 fields are enough
      {"218|h|0|1|0|5001|4|1", HALL_PARSE::TOO_FEW_FIELDS, -1, -1, DEFAULT_PORT, false, ""},
      {eleven + "|0", HALL_PARSE::OK, 3, 2, DEFAULT_PORT, false, "皇帝"},  // port 0: the default
      {eleven + "|4321", HALL_PARSE::OK, 3, 2, 4321, false, "皇帝"},
      {"218|h|0|1|0|5001|4|8|0", HALL_PARSE::BAD_CHAIR, -1, -1, DEFAULT_PORT, false, ""},
      {"218|h|0|1|0|5001|4|-1|0", HALL_PARSE::OK, 4, -1, DEFAULT_PORT, false, ""},
      {"", HALL_PARSE::TOO_FEW_FIELDS, -1, -1, DEFAULT_PORT, false, ""},
      {"\"", HALL_PARSE::TOO_FEW_FIELDS, -1, -1, DEFAULT_PORT, false, ""},
  };
  for (const auto& c : cases) {
    CHallData data(DEFAULT_PORT);
    EXPECT_EQ(data.ParseCommandLine(c.line.c_str()), c.result) << c.line;
    EXPECT_EQ(data.GetTableNo(), c.nTable) << c.line;
    EXPECT_EQ(data.GetMyChairNo(), c.nChair) << c.line;
    EXPECT_EQ(data.GetServerPort(), c.nPort) << c.line;
    EXPECT_EQ(data.IsLookOn() != 0, c.bLookOn) << c.line;
    EXPECT_EQ(std::string(data.GetGameName()), c.gameName) << c.line;
  }
}

TEST(HallDataTest, ReadsOnlyTheFirstFifteenOfManyFields) {
  // These are fields 0 to 14. The loop adds 20 more with values from 1000 up, so a parser that
  // read too far or shifted its fields would show one of those numbers.
  std::string line = "1|srv|2|1073741831|4|5|6|7|0|0|name|99|4|66|131072";
  for (int i = 0; i < 20; ++i) line += "|" + std::to_string(1000 + i);
  CHallData data(DEFAULT_PORT);
  ASSERT_EQ(data.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  EXPECT_EQ(data.GetGameId(), 1);
  EXPECT_STREQ(data.GetServerAddress(), "srv");
  EXPECT_EQ(data.GetHallWindow(), 1073741831u);
  EXPECT_EQ(data.GetServerPort(), 99);
  EXPECT_EQ(data.GetRoomTypeFlags(), 4u);
  EXPECT_EQ(data.GetRoomOptions(), 66u);
  EXPECT_EQ(data.GetGameOptions(), 131072u);
}

TEST(HallDataTest, CutsLongTextFieldsOnACharacterBoundary) {
  const std::string server(40, 's');
  // The name is 128 bytes long. A plain cut at 127 would keep half of the last character, so the
  // whole character goes and 126 bytes remain. The 40-byte server name is cut to 31.
  std::string name = std::string(126, 'n') + "中";  // the two-byte character would end past 127 bytes
  const std::string line = "1|" + server + "|0|1|0|5|6|7|0|0|" + name;
  CHallData data(DEFAULT_PORT);
  ASSERT_EQ(data.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  EXPECT_EQ(std::string(data.GetServerAddress()), server.substr(0, 31));
  EXPECT_EQ(std::string(data.GetGameName()), std::string(126, 'n'));
}

// The relaunch line differs from the original in two fields: look-on goes from 1 to 0 and field 9
// from 0 to 1. Its quotes are part of the text, and the parser accepts them again.
TEST(HallDataTest, RelaunchLineRoundTripsAsAPlayer) {
  CHallData data(DEFAULT_PORT);
  ASSERT_EQ(data.ParseCommandLine("\"218|10.0.0.5|7|1073741830|9|5001|3|2|1|0|皇帝|4321|4|64|0\""), HALL_PARSE::OK);
  const std::string line = data.FormatRelaunchLine();
  EXPECT_EQ(line, "\"218|10.0.0.5|7|1073741830|9|5001|3|2|0|1|皇帝|4321|4|64|0\"");
  CHallData again(DEFAULT_PORT);
  ASSERT_EQ(again.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  EXPECT_EQ(again.GetHallField9(), 1);
  EXPECT_FALSE(again.IsLookOn());
  EXPECT_EQ(again.GetHallField4(), 9);
  EXPECT_EQ(again.GetRoomOptions(), 64u);
}

// A start data built field by field.
struct START_DATA {
  ROOM_INFO room{};
  TABLE_INFO table{};
  std::vector<USER_RECORD> players;
  std::vector<USER_RECORD> lookers;
  std::string texts;

  // Lays the parts out in the order InitGame reads them: room, table, players, lookers, then the
  // optional text list. The counts come from the two vectors and go into a copy of the table, so a
  // test fills the vectors and any count it sets in table is overwritten.
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> bytes(sizeof room + sizeof table);
    std::memcpy(bytes.data(), &room, sizeof room);
    TABLE_INFO counted = table;
    counted.nPlayerCount = static_cast<int32_t>(players.size());
    counted.nLookerCount = static_cast<int32_t>(lookers.size());
    std::memcpy(bytes.data() + sizeof room, &counted, sizeof counted);
    for (const auto* pList : {&players, &lookers}) {
      for (const USER_RECORD& user : *pList) {
        const auto* p = reinterpret_cast<const BYTE*>(&user);
        bytes.insert(bytes.end(), p, p + sizeof user);
      }
    }
    // The list has a fixed size on the wire: resize pads short texts with zeros and would cut
    // longer ones.
    if (room.nHasTextList != 0) {
      std::string list = texts;
      list.resize(HALL_ROOM_TEXT_LIST_SIZE, '\0');
      bytes.insert(bytes.end(), list.begin(), list.end());
    }
    return bytes;
  }
};

USER_RECORD User(int32_t nId, int32_t nChair, int32_t nStatus = 0, int32_t nLookOn = 0) {
  USER_RECORD user{};
  user.nUserID = nId;
  user.nChairNO = nChair;
  user.nStatus = nStatus;
  user.nIsLookOn = nLookOn;
  return user;
}

// Gives the data for user 500 at table 3 with the chair and look-on flag asked for. Start data
// must therefore hold a record for user 500 to be accepted. EXPECT is used because an ASSERT
// cannot stand in a function that returns a value.
CHallData Me(int32_t nChair, int32_t nLookOn = 0) {
  CHallData data(DEFAULT_PORT);
  const std::string line = "1|s|0|1073741830|0|500|3|" + std::to_string(nChair) + "|" + std::to_string(nLookOn);
  EXPECT_EQ(data.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  return data;
}

TEST(HallDataTest, AppliesTheStartData) {
  START_DATA start;
  start.room.dwOptions = ROOM_OPTION_DROP_STATUS12;
  start.room.nHasTextList = 1;
  start.texts = "新手|高手||大师";
  // User 500 is the local user. With the drop option set, 501 goes for its status 12 and 503 for
  // its chair, which leaves 500 and 502 and a count of 2.
  start.players = {User(500, 2, 12), User(501, 0, 12), User(502, 4), User(503, 9)};
  start.lookers = {User(600, 1, 0, 1)};
  CHallData data = Me(2);
  const std::vector<BYTE> bytes = start.Bytes();
  ASSERT_TRUE(data.InitGame(bytes.data(), bytes.size()));
  EXPECT_EQ(data.Player(2).nUserID, 500);  // my own chair is kept with status 12
  EXPECT_EQ(data.Player(0).nUserID, 0);    // another status 12 is dropped
  EXPECT_EQ(data.Player(4).nUserID, 502);
  EXPECT_EQ(data.Table().nPlayerCount, 2);  // chair 9 is skipped and not counted
  EXPECT_EQ(data.Table().nLookerCount, 1);
  EXPECT_EQ(data.Looker(0).nUserID, 600);
  EXPECT_STREQ(data.GetRoomText(0), "新手");
  EXPECT_STREQ(data.GetRoomText(1), "高手");
  EXPECT_STREQ(data.GetRoomText(3), "");  // texts end at the first empty one

  start.room.dwOptions |= ROOM_OPTION_RANDOM_SEAT;  // random seats keep every record
  const std::vector<BYTE> random = start.Bytes();
  // A fresh object keeps the first run's players out of this count. The drop option is still set,
  // so a count of 3 instead of 2 comes from the added random-seat flag.
  CHallData seated = Me(2);
  ASSERT_TRUE(seated.InitGame(random.data(), random.size()));
  EXPECT_EQ(seated.Table().nPlayerCount, 3);
}

TEST(HallDataTest, RefusesStartDataThatDoesNotFitOrLacksMe) {
  START_DATA start;
  start.players = {User(500, 2)};
  const std::vector<BYTE> good = start.Bytes();
  {
    CHallData data = Me(2);
    EXPECT_TRUE(data.InitGame(good.data(), good.size()));
    EXPECT_FALSE(data.InitGame(good.data(), good.size() - 1));
    EXPECT_FALSE(data.InitGame(good.data(), 619));
  }
  // The data seats user 500 at chair 2 as a player. The user id alone is not enough: the chair and
  // the look-on flag from the command line must agree with the record too.
  const struct {
    const char* pszCase;
    int32_t nChair, nLookOn;
  } wrongMe[] = {{"another chair", 3, 0}, {"looks on", 2, 1}};
  for (const auto& c : wrongMe) {
    CHallData data = Me(c.nChair, c.nLookOn);
    EXPECT_FALSE(data.InitGame(good.data(), good.size())) << c.pszCase;
  }
  START_DATA crowd = start;
  crowd.lookers.assign(65, User(700, 0, 0, 1));
  const std::vector<BYTE> crowded = crowd.Bytes();
  CHallData data = Me(2);
  EXPECT_FALSE(data.InitGame(crowded.data(), crowded.size()));  // a 65th looker-on

  START_DATA listed = start;
  // Setting this flag makes the text list part of the required length, so a buffer that ends after
  // the player record is refused although the same records passed without the flag.
  listed.room.nHasTextList = 1;
  const std::vector<BYTE> listBytes = listed.Bytes();
  EXPECT_FALSE(data.InitGame(listBytes.data(), listBytes.size() - 360));  // the list is missing
}

TEST(HallDataTest, AddsLookersUntilTheSlotsAreFull) {
  CHallData data = Me(0);
  const USER_RECORD looker = User(800, 0, 0, 1);
  EXPECT_EQ(data.AddLooker(&looker, sizeof looker - 1), -1);
  // AddLooker returns the slot it filled, counting from 0, or -1 for a short record or when no
  // slot is free. The same user goes into every slot, so duplicates are not turned away.
  for (int i = 0; i < HALL_MAX_LOOKERS; ++i) ASSERT_EQ(data.AddLooker(&looker, sizeof looker), i);
  EXPECT_EQ(data.AddLooker(&looker, sizeof looker), -1);
  EXPECT_EQ(data.Table().nLookerCount, HALL_MAX_LOOKERS);
}

TEST(HallDataTest, TakesAPlayerLeftRecordForMyTableAndHallOnly) {
  CHallData data = Me(0);
  // The window and table 3 match what Me parsed. Changing just the table to 4 makes the same
  // record somebody else's.
  HALL_USER_LEFT_RECORD left{static_cast<int32_t>(data.GetHallWindow()), 501, 3, 1};
  HALL_USER_LEFT_RECORD out{};
  EXPECT_TRUE(data.IsPlayerLeftForMe(&left, sizeof left, &out));
  EXPECT_EQ(out.nUserID, 501);
  EXPECT_FALSE(data.IsPlayerLeftForMe(&left, sizeof left - 1, &out));
  left.nTableNO = 4;
  EXPECT_FALSE(data.IsPlayerLeftForMe(&left, sizeof left, &out));
}

TEST(HallDataTest, AppliesMatchStartData) {
  std::vector<BYTE> bytes(MATCH_START_DATA_SIZE);
  // The record and the command line both say chair 5, but after InitMatch the local user sits at
  // chair 0, so code that saved the chair number earlier must read it again.
  USER_RECORD me = User(500, 5);
  std::memcpy(bytes.data() + MATCH_USER_OFFSET, &me, sizeof me);
  std::memcpy(bytes.data() + MATCH_BLOCK_OFFSET + MATCH_BLOCK_NAME_OFFSET, "周赛", 5);
  CHallData data = Me(5);
  EXPECT_FALSE(data.InitMatch(bytes.data(), bytes.size() - 1));
  ASSERT_TRUE(data.InitMatch(bytes.data(), bytes.size()));
  EXPECT_EQ(data.GetMyChairNo(), 0);
  EXPECT_EQ(data.Player(0).nUserID, 500);
  EXPECT_EQ(data.GetMatchName(), "周赛");
}

}  // namespace
