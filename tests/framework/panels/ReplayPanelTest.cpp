/*
 * Drives whole replay panels through mouse clicks and engine ticks, then checks the pushes, frame
 * calls, message boxes, sound mutes and button states that result. The fixture is also the engine
 * kit: it registers the images, MakePanel puts a panel in the scene, and Timed writes a replay
 * file for OpenReplayFile. Pushes travel from the panel through the application to the recording
 * sink, while frame calls and boxes end up in one shared log. Tests that record must first set the
 * hall path and the user's command line, because the saved path is built from them.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/KeshIni.h"
#include "framework/app/ReplayWinApp.h"
#include "framework/panels/GameReplay.h"
#include "framework/panels/GameReplayEx.h"
#include "framework/panels/ReplayFileChooser.h"
#include "framework/panels/ReplayPanelSetup.h"
#include "framework/panels/ReplayPanelState.h"
#include "engine/core/EngineFile.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/engine/controls/ControlKit.h"
#include "tests/framework/app/AppKit.h"
#include "tests/framework/panels/ReplayImageKit.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every push the replay hands to the application's sink, with the engine
// time it arrived.
class CRecordingSink : public CGameNotifyBase {
 public:
  explicit CRecordingSink(CGameWinApp& app, ControlKit* pKit) : CGameNotifyBase(app), m_pKit(pKit) {}
  // The three vectors grow together, so index i describes the same push in each. The payload
  // itself is not kept, just its length.
  void DispatchNotify(int32_t nId, const void*, size_t cbData) override {
    m_ids.push_back(nId);
    m_lengths.push_back(cbData);
    m_times.push_back(m_pKit->Now());
  }
  std::vector<int32_t> m_ids;
  std::vector<size_t> m_lengths;
  std::vector<DWORD> m_times;

 private:
  ControlKit* m_pKit;
};

// Writes the two table calls into the shared log by name, where tests find them with Logged. The
// log is borrowed and must outlive the frame.
class CTableFrame : public CRecordingFrame {
 public:
  explicit CTableFrame(CallLog* pLog) : CRecordingFrame(pLog), m_pLog(pLog) {}
  void RearrangeMainGame() override { m_pLog->push_back("RearrangeMainGame"); }
  void ShowWashoutRound() override { m_pLog->push_back("ShowWashoutRound"); }

 private:
  CallLog* m_pLog;
};

class CPanelTestApp : public CReplayWinApp {
 public:
  // The name must equal the one stored in the replay, or opening is refused. Version 8,0 differs
  // from the 1,2 in the kit's files, which is what brings up the version warning.
  explicit CPanelTestApp(ControlKit* pKit) : CReplayWinApp("velt", 22429, 8, 0), m_sink(*this, pKit) {}
  // Matches the five player records that Timed writes and that the recording test expects in its
  // image.
  int GetChairCount() override { return 5; }
  CGameNotifyBase* GetNotifyHandler() override { return &m_sink; }
  CGameFrame* GetGameFrame() override { return m_pFrame; }
  BOOL IsMatch() override { return m_bMatch; }
  CRecordingSink m_sink;
  // Null until the fixture's constructor attaches its frame, since the application is built before
  // the frame.
  CGameFrame* m_pFrame = nullptr;
  // Tests flip this to choose between the ordinary and the match replay object in
  // CreateReplayRecorder.
  BOOL m_bMatch = FALSE;
};

// An ordinary table's replay object that notes what the chooser hands it.
class CNotingReplay : public CGameReplay {
 public:
  // The path is noted before the real open runs, so refused files count too. The chooser test
  // depends on that, as the text echo prints is not a replay.
  BOOL OpenReplayFile(const char* pszPath) override {
    m_opened.push_back(pszPath);
    return CGameReplay::OpenReplayFile(pszPath);
  }
  std::vector<std::string> m_opened;
};

// Stands in for a match table's replay object: it notes the path and reports success without
// calling the base, so no server is contacted.
class CNotingReplayEx : public CGameReplayEx {
 public:
  BOOL UploadReplay(const std::string& strPath) override {
    m_uploads.push_back(strPath);
    return TRUE;
  }
  std::vector<std::string> m_uploads;
};

constexpr int BUTTON_W = 24;
// The seek test turns fractions of this width into click positions: 75 pixels from the left edge
// is three quarters of the recording.
constexpr int BAR_W = 100;

class ReplayPanelTest : public ::testing::Test, public ControlKit {
 protected:
  // Passing this to the application is fine here because the ControlKit base is complete before
  // any member is built.
  ReplayPanelTest() : m_app(this), m_frame(&m_log) {
    for (const char* pszButton :
         {"Rep_btnPlay", "Rep_btnStop", "Rep_btnReset", "Rep_btnPreStep", "Rep_btnNextStep", "Rep_btnOpenFile"}) {
      // These names are the keys under which the panel asks for its images, so they must be
      // registered before a panel is made and spelled exactly as they stand.
      m_pPaint->m_images[pszButton] = m_button.Info();
    }
    m_pPaint->m_images["Rep_bitBoard"] = m_board.Info();
    m_pPaint->m_images["Rep_Rrogressbar"] = m_bar.Info();
    m_pPaint->m_images["GameIcon"] = m_button.Info();
    m_app.m_pFrame = &m_frame;
    // Sends per-user configuration into the temporary folder, so the ini files written by the
    // tests stay out of the real home. The setting is process-wide, hence the removal in the
    // destructor.
    setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
  }
  ~ReplayPanelTest() override { unsetenv("XDG_CONFIG_HOME"); }

  // Returns a shown and settled panel, so its board and buttons already have the coordinates that
  // callers read. The scene holds the panel and tests do not delete it.
  template <typename PANEL = CNotingReplay>
  PANEL* MakePanel() {
    auto* p = new PANEL();
    p->MoveTo(400, 300);
    m_pScene->AddObject(p, nullptr);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }
  std::string WriteReplay(const std::string& name, const std::vector<BYTE>& image) {
    std::vector<BYTE> file;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(EncodeReplayFile(image.data(), image.size(), &file));
    return m_folder.Write(name, std::string(file.begin(), file.end()));
  }
  // Writes one message per time, with IDs counting up from 300000 and three data bytes each. The
  // file name is fixed, so a second call in the same test overwrites the first file.
  std::string Timed(std::initializer_list<DWORD> times, REPLAY_VARIANT v = REPLAY_VARIANT_A,
                    const char* pszApp = "velt") {
    std::vector<TestReplayMessage> messages;
    int32_t nID = 300000;
    for (DWORD t : times) messages.push_back({t, nID++, {1, 2, 3}});
    return WriteReplay("timed.kvrep", MakeReplayImage(v, pszApp, 5, messages));
  }
  // Goes through the scene's mouse input instead of calling the panel, so a disabled button
  // ignores the press just as it does for a user.
  void ClickButton(CReplayPanel* pPanel, int32_t nCode) {
    CButtonObject* pButton = pPanel->GetButton(nCode);
    Click(static_cast<int>(pButton->GetX()), static_cast<int>(pButton->GetY()));
  }
  static bool Enabled(CReplayPanel* pPanel, int32_t nCode) { return pPanel->GetButton(nCode)->IsInputEnabled() != 0; }
  std::vector<int32_t>& Pushes() { return m_app.m_sink.m_ids; }
  // Matches the start of a line, so callers can leave out the trailing fields of a message box
  // entry.
  bool Logged(const std::string& line) const {
    for (const auto& s : m_log) {
      if (s.rfind(line, 0) == 0) return true;
    }
    return false;
  }

  TempFolder m_folder;
  OwnedImage m_board{340, 64, 1};
  OwnedImage m_button{BUTTON_W, 20, 4};
  OwnedImage m_bar{BAR_W, 10, 2};
  CPanelTestApp m_app;
  // Must stay declared before m_frame, which receives its address during construction.
  CallLog m_log;
  CTableFrame m_frame;
};

TEST_F(ReplayPanelTest, BuildsTheBoardRowAndOnlyTheOpenFileButtonReactsBeforeAFile) {
  CReplayPanel* p = MakePanel();
  CBoardObject* pBoard = p->GetPanelBoard();
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pBoard->GetBoardWidth(), 340);
  // The row is pinned by its gaps: 30 in from the board's left edge, 15 between buttons, 10 before
  // the bar, and the open-file button 30 in from the right edge.
  const double left = pBoard->GetLeft();
  CButtonObject* pPlay = p->GetButton(REPLAY_CODE_PLAY);
  EXPECT_DOUBLE_EQ(pPlay->GetX(), left + 30);
  EXPECT_DOUBLE_EQ(pPlay->GetY(), pBoard->GetY());
  EXPECT_DOUBLE_EQ(p->GetButton(REPLAY_CODE_RESET)->GetX(), pPlay->GetRight() + 15);
  EXPECT_DOUBLE_EQ(p->GetButton(REPLAY_CODE_PRE_STEP)->GetX(), p->GetButton(REPLAY_CODE_RESET)->GetRight() + 15);
  CButtonObject* pNext = p->GetButton(REPLAY_CODE_NEXT_STEP);
  EXPECT_DOUBLE_EQ(pNext->GetX(), p->GetButton(REPLAY_CODE_PRE_STEP)->GetRight() + 15);
  EXPECT_DOUBLE_EQ(p->GetProgressBar()->GetLeft(), pNext->GetRight() + 10);
  EXPECT_DOUBLE_EQ(p->GetButton(REPLAY_CODE_OPEN_FILE)->GetX(), pBoard->GetRight() - 30);

  for (int32_t nCode : {REPLAY_CODE_PLAY, REPLAY_CODE_RESET, REPLAY_CODE_PRE_STEP, REPLAY_CODE_NEXT_STEP}) {
    EXPECT_FALSE(Enabled(p, nCode)) << nCode;
    // Pressed although disabled; the playback and push checks further down prove that none of
    // these clicks had an effect.
    ClickButton(p, nCode);
  }
  EXPECT_TRUE(Enabled(p, REPLAY_CODE_OPEN_FILE));
  EXPECT_FALSE(p->IsPlayingBack());
  // The bar does not seek before a file is open.
  const double dBefore = p->GetProgressBar()->GetPos();
  // Two pixels inside the right edge, so the click surely lands on the bar and would mean a seek
  // close to the end.
  Click(static_cast<int>(p->GetProgressBar()->GetRight()) - 2, static_cast<int>(p->GetProgressBar()->GetY()));
  EXPECT_DOUBLE_EQ(p->GetProgressBar()->GetPos(), dBefore);
  EXPECT_TRUE(Pushes().empty());
}

TEST_F(ReplayPanelTest, OpeningAFileRestoresTheTablePlaysTheFirstPushAndStepsBack) {
  CReplayPanel* p = MakePanel();
  ASSERT_TRUE(p->OpenReplayFile(Timed({100, 100, 300}).c_str()));
  EXPECT_TRUE(m_app.IsReplayMode());
  EXPECT_TRUE(m_app.IsLocalMode());
  // Chair 2 and user 4242 come from the file's header, room 77 and table 3 from its table record.
  EXPECT_EQ(m_app.GetMyChairNo(), 2);
  EXPECT_EQ(m_app.GetMyUserId(), 4242);
  EXPECT_EQ(m_app.GetRoomId(), 77);
  EXPECT_EQ(m_app.GetTableNo(), 3);
  EXPECT_EQ(m_app.Player(4)->nUserID, 1004);
  EXPECT_TRUE(Logged("RearrangeMainGame"));
  // Opening plays the first push by itself, which is why Pre is enabled straight away.
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{300000}));
  EXPECT_EQ(m_app.m_sink.m_lengths[0], 3u);
  EXPECT_TRUE(Enabled(p, REPLAY_CODE_PLAY));
  EXPECT_TRUE(Enabled(p, REPLAY_CODE_RESET));
  EXPECT_TRUE(Enabled(p, REPLAY_CODE_PRE_STEP));
  EXPECT_TRUE(Enabled(p, REPLAY_CODE_NEXT_STEP));

  ClickButton(p, REPLAY_CODE_PRE_STEP);
  EXPECT_EQ(Pushes().size(), 1u) << "stepping back from the first push replays nothing";
  EXPECT_EQ(p->Player().GetPlayed(), 0);
  EXPECT_FALSE(Enabled(p, REPLAY_CODE_PRE_STEP));
  // Stepping back replays from the start under a mute, and the pair appears even when there is
  // nothing to replay. Opening added no mute calls of its own.
  EXPECT_EQ(m_pSound->m_calls, (std::vector<std::string>{"mute 1", "mute 0"}));

  // Nothing counts as played after the step back, so the first of these clicks delivers 300000 a
  // second time.
  ClickButton(p, REPLAY_CODE_NEXT_STEP);
  ClickButton(p, REPLAY_CODE_NEXT_STEP);
  ClickButton(p, REPLAY_CODE_NEXT_STEP);
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{300000, 300000, 300001, 300002}));
  EXPECT_FALSE(Enabled(p, REPLAY_CODE_NEXT_STEP));
  EXPECT_DOUBLE_EQ(p->GetProgressBar()->GetPos(), 1.0);
}

TEST_F(ReplayPanelTest, PlayRunsAtTheRecordedPaceAndToggles) {
  CReplayPanel* p = MakePanel();
  ASSERT_TRUE(p->OpenReplayFile(Timed({100, 100, 300}).c_str()));
  ClickButton(p, REPLAY_CODE_PLAY);
  // Read after the click, because the second push has the same time as the first and is delivered
  // while the click is handled. The wait for the third starts here: 300 - 100 = 200 ms.
  const DWORD dwPressed = Now();
  EXPECT_TRUE(p->IsPlayingBack());
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{300000, 300001})) << "the second push at once";
  // Stops at the third push or after 400 ms of engine time, twice the expected wait, so a stalled
  // replay fails instead of hanging.
  for (int i = 0; i < 40 && Pushes().size() < 3; ++i) Tick(10);
  ASSERT_EQ(Pushes().size(), 3u);
  const DWORD dwWaited = m_app.m_sink.m_times[2] - dwPressed;
  EXPECT_GE(dwWaited, 200u);
  // The 40 ms of slack covers the coarseness of the ticks.
  EXPECT_LE(dwWaited, 240u);
  // Ended: the button still says stop; pressing it only pauses, and once
  // more plays nothing; reset starts over.
  EXPECT_TRUE(p->IsPlayingBack());
  ClickButton(p, REPLAY_CODE_PLAY);
  EXPECT_FALSE(p->IsPlayingBack());
  ClickButton(p, REPLAY_CODE_PLAY);
  Tick(300);
  EXPECT_EQ(Pushes().size(), 3u);
  ClickButton(p, REPLAY_CODE_RESET);
  EXPECT_FALSE(p->IsPlayingBack());
  // The push count goes from 3 to 4 because a reset replays the first message, as opening does,
  // and then stays paused.
  EXPECT_EQ(Pushes().size(), 4u);
  EXPECT_EQ(Pushes().back(), 300000);
}

// The gap from 100 to 12100 is 12000 ms and must shrink to the 5000 ms limit. The later gap of 100
// ms is below the limit and serves for the pause.
TEST_F(ReplayPanelTest, PausingCancelsTheWaitAndALongGapIsCutToTheMaximum) {
  CReplayPanel* p = MakePanel();
  p->SetMaxDelay(5000);
  ASSERT_TRUE(p->OpenReplayFile(Timed({0, 100, 12100, 12200}).c_str()));
  ClickButton(p, REPLAY_CODE_PLAY);
  const DWORD dwPressed = Now();
  ASSERT_EQ(Pushes().size(), 2u);
  // Allows 6000 ms of engine time: enough for the shortened wait, yet too little for the full
  // 12000 ms.
  for (int i = 0; i < 600 && Pushes().size() < 3; ++i) Tick(10);
  ASSERT_EQ(Pushes().size(), 3u);
  EXPECT_GE(m_app.m_sink.m_times[2] - dwPressed, 5000u);
  EXPECT_LE(m_app.m_sink.m_times[2] - dwPressed, 5040u);
  ClickButton(p, REPLAY_CODE_PLAY);  // pause during the 100 ms wait
  // Five times the pending wait; a wake-up that survived the pause would deliver the fourth push
  // here.
  Tick(500);
  EXPECT_EQ(Pushes().size(), 3u);
}

TEST_F(ReplayPanelTest, ThePressOnTheBarSeeksSilentlyToThatTime) {
  CReplayPanel* p = MakePanel();
  ASSERT_TRUE(p->OpenReplayFile(Timed({0, 1000, 2000, 3000, 4000}).c_str()));
  CProgressBarObject* pBar = p->GetProgressBar();
  // Leaves only the seek's own sound calls to compare.
  m_pSound->m_calls.clear();
  // Three quarters of the way: 3000 ms; every push before it plays.
  Click(static_cast<int>(pBar->GetLeft() + BAR_W * 3 / 4), static_cast<int>(pBar->GetY()));
  // 300000 was already played by opening and appears once, so a forward seek continues from the
  // current position without a rewind. The message at exactly 3000 ms is not played.
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{300000, 300001, 300002}));
  EXPECT_EQ(m_pSound->m_calls, (std::vector<std::string>{"mute 1", "mute 0"}));
  // Back to the start rewinds and plays nothing.
  Click(static_cast<int>(pBar->GetLeft()), static_cast<int>(pBar->GetY()));
  EXPECT_EQ(Pushes().size(), 3u);
  EXPECT_EQ(p->Player().GetPlayed(), 0);
}

TEST_F(ReplayPanelTest, RefusedFilesSayWhyAndLeaveNothingLoaded) {
  CReplayPanel* p = MakePanel();
  ASSERT_TRUE(p->OpenReplayFile(Timed({100, 200}).c_str()));
  // Overwrites timed.kvrep, so the bytes read back next are those of the other game's file. Cut to
  // 50 bytes, they are refused for their length, not for the game name.
  const std::string other = Timed({100}, REPLAY_VARIANT_A, "other");
  std::string truncated = m_folder.Read("timed.kvrep");
  truncated = m_folder.Write("short.kvrep", truncated.substr(0, 50));
  // Taken after the accepted open, which played one push; none of the refused files may add to it.
  const size_t nPushes = Pushes().size();

  EXPECT_FALSE(p->OpenReplayFile(other.c_str()));
  EXPECT_TRUE(Logged("box 游戏类型不符，请选择本游戏的Replay|-|-|10|"));
  // The earlier recording is gone too: a refused open unloads what was there before, and the
  // buttons go back to disabled.
  EXPECT_FALSE(p->Player().IsLoaded());
  for (int32_t nCode : {REPLAY_CODE_PLAY, REPLAY_CODE_RESET, REPLAY_CODE_PRE_STEP, REPLAY_CODE_NEXT_STEP}) {
    EXPECT_FALSE(Enabled(p, nCode)) << nCode;
  }
  // The earlier opens left boxes and frame calls in the log; clearing it lets the next check
  // demand exactly one entry.
  m_log.clear();
  EXPECT_FALSE(p->OpenReplayFile(truncated.c_str()));
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_EQ(m_log[0], std::string("box ") + ReplayErrorText(REPLAY_TOO_SHORT) + "|-|-|10|0|-");
  EXPECT_FALSE(p->OpenReplayFile(m_folder.File("missing.kvrep").c_str()));
  EXPECT_EQ(Pushes().size(), nPushes);
}

TEST_F(ReplayPanelTest, AnOlderVersionWarnsAndPlaysAndAMatchFilePlaysAsAMatch) {
  CReplayPanel* p = MakePanel();
  // The kit's files say version 1.2 and a variant-B file is opened by an
  // ordinary table's object.
  ASSERT_TRUE(p->OpenReplayFile(Timed({100}, REPLAY_VARIANT_B).c_str()));
  EXPECT_TRUE(Logged("box 当前游戏版本:8,0，录像版本:1,2,可能出现无法预料的观看错误!|-|-|10|"));
  // Of the two table calls, this is the one checked for a match file; the ordinary file's test
  // looks for RearrangeMainGame.
  EXPECT_TRUE(Logged("ShowWashoutRound"));
  EXPECT_EQ(m_app.GetRoomId(), 77);
  // The match player and the ordinary player of a chair are both filled from the one record, so
  // code reading either finds user 1003.
  EXPECT_EQ(m_app.GetMatchPlayer(3)->nUserID, 1003);
  EXPECT_EQ(m_app.Player(3)->nUserID, 1003);
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{300000}));
}

TEST_F(ReplayPanelTest, TheTipOfTheHeldButtonFitsItsText) {
  CReplayPanel* p = MakePanel();
  ASSERT_TRUE(p->OpenReplayFile(Timed({100}).c_str()));
  CButtonObject* pPlay = p->GetButton(REPLAY_CODE_PLAY);
  // Resting on the button is the long press that asks for its tip.
  MoveMouse(static_cast<int>(pPlay->GetX()), static_cast<int>(pPlay->GetY()));
  // Gives the long press up to one second of engine time, and ends as soon as the tip board
  // exists.
  for (int i = 0; i < 100 && p->GetTipBoard() == nullptr; ++i) Tick(10);
  CBoardObject* pTip = p->GetTipBoard();
  ASSERT_NE(pTip, nullptr);
  EXPECT_EQ(pTip->GetBoardWidth(), 30);  // "播放"
  EXPECT_EQ(pTip->GetBoardHeight(), 18);
  EXPECT_TRUE(pTip->IsShown());
  // The tip is placed from the button's right edge, so it does not cover the button.
  EXPECT_DOUBLE_EQ(pTip->GetX(), pPlay->GetRight());
  MoveMouse(static_cast<int>(pPlay->GetX()) + 2, static_cast<int>(pPlay->GetY()));
  EXPECT_FALSE(pTip->IsShown()) << "moving after the long press hides it";

  // Asks for the tip by control ID, without the long press. The same board is resized and shown
  // again: four characters are 8 bytes, giving a width of 54.
  p->ShowButtonTip(p->GetButton(REPLAY_CODE_OPEN_FILE)->GetId());
  EXPECT_EQ(pTip->GetBoardWidth(), 12 * 8 / 2 + 6);  // "选择录像"
  EXPECT_TRUE(pTip->IsShown());
  MoveMouse(10, 10);
  // The width left over from the last tip shows that an ID which belongs to no button changes
  // nothing.
  p->ShowButtonTip(p->GetId());  // not a button: nothing
  EXPECT_EQ(pTip->GetBoardWidth(), 12 * 8 / 2 + 6);
}

// Polls the panel's chooser through the engine until it has ended.
void WaitForChooser(ControlKit* pKit, const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    usleep(5000);
    pKit->Tick(20);
  }
}

TEST_F(ReplayPanelTest, TheOpenFileButtonRunsTheChooserWithoutBlockingTheTable) {
  auto* p = MakePanel<CNotingReplay>();
  // echo prints its arguments as the chosen "path": the folder argument
  // shows the chooser starts in the replays folder beside the program.
  p->SetFileChooser(std::make_unique<CReplayFileChooser>("/bin/echo"));
  ClickButton(p, REPLAY_CODE_OPEN_FILE);
  WaitForChooser(this, [&] { return !p->m_opened.empty(); });
  ASSERT_EQ(p->m_opened.size(), 1u);
  const std::string& printed = p->m_opened[0];
  EXPECT_EQ(printed.rfind("--file-selection", 0), 0u);
  EXPECT_NE(printed.find("--filename=" + m_folder.Path() + "/replays/"), std::string::npos);

  // The command exits with a failure status and prints nothing, which the panel must take as a
  // cancelled choice.
  p->SetFileChooser(std::make_unique<CReplayFileChooser>("false"));
  ClickButton(p, REPLAY_CODE_OPEN_FILE);
  // Tick, sleep, tick: the process gets time to end, and the panel gets a poll after that. Without
  // the last tick the check could pass before the outcome was noticed.
  Tick(200);
  usleep(50000);
  Tick(200);
  EXPECT_EQ(p->m_opened.size(), 1u) << "cancelled";

  p->SetFileChooser(std::make_unique<CReplayFileChooser>("/nonexistent/chooser"));
  ClickButton(p, REPLAY_CODE_OPEN_FILE);
  // No tick is needed, since a chooser that cannot be started is reported during the click itself.
  EXPECT_TRUE(Logged("box 无法打开选择录像的窗口"));
}

TEST_F(ReplayPanelTest, ARecordedTableSavesAFileThatPlaysBack) {
  const std::string hall = m_folder.Path() + "/hall/";
  WritePrivateProfileString("SYSTEM", "ExePath", (hall + "kvhall").c_str(), GetKeshIniPath().c_str());
  // The sixth field, 4321, returns below as the folder name under replays.
  ASSERT_EQ(m_app.Hall().ParseCommandLine("\"7|127.0.0.1|0|0|0|4321|3|2|0\""), HALL_PARSE::OK);
  m_app.Hall().Room().nRoomID = 55;
  for (int i = 0; i < 5; ++i) m_app.Player(i)->nUserID = 500 + i;
  CReplayPanel* pRecorder = MakePanel<CGameReplay>();
  pRecorder->BeginRecord();
  pRecorder->RecordTable();
  EXPECT_TRUE(pRecorder->IsRecording());
  // Makes the first message's elapsed time 40 ms instead of 0.
  m_clock.Advance(40);
  const BYTE push[] = {9, 8, 7};
  pRecorder->RecordMessage(211040, push, 3);
  pRecorder->RecordMessage(211080, push, 2);
  // 1284 bytes hold the header, the table and five players; two 12-byte heads and 3 + 2 data bytes
  // bring the image to 1313.
  ASSERT_EQ(pRecorder->Recorder().GetImage().size(), 1284u + 2 * 12 + 5);
  std::string path;
  ASSERT_TRUE(pRecorder->SaveRecord(&path, TRUE));
  EXPECT_FALSE(pRecorder->IsRecording());
  EXPECT_EQ(path.rfind(hall + "replays\\4321\\", 0), 0u);
  ASSERT_EQ(m_pPaint->m_saved.size(), 1u) << "the game icon, once";
  EXPECT_NE(m_pPaint->m_saved[0].second.find("replays\\skins\\ico_"), std::string::npos);

  // Wiped so that the 500 checked after opening can only have come from the file.
  m_app.Player(0)->nUserID = 0;
  CReplayPanel* pPlayer = MakePanel<CGameReplay>();
  ASSERT_TRUE(pPlayer->OpenReplayFile(path.c_str()));
  EXPECT_EQ(pPlayer->GetFirstMessageOffset(), 1284u);
  EXPECT_EQ(m_app.GetRoomId(), 55);
  EXPECT_EQ(m_app.Player(0)->nUserID, 500);
  EXPECT_EQ(Pushes(), (std::vector<int32_t>{211040}));
  // Chairs run from 0 to 4, so 5 is the first index past the end and must give null.
  EXPECT_EQ(pPlayer->GetPlayerRecord(5), nullptr);
  EXPECT_NE(pPlayer->GetPlayerRecord(4), nullptr);
}

TEST_F(ReplayPanelTest, AMatchRecordingIsUploadedOnlyWhenWrittenAndTheMatchAsks) {
  const std::string hall = m_folder.Path() + "/hall/";
  WritePrivateProfileString("SYSTEM", "ExePath", (hall + "kvhall").c_str(), GetKeshIniPath().c_str());
  ASSERT_EQ(m_app.Hall().ParseCommandLine("\"7|127.0.0.1|0|0|0|4321|3|2|0\""), HALL_PARSE::OK);
  m_app.m_bMatch = TRUE;
  // The match information is one block, the table head followed directly by its player records,
  // and the buffer must have room for the two announced in nPlayerCount.
  std::vector<BYTE> match(sizeof(MATCH_TABLE_INFO) + 2 * sizeof(MATCH_PLAYER));
  MATCH_TABLE_INFO head{};
  head.nRoomID = 66;
  head.nPlayerCount = 2;
  head.nMatchValue = 1;
  std::memcpy(match.data(), &head, sizeof head);
  ASSERT_TRUE(m_app.OnMatchTableInfo(match.data(), match.size()));

  auto* p = MakePanel<CNotingReplayEx>();
  // Both passes use the same panel, so the equal image sizes also show that BeginRecord starts
  // from an empty image. Only the second pass writes, and it accounts for the single upload.
  for (const BOOL bWrite : {FALSE, TRUE}) {
    p->BeginRecord();
    p->RecordTable();
    // Header and table take 424 bytes and each of the two players 180, in total 784.
    EXPECT_EQ(p->Recorder().GetImage().size(), 424u + 2 * 180);
    std::string path;
    EXPECT_EQ(p->SaveRecord(&path, bWrite), bWrite);
    // The path is filled in even when no file is written, so a non-empty path does not prove a
    // saved file; the return value does.
    EXPECT_FALSE(path.empty());
  }
  EXPECT_EQ(p->m_uploads.size(), 1u);
}

TEST_F(ReplayPanelTest, AWrittenMatchRecordingReachesTheFtpServerByteForByte) {
  const std::string hall = m_folder.Path() + "/hall/";
  WritePrivateProfileString("SYSTEM", "ExePath", (hall + "kvhall").c_str(), GetKeshIniPath().c_str());
  ASSERT_EQ(m_app.Hall().ParseCommandLine("\"7|127.0.0.1|0|0|0|4321|3|2|0\""), HALL_PARSE::OK);
  TempFolder served;
  CFtpServer server;
  // The server must be running before the settings are written, because its port is known only
  // then.
  ASSERT_TRUE(server.Start(served.Path(), m_folder.File("ftp.port"), "rep", "secret"));
  const std::string ini = m_app.GetGameIniPath();
  WritePrivateProfileString("REPLAY", "UploadHost", "127.0.0.1", ini.c_str());
  WritePrivateProfileString("REPLAY", "UploadPort", std::to_string(server.Port()).c_str(), ini.c_str());
  WritePrivateProfileString("REPLAY", "UploadUser", "rep", ini.c_str());
  WritePrivateProfileString("REPLAY", "UploadPassword", "secret", ini.c_str());
  m_app.m_bMatch = TRUE;
  // No player records follow, which matches the zero nPlayerCount of the cleared head.
  std::vector<BYTE> match(sizeof(MATCH_TABLE_INFO));
  MATCH_TABLE_INFO head{};
  head.nMatchValue = 1;
  std::memcpy(match.data(), &head, sizeof head);
  ASSERT_TRUE(m_app.OnMatchTableInfo(match.data(), match.size()));

  auto* p = MakePanel<CGameReplayEx>();
  p->BeginRecord();
  p->RecordTable();
  const BYTE push[] = {1, 2, 3, 4};
  p->RecordMessage(211040, push, 4);
  std::string path;
  ASSERT_TRUE(p->SaveRecord(&path, TRUE));
  ASSERT_NE(p->GetLastUpload(), nullptr);
  // The upload runs on after SaveRecord returns, so the served file may be compared only once it
  // has ended, here within ten seconds.
  ASSERT_TRUE(p->GetLastUpload()->Wait(10000));
  const std::string name = GetFileNameLowerExt(path.c_str());
  // The saved path is absolute with backslashes, while the folder helper takes a name relative to
  // itself. Converting it and cutting the folder plus one separator gives that name.
  const std::string local = m_folder.Read(platform::NativePath(path).substr(m_folder.Path().size() + 1));
  // Guards the comparison below: two empty strings would also be equal.
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(served.Read(platform::NativePath(name)), local);
}

TEST_F(ReplayPanelTest, TheTableMakesItsReplayObjectOnlyWhenItRecordsOrReplays) {
  CRectObject* pTable = Make<CRectObject>();
  // Neither recording nor replay mode is on, so no object is made and callers must expect null.
  EXPECT_EQ(CreateReplayRecorder(pTable), nullptr);
  m_app.SetReplayMode(TRUE);
  CReplayPanel* pPanel = CreateReplayRecorder(pTable);
  ASSERT_NE(dynamic_cast<CGameReplay*>(pPanel), nullptr);
  EXPECT_EQ(pPanel->GetMaxDelay(), 5000);
  EXPECT_TRUE(pPanel->IsShown());
  m_app.m_bMatch = TRUE;
  // The match flag is read on each call, so the same table now gets the match object.
  EXPECT_NE(dynamic_cast<CGameReplayEx*>(CreateReplayRecorder(pTable)), nullptr);
}

}  // namespace
