/*
 * Sends the side panel the events that end in a chat line, a link, a screenshot or a changed bar,
 * and checks what comes out. Build makes a recording panel, which copies each EV_CHAT_NOTICE text
 * into m_notices before the base class handles it; tests compare those texts, or the chat's
 * contents where a line takes another way. Room options, match mode and pictures are set before
 * Build when they decide which parts exist. The last tests look at bar layout with pictures
 * missing or present.
 */
#include "engine/controls/LinkObject.h"
#include "engine/controls/NumberObject.h"
#include "engine/core/EngineEvent.h"
#include "framework/app/GameDataBase.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/panels/PopupMenu.h"
#include "framework/panels/SystemInputBar.h"
#include "framework/panels/SystemMatchListBar.h"
#include "framework/panels/SystemOperateBar.h"
#include "framework/panels/SystemUserListBar.h"
#include "framework/panels/UserListBlock.h"
#include "framework/app/KeshIni.h"
#include "platform/Profile.h"
#include "standins/hall/StandinHall.h"
#include "tests/framework/panels/SubSystemKit.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SubSystemNoticesTest : public SubSystemKit {
 protected:
  // The address of the first link in the chat; "" without one.
  std::string FirstLink() {
    CChatTextView& view = *m_pPanel->GetChatBox()->GetView();
    for (TEXT_NODE* p = view.GetHead(); p != nullptr; p = p->next) {
      // A node without a link gives no CLinkObject, so the cast yields null and the walk goes on.
      // Build must have run, as m_pPanel is null before it.
      if (auto* pLink = dynamic_cast<CLinkObject*>(view.FindLinkObject(p))) return pLink->GetUrl();
    }
    return "";
  }
};

class CBaseSilverData : public CGameDataBase {
 public:
  int GetBaseSilver() override { return m_nBase; }
  int m_nBase = 0;
};

// The advice address as the complaint button builds it.
class CAdvicePanel : public CSubSystem {
 public:
  using CSubSystem::AdviceUrl;
};

TEST_F(SubSystemNoticesTest, TheScreenshotGoesIntoTheTempFolderAndTheLineLinksToIt) {
  // The screenshot needs a display to read, so a virtual one is started and named in the display
  // variable before the event goes out.
  CVirtualDisplay display;
  ASSERT_TRUE(display.Start(32, 24, 24));
  const CScopedDisplayVariable variable(display.Name().c_str());
  const TempFolder folder;  // the executable's folder
  Build();
  Send(SS_EV_SCREENSHOT);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("temp"))) {
    files.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].rfind("panels_11_", 0), 0u) << files[0];
  EXPECT_EQ(files[0].substr(files[0].size() - 4), ".jpg");
  ASSERT_EQ(m_pPanel->m_notices.size(), 1u);
  const std::string strFolder = folder.Path() + "/temp\\";
  EXPECT_EQ(m_pPanel->m_notices[0],
            " <z=kv系统通知><c=255> 游戏截图已保存到<url_text=" + strFolder + ",临时目录><c=255>\r\n");
  EXPECT_NE(ChatText().find("游戏截图已保存到临时目录"), std::string::npos) << ChatText();
  EXPECT_EQ(FirstLink(), strFolder);
}

TEST_F(SubSystemNoticesTest, TheAdviceAddressTakesItsHostFromTheSettingElseTheRoom) {
  const TempFolder folder;
  std::strcpy(m_app.Hall().Room().szAdvertHost, "ad.example");
  CAdvicePanel panel;
  const std::string strQuery = "/advice.aspx?gameid=" + std::to_string(m_app.GetGameId());
  EXPECT_EQ(panel.AdviceUrl(), "http://ad.example" + strQuery);
  // The same panel gives the new host on its next call, so the setting is read each time and not
  // kept.
  WritePrivateProfileString("ADVERT", "AdviceHost", "advice.example", m_app.GetGameIniPath().c_str());
  EXPECT_EQ(panel.AdviceUrl(), "http://advice.example" + strQuery);
}

