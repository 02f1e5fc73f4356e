/*
 * Tests how window messages travel between threads and in which order a pump hands them out. Posts
 * wait in the queue of the thread that owns the window, while a send from another thread blocks
 * until that owner serves it. A hook may answer a message in place of the window, and the log
 * taken afterwards shows which thread handled what; creation messages are cleared first wherever a
 * log is compared. Other tests follow records that travel with a posted message, up to their
 * release by the receiver or with the window or thread.
 */
#include "tests/platform/WindowTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

using testwindow::Messages;
using testwindow::Pump;
using testwindow::Take;

constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
constexpr UINT WM_TEST_C = WM_USER + 3;

class MessageQueueTest : public testwindow::WindowFixture {};

// Counts the records alive, so a test sees each freed exactly once.
struct COUNTED_RECORD {
  // Atomic because a record can be freed on a thread other than the test's.
  static inline std::atomic<int> s_nAlive{0};
  int nValue;
  explicit COUNTED_RECORD(int n) : nValue(n) { ++s_nAlive; }
  ~COUNTED_RECORD() { --s_nAlive; }
};

// A thread with a window of its own and a message loop, until WM_QUIT.
class CWorker {
 public:
  // Returns only after the worker has published its window and thread id, so both can be used at
  // once.
  explicit CWorker(bool bWithWindow = true) {
    m_thread = std::thread([this, bWithWindow] {
      MSG msg{};
      PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // makes the queue
      const HWND hWnd = bWithWindow ? CreateWindowEx(0, testwindow::PLAIN_CLASS, "worker", 0, 0, 0, 10, 10, 0, nullptr)
                                    : 0;
      {
        std::lock_guard lock(m_lock);
        m_hWnd = hWnd;
        m_dwThread = GetCurrentThreadId();
        m_bReady = true;
      }
      m_ready.notify_all();
      while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
      // A window can only be destroyed by the thread that made it.
      if (hWnd != 0) DestroyWindow(hWnd);
    });
    std::unique_lock lock(m_lock);
    // The flag covers a worker that notifies before this wait begins.
    m_ready.wait(lock, [this] { return m_bReady; });
  }
  ~CWorker() { Stop(); }
  // Ends the worker's loop with WM_QUIT and joins it. The joinable check makes a second call, such
  // as the destructor's after an explicit Stop, do nothing.
  void Stop() {
    if (!m_thread.joinable()) return;
    PostThreadMessage(m_dwThread, WM_QUIT, 0, 0);
    m_thread.join();
  }
  // Read without the lock, as the value is set before the constructor returns and not changed
  // after.
  HWND Window() const { return m_hWnd; }
  DWORD ThreadId() const { return m_dwThread; }

 private:
  std::mutex m_lock;
  std::condition_variable m_ready;
  bool m_bReady = false;
  HWND m_hWnd = 0;
  DWORD m_dwThread = 0;
  std::thread m_thread;
};

TEST_F(MessageQueueTest, PostsFromAnotherThreadRunOnTheOwnerInPostingOrder) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  std::thread poster([hWnd] {
    for (UINT i = 0; i < 50; ++i) PostMessage(hWnd, WM_TEST_A, i, 0);
  });
  // Joined before pumping, so all 50 posts are queued and none has run yet.
  poster.join();
  Pump();
  const auto log = Take({WM_PAINT});
  ASSERT_EQ(log.size(), 50u);
  for (UINT i = 0; i < 50; ++i) {
    EXPECT_EQ(log[i].wParam, i);
    EXPECT_EQ(log[i].dwThread, GetCurrentThreadId());
  }
}

