/*
 * Checks the application's settings, file paths, status texts, scene forwarders and mode flags.
 * Skin and match settings come from ini files in a temporary folder, written before the app is
 * built. Calls for the screen travel from the app through its frame to the main game, the
 * subsystem or a bar, where recording objects log them in order; status texts go to a
 * communication thread instead. One scene test reaches the frame through an engine window on a
 * headless backend, while the fixture sets it directly. The mode tests write room, match or exit
 * data and ask the app's yes-or-no methods.
 */
#include "AppKit.h"

#include "engine/core/LumoraWnd.h"
#include "engine/core/PaintBatch.h"
#include "framework/app/KeshIni.h"
#include "platform/Profile.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/support/FakeModule.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

// stat follows symbolic links and fails for a missing path, which counts as not being a folder.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(GameWinAppSettingsTest, SkinColoursComeFromTheSkinIniTheGameIniNames) {
  struct CASE {
    const char* pszName;
    std::string strGameIni;  // "" for none
    bool bDefaultSkin;       // skins/skin.ini exists
    bool bMatch;
    COLORREF crAdvHeader;
    COLORREF crTitleText;
    bool bSkinPath;
  };
  // COLORREF keeps red in the lowest byte, so 1 2 3 reads as 0x030201 and 255 0 0 as 0x0000FF.
  const std::string strSkin = "[CommColors]\r\nAdvHeader=1 2 3\r\nTitleText=255 0 0\r\n";
  const CASE cases[] = {
      {"no ini at all", "", false, false, 0x355808, 0, false},
      {"skin named by the game ini", "[Test]\r\nIsMatch=1\r\n[SKIN]\r\nPath=%s/myskin.ini\r\n", false, true, 0x030201,
       0x0000FF, true},
      {"a folder in place of the skin", "[SKIN]\r\nPath=%s/skins\r\n", false, false, 0x355808, 0, false},
      {"a missing skin falls back to skins/skin.ini", "[SKIN]\r\nPath=%s/none.ini\r\n", true, false, 0x030201,
       0x0000FF, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszName);
    TempFolder folder;
    // Two cases need this folder: one names it in place of a skin file, the other keeps the
    // default skin.ini in it.
    mkdir(folder.File("skins").c_str(), 0700);
    folder.Write("myskin.ini", strSkin);
    if (c.bDefaultSkin) folder.Write("skins/skin.ini", strSkin);
    if (!c.strGameIni.empty()) {
      char szIni[512];
      // Puts the temporary folder's path in place of the %s. A case text that is not empty must
      // contain exactly one, as the call passes a single argument.
      std::snprintf(szIni, sizeof szIni, c.strGameIni.c_str(), folder.Path().c_str());
      folder.Write("velt.ini", szIni);
    }
    CTestApp app;
    EXPECT_EQ(app.IsMatch(), c.bMatch ? TRUE : FALSE);
    EXPECT_EQ(app.GetAdvHeaderColor(), c.crAdvHeader);
    EXPECT_EQ(app.GetTitleTextColor(), c.crTitleText);
    // The skin sets only two colours. The ones checked from here on keep their defaults whether or
    // not a skin was found.
    EXPECT_EQ(app.GetAdvTextColor(), 0u);
    EXPECT_EQ(app.GetAdvBkColor(), 0xE5F1E1u);
    EXPECT_EQ(app.GetAdvGridColor(), 0xD9E6D8u);
    EXPECT_EQ(app.GetPlayerViewHeaderColor(), 0u);
    EXPECT_EQ(app.GetPlayerViewTextColor(), 0u);
    EXPECT_EQ(!app.GetSkinIniPath().empty(), c.bSkinPath);
  }
}

