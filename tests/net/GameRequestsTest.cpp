#include "platform/Clock.h"
#include "tests/net/GameServerFixture.h"

#include <cstring>
#include <functional>
#include <variant>

namespace {

class GameRequestsTest : public GameServerFixture {
 protected:
  // The bytes of the last request the server received with that id.
  Bytes LastReceived(int32_t nId) {
    // Stays empty if no such request has arrived. It looks only at what is there now, so after a
    // call that does not wait for its reply, use WaitReceived first.
    Bytes last;
    for (const STANDIN_RECEIVED& received : m_server.Received()) {
      if (received.nId == nId) last = received.data;
    }
    return last;
  }
  size_t CountReceived(int32_t nId) {
    // A count of 0 is how the tests show that a refused call sent nothing.
    size_t n = 0;
    for (const STANDIN_RECEIVED& received : m_server.Received()) n += received.nId == nId ? 1 : 0;
    return n;
  }
  Bytes Ints(std::initializer_list<int32_t> values) {
    // Each value takes 4 bytes in the machine's own order. On a little-endian machine, which the
    // hand-written replies below also assume, 12 becomes 12, 0, 0, 0.
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
  }
  // Carried from one call to the next within a test. Each test gets a new fixture object and so
  // starts with an empty text.
  std::string m_text;
};

// One expected value in a record: a number stands for 4 bytes, a string for its characters without
// the terminator.
struct FIELD {
  size_t nOffset;
  std::variant<int32_t, const char*> value;
};

// One row of the record table: how to make the connection send, and what has to arrive. A field
// whose value is 0 may be left out, because bytes that are not listed must be zero.
struct RECORD_CASE {
  const char* pszName;
  std::function<void(CGameConnection&)> send;
  int32_t nId;
  size_t nSize;
  std::vector<FIELD> fields;
};

// Every record as the server received it: its size, its named fields, and
// zeros everywhere else.
TEST_F(GameRequestsTest, RecordsArriveWithTheirSizesFieldsAndZeros) {
  // A fixed time makes the records repeatable: this 5000 is expected at offset 32 of
  // ReportNotifyFault's record.
  platform::FakeClock clock(5000);
  platform::ScopedClock scoped(clock);
  // With this option EnterGame adds the 136 bytes of the player's wire record after its first 108,
  // hence the size 244 below.
  m_app.bRoomOption40 = TRUE;
  std::string text;
  // The start that many of the records share: the app's user id, room, table and chair.
  const std::vector<FIELD> header = {{0, 4711}, {4, 21}, {8, 3}, {12, 2}};
  auto withHeader = [&](std::vector<FIELD> fields) {
    fields.insert(fields.begin(), header.begin(), header.end());
    return fields;
  };
  // The arguments differ from the app's own values where a mix-up should show.
  // LeaveGameNoWait(999, 4) must put 999 at offset 0 and 4 at 12, while the app's own chair 2 and
  // id 4711 go to 24 and 28. SetCardViewPermit lists nothing at offset 20 because FALSE is 0,
  // whereas SendExitReply with TRUE expects 1 there.
  const RECORD_CASE cases[] = {
      {"CheckVersion", [&](CGameConnection& c) { int32_t a = 0, b = 0; c.CheckVersion(text, &a, &b); }, 201001, 0, {}},
      {"EnterGame", [&](CGameConnection& c) { c.EnterGame(text); }, 200110, 244,
       {{0, 4711}, {4, 0x55}, {8, 77}, {12, 21}, {16, 3}, {20, 2}, {24, "MID-1234"}, {88, 304}, {108, 4711},
        {240, 0x07000000}}},
      {"EnterMatchGame", [&](CGameConnection& c) { c.EnterMatchGame(text); }, 201220, 176,
       {{0, 4711}, {4, 0x55}, {8, 77}, {12, 555}, {16, 21}, {20, 3}, {24, 2}, {28, "MID-1234"}, {64, 296}, {68, 304}}},
      {"NotifyEnterDone", [](CGameConnection& c) { c.NotifyEnterDone(); }, 201221, 32,
       {{0, 4711}, {4, 555}, {8, 21}, {12, 304}}},
      {"QueryGamePlaying", [](CGameConnection& c) { c.QueryGamePlaying(); }, 201130, 32, header},
      {"QueryTableData", [](CGameConnection& c) { c.QueryTableData(); }, 201140, 32, header},
      {"SendStart", [](CGameConnection& c) { c.SendStart(); }, 201160, 32, header},
      {"Request201161", [](CGameConnection& c) { c.Request201161(); }, 201161, 32, header},
      {"SendReady", [&](CGameConnection& c) { c.SendReady(text); }, 201165, 32, header},
      {"ChangeTable", [&](CGameConnection& c) { c.ChangeTable(text); }, 201300, 32, header},
      {"LeaveGameNoWait", [](CGameConnection& c) { c.LeaveGameNoWait(999, 4); }, 201120, 96,
       {{0, 999}, {4, 21}, {8, 3}, {12, 4}, {16, 1}, {20, 3}, {24, 2}, {28, 4711}, {32, "MID-1234"}}},
      {"LeaveGame", [&](CGameConnection& c) { c.LeaveGame(text, 4711, 2); }, 201125, 96,
       {{0, 4711}, {4, 21}, {8, 3}, {12, 2}, {16, 0}, {20, 3}, {24, 2}, {28, 4711}, {32, "MID-1234"}}},
      {"SendChat201210", [](CGameConnection& c) { c.SendChat201210("hi"); }, 201210, 128,
       withHeader({{16, "MID-1234"}, {48, "hi"}})},
      {"SendChat", [](CGameConnection& c) { c.SendChat("hello"); }, 201211, 128,
       withHeader({{16, "MID-1234"}, {48, "hello"}})},
      {"CallPlayer", [](CGameConnection& c) { c.CallPlayer(999); }, 201200, 40, withHeader({{16, 999}, {20, 4}})},
      {"CallPlayer unknown", [](CGameConnection& c) { c.CallPlayer(5); }, 201200, 40, withHeader({{16, 5}, {20, -1}})},
      {"SendExitRequest", [](CGameConnection& c) { c.SendExitRequest("bye"); }, 201212, 84, withHeader({{20, "bye"}})},
      {"SendExitReply", [](CGameConnection& c) { c.SendExitReply(999, TRUE); }, 201213, 40,
       withHeader({{16, 999}, {20, 1}})},
      {"SetCardViewPermit", [](CGameConnection& c) { c.SetCardViewPermit(999, FALSE); }, 229560, 40,
       withHeader({{16, 999}})},
      {"Request201230", [](CGameConnection& c) { c.Request201230(999); }, 201230, 32, {{0, 21}, {4, 4711}, {8, 999}}},
      {"SignUpMatch", [](CGameConnection& c) { c.SignUpMatch(); }, 201231, 56, {{0, 4711}, {4, 77}, {8, 21}}},
      {"GiveUpMatch", [](CGameConnection& c) { c.GiveUpMatch(); }, 201232, 56, {{0, 4711}, {4, 77}, {8, 21}}},
      {"Request201180", [](CGameConnection& c) { c.Request201180(42); }, 201180, 36, withHeader({{16, 42}})},
      {"ReportNetSpeed", [](CGameConnection& c) { c.ReportNetSpeed(); }, 201020, 16, {{0, 4711}}},
      {"ReportNotifyFault", [](CGameConnection& c) { c.ReportNotifyFault(229500, nullptr, 12); }, 201162, 128,
       withHeader({{20, 229500}, {28, 12}, {32, 5000}, {36, 211230}, {44, 44}, {48, 1234}})},
      {"Request214102", [](CGameConnection& c) { c.Request214102(); }, 214102, 428,
       {{28, "玩家"}, {60, "MID-1234"}, {360, 2}}},
  };
  for (const RECORD_CASE& c : cases) {
    // Counted before sending, so that the wait below is for this row's record. A row must
    // therefore send exactly one request, or back() could belong to another.
    const size_t nBefore = m_server.Received().size();
    c.send(m_connection);
    // Stops the test on a timeout, because back() would then give the previous row's record, or
    // have nothing to return in the first row.
    ASSERT_TRUE(m_server.WaitReceived(nBefore + 1, 5000)) << c.pszName;
    const STANDIN_RECEIVED received = m_server.Received().back();
    EXPECT_EQ(received.nId, c.nId) << c.pszName;
    // Starts as zeros at the full size, so comparing the whole buffer also catches a wrong length
    // or a stray byte between the fields.
    Bytes expected(c.nSize);
    for (const FIELD& field : c.fields) {
      // get_if returns null when the field holds a string, which leads to the other branch.
      if (const int32_t* pValue = std::get_if<int32_t>(&field.value)) {
        std::memcpy(expected.data() + field.nOffset, pValue, 4);
      } else {
        const char* pszText = std::get<const char*>(field.value);
        std::memcpy(expected.data() + field.nOffset, pszText, std::strlen(pszText));
      }
    }
    EXPECT_EQ(received.data, expected) << c.pszName;
  }
}

TEST_F(GameRequestsTest, CheckVersionComparesWithTheProgramsVersion) {
  struct CASE {
    Bytes reply;
    BOOL bOk;
    const char* pszText;
    int32_t nMajor;
    int32_t nMinor;
  };
  // The app's version is 3.4. A server at 3.5 asks for an update and only the minor output is set;
  // at 4.0 a new download is needed and the major output is set. A server at 3.3 or 2.9 is behind
  // the program, so the call fails and both outputs stay 0. Four bytes alone read as 3.0, which is
  // also behind, while no bytes at all count as a busy server.
  const CASE cases[] = {
      {Ints({3, 4, 0, 0, 0, 0, 0}), TRUE, "", 0, 0},
      {Ints({3, 5, 0, 0, 0, 0, 0}), FALSE, "您的游戏程序需要更新。", 0, 5},
      {Ints({4, 0}), FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4, 0},
      {Ints({3, 3}), FALSE, "服务正在更新中，请稍候再试。", 0, 0},
      {Ints({2, 9}), FALSE, "服务正在更新中，请稍候再试。", 0, 0},
      {Bytes{3, 0, 0, 0, 4}, TRUE, "", 0, 0},  // a short reply: the missing bytes are 0
      {Bytes{3, 0, 0, 0}, FALSE, "服务正在更新中，请稍候再试。", 0, 0},
      {Bytes{}, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
  };
  for (const CASE& c : cases) {
    Answer(201001, 0, c.reply);
    std::string text;
    int32_t nMajor = 0;
    int32_t nMinor = 0;
    EXPECT_EQ(m_connection.CheckVersion(text, &nMajor, &nMinor), c.bOk) << c.pszText;
    EXPECT_EQ(text, c.pszText);
    EXPECT_EQ(nMajor, c.nMajor);
    EXPECT_EQ(nMinor, c.nMinor);
  }
  // The server's own text is not passed on here: the caller gets the same busy text as for an
  // empty reply.
  Answer(201001, RC_TEXT_REPLY, {'x', 0});
  std::string text;
  int32_t nMajor = 0;
  int32_t nMinor = 0;
  EXPECT_FALSE(m_connection.CheckVersion(text, &nMajor, &nMinor));
  EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
}

TEST_F(GameRequestsTest, EnterGameSizesAndPreconditions) {
  Answer(200110, 210200);
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  EXPECT_EQ(LastReceived(200110).size(), 108u);  // without option 0x40

  // Without the player's record both entry calls must refuse before sending, which the unchanged
  // count at the end confirms.
  m_app.bHasMyRecord = FALSE;
  const size_t nBefore = m_server.Received().size();
  EXPECT_FALSE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_text, "对象不存在。");
  EXPECT_FALSE(m_connection.EnterMatchGame(m_text));
  EXPECT_EQ(m_text, "对象不存在。");
  EXPECT_EQ(m_server.Received().size(), nBefore);
}

TEST_F(GameRequestsTest, EnterGameOutcomesByCode) {
  // The server's "no" does not reach the caller either: EnterGame puts its own text in its place.
  Answer(200110, RC_TEXT_REPLY, {'n', 'o', 0});
  EXPECT_FALSE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_text, "服务器未回应登入请求!");

