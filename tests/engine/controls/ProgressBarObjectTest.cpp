/*
 * Drives a progress bar through timed steps, direct positions and mouse presses, and a sequencer
 * through its queue. Setup moves the bar in steps as the clock runs and posts the given event on
 * arrival, while Watch records the positions in between. Presses on the bar come back to the owner
 * as seek events, whose values the fixture collects. The sequencer test puts its own handler in
 * place of that one.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "engine/controls/SequencerObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int DONE = 80000140;

class ProgressBarObjectTest : public ::testing::Test, public ControlKit {
 protected:
  ProgressBarObjectTest() {
    for (OwnedImage* p : {&m_back, &m_bar, &m_thumb}) {
      for (int y = 0; y < p->image.wHeight; ++y) {
        // Full alpha makes the images solid, so Filled can count bar columns by their alpha.
        for (int x = 0; x < p->image.wWidth; ++x) p->SetAlpha(0, x, y, 255);
      }
    }
    m_pOwner->m_onEvent = [this](ENGINE_EVENT* pEvent) {
      // Stores the value itself, so nothing depends on the event's data after the handler returns.
      if (pEvent->nEvent == EV_PROGRESS_SEEK) m_seeks.push_back(*static_cast<double*>(pEvent->pParam));
    };
  }
  // A 100-pixel bar from x 150 to 250 on a 120 x 20 background at (200, 100).
  CProgressBarObject* MakeBar() {
    CProgressBarObject* p = Make<CProgressBarObject>();
    p->Create(m_back.Info(), m_bar.Info(), 0.0);
    p->MoveTo(200, 100);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }
  // The positions the bar shows while the clock runs, until done arrives.
  std::vector<double> Watch(CProgressBarObject* p, int nDone) {
    std::vector<double> seen;
    double dLast = p->GetPos();
    // Gives up after 2000 ms of ticks, so a missing event fails the test instead of hanging it.
    for (int i = 0; i < 200 && m_pOwner->Count(nDone) == 0; ++i) {
      Tick(10);
      if (p->GetPos() != dLast) seen.push_back(dLast = p->GetPos());
    }
    return seen;
  }
  // Reads one row of the 100-pixel bar, so the count equals the percentage: 50 columns for a
  // position of 0.5.
  static int Filled(CProgressBarObject* p) {
    int n = 0;
    for (int x = 0; x < 100; ++x) n += p->GetBarBoard()->GetAlpha(x, 5) != 0;
    return n;
  }

  OwnedImage m_back{120, 20, 1};
  OwnedImage m_bar{100, 10, 1};
  OwnedImage m_thumb{6, 16, 1};
  std::vector<double> m_seeks;
};

TEST_F(ProgressBarObjectTest, SetupStepsTowardsTheTargetThenLandsAndReportsOnce) {
  CProgressBarObject* pBar = MakeBar();
  ENGINE_EVENT done(m_pOwner->GetId(), DONE, nullptr, 0);
  // The step's size counts, not its sign: -0.1 still climbs from 0 to 0.5, one step per 100 ms.
  pBar->Setup(0.5, -0.1, 100, &done);
  const std::vector<double> seen = Watch(pBar, DONE);
  ASSERT_EQ(seen.size(), 5u);
  const double expected[] = {0.1, 0.2, 0.3, 0.4, 0.5};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-9);
  // Compared exactly, since the last step has to set the target itself and not a sum of rounded
  // tenths.
  EXPECT_EQ(pBar->GetPos(), 0.5);
  EXPECT_EQ(m_pOwner->Count(DONE), 1);
  EXPECT_EQ(Filled(pBar), 50);
  pBar->Setup(0.6, 0, 30, nullptr);
  for (int i = 0; i < 20 && pBar->GetPos() == 0.5; ++i) Tick(10);
  EXPECT_NEAR(pBar->GetPos(), 0.51, 1e-9) << "a step of 0 moves by 0.01";
}

TEST_F(ProgressBarObjectTest, ANewerSetupDropsTheStepsOfTheOlderOne) {
  CProgressBarObject* pBar = MakeBar();
  ENGINE_EVENT first(m_pOwner->GetId(), DONE, nullptr, 0);
  ENGINE_EVENT second(m_pOwner->GetId(), DONE + 1, nullptr, 0);
  pBar->Setup(0.9, 0.1, 100, &first);
  pBar->Setup(0.2, 0.1, 100, &second);
  const std::vector<double> seen = Watch(pBar, DONE + 1);
  ASSERT_EQ(seen.size(), 2u) << "one chain of steps, not two";
  EXPECT_NEAR(seen[0], 0.1, 1e-9);
  EXPECT_EQ(seen[1], 0.2);
  // Another second goes by, in which leftover steps of the first Setup would move the bar or post
  // its event.
  Tick(500);
  Tick(500);
  EXPECT_EQ(m_pOwner->Count(DONE), 0);
  EXPECT_EQ(pBar->GetPos(), 0.2);
}

TEST_F(ProgressBarObjectTest, PositionsOutsideTheRangeShowAFullOrEmptyBarAndPressesSeek) {
  CProgressBarObject* pBar = MakeBar();
  pBar->SetPos(1.7);
  EXPECT_EQ(pBar->GetPos(), 1.0);
  EXPECT_EQ(Filled(pBar), 100);
  pBar->SetPos(-0.5);
  EXPECT_EQ(Filled(pBar), 0);
  pBar->SetThumbImage(m_thumb.Info(), m_pOwner->GetId());
  pBar->EnableDrag(1);
  pBar->Invalidate();
  Settle();
  // The bar covers x 150 to 250, so 145 is clamped to 0, 255 to 1, and 175 gives 25 / 100 = 0.25.
  // The thumb then stands where the last press was.
  Click(145, 100);  // on the background, left of the bar
  Click(255, 100);  // right of it
  Click(175, 100);
  EXPECT_EQ(m_seeks, (std::vector<double>{0.0, 1.0, 0.25}));
  EXPECT_DOUBLE_EQ(pBar->GetThumb()->GetX(), 175);
  pBar->EnableDrag(0);
  Click(200, 100);
  EXPECT_EQ(m_seeks.size(), 3u);
}

TEST_F(ProgressBarObjectTest, TheSequencerPostsOneRecordAtATime) {
  auto* pSequencer = Make<CSequencerObject>();
  std::vector<int> got;
  // Reads every event's data as an int and frees it, so nothing but the sequencer's records may
  // reach the owner here.
  m_pOwner->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    got.push_back(*static_cast<int*>(pEvent->pParam));
    FreeEventData(pEvent->pParam);
  };
  const int values[] = {1, 2, 3};
  pSequencer->SendQueued(m_pOwner->GetId(), 80000150, &values[0], sizeof(int));
  pSequencer->SendQueued(m_pOwner->GetId(), 80000150, &values[1], sizeof(int));
  Tick();
  EXPECT_EQ(got, (std::vector<int>{1}));
  // SendNext releases the following record and returns 1; with an empty queue it returns 0 and the
  // sequencer is idle again.
  EXPECT_EQ(pSequencer->SendNext(), 1);
  Tick();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_EQ(pSequencer->SendNext(), 0);
  EXPECT_EQ(pSequencer->IsBusy(), 0);
  // Without the hold an idle sequencer would post the first of these at once, as it did above.
  pSequencer->Hold();
  pSequencer->SendQueued(m_pOwner->GetId(), 80000150, &values[2], sizeof(int));
  pSequencer->SendQueued(m_pOwner->GetId(), 80000150, &values[2], sizeof(int));
  Tick();
  EXPECT_EQ(got.size(), 2u) << "held: queued only";
  EXPECT_EQ(pSequencer->GetQueued(), 2u);  // freed with the sequencer
}

}  // namespace
