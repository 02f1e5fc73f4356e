// The text box's mouse, keys, selection, clipboard, caret and links, driven
// through the input module. Characters are 14 px high: a single byte is 7 px
// wide, a double byte 14, and lines advance 16 px.
#include "engine/controls/BoardObject.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/LinkObject.h"
#include "engine/controls/TextBoxObject.h"

#include "tests/engine/controls/ControlKit.h"
#include "tests/engine/controls/RecordingDesktop.h"
#include "tests/engine/controls/TextBoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives a text box with mouse, key and posted events, then checks its text, selection, caret,
// scroll position and the addresses it opened. Most tests build a box with MakeBox, fill it with
// AppendText and aim at characters by pixel arithmetic through X and Y. Posted events take effect
// in Settle, so results that travel by event are read after it. Clipboard contents and opened
// addresses are recorded in m_desktop. The later tests use a second fixture that also registers a
// picture for markup tags to name.
constexpr int LEFT = 100;
constexpr int TOP = 100;

class TextBoxInputTest : public ::testing::Test, public ControlKit {
 protected:
  // A box whose text area's top-left corner is at (LEFT, TOP).
  CTextBoxObject* MakeBox(int w, int h, DWORD dwFlags) {
    auto* pBox = Make<CTextBoxObject>();
    EXPECT_EQ(pBox->Create(w, h, dwFlags, 0), 1);
    // MoveTo takes the centre of the box, so half its size is added to the wanted corner. Dividing
    // by 2.0 keeps the half pixel of an odd size: a width of 75 gives 137.5, and the left edge
    // stays at 100.
    pBox->MoveTo(LEFT + w / 2.0, TOP + h / 2.0);
    pBox->Show();
    pBox->Invalidate();
    Settle();
    return pBox;
  }
  // The screen point of content point (x, y) of an unscrolled box.
  static int X(int x) { return LEFT + x; }
  // Negative content points are allowed and lie above the text area: Y(-30) is 70 on the screen.
  static int Y(int y) { return TOP + y; }
  void CtrlKey(UINT nKey) {
    // The held state is static, so it must be released again below, or a later plain Key would
    // still count as a Ctrl combination.
    RecordingDesktop::HoldControl(true);
    Key(nKey);
    RecordingDesktop::HoldControl(false);
  }
  Probe* MakeCursorObject() {
    auto* pCursor = Make<Probe>();
    // The probe is not passed to the box, so its name is what lets cursor events reach it.
    pCursor->SetName("object_cursor");
    return pCursor;
  }

  RecordingDesktop m_desktop;
};

TEST_F(TextBoxInputTest, HoveringALinkEntersItAndShowsTheHandLeavingShowsTheArrow) {
  Probe* pCursor = MakeCursorObject();
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_LINKS);
  pBox->AppendText("ab<url=http://a.cn/x>cd");
  Settle();
  // "ab" covers x 0 to 13 and the link shows its address from x 14, so 21 is the left edge of its
  // second character.
  MoveMouse(X(7 * 3), Y(5));  // on the link's second character
  EXPECT_EQ(pCursor->Count(EV_CURSOR_HAND), 1);
  MoveMouse(X(3), Y(5));  // on "a"
  EXPECT_EQ(pCursor->Count(EV_CURSOR_ARROW), 1);
}

TEST_F(TextBoxInputTest, AClickOnALinkOpensItsAddressAndTheCharacterBeforeDoesNot) {
  // Links take clicks in a box that is not selectable too.
  CTextBoxObject* pBox = MakeBox(400, 60, 0x202 | TB_LINKS);
  pBox->AppendText("ab<url=http://a.cn/x>");
  Click(X(7 + 3), Y(5));  // "b"
  EXPECT_TRUE(m_desktop.m_opened.empty());
  Click(X(7 * 2 + 3), Y(5));  // the link's "h"
  EXPECT_EQ(m_desktop.m_opened, (std::vector<std::string>{"http://a.cn/x"}));
}

TEST_F(TextBoxInputTest, OnlyWebAddressesOpen) {
  CTextBoxObject* pBox = MakeBox(400, 60, 0x202);
  for (const char* pszUrl : {"file:///etc/passwd", "javascript:alert(1)", "-x", "http://", "HTTPS://A.CN"}) {
    pBox->OpenUrl(pszUrl);
  }
  EXPECT_EQ(m_desktop.m_opened, (std::vector<std::string>{"HTTPS://A.CN"}));
}

