/*
 * Carries out small player commands for list panels through the application object. Each function
 * copes with a missing connection, sink, frame or text by doing nothing or answering FALSE.
 */
#include "framework/panels/PlayerActions.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "net/GameConnection.h"
#include "platform/Desktop.h"

namespace {

// The call push's record: caller, room, table, caller's chair, called user
// and chair, then four ints the client leaves 0.
struct CALL_RECORD {
  int32_t nUserId;
  int32_t nRoomId;
  int32_t nTableNo;
  int32_t nChairNo;
  int32_t nCalledId;
  int32_t nCalledChair;
  int32_t nReserved[4];
};
// Ten 4 byte ints without padding; this size goes to the sink along with the record.
static_assert(sizeof(CALL_RECORD) == 40);

}  // namespace

BOOL CallPlayerAtTable(CGameWinApp& app, int32_t nUserId) {
  CGameConnection* pConnection = app.GetConnection();
  if (pConnection == nullptr || !pConnection->CallPlayer(nUserId)) return FALSE;
  // Built only once the request has succeeded, so a failed call leaves no line in the chat.
  const CALL_RECORD record{app.GetMyUserId(), app.GetRoomId(), app.GetTableNo(), app.GetMyChairNo(), nUserId,
                           app.GetUserChairNo(nUserId), {}};
  // A missing sink does not change the answer: the call itself went out.
  if (CGameNotifyBase* pSink = app.GetNotifyHandler()) pSink->DispatchNotify(GR_CALL_PLAYER, &record, sizeof record);
  return TRUE;
}

void ShowUserDetailOf(CGameWinApp& app, int32_t nUserId) {
  if (CGameFrame* pFrame = app.GetGameFrame()) pFrame->ShowUserDetail(nUserId, 1);
}

BOOL CopyTextToClipboard(const char* pszText) {
  return pszText != nullptr && platform::Desktop().SetClipboardText(pszText);
}
