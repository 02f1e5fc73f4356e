/*
 * Hand-built push records go through CGameNotifyBase::DispatchNotify, and the tests compare what
 * comes out: the calls logged in order, the state left in the application and the player records.
 * The fixture wires a test application, a scene and a recording connection to one shared CallLog,
 * so the order between panels, boxes and a disconnect can be checked too. Dispatch clears that log
 * before a push, while application state carries over to the next push within a test. Many cases
 * come in pairs, one record just long enough and one cut short, which pins down the length each
 * handler demands before it acts.
 */
#include "framework/app/GameNotifyBase.h"
#include "platform/CWnd.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/framework/app/AppKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace {

// A push record: 32-bit fields and texts at their offsets.
class Push {
 public:
  // Zero filling matters: fields a test doesn't set read as 0, and texts get their terminator from
  // the untouched bytes after them. The setters don't check bounds, so offset plus value must fit
  // in nSize.
  explicit Push(size_t nSize) : m_bytes(nSize, 0) {}
  // memcpy lets a field sit at any offset, whatever its alignment, in the machine's own byte
  // order.
  Push& Int(size_t nOffset, int32_t n) {
    std::memcpy(m_bytes.data() + nOffset, &n, sizeof n);
    return *this;
  }
  // Copies the text without its NUL. Push(4).Text(0, "abcd") therefore has no terminator at all,
  // which one test below relies on.
  Push& Text(size_t nOffset, const char* psz) {
    std::memcpy(m_bytes.data() + nOffset, psz, std::strlen(psz));
    return *this;
  }
  std::vector<BYTE> m_bytes;
};

// A connection that only records that it was ended.
class CRecordingConnection : public CGameConnection {
 public:
  // Takes the scene's log rather than one of its own, so that "Disconnect" lines up in order with
  // the panel and box entries.
  explicit CRecordingConnection(CallLog* pLog) : m_pLog(pLog) {}
  void Disconnect() override { m_pLog->push_back("Disconnect"); }

 private:
  CallLog* m_pLog;
};

class CNotifyApp : public CTestApp {
 public:
  CGameConnection* GetConnection() override { return m_pConnection; }
  CGameConnection* m_pConnection = nullptr;
};

class GameNotifyBaseTest : public ::testing::Test {
 protected:
  // The last field of the command line is 0 for a player and 1 for someone looking on; the 3 is
  // the table that enter and leave records have to name.
  GameNotifyBaseTest() {
    m_app.m_pFrame = m_scene.m_pFrame;
    m_app.m_pConnection = &m_connection;
    EXPECT_EQ(m_app.Hall().ParseCommandLine("1|h|0|0|0|100|3|1|0"), HALL_PARSE::OK);
    m_app.m_pMainWnd = &m_mainWnd;
  }
  // m_mainWnd is declared after m_app and so is destroyed before it. Clearing the pointer first
  // keeps the application from holding a dead window during its own destruction.
  ~GameNotifyBaseTest() override { m_app.m_pMainWnd = nullptr; }
  // Replaces the whole record of the chair, so nothing of an earlier occupant survives. The table
  // number isn't filled in; tests where it must match set nTableNO themselves.
  void Seat(int32_t nUserId, int nChair, const char* pszName) {
    USER_RECORD* pUser = m_app.Player(nChair);
    *pUser = USER_RECORD{};
    pUser->nUserID = nUserId;
    pUser->nChairNO = nChair;
    std::snprintf(pUser->szUserName, sizeof pUser->szUserName, "%s", pszName);
  }
  // Returns a copy of the log holding this push's calls alone. An empty vector is sent as a null
  // pointer with length 0, the form of a push without data.
  CallLog Dispatch(int32_t nId, const std::vector<BYTE>& bytes) {
    m_log.clear();
    m_notify.DispatchNotify(nId, bytes.empty() ? nullptr : bytes.data(), bytes.size());
    return m_log;
  }

  TempFolder m_folder;
  // The order of these members counts: m_connection takes the address of the scene's log, and
  // m_notify is bound to m_app, so the scene and the application must be built first.
  SceneFixture m_scene;
  CRecordingConnection m_connection{&m_scene.m_log};
  CNotifyApp m_app;
  CWnd m_mainWnd;
  CGameNotifyBase m_notify{m_app};
  CallLog& m_log = m_scene.m_log;
};

