/*
 * Tests the popup menu and its items on a headless scene: how items are stacked and sized, which
 * event a click sends, and what an item paints in its states. MakeMenu gives a shown, empty menu
 * centred on (300, 300); items are added to it, and the tests then read positions and pixels back
 * or click at computed points. Positions are centres, so the expected values add half a width or
 * height to an edge.
 */
#include "framework/panels/PopupMenu.h"

#include "engine/controls/BoardObject.h"
#include "framework/panels/PopupMenuList.h"
#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PopupMenuTest : public ::testing::Test, public ControlKit {
 protected:
  CPopupMenu* MakeMenu() {
    CPopupMenu* p = Make<CPopupMenu>();
    p->Create(100, 30, 12, 0xF0F0F0);
    p->MoveTo(300, 300);
    p->Show();
    return p;
  }
};

TEST_F(PopupMenuTest, AnEmptyMenuHidesAndTakesNoSeparator) {
  CPopupMenu* pMenu = MakeMenu();
  // A separator belongs to the item before it, and an empty menu has none to mark.
  EXPECT_EQ(pMenu->AddSeparator(), 0);
  pMenu->Layout();
  EXPECT_FALSE(pMenu->IsShown());
  EXPECT_EQ(pMenu->GetItemAt(0), nullptr);
}

TEST_F(PopupMenuTest, ItemsStackInsideTheMarginAndSendTheirEventWhenClicked) {
  CPopupMenu* pMenu = MakeMenu();
  const ENGINE_EVENT first(m_pOwner->GetId(), 1056, nullptr, 0);
  const ENGINE_EVENT second(m_pOwner->GetId(), 1057, nullptr, 0);
  pMenu->AddItem("查看详细", &first, 0, 0, 1);
  EXPECT_EQ(pMenu->AddSeparator(), 1);
  pMenu->AddItem("呼叫玩家", &second, 0, 0, 0);
  EXPECT_TRUE(pMenu->GetItemAt(0)->HasSeparator());
  EXPECT_FALSE(pMenu->GetItemAt(1)->HasSeparator());
  // 100 + 2 x 2 wide, 2 x 30 + 2 x 2 high, centred on (300, 300).
  EXPECT_EQ(pMenu->GetBoard()->GetBoardWidth(), 104);
  EXPECT_EQ(pMenu->GetBoard()->GetBoardHeight(), 64);
  // The left edge is 300 - 104 / 2 = 248; the margin of 2 and half the item's width of 100 lead to
  // its centre.
  EXPECT_DOUBLE_EQ(pMenu->GetItemAt(0)->GetX(), 248 + 50 + 2);
  EXPECT_DOUBLE_EQ(pMenu->GetItemAt(0)->GetY(), 268 + 15 + 2);
  EXPECT_DOUBLE_EQ(pMenu->GetItemAt(1)->GetY(), 268 + 15 + 2 + 30);
  EXPECT_EQ(pMenu->FindItem("呼叫玩家"), pMenu->GetItemAt(1));
  // A caption is found only when it matches as a whole, not by its beginning.
  EXPECT_EQ(pMenu->FindItem("呼叫"), nullptr);
  Settle();

  std::vector<int> codes;
  m_pOwner->m_onEvent = [&codes](ENGINE_EVENT* pEvent) { codes.push_back(pEvent->nEvent); };
  Click(300, 315);
  // Item 0 is centred at y 285 and is disabled before it is clicked, so the only code left is 1057
  // from the click at 315.
  pMenu->EnableItems(m_pOwner->GetId(), 1056, 0);
  Settle();
  Click(300, 285);
  EXPECT_EQ(codes, std::vector<int>{1057});
  EXPECT_TRUE(pMenu->IsShown());  // the receiver hides it
}

TEST_F(PopupMenuTest, IconsAreDrawnAtMostTwentyFourPixelsSquare) {
  // Heights below 24 are kept, larger ones are cut to 24, and a height of 0 also gives 24.
  struct CASE {
    int nHeight;
    int nSize;
  } const cases[] = {{30, 24}, {24, 24}, {23, 23}, {16, 16}, {1, 1}, {0, 24}};
  CPopupMenuList item;
  for (const CASE& c : cases) {
    IMAGE_INFO icon{};
    icon.nSrcHeight = c.nHeight;
    item.SetIcon(icon);
    EXPECT_EQ(item.GetIconSize(), c.nSize) << c.nHeight;
  }
}

TEST_F(PopupMenuTest, StatesPaintTheirOwnLooks) {
  CPopupMenu* pMenu = MakeMenu();
  const ENGINE_EVENT event(m_pOwner->GetId(), 1056, nullptr, 0);
  CPopupMenuList* pItem = pMenu->AddItem("查看详细", &event, 0x123456, 0, 1);
  CBoardObject* pBoard = pItem->GetBoard();
  EXPECT_EQ(pBoard->GetFontBlock().nWeight, 600);
  EXPECT_EQ(pBoard->GetFontBlock().nPitch, 1);
  EXPECT_EQ(pBoard->GetPixel(1, 1), 0xF0F0F0u);

  pItem->PaintState(1);
  EXPECT_EQ(pBoard->GetPixel(1, 1), 0xCBDADCu);
  pItem->PaintState(2);  // no pressed colour: the hover picture inverted
  EXPECT_EQ(pBoard->GetPixel(1, 1), 0xCBDADCu ^ 0xFFFFFFu);

  pItem->PaintState(3);
  EXPECT_EQ(pBoard->GetFontBlock().nWeight, 400);
  EXPECT_LT(pBoard->GetFontBlock().nAlpha, 100);

  pItem->SetSeparator(1);
  // The separator takes the last two rows of the 30 pixel high item, a dark line above a light
  // one.
  EXPECT_EQ(pBoard->GetPixel(50, 28), 0xA0A0A0u);
  EXPECT_EQ(pBoard->GetPixel(50, 29), 0xFFFFFFu);
  EXPECT_EQ(pBoard->GetPixel(2, 28), 0xF0F0F0u);  // inset 4 at either end
  EXPECT_EQ(pBoard->GetTextColor(), 0x123456u);   // restored after the lines
}

TEST_F(PopupMenuTest, CentringNeverMovesACaptionToTheLeftEdge) {
  CPopupMenu* pMenu = MakeMenu();
  const ENGINE_EVENT event(m_pOwner->GetId(), 1060, nullptr, 0);
  CPopupMenuList* pShort = pMenu->AddItem("ab", &event, 0, 0, 0);                          // 2 bytes
  CPopupMenuList* pLong = pMenu->AddItem("abcdefghijklmnopqrstuvwxyz", &event, 0, 0, 0);  // 26 bytes: 156 px
  pMenu->CentreCaptions();
  // Two bytes at 6 pixels make 12, so the caption starts at 44. The long one would start at (100 -
  // 156) / 2 = -28 and is expected at 40 instead.
  EXPECT_EQ(pShort->GetCaptionX(), (100 - 12) / 2);
  EXPECT_EQ(pLong->GetCaptionX(), 40);
}

}  // namespace
