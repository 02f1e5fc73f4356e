/*
 * Turns the server's numbered pushes into changes the player can see. A push enters through the
 * dispatcher, which wraps its bytes and length and hands them to the handler for that number.
 * Handlers read fields at fixed offsets through bounds-checked helpers, then update the records
 * held by the application object, pass an event to the main game or the SubSystem, or have the
 * frame or a box show something. Events are delivered by direct call, so a buffer on the handler's
 * stack lasts long enough for the receiver to read it. Where records change, the order of
 * relaying, counting and clearing matters.
 */
#include "framework/app/GameNotifyBase.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/HallLink.h"
#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "platform/CWnd.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The push's record for a receiver that reads it whole: a shorter push is
// copied into *pPadded and filled up with zeros, so no field or text is read
// past what arrived.
BYTE* WholeRecord(NOTIFY_DATA push, size_t cbRecord, std::vector<BYTE>* pPadded) {
  // A push that is long enough is returned in place, without a copy, so a receiver that writes to
  // the record writes into the push itself. Otherwise the result points into *pPadded, which the
  // caller must keep alive and unchanged while the record is in use. With cbRecord 40 and a push
  // of 10 bytes, 10 are copied and 30 stay zero.
  if (push.pData != nullptr && push.cbData >= cbRecord) return const_cast<BYTE*>(push.pData);
  pPadded->assign(cbRecord, 0);
  if (push.pData != nullptr && push.cbData > 0) std::memcpy(pPadded->data(), push.pData, push.cbData);
  return pPadded->data();
}

// The 32-bit field at nOffset, when the push holds it.
bool ReadInt(NOTIFY_DATA push, size_t nOffset, int32_t* pValue) {
  // The offset is compared first because the subtraction is unsigned and would wrap for an offset
  // beyond the end. With 18 bytes and offset 16 only 2 remain, fewer than 4, so the read fails.
  // *pValue is left untouched on failure, which is why callers set a start value.
  if (push.pData == nullptr || nOffset > push.cbData || push.cbData - nOffset < sizeof(int32_t)) return false;
  // Copied rather than read through a cast pointer, since a field inside the push need not be
  // aligned for an int32_t.
  std::memcpy(pValue, push.pData + nOffset, sizeof(int32_t));
  return true;
}

// The text at nOffset, cut at the record's end when it has no NUL there; ""
// when the record ends before it.
std::string ReadText(NOTIFY_DATA push, size_t nOffset) {
  if (push.pData == nullptr || nOffset >= push.cbData) return {};
  const char* pText = reinterpret_cast<const char*>(push.pData + nOffset);
  return std::string(pText, strnlen(pText, push.cbData - nOffset));
}

// At most nRoom - 1 bytes of GBK text, never half a double-byte character.
size_t GbkPrefix(const std::string& text, size_t nRoom) {
  // nRoom counts the closing NUL and must be at least 1, or nRoom - 1 wraps. With room for 32 and
  // 30 ASCII bytes followed by a double-byte character, n stops at 30, because 30 + 2 exceeds 31.
  size_t n = 0;
  while (n < text.size()) {
    // A byte from 0x81 up is taken as the first of a pair; the test on n + 1 keeps the pair inside
    // the text.
    const size_t nChar = static_cast<BYTE>(text[n]) >= 0x81 && n + 1 < text.size() ? 2 : 1;
    if (n + nChar > nRoom - 1) break;
    n += nChar;
  }
  return n;
}

// The layout of push 211030: a count, then 52-byte entries from offset 20.
constexpr size_t USERS_UPDATE_ENTRIES = 20;
// Within an entry the user id is at 0, the score at 8, the silver at 12, the level index at 16 and
// a 32-byte level name at 20, which ends exactly at 52.
constexpr size_t USERS_UPDATE_ENTRY = 52;
// Push 211137: a count at 8, eight start and eight end times.
constexpr int32_t TIME_LIMIT_PERIODS = 8;
// Push 211170: a count at 4, 64-byte entries from offset 24.
constexpr size_t MATCH_SCORES_ENTRIES = 24;
constexpr size_t MATCH_SCORES_ENTRY = 64;
// Push 211028: the 64-byte head holds the count; the seats follow it.
constexpr size_t RANDOM_SEAT_HEAD = 64;
// The record sizes the match screens copy.
constexpr size_t MATCH_END_HEAD = 40;
constexpr size_t MATCH_RESULT_SIZE = 224;
// Rooms where players may sit down and leave while a hand runs.
constexpr DWORD ROOM_OPTION_COME_AND_GO = 0x1000;
constexpr COLORREF SYSTEM_BOARD_COLOR = 0xFFFFFF;
constexpr int SYSTEM_BOARD_FONT = 16;

}  // namespace