TEST_F(SubSystemNoticesTest, TheComplaintButtonHandsTheAdvicePageToTheHall) {
  const TempFolder config;
  const CScopedVariable home("XDG_CONFIG_HOME", config.Path().c_str());  // kesh.ini goes there
  static const TempFolder s_bus;  // the bus keeps its folder from first use
  setenv("XDG_RUNTIME_DIR", s_bus.Path().c_str(), 1);
  HALL_SETUP setup;
  setup.keyHex = "00112233445566778899aabbccddeeff";
  setup.nUserId = kMe;
  setup.nGameId = m_app.GetGameId();
  CStandinHall hall(setup, [](const std::string&) {});
  // The hall has to exist before its command line is parsed; the key is loaded from kesh.ini in
  // the folder set above, and both are done before the event makes the panel write to the hall.
  ASSERT_TRUE(hall.Create());
  ASSERT_EQ(m_app.Hall().ParseCommandLine(hall.CommandLineText().c_str()), HALL_PARSE::OK);
  ASSERT_TRUE(m_app.HallCipher().LoadKey(GetKeshIniPath()));
  std::strcpy(m_app.Hall().Room().szAdvertHost, "ad.example");
  Build();
  Send(SS_EV_ADVICE);
  ASSERT_EQ(hall.UrlRecords().size(), 1u);
  const HALL_URL_RECORD& record = hall.UrlRecords()[0];
  EXPECT_STREQ(record.szText, ("http://ad.example/advice.aspx?gameid=" + std::to_string(m_app.GetGameId())).c_str());
  EXPECT_EQ(record.nValue, 1);
  EXPECT_EQ(record.nUserID, kMe);
}

TEST_F(SubSystemNoticesTest, LinkedNoticesAreClickableAndLeaveTheFontCapAtThreeHundred) {
  Build();
  CChatTextView* pView = m_pPanel->GetChatBox()->GetView();
  // Links are off beforehand, so a clickable notice shows that the panel turns them on for its own
  // text, and the flag below that it puts them back.
  pView->EnableLinks(0);
  std::string strNotice = "<url_text=http://notice.example/a,看公告>";
  Send(EV_MATCH_NOTICE, strNotice.data());
  EXPECT_EQ(FirstLink(), "http://notice.example/a");
  EXPECT_EQ(pView->GetBoxFlags() & TB_LINKS, 0u);  // switched off again
  EXPECT_EQ(pView->m_nMaxTagSize, 300);
  EXPECT_EQ(strNotice, "<url_text=http://notice.example/a,看公告>");  // the sender's text, not freed
}

TEST_F(SubSystemNoticesTest, LocalModeEchoesMyLineAtOnceWithoutAFloodGuard) {
  m_app.SetLocalMode(TRUE);
  Build();
  // The clock moves before the first line and not between the two, so a guard of CHAT_FLOOD_MS
  // would hold back the second.
  m_clock.Advance(CHAT_FLOOD_MS);
  m_pPanel->AddMyChat("one<c=255>");
  m_pPanel->AddMyChat("two");
  EXPECT_EQ(m_app.m_connection.m_chats, (std::vector<std::string>{"one<c=255>", "two"}));
  const std::string strText = ChatText();
  EXPECT_NE(strText.find("我说: one<c=255>"), std::string::npos) << strText;  // my markup stays text
  EXPECT_NE(strText.find("我说: two"), std::string::npos) << strText;
}

