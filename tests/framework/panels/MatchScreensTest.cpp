#include "framework/app/MatchScreens.h"

#include "engine/controls/BitmapFontText.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/TextBoxObject.h"
#include "tests/framework/panels/ServerDialogKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A table frame in match mode that notes the events it gets.
class CMatchFrame : public CRecordingFrame {
 public:
  using CRecordingFrame::CRecordingFrame;
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_events.push_back(pEvent->nEvent);
    return CRecordingFrame::OnEvent(pEvent);
  }
  std::vector<int32_t> m_events;
};

class MatchScreensTest : public ::testing::Test, public ServerDialogKit {
 protected:
  void SetUp() override {
    for (const char* pszName : {"animation_WaitArrangeTable", "bit_MatchEnd", "animation_NoSignUp", "MatchResultDlg",
                                "animation_MatchEnd"}) {
      AddImage(pszName, 200, 120, 2);
    }
    for (const char* pszName : {"btn_signup", "btn_giveup", "btn_Award", "btn_ExChange", "btn_redcrossEx"}) {
      AddImage(pszName, 60, 24, 4);
    }
    OwnedImage& begin = m_images.emplace_back(200, 120, 2, std::vector<int>{100, 100});
    m_pPaint->m_images["animation_MatchBegin"] = begin.Info();
    AddImage("word_waitmatchstart", 20, 20, 20);
    AddImage("digit_waitmatchstart", 20, 20, 10);
    m_app.m_bMatchMode = TRUE;
    m_pMatchFrame = new CMatchFrame(&m_log);
    m_pScene->AddObject(m_pMatchFrame, nullptr);
    m_app.m_pFrame = m_pMatchFrame;
    m_pScreens = m_pMatchFrame->GetMatchScreens();
    ASSERT_NE(m_pScreens, nullptr);
  }
  // Match start data with the fee and the award page.
  void SetMatchBlock(int32_t nFeeKind, int32_t nFee) {
    std::vector<BYTE> data(MATCH_START_DATA_SIZE);
    std::memcpy(data.data() + MATCH_BLOCK_OFFSET + 1232, &nFeeKind, 4);
    std::memcpy(data.data() + MATCH_BLOCK_OFFSET + 1236, &nFee, 4);
    std::strcpy(reinterpret_cast<char*>(data.data() + MATCH_BLOCK_OFFSET + MATCH_BLOCK_AWARD_OFFSET),
                "http://award/?m=1");
    ASSERT_TRUE(m_app.Hall().InitMatch(data.data(), data.size()));
  }
  std::string Countdown() { return m_pScreens->GetLastText(m_pScreens->GetCountdownText()); }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }

  CMatchFrame* m_pMatchFrame = nullptr;
  CMatchScreens* m_pScreens = nullptr;
};

TEST(MatchTexts, CountdownFeeAndAwardPages) {
  struct CASE {
    int32_t nSeconds;
    const char* pszText;
  };
  for (const CASE& c : {CASE{90060, "比赛倒计时:1天1小时1分0秒"}, CASE{3598, "比赛倒计时:59分58秒"},
                        CASE{60, "比赛倒计时:1分0秒"}, CASE{59, "比赛倒计时:59秒"},
                        CASE{86400, "比赛倒计时:1天0小时0分0秒"}}) {
    EXPECT_EQ(FormatMatchCountdown(c.nSeconds), c.pszText);
  }
  EXPECT_EQ(FormatMatchFee(1, 300), "报名费300两\r\n");
  EXPECT_EQ(FormatMatchFee(2, 5), "报名费5通宝\r\n");
  EXPECT_EQ(FormatMatchFee(3, 5), "");
  EXPECT_EQ(MatchAwardClaimUrl("http://a/?x=1", 7), "http://a/?x=1&act=lj&awardid=7");
  EXPECT_EQ(MatchAwardExchangeUrl("http://a/?x=1"), "http://a/?x=1&act=dj");
}

