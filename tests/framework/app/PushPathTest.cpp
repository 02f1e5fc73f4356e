// Pushes from the stand-in game server through the real connection's socket
// thread and the communication thread to a window of the UI thread, where the
// push sink handles them, as the frame window does. Pushes for a window that
// has gone are freed on the way: the sanitizer build's leak check holds the
// test to that.
#include "framework/app/GameCommThread.h"
#include "framework/app/GameNotifyBase.h"
#include "net/BrxMessage.h"
#include "net/CommMessages.h"
#include "net/GameConnection.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "standins/server/StandinServer.h"
#include "tests/framework/app/AppKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

constexpr uint8_t KEY[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

// The sink the target window hands pushes to, and the threads they ran on.
CGameNotifyBase* g_pSink = nullptr;
std::vector<DWORD> g_threads;

LRESULT FrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_SERVER_PACKET) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  // The window owns both records from here on.
  std::unique_ptr<BRX_ROUTE> pRoute(reinterpret_cast<BRX_ROUTE*>(wParam));
  BrxMessagePtr pMessage(reinterpret_cast<BRX_MESSAGE*>(lParam));
  g_threads.push_back(GetCurrentThreadId());
  g_pSink->DispatchNotify(pMessage->header.nId, pMessage->pData, static_cast<size_t>(pMessage->nDataLength));
  g_pSink->RememberNotify(pMessage->header.nId, pMessage->pData, static_cast<size_t>(pMessage->nDataLength));
  return 0;
}

class PushPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app.m_pFrame = m_scene.m_pFrame;
    g_pSink = &m_notify;
    g_threads.clear();
    WNDCLASS wc{0, FrameProc, 0, "PushPathFrame"};
    RegisterClass(&wc);
    m_hFrame = CreateWindowEx(0, "PushPathFrame", "", 0, 0, 0, 10, 10, 0, nullptr);
    ASSERT_NE(m_hFrame, 0u);
    m_pThread = new CGameCommThread();
    ASSERT_TRUE(m_pThread->CreateThread());
    m_pEnd = m_pThread->GetEndSignal();
    ASSERT_TRUE(m_server.Start(KEY, 128));
    m_connection.SetCipherKey(KEY);
    ASSERT_TRUE(m_connection.EnableCipher());
    m_connection.SetNotifyThreadId(m_pThread->m_nThreadID);
    BOOL bProxyFailed = FALSE;
    ASSERT_TRUE(m_connection.Connect("game", "127.0.0.1", m_server.GetPort(), &bProxyFailed));
    ASSERT_TRUE(m_server.WaitConnections(1, 5000));
  }
  void TearDown() override {
    m_connection.Disconnect();
    m_server.Stop();
    PostThreadMessage(m_pThread->m_nThreadID, WM_COMM_QUIT, 0, 0);
    EXPECT_TRUE(m_pEnd->Wait(5000));
    DestroyWindow(m_hFrame);
    g_pSink = nullptr;
  }

  // Pumps the UI thread's messages until the sink saw that push id (a
  // bounded wait on the other threads); false when it never came.
  bool PumpUntilSeen(int32_t nId) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (m_notify.m_nLastNotifyId == nId) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // A request answered after everything the server sent before it: the
  // socket thread has then handed those pushes to the communication thread.
  bool RoundTrip() {
    std::string text;
    int32_t nSize = 0;
    int32_t nCode = -1;
    BYTE* pReply = nullptr;
    const BOOL bOk = m_connection.ProcessRequest(text, 201999, &nSize, nullptr, &nCode, &pReply, TRUE);
    delete[] pReply;
    return bOk && nCode == 0;
  }

  SceneFixture m_scene;
  CTestApp m_app;
  CGameNotifyBase m_notify{m_app};
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend{m_backend};
  HWND m_hFrame = 0;
  CGameCommThread* m_pThread = nullptr;  // deletes itself when it ends
  std::shared_ptr<CThreadEndSignal> m_pEnd;
  CStandinServer m_server;
  CGameConnection m_connection;
};

TEST_F(PushPathTest, ServerPushesReachTheirHandlersOnTheUiThread) {
  PostThreadMessage(m_pThread->m_nThreadID, WM_COMM_SET_TARGET, m_hFrame, 0);
  std::vector<uint8_t> board(40, 0);
  std::memcpy(board.data() + 24, "决赛", 5);
  ASSERT_EQ(m_server.Push(GN_MATCH_BOARD_TEXT, board), 1);
  ASSERT_EQ(m_server.Push(GN_MATCH_TABLES_LEFT, std::vector<uint8_t>(12, 0)), 1);
  ASSERT_EQ(m_server.Push(GN_MATCH_SIGNUP_OK, {}), 1);
  ASSERT_TRUE(PumpUntilSeen(GN_MATCH_SIGNUP_OK));
  EXPECT_EQ(m_scene.m_log, (CallLog{"board 决赛|16777215|16", "ShowTablesLeft 12", "ShowSignUpSuccess"}));
  EXPECT_EQ(g_threads, std::vector<DWORD>(3, GetCurrentThreadId()));
  EXPECT_EQ(m_notify.m_nLastNotifyLength, 0);
}

TEST_F(PushPathTest, PushesForAWindowThatHasGoneAreFreed) {
  PostThreadMessage(m_pThread->m_nThreadID, WM_COMM_SET_TARGET, m_hFrame, 0);
  ASSERT_EQ(m_server.Push(GN_MATCH_QUIT_OK, {}), 1);
  ASSERT_TRUE(PumpUntilSeen(GN_MATCH_QUIT_OK));
  DestroyWindow(m_hFrame);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(m_server.Push(GN_MATCH_TABLES_LEFT, std::vector<uint8_t>(64, 7)), 1);
  ASSERT_TRUE(RoundTrip());
  // A new target: what came before it was dropped, what comes after arrives.
  m_hFrame = CreateWindowEx(0, "PushPathFrame", "", 0, 0, 0, 10, 10, 0, nullptr);
  PostThreadMessage(m_pThread->m_nThreadID, WM_COMM_SET_TARGET, m_hFrame, 0);
  ASSERT_EQ(m_server.Push(GN_MATCH_SIGNUP_OK, {}), 1);
  ASSERT_TRUE(PumpUntilSeen(GN_MATCH_SIGNUP_OK));
  EXPECT_EQ(m_scene.m_log, (CallLog{"ShowQuitMatchDone", "ShowSignUpSuccess"}));
}

}  // namespace
