/*
 * Builds frame panels from generated skins and checks how a skin is cut into nine slices, how
 * large the frame and client areas become, and how the centre and caption are drawn. A Skin is
 * opaque apart from a hole, and the panel works out its border widths from that alpha alone.
 * MakePanel takes the size of the client area, not of the whole panel. The checks read the boards
 * directly and need no tick after the panel is made.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/FramePanelObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

namespace {

// A w x h skin, opaque except a transparent hole and transparent rows on top.
struct Skin : OwnedImage {
  Skin(int w, int h, RECT hole, int nClearTop = 0) : OwnedImage(w, h, 1) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Right and bottom are exclusive, so an empty rectangle makes no hole and the skin is
        // fully opaque.
        const bool bHole = x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom;
        if (!bHole && y >= nClearTop) SetAlpha(0, x, y, 255);
      }
    }
  }
};

class FramePanelObjectTest : public ::testing::Test, public ControlKit {
 protected:
  CFramePanelObject* MakePanel(Skin& skin, int cw, int ch, COLORREF crCentre = 0xff00ff) {
    CFramePanelObject* p = Make<CFramePanelObject>();
    IMAGE_INFO info = skin.Info();
    p->CreateWithColor(&info, crCentre, cw, ch);
    p->MoveTo(300, 200);
    p->Show();
    return p;
  }
  // Returns four border widths in a RECT, not a position. Slice 1 is the top left corner, 9 the
  // bottom right one and 0 the whole skin. For a 60 x 40 skin whose slice 9 starts at (55, 35),
  // right and bottom are 60 - 55 = 5 and 40 - 35 = 5.
  static RECT Borders(CFramePanelObject* p) {
    const RECT& tl = p->GetSourceSlice(1);
    const RECT& br = p->GetSourceSlice(9);
    const RECT& whole = p->GetSourceSlice(0);
    return RECT{tl.right - tl.left, tl.bottom - tl.top, whole.right - br.left, whole.bottom - br.top};
  }
  static bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

TEST_F(FramePanelObjectTest, AFivePixelFrameGivesTheClientRectangleInsideIt) {
  Skin skin(60, 40, RECT{5, 5, 55, 35});
  CFramePanelObject* pPanel = MakePanel(skin, 200, 100);
  EXPECT_TRUE(Same(Borders(pPanel), RECT{5, 5, 5, 5}));
  RECT client{};
  pPanel->GetClientRect(&client);
  EXPECT_TRUE(Same(client, RECT{5, 5, 205, 105}));
  CBoardObject* pFrame = pPanel->GetFrameBoard();
  // The client size plus both borders: 5 + 200 + 5 wide and 5 + 100 + 5 high.
  EXPECT_EQ(pFrame->GetBoardWidth(), 210);
  EXPECT_EQ(pFrame->GetBoardHeight(), 110);
  EXPECT_EQ(pFrame->GetAlpha(0, 0), 255);
  EXPECT_EQ(pFrame->GetAlpha(209, 109), 255);
  EXPECT_EQ(pFrame->GetAlpha(100, 2), 255) << "the top edge stretches across";
  EXPECT_EQ(pFrame->GetAlpha(100, 50), 0) << "the middle keeps the colour key";
  // The client board fills the client rectangle on the panel.
  CEngineObject* pClient = pPanel->GetClientBoard();
  EXPECT_DOUBLE_EQ(pClient->GetWidth(), 200);
  // GetX is the centre of an object, so from the frame's left edge it is the 5-pixel border plus
  // half of the 200-pixel client.
  EXPECT_DOUBLE_EQ(pClient->GetX(), pFrame->GetLeft() + 105);
  pPanel->Resize(100, 50);
  EXPECT_EQ(pFrame->GetBoardWidth(), 110);
  EXPECT_DOUBLE_EQ(pClient->GetWidth(), 100);
}

TEST_F(FramePanelObjectTest, SkinsGiveTheirBordersByTheirAlpha) {
  // Expected borders follow from the hole. In the second case the 3 clear rows count towards the
  // top border of 8, and 43 - 38 leaves 5 at the bottom. With no hole to find, the 60 x 40 skin is
  // halved into 30 and 20.
  struct CASE {
    const char* pszName;
    int w, h;
    RECT hole;
    int nClearTop;
    RECT borders;
  } const cases[] = {
      {"title band and thin sides", 60, 50, RECT{4, 20, 56, 46}, 0, RECT{4, 20, 4, 4}},
      {"transparent rows above the frame", 60, 43, RECT{5, 8, 55, 38}, 3, RECT{5, 8, 5, 5}},
      {"fully opaque: split at the middle", 60, 40, RECT{0, 0, 0, 0}, 0, RECT{30, 20, 30, 20}},
  };
  for (const CASE& c : cases) {
    Skin skin(c.w, c.h, c.hole, c.nClearTop);
    CFramePanelObject* pPanel = MakePanel(skin, 100, 50);
    EXPECT_TRUE(Same(Borders(pPanel), c.borders)) << c.pszName;
    EXPECT_EQ(pPanel->GetSourceSlice(1).top, 0) << c.pszName;
  }
}

TEST_F(FramePanelObjectTest, TheCentreColourFillsTheClientAndTheCaptionSitsOnTheTopEdge) {
  Skin skin(60, 50, RECT{4, 20, 56, 46});
  CFramePanelObject* pPanel = MakePanel(skin, 100, 50, 0x00ff00);
  // The client starts at (4, 20) and is 100 x 50, so this point lies well inside it.
  EXPECT_EQ(pPanel->GetFrameBoard()->GetPixel(50, 40), 0x00ff00u);
  CBoardObject* pCaption = pPanel->GetCaptionBoard();
  EXPECT_EQ(pCaption->GetBoardWidth(), 100);
  EXPECT_EQ(pCaption->GetBoardHeight(), 20);
  pPanel->SetCaption("Title");
  int nFirstLit = -1;
  // Scans column by column from the left, so the first hit is the left edge of the text, whatever
  // its height on the board.
  for (int x = 0; x < 100 && nFirstLit < 0; ++x) {
    for (int y = 0; y < 20; ++y) {
      if (pCaption->GetAlpha(x, y) != 0) {
        nFirstLit = x;
        break;
      }
    }
  }
  EXPECT_GE(nFirstLit, 7);
  EXPECT_LT(nFirstLit, 12);
  Skin thin(60, 40, RECT{5, 5, 55, 35});
  CFramePanelObject* pThin = MakePanel(thin, 1, 20, 0x00ff00);
  // The client is the single column x = 5, rows 5 to 24, so this pixel would be opaque if the
  // centre had been filled.
  EXPECT_EQ(pThin->GetFrameBoard()->GetAlpha(5, 15), 0) << "a 1-pixel client is not filled";
}

}  // namespace