// Runs the handler to its end before returning. The push is only a view of the caller's bytes, so
// they must stay valid during the call. An id without a case is ignored.
void CGameNotifyBase::DispatchNotify(int32_t nId, const void* pData, size_t cbData) {
  // A null pointer forces the length to 0, so handlers that test only cbData before using pData
  // never follow a null pointer.
  const NOTIFY_DATA push{static_cast<const BYTE*>(pData), pData == nullptr ? 0 : cbData};
  switch (nId) {
    case GR_CALL_PLAYER: OnCallPlayer(push); break;
    case GN_ADVERT: OnAdvertUpdate(push); break;
    case GR_CHAT_MESSAGE: OnChatMessage(push); break;
    case GN_USERS_UPDATE: OnUsersUpdate(push); break;
    case GN_CLOSE_CONNECTION: OnCloseConnection(push); break;
    case GR_EXIT_REQUEST: OnExitRequest(push); break;
    case GR_EXIT_REPLY: OnExitReply(push); break;
    case GN_HALL_NOTICE: OnPostHallNotice(push); break;
    case GN_LOOKON_LEAVE: OnLookOnLeave(push); break;
    case GN_END_UNSEATED: OnGameEndUnseated(push); break;
    case GN_END_NO_SILVER: OnGameEndNoSilver(push); break;
    case GN_END_LOW_SCORE: OnGameEndLowScore(push); break;
    case GN_END_HIGH_SCORE: OnGameEndHighScore(push); break;
    case GN_END_PLAYER_ROUNDS: OnGameEndPlayerRoundLimit(push); break;
    case GN_END_TABLE_ROUNDS: OnGameEndTableRoundLimit(push); break;
    case GN_END_TIME_LIMIT: OnGameEndTimeLimit(push); break;
    case GN_END_TEXT: OnGameEndText(push); break;
    case GN_CHAT2: OnChatMessage2(push); break;
    case GN_VIEW_SCORE: OnViewScoreNotice(push); break;
    case GN_IDLE_ROUNDS: OnIdleRoundsWarning(push); break;
    case GN_MEMBER_AMULET: OnMemberAmulet(push); break;
    case GN_PLAYER_NAMES: OnPlayerNamesUpdate(push); break;
    case GN_QR_TEXT: OnNotify211920(push); break;
    case GN_PLAYER_ENTER: OnPlayerEnter(push); break;
    case GN_PLAYER_LEAVE: OnPlayerLeave(push); break;
    case GN_RANDOM_SEAT: OnRandomSeat(push); break;
    case GN_MATCH_WASHOUT: OnMatchWashoutRound(push); break;
    case GN_MATCH_SCORES: OnMatchScores(push); break;
    case GN_SERVER_MESSAGEBOX: OnServerMessageBox(push); break;
    case GN_MATCH_BEGIN: OnMatchBegin(push); break;
    case GN_MATCH_TABLES_LEFT: OnMatchTablesLeft(push); break;
    case GN_USER_DETAIL: OnMatchNotify211241(push); break;
    case GN_MATCH_STATE: OnMatchStateChange(push); break;
    case GN_MATCH_RESULT: OnMatchNotify211191(push); break;
    case GN_MATCH_OUT_FULL: OnMatchOutFull(push); break;
    case GN_GAME_TIMEOUT: OnGameTimeout(); break;
    case GN_MATCH_CANCELLED: OnMatchCancelled(push); break;
    case GN_MATCH_RESERVED: OnMatchNotify211202(push); break;
    case GN_MATCH_SIGNUP_OK: OnMatchSignUpOk(push); break;
    case GN_MATCH_QUIT_OK: OnMatchQuitOk(push); break;
    case GN_MATCH_SIGNUP_FAILED: OnMatchSignUpFailed(push); break;
    case GN_MATCH_QUIT_FAILED: OnMatchQuitFailed(push); break;
    case GN_MATCH_LIST: OnMatchListUpdate(push); break;
    case GN_MATCH_BOARD_TEXT: OnMatchBoardText(push); break;
    case GN_PLAYER_SILVER: OnPlayerSilverUpdate(push); break;
    case GN_CHAIR_VALUE: OnChairValueUpdate(push); break;
    case GN_TABLE_CHANGED: OnTableChanged(push); break;
    case GN_USER_VALUE: OnNotify211430(push); break;
    case GN_USER_FLAG: OnNotify211440(push); break;
    case GN_LOTTERY_STATE: OnLotteryState(push); break;
    case GN_LOTTERY_STATE2: OnLotteryState2(push); break;
    case GN_LOTTERY_RESULT: OnLotteryResult(push); break;
    case GN_LOTTERY_BROADCAST: OnLotteryBroadcast(push); break;
    case RC_TEXT_REPLY: OnSystemNotice(push); break;
    default: break;
  }
}

