/*
 * Tests the life of a message thread and of the application object: start, InitInstance, the
 * message pump, ExitInstance and the end. A test posts messages by thread id, then WM_QUIT, and
 * waits on the end signal before it looks at the results. The recorder writes to a plain vector
 * without a lock, so that wait is what makes reading it sound. A thread object is gone after its
 * end, so its id and signal are fetched while it surely still exists.
 */
#include "platform/CWinApp.h"
#include "platform/CWinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

constexpr UINT WM_TEST_RECORD = WM_APP + 1;

// Keeps the thread messages it sees; InitInstance may refuse.
class CRecordingThread : public CWinThread {
 public:
  // The vector and the counter belong to the test and must outlive the thread, which is why the
  // tests wait for its end before they return.
  CRecordingThread(std::vector<UINT>* pSeen, std::atomic<int>* pExits, BOOL bInit)
      : m_pSeen(pSeen), m_pExits(pExits), m_bInit(bInit) {}
  BOOL InitInstance() override {
    m_bSawSelf = AfxGetThread() == this;
    return m_bInit;
  }
  // Takes messages without a window and leaves those of windows to the pump. Returning TRUE means
  // the message is dealt with, and any record it carries is then not freed by the pump.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->hwnd != 0) return FALSE;
    m_pSeen->push_back(static_cast<UINT>(pMsg->wParam));
    // The extra 0 spoils the expected list: 1, 2 would become 1, 0, 2, 0.
    if (pMsg->message == WM_TEST_RECORD && !m_bSawSelf) m_pSeen->push_back(0);  // wrong current thread
    return TRUE;
  }
  int ExitInstance() override {
    ++*m_pExits;
    return CWinThread::ExitInstance();
  }

 private:
  std::vector<UINT>* m_pSeen;
  std::atomic<int>* m_pExits;
  BOOL m_bInit;
  bool m_bSawSelf = false;
};

TEST(CWinThreadTest, PumpsPostedThreadMessagesInOrderUntilQuitThenDeletesItself) {
  std::vector<UINT> seen;
  std::atomic<int> nExits{0};
  auto* pThread = new CRecordingThread(&seen, &nExits, TRUE);
  ASSERT_TRUE(pThread->CreateThread());
  EXPECT_FALSE(pThread->CreateThread());
  const DWORD dwId = pThread->m_nThreadID;
  const auto pEnd = pThread->GetEndSignal();
  ASSERT_NE(dwId, 0u);
  // The queue exists as soon as CreateThread answers.
  EXPECT_TRUE(PostThreadMessage(dwId, WM_TEST_RECORD, 1, 0));
  EXPECT_TRUE(PostThreadMessage(dwId, WM_TEST_RECORD, 2, 0));
  // Queued behind both records, so they are handled before the pump ends.
  EXPECT_TRUE(PostThreadMessage(dwId, WM_QUIT, 7, 0));
  ASSERT_TRUE(pEnd->Wait(5000));
  EXPECT_EQ(seen, (std::vector<UINT>{1, 2}));
  EXPECT_EQ(nExits, 1);
}

TEST(CWinThreadTest, RefusedInitInstanceEndsTheThreadThroughExitInstance) {
  std::vector<UINT> seen;
  std::atomic<int> nExits{0};
  auto* pThread = new CRecordingThread(&seen, &nExits, FALSE);
  // Fetched before the start, because a refused InitInstance can end the thread, and with it the
  // object, at once.
  const auto pEnd = pThread->GetEndSignal();
  ASSERT_TRUE(pThread->CreateThread());
  ASSERT_TRUE(pEnd->Wait(5000));
  EXPECT_EQ(nExits, 1);
  EXPECT_TRUE(seen.empty());
}

// Counts the records freed; a record here is only its number.
std::atomic<int> g_nFreed{0};
void CountFree(WPARAM, LPARAM) { ++g_nFreed; }

// The pump frees the records of a thread message that PreTranslateMessage
// leaves, as the queue does for one still queued when the thread ends and a
// post does that reaches no thread; one that PreTranslateMessage takes is
// the thread's own.
TEST(CWinThreadTest, RecordsOfThreadMessagesNoOneTakesAreFreedOnce) {
  // The counter is global and would carry over from an earlier run of the test.
  g_nFreed = 0;
  auto* pLeaving = new CWinThread;  // leaves every message
  ASSERT_TRUE(pLeaving->CreateThread());
  const DWORD dwLeaving = pLeaving->m_nThreadID;
  const auto pLeavingEnd = pLeaving->GetEndSignal();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(platform::PostOwnedThreadMessage(dwLeaving, WM_TEST_RECORD, 0, i, CountFree));
  EXPECT_TRUE(PostThreadMessage(dwLeaving, WM_QUIT, 0, 0));
  // These come after WM_QUIT, so they either stay in the queue or find no thread. Which one
  // depends on timing, so the result is not checked; both ways free the record, giving 3 + 3 = 6.
  for (int i = 0; i < 3; ++i) platform::PostOwnedThreadMessage(dwLeaving, WM_TEST_RECORD, 0, i, CountFree);
  ASSERT_TRUE(pLeavingEnd->Wait(5000));
  EXPECT_EQ(g_nFreed, 6);
  // The thread has ended by now: the post fails and still frees its record, the seventh.
  EXPECT_FALSE(platform::PostOwnedThreadMessage(dwLeaving, WM_TEST_RECORD, 0, 0, CountFree));
  EXPECT_EQ(g_nFreed, 7);

  std::vector<UINT> seen;
  std::atomic<int> nExits{0};
  auto* pTaking = new CRecordingThread(&seen, &nExits, TRUE);
  ASSERT_TRUE(pTaking->CreateThread());
  const auto pTakingEnd = pTaking->GetEndSignal();
  // The recorder takes this one, so the count must stay at 7.
  EXPECT_TRUE(platform::PostOwnedThreadMessage(pTaking->m_nThreadID, WM_TEST_RECORD, 9, 0, CountFree));
  EXPECT_TRUE(PostThreadMessage(pTaking->m_nThreadID, WM_QUIT, 0, 0));
  ASSERT_TRUE(pTakingEnd->Wait(5000));
  EXPECT_EQ(seen, std::vector<UINT>{9});
  EXPECT_EQ(g_nFreed, 7);
}

class CQuittingApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The quit message is waiting before the pump starts, so the run ends at once with code 3;
    // ExitInstance adds 10, which makes the 13 expected from AfxWinMain.
    PostQuitMessage(3);
    return TRUE;
  }
  int ExitInstance() override { return CWinApp::ExitInstance() + 10; }
};

TEST(CWinAppTest, IsTheCurrentApplicationAndRunsOnTheCallingThread) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CQuittingApp app;
    // Constructing the object is enough to make it current; AfxWinMain has not run yet.
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxWinMain(), 13);
    EXPECT_EQ(app.m_nThreadID, GetCurrentThreadId());
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxGetThread(), nullptr);
  EXPECT_EQ(AfxWinMain(), -1);
}

}  // namespace
