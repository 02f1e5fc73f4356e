// The requests that move or query the player's silver: the award, the safe
// box and the relief silver. Each decides itself which codes are errors.
#include "net/GameConnection.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <limits>

namespace {

// Request ids passed to Send. The two silver moves share one body layout, so they differ by id and
// by the direction field inside it.
constexpr int32_t GR_QUERY_SAFEBOX = 200040;
constexpr int32_t GR_TAKE_SILVER = 200041;
constexpr int32_t GR_SAVE_SILVER = 200042;
constexpr int32_t GR_QUERY_PROTECT_PWD = 200043;
constexpr int32_t GR_CLAIM_AWARD = 201303;

// Stored in SILVER_MOVE_DATA.nDirection by SendSilverMove. The value must agree with the request
// id: take goes with GR_TAKE_SILVER, save with GR_SAVE_SILVER.
constexpr int32_t kDirectionTake = 2;
constexpr int32_t kDirectionSave = 1;

// Reply codes compared with REPLY.nCode. The same code can need different wording in each caller:
// RC_NOT_ENOUGH means the safe box is short in TakeSilverFromBox, but the player's own silver is
// short in SaveSilverToBox.
constexpr int32_t RC_FAILED_10100 = 10100;
constexpr int32_t RC_NO_SILVER_IN_GAME = 60042;
constexpr int32_t RC_NOT_ENOUGH = 60005;
constexpr int32_t RC_BAD_PARAMETER = 1011;
constexpr int32_t RC_PLAYING = 229601;
constexpr int32_t RC_READY = 229600;
constexpr int32_t RC_ABOVE_ROOM_MAX = 229604;
constexpr int32_t RC_BELOW_ROOM_MIN = 229603;
constexpr int32_t RC_PROTECT_LOCKED = 60029;
constexpr int32_t RC_DAILY_LIMIT = 60086;
constexpr int32_t RC_MONTHLY_LIMIT = 60095;
constexpr int32_t RC_GIFT_GAMES = 60070;
constexpr int32_t RC_GIFT_MINUTES = 60071;
constexpr int32_t RC_GIFT_KEEP = 60092;

// Format strings shared by several requests. Arguments must match the placeholders: a C string for
// %s here, a 32-bit integer for %d in the next one.
const char kNoSilverHere[] = "系统禁止在【%s】里存放银子。";
const char kAboveRoomMax[] = "高于房间最高银子限制【%d两】。";
const char kPlaying[] = "正在玩的游戏不能划帐。";
const char kReady[] = "已经准备的游戏不能划帐。";

// limit − used, held at the ends of the range instead of overflowing.
int64_t SubtractClamped(int64_t nLimit, int64_t nUsed) {
  // When the subtraction overflows, the sign of nUsed tells which end was passed. INT64_MAX − (−1)
  // is held at INT64_MAX, and INT64_MIN − 1 at INT64_MIN.
  int64_t nLeft = 0;
  if (!__builtin_sub_overflow(nLimit, nUsed, &nLeft)) return nLeft;
  return nUsed < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Joins two 32-bit reply integers, low half first. nIndex counts 64-bit values, so index 1 reads
// integers 2 and 3. Going through uint32_t prevents sign extension: low −1 with high 0 gives
// 4294967295, not −1.
int64_t ReadReplyInt64(const BYTE* pReply, int32_t nSize, int nIndex) {
  const uint32_t nLow = static_cast<uint32_t>(ReadReplyInt(pReply, nSize, nIndex * 2));
  const uint32_t nHigh = static_cast<uint32_t>(ReadReplyInt(pReply, nSize, nIndex * 2 + 1));
  return static_cast<int64_t>((uint64_t{nHigh} << 32) | nLow);
}

}  // namespace

// Returns TRUE only for RC_SUCCESS. A negative amount or a null host is refused before text is
// cleared, so the caller's old text survives that path; zero is let through and sent.
BOOL CGameConnection::ClaimSilverAward(std::string& text, int32_t nAmount) {
  IGameConnectionHost* pApp = GetGameApp();
  if (nAmount < 0 || pApp == nullptr) return FALSE;
  text.clear();
  CLAIM_AWARD_DATA data{};
  data.nUserID = pApp->GetMyUserId();
  data.nGameID = pApp->GetGameId();
  data.nRoomID = pApp->GetRoomId();
  data.nTableNO = pApp->GetTableNo();
  data.nChairNO = pApp->GetMyChairNo();
  data.nAmount = nAmount;
  CopyGbkText(data.szMachineId, MACHINE_ID_SIZE - 1, pApp->GetMachineId().c_str());
  const REPLY reply = Send(text, GR_CLAIM_AWARD, &data, sizeof data, TRUE);
  // Without a usable reply there is no code to translate, so text stays as Send left it.
  if (!reply.bOk) return FALSE;
  switch (reply.nCode) {
    case RC_SUCCESS:
      return TRUE;
    case RC_FAILED_10100:
      text = "请求处理失败。";
      break;
    case RC_ABOVE_ROOM_MAX:
      // For this code the first integer of the reply body is the room's maximum.
      text = FormatText(kAboveRoomMax, ReadReplyInt(reply.pData.get(), reply.nSize, 0));
      break;
    case RC_NO_SILVER_IN_GAME:
      text = FormatText(kNoSilverHere, pApp->GetGameName().c_str());
      break;
    default:
      GetRequestErrorText(text, reply.nCode);
      break;
  }
  return FALSE;
}

namespace {

// Takes a reference, so the caller must have ruled out a null host first.
SAFEBOX_QUERY_DATA MakeSafeBoxQuery(IGameConnectionHost& app) {
  SAFEBOX_QUERY_DATA data{};
  data.nUserID = app.GetMyUserId();
  data.nGameID = app.GetGameId();
  CopyGbkText(data.szMachineId, MACHINE_ID_SIZE - 1, app.GetMachineId().c_str());
  return data;
}

}  // namespace

// Shared by QuerySafeBox and QueryProtectPwdState, which check the host for null before calling;
// it is dereferenced here without a test. pnCode must point to a valid integer, since it is
// written whether or not the request succeeds.
BOOL CGameConnection::QuerySafeBoxState(std::string& text, int32_t nRequestId, BYTE* pState, size_t nStateSize,
                                        int32_t* pnCode) {
  text.clear();
  SAFEBOX_QUERY_DATA data = MakeSafeBoxQuery(*GetGameApp());
  const REPLY reply = Send(text, nRequestId, &data, sizeof data, TRUE);
  *pnCode = reply.nCode;
  if (!reply.bOk) return FALSE;
  // Success also needs a body. With an empty one, pState is not written and the call returns
  // FALSE.
  if (reply.nCode == RC_SUCCESS && reply.nSize > 0) {
    CopyReplyPrefix(pState, nStateSize, reply.pData.get(), reply.nSize);
    return TRUE;
  }
  GetRequestErrorTextShort(text, reply.nCode);
  return FALSE;
}

// Refused while looking on, with text untouched. The reply code is dropped here, so the caller
// learns only the result and the text.
BOOL CGameConnection::QuerySafeBox(std::string& text, BYTE* pState) {
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr || pApp->IsLookOn()) return FALSE;
  int32_t nCode = 0;
  return QuerySafeBoxState(text, GR_QUERY_SAFEBOX, pState, SAFEBOX_STATE_SIZE, &nCode);
}

