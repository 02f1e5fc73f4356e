/*
 * Answers the game connection's questions and passes its replies on to the application object,
 * mostly by one-line forwarding. The connection speaks in signed lengths and raw bytes, so the
 * code converts lengths, joins split buffers and bounds texts before calling the application.
 * Lookups that find no user or handler give FALSE or zeros instead of failing. The wait cursor's
 * depth and the cursor it replaced are the only state kept here.
 */
#include "framework/app/AppConnectionHost.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/MachineId.h"

#include <cstring>
#include <vector>

namespace {

// A negative length becomes 0; cast directly to size_t it would turn into a huge size and let the
// reader run far past the data.
size_t Size(int32_t nSize) { return nSize > 0 ? static_cast<size_t>(nSize) : 0; }

}  // namespace

void CAppConnectionHost::BeginWaitCursor() {
  // The outermost call alone saves the cursor; a nested one would save the hourglass itself, and
  // it would then be "restored" at the end. Two Begins and two Ends go 0, 1, 2, 1, 0, and the old
  // cursor returns at the last step.
  if (m_nWaitDepth++ == 0) m_hCursorBefore = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CAppConnectionHost::EndWaitCursor() {
  // The test for a positive depth makes an unmatched End harmless, so the count cannot go below 0.
  if (m_nWaitDepth > 0 && --m_nWaitDepth == 0) SetCursor(m_hCursorBefore);
}

int32_t CAppConnectionHost::GetMyUserId() { return m_app.Hall().GetMyUserId(); }
int32_t CAppConnectionHost::GetRoomId() { return m_app.GetRoomId(); }
int32_t CAppConnectionHost::GetTableNo() { return m_app.Hall().GetTableNo(); }
int32_t CAppConnectionHost::GetMyChairNo() { return m_app.Hall().GetMyChairNo(); }
int32_t CAppConnectionHost::GetGameId() { return m_app.Hall().GetGameId(); }
int32_t CAppConnectionHost::GetTableInfoId() { return m_app.GetTableInfoId(); }

std::string CAppConnectionHost::GetMachineId() {
  // Zeroed first, so the text is empty if nothing is written. The leading :: below picks the free
  // function, which this method's own name hides.
  char szId[64] = {};
  ::GetMachineId(szId);
  return szId;
}

std::string CAppConnectionHost::GetMyUserName() { return m_app.GetUserName(m_app.Hall().GetMyUserId()); }
std::string CAppConnectionHost::GetGameName() { return m_app.Hall().GetGameName(); }
BOOL CAppConnectionHost::IsLookOn() { return m_app.Hall().IsLookOn(); }
int32_t CAppConnectionHost::GetReserved53() { return m_app.GetReserved53(); }
int32_t CAppConnectionHost::GetRoomInfoField296() { return m_app.GetRoomInfoField296(); }
int32_t CAppConnectionHost::GetRoomInfoField304() { return m_app.GetRoomInfoField304(); }
int32_t CAppConnectionHost::GetVersionMajor() { return m_app.GetVersionMajor(); }
int32_t CAppConnectionHost::GetVersionMinor() { return m_app.GetVersionMinor(); }

BOOL CAppConnectionHost::GetMyUserIdAndFlags(int32_t* pnUserId, int32_t* pnFlags) {
  const USER_RECORD* pMe = m_app.FindUser(m_app.Hall().GetMyUserId());
  // When my own record is not found, both outputs stay untouched, so the caller must check the
  // result before reading them.
  if (pMe == nullptr) return FALSE;
  *pnUserId = pMe->nUserID;
  *pnFlags = static_cast<int32_t>(pMe->dwFlags);
  return TRUE;
}

BOOL CAppConnectionHost::GetMyWireUser(BYTE* pWire) {
  const USER_RECORD* pMe = m_app.FindUser(m_app.Hall().GetMyUserId());
  if (pMe == nullptr) return FALSE;
  // The wire form is built in a typed local and then copied out, so pWire needs no particular
  // alignment, but it must have room for sizeof(WIRE_USER_RECORD) bytes.
  WIRE_USER_RECORD wire;
  m_app.UserRecordToWire(*pMe, &wire);
  std::memcpy(pWire, &wire, sizeof wire);
  return TRUE;
}

int32_t CAppConnectionHost::GetUserChairNo(int32_t nUserId) { return m_app.GetUserChairNo(nUserId); }

int32_t CAppConnectionHost::GetMyChairSilver() {
  // Looks up by chair, not by user id; a chair without a player counts as 0 silver.
  const USER_RECORD* pMe = m_app.Player(m_app.Hall().GetMyChairNo());
  return pMe == nullptr ? 0 : pMe->nSilver;
}

BOOL CAppConnectionHost::IsRoomOptionBit6() { return m_app.IsRoomOptionBit6(); }
BOOL CAppConnectionHost::IsRoomOptionBit7() { return m_app.IsRoomOptionBit7(); }
BOOL CAppConnectionHost::IsTableNoHidden() { return m_app.IsTableNoHidden(); }
BOOL CAppConnectionHost::IsRandomSeatRoom() { return m_app.IsRandomSeatRoom(); }
BOOL CAppConnectionHost::IsOption1000000Room() { return m_app.IsOption1000000Room(); }

BYTE* CAppConnectionHost::GetTableConfig() { return m_app.GetTableConfig(); }
BYTE* CAppConnectionHost::GetTableConfig2() { return m_app.GetTableConfig2(); }

void CAppConnectionHost::GetLastNotify(int32_t* pnId, int32_t* pnData, int32_t* pnLength, DWORD* pdwTick) {
  // Without a push handler all four outputs are set to 0, so they are filled in either case.
  const CGameNotifyBase* pSink = m_app.GetNotifyHandler();
  *pnId = pSink == nullptr ? 0 : pSink->m_nLastNotifyId;
  *pnData = pSink == nullptr ? 0 : pSink->m_nLastNotifyData;
  *pnLength = pSink == nullptr ? 0 : pSink->m_nLastNotifyLength;
  *pdwTick = pSink == nullptr ? 0 : pSink->m_dwLastNotifyTick;
}

void CAppConnectionHost::SetResumed(BOOL bResumed) { m_app.m_bResumed = bResumed; }
void CAppConnectionHost::OnEnterReplyA(const BYTE* pData, int32_t nSize) { m_app.OnEnterReplyA(pData, Size(nSize)); }
void CAppConnectionHost::OnEnterReplyB(const BYTE* pData, int32_t nSize) { m_app.OnEnterReplyB(pData, Size(nSize)); }
void CAppConnectionHost::OnEnterReplyC(const BYTE* pData, int32_t nSize) { m_app.OnEnterReplyC(pData, Size(nSize)); }

void CAppConnectionHost::UpdatePlayerRecords(const BYTE* pHead, const BYTE* pRecords, int32_t nCount) {
  // A negative count would wrap to an enormous size in the multiplication below. A count of 0
  // still goes on and delivers the head alone.
  if (nCount < 0) return;
  // The application takes one contiguous reply, while the connection hands over head and records
  // separately. With nCount 2 the buffer is the head followed by two wire records, and pRecords
  // must hold that many. The buffer lives until the call returns.
  std::vector<BYTE> reply(sizeof(PLAYER_UPDATE_HEAD) + sizeof(WIRE_USER_RECORD) * static_cast<size_t>(nCount));
  std::memcpy(reply.data(), pHead, sizeof(PLAYER_UPDATE_HEAD));
  std::memcpy(reply.data() + sizeof(PLAYER_UPDATE_HEAD), pRecords, reply.size() - sizeof(PLAYER_UPDATE_HEAD));
  m_app.UpdatePlayerRecords(reply.data(), reply.size());
}

// Defines a hook that forwards to the application's method of the same name, with the length
// passed through Size. A new hook of this shape needs one more line below and its declaration in
// the header.
#define KV_HOST_RELAY(Hook)                                              \
  void CAppConnectionHost::Hook(const BYTE* pData, int32_t nSize) { m_app.Hook(pData, Size(nSize)); }
KV_HOST_RELAY(OnMatchPlayerInfo)
KV_HOST_RELAY(OnMatchNoSignUp)
KV_HOST_RELAY(OnMatchWashout)
KV_HOST_RELAY(OnMatchEnd)
KV_HOST_RELAY(OnMatchLate)
KV_HOST_RELAY(OnMatchStarted)
KV_HOST_RELAY(OnMatchSystemCancel)
KV_HOST_RELAY(OnMatchSelfCancel)
KV_HOST_RELAY(OnMatchWaitSignUpCheck)
KV_HOST_RELAY(OnMatchSystemRejected)
KV_HOST_RELAY(CheckRoomMinSilver)
KV_HOST_RELAY(CheckRoomMaxSilver)
#undef KV_HOST_RELAY

void CAppConnectionHost::ShowTextAndClose(const BYTE* pData, int32_t nSize) {
  const char* pszText = reinterpret_cast<const char*>(pData);
  // The text may lack a terminator, so the copy stops at the first NUL or at nSize, whichever
  // comes first, and adds one. The temporary string dies at the end of this statement, so the
  // pointer is good during the call and no longer.
  m_app.ShowTextAndClose(pData == nullptr ? "" : std::string(pszText, strnlen(pszText, Size(nSize))).c_str());
}

void CAppConnectionHost::SetRoomTypeFlags(int32_t nFlags) {
  // Overwrites the whole flag word of the hall's room record; bits set earlier are not merged in.
  m_app.Hall().Room().dwType = static_cast<DWORD>(nFlags);
}

void CAppConnectionHost::AddChatNotice(const char* pszText) { m_app.AddChatNotice(pszText); }

void CAppConnectionHost::StopIdleTimer() {
  // The frame may not exist, and then there is no timer to stop.
  if (CGameFrame* pFrame = m_app.GetGameFrame()) pFrame->StopMainGameIdleTimer();
}
