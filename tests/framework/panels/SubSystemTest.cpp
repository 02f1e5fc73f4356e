/*
 * Builds a system panel in a small test scene, drives it with engine events, direct calls and
 * simulated time, and reads back layout, chat text and whatever would have gone to the server. The
 * application's state (match mode, chairs, room options, player flags) is set before the step that
 * reads it, often before Build(), because the panel picks its bars from that state. Chat output
 * accumulates in one box, so a check that some text is absent only counts if it runs before a line
 * containing it. A few plain tests at the end of each group cover free helper functions that need
 * no panel.
 */
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/EditBoxObject.h"
#include "engine/controls/ItemListObject.h"
#include "engine/controls/NumberObject.h"
#include "engine/core/EngineEvent.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/panels/AdvertBar.h"
#include "framework/panels/ChatTextView.h"
#include "framework/panels/MatchList.h"
#include "framework/panels/FacePanel.h"
#include "framework/panels/SubSystem.h"
#include "framework/panels/SystemChatBox.h"
#include "framework/panels/SystemInputBar.h"
#include "framework/panels/SystemMatchListBar.h"
#include "framework/panels/SystemUserListBar.h"
#include "framework/panels/UserListRecords.h"
#include "tests/engine/controls/TextBoxProbe.h"
#include "tests/framework/panels/SubSystemKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Adds nothing to the kit; it only gives these tests a suite name of their own.
class SubSystemTest : public SubSystemKit {};

// Runs with the kit's default room, where match mode is off, so the user list and its background
// exist and the match list does not.
TEST_F(SubSystemTest, ARoomShowsTheUserListAndAMatchTheMatchList) {
  Build();
  EXPECT_NE(m_pPanel->GetUserListBar(), nullptr);
  EXPECT_NE(m_pPanel->GetBackground(), nullptr);
  EXPECT_EQ(m_pPanel->GetMatchListBar(), nullptr);
  EXPECT_NE(m_pPanel->GetChatBox(), nullptr);
  ASSERT_NE(m_pPanel->GetInputBar(), nullptr);
  EXPECT_EQ(m_pPanel->GetOperateBar(), nullptr);
  // An absent operate bar has to count as 0, since its height takes part in the panel's vertical
  // sum.
  EXPECT_EQ(m_pPanel->GetOperateBarHeight(), 0);
  // Four system buttons outside safe-box rooms, then the phrases' list.
  EXPECT_NE(m_pPanel->GetInputBar()->GetButton(3), nullptr);
  EXPECT_EQ(m_pPanel->GetInputBar()->GetButton(4), nullptr);
  EXPECT_NE(m_pPanel->GetInputBar()->GetQuickChatList(), nullptr);
}

// Match mode must be set before Build(), which decides between the two lists. With 700 pixels, the
// match list takes 300 and the input bar 60, so the chat gets 340: it runs from 320 to 660, and
// the input bar from 660 to 720. The panel itself starts at 20.
TEST_F(SubSystemTest, AMatchHasNoUserListAndItsChatTakesTheRest) {
  m_app.m_bMatchMode = TRUE;
  Build(700);
  EXPECT_EQ(m_pPanel->GetUserListBar(), nullptr);
  EXPECT_EQ(m_pPanel->GetBackground(), nullptr);
  ASSERT_NE(m_pPanel->GetMatchListBar(), nullptr);
  EXPECT_EQ(m_pPanel->GetChatBoxHeight(), 700 - 300 - 60);
  // Stacked from the top: match list, chat, input bar flush with the bottom.
  EXPECT_DOUBLE_EQ(m_pPanel->GetMatchListBar()->GetTop(), 20);
  EXPECT_DOUBLE_EQ(m_pPanel->GetChatBox()->GetTop(), 320);
  EXPECT_DOUBLE_EQ(m_pPanel->GetInputBar()->GetBottom(), 720);
}