// An expected log of {} means the push was dropped without a call. Order within a log is part of
// the check: the lottery pushes reach MainGame first, the amulet push SubSystem first.
TEST_F(GameNotifyBaseTest, PushesReachTheirHandlersAndShortRecordsAreIgnored) {
  Seat(501, 1, "alice");
  struct CASE {
    int32_t nId;
    std::vector<BYTE> bytes;
    CallLog expected;
  };
  // The sizes sit on the limits. GN_END_PLAYER_ROUNDS reads its limit at offset 12, so 12 + 4 = 16
  // bytes pass and 15 don't. GN_MATCH_STATE is softer: 39 bytes still reach SubSystem and only the
  // result event needs 40. A failed sign-up without text falls back to a default message.
  const CASE cases[] = {
      {GN_END_UNSEATED, {}, {"quit 有玩家未入座，游戏结束。|5|1|-"}},
      {GN_END_NO_SILVER, Push(4).Int(0, 501).m_bytes, {"quit alice的银子不够了，这一桌游戏结束。|5|1|-"}},
      {GN_END_NO_SILVER, Push(3).m_bytes, {}},
      {GN_END_PLAYER_ROUNDS, Push(16).Int(0, 501).Int(12, 40).m_bytes,
       {"quit alice的总局数超出限制(40局)，这一桌游戏结束。|30|1|-"}},
      {GN_END_PLAYER_ROUNDS, Push(15).Int(0, 501).m_bytes, {}},
      {GN_END_TABLE_ROUNDS, Push(12).Int(8, 9).m_bytes, {"quit 这一桌的局数超出限制(9局)，游戏结束。|30|1|-"}},
      {GN_END_TEXT, Push(20).Text(8, "再见").m_bytes, {"quit 再见|60|1|-"}},
      {GN_END_TEXT, Push(8).m_bytes, {}},
      {GN_LOTTERY_STATE, Push(8).m_bytes, {"MainGame 80000066", "SubSystem 80000066"}},
      {GN_LOTTERY_BROADCAST, Push(8).m_bytes, {"MainGame 80000069", "SubSystem 80000069"}},
      {RC_TEXT_REPLY, Push(8).m_bytes, {"MainGame 80000070", "SubSystem 80000070"}},
      {GN_MEMBER_AMULET, Push(8).m_bytes, {"SubSystem 80000061", "MainGame 80000061"}},
      {GR_CHAT_MESSAGE, Push(8).m_bytes, {"SubSystem 80000058"}},
      {GN_CHAT2, Push(8).m_bytes, {"SubSystem 80000059"}},
      {GN_QR_TEXT, Push(40).Text(32, "qr").m_bytes, {"MainGame 80000063"}},
      {GN_QR_TEXT, Push(32).m_bytes, {}},
      {GN_MATCH_LIST, Push(12).Int(8, 3).m_bytes, {"MainGame 80000028", "SubSystem 80000028"}},
      {GN_MATCH_LIST, Push(11).m_bytes, {}},
      {GN_GAME_TIMEOUT, {}, {"SubSystem 80000057"}},
      {GN_MATCH_OUT_FULL, Push(12).Int(8, 4).m_bytes, {"SubSystem 80000057"}},
      {GN_MATCH_OUT_FULL, Push(8).m_bytes, {}},
      {123456, Push(8).m_bytes, {}},
      {GR_EXIT_REQUEST, Push(40).m_bytes, {"ShowExitRequestBox 40"}},
      {GN_ADVERT, Push(40).Text(32, "广告").m_bytes, {"SubSystem 80000060"}},
      {GN_ADVERT, Push(32).m_bytes, {}},
      {GN_LOOKON_LEAVE, Push(4).Int(0, 999).m_bytes, {}},
      {GN_CLOSE_CONNECTION, {}, {"Disconnect"}},
      {GN_MATCH_TABLES_LEFT, Push(8).m_bytes, {"ShowTablesLeft 8"}},
      {GN_USER_DETAIL, Push(8).m_bytes, {"ShowPlayerDetailById 8"}},
      {GN_MATCH_STATE, Push(40).m_bytes, {"SubSystem 80000026", "SendMatchResultEvent 40"}},
      {GN_MATCH_STATE, Push(39).m_bytes, {"SubSystem 80000026"}},
      {GN_MATCH_RESULT, Push(224).m_bytes, {"SendMatchEvent29 224"}},
      {GN_MATCH_RESULT, Push(223).m_bytes, {}},
      {GN_MATCH_BEGIN, Push(8).m_bytes, {"ShowMatchBegin 8"}},
      {GN_MATCH_CANCELLED, {}, {"ShowMatchSystemCancel 0"}},
      {GN_MATCH_RESERVED, Push(8).m_bytes, {}},
      {GN_MATCH_SIGNUP_OK, {}, {"ShowSignUpSuccess"}},
      {GN_MATCH_QUIT_OK, {}, {"ShowQuitMatchDone"}},
      {GN_MATCH_SIGNUP_FAILED, Push(20).m_bytes, {"board 报名失败,请重试!|16777215|16"}},
      {GN_MATCH_SIGNUP_FAILED, Push(24).Text(16, "满员").m_bytes, {"board 满员|16777215|16"}},
      {GN_MATCH_QUIT_FAILED, {}, {"board 退赛失败,请重试!|16777215|16"}},
      {GN_MATCH_BOARD_TEXT, Push(30).Text(24, "第二轮").m_bytes, {"board 第二轮|16777215|16"}},
      {GN_MATCH_BOARD_TEXT, Push(24).m_bytes, {}},
      {GN_TABLE_CHANGED, Push(68).Int(12, -1).m_bytes,
       {"MainGame 80000020", "SubSystem 80000020", "SubSystem 80000019"}},
      {GN_TABLE_CHANGED, Push(68).Int(16, 9).m_bytes, {}},
      {GN_MATCH_WASHOUT, Push(244).m_bytes, {"ShowWashoutRound"}},
      {GN_MATCH_WASHOUT, Push(243).m_bytes, {}},
  };
  // The cases share one fixture, so state changed by an earlier push is still there for the later
  // ones.
  for (const CASE& c : cases) EXPECT_EQ(Dispatch(c.nId, c.bytes), c.expected) << c.nId;
  // The quit boxes of the game-end pushes need the main window.
  m_app.m_pMainWnd = nullptr;
  EXPECT_EQ(Dispatch(GN_END_UNSEATED, {}), CallLog{});
}