TEST(GameWinAppSettingsTest, PathsLieBesideTheProgramAndTheHall) {
  TempFolder folder;
  // The variable applies to the whole process, so it is removed again at the end; left set, it
  // would go on affecting later tests.
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  const std::string strHall = folder.Path() + "/hall/";
  // The hall's folder is derived from this program path: the part up to the last slash is where
  // its files are expected, and GameHall leads to GameHall.ini.
  WritePrivateProfileString("SYSTEM", "ExePath", (strHall + "GameHall").c_str(), GetKeshIniPath().c_str());
  folder.Write("velt.ini", "[ADVERT]\r\nPay=  http://pay.example/x  \r\n");
  {
    CTestApp app;
    // Quotes around the whole command line are accepted. Room 7 returns in the advert address and
    // user 4321 in the name of the data file.
    ASSERT_EQ(app.Hall().ParseCommandLine("\"7|127.0.0.1|0|0|0|4321|3|2|0\""), HALL_PARSE::OK);
    std::snprintf(app.Hall().Room().szAdvertHost, sizeof app.Hall().Room().szAdvertHost, "ads.example");

    EXPECT_EQ(app.GetExeDir(), folder.Path() + "/");
    EXPECT_EQ(app.GetGameIniPath(), folder.Path() + "/velt.ini");
    EXPECT_EQ(app.GetHallIniPath(), strHall + "GameHall.ini");
    EXPECT_EQ(app.GetUserDataFile(), strHall + "users\\4321.dat");
    EXPECT_EQ(app.GetPortraitDir(), strHall + "Share\\Image\\portrait\\");
    EXPECT_EQ(app.GetCharacterDir(12), strHall + "Share\\Image\\Character\\12\\");
    EXPECT_FALSE(IsFolder(folder.File("temp")));
    // Asking for the path creates the folder, which is why the check just before this call must
    // still find none.
    EXPECT_EQ(app.GetTempDir(), folder.Path() + "/temp\\");
    EXPECT_TRUE(IsFolder(folder.File("temp")));
    EXPECT_EQ(app.GetPayUrl(), "http://pay.example/x");
    // Without a WWW3 entry the address is built from the room's advert host and the room number.
    EXPECT_EQ(app.GetAdvertUrl(), "http://ads.example/advert/window/7/jq.htm");
    // The file changes under the running app. The next calls find WWW3 and no longer find Pay, so
    // the addresses are not remembered from the earlier calls.
    folder.Write("velt.ini", "[ADVERT]\r\nWWW3= http://www3.example/a \r\n");
    EXPECT_EQ(app.GetAdvertUrl(), "http://www3.example/a");
    EXPECT_EQ(app.GetPayUrl(), "");
  }
  unsetenv("XDG_CONFIG_HOME");
}

TEST(GameWinAppStatusTest, StatusTextsReachTheCommunicationThreadAsCopiesOrHide) {
  TempFolder folder;
  CTestApp app;
  app.ShowStatusText("nobody listens", TRUE);  // no thread yet: nothing happens

  // The thread object deletes itself when it ends, so the lock, the list and the end signal are
  // copied out before it starts. The test itself does not use pThread after the quit message.
  auto* pThread = new CRecordingCommThread;
  const auto pLock = pThread->m_pLock;
  const auto pSeen = pThread->m_pSeen;
  const auto pEnd = pThread->GetEndSignal();
  ASSERT_TRUE(pThread->CreateThread());
  CGameWinApp::SetCommThread(pThread);
  {
    std::string strText = "正在连接游戏服务器......";
    app.ShowStatusText(strText.c_str(), TRUE);
    strText.assign(strText.size(), 'x');  // the thread got its own copy
  }
  app.ShowStatusText("shown text is ignored", FALSE);
  app.ShowStatusTextFor("for three seconds", 3);
  app.ShowTextAndClose("bye");
  // This is queued behind the texts, so they are handled before the thread stops. The wait below
  // gives up after 5000 milliseconds.
  pThread->PostThreadMessage(WM_COMM_QUIT, 0, 0);
  ASSERT_TRUE(pEnd->Wait(5000));
  app.ShowStatusText("after the end", TRUE);  // the thread deleted itself: the copy is freed, not lost
  // The pointer is static and not tied to one app object; left set, it would lead later tests to
  // the deleted thread.
  CGameWinApp::SetCommThread(nullptr);

  std::lock_guard<std::mutex> guard(*pLock);
  // The number after the bar is the display time, 3 for ShowStatusTextFor and 0 otherwise. FALSE
  // sends a hide without the text, and ShowTextAndClose sends its text followed by a hide.
  EXPECT_EQ(*pSeen, (std::vector<std::string>{"正在连接游戏服务器......|0", "<hide>|0", "for three seconds|3",
                                              "bye|0", "<hide>|0"}));
  EXPECT_EQ(app.m_waits, std::vector<int>{5});
}