TEST_F(TextBoxInputTest, ALinkFreedBeforeItsClickArrivesStillOpensItsOwnCopy) {
  CTextBoxObject* pBox = MakeBox(400, 60, 0x202 | TB_LINKS);
  pBox->AppendText("<url=http://a.cn/gone>");
  auto* pLink = dynamic_cast<CLinkObject*>(pBox->FindLinkObject(pBox->GetHead()));
  ASSERT_NE(pLink, nullptr);
  // The click only posts an event. The address has to travel in a copy owned by that event,
  // because the link is gone by the time the box handles it.
  pLink->OnClick(0, 0);
  pBox->ClearText();  // deletes the link before the posted event runs
  Settle();
  Settle();
  EXPECT_EQ(m_desktop.m_opened, (std::vector<std::string>{"http://a.cn/gone"}));
}

TEST_F(TextBoxInputTest, DraggingSelectsAndCtrlCCopiesTheSelection) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_SELECTABLE);
  pBox->AppendText("hello world\nsecond");
  Press(X(1), Y(5));
  // The space covers x 35 to 41. A point in the left half of a character counts as before it, so x
  // 36 ends the selection after "hello".
  m_pInput->OnMouseMove(X(7 * 5 + 1), Y(5), MK_LBUTTON);  // left half of the space
  Settle();
  Release(X(7 * 5 + 1), Y(5));
  ASSERT_TRUE(pBox->HasSelection());
  CtrlKey('C');
  EXPECT_EQ(m_desktop.m_clipboard, "hello");
  Key('C');  // without Ctrl nothing is copied
  EXPECT_EQ(m_desktop.m_nCopies, 1);

  // A drag from the second line up to the right of the first line's end
  // stops where the second line begins.
  Press(X(7 * 3 + 1), Y(16 + 5));
  // The press at x 22 fell in the left half of "o" (21 to 27), so the selection runs from the
  // start of the second line to just before "o". The newline above stays out of it.
  m_pInput->OnMouseMove(X(150), Y(5), MK_LBUTTON);
  Settle();
  Release(X(150), Y(5));
  CtrlKey('C');
  EXPECT_EQ(m_desktop.m_clipboard, "sec");
}

TEST_F(TextBoxInputTest, DoubleClickSelectsAWordOrOneDoubleByteCharacter) {
  CTextBoxObject* pBox = MakeBox(300, 60, 0x202 | TB_SELECTABLE);
  pBox->AppendText("ab cd\xD6\xD0\xCE\xC4 ef");
  struct CASE {
    int x;
    const char* pszSelected;
  } cases[] = {
      {7 * 3 + 1, "cd\xD6\xD0\xCE\xC4"},  // "c": the run up to the next space
      {7 * 5 + 2, "\xD6\xD0"},            // the first double-byte character alone
      {7 * 5 + 14 + 2, "\xCE\xC4"},
      {7 * 1 + 1, "ab"},
  };
  for (const CASE& c : cases) {
    // Without this, a double click that selects nothing could pass on the selection of the case
    // before.
    pBox->ClearSelection();
    // The characters start at x 0, 7, 14, 21, 28, 35 and 49, the last two being double-byte ones.
    // A word started from a single byte takes in the double-byte characters up to the space, while
    // a click on one of those selects it alone.
    pBox->OnDoubleClick(X(c.x), Y(5));
    EXPECT_EQ(pBox->GetSelectionText(), c.pszSelected) << c.x;
  }
}

TEST_F(TextBoxInputTest, ADoubleClickThroughTheInputModuleSelectsTheWord) {
  CTextBoxObject* pBox = MakeBox(300, 60, 0x202 | TB_SELECTABLE);
  pBox->AppendText("ab cd ef");
  // x 28 is the left edge of "d". The input module turns two clicks at one point into a double
  // click.
  Click(X(7 * 4), Y(5));
  Click(X(7 * 4), Y(5));
  EXPECT_EQ(pBox->GetSelectionText(), "cd");
}

