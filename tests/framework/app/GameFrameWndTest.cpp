// Start-up, the frame window and shut-down, in one process: the stand-in
// hall (its frame on this thread), the stand-in server on loopback, the
// application with a recording scene root, a communication thread that
// records the status texts and the headless window backend.
#include <gtest/gtest.h>

#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/KeshIni.h"
#include "net/BrxMessage.h"
#include "net/GameConnection.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/WindowBackendHeadless.h"
#include "standins/hall/StandinHall.h"
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinServer.h"
#include "tests/framework/app/AppKit.h"
#include "tests/support/Loopback.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr char kHallKey[] = "00112233445566778899aabbccddeeff";
constexpr char kServerKeyHex[] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const uint8_t kServerKey[16] = {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78,
                                0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};

class CShortWaitConnection : public CGameConnection {
 protected:
  DWORD GetRequestTimeoutMs(int32_t) override { return 2000; }
};

// Records every push it is given; id 777 throws as a faulty handler does.
class CRecordingNotify : public CGameNotifyBase {
 public:
  using CGameNotifyBase::CGameNotifyBase;
  void DispatchNotify(int32_t nId, const void*, size_t) override {
    m_dispatched.push_back(nId);
    if (nId == 777) throw std::runtime_error("faulty handler");
  }
  void RememberNotify(int32_t nId, const void* pData, size_t cbData) override {
    m_remembered.push_back(nId);
    CGameNotifyBase::RememberNotify(nId, pData, cbData);
  }
  std::vector<int32_t> m_dispatched;
  std::vector<int32_t> m_remembered;
};

// Lets the test start a notice download as timer 2 does.
class CNoticeFrameWnd : public CGameFrameWnd {
 public:
  using CGameFrameWnd::CGameFrameWnd;
  using CGameFrameWnd::StartNoticeDownload;
};

// Keeps a copy of the notice texts it is given.
class CNoticeSink : public CRectObject {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    if (pEvent->nEvent == EV_MATCH_NOTICE) m_notices.emplace_back(static_cast<const char*>(pEvent->pParam));
    return 1;
  }
  std::vector<std::string> m_notices;
};

class CStartupApp : public CGameWinApp {
 public:
  CStartupApp() : CGameWinApp("velt", 22429, 8, 0) {}
  int GetChairCount() override { return 5; }
  CGameConnection* GetConnection() override { return &m_connection; }
  CGameNotifyBase* GetNotifyHandler() override { return &m_notify; }
  CGameDataBase* GetGameData() override { return &m_data; }
  CGameFrame* CreateGameFrame() override { return new CRecordingFrame(&m_log); }
  CWinThread* CreateCommThread() override {
    auto* pThread = new CRecordingCommThread;
    m_pSeenLock = pThread->m_pLock;
    m_pSeen = pThread->m_pSeen;
    return pThread;
  }
  void WaitSeconds(int nSeconds) override { m_waits.push_back(nSeconds); }
  CGameFrameWnd* CreateFrameWnd() override { return new CNoticeFrameWnd(GetModuleFactory()); }
  BOOL IsMatch() override { return m_bMatchMode; }

  std::vector<std::string> Seen() {
    if (m_pSeen == nullptr) return {};
    std::lock_guard<std::mutex> guard(*m_pSeenLock);
    return *m_pSeen;
  }

  BOOL m_bMatchMode = FALSE;
  CShortWaitConnection m_connection;
  CRecordingNotify m_notify{*this};
  CTestData m_data;
  CallLog m_log;
  std::vector<int> m_waits;
  std::shared_ptr<std::mutex> m_pSeenLock;
  std::shared_ptr<std::vector<std::string>> m_pSeen;
};

class GameFrameWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
    // The bus folder is fixed at its first use: one for the whole program.
    static const TempFolder s_bus;
    setenv("XDG_RUNTIME_DIR", s_bus.Path().c_str(), 1);
    ASSERT_TRUE(m_server.Start(kServerKey, 128));
    InstallGameAnswers(m_server);
    MSG msg;
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
  }
  void TearDown() override {
    m_app->ExitInstance();
    m_app.reset();
    m_pHall.reset();
    platform::SetCommandLineArgs(0, nullptr);
    unsetenv("XDG_CONFIG_HOME");
  }

  // Sends the frame window a record of the given kind enciphered with the
  // hall's key, as a WM_COPYDATA from hFrom.
  void SendHallRecord(DWORD dwKind, const void* pRecord, size_t cbRecord, HWND hFrom) {
    std::vector<BYTE> sealed(CHallCipher::EncipheredSize(cbRecord));
    ASSERT_TRUE(m_app->HallCipher().EncryptHallData(cbRecord, pRecord, sealed.data()));
    COPYDATASTRUCT cds{dwKind, static_cast<DWORD>(sealed.size()), sealed.data()};
    ::SendMessage(m_app->GetFrameWnd()->GetSafeHwnd(), WM_COPYDATA, hFrom, reinterpret_cast<LPARAM>(&cds));
  }

  // The hall with its frame on this thread, kesh.ini naming a hall folder
  // of the test's own, and the client's command line. nPort 0: the
  // stand-in server's.
  void StartHall(uint16_t nPort = 0, bool bLookOn = false, const std::string& proxy = "") {
    HALL_SETUP setup;
    setup.keyHex = kHallKey;
    setup.serverKeyHex = kServerKeyHex;
    setup.nPort = nPort != 0 ? nPort : m_server.GetPort();
    setup.nGameId = 218;
    setup.nUserId = 700;
    setup.nTable = 6;
    setup.nChair = 1;
    setup.bLookOn = bLookOn;
    setup.roomName = "新手房";
    setup.bMatch = m_app->m_bMatchMode;
    setup.players = {{701, 3, "other"}};
    if (bLookOn) {
      setup.lookers = {{700, 1, "me"}};
    } else {
      setup.players.push_back({700, 1, "me"});
    }
    m_pHall = std::make_unique<CStandinHall>(setup, [this](const std::string& line) { m_hallLog.push_back(line); });
    ASSERT_TRUE(m_pHall->Create());
    mkdir((m_folder.Path() + "/hall").c_str(), 0700);
    m_folder.Write("hall/GameHall.ini", proxy);
    WritePrivateProfileString("SYSTEM", "ExePath", (m_folder.Path() + "/hall/kvhall").c_str(),
                              GetKeshIniPath().c_str());
    m_line = m_pHall->CommandLineText();
    const char* argv[] = {"velt", "--cmdline", m_line.c_str()};
    platform::SetCommandLineArgs(3, argv);
  }

  // Pumps until done() or about nMs pass.
  bool PumpUntil(const std::function<bool()>& done, int nMs = 5000) {
    for (int i = 0; i < nMs && !done(); ++i) {
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) m_bQuit = true;
        DispatchMessage(&msg);
      }
      if (!done()) usleep(1000);
    }
    return done();
  }

  bool Received(int32_t nId) {
    for (const STANDIN_RECEIVED& request : m_server.Received()) {
      if (request.nId == nId) return true;
    }
    return false;
  }

  std::vector<uint8_t> ReceivedData(int32_t nId) {
    for (const STANDIN_RECEIVED& request : m_server.Received()) {
      if (request.nId == nId) return request.data;
    }
    return {};
  }

  // Start-up to the entered table.
  void StartAndEnter(bool bLookOn = false) {
    StartHall(0, bLookOn);
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_TRUE(m_app->CreateMainWindow());
    ASSERT_TRUE(PumpUntil([&] { return Received(200110); })) << "no enter request: " << (m_hallLog.empty() ? "" : m_hallLog.back());
  }

  void PostPush(int32_t nConnectionId, int32_t nId) {
    auto* pMessage = new BRX_MESSAGE{};
    pMessage->header.nId = nId;
    pMessage->nDataLength = 4;
    pMessage->pData = new BYTE[4]{1, 2, 3, 4};
    auto* pRoute = new BRX_ROUTE{};
    pRoute->nConnectionId = nConnectionId;
    platform::PostOwnedMessage(m_app->GetFrameWnd()->GetSafeHwnd(), WM_SERVER_PACKET,
                               reinterpret_cast<WPARAM>(pRoute), reinterpret_cast<LPARAM>(pMessage),
                               FreePacketRecords);
  }

  HALL_LEAVE_RECORD LastLeave() {
    HALL_LEAVE_RECORD leave{};
    if (!m_pHall->LeaveRecords().empty()) std::memcpy(&leave, m_pHall->LeaveRecords().back().data(), sizeof leave);
    return leave;
  }

  TempFolder m_folder;
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_installed{m_backend};
  CStandinServer m_server;
  std::unique_ptr<CStandinHall> m_pHall;
  std::vector<std::string> m_hallLog;
  std::string m_line;
  std::unique_ptr<CStartupApp> m_app = std::make_unique<CStartupApp>();
  bool m_bQuit = false;
};