// Keeps the id, length and arrival tick of the latest push but none of its bytes. The length is
// capped because the field is a signed 32-bit value: 3000000000 would be stored as 2147483647
// instead of turning negative.
void CGameNotifyBase::RememberNotify(int32_t nId, const void*, size_t cbData) {
  m_nLastNotifyId = nId;
  m_nLastNotifyData = 0;
  m_nLastNotifyLength = static_cast<int32_t>(std::min<size_t>(cbData, INT32_MAX));
  m_dwLastNotifyTick = GetTickCount();
}

// The event lives on the stack and OnEvent is called directly, so p needs to be valid only until
// this returns. Without a main game the event is dropped, not queued. The meaning of p depends on
// nCode: usually a record, but it can be a plain number.
void CGameNotifyBase::SendToMainGame(int32_t nCode, void* p) {
  if (CRectObject* pMainGame = m_app.GetMainGame()) {
    ENGINE_EVENT event(0, nCode, p, 0);
    pMainGame->OnEvent(&event);
  }
}

void CGameNotifyBase::SendToSubSystem(int32_t nCode, void* p) {
  if (CRectObject* pSubSystem = m_app.GetSubSystem()) {
    ENGINE_EVENT event(0, nCode, p, 0);
    pSubSystem->OnEvent(&event);
  }
}

// The main game is served first, and both receivers get the same pointer, so anything the first
// writes into the record is seen by the second.
void CGameNotifyBase::SendToBoth(int32_t nCode, void* p) {
  SendToMainGame(nCode, p);
  SendToSubSystem(nCode, p);
}

// Does nothing until there is a main window, so an end push that arrives earlier shows no box and
// is not kept for later.
void CGameNotifyBase::ShowEndBox(const char* pszText, int nSeconds) {
  if (m_app.GetMainWnd() == nullptr) return;
  m_app.ShowQuitMessageBox(pszText, nSeconds, 1, nullptr);
}

void CGameNotifyBase::OnCallPlayer(NOTIFY_DATA push) {
  int32_t nCaller = 0;
  int32_t nCalled = 0;
  // Both ids must be present, so a push below 20 bytes adds no chat line and plays no sound.
  if (!ReadInt(push, 0, &nCaller) || !ReadInt(push, 16, &nCalled)) return;
  m_app.AddChatNotice(FormatText(" %s呼叫 <c=%d>%s\n", m_app.GetUserDisplayName(nCaller).c_str(), 32768,
                             m_app.GetUserDisplayName(nCalled).c_str())
                          .c_str());
  // The chat line appears whoever was called; the sound is played only on the called player's own
  // client.
  if (nCalled == m_app.GetMyUserId()) {
    if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->PlaySoundFile("SndAhoo", 1, nullptr);
  }
}

void CGameNotifyBase::OnChatMessage(NOTIFY_DATA push) {
  // Declared outside the call on purpose: a short push is padded in here, and the record must
  // outlive the event that carries its address. The other handlers with a padded buffer rely on
  // the same lifetime.
  std::vector<BYTE> padded;
  SendToSubSystem(EV_CHAT_LINE, WholeRecord(push, CHAT_LINE_SIZE, &padded));
}

void CGameNotifyBase::OnChatMessage2(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToSubSystem(EV_CHAT_LINE2, WholeRecord(push, CHAT2_SIZE, &padded));
}

