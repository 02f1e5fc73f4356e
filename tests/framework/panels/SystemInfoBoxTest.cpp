/*
 * Puts information, request and reason boxes on a scene with a recording owner, clicks their
 * buttons or lets simulated seconds pass, and counts the OK and Cancel events that come back. Both
 * events are made once per test and handed to every box, so a test with several boxes sees their
 * answers added together. A box may delete itself when it answers, so its ID is saved beforehand
 * and looked up afterwards.
 */
#include "framework/panels/SystemInfoBox.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/EditBoxObject.h"
#include "framework/app/AppUtil.h"
#include "framework/panels/ExitRequestBox.h"
#include "framework/panels/LookOnRequestBox.h"
#include "framework/panels/ReasonBox.h"
#include "tests/framework/panels/DialogKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two codes only have to differ, so that the owner can count the answers separately.
constexpr int32_t OK_CODE = 80000900;
constexpr int32_t CANCEL_CODE = 80000901;

class SystemInfoBoxTest : public ::testing::Test, public DialogKit {
 protected:
  // The events can use the owner's ID here because the DialogKit base is constructed before the
  // members.
  SystemInfoBoxTest() : m_ok(m_pOwner->GetId(), OK_CODE, nullptr, 1), m_cancel(m_pOwner->GetId(), CANCEL_CODE, nullptr, 0) {}

  // Puts a box where it can be clicked and lets the scene settle, then hands it back so that the
  // call can be chained.
  template <typename BOX = CSystemInfoBox>
  BOX* Place(BOX* pBox) {
    pBox->MoveTo(400, 300);
    pBox->Show();
    pBox->Invalidate();
    Settle();
    return pBox;
  }
  CSystemInfoBox* MakeBox(int nSeconds, int nFlags, const char* pszText = "text") {
    CSystemInfoBox* pBox = Make<CSystemInfoBox>();
    pBox->Create(pszText, &m_ok, &m_cancel, nSeconds, nFlags, "jqf打牌", nullptr, nullptr);
    return Place(pBox);
  }
  // Looks the box up by ID, since a pointer to a box that has ended must not be used.
  bool Alive(int nId) { return m_pScene->FindById(nId) != nullptr; }
  // Runs n one-second ticks.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }
  int Answers() { return m_pOwner->Count(OK_CODE) + m_pOwner->Count(CANCEL_CODE); }
  void ClickAt(CEngineObject* p) { Click(static_cast<int>(p->GetX()), static_cast<int>(p->GetY())); }

  ENGINE_EVENT m_ok;
  ENGINE_EVENT m_cancel;
};

// Ten seconds need eleven ticks: the first ten bring the number from 10 down to 0, and the
// eleventh sends the answer. The flags 48 are 0x30, with neither 0x01 nor 0x04 set.
TEST_F(SystemInfoBoxTest, ACountdownEndsTheBoxOnceAtTheTickAfterZero) {
  CSystemInfoBox* pBox = MakeBox(10, 48);
  const int nId = pBox->GetId();
  ASSERT_NE(pBox->GetCountdownBoard(), nullptr);
  EXPECT_NE(pBox->GetFace(), nullptr);
  Seconds(10);
  EXPECT_EQ(pBox->GetSeconds(), 0) << "shows 10 down to 0";
  EXPECT_EQ(Answers(), 0);
  Seconds(1);
  EXPECT_EQ(m_pOwner->Count(OK_CODE), 1) << "without 0x04 the time-out means OK";
  Seconds(4);
  EXPECT_EQ(Answers(), 1) << "one event, then the box is gone";
  EXPECT_FALSE(Alive(nId));
}

// The flags 53 are 0x35 and include 0x04, yet with no seconds given there is no time-out for it to
// act on.
TEST_F(SystemInfoBoxTest, SecondsZeroMeansNoNumberAndNoTimer) {
  CSystemInfoBox* pBox = MakeBox(0, 53);
  EXPECT_EQ(pBox->GetCountdownBoard(), nullptr);
  Seconds(30);
  EXPECT_EQ(Answers(), 0);
  EXPECT_TRUE(Alive(pBox->GetId()));
}