// Each case sets chairs, room option and own status first and then makes a fresh panel, so the
// heights come from that state alone. Five chairs give 20 + 80 + 10 + 12 + 1 = 123 for the advert
// bar, and three give 20 + 64 + 23 = 107. The user list has one row more than there are chairs,
// unless the tables are hidden from a player, which leaves two.
TEST_F(SubSystemTest, BarHeightsFollowChairsAndHiddenTables) {
  struct Case {
    int nChairs;
    bool bHidden;
    bool bLookOn;
    int nAdvert;
    int nUserList;
  } cases[] = {
      // advert: 20 + 16 x max(chairs, 4) + 10 + 12 + 1; list: 20 + 12 + 18 x rows
      {5, false, false, 123, 32 + 18 * 6},
      {3, false, false, 107, 32 + 18 * 4},  // fewer than four chairs still keep four rows
      {5, true, false, 123, 32 + 18 * 2},   // hidden tables, seen by a player
      {5, true, true, 123, 32 + 18 * 6},    // ... and by a looker-on
  };
  for (const Case& c : cases) {
    m_app.m_nChairs = c.nChairs;
    m_app.Hall().Room().dwOptions = c.bHidden ? ROOM_OPTION_HIDE_TABLE_NO : 0;
    m_app.SetMe(kMe, 0, c.bLookOn);
    auto* pPanel = new CSubSystem();
    m_pScene->AddObject(pPanel, nullptr);
    EXPECT_EQ(pPanel->GetAdvertBarHeight(), c.nAdvert) << c.nChairs;
    EXPECT_EQ(pPanel->GetUserListBarHeight(), c.nUserList) << c.nChairs << c.bHidden << c.bLookOn;
    // The panel goes before the next case, so that only one extra panel is in the scene at a time.
    m_pOwner->DeleteObject(pPanel, 0);
  }
}

// Tests both sides of the limit: 325 - 324 leaves one pixel and the box shows, while 324 - 324
// leaves none and it hides.
TEST_F(SubSystemTest, TheChatBoxHidesWhenItWouldBeUnderOnePixel) {
  // 123 advert + 140 user list + 60 input + 1 = 324 pixels before the chat.
  Build(325);
  EXPECT_EQ(m_pPanel->GetChatBoxHeight(), 1);
  EXPECT_TRUE(m_pPanel->GetChatBox()->IsShown());
  // Same top and width as before, one pixel less in height, so that only the chat can change.
  const RECT rc{500, 20, 780, 20 + 324};
  m_pPanel->SetRect(&rc);
  EXPECT_EQ(m_pPanel->GetChatBoxHeight(), 0);
  EXPECT_FALSE(m_pPanel->GetChatBox()->IsShown());
  // Hiding the chat must not move the input bar, which still ends at the panel's bottom, 20 + 324.
  EXPECT_DOUBLE_EQ(m_pPanel->GetInputBar()->GetBottom(), 344);
}

// The room type is set before Build(), as the columns are chosen while the panel is made. The
// widths follow the same order as the kinds, so kind 0 is 138 wide and the six columns add up to
// 498.
TEST_F(SubSystemTest, ASilverRoomListsSilverAndWealthFirst) {
  m_app.Hall().Room().dwType = ROOM_TYPE_SILVER;
  Build();
  std::vector<int> ids;
  for (const USER_LIST_COLUMN& column : m_pPanel->GetUserListBar()->GetColumns()) ids.push_back(column.nKind);
  EXPECT_EQ(ids, (std::vector<int>{0, 2, 1, 4, 3, 5}));
  EXPECT_EQ(m_pPanel->GetUserListBar()->GetTotalWidth(), 138 + 60 + 60 + 80 + 80 + 80);
}

// Five columns here: kind 4 is left out, which is why the total of 418 is 80 less than in a silver
// room.
TEST_F(SubSystemTest, OtherRoomsListScoreAndLevelFirst) {
  Build();
  std::vector<int> ids;
  for (const USER_LIST_COLUMN& column : m_pPanel->GetUserListBar()->GetColumns()) ids.push_back(column.nKind);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 2, 5}));
  EXPECT_EQ(m_pPanel->GetUserListBar()->GetTotalWidth(), 138 + 60 + 80 + 60 + 80);
}

