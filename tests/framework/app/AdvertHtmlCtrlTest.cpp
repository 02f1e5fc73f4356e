/*
 * Drives the advert control with a recording page view and a recording host, so that its decisions
 * can be read from two logs without a page engine. A test writes the host list, hands an address
 * to the control through its sink as an engine would, and checks the answer along with g_log and
 * m_host.log. App commands take effect during that call, while the old and new scheme commands are
 * posted and show in the logs only after Pump has dispatched the queue. Addresses reach g_log only
 * through a view, so tests that expect a navigation call ShowBrowser(TRUE) first.
 */
#include "framework/app/AdvertHtmlCtrl.h"

#include "platform/Message.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct VIEW_LOG {
  std::vector<std::string> navigated;
  std::vector<std::string> clicked;
  int nViews = 0;
};
// Global rather than part of the view, because the control owns the view: the log must be readable
// before a view exists and after its window is destroyed. SetUp clears it, so nothing carries over
// between tests.
VIEW_LOG g_log;

// Records what the control asks of its page.
class CRecordingWebView final : public CWebView {
 public:
  void SetSink(CWebViewSink* pSink) override { m_pSink = pSink; }
  void Navigate(const std::string& strAddress) override { g_log.navigated.push_back(strAddress); }
  // Shares the list with Navigate, so a generated page appears in navigated as its full HTML text.
  // The post data test relies on this; the second argument is not recorded.
  void LoadHtml(const std::string& strHtml, const std::string&) override { g_log.navigated.push_back(strHtml); }
  void Reload() override {}
  void Show(BOOL) override {}
  void Move(const RECT&) override {}
  void ClickLinksByText(const std::string& strText) override { g_log.clicked.push_back(strText); }
  std::string GetAddress() const override { return {}; }
  CWebViewSink* m_pSink = nullptr;
};

// The count rises only when the control asks for a view, which lets a test prove that none was
// made yet.
std::unique_ptr<CWebView> MakeRecordingView(HWND) {
  ++g_log.nViews;
  return std::make_unique<CRecordingWebView>();
}

struct HOST_LOG {
  std::vector<UINT> hallMessages;
  std::vector<WPARAM> hallParams;
  std::vector<std::string> opened;
  // One entry for each BuildSignedUrl or OpenUrl call, holding the flag passed. An empty list
  // therefore means that the host was asked for neither.
  std::vector<bool> signs;
};

class CRecordingHost final : public CUrlCommandHost {
 public:
  BOOL IsLocalMode() override { return m_bLocal; }
  int32_t GetMyUserId() override { return 4321; }
  BOOL PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM) override {
    log.hallMessages.push_back(nMsg);
    log.hallParams.push_back(wParam);
    return TRUE;
  }
  std::string BuildSignedUrl(const std::string& strAddress, bool bSign) override {
    log.signs.push_back(bSign);
    // The fixed query makes a signed address easy to recognise: "/buy?x=1" becomes
    // "/buy?x=1&uid=4321&sign=S".
    return bSign ? CWebUrlCmd::AppendQuery(strAddress, "uid=4321&sign=S") : strAddress;
  }
  BOOL OpenUrl(const std::string& strAddress, bool bSign) override {
    log.opened.push_back(strAddress);
    log.signs.push_back(bSign);
    return TRUE;
  }
  BOOL m_bLocal = FALSE;
  HOST_LOG log;
};

ALLOW_LIST_KEY TestKey() {
  ALLOW_LIST_KEY key{};
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(ParseAllowListKey("00112233445566778899aabbccddeeff", &key));
  return key;
}

class AdvertHtmlCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = {};
    m_ctrl.SetViewFactory(MakeRecordingView);
    m_ctrl.SetAllowListKey(TestKey());
    m_ctrl.SetAllowListFile(m_folder.File("domain.dat").c_str());
    m_ctrl.SetRestricted(TRUE);
    // Creates the control's window but no view yet. If it fails, the fatal assertion keeps the
    // test body from running.
    ASSERT_TRUE(m_ctrl.CreateControl("AdvertBar", WS_CLIPCHILDREN, RECT{0, 0, 10, 10}, nullptr, 0));
  }
  void WriteList(const std::vector<std::string>& hosts, const std::string& tail = "") {
    // Replaces the whole file. The tail follows the enciphered bytes as it is, which lets a test
    // end the file with an incomplete block.
    m_folder.Write("domain.dat", BuildAllowList(TestKey(), hosts) + tail);
  }
  // What the page engine would hear: TRUE when the navigation goes on.
  BOOL Navigating(const std::string& address) {
    CWebViewSink& sink = m_ctrl;
    return sink.OnViewNavigating(address);
  }
  void Pump() {
    MSG msg;
    // Stops when the queue is empty or after 20 messages, so a message that keeps posting another
    // cannot hang the test.
    for (int i = 0; i < 20 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
  }

  // Members are destroyed in reverse order, so the control goes first, while its host, the window
  // backend and the folder still exist. Keep m_ctrl last.
  TempFolder m_folder;
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scope{m_backend};
  CRecordingHost m_host;
  CAdvertHtmlCtrl m_ctrl{m_host};
};

TEST_F(AdvertHtmlCtrlTest, FiltersAddressesByTheHostList) {
  // "b.c.d" has three labels so that a.b.c.d can match only by dropping its first label; its last
  // two, "c.d", are not listed. "Game.Net" matches x.y.game.net by the last two labels and also
  // shows that case in the list does not matter.
  WriteList({"example.com", "Game.Net", "127.0.0.1:8080", "b.c.d"});
  const struct {
    const char* pszAddress;
    BOOL bAllowed;
  } CASES[] = {
      {"http://example.com/page", TRUE},
      {"HTTP://EXAMPLE.COM/", TRUE},
      {"http://www.example.com/", TRUE},    // the host without its first label
      {"http://a.b.c.d/", TRUE},            // after its first label
      {"http://x.y.game.net/", TRUE},       // its last two labels
      {"http://x.y.z.example.org/", FALSE},
      {"http://127.0.0.1:8080/x", TRUE},    // listed with its port
      {"http://127.0.0.1/x", FALSE},
      {"http://127.0.0.1:8081/", FALSE},
      {"https://example.com/", FALSE},      // the host is "https:"
      {"about:blank", FALSE},
      {"javascript:void(0)", TRUE},
      {"JavaScript:go()", TRUE},
      {"http:///path", FALSE},              // empty host
      {"", FALSE},
      {"http://evil.com/?example.com", FALSE},
  };
  for (const auto& c : CASES) EXPECT_EQ(m_ctrl.IsUrlAllowed(c.pszAddress), c.bAllowed) << c.pszAddress;
}

TEST_F(AdvertHtmlCtrlTest, ListedSchemesAndMissingOrShortLists) {
  // No list file: only script links pass.
  EXPECT_FALSE(m_ctrl.IsUrlAllowed("http://example.com/"));
  EXPECT_TRUE(m_ctrl.IsUrlAllowed("javascript:x"));
  // Entries are compared with whatever stands in the host's place, so "https:" lets through every
  // https address, whatever its real host.
  WriteList({"about:blank", "https:"});
  EXPECT_TRUE(m_ctrl.IsUrlAllowed("about:blank"));
  EXPECT_TRUE(m_ctrl.IsUrlAllowed("https://anything/"));
  // A short tail is ignored; the whole blocks before it still count.
  WriteList({"example.com"}, std::string(63, 'x'));
  std::vector<std::string> list;
  EXPECT_EQ(m_ctrl.LoadAllowList(&list), 1);
  EXPECT_TRUE(m_ctrl.IsUrlAllowed("http://example.com/"));
  // Read anew on each navigation: an emptied list refuses at once.
  m_folder.Write("domain.dat", "");
  EXPECT_FALSE(m_ctrl.IsUrlAllowed("http://example.com/"));
  // A list enciphered with another key names no host of ours.
  ALLOW_LIST_KEY other{};
  m_folder.Write("domain.dat", BuildAllowList(other, {"example.com"}));
  EXPECT_FALSE(m_ctrl.IsUrlAllowed("http://example.com/"));
}

