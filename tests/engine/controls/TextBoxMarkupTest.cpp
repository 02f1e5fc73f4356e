// The markup of text boxes, without a scene: links and tag objects are
// recorded by the box under test.
#include "engine/controls/TextBoxObject.h"
#include "tests/engine/controls/TextBoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds markup strings to a text box that has no scene and checks the nodes, styles and hook calls
// that come out. SetText parses the markup and calls the overridden hooks, which record their
// arguments and return ids that follow the order of the calls. Links are numbered from 501 and tag
// objects from 701, so a test can tell from a node's id which call made it. Text and At then read
// the nodes back, with At counting from 0.
class MarkupBox : public CTextBoxObject {
 public:
  // The view size is set by hand because Create is not called. At 7 px a character, 1000 px keeps
  // these short texts from wrapping.
  MarkupBox() { SetViewArea(1000, 200); }

  std::string Text() const { return NodeText(*this); }
  TEXT_NODE* At(int n) const { return NthNode(*this, n); }

  std::vector<std::string> m_links;  // "url|image"
  std::vector<TAG_OBJECT_REQUEST> m_requests;
  std::vector<std::string> m_loads;

 protected:
  int MakeLinkObject(const char* pszUrl, const char* pszImage) override {
    m_links.push_back(std::string(pszUrl) + "|" + pszImage);
    // The link is recorded before it is counted, so the first id is 501.
    return 500 + static_cast<int>(m_links.size());
  }
  TAG_OBJECT MakeTagObject(const TAG_OBJECT_REQUEST& request) override {
    m_requests.push_back(request);
    // An empty result means that no object was made. The request has been recorded by then, so a
    // refused one still uses up a number.
    if (std::string(request.pszImage) != "face01") return TAG_OBJECT{};
    return TAG_OBJECT{700 + static_cast<int>(m_requests.size()), 20, 30};
  }
  int OnUrlLoad(const char* a, const char* b, int n, const char* d) override {
    // The last argument is null when the tag leaves it out. The first two are used unchecked and
    // must not be null.
    m_loads.push_back(std::string(a) + "|" + b + "|" + std::to_string(n) + "|" + (d ? d : "null"));
    return 1;
  }
};

TEST(TextBoxMarkup, EscapesColoursAndTagsGiveTheseNodes) {
  struct Case {
    const char* pszMarkup;
    const char* pszShown;
    // A COLORREF keeps red in its lowest byte, while "color=" takes red first, so FF0000 in the
    // markup is 0x0000FF here.
    COLORREF crLast;  // colour of the last node
    DWORD dwStyleLast;
    // Sizes are held between 1 and 1000: 5000 becomes 1000 and -3 becomes 1.
    int nSizeLast;
  } cases[] = {
      {"##a#<#>#/", "#a<>/", 0x010101, 0, 14},
      {"#rab", "ab", 0x0000FF, 0, 14},
      {"#Gab", "ab", 0x00FF00, 0, 14},
      {"#xab", "#xab", 0x010101, 0, 14},
      {"#12", "#12", 0x010101, 0, 14},
      {"#", "#", 0x010101, 0, 14},
      {"<c=255>abc<>def", "abcdef", 0x010101, 0, 14},
      {"<e=b e=u c=65280 size=20>x", "x", 0x00FF00, TN_BOLD | TN_UNDERLINE, 20},
      {"<e=i;size=5000>x", "x", 0x010101, TN_ITALIC, 1000},
      {"<size=-3>x", "x", 0x010101, 0, 1},
      {"<color=FF0000>x", "x", 0x0000FF, 0, 14},
      {"<color=zz0000>x", "x", 0x000000, 0, 14},
      {"<color=12>x", "x", 0x000012, 0, 14},
      {"<c=abc>x", "x", 0x000000, 0, 14},
      {"<face=black>x", "x", 0x010101, TN_BOLD, 14},  // found e=b inside
      {"<#y>x", "x", 0x00FFFF, 0, 14},
      {"<#q>x", "<#q>x", 0x010101, 0, 14},
      {"<nothing>x", "<nothing>x", 0x010101, 0, 14},
      {"a<c=255", "a<c=255", 0x010101, 0, 14},
      {"<notify>x", "x", 0x010101, 0, 14},
      {"a\r\nb", "a\nb", 0x010101, 0, 14},
      {"<z=missing>x", "x", 0x010101, 0, 14},
      {"<z=>x", "<z=>x", 0x010101, 0, 14},
      {"<url_text=addr>x", "<url_text=addr>x", 0x010101, 0, 14},
      {"\xB0\xA1<c=1>\xB0", "\xB0\xA1\xB0", 1, 0, 14},
  };
  for (const Case& c : cases) {
    // A new box for each case keeps the text of one from reaching the next.
    MarkupBox box;
    box.SetText(c.pszMarkup);
    EXPECT_EQ(box.Text(), c.pszShown) << c.pszMarkup;
    TEXT_NODE* pLast = box.GetLastNode();
    ASSERT_NE(pLast, nullptr) << c.pszMarkup;
    EXPECT_EQ(pLast->colour, c.crLast) << c.pszMarkup;
    EXPECT_EQ(pLast->flags & (TN_BOLD | TN_UNDERLINE | TN_ITALIC), c.dwStyleLast) << c.pszMarkup;
    EXPECT_EQ(pLast->height, c.nSizeLast) << c.pszMarkup;
    // Style changes never outlive the call.
    EXPECT_EQ(box.GetTextColor(), 0x010101u);
    EXPECT_EQ(box.GetStyleFlags(), 0u);
    EXPECT_EQ(box.GetFontSize(), 14);
  }
}

