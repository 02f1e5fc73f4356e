#include "framework/panels/MainGame.h"

#include "framework/panels/ReplayPanel.h"
#include "framework/panels/TableFrameBase.h"
#include "tests/framework/panels/ServerDialogKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CHookedMainGame : public CMainGame {
 public:
  void OnEvent63(void* p) override { m_hooks.push_back({63, p}); }
  void OnEvent64(void* p) override { m_hooks.push_back({64, p}); }
  void OnEvent70(void* p) override { m_hooks.push_back({70, p}); }
  std::vector<std::pair<int, void*>> m_hooks;
};

// Notes the idle limit as it stands when the enter reply reaches it.
class CEnterWatchingMainGame : public CMainGame {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    if (pEvent->nEvent == EV_ENTER_REPLY_A) m_nLimitAtEnter = GetIdleLimit();
    return CMainGame::OnEvent(pEvent);
  }
  // Starts at -2 because -1 already means "no limit loaded": a reply that never arrives can be
  // told from one that arrives too early.
  int32_t m_nLimitAtEnter = -2;
};

class MainGameTest : public ::testing::Test, public ServerDialogKit {
 protected:
  void SetUp() override {
    m_pMainGame = new CHookedMainGame();
    m_pFrame->SetMainGame(m_pMainGame);
    // The limit is read from byte 56 of the config as four bytes. Later tests overwrite the same
    // place, so the offset has to agree everywhere in this file.
    const int32_t nKickTime = 120;
    std::memcpy(m_config + 56, &nKickTime, sizeof nKickTime);
    m_app.m_pTableConfig = m_config;
  }
  void Post(int32_t nEvent, void* p) {
    ENGINE_EVENT ev(m_pMainGame->GetId(), nEvent, p, 0);
    m_pMainGame->SendEvent(&ev);
  }
  // Runs the engine for whole seconds.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }
  size_t QuitBoxes() const {
    size_t n = 0;
    // Searching backwards from position 0 can match only at the start, so this counts lines that
    // begin with "quit ".
    for (const std::string& line : m_log) n += line.rfind("quit ", 0) == 0 ? 1 : 0;
    return n;
  }

  BYTE m_config[TABLE_CONFIG_SIZE] = {};
  CHookedMainGame* m_pMainGame = nullptr;
};

TEST_F(MainGameTest, IdleLimitNeedsBothRoomOptions) {
  struct CASE {
    DWORD dwOptions;
    int32_t nLimit;
    bool bRuns;
  };
  // 0xC0 is 0x40 and 0x80 together. Either bit alone leaves the limit at -1, and then
  // StartIdleTimer makes no action.
  for (const CASE& c : {CASE{0, -1, false}, CASE{0x40, -1, false}, CASE{0x80, -1, false}, CASE{0xC0, 120, true}}) {
    SCOPED_TRACE(c.dwOptions);
    // A fresh object for each case, so no limit or running timer is carried over from the case
    // before.
    CHookedMainGame* pGame = new CHookedMainGame();
    m_pOwner->RegisterObject(pGame);
    Enter(0, 0, c.dwOptions);
    pGame->LoadIdleLimit();
    pGame->StartIdleTimer();
    EXPECT_EQ(pGame->GetIdleLimit(), c.nLimit);
    EXPECT_EQ(pGame->GetIdleAction() != 0, c.bRuns);
  }
}

TEST_F(MainGameTest, TheTableFrameLoadsTheIdleLimitBeforeRelayingTheEnterReply) {
  Enter(0, 0, 0xC0);
  auto* pTable = new CTableFrameBase();
  m_pOwner->RegisterObject(pTable);
  auto* pGame = new CEnterWatchingMainGame();
  pTable->SetMainGame(pGame);
  pTable->RelayEnterReplyA();
  EXPECT_EQ(pGame->m_nLimitAtEnter, 120);
}