TEST_F(SubSystemNoticesTest, LookersOnComeAndGoAndTakeTheirPermitWithThem) {
  m_app.Watch(0, 21, 0, "ann");
  m_app.SetPlaying();
  Build();
  Send(EV_TABLE_USERS_CHANGED);
  CUserListBlock* pBlock = m_pPanel->GetUserListBar()->GetUserListBlock();
  ASSERT_NE(pBlock, nullptr);
  // Gives 21 leave to see the cards the way a user does: select the row, open the popup, send its
  // command. The permit has to be set in each round, or its absence after leaving would prove
  // nothing.
  const auto permit = [&] {
    for (int i = 0; i < pBlock->GetRowCount(); ++i) {
      if (pBlock->GetUserId(i) == 21) pBlock->SelectRow(i);
    }
    pBlock->ShowPopup(1, -1, -1);
    ENGINE_EVENT toggle(pBlock->GetId(), 1062, nullptr, 0);
    pBlock->OnEvent(&toggle);
    ASSERT_TRUE(pBlock->IsLookCardPermitted(21));
  };
  struct Case {
    DWORD dwFlags;
    std::vector<std::string> notices;
  } const cases[] = {
      {0, {" <c=2906200>ann进入旁观 \r\n", " <c=2906200>ann退出旁观 \r\n"}},
      {0x1000, {}},  // said of nobody with that flag; the permit goes all the same
  };
  for (const Case& c : cases) {
    m_app.Looker(0)->dwFlags = c.dwFlags;
    m_pPanel->m_notices.clear();
    Send(SS_EV_LOOKON_ENTER, m_app.Looker(0));
    permit();
    // Keeps the entry line when one is expected and drops what the permit added. In the first
    // round that leaves one line, to which the leaving adds the second; in the other round nothing
    // is kept.
    m_pPanel->m_notices.erase(m_pPanel->m_notices.begin() + (c.notices.empty() ? 0 : 1),
                              m_pPanel->m_notices.end());  // the permit's own line
    Send(EV_LOOKON_LEAVE, m_app.Looker(0));
    EXPECT_EQ(m_pPanel->m_notices, c.notices) << c.dwFlags;
    EXPECT_FALSE(pBlock->IsLookCardPermitted(21)) << c.dwFlags;
  }
}

TEST_F(SubSystemNoticesTest, TableNoticesNameMyTableUnlessItIsHidden) {
  m_app.SetMe(kMe, 0, 0);  // table 3
  // The table is the 3 in this line; notices count from 1 and so say 4.
  m_app.Hall().ParseCommandLine("1|h|0|0|0|11|3|0|0");
  Build();
  Send(EV_RANDOM_TABLE);
  Send(EV_MOVED_TABLE);
  // The option is set after Build and still counts, so it is looked up when the notice is made.
  m_app.Hall().Room().dwOptions = ROOM_OPTION_HIDE_TABLE_NO;
  Send(EV_RANDOM_TABLE);
  EXPECT_EQ(m_pPanel->m_notices, (std::vector<std::string>{" <c=255>您已经被随机分配到第4桌\r\n",
                                                            " <c=255>您已经被换到第4桌\r\n",
                                                            " <c=255>随机分桌成功，游戏开始\r\n"}));
}

TEST_F(SubSystemNoticesTest, LotteryAndSystemLinesSayWhatTheRecordsHold) {
  Build();
  const std::string strCounters = "myID=11, ntfID=1, \r\n剩余：2, 已玩：3, 4局一抽, 最大：5, 已用：6\r\n";
  LOTTERY_STATE state{1, 2, 3, 4, 5, 6, {}, {}};
  Send(EV_LOTTERY_STATE, &state);
  // The second record orders its counters otherwise: the same line.
  LOTTERY_STATE2 state2{1, 5, 4, 2, 3, 6, {}};
  // Here 5 is the maximum, 4 the games per draw, 2 the rest and 3 the games played, so matching
  // lines prove the fields are not mixed up.
  Send(EV_LOTTERY_STATE2, &state2);
  // A text in the record takes the place of the counters, which are still filled.
  std::strcpy(state.szText, "server text");
  Send(EV_LOTTERY_STATE, &state);
  LOTTERY_BROADCAST broadcast{{}, 1, "<c=1>ann", "hi"};
  Send(EV_LOTTERY_BROADCAST, &broadcast);
  broadcast.nKind = 2;
  Send(EV_LOTTERY_BROADCAST, &broadcast);
  SYSTEM_NOTICE notice{{}, "<c=255>server"};
  Send(EV_SYSTEM_NOTICE, &notice);
  // Six events make five lines, as the broadcast of kind 2 gives none. The name in a broadcast
  // gets a # before its angle brackets and so shows as text, while a system notice keeps its tags.
  EXPECT_EQ(m_pPanel->m_notices,
            (std::vector<std::string>{strCounters, strCounters, "server text",
                                      " <z=kv系统通知> 收到广播[抽奖]\r\n来自:#<c=1#>ann, 信息:hi\r\n",
                                      " <z=kv系统通知> <c=255>server\r\n"}));
}