TEST(TextBoxMarkup, FaceTagsTakeTableSlots) {
  MarkupBox box;
  box.AddFontFace("\xCB\xCE\xCC\xE5");
  box.AddFontFace("\xBA\xDA\xCC\xE5");
  box.SetText("<face=\xBA\xDA\xCC\xE5;size=16>a<face=Other>b");
  EXPECT_STREQ(box.At(0)->face, "\xBA\xDA\xCC\xE5");
  EXPECT_EQ(box.At(0)->height, 16);
  EXPECT_STREQ(box.At(1)->face, "Other");
  // Two faces were added by hand and the unknown "Other" took the third slot. The face already in
  // the table was found again and took none.
  EXPECT_EQ(box.GetFaceCount(), 3);
}

TEST(TextBoxMarkup, UrlsMakeOneBoundRunWithLinksOn) {
  MarkupBox box;
  box.SetBoxFlags(box.GetBoxFlags() | TB_LINKS);
  // The first link has no text of its own, so its address is shown as nodes 0 to 3. "d" is node 4,
  // and the second link's text is nodes 5 and 6, as a double-byte character is one node.
  box.SetText("<url=ab.c>d<url_text=x.y,\xB0\xA1z,pic>");
  EXPECT_EQ(box.Text(), "ab.cd\xB0\xA1z");
  ASSERT_EQ(box.m_links, (std::vector<std::string>{"ab.c|", "x.y|pic"}));
  EXPECT_EQ(box.At(0)->flags & (TN_LINK_FIRST | TN_LINK | TN_UNDERLINE), TN_LINK_FIRST | TN_LINK | TN_UNDERLINE);
  EXPECT_EQ(box.At(0)->colour, 0xFF0000u);
  EXPECT_EQ(box.GetLinkId(box.At(0)), 501);
  EXPECT_NE(box.At(3)->flags & TN_LINK_LAST, 0u);
  EXPECT_EQ(box.At(4)->flags & TN_LINK, 0u);  // d: style restored after the link
  EXPECT_EQ(box.At(4)->colour, 0x010101u);
  EXPECT_EQ(box.GetLinkId(box.At(5)), 502);
  EXPECT_EQ(box.At(6)->flags & TN_LINK_LAST, TN_LINK_LAST);

  MarkupBox plain;
  // Without TB_LINKS the address is plain text in the current colour, and the link hook is not
  // called.
  plain.SetText("#r<url=ab>");
  EXPECT_EQ(plain.Text(), "ab");
  EXPECT_TRUE(plain.m_links.empty());
  EXPECT_EQ(plain.At(0)->flags & (TN_LINK | TN_LINK_FIRST), 0u);
  EXPECT_EQ(plain.At(0)->colour, 0x0000FFu);
}

TEST(TextBoxMarkup, ObjectTagsMakeObjectNodes) {
  MarkupBox box;
  box.SetBoxFlags(box.GetBoxFlags() | TB_LINKS);
  box.SetText("<z=face01,2>a#z=fa#;z=x<m=face01,9,4,5><url_btn=go,face01,6,7><url_btn=go>");
  EXPECT_EQ(box.Text(), "[701]a#z=fa[703][704]<url_btn=go>");
  // The second request is refused by the hook: it leaves no node but uses up 702, so the next
  // objects are 703 and 704. The last tag names no picture, stays as text and makes no request.
  ASSERT_EQ(box.m_requests.size(), 4u);
  EXPECT_EQ(box.m_requests[0].nFrame, 2);
  EXPECT_EQ(box.m_requests[2].nKind, TAG_ANIMATION);
  EXPECT_EQ(box.m_requests[2].nWidth, 4);
  EXPECT_EQ(box.m_requests[3].nKind, TAG_LINK_BUTTON);
  EXPECT_EQ(box.m_requests[3].nHeight, 7);
  // Node 0 is the first picture, 1 to 6 are "a#z=fa", 7 is the animation and 8 the button.
  TEXT_NODE* pButton = box.At(8);
  EXPECT_EQ(pButton->flags, TN_OBJECT | TN_LINK_BUTTON);
  EXPECT_EQ(pButton->gap, 0);
  // An object taller than the line sets the line's bottom.
  EXPECT_EQ(box.At(0)->Bottom(), 30);
  EXPECT_EQ(box.At(1)->Bottom(), 30);

  MarkupBox noLinks;
  noLinks.SetText("<url_btn=go,face01>");
  EXPECT_EQ(noLinks.Text(), "<url_btn=go,face01>");
}

TEST(TextBoxMarkup, UrlLoadCallsTheHookOnlyWithItsFlag) {
  MarkupBox box;
  box.SetText("<url_load=A,B,TRUE,D>x");
  EXPECT_EQ(box.Text(), "<url_load=A,B,TRUE,D>x");
  // The tag shown as plain text is removed first, so that the next text is judged alone.
  box.ClearText();
  box.SetBoxFlags(box.GetBoxFlags() | TB_URL_LOAD);
  box.SetText("<url_load=A,B,TRUE,D>x<url_load=A,B,7>");
  EXPECT_EQ(box.Text(), "x");
  // The hook gets the tag's first two values in swapped order, TRUE as 1 and other numbers as
  // written.
  EXPECT_EQ(box.m_loads, (std::vector<std::string>{"B|A|1|D", "B|A|7|null"}));
}

}  // namespace
