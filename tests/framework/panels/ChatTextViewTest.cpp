/*
 * Feeds markup strings to a chat text view and checks the nodes, links, opened targets and pixels
 * that come out. The markup and opener tests use a view with no scene, whose overrides write link
 * requests and folder launches into lists. The later tests build the view in a scene through the
 * panel kit, because they look at child objects, board pixels and the scroll bar. SetText drives
 * most of it: it walks the markup and leaves a chain of nodes that the tests read by index or from
 * the head.
 */
#include "framework/panels/ChatTextView.h"
#include "framework/panels/MarkupEscape.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/LinkObject.h"
#include "engine/controls/SliderObject.h"
#include "engine/core/ObjectModule.h"
#include "platform/Path.h"
#include "tests/engine/controls/RecordingDesktop.h"
#include "tests/engine/controls/TextBoxProbe.h"
#include "tests/framework/panels/PanelKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A view without a scene: links get made-up ids, openers are recorded.
class ProbeView : public CChatTextView {
 public:
  // Size 12 and colour 0 are the plain style the tests expect before and after markup. TB_LINKS
  // has to be on for link tags to reach MakeLinkObject, and the tag limit of 40 is what cuts
  // size=90 down.
  ProbeView() {
    SetViewArea(1000, 200);
    SetBoxFlags(TB_LINKS);
    m_nMaxTagSize = 40;
    ResetStyle();
  }
  std::string Text() const { return NodeText(*this); }
  TEXT_NODE* At(int n) const { return NthNode(*this, n); }
  std::vector<std::string> m_links;
  std::vector<std::string> m_opened;

 protected:
  // The entry is stored before the id is computed, so the first link gets 501, the second 502.
  int MakeLinkObject(const char* pszUrl, const char* pszText) override {
    m_links.push_back(std::string(pszUrl) + "|" + pszText);
    return 500 + static_cast<int>(m_links.size());
  }
  void LaunchOpener(const std::string& target) override { m_opened.push_back(target); }
};

// Sizes given as s= are twips and are divided by 15: 240 gives 16, while 10 would give 0 and is
// raised to 1. Sizes given as size= are pixels. c= reads decimal digits straight into a COLORREF,
// whereas color= reads hex in RGB order, so FF8000 turns into 0x0080FF. Unknown tags and codes
// stay visible as text, and <> returns to the plain style.
TEST(ChatTextViewTest, TheMarkupWalkGivesTheseNodes) {
  struct CASE {
    const char* pszMarkup;
    const char* pszShown;
    COLORREF crLast;  // of the last node
    int nSizeLast;
  } const cases[] = {
      {"##", "#", 0, 12},
      {"#<b", "<b", 0, 12},
      {"#>#/", ">/", 0, 12},
      {"#12", "#12", 0, 12},
      {"#rab", "ab", 255, 12},
      {"#rab<>c", "abc", 0, 12},
      {"#qa", "#qa", 0, 12},
      {"#", "#", 0, 12},
      {"<>abc", "abc", 0, 12},
      {"<c=255>x<>y", "xy", 0, 12},
      {"a<b", "a<b", 0, 12},
      {"<xyz>q", "<xyz>q", 0, 12},
      {"a\r\nb", "a\nb", 0, 12},
      {"<s=240>x", "x", 0, 16},
      {"<size=90>x", "x", 0, 40},   // at most the view's largest size
      {"<s=10>x", "x", 0, 1},       // never below one pixel
      {"<color=FF8000>x", "x", 0x0080FF, 12},
      {"<c=12abc>x", "x", 12, 12},  // as far as the digits go
      {"<notify,c=255>x", "x", 0, 12},
  };
  for (const CASE& c : cases) {
    ProbeView view;
    view.SetText(c.pszMarkup);
    EXPECT_EQ(view.Text(), c.pszShown) << c.pszMarkup;
    // The last node carries the style in force at the end of the markup, so "#rab<>c" yields 0
    // although a and b are red.
    TEXT_NODE* pLast = view.GetLastNode();
    ASSERT_NE(pLast, nullptr) << c.pszMarkup;
    EXPECT_EQ(pLast->colour, c.crLast) << c.pszMarkup;
    EXPECT_EQ(pLast->height, c.nSizeLast) << c.pszMarkup;
    EXPECT_EQ(view.GetFontSize(), 12) << c.pszMarkup;  // no style outlives the call
    EXPECT_EQ(view.GetTextColor(), 0u) << c.pszMarkup;
  }
}

// The name mixes a colour tag, a colour code, a doubled #, a link and a face. Any of them left
// active would change the text, add a link or break the surrounding colour, 65280, which is
// 0x00FF00.
TEST(ChatTextViewTest, EscapedOutsideTextShowsAsItStands) {
  const std::string name = "<c=255>#r##<url=http://x>#微笑";
  ProbeView view;
  view.SetText(("<c=65280>" + EscapeMarkup(name) + "<>").c_str());
  EXPECT_EQ(view.Text(), name);
  EXPECT_TRUE(view.m_links.empty());
  for (TEXT_NODE* p = view.GetHead(); p != nullptr; p = p->next) EXPECT_EQ(p->colour, 0x00FF00u);
}

