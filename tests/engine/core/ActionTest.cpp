/*
 * Drives the scene's timed actions with a clock that moves only when a test says so. A test
 * requests an action through the caller object, advances time with Tick, and checks the target's
 * state, the events received and the number of live actions. A request waits for the next update,
 * so the first Tick after it gives the action its first step. An action that finishes sends its
 * completion event, if it has one, and an end notice that the caller records; a cancelled action
 * gives only the end notice. Groups hold later actions back until earlier ones have ended.
 */
#include "engine/core/ActionSteps.h"
#include "engine/core/ObjectModule.h"

#include "SceneKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int EV_DONE = 80000001;
constexpr int EV_OTHER = 80000002;
constexpr int EV_PING = 80000003;

class ActionTest : public ::testing::Test, public SceneKit {
 protected:
  // The target starts 20 x 20 at (100, 100), fully opaque and not rotated; the expected values
  // below count from there.
  ActionTest() { m_pTarget = Place(100, 100, 20, 20); }
  ENGINE_EVENT Done(int nEvent = EV_DONE) { return ENGINE_EVENT(m_pCaller->GetId(), nEvent, nullptr, 0); }
  // Ticks in steps of dwStep ms until the caller has seen the event, at most nLimit times.
  int TicksUntil(int nEvent, DWORD dwStep, int nLimit = 500) {
    // The count covers all events since the test began, so this suits an event that has not been
    // seen yet; for one already seen it returns 1. Running out of ticks gives -1, which fails the
    // callers' checks instead of hanging the test.
    for (int i = 1; i <= nLimit; ++i) {
      Tick(dwStep);
      if (m_pCaller->Count(nEvent) > 0) return i;
    }
    return -1;
  }
  Probe* m_pTarget;
};

TEST_F(ActionTest, PulseSwingsBetweenItsBoundsAndEndsAfterItsPeaks) {
  const ENGINE_EVENT done = Done();
  ASSERT_NE(m_pCaller->PulseAlpha(m_pTarget, 0.1, 3, 140, 1.0, 0.3, &done), 0u);
  double dMin = 1.0;
  int nLows = 0;
  bool bWasLow = false;
  int nTicks = 0;
  // The cap of 1000 ticks turns a pulse that never ends into a failed check below.
  while (m_pCaller->Count(EV_DONE) == 0 && nTicks < 1000) {
    Tick(140);
    ++nTicks;
    const double a = m_pTarget->GetAlpha();
    EXPECT_LE(a, 1.0);
    // Repeated steps of 0.1 are not exact in binary, so the lower bound needs a small tolerance.
    EXPECT_GE(a, 0.3 - 1e-9);
    dMin = std::min(dMin, a);
    const bool bLow = a <= 0.3 + 1e-9;
    // Counts a dip only where it begins, so an alpha that stays low over several ticks is still
    // one dip.
    if (bLow && !bWasLow) ++nLows;
    bWasLow = bLow;
  }
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  EXPECT_EQ(m_pCaller->m_ends.size(), 1u);
  EXPECT_EQ(nLows, 2);  // three tops with two dips between them
  EXPECT_EQ(m_pTarget->GetAlpha(), 1.0);
}

TEST_F(ActionTest, EndlessBlinkStopsOnlyWhenCancelled) {
  const ENGINE_EVENT done = Done();
  // A step as large as the whole range makes the pulse a blink, and a count of -1 means no end.
  const uint64_t qwHandle = m_pCaller->PulseAlpha(m_pTarget, 1.0, -1, 500, 1.0, 0.0, &done);
  Tick();
  std::vector<double> seen;
  for (int i = 0; i < 4; ++i) {
    Tick(500);
    seen.push_back(m_pTarget->GetAlpha());
  }
  // The step that reaches the top exactly is no peak; the next one turns.
  EXPECT_EQ(seen, (std::vector<double>{0.0, 1.0, 1.0, 0.0}));
  Tick(100);  // between steps: untouched
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.0);
  m_pCaller->CancelAction(qwHandle);
  Tick(500);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);  // a cancelled action only ends
  EXPECT_EQ(m_pCaller->m_ends.size(), 1u);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, FadeIsRefusedAwayFromItsGoalAndEndsTheStepAfterReachingIt) {
  // A handle of 0 means refused. Alpha is 1.0 and the goal 0.5, so +0.1 leads away from it and 0.0
  // never gets there; the third request has no target.
  EXPECT_EQ(m_pCaller->FadeStepTo(m_pTarget, 0.1, 0.5, 30, nullptr), 0u);
  EXPECT_EQ(m_pCaller->FadeStepTo(m_pTarget, 0.0, 0.5, 30, nullptr), 0u);
  EXPECT_EQ(m_pCaller->FadeStepTo(nullptr, -0.1, 0.5, 30, nullptr), 0u);
  const ENGINE_EVENT done = Done();
  ASSERT_NE(m_pCaller->FadeStepTo(m_pTarget, -0.25, 0.5, 10, &done), 0u);
  Tick();
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.75);
  Tick(20);  // the interval was raised to 30
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.75);
  Tick(30);
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.5);
  // The second step has reached 0.5, but the completion is left to the step after it.
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);
  Tick(30);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
}