TEST(GameWinAppSceneTest, BeforeTheWindowTheSceneAccessorsAreNullAndTheForwardersDoNothing) {
  TempFolder folder;
  CTestApp app;
  EXPECT_EQ(app.GetGameFrame(), nullptr);
  EXPECT_EQ(app.GetMainGame(), nullptr);
  EXPECT_EQ(app.GetSubSystem(), nullptr);
  // With no frame to ask, the box answers 0 instead of a button. The results of the calls below
  // are not checked: what matters is that they return without reaching for a scene.
  EXPECT_EQ(app.ShowMessageBox("text", nullptr, nullptr, 10, 0, nullptr), 0);
  app.ShowQuitMessageBox("text", 10, 0, nullptr);
  app.ShowMessageBoxEx("text", "link", 1, 60, 1, nullptr, "a", "b");
  app.AddChatNotice("notice");
  app.ShowAdvertBar();
  app.RefreshUserList();
  app.OnEnterReplyA(nullptr, 0);
  app.OnMatchEnd(nullptr, 0);
  app.SortMatchScores();
}

// A paint module that drops the batches it is sent.
class CDroppingPaint : public FakeModule {
 public:
  CDroppingPaint() : FakeModule(MODULE_ID_PAINT) {}
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    // The receiver of a batch owns it, so even a module that draws nothing has to free it.
    if (nMsg == MM_PAINT_BATCH) FreePaintBatch(static_cast<PAINT_BATCH*>(pParam1));
    return FakeModule::OnMessage(nMsg, pParam1, nParam2);
  }
};

// The object module and a paint module that draws nothing: enough for the
// engine window to take its root object.
class CRootOnlyModules : public IEngineModuleFactory {
 public:
  // Any other module id gets null, so the window has to start with these two alone.
  std::unique_ptr<IModule> CreateModule(int nId) override {
    if (nId == MODULE_ID_OBJECT) return std::make_unique<ObjectModule>();
    if (nId == MODULE_ID_PAINT) return std::make_unique<CDroppingPaint>();
    return nullptr;
  }
  void CreateBackBuffer(IModule*, int, int) override {}
};

