// The framework's sink for the server's pushes. The frame window hands each
// push (id, data, length) to DispatchNotify on the UI thread under the
// engine lock, then calls RememberNotify; the fault report reads the last
// push from the four members. DispatchNotify maps each push id it knows to
// one virtual handler; the card-game layer's and the game's sinks derive
// from it, take their own ids first and pass the rest on.
//
// Every handler checks each count, chair and text it reads against the
// push's length before use; a push too short for what its handler reads is
// ignored. Texts are read only inside the record. The sink never frees a
// record: the frame window does after the dispatch.
#pragma once

#include "net/GameConnection.h"  // RC_TEXT_REPLY
#include "platform/WinTypes.h"

#include <cstddef>

class CGameWinApp;

// Push ids (GN_), and the requests whose relayed push shares their number;
// the system notice comes as RC_TEXT_REPLY.
inline constexpr int32_t GR_CALL_PLAYER = 201200;
inline constexpr int32_t GR_CHAT_MESSAGE = 201210;
inline constexpr int32_t GR_EXIT_REQUEST = 201212;
inline constexpr int32_t GR_EXIT_REPLY = 201213;
inline constexpr int32_t GN_ADVERT = 211400;
inline constexpr int32_t GN_USERS_UPDATE = 211030;
inline constexpr int32_t GN_CLOSE_CONNECTION = 211000;
inline constexpr int32_t GN_HALL_NOTICE = 211025;
inline constexpr int32_t GN_LOOKON_LEAVE = 211020;
inline constexpr int32_t GN_END_UNSEATED = 211120;
inline constexpr int32_t GN_END_NO_SILVER = 211110;
inline constexpr int32_t GN_END_LOW_SCORE = 211130;
inline constexpr int32_t GN_END_HIGH_SCORE = 211132;
inline constexpr int32_t GN_END_PLAYER_ROUNDS = 211134;
inline constexpr int32_t GN_END_TABLE_ROUNDS = 211136;
inline constexpr int32_t GN_END_TIME_LIMIT = 211137;
inline constexpr int32_t GN_END_TEXT = 211138;
inline constexpr int32_t GN_CHAT2 = 211200;
inline constexpr int32_t GN_VIEW_SCORE = 211410;
inline constexpr int32_t GN_IDLE_ROUNDS = 211800;
inline constexpr int32_t GN_MEMBER_AMULET = 211900;
inline constexpr int32_t GN_PLAYER_NAMES = 211910;
inline constexpr int32_t GN_QR_TEXT = 211920;
inline constexpr int32_t GN_PLAYER_ENTER = 211011;
inline constexpr int32_t GN_PLAYER_LEAVE = 211010;
inline constexpr int32_t GN_RANDOM_SEAT = 211028;
inline constexpr int32_t GN_MATCH_WASHOUT = 211150;
inline constexpr int32_t GN_MATCH_SCORES = 211170;
inline constexpr int32_t GN_SERVER_MESSAGEBOX = 210530;
inline constexpr int32_t GN_MATCH_BEGIN = 211199;
inline constexpr int32_t GN_MATCH_TABLES_LEFT = 211220;
inline constexpr int32_t GN_USER_DETAIL = 211241;
inline constexpr int32_t GN_MATCH_STATE = 211190;
inline constexpr int32_t GN_MATCH_RESULT = 211191;
inline constexpr int32_t GN_MATCH_OUT_FULL = 211210;
inline constexpr int32_t GN_GAME_TIMEOUT = 211230;
inline constexpr int32_t GN_MATCH_CANCELLED = 211201;
inline constexpr int32_t GN_MATCH_RESERVED = 211202;
inline constexpr int32_t GN_MATCH_SIGNUP_OK = 211203;
inline constexpr int32_t GN_MATCH_QUIT_OK = 211204;
inline constexpr int32_t GN_MATCH_SIGNUP_FAILED = 211205;
inline constexpr int32_t GN_MATCH_QUIT_FAILED = 211206;
inline constexpr int32_t GN_MATCH_LIST = 211242;
inline constexpr int32_t GN_MATCH_BOARD_TEXT = 211243;
inline constexpr int32_t GN_PLAYER_SILVER = 211510;
inline constexpr int32_t GN_CHAIR_VALUE = 211600;
inline constexpr int32_t GN_TABLE_CHANGED = 211700;
inline constexpr int32_t GN_USER_VALUE = 211430;
inline constexpr int32_t GN_USER_FLAG = 211440;
inline constexpr int32_t GN_LOTTERY_STATE = 214100;
inline constexpr int32_t GN_LOTTERY_STATE2 = 214101;
inline constexpr int32_t GN_LOTTERY_RESULT = 214102;
inline constexpr int32_t GN_LOTTERY_BROADCAST = 214103;

