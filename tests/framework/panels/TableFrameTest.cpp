// The table frame on the headless engine: layout and width rules, the
// window's fitting and dragging, the detail box, the boxes' z order, the
// relays and the exit flow on the fake clock.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/SequencerObject.h"
#include "engine/core/InputState.h"
#include "framework/app/GameDataBase.h"
#include "framework/panels/ReasonBox.h"
#include "framework/panels/SplitterBar.h"
#include "framework/panels/SystemInfoBox.h"
#include "framework/panels/TableFrameBase.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the server side of leaving. Each call is appended to the inherited m_calls, so a
// test can check which calls were made and in which order, and the answers come from the two
// fields below.
class CExitConnection : public CPanelConnection {
 public:
  BOOL QueryGamePlaying() override {
    m_calls.push_back("query");
    return m_bPlaying;
  }
  BOOL LeaveGame(std::string& text, int32_t nUserId, int32_t) override {
    // TRUE means the leave was refused, with the reason in text. An empty m_strRefusal gives
    // FALSE, and text is then overwritten with an empty string.
    m_calls.push_back("leave " + std::to_string(nUserId));
    text = m_strRefusal;
    return m_strRefusal.empty() ? FALSE : TRUE;
  }
  BOOL SendExitRequest(const char* pszText) override {
    m_calls.push_back(std::string("request ") + pszText);
    return TRUE;
  }
  BOOL SendExitReply(int32_t nUserId, BOOL bAgree) override {
    m_calls.push_back("reply " + std::to_string(nUserId) + " " + std::to_string(bAgree));
    return TRUE;
  }
  BOOL m_bPlaying = TRUE;
  std::string m_strRefusal;
};

// Supplies the one override needed here. The exit tests work on the inherited m_nExitRequestCount
// and m_dwExitRequestTick, which the frame and the test share through this object.
class CTestGameData : public CGameDataBase {
 public:
  int32_t GetBaseSilver() override { return 0; }
};

// The frame on a screen of our choosing: the work area, the window and the
// pointer are the test's; boxes are recorded as they are made.
class CTestTableFrame : public CTableFrameBase {
 public:
  using CGameFrame::MainGameRect;
  RECT GetWorkArea() override { return m_rcWork; }
  RECT GetMainWindowRect() override { return m_rcWindow; }
  POINT GetCursorScreenPos() override { return m_ptCursor; }
  // The arguments are a position and a size while RECT holds edges, so right and bottom are summed
  // here. The drag test reads the outcome back from m_rcWindow.
  void SetMainWindowRect(int x, int y, int w, int h) override { m_rcWindow = RECT{x, y, x + w, y + h}; }
  CEngineObject* CreateInfoBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                               int nSeconds, int nFlags, const char* pszFace, const char* pszLink, int nLinkValue,
                               const char* pszOkCaption, const char* pszCancelCaption) override {
    // One line per box in the form text|seconds|flags|face, with "-" for a null face. The link and
    // the button captions are not recorded, so a test that cares about them asks the box itself.
    m_boxes.push_back(std::string(pszText) + "|" + std::to_string(nSeconds) + "|" + std::to_string(nFlags) + "|" +
                      (pszFace != nullptr ? pszFace : "-"));
    // The real box is still built, so its z order, buttons and captions can be checked through
    // m_pLastBox.
    m_pLastBox = CTableFrameBase::CreateInfoBox(pszText, pFirst, pSecond, nSeconds, nFlags, pszFace, pszLink,
                                                nLinkValue, pszOkCaption, pszCancelCaption);
    return m_pLastBox;
  }
  CEngineObject* CreateReasonBox(const char* pszPrompt, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel) override {
    // Only the prompt is kept. The number of entries tells how many reason boxes were asked for,
    // which is how the exit tests see that a second one was not opened.
    m_prompts.push_back(pszPrompt);
    return CTableFrameBase::CreateReasonBox(pszPrompt, pOk, pCancel);
  }
  CBoardObject* Top() { return m_pFrameTop; }
  // Index 0 is the button nearest the right edge and 5 the one furthest from it, the order the bar
  // is laid out in. The index is not checked, so it must stay within 0 to 5.
  CButtonObject* Button(int i) {
    CButtonObject* buttons[] = {m_pBtnClose, m_pBtnFit, m_pBtnMin, m_pBtnHelp, m_pBtnSet, m_pBtnShop};
    return buttons[i];
  }
  CEngineObject* ForceExitBox() { return m_pForceExitBox; }
  // Puts a sequencer the test holds in the frame's place for one, so that queued records can be
  // let out one at a time.
  void UseSequencer(CEngineObject* pSequencer) { m_pSequencer = pSequencer; }
  // The match screens' part: what the sequencer hands on, with its first byte.
  int OnEvent(ENGINE_EVENT* pEvent) override {
    // Events other than these two must reach the base class, or the frame would stop reacting to
    // everything else the tests send.
    if (pEvent->nEvent != EV_FRAME_MATCH_END && pEvent->nEvent != EV_FRAME_MATCH_RESULT) {
      return CTableFrameBase::OnEvent(pEvent);
    }
    // The first byte of the record is enough to tell which call it came from, as the test gives
    // each record a different one.
    m_queued.push_back(std::to_string(pEvent->nEvent) + ":" +
                       std::to_string(static_cast<const BYTE*>(pEvent->pParam)[0]));
    // Returning 1 without calling the base makes this handler the last user of the data, so it
    // frees it here. The byte has to be read before this.
    FreeEventData(pEvent->pParam);
    return 1;
  }
  std::vector<std::string> m_queued;

  // Window and work area start out equal, which is the fitted state. MakeFrame overwrites both
  // with the width the test asks for.
  RECT m_rcWork{0, 0, 1024, 768};
  RECT m_rcWindow{0, 0, 1024, 768};
  POINT m_ptCursor{};
  std::vector<std::string> m_boxes;
  std::vector<std::string> m_prompts;
  CEngineObject* m_pLastBox = nullptr;
};