TEST_F(GameFrameWndTest, WithoutTheHallsCommandLineNothingStarts) {
  StartHall();
  const char* argv[] = {"velt"};
  platform::SetCommandLineArgs(1, argv);
  EXPECT_FALSE(m_app->InitInstance());
  EXPECT_EQ(CGameWinApp::GetCommThread(), nullptr);
  EXPECT_FALSE(m_server.WaitConnections(1, 200)) << "a socket was opened";
}

// A replay runs without hall and server: no command line is read, no
// connection made and no enter request sent, yet the thread starts.
TEST_F(GameFrameWndTest, InLocalModeOnlyTheCommunicationThreadStarts) {
  const char* argv[] = {"velt"};
  platform::SetCommandLineArgs(1, argv);
  m_app->SetReplayMode(TRUE);
  EXPECT_TRUE(m_app->InitInstance());
  EXPECT_NE(CGameWinApp::GetCommThread(), nullptr);
  EXPECT_TRUE(m_app->EnterGame());
  EXPECT_FALSE(m_server.WaitConnections(1, 200)) << "a connection was made";
  EXPECT_TRUE(m_server.Received().empty());
}

// Each failure shows its text for its seconds, sends the hall the leave
// record without a window, and ends start-up.
TEST_F(GameFrameWndTest, ConnectAndVersionFailuresShowTheirTextsAndSendTheLeaveRecord) {
  const uint16_t nClosed = ClosedLoopbackPort();
  const struct {
    const char* pszCase;
    uint16_t nPort;
    std::string proxy;
    int32_t nServerMajor;
    std::string text;
    int nWait;
    int32_t nRequiredMajor;
  } cases[] = {
      {"server", nClosed, "", 8, "无法连接游戏服务器，请稍后再试。", 2, 0},
      {"proxy", 0, "[PROXY]\nNeed=1\nHost=127.0.0.1\nPort=" + std::to_string(nClosed) + "\n", 8,
       "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。", 2, 0},
      {"version", 0, "", 9, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 9},
  };
  for (const auto& c : cases) {
    m_app->ExitInstance();
    m_app = std::make_unique<CStartupApp>();
    STANDIN_ANSWER version;
    version.nCode = 10;
    version.data = {static_cast<uint8_t>(c.nServerMajor), 0, 0, 0, 0, 0, 0, 0};
    m_server.SetAnswer(201001, version);
    StartHall(c.nPort, false, c.proxy);
    EXPECT_FALSE(m_app->InitInstance()) << c.pszCase;
    ASSERT_TRUE(PumpUntil([&] { return m_app->Seen().size() >= 2; })) << c.pszCase;
    EXPECT_EQ(m_app->Seen()[0], "正在连接游戏服务器......|0") << c.pszCase;
    EXPECT_EQ(m_app->Seen()[1], c.text + "|0") << c.pszCase;
    EXPECT_EQ(m_app->m_waits, std::vector<int>{c.nWait}) << c.pszCase;
    ASSERT_EQ(m_pHall->LeaveRecords().size(), 1u) << c.pszCase;
    EXPECT_EQ(LastLeave().hMainWnd, 0) << c.pszCase;
    EXPECT_EQ(LastLeave().nRequiredMajor, c.nRequiredMajor) << c.pszCase;
  }
}