// The limit is 60 bytes, or 250 for a member. All-double-byte text fits both exactly. With one
// single byte in front, a cut at 60 would split a character, so the line ends at 1 + 2 x 29 = 59,
// and likewise at 249 instead of 250.
TEST_F(SubSystemTest, OwnChatIsCutOnCharacterBoundariesAndShownOnlyWhenRelayed) {
  Build();
  // 150 double-byte characters: 300 bytes.
  std::string strLong;
  for (int i = 0; i < 150; ++i) strLong += "\xB0\xA1";
  const std::string strOdd = "a" + strLong;  // a single byte first: the cut falls mid-character
  struct Case {
    bool bMember;
    const std::string& text;
    size_t nBytes;
  } cases[] = {{false, strLong, 60}, {true, strLong, 250}, {false, strOdd, 59}, {true, strOdd, 249}};
  for (const Case& c : cases) {
    m_app.Player(0)->dwFlags = c.bMember ? 0x1 : 0;
    // Moves past the flood guard, or every line after the first would be dropped and the cut could
    // not be seen.
    m_clock.Advance(CHAT_FLOOD_MS);
    m_app.m_connection.m_chats.clear();
    m_pPanel->AddMyChat(c.text.c_str());
    ASSERT_EQ(m_app.m_connection.m_chats.size(), 1u);
    EXPECT_EQ(m_app.m_connection.m_chats[0], c.text.substr(0, c.nBytes));
  }
  // A limit beyond the text returns the text's own length. In the next check a limit of 2 falls
  // inside the character after "a", so only 1 byte is kept.
  EXPECT_EQ(GbkCutLength("\xB0\xA1\xB0\xA1", 61), 4u);
  EXPECT_EQ(GbkCutLength("a\xB0\xA1\xB0", 2), 1u);
  // Online, my line waits for the server's relay.
  EXPECT_EQ(ChatText(), "");
  // The relay carries my own user ID, and this is what turns the name into 我 in the shown line.
  CHAT_RECORD relay{};
  relay.nUserID = kMe;
  relay.nKind = CHAT_KIND_USER;
  std::strcpy(relay.szText, "hi");
  Send(EV_CHAT_LINE2, &relay);
  EXPECT_NE(ChatText().find("我说: hi"), std::string::npos);
}

// Tick differences must be taken as unsigned, so that the wrap to zero does not look like a huge
// or negative gap. "one" is sent 500 ms before the top of the counter, and "two" comes 1999 ms
// later, when the counter reads 1498; it is still too early. One more millisecond makes 2000 and
// "three" passes. That also shows that a dropped line does not restart the wait, as "three" comes
// only 1 ms after "two".
TEST_F(SubSystemTest, TheFloodGuardDropsLinesWithinTwoSecondsAcrossTheWrap) {
  Build();
  m_clock.Advance(0xFFFFFFFFu - GetTickCount() - 500);  // 500 ms before the wrap
  m_pPanel->AddMyChat("one");
  m_clock.Advance(1999);
  m_pPanel->AddMyChat("two");
  m_clock.Advance(1);
  m_pPanel->AddMyChat("three");
  EXPECT_EQ(m_app.m_connection.m_chats, (std::vector<std::string>{"one", "three"}));
  // Highlighted users and local mode have no guard.
  m_app.Player(0)->dwFlags = 0x1000;
  // Sent in the same tick as "three", so only the player's flag can have let it through.
  m_pPanel->AddMyChat("four");
  EXPECT_EQ(m_app.m_connection.m_chats.back(), "four");
}

