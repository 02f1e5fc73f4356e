/*
 * Exercises the scene module that registers objects, finds them by id, name or position, delivers
 * events and deletes objects. The SceneKit base supplies a scene with one registered caller, a
 * fake paint module and a fake control factory; Make and Place add probes that record the events
 * they receive. Tests act through the scene or through the caller, and run Tick where posted work
 * has to be carried out. Several tests change or remove objects in the middle of a call, because
 * the scene must survive that.
 */
#include "engine/core/ObjectModule.h"

#include "SceneKit.h"

#include <gtest/gtest.h>

namespace {

class ObjectModuleTest : public ::testing::Test, public SceneKit {};

// Tells whether it is still alive.
class Tracked : public Probe {
 public:
  // Reports the death through the caller's flag, so a test can ask about the object without
  // touching freed memory. The flag has to outlive the object.
  ~Tracked() override {
    if (m_pAlive) *m_pAlive = false;
  }
  void Watch(bool* pAlive) {
    m_pAlive = pAlive;
    *m_pAlive = true;
  }
  bool* m_pAlive = nullptr;
};

TEST_F(ObjectModuleTest, IdsCountUpNeverReusedAndZIsIdMinus10000) {
  // The kit's caller took id 1.
  EXPECT_EQ(m_pCaller->GetId(), 1);
  // 1 - 10000 = -9999, so a later object starts in front of an earlier one.
  EXPECT_EQ(m_pCaller->GetZ(), -9999.0);
  Probe* pSecond = Make();
  EXPECT_EQ(pSecond->GetId(), 2);
  m_pScene->RemoveObject(2);
  EXPECT_EQ(m_pScene->FindById(2), nullptr);
  CEngineObject* p = nullptr;
  for (int i = 3; i <= 10001; ++i) p = Make();
  EXPECT_EQ(p->GetId(), 10001);
  EXPECT_EQ(p->GetZ(), 1.0);
  // Ids 1 to 10001 were given out and object 2 was removed, which leaves 10000 objects.
  EXPECT_EQ(m_pScene->GetObjectCount(), 10000u);
}

// The new object gets the creator's owner, not the creator itself, so siblings end up under the
// same owner.
TEST_F(ObjectModuleTest, CreatorPassesItsOwnerOn) {
  Probe* pOwner = Make();
  Probe* pCreator = Make();
  pCreator->SetOwner(pOwner);
  Probe* pObject = new Probe();
  m_pScene->AddObject(pObject, pCreator);
  EXPECT_EQ(pObject->GetOwner(), pOwner);
  // A second registration of the same object is refused.
  EXPECT_EQ(m_pScene->AddObject(pObject, nullptr), 0);
}

struct HIT_CASE {
  const char* pszWhat;
  DWORD nLayerA;
  double dZA;
  DWORD nLayerB;
  double dZB;
  int nWinner;  // 0: A, 1: B, -1: none
};

// Positions are centres: A covers 80 to 120 and B 90 to 130 on both axes, so the point (105, 105)
// lies in both and only layer, z and id decide.
TEST_F(ObjectModuleTest, ObjectAtPrefersLayerThenZThenLowerId) {
  const HIT_CASE cases[] = {
      {"equal layer and z: the lower id", 0, 5.0, 0, 5.0, 0},
      {"higher z", 0, 5.0, 0, 6.0, 1},
      {"higher layer behind", 2, -50.0, 1, 50.0, 0},
      {"layer 0 at the minimum z is never hit", 0, HIT_TEST_MIN_Z, 0, HIT_TEST_MIN_Z - 1, -1},
  };
  for (const HIT_CASE& c : cases) {
    Probe* pA = Place(100, 100, 40, 40);
    Probe* pB = Place(110, 110, 40, 40);
    for (Probe* p : {pA, pB}) p->SetInputEnabled(1);
    pA->SetLayer(c.nLayerA);
    pA->SetZ(c.dZA);
    pB->SetLayer(c.nLayerB);
    pB->SetZ(c.dZB);
    // The draw list takes over a changed layer or z when the object is invalidated.
    pA->Invalidate();
    pB->Invalidate();
    CEngineObject* pHit = m_pScene->ObjectAt(105, 105);
    CEngineObject* pWant = c.nWinner < 0 ? nullptr : (c.nWinner == 0 ? static_cast<CEngineObject*>(pA) : pB);
    EXPECT_EQ(pHit, pWant) << c.pszWhat;
    // Both objects must go before the next case, or they would compete for the same point.
    m_pScene->RemoveObject(pA->GetId());
    m_pScene->RemoveObject(pB->GetId());
  }
  EXPECT_TRUE(m_pScene->IsDrawListSorted());
}

TEST_F(ObjectModuleTest, HitTestMinimumZHidesLayerZeroOnly) {
  Probe* pLow = Place(100, 100, 40, 40);
  pLow->SetInputEnabled(1);
  pLow->SetZ(0.0);
  pLow->Invalidate();
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), pLow);
  // The limit itself is excluded: an object in layer 0 with z equal to the minimum is no longer
  // hit. In layer 1 the same z does not matter.
  m_pScene->SetHitTestMinZ(0.0);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), nullptr);
  pLow->SetLayer(1);
  pLow->Invalidate();
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), pLow);
}

