#include "framework/app/GameCommThread.h"
#include "net/BrxMessage.h"
#include "net/CommMessages.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <vector>
#include <functional>
#include <future>
#include <thread>

// The records of pushes that are dropped (no target, a target that has gone,
// a thread that quits) are freed: the sanitizer build's leak check holds
// every test here to that.
namespace {


LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// The test thread is the UI thread, with a fake clock and the headless
// backend; its window is the target of relayed pushes.
class GameCommThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{0, PlainProc, 0, "CommTarget"};
    RegisterClass(&wc);
    m_hTarget = CreateWindowEx(0, "CommTarget", "", 0, 0, 0, 10, 10, 0, nullptr);
    ASSERT_NE(m_hTarget, 0u);
    m_pThread = new CGameCommThread(m_skin.Write("skin.ini", "[CommColors]\r\nWaitBarfg=200 10 20\r\n"));
    ASSERT_TRUE(m_cipher.SetKeyHex("00112233445566778899aabbccddeeff"));
    m_hHall = CreateWindowEx(0, "CommTarget", "", 0, 0, 0, 10, 10, 0, nullptr);
    m_pThread->SetHallReplies(WAIT_BOX_HALL{m_hHall, &m_cipher, &m_signs});
    ASSERT_TRUE(m_pThread->CreateThread());
    m_dwThread = m_pThread->m_nThreadID;
    m_pEnd = m_pThread->GetEndSignal();
  }
  void TearDown() override {
    if (!m_pEnd->IsSet()) {
      PostThreadMessage(m_dwThread, WM_COMM_QUIT, 0, 0);
      EXPECT_TRUE(m_pEnd->Wait(5000));
    }
    DestroyWindow(m_hTarget);
    DestroyWindow(m_hHall);
  }

  static void PostPush(DWORD dwThread, int32_t nId) {
    auto* pMessage = new BRX_MESSAGE{};
    pMessage->header.nId = nId;
    pMessage->nDataLength = 4;
    pMessage->pData = new BYTE[4]{1, 2, 3, 4};
    platform::PostOwnedThreadMessage(dwThread, WM_SERVER_PACKET, reinterpret_cast<WPARAM>(new BRX_ROUTE{}),
                                     reinterpret_cast<LPARAM>(pMessage), FreePacketRecords);
  }

  // The id of the next push the target receives, or -1 when none comes
  // within the bounded wait for the other thread; the records are freed.
  int32_t NextPush() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessage(&msg, m_hTarget, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_SERVER_PACKET) continue;
        const int32_t nId = reinterpret_cast<BRX_MESSAGE*>(msg.lParam)->header.nId;
        FreePacketRecords(msg.wParam, msg.lParam);
        return nId;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }

  TempFolder m_skin;
  CHallCipher m_cipher;
  CHallSignRequests m_signs;
  HWND m_hHall = 0;
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scopedClock{m_clock};
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend{m_backend};
  HWND m_hTarget = 0;
  CGameCommThread* m_pThread = nullptr;  // deletes itself when it ends
  DWORD m_dwThread = 0;
  std::shared_ptr<CThreadEndSignal> m_pEnd;
};

TEST_F(GameCommThreadTest, RelaysPushesOnlyOnceTheTargetIsSet) {
  PostPush(m_dwThread, 1);  // before the target: freed, never relayed
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  PostPush(m_dwThread, 2);
  PostPush(m_dwThread, 3);
  EXPECT_EQ(NextPush(), 2);
  EXPECT_EQ(NextPush(), 3);
}

TEST_F(GameCommThreadTest, FreesPushesForATargetThatHasGone) {
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  PostPush(m_dwThread, 1);
  EXPECT_EQ(NextPush(), 1);
  // Queued at the target when it goes, and relayed after it has gone.
  PostPush(m_dwThread, 2);
  const HWND hGone = m_hTarget;
  m_hTarget = CreateWindowEx(0, "CommTarget", "", 0, 0, 0, 10, 10, 0, nullptr);
  DestroyWindow(hGone);
  PostPush(m_dwThread, 3);
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  PostPush(m_dwThread, 4);
  EXPECT_EQ(NextPush(), 4);
}