// Gives the frame its connection, its game data and its two panes. The pane getters go through
// m_pTable and return null while no frame exists, so the app can be asked before MakeFrame has
// run.
class CTableApp : public CPanelApp {
 public:
  CGameConnection* GetConnection() override { return &m_exit; }
  CGameDataBase* GetGameData() override { return &m_data; }
  CGameFrame* GetGameFrame() override { return m_pTable; }
  CRectObject* GetSubSystem() override { return m_pTable != nullptr ? m_pTable->GetSubSystem() : nullptr; }
  CRectObject* GetMainGame() override { return m_pTable != nullptr ? m_pTable->GetMainGame() : nullptr; }
  CExitConnection m_exit;
  CTestGameData m_data;
  CTestTableFrame* m_pTable = nullptr;
};

// Records every event it is handed, in order, with its target's name.
class CRecordingChild : public CRectObject {
 public:
  // The log is borrowed, not owned. Both children write to the same vector, which is what makes
  // the order between the main game and the subsystem visible.
  CRecordingChild(std::vector<std::string>* pLog, const char* pszName) : m_pLog(pLog), m_strName(pszName) {}
  int OnEvent(ENGINE_EVENT* pEvent) override {
    // The text is copied because the event's buffer need not outlive the call.
    if (pEvent->nEvent == EV_CHAT_NOTICE) m_notices.push_back(static_cast<const char*>(pEvent->pParam));
    std::string strLine = m_strName + " " + std::to_string(pEvent->nEvent);
    // The id must be read at delivery: the frame clears the record once both children have seen
    // it, so reading it later would give 0.
    if (pEvent->pParam != nullptr && pEvent->nEvent == EV_LOOKON_LEAVE) {
      strLine += " id " + std::to_string(static_cast<USER_RECORD*>(pEvent->pParam)->nUserID);
    }
    m_pLog->push_back(strLine);
    return 1;
  }
  std::vector<std::string>* m_pLog;
  std::string m_strName;
  std::vector<std::string> m_notices;
};

// Holds what the scene's objects use. It is a base class of its own because bases are destroyed in
// reverse order: listed before ControlKit, it is built earlier and torn down later, so the app and
// the pictures outlive the kit.
struct TableKitData {
  CTableApp m_app;
  std::vector<std::unique_ptr<OwnedImage>> m_owned;
};

