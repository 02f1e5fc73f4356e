#include "framework/app/GameNotifyBase.h"
#include "platform/CWnd.h"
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
  explicit Push(size_t nSize) : m_bytes(nSize, 0) {}
  Push& Int(size_t nOffset, int32_t n) {
    std::memcpy(m_bytes.data() + nOffset, &n, sizeof n);
    return *this;
  }
  Push& Text(size_t nOffset, const char* psz) {
    std::memcpy(m_bytes.data() + nOffset, psz, std::strlen(psz));
    return *this;
  }
  std::vector<BYTE> m_bytes;
};

class GameNotifyBaseTest : public ::testing::Test {
 protected:
  GameNotifyBaseTest() {
    m_app.m_pFrame = m_scene.m_pFrame;
    EXPECT_EQ(m_app.Hall().ParseCommandLine("1|h|0|0|0|100|3|1|0"), HALL_PARSE::OK);
    m_app.m_pMainWnd = &m_mainWnd;
  }
  ~GameNotifyBaseTest() override { m_app.m_pMainWnd = nullptr; }
  void Seat(int32_t nUserId, int nChair, const char* pszName) {
    USER_RECORD* pUser = m_app.Player(nChair);
    *pUser = USER_RECORD{};
    pUser->nUserID = nUserId;
    pUser->nChairNO = nChair;
    std::snprintf(pUser->szUserName, sizeof pUser->szUserName, "%s", pszName);
  }
  CallLog Dispatch(int32_t nId, const std::vector<BYTE>& bytes) {
    m_log.clear();
    m_notify.DispatchNotify(nId, bytes.empty() ? nullptr : bytes.data(), bytes.size());
    return m_log;
  }

  TempFolder m_folder;
  SceneFixture m_scene;
  CTestApp m_app;
  CWnd m_mainWnd;
  CGameNotifyBase m_notify{m_app};
  CallLog& m_log = m_scene.m_log;
};

TEST_F(GameNotifyBaseTest, PushesReachTheirHandlersAndShortRecordsAreIgnored) {
  Seat(501, 1, "alice");
  struct CASE {
    int32_t nId;
    std::vector<BYTE> bytes;
    CallLog expected;
  };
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
  };
  for (const CASE& c : cases) EXPECT_EQ(Dispatch(c.nId, c.bytes), c.expected) << c.nId;
  // The quit boxes of the game-end pushes need the main window.
  m_app.m_pMainWnd = nullptr;
  EXPECT_EQ(Dispatch(GN_END_UNSEATED, {}), CallLog{});
}

TEST_F(GameNotifyBaseTest, TimeLimitListsAtMostTheEightPeriodsTheRecordHolds) {
  Push push(92);
  push.Int(8, 2).Int(28, 830).Int(32, 1400).Int(60, 1130).Int(64, 2230);
  EXPECT_EQ(Dispatch(GN_END_TIME_LIMIT, push.m_bytes),
            CallLog{"quit 已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点30分 ~ 11点30分\r\n14点00分 ~ "
                    "22点30分\r\n|60|1|-"});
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
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe).Int(4, nChair).Int(8, 3).m_bytes),
            CallLog{"quit 您已经连续3局未参与本桌游戏了，请您换张桌子！|5|1|-"});
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe + 1).Int(4, nChair).Int(8, 3).m_bytes), CallLog{});
  EXPECT_EQ(Dispatch(GN_IDLE_ROUNDS, Push(12).Int(0, nMe).Int(4, nChair + 1).Int(8, 3).m_bytes), CallLog{});
}

TEST_F(GameNotifyBaseTest, ExitRefusalClearsMyLastExitRequestAndWritesTheNotice) {
  Seat(501, 1, "alice");
  Seat(502, 2, "bob");
  m_app.m_data.m_dwExitRequestTick = 1234;
  EXPECT_EQ(Dispatch(GR_EXIT_REPLY, Push(24).Int(0, 501).Int(16, 502).Int(20, 1).m_bytes),
            CallLog{"SubSystem 80000057"});
  EXPECT_EQ(m_app.m_data.m_dwExitRequestTick, 1234u);
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices.back(), " <c=2906200>alice答应bob的退出请求 \r\n");
  Dispatch(GR_EXIT_REPLY, Push(24).Int(0, 501).Int(16, 502).Int(20, 0).m_bytes);
  EXPECT_EQ(m_app.m_data.m_dwExitRequestTick, 0u);
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices.back(), " <c=2906200>alice拒绝bob的退出请求 \r\n");
  EXPECT_EQ(Dispatch(GR_EXIT_REPLY, Push(23).m_bytes), CallLog{});
}

TEST_F(GameNotifyBaseTest, UsersUpdateTakesOnlyTheEntriesThePushHolds) {
  Seat(501, 1, "alice");
  Push push(20 + 52 * 2);
  push.Int(0, 2).Int(20, 501).Int(28, 77).Int(32, 9000).Int(36, 4).Text(40, "一二三四五六七八九十");
  push.Int(72, 999);  // a user nobody knows
  Dispatch(GN_USERS_UPDATE, push.m_bytes);
  const USER_RECORD& alice = *m_app.Player(1);
  EXPECT_EQ(alice.nScore, 77);
  EXPECT_EQ(alice.nSilver, 9000);
  EXPECT_EQ(alice.nLevelIndex, 4);
  EXPECT_STREQ(alice.szLevelName, "一二三四五六七");  // 15 bytes of room, whole characters
  push.Int(0, 3).Int(28, 1);
  Dispatch(GN_USERS_UPDATE, push.m_bytes);  // a count the record cannot hold
  EXPECT_EQ(alice.nScore, 77);
}

TEST_F(GameNotifyBaseTest, RememberNotifyKeepsTheLastPushAfterAnyId) {
  m_notify.DispatchNotify(123456, nullptr, 0);
  m_notify.RememberNotify(123456, nullptr, 44);
  EXPECT_EQ(m_notify.m_nLastNotifyId, 123456);
  EXPECT_EQ(m_notify.m_nLastNotifyData, 0);
  EXPECT_EQ(m_notify.m_nLastNotifyLength, 44);
  EXPECT_EQ(m_notify.m_dwLastNotifyTick, GetTickCount());
}

}  // namespace
