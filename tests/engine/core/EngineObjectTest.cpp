/*
 * Exercises the object model's state, parent-child links, hit tests and lifetime. Tests that need
 * ids, ownership or redraw counts take objects from SceneFixture, whose fake module owns them; the
 * others use loose objects on the stack. Link flags given to AddChild decide which changes of a
 * parent reach a child, so many tests pair a linked child with one that lacks the flag. Loose
 * parents are emptied before their children go out of scope.
 */
#include "engine/core/EngineObject.h"

#include "engine/core/ImageHitSource.h"

#include "FakeObjectModule.h"

#include <gtest/gtest.h>

namespace {

class EngineObjectTest : public ::testing::Test, public SceneFixture {};

// Tells whether it is still alive.
class Tracked : public CEngineObject {
 public:
  // The flag may be null because Make builds objects without arguments; such objects get their
  // flag later through Watch.
  explicit Tracked(bool* pAlive = nullptr) : m_pAlive(pAlive) {
    if (m_pAlive) *m_pAlive = true;
  }
  ~Tracked() override {
    if (m_pAlive) *m_pAlive = false;
  }
  void Watch(bool* pAlive) {
    m_pAlive = pAlive;
    *m_pAlive = true;
  }

 private:
  // Not owned. The destructor writes through it, so the flag must outlive the object.
  bool* m_pAlive;
};

TEST(EngineObject, NewObjectSitsFarAwayOpaqueHiddenAndUnregistered) {
  CEngineObject object;
  EXPECT_EQ(object.GetX(), -100000.0);
  EXPECT_EQ(object.GetY(), -100000.0);
  EXPECT_EQ(object.GetAlpha(), 1.0);
  EXPECT_EQ(object.GetLayer(), 0u);
  EXPECT_FALSE(object.IsShown());
  EXPECT_EQ(object.GetId(), 0);
  EXPECT_FALSE(object.IsAttached());
  EXPECT_EQ(object.GetKind(), OBJECT_KIND_OBJECT);
  EXPECT_EQ(object.GetName(), nullptr);
  object.SetName("");
  // An empty name on an unnamed object still reads back as null.
  EXPECT_EQ(object.GetName(), nullptr);
  object.SetName("btn_ok");
  // Null is ignored and does not clear the name.
  object.SetName(nullptr);
  EXPECT_STREQ(object.GetName(), "btn_ok");
}

TEST_F(EngineObjectTest, ZLayerAndTopmostAreBounded) {
  CEngineObject& parent = *Make();
  CEngineObject& child = *Make();
  CEngineObject& grandchild = *Make();
  parent.AddChild(&child, LINK_Z);
  child.AddChild(&grandchild, 0);  // no link flag: topmost passes all the same
  parent.SetZ(1000000.0);
  // Z is capped at 999989 and the child receives the capped value, not the 1000000 that was asked
  // for.
  EXPECT_EQ(parent.GetZ(), 999989.0);
  EXPECT_EQ(child.GetZ(), 999989.0);
  parent.MoveZ(-5.0e6);
  // MoveZ adds to the current z: 999989 - 5000000 = -4000011, which is not cut, so the upper cap
  // has no equal on the negative side.
  EXPECT_EQ(parent.GetZ(), 999989.0 - 5.0e6);
  parent.SetLayer(1000001);
  EXPECT_EQ(parent.GetLayer(), 1000000u);
  // -1 becomes the largest DWORD and is cut to the layer cap like any other large value.
  parent.SetLayer(static_cast<DWORD>(-1));
  EXPECT_EQ(parent.GetLayer(), 1000000u);
  parent.SetTopmost();
  // The topmost layer lies 100 above the cap for SetLayer, so no ordinary layer can reach it.
  EXPECT_EQ(grandchild.GetLayer(), 1000100u);
  EXPECT_TRUE(grandchild.GetFlags() & OBJ_TOPMOST);

  CEngineObject& late = *Make();
  parent.AddChild(&late, 0);  // children of a topmost object become topmost
  EXPECT_EQ(late.GetLayer(), 1000100u);
}

TEST(EngineObject, SetSizeClampsAndScalesOrSizesItsChildren) {
  CEngineObject parent, child;
  parent.AddChild(&child, LINK_SCALE);
  child.SetDimensions(8, 8);
  // A side of length 0 gives no ratio to scale by. The negative width is first cut to 0, so the
  // child becomes 0 x 10.
  parent.SetSize(-3, 10);  // from 0 x 0: the child takes the size itself
  EXPECT_EQ(parent.GetWidth(), 0);
  EXPECT_EQ(parent.GetHeight(), 10);
  EXPECT_EQ(child.GetWidth(), 0);
  EXPECT_EQ(child.GetHeight(), 10);

  parent.SetDimensions(20, 10);
  child.SetDimensions(8, 4);
  // From 20 x 10 to 0 x 10 the factors are 0 and 1, which turn the child's 8 x 4 into 0 x 4.
  parent.SetSize(-1, 10);  // scale by 0 and 1.0
  EXPECT_EQ(child.GetWidth(), 0);
  EXPECT_EQ(child.GetHeight(), 4);
  parent.SetSize(40, 5);
  EXPECT_EQ(parent.GetWidth(), 40);
  // Ends the link by hand: child was declared last and is destroyed first, while parent would
  // still list it.
  parent.RemoveAllChildren();
}

TEST_F(EngineObjectTest, HidingAParentHidesOnlyTheChildrenThatWereShown) {
  CEngineObject& parent = *Make();
  CEngineObject& shown = *Make();
  CEngineObject& hidden = *Make();
  CEngineObject& always = *Make();
  parent.AddChild(&shown, LINK_HIDE_IF_SHOWN);
  parent.AddChild(&hidden, LINK_HIDE_IF_SHOWN);
  parent.AddChild(&always, LINK_SHOW | LINK_HIDE);
  shown.Show();
  parent.Hide();
  EXPECT_FALSE(shown.IsShown());
  // The link, not the child, remembers that the parent did the hiding. Show uses this mark to
  // bring back "shown" and to leave "hidden" alone.
  EXPECT_TRUE(parent.GetLinkFlags(shown.GetId()) & LINK_HIDDEN_BY_PARENT);
  EXPECT_FALSE(parent.GetLinkFlags(hidden.GetId()) & LINK_HIDDEN_BY_PARENT);
  parent.Show();
  EXPECT_TRUE(shown.IsShown());
  EXPECT_FALSE(hidden.IsShown());
  // LINK_SHOW needs no such mark: this child was never shown before, yet appears with its parent.
  EXPECT_TRUE(always.IsShown());
}

TEST_F(EngineObjectTest, RotatingAParentTurnsLinkedChildrenAboutItsCentre) {
  CEngineObject& parent = *Make();
  CEngineObject& child = *Make();
  CEngineObject& fixed = *Make();
  parent.MoveTo(100, 100);
  parent.AddChild(&child, LINK_ROTATE);
  child.MoveTo(110, 100);
  fixed.MoveTo(110, 100);
  parent.AddChild(&fixed, LINK_MOVE);
  // The offset (10, 0) from the centre becomes (0, -10). As y grows downwards, a positive angle
  // turns anticlockwise on the screen.
  parent.Rotate(90);
  EXPECT_NEAR(child.GetX(), 100, 1e-4);
  EXPECT_NEAR(child.GetY(), 90, 1e-4);
  EXPECT_EQ(child.GetAngle(), 90);
  EXPECT_EQ(fixed.GetX(), 110);
  // SetAngle turns by the difference, here -90, so the linked child returns to where it began.
  parent.SetAngle(0);
  EXPECT_NEAR(child.GetX(), 110, 1e-4);
  EXPECT_EQ(child.GetAngle(), 0);
}

TEST(EngineObject, MovesCarryTheScreenRectAndLinkedChildren) {
  CEngineObject parent, child;
  parent.MoveTo(0, 0);
  child.MoveTo(5, 5);
  parent.AddChild(&child, LINK_MOVE | LINK_RECT);
  parent.SetScreenRect(RECT{10, 10, 20, 20});
  EXPECT_TRUE(child.GetFlags() & OBJ_SCREEN_RECT);
  // The flag is added after the rect has been passed on, so the parent has it and the child does
  // not.
  parent.AddFlags(OBJ_RECT_FOLLOWS);
  parent.MoveBy(2.7, -1.5);
  RECT rc{};
  parent.GetScreenRect(&rc);
  EXPECT_EQ(rc.left, 12);  // 10 + 2.7 cut towards zero
  EXPECT_EQ(rc.top, 8);    // 10 - 1.5 cut towards zero
  EXPECT_EQ(rc.right, 22);
  EXPECT_EQ(rc.bottom, 18);
  child.GetScreenRect(&rc);
  EXPECT_EQ(rc.left, 10);  // the child's rect does not follow without its own flag
  // Positions keep their fraction, 5 + 2.7 = 7.7, unlike the whole-numbered rect.
  EXPECT_DOUBLE_EQ(child.GetX(), 7.7);
  EXPECT_DOUBLE_EQ(child.GetY(), 3.5);
  parent.RemoveAllChildren();
}

TEST(EngineObject, PlainHitTestCoversTheBoundsInsideTheScreenRect) {
  CEngineObject object;
  object.MoveTo(10, 10);
  object.SetDimensions(5, 3);  // covers x 7..11 and y 8..10
  EXPECT_TRUE(object.HitTest(7, 8));
  EXPECT_TRUE(object.HitTest(11, 10));
  EXPECT_FALSE(object.HitTest(12, 10));
  EXPECT_FALSE(object.HitTest(7, 11));
  // The screen rect narrows the hit area: x = 8 is inside the bounds but left of 9.
  object.SetScreenRect(RECT{9, 0, 100, 100});
  EXPECT_FALSE(object.HitTest(8, 9));
  EXPECT_TRUE(object.HitTest(9, 9));
}

TEST(EngineObject, TurnedHitTestIncludesTheBottomEdgeButNotTheRightEdge) {
  CEngineObject object;
  object.MoveTo(100, 100);
  object.SetDimensions(21, 11);
  // Along these two lines ly is x - 94 and lx is 111 - y. Hits therefore run from x 94 to 105 and
  // from y 91 to 111.
  object.Rotate(90);  // the width now runs up the screen
  EXPECT_TRUE(object.HitTest(100, 100));
  // Each point, turned back, lands on one edge of the unturned object.
  EXPECT_TRUE(object.HitTest(105, 100));   // ly = 11 = height: the bottom edge counts
  EXPECT_FALSE(object.HitTest(100, 90));   // lx = 21 = width: the right edge does not
  EXPECT_TRUE(object.HitTest(100, 111));   // lx = 0: the left edge
  EXPECT_TRUE(object.HitTest(94, 100));    // ly = 0: the top edge
  EXPECT_FALSE(object.HitTest(93, 100));   // ly = -1
}

class CheckerImage : public IImageHitSource {
 public:
  int GetWidth() override { return m_nWidth; }
  int GetHeight() override { return 2; }
  // Keeps the last point asked for, so a test can check the scaling and also that no question was
  // asked. Pixels with an even coordinate sum count as hit.
  int AlphaHitTest(int x, int y) override {
    m_nLastX = x;
    m_nLastY = y;
    return (x + y) % 2 == 0;
  }
  int m_nWidth = 2;
  int m_nLastX = -1, m_nLastY = -1;
};

class Picture : public CEngineObject {
 public:
  IImageHitSource* GetHitImage() override { return &m_image; }
  CheckerImage m_image;
};

TEST(EngineObject, AlphaHitTestAsksTheImageAtTheScaledPoint) {
  Picture picture;
  picture.MoveTo(10, 10);
  picture.SetDimensions(4, 4);  // image 2 x 2 drawn twice as large; covers 8..11
  picture.AddFlags(OBJ_ALPHA_HIT);
  EXPECT_TRUE(picture.HitTest(8, 8));  // lx 0.5, ly 0.5 -> pixel (0, 0)
  EXPECT_EQ(picture.m_image.m_nLastX, 0);
  // 2.5 from the left edge, divided by the scale of 2, is 1.25 and is cut to pixel 1.
  EXPECT_FALSE(picture.HitTest(10, 8));  // pixel (1, 0)
  EXPECT_EQ(picture.m_image.m_nLastX, 1);
  EXPECT_FALSE(picture.HitTest(20, 20));  // outside the bounds: the image is not asked
  EXPECT_EQ(picture.m_image.m_nLastX, 1);
  // An image without width gives no scale to divide by; the test must miss and not fail.
  picture.m_image.m_nWidth = 0;
  EXPECT_FALSE(picture.HitTest(8, 8));

  CEngineObject plain;  // alpha hit without an image never hits
  plain.MoveTo(10, 10);
  plain.SetDimensions(4, 4);
  plain.AddFlags(OBJ_ALPHA_HIT);
  EXPECT_FALSE(plain.HitTest(10, 10));
}

TEST(EngineObject, KeyFocusIsFoundInAnyDescendant) {
  CEngineObject parent, child, grandchild;
  parent.AddChild(&child, 0);
  child.AddChild(&grandchild, 0);
  EXPECT_FALSE(parent.HasKeyFocus());
  grandchild.AddFlags(OBJ_KEY_FOCUS);
  EXPECT_TRUE(parent.HasKeyFocus());
  child.RemoveAllChildren();
  parent.RemoveAllChildren();
}

TEST_F(EngineObjectTest, AddingAChildTwiceKeepsOneLinkWithTheNewFlags) {
  CEngineObject* pParent = Make();
  CEngineObject* pChild = Make();
  CEngineObject* pOther = Make();
  EXPECT_EQ(pParent->AddChild(pChild, LINK_MOVE), 1);
  // The result is 1 only for a new link. The flags are replaced, not merged: LINK_MOVE is gone
  // afterwards.
  EXPECT_EQ(pParent->AddChild(pChild, LINK_ALPHA), 0);
  EXPECT_EQ(pParent->GetChildCount(), 1u);
  EXPECT_EQ(pParent->GetLinkFlags(pChild->GetId()), LINK_ALPHA);
  EXPECT_EQ(pParent->AddChild(nullptr, 0), 0);
  EXPECT_EQ(pParent->AddChild(pParent, 0), 0);

  // A child moves to its new parent; removal by id leaves it parentless.
  EXPECT_EQ(pOther->AddChild(pChild, 0), 1);
  // The old parent loses the child without an explicit RemoveChild, so a child has one parent at a
  // time.
  EXPECT_EQ(pParent->GetChildCount(), 0u);
  EXPECT_EQ(pChild->GetParent(), pOther);
  EXPECT_TRUE(pOther->IsSelfOrDescendant(pChild->GetId()));
  pOther->RemoveChild(pChild->GetId());
  EXPECT_EQ(pChild->GetParent(), nullptr);
}

TEST_F(EngineObjectTest, RegisteredParentDeletesOnlyItsOwnedChildren) {
  bool bOwnedAlive = false, bFreeAlive = false;
  auto* pParent = Make();
  auto* pOwned = Make<Tracked>();
  auto* pFree = Make<Tracked>();
  pOwned->Watch(&bOwnedAlive);
  pFree->Watch(&bFreeAlive);
  // Saved now because pOwned is deleted together with its parent.
  const int nOwned = pOwned->GetId();
  pParent->AddChild(pOwned, LINK_OWNED);
  pParent->AddChild(pFree, LINK_MOVE);
  m_pModule->RemoveObject(pParent->GetId());
  EXPECT_FALSE(bOwnedAlive);
  EXPECT_FALSE(m_pModule->IsRegistered(nOwned));
  EXPECT_TRUE(bFreeAlive);
  EXPECT_EQ(pFree->GetParent(), nullptr);
  m_pModule->RemoveObject(pFree->GetId());  // before the flags it writes to go away
  EXPECT_FALSE(bFreeAlive);
}

TEST(EngineObject, UnregisteredParentLeavesOwnedChildrenAlive) {
  bool bAlive = false;
  Tracked child(&bAlive);
  {
    CEngineObject parent;
    // The child lives on the stack, so deleting it here would be an error. LINK_OWNED has effect
    // only when the parent is registered.
    parent.AddChild(&child, LINK_OWNED);
  }
  EXPECT_TRUE(bAlive);
  EXPECT_EQ(child.GetParent(), nullptr);
}

TEST_F(EngineObjectTest, InvalidateReachesTheModuleAndLinkedChildren) {
  CEngineObject* pParent = Make();
  CEngineObject* pChild = Make();
  CEngineObject* pUnlinked = Make();
  pParent->AddChild(pChild, LINK_INVALIDATE);
  pParent->AddChild(pUnlinked, LINK_MOVE);
  pParent->Invalidate();
  EXPECT_EQ(m_pModule->UpdatesOf(pParent->GetId()), 1);
  EXPECT_EQ(m_pModule->UpdatesOf(pChild->GetId()), 1);
  EXPECT_EQ(m_pModule->UpdatesOf(pUnlinked->GetId()), 0);
  pParent->SetDrawable(0);
  EXPECT_FALSE(pParent->IsDrawable());
  // SetDrawable asks for a redraw itself, which raises the count from 1 to 2.
  EXPECT_EQ(m_pModule->UpdatesOf(pParent->GetId()), 2);
}

TEST_F(EngineObjectTest, BringToFrontGoesAboveTheTopOfItsLayer) {
  CEngineObject* pLow = Make();
  CEngineObject* pHigh = Make();
  pHigh->SetZ(50);
  pLow->BringToFront();
  // Registration gives both objects a negative z, so the top of the layer is 50 and the new z is
  // 50 + 1.
  EXPECT_EQ(pLow->GetZ(), 51);
  CEngineObject loose;
  loose.BringToFront();  // unregistered: nothing
  EXPECT_EQ(loose.GetZ(), 0);
}

TEST_F(EngineObjectTest, NewObjectsGetTheirCreatorsOwner) {
  CEngineObject* pRoot = Make();
  // Make passes no creator and so sets no owner. The root is made its own owner, which the child
  // then inherits.
  pRoot->SetOwner(pRoot);
  CEngineObject* pChild = new CEngineObject();
  pRoot->RegisterObject(pChild);
  EXPECT_EQ(pChild->GetOwner(), pRoot);
  EXPECT_EQ(pChild->GetZ(), pChild->GetId() - 10000.0);
  EXPECT_EQ(pChild->GetCore(), &m_core);
}

}  // namespace
