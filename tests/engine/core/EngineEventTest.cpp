/*
 * Checks how objects store event handlers and how events reach their targets. A handler is itself
 * an event record, kept under a trigger code: FindHandler walks the records for a code, and a copy
 * of each is dispatched through the module to the target id it names. SendEvent delivers at once
 * and returns the target's answer, while PostEvent holds the event until the next Tick. The drag
 * and clipping tests do the input module's part themselves with small delivery lambdas. Clipping
 * also goes through a global clip object, which its test must put back.
 */
#include "engine/core/EngineEvent.h"

#include "engine/core/CompositeObject.h"
#include "engine/core/CursorClip.h"
#include "engine/core/InputState.h"

#include "FakeObjectModule.h"

#include <gtest/gtest.h>

namespace {

// Records every event it receives.
class Listener : public CEngineObject {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    // Stored by value, so tests can look at it after the sender's record is gone.
    received.push_back(*pEvent);
    // An unusual value, so a test can tell the target's answer from the 0 of a failed send.
    return 7;
  }
  std::vector<ENGINE_EVENT> received;
};

class EngineEventTest : public ::testing::Test, public SceneFixture {};

TEST_F(EngineEventTest, SameTriggerTargetAndCodeIsAddedOnceWhereverTheFirstSits) {
  // Puts the matching code first, in the middle and last: for nPosition 1 the object holds 100,
  // 42, 102. A duplicate search that skips an end would store a fourth handler.
  for (int nPosition = 0; nPosition < 3; ++nPosition) {
    CEngineObject object;
    for (int i = 0; i < 3; ++i) {
      object.AddEventHandler(500, 9, i == nPosition ? 42 : 100 + i, nullptr, 0);
    }
    int nParam = 0;
    object.AddEventHandler(500, 9, 42, &nParam, 5);  // other parameters: still the same handler
    EXPECT_EQ(object.GetHandlerCount(), 3u) << nPosition;
    int nCursor = 0;
    ENGINE_EVENT* pFound = nullptr;
    while (ENGINE_EVENT* p = object.FindHandler(500, &nCursor)) {
      if (p->nEvent == 42) pFound = p;
    }
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->pParam, nullptr);  // the first keeps its own
    EXPECT_EQ(pFound->nParam, 0);
  }
}

TEST_F(EngineEventTest, FindHandlerVisitsEachHandlerOfTheCodeOnceInOrder) {
  CEngineObject object;
  object.AddEventHandler(EV_CLICK, 1, 10, nullptr, 0);
  object.AddEventHandler(EV_DRAG, 1, 11, nullptr, 0);
  object.AddEventHandler(EV_CLICK, 2, 12, nullptr, 0);
  int nCursor = 0;
  ENGINE_EVENT* p = object.FindHandler(EV_CLICK, &nCursor);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nEvent, 10);
  // The cursor moves to the index after the match: code 10 sits at index 0 and leaves 1, code 12
  // at index 2 leaves 3. The next search starts there, so a walk must begin with 0 and keep the
  // same variable.
  EXPECT_EQ(nCursor, 1);
  p = object.FindHandler(EV_CLICK, &nCursor);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nEvent, 12);
  EXPECT_EQ(nCursor, 3);
  EXPECT_EQ(object.FindHandler(EV_CLICK, &nCursor), nullptr);
  // A search without a match returns null and leaves the cursor at the end, here 3.
  EXPECT_EQ(nCursor, 3);
  EXPECT_EQ(object.GetHandler(EV_DRAG)->nEvent, 11);
  EXPECT_EQ(object.GetHandler(EV_CHAR), nullptr);
}

TEST_F(EngineEventTest, InputTriggersEnableInputOtherTriggersDoNot) {
  CEngineObject* pObject = Make();
  pObject->AddEventHandler(80000007, 3, 4, nullptr, 0);
  EXPECT_FALSE(pObject->IsInputEnabled());
  const int nUpdates = m_pModule->UpdatesOf(pObject->GetId());
  pObject->AddSelfHandler(EV_LCLICK);
  EXPECT_TRUE(pObject->IsInputEnabled());
  // Adding the input handler causes exactly one update call to the module for this object.
  EXPECT_EQ(m_pModule->UpdatesOf(pObject->GetId()), nUpdates + 1);
  EXPECT_EQ(pObject->GetHandler(EV_LCLICK)->nTargetId, pObject->GetId());
}