TEST_F(MatchScreensTest, TheCountdownTicksDownAndHidesWithdrawInTheLastMinute) {
  struct CASE {
    int32_t nClock;
    const char* pszFirst;
  };
  for (const CASE& c : {CASE{90061, "比赛倒计时:1天1小时1分0秒"}, CASE{3599, "比赛倒计时:59分58秒"},
                        CASE{61, "比赛倒计时:1分0秒"}}) {
    SCOPED_TRACE(c.nClock);
    m_app.GetMatchState().nClock = c.nClock;
    m_pScreens->ShowPlayerInfo();
    EXPECT_EQ(Countdown(), c.pszFirst);
    EXPECT_TRUE(m_pScreens->GetCountdownText()->IsShown());
    for (int i = 0; i < 5 && m_app.GetMatchState().nClock == c.nClock - 1; ++i) Tick(1000);
    EXPECT_EQ(m_app.GetMatchState().nClock, c.nClock - 2);
    EXPECT_EQ(m_pScreens->GetGiveUpButton()->IsShown() != 0, c.nClock - 2 > 60);
    m_pScreens->StopCountdown();
  }
  // Run out: the next event stops it; a start already passed shows zero.
  m_app.GetMatchState().nClock = 2;
  m_pScreens->ShowPlayerInfo();
  Seconds(3);
  EXPECT_EQ(m_app.GetMatchState().nClock, 0);
  EXPECT_FALSE(m_pScreens->GetCountdownText()->IsShown());
  m_pScreens->ShowPlayerInfo();
  EXPECT_EQ(Countdown(), "比赛倒计时:0时0分0秒");
}

TEST_F(MatchScreensTest, TheSignUpRowShowsTheFeeAndOneRequestPerFiveSeconds) {
  ASSERT_TRUE(Connect());
  SetMatchBlock(2, 5);
  m_pScreens->ShowPicture(MATCH_PICTURE::NO_SIGN_UP);
  EXPECT_TRUE(m_pScreens->GetSignUpButton()->IsShown());
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetFeeText()), "报名费5通宝\r\n");
  EXPECT_GT(m_pScreens->GetFeeText()->GetX(), m_pScreens->GetSignUpButton()->GetX());

  m_pScreens->SignUp();
  m_pScreens->SignUp();
  Seconds(4);
  m_pScreens->SignUp();
  Seconds(2);
  m_pScreens->SignUp();
  ASSERT_TRUE(m_server.WaitReceived(2, 2000));
  EXPECT_EQ(RequestIds(), (std::vector<int32_t>{201231, 201231}));

  // A fee of 0 leaves the fee text as it was.
  SetMatchBlock(1, 0);
  m_pScreens->ShowPicture(MATCH_PICTURE::SELF_CANCEL);
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetFeeText()), "报名费5通宝\r\n");
}

// A frame without a MainGame (the frame client's) places the screens where
// the layout keeps the MainGame's place, not around the view's corner.
TEST_F(MatchScreensTest, WithoutAMainGameTheScreensTakeItsPlaceInTheView) {
  ASSERT_EQ(m_pMatchFrame->GetMainGame(), nullptr);
  m_pMatchFrame->OnLayout();
  m_pScreens->ShowPicture(MATCH_PICTURE::NO_SIGN_UP);
  const RECT rc = m_pMatchFrame->MainGameRect();
  ASSERT_GT(rc.right - rc.left, 400);
  ASSERT_GT(rc.bottom - rc.top, 300);
  CEngineObject* pPicture = m_pScreens->GetWaitPicture();
  EXPECT_DOUBLE_EQ(pPicture->GetX(), rc.left + (rc.right - rc.left) / 2.0);
  EXPECT_DOUBLE_EQ(pPicture->GetY(), rc.top + (rc.bottom - rc.top) / 2.0);
  EXPECT_GT(m_pScreens->GetSignUpButton()->GetY(), pPicture->GetY());
}