void CGameNotifyBase::OnUsersUpdate(NOTIFY_DATA push) {
  int32_t nCount = 0;
  // The count is checked by division, so a huge value cannot overflow a multiplication, and the
  // sign and head length are tested before the cast and the subtraction. A push of 124 bytes has
  // room for (124 - 20) / 52 = 2 entries; a count of 3 drops the whole push, with no user half
  // updated.
  if (!ReadInt(push, 0, &nCount) || nCount < 0 || push.cbData < USERS_UPDATE_ENTRIES ||
      static_cast<size_t>(nCount) > (push.cbData - USERS_UPDATE_ENTRIES) / USERS_UPDATE_ENTRY) {
    return;
  }
  for (int32_t i = 0; i < nCount; ++i) {
    const size_t nEntry = USERS_UPDATE_ENTRIES + static_cast<size_t>(i) * USERS_UPDATE_ENTRY;
    int32_t nUserId = 0;
    // The results of the reads in this loop can be ignored, because the check above proved that
    // each counted entry lies wholly inside the push.
    ReadInt(push, nEntry, &nUserId);
    USER_RECORD* pUser = m_app.FindUser(nUserId);
    if (pUser == nullptr) continue;
    ReadInt(push, nEntry + 8, &pUser->nScore);
    ReadInt(push, nEntry + 12, &pUser->nSilver);
    ReadInt(push, nEntry + 16, &pUser->nLevelIndex);
    // The view is narrowed to the name's own 32 bytes, so a name without a NUL ends there instead
    // of running into the next entry.
    const std::string level = ReadText(NOTIFY_DATA{push.pData + nEntry + 20, 32}, 0);
    // Clearing the field first supplies the closing NUL, as GbkPrefix leaves at least one byte of
    // it unwritten and the copy adds none.
    std::memset(pUser->szLevelName, 0, sizeof pUser->szLevelName);
    std::memcpy(pUser->szLevelName, level.data(), GbkPrefix(level, sizeof pUser->szLevelName));
  }
}

void CGameNotifyBase::OnExitReply(NOTIFY_DATA push) {
  int32_t nReplier = 0;
  int32_t nAsker = 0;
  int32_t bAgree = 0;
  if (!ReadInt(push, 0, &nReplier) || !ReadInt(push, 16, &nAsker) || !ReadInt(push, 20, &bAgree)) return;
  m_app.AddChatNotice(FormatText(" <c=%d>%s%s%s的退出请求 \r\n", 2906200, m_app.GetUserName(nReplier).c_str(),
                             bAgree != 0 ? "答应" : "拒绝", m_app.GetUserName(nAsker).c_str())
                          .c_str());
  // A refusal sets the tick of the exit request back to 0; an agreement leaves it as it is.
  if (bAgree == 0) {
    if (CGameDataBase* pData = m_app.GetGameData()) pData->m_dwExitRequestTick = 0;
  }
}

void CGameNotifyBase::OnPostHallNotice(NOTIFY_DATA push) {
  int32_t nValue = 0;
  if (!ReadInt(push, 0, &nValue)) return;
  CWnd* pMainWnd = m_app.GetMainWnd();
  // Posted, not sent, so the handler does not wait for the hall. The main window's handle goes
  // along as wParam, or 0 when there is no window, and the value from the push as lParam.
  PostMessage(m_app.GetHallWindow(), WM_HALL_NOTIFY_9107, pMainWnd == nullptr ? 0 : pMainWnd->GetSafeHwnd(),
              nValue);
}

void CGameNotifyBase::OnGameEndUnseated(NOTIFY_DATA) { ShowEndBox("有玩家未入座，游戏结束。", 5); }

// pszFormat must contain exactly one %s and no other conversion, since the user's name is the only
// argument. A push too short for the user id shows no box.
void CGameNotifyBase::ShowEndBoxForUser(NOTIFY_DATA push, const char* pszFormat) {
  int32_t nUserId = 0;
  if (!ReadInt(push, 0, &nUserId)) return;
  ShowEndBox(FormatText(pszFormat, m_app.GetUserName(nUserId).c_str()).c_str(), 5);
}

void CGameNotifyBase::OnGameEndNoSilver(NOTIFY_DATA push) {
  ShowEndBoxForUser(push, "%s的银子不够了，这一桌游戏结束。");
}

void CGameNotifyBase::OnGameEndLowScore(NOTIFY_DATA push) {
  ShowEndBoxForUser(push, "%s的积分不够了，这一桌游戏结束。");
}

void CGameNotifyBase::OnGameEndHighScore(NOTIFY_DATA push) {
  ShowEndBoxForUser(push, "%s的积分超出限制，这一桌游戏结束。");
}

void CGameNotifyBase::OnGameEndPlayerRoundLimit(NOTIFY_DATA push) {
  int32_t nUserId = 0;
  int32_t nLimit = 0;
  // The limit is at 12 here, behind the user id, whereas the push for the whole table carries it
  // at 8.
  if (!ReadInt(push, 0, &nUserId) || !ReadInt(push, 12, &nLimit)) return;
  ShowEndBox(
      FormatText("%s的总局数超出限制(%d局)，这一桌游戏结束。", m_app.GetUserName(nUserId).c_str(), nLimit).c_str(), 30);
}

void CGameNotifyBase::OnGameEndTableRoundLimit(NOTIFY_DATA push) {
  int32_t nLimit = 0;
  if (!ReadInt(push, 8, &nLimit)) return;
  ShowEndBox(FormatText("这一桌的局数超出限制(%d局)，游戏结束。", nLimit).c_str(), 30);
}

