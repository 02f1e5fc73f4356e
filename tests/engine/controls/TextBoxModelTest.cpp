// The text box's node model without a scene: layout, the line limit, the
// face table and the editing primitives.
#include "engine/controls/TextBoxObject.h"
#include "tests/engine/controls/TextBoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestBox : public CTextBoxObject {
 public:
  explicit TestBox(int nViewWidth = 200, int nViewHeight = 100) { SetViewArea(nViewWidth, nViewHeight); }

  // Each character of the text as a node, committed as one call would.
  void Add(const std::string& text) {
    ResetPending();
    for (size_t i = 0; i < text.size();) i += static_cast<size_t>(AppendChar(text.c_str() + i));
    CommitPendingNodes();
  }
  std::string Text() const { return NodeText(*this); }
  TEXT_NODE* At(int n) const { return NthNode(*this, n); }
};

TEST(TextBoxModel, AppendingContinuesTheLastLineFromTheEndPoint) {
  TestBox box;
  box.Add("ab");
  EXPECT_EQ(box.GetEndPoint().x, 14);
  box.Add("cd");
  EXPECT_EQ(box.Text(), "abcd");
  EXPECT_EQ(box.GetLineCount(), 1);
  EXPECT_EQ(box.GetNodeCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.At(i)->x, 7 * i);
    EXPECT_EQ(box.At(i)->line, 0);
  }
  EXPECT_EQ(box.GetContentHeight(), 14);
}