TEST_F(TextBoxInputTest, PasswordBoxesAndAClosedClipboardCopyNothing) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_SELECTABLE | TB_PASSWORD);
  pBox->AppendText("secret");
  pBox->SelectAll();
  pBox->CopySelection();
  EXPECT_EQ(m_desktop.m_nCopies, 0);
  // Changing the flag leaves the selection in place, so the copies below need no new SelectAll.
  pBox->SetBoxFlags(pBox->GetBoxFlags() & ~TB_PASSWORD);
  // A clipboard that does not open leaves the recorded text empty and the selection intact, so the
  // same copy succeeds once it opens.
  m_desktop.m_bClipboardOpens = false;
  pBox->CopySelection();
  EXPECT_EQ(m_desktop.m_clipboard, "");
  m_desktop.m_bClipboardOpens = true;
  pBox->CopySelection();
  EXPECT_EQ(m_desktop.m_clipboard, "secret");
}

TEST_F(TextBoxInputTest, PasteAppendsTheClipboardAsMarkup) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_SELECTABLE);
  // Neither tag becomes a character: "<c=255>" colours what follows and the closing "#r" only
  // changes the colour, leaving the three nodes of "red".
  m_desktop.m_clipboard = "<c=255>red#r";
  pBox->PasteClipboard();
  EXPECT_EQ(NodeText(*pBox), "red");
  EXPECT_EQ(pBox->GetHead()->colour, 0xFFu);
}

TEST_F(TextBoxInputTest, TextsPostedToTheBoxAreAppendedAndFreedByIt) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202);
  // The cast gives both list elements the type int, which the braced list needs for its type to be
  // deduced.
  for (int nCode : {TB_EV_APPEND_TEXT, static_cast<int>(EV_FREE_DATA)}) {
    auto* pszText = static_cast<char*>(AllocEventData(4));
    // Four bytes include the terminator. "#r" is read as a colour code, so each event adds a
    // single "x". The box takes over the buffer, which is why each round allocates a new one.
    std::memcpy(pszText, "#rx", 4);
    ENGINE_EVENT ev(pBox->GetId(), nCode, pszText, 0);
    m_pOwner->PostEvent(&ev);
  }
  Settle();
  EXPECT_EQ(NodeText(*pBox), "xx");  // the leak check shows both were freed
}

TEST_F(TextBoxInputTest, DraggingAboveTheTextAreaSelectsUpToTheTopAndScrollsThreeLines) {
  CTextBoxObject* pBox = MakeBox(200, 48, 0x202 | TB_SELECTABLE | TB_REDRAW_AT_ONCE);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\n";
  pBox->AppendText(text.c_str());
  // Appending leaves the box scrolled to its end, so there are lines above for the drag to scroll
  // to.
  ASSERT_EQ(pBox->GetScrollY(), pBox->GetContentHeight() - 48);
  const int nStart = pBox->GetScrollY();
  Press(X(1), Y(20));
  m_pInput->OnMouseMove(X(50), Y(-30), MK_LBUTTON);
  Settle();
  // The step is three times the character height, 42 px, and not three line advances, which would
  // be 48.
  EXPECT_EQ(pBox->GetScrollY(), nStart - 3 * 14) << "three heights of the first visible line";
  ASSERT_TRUE(pBox->HasSelection());
  EXPECT_EQ(pBox->GetSelectionStart()->line, pBox->GetScrollY() - pBox->GetScrollY() % 16);
  Release(X(50), Y(-30));
}

TEST_F(TextBoxInputTest, CaretMovesAndDeletionStepOverDoubleByteCharactersWhole) {
  CTextBoxObject* pBox = MakeBox(300, 20, 0x202 | TB_SELECTABLE | TB_EDITING | TB_SINGLE_LINE);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it.
  pBox->AppendText("a\xD6\xD0" "b");
  pBox->UpdateImeWindow(nullptr);  // caret at the end, shown
  pBox->DeleteForward();           // at the end: nothing
  EXPECT_EQ(NodeText(*pBox), "a\xD6\xD0" "b");
  pBox->CaretLeft();
  pBox->CaretLeft();
  // The caret is held as the node it stands before. From the end, the first step passes "b" and
  // the second passes both bytes of the double-byte character, which is node 1.
  EXPECT_EQ(pBox->GetCaretNode(), NthNode(*pBox, 1));
  // This removes the node at the caret and leaves the caret on "b", so the text appended next goes
  // in before "b".
  pBox->DeleteForward();
  EXPECT_EQ(NodeText(*pBox), "ab");
  pBox->AppendText("\xCE\xC4");  // typed at the caret
  EXPECT_EQ(NodeText(*pBox), "a\xCE\xC4" "b");
  pBox->DeleteBackward();
  EXPECT_EQ(NodeText(*pBox), "ab");
  pBox->CaretLeft();
  pBox->DeleteBackward();  // at the first node: nothing
  EXPECT_EQ(NodeText(*pBox), "ab");
  pBox->CaretRight();
  pBox->CaretRight();
  // A null caret node means the end of the text, here after stepping past "a" and "b".
  EXPECT_EQ(pBox->GetCaretNode(), nullptr);
  pBox->DeleteBackward();
  EXPECT_EQ(NodeText(*pBox), "a");
  EXPECT_EQ(pBox->GetNodeCount(), 1);
}