void CGameNotifyBase::OnGameEndTimeLimit(NOTIFY_DATA push) {
  int32_t nCount = 0;
  if (!ReadInt(push, 8, &nCount)) return;
  // The record holds eight periods; a count beyond them shows those eight.
  nCount = std::clamp(nCount, 0, TIME_LIMIT_PERIODS);
  std::string text = "已超出限定时间，不能继续游戏。";
  // With a count of 0 or less the box shows just the first sentence, without a heading for an
  // empty list.
  if (nCount > 0) text += "下列时间段开放：\r\n\r\n";
  for (int32_t i = 0; i < nCount; ++i) {
    int32_t nStart = 0;
    int32_t nEnd = 0;
    // Start times fill offsets 28 to 59 and end times 60 to 91, so period 2 is read at 36 and 68.
    // If a counted period is cut off, the handler gives up and shows no box rather than a partial
    // list.
    if (!ReadInt(push, 28 + 4 * static_cast<size_t>(i), &nStart) ||
        !ReadInt(push, 60 + 4 * static_cast<size_t>(i), &nEnd)) {
      return;
    }
    // Times are packed as hour * 100 + minute: 1830 gives 1830 / 100 = 18 and 1830 % 100 = 30,
    // shown as 18点30分.
    text += FormatText("%d点%02d分 ~ %d点%02d分\r\n", nStart / 100, nStart % 100, nEnd / 100, nEnd % 100);
  }
  ShowEndBox(text.c_str(), 60);
}

void CGameNotifyBase::OnGameEndText(NOTIFY_DATA push) {
  if (push.cbData <= 8) return;
  ShowEndBox(ReadText(push, 8).c_str(), 60);
}

void CGameNotifyBase::OnIdleRoundsWarning(NOTIFY_DATA push) {
  int32_t nUserId = 0;
  int32_t nChair = 0;
  int32_t nHands = 0;
  if (!ReadInt(push, 0, &nUserId) || !ReadInt(push, 4, &nChair) || !ReadInt(push, 8, &nHands)) return;
  if (m_app.IsLookOn() || nUserId != m_app.GetMyUserId() || nChair != m_app.GetMyChairNo()) return;
  ShowEndBox(FormatText("您已经连续%d局未参与本桌游戏了，请您换张桌子！", nHands).c_str(), 5);
}

void CGameNotifyBase::OnMemberAmulet(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  BYTE* pRecord = WholeRecord(push, MEMBER_AMULET_SIZE, &padded);
  // The SubSystem gets this record before the main game, the reverse of SendToBoth, so replacing
  // the two calls with that helper would change the order.
  SendToSubSystem(EV_MEMBER_AMULET, pRecord);
  SendToMainGame(EV_MEMBER_AMULET, pRecord);
}

void CGameNotifyBase::OnPlayerNamesUpdate(NOTIFY_DATA push) { m_app.OnPlayerNames(push.pData, push.cbData); }

void CGameNotifyBase::OnNotify211920(NOTIFY_DATA push) {
  // The table view reads a text at 32: a shorter record goes no further.
  if (push.cbData <= 32) return;
  SendToMainGame(EV_QR_TEXT, const_cast<BYTE*>(push.pData));
}

void CGameNotifyBase::OnMatchScores(NOTIFY_DATA push) {
  // The application refuses a record shorter than its count or a count
  // above the 100 entries its list holds.
  if (!m_app.SetMatchStandings(push.pData, push.cbData)) return;
  int32_t nCount = 0;
  // Read again from the push after the application has accepted it; the loop depends on that
  // acceptance for a sensible upper bound.
  ReadInt(push, 4, &nCount);
  for (int32_t i = 0; i < nCount; ++i) {
    const size_t nEntry = MATCH_SCORES_ENTRIES + static_cast<size_t>(i) * MATCH_SCORES_ENTRY;
    int32_t nUserId = 0;
    // Ends the loop at the first entry whose id is not inside the push, as later ones would lie
    // even further out. Players who are not in the match list are merely skipped.
    if (!ReadInt(push, nEntry, &nUserId)) break;
    MATCH_PLAYER* pPlayer = m_app.FindMatchPlayer(nUserId);
    if (pPlayer == nullptr) continue;
    ReadInt(push, nEntry + 4, &pPlayer->nTotal188);
    ReadInt(push, nEntry + 8, &pPlayer->nSilver);
    ReadInt(push, nEntry + 12, &pPlayer->nValue184);
  }
  // Sorted once after the loop, when the new values of the whole push are in place.
  m_app.SortMatchScores();
}