TEST_F(GameFrameWndTest, StartsEntersAndStopsItsThreadOnce) {
  StartAndEnter();
  EXPECT_TRUE(Received(201001));
  // The enter request carries what the hall's command line and start data
  // said, read through the application.
  const std::vector<uint8_t> enter = ReceivedData(200110);
  ENTER_GAME_DATA data{};
  ASSERT_GE(enter.size(), sizeof data);
  std::memcpy(&data, enter.data(), sizeof data);
  EXPECT_EQ(data.nUserID, 700);
  EXPECT_EQ(data.nGameID, 218);
  EXPECT_EQ(data.nTableNO, 6);
  EXPECT_EQ(data.nChairNO, 1);
  EXPECT_EQ(data.nLookOn, 0);
  EXPECT_NE(m_pHall->ClientWindow(), 0u);
  EXPECT_EQ(m_pHall->ClientWindow(), m_app->GetFrameWnd()->GetSafeHwnd());
  // The new window comes to the front of the display.
  CHeadlessWindowBackend::NATIVE_STATE native;
  ASSERT_TRUE(m_backend.GetNative(m_app->GetFrameWnd()->GetSafeHwnd(), &native));
  EXPECT_EQ(native.nRaises, 1);
  EXPECT_EQ(GetForegroundWindow(), m_app->GetFrameWnd()->GetSafeHwnd());
  ASSERT_NE(CGameWinApp::GetCommThread(), nullptr);
  m_app->StopCommThread();
  EXPECT_EQ(CGameWinApp::GetCommThread(), nullptr);
  m_app->StopCommThread();  // the second call finds nothing to stop
  EXPECT_EQ(CGameWinApp::GetCommThread(), nullptr);
}

// A game-mode enter starts the network report: request 201020 every 60 s.
TEST_F(GameFrameWndTest, TheNetReportGoesOutAMinuteAfterTheEnter) {
  platform::FakeClock clock(100000);
  platform::ScopedClock scoped(clock);
  StartAndEnter();
  clock.Advance(59999);
  EXPECT_FALSE(PumpUntil([&] { return Received(201020); }, 50)) << "reported before its minute";
  clock.Advance(1);
  ASSERT_TRUE(PumpUntil([&] { return Received(201020); }));
  const std::vector<uint8_t> report = ReceivedData(201020);
  ASSERT_EQ(report.size(), 16u);
  int32_t nUserId = 0;
  std::memcpy(&nUserId, report.data(), 4);
  EXPECT_EQ(nUserId, 700);
}

// Pushes of another connection are dropped; a faulting handler is reported
// with 201162 and the push is still remembered; 1 and 2 mean the
// connection is lost, mid-hand with the room in the quit box and kind 5 in
// the leave record.
TEST_F(GameFrameWndTest, PushesAreCheckedGuardedAndTheLostConnectionShowsTheQuitBox) {
  StartAndEnter();
  const int32_t nId = m_app->m_connection.GetConnectionId();
  PostPush(nId + 1, 211230);
  PostPush(nId, 211230);
  PostPush(nId, 777);
  ASSERT_TRUE(PumpUntil([&] { return m_app->m_notify.m_remembered.size() == 2; }));
  EXPECT_EQ(m_app->m_notify.m_dispatched, (std::vector<int32_t>{211230, 777}));
  ASSERT_TRUE(PumpUntil([&] { return Received(201162); })) << "the fault was not reported";
  // The report names the failing push and, as the push before it, the one
  // the sink remembered last: it goes out before the failing one is noted.
  const std::vector<uint8_t> fault = ReceivedData(201162);
  ASSERT_EQ(fault.size(), 128u);
  int32_t nFailed = 0;
  int32_t nBefore = 0;
  std::memcpy(&nFailed, fault.data() + 20, 4);
  std::memcpy(&nBefore, fault.data() + 36, 4);
  EXPECT_EQ(nFailed, 777);
  EXPECT_EQ(nBefore, 211230);
}