TEST_F(TextBoxInputTest, AClickRightOfAWrappedLinePutsTheCaretAfterItsLastCharacter) {
  // Ten characters of 7 px fill 70 of the 75 pixels; the eleventh wraps.
  CTextBoxObject* pBox = MakeBox(75, 40, 0x202 | TB_SELECTABLE | TB_EDITING);
  pBox->AppendText("abcdefghijklm");
  ASSERT_EQ(NthNode(*pBox, 10)->line, 16);
  // x 72 is right of "j", which ends at 70. The place after "j" is the place before "k", so the
  // caret node is node 10 although that node lies on the next line.
  EXPECT_EQ(pBox->CaretNodeAt(72, 5), NthNode(*pBox, 10));
  EXPECT_EQ(pBox->CaretNodeAt(72, 16 + 5), nullptr) << "right of the last line: the end";
}

TEST_F(TextBoxInputTest, CaretUpAndDownKeepTheColumn) {
  CTextBoxObject* pBox = MakeBox(300, 80, 0x202 | TB_SELECTABLE | TB_EDITING);
  pBox->AppendText("abcdef\nxy\nuvwxyz");
  pBox->UpdateImeWindow(NthNode(*pBox, 2));  // before "c"
  pBox->CaretDown();                         // the line "xy" is shorter: its last node
  // Nodes 0 to 6 are "abcdef" and its newline, 7 and 8 are "xy", and 9 is the newline that ends
  // the second line.
  EXPECT_EQ(pBox->GetCaretNode(), NthNode(*pBox, 9));
  pBox->CaretDown();
  EXPECT_EQ(pBox->GetCaretNode()->line, NthNode(*pBox, 10)->line);
  pBox->CaretUp();
  pBox->CaretUp();
  EXPECT_EQ(pBox->GetCaretNode()->line, 0);
  pBox->CaretUp();  // the first line: nothing
  EXPECT_EQ(pBox->GetCaretNode()->line, 0);
}

TEST_F(TextBoxInputTest, TheCaretBlinksAtItsNodeAndMovesTheInputMethodPoint) {
  CTextBoxObject* pBox = MakeBox(300, 60, 0x202 | TB_SELECTABLE | TB_EDITING);
  pBox->AppendText("abc");
  // "b" covers x 7 to 13, so 12 is past its middle.
  Click(X(7 + 5), Y(5));  // right half of "b": before "c"
  EXPECT_EQ(pBox->GetCaretNode(), NthNode(*pBox, 2));
  CBoardObject* pCaret = pBox->GetCaretBoard();
  ASSERT_NE(pCaret, nullptr);
  EXPECT_TRUE(pCaret->IsShown());
  EXPECT_EQ(static_cast<int>(pCaret->GetHeight()), 14);
  EXPECT_EQ(m_desktop.m_ptIme.y, TOP);
  EXPECT_EQ(m_desktop.m_ptIme.x, static_cast<int>(pCaret->GetLeft()));
  std::vector<double> alphas;
  // Six steps of 250 must show the caret both fully hidden and fully visible. The checks ask only
  // that each value occurs, so they do not fix the order of the phases.
  for (int i = 0; i < 6; ++i) {
    Tick(250);
    alphas.push_back(pCaret->GetAlpha());
  }
  EXPECT_NE(std::count(alphas.begin(), alphas.end(), 0.0), 0);
  EXPECT_NE(std::count(alphas.begin(), alphas.end(), 1.0), 0);
  pBox->OnFocusLost();
  EXPECT_FALSE(pCaret->IsShown());
  EXPECT_EQ(pBox->GetCaretNode(), nullptr);
}