// What a player types arrives by two events, and both must show tags and # codes literally, or one
// player could restyle or link text on another's screen.
TEST_F(SubSystemTest, APeersMarkupShowsAsPlainText) {
  Build();
  RELAYED_CHAT chat{};
  chat.nUserID = kPeer;
  std::strcpy(chat.szText, "<url=http://x.example/>#r");
  Send(EV_CHAT_LINE, &chat);
  const std::string strText = ChatText();
  EXPECT_NE(strText.find("bob说: <url=http://x.example/>#r"), std::string::npos) << strText;
  CHAT_RECORD line{};
  line.nUserID = kPeer;
  line.nKind = CHAT_KIND_USER;
  std::strcpy(line.szText, "<c=255>#r");
  Send(EV_CHAT_LINE2, &line);
  EXPECT_NE(ChatText().find("bob说: <c=255>#r"), std::string::npos);
  // The server's own markup stays markup.
  line.nKind = CHAT_KIND_MARKUP;
  std::strcpy(line.szText, "<c=255>srv");
  Send(EV_CHAT_LINE2, &line);
  EXPECT_NE(ChatText().find("srv"), std::string::npos);
  // The tag is missing from the shown text because it was taken as a style, unlike the same tag in
  // the peer's line above.
  EXPECT_EQ(ChatText().find("<c=255>srv"), std::string::npos);
}

// Faces are the one kind of code in a peer's text that is honoured. The picture's name is "jqf"
// followed by the text of the code, so #微笑 finds one, while #r, #<x and #哈哈 have no picture and
// stay as typed.
TEST_F(SubSystemTest, APeersFacesShowAsPicturesAndTheirStylesStayText) {
  AddImage("jqf微笑", 24, 24, 2);
  Build();
  RELAYED_CHAT chat{};
  chat.nUserID = kPeer;
  std::strcpy(chat.szText, "#微笑#r#<x");
  Send(EV_CHAT_LINE, &chat);
  CHAT_RECORD line{};
  line.nUserID = kPeer;
  line.nKind = CHAT_KIND_USER;
  std::strcpy(line.szText, "#微笑#哈哈");
  Send(EV_CHAT_LINE2, &line);
  const std::string strText = ChatText();
  // "[n]" is an embedded object: the face; an unknown code stays text.
  const size_t nFirst = strText.find("bob说: [");
  ASSERT_NE(nFirst, std::string::npos) << strText;
  EXPECT_NE(strText.find("]#r#<x", nFirst), std::string::npos) << strText;
  // Starts one past the first hit; otherwise the search would find the first line again and the
  // second event would go unchecked.
  const size_t nSecond = strText.find("bob说: [", nFirst + 1);
  ASSERT_NE(nSecond, std::string::npos) << strText;
  EXPECT_NE(strText.find("]#哈哈", nSecond), std::string::npos) << strText;
}

// The application gets the line before the connection does, and its answer can stop the sending.
TEST_F(SubSystemTest, TheApplicationSeesMyLineAndCanHoldItBack) {
  Build();
  m_app.m_nHoldChat = 1;
  // With the flood guard out of the way, an empty connection can only mean that the application
  // held the line.
  m_clock.Advance(CHAT_FLOOD_MS);
  std::string strLine = "held";
  // A phrase event carries its text as the parameter and the list it came from as the number.
  Send(SS_EV_QUICK_CHAT_PHRASE, strLine.data(), reinterpret_cast<intptr_t>(m_pPanel->GetInputBar()->GetQuickChatList()));
  EXPECT_EQ(m_app.m_strAskedChat, "held");
  EXPECT_TRUE(m_app.m_connection.m_chats.empty());
}

// Ownership differs by event. Submitted input is a block from AllocEventData that the panel must
// free, while phrases and advert text still belong to their sender, and here they are std::string
// buffers that must never be freed as event data.
TEST_F(SubSystemTest, SubmittedTextIsFreedPhrasesAndTheAdvertTextAreNot) {
  Build();
  CSystemInputBar* pBar = m_pPanel->GetInputBar();
  // Five letters and the terminating zero make six bytes.
  auto* pText = static_cast<char*>(AllocEventData(6));
  std::strcpy(pText, "typed");
  m_clock.Advance(CHAT_FLOOD_MS);
  Send(SS_EV_INPUT_SUBMIT, pText);  // the sanitizers see a leak or a double free
  ASSERT_EQ(m_app.m_connection.m_chats, std::vector<std::string>{"typed"});
  m_clock.Advance(CHAT_FLOOD_MS);
  CItemListObject* pList = pBar->GetQuickChatList();
  // Shown first, so that the later check proves that choosing a phrase closes the list.
  pList->Show();
  std::string strPhrase = "phrase";
  Send(SS_EV_QUICK_CHAT_PHRASE, strPhrase.data(), reinterpret_cast<intptr_t>(pList));
  EXPECT_FALSE(pList->IsShown());
  ASSERT_EQ(m_app.m_connection.m_chats.size(), 2u);
  EXPECT_EQ(m_app.m_connection.m_chats.back(), "phrase");
  std::string strAdvert = "http://ad.example/";
  Send(EV_ADVERT_TEXT, strAdvert.data());
  EXPECT_EQ(strAdvert, "http://ad.example/");
}

