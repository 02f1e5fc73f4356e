#include "framework/app/MatchScreens.h"

#include "engine/controls/BitmapFontText.h"
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/NumberObject.h"
#include "engine/controls/TextBoxObject.h"
#include "standins/hall/StandinHall.h"
#include "tests/framework/panels/ServerDialogKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A table frame in match mode that notes the events it gets.
class CMatchFrame : public CRecordingFrame {
 public:
  using CRecordingFrame::CRecordingFrame;
  // Noted before the base class handles it, so an event counts even if its handling raises others.
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_events.push_back(pEvent->nEvent);
    return CRecordingFrame::OnEvent(pEvent);
  }
  CBoardObject* GetSystemBoard() const { return m_pSystemBoard; }
  int Count(int32_t nEvent) const { return static_cast<int>(std::count(m_events.begin(), m_events.end(), nEvent)); }
  std::vector<int32_t> m_events;
};

std::vector<int32_t> Codes(const CRecordingObject& root) {
  std::vector<int32_t> codes;
  for (const ENGINE_EVENT& event : root.m_events) codes.push_back(event.nEvent);
  return codes;
}

class MatchScreensTest : public ::testing::Test, public ServerDialogKit {
 protected:
  // Images are registered before the frame exists, and match mode is switched on before the frame
  // is asked for its screens. The frame made here also takes the place of the kit's own as the
  // application's frame.
  void SetUp() override {
    for (const char* pszName : {"animation_WaitArrangeTable", "bit_MatchEnd", "animation_NoSignUp", "MatchResultDlg",
                                "animation_MatchEnd"}) {
      AddImage(pszName, 200, 120, 2);
    }
    for (const char* pszName : {"btn_signup", "btn_giveup", "btn_Award", "btn_ExChange", "btn_redcrossEx"}) {
      AddImage(pszName, 60, 24, 4);
    }
    // Two frames with a delay of 100 each: the begin picture is an animation that runs out, which
    // the fade test depends on.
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
    // The vector starts zeroed, so all but the fee kind, the fee and the award page is zero. Both
    // numbers are four bytes wide, side by side in the match block.
    std::vector<BYTE> data(MATCH_START_DATA_SIZE);
    std::memcpy(data.data() + MATCH_BLOCK_OFFSET + 1232, &nFeeKind, 4);
    std::memcpy(data.data() + MATCH_BLOCK_OFFSET + 1236, &nFee, 4);
    std::strcpy(reinterpret_cast<char*>(data.data() + MATCH_BLOCK_OFFSET + MATCH_BLOCK_AWARD_OFFSET),
                "http://award/?m=1");
    ASSERT_TRUE(m_app.Hall().InitMatch(data.data(), data.size()));
  }
  // The table and the side panel, recording what they are told.
  void AddRoots() {
    m_pMain = new CRecordingObject(&m_log);
    m_pMatchFrame->SetMainGame(m_pMain);
    m_pSide = new CRecordingObject(&m_log);
    m_pMatchFrame->SetSubSystem(m_pSide);
  }
  // The stand-in hall on this thread, named by the command line as the
  // hall window, sharing its key with the application.
  void StartHall() {
    static const TempFolder s_bus;  // the bus folder is fixed at its first use
    // Set before the hall is made, because the folder is read once. The static keeps that folder
    // in existence for the later tests too.
    setenv("XDG_RUNTIME_DIR", s_bus.Path().c_str(), 1);
    HALL_SETUP setup;
    setup.keyHex = "00112233445566778899aabbccddeeff";
    setup.nUserId = 4711;
    setup.nChair = 2;
    setup.bMatch = true;
    m_pHall = std::make_unique<CStandinHall>(setup, [](const std::string&) {});
    ASSERT_TRUE(m_pHall->Create());
    ASSERT_TRUE(m_app.HallCipher().SetKeyHex(setup.keyHex.c_str()));
    // The command line comes from the hall, so the hall must have been created, and the key is
    // already set when the line is parsed.
    ASSERT_EQ(m_app.Hall().ParseCommandLine(m_pHall->CommandLineText().c_str()), HALL_PARSE::OK);
  }
  // The address the hall received last (the client's send returns once the
  // hall has handled it).
  std::string LastHallAddress() {
    return m_pHall->UrlRecords().empty() ? "" : m_pHall->UrlRecords().back().szText;
  }
  // An image whose frames are each of one colour; the colours have
  // equal red and blue, so the byte order does not matter.
  OwnedImage& AddSolid(const char* pszName, int w, int h, const std::vector<DWORD>& colours) {
    OwnedImage& image = m_images.emplace_back(w, h, static_cast<int>(colours.size()));
    image.image.dwImageFlags &= ~IMG_ALPHA;  // drawn as it is, not blended
    // Dividing the pixel index by the frame's area gives the frame. At 20 x 28 a frame has 560
    // pixels, so pixel 1680 is the first of frame 3.
    for (size_t i = 0; i < static_cast<size_t>(w * h) * colours.size(); ++i) Paint(image, i, colours[i / (w * h)]);
    m_pPaint->m_images[pszName] = image.Info();
    return image;
  }
  static void Paint(OwnedImage& image, size_t nPixel, DWORD dwColour) {
    // Four bytes per pixel, with the last one, the alpha, full so that the colour read back is the
    // colour put in.
    BYTE* p = image.image.pPixels + nPixel * 4;
    p[0] = static_cast<BYTE>(dwColour);
    p[1] = static_cast<BYTE>(dwColour >> 8);
    p[2] = static_cast<BYTE>(dwColour >> 16);
    p[3] = 0xFF;
  }
  std::string Countdown() { return m_pScreens->GetLastText(m_pScreens->GetCountdownText()); }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }

  CMatchFrame* m_pMatchFrame = nullptr;
  CMatchScreens* m_pScreens = nullptr;
  CRecordingObject* m_pMain = nullptr;
  CRecordingObject* m_pSide = nullptr;
  std::unique_ptr<CStandinHall> m_pHall;
};

