// What the user list and the match list do alike for a player of their
// rows: call him to the table, show his details, copy his name.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class CGameWinApp;

// The call request for a user at this table, then the call record handed
// to the push sink as if the server had pushed it, so that my own chat shows
// the line the others see. FALSE when the request failed or was not sent.
BOOL CallPlayerAtTable(CGameWinApp& app, int32_t nUserId);
// The frame's detail box for the user, the small board hidden first.
void ShowUserDetailOf(CGameWinApp& app, int32_t nUserId);
// The text (GBK) on the system clipboard; FALSE when it cannot be opened.
BOOL CopyTextToClipboard(const char* pszText);
