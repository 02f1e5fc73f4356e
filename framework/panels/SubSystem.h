// CSubSystem: the side panel of the table, the scene object "SubSystem". It
// creates the system bars (the match list bar in a match; otherwise the
// user list bar under its framed background; in both the chat box and the
// input bar with its system buttons), stacks them down its rectangle on
// every layout, fills them when the start-up is done, and is the one
// receiver of the framework's chat and notice events. The bars are found
// by their names; the panel keeps no pointers to them. The game derives its
// own panel from it and may replace the layout and the quick phrases. UI
// thread only.
#pragma once

#include "engine/core/RectObject.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/HallRecords.h"
#include "platform/WebView.h"

#include <string>

class CAdvertBar;
class CBoardObject;
class CSystemChatBox;
class CSystemInputBar;
class CSystemMatchListBar;
class CSystemOperateBar;
class CSystemUserListBar;
class CChatTextView;

// Engine int properties the card-game layer sets: the chat's colours.
inline constexpr int PROP_MY_CHAT_COLOR = 50013;
inline constexpr int PROP_CHAT_NAME_COLOR = 50014;
inline constexpr int PROP_CHAT_TEXT_COLOR = 50015;

// The system buttons' events.
inline constexpr int SS_EV_CLEAR_CHAT = 19840395;
inline constexpr int SS_EV_FACE_BUTTON = 19840396;
inline constexpr int SS_EV_SCREENSHOT = 19840397;
inline constexpr int SS_EV_ADVICE = 19840398;
inline constexpr int SS_EV_SAFE_BOX = 19840399;
inline constexpr int SS_EV_USER_DETAIL = 19840401;
// Framework events the panel answers besides those of the frame and the
// push sink.
inline constexpr int SS_EV_LOOKON_ENTER = 80000015;
inline constexpr int SS_EV_MATCH_CLOCK_START = 80000025;
inline constexpr int SS_EV_RESERVED30 = 80000030;
inline constexpr int SS_EV_PICKED_TEXT = 80000072;
inline constexpr int SS_EV_PICKED_TEXT_TO_INPUT = 80000073;
inline constexpr int SS_EV_SEND_BUTTON = 80000074;
inline constexpr int SS_EV_INPUT_SUBMIT = 80000075;
inline constexpr int SS_EV_QUICK_CHAT_BUTTON = 80000076;
inline constexpr int SS_EV_QUICK_CHAT_PHRASE = 80000077;
inline constexpr int SS_EV_CLEAR_CHAT_BOX = 80000082;

// My own chat: bytes kept (members more), and the least time between lines.
inline constexpr size_t CHAT_MAX_BYTES = 60;
inline constexpr size_t CHAT_MAX_BYTES_MEMBER = 250;
inline constexpr unsigned CHAT_FLOOD_MS = 2000;

// A chat line relayed by the server to the table: the chat request as it
// was sent (sender first, the text at 48).
struct RELAYED_CHAT {
  int32_t nUserID;
  BYTE reserved4[44];
  char szText[80];
};
static_assert(sizeof(RELAYED_CHAT) == CHAT_LINE_SIZE && offsetof(RELAYED_CHAT, szText) == 48);

// A chat record: kind 2 server markup, kind 8 a user's chat line.
struct CHAT_RECORD {
  int32_t nUserID;
  BYTE reserved4[4];
  int32_t nKind;
  BYTE reserved12[24];
  char szText[256];
};
static_assert(sizeof(CHAT_RECORD) == CHAT2_SIZE && offsetof(CHAT_RECORD, nKind) == 8 &&
              offsetof(CHAT_RECORD, szText) == 36);
inline constexpr int CHAT_KIND_MARKUP = 2;
inline constexpr int CHAT_KIND_USER = 8;

// Silver moved for a user: 1 taken from the safe box, 2 saved into it, 3
// relief silver, 4 a silver award.
struct SILVER_NOTICE {
  int32_t nUserID;
  BYTE reserved4[4];
  int32_t nKind;
  int32_t nAmount;
  int32_t nSilver;
  int32_t nBaseSilver;
};
static_assert(sizeof(SILVER_NOTICE) == 24);

struct LOTTERY_STATE {
  int32_t nNoticeId;
  int32_t nDrawsLeft;
  int32_t nHandsPlayed;
  int32_t nHandsPerDraw;
  int32_t nMostDraws;
  int32_t nDrawsUsed;
  BYTE reserved24[16];
  char szText[256];
};
static_assert(sizeof(LOTTERY_STATE) == LOTTERY_STATE_SIZE && offsetof(LOTTERY_STATE, szText) == 40);

struct LOTTERY_STATE2 {
  int32_t nNoticeId;
  int32_t nMostDraws;
  int32_t nHandsPerDraw;
  int32_t nDrawsLeft;
  int32_t nHandsPlayed;
  int32_t nDrawsUsed;
  char szText[256];
};
static_assert(sizeof(LOTTERY_STATE2) == LOTTERY_STATE2_SIZE && offsetof(LOTTERY_STATE2, szText) == 24);

struct LOTTERY_RESULT {
  BYTE reserved0[4];
  int32_t nResult;
  int32_t nPrize;
  int32_t nDrawsLeft;
  int32_t nDrawsUsed;
  int32_t nHandsPlayed;
  int32_t nHandsPerDraw;
  int32_t nMostDraws;
  char szPrizeText[16];
  char szPrizeCode[32];
};
static_assert(sizeof(LOTTERY_RESULT) == LOTTERY_RESULT_SIZE && offsetof(LOTTERY_RESULT, szPrizeText) == 32 &&
              offsetof(LOTTERY_RESULT, szPrizeCode) == 48);