TEST(MatchTexts, CountdownFeeAndAwardPages) {
  struct CASE {
    int32_t nSeconds;
    const char* pszText;
  };
  // 90060 is 86400 + 3600 + 60, one day, one hour, one minute and no seconds. Leading units that
  // are zero are left out (59 gives seconds alone), but once a larger unit is shown the zeros
  // after it stay, as 86400 shows.
  for (const CASE& c : {CASE{90060, "比赛倒计时:1天1小时1分0秒"}, CASE{3598, "比赛倒计时:59分58秒"},
                        CASE{60, "比赛倒计时:1分0秒"}, CASE{59, "比赛倒计时:59秒"},
                        CASE{86400, "比赛倒计时:1天0小时0分0秒"}}) {
    EXPECT_EQ(FormatMatchCountdown(c.nSeconds), c.pszText);
  }
  // Kind 1 is counted in 两 and kind 2 in 通宝; any other kind gives an empty text.
  EXPECT_EQ(FormatMatchFee(1, 300), "报名费300两\r\n");
  EXPECT_EQ(FormatMatchFee(2, 5), "报名费5通宝\r\n");
  EXPECT_EQ(FormatMatchFee(3, 5), "");
  // The award page already has a query, so both builders append with "&".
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
    // ShowPlayerInfo counts down once straight away, so a clock of 3599 is first shown as 59分58秒,
    // which is 3598.
    m_app.GetMatchState().nClock = c.nClock;
    m_pScreens->ShowPlayerInfo();
    EXPECT_EQ(Countdown(), c.pszFirst);
    EXPECT_TRUE(m_pScreens->GetCountdownText()->IsShown());
    // Withdrawing needs more than 60 seconds left. From 61 the first tick leaves 60, so the button
    // is hidden at once; from 3599 it stays.
    EXPECT_EQ(m_pScreens->GetGiveUpButton()->IsShown() != 0, c.nClock - 1 > 60) << "in the same tick";
    // Ticks until the clock moves once more, five times at most, so the check does not depend on
    // where in a second the countdown began.
    for (int i = 0; i < 5 && m_app.GetMatchState().nClock == c.nClock - 1; ++i) Tick(1000);
    EXPECT_EQ(m_app.GetMatchState().nClock, c.nClock - 2);
    EXPECT_EQ(m_pScreens->GetGiveUpButton()->IsShown() != 0, c.nClock - 2 > 60);
    m_pScreens->StopCountdown();
  }
  // Run out: the next event stops it; a start already passed shows zero.
  m_app.GetMatchState().nClock = 2;
  // From 2 the call itself leaves 1 and the ticks take it to 0, where the clock stays instead of
  // going negative and the text is hidden.
  m_pScreens->ShowPlayerInfo();
  Seconds(3);
  EXPECT_EQ(m_app.GetMatchState().nClock, 0);
  EXPECT_FALSE(m_pScreens->GetCountdownText()->IsShown());
  m_pScreens->ShowPlayerInfo();
  // The run-out text is a fixed form with hours and no day, unlike the one that
  // FormatMatchCountdown builds.
  EXPECT_EQ(Countdown(), "比赛倒计时:0时0分0秒");
  EXPECT_FALSE(m_pScreens->GetGiveUpButton()->IsShown());
}