// TableKitData has to stay the first base. Moving it behind ControlKit, or turning its fields into
// members of this class, would destroy the app and the pictures before the kit.
class TableFrameTest : public TableKitData, public ControlKit, public ::testing::Test {
 protected:
  void AddImage(const char* pszName, int w, int h) {
    auto pImage = std::make_unique<OwnedImage>(w, h, 1);
    m_pPaint->m_images[pszName] = pImage->Info();
    // m_images receives only what Info() returns, so the picture itself is kept here until the kit
    // is gone.
    m_owned.push_back(std::move(pImage));
  }
  // The frame on a work area of the given width, with its two children.
  CTestTableFrame* MakeFrame(int nWorkWidth = 1024) {
    auto* pFrame = new CTestTableFrame;
    pFrame->m_rcWork = RECT{0, 0, nWorkWidth, 768};
    pFrame->m_rcWindow = pFrame->m_rcWork;
    // Set before the frame enters the scene, so that the app can already answer with this frame
    // while it is being set up.
    m_app.m_pTable = pFrame;
    m_pScene->AddObject(pFrame, nullptr);
    m_pSub = new CRecordingChild(&m_log, "sub");
    m_pMain = new CRecordingChild(&m_log, "main");
    pFrame->SetSubSystem(m_pSub);
    pFrame->SetMainGame(m_pMain);
    // The frame is 800 by 600 whatever the work area is. The work area only decides widths and the
    // collapsed state, so positions in the tests count from 800.
    const RECT rc{0, 0, 800, 600};
    pFrame->SetRect(&rc);
    Settle();
    return pFrame;
  }
  void Send(CTestTableFrame* pFrame, int32_t nCode, void* p = nullptr, intptr_t n = 0) {
    // The event goes straight to OnEvent, so the handler has finished when Send returns and
    // pointers to a test's local variables may be passed.
    ENGINE_EVENT event(pFrame->GetId(), nCode, p, n);
    pFrame->OnEvent(&event);
  }
  std::vector<std::string> m_log;
  CRecordingChild* m_pSub = nullptr;
  CRecordingChild* m_pMain = nullptr;
};

RECT RectOf(CRectObject* p) {
  RECT rc{};
  p->GetRect(&rc);
  return rc;
}

}  // namespace

// The results fit two ninths of the work area with a floor of 250: 1000 would give 222 and becomes
// 250, 1260 gives 280, 1279 gives 284. At 1280 and 1920 the width is 282, so it drops by two at
// the step. With 0 as first argument it is 250 even on a wide screen.
TEST(TableFrameRules, SubSystemWidthFollowsTheWorkArea) {
  const struct {
    int nWork;
    int nWidth;
  } cases[] = {{1000, 250}, {1260, 280}, {1279, 284}, {1280, 282}, {1920, 282}};
  for (const auto& c : cases) EXPECT_EQ(SubSystemWidthFor(1, c.nWork), c.nWidth) << c.nWork;
  EXPECT_EQ(SubSystemWidthFor(0, 1920), 250) << "restored";
}

// With no games there is nothing to divide by, so the caller's own text is returned; otherwise 1
// of 3 gives 33.33%. PlaceBesidePoint returns the board's centre, so half its size enters each
// expected value: a board 200 wide opened to the right of x 100 has its centre at 200.
TEST(TableFrameRules, RatesWithoutGamesAndTheBoardBesideAPoint) {
  EXPECT_EQ(FormatRate(0, 0, "0.00%"), "0.00%");
  EXPECT_EQ(FormatRate(0, 0, "100%"), "100%");
  EXPECT_EQ(FormatRate(1, 3, "100%"), "33.33%");
  const RECT area{4, 25, 604, 525};  // centre (304, 275)
  // Left of the centre: opens to the right; near the bottom: m above it.
  EXPECT_EQ(PlaceBesidePoint(area, 100, 100, 200, 300, 10).x, 200);
  EXPECT_EQ(PlaceBesidePoint(area, 100, 270, 200, 300, 10).y, 525 - 150 - 10);
  // The point at 400 is right of the centre at 304, so the board opens to the left and its centre
  // is 400 - 100.
  EXPECT_EQ(PlaceBesidePoint(area, 400, 500, 200, 300, 10).x, 300);
  // Near the left edge it keeps m from it; past the right edge nothing holds it.
  EXPECT_EQ(PlaceBesidePoint(area, 2, 100, 200, 30, 10).x, 4 + 100 + 10);
  // Right of the centre again: 900 - 100 gives 800, well past the area's right edge at 604.
  EXPECT_EQ(PlaceBesidePoint(area, 900, 100, 200, 30, 10).x, 800);
}