TEST_F(EngineEventTest, InputHandlersOfACompositeSitOnItsBodyToo) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pBody = Make();
  pComposite->AddSelfHandler(EV_LBUTTON_DOWN);  // before the body: stays on the composite only
  pComposite->SetBody(pBody, LINK_BODY_MASK);
  pComposite->AddSelfHandler(EV_LCLICK);
  pComposite->AddEventHandler(80000001, 5, 6, nullptr, 0);  // not an input code: not passed on
  ASSERT_NE(pBody->GetHandler(EV_LCLICK), nullptr);
  // The body's record still names the composite as target, so input that hits the body is answered
  // by the composite.
  EXPECT_EQ(pBody->GetHandler(EV_LCLICK)->nTargetId, pComposite->GetId());
  EXPECT_EQ(pBody->GetHandler(EV_LBUTTON_DOWN), nullptr);
  EXPECT_EQ(pBody->GetHandler(80000001), nullptr);
  EXPECT_TRUE(pBody->IsInputEnabled());

  pComposite->RemoveHandlers(EV_LCLICK);
  EXPECT_EQ(pComposite->GetHandler(EV_LCLICK), nullptr);
  // Removal touches the composite only; the body keeps its record until it is removed there.
  EXPECT_NE(pBody->GetHandler(EV_LCLICK), nullptr);
}

TEST_F(EngineEventTest, SendDeliversAtOnceAndOnlyFromARegisteredSender) {
  auto* pTarget = Make<Listener>();
  CEngineObject* pSender = Make();
  // Never given to the module, so its SendEvent has nothing to deliver through and returns 0.
  CEngineObject unregistered;
  ENGINE_EVENT event(pTarget->GetId(), 555, nullptr, 3);
  EXPECT_EQ(unregistered.SendEvent(&event), 0);
  EXPECT_TRUE(pTarget->received.empty());
  EXPECT_EQ(pSender->SendEvent(&event), 7);
  ASSERT_EQ(pTarget->received.size(), 1u);
  EXPECT_EQ(pTarget->received[0].nParam, 3);

  // Three sends that must fail with 0: no event code, no target, and an id that no object has. The
  // final count of 1 shows that none of them reached the listener.
  ENGINE_EVENT noCode(pTarget->GetId(), 0, nullptr, 0);
  ENGINE_EVENT noTarget(0, 555, nullptr, 0);
  ENGINE_EVENT gone(999, 555, nullptr, 0);
  EXPECT_EQ(pSender->SendEvent(&noCode), 0);
  EXPECT_EQ(pSender->SendEvent(&noTarget), 0);
  EXPECT_EQ(pSender->SendEvent(&gone), 0);
  EXPECT_EQ(pTarget->received.size(), 1u);
}

TEST_F(EngineEventTest, PostedEventsArriveAtTheNextUpdateUnlessTheTargetIsGone) {
  auto* pTarget = Make<Listener>();
  auto* pDoomed = Make<Listener>();
  CEngineObject* pSender = Make();
  {
    ENGINE_EVENT event(pTarget->GetId(), 600, nullptr, 0);
    pSender->PostEvent(&event);  // the record may die right away
    ENGINE_EVENT other(pDoomed->GetId(), 601, nullptr, 0);
    pSender->PostEvent(&other);
  }
  EXPECT_TRUE(pTarget->received.empty());
  // The target disappears between posting and delivery. Tick has to drop its event, and pDoomed
  // must not be used from here on.
  m_pModule->RemoveObject(pDoomed->GetId());
  Tick();
  ASSERT_EQ(pTarget->received.size(), 1u);
  EXPECT_EQ(pTarget->received[0].nEvent, 600);
}

TEST_F(EngineEventTest, FreeDataEventsGiveTheirBlockBack) {
  CEngineObject* pObject = Make();
  CEngineObject* pSender = Make();
  for (int nCode : {EV_FREE_DATA, EV_FREE_DATA2}) {
    // The block travels with the event, and the receiver frees it. It also clears pParam in the
    // sender's own record, which leaves no stale pointer behind.
    ENGINE_EVENT event(pObject->GetId(), nCode, AllocEventData(64), 0);
    EXPECT_EQ(pSender->SendEvent(&event), 1);
    EXPECT_EQ(event.pParam, nullptr);  // freed; the sanitizer build would report a leak
  }
}