TEST_F(MatchScreensTest, FinalPicturesCloseTheClientAfterFifteenSeconds) {
  m_pScreens->ShowPicture(MATCH_PICTURE::END);
  EXPECT_TRUE(m_pScreens->GetWaitPicture()->IsShown());
  Seconds(14);
  EXPECT_EQ(std::count(m_pMatchFrame->m_events.begin(), m_pMatchFrame->m_events.end(), EV_FRAME_POST_CLOSE), 0);
  Seconds(2);
  EXPECT_EQ(std::count(m_pMatchFrame->m_events.begin(), m_pMatchFrame->m_events.end(), EV_FRAME_POST_CLOSE), 1);
}

TEST_F(MatchScreensTest, TheBeginFadeEndsInTheEnterDoneRequest) {
  ASSERT_TRUE(Connect());
  m_pScreens->ShowBegin();
  ASSERT_NE(m_pScreens->GetCenterAnimation(), nullptr);
  EXPECT_TRUE(m_pScreens->GetCenterAnimation()->IsShown());
  for (int i = 0; i < 120 && RequestIds().empty(); ++i) Tick(30);
  ASSERT_TRUE(m_server.WaitReceived(1, 2000));
  EXPECT_EQ(RequestIds(), std::vector<int32_t>{201221});
  Tick(30);
  Tick(30);
  EXPECT_TRUE(m_pScreens->GetWaitPicture()->IsShown()) << "the wait picture comes back";
}

TEST_F(MatchScreensTest, AWashoutRearrangesAndSendsReadyAfterFifteenSeconds) {
  ASSERT_TRUE(Connect());
  m_app.SetPlaying();
  m_pScreens->ShowWashoutRound();  // round 0: no round text
  EXPECT_TRUE(m_pScreens->GetLastText(m_pScreens->GetWashoutText()).empty());
  Seconds(14);
  EXPECT_TRUE(RequestIds().empty());
  Seconds(2);
  ASSERT_TRUE(m_server.WaitReceived(1, 2000));
  EXPECT_EQ(RequestIds(), std::vector<int32_t>{201161});
}

TEST_F(MatchScreensTest, TablesLeft) {
  BYTE record[64] = {};
  const int32_t nTables = 3;
  std::memcpy(record + 20, &nTables, 4);
  m_pScreens->ShowTablesLeft(record, sizeof record);
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetRestTableText()), "还有3桌游戏中");
  const int32_t nPlaces = 4;
  std::memcpy(record + 24, &nPlaces, 4);
  m_pScreens->ShowTablesLeft(record, sizeof record);
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetRestTableText()), " 还有3桌游戏中，前4名晋级");
}

TEST_F(MatchScreensTest, TheResultBoxOffersTheAwardOrTheExchange) {
  SetMatchBlock(1, 0);
  MATCH_RESULT result{};
  result.nUserID = 4711;
  result.nRank = 3;
  result.nSilver = 500;
  result.nDivisionPoints = 12;
  std::memset(result.szAwardName, 'x', sizeof result.szAwardName);  // unterminated: bounded
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  ASSERT_NE(m_pScreens->GetResultBox(), nullptr);
  EXPECT_TRUE(m_pScreens->GetResultBox()->IsShown());
  EXPECT_EQ(m_app.GetMatchStandings().entries[0].nValue, 3);
  m_pScreens->GetAwardButton()->OnClick();
  Tick();
  EXPECT_EQ(m_pMatchFrame->m_events.back(), EV_MATCH_EXCHANGE);

  m_pScreens->HideScreens();
  result.nAwardID = 7;
  std::strcpy(result.szAwardName, "MP3");
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  EXPECT_EQ(m_pScreens->GetLastResult().nAwardID, 7);
  m_pScreens->GetAwardButton()->OnClick();
  Tick();
  EXPECT_EQ(m_pMatchFrame->m_events.back(), EV_MATCH_AWARD);
  EXPECT_EQ(MatchAwardClaimUrl(m_app.GetMatchAwardUrl(), m_pScreens->GetLastResult().nAwardID),
            "http://award/?m=1&act=lj&awardid=7");
}

}  // namespace
