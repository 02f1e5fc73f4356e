/*
 * Checks the silver, safe-box and relief requests of the game connection from end to end: the
 * exact bytes the server receives, and the return value, text and output values that each reply
 * code produces. A test usually stores an answer under a request id, makes the call that sends
 * this id and compares what the caller got back. The fake application's flags decide whether some
 * requests may leave at all; SetUp switches silver moves on, and the precondition test turns that
 * flag and the look-on flag round between calls.
 */
#include "tests/net/GameServerFixture.h"

#include <cstring>

namespace {

// One row of a code table: the code and data the server answers with, then the return value and
// the text expected from the call.
struct CODE_CASE {
  int32_t nCode;
  Bytes reply;
  BOOL bResult;
  const char* pszText;
};

class GameSilverRequestsTest : public GameServerFixture {
 protected:
  void SetUp() override {
    // The base builds the server and connects first. The flag can change afterwards because the
    // connection was given a pointer to m_app, which is how a test can also flip it between calls.
    GameServerFixture::SetUp();
    m_app.bSilverMoves = TRUE;
  }
  // Packs the values as consecutive 4-byte integers in the host's byte order, so Ints({3000,
  // 5000}) makes an 8-byte reply.
  static Bytes Ints(std::initializer_list<int32_t> values) {
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
  }
  // The 8-byte counterpart, needed for amounts such as 5000000000 that do not fit in 32 bits.
  static Bytes Int64s(std::initializer_list<int64_t> values) {
    Bytes bytes(values.size() * 8);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
  }
  // Runs one request through a table of replies. The call is passed in as a function taking the
  // text, so requests with different parameters share the loop.
  template <typename Call>
  void RunCodes(int32_t nId, const std::vector<CODE_CASE>& cases, Call call) {
    for (const CODE_CASE& c : cases) {
      Answer(nId, c.nCode, c.reply);
      // Starts each row with a known text: a row that expects "" then proves that the call emptied
      // it, and no row can pass on the text of the row before.
      std::string text = "old";
      // The code is streamed into the failure message, since all rows share this line.
      EXPECT_EQ(call(text), c.bResult) << c.nCode;
      EXPECT_EQ(text, c.pszText) << c.nCode;
    }
  }
  size_t CountReceived() { return m_server.Received().size(); }
};

// Makes eight calls, one for each request, and compares the records the server stored. The calls'
// own results are ignored, because what was sent is the subject here.
TEST_F(GameSilverRequestsTest, RecordsArriveWithTheirFields) {
  std::string text;
  BYTE state[SAFEBOX_STATE_SIZE];
  BYTE config[RELIEF_CONFIG_SIZE];
  int32_t nAmount = 300;
  int32_t nCode = 0;
  int32_t nResult = 0;
  m_connection.TakeSilverFromBox(text, 250, 0x1234);
  m_connection.SaveSilverToBox(text, &nAmount, &nCode);
  m_connection.ClaimSilverAward(text, 50);
  m_connection.QuerySafeBox(text, state);
  m_connection.QueryProtectPwdState(text, state, &nCode);
  m_connection.QueryReliefConfig(text, 8, config);
  m_connection.ClaimRelief(text, 6, 1, &nResult);
  m_connection.ClaimReliefChecked(text, 6, 0, &nResult);
  const std::vector<STANDIN_RECEIVED> received = m_server.Received();
  // Must stop the test on a mismatch: the loop below uses the index into received for the expected
  // table too, which has eight rows.
  ASSERT_EQ(received.size(), 8u);

  // Builds a zero-filled record and writes the listed integers and texts at their offsets. Every
  // byte that is not listed must therefore arrive as 0, padding and text terminators included. For
  // example {20, 250} fills bytes 20 to 23, and "MID-1234" at 48 fills bytes 48 to 55.
  auto expect = [](size_t nSize, std::initializer_list<std::pair<size_t, int32_t>> ints,
                   std::initializer_list<std::pair<size_t, const char*>> texts) {
    Bytes bytes(nSize);
    for (const auto& [nOffset, nValue] : ints) std::memcpy(bytes.data() + nOffset, &nValue, 4);
    for (const auto& [nOffset, pszText] : texts) std::memcpy(bytes.data() + nOffset, pszText, std::strlen(pszText));
    return bytes;
  };
  // Rows stand in the order of the calls above. Arguments can be followed into them:
  // TakeSilverFromBox(text, 250, 0x1234) shows up as 250 at offset 20 and 0x1234 at 24, while the
  // save record has its 300 at 20 and zeros at 24. ClaimRelief(text, 6, 1, ...) puts 6 at 52 and 1
  // at 56; the checked claim passes 0, so its row lists nothing at 56. Values that no call passes,
  // such as 4711 at offset 0, are filled in by the connection.
  const std::pair<int32_t, Bytes> expected[] = {
      {200041, expect(112, {{0, 4711}, {4, 77}, {8, 21}, {12, 3}, {16, 2}, {20, 250}, {24, 0x1234}, {80, 9000}, {84, 2}},
                      {{48, "MID-1234"}})},
      {200042, expect(112, {{0, 4711}, {4, 77}, {8, 21}, {12, 3}, {16, 2}, {20, 300}, {80, 9000}, {84, 1}},
                      {{48, "MID-1234"}})},
      {201303, expect(192, {{0, 4711}, {4, 77}, {8, 21}, {12, 3}, {16, 2}, {20, 50}}, {{28, "MID-1234"}})},
      {200040, expect(76, {{0, 4711}, {4, 77}}, {{12, "MID-1234"}})},
      {200043, expect(76, {{0, 4711}, {4, 77}}, {{12, "MID-1234"}})},
      {214010, expect(320, {{0, 4711}, {4, 21}, {8, 3}, {12, 2}, {20, 8}}, {})},
      {214000, expect(104, {{0, 4711}, {4, 21}, {8, 3}, {12, 2}, {52, 6}, {56, 1}}, {{16, "玩家"}})},
      {214001, expect(136, {{0, 4711}, {4, 21}, {8, 3}, {12, 2}, {52, 6}}, {{16, "玩家"}, {72, "MID-1234"}})},
  };
  for (size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].nId, expected[i].first);
    EXPECT_EQ(received[i].data, expected[i].second) << expected[i].first;
  }
}

