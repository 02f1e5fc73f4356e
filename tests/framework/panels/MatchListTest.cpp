/*
 * Checks the match list and its rows by sending the list the codes that a mouse or the popup menu
 * would cause. A row is made from a MATCH_LIST_ROW and passed as the event's parameter; the list
 * keeps the selected row, and the popup items act on that selection. The effects are read from
 * recorders for the connection, the notifications, the sound and the desktop. Two users sit at the
 * table, 11 (me) on chair 0 and 13 on chair 2, which decides whether the call item may be used.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButtonEx.h"
#include "framework/panels/MatchList.h"
#include "framework/panels/MatchListBlock.h"
#include "tests/engine/controls/RecordingDesktop.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The row starts zeroed and the copy stops one byte short of the name field, so a name that is too
// long is cut and still ends in a zero byte.
MATCH_LIST_ROW Row(int32_t nUserId, const char* pszName, int32_t nScore, int32_t nOut = 0, int32_t nStatus = 0) {
  MATCH_LIST_ROW row{};
  row.nUserId = nUserId;
  row.nScore = nScore;
  row.nRank = 3;
  row.nOut = nOut;
  row.nStatus = nStatus;
  std::strncpy(row.szName, pszName, sizeof row.szName - 1);
  return row;
}

class MatchListTest : public ::testing::Test, public PanelKit {
 protected:
  MatchListTest() {
    AddImage("MatchListBlock", 200, 24, 6);
    m_app.SetMe(11, 0, 0);
    m_app.Seat(0, 11, "me");
    m_app.Seat(2, 13, "bob");
    m_pList = Make<CMatchList>();
    m_pList->Create(220, 300, 0, 0);
    m_pList->MoveTo(200, 300);
    m_pList->CreatePopup();
  }
  CMatchListBlock* MakeRow(const MATCH_LIST_ROW& row, int nKind = 1) {
    auto* pRow = Make<CMatchListBlock>();
    pRow->Create(m_pList->GetId(), 200, 24, row, nKind);
    pRow->MoveTo(200, 200);
    return pRow;
  }
  // Calls OnEvent directly, past the buttons, so a code arrives even when its menu item is
  // disabled.
  void Send(int nCode, CMatchListBlock* pRow = nullptr) {
    ENGINE_EVENT ev(m_pList->GetId(), nCode, pRow, 0);
    m_pList->OnEvent(&ev);
  }
  CMatchList* m_pList = nullptr;
};

TEST_F(MatchListTest, AnOutPlayerShowsOutUnlessHisStatusKeepsTheScore) {
  struct CASE {
    int32_t nOut;
    int32_t nStatus;
    // Status -4 matters only together with nOut: {1, -4} still shows 120, while {1, 7} shows the
    // out text.
    const char* pszShown;
  } const cases[] = {{0, 0, "120"}, {0, -4, "120"}, {1, 0, "出局"}, {1, 7, "出局"}, {1, -4, "120"}};
  for (const CASE& c : cases) {
    EXPECT_EQ(MakeRow(Row(13, "bob", 120, c.nOut, c.nStatus))->ScoreText(), c.pszShown) << c.nOut << " " << c.nStatus;
  }
}

TEST_F(MatchListTest, TheFirstRowIsBoldOnFrameOneAndAHighlightUsesFrameZero) {
  CMatchListBlock* pFirst = MakeRow(Row(13, "bob", 1), MATCH_ROW_FIRST);
  EXPECT_EQ(pFirst->StripeFrame(), 1);
  EXPECT_EQ(pFirst->GetBoard()->GetFontBlock().nWeight, 700);
  CMatchListBlock* pOther = MakeRow(Row(14, "cat", 1), 3);
  EXPECT_EQ(pOther->StripeFrame(), 3);
  EXPECT_EQ(pOther->GetBoard()->GetFontBlock().nWeight, 400);
  pOther->SetHighlight(1);
  EXPECT_EQ(pOther->StripeFrame(), 0);
  EXPECT_EQ(pOther->GetBoard()->GetTextColor(), 0x407382u);
  // The new width travels as the pointer value itself; nothing is pointed at.
  ENGINE_EVENT fit(pOther->GetId(), EV_FIT_SIZE, reinterpret_cast<void*>(intptr_t{150}), 0);
  pOther->OnEvent(&fit);
  EXPECT_EQ(pOther->GetBoard()->GetBoardWidth(), 150);
  EXPECT_DOUBLE_EQ(pOther->GetWidth(), 150);
}

TEST_F(MatchListTest, LeavingTheSelectedRowDropsItsHighlightAndReselectingPlaysNoSound) {
  CMatchListBlock* pRow = MakeRow(Row(13, "bob", 1));
  Send(MLB_LEFT_DOWN, pRow);
  EXPECT_EQ(m_pList->GetSelectedBlock(), pRow);
  EXPECT_TRUE(pRow->IsHighlighted());
  EXPECT_EQ(m_app.m_connection.m_calls, std::vector<std::string>{"detail 13"});
  Send(MLB_LEAVE, pRow);
  EXPECT_FALSE(pRow->IsHighlighted());
  // Leaving clears the highlight but not the selection. That is why the second press on the same
  // row adds no second sound below.
  EXPECT_EQ(m_pList->GetSelectedBlock(), pRow);
  Send(MLB_LEFT_DOWN, pRow);
  EXPECT_EQ(m_pSound->m_played, std::vector<std::string>{"SndSelectBlock"});

  m_pList->ClearText();
  EXPECT_EQ(m_pList->GetSelectedBlock(), nullptr);
}

TEST_F(MatchListTest, TheCallItemIsOnlyForPlayersAtThisTable) {
  CMatchListBlock* pHere = MakeRow(Row(13, "bob", 1));
  CMatchListBlock* pAway = MakeRow(Row(99, "far", 1));
  // User 99 has no seat here. The popup still opens, but the call item is disabled and ML_CALL
  // sent past it must do nothing as well.
  Send(MLB_RIGHT_DOWN, pAway);
  EXPECT_TRUE(m_pList->GetPopupBoard()->IsShown());
  EXPECT_FALSE(m_pList->GetCallItem()->IsInputEnabled());
  Send(ML_CALL);
  EXPECT_TRUE(m_app.m_connection.m_calls.empty());

  Send(MLB_RIGHT_DOWN, pHere);
  EXPECT_TRUE(m_pList->GetCallItem()->IsInputEnabled());
  Send(ML_CALL);
  EXPECT_EQ(m_app.m_connection.m_calls, std::vector<std::string>{"call 13"});
  ASSERT_EQ(m_app.m_notify.m_pushes.size(), 1u);
  // The push holds my id 11 and chair 0 at the front, and the called player's id 13 and chair 2 at
  // the fifth and sixth places.
  EXPECT_EQ(m_app.m_notify.m_pushes[0].second, (std::vector<int32_t>{11, 0, 3, 0, 13, 2, 0, 0, 0, 0}));
  EXPECT_FALSE(m_pList->GetPopupBoard()->IsShown());
}

TEST_F(MatchListTest, PopupItemsDoNothingWithoutASelectedRow) {
  // Records clipboard copies while it lives, so it is made before any code that could copy is
  // sent.
  RecordingDesktop desktop;
  // No row has been pressed yet, so each item finds no selection and must leave connection,
  // notifications and clipboard alone.
  for (int nCode : {ML_DETAILS, ML_CALL, ML_COPY_NAME}) Send(nCode);
  m_pList->ShowPopup(true);
  EXPECT_FALSE(m_pList->GetPopupBoard()->IsShown());
  EXPECT_TRUE(m_app.m_connection.m_calls.empty());
  EXPECT_TRUE(m_app.m_notify.m_pushes.empty());
  EXPECT_EQ(desktop.m_nCopies, 0);

  // The right press selects the row and opens the popup; copying then takes the row's name and
  // closes the popup again.
  Send(MLB_RIGHT_DOWN, MakeRow(Row(13, "bob", 1)));
  Send(ML_COPY_NAME);
  EXPECT_EQ(desktop.m_clipboard, "bob");
  EXPECT_FALSE(m_pList->GetPopupBoard()->IsShown());
}

}  // namespace