// Framework events that pushes become (CTRL_NOTIFY_CODE values).
inline constexpr int32_t EV_MATCH_OVER = 80000026;
inline constexpr int32_t EV_MATCH_LIST = 80000028;
inline constexpr int32_t EV_CHAT_LINE = 80000058;
inline constexpr int32_t EV_CHAT_LINE2 = 80000059;
// The whole records the SubSystem and MainGame read from these pushes; a
// shorter push reaches them filled up with zeros.
inline constexpr size_t CHAT_LINE_SIZE = 128;
inline constexpr size_t CHAT2_SIZE = 292;
inline constexpr size_t MEMBER_AMULET_SIZE = 68;
inline constexpr size_t LOTTERY_STATE_SIZE = 296;
inline constexpr size_t LOTTERY_STATE2_SIZE = 280;
inline constexpr size_t LOTTERY_RESULT_SIZE = 80;
inline constexpr size_t LOTTERY_BROADCAST_SIZE = 308;
inline constexpr size_t SYSTEM_NOTICE_SIZE = 272;
inline constexpr int32_t EV_ADVERT_TEXT = 80000060;
inline constexpr int32_t EV_MEMBER_AMULET = 80000061;
inline constexpr int32_t EV_QR_TEXT = 80000063;
inline constexpr int32_t EV_USER_VALUE = 80000064;
inline constexpr int32_t EV_USER_FLAG = 80000065;
inline constexpr int32_t EV_LOTTERY_STATE = 80000066;
inline constexpr int32_t EV_LOTTERY_STATE2 = 80000067;
inline constexpr int32_t EV_LOTTERY_RESULT = 80000068;
inline constexpr int32_t EV_LOTTERY_BROADCAST = 80000069;
inline constexpr int32_t EV_SYSTEM_NOTICE = 80000070;

// A push as a handler sees it: the record and its length.
struct NOTIFY_DATA {
  const BYTE* pData;
  size_t cbData;
};

class CGameNotifyBase {
 public:
  explicit CGameNotifyBase(CGameWinApp& app) : m_app(app) {}
  virtual ~CGameNotifyBase() = default;
  CGameNotifyBase(const CGameNotifyBase&) = delete;
  CGameNotifyBase& operator=(const CGameNotifyBase&) = delete;

  // Calls the handler of the id; an id without one does nothing.
  virtual void DispatchNotify(int32_t nId, const void* pData, size_t cbData);
  virtual void RememberNotify(int32_t nId, const void* pData, size_t cbData);

  int32_t m_nLastNotifyId = 0;
  int32_t m_nLastNotifyData = 0;
  int32_t m_nLastNotifyLength = 0;
  DWORD m_dwLastNotifyTick = 0;