// Pushes 1 and 2 mean the connection is lost: the quit box, with the room
// when a hand ran (the leave record then carries kind 5); neither reaches
// the sink.
TEST_F(GameFrameWndTest, ALostConnectionShowsTheQuitBox) {
  const struct {
    int32_t nId;
    bool bPlaying;
    const char* pszBox;
  } cases[] = {
      {1, false, "quit 与服务器连接断开。|30|49|jqf大哭"},
      {2, true, "quit 断线了！请尽快重入房间续玩。\r\n\r\n您的位置【新手房_】。|30|49|jqf大哭"},
  };
  for (const auto& c : cases) {
    m_app->ExitInstance();
    m_app = std::make_unique<CStartupApp>();
    StartAndEnter();
    if (c.bPlaying) m_app->SetPlaying();
    PostPush(m_app->m_connection.GetConnectionId(), c.nId);
    ASSERT_TRUE(PumpUntil([&] { return !m_app->m_connection.IsConnected(); })) << c.nId;
    EXPECT_TRUE(m_app->m_notify.m_dispatched.empty()) << c.nId;
    EXPECT_EQ(m_app->m_log.back(), c.pszBox);
    m_app->GetFrameWnd()->SendMessage(WM_CLOSE);
    ASSERT_EQ(m_pHall->LeaveRecords().size(), 1u);
    EXPECT_EQ(LastLeave().nDropped, c.bPlaying ? 1 : 0) << c.nId;
    EXPECT_FALSE(IsWindow(m_app->GetFrameWnd()->GetSafeHwnd()));
  }
}

// The hall's records count only when they come from the hall's window.
TEST_F(GameFrameWndTest, RecordsFromAnotherWindowAreDropped) {
  StartAndEnter();
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  const HALL_USER_LEFT_RECORD record{static_cast<int32_t>(m_pHall->Window()), 701, 6, 3};
  SendHallRecord(HALL_KIND_USER_LEFT, &record, sizeof record, hFrame);
  EXPECT_FALSE(Received(201120)) << "a stranger's record was taken";
  SendHallRecord(HALL_KIND_USER_LEFT, &record, sizeof record, m_pHall->Window());
  EXPECT_TRUE(PumpUntil([&] { return Received(201120); })) << "no leave request for the player who left";
  // The text reaches the communication thread a moment after the request.
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<std::string> seen = m_app->Seen();
    return !seen.empty() && seen.back() == "other已经退出,游戏结束。|3";
  })) << m_app->Seen().back();
}

// A player of my table left: the client closes itself 3 s later (timer 3),
// unless close-at-end was cleared in the meantime.
TEST_F(GameFrameWndTest, APlayersLeaveClosesTheClientAfterThreeSecondsWhileCloseAtEndHolds) {
  platform::FakeClock clock(100000);
  platform::ScopedClock scoped(clock);
  StartAndEnter();
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  const HALL_USER_LEFT_RECORD record{static_cast<int32_t>(m_pHall->Window()), 701, 6, 3};
  const auto leaveRequests = [&] {
    size_t n = 0;
    for (const STANDIN_RECEIVED& request : m_server.Received()) n += request.nId == 201125 ? 1 : 0;
    return n;
  };

  SendHallRecord(HALL_KIND_USER_LEFT, &record, sizeof record, m_pHall->Window());
  m_app->SetCloseAtEnd(FALSE);
  clock.Advance(2999);
  PumpUntil([] { return false; }, 20);
  clock.Advance(1);
  EXPECT_FALSE(PumpUntil([&] { return !IsWindow(hFrame); }, 200)) << "closed although close-at-end was cleared";
  EXPECT_EQ(leaveRequests(), 0u);

  m_app->SetCloseAtEnd(TRUE);
  SendHallRecord(HALL_KIND_USER_LEFT, &record, sizeof record, m_pHall->Window());
  clock.Advance(2999);
  EXPECT_FALSE(PumpUntil([&] { return !IsWindow(hFrame); }, 50)) << "closed before its 3 s";
  clock.Advance(1);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hFrame); }));
  EXPECT_EQ(leaveRequests(), 1u);
  EXPECT_EQ(m_pHall->LeaveRecords().size(), 1u);
}