  Answer(200110, 210087);
  EXPECT_FALSE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_text, "进入游戏失败，请等待本局结果提交。");

  m_text.clear();
  Answer(200110, 210008);
  EXPECT_FALSE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_text, "用户认证失败。");

  // A reply longer than the first table buffer fills it and no more.
  Bytes big(2000, 0x5a);
  Answer(200110, 210200, big);
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  // The fake starts with -1 here, so FALSE proves that this reply set it.
  EXPECT_EQ(m_app.bResumed, FALSE);
  EXPECT_EQ(m_app.tableConfig, Bytes(TABLE_CONFIG_SIZE, 0x5a));
  // Exactly one entry also shows that the three refused attempts above called no hook.
  ASSERT_EQ(m_app.hooks.size(), 1u);
  EXPECT_EQ(m_app.hooks[0].name, "A");
  // The hook gets the whole reply, although the table buffer took only as much as it holds.
  EXPECT_EQ(m_app.hooks[0].data.size(), 2000u);

  Answer(200110, 210220, {1, 2, 3});
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  // Three bytes are copied, and the fourth keeps its initial 0.
  EXPECT_EQ(Bytes(m_app.tableConfig2.begin(), m_app.tableConfig2.begin() + 4), (Bytes{1, 2, 3, 0}));
  EXPECT_EQ(m_app.hooks.back().name, "C");

  // 210210 fills the same second buffer as 210220, but it marks the game as resumed and calls B
  // instead of C.
  Answer(200110, 210210, {9, 9});
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  EXPECT_EQ(m_app.bResumed, TRUE);
  EXPECT_EQ(m_app.tableConfig2[0], 9);
  EXPECT_EQ(m_app.hooks.back().name, "B");
}

