/*
 * Drives a paged face picker through its page events, hover and click calls, and once through the
 * mouse. A position on the grid is divided by the pitch of 36 to find column and row, and from
 * these the face. Picked faces arrive as events at the recording subsystem of the panel kit, where
 * the tests read text and number.
 */
#include "framework/panels/FacePanel.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The chat box's grid: 10 x 8 cells of 32 pixels with a margin of 2, so a
// pitch of 36 and 78 faces a page; the panel's top-left at (100, 100).
class FacePanelTest : public ::testing::Test, public PanelKit {
 protected:
  // MoveTo takes the centre, and half a pitch is 18, so 10 x 8 cells are centred on (280, 244) to
  // put the corner at (100, 100). Face i is named "f" plus i and sends "#f" plus i.
  CFacePanel* MakePanel(int nFaces, int nCols = 10, int nRows = 8) {
    CFacePanel* pPanel = Make<CFacePanel>();
    pPanel->Create(nCols, nRows, 32, 2);
    for (int i = 0; i < nFaces; ++i) {
      const std::string name = "f" + std::to_string(i);
      pPanel->AddFace(name.c_str(), ("#" + name).c_str(), i);
    }
    pPanel->MoveTo(100 + nCols * 18, 100 + nRows * 18);
    pPanel->Show();
    // Runs after Show, so a panel hidden for too small a grid is not shown again here.
    pPanel->SetGrid(nCols, nRows);
    return pPanel;
  }
  // Hands the event straight to the panel, with the panel as its own sender.
  void Send(CEngineObject* p, int nCode) {
    ENGINE_EVENT ev(p->GetId(), nCode, nullptr, 0);
    p->OnEvent(&ev);
  }
};

// Of the 80 cells two go to the page buttons, leaving 78. Exactly 78 or 156 faces must not open a
// further page, and no faces at all still count as one page.
TEST_F(FacePanelTest, PagesHoldSeventyEightFacesAndNoEmptyLastPage) {
  struct CASE {
    int nFaces;
    int nPages;
  } const cases[] = {{0, 1}, {1, 1}, {77, 1}, {78, 1}, {79, 2}, {156, 2}, {157, 3}};
  for (const CASE& c : cases) EXPECT_EQ(MakePanel(c.nFaces)->GetPageCount(), c.nPages) << c.nFaces;
  CFacePanel* pPanel = MakePanel(10);
  EXPECT_EQ(pPanel->GetGridBoard()->GetBoardWidth(), 360);
  EXPECT_EQ(pPanel->GetGridBoard()->GetBoardHeight(), 288);
  // The page buttons take the last two cells of the bottom row.
  EXPECT_DOUBLE_EQ(pPanel->GetPrevButton()->GetX(), 100 + 8 * 36 + 2 + 18);
  EXPECT_DOUBLE_EQ(pPanel->GetNextButton()->GetX(), 100 + 9 * 36 + 2 + 18);
  EXPECT_DOUBLE_EQ(pPanel->GetNextButton()->GetY(), 100 + 7 * 36 + 2 + 18);
}

TEST_F(FacePanelTest, PageButtonsAreDisabledAtEitherEndAndNextStopsOnTheLastPage) {
  // 100 faces make two pages, 78 and 22, so each page is an end where one button is disabled.
  CFacePanel* pPanel = MakePanel(100);
  EXPECT_FALSE(pPanel->GetPrevButton()->IsInputEnabled());
  EXPECT_TRUE(pPanel->GetNextButton()->IsInputEnabled());
  Send(pPanel, FACE_NEXT_PAGE);
  EXPECT_EQ(pPanel->GetPage(), 1);
  EXPECT_TRUE(pPanel->GetPrevButton()->IsInputEnabled());
  EXPECT_FALSE(pPanel->GetNextButton()->IsInputEnabled());
  Send(pPanel, FACE_NEXT_PAGE);
  EXPECT_EQ(pPanel->GetPage(), 1);
  Send(pPanel, FACE_PREV_PAGE);
  Send(pPanel, FACE_PREV_PAGE);
  EXPECT_EQ(pPanel->GetPage(), 0);
}