// In the 800 wide view the subsystem takes 546 to 796 and the main game 4 to 538. The gap of 8
// equals the splitter picture's width, and the splitter's centre lies in its middle at 542.
TEST_F(TableFrameTest, LayoutSharesTheViewAndPublishesTheProperties) {
  AddImage("左右分隔条_bg", 8, 40);
  CTestTableFrame* pFrame = MakeFrame(1024);
  EXPECT_EQ(pFrame->FindObject("GameFrame"), pFrame);
  EXPECT_EQ(pFrame->GetIntProperty(PROP_TITLE_HEIGHT), 28);
  EXPECT_EQ(pFrame->GetIntProperty(PROP_HEADER_STRIP_HEIGHT), 22);
  EXPECT_EQ(pFrame->GetIntProperty(PROP_ROW_HEIGHT), 26);
  EXPECT_EQ(pFrame->GetIntProperty(PROP_COLUMN_WIDTH), 70);
  // The counter starts at 1 and is raised before it is used, so the first message box gets 2.
  EXPECT_EQ(pFrame->GetIntProperty(PROP_POPUP_COUNTER), 1);
  const RECT rcSub = RectOf(m_pSub);
  const RECT rcMain = RectOf(m_pMain);
  EXPECT_EQ(rcSub.left, 800 - 250 - 4);
  EXPECT_EQ(rcSub.right - rcSub.left, 250);
  EXPECT_EQ(rcSub.top, 25);
  EXPECT_EQ(rcSub.bottom, 596);
  EXPECT_EQ(rcMain.left, 4);
  EXPECT_EQ(rcMain.right, rcSub.left - 8);
  ASSERT_NE(pFrame->GetSplitterBar(), nullptr);
  EXPECT_DOUBLE_EQ(pFrame->GetSplitterBar()->GetX(), rcMain.right + 4);
}

// At a work area of 800 the subsystem is not squeezed but moved out: its left edge lies on the
// view's right edge and its default width is 0. The main game then reaches to 788, leaving the
// margin of 4 and the splitter's 8.
TEST_F(TableFrameTest, ANarrowWorkAreaStartsCollapsed) {
  AddImage("左右分隔条_bg", 8, 40);
  CTestTableFrame* pFrame = MakeFrame(800);
  EXPECT_FALSE(pFrame->GetSplitterBar()->IsExpanded());
  EXPECT_EQ(pFrame->GetSubSystemDefaultWidth(), 0);
  EXPECT_EQ(RectOf(m_pSub).left, 800) << "outside the view";
  EXPECT_EQ(RectOf(m_pMain).right, 800 - 4 - 8);
}

// No picture for the bar itself is added, only those of the buttons. Each button has a different
// width, so two buttons in swapped places would shift the expected positions.
TEST_F(TableFrameTest, WithoutFrameTopTheBarIsAPlainTwentyFivePixelStrip) {
  AddImage("btnFrameClose", 20, 18);
  AddImage("btnFrameFit", 21, 18);
  AddImage("btnFrameMin", 22, 18);
  AddImage("btnHelp2", 30, 18);
  AddImage("btnSet2", 31, 18);
  AddImage("btnShop2", 32, 18);
  CTestTableFrame* pFrame = MakeFrame();
  CBoardObject* pTop = pFrame->Top();
  ASSERT_NE(pTop, nullptr);
  EXPECT_EQ(pTop->GetBoardHeight(), 25);
  EXPECT_EQ(pTop->GetBoardWidth(), 800);
  EXPECT_EQ(pTop->GetBackColor(), 0x4CB122u);
  EXPECT_DOUBLE_EQ(pTop->GetZ(), FRAME_Z_TOP);
  // From the right edge: close, fit, minimise, help, settings, shop.
  const double expected[] = {800 - 10 - 4, 800 - 20 - 10 - 4, 800 - 41 - 11 - 4, 733 - 15, 703 - 15, 672 - 16};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(pFrame->Button(i)->GetX(), expected[i], 0.5) << i;
    EXPECT_DOUBLE_EQ(pFrame->Button(i)->GetY(), 13);
  }
}