TEST(GameWinAppSceneTest, OnceTheWindowHasItsRootTheAccessorsFindTheFrameAndItsChildren) {
  TempFolder folder;
  // The fake clock and the headless backend are in place before the window is created and, being
  // declared earlier, outlive it.
  platform::FakeClock clock{1000};
  platform::ScopedClock scopedClock{clock};
  CHeadlessWindowBackend backend;
  platform::ScopedWindowBackend scopedBackend{backend};
  CRootOnlyModules modules;
  CTestApp app;  // no frame override: the real path through the main window
  CallLog log;
  auto pWnd = std::make_unique<CLumoraWnd>(modules);
  ASSERT_TRUE(pWnd->Create("velt", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 640, 480}, nullptr));
  app.m_pMainWnd = pWnd.get();
  EXPECT_EQ(app.GetGameFrame(), nullptr);  // the window has no root yet

  auto* pFrame = new CRecordingFrame(&log);
  // The frame becomes the window's root object here, which is what GetGameFrame was lacking above.
  ASSERT_NE(pWnd->InitEngine(pFrame, nullptr), 0u);
  auto* pMainGame = new CRecordingObject(&log);
  pFrame->SetMainGame(pMainGame);
  auto* pSubSystem = new CRecordingObject(&log);
  pFrame->SetSubSystem(pSubSystem);
  EXPECT_EQ(app.GetGameFrame(), pFrame);
  EXPECT_EQ(app.GetMainGame(), pMainGame);
  EXPECT_EQ(app.GetSubSystem(), pSubSystem);
  // The 7 comes back from the recording frame. In its log entry a dash stands for a null argument.
  EXPECT_EQ(app.ShowMessageBox("hi", nullptr, nullptr, 0, 0, nullptr), 7);
  app.OnEnterReplyA(nullptr, 0);
  EXPECT_EQ(log, (CallLog{"box hi|-|-|0|0|-", "MainGame 80000011", "SubSystem 80000011"}));

  // The text that closes the client: after its pause, WM_CLOSE to the window.
  app.ShowTextAndClose("服务器已关闭");
  EXPECT_EQ(app.m_waits, std::vector<int>{5});
  MSG msg;
  // The close request is found in the message queue, so ShowTextAndClose only posts it and the
  // window does not close inside that call.
  EXPECT_TRUE(PeekMessage(&msg, pWnd->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
  app.m_pMainWnd = nullptr;
}

class GameWinAppWithScene : public ::testing::Test {
 protected:
  // Setting the frame directly bypasses the main window. No command line is parsed here, so a test
  // that depends on the own chair has to parse one.
  GameWinAppWithScene() { m_app.m_pFrame = m_scene.m_pFrame; }
  TempFolder m_folder;
  SceneFixture m_scene;
  CTestApp m_app;
  CallLog& m_log = m_scene.m_log;
};

TEST_F(GameWinAppWithScene, ForwardersHandTheirArgumentsToTheSceneRootUnchanged) {
  // The event is logged as 5,80000089,3. The styles passed in hexadecimal appear in decimal: 0x35
  // as 53 and 0x31 as 49.
  const ENGINE_EVENT ok(5, 80000089, nullptr, 3);
  EXPECT_EQ(m_app.ShowMessageBox("确定?", &ok, nullptr, 10, 0x35, "jqf财神"), 7);
  m_app.ShowQuitMessageBox("bye", 30, 0x31, "jqf大哭");
  m_app.ShowMessageBoxEx("成绩", "http://score.example", 1, 60, 1, nullptr, "查看成绩", "退出");
  EXPECT_EQ(m_log, (CallLog{"box 确定?|5,80000089,3|-|10|53|jqf财神", "quit bye|30|49|jqf大哭",
                            "boxex 成绩|http://score.example|1|60|1|-|查看成绩|退出"}));
}

TEST_F(GameWinAppWithScene, EventsReachTheSubSystemAndItsNamedBars) {
  // The notice arrives at the subsystem as an event along with its text; the three calls after it
  // go to the advert bar and the user list bar.
  m_app.AddChatNotice(" <z=kv系统通知>hello");
  m_app.ShowAdvertBar();
  m_app.RefreshUserList();
  m_app.ResetUserList();
  EXPECT_EQ(m_log, (CallLog{"SubSystem 80000057", "AdvertBar 80000054", "UserListBar 80000055",
                            "UserListBar 80000056"}));
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices, std::vector<std::string>{" <z=kv系统通知>hello"});
}

TEST_F(GameWinAppWithScene, EnterRepliesSeatMeOnChairZeroAndRelayToBothRoots) {
  // The chair starts at -1, so the 0 seen after the first reply must have been set by that reply.
  ASSERT_EQ(m_app.Hall().ParseCommandLine("1|h|0|0|0|9|3|-1|0"), HALL_PARSE::OK);
  m_app.OnEnterReplyA(nullptr, 0);
  EXPECT_EQ(m_app.GetMyChairNo(), 0);
  EXPECT_FALSE(m_app.IsPlaying());
  m_app.OnEnterReplyB(nullptr, 0);
  EXPECT_TRUE(m_app.IsPlaying());
  // Cleared so that the TRUE after reply C cannot be left over from reply B. Reply A, by contrast,
  // leaves the playing state off.
  m_app.ClearPlaying();
  m_app.OnEnterReplyC(nullptr, 0);
  EXPECT_TRUE(m_app.IsPlaying());
  m_app.OnMatchEnd("x", 2);
  EXPECT_EQ(m_log, (CallLog{"MainGame 80000011", "SubSystem 80000011", "MainGame 80000012", "SubSystem 80000012",
                            "MainGame 80000013", "SubSystem 80000013", "ShowMatchEnd 2"}));
}