// One text goes through all the calls, so the single comparison at the end shows that none of the
// refusals touched it.
TEST_F(GameSilverRequestsTest, PreconditionsSendNothingAndKeepTheText) {
  BYTE state[SAFEBOX_STATE_SIZE];
  int32_t nAmount = 5;
  int32_t nCode = 0;
  int32_t nResult = 0;
  std::string text = "keep";
  EXPECT_FALSE(m_connection.ClaimSilverAward(text, -1));
  // The third argument may be 0 or 1, both of which are sent in the test above; 2 here and -1
  // below are refused on either side of that range.
  EXPECT_FALSE(m_connection.ClaimRelief(text, 1, 2, &nResult));
  EXPECT_FALSE(m_connection.ClaimReliefChecked(text, 1, -1, &nResult));
  m_app.bSilverMoves = FALSE;  // no option 0x1000000
  EXPECT_FALSE(m_connection.TakeSilverFromBox(text, 5, 0));
  EXPECT_FALSE(m_connection.SaveSilverToBox(text, &nAmount, &nCode));
  // Silver moves are allowed again, so that the refusals that follow come from the look-on flag
  // alone.
  m_app.bSilverMoves = TRUE;
  m_app.bLookOn = TRUE;
  EXPECT_FALSE(m_connection.TakeSilverFromBox(text, 5, 0));
  EXPECT_FALSE(m_connection.QuerySafeBox(text, state));
  // The arguments are valid this time, unlike the relief claim above, which leaves the look-on
  // flag as the reason.
  EXPECT_FALSE(m_connection.ClaimRelief(text, 1, 0, &nResult));
  // This connection has been given no application and was never connected; the query has to return
  // FALSE and keep the text all the same.
  CGameConnection connectionWithoutApp;
  BYTE config[RELIEF_CONFIG_SIZE];
  EXPECT_FALSE(connectionWithoutApp.QueryReliefConfig(text, 1, config));
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(CountReceived(), 0u);
}

// Success empties the text here instead of setting a message. For 229604 the limit shown to the
// player, 8000, is the integer in the reply data.
TEST_F(GameSilverRequestsTest, ClaimSilverAwardCodes) {
  RunCodes(201303,
           {{10, {}, TRUE, ""},
            {10100, {}, FALSE, "请求处理失败。"},
            {229604, Ints({8000}), FALSE, "高于房间最高银子限制【8000两】。"},
            {60042, {}, FALSE, "系统禁止在【皇帝】里存放银子。"},
            {1020, {}, FALSE, "密码错误。"},
            {4242, {}, FALSE, ""}},  // unlisted: the long table leaves the emptied text
           [&](std::string& text) { return m_connection.ClaimSilverAward(text, 10); });
}

