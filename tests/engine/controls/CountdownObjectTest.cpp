/*
 * Runs a two-button box on the fake clock and checks that it counts its seconds down, closes by
 * itself one second after reaching 0, and answers its owner at most once. MakeBox places the box
 * and its buttons, Run moves time on in small ticks, and Answers adds up both kinds of reply. A
 * closing box first fades and is then deleted, so the tests wait about two seconds more before
 * asking Gone.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/CountdownObject.h"
#include "engine/controls/TextButton.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int FIRST = 80000130;
constexpr int SECOND = 80000131;

class CountdownObjectTest : public ::testing::Test, public ControlKit {
 protected:
  CCountdownObject* MakeBox(int nSeconds, bool bSecond = true) {
    CCountdownObject* p = Make<CCountdownObject>();
    ENGINE_EVENT first(m_pOwner->GetId(), FIRST, nullptr, 0);
    ENGINE_EVENT second(m_pOwner->GetId(), SECOND, nullptr, 0);
    EXPECT_NE(p->Create(200, 100, &first, bSecond ? &second : nullptr, nSeconds), nullptr);
    p->MoveTo(400, 300);
    p->GetFirstButton()->MoveTo(350, 320);
    if (bSecond) p->GetSecondButton()->MoveTo(450, 320);
    p->Show();
    p->Invalidate();
    // Gone looks the box up by this ID, because the pointer is no longer usable once the box has
    // been deleted. It holds the ID of the box made last.
    m_nId = p->GetId();
    Settle();
    return p;
  }
  // Runs the clock for dwMs in 10 ms ticks.
  void Run(DWORD dwMs) {
    for (DWORD t = 0; t < dwMs; t += 10) Tick(10);
  }
  bool Gone() { return m_pScene->FindById(m_nId) == nullptr; }
  int Answers() { return m_pOwner->Count(FIRST) + m_pOwner->Count(SECOND); }

  int m_nId = 0;
};

TEST_F(CountdownObjectTest, TenSecondsCountDownToZeroAndASecondLaterAnswerForTheSecondButton) {
  CCountdownObject* pBox = MakeBox(10);
  ASSERT_NE(pBox->GetValueBoard(), nullptr);
  EXPECT_EQ(pBox->GetFirstButton()->GetText(), "确定");
  EXPECT_EQ(pBox->GetSecondButton()->GetText(), "取消");
  std::vector<int> shown{pBox->GetSecondsLeft()};
  std::vector<DWORD> times{Now()};
  // At most 1200 ticks of 10 ms, 12 seconds, so a box that never closes fails the checks instead
  // of hanging the test.
  for (int i = 0; i < 1200 && !pBox->IsClosing(); ++i) {
    Tick(10);
    if (pBox->GetSecondsLeft() != shown.back()) {
      shown.push_back(pBox->GetSecondsLeft());
      times.push_back(Now());
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // The tolerance of 20 ms covers two ticks, since a change is only seen at the tick after it
  // falls due.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), 1000, 20);
  EXPECT_NEAR(static_cast<double>(Now() - times.back()), 1000, 20);
  Run(50);
  EXPECT_EQ(m_pOwner->Count(SECOND), 1);
  EXPECT_EQ(m_pOwner->Count(FIRST), 0);
  Run(2000);
  EXPECT_TRUE(Gone()) << "faded out and deleted";
  EXPECT_EQ(Answers(), 1);
}

TEST_F(CountdownObjectTest, SecondsAreCappedAtNinetyNineAndZeroSecondsNeverClose) {
  EXPECT_EQ(MakeBox(150)->GetSecondsLeft(), 99);
  CCountdownObject* pSilent = MakeBox(0);
  EXPECT_EQ(pSilent->GetValueBoard(), nullptr);
  Run(3000);
  EXPECT_FALSE(pSilent->IsClosing());
  EXPECT_EQ(m_pOwner->Count(SECOND), 0);
}

TEST_F(CountdownObjectTest, APressAnswersOnlyOnceEvenWhenTheLastTickAndTheOtherButtonComeDuringTheFade) {
  CCountdownObject* pBox = MakeBox(1);
  // Together with the 22 ms that Settle spent in MakeBox this passes the one-second mark, so 0 is
  // shown but the closing tick is still almost a second away.
  Run(1000);
  ASSERT_EQ(pBox->GetSecondsLeft(), 0);
  Click(350, 320);  // the first button, just before the tick that finds 0
  EXPECT_EQ(m_pOwner->Count(FIRST), 1);
  EXPECT_TRUE(pBox->IsClosing());
  // The box is fading but still there; this press on the second button must not produce a second
  // answer.
  Click(450, 320);
  Run(2000);
  EXPECT_EQ(m_pOwner->Count(FIRST), 1);
  EXPECT_EQ(m_pOwner->Count(SECOND), 0);
  EXPECT_TRUE(Gone());
}

TEST_F(CountdownObjectTest, ABoxWithoutASecondRecordStillClosesAtZero) {
  MakeBox(1, false);
  // One second to reach 0, one more until the box closes, and 100 ms of slack. With no second
  // record the timeout has nothing to send.
  Run(2100);
  EXPECT_EQ(Answers(), 0);
  Run(1000);
  EXPECT_TRUE(Gone());
}

}  // namespace