TEST_F(ActionTest, DelayOfZeroEndsAtItsFirstStepWithItsCompletion) {
  const ENGINE_EVENT done = Done();
  m_pCaller->DelayAction(0, &done);
  Tick();
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  ASSERT_EQ(m_pCaller->m_ends.size(), 1u);
  // Equal times show that the end notice and the completion come from the same step.
  EXPECT_EQ(m_pCaller->m_ends[0].dwTime, m_pCaller->m_events.back().dwTime);

  m_pCaller->DelayAction(100, &done);
  Tick();
  // The delay counts from the action's first step, which the Tick above has just run. In steps of
  // 11 ms, nine give 99, too early, and the tenth gives 110, which is inside the range checked
  // below.
  const DWORD dwStart = Now();
  Tick(11);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  while (m_pCaller->Count(EV_DONE) < 2) Tick(11);
  EXPECT_GE(Now() - dwStart, 100u);
  EXPECT_LT(Now() - dwStart, 111u);
}

TEST_F(ActionTest, WaitCountsFromTheRequest) {
  const ENGINE_EVENT done = Done();
  m_pCaller->WaitAction(100, &done);
  const DWORD dwRequest = Now();
  m_clock.Advance(80);  // before the first step
  // Unlike a delay, the wait has been running since the request: 80 + 11 = 91 is too early, 80 +
  // 22 = 102 is past 100.
  EXPECT_EQ(TicksUntil(EV_DONE, 11), 2);
  EXPECT_GT(Now() - dwRequest, 100u);
}

