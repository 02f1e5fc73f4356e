#include "framework/app/HallRecords.h"
#include "framework/app/HallStart.h"
#include "framework/app/KeshIni.h"
#include "platform/Profile.h"
#include "framework/app/ReplayStart.h"
#include "platform/Path.h"
#include "platform/Message.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "platform/WindowBus.h"
#include "standins/hall/StandinHall.h"
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <map>
#include <set>
#include <string>
#include <vector>

// Last: it brings Xlib, whose macros would break the headers above.
#include "tests/standins/hall/FrameClientRun.h"

namespace {

constexpr const char* KEY = kHallTestKey;

// The first leave record the hall took is, byte for byte, the one of the
// client's window with these fields (the rest zero).
::testing::AssertionResult FirstLeaveIs(const CStandinHall& hall, int32_t nUserId, int32_t nTable, int32_t nChair,
                                        int32_t nGameId, int32_t nRequiredMajor, int32_t nRequiredMinor) {
  HALL_LEAVE_RECORD expected{};
  expected.hMainWnd = static_cast<int32_t>(hall.ClientWindow());
  expected.nUserID = nUserId;
  expected.nTableNO = nTable;
  expected.nChairNO = nChair;
  expected.nRequiredMajor = nRequiredMajor;
  expected.nGameID = nGameId;
  expected.nRequiredMinor = nRequiredMinor;
  if (hall.LeaveRecords().empty()) return ::testing::AssertionFailure() << "no leave record";
  const std::vector<BYTE>& leave = hall.LeaveRecords()[0];
  if (leave.size() != sizeof expected || std::memcmp(leave.data(), &expected, sizeof expected) != 0) {
    return ::testing::AssertionFailure() << "the leave record differs";
  }
  return ::testing::AssertionSuccess();
}

// One folder for the bus, the hall's configuration and the client's log of
// this test program; the bus folder is fixed at its first use.
class HallEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvhall-XXXXXX").string();
    s_root = mkdtemp(pattern.data());
    setenv("XDG_RUNTIME_DIR", s_root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (s_root + "/config").c_str(), 1);
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(s_root, error);
  }
  static std::string s_root;
};
std::string HallEnvironment::s_root;
[[maybe_unused]] ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new HallEnvironment);

std::set<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

TEST(HallBusTest, TheHallStartsAClientAndTheyTalkOverTheBus) {
  const std::string clientLog = HallEnvironment::s_root + "/client.log";
  setenv("HALL_TEST_CLIENT_LOG", clientLog.c_str(), 1);
  setenv("HALL_TEST_SIGN_MS", "300", 1);
  HALL_SETUP setup;
  setup.keyHex = KEY;
  setup.clientPath = HALL_TEST_CLIENT;
  setup.nGameId = 218;
  setup.nUserId = 500;
  setup.nTable = 3;
  setup.nChair = 2;
  setup.gameName = "皇帝";
  setup.roomTexts = "新手|高手";
  setup.players = {{500, 2, "me"}, {501, 4, "other"}};
  setup.lookers = {{600, 2, "look"}};
  setup.signReplies = {"now", "unknown", "late"};
  std::vector<std::string> hallLog;
  CStandinHall hall(setup, [&hallLog](const std::string& line) { hallLog.push_back(line); });
  ASSERT_TRUE(hall.Create());
  EXPECT_EQ(FindWindow("GameHallFrame", nullptr), hall.Window());
  const pid_t pid = hall.LaunchClient();
  ASSERT_GT(pid, 0);
  // A failed check ends the client with the test.
  const std::unique_ptr<const pid_t, void (*)(const pid_t*)> stopClient(&pid, [](const pid_t* p) {
    if (kill(*p, SIGKILL) == 0) waitpid(*p, nullptr, 0);
  });

  const bool bLeft = PumpUntil([&] { return !hall.LeaveRecords().empty(); });
  if (!bLeft) {
    for (const std::string& line : hallLog) std::printf("hall: %s\n", line.c_str());
    for (const std::string& line : ReadLines(clientLog)) std::printf("client: %s\n", line.c_str());
  }
  ASSERT_TRUE(bLeft) << "no leave record";
  // The leave record reaches the hall byte for byte.
  EXPECT_TRUE(FirstLeaveIs(hall, 500, 3, 2, 218, 3, 7));
  EXPECT_TRUE(IsBusHandle(hall.ClientWindow()));

  ASSERT_TRUE(PumpUntil([&] { return !hall.UrlRecords().empty(); })) << "no address record";
  EXPECT_EQ(hall.UrlRecords()[0].nUserID, 500);
  EXPECT_EQ(hall.UrlRecords()[0].nValue, 5);
  EXPECT_STREQ(hall.UrlRecords()[0].szText, "http://example.invalid/page");
  for (const char* pszCommand : {"looker 601 bob", "k13", "left 501 4", "detail 501"}) {
    EXPECT_TRUE(hall.RunCommand(pszCommand)) << pszCommand;
  }
  hall.Quit();  // the client's watchdog sees the hall go and ends the client
  EXPECT_EQ(WaitChild(pid), 0);

  const std::set<std::string> lines = ReadLines(clientLog);
  for (const char* pszLine : {"start ok chair=2 players=2 lookers=1 text1=高手", "sign1=sign-1", "sign2=",
                              "sign3=", "sign reply taken=0", "leave sent=1", "address sent=1", "looker slot=1", "kind 13 dropped",
                              "player left 501 mine=1", "detail 501", "hall gone"}) {
    EXPECT_EQ(lines.count(pszLine), 1u) << pszLine;
  }
  // The late reply to the third request still found its request.
  std::ifstream in(clientLog);
  int nTaken = 0;
  for (std::string line; std::getline(in, line);) nTaken += line == "sign reply taken=1";
  EXPECT_EQ(nTaken, 2);
  EXPECT_NE(std::find(hallLog.begin(), hallLog.end(), "message 0x9105 wParam " +
                                                          std::to_string(hall.ClientWindow()) + " lParam 3"),
            hallLog.end());
}