TEST_F(ObjectModuleTest, OnlyShownDrawnInputObjectsInsideTheViewAreHit) {
  Probe* p = Place(100, 100, 40, 40);
  p->SetInputEnabled(1);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), p);
  p->Hide();
  p->Invalidate();
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), nullptr);
  p->Show();
  p->SetDrawable(0);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), nullptr);
  p->SetDrawable(1);
  p->SetInputEnabled(0);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), nullptr);
  p->SetInputEnabled(1);
  // An object flagged as having a body is passed over even though its input is enabled.
  p->AddFlags(OBJ_HAS_BODY);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), nullptr);
  p->RemoveFlags(OBJ_HAS_BODY);
  // Outside the view the object is not in the draw list: no hit even where
  // a view point maps onto it.
  p->MoveTo(-200, 100);
  p->Invalidate();
  EXPECT_EQ(m_pScene->DrawListIndex(p->GetId()), -1);
  // The view is 800 wide, so its left edge is 100 - 400 = -300, and view point 100 falls on scene
  // position -200, where the object now is.
  m_pScene->SetViewCentre(100, 300);  // the view's left edge is now at -300
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), p);
}

TEST_F(ObjectModuleTest, TopZNeverGoesBelowZero) {
  Make();
  // Both objects still have their negative starting z, so the answer comes from the lower bound of
  // 0.
  EXPECT_EQ(m_pScene->TopZ(0), 0.0);
  Probe* p = Make();
  p->SetZ(12.5);
  EXPECT_EQ(m_pScene->TopZ(0), 12.5);
  // A layer without objects answers 0 as well.
  EXPECT_EQ(m_pScene->TopZ(3), 0.0);
}

TEST_F(ObjectModuleTest, FindByNameTakesTheFirstRegisteredAndCountsCase) {
  Make();  // nameless
  Probe* pFirst = Make();
  Probe* pSecond = Make();
  pFirst->SetName("btnOK");
  pSecond->SetName("btnOK");
  EXPECT_EQ(m_pScene->FindByName("btnOK"), pFirst);
  EXPECT_EQ(m_pScene->FindByName("btnok"), nullptr);
  // A null name must not match the nameless objects.
  EXPECT_EQ(m_pScene->FindByName(nullptr), nullptr);
}

