// The request catalogue: each operation fills its record, hands it to
// ProcessRequest and reads the answer.
#include "net/GameConnection.h"

#include "net/BrxLog.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t GR_QUERY_TABLE_DATA = 201140;
constexpr int32_t GR_START = 201160;
constexpr int32_t GR_WASHOUT_READY = 201161;
constexpr int32_t GR_NOTIFY_FAULT = 201162;
constexpr int32_t GR_READY = 201165;
constexpr int32_t GR_REPORT_INT = 201180;
// Leaving has two ids: this one is sent without waiting, while GR_LEAVE_GAME waits for an answer
// that may refuse.
constexpr int32_t GR_LEAVE_GAME_NOWAIT = 201120;
constexpr int32_t GR_LEAVE_GAME = 201125;
constexpr int32_t GR_CALL_PLAYER = 201200;
constexpr int32_t GR_CHAT_MESSAGE = 201210;
constexpr int32_t GR_CHAT = 201211;
constexpr int32_t GR_EXIT_REQUEST = 201212;
constexpr int32_t GR_EXIT_REPLY = 201213;
constexpr int32_t GR_ENTER_DONE = 201221;
constexpr int32_t GR_USER_DETAIL = 201230;
constexpr int32_t GR_MATCH_SIGNUP = 201231;
constexpr int32_t GR_MATCH_GIVEUP = 201232;
constexpr int32_t GR_CHANGE_TABLE = 201300;
constexpr int32_t GR_CHANGE_RANDOM_TABLE = 201302;
constexpr int32_t GR_CARD_VIEW_PERMIT = 229560;
constexpr int32_t GR_LOTTERY = 214102;

constexpr int32_t RC_GAME_PLAYING = 210030;
constexpr int32_t RC_ENTER_NEW = 210200;
constexpr int32_t RC_ENTER_RESUMED = 210210;
constexpr int32_t RC_ENTER_RUNNING = 210220;
// Shared by EnterGame and LeaveGame, which turn the same code into different texts.
constexpr int32_t RC_RESULT_PENDING = 210087;
constexpr int32_t RC_LEAVE_REFUSED = 210086;
constexpr int32_t RC_LEAVE_WAIT = 210085;
constexpr int32_t RC_BELOW_MIN_SILVER = 210541;
constexpr int32_t RC_ABOVE_MAX_SILVER = 210542;
constexpr int32_t RC_CHANGE_TOO_OFTEN = 210550;

// In an enter reply with user records, the first record starts at this offset. The record count is
// the third int of the head, at byte 8.
constexpr int32_t kEnterTableHeadSize = 60;

const char kNoEnterAnswer[] = "服务器未回应登入请求!";
const char kNoSuchObject[] = "对象不存在。";

// Taking the field as an array reference makes the compiler reject a field of any other size. An
// id longer than 31 bytes is cut, which keeps the last byte for the NUL.
void CopyMachineId(char (&field)[MACHINE_ID_SIZE], const std::string& machineId) {
  CopyGbkText(field, MACHINE_ID_SIZE - 1, machineId.c_str());
}

}  // namespace

// The result holds at most 511 bytes; vsnprintf drops what is beyond that and still ends the
// buffer with a NUL.
std::string FormatText(const char* pszFormat, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(buffer, sizeof buffer, pszFormat, args);
  va_end(args);
  return buffer;
}

// With a 32-byte state, a 20-byte reply gives 20 copied bytes and 12 zeros, and a 40-byte reply
// gives its first 32 bytes. A null or empty reply zeroes the whole state, so no old content
// survives.
void CopyReplyPrefix(BYTE* pState, size_t nSize, const BYTE* pReply, int32_t nReplySize) {
  // The sign is tested before the cast, because a negative size would turn into a huge size_t and
  // pass for a long reply.
  const size_t nCopy = pReply != nullptr && nReplySize > 0 ? std::min(nSize, static_cast<size_t>(nReplySize)) : 0;
  if (nCopy > 0) std::memcpy(pState, pReply, nCopy);
  std::memset(pState + nCopy, 0, nSize - nCopy);
}

