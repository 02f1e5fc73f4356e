/*
 * Checks the digit line, the framed input box built around it and the combo that adds a history
 * list, from the innermost control outwards. Keys and events are handed directly to the handlers,
 * and the outcome is read back as text, as positions or as single pixels of the painted
 * background. The fixture registers its pictures in its constructor, before a test makes a control
 * that paints with them. Changes of focus take effect only after Settle, so it has to come before
 * any check that depends on them.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/TextButtonEx.h"
#include "framework/panels/HistoryCombo.h"
#include "framework/panels/HistoryDropList.h"
#include "framework/panels/InputBox.h"
#include "framework/panels/TextLine.h"
#include "tests/engine/controls/TextBoxProbe.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextInputTest : public ::testing::Test, public PanelKit {
 protected:
  TextInputTest() {
    // The field's picture: dark, with a bright right end from x 50 on.
    IMAGE_INFO field = AddImage("InputBoxBkg", 60, 24, 1, 0x40);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) {
        BYTE* p = field.pImage->pPixels + (y * 60 + x) * 4;
        // Two grey levels tell which part of the picture a painted column came from: 0x40 for the
        // body and 0xC0 for the last ten columns.
        p[0] = p[1] = p[2] = x >= 50 ? 0xC0 : 0x40;
        p[3] = 0xFF;
      }
    }
    AddImage("btnQuickChat", 16, 16, 4, 0xFF);
  }
  CTextLine* MakeLine() {
    CTextLine* pLine = Make<CTextLine>();
    pLine->Create(100, 16, 0x42000);
    pLine->MoveTo(200, 200);
    pLine->Show();
    return pLine;
  }
  // Holds one character of one or two bytes. The second byte is read only when the first is not
  // zero, so an empty string is fine.
  static INPUT_STATE Typed(int nKey, const char* pszChar) {
    INPUT_STATE state{};
    state.nKeyDown = nKey;
    state.szChar[0] = pszChar[0];
    state.szChar[1] = pszChar[0] != '\0' ? pszChar[1] : '\0';
    return state;
  }
};

// Key and character must both stand for a digit: key 53 with "%" is refused although the key is
// that of the 5. Modes 7 and 1 take input while 6 and 0 do not, so the lowest bit decides. Each
// case gets a new line, so no text carries over.
TEST_F(TextInputTest, TheTextLineTakesOnlyDigitsAndOnlyWhileItsInputBitIsSet) {
  struct CASE {
    int nMode;
    int nKey;
    const char* pszChar;
    bool bTaken;
  } const cases[] = {
      {7, 53, "5", true},    // main block
      {7, 101, "5", true},   // numeric pad
      {1, 48, "0", true},
      {7, 65, "a", false},   // a letter
      {7, 53, "%", false},   // Shift + 5
      {7, 53, "\xb0\xa1", false},
      {6, 53, "5", false},   // input bit clear
      {0, 53, "5", false},
  };
  for (const CASE& c : cases) {
    CTextLine* pLine = MakeLine();
    pLine->SetMode(c.nMode);
    pLine->OnTextInput(Typed(c.nKey, c.pszChar));
    EXPECT_EQ(pLine->GetString(), c.bTaken ? c.pszChar : "") << c.nMode << " " << c.nKey;
  }
}

// The limit cuts and does not reject: six characters plus "7890" keep the "78" that still fits.
// The mode's input bit governs keys only, so AppendText works without it while backspace does
// nothing.
TEST_F(TextInputTest, TheMaximumLengthHoldsForTypingAndAppendingAndModeZeroStillTakesAppends) {
  CTextLine* pLine = MakeLine();
  pLine->SetMaxLength(8);
  pLine->AppendText("1234567");
  pLine->OnTextInput(Typed(56, "8"));
  pLine->OnTextInput(Typed(57, "9"));  // a ninth keystroke
  EXPECT_EQ(pLine->GetString(), "12345678");
  pLine->ClearText();
  pLine->AppendText("123456");
  pLine->AppendText("7890");  // cut from its end
  EXPECT_EQ(pLine->GetString(), "12345678");
  pLine->AppendText("1");
  EXPECT_EQ(pLine->GetString(), "12345678");

  pLine->SetMode(0);
  pLine->ClearText();
  pLine->AppendText("42");
  pLine->TakeFocus();  // the caret shows: keys would edit
  Settle();
  INPUT_STATE backspace{};
  backspace.nKeyDown = 8;
  pLine->OnKeyEvent(backspace);
  EXPECT_EQ(pLine->GetString(), "42");
  EXPECT_EQ(NthNode(*pLine, 0)->flags & TN_BOLD, 0u);
  pLine->SetMode(TEXT_LINE_INPUT);
  pLine->OnKeyEvent(backspace);
  EXPECT_EQ(pLine->GetString(), "4");

  pLine->SetMode(TEXT_LINE_BOLD);
  pLine->AppendText("3");
  // Bold is applied to text as it is added: the "4" entered in mode 0 keeps its plain node and
  // only the new "3" is bold.
  EXPECT_NE(NthNode(*pLine, 1)->flags & TN_BOLD, 0u);
  EXPECT_EQ(pLine->GetString(), "43");
}

// A size of 0 by 0 takes the picture's 60 by 24. At 120 wide the line gets 116, the box less 4,
// and its height stays 14 until the flag set below lets it follow the box: 40 - 4 is 36.
TEST_F(TextInputTest, TheInputBoxStretchesItsFrameAndKeepsTheLineFourteenHigh) {
  CInputBox* pBox = Make<CInputBox>();
  pBox->MoveTo(200, 200);
  pBox->Show();
  pBox->SetSize(0, 0);
  EXPECT_EQ(pBox->GetBackground()->GetBoardWidth(), 60);
  EXPECT_EQ(pBox->GetBackground()->GetBoardHeight(), 24);
  EXPECT_DOUBLE_EQ(pBox->GetTextLine()->GetHeight(), 14);

  pBox->SetSize(120, 40);
  CBoardObject* pBack = pBox->GetBackground();
  EXPECT_EQ(pBack->GetBoardWidth(), 120);
  EXPECT_DOUBLE_EQ(pBox->GetTextLine()->GetWidth(), 116);
  EXPECT_DOUBLE_EQ(pBox->GetTextLine()->GetHeight(), 14);
  EXPECT_DOUBLE_EQ(pBox->GetTextLine()->GetX(), pBack->GetX());
  // Corners a third of the picture: the right end's brightness stays in the
  // last 10 of the box's 20 corner columns, the top edge stretches the dark
  // middle.
  EXPECT_EQ(pBack->GetPixel(119, 0) & 0xFF, 0xC0u);
  EXPECT_EQ(pBack->GetPixel(60, 0) & 0xFF, 0x40u);
  EXPECT_EQ(pBack->GetPixel(60, 20), 0xDCF0E6u);  // inside: the line's colour
  // Smaller than the picture: corners of a third of the box.
  pBox->SetSize(30, 12);
  // A third of 30 is 10, so columns 20 to 29 come from the picture's bright last ten and column 19
  // is already dark.
  EXPECT_EQ(pBox->GetBackground()->GetPixel(29, 0) & 0xFF, 0xC0u);
  EXPECT_EQ(pBox->GetBackground()->GetPixel(19, 0) & 0xFF, 0x40u);

  pBox->GetTextLine()->AddFlags(0x4);
  pBox->SetHeight(40);
  EXPECT_DOUBLE_EQ(pBox->GetTextLine()->GetHeight(), 36);
  pBox->SetWidth(-1);  // ignored
  EXPECT_EQ(pBox->GetBackground()->GetBoardWidth(), 30);

  pBox->FillInside(0, 0, 2, 2, 0xFF00FF);  // the colour key paints nothing
  EXPECT_NE(pBox->GetBackground()->GetPixel(0, 0), 0xFF00FFu);
  pBox->SetMaxLength(3);
  pBox->AppendText("12345");
  EXPECT_EQ(pBox->GetText(), "123");
  pBox->SetMode(0);
  EXPECT_EQ(pBox->GetMode(), 0);
  pBox->ClearText();
  EXPECT_EQ(pBox->GetText(), "");
}

// The box is never given to a scene, so setters and appends have no effect and the getters answer
// with an empty string and 0.
TEST_F(TextInputTest, ABoxNotYetInTheSceneIgnoresItsCallers) {
  CInputBox box;
  box.SetMaxLength(3);
  box.AppendText("x");
  EXPECT_EQ(box.GetText(), "");
  EXPECT_EQ(box.GetMode(), 0);
}

class HistoryComboTest : public TextInputTest {
 protected:
  CHistoryCombo* MakeCombo(int nWidth = 0) {
    CHistoryCombo* pCombo = Make<CHistoryCombo>();
    pCombo->MoveTo(200, 200);
    pCombo->Show();
    pCombo->SetWidth(nWidth);
    return pCombo;
  }
  // The loop ends at the first null item. The drop list exists only once a value has been added,
  // so AddHistory must have been called before.
  std::vector<std::string> Items(CHistoryCombo* pCombo) {
    std::vector<std::string> texts;
    for (int i = 0; CTextButtonEx* p = pCombo->GetDropList()->GetItemAt(i); ++i) texts.push_back(p->GetText());
    return texts;
  }
  void Send(CEngineObject* p, int nCode, void* pParam = nullptr) {
    ENGINE_EVENT ev(p->GetId(), nCode, pParam, 0);
    p->OnEvent(&ev);
  }
};

// Six values are kept. The seventh pushes out the oldest, 100, and the list must lose the same
// entry or it would offer a value the history no longer has. Removing a text that is not there
// changes nothing.
TEST_F(HistoryComboTest, TheSeventhValueDropsTheFirstFromHistoryAndList) {
  CHistoryCombo* pCombo = MakeCombo(120);
  for (int i = 1; i <= 7; ++i) pCombo->AddHistory(std::to_string(i * 100).c_str());
  const std::vector<std::string> kept = {"200", "300", "400", "500", "600", "700"};
  EXPECT_EQ(pCombo->GetHistory(), kept);
  EXPECT_EQ(Items(pCombo), kept);
  pCombo->GetDropList()->RemoveItem("nothing");
  EXPECT_EQ(Items(pCombo), kept);
}

TEST_F(HistoryComboTest, PickingAValueReplacesTheTextAndClosesTheList) {
  CHistoryCombo* pCombo = MakeCombo();
  Send(pCombo, HISTORY_ARROW);  // no list yet: nothing
  EXPECT_EQ(pCombo->GetDropList(), nullptr);
  pCombo->AddHistory("500");
  pCombo->AddHistory("800");
  pCombo->AppendText("12");
  Send(pCombo, HISTORY_ARROW);
  CHistoryDropList* pList = pCombo->GetDropList();
  EXPECT_TRUE(pList->IsShown());
  // Its top-right corner at the arrow's bottom-right corner.
  EXPECT_DOUBLE_EQ(pList->GetRight(), pCombo->GetArrow()->GetRight());
  EXPECT_DOUBLE_EQ(pList->GetTop(), pCombo->GetArrow()->GetBottom());
  Settle();
  // The item's own event is sent on, so the test picks with exactly the parameter a click would
  // deliver. Item 1 is the second value, and it replaces the typed "12" instead of being added to
  // it.
  const ENGINE_EVENT& pick = pList->GetItemAt(1)->GetListener();
  EXPECT_EQ(pick.nEvent, HISTORY_PICK);
  Send(pCombo, HISTORY_PICK, pick.pParam);
  EXPECT_EQ(pCombo->GetText(), "800");
  EXPECT_FALSE(pList->IsShown());
  EXPECT_EQ(Items(pCombo), (std::vector<std::string>{"500", "800"}));

  Send(pCombo, HISTORY_ARROW);
  Send(pCombo, HISTORY_ARROW);  // the arrow again closes it
  EXPECT_FALSE(pList->IsShown());
  Send(pCombo, HISTORY_ARROW);
  Settle();
  // Losing the focus also closes the list. The Settle before this lets the open list take the
  // focus first, and the one after it delivers the loss.
  m_pOwner->SetKeyFocus(m_pOwner->GetId());  // a click elsewhere
  Settle();
  EXPECT_FALSE(pList->IsShown());
}

// The picture is 60 wide, so the widths cover half of it, just above half, just below full, full
// and stretched. An opaque pixel in every column shows that the two ends join without a gap, odd
// widths included.
TEST_F(HistoryComboTest, ANarrowComboPaintsEveryColumnFromThePicturesEnds) {
  for (int w : {31, 30, 59, 60, 90}) {
    CHistoryCombo* pCombo = MakeCombo(w);
    CBoardObject* pBack = pCombo->GetBackground();
    ASSERT_EQ(pBack->GetBoardWidth(), w);
    for (int x = 0; x < w; ++x) EXPECT_EQ(pBack->GetAlpha(x, 12), 255) << w << " at " << x;
    EXPECT_EQ(pBack->GetPixel(w - 1, 12) & 0xFF, 0xC0u) << w;  // the picture's right end
    EXPECT_EQ(pBack->GetPixel(0, 12) & 0xFF, 0x40u) << w;
  }
}

}  // namespace