// The bar has 20 places and the system buttons already fill four, so of the 20 buttons offered
// here the first 16 go in and the last four are turned away.
TEST_F(SubSystemTest, ATwentyFirstButtonIsRefused) {
  Build();
  CSystemInputBar* pBar = m_pPanel->GetInputBar();
  int nAdded = 0;
  CButtonObject* pLast = nullptr;
  for (int i = 0; i < 20; ++i) {
    pLast = Make<CButtonObject>();
    // AddButton's result counts as 1 or 0, which makes the sum the number of buttons accepted.
    nAdded += pBar->AddButton(pLast);
  }
  EXPECT_EQ(nAdded, 16);  // four places held the system buttons
  const double dX = pLast->GetX();
  auto* pExtra = Make<CButtonObject>();
  EXPECT_FALSE(pBar->AddButton(pExtra));
  EXPECT_DOUBLE_EQ(pLast->GetX(), dX);
}

// Moves from a running match to being out and then to empty standings. The first layout follows
// from the event, while the later ones call PlaceRankDigits() directly, after changing only the
// field that matters.
TEST_F(SubSystemTest, TheMatchBarFillsItsRowsAndPlacesTheDigitsByMyState) {
  m_app.m_bMatchMode = TRUE;
  Build();
  CSystemMatchListBar* pBar = m_pPanel->GetMatchListBar();
  // The bar gives its list the right-click menu, once, above the list.
  CBoardObject* pPopup = pBar->GetList()->GetPopupBoard();
  ASSERT_NE(pPopup, nullptr);
  EXPECT_DOUBLE_EQ(pPopup->GetZ(), pBar->GetList()->GetZ() + 100);
  EXPECT_FALSE(pPopup->IsShown());
  MATCH_STANDINGS& standings = m_app.GetMatchStandings();
  standings.nCount = 3;
  standings.nPlayersLeft = 20;
  standings.entries[0].nValue = 7;
  Send(EV_MATCH_SCORES_SORTED);
  // The + binds tighter than the >, so this asks whether the list holds any face or node at all.
  EXPECT_EQ(pBar->GetList()->GetFaceCount() + pBar->GetList()->GetNodeCount() > 0, true);
  EXPECT_TRUE(pBar->GetDivision()->IsShown());
  EXPECT_TRUE(pBar->GetRestDigits()->IsShown());
  const double dNormalX = pBar->GetRankDigits()->GetX();
  standings.entries[0].nState = -2;  // out: the rank alone, further right
  pBar->PlaceRankDigits();
  EXPECT_FALSE(pBar->GetDivision()->IsShown());
  EXPECT_FALSE(pBar->GetRestDigits()->IsShown());
  EXPECT_DOUBLE_EQ(pBar->GetRankDigits()->GetX(), dNormalX + 10);
  // Without entries there is no rank to show, so even the digits that stayed for a player who is
  // out must go.
  standings.nCount = 0;
  pBar->PlaceRankDigits();
  EXPECT_FALSE(pBar->GetRankDigits()->IsShown());
}