TEST_F(GameNotifyBaseTest, ShortRecordsReachThePanelsFilledUpToTheirWholeSize) {
  // The panels read the whole record (texts up to its end): each must get the
  // push's bytes followed by zeros, never memory past the push.
  const std::pair<int32_t, size_t> records[] = {
      {GR_CHAT_MESSAGE, CHAT_LINE_SIZE},
      {GN_CHAT2, CHAT2_SIZE},
      {GN_MEMBER_AMULET, MEMBER_AMULET_SIZE},
      {GN_LOTTERY_STATE, LOTTERY_STATE_SIZE},
      {GN_LOTTERY_STATE2, LOTTERY_STATE2_SIZE},
      {GN_LOTTERY_RESULT, LOTTERY_RESULT_SIZE},
      {GN_LOTTERY_BROADCAST, LOTTERY_BROADCAST_SIZE},
      {RC_TEXT_REPLY, SYSTEM_NOTICE_SIZE},
  };
  for (const auto& [nId, cbRecord] : records) {
    // Three lengths per record: no data with a null pointer, a record cut after 9 bytes, and a
    // complete one that needs no filling.
    for (const size_t cbPush : {size_t{0}, size_t{9}, cbRecord}) {
      SCOPED_TRACE(std::to_string(nId) + " with " + std::to_string(cbPush) + " bytes");
      // A non-zero filler makes pushed bytes distinguishable from the zeros that must follow them.
      std::vector<BYTE> push(cbPush, 0x41);
      std::vector<std::vector<BYTE>> seen;
      // The bytes are copied during the event, since the record behind pParam need not outlive the
      // dispatch. cbRecord is captured by an explicit copy because C++17 lambdas can't capture a
      // structured binding directly.
      m_scene.m_pSubSystem->m_onEvent = [&, cbRecord = cbRecord](const ENGINE_EVENT& event) {
        const BYTE* pRecord = static_cast<const BYTE*>(event.pParam);
        if (pRecord != nullptr) seen.emplace_back(pRecord, pRecord + cbRecord);
      };
      m_notify.DispatchNotify(nId, push.empty() ? nullptr : push.data(), push.size());
      // The callback refers to seen, which dies at the end of this pass, so it must not stay
      // installed.
      m_scene.m_pSubSystem->m_onEvent = nullptr;
      ASSERT_EQ(seen.size(), 1u);
      std::vector<BYTE> expected(cbRecord, 0);
      // For a 9-byte push this gives nine 0x41 and then zeros up to cbRecord. The record sizes
      // must be at least 9, or the fill would run past the vector.
      std::fill_n(expected.begin(), cbPush, BYTE{0x41});
      EXPECT_EQ(seen[0], expected);
    }
  }
}