TEST_F(GameRequestsTest, ResumedEnterReplyWithPlayerRecordsIsCheckedAgainstItsSize) {
  m_app.bTableNoHidden = TRUE;
  // 60 header bytes, one record of 136 and 3 bytes of table data make 199. The record count is at
  // offset 8, and the table data starts at 60 + 136 = 196.
  Bytes reply(60 + 136 + 3, 0);
  reply[8] = 1;           // one record
  reply[60] = 0x11;       // its first byte
  reply[196] = 0x77;      // table data after it
  Answer(200110, 210210, reply);
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  ASSERT_GE(m_app.hooks.size(), 3u);
  // Entry 0 is the header, which the fake logs under the same name, so the record itself is entry
  // 1.
  EXPECT_EQ(m_app.hooks[1].name, "records");
  EXPECT_EQ(m_app.hooks[1].data[0], 0x11);
  EXPECT_EQ(m_app.hooks[1].data.size(), 136u);
  EXPECT_EQ(m_app.tableConfig2[0], 0x77);

  m_app.hooks.clear();
  // Wipes the 0x77 left by the first reply, which would make the check for zeros below fail.
  m_app.tableConfig2.assign(TABLE_CONFIG2_SIZE, 0);
  reply[8] = 2;  // claims more records than the reply holds
  Answer(200110, 210210, reply);
  EXPECT_TRUE(m_connection.EnterGame(m_text));
  // Two records would need 60 + 2 * 136 = 332 bytes and the reply has 199. So neither records nor
  // table data are taken from it, yet the entry still succeeds and B is called.
  ASSERT_EQ(m_app.hooks.size(), 1u);
  EXPECT_EQ(m_app.hooks[0].name, "B");
  EXPECT_EQ(m_app.tableConfig2, Bytes(TABLE_CONFIG2_SIZE, 0));
}