TEST_F(ActionTest, SendEventLaterDeliversOnScheduleAndCatchesUp) {
  ENGINE_EVENT ping(m_pTarget->GetId(), EV_PING, nullptr, 0);
  // Refused, as an interval of 0 gives no schedule. The next request is refused because its event
  // names an id that no object has.
  EXPECT_EQ(m_pCaller->SendEventLater(0, 3, &ping), 0u);
  ENGINE_EVENT lost(9999, EV_PING, nullptr, 0);
  EXPECT_EQ(m_pCaller->SendEventLater(100, 3, &lost), 0u);
  ASSERT_NE(m_pCaller->SendEventLater(100, 3, &ping), 0u);
  // This update starts the schedule, with events due 100, 200 and 300 ms later. The ticks below
  // reach 99, 199, 299 and 399 ms, so each one after the first delivers one event.
  Tick();
  EXPECT_EQ(m_pTarget->Count(EV_PING), 0);
  Tick(99);
  EXPECT_EQ(m_pTarget->Count(EV_PING), 0);
  for (int n = 1; n <= 3; ++n) {
    Tick(100);
    EXPECT_EQ(m_pTarget->Count(EV_PING), n);
  }
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);

  m_pCaller->SendEventLater(100, 3, &ping);
  Tick();
  // 350 ms passes all three due times at once, so the count goes from 3 to 6 in one update.
  Tick(350);  // a late update delivers what it missed
  EXPECT_EQ(m_pTarget->Count(EV_PING), 6);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, MoveGoesWholePixelsPerStepAndAccelerates) {
  const ENGINE_EVENT done = Done();
  // A speed of 2.7 moves 2 pixels in each step: 100, 102, 104. The fraction is not carried over.
  m_pCaller->MoveToAtSpeed(m_pTarget, 200, 100, 2.7, 0, 0, &done);
  Tick();
  EXPECT_EQ(m_pTarget->GetX(), 102.0);
  Tick(30);
  EXPECT_EQ(m_pTarget->GetX(), 104.0);
  m_pCaller->CancelObjectActions(m_pTarget->GetId());
  // Lets the cancel take effect before the next move is requested for the same target.
  Tick(30);

  // The speed starts at 0, gains 1 with each step and is held at 10, so the distances run from 1
  // to 10 and then stay there.
  m_pCaller->MoveToAtSpeed(m_pTarget, 500, 104, 0, 1, 10, &done);
  std::vector<double> steps;
  double x = m_pTarget->GetX();
  for (int i = 0; i < 12; ++i) {
    Tick(30);
    steps.push_back(m_pTarget->GetX() - x);
    x = m_pTarget->GetX();
  }
  EXPECT_EQ(steps, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
  m_pCaller->CancelObjectActions(m_pTarget->GetId());
  Tick(30);

  // Diagonal, and the last step lands exactly on the goal.
  m_pCaller->MoveToAtSpeed(m_pTarget, 300, 300, 50, 0, 0, &done);
  EXPECT_GT(TicksUntil(EV_DONE, 30), 0);
  EXPECT_EQ(m_pTarget->GetX(), 300.0);
  EXPECT_EQ(m_pTarget->GetY(), 300.0);
}

TEST_F(ActionTest, RotateShowResizeAndDeleteDoTheirOneThing) {
  const ENGINE_EVENT done = Done();
  m_pCaller->RotateStepTo(m_pTarget, 10, 35, 30, &done);
  // Three steps of 10 make 30, and the action ends there with the angle at exactly 35: a remainder
  // smaller than a step gets no step of its own.
  EXPECT_EQ(TicksUntil(EV_DONE, 30), 3);
  EXPECT_EQ(m_pTarget->GetAngle(), 35.0);

  m_pCaller->ShowLater(m_pTarget, 0, nullptr);
  Tick();
  EXPECT_FALSE(m_pTarget->IsShown());

  // Already 20 x 20: the first step reaches the end.
  m_pCaller->ResizeTo(m_pTarget, 20, 20, 5, 5, 30, 30, nullptr);
  Tick();
  EXPECT_EQ(m_pTarget->GetWidth(), 5.0);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
  // Another size: first back to the start size, then on.
  m_pCaller->ResizeTo(m_pTarget, 20, 20, 5, 5, 30, 30, nullptr);
  Tick();
  EXPECT_EQ(m_pTarget->GetWidth(), 20.0);
  Tick(30);
  EXPECT_EQ(m_pTarget->GetHeight(), 5.0);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);

  // The id is saved while the target exists, because the lookups after its removal can no longer
  // go through the pointer.
  const int nId = m_pTarget->GetId();
  m_pCaller->DeleteLater(m_pTarget, nullptr);
  Tick();
  EXPECT_NE(m_pScene->FindById(nId), nullptr);  // posted at the step
  Tick();
  EXPECT_EQ(m_pScene->FindById(nId), nullptr);
}