// The smallest main width depends on the work area: 800 at 1279 by 768 and 1050 at 1280 by 1000.
// The rest follows one drag through its steps: restore on the first move, follow the pointer,
// stop, fit again.
TEST_F(TableFrameTest, RestoredSizeAndADragFromTheFittedWindow) {
  CTestTableFrame* pFrame = MakeFrame(1279);
  EXPECT_EQ(pFrame->GetMinMainWidth(), 800);
  pFrame->m_rcWork = pFrame->m_rcWindow = RECT{0, 0, 1280, 1000};
  EXPECT_EQ(pFrame->GetMinMainWidth(), 1050);

  // The view fills the fitted window: the restored window starts at top 0.
  pFrame->m_rcWork = pFrame->m_rcWindow = RECT{0, 0, 1000, 600};
  // The point (500, 10) is kept for the whole drag, and later moves are measured from it.
  pFrame->BeginWindowDrag(500, 10);
  pFrame->m_ptCursor = POINT{510, 12};
  pFrame->DragWindow();
  // The spare width of 200 is shared out in the pointer's proportion: 510 * 200 / 1000 is 102. The
  // pointer is then 408 into a window of 800, the same 51 percent as before, so it stays on the
  // bar.
  EXPECT_EQ(pFrame->m_rcWindow.left, 510 * (1000 - 800) / 1000);
  EXPECT_EQ(pFrame->m_rcWindow.top, 0);
  EXPECT_EQ(pFrame->m_rcWindow.right - pFrame->m_rcWindow.left, 800);
  EXPECT_EQ(pFrame->m_rcWindow.bottom, 600);
  EXPECT_EQ(pFrame->IsFitLayout(), 0);
  EXPECT_EQ(pFrame->GetSubSystemWidth(), 250);
  // Then it follows the pointer, from the point where the drag began.
  pFrame->m_ptCursor = POINT{530, 42};
  pFrame->DragWindow();
  // The distance is 530 - 500 and 42 - 10, measured from the start of the drag and not from the
  // previous pointer position, which would give 20 and 30.
  EXPECT_EQ(pFrame->m_rcWindow.left, 102 + 30);
  EXPECT_EQ(pFrame->m_rcWindow.top, 32);
  pFrame->EndWindowDrag();
  pFrame->m_ptCursor = POINT{0, 0};
  pFrame->DragWindow();
  EXPECT_EQ(pFrame->m_rcWindow.left, 132) << "no drag after the end";
  // A double click on the bar fits it again.
  Send(pFrame, EV_FRAME_FIT);
  EXPECT_EQ(pFrame->m_rcWindow.right, 1000);
  EXPECT_EQ(pFrame->IsFitLayout(), 1);
}

// The lookup tries the character's own picture, then character 0 with the same type, then gives an
// empty path. The result is not remembered from call to call: pictures added between the calls are
// found.
TEST_F(TableFrameTest, CharacterPicturesFallBackToCharacterZero) {
  CTestTableFrame* pFrame = MakeFrame();
  EXPECT_EQ(pFrame->GetCharacterImagePath(7, 2), "");
  AddImage("Character0Type2", 48, 48);
  EXPECT_EQ(pFrame->GetCharacterImagePath(7, 2), "Character0Type2");
  AddImage("Character7Type2", 48, 48);
  EXPECT_EQ(pFrame->GetCharacterImagePath(7, 2), "Character7Type2");
}

TEST_F(TableFrameTest, EachMessageBoxLiesAboveThePrevious) {
  CTestTableFrame* pFrame = MakeFrame();
  pFrame->ShowMessageBox("one", nullptr, nullptr, 0, 0, nullptr);
  CEngineObject* pFirst = pFrame->m_pLastBox;
  pFrame->ShowQuitMessageBox("two", 5, 0, nullptr);
  CEngineObject* pSecond = pFrame->m_pLastBox;
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  // z is 90000 plus twice the popup counter. The counter goes from 1 to 2 for the first box and to
  // 3 for the second, which gives 90004 and 90006.
  EXPECT_DOUBLE_EQ(pFirst->GetZ(), 90000 + 2 * 2);
  EXPECT_DOUBLE_EQ(pSecond->GetZ(), 90000 + 2 * 3);
  EXPECT_DOUBLE_EQ(pSecond->GetX(), 400);
  EXPECT_EQ(pFrame->GetIntProperty(PROP_POPUP_COUNTER), 3);
  EXPECT_EQ(m_pSound->m_played, (std::vector<std::string>{"Snd_msg", "Snd_msg"}));
}