// The line a started program saw, written by the test client in its echo
// mode; "" when it never came.
std::string EchoedLine(const std::string& path) {
  if (!PumpUntil([&] { return std::filesystem::exists(path); })) return {};
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  unsetenv("HALL_TEST_ECHO");
  return line;
}

TEST(HallBusTest, TheClientStartsItselfAgainWithTheHallsLineAsAPlayer) {
  CHallData data(1000);
  ASSERT_EQ(data.ParseCommandLine("\"218|srv|7|1073741830|9|500|3|2|1|0|name|4321|4|64|0\""), HALL_PARSE::OK);
  const std::string echo = HallEnvironment::s_root + "/relaunch.echo";
  std::filesystem::remove(echo);
  setenv("HALL_TEST_ECHO", echo.c_str(), 1);
  platform::SetModuleFileNameOverride(HALL_TEST_CLIENT);
  EXPECT_TRUE(RelaunchWithFields(data));
  platform::SetModuleFileNameOverride("");
  const std::string line = EchoedLine(echo);
  EXPECT_EQ(line, "\"218|srv|7|1073741830|9|500|3|2|0|1|name|4321|4|64|0\"");
  CHallData again(1000);
  ASSERT_EQ(again.ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  EXPECT_EQ(again.GetHallField9(), 1);
  EXPECT_FALSE(again.IsLookOn());
}

TEST(HallBusTest, TheHallOfKeshIniIsStartedWithoutArguments) {
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "ExePath", HALL_TEST_CLIENT, GetKeshIniPath().c_str()));
  EXPECT_EQ(GetHallDir(), std::filesystem::path(HALL_TEST_CLIENT).parent_path().string() + "/");
  EXPECT_EQ(GetDomainDatPath(), GetHallDir() + "Share\\advert\\domain.dat");
  const std::string echo = HallEnvironment::s_root + "/hall.echo";
  std::filesystem::remove(echo);
  setenv("HALL_TEST_ECHO", echo.c_str(), 1);
  EXPECT_TRUE(RunGameHall());
  EXPECT_EQ(EchoedLine(echo), std::string("\"") + HALL_TEST_CLIENT + "\"");
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "ExePath", nullptr, GetKeshIniPath().c_str()));
  EXPECT_FALSE(RunGameHall());  // no hall known: nothing starts
}

