// The edit box driven through the input module: typing, keys, history,
// the byte limit, the hint, focus passing and submitting.
#include "engine/controls/EditBoxObject.h"

#include "tests/engine/controls/ControlKit.h"
#include "tests/engine/controls/RecordingDesktop.h"
#include "tests/engine/controls/TextBoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int SUBMITTED = 80000200;

class EditBoxObjectTest : public ::testing::Test, public ControlKit {
 protected:
  EditBoxObjectTest() {
    // Stands in for a listener: each submitted text is copied into m_submitted before its buffer
    // is freed, and records with other codes are ignored.
    m_pOwner->m_onEvent = [this](ENGINE_EVENT* pEvent) {
      if (pEvent->nEvent != SUBMITTED) return;
      m_submitted.emplace_back(static_cast<const char*>(pEvent->pParam));
      // Keeps only whether a sender value came along, 1 or 0, not the value itself.
      m_nSender = static_cast<int>(pEvent->nParam != 0);
      FreeEventData(pEvent->pParam);  // the receiver owns the text
    };
  }
  CEditBoxObject* MakeEdit(DWORD dwFlags, int y = 100) {
    auto* pBox = Make<CEditBoxObject>();
    EXPECT_EQ(pBox->Create(200, 16, dwFlags), 1);
    pBox->MoveTo(200, y);
    pBox->Show();
    pBox->SetListener(m_pOwner->GetId(), SUBMITTED, 0);
    // Typing goes to the object with the focus, so the box takes it here. When a test makes two
    // boxes, the one made last has it.
    pBox->TakeFocus();
    Settle();
    return pBox;
  }
  void Type(const char* pszText) {
    // The text goes in byte by byte, as the window reports double-byte characters. The cast keeps
    // bytes above 0x7F from turning negative where char is signed.
    for (const char* p = pszText; *p != '\0'; ++p) m_pInput->OnChar(static_cast<BYTE>(*p), 1, 0);
    Settle();
  }
  // Control has to be down while the key event is handled, and Key settles before it returns, so
  // letting go afterwards is early enough. Leaving it held would affect later keys.
  void CtrlKey(UINT nKey) {
    RecordingDesktop::HoldControl(true);
    Key(nKey);
    RecordingDesktop::HoldControl(false);
  }
  // GetText hands out a buffer that the caller must free, so it is copied into a string first.
  static std::string Text(CEditBoxObject* pBox) {
    char* pszText = pBox->GetText();
    std::string text = pszText;
    FreeEventData(pszText);
    return text;
  }

  RecordingDesktop m_desktop;
  std::vector<std::string> m_submitted;
  int m_nSender = 0;
};

TEST_F(EditBoxObjectTest, EnterSendsTheTextToTheListenerAndTheBoxKeepsIt) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  Type("abc");
  Key(13);
  EXPECT_EQ(m_submitted, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(m_nSender, 1);
  EXPECT_EQ(Text(pBox), "abc");
}

TEST_F(EditBoxObjectTest, EnterInAMultiLineBoxOrWithoutListenerBreaksTheLine) {
  // Without TB_SINGLE_LINE, Enter adds a line break and sends nothing, even though MakeEdit has
  // set a listener.
  CEditBoxObject* pBox = MakeEdit(0);
  Type("ab");
  Key(13);
  Type("c");
  EXPECT_TRUE(m_submitted.empty());
  EXPECT_EQ(Text(pBox), "ab\nc");
  EXPECT_EQ(pBox->GetLineCount(), 2);
}

TEST_F(EditBoxObjectTest, HistoryRecallWrapsBothWaysAndSelectsTheEntry) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE | TB_HISTORY);
  for (const char* pszLine : {"one", "two", "three"}) {
    pBox->ClearText();
    Type(pszLine);
    Key(13);
  }
  // Key 38 is Up and 40 is Down. After three submissions the position is on "three", so the first
  // Up shows "two", the next "one", and a third wraps round to "three". Down from there wraps
  // forward to "one".
  struct STEP {
    UINT nKey;
    const char* pszShown;
  } steps[] = {{38, "two"}, {38, "one"}, {38, "three"}, {40, "one"}};
  for (const STEP& step : steps) {
    Key(step.nKey);
    EXPECT_EQ(Text(pBox), step.pszShown);
    EXPECT_TRUE(pBox->HasSelection());
  }
  Type("x");  // typing replaces the selected entry
  EXPECT_EQ(Text(pBox), "x");
}