// The first tag gives 180 / 15 = 12. The second sets 12 again, turns bold on and adds one, giving
// 13. The third names no size, but bold is still on, so it adds one more to reach 14.
TEST(ChatTextViewTest, TwipSizesGrowByOneForEveryTagWhileBold) {
  ProbeView view;
  view.SetText("<s=180>a<s=180,c=255,e=b>b<c=0>c");
  EXPECT_EQ(view.Text(), "abc");
  EXPECT_EQ(view.At(0)->height, 12);
  EXPECT_EQ(view.At(1)->height, 13);
  EXPECT_EQ(view.At(1)->colour, 255u);
  EXPECT_NE(view.At(1)->flags & TN_BOLD, 0u);
  EXPECT_EQ(view.At(2)->height, 14);
  EXPECT_EQ(view.At(2)->colour, 0u);
}

// If the semicolon did not end the value, the face name would swallow ";c=255" and the colour
// would stay 0.
TEST(ChatTextViewTest, AFaceValueEndsAtTheSemicolon) {
  ProbeView view;
  view.SetText("<face=黑体;c=255>x");
  EXPECT_STREQ(view.At(0)->face, "黑体");
  EXPECT_EQ(view.At(0)->colour, 255u);
}

TEST(ChatTextViewTest, LinkTagsMakeTheirTextALinkToItself) {
  ProbeView view;
  view.SetText("<e=l>http://a.b<>c");
  EXPECT_EQ(view.Text(), "http://a.bc");
  EXPECT_EQ(view.m_links, std::vector<std::string>{"http://a.b|"});
  EXPECT_EQ(view.At(0)->colour, 0xFF0000u);
  EXPECT_EQ(view.At(0)->flags & (TN_LINK | TN_UNDERLINE | TN_LINK_FIRST), TN_LINK | TN_UNDERLINE | TN_LINK_FIRST);
  EXPECT_EQ(view.GetLinkId(view.At(0)), 501);
  // The address is ten characters long, nodes 0 to 9, so node 10 is the c after the closing tag.
  EXPECT_EQ(view.At(10)->flags & TN_LINK, 0u);

  ProbeView both;  // url=l: the text, then the letter as a second link
  both.SetText("<url=l>x<>y");
  EXPECT_EQ(both.Text(), "xly");
  EXPECT_EQ(both.m_links, (std::vector<std::string>{"x|", "l|"}));

  // The three parts are the target, the text shown and the tip; the tip is what MakeLinkObject
  // receives as its text.
  ProbeView caption;
  caption.SetText("<url_text=/replays,saved,tip>!");
  EXPECT_EQ(caption.Text(), "saved!");
  EXPECT_EQ(caption.m_links, std::vector<std::string>{"/replays|tip"});

  ProbeView plain;  // links off: the text only
  plain.SetBoxFlags(0);
  plain.SetText("<url_text=/replays,saved>!<e=l>x<>y");
  EXPECT_EQ(plain.Text(), "saved!xy");
  EXPECT_TRUE(plain.m_links.empty());
}

// Web addresses, in either letter case, go to the desktop; an existing folder below the client's
// own goes to LaunchOpener. Everything else, null included, must leave both lists untouched.
TEST(ChatTextViewTest, OnlyWebAddressesAndTheClientsOwnFoldersAreOpened) {
  TempFolder folder;
  const std::string home = folder.Path() + "/client";
  std::filesystem::create_directories(home + "/replays");
  // This folder has to exist, so that the path climbing to it through ../.. is refused for where
  // it leads and not for being absent.
  std::filesystem::create_directories(folder.Path() + "/elsewhere");
  platform::SetModuleFileNameOverride(home + "/game");
  RecordingDesktop desktop;
  ProbeView view;
  for (const char* pszTarget : {"http://example.com/a b", "HTTPS://example.com", "file:///etc", "ftp://x",
                                "javascript:alert(1)", "-x", "/etc", "relative/path"}) {
    view.OpenUrl(pszTarget);
  }
  view.OpenUrl((home + "/replays").c_str());
  view.OpenUrl((home + "/replays/../../elsewhere").c_str());
  view.OpenUrl((home + "/game").c_str());  // a program file, not a folder
  view.OpenUrl(nullptr);
  platform::SetModuleFileNameOverride("");
  // The view hands on the resolved path, so the expected one is resolved too; the temporary folder
  // may itself lie behind a symbolic link.
  const std::string replays = std::filesystem::canonical(home + "/replays").string();
  EXPECT_EQ(view.m_opened, std::vector<std::string>{replays});
  EXPECT_EQ(desktop.m_opened, (std::vector<std::string>{"http://example.com/a b", "HTTPS://example.com"}));
}

class ChatFaceTest : public ::testing::Test, public PanelKit {};