// Unlike QuerySafeBox this also works while looking on, and it hands the reply code back. With a
// null host *pnCode is not written.
BOOL CGameConnection::QueryProtectPwdState(std::string& text, BYTE* pState, int32_t* pnCode) {
  if (GetGameApp() == nullptr) return FALSE;
  return QuerySafeBoxState(text, GR_QUERY_PROTECT_PWD, pState, PROTECT_PWD_STATE_SIZE, pnCode);
}

// Builds the body common to both moves. The caller must have checked the host for null, and it
// interprets the reply itself, because the meaning of the codes depends on the direction.
CGameConnection::REPLY CGameConnection::SendSilverMove(std::string& text, int32_t nRequestId, int32_t nAmount,
                                                       int32_t nProtectCode, int32_t nDirection) {
  IGameConnectionHost& app = *GetGameApp();
  text.clear();
  SILVER_MOVE_DATA data{};
  data.nUserID = app.GetMyUserId();
  data.nGameID = app.GetGameId();
  data.nRoomID = app.GetRoomId();
  data.nTableNO = app.GetTableNo();
  data.nChairNO = app.GetMyChairNo();
  data.nAmount = nAmount;
  data.nPasswordCode = nProtectCode;
  CopyGbkText(data.szMachineId, MACHINE_ID_SIZE - 1, app.GetMachineId().c_str());
  // Read at the moment of sending, so the request carries the chair's silver as the client knows
  // it now.
  data.nChairSilver = app.GetMyChairSilver();
  data.nDirection = nDirection;
  return Send(text, nRequestId, &data, sizeof data, TRUE);
}