// The hall's answers about people: a player's detail opens the small
// board unless the box already shows that player, a short record does
// nothing; a looker-on reaches MainGame and SubSystem.
TEST_F(GameFrameWndTest, TheHallsPlayerDetailAndLookersReachTheScene) {
  StartAndEnter();
  auto* pRoot = dynamic_cast<CRecordingFrame*>(m_app->GetGameFrame());
  ASSERT_NE(pRoot, nullptr);
  auto* pMainGame = new CRecordingObject(&m_app->m_log);
  pRoot->SetMainGame(pMainGame);
  pRoot->SetSubSystem(new CRecordingObject(&m_app->m_log));
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  const auto logSince = [&](size_t nFrom) {
    return std::vector<std::string>(m_app->m_log.begin() + static_cast<std::ptrdiff_t>(nFrom), m_app->m_log.end());
  };

  // Outside local mode the hall is asked, with my window and the user.
  pRoot->ShowUserDetail(701, 1);
  const std::string strAsked = "message 0x9108 wParam " + std::to_string(hFrame) + " lParam 701";
  EXPECT_TRUE(PumpUntil([&] { return std::find(m_hallLog.begin(), m_hallLog.end(), strAsked) != m_hallLog.end(); }));

  size_t nFrom = m_app->m_log.size();
  ASSERT_TRUE(m_pHall->RunCommand("detail 701"));
  EXPECT_EQ(logSince(nFrom), (std::vector<std::string>{"detail 701", "small 701"}));
  auto* pBox = new CRecordingObject(&m_app->m_log);  // stands for the shown box
  pRoot->RegisterObject(pBox);
  pBox->Show();
  pRoot->ShowDetailOf(pBox, 701);
  nFrom = m_app->m_log.size();
  ASSERT_TRUE(m_pHall->RunCommand("detail 701"));
  EXPECT_EQ(logSince(nFrom), (std::vector<std::string>{"detail 701"})) << "already shown: redrawn in place";

  const BYTE shortRecord[300] = {};  // deciphered as 304 bytes: whole blocks
  nFrom = m_app->m_log.size();
  SendHallRecord(HALL_KIND_USER_DETAIL, shortRecord, sizeof shortRecord, m_pHall->Window());
  EXPECT_TRUE(logSince(nFrom).empty()) << "a short record was shown";

  nFrom = m_app->m_log.size();
  ASSERT_TRUE(m_pHall->RunCommand("looker 702 watcher"));
  EXPECT_EQ(logSince(nFrom), (std::vector<std::string>{"MainGame 80000015", "SubSystem 80000015", "SubSystem 80000019"}));
  ASSERT_FALSE(pMainGame->m_events.empty());
  const auto* pLooker = static_cast<const USER_RECORD*>(pMainGame->m_events.back().pParam);
  ASSERT_NE(pLooker, nullptr);
  EXPECT_EQ(pLooker->nUserID, 702);
  EXPECT_EQ(m_app->Looker(0), pLooker) << "the hall's own slot";
}

// An accepted leave: one leave request and one leave record, then the
// window goes without asking again, though a hand still runs.
TEST_F(GameFrameWndTest, AnAcceptedLeaveClosesWithoutASecondRequest) {
  StartAndEnter();
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  STANDIN_ANSWER playing;
  playing.nCode = 210030;
  m_server.SetAnswer(201130, playing);
  m_app->SetPlaying();
  const size_t nLogBefore = m_app->m_log.size();
  m_app->GetGameFrame()->ExitGame();
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hFrame); }));
  size_t nLeaves = 0;
  for (const STANDIN_RECEIVED& request : m_server.Received()) nLeaves += request.nId == 201125 ? 1 : 0;
  EXPECT_EQ(nLeaves, 1u);
  EXPECT_FALSE(Received(201130)) << "the close asked whether a hand runs";
  EXPECT_EQ(m_pHall->LeaveRecords().size(), 1u);
  EXPECT_EQ(m_app->m_log.size(), nLogBefore) << m_app->m_log.back();
}