// The index counts ints, not bytes, and must not be negative. For a 6-byte reply, index 1 starts
// at byte 4 and finds two bytes; they become the low half of the value and the high half stays 0.
// memcpy is used because the reply need not be aligned for an int.
int32_t ReadReplyInt(const BYTE* pReply, int32_t nSize, int nIndex) {
  int32_t nValue = 0;
  const int32_t nOffset = nIndex * 4;
  if (pReply != nullptr && nSize > nOffset) {
    std::memcpy(&nValue, pReply + nOffset, static_cast<size_t>(std::min(nSize - nOffset, 4)));
  }
  return nValue;
}

// All requests of this file go through here. The size field does double duty: it carries the
// request's length into ProcessRequest and comes back as the reply's length.
CGameConnection::REPLY CGameConnection::Send(std::string& text, int32_t nRequestId, void* pRecord, int32_t nSize,
                                             BOOL bWait) {
  REPLY reply;
  reply.nSize = nSize;
  BYTE* pData = nullptr;
  reply.bOk = ProcessRequest(text, nRequestId, &reply.nSize, pRecord, &reply.nCode, &pData, bWait);
  // The result takes ownership, and its array deleter matches the delete[] that ProcessRequest
  // asks for. Callers may return early without freeing anything.
  reply.pData.reset(pData);
  // Without reply data the field could still hold the request's length. Setting it to 0 lets
  // callers take a size above 0 as proof that there are bytes to read.
  if (reply.pData == nullptr) reply.nSize = 0;
  return reply;
}

// The error text and the code are dropped; the caller learns only whether the request went out.
BOOL CGameConnection::SendNoWait(int32_t nRequestId, void* pRecord, int32_t nSize) {
  std::string text;
  return Send(text, nRequestId, pRecord, nSize, FALSE).bOk;
}

// Without an application the header stays all zero, and the request is still sent.
REQUEST_HEADER CGameConnection::MakeHeader() {
  REQUEST_HEADER header{};
  if (IGameConnectionHost* pApp = GetGameApp()) {
    header.nUserID = pApp->GetMyUserId();
    header.nRoomID = pApp->GetRoomId();
    header.nTableNO = pApp->GetTableNo();
    header.nChairNO = pApp->GetMyChairNo();
  }
  return header;
}

BOOL CGameConnection::SendHeaderOnly(int32_t nRequestId) {
  HEADER_ONLY_DATA data{};
  data.header = MakeHeader();
  return SendNoWait(nRequestId, &data, sizeof data);
}

// FALSE covers two cases: the server answered with another code, or no answer came. Callers cannot
// tell them apart.
BOOL CGameConnection::QueryGamePlaying() {
  HEADER_ONLY_DATA data{};
  data.header = MakeHeader();
  std::string text;
  const REPLY reply = Send(text, GR_QUERY_PLAYING, &data, sizeof data, TRUE);
  if (!reply.bOk) return FALSE;
  // The flags are taken from any reply that has data, before the code is looked at, so they are
  // updated even when the answer is that no game is being played.
  if (reply.nSize > 0 && GetGameApp() != nullptr) {
    GetGameApp()->SetRoomTypeFlags(ReadReplyInt(reply.pData.get(), reply.nSize, 0));
  }
  return reply.nCode == RC_GAME_PLAYING;
}

BOOL CGameConnection::QueryTableData() {
  HEADER_ONLY_DATA data{};
  data.header = MakeHeader();
  std::string text;
  const REPLY reply = Send(text, GR_QUERY_TABLE_DATA, &data, sizeof data, TRUE);
  // Success alone is not enough: an empty reply would leave the table buffer as it was, so it
  // counts as a failure.
  if (!reply.bOk || reply.nCode != RC_SUCCESS || reply.nSize <= 0) return FALSE;
  CopyEnterExtraData(reply.pData.get(), reply.nSize);
  return TRUE;
}