TEST_F(ObjectModuleTest, FindFocusableWalksUpToTheNearestFocusableAncestor) {
  Probe* pPanel = Make();
  Probe* pBox = Make();
  Probe* pPart = Make();
  pPanel->AddChild(pBox, 0);
  pBox->AddChild(pPart, 0);
  EXPECT_EQ(m_pScene->FindFocusable(pPart->GetId()), 0);
  pPanel->SetFocusable(1);
  // The search starts at the part itself, skips the box, which is not focusable, and stops at the
  // panel. Once the part is focusable it answers for itself.
  EXPECT_EQ(m_pScene->FindFocusable(pPart->GetId()), pPanel->GetId());
  pPart->SetFocusable(1);
  EXPECT_EQ(m_pScene->FindFocusable(pPart->GetId()), pPart->GetId());
  EXPECT_EQ(m_pScene->FindFocusable(9999), 0);
}

TEST_F(ObjectModuleTest, UnknownMessagesAnswerZeroAndChangeNothing) {
  Probe* p = Place(100, 100, 10, 10);
  // Sends the batch caused by placing the probe, so that a later batch could only come from the
  // messages.
  Tick();
  const size_t nBatches = m_pPaint->m_batches.size();
  for (int nMsg : {1014, 1022, 1031, 5000}) EXPECT_EQ(m_pScene->OnMessage(nMsg, p, 7), 0) << nMsg;
  Tick();
  EXPECT_EQ(m_pPaint->m_batches.size(), nBatches);
  EXPECT_EQ(m_pScene->FindById(p->GetId()), p);
}

TEST_F(ObjectModuleTest, EventsAreSentAtOnceAndPostedToTheNextUpdate) {
  Probe* p = Make();
  ENGINE_EVENT event(p->GetId(), EV_CLICK, nullptr, 0);
  EXPECT_EQ(m_pCaller->SendEvent(&event), 1);
  EXPECT_EQ(p->Count(EV_CLICK), 1);
  // The same event can be sent and then posted: the post adds nothing to the count until Tick
  // runs.
  m_pCaller->PostEvent(&event);
  EXPECT_EQ(p->Count(EV_CLICK), 1);
  Tick();
  EXPECT_EQ(p->Count(EV_CLICK), 2);
  ENGINE_EVENT lost(4242, EV_CLICK, nullptr, 0);
  // An event whose target id is not registered is answered with 0 instead of being delivered.
  EXPECT_EQ(m_pScene->DispatchEvent(&lost), 0);
  EXPECT_EQ(m_pScene->NotifyActionEnd(&lost), 0);
}

int g_nReleased = 0;
// Takes over the event and deletes it, as the receiver of a heap event must. The counter shows how
// often the scene called it.
void ReleaseEvent(int, ENGINE_EVENT* pEvent, int) {
  ++g_nReleased;
  delete pEvent;
}

TEST_F(ObjectModuleTest, HeapEventsAreDeliveredAndReleased) {
  g_nReleased = 0;
  Probe* p = Make();
  // Without a release function in the last argument, ReleaseEvent is not involved; the second
  // message passes its address. Both events arrive, but the counter reaches only 1.
  m_pScene->OnMessage(MM_DISPATCH_AND_RELEASE, new ENGINE_EVENT(p->GetId(), EV_CLICK, nullptr, 0), 0);
  m_pScene->OnMessage(MM_DISPATCH_AND_RELEASE, new ENGINE_EVENT(p->GetId(), EV_CLICK, nullptr, 0),
                      reinterpret_cast<intptr_t>(&ReleaseEvent));
  EXPECT_EQ(p->Count(EV_CLICK), 2);
  EXPECT_EQ(g_nReleased, 1);
  // Input events go back to the input module to be freed.
  ENGINE_EVENT input(p->GetId(), EV_LCLICK, nullptr, 0);
  const size_t nPending = m_core.GetPendingCount();
  m_pScene->OnMessage(MM_DISPATCH_INPUT_EVENT, &input, 0);
  EXPECT_EQ(p->Count(EV_LCLICK), 1);
  EXPECT_EQ(m_core.GetPendingCount(), nPending + 1);
}