TEST_F(MatchScreensTest, PlayerInfoTellsTheTableAndSidePanelThenWelcomes) {
  AddRoots();
  Enter(0, ROOM_TYPE_SILVER, 0);
  MATCH_PLAYER* pMe = m_app.GetMatchPlayer(0);
  pMe->nUserID = 4711;
  pMe->nDivision = 1;
  pMe->nDivisionPoints = 40;
  m_app.GetMatchState().nNextDivisionPoints = 100;
  const int32_t nSignedUp = 23;
  // The number of players signed up is read from byte 44 of the match state.
  std::memcpy(reinterpret_cast<BYTE*>(&m_app.GetMatchState()) + 44, &nSignedUp, 4);
  m_app.GetMatchState().nClock = 600;
  m_pScreens->ShowPlayerInfo();
  // The table hears only the player info and the count. The side panel gets these two first and
  // then the welcome and its chat notice, and the order counts.
  EXPECT_EQ(Codes(*m_pMain), (std::vector<int32_t>{EV_MATCH_PLAYER_INFO, EV_MATCH_SIGNUP_COUNT}));
  EXPECT_EQ(Codes(*m_pSide),
            (std::vector<int32_t>{EV_MATCH_PLAYER_INFO, EV_MATCH_SIGNUP_COUNT, EV_MATCH_WELCOME, EV_CHAT_NOTICE}));
  // The count is the parameter's value itself, not a pointer to it.
  EXPECT_EQ(reinterpret_cast<intptr_t>(m_pSide->m_events[1].pParam), nSignedUp);
  ASSERT_EQ(m_pSide->m_notices.size(), 1u);
  EXPECT_NE(m_pSide->m_notices[0].find("欢迎加入比赛"), std::string::npos);
  // 100 points for the next division less the 40 already held leaves the 60 in the text.
  EXPECT_NE(m_pSide->m_notices[0].find("<c=16711680>60段位分"), std::string::npos);
  EXPECT_TRUE(m_pScreens->GetGiveUpButton()->IsShown());
}

TEST_F(MatchScreensTest, SignUpAndWithdrawAnswersCloseTheWaitScreenAndEnterAgain) {
  ASSERT_TRUE(Connect());
  struct CASE {
    void (*pSlot)(CMatchFrame&);
    const char* pszBoard;
  };
  // Naming CGameFrame in the call runs its own version, whatever a derived class overrides. The
  // board line in the log is how the recording frame notes the message.
  for (const CASE& c : {CASE{[](CMatchFrame& f) { f.CGameFrame::ShowSignUpSuccess(); },
                             "board 恭喜您，报名成功！|16777215|16"},
                        CASE{[](CMatchFrame& f) { f.CGameFrame::ShowQuitMatchDone(); }, "board 您已退赛！|16777215|16"}}) {
    SCOPED_TRACE(c.pszBoard);
    m_app.GetMatchState().nClock = 600;
    m_pScreens->ShowPlayerInfo();
    m_pScreens->ShowPicture(MATCH_PICTURE::NO_SIGN_UP);
    // Requests add up over both cases, so each case waits for one more than it started with.
    const size_t nBefore = RequestIds().size();
    m_log.clear();
    c.pSlot(*m_pMatchFrame);
    EXPECT_EQ(m_log, std::vector<std::string>{c.pszBoard});
    for (CEngineObject* p : {static_cast<CEngineObject*>(m_pScreens->GetSignUpButton()),
                             static_cast<CEngineObject*>(m_pScreens->GetGiveUpButton()), m_pScreens->GetWaitPicture(),
                             static_cast<CEngineObject*>(m_pScreens->GetCountdownText())}) {
      EXPECT_FALSE(p->IsShown());
    }
    ASSERT_TRUE(m_server.WaitReceived(nBefore + 1, 2000));
    EXPECT_EQ(RequestIds().back(), 201220) << "the match is entered again";
    Seconds(2);
    // ShowPlayerInfo took the clock from 600 to 599; a countdown still running would have moved it
    // on during these two seconds.
    EXPECT_EQ(m_app.GetMatchState().nClock, 599) << "the countdown stopped";
  }
}