// The major number decides first. For a client at 5.2, a required 6.0 gives the "too old" text,
// 5.3 the "needs an update" text, and 5.1 or 4.9 the "server is being updated" text. Each output
// is written only in its own case, so the caller should set both beforehand.
BOOL CGameConnection::CheckVersion(std::string& text, int32_t* pnRequiredMajor, int32_t* pnRequiredMinor) {
  IGameConnectionHost* pApp = GetGameApp();
  const REPLY reply = Send(text, GR_CHECK_VERSION, nullptr, 0, TRUE);
  if (!reply.bOk || reply.nSize <= 0) {
    // Replaces whatever text ProcessRequest gave, so the player sees one message for a failed call
    // and for an empty answer.
    text = "服务器繁忙，请稍候再试。";
    return FALSE;
  }
  const int32_t nMajor = ReadReplyInt(reply.pData.get(), reply.nSize, 0);
  const int32_t nMinor = ReadReplyInt(reply.pData.get(), reply.nSize, 1);
  const int32_t nMyMajor = pApp != nullptr ? pApp->GetVersionMajor() : 0;
  const int32_t nMyMinor = pApp != nullptr ? pApp->GetVersionMinor() : 0;
  if (nMajor == nMyMajor && nMinor == nMyMinor) return TRUE;
  if (nMajor > nMyMajor) {
    text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
    *pnRequiredMajor = nMajor;
  } else if (nMajor == nMyMajor && nMinor > nMyMinor) {
    text = "您的游戏程序需要更新。";
    *pnRequiredMinor = nMinor;
  } else {
    text = "服务正在更新中，请稍候再试。";
  }
  return FALSE;
}

BOOL CGameConnection::FillMyWireUser(BYTE* pWire) {
  // Cleared first, so the 136 bytes are zero when there is no application to fill them.
  std::memset(pWire, 0, WIRE_USER_RECORD_SIZE);
  IGameConnectionHost* pApp = GetGameApp();
  return pApp != nullptr && pApp->GetMyWireUser(pWire);
}

// On FALSE the record is all zero. EnterGame relies on this: it ignores the result and looks at
// nUserID.
BOOL CGameConnection::FillEnterGameData(ENTER_GAME_DATA* pData) {
  *pData = ENTER_GAME_DATA{};
  IGameConnectionHost* pApp = GetGameApp();
  int32_t nUserId = 0;
  int32_t nFlags = 0;
  if (pApp == nullptr || !pApp->GetMyUserIdAndFlags(&nUserId, &nFlags)) return FALSE;
  pData->nUserID = nUserId;
  pData->nUserFlags = nFlags;
  pData->nGameID = pApp->GetGameId();
  pData->nRoomID = pApp->GetRoomId();
  pData->nTableNO = pApp->GetTableNo();
  pData->nChairNO = pApp->GetMyChairNo();
  CopyMachineId(pData->szMachineId, pApp->GetMachineId());
  // Any non-zero BOOL is reduced to 1 before it goes on the wire.
  pData->nLookOn = pApp->IsLookOn() ? 1 : 0;
  pData->nReserved53 = pApp->GetReserved53();
  pData->nRoomField304 = pApp->GetRoomInfoField304();
  return TRUE;
}