TEST_F(SubSystemNoticesTest, TheBaseSilverLineComesOnlyWhenItDiffersFromTheGameData) {
  CBaseSilverData data;
  data.m_nBase = 300;
  m_app.m_pGameData = &data;
  Build();
  for (int nBase : {300, 0, 400}) {
    SILVER_NOTICE notice{kPeer, {}, 2, 100, 900, nBase};
    Send(EV_CHAIR_VALUE, &notice);
  }
  // Each of the three notices gives one line of its own, and only 400 adds a second: 300 equals
  // the game data, and 0 adds none although it differs.
  ASSERT_EQ(m_pPanel->m_notices.size(), 4u);
  EXPECT_EQ(m_pPanel->m_notices[3], " <z=kv系统通知> 当前基础银为<c=255>400<>两 \r\n");
}

TEST_F(SubSystemNoticesTest, TheAmuletNamesMembersWhoGotPointsBack) {
  m_app.Player(0)->dwFlags = 0x1;  // me: a member
  Build();
  MEMBER_AMULET amulet{0x1, {kMe, 0, kPeer}, {5, 0, 7}};  // bob is no member
  m_pOwner->SetIntProperty(PROP_CHAT_NAME_COLOR, 77);
  Send(EV_MEMBER_AMULET, &amulet);
  // Neither of the next two records adds a line: one lacks the flag, the other gives 0 points.
  amulet.dwFlags = 0;
  Send(EV_MEMBER_AMULET, &amulet);
  amulet = MEMBER_AMULET{0x1, {kMe}, {0}};
  Send(EV_MEMBER_AMULET, &amulet);
  const std::string strText = ChatText();
  EXPECT_NE(strText.find("me发动会员积分护身符技能，补回5分"), std::string::npos) << strText;
  EXPECT_EQ(strText.find("bob"), std::string::npos);
  EXPECT_EQ(strText.find("发动"), strText.rfind("发动"));  // one line only
}

TEST_F(SubSystemNoticesTest, ASafeBoxRoomGetsTheFifthButton) {
  // Room type and option are set before Build, which decides how many buttons the bar gets.
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  m_app.Hall().Room().dwOptions = ROOM_OPTION_1000000;
  Build();
  CSystemInputBar* pBar = m_pPanel->GetInputBar();
  CEngineObject* pFifth = pBar->GetButton(4);
  ASSERT_NE(pFifth, nullptr);
  EXPECT_EQ(m_pPanel->FindObject("系统栏划银按钮"), pFifth);
  EXPECT_EQ(pBar->GetButton(5), nullptr);
  // Left to right, 10 pixels apart.
  EXPECT_DOUBLE_EQ(pFifth->GetLeft() - pBar->GetButton(3)->GetRight(), 10);
}