TEST_F(EngineEventTest, DragMovesByThePointerDeltaUntilItIsSwitchedOff) {
  CEngineObject* pObject = Make();
  pObject->MoveTo(100, 100);
  pObject->EnableDrag(1);
  // Three handlers: one for the drag itself and one each for button down and button up.
  EXPECT_EQ(pObject->GetHandlerCount(), 3u);

  // What the input module does for a drag: each handler's record, carrying
  // the input state, goes to its target.
  INPUT_STATE state{};
  state.nDX = 5;
  state.nDY = -3;
  auto deliverDrag = [&] {
    int nCursor = 0;
    while (ENGINE_EVENT* pHandler = pObject->FindHandler(EV_DRAG, &nCursor)) {
      // Work on a copy: writing the address of the local state into the stored handler would leave
      // it there for later deliveries.
      ENGINE_EVENT copy = *pHandler;
      // Zero means the handler brought no parameter of its own; otherwise its value is kept and
      // the state is not passed.
      if (copy.nParam == 0) copy.nParam = reinterpret_cast<intptr_t>(&state);
      m_pModule->Dispatch(&copy);
    }
  };
  deliverDrag();
  // The delta is added to the position: 100 + 5 = 105 and 100 - 3 = 97.
  EXPECT_EQ(pObject->GetX(), 105);
  EXPECT_EQ(pObject->GetY(), 97);

  pObject->EnableDrag(0);
  // Same state as before, but x stays at 105 because no drag handler moves the object any more.
  deliverDrag();
  EXPECT_EQ(pObject->GetX(), 105);
  EXPECT_NE(pObject->GetHandler(EV_LBUTTON_DOWN), nullptr);
  EXPECT_NE(pObject->GetHandler(EV_LBUTTON_UP), nullptr);
}

// Keeps the cursor clip in memory and counts the changes. GetClip returns what was last set,
// starting with a full 1920 x 1080 area, so a test can see whether the old clip was restored.
class RecordingClip : public ICursorClip {
 public:
  RECT GetClip() override { return m_rcCurrent; }
  void SetClip(const RECT& rc) override {
    m_rcCurrent = rc;
    ++m_nSets;
  }
  POINT ClientOrigin(HWND) override { return POINT{100, 50}; }
  RECT m_rcCurrent{0, 0, 1920, 1080};
  int m_nSets = 0;
};

TEST_F(EngineEventTest, PressClipsTheCursorToTheScreenRectUntilRelease) {
  RecordingClip clip;
  // Replaces the global clip and keeps the previous one. It has to go back at the end, since clip
  // is a local and the global pointer would outlive it.
  ICursorClip* pOld = SetCursorClip(&clip);
  CEngineObject* pObject = Make();
  pObject->EnableDrag(1);
  pObject->EnableDrag(0);  // the button handlers, and so the clipping, stay
  pObject->SetScreenRect(RECT{10, 20, 30, 40});
  pObject->AddFlags(OBJ_CLIP_CURSOR);

  auto deliver = [&](int nCode) {
    int nCursor = 0;
    while (ENGINE_EVENT* pHandler = pObject->FindHandler(nCode, &nCursor)) {
      ENGINE_EVENT copy = *pHandler;
      m_pModule->Dispatch(&copy);
    }
  };
  // The press adds the origin (100, 50) to the screen rectangle: {10, 20, 30, 40} becomes {110,
  // 70, 130, 90}.
  deliver(EV_LBUTTON_DOWN);
  EXPECT_EQ(clip.m_rcCurrent.left, 110);  // shifted by the client origin
  EXPECT_EQ(clip.m_rcCurrent.top, 70);
  EXPECT_EQ(clip.m_rcCurrent.right, 130);
  EXPECT_EQ(clip.m_rcCurrent.bottom, 90);
  deliver(EV_LBUTTON_UP);
  EXPECT_EQ(clip.m_rcCurrent.right, 1920);  // back to what it was
  // One set for the press and one for the release.
  EXPECT_EQ(clip.m_nSets, 2);

  pObject->RemoveFlags(OBJ_CLIP_CURSOR);
  // Without OBJ_CLIP_CURSOR the same handler runs but sets no clip, so the count stays at 2.
  deliver(EV_LBUTTON_DOWN);
  EXPECT_EQ(clip.m_nSets, 2);
  SetCursorClip(pOld);
}

TEST_F(EngineEventTest, ShowHideEventsAndForwardingToLinkedChildren) {
  CEngineObject* pParent = Make();
  auto* pLinked = Make<Listener>();
  auto* pUnlinked = Make<Listener>();
  pParent->AddChild(pLinked, LINK_EVENTS);
  pParent->AddChild(pUnlinked, LINK_MOVE);
  ENGINE_EVENT show(pParent->GetId(), EV_SHOW, nullptr, 0);
  EXPECT_EQ(pParent->OnEvent(&show), 1);
  EXPECT_TRUE(pParent->IsShown());
  ENGINE_EVENT hide(pParent->GetId(), EV_HIDE, nullptr, 0);
  pParent->OnEvent(&hide);
  EXPECT_FALSE(pParent->IsShown());
  pParent->ForwardEventToChildren(&show);
  // Exactly one: the parent's OnEvent passed neither the show nor the hide on, and only the
  // explicit forward reached the child. The event names the parent as target, yet the child gets
  // it because its link has LINK_EVENTS.
  EXPECT_EQ(pLinked->received.size(), 1u);
  EXPECT_TRUE(pUnlinked->received.empty());
}

}  // namespace