TEST_F(ActionTest, GroupsRunSideBySideThenInSequence) {
  const ENGINE_EVENT moved = Done(EV_OTHER);
  const ENGINE_EVENT done = Done();
  const int nId = m_pTarget->GetId();
  // Each NextGroup opens a group that waits for everything in the one before it: first the fade
  // and the move together, then the delay, then the removal.
  m_pCaller->BeginGroup();
  m_pCaller->FadeStepTo(m_pTarget, -0.5, 0.0, 30, nullptr);
  // The move needs 60 / 20 = 3 steps. The fade needs two to reach 0 and one more to end, so both
  // finish in the third tick.
  m_pCaller->MoveToAtSpeed(m_pTarget, 160, 100, 20, 0, 0, &moved);
  m_pCaller->NextGroup();
  m_pCaller->DelayAction(0, &done);
  m_pCaller->NextGroup();
  m_pCaller->DeleteLater(m_pTarget, nullptr);
  m_pCaller->EndGroup();
  Tick();
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.5);  // both stepped in the same update
  EXPECT_EQ(m_pTarget->GetX(), 120.0);
  Tick(30);
  EXPECT_EQ(m_pTarget->GetAlpha(), 0.0);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);  // the fade ends one step after reaching 0
  Tick(30);
  // Both end in this pass; the delay, released, runs in the same pass, and
  // so does the removal request after it.
  EXPECT_EQ(m_pCaller->Count(EV_OTHER), 1);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  EXPECT_EQ(m_pCaller->m_events[0].nEvent, EV_OTHER);
  EXPECT_NE(m_pScene->FindById(nId), nullptr);
  Tick(30);
  EXPECT_EQ(m_pScene->FindById(nId), nullptr);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, EndlessActionHoldsTheNextGroupUntilCancelled) {
  const ENGINE_EVENT done = Done();
  m_pCaller->BeginGroup();
  const uint64_t qwPulse = m_pCaller->PulseAlpha(m_pTarget, 0.1, -1, 30, 1.0, 0.0, nullptr);
  m_pCaller->NextGroup();
  m_pCaller->DelayAction(0, &done);
  m_pCaller->EndGroup();
  for (int i = 0; i < 50; ++i) Tick(30);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);
  // For the group, a cancelled action counts as ended, so the delay is released and completes
  // within the same tick.
  m_pCaller->CancelAction(qwPulse);
  Tick(30);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
}

TEST_F(ActionTest, ReleasedGroupKeepsItsNestedChainInSequence) {
  const ENGINE_EVENT first = Done(EV_OTHER);
  const ENGINE_EVENT second = Done();
  m_pCaller->BeginGroup();
  m_pCaller->DelayAction(100, nullptr);
  m_pCaller->NextGroup();
  m_pCaller->BeginGroup();
  m_pCaller->DelayAction(100, &first);
  m_pCaller->NextGroup();
  // If the nested chain were released as a whole, this delay of 0 would complete before the 100 ms
  // one ahead of it, and EV_DONE would arrive first.
  m_pCaller->DelayAction(0, &second);
  m_pCaller->EndGroup();
  m_pCaller->EndGroup();
  ASSERT_GT(TicksUntil(EV_DONE, 30), 0);
  // The nested chain waits for its own first group, not only for the
  // group before its parent.
  ASSERT_EQ(m_pCaller->m_events.size(), 2u);
  EXPECT_EQ(m_pCaller->m_events[0].nEvent, EV_OTHER);
  EXPECT_EQ(m_pCaller->m_events[1].nEvent, EV_DONE);
}

TEST_F(ActionTest, NextGroupRightAfterBeginGroupIsOneGroup) {
  const ENGINE_EVENT done = Done();
  m_pCaller->BeginGroup();
  // Nothing has been requested yet, so this must not leave an empty group for the delay to wait
  // behind.
  m_pCaller->NextGroup();
  m_pCaller->DelayAction(0, &done);
  m_pCaller->EndGroup();
  Tick();
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
}

TEST_F(ActionTest, CancellingTheFirstGroupCancelsTheChainAndNestedGroups) {
  const ENGINE_EVENT a = Done(EV_OTHER);
  const ENGINE_EVENT held = Done();
  const uint64_t qwFirst = m_pCaller->BeginGroup();
  m_pCaller->PulseAlpha(m_pTarget, 0.1, -1, 30, 1.0, 0.0, &a);
  m_pCaller->BeginGroup();
  m_pCaller->RotateStepTo(m_pTarget, 0.5, 90, 30, &a);  // below a degree: never arrives
  m_pCaller->EndGroup();
  m_pCaller->NextGroup();
  m_pCaller->DelayAction(0, &held);
  m_pCaller->EndGroup();
  Tick();
  // The pulse, the rotation and the delay that is still held back: an action counts as live before
  // its group is released.
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 3u);
  // The handle of the first group reaches the group nested in it and the group that follows it.
  m_pCaller->CancelActionTree(qwFirst);
  Tick(30);
  Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
  EXPECT_EQ(m_pCaller->Count(EV_OTHER), 0);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);
  // This includes the delay, which was cancelled before it ever took a step.
  EXPECT_EQ(m_pCaller->m_ends.size(), 3u);  // every cancelled action still ends
}

