// The advert browser control on WebKitGTK inside an SDL window of an X
// server of the test's own, with pages from a loopback HTTP server the test
// runs: the page shows inside the window, link clicks go through the host
// filter, a click by text picks only the exact link, a refused port raises
// the navigate error and a "kvlapp" link reaches the stand-in hall.
#include <gtest/gtest.h>  // before Xlib, whose macros break it

#include "framework/app/AdvertHtmlCtrl.h"
#include "framework/app/HallLink.h"
#include "platform/Window.h"
#include "platform/WindowBackendSdl.h"
#include "platform/webview/WebViewGtk.h"
#include "standins/hall/StandinHall.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// SDL, Xlib, GTK and WebKit keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXcursor\nleak:libXi\nleak:libfontconfig\n"
         "leak:libgtk\nleak:libgdk\nleak:libglib\nleak:libgobject\nleak:libgio\nleak:libwebkit\nleak:libjavascript\n"
         "leak:libsoup\nleak:libpango\nleak:libcairo\nleak:libatk\nleak:libharfbuzz\nleak:libEGL\nleak:libepoxy\n";
}

namespace {

constexpr RECT MAIN_RECT{0, 0, 640, 400};
constexpr RECT VIEW_RECT{40, 60, 440, 300};
constexpr DWORD MAIN_COLOUR = 0x2040A0;

LRESULT MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_PAINT) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  PAINTSTRUCT ps{};
  BeginPaint(hWnd, &ps);
  WINDOW_PIXELS pixels{};
  if (platform::GetWindowPixels(hWnd, &pixels)) {
    std::fill(pixels.pBits, pixels.pBits + static_cast<size_t>(pixels.nWidth) * pixels.nHeight,
              0xFF000000u | MAIN_COLOUR);
  }
  EndPaint(hWnd, &ps);
  return 0;
}