TEST_F(GameCommThreadTest, QuitsAtOnceAndFreesWhatIsStillQueued) {
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  PostThreadMessage(m_dwThread, WM_COMM_QUIT, 0, 0);
  for (int i = 0; i < 100; ++i) PostPush(m_dwThread, i);
  platform::PostOwnedThreadMessage(m_dwThread, WM_COMM_WAITBOX, MakeWaitBoxText("late"), 0, &FreeWaitBoxText);
  ASSERT_TRUE(m_pEnd->Wait(5000));
  // None of the pushes posted behind the quit was relayed.
  MSG msg;
  while (PeekMessage(&msg, m_hTarget, WM_SERVER_PACKET, WM_SERVER_PACKET, PM_REMOVE)) {
    const int32_t nId = reinterpret_cast<BRX_MESSAGE*>(msg.lParam)->header.nId;
    FreePacketRecords(msg.wParam, msg.lParam);
    EXPECT_FALSE(nId >= 0 && nId < 100) << nId;
  }
}

TEST_F(GameCommThreadTest, WaitBoxShowsTextsAndHidesByNullTextOrItsTimer) {
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  int32_t nPush = 0;
  // Each push that comes back shows that what was posted before it is done.
  auto post = [&](const char* pszText, UINT nSeconds) {
    platform::PostOwnedThreadMessage(m_dwThread, WM_COMM_WAITBOX, pszText ? MakeWaitBoxText(pszText) : 0, nSeconds,
                                     &FreeWaitBoxText);
    PostPush(m_dwThread, ++nPush);
    return NextPush() == nPush;
  };
  ASSERT_TRUE(post(nullptr, 0));
  const HWND hBox = m_pThread->GetWaitBoxWnd();
  ASSERT_NE(hBox, 0u);
  EXPECT_FALSE(IsWindowVisible(hBox));

  ASSERT_TRUE(post("正在连接服务器...", 3));
  EXPECT_TRUE(IsWindowVisible(hBox));
  m_clock.Advance(2000);
  // A text without seconds leaves the first text's auto-hide time in force.
  ASSERT_TRUE(post("正在进入游戏...", 0));
  EXPECT_TRUE(IsWindowVisible(hBox));
  m_clock.Advance(999);
  ASSERT_TRUE(post("正在进入游戏...", 0));
  EXPECT_TRUE(IsWindowVisible(hBox));
  m_clock.Advance(1);
  PostPush(m_dwThread, ++nPush);  // wakes the thread; its timer fires next
  ASSERT_EQ(NextPush(), nPush);
  PostPush(m_dwThread, ++nPush);
  ASSERT_EQ(NextPush(), nPush);
  EXPECT_FALSE(IsWindowVisible(hBox));

  ASSERT_TRUE(post("再次显示", 0));
  EXPECT_TRUE(IsWindowVisible(hBox));
  ASSERT_TRUE(post(nullptr, 0));
  EXPECT_FALSE(IsWindowVisible(hBox));
}