TEST_F(ActionTest, StaleGroupHandleIsIgnored) {
  const uint64_t qwOld = m_pCaller->BeginGroup();
  m_pCaller->DelayAction(0, nullptr);
  m_pCaller->EndGroup();
  Tick();
  // The pool gives the finished group's record to the next group.
  const uint64_t qwNew = m_pCaller->BeginGroup();
  m_pCaller->PulseAlpha(m_pTarget, 0.1, -1, 30, 1.0, 0.0, nullptr);
  m_pCaller->EndGroup();
  Tick();
  // Sharing a record is not enough for a match: the old handle has to differ from the new one, so
  // the running pulse survives this call.
  m_pCaller->CancelActionTree(qwOld);
  Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 1u);
  m_pCaller->CancelActionTree(qwNew);
  Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, GroupWithoutBeginIsANoticeAndChangesNothing) {
  const ENGINE_EVENT done = Done();
  // With no group open both calls do nothing, and the delay after them runs as an ordinary action.
  m_pCaller->NextGroup();
  m_pCaller->EndGroup();
  m_pCaller->DelayAction(0, &done);
  Tick();
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
}

TEST_F(ActionTest, GroupThatEndsWhileCurrentHandsOverToItsParent) {
  const ENGINE_EVENT done = Done();
  m_pCaller->BeginGroup();
  m_pCaller->BeginGroup();
  m_pCaller->DelayAction(0, nullptr);
  Tick();  // the inner group is done before it was ended
  // The inner group is finished but not yet closed. The new delay must still run and not be tied
  // to a group that is gone, and the two EndGroup calls still pair with the two BeginGroup calls.
  m_pCaller->DelayAction(0, &done);
  m_pCaller->EndGroup();
  m_pCaller->EndGroup();
  Tick();
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, CancelMessageCarriesTheWholeHandle) {
  // Hands a record straight to the scene, so that the test can choose its handle. The duration of
  // 1000000 ms outlasts the test, which leaves cancelling as the only way for it to end.
  auto add = [&](uint64_t qwHandle) {
    ACTION_RECORD* p = m_pScene->NewActionRecord();
    p->qwHandle = qwHandle;
    p->pfnStep = StepDelay;
    p->dwInterval = 1000000;
    p->params.delay.dwDuration = 1000000;
    m_pScene->OnMessage(MM_ADD_ACTION, p, 0);
  };
  add(5);
  // Its low 32 bits equal the other handle, 5. A message that carried only those bits could not
  // tell the two apart.
  add(0x100000005ull);
  m_pCaller->CancelAction(0x100000005ull);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 1u);
  // Dropping from one live action to none shows that the one left after the first cancel was 5.
  m_pCaller->CancelAction(5);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, RemovingATargetEndsItsActionsWithoutAnotherStep) {
  const ENGINE_EVENT done = Done();
  m_pCaller->PulseAlpha(m_pTarget, 0.1, -1, 30, 1.0, 0.0, &done);
  Tick();
  m_pScene->RemoveObject(m_pTarget->GetId());
  Tick(30);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);
  // The removal gives the end notice but not the completion.
  EXPECT_EQ(m_pCaller->m_ends.size(), 1u);

  // Removed between the request and the module's next update.
  Probe* pOther = Place(50, 50, 10, 10);
  m_pCaller->FadeStepTo(pOther, -0.1, 0.0, 30, &done);
  m_pScene->RemoveObject(pOther->GetId());
  Tick();
  // An action that never had a step because its target went first still gives its end notice.
  EXPECT_EQ(m_pCaller->m_ends.size(), 2u);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);

  // A cancelled action whose completion names a removed object: nothing.
  Probe* pListener = Make();
  Probe* pThird = Place(50, 50, 10, 10);
  ENGINE_EVENT toListener(pListener->GetId(), EV_DONE, nullptr, 0);
  const uint64_t qw = m_pCaller->PulseAlpha(pThird, 0.1, -1, 30, 1.0, 0.0, &toListener);
  Tick();
  // The listener goes before the cancel, so by the time the action ends its completion event names
  // an object that no longer exists.
  m_pScene->RemoveObject(pListener->GetId());
  m_pCaller->CancelAction(qw);
  Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, HandlerRemovingObjectsDuringTheRunIsSafe) {
  Probe* pVictim = Place(300, 300, 10, 10);
  // One pulse is requested before the event and another after it, so the handler removes the
  // target of an action on either side of the one being run.
  m_pCaller->PulseAlpha(pVictim, 0.1, -1, 30, 1.0, 0.0, nullptr);
  const int nTargetId = m_pTarget->GetId();
  m_pTarget->m_onEvent = [&](ENGINE_EVENT*) {
    m_pScene->RemoveObject(pVictim->GetId());
    // Uses the saved id, so the handler does not need the target's pointer after the removal has
    // begun.
    m_pScene->RemoveObject(nTargetId);  // itself, while its own event runs
  };
  ENGINE_EVENT ping(nTargetId, EV_PING, nullptr, 0);
  // Requested first, so it runs before the pulse in the same walk.
  m_pCaller->SendEventLater(30, 0, &ping);
  m_pCaller->PulseAlpha(pVictim, 0.1, -1, 30, 1.0, 0.0, nullptr);
  Tick();
  Tick(30);
  Tick(30);
  EXPECT_EQ(m_pScene->FindById(nTargetId), nullptr);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, PlayFramesByTimeLoopsAndEndsOnTheFrameBeforeTheBase) {
  OwnedImage image(8, 8, 3, {100, 200, 300});
  IMAGE_INFO info = image.Info();
  FakePicture* pPicture = static_cast<FakePicture*>(m_pScene->CreatePicture(&info, m_pCaller));
  EXPECT_EQ(m_pCaller->PlayFrames(m_pTarget, 0, 1, 0, 30, nullptr), 0u);  // not a picture
  const ENGINE_EVENT done = Done();
  // The frames last 100, 200 and 300 ms and play starts at frame 1: frame 1 until 200, frame 2
  // until 500, frame 0 until 600, which completes the loop.
  m_pCaller->PlayFrames(pPicture, 0, 1, 1, 500, &done);  // modes 0 to 2 step every 30 ms whatever was asked
  Tick();
  EXPECT_EQ(pPicture->GetCurrentFrame(), 1);
  Tick(210);
  EXPECT_EQ(pPicture->GetCurrentFrame(), 2);
  Tick(360);  // 570 ms: the walk from frame 1 has wrapped to frame 0
  EXPECT_EQ(pPicture->GetCurrentFrame(), 0);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);
  // Moves the picture off frame 0, so that finding frame 0 at the end proves the action set it.
  pPicture->SetFrame(2);
  Tick(30);  // 600 ms: one loop is over
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 1);
  EXPECT_EQ(pPicture->GetCurrentFrame(), 0);
}

