/*
 * Drives the client connection against a test server whose default answers are installed in SetUp,
 * and checks both the return values and the bytes that come back. A request either gets a direct
 * reply, read from an out buffer at a fixed offset, or comes back later as a push that NextPush
 * fetches. The server keeps state between calls: the deposit in the safe box changes with the
 * draws and savings of one test, so the order of the steps there decides the expected numbers.
 */
#include "standins/server/StandinGameAnswers.h"
#include "tests/net/GameServerFixture.h"

#include <cstring>
#include <functional>
#include <thread>

namespace {

class StandinGameAnswersTest : public GameServerFixture {
 protected:
  void SetUp() override {
    GameServerFixture::SetUp();
    STANDIN_GAME_SETTINGS settings;
    settings.strProtectPassword = "123456789";  // 1234 + 5678 + 9 + 5381
    InstallGameAnswers(m_server, settings);
    m_app.bSilverMoves = TRUE;
  }

  std::string m_text;
};

TEST_F(StandinGameAnswersTest, StartUpRequestsGetTheirDefaultAnswers) {
  int32_t nMajor = 0;
  int32_t nMinor = 0;
  // A refused version still fills in the server's numbers, so the caller can tell what the server
  // runs.
  EXPECT_FALSE(m_connection.CheckVersion(m_text, &nMajor, &nMinor));  // the server runs 8.0, the program 3.4
  EXPECT_EQ(nMajor, 8);

  EXPECT_TRUE(m_connection.EnterGame(m_text));
  int32_t nRoomId = 0;
  // The room id is the first four bytes of the table configuration that EnterGame has stored in
  // the application.
  std::memcpy(&nRoomId, m_app.tableConfig.data(), 4);
  EXPECT_EQ(nRoomId, 21);
  m_app.bRoomOption40 = TRUE;
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_app.hooks.back().name, "A");

  EXPECT_TRUE(m_connection.EnterMatchGame(m_text));
  EXPECT_EQ(m_app.hooks.back().name, "OnMatchPlayerInfo");
  EXPECT_FALSE(m_connection.QueryGamePlaying());
  EXPECT_TRUE(m_connection.SendReady(m_text));
  EXPECT_TRUE(m_connection.ChangeTable(m_text));
  EXPECT_FALSE(m_connection.LeaveGame(m_text, 4711, 2));  // left
}

TEST_F(StandinGameAnswersTest, SafeBoxMovesSilverAndChecksTheKeypadCode) {
  BYTE state[SAFEBOX_STATE_SIZE];
  int32_t nDeposit = 0;
  // Asks the server afresh at each call, so the checks below see its current balance, which sits
  // at byte 4 of the state.
  auto deposit = [&] {
    EXPECT_TRUE(m_connection.QuerySafeBox(m_text, state));
    std::memcpy(&nDeposit, state + 4, 4);
    return nDeposit;
  };
  EXPECT_EQ(deposit(), 100000);
  EXPECT_FALSE(m_connection.TakeSilverFromBox(m_text, 500, 1));
  EXPECT_EQ(m_text, "保护密码计算结果错误。");
  // The code is the sum of the password's groups of four digits and the challenge: 1234 + 5678 + 9
  // = 6921, and 6921 + 5381 = 12302. The balance of 99500 below also shows that the refused try
  // before took nothing.
  EXPECT_TRUE(m_connection.TakeSilverFromBox(m_text, 500, 12302));
  EXPECT_EQ(deposit(), 99500);
  // The code is right here, so the refusal comes from the amount: 200000 is more than the 99500
  // left.
  EXPECT_FALSE(m_connection.TakeSilverFromBox(m_text, 200000, 12302));
  EXPECT_EQ(m_text, "您的保险箱里的银子不够。");
  int32_t nAmount = 300;
  int32_t nCode = 0;
  EXPECT_TRUE(m_connection.SaveSilverToBox(m_text, &nAmount, &nCode));
  EXPECT_EQ(deposit(), 99800);

  BYTE pwdState[PROTECT_PWD_STATE_SIZE];
  EXPECT_TRUE(m_connection.QueryProtectPwdState(m_text, pwdState, &nCode));
  int32_t nChallenge = 0;
  // The challenge is the 5381 that went into the code 12302 above.
  std::memcpy(&nChallenge, pwdState + 4, 4);
  EXPECT_EQ(nChallenge, 5381);

  EXPECT_TRUE(m_connection.ClaimSilverAward(m_text, 10));
  BYTE config[RELIEF_CONFIG_SIZE];
  EXPECT_TRUE(m_connection.QueryReliefConfig(m_text, 7, config));
  EXPECT_EQ(config[0], 7);
  int32_t nResult = 0;
  EXPECT_TRUE(m_connection.ClaimReliefChecked(m_text, 1, 1, &nResult));
  EXPECT_EQ(nResult, 1000);
}

TEST_F(StandinGameAnswersTest, TableRequestsComeBackAsPushes) {
  struct CASE {
    std::function<void()> send;
    int32_t nPushId;
  };
  const CASE cases[] = {
      {[&] { m_connection.SendChat("hi"); }, 201210},
      {[&] { m_connection.SendChat201210("hi"); }, 201210},
      {[&] { m_connection.CallPlayer(999); }, 201200},
      {[&] { m_connection.SendExitRequest("bye"); }, 201212},
      {[&] { m_connection.SendExitReply(999, TRUE); }, 201213},
      {[&] { m_connection.Request201230(999); }, 211241},
      {[&] { m_connection.SignUpMatch(); }, 211203},
      {[&] { m_connection.GiveUpMatch(); }, 211204},
      {[&] { m_connection.LeaveGameNoWait(4711, 2); }, 211010},
  };
  for (const CASE& c : cases) {
    // The count before sending is the index that the new request gets in the server's log.
    const size_t nBefore = m_server.Received().size();
    c.send();
    int32_t nId = 0;
    Bytes data;
    ASSERT_TRUE(NextPush(&nId, &data)) << c.nPushId;
    EXPECT_EQ(nId, c.nPushId);
    const STANDIN_RECEIVED request = m_server.Received().at(nBefore);
    // The chat, call and exit pushes have ids below 211000 and must carry the request's bytes
    // unchanged; the others are left out of this comparison.
    if (c.nPushId < 211000) {
      EXPECT_EQ(data, request.data) << c.nPushId;  // relayed as it came
    }
    if (c.nPushId == 211010) {  // who left, from which chair of which table
      int32_t fields[9] = {};
      // Nine fields of four bytes make 36; asserting the size first keeps the copy below from
      // reading past the data.
      ASSERT_EQ(data.size(), sizeof fields);
      std::memcpy(fields, data.data(), sizeof fields);
      EXPECT_EQ(fields[0], 4711);
      EXPECT_EQ(fields[1], 2);
      EXPECT_EQ(fields[7], 3);  // the fake application's table
      EXPECT_EQ(fields[8], 0);
    }
  }
}

}  // namespace