TEST_F(AdvertHtmlCtrlTest, RecognisesTheLinkCommands) {
  const struct {
    const char* pszAddress;
    BOOL bOld, bNew, bApp, bClothing, bMember, bClose;
  } CASES[] = {
      {"kvlold://h/p", TRUE, FALSE, FALSE, FALSE, FALSE, FALSE},
      {"KVLOLD://h/p", TRUE, FALSE, FALSE, FALSE, FALSE, FALSE},
      {"KvlNew:h", FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
      {"kvlapp://changeclothing/", FALSE, FALSE, TRUE, TRUE, FALSE, FALSE},
      {"KVLAPP://ChangeClothing/", FALSE, FALSE, TRUE, TRUE, FALSE, FALSE},
      {"kvlapp://changeclothing", FALSE, FALSE, TRUE, FALSE, FALSE, FALSE},  // no closing slash
      {"kvlapp://becomemember/", FALSE, FALSE, TRUE, FALSE, TRUE, FALSE},
      {"kvlapp://memberclose/", FALSE, FALSE, TRUE, FALSE, FALSE, TRUE},
      {"kvlapp://other/", FALSE, FALSE, TRUE, FALSE, FALSE, FALSE},
      {"http://kvlapp://changeclothing/", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE},
  };
  for (const auto& c : CASES) {
    // The command is only built and questioned, never run, so the host's log plays no part here.
    const CWebUrlCmd cmd(&m_ctrl, c.pszAddress, m_host);
    EXPECT_EQ(cmd.IsOldScheme(), c.bOld) << c.pszAddress;
    EXPECT_EQ(cmd.IsNewScheme(), c.bNew) << c.pszAddress;
    EXPECT_EQ(cmd.IsAppScheme(), c.bApp) << c.pszAddress;
    EXPECT_EQ(cmd.IsChangeClothing(), c.bClothing) << c.pszAddress;
    EXPECT_EQ(cmd.IsBecomeMember(), c.bMember) << c.pszAddress;
    EXPECT_EQ(cmd.IsMemberClose(), c.bClose) << c.pszAddress;
  }
  // The six letters of the scheme give way to "http" and the rest is kept, so "://h.com/a?b=1"
  // survives unchanged and a bare "kvlold" leaves just "http".
  EXPECT_EQ(CWebUrlCmd(&m_ctrl, "kvlold://h.com/a?b=1", m_host).ToHttpUrl(), "http://h.com/a?b=1");
  EXPECT_EQ(CWebUrlCmd(&m_ctrl, "kvlold", m_host).ToHttpUrl(), "http");
  // The separator depends on the address: "?" when it has no query, "&" when it has one. An empty
  // query adds neither.
  EXPECT_EQ(CWebUrlCmd::AppendQuery("http://h/p", "uid=1"), "http://h/p?uid=1");
  EXPECT_EQ(CWebUrlCmd::AppendQuery("http://h/p?a=2", "uid=1"), "http://h/p?a=2&uid=1");
  EXPECT_EQ(CWebUrlCmd::AppendQuery("http://h/p", ""), "http://h/p");
}

TEST_F(AdvertHtmlCtrlTest, AppCommandsGoToTheHallAndCancelTheNavigation) {
  WriteList({"example.com"});
  // FALSE cancels the navigation. No Pump follows, so the messages checked below were sent during
  // the callback itself.
  EXPECT_FALSE(Navigating("kvlapp://changeclothing/"));
  EXPECT_FALSE(Navigating("kvlapp://becomemember/"));
  EXPECT_FALSE(Navigating("kvlapp://memberclose/"));
  // Three commands but two messages: an app command can cancel the navigation without telling the
  // hall anything.
  EXPECT_EQ(m_host.log.hallMessages, (std::vector<UINT>{0x86EF, 0x86F0}));
  EXPECT_EQ(m_host.log.hallParams, (std::vector<WPARAM>{4321, 4321}));
  // Not a command: the filter decides, and nothing reaches the hall.
  EXPECT_FALSE(Navigating("kvlapp://changeclothing"));
  EXPECT_TRUE(Navigating("http://example.com/"));
  EXPECT_FALSE(Navigating("http://other.com/"));
  EXPECT_EQ(m_host.log.hallMessages.size(), 2u);
}

TEST_F(AdvertHtmlCtrlTest, PostedCommandsRunOnceFromTheViewsQueue) {
  WriteList({"shop.example.com"});
  m_ctrl.ShowBrowser(TRUE);
  EXPECT_FALSE(Navigating("kvlold://shop.example.com/buy?x=1"));
  EXPECT_FALSE(Navigating("kvlnew://shop.example.com/page"));
  EXPECT_TRUE(g_log.navigated.empty());  // nothing runs inside the engine's callback
  Pump();
  // The old scheme loads in the view with the address signed by BuildSignedUrl. The new scheme
  // goes to OpenUrl with the plain address and the sign flag, leaving the signing to the host.
  EXPECT_EQ(g_log.navigated, (std::vector<std::string>{"http://shop.example.com/buy?x=1&uid=4321&sign=S"}));
  EXPECT_EQ(m_host.log.opened, (std::vector<std::string>{"http://shop.example.com/page"}));
  EXPECT_EQ(m_host.log.signs, (std::vector<bool>{true, true}));
  Pump();
  EXPECT_EQ(g_log.navigated.size(), 1u);
}

TEST_F(AdvertHtmlCtrlTest, CommandsToUnlistedHostsAreNeitherSignedNorOpened) {
  WriteList({"shop.example.com"});
  m_ctrl.ShowBrowser(TRUE);
  // A refused address and an accepted command both answer FALSE, so only the logs after Pump tell
  // them apart.
  EXPECT_FALSE(Navigating("kvlold://evil.org/steal"));
  EXPECT_FALSE(Navigating("kvlnew://evil.org/steal"));
  Pump();
  EXPECT_TRUE(g_log.navigated.empty());
  EXPECT_TRUE(m_host.log.opened.empty());
  EXPECT_TRUE(m_host.log.signs.empty());
}

TEST_F(AdvertHtmlCtrlTest, LocalModeUsesAddressesUnsigned) {
  WriteList({"shop.example.com"});
  m_host.m_bLocal = TRUE;
  m_ctrl.ShowBrowser(TRUE);
  EXPECT_FALSE(Navigating("kvlold://shop.example.com/a"));
  Pump();
  EXPECT_EQ(g_log.navigated, (std::vector<std::string>{"http://shop.example.com/a"}));
  // BuildSignedUrl is still called in local mode, but with FALSE, and hands the address back
  // unchanged.
  EXPECT_EQ(m_host.log.signs, (std::vector<bool>{false}));
}

TEST_F(AdvertHtmlCtrlTest, PendingCommandIsFreedWithItsWindow) {
  WriteList({"shop.example.com"});
  EXPECT_FALSE(Navigating("kvlold://shop.example.com/a"));
  // Must come before Pump, so that the command is still queued when its window goes.
  m_ctrl.DestroyWindow();
  Pump();  // the command goes with the message (the leak check would see it)
  EXPECT_TRUE(g_log.navigated.empty());
}

TEST_F(AdvertHtmlCtrlTest, ViewIsMadeOnFirstUseAndClicksByUtf8Text) {
  m_ctrl.ClickLinkByText("刷新排名");
  EXPECT_EQ(g_log.nViews, 0);
  m_ctrl.ShowBrowser(FALSE);
  EXPECT_EQ(g_log.nViews, 0);
  m_ctrl.ShowBrowser(TRUE);
  EXPECT_EQ(g_log.nViews, 1);
  m_ctrl.ClickLinkByText("刷新排名");
  // The expected bytes are spelled out, four characters of three bytes each, so this side of the
  // check does not depend on the source file's encoding.
  EXPECT_EQ(g_log.clicked, (std::vector<std::string>{"\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D"}));
}

TEST_F(AdvertHtmlCtrlTest, PostDataGoesOutAsAFormOfTheirFields) {
  m_ctrl.ShowBrowser(TRUE);
  HTML_NAVIGATE navigate;
  navigate.strAddress = "http://h/p\"";
  // No length is set, so the text's terminating null marks its end. Field b is decoded first,
  // "%3Cx%3E+y" to "<x> y", and then escaped for HTML as "&lt;x&gt; y".
  navigate.pPostData = reinterpret_cast<const BYTE*>("a=1&b=%3Cx%3E+y");
  ASSERT_TRUE(m_ctrl.Navigate(navigate));
  ASSERT_EQ(g_log.navigated.size(), 1u);
  const std::string& page = g_log.navigated[0];
  // The quote in the address must be escaped, or it would end the action attribute early.
  EXPECT_NE(page.find("action=\"http://h/p&quot;\""), std::string::npos);
  EXPECT_NE(page.find("name=\"a\" value=\"1\""), std::string::npos);
  EXPECT_NE(page.find("name=\"b\" value=\"&lt;x&gt; y\""), std::string::npos);
}

}  // namespace