TEST_F(GameRequestsTest, EnterMatchGameCallsTheHookOfItsCode) {
  // Each of these codes leads to one hook, which gets the reply bytes unchanged. EnterMatchGame
  // returns TRUE for them all, so the result alone does not tell the outcomes apart.
  const std::pair<int32_t, const char*> cases[] = {
      {210500, "OnMatchPlayerInfo"}, {210521, "OnMatchNoSignUp"},        {210531, "OnMatchWashout"},
      {210534, "OnMatchEnd"},        {210540, "OnMatchLate"},            {210533, "OnMatchStarted"},
      {210536, "OnMatchSystemCancel"}, {210537, "OnMatchSelfCancel"},    {210538, "OnMatchWaitSignUpCheck"},
      {210539, "OnMatchSystemRejected"}, {210530, "ShowTextAndClose"},
  };
  for (const auto& [nCode, pszHook] : cases) {
    Answer(201220, nCode, {5});
    // Cleared for each code, so that the single entry checked below comes from this call.
    m_app.hooks.clear();
    EXPECT_TRUE(m_connection.EnterMatchGame(m_text)) << nCode;
    ASSERT_EQ(m_app.hooks.size(), 1u);
    EXPECT_EQ(m_app.hooks[0].name, pszHook);
    EXPECT_EQ(m_app.hooks[0].data, Bytes{5});
  }
  // 210535 lies between two codes of the table but has no hook, so it ends in the general failure
  // text.
  Answer(201220, 210535);
  m_app.hooks.clear();
  EXPECT_FALSE(m_connection.EnterMatchGame(m_text));
  EXPECT_EQ(m_text, "进入游戏失败，请重新开始。");
  EXPECT_TRUE(m_app.hooks.empty());
  // A timeout does not bring its own table text here, but the same text as an unanswered
  // EnterGame. The limit for 201220 is 30 seconds, so this step can be slow.
  Answer(201220, 10, {}, EStandinFault::SILENT);
  EXPECT_FALSE(m_connection.EnterMatchGame(m_text));
  EXPECT_EQ(m_text, "服务器未回应登入请求!");
}

