/*
 * Follows a change in the scene to the batch that the paint module receives. Invalidate, a view
 * change or a removal adds rectangles to the dirty list; Tick then turns the list into one batch
 * of rectangles and image nodes and empties it. The fake paint module records the batches, so
 * tests often Tick once and clear the record before the change they study. Positions are object
 * centres, and the kit's view is 800 by 600 with its corner at (0, 0).
 */
#include "engine/core/ObjectModule.h"

#include "SceneKit.h"

#include <gtest/gtest.h>

// Found by argument lookup: RECT lives in the global namespace.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

class RedrawTest : public ::testing::Test, public SceneKit {
 protected:
  RedrawTest() {
    // The kit's own first frame, out of the way.
    Tick();
    m_pPaint->m_batches.clear();
  }
  std::vector<RECT> Dirty() { return m_pScene->GetDirtyRects(); }
};

// Size 20 around the centre (100, 100) gives 90 to 110. After the move the centre is (300, 250),
// which gives 290 to 310 and 240 to 260.
TEST_F(RedrawTest, MoveMarksTheOldAndTheNewArea) {
  Probe* p = Place(100, 100, 20, 20);
  Tick();
  p->MoveBy(200, 150);
  p->Invalidate();
  ASSERT_EQ(Dirty().size(), 2u);
  EXPECT_EQ(Dirty()[0], (RECT{90, 90, 110, 110}));
  EXPECT_EQ(Dirty()[1], (RECT{290, 240, 310, 260}));
}

// The area is the same before and after the change, so the second rectangle falls inside the first
// and adds nothing.
TEST_F(RedrawTest, AlphaOrZChangeMarksTheAreaOnce) {
  Probe* p = Place(100, 100, 20, 20);
  Tick();
  p->SetAlpha(0.5);
  p->Invalidate();
  EXPECT_EQ(Dirty().size(), 1u);
  Tick();
  p->SetZ(3.0);
  p->Invalidate();
  ASSERT_EQ(Dirty().size(), 1u);
  EXPECT_EQ(Dirty()[0], (RECT{90, 90, 110, 110}));
}

struct MERGE_CASE {
  const char* pszWhat;
  RECT stored;
  RECT added;
  std::vector<RECT> result;
};

// Rectangles with equal left and right, or equal top and bottom, are joined even across a gap:
// rows 10 to 20 and 200 to 220 become 10 to 220. Mere overlap does not join them. Clipping applies
// to the first rectangle in an empty list: 750 to 900 is cut to 750 to 800, and only then does it
// share its span with the next one.
TEST_F(RedrawTest, DirtyRectanglesMergeByContainmentAndSharedSpans) {
  const MERGE_CASE cases[] = {
      {"inside a stored one", {10, 10, 100, 100}, {20, 20, 30, 30}, {{10, 10, 100, 100}}},
      {"containing a stored one", {20, 20, 30, 30}, {10, 10, 100, 100}, {{10, 10, 100, 100}}},
      {"same left and right", {10, 10, 50, 20}, {10, 200, 50, 220}, {{10, 10, 50, 220}}},
      {"same top and bottom", {10, 10, 20, 50}, {300, 10, 320, 50}, {{10, 10, 320, 50}}},
      {"overlapping with no common span", {10, 10, 50, 50}, {30, 30, 70, 70}, {{10, 10, 50, 50}, {30, 30, 70, 70}}},
      {"first one clipped to the view", {750, 10, 900, 20}, {750, 30, 800, 40}, {{750, 10, 800, 40}}},
      {"later one kept whole", {10, 10, 20, 20}, {700, 500, 900, 700}, {{10, 10, 20, 20}, {700, 500, 900, 700}}},
      {"later one compared whole", {700, 10, 800, 20}, {700, 30, 900, 40}, {{700, 10, 800, 20}, {700, 30, 900, 40}}},
      {"outside the view", {10, 10, 20, 20}, {900, 10, 950, 20}, {{10, 10, 20, 20}}},
  };
  for (const MERGE_CASE& c : cases) {
    Tick();  // empties the list
    m_pScene->AddDirtyRect(&c.stored);
    m_pScene->AddDirtyRect(&c.added);
    ASSERT_EQ(Dirty().size(), c.result.size()) << c.pszWhat;
    for (size_t i = 0; i < c.result.size(); ++i) EXPECT_EQ(Dirty()[i], c.result[i]) << c.pszWhat;
  }
}