TEST_F(MessageQueueTest, SendOnTheOwnerThreadCallsAtOnceAndAnswers) {
  const HWND hWnd = Create();
  Take({});
  testwindow::g_hook = [](HWND, UINT nMsg, WPARAM wParam, LPARAM, LRESULT* pResult) {
    if (nMsg != WM_TEST_A) return false;
    *pResult = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  // No pump runs: the window procedure is called directly and 21 * 2 comes back.
  EXPECT_EQ(SendMessage(hWnd, WM_TEST_A, 21, 0), 42);
  EXPECT_EQ(Messages(Take()), std::vector<UINT>{WM_TEST_A});
}

TEST_F(MessageQueueTest, CrossThreadSendWaitsForTheOwnersPumpAndOvertakesPosts) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  testwindow::g_hook = [](HWND, UINT nMsg, WPARAM, LPARAM, LRESULT* pResult) {
    *pResult = nMsg == WM_TEST_B ? 7 : 0;
    return nMsg == WM_TEST_B;
  };
  std::atomic<bool> bPosted{false};
  // -1 means not answered yet; the hook's answer is 7.
  std::atomic<LRESULT> lAnswer{-1};
  std::thread sender([&] {
    PostMessage(hWnd, WM_TEST_A, 0, 0);
    // Set between post and send, so the peeking starts only once the post is queued.
    bPosted = true;
    lAnswer = SendMessage(hWnd, WM_TEST_B, 0, 0);
  });
  while (!bPosted) std::this_thread::yield();
  // Only this thread's pump answers the send. Peeking without removing
  // serves it while the post that came first stays queued.
  MSG msg{};
  while (lAnswer == -1) PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(msg.message, WM_TEST_A);
  Pump();
  sender.join();
  EXPECT_EQ(lAnswer, 7);
  const auto log = Take({WM_PAINT});
  // The send was served during the peeks, the earlier post only by Pump.
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_TEST_B, WM_TEST_A}));
  EXPECT_EQ(log[0].dwThread, GetCurrentThreadId());
}

TEST_F(MessageQueueTest, ThreadsSendingToEachOtherServeEachOtherWhileWaiting) {
  CWorker worker;
  const HWND hMine = Create();
  Pump();
  Take({});
  // The worker's window sends back to us while we wait in our own send:
  // our wait serves it, so neither thread blocks the other.
  testwindow::g_hook = [hMine](HWND hWnd, UINT nMsg, WPARAM, LPARAM, LRESULT* pResult) {
    if (nMsg == WM_TEST_A && hWnd != hMine) {
      *pResult = SendMessage(hMine, WM_TEST_B, 0, 0) + 1;
      return true;
    }
    if (nMsg == WM_TEST_B) {
      *pResult = 100;
      return true;
    }
    return false;
  };
  // The calls nest: WM_TEST_B answers 100 on this thread, the worker adds 1, and our send returns
  // 101.
  EXPECT_EQ(SendMessage(worker.Window(), WM_TEST_A, 0, 0), 101);
  worker.Stop();
  // Stop has joined the worker, so its last messages are in the log; those of its window's
  // destruction are left out.
  const auto log = Take({WM_DESTROY, WM_NCDESTROY});
  ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_TEST_A, WM_TEST_B}));
  EXPECT_EQ(log[0].dwThread, worker.ThreadId());
  EXPECT_EQ(log[1].dwThread, GetCurrentThreadId());
}

TEST_F(MessageQueueTest, PostedRecordsBelongToTheReceiverOrAreFreedOnce) {
  const HWND hWnd = Create();
  Pump();
  ASSERT_EQ(COUNTED_RECORD::s_nAlive, 0);

  // Received: the receiver owns the record.
  ASSERT_TRUE(platform::PostRecord(hWnd, WM_TEST_A, 0, std::make_unique<COUNTED_RECORD>(5)));
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, hWnd, WM_TEST_A, WM_TEST_A, PM_REMOVE));
  {
    // Taking the message out of the queue makes this code the owner: lParam is the bare pointer
    // and must be wrapped or deleted.
    std::unique_ptr<COUNTED_RECORD> pRecord(reinterpret_cast<COUNTED_RECORD*>(msg.lParam));
    EXPECT_EQ(pRecord->nValue, 5);
    EXPECT_EQ(COUNTED_RECORD::s_nAlive, 1);
  }
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 0);

  // Never received: the window goes first.
  ASSERT_TRUE(platform::PostRecord(hWnd, WM_TEST_A, 0, std::make_unique<COUNTED_RECORD>(6)));
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 1);
  DestroyWindow(hWnd);
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 0);

  // A failed post frees at once.
  EXPECT_FALSE(platform::PostRecord(hWnd, WM_TEST_A, 0, std::make_unique<COUNTED_RECORD>(7)));
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 0);
}

