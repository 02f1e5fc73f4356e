// What the end-to-end tests of the hall's program need around the client
// process: pumping this thread's messages while a real peer works (bounded
// waits), awaiting the child, reading the X server's screen back as
// 0xRRGGBB pixels, clicking it with XTest, saving it for a person to look
// at, asking the stand-in server what it received, and the run of the frame
// client itself (FrameClientRun). Include it last: it brings Xlib.
#pragma once

#include "platform/Message.h"
#include "standins/hall/StandinHall.h"
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinServer.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

inline int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Pumps this thread's messages until done() or nMs pass; a real peer
// process is on the other side, so the wait is real and bounded.
inline bool PumpUntil(const std::function<bool()>& done, int nMs = 15000) {
  const int64_t nEnd = NowMs() + nMs;
  while (!done()) {
    if (NowMs() > nEnd) return false;
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
    } else {
      usleep(1000);
    }
  }
  return true;
}

// The child's exit code once it ends (pumping meanwhile); -1 when it was
// killed, also by this function after nMs.
inline int WaitChild(pid_t pid, int nMs = 15000) {
  const int64_t nEnd = NowMs() + nMs;
  int nStatus = 0;
  while (waitpid(pid, &nStatus, WNOHANG) == 0) {
    if (NowMs() > nEnd) {
      kill(pid, SIGKILL);
      waitpid(pid, &nStatus, 0);
      return -1;
    }
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
    } else {
      usleep(1000);
    }
  }
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The pixels of the screen's area as 0xRRGGBB, row by row, read from the X
// server.
inline std::vector<uint32_t> ScreenPixels(const RECT& rc) {
  std::vector<uint32_t> pixels;
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return pixels;
  XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), rc.left, rc.top,
                             static_cast<unsigned>(rc.right - rc.left), static_cast<unsigned>(rc.bottom - rc.top),
                             AllPlanes, ZPixmap);
  if (pImage != nullptr) {
    for (int y = 0; y < rc.bottom - rc.top; ++y) {
      for (int x = 0; x < rc.right - rc.left; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(pImage, x, y)) & 0xffffff);
    }
    XDestroyImage(pImage);
  }
  XCloseDisplay(pDisplay);
  return pixels;
}

inline size_t CountPixels(const std::vector<uint32_t>& pixels, uint32_t nRgb) {
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), nRgb));
}

// The three commonest colours with their counts, for a failure message.
inline std::string ColourSummary(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, size_t> counts;
  for (const uint32_t nRgb : pixels) ++counts[nRgb];
  std::vector<std::pair<size_t, uint32_t>> order;
  for (const auto& [nRgb, nCount] : counts) order.emplace_back(nCount, nRgb);
  std::sort(order.rbegin(), order.rend());
  std::string text;
  for (size_t i = 0; i < order.size() && i < 3; ++i) {
    char szItem[40];
    std::snprintf(szItem, sizeof szItem, "%06x x %zu; ", order[i].second, order[i].first);
    text += szItem;
  }
  return text;
}

// A left click of the X server's pointer at the screen point.
inline bool ClickScreen(int x, int y) {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return false;
  XTestFakeMotionEvent(pDisplay, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(pDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(pDisplay, 1, False, CurrentTime);
  XSync(pDisplay, False);
  XCloseDisplay(pDisplay);
  return true;
}

// The area as a binary PPM, for a person to look at.
inline void SaveScreen(const RECT& rc, const char* pszPath) {
  const std::vector<uint32_t> pixels = ScreenPixels(rc);
  std::ofstream out(pszPath, std::ios::binary);
  out << "P6\n" << rc.right - rc.left << " " << rc.bottom - rc.top << "\n255\n";
  for (const uint32_t nRgb : pixels) {
    const char rgb[3] = {static_cast<char>(nRgb >> 16), static_cast<char>(nRgb >> 8), static_cast<char>(nRgb)};
    out.write(rgb, 3);
  }
}

inline bool Received(CStandinServer& server, int32_t nId) {
  for (const STANDIN_RECEIVED& request : server.Received()) {
    if (request.nId == nId) return true;
  }
  return false;
}

inline constexpr char kHallTestKey[] = "8f1e2d3c4b5a69788796a5b4c3d2e1f0";

// The frame client started by the stand-in hall against the stand-in
// server, on an X server of its own (the tests that read their windows back
// run at the same time on the shared one): user 700 in chair 1 of table 6
// of game 218, "皇帝", unless the test changes m_setup before Start. The
// client is killed when the run goes, unless the test has awaited it.
class FrameClientRun {
 public:
  FrameClientRun() {
    m_setup.keyHex = kHallTestKey;
    m_setup.serverKeyHex = "1032547698badcfe0102030405060708";
    m_setup.clientPath = KV_FRAMECHECK;
    m_setup.nGameId = 218;
    m_setup.nUserId = 700;
    m_setup.nTable = 6;
    m_setup.nChair = 1;
    m_setup.gameName = "皇帝";
  }
  ~FrameClientRun() {
    if (m_pid > 0 && kill(m_pid, SIGKILL) == 0) waitpid(m_pid, nullptr, 0);
  }
  // The X server and the game server with its default answers, for a test
  // that scripts more answers before the client starts.
  ::testing::AssertionResult StartServers() {
    if (m_server.GetPort() != 0) return ::testing::AssertionSuccess();
    if (!m_display.Start(1280, 1024, 24)) return ::testing::AssertionFailure() << "no X server";
    m_useDisplay = std::make_unique<CScopedDisplayVariable>(m_display.Name().c_str());
    static const uint8_t kServerKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                           1,    2,    3,    4,    5,    6,    7,    8};
    if (!m_server.Start(kServerKey, 128)) return ::testing::AssertionFailure() << "no server";
    InstallGameAnswers(m_server);
    return ::testing::AssertionSuccess();
  }
  // Up to the client's enter request (the table's, or the match's 201220);
  // false when a part did not start.
  ::testing::AssertionResult Start(int32_t nEnterRequest = 200110) {
    if (::testing::AssertionResult started = StartServers(); !started) return started;
    m_setup.nPort = m_server.GetPort();
    m_pHall = std::make_unique<CStandinHall>(m_setup, [this](const std::string& line) { m_hallLog.push_back(line); });
    if (!m_pHall->Create()) return ::testing::AssertionFailure() << "no hall";
    m_pid = m_pHall->LaunchClient();
    if (m_pid <= 0) return ::testing::AssertionFailure() << "the client did not start";
    if (!PumpUntil([&] { return Received(m_server, nEnterRequest); })) {
      return ::testing::AssertionFailure() << "no enter request";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Start(std::vector<HALL_PERSON> players, std::vector<HALL_PERSON> lookers = {}) {
    m_setup.players = std::move(players);
    m_setup.lookers = std::move(lookers);
    return Start();
  }
  // The hall's log, for a failure.
  void DumpHall() const {
    for (const std::string& line : m_hallLog) std::printf("hall: %s\n", line.c_str());
  }

  HALL_SETUP m_setup;
  CVirtualDisplay m_display;
  std::unique_ptr<CScopedDisplayVariable> m_useDisplay;
  CStandinServer m_server;
  std::vector<std::string> m_hallLog;
  std::unique_ptr<CStandinHall> m_pHall;
  pid_t m_pid = -1;
};