TEST_F(GameRequestsTest, QueryGamePlayingAndQueryTableData) {
  // The reply's integer is handed to the app as the room type flags. An answer of 10 without data
  // makes the query fail.
  Answer(201130, 210030, Ints({0x4000}));
  EXPECT_TRUE(m_connection.QueryGamePlaying());
  EXPECT_EQ(m_app.nRoomTypeFlags, 0x4000);
  Answer(201130, 10);
  EXPECT_FALSE(m_connection.QueryGamePlaying());

  // Here the data decides and not the code: 10 with two bytes succeeds, 10 with none fails.
  Answer(201140, 10, {4, 5});
  EXPECT_TRUE(m_connection.QueryTableData());
  EXPECT_EQ(m_app.tableConfig2[1], 5);
  Answer(201140, 10);
  EXPECT_FALSE(m_connection.QueryTableData());
}

TEST_F(GameRequestsTest, ReadyAndRandomTableCodes) {
  Answer(201165, 10);
  EXPECT_TRUE(m_connection.SendReady(m_text));
  ASSERT_EQ(m_app.hooks.size(), 1u);
  EXPECT_EQ(m_app.hooks[0].name, "StopIdleTimer");
  // A refusal over silver returns FALSE and passes the reply to the check for its limit: 210541
  // goes to the minimum, 210542 to the maximum.
  Answer(201165, 210541, {1, 2});
  EXPECT_FALSE(m_connection.SendReady(m_text));
  EXPECT_EQ(m_app.hooks.back().name, "CheckRoomMinSilver");
  EXPECT_EQ(m_app.hooks.back().data, (Bytes{1, 2}));
  Answer(201165, 210542, {3});
  EXPECT_FALSE(m_connection.SendReady(m_text));
  EXPECT_EQ(m_app.hooks.back().name, "CheckRoomMaxSilver");

  // Not a random-seat room with option 0x80: nothing is sent.
  EXPECT_FALSE(m_connection.ChangeRandomTable(m_text));
  m_app.bRandomSeat = TRUE;
  // One of the two conditions is not enough. The request goes out only after the option is set as
  // well.
  EXPECT_FALSE(m_connection.ChangeRandomTable(m_text));
  EXPECT_EQ(CountReceived(201302), 0u);
  m_app.bRoomOption80 = TRUE;
  Answer(201302, 10);
  EXPECT_TRUE(m_connection.ChangeRandomTable(m_text));
  EXPECT_EQ(CountReceived(201302), 1u);
}