TEST_F(MessageQueueTest, ThreadMessagesNeedAQueueAndDieWithTheThread) {
  std::mutex lock;
  std::condition_variable cv;
  // nStep hands the turn back and forth: 1 the worker runs without a queue, 2 the first post has
  // failed, 3 the queue exists, 4 the worker may end.
  int nStep = 0;
  DWORD dwThread = 0;
  std::thread worker([&] {
    std::unique_lock guard(lock);
    dwThread = GetCurrentThreadId();
    nStep = 1;
    cv.notify_all();
    cv.wait(guard, [&] { return nStep == 2; });
    MSG msg{};
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // now it has a queue
    nStep = 3;
    cv.notify_all();
    cv.wait(guard, [&] { return nStep == 4; });
    // Ends without taking what was posted.
  });
  std::unique_lock guard(lock);
  cv.wait(guard, [&] { return nStep == 1; });
  EXPECT_FALSE(platform::PostOwnedThreadMessage(dwThread, WM_TEST_A, 0,
                                                reinterpret_cast<LPARAM>(new COUNTED_RECORD(1)),
                                                [](WPARAM, LPARAM l) { delete reinterpret_cast<COUNTED_RECORD*>(l); }));
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 0);
  nStep = 2;
  cv.notify_all();
  cv.wait(guard, [&] { return nStep == 3; });
  EXPECT_TRUE(platform::PostOwnedThreadMessage(dwThread, WM_TEST_A, 0,
                                               reinterpret_cast<LPARAM>(new COUNTED_RECORD(2)),
                                               [](WPARAM, LPARAM l) { delete reinterpret_cast<COUNTED_RECORD*>(l); }));
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 1);
  nStep = 4;
  cv.notify_all();
  // The worker needs the lock to return from its wait, so joining with it held would never end.
  guard.unlock();
  worker.join();
  // The record still queued is freed with the thread's queue.
  EXPECT_EQ(COUNTED_RECORD::s_nAlive, 0);
  EXPECT_FALSE(PostThreadMessage(dwThread, WM_TEST_A, 0, 0));
}

TEST_F(MessageQueueTest, EndingThreadTakesItsWindowsAndAnswersNoMore) {
  HWND hWnd = 0;
  {
    CWorker worker;
    hWnd = worker.Window();
    ASSERT_TRUE(IsWindow(hWnd));
    // The worker destroys its window when it stops; a window it left would
    // go with its thread just the same.
  }
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(PostMessage(hWnd, WM_TEST_A, 0, 0));
  EXPECT_EQ(SendMessage(hWnd, WM_TEST_A, 0, 0), 0);

  // This thread neither destroys its window nor takes its post; its end removes the window.
  std::thread leaver([&hWnd] {
    hWnd = CreateWindowEx(0, testwindow::PLAIN_CLASS, "left", 0, 0, 0, 10, 10, 0, nullptr);
    PostMessage(hWnd, WM_TEST_A, 0, 0);
  });
  leaver.join();
  EXPECT_NE(hWnd, 0u);
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(MessageQueueTest, PumpOrderIsPostsThenQuitThenPaintThenTimers) {
  const HWND hWnd = Create();
  Pump();
  Take({});
  // Timer and paint come due before anything is posted, so arrival order alone would put them
  // first.
  SetTimer(hWnd, 1, 10, nullptr);
  m_clock.Advance(10);
  InvalidateRect(hWnd, nullptr, FALSE);
  PostMessage(hWnd, WM_TEST_A, 0, 0);
  PostMessage(hWnd, WM_TEST_C, 0, 0);
  PostQuitMessage(3);
  std::vector<UINT> order;
  MSG msg{};
  // The clock stands still in this loop, so the timer fires once and the queue runs dry.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      EXPECT_EQ(msg.wParam, 3u);
    }
    DispatchMessage(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_TEST_A, WM_TEST_C, WM_QUIT, WM_PAINT, WM_TIMER}));
  KillTimer(hWnd, 1);
}

TEST_F(MessageQueueTest, FiltersLeaveOtherMessagesQueued) {
  const HWND hFirst = Create();
  const HWND hSecond = Create();
  Pump();
  PostMessage(hFirst, WM_TEST_A, 0, 0);
  PostMessage(hSecond, WM_TEST_B, 0, 0);
  PostMessage(hFirst, WM_TEST_C, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, hSecond, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TEST_B);
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_TEST_C, WM_TEST_C, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_TEST_C);
  // Taken ahead of WM_TEST_C, which the peek above left in the queue.
  ASSERT_TRUE(GetMessage(&msg, hFirst, 0, 0));
  EXPECT_EQ(msg.message, WM_TEST_A);
  // An unknown window is an error, -1, and not the 0 of WM_QUIT.
  EXPECT_EQ(GetMessage(&msg, 0xDEAD, 0, 0), -1);
}

}  // namespace