TEST_F(GameNotifyBaseTest, TimeLimitListsAtMostTheEightPeriodsTheRecordHolds) {
  Push push(92);
  // The count is at 8, eight start times begin at 28 and eight end times at 60, which gives 60 + 8
  // * 4 = 92 bytes. Times are hour * 100 + minute, and start i pairs with end i: 830 with 1130
  // prints as 8点30分 ~ 11点30分.
  push.Int(8, 2).Int(28, 830).Int(32, 1400).Int(60, 1130).Int(64, 2230);
  EXPECT_EQ(Dispatch(GN_END_TIME_LIMIT, push.m_bytes),
            CallLog{"quit 已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点30分 ~ 11点30分\r\n14点00分 ~ "
                    "22点30分\r\n|60|1|-"});
  // A count far beyond the arrays must be capped at eight, or the reading would leave the record.
  // The unset periods then print as 0点00分, and the last of them stands directly before the box's
  // other arguments.
  push.Int(8, 1000000);
  const CallLog log = Dispatch(GN_END_TIME_LIMIT, push.m_bytes);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("0点00分 ~ 0点00分\r\n|60"), std::string::npos);
  // A record cut inside the periods shows nothing.
  EXPECT_EQ(Dispatch(GN_END_TIME_LIMIT, std::vector<BYTE>(push.m_bytes.begin(), push.m_bytes.begin() + 80)),
            CallLog{});
}

TEST_F(GameNotifyBaseTest, IdleWarningOnlyForMeOnMyChairWhilePlaying) {
  const int32_t nMe = m_app.GetMyUserId();
  const int32_t nChair = m_app.GetMyChairNo();
  // User id at 0, chair at 4, rounds at 8. The two refused pushes below each change a single
  // field, so each comparison is tested by itself.
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe).Int(4, nChair).Int(8, 3).m_bytes),
            CallLog{"quit 您已经连续3局未参与本桌游戏了，请您换张桌子！|5|1|-"});
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe + 1).Int(4, nChair).Int(8, 3).m_bytes), CallLog{});
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe).Int(4, nChair + 1).Int(8, 3).m_bytes), CallLog{});
}

TEST_F(GameNotifyBaseTest, ExitRefusalClearsMyLastExitRequestAndWritesTheNotice) {
  Seat(501, 1, "alice");
  Seat(502, 2, "bob");
  // A recognisable non-zero tick: agreement must leave 1234 alone, and refusal must set it to 0.
  m_app.m_data.m_dwExitRequestTick = 1234;
  EXPECT_EQ(Dispatch(GR_EXIT_REPLY, Push(24).Int(0, 501).Int(16, 502).Int(20, 1).m_bytes),
            CallLog{"SubSystem 80000057"});
  EXPECT_EQ(m_app.m_data.m_dwExitRequestTick, 1234u);
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices.back(), " <c=2906200>alice答应bob的退出请求 \r\n");
  // Only the answer at offset 20 changes from 1 to 0. Notices are kept apart from the call log and
  // Dispatch doesn't clear them, hence the look at the last one.
  Dispatch(GR_EXIT_REPLY, Push(24).Int(0, 501).Int(16, 502).Int(20, 0).m_bytes);
  EXPECT_EQ(m_app.m_data.m_dwExitRequestTick, 0u);
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices.back(), " <c=2906200>alice拒绝bob的退出请求 \r\n");
  EXPECT_EQ(Dispatch(GR_EXIT_REPLY, Push(23).m_bytes), CallLog{});
}

