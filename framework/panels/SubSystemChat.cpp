// The side panel's chat lines and notices, and the screenshot and advice
// buttons. Text from other players is escaped before it goes into markup,
// so it can plant no link, face or style; the server's own markup stays.
#include "framework/panels/SubSystem.h"

#include "engine/core/EngineFile.h"
#include "framework/app/AppUtil.h"
#include "framework/app/GameDataBase.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/Screenshot.h"
#include "framework/panels/AdvertBar.h"
#include "framework/panels/ChatTextView.h"
#include "framework/panels/MarkupEscape.h"
#include "framework/panels/SystemChatBox.h"
#include "framework/panels/SystemInputBar.h"
#include "framework/panels/SystemUserListBar.h"
#include "framework/panels/UserListBlock.h"
#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// AddOtherChat, AddChatText and ShowMemberAmuletNotice spell this same mark out in their own
// strings, so a change here has to be carried over to them by hand.
constexpr const char* MEMBER_MARK = "<m=kv蓝钻>";
constexpr const char* HIGHLIGHT_STYLE = "<c=255,e=b,s=240>";
constexpr int NOTICE_RED = 255;
constexpr int LOOKON_COLOR = 2906200;

// A record's text field, never read past its end.
std::string Colour(int nColour) { return "<c=" + std::to_string(nColour) + ">"; }

}  // namespace

// Finds how many bytes of GBK text fit in nMaxBytes without splitting a two-byte character. A lead
// byte and its follower are taken in one step of 2, so three such characters with a limit of 5
// give 4, not 5. A lead byte right before the terminator counts as 1, which keeps the walk from
// stepping over the zero. pszText must not be null.
size_t GbkCutLength(const char* pszText, size_t nMaxBytes) {
  size_t n = 0;
  while (pszText[n] != '\0') {
    const size_t nChar = platform::IsGbkLeadByte(static_cast<unsigned char>(pszText[n])) && pszText[n + 1] != '\0' ? 2 : 1;
    if (n + nChar > nMaxBytes) break;
    n += nChar;
  }
  return n;
}

// Month and day are packed into one number, and so are hour, minute and second, without leading
// zeros. App "game", user 12, 7 March 2024 at 09:05:02 gives "game_12_2024307_90502". The name is
// no finer than a second, so two shots of one user within the same second share it.
std::string ScreenshotName(const char* pszApp, int32_t nUserId, const struct tm& when) {
  char szName[256];
  std::snprintf(szName, sizeof szName, "%s_%d_%d%d_%d", pszApp, static_cast<int>(nUserId), when.tm_year + 1900,
                (when.tm_mon + 1) * 100 + when.tm_mday, when.tm_hour * 10000 + when.tm_min * 100 + when.tm_sec);
  return szName;
}

// Null while there is no chat box or the box has no view yet, so callers test the result before
// they use it.
CChatTextView* CSubSystem::ChatView() {
  CSystemChatBox* pBox = GetChatBox();
  return pBox != nullptr ? pBox->GetView() : nullptr;
}

void CSubSystem::ClearChat() {
  if (CChatTextView* pView = ChatView()) pView->ClearText();
}

// Goes through AddLinkedText, so links in pszMarkup work even where the view has them switched
// off. The text is passed on as markup, unescaped: a caller that builds a player's name into it
// has to escape the name first.
void CSubSystem::AddNoticeText(const char* pszMarkup) {
  if (CSystemChatBox* pBox = GetChatBox(); pBox != nullptr && pszMarkup != nullptr) pBox->AddLinkedText(pszMarkup);
}

// Inserts the text or sends it as chat. With bToInputBox set it goes into the input bar. Otherwise
// it is sent at once, but only if the bar is empty: when the player has already typed something,
// the text joins that draft instead, because AddMyChat clears the input and the draft would be
// lost. Without an input bar nothing happens in either case.
void CSubSystem::SendInputText(const char* pszText, int, BOOL bToInputBox) {
  if (pszText == nullptr) return;
  CSystemInputBar* pBar = GetInputBar();
  if (bToInputBox) {
    if (pBar != nullptr) pBar->InsertText(pszText);
    return;
  }
  if (pBar == nullptr) return;
  if (pBar->HasInputText()) {
    pBar->InsertText(pszText);
  } else if (GetChatBox() != nullptr) {
    AddMyChat(pszText);
  }
}