// Works only where IsOption1000000Room holds; otherwise it returns FALSE without touching text. On
// success text is filled as well, so a non-empty text does not mean failure here.
BOOL CGameConnection::TakeSilverFromBox(std::string& text, int32_t nAmount, int32_t nProtectCode) {
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr || !pApp->IsOption1000000Room()) return FALSE;
  const REPLY reply = SendSilverMove(text, GR_TAKE_SILVER, nAmount, nProtectCode, kDirectionTake);
  if (!reply.bOk) return FALSE;
  const BYTE* pData = reply.pData.get();
  switch (reply.nCode) {
    case RC_SUCCESS:
      text = "银子已经成功划入您指定的游戏。";
      return TRUE;
    case RC_NO_SILVER_IN_GAME:
      text = FormatText(kNoSilverHere, pApp->GetGameName().c_str());
      break;
    case RC_NOT_ENOUGH:
      text = "您的保险箱里的银子不够。";
      break;
    case RC_BAD_PARAMETER:
      text = "保护密码计算结果错误。";
      break;
    case RC_PLAYING:
      text = kPlaying;
      break;
    case RC_READY:
      text = kReady;
      break;
    case RC_ABOVE_ROOM_MAX:
      text = FormatText(kAboveRoomMax, ReadReplyInt(pData, reply.nSize, 0));
      break;
    case RC_PROTECT_LOCKED:
      text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
      break;
    // The body holds two 32-bit integers: the silver already moved today, then the limit. nMoved
    // is 64-bit so that the subtraction cannot overflow. A limit of 100000 with 30000 moved leaves
    // 70000; 100000 moved leaves 0 and selects the exhausted wording.
    case RC_DAILY_LIMIT: {
      const int64_t nMoved = ReadReplyInt(pData, reply.nSize, 0);
      const int32_t nLimit = ReadReplyInt(pData, reply.nSize, 1);
      const int64_t nLeft = nLimit - nMoved;
      const std::string game = pApp->GetGameName();
      if (nLeft <= 0) {
        text = FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。", game.c_str(),
                          nLimit);
      } else {
        text = FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%" PRId64 "两。",
                          game.c_str(), nLimit, nLeft);
      }
      break;
    }
    // Same order as the daily case, but in 64-bit values, so they occupy integers 0 to 3 of the
    // body. The difference may not fit even in 64 bits, hence SubtractClamped.
    case RC_MONTHLY_LIMIT: {
      const int64_t nMoved = ReadReplyInt64(pData, reply.nSize, 0);
      const int64_t nLimit = ReadReplyInt64(pData, reply.nSize, 1);
      const int64_t nLeft = SubtractClamped(nLimit, nMoved);
      if (nLeft <= 0) {
        text = FormatText("系统限定每月划入游戏不能超过%" PRId64 "两，\r\n本月您已经超限，到下个月才能划银。", nLimit);
      } else {
        text = FormatText("系统限定每月划入游戏总额不能超过%" PRId64 "两，\r\n本月您最多还可以划入%" PRId64 "两。",
                          nLimit, nLeft);
      }
      break;
    }
    default:
      GetRequestErrorTextShort(text, reply.nCode);
      break;
  }
  return FALSE;
}