// Two codes pick their text from the data, read as the amount already used and then the limit. For
// 60086 with 3000 and 5000, 2000 are left; with 5000 and 5000 the limit is reached and the other
// text appears. The widest 32-bit pair must give 4294967295 without wrapping. 60095 uses 64-bit
// values, where the widest pair differs by more than an int64_t holds and the text shows
// 9223372036854775807. The one-byte reply reads as 1 used of a limit of 0, so it counts as
// exceeded.
TEST_F(GameSilverRequestsTest, TakeSilverFromBoxCodes) {
  RunCodes(200041,
           {{10, {}, TRUE, "银子已经成功划入您指定的游戏。"},
            {60042, {}, FALSE, "系统禁止在【皇帝】里存放银子。"},
            {60005, {}, FALSE, "您的保险箱里的银子不够。"},
            {1011, {}, FALSE, "保护密码计算结果错误。"},
            {229601, {}, FALSE, "正在玩的游戏不能划帐。"},
            {229600, {}, FALSE, "已经准备的游戏不能划帐。"},
            {229604, Ints({700}), FALSE, "高于房间最高银子限制【700两】。"},
            {60029, {}, FALSE, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
            {60086, Ints({3000, 5000}), FALSE,
             "系统限定每日划入【皇帝】不能超过5000两，\r\n今天您最多还可以划入2000两。"},
            {60086, Ints({5000, 5000}), FALSE,
             "系统限定每日划入【皇帝】不能超过5000两，\r\n今天您已经超限，到明天才能划银。"},
            {60086, Ints({-2147483647 - 1, 2147483647}), FALSE,
             "系统限定每日划入【皇帝】不能超过2147483647两，\r\n今天您最多还可以划入4294967295两。"},
            {60095, Int64s({1000, 5000000000}), FALSE,
             "系统限定每月划入游戏总额不能超过5000000000两，\r\n本月您最多还可以划入4999999000两。"},
            {60095, Int64s({6000000000, 5000000000}), FALSE,
             "系统限定每月划入游戏不能超过5000000000两，\r\n本月您已经超限，到下个月才能划银。"},
            {60095, Int64s({INT64_MIN, INT64_MAX}), FALSE,
             "系统限定每月划入游戏总额不能超过9223372036854775807两，\r\n本月您最多还可以划入9223372036854775807两。"},
            {60095, Bytes{1}, FALSE,  // a short reply: the missing bytes are 0
             "系统限定每月划入游戏不能超过0两，\r\n本月您已经超限，到下个月才能划银。"},
            {60019, {}, FALSE, "非常抱歉，系统正在维护中，请稍候再操作。"},
            {4242, {}, FALSE, "操作失败！"}},
           [&](std::string& text) { return m_connection.TakeSilverFromBox(text, 100, 7); });
}

// Some codes read differently from the take request: 60005 speaks of the amount in hand, not of
// the box. The number in the reply is a silver limit for 229603, a count of games for 60070 and
// minutes for 60071.
TEST_F(GameSilverRequestsTest, SaveSilverToBoxCodes) {
  RunCodes(200042,
           {{10, {}, TRUE, ""},
            {60042, {}, FALSE, "系统禁止在【皇帝】里存放银子。"},
            {60005, {}, FALSE, "您的划帐数额超过现在拥有的金额。"},
            {229601, {}, FALSE, "正在玩的游戏不能划帐。"},
            {229600, {}, FALSE, "已经准备的游戏不能划帐。"},
            {229603, Ints({200}), FALSE, "低于房间最低银子限制【200两】。"},
            {60070, Ints({5}), FALSE, "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 5 局才能转出。"},
            {60071, Ints({30}), FALSE,
             "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 30 分钟才能转出。"},
            {4242, {}, FALSE, "操作失败！"}},
           [&](std::string& text) {
             // The amount is an in-out parameter that a reply can change, so every row starts from
             // a fresh 100.
             int32_t nAmount = 100;
             int32_t nCode = 0;
             return m_connection.SaveSilverToBox(text, &nAmount, &nCode);
           });

  // This code also rewrites the amount. The reply holds 800 and the 500 that must stay, so the
  // 1000 asked for comes back as 800 - 500 = 300, the same number the text names.
  Answer(200042, 60092, Ints({800, 500}));
  std::string text;
  int32_t nAmount = 1000;
  int32_t nCode = 0;
  EXPECT_FALSE(m_connection.SaveSilverToBox(text, &nAmount, &nCode));
  EXPECT_EQ(nCode, 60092);
  EXPECT_EQ(nAmount, 300);
  EXPECT_EQ(text, "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出300两。(至少保留500两)");
}

TEST_F(GameSilverRequestsTest, SafeBoxQueriesCopyTheStatedPartAndZeroTheRest) {
  BYTE state[SAFEBOX_STATE_SIZE];
  // Fills the buffer with a pattern that neither the replies nor the zero fill contain, so a byte
  // the call failed to write would show.
  std::memset(state, 0xee, sizeof state);
  std::string text;
  // Longer than the buffer: 32 of the 40 bytes are kept and the rest is dropped.
  Answer(200040, 10, Bytes(40, 0x11));
  EXPECT_TRUE(m_connection.QuerySafeBox(text, state));
  EXPECT_EQ(Bytes(state, state + sizeof state), Bytes(32, 0x11));
  // Shorter than the buffer, which still holds 0x11 from the last call; bytes 2 to 31 must become
  // 0 and not keep the old state.
  Answer(200040, 10, {1, 2});
  EXPECT_TRUE(m_connection.QuerySafeBox(text, state));
  Bytes expected(32, 0);
  expected[0] = 1;
  expected[1] = 2;
  EXPECT_EQ(Bytes(state, state + sizeof state), expected);
  Answer(200040, 60019);
  EXPECT_FALSE(m_connection.QuerySafeBox(text, state));
  EXPECT_EQ(text, "非常抱歉，系统正在维护中，请稍候再操作。");

  // One byte more than the call may fill. The 28-byte reply is cut to 24, and the 0xcd behind them
  // shows that nothing was written past the end.
  BYTE pwdState[PROTECT_PWD_STATE_SIZE + 1];
  pwdState[PROTECT_PWD_STATE_SIZE] = 0xcd;
  int32_t nCode = 0;
  Answer(200043, 10, Bytes(28, 0x22));
  EXPECT_TRUE(m_connection.QueryProtectPwdState(text, pwdState, &nCode));
  EXPECT_EQ(nCode, 10);
  EXPECT_EQ(Bytes(pwdState, pwdState + PROTECT_PWD_STATE_SIZE), Bytes(24, 0x22));
  EXPECT_EQ(pwdState[PROTECT_PWD_STATE_SIZE], 0xcd);
  // A refusal still hands its code to the caller, along with the text.
  Answer(200043, 60023);
  EXPECT_FALSE(m_connection.QueryProtectPwdState(text, pwdState, &nCode));
  EXPECT_EQ(nCode, 60023);
  EXPECT_EQ(text, "请求失败，请您重新登录大厅进行身份验证。");
}

TEST_F(GameSilverRequestsTest, ReliefConfigAndClaims) {
  BYTE config[RELIEF_CONFIG_SIZE];
  std::memset(config, 0xee, sizeof config);
  std::string text;
  Answer(214010, 10, Bytes(10, 0x33));
  EXPECT_TRUE(m_connection.QueryReliefConfig(text, 1, config));
  Bytes expected(RELIEF_CONFIG_SIZE, 0);
  // Ten bytes come from the short reply; the remainder of the record has to be zeroed over the
  // 0xee pattern.
  std::fill(expected.begin(), expected.begin() + 10, 0x33);
  EXPECT_EQ(Bytes(config, config + sizeof config), expected);
  // With this code the reply data is itself the message: the call fails and the text becomes the
  // string up to its terminating zero.
  Answer(214010, RC_TEXT_REPLY, {'n', 'o', 0});
  EXPECT_FALSE(m_connection.QueryReliefConfig(text, 1, config));
  EXPECT_EQ(text, "no");

  int32_t nResult = -1;
  Answer(214000, 10, Ints({1000}));
  EXPECT_TRUE(m_connection.ClaimRelief(text, 1, 0, &nResult));
  EXPECT_EQ(nResult, 1000);
  // nResult holds 1000 from the claim before, so the 0 expected below shows that a refused claim
  // resets it.
  Answer(214001, 60017);
  EXPECT_FALSE(m_connection.ClaimReliefChecked(text, 1, 1, &nResult));
  EXPECT_EQ(nResult, 0);
  Answer(214001, 10, {});
  EXPECT_TRUE(m_connection.ClaimReliefChecked(text, 1, 1, &nResult));
  EXPECT_EQ(nResult, 0);  // no data: the missing int reads as 0
}

}  // namespace