 protected:
  virtual void OnCallPlayer(NOTIFY_DATA push);
  // The text at 32 becomes the application's advert text; the SubSystem
  // gets it as event 80000060, valid during the call.
  virtual void OnAdvertUpdate(NOTIFY_DATA push);
  virtual void OnChatMessage(NOTIFY_DATA push);
  virtual void OnUsersUpdate(NOTIFY_DATA push);
  virtual void OnCloseConnection(NOTIFY_DATA push);
  virtual void OnExitRequest(NOTIFY_DATA push);
  virtual void OnExitReply(NOTIFY_DATA push);
  virtual void OnPostHallNotice(NOTIFY_DATA push);
  virtual void OnLookOnLeave(NOTIFY_DATA push);
  virtual void OnGameEndUnseated(NOTIFY_DATA push);
  virtual void OnGameEndNoSilver(NOTIFY_DATA push);
  virtual void OnGameEndLowScore(NOTIFY_DATA push);
  virtual void OnGameEndHighScore(NOTIFY_DATA push);
  virtual void OnGameEndPlayerRoundLimit(NOTIFY_DATA push);
  virtual void OnGameEndTableRoundLimit(NOTIFY_DATA push);
  virtual void OnGameEndTimeLimit(NOTIFY_DATA push);
  virtual void OnGameEndText(NOTIFY_DATA push);
  virtual void OnChatMessage2(NOTIFY_DATA push);
  // The text at 32 is a message, "|", then an address; the connection ends
  // and a box offers to open the address. Only an http or https address is
  // carried to the box, whose confirmation opens it outside the client.
  virtual void OnViewScoreNotice(NOTIFY_DATA push);
  virtual void OnIdleRoundsWarning(NOTIFY_DATA push);
  virtual void OnMemberAmulet(NOTIFY_DATA push);
  virtual void OnPlayerNamesUpdate(NOTIFY_DATA push);
  virtual void OnNotify211920(NOTIFY_DATA push);
  virtual void OnPlayerEnter(NOTIFY_DATA push);
  virtual void OnPlayerLeave(NOTIFY_DATA push);
  virtual void OnRandomSeat(NOTIFY_DATA push);
  // What follows the seat list of push 211028; nothing here.
  virtual void OnRandomSeatDone(NOTIFY_DATA) {}
  virtual void OnMatchWashoutRound(NOTIFY_DATA push);
  virtual void OnMatchScores(NOTIFY_DATA push);
  virtual void OnServerMessageBox(NOTIFY_DATA push);
  virtual void OnMatchBegin(NOTIFY_DATA push);
  virtual void OnMatchTablesLeft(NOTIFY_DATA push);
  virtual void OnMatchNotify211241(NOTIFY_DATA push);
  virtual void OnMatchStateChange(NOTIFY_DATA push);
  virtual void OnMatchNotify211191(NOTIFY_DATA push);
  virtual void OnMatchOutFull(NOTIFY_DATA push);
  virtual void OnGameTimeout();
  virtual void OnMatchCancelled(NOTIFY_DATA push);
  virtual void OnMatchNotify211202(NOTIFY_DATA) {}
  virtual void OnMatchSignUpOk(NOTIFY_DATA push);
  virtual void OnMatchQuitOk(NOTIFY_DATA push);
  virtual void OnMatchSignUpFailed(NOTIFY_DATA push);
  virtual void OnMatchQuitFailed(NOTIFY_DATA push);
  virtual void OnMatchListUpdate(NOTIFY_DATA push);
  virtual void OnMatchBoardText(NOTIFY_DATA push);
  virtual void OnPlayerSilverUpdate(NOTIFY_DATA push);
  virtual void OnChairValueUpdate(NOTIFY_DATA push);
  virtual void OnTableChanged(NOTIFY_DATA push);
  virtual void OnNotify211430(NOTIFY_DATA push);
  virtual void OnNotify211440(NOTIFY_DATA push);
  virtual void OnLotteryState(NOTIFY_DATA push);
  virtual void OnLotteryState2(NOTIFY_DATA push);
  virtual void OnLotteryResult(NOTIFY_DATA push);
  virtual void OnLotteryBroadcast(NOTIFY_DATA push);
  virtual void OnSystemNotice(NOTIFY_DATA push);

  CGameWinApp& m_app;

 private:
  // The quit boxes of the game-end pushes show only while the main window
  // exists.
  void ShowEndBox(const char* pszText, int nSeconds);
  // The 5-second box whose text names the user at offset 0 of the push.
  void ShowEndBoxForUser(NOTIFY_DATA push, const char* pszFormat);
  // The event {0, code, p, 0} to the MainGame and then the SubSystem, each
  // that exists.
  void SendToBoth(int32_t nCode, void* p);
  void SendToSubSystem(int32_t nCode, void* p);
  void SendToMainGame(int32_t nCode, void* p);
  // A hand runs in a room where players may not come and go meanwhile.
  bool IsTableLocked();
  // The match's failure board: the text at 16, or the fallback when empty.
  void ShowMatchFailure(NOTIFY_DATA push, const char* pszFallback);
};