TEST(HallBusTest, TheReplayViewerStartsTheClientOnTheFile) {
  const std::string replay = HallEnvironment::s_root + "/my game.kvrep";
  std::ofstream(replay) << "x";
  const std::string echo = HallEnvironment::s_root + "/replay.echo";
  std::filesystem::remove(echo);
  setenv("HALL_TEST_ECHO", echo.c_str(), 1);
  HALL_SETUP setup;
  setup.clientPath = HALL_TEST_CLIENT;
  CStandinHall hall(setup, nullptr);
  const pid_t pid = hall.LaunchReplay(replay);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitChild(pid), 0);
  const std::string line = EchoedLine(echo);
  EXPECT_EQ(line, std::string("\"") + HALL_TEST_CLIENT + "\" \"" + replay + "\"");
  const REPLAY_START start = ParseReplayCommandLine(line.c_str(), HALL_TEST_CLIENT);
  EXPECT_TRUE(start.bReplayMode);
  EXPECT_EQ(start.strFile, replay);
}

LRESULT CountingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_USER + 1) {
    ++*reinterpret_cast<int*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

HWND CountingBusWindow(int* pCount) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "CountingBusWindow";
  RegisterClass(&wc);
  return CreateWindowEx(WS_EX_BUS, "CountingBusWindow", "", 0, 0, 0, 0, 0, 0, pCount);
}

// Sends one raw post packet from another process, started through the
// given wrapper (the program switching the user) when there is one.
int RawPostFrom(std::vector<std::string> args, HWND hWnd) {
  args.insert(args.end(), {HALL_TEST_CLIENT, "--raw-post", platform::BusSocketPath(hWnd), std::to_string(hWnd),
                           std::to_string(WM_USER + 1)});
  const CHILD_RESULT result = RunChild(args);
  return result.bExited ? result.nExitCode : -1;
}

TEST(HallBusTest, RefusesAPeerOfAnotherUser) {
  EXPECT_TRUE(platform::BusPeerUidAllowed(geteuid()));
  EXPECT_FALSE(platform::BusPeerUidAllowed(geteuid() + 1));
  if (geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";

  int nCount = 0;
  const HWND hWnd = CountingBusWindow(&nCount);
  ASSERT_NE(hWnd, 0u);
  // Open the way to the socket for everyone, so only the credential check
  // stands between the other user and the window.
  chmod(HallEnvironment::s_root.c_str(), 0711);
  chmod(platform::BusFolder().c_str(), 0711);
  chmod(platform::BusSocketPath(hWnd).c_str(), 0777);

  ASSERT_EQ(RawPostFrom({}, hWnd), 0);
  ASSERT_TRUE(PumpUntil([&] { return nCount == 1; }));
  // The other user connects (3 would be a refused connect); the bus then
  // drops the connection, before or after the packet is sent (4 or 0).
  const int nOther = RawPostFrom({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, hWnd);
  EXPECT_TRUE(nOther == 0 || nOther == 4) << nOther;
  ASSERT_EQ(RawPostFrom({}, hWnd), 0);  // a later post of this user still arrives, after the refused one
  ASSERT_TRUE(PumpUntil([&] { return nCount >= 2; }));
  EXPECT_EQ(nCount, 2);

  chmod(platform::BusFolder().c_str(), 0700);
  chmod(HallEnvironment::s_root.c_str(), 0700);
  DestroyWindow(hWnd);
}

// A bus window on a thread of its own that pumps only when told to.
class OwnerThread {
 public:
  explicit OwnerThread(bool bPump) {
    std::promise<HWND> made;
    m_thread = std::thread([this, bPump, &made] {
      WNDCLASS wc{};
      wc.lpfnWndProc = [](HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (nMsg != WM_COPYDATA) return DefWindowProc(hWnd, nMsg, wParam, lParam);
        const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* p = static_cast<const BYTE*>(cds.lpData);
        return static_cast<LRESULT>(cds.dwData * 1000 + cds.cbData + (cds.cbData > 0 ? p[cds.cbData - 1] : 0));
      };
      wc.lpszClassName = "OwnerThreadWindow";
      RegisterClass(&wc);
      const HWND hWnd = CreateWindowEx(WS_EX_BUS, "OwnerThreadWindow", "", 0, 0, 0, 0, 0, 0, nullptr);
      m_dwThread = GetCurrentThreadId();
      made.set_value(hWnd);
      if (!bPump) m_release.get_future().wait();
      MSG msg;
      while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
      DestroyWindow(hWnd);
    });
    m_hWnd = made.get_future().get();
  }
  ~OwnerThread() {
    Release();
    PostThreadMessage(m_dwThread, WM_QUIT, 0, 0);
    m_thread.join();
  }
  void Release() {
    if (!m_bReleased) m_release.set_value();
    m_bReleased = true;
  }
  HWND Window() const { return m_hWnd; }

 private:
  std::thread m_thread;
  std::promise<void> m_release;
  bool m_bReleased = false;
  HWND m_hWnd = 0;
  DWORD m_dwThread = 0;
};

TEST(HallBusTest, ASendCarriesTheRecordAndTheAnswer) {
  OwnerThread owner(true);
  const BYTE record[5] = {1, 2, 3, 4, 9};
  COPYDATASTRUCT cds{7, sizeof record, const_cast<BYTE*>(record)};
  LRESULT lResult = 0;
  ASSERT_TRUE(platform::BusSend(owner.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), 5000, &lResult));
  EXPECT_EQ(lResult, 7000 + 5 + 9);
  COPYDATASTRUCT tooLong{7, BUS_MAX_DATA + 1, const_cast<BYTE*>(record)};
  EXPECT_FALSE(platform::BusSend(owner.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&tooLong), 5000, &lResult));
}