TEST_F(RedrawTest, BatchHoldsTheObjectsMeetingDirtyAreasInDrawOrder) {
  Probe* pBack = Place(100, 100, 40, 40);
  Probe* pFront = Place(110, 110, 40, 40);
  Probe* pFar = Place(600, 400, 40, 40);
  Probe* pNoImage = Place(100, 100, 10, 10);
  pNoImage->m_bHasImage = false;
  // pBack has the lower id and would be drawn first; the higher z moves it behind pFront in
  // drawing order.
  pBack->SetZ(pFront->GetZ() + 1);  // now in front of pFront
  pBack->Invalidate();
  Tick();
  m_pPaint->m_batches.clear();
  pFront->SetAlpha(0.5);
  pFront->Invalidate();
  Tick();
  ASSERT_EQ(m_pPaint->m_batches.size(), 1u);
  const RECORDED_BATCH& batch = m_pPaint->m_batches[0];
  // The dirty area is pFront's, 90 to 130. pBack reaches from 80 to 120 and has to be drawn again
  // too, although it did not change.
  ASSERT_EQ(batch.nodes.size(), 2u);  // pFar does not meet the area, pNoImage has no image
  EXPECT_EQ(batch.nodes[0].pImage, &pFront->m_image);
  EXPECT_EQ(batch.nodes[1].pImage, &pBack->m_image);
  // The view position in the batch is the centre, 800 / 2, not the left edge.
  EXPECT_EQ(batch.nViewX, 400);
  (void)pFar;
}

TEST_F(RedrawTest, BatchIsInViewCoordinates) {
  m_pScene->SetViewCentre(500, 400);  // view from (100, 100)
  Tick();
  m_pPaint->m_batches.clear();
  Probe* p = Place(150, 150, 20, 20);
  Tick();
  ASSERT_EQ(m_pPaint->m_batches.size(), 1u);
  const RECORDED_BATCH& batch = m_pPaint->m_batches[0];
  ASSERT_EQ(batch.rects.size(), 1u);
  // The scene area 140 to 160 minus the view corner 100 gives 40 to 60.
  EXPECT_EQ(batch.rects[0], (RECT{40, 40, 60, 60}));
  ASSERT_EQ(batch.nodes.size(), 1u);
  EXPECT_EQ(batch.nodes[0].geometry.dX, 50.0);
  EXPECT_EQ(batch.nodes[0].geometry.dY, 50.0);
  // The shift to view coordinates applies to the batch's geometry; the object keeps its scene
  // position.
  EXPECT_EQ(p->GetX(), 150.0);
}

TEST_F(RedrawTest, NothingIsSentWhileMinimisedAndAllOfItAfter) {
  bool bMinimised = true;
  m_pScene->SetMinimisedQuery([&] { return bMinimised ? TRUE : FALSE; });
  Probe* p = Place(100, 100, 20, 20);
  // While minimised, Tick keeps the dirty list instead of emptying it, so the areas from before
  // and after the move are both still there on restore.
  Tick();
  p->MoveBy(100, 300);
  p->Invalidate();
  Tick();
  EXPECT_TRUE(m_pPaint->m_batches.empty());
  bMinimised = false;
  Tick();
  ASSERT_EQ(m_pPaint->m_batches.size(), 1u);
  EXPECT_EQ(m_pPaint->m_batches[0].rects.size(), 2u);
  // The list was emptied by the last send, so another update sends nothing.
  Tick();
  EXPECT_EQ(m_pPaint->m_batches.size(), 1u);
}