TEST_F(FacePanelTest, ATooSmallGridHidesThePicker) {
  // One column by two rows is two cells, no more than the page buttons need, so no face would fit.
  CFacePanel* pPanel = MakePanel(5, 1, 2);
  EXPECT_FALSE(pPanel->IsShown());
}

TEST_F(FacePanelTest, HoveringShowsThePreviewOnceAPerCellAndAnEmptyCellHidesIt) {
  // The preview of face "f1" looks for a picture of this name.
  AddImage("jqff1", 40, 40, 2);
  CFacePanel* pPanel = MakePanel(3);
  pPanel->OnHover(40, 5);  // column 1, row 0: face 1
  EXPECT_EQ(pPanel->GetHover(), 1);
  ASSERT_NE(pPanel->GetPreviewBoard(), nullptr);
  EXPECT_TRUE(pPanel->GetPreviewBoard()->IsShown());
  EXPECT_TRUE(pPanel->GetCursorBoard()->IsShown());
  EXPECT_DOUBLE_EQ(pPanel->GetCursorBoard()->GetX(), 100 + 36 + 18);
  // Column 1 is not above 2: the preview goes to the right end.
  EXPECT_DOUBLE_EQ(pPanel->GetPreviewBoard()->GetX(), 100 + 360 - 36);
  // Kept to compare pointers: moving within a cell must not build a new preview.
  CBoardObject* pPreview = pPanel->GetPreviewBoard();
  pPanel->OnHover(60, 30);  // same cell
  EXPECT_EQ(pPanel->GetPreviewBoard(), pPreview);
  EXPECT_EQ(pPanel->GetHover(), 1);

  // Column 5 of row 0 would be face 5, but there are three faces.
  pPanel->OnHover(5 * 36 + 3, 3);  // an empty cell
  EXPECT_FALSE(pPanel->GetCursorBoard()->IsShown());
  EXPECT_FALSE(pPanel->GetPreviewBoard()->IsShown());
  pPanel->OnHover(-5, 400);  // off the grid
  EXPECT_FALSE(pPanel->GetCursorBoard()->IsShown());
}

TEST_F(FacePanelTest, ClicksHandTheFacesTextToTheSubSystem) {
  CFacePanel* pPanel = MakePanel(3);
  pPanel->OnLeftClick(80, 10);   // face 2
  pPanel->OnRightClick(80, 10);
  pPanel->OnLeftClick(5 * 36, 10);  // no face there
  // The click on the empty cell sends nothing, hence two events from three calls.
  ASSERT_EQ(m_pSubSystem->m_events.size(), 2u);
  EXPECT_EQ(m_pSubSystem->m_events[0].nEvent, FACE_LEFT_CLICK);
  EXPECT_EQ(m_pSubSystem->m_events[1].nEvent, FACE_RIGHT_CLICK);
  EXPECT_STREQ(static_cast<const char*>(m_pSubSystem->m_events[0].pParam), "#f2");
  // For a click, nParam carries the address of the face's number, not the number itself.
  EXPECT_EQ(*reinterpret_cast<const int*>(m_pSubSystem->m_events[1].nParam), 2);
  EXPECT_FALSE(pPanel->GetGridBoard()->IsShown());

  // Through the mouse: the panel's own events with positions on the screen.
  pPanel->Show();
  Settle();
  // Less the corner at 100 this is (46, 10) on the grid: column 1, row 0, face 1.
  Click(100 + 36 + 10, 100 + 10);
  ASSERT_EQ(m_pSubSystem->m_events.size(), 3u);
  EXPECT_STREQ(static_cast<const char*>(m_pSubSystem->m_events[2].pParam), "#f1");
}

}  // namespace