TEST_F(ObjectModuleTest, RemoveObjectDeletesOwnedChildrenToo) {
  bool bParent = false;
  bool bChild = false;
  Tracked* pParent = Make<Tracked>();
  Tracked* pChild = Make<Tracked>();
  pParent->Watch(&bParent);
  pChild->Watch(&bChild);
  pParent->AddChild(pChild, LINK_OWNED);
  // The id is read now because the child is deleted together with its parent.
  const int nChildId = pChild->GetId();
  m_pScene->OnMessage(MM_REMOVE_OBJECT, nullptr, 0);  // harmless
  m_pScene->OnMessage(MM_REMOVE_OBJECT, pParent, 0);
  EXPECT_FALSE(bParent);
  EXPECT_FALSE(bChild);
  EXPECT_EQ(m_pScene->FindById(nChildId), nullptr);
  m_pScene->RemoveObject(nChildId);  // already gone: nothing
}

TEST_F(ObjectModuleTest, HandlerThatRemovesItsOwnObjectRunsToTheEnd) {
  bool bAlive = false;
  Tracked* p = Make<Tracked>();
  p->Watch(&bAlive);
  const int nId = p->GetId();
  bool bAliveInHandler = false;
  p->m_onEvent = [&](ENGINE_EVENT*) {
    // Removal during delivery has two stages: the object loses its registration here, but its
    // memory must last until the handler returns, since the lambda itself is a member of that
    // object.
    m_pScene->RemoveObject(nId);
    // Unregistered at once, deleted only when the delivery is over.
    bAliveInHandler = bAlive && m_pScene->FindById(nId) == nullptr;
    p->m_events.push_back({0, 0});  // touches the object after its removal
  };
  ENGINE_EVENT event(nId, EV_CLICK, nullptr, 0);
  m_pScene->DispatchEvent(&event);
  EXPECT_TRUE(bAliveInHandler);
  EXPECT_FALSE(bAlive);
}

TEST_F(ObjectModuleTest, ReleaseDeletesObjectsWhileThePoolsStillExist) {
  // An object that posts an event from its destructor needs the event pool.
  class PostsOnDeath : public Tracked {
   public:
    ~PostsOnDeath() override {
      ENGINE_EVENT event(GetId(), EV_CLICK, nullptr, 0);
      PostEvent(&event);
    }
  };
  bool bAlive = false;
  Make<PostsOnDeath>()->Watch(&bAlive);
  // Leaves an action running, so that Release has a live record to clear away as well.
  m_pCaller->FadeStepTo(m_pCaller, -0.1, 0.0, 30, nullptr);
  Tick();
  // Objects have to be destroyed before the pools, because the destructor above still posts an
  // event.
  EXPECT_EQ(m_pScene->Release(), 1);
  EXPECT_FALSE(bAlive);
  EXPECT_EQ(m_pScene->GetObjectCount(), 0u);
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
  // After Release no new action record can be had; callers get null.
  EXPECT_EQ(m_pScene->NewActionRecord(), nullptr);
  m_core.UnloadAllModules();
}

TEST_F(ObjectModuleTest, PicturesAndBoardsComeFromTheControlFactory) {
  // The scene already holds one text renderer before any control is made. Boards are given this
  // shared renderer, and it goes away when the modules are unloaded.
  EXPECT_EQ(m_factory.m_nLiveRenderers, 1);
  OwnedImage image(10, 6, 1);
  IMAGE_INFO info = image.Info();
  CEngineObject* pPicture = m_pScene->CreatePicture(&info, m_pCaller);
  ASSERT_NE(pPicture, nullptr);
  EXPECT_EQ(pPicture->GetWidth(), 10.0);
  EXPECT_EQ(m_pScene->FindById(pPicture->GetId()), pPicture);
  CEngineObject* pBoard = m_pScene->CreateBoard(30, 20, 0xff00ff, m_pCaller);
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(m_factory.m_pLastRenderer, m_pScene->GetTextRenderer());
  m_core.UnloadAllModules();
  EXPECT_EQ(m_factory.m_nLiveRenderers, 0);
}