TEST_F(GameNotifyBaseTest, UsersUpdateTakesOnlyTheEntriesThePushHolds) {
  Seat(501, 1, "alice");
  // A 20-byte header and two entries of 52 bytes. Entry i starts at 20 + 52 * i, so the second
  // user id is at 72; within an entry score, silver, level and level name are at +8, +12, +16 and
  // +20.
  Push push(20 + 52 * 2);
  push.Int(0, 2).Int(20, 501).Int(28, 77).Int(32, 9000).Int(36, 4).Text(40, "一二三四五六七八九十");
  push.Int(72, 999);  // a user nobody knows
  Dispatch(GN_USERS_UPDATE, push.m_bytes);
  const USER_RECORD& alice = *m_app.Player(1);
  EXPECT_EQ(alice.nScore, 77);
  EXPECT_EQ(alice.nSilver, 9000);
  EXPECT_EQ(alice.nLevelIndex, 4);
  EXPECT_STREQ(alice.szLevelName, "一二三四五六七");  // 15 bytes of room, whole characters
  // Three entries would need 20 + 3 * 52 = 176 bytes, but the record has 124. The score of 1 in
  // the first entry would show if the push were applied in part; 77 proves it is refused whole.
  push.Int(0, 3).Int(28, 1);
  Dispatch(GN_USERS_UPDATE, push.m_bytes);  // a count the record cannot hold
  EXPECT_EQ(alice.nScore, 77);
}

TEST_F(GameNotifyBaseTest, PushesLeaveTheirStateWithTheApplication) {
  Dispatch(GN_ADVERT, Push(40).Text(32, "广告").m_bytes);
  EXPECT_EQ(m_app.GetAdvertText(), "广告");
  EXPECT_TRUE(m_app.IsCloseAtEnd());
  Dispatch(GN_CLOSE_CONNECTION, {});
  EXPECT_FALSE(m_app.IsCloseAtEnd());
  Dispatch(GN_MATCH_BEGIN, {});
  EXPECT_TRUE(m_app.IsMatchStarted());
  EXPECT_FALSE(m_app.IsMatchOver());
  // Even without data this push ends the match and the playing state, so the IsPlaying check after
  // the washout can only succeed through the washout itself.
  Dispatch(GN_MATCH_STATE, {});
  EXPECT_TRUE(m_app.IsMatchOver());
  EXPECT_FALSE(m_app.IsPlaying());
  Dispatch(GN_MATCH_WASHOUT, Push(244).m_bytes);
  EXPECT_TRUE(m_app.IsPlaying());
}