void CGameNotifyBase::OnMatchOutFull(NOTIFY_DATA push) {
  int32_t nAdvance = 0;
  if (!ReadInt(push, 8, &nAdvance)) return;
  m_app.AddChatNotice(FormatText(" <z=kv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
                             nAdvance)
                          .c_str());
}

void CGameNotifyBase::OnGameTimeout() { m_app.AddChatNotice(" <z=kv系统通知>#r 游戏超时，本局结束!\r\n"); }

void CGameNotifyBase::OnMatchListUpdate(NOTIFY_DATA push) {
  int32_t nValue = 0;
  if (!ReadInt(push, 8, &nValue)) return;
  // The number itself travels in the pointer argument, so receivers of this event must convert it
  // back and never dereference it. The step through intptr_t widens it to pointer size with its
  // sign kept.
  SendToBoth(EV_MATCH_LIST, reinterpret_cast<void*>(static_cast<intptr_t>(nValue)));
}

void CGameNotifyBase::OnPlayerSilverUpdate(NOTIFY_DATA push) { m_app.OnPlayerSilverUpdate(push.pData, push.cbData); }

void CGameNotifyBase::OnChairValueUpdate(NOTIFY_DATA push) { m_app.OnChairValueUpdate(push.pData, push.cbData); }

void CGameNotifyBase::OnNotify211430(NOTIFY_DATA push) {
  // The receivers are told only after the application has accepted the push, so they find its
  // records already updated. They get the push's own bytes, without padding.
  if (m_app.ApplyNotify211430(push.pData, push.cbData)) SendToBoth(EV_USER_VALUE, const_cast<BYTE*>(push.pData));
}

void CGameNotifyBase::OnNotify211440(NOTIFY_DATA push) {
  if (m_app.ApplyNotify211440(push.pData, push.cbData)) SendToBoth(EV_USER_FLAG, const_cast<BYTE*>(push.pData));
}

void CGameNotifyBase::OnLotteryState(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToBoth(EV_LOTTERY_STATE, WholeRecord(push, LOTTERY_STATE_SIZE, &padded));
}

void CGameNotifyBase::OnLotteryState2(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToBoth(EV_LOTTERY_STATE2, WholeRecord(push, LOTTERY_STATE2_SIZE, &padded));
}

void CGameNotifyBase::OnLotteryResult(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToBoth(EV_LOTTERY_RESULT, WholeRecord(push, LOTTERY_RESULT_SIZE, &padded));
}

void CGameNotifyBase::OnLotteryBroadcast(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToBoth(EV_LOTTERY_BROADCAST, WholeRecord(push, LOTTERY_BROADCAST_SIZE, &padded));
}

void CGameNotifyBase::OnSystemNotice(NOTIFY_DATA push) {
  std::vector<BYTE> padded;
  SendToBoth(EV_SYSTEM_NOTICE, WholeRecord(push, SYSTEM_NOTICE_SIZE, &padded));
}

void CGameNotifyBase::OnAdvertUpdate(NOTIFY_DATA push) {
  // The text starts at 32; a push that ends there or earlier leaves the present advert in place
  // and sends no event.
  if (push.cbData <= 32) return;
  m_app.SetAdvertText(ReadText(push, 32));
  // The SubSystem reads its own copy during the call; the copy is freed here.
  std::string copy = m_app.GetAdvertText();
  SendToSubSystem(EV_ADVERT_TEXT, copy.data());
}

void CGameNotifyBase::OnCloseConnection(NOTIFY_DATA) {
  m_app.SetCloseAtEnd(FALSE);
  m_app.ShowStatusText(nullptr, FALSE);
  m_app.CloseConnection();
}

void CGameNotifyBase::OnExitRequest(NOTIFY_DATA push) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowExitRequestBox(push.pData, push.cbData);
}

void CGameNotifyBase::OnLookOnLeave(NOTIFY_DATA push) {
  int32_t nUserId = 0;
  if (!ReadInt(push, 0, &nUserId)) return;
  USER_RECORD* pUser = m_app.FindUser(nUserId);
  CGameFrame* pFrame = m_app.GetGameFrame();
  // The main game gets the user's record as it stands. Unlike OnPlayerLeave, this neither clears
  // the record nor changes the number of seated players.
  if (pUser != nullptr && pFrame != nullptr) pFrame->RelayToMainGame17(pUser);
}