TEST_F(TableFrameTest, TheLinkBoxWritesItsTwoCaptionsOnTheBlankButtons) {
  AddImage("系统通知框_按钮", 72, 28);
  AddImage("系统信息框_确定", 72, 28);
  AddImage("系统信息框_取消", 72, 28);
  CTestTableFrame* pFrame = MakeFrame();
  // Counts the caption board's pixels that are not fully transparent. The check below asks for
  // more than 20, which shows that something was written without depending on the shapes of the
  // letters.
  const auto lit = [](CButtonObject* pButton) {
    CBoardObject* pBoard = pButton->GetCaptionBoard();
    int n = 0;
    for (int y = 0; y < pBoard->GetBoardHeight(); ++y) {
      for (int x = 0; x < pBoard->GetBoardWidth(); ++x) n += pBoard->GetAlpha(x, y) != 0;
    }
    return n;
  };
  pFrame->ShowMessageBoxEx("本局成绩", "http://score.example/1", 1, 60, INFOBOX_CANCEL, nullptr, "查看成绩", "退出");
  auto* pBox = dynamic_cast<CSystemInfoBox*>(pFrame->m_pLastBox);
  ASSERT_NE(pBox, nullptr);
  ASSERT_NE(pBox->GetOkButton(), nullptr);
  ASSERT_NE(pBox->GetCancelButton(), nullptr);
  EXPECT_GT(lit(pBox->GetOkButton()), 20);
  EXPECT_GT(lit(pBox->GetCancelButton()), 20);
  EXPECT_EQ(pBox->GetLink(), "http://score.example/1");

  // The plain box keeps the skins that carry their own words.
  pFrame->ShowMessageBox("普通", nullptr, nullptr, 0, INFOBOX_CANCEL, nullptr);
  pBox = dynamic_cast<CSystemInfoBox*>(pFrame->m_pLastBox);
  ASSERT_NE(pBox, nullptr);
  // The caption board exists here too, but stays empty: words written over a skin that already has
  // its own would overlap.
  EXPECT_EQ(lit(pBox->GetOkButton()), 0);
  EXPECT_EQ(lit(pBox->GetCancelButton()), 0);
}

// The two relays differ in their order. The first goes to the main game, then to the subsystem,
// and then sends the subsystem a separate refresh event; the second reaches the subsystem before
// the main game and accepts null.
TEST_F(TableFrameTest, RelaysReachMainGameThenSubSystemThenTheListRefresh) {
  CTestTableFrame* pFrame = MakeFrame();
  // Drops whatever the children logged while the frame was being built.
  m_log.clear();
  USER_RECORD looker{};
  looker.nUserID = 42;
  pFrame->RelayToMainGame17(&looker);
  pFrame->RelayToMainGame62(nullptr);
  EXPECT_EQ(m_log, (std::vector<std::string>{"main 80000017 id 42", "sub 80000017 id 42", "sub 80000019",
                                             "sub 80000062", "main 80000062"}));
  EXPECT_EQ(looker.nUserID, 0) << "zeroed after both saw it";
}

// ShowPlayerDetail only fills the box and ShowPlayerBoardSmall makes it visible. The picture is
// 300 wide, so a box opened to the right of x 50 has its centre at 200.
TEST_F(TableFrameTest, TheDetailBoxShowsRatesAndOpensBesideThePoint) {
  AddImage("bit_playerdetail", 300, 320);
  CTestTableFrame* pFrame = MakeFrame();
  USER_RECORD user{};
  user.nUserID = 9;
  user.nWire32 = 3;
  pFrame->ShowPlayerDetail(&user);
  CEngineObject* pBox = pFrame->GetDetailBox();
  ASSERT_NE(pBox, nullptr);
  EXPECT_FALSE(pBox->IsShown()) << "shown only by the small board";
  EXPECT_EQ(pFrame->GetDetailClothesId(), 3);
  pFrame->ShowPlayerBoardSmall(9, 50, 60);
  EXPECT_TRUE(pBox->IsShown());
  EXPECT_DOUBLE_EQ(pBox->GetX(), 50 + 150);
  EXPECT_DOUBLE_EQ(pBox->GetZ(), FRAME_Z_DETAIL);
  EXPECT_TRUE(pFrame->IsDetailShownFor(9));

  // A right press on a board while the pointer is over the box keeps it.
  INPUT_STATE input{};
  input.nHoverId = pBox->GetId();
  // pParam carries the user id as a plain number, not an address, and the last argument carries
  // the pointer state. The hover id in that state decides whether the press closes the box.
  Send(pFrame, EV_FRAME_BOARD_RCLICK, reinterpret_cast<void*>(intptr_t{9}), reinterpret_cast<intptr_t>(&input));
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_TRUE(pBox->IsShown());
  input.nHoverId = 0;
  Send(pFrame, EV_FRAME_BOARD_RCLICK, reinterpret_cast<void*>(intptr_t{9}), reinterpret_cast<intptr_t>(&input));
  // Hiding is a fade that runs on ticks, so the box is checked only after enough of them. The loop
  // above gives a wrongly started fade the same time to finish.
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_FALSE(pBox->IsShown()) << "faded out";
}