TEST_F(GameNotifyBaseTest, ViewScoreEndsTheConnectionAndOffersOnlyAWebAddress) {
  struct CASE {
    const char* pszText;
    std::string expected;
  };
  // In an expected entry the message comes first and the address second. An address that isn't
  // offered leaves its field empty while the box still appears. The upper-case scheme shows that
  // the comparison ignores case.
  const CASE cases[] = {
      {"比赛结束|https://score.example/r?id=1", "boxex 比赛结束|https://score.example/r?id=1|1|60|1|-|查看成绩|退出"},
      // Without "|": no message, the whole text is the address.
      {"http://score.example/a", "boxex |http://score.example/a|1|60|1|-|查看成绩|退出"},
      // The first "|" splits.
      {"看|HTTP://score.example/a|b", "boxex 看|HTTP://score.example/a|b|1|60|1|-|查看成绩|退出"},
      // An address the desktop would run as a command or open as a file is never offered.
      {"看|file:///bin/sh", "boxex 看||1|60|1|-|查看成绩|退出"},
      {"看|javascript:alert(1)", "boxex 看||1|60|1|-|查看成绩|退出"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(Dispatch(GN_VIEW_SCORE, Push(32 + std::strlen(c.pszText) + 1).Text(32, c.pszText).m_bytes),
              (CallLog{"Disconnect", c.expected}))
        << c.pszText;
  }
  // Without any data the connection is still ended and the box still shown, with both texts empty.
  EXPECT_EQ(Dispatch(GN_VIEW_SCORE, {}), (CallLog{"Disconnect", "boxex ||1|60|1|-|查看成绩|退出"}));
}

TEST_F(GameNotifyBaseTest, PlayersComeAndGoOnlyOnTheirChairs) {
  // Builds an enter record through the real wire structure, value-initialised so that fields not
  // set here are zero.
  auto wire = [](int32_t nUserId, int32_t nChair) {
    WIRE_USER_RECORD record{};
    record.nUserID = nUserId;
    record.nTableNO = 3;
    record.nChairNO = nChair;
    std::snprintf(record.szUserName, sizeof record.szUserName, "u%d", nUserId);
    std::vector<BYTE> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
  };
  const CallLog entered{"MainGame 80000014", "SubSystem 80000014", "SubSystem 80000019"};
  // Starting from 4, the first player on an empty chair brings the count to 5. The table has
  // chairs 0 to 4, so 5 is also the ceiling and user 603 on chair 4 can't raise it.
  m_app.Hall().Table().nPlayerCount = 4;
  EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, wire(601, 2)), entered);
  EXPECT_EQ(m_app.GetTablePlayerCount(), 5);
  EXPECT_STREQ(m_app.Player(2)->szUserName, "u601");
  // An occupied chair keeps the count; the count never passes the chairs.
  EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, wire(602, 2)), entered);
  EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, wire(603, 4)), entered);
  EXPECT_EQ(m_app.GetTablePlayerCount(), 5);
  EXPECT_STREQ(m_app.Player(2)->szUserName, "u602");
  // Refused before anything changes: no user, a chair off the table, a short record.
  for (const std::vector<BYTE>& bad : {wire(0, 1), wire(604, 5), wire(604, -1), std::vector<BYTE>(135)}) {
    EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, bad), CallLog{});
  }
  EXPECT_EQ(m_app.GetTablePlayerCount(), 5);
  // While a hand runs only rooms with option 0x1000 take players.
  m_app.SetPlaying();
  EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, wire(605, 0)), CallLog{});
  // This same record is accepted at the end of the test, so here it is the running hand alone that
  // blocks it.
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, Push(36).Int(0, 602).Int(4, 2).Int(28, 3).m_bytes), CallLog{});
  m_app.Hall().Room().dwOptions |= 0x1000;
  EXPECT_EQ(Dispatch(GN_PLAYER_ENTER, wire(605, 0)), entered);

  // A leave must match the player's table and chair.
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, Push(36).Int(0, 602).Int(4, 2).Int(28, 4).m_bytes), CallLog{});
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, Push(36).Int(0, 602).Int(4, 1).Int(28, 3).m_bytes), CallLog{});
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, Push(35).Int(0, 602).Int(4, 2).Int(28, 3).m_bytes), CallLog{});
  // User at 0, chair at 4, table at 28 all match now, after refusals with one wrong value each.
  // The chair is emptied and the count falls from 5 to 4.
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, Push(36).Int(0, 602).Int(4, 2).Int(28, 3).m_bytes),
            (CallLog{"MainGame 80000016", "SubSystem 80000016", "SubSystem 80000019"}));
  EXPECT_EQ(m_app.Player(2)->nUserID, 0);
  EXPECT_EQ(m_app.GetTablePlayerCount(), 4);
}

TEST_F(GameNotifyBaseTest, LeavingMyChairEndsLookingOnOrConfirmsMyExit) {
  const int nChair = m_app.GetMyChairNo();
  Seat(700, nChair, "carol");
  m_app.Player(nChair)->nTableNO = 3;
  // The 1 at offset 32 accompanies the box saying that the others agreed to the exit. That box
  // comes before the panels hear of the leave.
  const std::vector<BYTE> leave = Push(36).Int(0, 700).Int(4, nChair).Int(28, 3).Int(32, 1).m_bytes;
  EXPECT_EQ(Dispatch(GN_PLAYER_LEAVE, leave),
            (CallLog{"quit 其他玩家同意您退出游戏！|10|48|jqf胜利", "MainGame 80000016", "SubSystem 80000016",
                     "SubSystem 80000019"}));

  ASSERT_EQ(m_app.Hall().ParseCommandLine("1|h|0|0|0|100|3|1|1"), HALL_PARSE::OK);  // now looking on
  // The leave above emptied the chair, so it must be filled again for the second one to match.
  Seat(700, nChair, "carol");
  m_app.Player(nChair)->nTableNO = 3;
  // Fetched before the push, because handling the leave clears the record the name comes from.
  const std::string name = m_app.GetChairDisplayName(nChair);
  const CallLog log = Dispatch(GN_PLAYER_LEAVE, leave);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "quit " + name + " 已经离开，旁观结束。|10|48|jqf抱歉");
}