TEST_F(ActionTest, PlayFramesSetsStepsAndStopsOnAStaleImage) {
  OwnedImage image(8, 8, 3, {100, 200, 300});
  IMAGE_INFO info = image.Info();
  FakePicture* pPicture = static_cast<FakePicture*>(m_pScene->CreatePicture(&info, m_pCaller));
  // Mode 3 sets the given frame and is over after one step.
  m_pCaller->PlayFrames(pPicture, 3, 0, 2, 30, nullptr);
  Tick();
  EXPECT_EQ(pPicture->GetCurrentFrame(), 2);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);

  m_pCaller->PlayFrames(pPicture, 4, 2, 0, 100, nullptr);  // two frames, 100 ms apart
  Tick();
  EXPECT_EQ(pPicture->GetCurrentFrame(), 0);
  Tick(50);
  EXPECT_EQ(pPicture->GetCurrentFrame(), 0);
  Tick(50);
  EXPECT_EQ(pPicture->GetCurrentFrame(), 1);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);

  m_pCaller->PlayFrames(pPicture, 0, -1, 0, 30, nullptr);  // endless
  // 40 ticks of 30 ms make 1200 ms, two full rounds of the 600 ms the frames take, and the action
  // is still live.
  for (int i = 0; i < 40; ++i) Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 1u);
  image.image.nImageId = 99;  // the cache reused the record
  Tick(30);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
}