TEST_F(TableFrameTest, TheMatchDetailIsPinnedBesideTheUserList) {
  AddImage("bit_playerdetail", 300, 320);
  CTestTableFrame* pFrame = MakeFrame();
  MATCH_USER_DETAIL detail{};
  detail.nUserID = 12;
  detail.nCharacter = 4;
  // The size is checked before anything is built, so one byte too few leaves no box at all.
  pFrame->ShowPlayerDetailById(&detail, sizeof detail - 1);
  EXPECT_EQ(pFrame->GetDetailBox(), nullptr) << "a short record is refused";
  pFrame->ShowPlayerDetailById(&detail, sizeof detail);
  CEngineObject* pBox = pFrame->GetDetailBox();
  ASSERT_NE(pBox, nullptr);
  const RECT rc = pFrame->MainGameRect();
  EXPECT_TRUE(pBox->IsShown());
  // Half of the picture's 300, so the box's right edge meets the right edge of the main game's
  // area. Its centre is a third of the way down that area.
  EXPECT_DOUBLE_EQ(pBox->GetX(), rc.right - 150);
  EXPECT_DOUBLE_EQ(pBox->GetY(), rc.top + (rc.bottom - rc.top) / 3);
  // Pinned: leaving the box does not hide it; its close button does.
  INPUT_STATE input{};
  // The point (1, 1) lies outside the box, so a box that was not pinned would have reason to go.
  input.nX = 1;
  input.nY = 1;
  Send(pFrame, EV_FRAME_DETAIL_LEAVE, nullptr, reinterpret_cast<intptr_t>(&input));
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_TRUE(pBox->IsShown());
  Send(pFrame, EV_FRAME_DETAIL_CLOSE);
  EXPECT_FALSE(pBox->IsShown());
}

TEST_F(TableFrameTest, MatchRecordsAreQueuedAsCopiesAndTheWelcomeCountsThePointsLeft) {
  CTestTableFrame* pFrame = MakeFrame();
  auto* pSequencer = new CSequencerObject;
  pFrame->RegisterObject(pSequencer);
  pFrame->UseSequencer(pSequencer);
  // Held, the sequencer keeps the records until SendNext lets one out. This leaves time to change
  // the buffer between the calls and show that each record was copied.
  pSequencer->Hold();
  BYTE result[224] = {};
  result[0] = 7;
  // A record of 39 bytes is too short and is dropped without being queued.
  pFrame->SendMatchResultEvent(result, 39);
  pFrame->SendMatchResultEvent(result, sizeof result);
  result[0] = 8;
  pFrame->SendMatchEvent29(result, sizeof result);
  result[0] = 0;
  // Three rounds for two expected records: the extra one would bring out the short record if it
  // had been queued.
  for (int i = 0; i < 3; ++i) {
    pSequencer->SendNext();
    Settle();
  }
  EXPECT_EQ(pFrame->m_queued, (std::vector<std::string>{"80000027:7", "80000029:8"}))
      << "copies, and no short match end record";

  // User 5 sits on chair 1 and is not looking on. With 30 points of the 100 needed the notice
  // names 70, and it shows the picture of division 3, the one after the player's 2.
  m_app.SetMe(5, 1, 0);
  MATCH_PLAYER* pMe = m_app.GetMatchPlayer(1);
  pMe->nUserID = 5;
  pMe->nDivision = 2;
  pMe->nDivisionPoints = 30;
  m_app.GetMatchState().nNextDivisionPoints = 100;
  pFrame->ShowMatchWelcome();
  ASSERT_EQ(m_pSub->m_notices.size(), 1u);
  EXPECT_NE(m_pSub->m_notices[0].find("<c=16711680>70段位分<c=527845>升入<z=bit_Duan,3>"), std::string::npos);
}

// --- Leaving the table ---

class TableExitTest : public TableFrameTest {
 protected:
  // A seated player in a running game, the case in which leaving needs a request. The state is set
  // before the frame is built.
  void SetUp() override {
    m_app.SetMe(5, 1, 0);
    m_app.SetPlaying();
    m_pFrame = MakeFrame();
  }
  // The reason typed into the box, as the box hands it on.
  void ConfirmReason(const char* pszReason) {
    // The handler gets no length with the text, so the terminating zero is part of the allocation.
    auto* pText = static_cast<char*>(AllocEventData(std::strlen(pszReason) + 1));
    std::strcpy(pText, pszReason);
    Send(m_pFrame, EV_FRAME_FORCE_EXIT_OK, pText);
  }
  CTestTableFrame* m_pFrame = nullptr;
};