TEST_F(MainGameTest, EveryStartRestartsTheFullCountdownAndStopEndsIt) {
  Enter(0, 0, 0xC0);
  m_pMainGame->LoadIdleLimit();
  m_pMainGame->StartIdleTimer();
  Seconds(30);
  m_pMainGame->StartIdleTimer();
  // This is 149 s after the first start, so a first timer that was still running would have shown
  // its box at 120 s.
  Seconds(119);
  EXPECT_EQ(QuitBoxes(), 0u) << "119 s after the second start";
  // Goes to 121 s, one tick past the limit, so the check does not hang on the exact tick.
  Seconds(2);
  ASSERT_EQ(QuitBoxes(), 1u);
  EXPECT_EQ(m_log.back(), "quit 由于您长时间没有开始游戏，系统请您离开游戏|10|48|jqf抱歉");

  // Stopped (the ready request was accepted): nothing comes; a new start
  // counts the whole limit again.
  m_pMainGame->StartIdleTimer();
  Seconds(60);
  m_pMainGame->StopIdleTimer();
  EXPECT_EQ(m_pMainGame->GetIdleAction(), 0u);
  // Together with the 60 s before the stop this is 260 s, more than twice the limit.
  Seconds(200);
  EXPECT_EQ(QuitBoxes(), 1u);
  m_pMainGame->StartIdleTimer();
  Seconds(119);
  EXPECT_EQ(QuitBoxes(), 1u);
  Seconds(2);
  EXPECT_EQ(QuitBoxes(), 2u);
}

TEST_F(MainGameTest, ALimitBelowOneNeverStartsATimer) {
  Enter(0, 0, 0xC0);
  std::memset(m_config + 56, 0, 4);
  m_pMainGame->LoadIdleLimit();
  m_pMainGame->StartIdleTimer();
  EXPECT_EQ(m_pMainGame->GetIdleAction(), 0u);
}

TEST_F(MainGameTest, HookEventsReachTheirHooksAndAnEmptyPhoneLinkIsDropped) {
  char record[64] = {};
  Post(EV_MAIN_PHONE_LINK, record);
  // The text starts at byte 32 of the record. The first post had it empty and was dropped, so hook
  // 63 is expected once although the event was posted twice.
  std::strcpy(record + 32, "tel:1");
  Post(EV_MAIN_PHONE_LINK, record);
  Post(EV_MAIN_NOTIFY64, nullptr);
  Post(EV_MAIN_SYSTEM_NOTICE, record);
  const std::vector<std::pair<int, void*>> expected = {{63, record}, {64, nullptr}, {70, record}};
  EXPECT_EQ(m_pMainGame->m_hooks, expected);
}

TEST_F(MainGameTest, TheRecorderExistsWhenRecordingAndIsShownOnlyInReplayMode) {
  EXPECT_FALSE(m_pMainGame->CreateReplayRecorder());
  EXPECT_EQ(m_pMainGame->GetReplayRecorder(), nullptr);

  m_app.Hall().Room().dwGameOptions = GAME_OPTION_17;
  ASSERT_TRUE(m_pMainGame->CreateReplayRecorder());
  CReplayPanel* pRecorder = m_pMainGame->GetReplayRecorder();
  ASSERT_NE(pRecorder, nullptr);
  EXPECT_FALSE(pRecorder->IsShown());

  // Replay mode changes only whether the recorder is shown; the recording option set above still
  // stands.
  m_app.SetReplayMode(TRUE);
  ASSERT_TRUE(m_pMainGame->CreateReplayRecorder());
  EXPECT_NE(m_pMainGame->GetReplayRecorder(), pRecorder) << "every call makes a new one";
  EXPECT_TRUE(m_pMainGame->GetReplayRecorder()->IsShown());
}

TEST_F(MainGameTest, ReliefAndAwardRequestsReportTheirOutcome) {
  ASSERT_TRUE(Connect());
  m_pMainGame->ClaimRelief(3, 1);
  m_pMainGame->ClaimRelief2(3, 0);
  m_pMainGame->ClaimSilverAward(50);
  ASSERT_EQ(Boxes().size(), 2u) << "a granted award shows nothing";
  EXPECT_EQ(Boxes()[0], "已赠送银子1000两到游戏中!|-|-|10|52|jqf财神");
  EXPECT_EQ(Boxes()[1], Boxes()[0]);

  // Replaces the answer to 201303 with code 1011 and no body, so the same claim that was silent
  // before now fails and opens a box.
  m_server.SetHandler(201303, [](const Bytes&) { return STANDIN_ANSWER{1011, {}}; });
  m_pMainGame->ClaimSilverAward(50);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_NE(Boxes()[2].find("|-|-|10|48|jqf抱歉"), std::string::npos) << Boxes()[2];
  // The failure text must come before the first bar, so the box line may contain this tail but not
  // begin with it.
  EXPECT_NE(Boxes()[2].rfind("|-|-|10|48|jqf抱歉"), 0u) << "the wrapper's text leads";

  m_pMainGame->QueryReliefConfig(5);
  const std::vector<int32_t> expected = {214000, 214001, 201303, 201303, 214010};
  EXPECT_EQ(RequestIds(), expected);
}

}  // namespace