TEST_F(MatchScreensTest, TheBeginHidesTheSystemBoard) {
  AddImage("bit_systemboard", 200, 120, 1);
  AddImage("btn_gameset_ok", 60, 24, 4);
  // Calls the base version so that a real board is made, where the recording frame would note a
  // line in the log.
  m_pMatchFrame->CGameFrame::ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  ASSERT_NE(m_pMatchFrame->GetSystemBoard(), nullptr);
  ASSERT_TRUE(m_pMatchFrame->GetSystemBoard()->IsShown());
  m_pMatchFrame->CGameFrame::ShowMatchBegin(nullptr, 0);
  EXPECT_FALSE(m_pMatchFrame->GetSystemBoard()->IsShown());
}

TEST_F(MatchScreensTest, TheSignUpRowShowsTheFeeAndOneRequestPerFiveSeconds) {
  ASSERT_TRUE(Connect());
  SetMatchBlock(2, 5);
  m_pScreens->ShowPicture(MATCH_PICTURE::NO_SIGN_UP);
  EXPECT_TRUE(m_pScreens->GetSignUpButton()->IsShown());
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetFeeText()), "报名费5通宝\r\n");
  EXPECT_GT(m_pScreens->GetFeeText()->GetX(), m_pScreens->GetSignUpButton()->GetX());

  // Four tries at 0, 0, 4 and 6 s. The second and third fall within five seconds of the first and
  // are dropped, so two requests go out.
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
  // The fee is now 0, and the text of the earlier 5 must still be there after another picture is
  // shown.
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
  // The area must be large enough for its middle to lie well away from the view's corner;
  // otherwise the position checks below would prove little.
  ASSERT_GT(rc.right - rc.left, 400);
  ASSERT_GT(rc.bottom - rc.top, 300);
  CEngineObject* pPicture = m_pScreens->GetWaitPicture();
  // GetX and GetY give the picture's centre, so they are compared with the middle of the rectangle
  // and not with its edge.
  EXPECT_DOUBLE_EQ(pPicture->GetX(), rc.left + (rc.right - rc.left) / 2.0);
  EXPECT_DOUBLE_EQ(pPicture->GetY(), rc.top + (rc.bottom - rc.top) / 2.0);
  EXPECT_GT(m_pScreens->GetSignUpButton()->GetY(), pPicture->GetY());
}

TEST_F(MatchScreensTest, FinalPicturesCloseTheClientAfterFifteenSeconds) {
  m_pScreens->ShowPicture(MATCH_PICTURE::END);
  EXPECT_TRUE(m_pScreens->GetWaitPicture()->IsShown());
  // Stops a second before the limit and then goes a second past it, so neither check falls on the
  // closing tick itself.
  Seconds(14);
  EXPECT_EQ(m_pMatchFrame->Count(EV_FRAME_POST_CLOSE), 0);
  Seconds(2);
  EXPECT_EQ(m_pMatchFrame->Count(EV_FRAME_POST_CLOSE), 1);
}

TEST_F(MatchScreensTest, TheBeginFadeEndsInTheEnterDoneRequest) {
  ASSERT_TRUE(Connect());
  m_pScreens->ShowBegin();
  ASSERT_NE(m_pScreens->GetCenterAnimation(), nullptr);
  EXPECT_TRUE(m_pScreens->GetCenterAnimation()->IsShown());
  // Small steps let the fade advance frame by frame. The loop ends at the first request, or after
  // 120 ticks, which is 3.6 s of engine time.
  for (int i = 0; i < 120 && RequestIds().empty(); ++i) Tick(30);
  ASSERT_TRUE(m_server.WaitReceived(1, 2000));
  EXPECT_EQ(RequestIds(), std::vector<int32_t>{201221});
  Tick(30);
  Tick(30);
  EXPECT_TRUE(m_pScreens->GetWaitPicture()->IsShown()) << "the wait picture comes back";
}