// Follows FillEnterGameData, zero record on failure included, but adds the table info id and room
// field 296.
BOOL CGameConnection::FillEnterMatchData(ENTER_MATCH_DATA* pData) {
  *pData = ENTER_MATCH_DATA{};
  IGameConnectionHost* pApp = GetGameApp();
  int32_t nUserId = 0;
  int32_t nFlags = 0;
  if (pApp == nullptr || !pApp->GetMyUserIdAndFlags(&nUserId, &nFlags)) return FALSE;
  pData->nUserID = nUserId;
  pData->nUserFlags = nFlags;
  pData->nGameID = pApp->GetGameId();
  pData->nTableInfoID = pApp->GetTableInfoId();
  pData->nRoomID = pApp->GetRoomId();
  pData->nTableNO = pApp->GetTableNo();
  pData->nChairNO = pApp->GetMyChairNo();
  CopyMachineId(pData->szMachineId, pApp->GetMachineId());
  pData->nLookOn = pApp->IsLookOn() ? 1 : 0;
  pData->nRoomField296 = pApp->GetRoomInfoField296();
  pData->nRoomField304 = pApp->GetRoomInfoField304();
  return TRUE;
}

BOOL CGameConnection::EnterGame(std::string& text) {
  // Both parts lie in one object so that they can be sent as one run of bytes. The static_assert
  // proves that there is no padding between or behind them.
  struct {
    ENTER_GAME_DATA enter;
    BYTE wire[WIRE_USER_RECORD_SIZE];
  } block{};
  static_assert(sizeof block == ENTER_GAME_FULL_SIZE);
  FillEnterGameData(&block.enter);
  // A missing wire record does not stop the request; its 136 bytes then go out as zeros if the
  // room asks for them.
  FillMyWireUser(block.wire);
  IGameConnectionHost* pApp = GetGameApp();
  if (block.enter.nUserID == 0 || pApp == nullptr) {
    text = kNoSuchObject;
    return FALSE;
  }
  // The full block has 244 bytes, the enter part alone 108. The server's view of the length
  // depends on the room option, so the size must follow it.
  const int32_t nSize = static_cast<int32_t>(pApp->IsRoomOptionBit6() ? sizeof block : sizeof block.enter);
  const REPLY reply = Send(text, GR_ENTER_GAME, &block, nSize, TRUE);
  if (!reply.bOk) {
    text = kNoEnterAnswer;
    return FALSE;
  }
  const BYTE* pData = reply.pData.get();
  // In the three accepted cases the order is the same: the resumed flag, then the table buffers,
  // then the hook. The hook thus finds the application's data already updated.
  switch (reply.nCode) {
    case RC_ENTER_NEW:
      pApp->SetResumed(FALSE);
      CopyEnterTableData(pData, reply.nSize);
      pApp->OnEnterReplyA(pData, reply.nSize);
      return TRUE;
    case RC_ENTER_RESUMED:
      // Someone who is only looking on has no game of their own to resume, so the flag stays off
      // for them.
      pApp->SetResumed(pApp->IsLookOn() ? FALSE : TRUE);
      CopyEnterReply(pData, reply.nSize);
      pApp->OnEnterReplyB(pData, reply.nSize);
      return TRUE;
    case RC_ENTER_RUNNING:
      pApp->SetResumed(FALSE);
      CopyEnterExtraData(pData, reply.nSize);
      pApp->OnEnterReplyC(pData, reply.nSize);
      return TRUE;
    case RC_RESULT_PENDING:
      text = "进入游戏失败，请等待本局结果提交。";
      return FALSE;
    default:
      return FALSE;  // the response-text table already gave the text
  }
}

// At most 1096 bytes are copied, so a 1500-byte reply loses its tail here, though the hook in
// EnterGame still receives all of it. A shorter reply leaves the rest of the buffer unchanged.
void CGameConnection::CopyEnterTableData(const BYTE* pReply, int32_t nSize) {
  IGameConnectionHost* pApp = GetGameApp();
  BYTE* pBuffer = pApp != nullptr ? pApp->GetTableConfig() : nullptr;
  if (pBuffer == nullptr || pReply == nullptr || nSize <= 0) return;
  std::memcpy(pBuffer, pReply, static_cast<size_t>(std::min(nSize, TABLE_CONFIG_SIZE)));
}

