/*
 * Checks how a composite shares its geometry, flags, children and input state with a body attached
 * through SetBody. The link flags given there decide which answers come from the body and which
 * from the composite, so most tests attach the body first and then act on the composite alone.
 * Objects come from the fixture's Make, which registers them with the module that the lifetime
 * tests query. The last test needs no scene and covers the plain rectangle object.
 */
#include "engine/core/CompositeObject.h"
#include "engine/core/RectObject.h"

#include "FakeObjectModule.h"

#include <gtest/gtest.h>

namespace {

class CompositeObjectTest : public ::testing::Test, public SceneFixture {};

// Remembers the last event code and returns 5, a value the test can recognise when Enable hands it
// back.
class EnableProbe : public CCompositeObject {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_nLast = pEvent->nEvent;
    return 5;
  }
  int m_nLast = 0;
};

TEST_F(CompositeObjectTest, BodyAnswersForTheCompositeAsItsLinkAllows) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pBody = Make();
  pBody->MoveTo(30, 40);
  pBody->SetDimensions(10, 20);
  pComposite->SetBody(pBody, LINK_BODY_MASK);
  EXPECT_EQ(pComposite->GetBody(), pBody);
  EXPECT_EQ(pComposite->GetX(), 30);
  EXPECT_EQ(pComposite->GetWidth(), 10);
  // The kind stays the composite's own, although position and size are now read from the body.
  EXPECT_EQ(pComposite->GetKind(), OBJECT_KIND_COMPOSITE);

  pComposite->SetFlags(0);
  EXPECT_EQ(pBody->GetFlags(), 0u);
  EXPECT_TRUE(pComposite->HasBody());  // its own OBJ_HAS_BODY stays

  pComposite->MoveBy(5, 0);  // movers act on the composite and reach the body by its link
  EXPECT_EQ(pBody->GetX(), 35);
  pComposite->Hide();
  EXPECT_FALSE(pComposite->IsShown());
  pComposite->Show();
  EXPECT_TRUE(pBody->IsShown());
}

TEST_F(CompositeObjectTest, LeftComesFromTheCompositeWithoutScaleRightFromTheBody) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pBody = Make();
  pComposite->MoveTo(0, 0);
  pComposite->SetDimensions(4, 4);
  pBody->MoveTo(100, 100);
  pBody->SetDimensions(10, 10);
  pComposite->SetBody(pBody, LINK_SIZE | LINK_MOVE);
  // Positions are centres: the composite's left is 0 - 4 / 2 = -2, while the body's right is 100 +
  // 10 / 2 = 105. Under this link one getter reads the composite and the other the body, so the
  // two edges don't describe one rectangle.
  EXPECT_EQ(pComposite->GetLeft(), -2);
  EXPECT_EQ(pComposite->GetRight(), 105);
  EXPECT_EQ(pComposite->GetTop(), -2);
  EXPECT_EQ(pComposite->GetBottom(), 105);
  EXPECT_EQ(pComposite->GetAlpha(), 1.0);  // no LINK_ALPHA: its own
  // Hit testing follows the body with LINK_SIZE and LINK_MOVE.
  EXPECT_TRUE(pComposite->HitTest(100, 100));
  // The point (0, 0) lies inside the composite's own area but outside the body's, which spans 95
  // to 105, so it must miss.
  EXPECT_FALSE(pComposite->HitTest(0, 0));
}

TEST_F(CompositeObjectTest, ChildrenOfACompositeWithABodyGoToTheBody) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pBody = Make();
  CEngineObject* pPart = Make();
  pComposite->SetBody(pBody, LINK_BODY_MASK);
  pComposite->AddChild(pPart, LINK_MOVE);
  EXPECT_EQ(pPart->GetParent(), pBody);
  EXPECT_FALSE(pComposite->HasChild(pPart->GetId()));
  // The composite denies having the part as a child, yet still finds its link flags through the
  // body. RemoveChild below takes the same way.
  EXPECT_EQ(pComposite->GetLinkFlags(pPart->GetId()), LINK_MOVE);
  // SetBody adds LINK_HANDLERS to whatever flags the caller passes.
  EXPECT_EQ(pComposite->GetLinkFlags(pBody->GetId()), LINK_BODY_MASK | LINK_HANDLERS);
  pComposite->RemoveChild(pPart->GetId());
  EXPECT_EQ(pPart->GetParent(), nullptr);
}