TEST_F(SubSystemNoticesTest, AnOperateBarWithoutItsPictureOrButtonsStaysEmpty) {
  auto* pBare = new CSystemOperateBar();
  m_pScene->AddObject(pBare, nullptr);
  EXPECT_EQ(pBare->GetBody(), pBare);  // no body of its own
  EXPECT_FALSE(pBare->IsShown());
  AddImage("SystemOperateBar", 240, 30);
  auto* pBar = new CSystemOperateBar();
  m_pScene->AddObject(pBar, nullptr);
  ASSERT_NE(pBar->GetBody(), pBar);
  EXPECT_EQ(pBar->GetName(), std::string("OpereateBar"));
  pBar->Layout();  // no buttons: nothing to place
  const IMAGE_INFO button = AddImage("opButton", 40, 20);
  CEngineObject* pButton = m_pOwner->CreatePicture(&button);
  ASSERT_NE(pButton, nullptr);
  pBar->m_pButtons[0] = pButton;
  // MoveTo sets the centre, so the bar spans 0 to 240 across; the button ends up 2 above the
  // centre line at 15.
  pBar->MoveTo(120, 15);
  pBar->Layout();
  // gap = (240 - 3 x 40) / 4 = 30: the first centre at 0 + 30 + 20.
  EXPECT_DOUBLE_EQ(pButton->GetX(), 50);
  EXPECT_DOUBLE_EQ(pButton->GetY(), 13);
}

TEST_F(SubSystemNoticesTest, MissingBarPicturesLeaveTheBarsEmptyAndTheLayoutRunning) {
  // The kit has already added these pictures, so they are taken out before Build draws on them.
  m_pPaint->m_images.erase("SystemMatchListBar");
  m_pPaint->m_images.erase("SystemChatBox2");
  m_app.m_bMatchMode = TRUE;
  Build();
  CSystemMatchListBar* pBar = m_pPanel->GetMatchListBar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->GetBody(), pBar);
  EXPECT_EQ(pBar->GetList(), nullptr);
  // The chat box takes what the input bar leaves; its view fills it.
  EXPECT_EQ(m_pPanel->GetChatBoxHeight(), 700 - 60);
  EXPECT_TRUE(m_pPanel->GetChatBox()->IsShown());
  EXPECT_EQ(m_pPanel->GetChatBox()->GetView()->GetHeight(), 700 - 60);
  // With no list to fill, these events and a tick of the clock must still pass through.
  Send(EV_MATCH_SCORES_SORTED);
  Send(SS_EV_MATCH_CLOCK_START);
  Tick(1000);
}

TEST_F(SubSystemNoticesTest, OnlyTheRankShowsForEveryStateOutOfTheMatch) {
  m_app.m_bMatchMode = TRUE;
  Build();
  CSystemMatchListBar* pBar = m_pPanel->GetMatchListBar();
  MATCH_STANDINGS& standings = m_app.GetMatchStandings();
  standings.nCount = 1;
  pBar->PlaceRankDigits();
  const double dX = pBar->GetRankDigits()->GetX(), dY = pBar->GetRankDigits()->GetY();
  // Each state is measured against the first place, not the one before, so three calls in a row
  // still give 10 and not 30.
  for (const int nState : {-4, -2, -1}) {
    standings.entries[0].nState = nState;
    pBar->PlaceRankDigits();
    // Further right and lower than beside the rest count.
    EXPECT_DOUBLE_EQ(pBar->GetRankDigits()->GetX(), dX + 10) << nState;
    EXPECT_DOUBLE_EQ(pBar->GetRankDigits()->GetY(), dY + 10) << nState;
    EXPECT_FALSE(pBar->GetDivision()->IsShown()) << nState;
    EXPECT_FALSE(pBar->GetRestDigits()->IsShown()) << nState;
  }
  // -3 is the one negative state here that brings the rest count back, so the states cannot be
  // told apart by their sign alone.
  standings.entries[0].nState = -3;
  pBar->PlaceRankDigits();
  EXPECT_TRUE(pBar->GetRestDigits()->IsShown());
}

}  // namespace