TEST_F(GameCommThreadTest, WaitBoxShowsItsTextOverTheTargetWithABarThatMoves) {
  MoveWindow(m_hTarget, 100, 50, 800, 600, FALSE);
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  int32_t nPush = 0;
  // A push that comes back after what was posted before it, and after the
  // paint that followed, is on the screen.
  auto settle = [&] {
    PostPush(m_dwThread, ++nPush);
    const bool bBack = NextPush() == nPush;
    platform::ServiceWindowBackend();
    return bBack;
  };
  // A paint that came before the box's native window was made shows on the
  // next one: settle (a bounded number of times) until a frame is shown.
  CHeadlessWindowBackend::NATIVE_STATE state;
  auto settleUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      if (!settle()) return false;
      if (done()) return true;
    }
    return false;
  };
  platform::PostOwnedThreadMessage(m_dwThread, WM_COMM_WAITBOX, MakeWaitBoxText("正在连接服务器..."), 0,
                                   &FreeWaitBoxText);
  ASSERT_TRUE(settle());  // the box exists
  const HWND hBox = m_pThread->GetWaitBoxWnd();
  ASSERT_TRUE(settleUntil([&] { return m_backend.GetNative(hBox, &state) && !state.frame.empty(); }));
  EXPECT_TRUE(state.bVisible);
  EXPECT_EQ(state.rcWindow.left, 100 + (800 - CWaitDlg::WIDTH) / 2);
  EXPECT_EQ(state.rcWindow.top, 50 + (600 - CWaitDlg::HEIGHT) / 2);
  ASSERT_EQ(state.nWidth, CWaitDlg::WIDTH);
  ASSERT_EQ(static_cast<int32_t>(state.frame.size()), CWaitDlg::WIDTH * CWaitDlg::HEIGHT);

  // Dark text pixels inside the text's place.
  int nInk = 0;
  for (int32_t y = CWaitDlg::TEXT_RECT.top; y < CWaitDlg::TEXT_RECT.bottom; ++y) {
    for (int32_t x = CWaitDlg::TEXT_RECT.left; x < CWaitDlg::TEXT_RECT.right; ++x) {
      if ((state.frame[y * state.nWidth + x] & 0xFF) < 0x80) ++nInk;
    }
  }
  EXPECT_GT(nInk, 20);

  auto barPixel = [&](int nBand) {
    EXPECT_TRUE(m_backend.GetNative(hBox, &state));
    const int32_t x = CWaitDlg::BAR_RECT.left + (CWaitDlg::BAR_RECT.right - CWaitDlg::BAR_RECT.left) / 6 * nBand + 2;
    return state.frame[(CWaitDlg::BAR_RECT.top + 2) * state.nWidth + x] & 0xFFFFFFu;
  };
  const DWORD dwBand3 = barPixel(3);
  EXPECT_EQ(dwBand3, 0xC80A14u);  // the skin's main colour (200, 10, 20) as a pixel
  m_clock.Advance(CWaitBar::TICK_MS);
  // Wakes the thread; the bar's tick and paint follow.
  ASSERT_TRUE(settleUntil([&] { return barPixel(3) != dwBand3; }));
  EXPECT_EQ(barPixel(4), dwBand3);
  EXPECT_NE(barPixel(3), dwBand3);
}

TEST_F(GameCommThreadTest, WaitBoxHandsTheHallsSignReplyToTheRequestThatWaits) {
  PostThreadMessage(m_dwThread, WM_COMM_SET_TARGET, m_hTarget, 0);
  PostPush(m_dwThread, 1);
  ASSERT_EQ(NextPush(), 1);  // the box exists
  const HWND hBox = m_pThread->GetWaitBoxWnd();
  struct CASE {
    const char* pszName;
    bool bFromHall;
    uintptr_t nKind;
    bool bKnownToken;
    size_t nCut;  // bytes left off the sealed record
    const char* pszExpected;
  };
  const CASE cases[] = {
      {"the reply", true, HALL_KIND_SIGN_REPLY, true, 0, "sign-abc"},
      {"another sender", false, HALL_KIND_SIGN_REPLY, true, 0, ""},
      {"another kind", true, 13, true, 0, ""},
      {"a token of no request", true, HALL_KIND_SIGN_REPLY, false, 0, ""},
      {"a short record", true, HALL_KIND_SIGN_REPLY, true, 32, ""},
  };
  for (const CASE& c : cases) {
    const DWORD dwToken = m_signs.Begin(7);
    HALL_SIGN_REPLY reply{};
    reply.nUserID = 7;
    std::snprintf(reply.szSign, sizeof reply.szSign, "sign-abc");
    reply.dwToken = c.bKnownToken ? dwToken : dwToken + 1000;
    std::vector<BYTE> sealed(CHallCipher::EncipheredSize(sizeof reply));
    ASSERT_TRUE(m_cipher.EncryptHallData(sizeof reply, &reply, sealed.data()));
    COPYDATASTRUCT cds{c.nKind, static_cast<DWORD>(sealed.size() - c.nCut), sealed.data()};
    SendMessage(hBox, WM_COPYDATA, c.bFromHall ? m_hHall : m_hTarget, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(m_signs.Wait(dwToken, 0), c.pszExpected) << c.pszName;
  }
}

}  // namespace