TEST_F(CompositeObjectTest, ReplacingTheBodyLeavesOneBodyLink) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pFirst = Make();
  CEngineObject* pSecond = Make();
  pComposite->SetBody(pFirst, LINK_BODY_MASK);
  pComposite->SetBody(pSecond, LINK_BODY_MASK);
  EXPECT_EQ(pComposite->GetChildCount(), 1u);
  EXPECT_EQ(pComposite->GetChildAt(0), pSecond);
  EXPECT_EQ(pFirst->GetParent(), nullptr);
  // A replaced body is only detached. It stays registered, so its pointer remains usable here.
  EXPECT_TRUE(m_pModule->IsRegistered(pFirst->GetId()));

  pComposite->SetBody(nullptr, LINK_BODY_MASK);
  EXPECT_EQ(pComposite->GetChildCount(), 0u);
  // Without a body GetBody returns the composite itself instead of null.
  EXPECT_EQ(pComposite->GetBody(), pComposite);
  EXPECT_TRUE(pComposite->HasBody());
}

TEST_F(CompositeObjectTest, OwnedBodyDiesWithTheComposite) {
  auto* pComposite = Make<CCompositeObject>();
  CEngineObject* pBody = Make();
  // Read the id now: removing the composite takes the body along, and pBody must not be used after
  // that.
  const int nBody = pBody->GetId();
  pComposite->SetBody(pBody, LINK_BODY_MASK);
  m_pModule->RemoveObject(pComposite->GetId());
  EXPECT_FALSE(m_pModule->IsRegistered(nBody));
}

TEST_F(CompositeObjectTest, EnableSetsInputAndTellsTheObjectItself) {
  auto* pComposite = Make<EnableProbe>();
  CEngineObject* pBody = Make();
  pComposite->SetBody(pBody, LINK_BODY_MASK);
  // The 5 comes from the probe's OnEvent, so Enable notifies the object before it returns and
  // passes on the answer.
  EXPECT_EQ(pComposite->Enable(1), 5);
  EXPECT_EQ(pComposite->m_nLast, EV_ENABLED);
  EXPECT_TRUE(pBody->IsInputEnabled());
  EXPECT_TRUE(pComposite->IsInputEnabled());
  pComposite->Enable(0);
  EXPECT_EQ(pComposite->m_nLast, EV_DISABLED);
  EXPECT_FALSE(pBody->IsInputEnabled());
}

TEST_F(CompositeObjectTest, BodilessCompositeAnswersForItself) {
  auto* pComposite = Make<CCompositeObject>();
  EXPECT_EQ(pComposite->GetBody(), pComposite);
  pComposite->MoveTo(3, 4);
  pComposite->AddFlags(OBJ_FOCUSABLE);
  EXPECT_EQ(pComposite->GetX(), 3);
  EXPECT_TRUE(pComposite->IsFocusable());
}

TEST_F(CompositeObjectTest, LockEngineNestsInTheCoreLock) {
  auto* pComposite = Make<CCompositeObject>();
  pComposite->LockEngine();
  // The depth is counted in the core, not in the composite, so a lock taken here has to be matched
  // by an unlock.
  EXPECT_EQ(m_core.GetLockDepth(), 1);
  pComposite->UnlockEngine();
  EXPECT_EQ(m_core.GetLockDepth(), 0);
}

class LayoutCounter : public CRectObject {
 public:
  void OnLayout() override { ++m_nLayouts; }
  int m_nLayouts = 0;
};

TEST(RectObject, SetRectStoresAndLaysOutEveryTime) {
  LayoutCounter root;
  const RECT rc{0, 0, 800, 600};
  root.SetRect(&rc);
  // The same rectangle again still causes a layout; callers can use this to force one.
  root.SetRect(&rc);
  EXPECT_EQ(root.m_nLayouts, 2);
  RECT out{};
  root.GetRect(&out);
  EXPECT_EQ(out.right, 800);
  EXPECT_EQ(out.bottom, 600);
  EXPECT_EQ(root.GetKind(), OBJECT_KIND_OBJECT);
}

}  // namespace
