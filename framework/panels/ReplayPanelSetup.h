// Where a table scene makes and starts its replay object. The MainGame base
// makes it (CreateReplayRecorder) and the table view, once start-up is
// done, hands it the replay file named on the command line
// (OpenStartupReplay). UI thread.
#pragma once

#include "platform/WinTypes.h"

class CEngineObject;
class CReplayPanel;

// Nothing unless the application records (IsGameOption17) or is in replay
// mode; then a CGameReplayEx in match mode, else a CGameReplay, registered
// as a child of the table, topmost, z 10000, waits cut to 5000 ms, shown
// only in replay mode. The table owns it.
CReplayPanel* CreateReplayRecorder(CEngineObject* pMainGame);

// In replay mode, opens the application's replay file in the panel and
// centres the panel in the rectangle. TRUE when the file was taken.
BOOL OpenStartupReplay(CReplayPanel* pPanel, const RECT& rcView);