// Follows one clock through start, end of match, an update before the start, an update in
// mid-match, a double start and a stop. The lower bounds are one below the number of ticks, so the
// test does not depend on whether the first tick already counts.
TEST_F(SubSystemTest, TheMatchClockTicksUntilStoppedAndResumesOnlyARunningMatch) {
  m_app.m_bMatchMode = TRUE;
  Build();
  CSystemMatchListBar* pBar = m_pPanel->GetMatchListBar();
  const auto seconds = [this](int n) {
    // Ticks one second at a time, as a single long step might not fire the timer once for each
    // second.
    for (int i = 0; i < n; ++i) Tick(1000);
  };
  Send(SS_EV_MATCH_CLOCK_START);
  seconds(4);
  const int nRun = pBar->GetElapsed();
  EXPECT_GE(nRun, 3);
  Send(EV_MATCH_OVER);
  seconds(3);
  EXPECT_EQ(pBar->GetElapsed(), nRun);
  m_app.GetMatchState().nClock = 0;  // not started yet: nothing resumes
  m_pPanel->UpdateMatchListBar();
  seconds(3);
  EXPECT_EQ(pBar->GetElapsed(), nRun);
  // A negative clock means time since the start, so the elapsed time is its value with the sign
  // turned: -3600 becomes 3600.
  m_app.GetMatchState().nClock = -3600;  // an hour in
  m_pPanel->UpdateMatchListBar();
  EXPECT_EQ(pBar->GetElapsed(), 3600);
  seconds(4);
  EXPECT_GE(pBar->GetElapsed(), 3603);
  // A second start restarts the one clock: after a stop nothing ticks.
  Send(SS_EV_MATCH_CLOCK_START);
  Send(SS_EV_MATCH_CLOCK_START);
  seconds(3);
  // Starting again resets the 3603 seconds or more to zero. Two clocks running side by side would
  // reach about 6 here.
  EXPECT_LE(pBar->GetElapsed(), 3);
  pBar->StopClock();
  const int nStopped = pBar->GetElapsed();
  seconds(3);
  EXPECT_EQ(pBar->GetElapsed(), nStopped);
}

// Each record type turns into a chat line built only from the fields that apply. The checks for
// missing text depend on the order, because the chat keeps earlier lines.
TEST_F(SubSystemTest, NoticesSayWhatTheRecordsHold) {
  Build();
  // The 3 selects the relief line, which quotes the 500. The last field is 0, so no line about the
  // base silver follows.
  SILVER_NOTICE relief{kPeer, {}, 3, 500, 900, 0};
  Send(EV_CHAIR_VALUE, &relief);
  EXPECT_NE(ChatText().find("bob领取了低保到游戏, 共500两银子"), std::string::npos) << ChatText();
  EXPECT_EQ(ChatText().find("基础银"), std::string::npos);
  SILVER_NOTICE odd{kPeer, {}, 9, 1, 1, 300};  // no line of its own, but the base silver changed
  Send(EV_CHAIR_VALUE, &odd);
  EXPECT_NE(ChatText().find("当前基础银为300两"), std::string::npos);
  // All zero apart from the text, so the prize text shows without the line that announces a win.
  LOTTERY_RESULT nothing{};
  std::strcpy(nothing.szPrizeText, "try again");
  Send(EV_LOTTERY_RESULT, &nothing);
  EXPECT_NE(ChatText().find("try again"), std::string::npos);
  EXPECT_EQ(ChatText().find("抽中"), std::string::npos);
  // A leaving player's record is cleared, so nobody finds him afterwards.
  Send(EV_PLAYER_LEAVE, m_app.Player(2));
  // The name is in the line although the record has been cleared, so it must be read before the
  // clearing.
  EXPECT_NE(ChatText().find("bob离开第"), std::string::npos);
  EXPECT_EQ(m_app.FindUser(kPeer), nullptr);
}

// The width is changed before Layout(), which works from the current size. At 280 the edit
// background is 280 - 68 = 212 wide, and at 150 it is 82.
TEST_F(SubSystemTest, ANarrowInputBarSqueezesItsPictures) {
  Build();
  CSystemInputBar* pBar = m_pPanel->GetInputBar();
  // Wider than the 200-pixel picture: three slices; as wide: the whole
  // picture stretched. Either way the board is the bar's size.
  for (int nWidth : {280, 200, 150}) {
    pBar->SetSize(nWidth, 60);
    pBar->Layout();
    EXPECT_EQ(pBar->GetBodyBoard()->GetBoardWidth(), nWidth);
    // The edit background: the bar less margins and the send button.
    EXPECT_EQ(pBar->GetInputBackground()->GetBoardWidth(), nWidth - 20 - 8 - 40);
  }
  // The send button keeps 10 pixels from the right edge.
  EXPECT_DOUBLE_EQ(pBar->GetSendButton()->GetRight(), pBar->GetRight() - 10);
}