// Bit 0x01 decides both whether there is a Cancel button and what the close button means: 0x35 has
// the bit and cancels, while 0x30 lacks it and answers OK.
TEST_F(SystemInfoBoxTest, TheCloseButtonAndTheTimeOutFollowTheFlags) {
  const struct {
    int nFlags;
    int nOk;
    int nCancel;
  } closes[] = {{0x01, 0, 1}, {0x00, 1, 0}, {0x35, 0, 1}, {0x30, 1, 0}};
  for (const auto& c : closes) {
    // Drops the previous case's answers, as the counts would otherwise add up.
    m_pOwner->m_events.clear();
    CSystemInfoBox* pBox = MakeBox(0, c.nFlags);
    EXPECT_EQ(pBox->GetCancelButton() != nullptr, (c.nFlags & 1) != 0);
    ClickAt(pBox->GetCloseButton());
    EXPECT_EQ(m_pOwner->Count(OK_CODE), c.nOk) << c.nFlags;
    EXPECT_EQ(m_pOwner->Count(CANCEL_CODE), c.nCancel) << c.nFlags;
  }
  m_pOwner->m_events.clear();
  CSystemInfoBox* pBox = MakeBox(2, INFOBOX_TIMEOUT_CANCELS);
  const int nId = pBox->GetId();
  // Two seconds would end at the third tick, so six leave room to see that nothing follows.
  Seconds(6);
  EXPECT_EQ(Answers(), 0) << "0x04 without a Cancel button ends with the empty Cancel event";
  EXPECT_FALSE(Alive(nId));
}

// At a font size of 14, the text area is 17 characters wide (238 pixels) and at least four lines
// high (56).
TEST_F(SystemInfoBoxTest, ShortTextsGetFourLinesAndLongOnesATallerBox) {
  CSystemInfoBox* pShort = MakeBox(0, 0, "short");
  const double dShort = pShort->GetHeight();
  EXPECT_EQ(pShort->GetTextHeight(), 14 * 4);
  EXPECT_EQ(pShort->GetTextWidth(), 14 * 17);
  std::string text;
  // Twelve times 20 full-width characters make 240, far more than four lines of 17 can hold.
  for (int i = 0; i < 12; ++i) text += "一行很长很长的文字，一行很长很长的文字。";
  CSystemInfoBox* pLong = MakeBox(0, 0, text.c_str());
  EXPECT_GT(pLong->GetTextHeight(), 14 * 4);
  EXPECT_GT(pLong->GetHeight(), dShort);
}

// Two letters take the room of one full-width character, and an odd one is rounded down: 14 and 15
// letters both give 12 characters, 16 give 13 and 22 give 16. The boxes from the loop stay open,
// which the counts at the end rely on.
TEST_F(SystemInfoBoxTest, RequestBoxesWidenForLongNamesAndEscapeThem) {
  const struct {
    const char* pszName;
    int nChars;
  } names[] = {{"abcdefghijklmn", 12}, {"abcdefghijklmno", 12}, {"abcdefghijklmnop", 13}, {"abcdefghijklmnopqrstuv", 16}};
  for (const auto& c : names) {
    CLookOnRequestBox* pLook = Make<CLookOnRequestBox>();
    pLook->Show(c.pszName, "jqf打牌", &m_ok, &m_cancel);
    EXPECT_EQ(pLook->GetTextWidth(), 14 * c.nChars) << c.pszName;
    CExitRequestBox* pExit = Make<CExitRequestBox>();
    pExit->Show(c.pszName, "reason", "jqf打牌", &m_ok, &m_cancel, 30);
    EXPECT_EQ(pExit->GetTextWidth(), 14 * c.nChars) << c.pszName;
  }
  CLookOnRequestBox* pLook = Place(Make<CLookOnRequestBox>());
  pLook->Show("<c=0>x", nullptr, &m_ok, &m_cancel);
  EXPECT_EQ(pLook->GetCloseButton(), nullptr);
  EXPECT_EQ(pLook->GetCountdownBoard(), nullptr);
  // The angle brackets become their full-width forms, so a name looks nearly the same but can no
  // longer start a tag.
  EXPECT_EQ(EscapeStyleTags("<c=0>名字>"), "＜c=0＞名字＞");
  m_pOwner->m_events.clear();
  // Longer than the 30 seconds of the four exit boxes, so each of them has refused by now.
  Seconds(40);
  EXPECT_EQ(m_pOwner->Count(OK_CODE), 0) << "the look-on boxes wait for an answer";
  EXPECT_EQ(m_pOwner->Count(CANCEL_CODE), 4) << "the exit boxes refuse at their time-out";
}