// Cuts, checks and sends the player's own line. Text that is empty after the cut drops out first,
// so it neither starts the flood interval nor clears the input. With a server the line is not
// shown here; in local mode it is also written to the chat box.
void CSubSystem::AddMyChat(const char* pszText) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pszText == nullptr) return;
  const int32_t nMe = pApp->GetMyUserId();
  const bool bMember = pApp->IsUserFlag0(nMe);
  // The zero fill supplies the terminator, since memcpy copies just the kept bytes. Both byte
  // limits must therefore stay below 256.
  char szLine[256] = {};
  const size_t nKeep = GbkCutLength(pszText, bMember ? CHAT_MAX_BYTES_MEMBER : CHAT_MAX_BYTES);
  std::memcpy(szLine, pszText, nKeep);
  if (szLine[0] == '\0') return;
  const bool bHighlighted = pApp->IsUserFlag12(nMe);
  if (!bHighlighted && !pApp->IsLocalMode()) {
    const DWORD dwNow = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to zero. A refused line
    // returns before the time is stored and before the input is cleared, so the player keeps the
    // text, and repeated attempts do not prolong the wait.
    if (dwNow - m_dwLastChatTime < CHAT_FLOOD_MS) return;
    m_dwLastChatTime = dwNow;
  }
  if (CSystemInputBar* pBar = GetInputBar()) pBar->ClearInput();
  // Comes after the input is cleared: a line for which this returns nonzero is gone from the bar
  // and is neither sent nor shown.
  if (pApp->GetReserved62(szLine) != 0) return;
  if (CGameConnection* pConnection = pApp->GetConnection()) pConnection->SendChat(szLine);
  if (!pApp->IsLocalMode()) return;
  // No server answers in local mode: the line shows at once.
  CSystemChatBox* pBox = GetChatBox();
  if (pBox == nullptr) return;
  const int nMine = GetIntProperty(PROP_MY_CHAT_COLOR);
  // Two styles are opened, one for the speaker part and one for the text, and the two closing
  // marks at the end answer them. The typed text alone is escaped; the rest is markup built here.
  const std::string strLine = std::string(bMember ? MEMBER_MARK : " ") + Colour(nMine) + "我说: " +
                              (bHighlighted ? HIGHLIGHT_STYLE : Colour(nMine)) + EscapeChatText(szLine) + "<><>\r\n";
  pBox->AddText(strLine.c_str());
}

// Formats a relayed line and appends it straight to the view, so the style reset and the scrolling
// of CSystemChatBox::AddText do not take place. The name and the message each get their own
// colour, except that IsUserFlag12 users have the highlight style for the message. Name and text
// pass through different escape functions, so keep each with its own part.
void CSubSystem::AddOtherChat(const RELAYED_CHAT* pChat) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CChatTextView* pView = ChatView();
  if (pApp == nullptr || pChat == nullptr || pView == nullptr) return;
  const std::string strPrefix = std::string(pApp->IsUserFlag0(pChat->nUserID) ? " <m=kv蓝钻>" : " ") +
                                Colour(GetIntProperty(PROP_CHAT_NAME_COLOR));
  const std::string strColour =
      pApp->IsUserFlag12(pChat->nUserID) ? HIGHLIGHT_STYLE : Colour(GetIntProperty(PROP_CHAT_TEXT_COLOR));
  const std::string strLine = strPrefix + EscapeMarkup(pApp->GetUserName(pChat->nUserID)) + "说: " + strColour +
                              EscapeChatText(FieldText(pChat->szText)) + "\n";
  pView->AppendText(strLine.c_str());
}

// Shows a chat record according to its kind. CHAT_KIND_MARKUP text is appended as it came, with
// its tags live, so that kind must be kept for text the server wrote itself. CHAT_KIND_USER text
// is escaped and given a speaker, and other kinds are dropped.
void CSubSystem::AddChatText(const CHAT_RECORD* pChat) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CChatTextView* pView = ChatView();
  if (pApp == nullptr || pChat == nullptr || pView == nullptr) return;
  if (pChat->nKind == CHAT_KIND_MARKUP) {
    pView->AppendText(FieldText(pChat->szText).c_str());
    return;
  }
  if (pChat->nKind != CHAT_KIND_USER) return;
  const std::string strName = pApp->GetUserName(pChat->nUserID);
  // A user whose name is not known gets no line at all, rather than one without a speaker.
  if (strName.empty()) return;
  const std::string strPrefix = pApp->IsUserFlag0(pChat->nUserID) ? " <m=kv蓝钻>" : " ";
  // Without the highlight no new colour is opened, so the message runs on in the colour of the
  // name before it.
  const std::string strColour = pApp->IsUserFlag12(pChat->nUserID) ? HIGHLIGHT_STYLE : "";
  const std::string strText = EscapeChatText(FieldText(pChat->szText));
  std::string strLine;
  if (pChat->nUserID == pApp->GetMyUserId()) {
    strLine = strPrefix + Colour(GetIntProperty(PROP_MY_CHAT_COLOR)) + "我说: " + strColour + strText;
  } else {
    strLine = strPrefix + Colour(GetIntProperty(PROP_CHAT_NAME_COLOR)) + EscapeMarkup(strName) + "说: " + strColour +
              strText;
  }
  pView->AppendText(strLine.c_str());
}