// The fake clock moves only when told to, so the stored tick equals GetTickCount() exactly. After
// 12500 ms of the 30000 there are 17500 left, shown as 18 because the seconds are rounded up.
TEST_F(TableExitTest, AfterARequestTheNoticeCountsDownThenTheBoxComesBack) {
  m_pFrame->RequestExit();
  ASSERT_EQ(m_pFrame->m_prompts.size(), 1u);
  EXPECT_NE(m_pFrame->m_prompts[0].find("积分"), std::string::npos);
  ASSERT_NE(m_pFrame->ForceExitBox(), nullptr);
  EXPECT_DOUBLE_EQ(m_pFrame->ForceExitBox()->GetZ(), FRAME_Z_POPUP);
  m_pFrame->RequestExit();
  EXPECT_EQ(m_pFrame->m_prompts.size(), 1u) << "a second box while one is open";

  ConfirmReason("有急事");
  // Only the last call is compared, as the checks made before the request are logged as well.
  EXPECT_EQ(m_app.m_exit.m_calls.back(), "request 有急事");
  EXPECT_EQ(m_app.m_data.m_nExitRequestCount, 1);
  EXPECT_EQ(m_app.m_data.m_dwExitRequestTick, GetTickCount());
  // The frame must drop its pointer when the box closes, or the next request would be taken for a
  // second box and ignored.
  EXPECT_EQ(m_pFrame->ForceExitBox(), nullptr);

  m_clock.Advance(12500);
  m_pFrame->RequestExit();
  ASSERT_EQ(m_pSub->m_notices.size(), 1u);
  EXPECT_NE(m_pSub->m_notices[0].find("(18秒)"), std::string::npos) << m_pSub->m_notices[0];
  EXPECT_EQ(m_pFrame->m_prompts.size(), 1u);
  m_clock.Advance(17500);
  m_pFrame->RequestExit();
  EXPECT_EQ(m_pFrame->m_prompts.size(), 2u) << "from 30000 ms on the checks run again";
}

// Two requests already counted make this the third attempt, which gets a yes or no box instead of
// the one asking for a reason. The count alone switches between them: set back to 0 below, the
// same room asks for a reason again.
TEST_F(TableExitTest, TheThirdAttemptGetsTheConfirmationAndSilverRoomsSaySilver) {
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  m_app.m_data.m_nExitRequestCount = 2;
  m_pFrame->RequestExit();
  EXPECT_TRUE(m_pFrame->m_prompts.empty());
  ASSERT_EQ(m_pFrame->m_boxes.size(), 1u);
  EXPECT_EQ(m_pFrame->m_boxes[0], "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？|5|53|jqf疑问");

  // Both bits are set, so the room is still a silver room. The added one changes the flags and the
  // face of the box, and only that end of the record is compared.
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER | ROOM_TYPE_NO_LEAVE_IN_GAME;
  m_pFrame->RequestExit();
  ASSERT_EQ(m_pFrame->m_boxes.size(), 2u);
  const std::string strEnd = "|5|49|jqf打牌";
  EXPECT_EQ(m_pFrame->m_boxes[1].substr(m_pFrame->m_boxes[1].size() - strEnd.size()), strEnd);

  m_app.m_data.m_nExitRequestCount = 0;
  m_pFrame->RequestExit();
  ASSERT_EQ(m_pFrame->m_prompts.size(), 1u);
  EXPECT_NE(m_pFrame->m_prompts[0].find("银两"), std::string::npos);
}

// A refused leave is final: its text appears in a box for 5 seconds and no further call follows. A
// looker-on skips the question whether a game is running, as well as both boxes, and leaves
// directly.
TEST_F(TableExitTest, ARefusedLeaveKeepsTheClientAndALookerOnLeavesAtOnce) {
  m_app.m_exit.m_strRefusal = "请等待结算";
  Send(m_pFrame, EV_FRAME_EXIT_GAME);
  EXPECT_EQ(m_app.m_exit.m_calls, (std::vector<std::string>{"leave 5"}));
  ASSERT_EQ(m_pFrame->m_boxes.size(), 1u);
  EXPECT_EQ(m_pFrame->m_boxes[0], "请等待结算|5|0|-");

  m_app.m_exit.m_calls.clear();
  m_app.m_exit.m_strRefusal.clear();
  m_app.SetMe(5, 1, 1);
  m_pFrame->RequestExit();
  EXPECT_EQ(m_app.m_exit.m_calls, (std::vector<std::string>{"leave 5"})) << "no playing query";

  m_app.m_exit.m_calls.clear();
  // The user id travels as a number in pParam and the answer in the last argument; both are handed
  // on to the connection unchanged.
  Send(m_pFrame, EV_FRAME_EXIT_REPLY, reinterpret_cast<void*>(intptr_t{8}), 1);
  EXPECT_EQ(m_app.m_exit.m_calls, (std::vector<std::string>{"reply 8 1"}));
}