TEST_F(RedrawTest, FullRedrawSendsOneViewSizedRectangle) {
  m_pScene->SetFullRedraw(1);
  Probe* p = Place(100, 100, 20, 20);
  Place(700, 500, 20, 20);
  Tick();
  ASSERT_EQ(m_pPaint->m_batches.size(), 1u);
  ASSERT_EQ(m_pPaint->m_batches[0].rects.size(), 1u);
  // Two distant objects would normally give two rectangles; here the whole view replaces them.
  EXPECT_EQ(m_pPaint->m_batches[0].rects[0], (RECT{0, 0, 800, 600}));
  EXPECT_EQ(m_pPaint->m_batches[0].nodes.size(), 2u);
  (void)p;
}

TEST_F(RedrawTest, MovingTheViewReinsertsEveryVisibleObject) {
  Probe* pA = Place(100, 100, 20, 20);
  Probe* pB = Place(750, 200, 20, 20);
  Tick();
  m_pScene->SetViewCentre(500, 300);  // view from (100, 0)
  // pA covers 90 to 110 and the view now starts at 100. Being partly visible is enough to stay in
  // the draw list.
  EXPECT_EQ(m_pScene->DrawListIndex(pA->GetId()), 0);
  EXPECT_EQ(m_pScene->DrawListIndex(pB->GetId()), 1);
  ASSERT_EQ(Dirty().size(), 2u);
  m_pScene->SetViewCentre(900, 300);  // view from (500, 0): pA is out
  EXPECT_EQ(m_pScene->DrawListIndex(pA->GetId()), -1);
  EXPECT_EQ(m_pScene->DrawListIndex(pB->GetId()), 0);
  RECT view{};
  m_pScene->GetViewRect(&view);
  // 900 - 400 = 500 and 900 + 400 = 1300.
  EXPECT_EQ(view, (RECT{500, 0, 1300, 600}));
}

TEST_F(RedrawTest, BringToFrontMovesToTheEndOfItsLayerAtTheNextUpdate) {
  Probe* pA = Place(100, 100, 20, 20);
  Probe* pB = Place(100, 100, 20, 20);
  Probe* pTop = Place(100, 100, 20, 20);
  pTop->SetLayer(5);
  pTop->Invalidate();
  pA->BringToFront();
  // BringToFront leaves the draw list alone; the new place is taken at the next Invalidate. The
  // object in layer 5 stays last, because the layer counts before z.
  EXPECT_EQ(m_pScene->DrawListIndex(pA->GetId()), 0);
  pA->Invalidate();
  EXPECT_EQ(m_pScene->DrawListIndex(pA->GetId()), 1);
  EXPECT_EQ(m_pScene->DrawListIndex(pB->GetId()), 0);
  EXPECT_EQ(m_pScene->DrawListIndex(pTop->GetId()), 2);
  EXPECT_TRUE(m_pScene->IsDrawListSorted());
}

TEST_F(RedrawTest, RemovedObjectLeavesItsAreaDirty) {
  Probe* p = Place(100, 100, 20, 20);
  Tick();
  m_pScene->RemoveObject(p->GetId());
  // The object is gone, but what lay behind it has to be painted again.
  ASSERT_EQ(Dirty().size(), 1u);
  EXPECT_EQ(Dirty()[0], (RECT{90, 90, 110, 110}));
}

TEST_F(RedrawTest, RefreshViewSendsTheWholeViewAtOnce) {
  Place(100, 100, 20, 20);
  Tick();
  m_pPaint->m_batches.clear();
  // No Tick follows: the message sends the batch itself, even though nothing is dirty.
  m_pScene->OnMessage(MM_REFRESH_VIEW, nullptr, 0);
  ASSERT_EQ(m_pPaint->m_batches.size(), 1u);
  EXPECT_EQ(m_pPaint->m_batches[0].rects[0], (RECT{0, 0, 800, 600}));
}

TEST_F(RedrawTest, BatchWithoutAPaintModuleIsFreed) {
  m_core.UnloadModule(MODULE_ID_PAINT);
  // Unloading destroys the module, so the kit's pointer must not be used again.
  m_pPaint = nullptr;
  Place(100, 100, 20, 20);
  Tick();  // the sanitizer build finds a leak if the batch stays
  EXPECT_TRUE(Dirty().empty());
}

}  // namespace