TEST_F(ObjectModuleTest, HaloBoardIsABlurredSilhouetteOnePixelWider) {
  OwnedImage image(10, 6, 1);
  // Every cell is made opaque, so the expected alpha depends only on how much of the blur window
  // lies on the image.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) image.SetAlpha(0, x, y, 255);
  }
  IMAGE_INFO info = image.Info();
  FakePicture* pPicture = static_cast<FakePicture*>(m_pScene->CreatePicture(&info, m_pCaller));
  pPicture->MoveTo(100, 50);
  pPicture->Show();
  FakeBoard* pHalo = static_cast<FakeBoard*>(m_pCaller->CreateHaloBoard(pPicture));
  ASSERT_NE(pHalo, nullptr);
  // One extra pixel on each side: 10 + 2 wide and 6 + 2 high.
  EXPECT_EQ(pHalo->GetWidth(), 12.0);
  EXPECT_EQ(pHalo->GetHeight(), 8.0);
  // Left 95 + 5 + 2, top 47 + 3 + 2.
  EXPECT_EQ(pHalo->GetX(), 102.0);
  EXPECT_EQ(pHalo->GetY(), 52.0);
  EXPECT_LT(pHalo->GetZ(), pPicture->GetZ());
  EXPECT_TRUE(pHalo->IsShown());
  EXPECT_EQ(pPicture->GetLinkFlags(pHalo->GetId()), LINK_BODY_MASK);
  // The corner's 2 x 2 window holds one opaque cell: 255 / 4.
  EXPECT_EQ(pHalo->Pixel(0, 0), 63u << 24);
  // Next to the corner, on the edge: a 3 x 2 window with two opaque cells.
  EXPECT_EQ(pHalo->Pixel(1, 0), (2u * 255 / 6) << 24);
  // Deep inside, all cells of the window are opaque, so alpha stays 255. The colour bits are zero
  // in the three pixels checked.
  EXPECT_EQ(pHalo->Pixel(5, 4), 255u << 24);
  Probe* pBare = Make();
  pBare->m_bHasImage = false;
  // Without an image there is no silhouette to copy, and the call returns null.
  EXPECT_EQ(m_pCaller->CreateHaloBoard(pBare), nullptr);
}

// A hit test that changes the scene once, the first time it is asked.
class Meddler : public Probe {
 public:
  int HitTest(int x, int y) override {
    if (m_meddle) {
      // The function is moved out and the member cleared before the call, so a nested hit test on
      // this object cannot run it a second time.
      auto meddle = std::move(m_meddle);
      m_meddle = nullptr;
      meddle();
      // Reports a miss after the change, so the search has to go on in the altered scene.
      return 0;
    }
    return Probe::HitTest(x, y);
  }
  std::function<void()> m_meddle;
};

TEST_F(ObjectModuleTest, HitTestThatChangesTheSceneLeavesTheWalkSound) {
  Probe* pBelow = Place(100, 100, 40, 40);
  Probe* pMiddle = Place(100, 100, 40, 40);
  Meddler* pTop = Place<Meddler>(100, 100, 40, 40);
  // The cast gives the braced list a single element type.
  for (Probe* p : {pBelow, pMiddle, static_cast<Probe*>(pTop)}) p->SetInputEnabled(1);
  Probe* pNew = nullptr;
  pTop->m_meddle = [&] {
    // Removes an object that the running search has not reached yet and adds one in front of those
    // already passed. A search that kept its old position would meet a deleted object or miss the
    // new one.
    m_pScene->RemoveObject(pMiddle->GetId());
    pNew = Place(100, 100, 40, 40);
    pNew->SetInputEnabled(1);
    pNew->Invalidate();
  };
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), pNew);
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), pNew);
  m_pScene->RemoveObject(pNew->GetId());
  // The change has been used up, so the top probe now answers with its normal hit test.
  EXPECT_EQ(m_pScene->ObjectAt(100, 100), pTop);
  (void)pBelow;
}

}  // namespace