TEST(HallBusTest, ASendGivesUpAfterItsTimeOut) {
  OwnerThread owner(false);  // the owner does not pump: no answer comes
  COPYDATASTRUCT cds{1, 0, nullptr};
  LRESULT lResult = 5;
  const int64_t nStart = NowMs();
  EXPECT_FALSE(platform::BusSend(owner.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), 50, &lResult));
  EXPECT_GE(NowMs() - nStart, 50);
  EXPECT_EQ(lResult, 0);
  owner.Release();  // it answers now, to a sender that has gone
}

TEST(HallBusTest, AWindowThatLeftTheBusIsNoWindow) {
  int nCount = 0;
  const HWND hWnd = CountingBusWindow(&nCount);
  ASSERT_TRUE(IsBusHandle(hWnd));
  EXPECT_TRUE(IsWindow(hWnd));
  const std::string socket = platform::BusSocketPath(hWnd);
  struct stat st {};
  EXPECT_EQ(stat(socket.c_str(), &st), 0);
  EXPECT_EQ(FindWindow("countingbuswindow", nullptr), hWnd);
  DestroyWindow(hWnd);
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_NE(stat(socket.c_str(), &st), 0);
  EXPECT_FALSE(PostMessage(hWnd, WM_USER + 1, 0, 0));
  uintptr_t dwResult = 7;
  EXPECT_EQ(SendMessageTimeout(hWnd, WM_USER + 1, 0, 0, SMTO_NORMAL, 100, &dwResult), 0);
  EXPECT_EQ(dwResult, 0u);
  EXPECT_EQ(platform::BusFindWindow("CountingBusWindow"), 0u);
}