// Items are split at | and then at =. An item without = is left out, and a value that is not a
// number reads as 0, so "a=1|junk|b=x" gives a with 1 and b with 0. A trailing |, an empty text
// and a null pointer add nothing.
TEST(FaceIndexTest, ItemsWithoutEqualsAreSkipped) {
  using Faces = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(ParseFaceIndex("a=1|b=2"), (Faces{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(ParseFaceIndex("a=1|junk|b=x"), (Faces{{"a", 1}, {"b", 0}}));
  EXPECT_EQ(ParseFaceIndex("a=1|last"), (Faces{{"a", 1}}));
  EXPECT_EQ(ParseFaceIndex("a=1|"), (Faces{{"a", 1}}));
  EXPECT_EQ(ParseFaceIndex(""), Faces{});
  EXPECT_EQ(ParseFaceIndex(nullptr), Faces{});
}

// A press opens the picker and locks the button, and the next one undoes both. Losing the focus
// also closes it, except while the pointer is on the button: closing it then would make the click
// that follows open it again.
TEST_F(SubSystemTest, TheFaceButtonTogglesAndFocusLossClosesThePicker) {
  Build();
  CSystemChatBox* pBox = m_pPanel->GetChatBox();
  auto* pButton = dynamic_cast<CButtonObject*>(m_pPanel->FindObject(FACE_BUTTON_NAME));
  ASSERT_NE(pButton, nullptr);
  Send(SS_EV_FACE_BUTTON);
  ASSERT_NE(pBox->GetFacePicker(), nullptr);
  EXPECT_TRUE(pBox->GetFacePicker()->IsShown());
  EXPECT_TRUE(pButton->IsLocked());
  Send(SS_EV_FACE_BUTTON);
  EXPECT_FALSE(pBox->GetFacePicker()->IsShown());
  EXPECT_FALSE(pButton->IsLocked());
  Send(SS_EV_FACE_BUTTON);
  // Focus lost with the pointer on the face button: its own click decides.
  MoveMouse(static_cast<int>(pButton->GetX()), static_cast<int>(pButton->GetY()));
  // Built by hand and passed straight to the box, so the result depends on the pointer's position
  // and not on real focus changes.
  ENGINE_EVENT lost(pBox->GetId(), CHAT_EV_PICKER_FOCUS_LOST, nullptr, 0);
  pBox->OnEvent(&lost);
  EXPECT_TRUE(pBox->GetFacePicker()->IsShown());
  // Elsewhere: the picker closes and the button comes up.
  MoveMouse(5, 5);
  pBox->OnEvent(&lost);
  EXPECT_FALSE(pBox->GetFacePicker()->IsShown());
  EXPECT_FALSE(pButton->IsLocked());
}

// The table is counted from zero in the command line and from one in the chat, so the 3 there
// shows as 第4桌.
TEST_F(SubSystemTest, TheWelcomeLineNamesTheTableUnlessItIsHidden) {
  Build();
  m_app.Hall().ParseCommandLine("1|h|0|0|0|11|3|0|0");
  m_pPanel->OnStartupDone();
  EXPECT_NE(ChatText().find("第4桌"), std::string::npos) << ChatText();
  // Without this the first welcome line would still be in the box, and the search for 桌 would find
  // it.
  m_pPanel->GetChatBox()->ClearText();
  m_app.Hall().Room().dwOptions = ROOM_OPTION_HIDE_TABLE_NO;
  m_pPanel->OnStartupDone();
  EXPECT_EQ(ChatText().find("桌"), std::string::npos);
  EXPECT_NE(ChatText().find("您的位置"), std::string::npos);
}

// Hours are not cut to two digits, while minutes and seconds are padded to two. A name's byte
// width is at most 16 and otherwise the 220 pixels left of 250 divided by the longest name,
// rounded down: 220 / 40 gives 5. A longest name of 0 gives the full 16 without a division.
TEST(MatchBarTextTest, TheClockShowsHoursPastNinetyNineAndLongNamesShrink) {
  EXPECT_NE(MatchClockText(100 * 3600 + 61, 0).find("100小时01分01秒"), std::string::npos);
  EXPECT_NE(MatchClockText(59, 3).find(" 03 "), std::string::npos);
  EXPECT_EQ(MatchNameByteWidth(250, 0), 16);
  EXPECT_EQ(MatchNameByteWidth(250, 13), 16);   // 208 <= 220
  EXPECT_EQ(MatchNameByteWidth(250, 14), 15);   // 224 > 220: 220 / 14
  EXPECT_EQ(MatchNameByteWidth(250, 40), 5);
}

// Only the month and the hour lose their leading zero. The day, minute and second keep theirs, so
// 5 March gives 2026305 and 7:03:09 gives 70309.
TEST(ScreenshotNameTest, DatePartsHaveNoLeadingZeros) {
  struct tm when{};
  when.tm_year = 2026 - 1900;
  // struct tm counts months from 0, so 2 is March, and its years from 1900.
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 3;
  when.tm_sec = 9;
  EXPECT_EQ(ScreenshotName("velt", 11, when), "velt_11_2026305_70309");
}

// The bar is two pixels narrower than the panel but has the same centre, 500 + 140 = 640, which
// leaves one pixel free on each side. The vertical centre is cut to a whole pixel: a height of 123
// gives 20 + 61.5, and so 81.
TEST_F(SubSystemTest, TheAdvertBarSpansThePanelLessTwoAtItsTop) {
  Build();
  CAdvertBar* pBar = m_pPanel->GetAdvertBar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_DOUBLE_EQ(pBar->GetWidth(), 280 - 2);
  EXPECT_DOUBLE_EQ(pBar->GetHeight(), m_pPanel->GetAdvertBarHeight());
  EXPECT_DOUBLE_EQ(pBar->GetX(), 500 + 280 / 2);
  EXPECT_DOUBLE_EQ(pBar->GetY(), static_cast<int>(20 + m_pPanel->GetAdvertBarHeight() / 2.0));
}

// The grid is as wide as the bar (278) until five hands need 110 + 6 x 70.
TEST_F(SubSystemTest, TheScoreGridIsDrawnAtStartUpAndOnAnEnterAndClearedOnALeaveOrANewTable) {
  // This is the 70 in 110 + 6 x 70 = 530, so the wide grid's expected width depends on it.
  m_pOwner->SetIntProperty(50010, 70);
  Build();
  CAdvertBar* pBar = m_pPanel->GetAdvertBar();
  const auto width = [&] { return pBar->GetScoreBoard()->GetBoardWidth(); };
  // Five hands in which seat 0 wins 3 and seat 2 loses 3, leaving seat 0 with a total of 15.
  const auto addHands = [&] {
    const int32_t changes[8] = {3, 0, -3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) m_app.AddScoreHistory(changes);
  };
  addHands();
  // Adding history does not redraw by itself; the grid keeps its old width until a notice or the
  // start-up asks for it.
  EXPECT_EQ(width(), 278);
  m_pPanel->OnStartupDone();
  EXPECT_EQ(width(), 530);

  // A copy, so that the leave notice works on this record and seat 2 still holds a player for the
  // enter notices below.
  USER_RECORD peer = *m_app.Player(2);
  const std::function<void()> clears[] = {[&] { m_pPanel->ShowLeaveNotice(&peer); },
                                          [&] { m_pPanel->ShowRandomTableNotice(); },
                                          [&] { m_pPanel->ShowMovedTableNotice(); }};
  for (const auto& clear : clears) {
    clear();
    EXPECT_EQ(m_app.GetScoreCount(), 0);
    EXPECT_EQ(m_app.GetScoreTotal(0), 0);
    EXPECT_EQ(width(), 278);
    // Fills the history and widens the grid again, so that the next way of clearing has something
    // to clear.
    addHands();
    m_pPanel->ShowEnterNotice(m_app.Player(2));
    EXPECT_EQ(width(), 530);
  }
}

}  // namespace