// Works like CopyEnterTableData on the second buffer, with a limit of 10212 bytes. QueryTableData
// and CopyEnterReply use it too.
void CGameConnection::CopyEnterExtraData(const BYTE* pReply, int32_t nSize) {
  IGameConnectionHost* pApp = GetGameApp();
  BYTE* pBuffer = pApp != nullptr ? pApp->GetTableConfig2() : nullptr;
  if (pBuffer == nullptr || pReply == nullptr || nSize <= 0) return;
  std::memcpy(pBuffer, pReply, static_cast<size_t>(std::min(nSize, TABLE_CONFIG2_SIZE)));
}

void CGameConnection::CopyEnterReply(const BYTE* pReply, int32_t nSize) {
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr || pReply == nullptr || nSize <= 0) return;
  if (!pApp->IsTableNoHidden() || pApp->IsLookOn()) {
    CopyEnterExtraData(pReply, nSize);
    return;
  }
  // A table head with a count n, n wire user records, then the table data.
  const int32_t nCount = ReadReplyInt(pReply, nSize, 2);
  // Computed in 64 bits because the count comes from the wire: 20,000,000 records would need
  // 2,720,000,000 bytes, more than an int32_t holds, and a wrapped value could pass the check
  // below.
  const int64_t nRecordsEnd = kEnterTableHeadSize + int64_t{WIRE_USER_RECORD_SIZE} * nCount;
  // Head and records must lie wholly inside the reply before a pointer into it is passed on. A bad
  // reply changes neither the player records nor the table buffer.
  if (nSize < kEnterTableHeadSize || nCount < 0 || nRecordsEnd > nSize) {
    BrxLog("enter reply of %d bytes cannot hold %d user records", nSize, nCount);
    return;
  }
  pApp->UpdatePlayerRecords(pReply, pReply + kEnterTableHeadSize, nCount);
  // With 3 records the table data starts at 60 + 408 = 468. If the records end exactly at the
  // reply's end, the remaining size is 0 and the buffer stays as it is.
  CopyEnterExtraData(pReply + nRecordsEnd, nSize - static_cast<int32_t>(nRecordsEnd));
}

BOOL CGameConnection::EnterMatchGame(std::string& text) {
  // Needs no initializer, since FillEnterMatchData zeroes the record before anything can fail.
  ENTER_MATCH_DATA data;
  FillEnterMatchData(&data);
  IGameConnectionHost* pApp = GetGameApp();
  if (data.nUserID == 0 || pApp == nullptr) {
    text = kNoSuchObject;
    return FALSE;
  }
  const REPLY reply = Send(text, GR_ENTER_MATCH, &data, sizeof data, TRUE);
  if (!reply.bOk) {
    text = kNoEnterAnswer;
    return FALSE;
  }
  using Hook = void (IGameConnectionHost::*)(const BYTE*, int32_t);
  // Maps each answer code to the host method that handles it. The codes are distinct, so the order
  // of the entries does not matter; a new answer needs one more entry and no new branch.
  static const std::pair<int32_t, Hook> kHooks[] = {
      {210500, &IGameConnectionHost::OnMatchPlayerInfo},   {210521, &IGameConnectionHost::OnMatchNoSignUp},
      {210531, &IGameConnectionHost::OnMatchWashout},      {210534, &IGameConnectionHost::OnMatchEnd},
      {210540, &IGameConnectionHost::OnMatchLate},         {210533, &IGameConnectionHost::OnMatchStarted},
      {210536, &IGameConnectionHost::OnMatchSystemCancel}, {210537, &IGameConnectionHost::OnMatchSelfCancel},
      {210538, &IGameConnectionHost::OnMatchWaitSignUpCheck},
      {210539, &IGameConnectionHost::OnMatchSystemRejected}, {210530, &IGameConnectionHost::ShowTextAndClose},
  };
  for (const auto& [nCode, hook] : kHooks) {
    if (nCode == reply.nCode) {
      (pApp->*hook)(reply.pData.get(), reply.nSize);
      // TRUE means that a hook took care of the answer, not that the player is in the match: codes
      // such as the one for a match that has ended return it too.
      return TRUE;
    }
  }
  return FALSE;
}

