/*
 * Checks that a CStandinHall and the client's CHallData agree on the start data. The first test
 * builds the bytes on the hall's side and feeds them to the client's parser, once each as player,
 * looker-on and match. The second checks a hall whose set-up holds no key.
 */
#include "framework/app/HallData.h"
#include "standins/hall/StandinHall.h"

#include <gtest/gtest.h>

namespace {

TEST(StandinHallTest, BuildsStartDataTheClientAccepts) {
  HALL_SETUP setup;
  setup.nUserId = 42;
  setup.nTable = 5;
  setup.nChair = 3;
  setup.roomName = "周赛";
  const struct {
    const char* pszCase;
    bool bMatch;
    bool bLookOn;
  } cases[] = {{"player", false, false}, {"looker-on", false, true}, {"match", true, false}};
  for (const auto& c : cases) {
    setup.bMatch = c.bMatch;
    setup.bLookOn = c.bLookOn;
    const CStandinHall hall(setup, nullptr);
    const std::vector<BYTE> start = hall.BuildStartData();
    CHallData data(0);
    // Repeats the set-up's user 42, table 5 and chair 3, so the command line and the start data
    // describe the same seat; only the last field changes, to 1 for the looker-on.
    const std::string line = "1|s|0|1|0|42|5|3|" + std::string(c.bLookOn ? "1" : "0");
    ASSERT_EQ(data.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
    if (c.bMatch) {
      EXPECT_EQ(start.size(), MATCH_START_DATA_SIZE);
      ASSERT_TRUE(data.InitMatch(start.data(), start.size()));
      EXPECT_EQ(data.GetMatchName(), "周赛");
      EXPECT_EQ(data.Player(0).nUserID, 42);
    } else {
      EXPECT_TRUE(data.InitGame(start.data(), start.size())) << c.pszCase;
      EXPECT_EQ(data.Table().nTableNO, 5);
    }
  }
}

TEST(StandinHallTest, RefusesToStartWithoutAKey) {
  std::vector<std::string> log;
  CStandinHall hall(HALL_SETUP{}, [&log](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(hall.Create());
  EXPECT_EQ(hall.Window(), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(hall.RunCommand("looker 1 a"));  // no client yet
}

}  // namespace