// The whole client over real processes: the hall starts it, it connects
// to the stand-in server, passes the version check, shows its frame on an
// X display with the table frame's decoration over the whole work area,
// enters the table, takes a push (which it turns into a message to the
// hall) and, closed by the frame's close button, leaves the table and sends
// the hall its leave record.
TEST(HallBusTest, TheHallStartsTheFrameClientWhichPlaysAndLeavesInOrder) {
  FrameClientRun run;
  ASSERT_TRUE(run.Start({{700, 1, "me"}, {701, 3, "other"}}));
  CStandinServer& server = run.m_server;
  CStandinHall& hall = *run.m_pHall;
  const std::vector<std::string>& hallLog = run.m_hallLog;
  EXPECT_TRUE(Received(server, 201001)) << "no version check";
  EXPECT_NE(hall.ClientWindow(), 0u);

  // The frame fills the screen's corner with the table colour and writes
  // the game's name and its state at the top left.
  const RECT rcFrame{0, 0, 1024, 768};
  const RECT rcText{40, 40, 600, 100};
  ASSERT_TRUE(PumpUntil([&] {
    return CountPixels(ScreenPixels(rcFrame), 0x1F6B2E) > 1024 * 768 / 2 &&
           ScreenPixels(rcText).size() - CountPixels(ScreenPixels(rcText), 0x1F6B2E) > 200;
  })) << "the frame is not on the screen: " << ColourSummary(ScreenPixels(rcFrame));

  const std::string hallNotice = "message 0x9107";
  EXPECT_EQ(server.Push(211025, std::vector<uint8_t>(8, 0)), 1);
  EXPECT_TRUE(PumpUntil([&] {
    return std::any_of(hallLog.begin(), hallLog.end(),
                       [&](const std::string& line) { return line.rfind(hallNotice, 0) == 0; });
  })) << "the push did not reach the client";

  // The decoration: the skin's top bar across the whole 1280-pixel screen
  // (the work area) and a border down each side, none in the table colour.
  const RECT rcTop{0, 0, 1280, 24};
  const RECT rcLeft{0, 100, 3, 700};
  const RECT rcRight{1277, 100, 1280, 700};
  ASSERT_TRUE(PumpUntil([&] {
    return CountPixels(ScreenPixels(rcTop), 0x1F6B2E) == 0 && CountPixels(ScreenPixels(rcLeft), 0x1F6B2E) == 0 &&
           CountPixels(ScreenPixels(rcRight), 0x1F6B2E) == 0;
  })) << "no decoration: " << ColourSummary(ScreenPixels(rcTop));
  if (const char* pszShot = getenv("KV_E2E_SCREENSHOT")) SaveScreen(RECT{0, 0, 1280, 1024}, pszShot);

  // The close button, the rightmost on the 28-pixel bar, 26 pixels wide.
  ASSERT_TRUE(ClickScreen(1280 - 13 - 4, 14));
  const bool bLeft = PumpUntil([&] { return !hall.LeaveRecords().empty(); });
  if (!bLeft) run.DumpHall();
  ASSERT_TRUE(bLeft) << "no leave record";
  EXPECT_TRUE(Received(server, 201125)) << "no leave request";
  EXPECT_TRUE(FirstLeaveIs(hall, 700, 6, 1, 218, 0, 0));
  EXPECT_EQ(WaitChild(run.m_pid), 0);
}

