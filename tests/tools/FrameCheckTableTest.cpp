// The frame client's table frame on the headless window system, started on
// a replay file (local mode: no hall and no server): the side panel beside
// the table, and the advert bar's pages through a recording page engine.
#include <gtest/gtest.h>

#include "framework/app/GameNotifyBase.h"
#include "framework/panels/AdvertBar.h"
#include "framework/panels/SubSystem.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "platform/WindowBackendHeadless.h"
#include "tools/framecheck/FrameCheckTable.h"

#include "tests/support/TempFolder.h"
#include "tests/tools/PumpMessages.h"


#include <algorithm>
#include <string>
#include <vector>

namespace {

struct VIEW_LOG {
  std::vector<std::string> navigated;
  std::vector<BOOL> shown;
};
VIEW_LOG g_views;

class CRecordingWebView final : public CWebView {
 public:
  void SetSink(CWebViewSink*) override {}
  void Navigate(const std::string& strAddress) override { g_views.navigated.push_back(strAddress); }
  void LoadHtml(const std::string&, const std::string&) override {}
  void Reload() override {}
  void Show(BOOL bShow) override { g_views.shown.push_back(bShow); }
  void Move(const RECT&) override {}
  void ClickLinksByText(const std::string&) override {}
  std::string GetAddress() const override { return {}; }
};

std::unique_ptr<CWebView> MakeRecordingView(HWND) { return std::make_unique<CRecordingWebView>(); }

class CTableCheckApp : public CFrameCheckApp {
 public:
  CGameFrame* CreateGameFrame() override { return new CFrameCheckTable(KV_SKIN_DIR, MakeRecordingView); }
};

RECT RectOf(CRectObject* p) {
  RECT rc{};
  p->GetRect(&rc);
  return rc;
}

TEST(FrameCheckTableTest, TheSidePanelStandsBesideTheTableAndItsAdvertBarFollowsTheFrame) {
  CHeadlessWindowBackend backend;
  {
    platform::ScopedWindowBackend scoped(backend);
    TempFolder folder;
    const std::string replay = folder.Write("table.kvrep", "not a replay");
    const std::string program = platform::ModuleFileName();
    const char* argv[] = {program.c_str(), replay.c_str()};
    platform::SetCommandLineArgs(2, argv);
    g_views = {};

    CTableCheckApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.IsLocalMode());
    auto* pTable = dynamic_cast<CFrameCheckTable*>(app.GetGameFrame());
    ASSERT_NE(pTable, nullptr);
    CSubSystem* pPanel = pTable->GetSidePanel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_NE(pTable->GetCheckMainGame(), nullptr);
    EXPECT_NE(pPanel->GetUserListBar(), nullptr);
    EXPECT_NE(pPanel->GetChatBox(), nullptr);
    EXPECT_NE(pPanel->GetInputBar(), nullptr);
    CAdvertBar* pBar = pTable->GetAdvertBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pPanel->GetAdvertBar(), pBar);

    // The start-up's status is written on the table; the advert bar then
    // goes to its page, in local mode the shop.
    ASSERT_TRUE(PumpUntil([&] { return !g_views.navigated.empty(); })) << "no page after start-up";
    EXPECT_EQ(g_views.navigated, std::vector<std::string>{ADVERT_SHOP_ADDRESS});
    EXPECT_EQ(pTable->GetCheckMainGame()->GetStatus().rfind("已进入第", 0), 0u);
    const RECT rcTable = RectOf(pTable->GetCheckMainGame());
    const RECT rcPanel = RectOf(pPanel);
    EXPECT_LT(rcTable.right, rcPanel.left);
    EXPECT_EQ(rcPanel.right - rcPanel.left, pTable->GetSubSystemWidth());

    // The address the server pushes (80000060 to the panel).
    std::string address = "http://ad.example/room7";
    ENGINE_EVENT pushed(pPanel->GetId(), EV_ADVERT_TEXT, address.data(), 0);
    pPanel->OnEvent(&pushed);
    EXPECT_EQ(g_views.navigated.back(), "http://ad.example/room7");

    // On the advert tab the page is hidden while the frame is laid out and
    // shown again after; on the scores tab it stays hidden.
    pBar->ShowAdvertTab();
    g_views.shown.clear();
    pTable->OnLayout();
    EXPECT_EQ(g_views.shown, (std::vector<BOOL>{FALSE, TRUE}));
    pBar->ShowScoreTab();
    g_views.shown.clear();
    pTable->OnLayout();
    EXPECT_EQ(std::count(g_views.shown.begin(), g_views.shown.end(), TRUE), 0);
    app.ExitInstance();
  }
  MSG msg{};
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
  }
  platform::SetCommandLineArgs(0, nullptr);
}

}  // namespace