// A small HTTP server on 127.0.0.1: every request's path is kept, known
// paths are answered with their page, the rest with 404.
class CPageServer {
 public:
  ~CPageServer() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_nSocket >= 0) close(m_nSocket);
  }
  bool Start() {
    m_nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof address;
    if (m_nSocket < 0 || bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_nSocket, 16) != 0 || getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
      return false;
    }
    m_nPort = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
  }
  int Port() const { return m_nPort; }
  void SetPage(const std::string& path, const std::string& body) {
    std::lock_guard lock(m_lock);
    m_pages[path] = body;
  }
  int Count(const std::string& path) {
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count(m_seen.begin(), m_seen.end(), path));
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(m_lock);
    return m_seen;
  }

 private:
  void Serve() {
    while (!m_bStop) {
      pollfd pfd{m_nSocket, POLLIN, 0};
      if (poll(&pfd, 1, 50) <= 0) continue;
      const int nClient = accept4(m_nSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (nClient < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd client{nClient, POLLIN, 0};
        if (poll(&client, 1, 2000) <= 0) break;
        const ssize_t n = recv(nClient, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      const size_t nStart = request.find(' ');
      const size_t nEnd = request.find(' ', nStart + 1);
      const std::string path =
          nStart == std::string::npos || nEnd == std::string::npos ? "" : request.substr(nStart + 1, nEnd - nStart - 1);
      std::string body;
      bool bFound = false;
      {
        std::lock_guard lock(m_lock);
        m_seen.push_back(path);
        const auto it = m_pages.find(path);
        bFound = it != m_pages.end();
        body = bFound ? it->second : "no such page";
      }
      const std::string reply = std::string(bFound ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                                "Content-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
      send(nClient, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(nClient);
    }
  }

  std::map<std::string, std::string> m_pages;
  int m_nSocket = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_seen;
};

// A port on which nothing listens: one the system gave and we let go.
int ClosedPort() {
  const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nLength = sizeof address;
  bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength);
  close(nSocket);
  return ntohs(address.sin_port);
}

// Hall commands go to the stand-in hall's frame, in the clear (local mode).
class CHallHost final : public CUrlCommandHost {
 public:
  BOOL IsLocalMode() override { return TRUE; }
  int32_t GetMyUserId() override { return 700; }
  BOOL PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    return m_link.PostToHallFrame(nMsg, wParam, lParam);
  }
  std::string BuildSignedUrl(const std::string& strAddress, bool) override { return strAddress; }
  BOOL OpenUrl(const std::string&, bool) override { return FALSE; }

 private:
  CHallData m_data;
  CHallCipher m_cipher;
  CHallLink m_link{m_data, m_cipher};
};

// Keeps what the page engine asked and what the control answered.
class CWatchedCtrl final : public CAdvertHtmlCtrl {
 public:
  using CAdvertHtmlCtrl::CAdvertHtmlCtrl;
  void OnNavigateError(const char* pszAddress, const char* pszTargetFrame, int32_t nStatus, BOOL* pbCancel) override {
    errors.push_back(pszAddress);
    CAdvertHtmlCtrl::OnNavigateError(pszAddress, pszTargetFrame, nStatus, pbCancel);
  }
  std::vector<std::string> errors;
  std::vector<std::string> refused;

 protected:
  void OnBeforeNavigate2(const char* pszAddress, DWORD dwFlags, const char* pszTargetFrame,
                         const std::vector<BYTE>& postData, const char* pszHeaders, BOOL* pbCancel) override {
    CAdvertHtmlCtrl::OnBeforeNavigate2(pszAddress, dwFlags, pszTargetFrame, postData, pszHeaders, pbCancel);
    if (*pbCancel) refused.push_back(pszAddress);
  }
};

// Pumps our queue (and with it GTK's) until done() or about nMs pass.
bool PumpUntil(const std::function<bool()>& done, int nMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    platform::ServiceWindowBackend();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Pixels of the screen, 0xRRGGBB.
DWORD ScreenPixel(Display* pDisplay, int x, int y) {
  XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
  if (pImage == nullptr) return 0xFFFFFFFF;
  const DWORD dwPixel = XGetPixel(pImage, 0, 0) & 0xFFFFFF;
  XDestroyImage(pImage);
  return dwPixel;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// GTK opens its display once for the process, and the hall bus takes its
// folder at first use: both stay for every run of the test in this program
// (a repeated run included), and go when it ends.
struct SHARED_SETUP {
  CVirtualDisplay server;
  TempFolder bus;
  bool bStarted = false;
};

SHARED_SETUP& Shared() {
  static SHARED_SETUP s_shared;
  if (!s_shared.bStarted) s_shared.bStarted = s_shared.server.Start(800, 600, 24);
  return s_shared;
}

TEST(AdvertViewScreen, ShowsPagesInsideTheWindowAndFiltersTheirLinks) {
  SHARED_SETUP& shared = Shared();
  ASSERT_TRUE(shared.bStarted);
  CVirtualDisplay& server = shared.server;
  CScopedDisplayVariable variable(server.Name().c_str());
  Display* pDisplay = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(pDisplay, nullptr);
  std::unique_ptr<Display, int (*)(Display*)> display(pDisplay, XCloseDisplay);
  setenv("XDG_RUNTIME_DIR", shared.bus.Path().c_str(), 1);
  TempFolder folder;
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened";
  platform::ScopedWindowBackend scoped(sdl);

  std::vector<std::string> hallLog;
  HALL_SETUP setup;
  setup.keyHex = "0123456789abcdef0123456789abcdef";
  CStandinHall hall(setup, [&](const std::string& line) { hallLog.push_back(line); });
  ASSERT_TRUE(hall.Create());

  CPageServer pages;
  ASSERT_TRUE(pages.Start());
  const std::string origin = "http://127.0.0.1:" + std::to_string(pages.Port());
  pages.SetPage("/ad.html",
                "<html><body style=\"margin:0;background:#00ff00\">"
                "<a href=\"/next.html\">go</a> <a href=\"http://localhost:" + std::to_string(pages.Port()) +
                    "/other.html\">away</a> "
                    "<a href=\"/ranking-wrong\">ranking</a> <a href=\"/rank-space\">rank </a> "
                    "<a href=\"/Rank-case\">Rank</a> <a href=\"/rank\">rank</a> "
                    "<a href=\"kvlapp://changeclothing/\">clothes</a>"
                    "<script>fetch('/ready');</script></body></html>");
  pages.SetPage("/next.html", "<html><body>next</body></html>");
  pages.SetPage("/ready", "ok");
  pages.SetPage("/rank", "ranked");
  const int nClosedPort = ClosedPort();
  const ALLOW_LIST_KEY key{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
  folder.Write("domain.dat", BuildAllowList(key, {"127.0.0.1:" + std::to_string(pages.Port()),
                                                  "127.0.0.1:" + std::to_string(nClosedPort)}));

  WNDCLASS wc{0, MainProc, 0, "AdvertViewMain"};
  RegisterClass(&wc);
  const HWND hMain = CreateWindowEx(0, "AdvertViewMain", "main", WS_POPUP | WS_VISIBLE, MAIN_RECT.left, MAIN_RECT.top,
                                    MAIN_RECT.right - MAIN_RECT.left, MAIN_RECT.bottom - MAIN_RECT.top, 0, nullptr);
  ASSERT_NE(hMain, 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(pDisplay, 10, 10) == MAIN_COLOUR; }, 5000));

  const long nKbBefore = ResidentKb();
  CHallHost host;
  {
    CWatchedCtrl ctrl(host);
    ctrl.SetViewFactory(platform::CreateGtkWebView);
    ctrl.SetAllowListKey(key);
    ctrl.SetAllowListFile(folder.File("domain.dat").c_str());
    ctrl.SetRestricted(TRUE);
    ASSERT_TRUE(ctrl.CreateControl("AdvertBar", WS_CLIPCHILDREN, RECT{0, 0, 10, 10}, CWnd::FromHandle(hMain), 0));
    ctrl.PlaceBrowser(VIEW_RECT);
    ctrl.ShowBrowser(TRUE);
    ASSERT_TRUE(ctrl.HasBrowser()) << "WebKitGTK could not start";
    HTML_NAVIGATE navigate;
    navigate.strAddress = origin + "/ad.html";
    ASSERT_TRUE(ctrl.Navigate(navigate));
    ASSERT_TRUE(PumpUntil([&] { return pages.Count("/ready") == 1; }));

    // The page is drawn inside our window, at the control's place, and our
    // own drawing stays around it.
    const int nMidX = (VIEW_RECT.left + VIEW_RECT.right) / 2;
    const int nMidY = (VIEW_RECT.top + VIEW_RECT.bottom) / 2 + 40;
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(pDisplay, nMidX, nMidY) == 0x00FF00; }, 10000))
        << std::hex << ScreenPixel(pDisplay, nMidX, nMidY);
    EXPECT_EQ(ScreenPixel(pDisplay, VIEW_RECT.right - 2, VIEW_RECT.bottom - 2), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(pDisplay, VIEW_RECT.right + 2, VIEW_RECT.bottom + 2), MAIN_COLOUR);
    EXPECT_EQ(ScreenPixel(pDisplay, VIEW_RECT.left - 2, VIEW_RECT.top - 2), MAIN_COLOUR);
    const long nKbShown = ResidentKb();
    RecordProperty("ResidentKbBeforeView", static_cast<int>(nKbBefore));
    RecordProperty("ResidentKbWithPage", static_cast<int>(nKbShown));
    std::printf("resident memory: %ld kB before the view, %ld kB with the page shown\n", nKbBefore, nKbShown);

    // A link to a listed host loads.
    ctrl.ClickLinkByText("go");
    EXPECT_TRUE(PumpUntil([&] { return pages.Count("/next.html") == 1; }));
    ASSERT_TRUE(ctrl.Navigate(navigate));
    ASSERT_TRUE(PumpUntil([&] { return pages.Count("/ready") == 2; }));

    // A link to another host is refused before any request; of several
    // similar links only the exact text is clicked.
    ctrl.ClickLinkByText("away");
    ctrl.ClickLinkByText("rank");
    EXPECT_TRUE(PumpUntil([&] { return pages.Count("/rank") == 1; }));
    const std::string other = "http://localhost:" + std::to_string(pages.Port()) + "/other.html";
    EXPECT_EQ(ctrl.refused, std::vector<std::string>{other});
    for (const char* pszPath : {"/other.html", "/ranking-wrong", "/rank-space", "/Rank-case"}) {
      EXPECT_EQ(pages.Count(pszPath), 0) << pszPath;
    }

    // The hall's command link reaches the hall and loads nothing.
    ASSERT_TRUE(ctrl.Navigate(navigate));
    ASSERT_TRUE(PumpUntil([&] { return pages.Count("/ready") == 3; }));
    ctrl.ClickLinkByText("clothes");
    EXPECT_TRUE(PumpUntil([&] {
      return std::find(hallLog.begin(), hallLog.end(), "message 0x86EF wParam 700 lParam 0") != hallLog.end();
    })) << ::testing::PrintToString(hallLog);

    // A listed address on a port where nothing listens: the navigate error.
    navigate.strAddress = "http://127.0.0.1:" + std::to_string(nClosedPort) + "/";
    ASSERT_TRUE(ctrl.Navigate(navigate));
    EXPECT_TRUE(PumpUntil([&] { return !ctrl.errors.empty(); }));
    EXPECT_EQ(ctrl.errors, std::vector<std::string>{navigate.strAddress});

    // Hidden, the page leaves our drawing alone.
    ctrl.ShowBrowser(FALSE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(pDisplay, nMidX, nMidY) == MAIN_COLOUR; }, 5000));
  }
  DestroyWindow(hMain);
}

}  // namespace