TEST(TextBoxModel, ATallerCharacterAlignsEveryBottomOfItsLine) {
  for (bool bSeparateCalls : {false, true}) {
    TestBox box;
    box.SetFontSize(12);
    if (bSeparateCalls) {
      box.Add("ab");
      box.SetFontSize(24);
      box.Add("c");
    } else {
      box.ResetPending();
      box.AppendChar("a");
      box.AppendChar("b");
      box.SetFontSize(24);
      box.AppendChar("c");
      box.CommitPendingNodes();
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(box.At(i)->Bottom(), 24) << bSeparateCalls << i;
    EXPECT_EQ(box.At(2)->x, 12);
    EXPECT_EQ(box.GetLineCount(), 1);
    if (bSeparateCalls) {
      EXPECT_EQ(box.GetFullRedrawTop(), 0);
    }
  }
}

TEST(TextBoxModel, SpacingAndNewlinesPlaceTheNextLine) {
  TestBox box;
  box.Add("a\nb");  // a newline ends its line though more would fit
  EXPECT_EQ(box.At(2)->line, 16);  // 14 + 2.8 truncated
  box.SetLineSpacing(3);
  box.Add("\nc");
  EXPECT_EQ(box.At(4)->line, 16 + 17);
  EXPECT_EQ(box.GetLineCount(), 3);
  // A newline at the end of one call starts the next call on a new line.
  box.Add("\n");
  box.Add("d");
  EXPECT_EQ(box.At(6)->x, 0);
  EXPECT_EQ(box.At(6)->line, 33 + 17);
}

TEST(TextBoxModel, WrapsAtTheViewWidthAndPutsAnOverWideNodeAlone) {
  TestBox box(30, 100);
  box.Add("abcde");  // four 7-pixel characters fit in 30
  EXPECT_EQ(box.At(3)->line, 0);
  EXPECT_EQ(box.At(4)->x, 0);
  EXPECT_EQ(box.At(4)->line, 16);
  // The first node that does not fit after the earlier text ends that line.
  box.Add("fgh\xB0\xA1");
  EXPECT_EQ(box.At(7)->x, 21);
  EXPECT_EQ(box.At(8)->x, 0);
  EXPECT_EQ(box.At(8)->line, 32);

  TestBox wide(30, 100);
  wide.Add("a");
  wide.SetFontSize(40);
  wide.Add("\xB0\xA1");
  wide.SetFontSize(14);
  wide.Add("b");
  EXPECT_EQ(wide.At(1)->x, 0);
  EXPECT_EQ(wide.At(1)->line, 16);
  EXPECT_EQ(wide.At(2)->line, 56);  // no spacing after the over-wide line
  EXPECT_EQ(wide.GetLineCount(), 3);
}

TEST(TextBoxModel, TheLineLimitMovesTheKeptTop) {
  TestBox box(200, 20);
  box.SetMaxLines(2);
  box.Add("a\n");
  box.Add("b\n");
  box.Add("c");
  EXPECT_EQ(box.Text(), "b\nc");
  EXPECT_EQ(box.GetLineCount(), 2);
  EXPECT_EQ(box.GetKeptTop(), 14);
  EXPECT_GE(box.GetScrollY(), 14);
  EXPECT_EQ(box.GetContentHeight(), 32 + 14 - 14);
  EXPECT_EQ(box.At(0)->line, 16);  // coordinates never shift

  // A limit of 0 still keeps one line.
  box.SetMaxLines(0);
  EXPECT_EQ(box.Text(), "c");
  EXPECT_EQ(box.GetLineCount(), 1);
}

TEST(TextBoxModel, CharacterBytesAndBrokenLeadBytes) {
  struct Case {
    const char* pszText;
    int nUsed;
    DWORD dwKind;
    int nWidth;
  } cases[] = {
      {"a", 1, TN_SINGLE, 7},
      {"\xB0\xA1", 2, TN_DOUBLE, 14},
      {"\xB0", 1, TN_SINGLE, 7},      // lead byte before the terminator
      {"\xB0\x7F", 1, TN_SINGLE, 7},  // no trail byte
      {"\x80", 1, TN_SINGLE, 7},
      {"\n", 1, TN_SINGLE | TN_NEWLINE, 7},
  };
  for (const Case& c : cases) {
    TestBox box;
    box.SetPitch(1);
    box.ResetPending();
    EXPECT_EQ(box.AppendChar(c.pszText), c.nUsed) << c.pszText;
    box.CommitPendingNodes();
    EXPECT_EQ(box.At(0)->flags, c.dwKind) << c.pszText;
    EXPECT_EQ(box.At(0)->width, c.nWidth);
    EXPECT_EQ(box.At(0)->gap, c.nUsed);
  }
}

TEST(TextBoxModel, FaceTableCutsNamesAndHoldsTwenty) {
  TestBox box;
  box.AddFontFace("\xCB\xCE\xCC\xE5");
  box.AddFontFace("\xBA\xDA\xCC\xE5");
  box.AddFontFace("x");
  box.ClearText();
  EXPECT_EQ(box.GetFaceCount(), 2);
  EXPECT_STREQ(box.FindOrAddFace("y"), "y");
  EXPECT_EQ(box.GetFaceCount(), 3);

  // 1 + 20 x 2 bytes: cut to 31 bytes, the last whole character kept.
  std::string name = "a";
  for (int i = 0; i < 20; ++i) name += "\xB0\xA1";
  const char* pszFace = box.FindOrAddFace(name.c_str());
  EXPECT_EQ(std::string(pszFace), name.substr(0, 31));
  EXPECT_EQ(std::string(box.FindOrAddFace(("b" + name).c_str())), ("b" + name).substr(0, 30));
  while (box.GetFaceCount() < TB_FACE_SLOTS) box.FindOrAddFace(std::to_string(box.GetFaceCount()).c_str());
  EXPECT_EQ(box.FindOrAddFace("full"), nullptr);
  EXPECT_EQ(box.AddFontFace("full"), TB_FACE_SLOTS);
}

TEST(TextBoxModel, DeletingRelaysTheRestAndMovesTheCaret) {
  TestBox box(30, 100);
  box.Add("abcdef");
  box.DeleteRange(box.At(1), box.At(3));  // b and c
  EXPECT_EQ(box.Text(), "adef");
  EXPECT_EQ(box.GetNodeCount(), 4);
  EXPECT_EQ(box.GetLineCount(), 1);
  EXPECT_EQ(box.At(3)->x, 21);
  EXPECT_EQ(box.GetCaretNode(), box.At(1));

  box.DeleteNodeAt(4);  // beyond the count: nothing
  EXPECT_EQ(box.Text(), "adef");
  box.DeleteNodeAt(0);
  EXPECT_EQ(box.Text(), "def");
  EXPECT_EQ(box.At(0)->x, 0);
  EXPECT_EQ(box.GetCaretNode(), box.GetHead());

  // Further text goes in before the caret node, which stays on its node.
  box.SetCaretNode(box.At(1));
  box.Add("XY");
  EXPECT_EQ(box.Text(), "dXYef");
  EXPECT_EQ(box.GetCaretNode(), box.At(3));
  EXPECT_EQ(box.At(4)->x, 0);  // f wrapped to the second line
  EXPECT_EQ(box.GetLineCount(), 2);
}

TEST(TextBoxModel, HiddenNodesAreSkippedByLayout) {
  TestBox box;
  box.Add("abc");
  box.HideNodeAt(1);
  box.DeleteNodeAt(0);  // relays b and c
  EXPECT_EQ(box.At(1)->x, 0);
  EXPECT_EQ(box.At(0)->x, 0);
  box.ShowAllNodes();
  box.DeleteRange(box.At(0), box.At(0));
  EXPECT_EQ(box.Text(), "c");
}

}  // namespace