TEST_F(GameNotifyBaseTest, RandomSeatHandsOnWhatFollowsTheSeats) {
  class CTailNotify : public CGameNotifyBase {
   public:
    using CGameNotifyBase::CGameNotifyBase;
    // Copies the tail, since it points into the caller's push and not into storage of its own.
    void OnRandomSeatDone(NOTIFY_DATA tail) override { m_tail.assign(tail.pData, tail.pData + tail.cbData); }
    std::vector<BYTE> m_tail;
  } notify(m_app);
  // A 64-byte header, two seats of 136 bytes and 3 bytes of tail. Seat i starts at 64 + 136 * i
  // with the user id at +0 and the chair at +16: user 800 gets chair 0 and this player chair 1.
  Push push(64 + 2 * 136 + 3);
  push.Int(4, 9).Int(8, 2).Int(12, 800).Int(16, m_app.GetMyUserId());
  push.Int(64, 800).Int(64 + 16, 0).Int(64 + 136, m_app.GetMyUserId()).Int(64 + 136 + 16, 1);
  // 64 + 2 * 136 is the first byte after the seats, so the hook must receive 0xAB and the two
  // zeros behind it.
  push.m_bytes[64 + 272] = 0xAB;
  // The push goes to the local notify object and not through Dispatch, so the log has to be
  // cleared by hand.
  m_log.clear();
  notify.DispatchNotify(GN_RANDOM_SEAT, push.m_bytes.data(), push.m_bytes.size());
  EXPECT_EQ(m_log, (CallLog{"MainGame 80000018", "SubSystem 80000018", "SubSystem 80000019"}));
  EXPECT_EQ(m_app.GetMyChairNo(), 1);
  EXPECT_EQ(notify.m_tail, (std::vector<BYTE>{0xAB, 0, 0}));
  // A count the record cannot hold goes no further.
  push.Int(8, 3);
  m_log.clear();
  notify.m_tail.clear();
  notify.DispatchNotify(GN_RANDOM_SEAT, push.m_bytes.data(), push.m_bytes.size());
  EXPECT_EQ(m_log, CallLog{});
}

TEST_F(GameNotifyBaseTest, ServerMessageBoxShowsItsTextOnTheMainWindow) {
  // Message boxes are collected by this backend, not by the call log, so it must be installed
  // before the pushes are sent.
  CHeadlessWindowBackend backend;
  platform::ScopedWindowBackend scoped(backend);
  Dispatch(GN_SERVER_MESSAGEBOX, Push(12).Text(0, "维护通知").m_bytes);
  Dispatch(GN_SERVER_MESSAGEBOX, Push(4).Text(0, "abcd").m_bytes);  // no NUL: cut at the record's end
  const auto boxes = backend.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].hWnd, m_mainWnd.GetSafeHwnd());
  EXPECT_EQ(boxes[0].strText, "维护通知");
  EXPECT_EQ(boxes[0].strCaption, "");
  EXPECT_EQ(boxes[0].nType, MB_OK);
  EXPECT_EQ(boxes[1].strText, "abcd");
}

TEST_F(GameNotifyBaseTest, LookOnLeaveRelaysTheLookerAndThenClearsTheRecord) {
  USER_RECORD* pLooker = m_app.Looker(0);
  pLooker->nUserID = 900;
  pLooker->nIsLookOn = 1;
  EXPECT_EQ(Dispatch(GN_LOOKON_LEAVE, Push(4).Int(0, 900).m_bytes),
            (CallLog{"MainGame 80000017", "SubSystem 80000017", "SubSystem 80000019"}));
  // The panel was handed the application's own record, not a copy. By now its user id is already
  // 0, so a panel that needs the id must read it during the event.
  EXPECT_EQ(static_cast<USER_RECORD*>(m_scene.m_pMainGame->m_events.back().pParam), pLooker);
  EXPECT_EQ(pLooker->nUserID, 0);
}

TEST_F(GameNotifyBaseTest, RememberNotifyKeepsTheLastPushAfterAnyId) {
  m_notify.DispatchNotify(123456, nullptr, 0);
  // No data is read here: a null pointer is remembered as 0 and the length is kept as given, even
  // though 44 bytes don't exist. The dispatch before it uses an id without a handler.
  m_notify.RememberNotify(123456, nullptr, 44);
  EXPECT_EQ(m_notify.m_nLastNotifyId, 123456);
  EXPECT_EQ(m_notify.m_nLastNotifyData, 0);
  EXPECT_EQ(m_notify.m_nLastNotifyLength, 44);
  EXPECT_EQ(m_notify.m_dwLastNotifyTick, GetTickCount());
}

}  // namespace