// Types ASCII text into the window under the pointer with the X server's
// keyboard. There is no window manager to give that window the focus, and
// SDL takes keys only in a window that got it, so the test gives it.
bool TypeText(const char* pszText) {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return false;
  Window root = 0, child = 0;
  int nRootX = 0, nRootY = 0, nX = 0, nY = 0;
  unsigned nMask = 0;
  XQueryPointer(pDisplay, DefaultRootWindow(pDisplay), &root, &child, &nRootX, &nRootY, &nX, &nY, &nMask);
  if (child != 0) XSetInputFocus(pDisplay, child, RevertToParent, CurrentTime);
  for (const char* p = pszText; *p != '\0'; ++p) {
    const char szKey[2] = {*p, '\0'};
    const KeyCode code = XKeysymToKeycode(pDisplay, XStringToKeysym(szKey));
    if (code == 0) {
      XCloseDisplay(pDisplay);
      return false;
    }
    XTestFakeKeyEvent(pDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(pDisplay, code, False, CurrentTime);
  }
  XSync(pDisplay, False);
  XCloseDisplay(pDisplay);
  return true;
}

// How many pixels of the area differ from the same place one step of
// (dx, dy) away: a row of the user list against an empty row.
size_t DifferingPixels(const RECT& rc, int dx, int dy) {
  const std::vector<uint32_t> a = ScreenPixels(rc);
  const std::vector<uint32_t> b = ScreenPixels(RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy});
  if (a.size() != b.size()) return 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::string ReceivedIds(CStandinServer& server) {
  std::string ids;
  for (const STANDIN_RECEIVED& request : server.Received()) {
    ids += std::to_string(request.nId) + "/" + std::to_string(request.data.size()) + " ";
  }
  return ids;
}

bool HasChatFrom(CStandinServer& server, int32_t nId, const char* pszText) {
  for (const STANDIN_RECEIVED& request : server.Received()) {
    if (request.nId == nId && request.data.size() == 128 &&
        std::strcmp(reinterpret_cast<const char*>(request.data.data()) + 48, pszText) == 0) {
      return true;
    }
  }
  return false;
}

// The table frame with its side panel over real processes: the hall's
// players and looker-on are listed, a line typed into the input bar goes to
// the server and comes back through its relay into the chat box, and the
// close button leaves the table.
TEST(HallBusTest, TheFrameClientShowsTheSidePanelWhereTheTableIsListedAndChatsThroughTheServer) {
  FrameClientRun run;
  ASSERT_TRUE(run.Start({{700, 1, "me"}, {701, 3, "other"}}, {{702, 3, "watcher"}}));
  CStandinServer& server = run.m_server;
  CStandinHall& hall = *run.m_pHall;

  // The fitted frame on the 1280-pixel work area: the side panel is 282
  // pixels wide, 4 from the right edge, from 25 down to 4 above the bottom.
  // Down it: the advert bar (28 + 5 x 26 + 22 + 14 + 1 = 195 pixels), the
  // user list (a 22-pixel header, then rows of 32), the chat box and the
  // input bar with the edit box and the send button at the bottom.
  const RECT rcPanel{994, 25, 1276, 1020};
  constexpr int kFirstRow = 25 + 195 + 22;
  constexpr int kRow = 32;
  const auto row = [](int i) { return RECT{1000, kFirstRow + i * kRow + 4, 1130, kFirstRow + (i + 1) * kRow - 4}; };
  // The rows' backgrounds alternate, so a row is compared with an empty one
  // two or four below: three rows (me, the other player, the looker-on)
  // show something, the fourth is like the sixth.
  const auto listed = [&] {
    for (int i = 0; i < 3; ++i) {
      if (DifferingPixels(row(i), 0, (i % 2 != 0 ? 3 - i : 4 - i) * kRow) < 20) return false;
    }
    return DifferingPixels(row(3), 0, 2 * kRow) == 0;
  };
  const bool bShown = PumpUntil([&] {
    return CountPixels(ScreenPixels(RECT{0, 0, 900, 700}), 0x1F6B2E) > 900 * 700 / 2 &&
           CountPixels(ScreenPixels(rcPanel), 0x1F6B2E) == 0 && listed();
  });
  if (const char* pszShot = getenv("KV_E2E_SIDE_SHOT")) SaveScreen(RECT{0, 0, 1280, 1024}, pszShot);
  ASSERT_TRUE(bShown) << "no side panel with three rows: " << ColourSummary(ScreenPixels(rcPanel));
  // The advert bar's two tabs at its top left, laid out before the list was
  // filled (the strip beyond them is plain).
  EXPECT_GT(DifferingPixels(RECT{996, 30, 1100, 52}, 170, 0), 500u) << "the advert bar's tabs are not on the screen";

  // A line typed into the edit box and sent: the server takes it as 201211
  // and relays it to the table as 201210; only then is it in the chat box,
  // below the two welcome lines.
  const RECT rcChat{1000, 486, 1270, 560};
  const std::vector<uint32_t> chatBefore = ScreenPixels(rcChat);
  ASSERT_TRUE(ClickScreen(1097, 1000));
  ASSERT_TRUE(TypeText("hello"));
  ASSERT_TRUE(ClickScreen(1241, 1000));
  ASSERT_TRUE(PumpUntil([&] { return HasChatFrom(server, 201211, "hello"); }))
      << "the chat line did not reach the server: " << ReceivedIds(server);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(rcChat) != chatBefore; }))
      << "the relayed line is not in the chat box";
  if (const char* pszShot = getenv("KV_E2E_CHAT_SHOT")) SaveScreen(RECT{0, 0, 1280, 1024}, pszShot);

  // The close button leaves the table through the server; the hall takes
  // the leave record.
  ASSERT_TRUE(ClickScreen(1280 - 13 - 4, 14));
  ASSERT_TRUE(PumpUntil([&] { return !hall.LeaveRecords().empty(); })) << "no leave record";
  EXPECT_TRUE(Received(server, 201125)) << "no leave request";
  EXPECT_TRUE(FirstLeaveIs(hall, 700, 6, 1, 218, 0, 0));
  EXPECT_EQ(WaitChild(run.m_pid), 0);
}

}  // namespace