struct LOTTERY_BROADCAST {
  BYTE reserved0[16];
  int32_t nKind;
  char szSender[32];
  char szMessage[256];
};
static_assert(sizeof(LOTTERY_BROADCAST) == LOTTERY_BROADCAST_SIZE && offsetof(LOTTERY_BROADCAST, szSender) == 20 &&
              offsetof(LOTTERY_BROADCAST, szMessage) == 52);

struct SYSTEM_NOTICE {
  BYTE reserved0[16];
  char szText[256];
};
static_assert(sizeof(SYSTEM_NOTICE) == SYSTEM_NOTICE_SIZE);

// The member amulet: flag bit 0x1 shows it; user ids and points by chair.
struct MEMBER_AMULET {
  DWORD dwFlags;
  int32_t nUserID[8];
  int32_t nPoints[8];
};
static_assert(sizeof(MEMBER_AMULET) == MEMBER_AMULET_SIZE && offsetof(MEMBER_AMULET, nPoints) == 36);

// The first cut of GBK text within nMaxBytes that splits no character.
size_t GbkCutLength(const char* pszText, size_t nMaxBytes);
// "%s_%d_%d%d_%d": application, user, year, month x 100 + day and hour x
// 10000 + minute x 100 + second.
std::string ScreenshotName(const char* pszApp, int32_t nUserId, const struct tm& when);

class CSubSystem : public CRectObject {
 public:
  CSubSystem() = default;
  ~CSubSystem() override = default;

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;
  void OnLayout() override;
  void OnStartupDone() override;

  virtual void OnReserved158() {}
  virtual void UpdateMatchListBar();
  virtual void ClearChat();
  virtual void SaveScreenshot();
  virtual void OpenAdvicePage();
  virtual void ToggleFacePanel();
  virtual void SendInputText(const char* pszText, int nParam, BOOL bToInputBox);
  virtual void AddMyChat(const char* pszText);
  virtual void AddOtherChat(const RELAYED_CHAT* pChat);
  virtual void AddChatText(const CHAT_RECORD* pChat);
  virtual void AddNoticeText(const char* pszMarkup);
  virtual void OnReserved169() {}
  // The advert bar with the page engine given to SetBrowserFactory.
  virtual void CreateAdvertBar();
  virtual void CreateOperateBar();
  virtual void CreateUserListBar();
  virtual void CreateMatchListBar();
  virtual void CreateChatBox();
  virtual void CreateInputBar();
  virtual int GetAdvertBarHeight();
  virtual int GetOperateBarHeight();
  virtual int GetMatchListBarHeight();
  virtual int GetUserListBarHeight();
  virtual int GetUserListRowHeight();
  virtual int GetChatBoxHeight();
  virtual int GetInputBarHeight();
  virtual void GetQuickChatPhrases();
  // The input bar's quick-silver menu: opened (or closed) by the safe-box
  // button with the presets read anew, and built from the presets.
  virtual void ShowQuickSilverMenu();
  virtual void RebuildQuickSilverMenu();
  virtual void ShowMemberAmuletNotice(const MEMBER_AMULET* pAmulet);
  virtual void OnReserved187(void*) {}
  virtual void ShowEnterNotice(USER_RECORD* pUser);
  virtual void ShowLeaveNotice(USER_RECORD* pUser);
  virtual void ShowLookOnNotice(USER_RECORD* pUser);
  virtual void ShowLookOnLeaveNotice(USER_RECORD* pUser);
  virtual void ShowRandomTableNotice();
  virtual void ShowMovedTableNotice();
  virtual void ShowSafeBoxNotice(const SILVER_NOTICE* pNotice);
  virtual void ShowLotteryState(const LOTTERY_STATE* pState);
  virtual void ShowLotteryState2(const LOTTERY_STATE2* pState);
  virtual void ShowLotteryResult(const LOTTERY_RESULT* pResult);
  virtual void ShowLotteryBroadcast(const LOTTERY_BROADCAST* pBroadcast);
  virtual void ShowSystemNotice(const SYSTEM_NOTICE* pNotice);

  // The advert bar's page engine (a program that shows pages names its
  // own); set before the panel joins the scene. None: no page is shown.
  void SetBrowserFactory(WEB_VIEW_FACTORY pfnFactory) { m_pfnBrowserFactory = pfnFactory; }

  CAdvertBar* GetAdvertBar();
  CSystemChatBox* GetChatBox();
  CSystemInputBar* GetInputBar();
  CSystemUserListBar* GetUserListBar();
  CSystemMatchListBar* GetMatchListBar();
  CSystemOperateBar* GetOperateBar();
  CBoardObject* GetBackground() { return m_pBackground; }
  DWORD GetLastChatTime() const { return m_dwLastChatTime; }

 protected:
  // The advice page's address for the game; its host is the setting
  // "AdviceHost" of the game's ini file.
  virtual std::string AdviceUrl();

 private:
  // The short form of the player notices: table numbers hidden from me.
  bool ShortNotices();
  // "<name><verb>" and, unless short, the user's table number.
  void ShowTableNotice(const USER_RECORD& user, const char* pszVerb);
  // The chat box's text view, or null.
  CChatTextView* ChatView();
  void LayoutUserListBar(int nWidth, int nTop, int nCentreX, int nAdvert, int nOperate);
  void AddButton(const char* pszImage, int nCode, const char* pszName, const char* pszTip);

  // The room's table changed hands: the scores start again.
  void ClearScores();

  DWORD m_dwLastChatTime = 0;
  CBoardObject* m_pBackground = nullptr;
  WEB_VIEW_FACTORY m_pfnBrowserFactory = nullptr;
};