TEST_F(MatchScreensTest, AWashoutRearrangesAndSendsReadyAfterFifteenSeconds) {
  ASSERT_TRUE(Connect());
  AddRoots();
  m_app.SetPlaying();
  struct CASE {
    int32_t nRound;
    const char* pszText;  // round 0: none
  };
  for (const CASE& c : {CASE{0, ""}, CASE{3, "定局淘汰第3轮"}}) {
    SCOPED_TRACE(c.nRound);
    MATCH_TABLE_INFO table{};
    // The round is read from byte 224 of the table record; the zeroed rest gives round 0 no text
    // to show.
    std::memcpy(reinterpret_cast<BYTE*>(&table) + 224, &c.nRound, 4);
    ASSERT_TRUE(m_app.OnMatchTableInfo(&table, sizeof table));
    // The second case starts with an empty list, so the rearrange event must come from this call
    // alone.
    m_pMain->m_events.clear();
    const size_t nBefore = RequestIds().size();
    m_pScreens->ShowWashoutRound();
    EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetWashoutText()), c.pszText);
    EXPECT_EQ(Codes(*m_pMain), std::vector<int32_t>{EV_MATCH_WASHOUT_REARRANGE});
    if (c.nRound > 0) {
      EXPECT_TRUE(m_pScreens->GetWashoutText()->IsShown());
      Seconds(1);
      EXPECT_TRUE(m_pScreens->GetWashoutText()->IsShown());
      Seconds(2);
      EXPECT_FALSE(m_pScreens->GetWashoutText()->IsShown()) << "hidden after 2 s";
    }
    // With a round, 1 + 2 seconds have already passed, so 11 more make 14; without one all 14 are
    // still to run. Both stop short of the 15 s, and the next two seconds cross it.
    Seconds(c.nRound > 0 ? 11 : 14);
    EXPECT_EQ(RequestIds().size(), nBefore);
    Seconds(2);
    ASSERT_TRUE(m_server.WaitReceived(nBefore + 1, 2000));
    EXPECT_EQ(RequestIds().back(), 201161);
  }
}

TEST_F(MatchScreensTest, TablesLeft) {
  AddRoots();
  struct CASE {
    int32_t nTables;
    int32_t nPlaces;
    const char* pszNotice;  // at +28
    const char* pszRest;
  };
  for (const CASE& c : {CASE{3, 0, "", "还有3桌游戏中"}, CASE{3, 4, "第二轮开始", " 还有3桌游戏中，前4名晋级"}}) {
    SCOPED_TRACE(c.pszRest);
    BYTE record[64] = {};
    // Tables left are at byte 20, places that go on at 24 and the notice text from 28. With no
    // places the short text is used.
    std::memcpy(record + 20, &c.nTables, 4);
    std::memcpy(record + 24, &c.nPlaces, 4);
    std::strcpy(reinterpret_cast<char*>(record + 28), c.pszNotice);
    m_pSide->m_notices.clear();
    m_pScreens->ShowTablesLeft(record, sizeof record);
    EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetRestTableText()), c.pszRest);
    // A notice reaches the side panel only when the record has text, and then with the system
    // prefix in front.
    std::vector<std::string> notices;
    if (c.pszNotice[0] != '\0') notices.push_back(std::string(" <z=kv系统通知><c=255> ") + c.pszNotice);
    EXPECT_EQ(m_pSide->m_notices, notices);
  }
  // Once the match is over nothing changes.
  m_app.GetMatchState().nPhase = 600;
  // The labels still hold the last case's text, so the checks below show that the new count of 9
  // was ignored.
  m_pSide->m_notices.clear();
  BYTE record[64] = {};
  const int32_t nTables = 9;
  std::memcpy(record + 20, &nTables, 4);
  std::strcpy(reinterpret_cast<char*>(record + 28), "x");
  m_pScreens->ShowTablesLeft(record, sizeof record);
  EXPECT_EQ(m_pScreens->GetLastText(m_pScreens->GetRestTableText()), " 还有3桌游戏中，前4名晋级");
  EXPECT_TRUE(m_pSide->m_notices.empty());
}