TEST_F(GameRequestsTest, ChangeTableAsLookerOnAndTooOften) {
  // A looker-on is turned away before anything is sent, which the count of 0 shows.
  m_app.bLookOn = TRUE;
  EXPECT_FALSE(m_connection.ChangeTable(m_text));
  EXPECT_EQ(CountReceived(201300), 0u);
  m_app.bLookOn = FALSE;
  Answer(201300, 210550);
  EXPECT_FALSE(m_connection.ChangeTable(m_text));
  // The same notice must reach both the caller's text and the chat. The fake logs a chat notice
  // under its text, which is why a hook name is compared with it below.
  const char* pszNotice = " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
  EXPECT_EQ(m_text, pszNotice);
  ASSERT_EQ(m_app.hooks.size(), 1u);
  EXPECT_EQ(m_app.hooks[0].name, pszNotice);
  Answer(201300, 10);
  EXPECT_TRUE(m_connection.ChangeTable(m_text));
}

TEST_F(GameRequestsTest, LeaveGameReturnsOneOnlyForARefusalWithAReason) {
  struct CASE {
    int32_t nCode;
    Bytes reply;
    BOOL bResult;
    const char* pszText;
  };
  // The result reads the other way round from EnterGame's: TRUE means that leaving was refused and
  // the text says why, while code 10 gives FALSE and no text. For 210085 the seconds come from the
  // reply's first integer, 12 in the first such row and 0 when the reply is empty.
  const CASE cases[] = {
      {10, {}, FALSE, ""},
      {210085, Ints({12}), TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。"},
      {210085, {}, TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
      {210086, {}, TRUE, "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)"},
      {210087, {}, TRUE, "离开游戏失败，请等待本局结果提交。"},
  };
  for (const CASE& c : cases) {
    Answer(201125, c.nCode, c.reply);
    // Seeded so that the first row proves that LeaveGame empties the text and does not just leave
    // it alone.
    m_text = "old";
    EXPECT_EQ(m_connection.LeaveGame(m_text, 4711, 2), c.bResult) << c.nCode;
    EXPECT_EQ(m_text, c.pszText);
  }
}

TEST_F(GameRequestsTest, TextsAreCutOnCharacterBoundaries) {
  // The chat text has room for 61 bytes, so 9 of these 70 are dropped.
  m_connection.SendChat(std::string(70, 'x').c_str());
  ASSERT_TRUE(m_server.WaitReceived(1, 5000));
  Bytes chat = LastReceived(201211);
  // The text is read from offset 48 up to the first zero, so the record must keep a zero after
  // even the longest text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chat.data()) + 48), std::string(61, 'x'));

  std::string mixed = "ab";
  // The lengths below count this character as 2 bytes, so they depend on the encoding the compiler
  // gives string literals. In UTF-8 it would take 3 and the expected cuts would be wrong.
  for (int i = 0; i < 40; ++i) mixed += "字";
  m_connection.SendChat(mixed.c_str());  // 2 + 29 characters of 2 bytes fit in 61
  ASSERT_TRUE(m_server.WaitReceived(2, 5000));
  chat = LastReceived(201211);
  // The 61st byte would be half a character, so the cut falls one byte short of the limit, at 60.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chat.data()) + 48), mixed.substr(0, 60));

  // The extra letter makes the start odd, so whole characters now end exactly at 63. From offset
  // 20 that reaches 83 and leaves the last byte of the 84-byte record as the closing zero.
  m_connection.SendExitRequest(("a" + mixed).c_str());  // 3 + 30 × 2 = 63
  ASSERT_TRUE(m_server.WaitReceived(3, 5000));
  const Bytes exitRequest = LastReceived(201212);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(exitRequest.data()) + 20), ("a" + mixed).substr(0, 63));
}

}  // namespace