TEST_F(GameWinAppWithScene, SilverLimitRepliesOfferTheSafeBoxOnlyInRoomsThatHaveIt) {
  // The reply holds 300 silver against a limit of 1000. Both checks take its arrival as the
  // verdict and do not compare the amounts: even the maximum check reports too much silver for
  // 300.
  const SILVER_LIMIT_REPLY reply{{}, 300, 1000};
  m_app.CheckRoomMinSilver(&reply, sizeof reply);
  m_app.CheckRoomMaxSilver(&reply, sizeof reply);
  m_app.CheckRoomMinSilver(&reply, sizeof reply - 1);  // short: nothing
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  // With the silver room type and this option together, the quit message turns into a box that
  // offers a transfer and states the difference: 1000 - 300 = 700 here, 5000 - 1000 = 4000 for the
  // reply below.
  m_app.Hall().Room().dwOptions = ROOM_OPTION_1000000;
  m_app.CheckRoomMinSilver(&reply, sizeof reply);
  const SILVER_LIMIT_REPLY rich{{}, 5000, 1000};
  m_app.CheckRoomMaxSilver(&rich, sizeof rich);

  // The box's confirming event is addressed to the input bar by id, so the id is looked up instead
  // of being written into the expected text.
  const std::string strBar = std::to_string(m_scene.m_pScene->FindByName("InputBar")->GetId());
  EXPECT_EQ(m_log, (CallLog{
                       "quit 对不起，您的银子不够啦！|10|48|jqf没钱",
                       "quit 客官，您的银子也太多了，快去存起来吧！|10|48|jqf财神",
                       "box 本房间最少需携带银子1000两\r\n您只携带了300两\r\n仍少了700两,是否从保险箱划银？|" + strBar +
                           ",80000081,0,p1000|-|10|53|jqf财神",
                       "box 本房间最多可携带银子1000两\r\n您携带了5000两\r\n仍超了4000两,是否将银子存入保险箱？|" +
                           strBar + ",80000081,0,p1000|-|10|53|jqf财神",
                   }));
}

TEST_F(GameWinAppWithScene, ReliefFailuresBecomeChatNoticesAndAClaimABox) {
  // Success adds no notice, and the text that comes with it is ignored.
  m_app.OnReliefConfig(TRUE, "ignored");
  // An empty text is replaced by a fixed message, as is the null one of the failed claim below,
  // while a text that is given is shown as it is.
  m_app.OnReliefConfig(FALSE, "");
  m_app.OnReliefConfig(FALSE, "活动已结束");
  m_app.OnReliefClaimed(FALSE, nullptr, 0);
  m_app.OnReliefClaimed(TRUE, "", 2000);
  EXPECT_EQ(m_scene.m_pSubSystem->m_notices,
            (std::vector<std::string>{" <z=kv系统通知> <c=255>获取低保活动配置失败!\r\n",
                                      " <z=kv系统通知> <c=255>活动已结束\r\n",
                                      " <z=kv系统通知> <c=255>领取银子失败!\r\n"}));
  EXPECT_EQ(m_log.back(), "box 已赠送银子2000两到游戏中!|-|-|10|52|jqf财神");
}

TEST(GameWinAppModesTest, ReplayModeSetsLocalModeButClearingItLeavesLocalMode) {
  TempFolder folder;
  CTestApp app;
  app.SetReplayMode(TRUE);
  EXPECT_TRUE(app.IsReplayMode());
  EXPECT_TRUE(app.IsLocalMode());
  // IsLocalMode stays TRUE after this, so code that tests it cannot conclude that a replay is
  // still running.
  app.SetReplayMode(FALSE);
  EXPECT_FALSE(app.IsReplayMode());
  EXPECT_TRUE(app.IsLocalMode());
}