TEST_F(MatchScreensTest, TheResultBoxOffersTheAwardOrTheExchange) {
  StartHall();
  SetMatchBlock(1, 0);
  MATCH_RESULT result{};
  result.nUserID = 4711;
  result.nRank = 3;
  result.nSilver = 500;
  result.nDivisionPoints = 12;
  std::memset(result.szAwardName, 'x', sizeof result.szAwardName);  // unterminated: bounded
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  // The event is handed over first and the box is looked for after a tick, here and for each later
  // result.
  Tick();
  CEngineObject* pBox = m_pScreens->GetResultBox();
  ASSERT_NE(pBox, nullptr);
  EXPECT_TRUE(pBox->IsShown());
  // The rank from the result is stored as the first standing's value.
  EXPECT_EQ(m_app.GetMatchStandings().entries[0].nValue, 3);
  CTextBoxObject* pText = m_pScreens->GetResultText();
  EXPECT_DOUBLE_EQ(pText->GetX() - pBox->GetLeft(), 140) << "the text's centre";
  EXPECT_DOUBLE_EQ(pText->GetY() - pBox->GetTop(), 140);
  m_pScreens->GetAwardButton()->OnClick();
  // The award id is still 0, so the button offers the exchange page; an id of 7 later gives the
  // claim page with that id.
  EXPECT_EQ(LastHallAddress(), "http://award/?m=1&act=dj");

  // A result while the box is shown only keeps the record's head.
  CButtonObject* pExchange = m_pScreens->GetAwardButton();
  result.nRank = 5;
  result.nAwardID = 7;
  std::strcpy(result.szAwardName, "MP3");
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  EXPECT_EQ(m_pScreens->GetLastResult().nAwardID, 7);
  // Only the last result took the new award id. The standings keep rank 3 and the button is the
  // same object, so nothing was rebuilt under the user.
  EXPECT_EQ(m_app.GetMatchStandings().entries[0].nValue, 3);
  EXPECT_EQ(m_pScreens->GetAwardButton(), pExchange);

  // Shown again: the award button, and still one cross.
  m_pScreens->HideScreens();
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  EXPECT_EQ(m_app.GetMatchStandings().entries[0].nValue, 5);
  m_pScreens->GetAwardButton()->OnClick();
  EXPECT_EQ(LastHallAddress(), "http://award/?m=1&act=lj&awardid=7");
  EXPECT_EQ(m_pHall->UrlRecords().back().nValue, 1);
  m_pMatchFrame->m_events.clear();
  // Clicks every button on the box. A cross left over from the first showing would post a second
  // close and make the count 2.
  for (size_t i = 0; i < pBox->GetChildCount(); ++i) {
    if (auto* pButton = dynamic_cast<CButtonObject*>(pBox->GetChildAt(i))) pButton->OnClick();
  }
  EXPECT_EQ(m_pMatchFrame->Count(EV_FRAME_POST_CLOSE), 1) << "crosses on the box";

  // The text keeps at most 30 lines.
  for (int i = 0; i < 40; ++i) pText->AppendText("line\r\n");
  // Forty lines were appended, so the limit has to drop some.
  EXPECT_LE(pText->GetLineCount(), 30);
}

// What is shown must reach the screen, the second time too.
TEST_F(MatchScreensTest, TheResultBoxItsButtonsAndTheVeilAreDrawn) {
  SetMatchBlock(1, 0);
  const RECT rc{0, 0, 600, 560};
  m_pMatchFrame->SetRect(&rc);
  MATCH_RESULT result{};
  // The first pass shows the exchange button and the second the award button, so the second also
  // checks that a box shown again is drawn again.
  for (int32_t nAward : {0, 7}) {
    m_pScreens->HideScreens();
    Tick();
    result.nAwardID = nAward;
    // Emptied after the hide has been drawn, so the images counted below come from this showing.
    m_pPaint->m_batches.clear();
    m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
    Tick();
    Tick();
    std::set<CImageRef*> drawn;
    for (const RECORDED_BATCH& batch : m_pPaint->m_batches) {
      for (const RECORDED_NODE& node : batch.nodes) drawn.insert(node.pImage);
    }
    const struct {
      CEngineObject* pObject;
      const char* pszWhat;
    } parts[] = {{m_pScreens->GetResultBox(), "box"},
                 {m_pScreens->GetResultVeil(), "veil"},
                 {m_pScreens->GetCloseButton()->GetBody(), "close button"},
                 {m_pScreens->GetAwardButton()->GetBody(), "award button"}};
    // The set holds each image once however often it was drawn, so a count of 1 means "drawn at
    // all".
    for (const auto& part : parts) EXPECT_EQ(drawn.count(part.pObject->GetImage()), 1u) << part.pszWhat << nAward;
  }
}