// With 3 seconds the first three ticks pass silently and the fourth sends Cancel. Later ticks must
// not send it again.
TEST_F(SystemInfoBoxTest, TheExitBoxRefusesAtTickSecondsPlusOne) {
  CExitRequestBox* pExit = Make<CExitRequestBox>();
  pExit->Show("name", "我要走了", "jqf打牌", &m_ok, &m_cancel, 3);
  Place(pExit);
  EXPECT_EQ(pExit->GetCountdownBoard(), nullptr) << "no number is shown";
  Seconds(3);
  EXPECT_EQ(Answers(), 0);
  Seconds(1);
  EXPECT_EQ(m_pOwner->Count(CANCEL_CODE), 1);
  Seconds(3);
  EXPECT_EQ(Answers(), 1);
}

// The OK event brings the typed text in a block that the receiver has to free, so the handler
// copies it first and then frees it.
TEST_F(SystemInfoBoxTest, TheReasonReachesTheFrameAsACopyThatTheFrameFrees) {
  std::string seen;
  int nSeen = 0;
  m_pOwner->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    if (pEvent->nEvent != OK_CODE) return;
    ++nSeen;
    seen = static_cast<const char*>(pEvent->pParam);
    FreeEventData(pEvent->pParam);
  };
  CReasonBox* pBox = Make<CReasonBox>();
  pBox->Show("why?", &m_ok, &m_cancel, 3);
  pBox->SetMaxLength(4);
  Place(pBox);
  CEditBoxObject* pEdit = pBox->GetReasonEdit();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_NE(pBox->GetCancelButton(), nullptr);
  const int s = pBox->GetFontSize();
  EXPECT_EQ(pBox->GetTextWidth(), 17 * s);
  // The 6 extra pixels are the border, which lies outside the view: 17 characters of text, and the
  // field 6 wider.
  EXPECT_EQ(pEdit->GetWidth(), 17 * s + 6) << "three text lines in a bordered field";
  EXPECT_EQ(pEdit->GetHeight(), 3 * s + 6);
  EXPECT_EQ(pEdit->GetViewWidth(), 17 * s);
  EXPECT_EQ(pEdit->GetViewHeight(), 3 * s);
  // The click gives the field the focus, without which the typed characters would not reach it.
  ClickAt(pBox->GetReasonEdit());
  for (char c : std::string("abcdef")) m_pInput->OnChar(static_cast<UINT>(c), 1, 0);
  Settle();
  // GetText() returns a block that the caller owns, so the test frees it after comparing.
  char* pszTyped = pBox->GetReasonEdit()->GetText();
  ASSERT_NE(pszTyped, nullptr);
  EXPECT_STREQ(pszTyped, "abcd") << "the limit holds";
  FreeEventData(pszTyped);
  ClickAt(pBox->GetOkButton());
  EXPECT_EQ(nSeen, 1);
  EXPECT_EQ(seen, "abcd");
  Seconds(3);
  EXPECT_EQ(nSeen, 1);
}

// The filter lambda captures nothing, so it records the hosts here, and the test empties the list
// before it starts.
std::vector<std::string> g_askedHosts;

// A link is first judged by its scheme and only then by its host. The file and javascript links
// never get as far as the filter, and the https link reaches it as the bare host, without port,
// path or query.
TEST_F(SystemInfoBoxTest, OkOpensOnlyWebLinksOfHostsTheFilterAllows) {
  g_askedHosts.clear();
  for (const char* pszLink : {"file:///etc/passwd", "javascript:alert(1)", "https://pay.example:8443/top?x=1"}) {
    CSystemInfoBox* pBox = MakeBox(0, 0);
    pBox->SetLinkHostFilter([](const std::string& strHost) {
      g_askedHosts.push_back(strHost);
      // Refusing every host also keeps the test from opening a browser.
      return false;
    });
    pBox->SetLink(pszLink, 1);
    ClickAt(pBox->GetOkButton());
  }
  EXPECT_EQ(g_askedHosts, std::vector<std::string>{"pay.example"}) << "only the web address reaches the host check";
  EXPECT_EQ(m_pOwner->Count(OK_CODE), 3) << "the OK event goes all the same";
}

}  // namespace