// Common part of SendReady and ChangeRandomTable, which differ only in the request id and in the
// checks made beforehand. The text is cleared first so that an old message cannot be taken for
// this request's.
BOOL CGameConnection::SendReadyCode(std::string& text, int32_t nRequestId) {
  text.clear();
  HEADER_ONLY_DATA data{};
  data.header = MakeHeader();
  const REPLY reply = Send(text, nRequestId, &data, sizeof data, TRUE);
  if (!reply.bOk) return FALSE;
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr) return reply.nCode == RC_SUCCESS;
  switch (reply.nCode) {
    case RC_SUCCESS:
      // Only an accepted request stops the timer; after a refusal it is left alone.
      pApp->StopIdleTimer();
      return TRUE;
    case RC_BELOW_MIN_SILVER:
      // The host receives the reply data and deals with the silver limit itself. The result is
      // still FALSE, because the server did not accept the request.
      pApp->CheckRoomMinSilver(reply.pData.get(), reply.nSize);
      return FALSE;
    case RC_ABOVE_MAX_SILVER:
      pApp->CheckRoomMaxSilver(reply.pData.get(), reply.nSize);
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL CGameConnection::SendReady(std::string& text) { return SendReadyCode(text, GR_READY); }

BOOL CGameConnection::ChangeRandomTable(std::string& text) {
  IGameConnectionHost* pApp = GetGameApp();
  // Checked before SendReadyCode clears the text, so a call refused here sends nothing and leaves
  // the caller's text as it was. ChangeTable differs: it clears the text first.
  if (pApp == nullptr || pApp->IsLookOn() || !pApp->IsRandomSeatRoom() || !pApp->IsRoomOptionBit7()) return FALSE;
  return SendReadyCode(text, GR_CHANGE_RANDOM_TABLE);
}

BOOL CGameConnection::ChangeTable(std::string& text) {
  text.clear();
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr || pApp->IsLookOn()) return FALSE;
  HEADER_ONLY_DATA data{};
  data.header = MakeHeader();
  const REPLY reply = Send(text, GR_CHANGE_TABLE, &data, sizeof data, TRUE);
  if (!reply.bOk) return FALSE;
  if (reply.nCode == RC_SUCCESS) return TRUE;
  if (reply.nCode == RC_CHANGE_TOO_OFTEN) {
    text = " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
    // The notice goes to the chat as well as back to the caller, so a caller that also shows the
    // text would display it twice.
    pApp->AddChatNotice(text.c_str());
  }
  return FALSE;
}

BOOL CGameConnection::SendStart() { return SendHeaderOnly(GR_START); }

BOOL CGameConnection::Request201161() { return SendHeaderOnly(GR_WASHOUT_READY); }

namespace {

// nUserId may be another player: if my id is 7 and 9 is to leave, bNotMe becomes 1. Room and table
// are mine in either case. Without an application only the user id and the chair are filled.
LEAVE_GAME_DATA MakeLeaveData(IGameConnectionHost* pApp, int32_t nUserId, int32_t nChairNo) {
  LEAVE_GAME_DATA data{};
  data.nUserID = nUserId;
  data.nChairNO = nChairNo;
  if (pApp != nullptr) {
    data.nRoomID = pApp->GetRoomId();
    data.nTableNO = pApp->GetTableNo();
    data.nMyUserID = pApp->GetMyUserId();
    data.bNotMe = nUserId != data.nMyUserID ? 1 : 0;
    data.nMyTableNO = data.nTableNO;
    data.nMyChairNO = pApp->GetMyChairNo();
    CopyMachineId(data.szMachineId, pApp->GetMachineId());
  }
  return data;
}

}  // namespace