TEST_F(EditBoxObjectTest, TheByteLimitHoldsForTypingAndPasting) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  pBox->SetMaxLength(4);
  // Two double-byte characters use up all 4 bytes, so the "a" is refused. The literal is split
  // because "a" is a hex digit and would otherwise be read as part of the escape before it.
  Type("\xD6\xD0\xCE\xC4" "a");
  EXPECT_EQ(Text(pBox), "\xD6\xD0\xCE\xC4");
  pBox->ClearText();
  m_desktop.m_clipboard = "abcdef";
  // Typing over the limit is refused, but a paste is cut to fit: 4 of the 6 bytes go in.
  CtrlKey('V');
  EXPECT_EQ(Text(pBox), "abcd");
  EXPECT_EQ(pBox->GetCaretNode(), nullptr);
  Key('V');  // without Ctrl the edit box leaves V alone
  EXPECT_EQ(Text(pBox), "abcd");
}

TEST_F(EditBoxObjectTest, AnObjectCountsSixBytesAndReadsAsAControlLabel) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  Type("a");
  auto* pObject = Make<Probe>();
  pObject->SetSize(10, 10);
  pBox->InsertObject(pObject);
  // One byte for "a" plus six for the object, which is also the length of its label in GBK: two
  // brackets and two double-byte characters.
  EXPECT_EQ(pBox->GetTextLength(), 7);
  EXPECT_EQ(Text(pBox), "a[控件]");
  pBox->SetMaxLength(7);
  Type("b");
  EXPECT_EQ(pBox->GetTextLength(), 7);
}

TEST_F(EditBoxObjectTest, ObjectTagsStayText) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  Type("<z=face01>");
  EXPECT_EQ(Text(pBox), "<z=face01>");
}

TEST_F(EditBoxObjectTest, TabPassesTheFocusAndEscapeLeavesNone) {
  CEditBoxObject* pFirst = MakeEdit(TB_SINGLE_LINE, 100);
  CEditBoxObject* pSecond = MakeEdit(TB_SINGLE_LINE, 140);
  pFirst->SetFocusTarget(pSecond);
  // MakeEdit gave the focus to the second box, so it has to be brought back before Tab can pass it
  // on.
  pFirst->TakeFocus();
  Settle();
  Key(9);
  EXPECT_EQ(m_pInput->GetState().nFocusId, pSecond->GetId());
  EXPECT_TRUE(pSecond->IsCaretShown());
  EXPECT_FALSE(pFirst->IsCaretShown());
  Type("x");
  EXPECT_EQ(Text(pSecond), "x");
  Key(27);
  EXPECT_EQ(m_pInput->GetState().nFocusId, 0);
}

TEST_F(EditBoxObjectTest, TheHintGoesAtTheFirstKeyAndTheOldColourComesBack) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  pBox->SetTextColor(0x123456);
  pBox->ShowHintText("type here", 0x808080);
  EXPECT_TRUE(pBox->IsHintShown());
  EXPECT_EQ(pBox->GetHead()->colour, 0x808080u);
  Key(39);  // any key clears the hint
  EXPECT_FALSE(pBox->IsHintShown());
  Type("a");
  EXPECT_EQ(Text(pBox), "a");
  EXPECT_EQ(pBox->GetHead()->colour, 0x123456u);

  pBox->ShowHintText("again", 0x808080);
  Click(200, 100);
  EXPECT_FALSE(pBox->IsHintShown());
  EXPECT_EQ(pBox->GetNodeCount(), 0);
}

TEST_F(EditBoxObjectTest, SubmitOnEveryInputSendsAfterTypingDeletingAndPasting) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE | TB_SUBMIT_EACH_INPUT);
  // Typing sends "a" and "ab", and Backspace (8) sends "a". Left (37) only moves the caret and
  // sends nothing, but puts it before the "a" so that Delete (46) can remove it and send an empty
  // text. The paste then sends "xy" once, not once per character.
  Type("ab");
  Key(8);
  Key(37);
  Key(46);
  m_desktop.m_clipboard = "xy";
  CtrlKey('V');
  EXPECT_EQ(m_submitted, (std::vector<std::string>{"a", "ab", "a", "", "xy"}));
  EXPECT_EQ(Text(pBox), "xy");
}

TEST_F(EditBoxObjectTest, DisabledInputTakesNoTypingUntilEnabledAgain) {
  CEditBoxObject* pBox = MakeEdit(TB_SINGLE_LINE);
  pBox->DisableInput();
  Type("a");
  EXPECT_EQ(Text(pBox), "");
  pBox->EnableInput();
  // If a second call registered the box for input twice, the "b" typed next would appear as "bb".
  pBox->EnableInput();  // never doubled
  Type("b");
  EXPECT_EQ(Text(pBox), "b");
}

}  // namespace