// --- Player notices ---

void CSubSystem::ShowTableNotice(const USER_RECORD& user, const char* pszVerb) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const std::string strName = EscapeMarkup(pApp->GetUserDisplayName(user.nUserID));
  char szLine[256];
  if (ShortNotices()) {
    std::snprintf(szLine, sizeof szLine, " <c=%d>%s%s \r\n", NOTICE_RED, strName.c_str(), pszVerb);
  } else {
    std::snprintf(szLine, sizeof szLine, " <c=%d>%s%s第%d桌 \r\n", NOTICE_RED, strName.c_str(), pszVerb,
                  static_cast<int>(user.nTableNO) + 1);
  }
  pApp->AddChatNotice(szLine);
}

void CSubSystem::ShowEnterNotice(USER_RECORD* pUser) {
  if (pUser == nullptr) return;
  ShowTableNotice(*pUser, "进入");
  if (CAdvertBar* pBar = GetAdvertBar()) pBar->RefreshScores();
}

// Clears the app's scores before the bar refreshes; the other way round the bar would refresh
// while the old scores were still there. Both objects must exist, or neither step runs.
void CSubSystem::ClearScores() {
  CAdvertBar* pBar = GetAdvertBar();
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pBar == nullptr || pApp == nullptr) return;
  pApp->ClearScores();
  pBar->RefreshScores();
}

// The notice has to come first, because it reads the user id and table number from the record. The
// record is then reset in place, so the caller's pUser is blank on return and must not be used for
// the player's data any more.
void CSubSystem::ShowLeaveNotice(USER_RECORD* pUser) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pUser == nullptr) return;
  ShowTableNotice(*pUser, "离开");
  *pUser = USER_RECORD{};
  ClearScores();
}

// Onlookers with IsUserFlag12 come in unannounced, and ShowLookOnLeaveNotice keeps silent about
// them too.
void CSubSystem::ShowLookOnNotice(USER_RECORD* pUser) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pUser == nullptr || pApp->IsUserFlag12(pUser->nUserID)) return;
  char szLine[256];
  std::snprintf(szLine, sizeof szLine, " <c=%d>%s进入旁观 \r\n", LOOKON_COLOR,
                EscapeMarkup(pApp->GetUserDisplayName(pUser->nUserID)).c_str());
  pApp->AddChatNotice(szLine);
}

void CSubSystem::ShowLookOnLeaveNotice(USER_RECORD* pUser) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pUser == nullptr) return;
  if (!pApp->IsUserFlag12(pUser->nUserID)) {
    char szLine[256];
    std::snprintf(szLine, sizeof szLine, " <c=%d>%s退出旁观 \r\n", LOOKON_COLOR,
                  EscapeMarkup(pApp->GetUserDisplayName(pUser->nUserID)).c_str());
    pApp->AddChatNotice(szLine);
  }
  // Outside the flag test on purpose of order: the permit is removed for unannounced onlookers as
  // well.
  if (CSystemUserListBar* pBar = GetUserListBar()) {
    if (CUserListBlock* pBlock = pBar->GetUserListBlock()) pBlock->RemoveLookCardPermit(*pUser);
  }
}

// Tells the player about the new table and then clears the scores, as ShowMovedTableNotice does,
// since both start the player at another table. The table number comes from the app, so it must
// already be the new one when this is called.
void CSubSystem::ShowRandomTableNotice() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  char szLine[160];
  if (ShortNotices()) {
    std::snprintf(szLine, sizeof szLine, " <c=255>随机分桌成功，游戏开始\r\n");
  } else {
    std::snprintf(szLine, sizeof szLine, " <c=255>您已经被随机分配到第%d桌\r\n", static_cast<int>(pApp->GetTableNo()) + 1);
  }
  pApp->AddChatNotice(szLine);
  ClearScores();
}

void CSubSystem::ShowMovedTableNotice() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  char szLine[160];
  std::snprintf(szLine, sizeof szLine, " <c=255>您已经被换到第%d桌\r\n", static_cast<int>(pApp->GetTableNo()) + 1);
  pApp->AddChatNotice(szLine);
  ClearScores();
}

// --- Silver, lottery, system ---