BOOL CGameConnection::LeaveGameNoWait(int32_t nUserId, int32_t nChairNo) {
  LEAVE_GAME_DATA data = MakeLeaveData(GetGameApp(), nUserId, nChairNo);
  return SendNoWait(GR_LEAVE_GAME_NOWAIT, &data, sizeof data);
}

// The result runs against the usual sense: TRUE means that the player has to stay, and the text
// says why. FALSE covers both an accepted leave and a request without an answer.
BOOL CGameConnection::LeaveGame(std::string& text, int32_t nUserId, int32_t nChairNo) {
  text.clear();
  LEAVE_GAME_DATA data = MakeLeaveData(GetGameApp(), nUserId, nChairNo);
  const REPLY reply = Send(text, GR_LEAVE_GAME, &data, sizeof data, TRUE);
  if (!reply.bOk) return FALSE;
  switch (reply.nCode) {
    case RC_LEAVE_REFUSED:
      text = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
      return TRUE;
    case RC_LEAVE_WAIT:
      // The first int of the reply is the number of seconds left; a reply without data shows 0.
      text = FormatText("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。",
                    ReadReplyInt(reply.pData.get(), reply.nSize, 0));
      return TRUE;
    case RC_RESULT_PENDING:
      text = "离开游戏失败，请等待本局结果提交。";
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CGameConnection::SendChat201210(const char* pszText) {
  CHAT_DATA data{};
  data.header = MakeHeader();
  if (IGameConnectionHost* pApp = GetGameApp()) CopyMachineId(data.szMachineId, pApp->GetMachineId());
  // The text is cut to 61 bytes without splitting a double-byte character. SendChat builds the
  // same record and differs only in its request id.
  CopyGbkText(data.szText, CHAT_TEXT_MAX, pszText);
  return SendNoWait(GR_CHAT_MESSAGE, &data, sizeof data);
}

BOOL CGameConnection::SendChat(const char* pszText) {
  CHAT_DATA data{};
  data.header = MakeHeader();
  if (IGameConnectionHost* pApp = GetGameApp()) CopyMachineId(data.szMachineId, pApp->GetMachineId());
  CopyGbkText(data.szText, CHAT_TEXT_MAX, pszText);
  return SendNoWait(GR_CHAT, &data, sizeof data);
}

BOOL CGameConnection::CallPlayer(int32_t nUserId) {
  USER_PAIR_DATA data{};
  data.header = MakeHeader();
  data.nUserID = nUserId;
  IGameConnectionHost* pApp = GetGameApp();
  // An unknown user does not stop the request; it goes out with chair -1.
  data.nValue = pApp != nullptr ? pApp->GetUserChairNo(nUserId) : -1;
  return SendNoWait(GR_CALL_PLAYER, &data, sizeof data);
}

BOOL CGameConnection::Request201180(int32_t nValue) {
  REPORT_INT_DATA data{};
  data.header = MakeHeader();
  data.nValue = nValue;
  return SendNoWait(GR_REPORT_INT, &data, sizeof data);
}

// The record has its own field order, with the table info id in second place, so MakeHeader cannot
// fill it.
BOOL CGameConnection::NotifyEnterDone() {
  ENTER_DONE_DATA data{};
  if (IGameConnectionHost* pApp = GetGameApp()) {
    data.nUserID = pApp->GetMyUserId();
    data.nTableInfoID = pApp->GetTableInfoId();
    data.nRoomID = pApp->GetRoomId();
    data.nRoomField304 = pApp->GetRoomInfoField304();
  }
  return SendNoWait(GR_ENTER_DONE, &data, sizeof data);
}

// Only the id and the length of the failed push are reported; its content is not sent, which is
// why the pointer has no name here.
BOOL CGameConnection::ReportNotifyFault(int32_t nPushId, const BYTE* /*pPushData*/, int32_t nPushLength) {
  NOTIFY_FAULT_DATA data{};
  data.header = MakeHeader();
  data.nPushId = nPushId;
  data.nPushLength = nPushLength;
  data.dwTick = GetTickCount();
  if (IGameConnectionHost* pApp = GetGameApp()) {
    data.nLookOn = pApp->IsLookOn() ? 1 : 0;
    // Adds the push handled last, so that the report shows what came before the failure. Without
    // an application these four fields stay 0.
    pApp->GetLastNotify(&data.nLastNotifyId, &data.nLastNotifyData, &data.nLastNotifyLength,
                        &data.dwLastNotifyTick);
  }
  return SendNoWait(GR_NOTIFY_FAULT, &data, sizeof data);
}

BOOL CGameConnection::Request201230(int32_t nUserId) {
  USER_DETAIL_DATA data{};
  if (IGameConnectionHost* pApp = GetGameApp()) {
    // The room id comes first in this record, unlike in REQUEST_HEADER, so the two ids are set one
    // by one.
    data.nRoomID = pApp->GetRoomId();
    data.nUserID = pApp->GetMyUserId();
  }
  data.nAskedUserID = nUserId;
  return SendNoWait(GR_USER_DETAIL, &data, sizeof data);
}

namespace {

// Signing up and giving up send identical data; the request id alone tells the server which is
// meant.
MATCH_SIGNUP_DATA MakeSignUpData(IGameConnectionHost* pApp) {
  MATCH_SIGNUP_DATA data{};
  if (pApp != nullptr) {
    data.nUserID = pApp->GetMyUserId();
    data.nGameID = pApp->GetGameId();
    data.nRoomID = pApp->GetRoomId();
  }
  return data;
}

}  // namespace

BOOL CGameConnection::SignUpMatch() {
  MATCH_SIGNUP_DATA data = MakeSignUpData(GetGameApp());
  return SendNoWait(GR_MATCH_SIGNUP, &data, sizeof data);
}

BOOL CGameConnection::GiveUpMatch() {
  MATCH_SIGNUP_DATA data = MakeSignUpData(GetGameApp());
  return SendNoWait(GR_MATCH_GIVEUP, &data, sizeof data);
}

BOOL CGameConnection::SendExitRequest(const char* pszText) {
  EXIT_REQUEST_DATA data{};
  data.header = MakeHeader();
  // 63 bytes and the NUL fill the 64-byte field exactly, so neither number may change without the
  // other.
  CopyGbkText(data.szText, EXIT_TEXT_MAX, pszText);
  return SendNoWait(GR_EXIT_REQUEST, &data, sizeof data);
}

BOOL CGameConnection::SendExitReply(int32_t nUserId, BOOL bAgree) {
  USER_PAIR_DATA data{};
  data.header = MakeHeader();
  data.nUserID = nUserId;
  // Sent as exactly 0 or 1, whatever non-zero value the caller uses for yes.
  data.nValue = bAgree ? 1 : 0;
  return SendNoWait(GR_EXIT_REPLY, &data, sizeof data);
}

BOOL CGameConnection::SetCardViewPermit(int32_t nUserId, BOOL bAllow) {
  USER_PAIR_DATA data{};
  data.header = MakeHeader();
  data.nUserID = nUserId;
  data.nValue = bAllow ? 1 : 0;
  return SendNoWait(GR_CARD_VIEW_PERMIT, &data, sizeof data);
}

BOOL CGameConnection::Request214102() {
  LOTTERY_DATA data{};
  if (IGameConnectionHost* pApp = GetGameApp()) {
    // One byte less than the field, which leaves 31 bytes for the name and keeps room for the NUL.
    CopyGbkText(data.szUserName, sizeof data.szUserName - 1, pApp->GetMyUserName().c_str());
    CopyMachineId(data.szMachineId, pApp->GetMachineId());
  }
  data.nValue = 2;
  SendNoWait(GR_LOTTERY, &data, sizeof data);
  return TRUE;
}