// The free functions find the frame as the main window's root object.
TEST_F(GameFrameWndTest, RectanglesAndPicturesComeFromTheMainWindowsFrame) {
  EXPECT_EQ(GetCharacterImagePath(0, 2), "") << "no window, no frame";
  EXPECT_EQ(GetMainGameRect().right, 0);
  StartAndEnter();
  CGameFrame* pRoot = m_app->GetGameFrame();
  const RECT rcFrame{0, 0, 1024, 768};
  pRoot->SetRect(&rcFrame);
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(GetMainGameRect(), rcFrame)) << "without a MainGame, the frame's own";
  EXPECT_TRUE(same(GetSubSystemRect(), rcFrame));
  auto* pSubSystem = new CRecordingObject(&m_app->m_log);
  pRoot->SetSubSystem(pSubSystem);
  const RECT rcSub{700, 25, 950, 700};
  pSubSystem->SetRect(&rcSub);
  EXPECT_TRUE(same(GetSubSystemRect(), rcSub));

  const std::string strFile = platform::NativePath(m_app->GetCharacterDir(0) + "48x48.png");
  std::filesystem::create_directories(std::filesystem::path(strFile).parent_path());
  std::ofstream(strFile, std::ios::binary) << "png";
  EXPECT_EQ(GetCharacterImagePath(7, 2), "Character0Type2");
}

TEST_F(GameFrameWndTest, CloseFollowsTheTable) {
  // A looker-on leaves without asking whether a hand runs.
  StartAndEnter(true);
  m_app->GetFrameWnd()->SendMessage(WM_CLOSE);
  EXPECT_FALSE(Received(201130));
  EXPECT_TRUE(Received(201125));
  EXPECT_EQ(m_pHall->LeaveRecords().size(), 1u);
}

TEST_F(GameFrameWndTest, CloseDuringAHandWaitsForTheExitRequestOrTheServersLeave) {
  platform::FakeClock clock(100000);
  platform::ScopedClock scoped(clock);
  StartAndEnter();
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  STANDIN_ANSWER playing;
  playing.nCode = 210030;  // a hand runs
  m_server.SetAnswer(201130, playing);
  m_app->SetPlaying();
  m_app->m_data.m_dwExitRequestTick = GetTickCount() - 10000;
  m_app->m_data.m_nExitRequestCount = 2;  // no forced exit
  CRecordingFrame* pRoot = dynamic_cast<CRecordingFrame*>(m_app->GetGameFrame());
  ASSERT_NE(pRoot, nullptr);
  CRecordingObject* pSubSystem = new CRecordingObject(&m_app->m_log);
  pRoot->SetSubSystem(pSubSystem);
  ::SendMessage(hFrame, WM_CLOSE, 0, 0);
  ASSERT_EQ(pSubSystem->m_notices.size(), 1u);
  EXPECT_EQ(pSubSystem->m_notices[0], " <c=2906200>已经请求退出，请耐心等候其他玩家回应(20秒)。\r\n");
  EXPECT_FALSE(Received(201125));

  // Without a pending request the question box; a leave the server refuses
  // keeps the window with its text.
  m_app->m_data.m_dwExitRequestTick = 0;
  ::SendMessage(hFrame, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_app->m_log.back(),
            "box 游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？|" + std::to_string(pRoot->GetId()) +
                ",80000089,0|-|5|53|jqf疑问");
  STANDIN_ANSWER idle;
  idle.nCode = 10;
  m_server.SetAnswer(201130, idle);
  STANDIN_ANSWER refused;
  refused.nCode = 210086;
  m_server.SetAnswer(201125, refused);
  ::SendMessage(hFrame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hFrame));
  EXPECT_EQ(m_app->m_log.back().rfind("box 生命不息，战斗不止", 0), 0u) << m_app->m_log.back();
  EXPECT_TRUE(m_pHall->LeaveRecords().empty());

  // The hall's window gone, the watchdog ends the client within a second.
  m_bQuit = false;
  m_pHall->Quit();
  EXPECT_FALSE(PumpUntil([&] { return m_bQuit; }, 50));
  clock.Advance(1000);
  EXPECT_TRUE(PumpUntil([&] { return m_bQuit; }));
}

// A minimal HTTP server on loopback answering one request with a body.
class COneAnswer {
 public:
  explicit COneAnswer(std::string body) : m_body(std::move(body)) {
    m_hListen = BindLoopback(&m_nPort, true);
    m_thread = std::thread([this] {
      const int hClient = accept(m_hListen, nullptr, nullptr);
      if (hClient < 0) return;
      char buffer[2048];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(hClient, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard<std::mutex> guard(m_lock);
        m_request = request.substr(0, request.find("\r\n"));
      }
      const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + m_body;
      send(hClient, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(hClient);
    });
  }
  ~COneAnswer() {
    shutdown(m_hListen, SHUT_RDWR);
    m_thread.join();
    close(m_hListen);
  }
  uint16_t Port() const { return m_nPort; }
  // The request's first line; empty until it came.
  std::string Request() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_request;
  }