TEST_F(TextBoxInputTest, TheSelectionAndCaretBoardsGoWithTheBox) {
  CTextBoxObject* pBox = MakeBox(100, 40, 0x202 | TB_SELECTABLE | TB_EDITING);
  // The ids are taken first, because the board pointers must not be used once the box is deleted.
  const int nSelection = pBox->GetSelectionBoard()->GetId();
  const int nCaret = pBox->GetCaretBoard()->GetId();
  m_pOwner->DeleteObject(pBox, 1);
  Settle();
  Settle();
  EXPECT_EQ(m_pScene->FindById(nSelection), nullptr);
  EXPECT_EQ(m_pScene->FindById(nCaret), nullptr);
}

TEST_F(TextBoxInputTest, WithANegativeSpacingTheEmptyCaretIsTheFontSizePlusTheGap) {
  CTextBoxObject* pBox = MakeBox(300, 60, 0x202 | TB_SELECTABLE | TB_EDITING);
  pBox->SetLineSpacing(3);
  pBox->UpdateImeWindow(nullptr);
  EXPECT_EQ(static_cast<int>(pBox->GetCaretBoard()->GetHeight()), 14);
  pBox->AppendText("a\n");
  pBox->UpdateImeWindow(nullptr);
  // With a spacing of 3 the next line starts at 17, yet the caret's top is at 14, where the first
  // line's characters end, so it also covers the gap.
  EXPECT_EQ(static_cast<int>(pBox->GetCaretBoard()->GetTop()), TOP + 14);
}

}  // namespace

namespace {

class TextBoxObjectsTest : public TextBoxInputTest {
 protected:
  // m_image is constructed before this body runs, so its Info can be registered here under the
  // name the tags use.
  TextBoxObjectsTest() { m_pPaint->m_images["face01"] = m_image.Info(); }
  OwnedImage m_image{20, 30, 3};
};

TEST_F(TextBoxObjectsTest, PicturesArePlacedOnTheirNodesAndCopyAsTheirLabel) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_SELECTABLE | TB_REDRAW_AT_ONCE);
  pBox->AppendText("a<z=face01,2><z=missing>b");
  // The picture that cannot be found gives no node, which leaves "a", the picture and "b".
  ASSERT_EQ(pBox->GetNodeCount(), 3);
  TEXT_NODE* pPicture = NthNode(*pBox, 1);
  ASSERT_EQ(pPicture->flags & TN_OBJECT, TN_OBJECT);
  EXPECT_EQ(pPicture->width, 20);
  EXPECT_EQ(pPicture->height, 30);
  EXPECT_EQ(NthNode(*pBox, 2)->Bottom(), 30) << "the characters sit on the picture's bottom";
  CEngineObject* pObject = pBox->FindObjectById(pPicture->code);
  ASSERT_NE(pObject, nullptr);
  EXPECT_TRUE(pObject->IsShown());
  // Objects are placed by their centre: 7 px for "a" plus half the picture's width of 20. The
  // height of 30 gives 15 in the same way.
  EXPECT_EQ(pObject->GetX(), LEFT + 7 + 10);
  EXPECT_EQ(pObject->GetY(), TOP + 15);
  // Drawn clipped to the text area.
  CEngineObject* pBody = dynamic_cast<CGeneralObject*>(pObject)->GetBody();
  OBJECT_GEOMETRY g{};
  pBody->GetGeometry(&g);
  EXPECT_NE(g.dwFlags & OBJ_SCREEN_RECT, 0u);
  EXPECT_EQ(g.rcScreen.top, TOP);
  EXPECT_EQ(g.rcScreen.bottom, TOP + 60);
  pBox->SelectAll();
  pBox->CopySelection();
  EXPECT_EQ(m_desktop.m_clipboard, "a[图片]b");
  // The node is freed by ClearText, so the id it holds is saved before that.
  const int nId = pPicture->code;
  pBox->ClearText();
  Settle();
  Settle();
  EXPECT_EQ(pBox->FindObjectById(nId), nullptr) << "freeing the node deletes its object";
}

TEST_F(TextBoxObjectsTest, ALinkButtonOpensItsAddressWhenClicked) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_LINKS | TB_REDRAW_AT_ONCE);
  pBox->AppendText("<url_btn=http://b.cn/p,face01>");
  ASSERT_EQ(pBox->GetNodeCount(), 1);
  // The flags are compared whole, so a button node must not also carry TN_LINK.
  EXPECT_EQ(pBox->GetHead()->flags, TN_LINK_BUTTON | TN_OBJECT);
  Settle();
  Click(LEFT + 10, TOP + 15);
  Settle();
  EXPECT_EQ(m_desktop.m_opened, (std::vector<std::string>{"http://b.cn/p"}));
}