void CGameNotifyBase::OnViewScoreNotice(NOTIFY_DATA push) {
  if (CGameConnection* pConnection = m_app.GetConnection()) pConnection->Disconnect();
  const std::string text = ReadText(push, 32);
  // The text is split at the first bar only: "A|B|C" gives the message "A" and the address "B|C".
  // Without a bar the whole text is taken as the address and the message is empty.
  const size_t nBar = text.find('|');
  const std::string message = nBar == std::string::npos ? std::string() : text.substr(0, nBar);
  std::string address = nBar == std::string::npos ? text : text.substr(nBar + 1);
  // The server names the address: anything but a web page is never opened.
  if (!IsWebAddress(address)) address.clear();
  // Shown even when the address was cleared, so the player still gets the message.
  m_app.ShowMessageBoxEx(message.c_str(), address.c_str(), 1, 60, 1, nullptr, "查看成绩", "退出");
}

// While this is true, OnPlayerEnter and OnPlayerLeave drop their pushes, so the seats stay fixed
// during a hand. The option bit lifts that: options of 0x1004 contain 0x1000, and the table is
// then not locked even in play.
bool CGameNotifyBase::IsTableLocked() {
  return m_app.IsPlaying() && (m_app.GetRoomOptions() & ROOM_OPTION_COME_AND_GO) == 0;
}

void CGameNotifyBase::OnPlayerEnter(NOTIFY_DATA push) {
  if (IsTableLocked()) return;
  WIRE_USER_RECORD wire;
  if (push.cbData < sizeof wire) return;
  std::memcpy(&wire, push.pData, sizeof wire);
  // The smaller of the table's chairs and HALL_MAX_PLAYERS, so the chair test below also bounds
  // the index given to Player().
  const int nChairs = std::min(m_app.GetChairCount(), HALL_MAX_PLAYERS);
  // A chair outside the table is refused before any record changes.
  if (wire.nUserID <= 0 || wire.nChairNO < 0 || wire.nChairNO >= nChairs) return;
  // Must be asked before the chair's record is overwritten. The count grows only for an empty
  // chair, so a repeated push for the same chair replaces the player without counting twice.
  if (!m_app.IsChairOccupied(wire.nChairNO)) {
    m_app.SetTablePlayerCount(std::min(m_app.GetTablePlayerCount() + 1, nChairs));
  }
  // The record is reset before it is filled, so nothing of the chair's former player remains in
  // fields the conversion may not set.
  USER_RECORD* pPlayer = m_app.Player(wire.nChairNO);
  *pPlayer = USER_RECORD{};
  m_app.WireToUserRecord(wire, pPlayer);
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->RelayToMainGame14(pPlayer);
}

void CGameNotifyBase::OnPlayerLeave(NOTIFY_DATA push) {
  if (IsTableLocked()) return;
  int32_t nUserId = 0;
  int32_t nChair = 0;
  int32_t nTable = 0;
  int32_t bExitAgreed = 0;
  if (!ReadInt(push, 0, &nUserId) || !ReadInt(push, 4, &nChair) || !ReadInt(push, 28, &nTable) ||
      !ReadInt(push, 32, &bExitAgreed)) {
    return;
  }
  USER_RECORD* pUser = m_app.FindUser(nUserId);
  // User, table and chair must all agree with the known record, so a late push about a seat the
  // player has since changed cannot empty the wrong chair. Lookers-on hold no seat and are left
  // out.
  if (pUser == nullptr || pUser->nTableNO != nTable || pUser->nChairNO != nChair || pUser->nIsLookOn != 0) return;
  USER_RECORD* pPlayer = m_app.Player(nChair);
  if (pPlayer == nullptr) return;
  if (nChair == m_app.GetMyChairNo()) {
    if (m_app.IsLookOn()) {
      m_app.ShowQuitMessageBox(FormatText("%s 已经离开，旁观结束。", m_app.GetChairDisplayName(nChair).c_str()).c_str(),
                               10, 0x30, "jqf抱歉");
    } else if (bExitAgreed != 0) {
      m_app.ShowQuitMessageBox("其他玩家同意您退出游戏！", 10, 0x30, "jqf胜利");
    }
  }
  // Relayed before the chair's record is reset below, so the main game still sees who is leaving;
  // after the reset it would receive an empty record.
  if (m_app.IsChairOccupied(nChair)) {
    if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->RelayToMainGame16(pPlayer);
  }
  *pPlayer = USER_RECORD{};
  m_app.SetTablePlayerCount(std::max(m_app.GetTablePlayerCount() - 1, 0));
  *pUser = USER_RECORD{};
}