// pnAmount is both input and output: it holds the amount to save, and is replaced when the server
// answers RC_GIFT_KEEP. Saving sends 0 as the protect code. *pnCode is set once a request was
// sent, but not when the room or host test fails.
BOOL CGameConnection::SaveSilverToBox(std::string& text, int32_t* pnAmount, int32_t* pnCode) {
  IGameConnectionHost* pApp = GetGameApp();
  if (pApp == nullptr || !pApp->IsOption1000000Room()) return FALSE;
  const REPLY reply = SendSilverMove(text, GR_SAVE_SILVER, *pnAmount, 0, kDirectionSave);
  *pnCode = reply.nCode;
  if (!reply.bOk) return FALSE;
  const BYTE* pData = reply.pData.get();
  // Read once for the cases below that print it; its meaning depends on the code: a minimum, a
  // number of games, minutes or an amount of silver.
  const int32_t nFirst = ReadReplyInt(pData, reply.nSize, 0);
  switch (reply.nCode) {
    case RC_SUCCESS:
      return TRUE;
    case RC_NO_SILVER_IN_GAME:
      text = FormatText(kNoSilverHere, pApp->GetGameName().c_str());
      break;
    case RC_NOT_ENOUGH:
      text = "您的划帐数额超过现在拥有的金额。";
      break;
    case RC_PLAYING:
      text = kPlaying;
      break;
    case RC_READY:
      text = kReady;
      break;
    case RC_BELOW_ROOM_MIN:
      text = FormatText("低于房间最低银子限制【%d两】。", nFirst);
      break;
    case RC_GIFT_GAMES:
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", nFirst);
      break;
    case RC_GIFT_MINUTES:
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。", nFirst);
      break;
    // The body gives an amount, then the part that must stay. 5000 with 2000 to keep allows 3000,
    // which is shown and written to *pnAmount for the caller. The clamp keeps the 64-bit
    // difference within int32_t, so the narrowing below loses nothing.
    case RC_GIFT_KEEP: {
      const int32_t nKeep = ReadReplyInt(pData, reply.nSize, 1);
      const int64_t nMost = std::clamp<int64_t>(int64_t{nFirst} - nKeep, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%" PRId64 "两。(至少保留%d两)",
                        nMost, nKeep);
      *pnAmount = static_cast<int32_t>(nMost);
      break;
    }
    default:
      GetRequestErrorTextShort(text, reply.nCode);
      break;
  }
  return FALSE;
}

// Any failure leaves pConfig unwritten. Reply codes are not turned into text here, so text holds
// only what Send put there.
BOOL CGameConnection::QueryReliefConfig(std::string& text, int32_t nValue, BYTE* pConfig) {
  if (GetGameApp() == nullptr) return FALSE;
  text.clear();
  RELIEF_CONFIG_QUERY_DATA data{};
  data.header = MakeHeader();
  data.nValue = nValue;
  const REPLY reply = Send(text, GR_QUERY_RELIEF_CONFIG, &data, sizeof data, TRUE);
  if (!reply.bOk || reply.nCode != RC_SUCCESS || reply.nSize <= 0) return FALSE;
  CopyReplyPrefix(pConfig, RELIEF_CONFIG_SIZE, reply.pData.get(), reply.nSize);
  return TRUE;
}

BOOL CGameConnection::SendClaimRelief(std::string& text, int32_t nRequestId, int32_t nValue, int32_t nTarget,
                                      int32_t* pnResult) {
  IGameConnectionHost* pApp = GetGameApp();
  // These refusals come before text and *pnResult are reset, so both keep their old values.
  if (pApp == nullptr || pApp->IsLookOn() || (nTarget != 0 && nTarget != 1)) return FALSE;
  text.clear();
  *pnResult = 0;
  CLAIM_RELIEF_DATA data{};
  data.header = MakeHeader();
  CopyGbkText(data.szUserName, sizeof data.szUserName - 1, pApp->GetMyUserName().c_str());
  data.nValue = nValue;
  data.nTarget = nTarget;
  // The plain request sends just the first CLAIM_RELIEF_SIZE bytes of the structure. The checked
  // one fills in the machine id and sends the whole structure, so a change to the field order
  // alters what the plain request carries.
  int32_t nSize = CLAIM_RELIEF_SIZE;
  if (nRequestId == GR_CLAIM_RELIEF_CHECKED) {
    CopyGbkText(data.szMachineId, MACHINE_ID_SIZE - 1, pApp->GetMachineId().c_str());
    nSize = sizeof data;
  }
  const REPLY reply = Send(text, nRequestId, &data, nSize, TRUE);
  if (!reply.bOk || reply.nCode != RC_SUCCESS) return FALSE;
  *pnResult = ReadReplyInt(reply.pData.get(), reply.nSize, 0);
  return TRUE;
}

// Sends the short form, without the machine id.
BOOL CGameConnection::ClaimRelief(std::string& text, int32_t nValue, int32_t nTarget, int32_t* pnResult) {
  return SendClaimRelief(text, GR_CLAIM_RELIEF, nValue, nTarget, pnResult);
}

// Sends the full form, with the machine id filled in.
BOOL CGameConnection::ClaimReliefChecked(std::string& text, int32_t nValue, int32_t nTarget, int32_t* pnResult) {
  return SendClaimRelief(text, GR_CLAIM_RELIEF_CHECKED, nValue, nTarget, pnResult);
}