TEST_F(MatchScreensTest, TheResultBoxShowsMyPortraitAndTheRankInItsOwnDigits) {
  constexpr DWORD kBox = 0x404040, kRing = 0xC000C0, kFace = 0x00C000, kDigit = 0x800080, kThree = 0x00A000,
                  kDi = 0x20A020, kMing = 0x60C060;
  AddSolid("MatchResultDlg", 380, 260, {kBox});
  // A 64 x 64 portrait whose centre 48 x 48 is all that shows.
  OwnedImage& face = AddSolid("Character0Type2", 64, 64, {kFace});
  // Paints a ring 8 pixels wide in its own colour. If the portrait were cut or placed wrongly,
  // ring colour would turn up at the probes instead of face or box colour.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (x < 8 || x >= 56 || y < 8 || y >= 56) Paint(face, static_cast<size_t>(y * 64 + x), kRing);
    }
  }
  std::vector<DWORD> digits(10, kDigit);
  // Only frame 3 differs from the other digits, so the probe proves that the right digit was
  // picked and not just some digit.
  digits[3] = kThree;
  AddSolid("digit_MatchRank", 20, 28, digits);
  AddSolid("char_第", 40, 28, {kDi});
  AddSolid("char_名", 40, 28, {kMing});
  SetMatchBlock(1, 0);
  Enter(0, ROOM_TYPE_SILVER, 0);
  m_app.Player(2)->nWire32 = 3;  // has no portrait: character 0's stands in

  MATCH_RESULT result{};
  result.nUserID = 4711;
  result.nRank = 12;
  // Rank 12 is drawn first because its text is wider. The later, narrower rank 3 must leave
  // nothing of it behind on the same board.
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  m_pScreens->HideScreens();
  result.nRank = 3;
  m_pMatchFrame->CGameFrame::SendMatchEvent29(&result, sizeof result);
  Tick();
  auto* pBox = dynamic_cast<CBoardObject*>(m_pScreens->GetResultBox());
  ASSERT_NE(pBox, nullptr);
  ASSERT_TRUE(pBox->IsShown());
  EXPECT_FALSE(m_pScreens->GetRankDisplay()->IsShown());
  // Rank 3 covers 120 to 219: 第 from 120, the digit from 160 and 名 from 180, over rows 30 to 57.
  // Rank 12 is one digit of 20 wider, so around the same middle it covered 110 to 229, and 115 and
  // 225 must be box colour again. The portrait's 48 pixels run from 15 to 62.
  struct PROBE {
    int x, y;
    DWORD dwColour;
    const char* pszWhat;
  };
  // "第3名" in cells of 40 (a digit half of one) from 170 - 40 x 5 / 4, top 30.
  for (const PROBE& p : {PROBE{15, 15, kFace, "portrait's top left"}, PROBE{62, 62, kFace, "portrait's bottom right"},
                         PROBE{14, 14, kBox, "left of the portrait"}, PROBE{63, 63, kBox, "right of the portrait"},
                         PROBE{120, 30, kDi, "第"}, PROBE{165, 57, kThree, "3"}, PROBE{219, 40, kMing, "名"},
                         PROBE{115, 40, kBox, "rank 12's 第"}, PROBE{225, 40, kBox, "rank 12's 名"},
                         PROBE{170, 58, kBox, "below the rank"}}) {
    EXPECT_EQ(pBox->GetPixel(p.x, p.y), p.dwColour) << p.pszWhat;
  }
}

}  // namespace