 private:
  std::mutex m_lock;
  std::string m_request;
  std::string m_body;
  int m_hListen = -1;
  uint16_t m_nPort = 0;
  std::thread m_thread;
};

TEST(NoticeDownloadTest, OnlyANoticeThatBeginsWithItsMarkIsWritten) {
  TempFolder folder;
  for (const std::string body : {"<NOTIFY>比赛通知", "比赛通知 <notify>"}) {
    COneAnswer server(body);
    NOTICE_JOB job;
    std::snprintf(job.szHost, sizeof job.szHost, "127.0.0.1:%u", server.Port());
    std::snprintf(job.szPath, sizeof job.szPath, "/notify/game/218.txt");
    const std::string file = folder.Path() + "/1_218.txt";
    std::snprintf(job.szLocalFile, sizeof job.szLocalFile, "%s", file.c_str());
    DownloadNotice(job);
    const bool bMarked = body[0] == '<';
    EXPECT_EQ(job.bDone, bMarked) << body;
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, bMarked ? body : "") << body;
    std::remove(file.c_str());
    EXPECT_EQ(server.Request(), "GET //notify/game/218.txt HTTP/1.1");
  }
}

// The player may be in another window when the match begins.
TEST_F(GameFrameWndTest, TheMatchBeginBringsTheWindowToTheFront) {
  m_app->m_bMatchMode = TRUE;
  StartHall();
  ASSERT_TRUE(m_app->InitInstance());
  ASSERT_TRUE(m_app->CreateMainWindow());
  ASSERT_TRUE(PumpUntil([&] { return Received(201220); })) << "no match enter request";
  const HWND hFrame = m_app->GetFrameWnd()->GetSafeHwnd();
  WNDCLASS wc{0, DefWindowProc, 0, "OtherProgram"};
  RegisterClass(&wc);
  const HWND hOther = CreateWindowEx(0, "OtherProgram", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, nullptr);
  SetFocus(hOther);
  ASSERT_EQ(GetForegroundWindow(), hOther);
  m_app->GetGameFrame()->CGameFrame::ShowMatchBegin(nullptr, 0);
  CHeadlessWindowBackend::NATIVE_STATE native;
  ASSERT_TRUE(m_backend.GetNative(hFrame, &native));
  EXPECT_EQ(native.nRaises, 2) << "once at the start, once at the begin";
  EXPECT_EQ(GetForegroundWindow(), hFrame);
  DestroyWindow(hOther);
}

// Timer 2's download: the notice goes to the SubSystem and its file is
// removed; one without its mark never shows.
TEST_F(GameFrameWndTest, AMatchNoticeReachesTheSubSystemAndItsFileGoes) {
  StartAndEnter();
  auto* pSink = new CNoticeSink;
  m_app->GetGameFrame()->SetSubSystem(pSink);
  ROOM_INFO& room = m_app->Hall().Room();
  room.nNoticeValue = 4;
  const std::string file = platform::NativePath(m_app->GetTempDir() + "4_218.txt");
  auto* pFrame = dynamic_cast<CNoticeFrameWnd*>(m_app->GetFrameWnd());
  ASSERT_NE(pFrame, nullptr);
  for (const std::string body : {"<notify>第一轮开始", "第二轮开始"}) {
    COneAnswer server(body);
    std::snprintf(room.szNoticeHost, sizeof room.szNoticeHost, "127.0.0.1:%u", server.Port());
    pFrame->StartNoticeDownload();
    EXPECT_TRUE(PumpUntil([&] { return !server.Request().empty(); })) << body;
  }
  EXPECT_TRUE(PumpUntil([&] { return !pSink->m_notices.empty(); }));
  EXPECT_EQ(pSink->m_notices, std::vector<std::string>{"<notify>第一轮开始"});
  EXPECT_FALSE(std::ifstream(file).good()) << "the notice file stayed";
}

}  // namespace