TEST(GameWinAppModesTest, RoomBitsAndMatchPhases) {
  TempFolder folder;
  CTestApp app;
  ROOM_INFO& room = app.Hall().Room();
  // A row ties a field and a bit to the method that must read them; the member pointers let one
  // loop serve both room fields.
  struct CASE {
    DWORD ROOM_INFO::*pField;
    DWORD dwBit;
    BOOL (CGameWinApp::*pTest)() const;
  };
  const CASE cases[] = {
      {&ROOM_INFO::dwType, 0x4, &CGameWinApp::IsSilverRoom},
      {&ROOM_INFO::dwType, 0x4000, &CGameWinApp::IsNoLeaveRoom},
      {&ROOM_INFO::dwOptions, 0x2, &CGameWinApp::IsRandomSeatRoom},
      {&ROOM_INFO::dwOptions, 0x8, &CGameWinApp::IsTableNoHidden},
      {&ROOM_INFO::dwOptions, 0x40, &CGameWinApp::IsRoomOptionBit6},
      {&ROOM_INFO::dwOptions, 0x80, &CGameWinApp::IsRoomOptionBit7},
  };
  for (const CASE& c : cases) {
    // First the tested bit alone is missing, then it alone is set, so a method that looks at a
    // neighbouring bit fails in one step or the other.
    room.*c.pField = ~c.dwBit;
    EXPECT_FALSE((app.*c.pTest)()) << std::hex << c.dwBit;
    room.*c.pField = c.dwBit;
    EXPECT_TRUE((app.*c.pTest)()) << std::hex << c.dwBit;
  }
  // 0x20000 is bit 17 and 0x40000 is bit 18.
  room.dwGameOptions = 0x20000;
  EXPECT_TRUE(app.IsGameOption17());
  EXPECT_FALSE(app.IsGameOption18());
  room.dwGameOptions = 0x40000;
  EXPECT_TRUE(app.IsGameOption18());

  // The rows sit on both sides of the limits 500 and 600. At 600 the match is over but still
  // counts as started, so the two answers do not exclude each other.
  const struct {
    int32_t nPhase;
    BOOL bBefore, bStarted, bOver;
  } phases[] = {{0, 1, 0, 0}, {499, 1, 0, 0}, {500, 0, 1, 0}, {599, 0, 1, 0}, {600, 0, 1, 1}};
  for (const auto& p : phases) {
    app.GetMatchState().nPhase = p.nPhase;
    EXPECT_EQ(app.IsMatchBeforeStart(), p.bBefore) << p.nPhase;
    EXPECT_EQ(app.IsMatchStarted(), p.bStarted) << p.nPhase;
    EXPECT_EQ(app.IsMatchOver(), p.bOver) << p.nPhase;
  }
}

TEST(GameWinAppModesTest, ForcedExitAndTheSafeBoxRoom) {
  TempFolder folder;
  CTestApp app;
  EXPECT_TRUE(app.CanForceExit());
  app.m_data.m_nExitRequestCount = 2;
  EXPECT_FALSE(app.CanForceExit());
  // Reset clears the count of 2 that blocked the exit, so the next refusal has to come from the
  // random-seat option.
  app.m_data.Reset();
  app.Hall().Room().dwOptions = ROOM_OPTION_RANDOM_SEAT;
  EXPECT_FALSE(app.CanForceExit());

  app.Hall().Room().dwOptions = ROOM_OPTION_1000000;
  EXPECT_FALSE(app.IsOption1000000Room());  // not a silver room
  app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  EXPECT_TRUE(app.IsOption1000000Room());
  // The last field, 1 instead of 0, makes the user a looker-on, and for one the answer is FALSE.
  ASSERT_EQ(app.Hall().ParseCommandLine("1|h|0|0|0|9|3|2|1"), HALL_PARSE::OK);
  EXPECT_FALSE(app.IsOption1000000Room());  // looking on
}

}  // namespace