TEST_F(ActionTest, FlipShowsTheOtherImageOnItsBack) {
  OwnedImage front(10, 10, 1);
  OwnedImage back(20, 10, 1);
  IMAGE_INFO info = front.Info();
  IMAGE_INFO other = back.Info();
  FakePicture* pPicture = static_cast<FakePicture*>(m_pScene->CreatePicture(&info, m_pCaller));
  const ENGINE_EVENT done = Done();
  // The width follows the cosine of the angle: 10 at 0 degrees, 10 x 0.707 = 7.07 at 45 and again
  // at 135. The back image is 20 wide, but the picture's own width of 10 stays the base.
  m_pCaller->FlipAction(pPicture, 45, 180, &other, 30, &done);
  Tick();
  EXPECT_EQ(pPicture->GetWidth(), 10.0);
  Tick(30);
  EXPECT_NEAR(pPicture->GetWidth(), 7.07, 0.01);
  Tick(30);  // a quarter turn: the back shows
  IMAGE_INFO shown{};
  pPicture->GetDrawSource(&shown);
  EXPECT_EQ(shown.pImage, &back.image);
  // 135 degrees is the last step shown: the angle then reaches the end.
  EXPECT_EQ(TicksUntil(EV_DONE, 30), 1);
  EXPECT_NEAR(pPicture->GetWidth(), 7.07, 0.01);
  pPicture->GetDrawSource(&shown);
  EXPECT_EQ(shown.pImage, &back.image);
}

struct CALL_DATA {
  int nValue;
  char szText[8];
};
// Global because the callback is a plain function that receives nothing but the data pointer.
CALL_DATA g_called{};
// Reads sizeof(CALL_DATA) bytes whatever size was requested, so data passed for a call that will
// run must be at least that long.
void Remember(void* pData) { std::memcpy(&g_called, pData, sizeof(g_called)); }

TEST_F(ActionTest, CallLaterCopiesItsDataAndRefusesMore) {
  CALL_DATA data{42, "hello"};
  ASSERT_NE(m_pCaller->CallLater(Remember, &data, sizeof(data)), 0u);
  data.nValue = 0;  // the copy is what the call sees
  Tick();
  EXPECT_EQ(g_called.nValue, 42);
  EXPECT_STREQ(g_called.szText, "hello");
  // One byte over the limit is refused, while exactly the limit is accepted. A missing function
  // and a size without data are refused as well.
  BYTE big[ACTION_CALL_DATA_BYTES + 1] = {};
  EXPECT_EQ(m_pCaller->CallLater(Remember, big, sizeof(big)), 0u);
  EXPECT_NE(m_pCaller->CallLater(Remember, big, ACTION_CALL_DATA_BYTES), 0u);
  EXPECT_EQ(m_pCaller->CallLater(nullptr, nullptr, 0), 0u);
  EXPECT_EQ(m_pCaller->CallLater(Remember, nullptr, 4), 0u);
}

TEST_F(ActionTest, SoundPlaysThroughTheSoundModule) {
  auto pSound = std::make_unique<FakeSoundModule>();
  // Taken before the module moves into the core, so the test can still read what was played.
  FakeSoundModule* pPlayer = pSound.get();
  m_core.LoadModule(std::move(pSound), TRUE, FALSE);
  EXPECT_EQ(m_pCaller->PlaySoundLater("snd_0123456789012345678901234567", 1, nullptr), 0u);  // 32 bytes
  EXPECT_EQ(m_pCaller->PlaySoundLater(nullptr, 1, nullptr), 0u);
  ENGINE_EVENT end(m_pCaller->GetId(), EV_DONE, nullptr, 0);
  ASSERT_NE(m_pCaller->PlaySoundLater("snd_deal.wav", 2, &end), 0u);
  Tick();
  ASSERT_EQ(pPlayer->m_played.size(), 1u);
  EXPECT_EQ(pPlayer->m_played[0], "snd_deal.wav");
  EXPECT_EQ(pPlayer->m_nRepeat, 2);
  EXPECT_EQ(pPlayer->m_endEvent.nEvent, EV_DONE);
  EXPECT_EQ(m_pCaller->Count(EV_DONE), 0);  // the sound module delivers it when the sound ends
}

TEST_F(ActionTest, RequestsWithoutTheObjectModuleAreRefused) {
  // This object was never added to a scene, so requests have nowhere to go and return 0. The
  // smallest interval is still answered, with the same 30 ms to which the fade test's 10 was
  // raised.
  CSceneObject loose;
  EXPECT_EQ(loose.DelayAction(0, nullptr), 0u);
  EXPECT_EQ(loose.BeginGroup(), 0u);
  EXPECT_EQ(loose.GetMinActionInterval(), 30u);
}

}  // namespace