void CSubSystem::ShowSafeBoxNotice(const SILVER_NOTICE* pNotice) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || pNotice == nullptr) return;
  const std::string strName = EscapeMarkup(pApp->GetUserName(pNotice->nUserID));
  const char* pszName = strName.c_str();
  const int nAmount = pNotice->nAmount, nSilver = pNotice->nSilver;
  char szLine[512] = {};
  switch (pNotice->nKind) {
    case 1:
      std::snprintf(szLine, sizeof szLine,
                    " <z=kv系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n", pszName,
                    nAmount, nSilver);
      break;
    case 2:
      std::snprintf(szLine, sizeof szLine,
                    " <z=kv系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n", pszName,
                    nAmount, nSilver);
      break;
    // This kind shows nAmount alone; the silver now held is not part of its text.
    case 3:
      std::snprintf(szLine, sizeof szLine, " <z=kv系统通知> <c=255>%s<>领取了低保到%s, 共<c=255>%d<>两银子 \r\n",
                    pszName, "游戏", nAmount);
      break;
    case 4:
      std::snprintf(szLine, sizeof szLine,
                    " <z=kv系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n",
                    pszName, nAmount, nSilver);
      break;
    default: break;
  }
  if (szLine[0] != '\0') pApp->AddChatNotice(szLine);
  CGameDataBase* pData = pApp->GetGameData();
  // The base silver is mentioned when it is positive and differs from the game data: 200 against a
  // stored 100 adds the line, 100 against 100 does not. With no game data there is nothing to
  // compare, so any positive value is shown.
  if (pNotice->nBaseSilver > 0 && (pData == nullptr || pNotice->nBaseSilver != pData->GetBaseSilver())) {
    std::snprintf(szLine, sizeof szLine, " <z=kv系统通知> 当前基础银为<c=255>%d<>两 \r\n",
                  static_cast<int>(pNotice->nBaseSilver));
    pApp->AddChatNotice(szLine);
  }
}

namespace {

// Text sent with the record replaces the counters altogether; the line of raw numbers appears just
// when that text is empty. Both lottery state records end here, which keeps their output alike
// although their types differ.
void LotteryCounters(CGameWinApp* pApp, int nNoticeId, int nLeft, int nPlayed, int nPerDraw, int nMost, int nUsed,
                     const std::string& strText) {
  if (!strText.empty()) {
    pApp->AddChatNotice(strText.c_str());
    return;
  }
  char szLine[256];
  std::snprintf(szLine, sizeof szLine, "myID=%d, ntfID=%d, \r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n",
                static_cast<int>(pApp->GetMyUserId()), nNoticeId, nLeft, nPlayed, nPerDraw, nMost, nUsed);
  pApp->AddChatNotice(szLine);
}

}  // namespace

void CSubSystem::ShowLotteryState(const LOTTERY_STATE* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || p == nullptr) return;
  LotteryCounters(pApp, p->nNoticeId, p->nDrawsLeft, p->nHandsPlayed, p->nHandsPerDraw, p->nMostDraws, p->nDrawsUsed,
                  FieldText(p->szText));
}

void CSubSystem::ShowLotteryState2(const LOTTERY_STATE2* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || p == nullptr) return;
  LotteryCounters(pApp, p->nNoticeId, p->nDrawsLeft, p->nHandsPlayed, p->nHandsPerDraw, p->nMostDraws, p->nDrawsUsed,
                  FieldText(p->szText));
}

// Picks one of three forms. A negative result, or a result and prize that are both 0, shows the
// prize text alone as a message. Otherwise it is a win: without a code the prize number follows
// the text directly, so text "silver" and prize 50 read "silver50"; with a code the code is shown
// and the number is not. A result of 0 with a nonzero prize therefore still counts as a win.
void CSubSystem::ShowLotteryResult(const LOTTERY_RESULT* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || p == nullptr) return;
  const std::string strPrize = FieldText(p->szPrizeText), strCode = FieldText(p->szPrizeCode);
  char szLine[512];
  if (p->nResult < 0 || (p->nResult == 0 && p->nPrize == 0)) {
    std::snprintf(szLine, sizeof szLine, " <z=kv系统通知> %s\r\n", strPrize.c_str());
  } else if (strCode.empty()) {
    std::snprintf(szLine, sizeof szLine,
                  "抽中%s%d\r\n剩余次数：%d, 已玩局数:%d, 多少局一抽=%d, 最大次数=%d, 已使用=%d\r\n", strPrize.c_str(),
                  static_cast<int>(p->nPrize), static_cast<int>(p->nDrawsLeft), static_cast<int>(p->nHandsPlayed),
                  static_cast<int>(p->nHandsPerDraw), static_cast<int>(p->nMostDraws), static_cast<int>(p->nDrawsUsed));
  } else {
    std::snprintf(szLine, sizeof szLine,
                  "抽中%s, 代号%s\r\n剩余次数：%d, 已玩局数:%d, 多少局一抽=%d, 最大次数=%d, 已使用=%d\r\n",
                  strPrize.c_str(), strCode.c_str(), static_cast<int>(p->nDrawsLeft), static_cast<int>(p->nHandsPlayed),
                  static_cast<int>(p->nHandsPerDraw), static_cast<int>(p->nMostDraws), static_cast<int>(p->nDrawsUsed));
  }
  pApp->AddChatNotice(szLine);
}