TEST_F(TextBoxObjectsTest, ALinkWithAHoverPictureFadesItInOverTheTextAreaAndHidesItOnLeaving) {
  CTextBoxObject* pBox = MakeBox(200, 60, 0x202 | TB_LINKS);
  pBox->AppendText("x<url_text=http://a.cn,go,face01>");
  auto* pLink = dynamic_cast<CLinkObject*>(pBox->FindLinkObject(NthNode(*pBox, 1)));
  ASSERT_NE(pLink, nullptr);
  CEngineObject* pHover = pLink->GetHoverPicture();
  ASSERT_NE(pHover, nullptr);
  MoveMouse(X(7 + 3), Y(5));
  EXPECT_TRUE(pHover->IsShown());
  // The hover picture is centred on the whole text board, not on the link under the mouse.
  EXPECT_EQ(pHover->GetX(), pBox->GetTextBoard()->GetX());
  EXPECT_EQ(pHover->GetY(), pBox->GetTextBoard()->GetY());
  EXPECT_LT(pHover->GetAlpha(), 1.0);
  // Twelve steps of 30 are enough to finish the fade. Leaving the link afterwards hides the
  // picture without a fade to wait for.
  for (int i = 0; i < 12; ++i) Tick(30);
  EXPECT_DOUBLE_EQ(pHover->GetAlpha(), 1.0);
  MoveMouse(X(2), Y(5));
  EXPECT_FALSE(pHover->IsShown());
}

TEST_F(TextBoxObjectsTest, ALinkWithoutAddressPostsNothing) {
  auto* pLink = Make<CLinkObject>();
  pLink->Create("", "", m_pOwner->GetId());
  pLink->OnClick(0, 0);
  Settle();
  EXPECT_EQ(m_pOwner->Count(TB_EV_OPEN_URL), 0);
  pLink->Create("http://a.cn", "", m_pOwner->GetId());
  pLink->OnClick(0, 0);
  // Whoever receives the event must free the address. No box is present to do so, so the owner
  // does it, and the handler has to be set before Settle delivers the event.
  m_pOwner->m_onEvent = [](ENGINE_EVENT* pEvent) { FreeEventData(pEvent->pParam); };
  Settle();
  EXPECT_EQ(m_pOwner->Count(TB_EV_OPEN_URL), 1);
}

TEST_F(TextBoxObjectsTest, AnInsertedObjectTallerThanTheViewIsAskedToFitFirst) {
  CTextBoxObject* pBox = MakeBox(200, 20, 0x202);
  auto* pObject = Make<Probe>();
  pObject->SetSize(10, 50);
  pBox->InsertObject(pObject);
  // The object is 50 high in a view of 20. It is asked once, and it is still inserted as a node
  // holding its id.
  EXPECT_EQ(pObject->Count(EV_FIT_SIZE), 1);
  EXPECT_EQ(pBox->GetHead()->code, pObject->GetId());
}

}  // namespace

namespace {

TEST_F(TextBoxObjectsTest, PicturesFilledInBeforeTheBoxMovesAreClippedWhereItEnds) {
  auto* pBox = Make<CTextBoxObject>();
  ASSERT_EQ(pBox->Create(200, 40, 0x202 | TB_SCROLLBAR, 0), 1);
  pBox->Show();
  for (int i = 0; i < 6; ++i) pBox->AppendText("\nab<z=face01>");
  // The pictures were placed while the box was elsewhere, so their clip rectangles must follow the
  // move. The new top is 300 minus half of 40, which is 280.
  pBox->MoveTo(300, 300);
  Settle();
  const RECT rc = pBox->GetTextAreaRect();
  EXPECT_EQ(rc.top, 280);
  for (TEXT_NODE* p = pBox->GetHead(); p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) == 0) continue;
    auto* pObject = dynamic_cast<CGeneralObject*>(pBox->FindObjectById(p->code));
    ASSERT_NE(pObject, nullptr);
    OBJECT_GEOMETRY g{};
    pObject->GetBody()->GetGeometry(&g);
    // Six lines with pictures 30 high cannot all fit in a view of 40, so pictures that are not
    // shown are left out of the check.
    if (!g.bShown) continue;
    EXPECT_EQ(g.rcScreen.top, rc.top);
    EXPECT_EQ(g.rcScreen.bottom, rc.bottom);
    EXPECT_NE(g.dwFlags & OBJ_SCREEN_RECT, 0u);
  }
}

}  // namespace