void CGameNotifyBase::OnRandomSeat(NOTIFY_DATA push) {
  // The application refuses a count above 8 or one the record cannot hold.
  const int nCount = m_app.ApplyTablePlayers(push.pData, push.cbData);
  if (nCount < 0) return;
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->RelayToMainGame18();
  // The seats begin behind the head and nCount user records. The length left over is an unsigned
  // subtraction, which relies on the application having refused a count the push cannot hold.
  const size_t nSeats = RANDOM_SEAT_HEAD + sizeof(WIRE_USER_RECORD) * static_cast<size_t>(nCount);
  OnRandomSeatDone(NOTIFY_DATA{push.pData + nSeats, push.cbData - nSeats});
}

// A refused table record stops everything here: no round is shown and the state does not change to
// playing. Once it is accepted, the state changes even if there is no frame to show the round.
void CGameNotifyBase::OnMatchWashoutRound(NOTIFY_DATA push) {
  if (!m_app.OnMatchTableInfo(push.pData, push.cbData)) return;
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowWashoutRound();
  m_app.SetPlaying();
}

void CGameNotifyBase::OnServerMessageBox(NOTIFY_DATA push) {
  // The system message box is modal, so this handler, and with it the dispatch, returns only after
  // the user has closed the box.
  CWnd* pMainWnd = m_app.GetMainWnd();
  ::MessageBox(pMainWnd == nullptr ? 0 : pMainWnd->GetSafeHwnd(), ReadText(push, 0).c_str(), "", MB_OK);
}

void CGameNotifyBase::OnMatchBegin(NOTIFY_DATA push) {
  // The phase is set before the frame is asked to show anything, and also when there is no frame
  // or the push is empty.
  m_app.GetMatchState().nPhase = MATCH_PHASE_STARTED;
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowMatchBegin(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchTablesLeft(NOTIFY_DATA push) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowTablesLeft(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchNotify211241(NOTIFY_DATA push) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowPlayerDetailById(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchStateChange(NOTIFY_DATA push) {
  m_app.GetMatchState().nPhase = MATCH_PHASE_OVER;
  SendToSubSystem(EV_MATCH_OVER, nullptr);
  CGameFrame* pFrame = m_app.GetGameFrame();
  // Only the result event needs the 40-byte head. A shorter push still marks the match as over and
  // tells the SubSystem, which gets no record with that event.
  if (pFrame != nullptr && push.cbData >= MATCH_END_HEAD) pFrame->SendMatchResultEvent(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchNotify211191(NOTIFY_DATA push) {
  CGameFrame* pFrame = m_app.GetGameFrame();
  if (pFrame != nullptr && push.cbData >= MATCH_RESULT_SIZE) pFrame->SendMatchEvent29(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchCancelled(NOTIFY_DATA push) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowMatchSystemCancel(push.pData, push.cbData);
}

void CGameNotifyBase::OnMatchSignUpOk(NOTIFY_DATA) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowSignUpSuccess();
}

void CGameNotifyBase::OnMatchQuitOk(NOTIFY_DATA) {
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->ShowQuitMatchDone();
}

void CGameNotifyBase::ShowMatchFailure(NOTIFY_DATA push, const char* pszFallback) {
  // ReadText gives "" both for a push that ends by offset 16 and for one with an empty text there,
  // so the fallback covers either case and the player sees some reason.
  const std::string text = ReadText(push, 16);
  if (CGameFrame* pFrame = m_app.GetGameFrame()) {
    pFrame->ShowSystemBoard(text.empty() ? pszFallback : text.c_str(), SYSTEM_BOARD_COLOR, SYSTEM_BOARD_FONT);
  }
}

void CGameNotifyBase::OnMatchSignUpFailed(NOTIFY_DATA push) { ShowMatchFailure(push, "报名失败,请重试!"); }

void CGameNotifyBase::OnMatchQuitFailed(NOTIFY_DATA push) { ShowMatchFailure(push, "退赛失败,请重试!"); }

void CGameNotifyBase::OnMatchBoardText(NOTIFY_DATA push) {
  // There is no fallback text here, unlike ShowMatchFailure: a push without anything beyond offset
  // 24 leaves the board alone.
  if (push.cbData <= 24) return;
  if (CGameFrame* pFrame = m_app.GetGameFrame()) {
    pFrame->ShowSystemBoard(ReadText(push, 24).c_str(), SYSTEM_BOARD_COLOR, SYSTEM_BOARD_FONT);
  }
}

void CGameNotifyBase::OnTableChanged(NOTIFY_DATA push) {
  // The main game is told about the new table only once the application has taken over its data; a
  // refused push leaves it uninformed.
  if (!m_app.OnEnterTable(push.pData, push.cbData)) return;
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->RelayToMainGame20();
}