TEST_F(ChatFaceTest, AKnownFaceBecomesAnAnimationAndAnUnknownOneStaysTextWithNoObject) {
  // The picture's name is "jqf" followed by the face's name. No picture is added for the second
  // face in the text, so that one remains plain characters.
  AddImage("jqf微笑", 24, 24, 2);
  auto* pView = Make<CChatTextView>();
  pView->Create(300, 100, TB_LINKS, 0);
  pView->ResetStyle();
  // Counted after Create, so the box's own objects do not enter the difference.
  const size_t nObjects = m_pScene->GetObjectCount();
  pView->SetText("a#微笑b#哈哈");
  TEXT_NODE* pFace = NthNode(*pView, 1);
  ASSERT_NE(pFace, nullptr);
  // NodeText prints an object node as its code in brackets, and that code is also the id under
  // which the view finds the object.
  EXPECT_EQ(NodeText(*pView), "a[" + std::to_string(pFace->code) + "]b#哈哈");
  auto* pObject = dynamic_cast<CGeneralObject*>(pView->FindObjectById(pFace->code));
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetLabel(), "#微笑");
  EXPECT_EQ(m_pScene->GetObjectCount(), nObjects + 2);  // the face object and its picture

  // A real link object carries the target.
  pView->SetText("<e=l>http://x.y<>");
  TEXT_NODE* pLink = pView->GetHead();
  while (pLink != nullptr && !(pLink->flags & TN_LINK_FIRST)) pLink = pLink->next;
  ASSERT_NE(pLink, nullptr);
  auto* pObjectLink = dynamic_cast<CLinkObject*>(pView->FindObjectById(pView->GetLinkId(pLink)));
  ASSERT_NE(pObjectLink, nullptr);
  EXPECT_EQ(pObjectLink->GetUrl(), "http://x.y");
}

TEST_F(ChatFaceTest, ANarrowBackImageIsDrawnInThreeSlices) {
  // Dark left half, bright right half.
  IMAGE_INFO image = AddImage("chatback", 10, 20, 1, 0x40);
  // Each row is 10 pixels of 4 bytes; three colour bytes are set from column 5 on, and the fourth,
  // alpha, is filled in for the whole picture below.
  for (int y = 0; y < 20; ++y) {
    for (int x = 5; x < 10; ++x) std::memset(image.pImage->pPixels + (y * 10 + x) * 4, 0xC0, 3);
  }
  for (BYTE* p = image.pImage->pPixels; p < image.pImage->pPixels + 10 * 20 * 4; p += 4) p[3] = 0xFF;
  auto* pView = Make<CChatTextView>();
  pView->Create(100, 40, 0, 0);
  // Drawn 40 wide from x 10, the 5-pixel halves cover 10 to 14 and 45 to 49, and column 5 of the
  // picture is stretched over 15 to 44.
  pView->DrawBackImage(image, 10, 0, 40, 20);
  CBoardObject* pBoard = pView->GetBoard();
  auto bright = [&](int x, int y) { return (pBoard->GetPixel(x, y) & 0xFF) > 0x80; };
  EXPECT_FALSE(bright(12, 5));  // the left half at the left edge
  EXPECT_TRUE(bright(15, 5));   // the middle strip from x 5
  EXPECT_TRUE(bright(30, 5));
  EXPECT_TRUE(bright(49, 5));   // the right half at the right edge
  // Narrower than the picture: both ends unscaled, the right over the left.
  pView->DrawBackImage(image, 0, 20, 8, 20);
  // At width 8 the left half covers 0 to 4 and the right half starts at 8 - 5 = 3, so pixels 3 and
  // 4 show the right one.
  EXPECT_FALSE(bright(0, 25));
  EXPECT_FALSE(bright(2, 25));
  EXPECT_TRUE(bright(3, 25));
  EXPECT_TRUE(bright(7, 25));
}

TEST_F(ChatFaceTest, TheVerticalScrollBarSitsFivePixelsFurtherRight) {
  auto* pPlain = Make<CTextBoxObject>();
  auto* pView = Make<CChatTextView>();
  // Both boxes go through the same calls, so a difference in bar position can come only from their
  // classes. The list names the base type because the two pointers differ in type.
  for (CTextBoxObject* pBox : std::initializer_list<CTextBoxObject*>{pPlain, pView}) {
    pBox->Create(200, 60, TB_SCROLLBAR, 0);
    pBox->MoveTo(300, 300);
    pBox->Show();
    for (int i = 0; i < 12; ++i) pBox->AppendText("line\n");
    pBox->SetViewSize(180, 60);
  }
  // The text must overflow the 60-pixel view for the bar to show; the position of a missing or
  // hidden bar would prove nothing.
  ASSERT_NE(pView->GetVerticalBar(), nullptr);
  ASSERT_TRUE(pView->GetVerticalBar()->IsShown());
  EXPECT_DOUBLE_EQ(pView->GetVerticalBar()->GetX(), pPlain->GetVerticalBar()->GetX() + 5);
}

}  // namespace