// Sender and message are both escaped, unlike the text of ShowSystemNotice, which goes in as live
// markup. Kinds other than 1 are ignored.
void CSubSystem::ShowLotteryBroadcast(const LOTTERY_BROADCAST* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || p == nullptr || p->nKind != 1) return;
  char szLine[512];
  std::snprintf(szLine, sizeof szLine, " <z=kv系统通知> 收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n",
                EscapeMarkup(FieldText(p->szSender)).c_str(), EscapeMarkup(FieldText(p->szMessage)).c_str());
  pApp->AddChatNotice(szLine);
}

void CSubSystem::ShowSystemNotice(const SYSTEM_NOTICE* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr || p == nullptr) return;
  const std::string strLine = " <z=kv系统通知> " + FieldText(p->szText) + "\r\n";
  pApp->AddChatNotice(strLine.c_str());
}

// Writes one line for each chair whose user has IsUserFlag0 and got points back, provided bit 0 of
// dwFlags is set.
void CSubSystem::ShowMemberAmuletNotice(const MEMBER_AMULET* p) {
  CGameWinApp* pApp = CGameWinApp::Get();
  CSystemChatBox* pBox = GetChatBox();
  if (pApp == nullptr || p == nullptr || (p->dwFlags & 0x1) == 0 || pBox == nullptr) return;
  const int nName = GetIntProperty(PROP_CHAT_NAME_COLOR);
  // The cap keeps the index into nUserID and nPoints between 0 and 7, whatever chair count the app
  // reports.
  const int nChairs = std::min(pApp->GetChairCount(), 8);
  for (int i = 0; i < nChairs; ++i) {
    if (!pApp->IsUserFlag0(p->nUserID[i]) || p->nPoints[i] <= 0) continue;
    char szLine[256];
    std::snprintf(szLine, sizeof szLine, " <m=kv蓝钻><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n",
                  nName, EscapeMarkup(pApp->GetUserName(p->nUserID[i])).c_str(), nName, NOTICE_RED,
                  static_cast<int>(p->nPoints[i]));
    pBox->AddText(szLine);
  }
}

// --- Buttons ---

void CSubSystem::SaveScreenshot() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  const std::time_t now = std::time(nullptr);
  struct tm when{};
  localtime_r(&now, &when);
  const std::string strFolder = pApp->GetExeDir() + "temp\\";
  CreateDirTree(strFolder.c_str(), TRUE);
  const std::string strPath = strFolder + ScreenshotName(pApp->GetAppName(), pApp->GetMyUserId(), when) + ".jpg";
  SaveDesktopJpeg(strPath.c_str(), 75);
  const std::string strLine =
      " <z=kv系统通知><c=255> 游戏截图已保存到<url_text=" + strFolder + ",临时目录><c=255>\r\n";
  pApp->AddChatNotice(strLine.c_str());
}

// An AdviceHost entry in the game's ini file wins over the host from the room data. The app is
// used without a test, so callers must make sure it exists, as OpenAdvicePage does.
std::string CSubSystem::AdviceUrl() {
  CGameWinApp* pApp = CGameWinApp::Get();
  char szHost[256] = {};
  GetPrivateProfileString("ADVERT", "AdviceHost", "", szHost, sizeof szHost, pApp->GetGameIniPath().c_str());
  std::string strHost = szHost;
  if (strHost.empty()) {
    const ROOM_INFO& room = pApp->Hall().Room();
    strHost = FieldText(room.szAdvertHost);
  }
  return "http://" + strHost + "/advice.aspx?gameid=" + std::to_string(pApp->GetGameId());
}

void CSubSystem::OpenAdvicePage() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp == nullptr) return;
  CGameFrameWnd* pWnd = pApp->GetFrameWnd();
  // Without a frame window the page is still requested, with 0 as the window handle.
  pApp->HallLink().OpenUrlInHall(pWnd != nullptr ? pWnd->GetSafeHwnd() : 0, AdviceUrl().c_str(), 1);
}
