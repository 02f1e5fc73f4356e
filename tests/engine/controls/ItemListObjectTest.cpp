/*
 * Runs an item list and general objects through clicks and focus changes and checks what the owner
 * receives. Items carry a listener event aimed at the owner, with the parameter telling them
 * apart, so the owner's handler shows which one was picked. Posted events and focus changes are
 * processed in Settle, so the tests call it before they look at the outcome or send input to newly
 * shown controls.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/ItemListObject.h"
#include "engine/controls/TextButtonEx.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int PICKED = 80000160;

class ItemListObjectTest : public ::testing::Test, public ControlKit {
 protected:
  // Items 80 x 20 on a list centred at (200, 200).
  CItemListObject* MakeList() {
    CItemListObject* p = Make<CItemListObject>();
    p->Create(80, 20, 12, 0xffffff);
    p->MoveTo(200, 200);
    p->Show();
    return p;
  }
  ENGINE_EVENT Listener(int nParam) { return ENGINE_EVENT(m_pOwner->GetId(), PICKED, nullptr, nParam); }
};

TEST_F(ItemListObjectTest, ItemsStackOnABoardThatFitsThemAndAnEmptyListHides) {
  CItemListObject* pList = MakeList();
  // Laying out a list without items hides it, although MakeList has just shown it; it must be
  // shown again before use.
  pList->LayoutItems();
  EXPECT_FALSE(pList->IsShown());
  pList->Show();
  const ENGINE_EVENT a = Listener(1), b = Listener(2);
  CTextButtonEx* pFirst = pList->AddItem("one", &a, 0x000000);
  pList->AddItem("two", &b, 0x000000);
  CTextButtonEx* pSame = pList->AddItem("one", &b, 0x000000);
  // Three items of 20 plus 2 pixels of border above and below make 64; the width is 80 plus the
  // same 4.
  EXPECT_EQ(pList->GetBoard()->GetBoardHeight(), 64);
  EXPECT_EQ(pList->GetBoard()->GetBoardWidth(), 84);
  // Duplicate texts are allowed: a search finds the earliest, the later one is reached by its
  // index, and an index past the end gives null.
  EXPECT_EQ(pList->FindItem("one"), pFirst);
  EXPECT_EQ(pList->GetItemAt(2), pSame);
  EXPECT_EQ(pList->GetItemAt(3), nullptr);
  const double dTop = pList->GetBoard()->GetTop();
  // An item's y is its centre: board top, 2 of border and half of 20, cut to a whole pixel. The
  // third item lies two heights, 40, further down.
  EXPECT_DOUBLE_EQ(pFirst->GetY(), static_cast<int>(dTop + 10 + 2));
  EXPECT_DOUBLE_EQ(pSame->GetY(), static_cast<int>(dTop + 10 + 2) + 40);
}

TEST_F(ItemListObjectTest, AClickedItemSendsItsListenerDisabledItemsDoNotAndLosingTheFocusHides) {
  CItemListObject* pList = MakeList();
  std::vector<intptr_t> picked;
  m_pOwner->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    if (pEvent->nEvent == PICKED) picked.push_back(pEvent->nParam);
  };
  const ENGINE_EVENT a = Listener(1);
  // A different event number keeps this item out of the EnableItems call below, which selects by
  // receiver and event.
  const ENGINE_EVENT b(m_pOwner->GetId(), PICKED + 1, nullptr, 2);
  CTextButtonEx* pFirst = pList->AddItem("one", &a, 0x000000);
  CTextButtonEx* pSecond = pList->AddItem("two", &b, 0x000000);
  pList->Invalidate();
  Settle();
  Click(static_cast<int>(pFirst->GetX()), static_cast<int>(pFirst->GetY()));
  EXPECT_EQ(picked, (std::vector<intptr_t>{1}));
  pList->EnableItems(m_pOwner->GetId(), PICKED, 0);
  EXPECT_FALSE(pFirst->IsInputEnabled());
  EXPECT_TRUE(pSecond->IsInputEnabled());
  Click(static_cast<int>(pFirst->GetX()), static_cast<int>(pFirst->GetY()));
  EXPECT_EQ(picked.size(), 1u);
  // Focus on the list itself keeps it open; it closes when the focus goes to another object.
  pList->SetKeyFocus(pList->GetId());
  Settle();
  EXPECT_TRUE(pList->IsShown());
  pList->SetKeyFocus(m_pOwner->GetId());
  Settle();
  EXPECT_FALSE(pList->IsShown());
}

TEST_F(ItemListObjectTest, AGeneralButtonPostsACopyOfItsParameterAndPicturesTakeNoInput) {
  OwnedImage image(20, 20, 4);
  for (int f = 0; f < 4; ++f) {
    // The opaque diagonal passes through the middle of the image, where the click at the button's
    // centre lands.
    for (int i = 0; i < 20; ++i) image.SetAlpha(f, i, i, 255);
  }
  m_pPaint->m_images["gbutton"] = image.Info();
  auto* pButton = Make<CGeneralObject>();
  EXPECT_EQ(pButton->GetLabel(), "[未知物体]");
  EXPECT_EQ(pButton->SetButton("gbutton", m_pOwner->GetId(), 0, 0), pButton->GetId());
  EXPECT_EQ(pButton->GetLabel(), "[按钮]");
  pButton->SetParam("shop");
  pButton->MoveTo(100, 100);
  pButton->Show();
  auto* pPicture = Make<CGeneralObject>();
  // A height of 0 keeps the image's own 20 while the width is stretched to 40.
  pPicture->SetPicture(image.Info(), 40, 0);
  EXPECT_DOUBLE_EQ(pPicture->GetWidth(), 40);
  EXPECT_DOUBLE_EQ(pPicture->GetHeight(), 20);
  pPicture->MoveTo(300, 100);
  pPicture->Show();
  std::vector<std::string> got;
  m_pOwner->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    if (pEvent->nEvent != GENERAL_OBJECT_CLICK) return;
    got.push_back(static_cast<const char*>(pEvent->pParam));
    // The click's parameter is a copy made for the receiver, which has to free it once it has been
    // read.
    FreeEventData(pEvent->pParam);
  };
  Settle();
  Click(100, 100);
  EXPECT_EQ(pButton->GetBody()->GetImage()->GetFrame(), 1);
  pButton->SetParam("changed");  // the posted copy does not follow
  Settle();
  Click(300, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"shop"}));
  pButton->Enable(0);
  EXPECT_EQ(pButton->GetBody()->GetImage()->GetFrame(), 3);
}

}  // namespace
