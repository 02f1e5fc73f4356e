// The frame client's scene when it is started with a replay file: the
// table frame with the table's replay panel, which loads the replay skin
// package, opens the file named on the command line and plays its pushes
// into the application's push sink.
#pragma once

#include "tools/framecheck/FrameCheckTable.h"

#include <string>

class CReplayPanel;

class CReplayCheckScene : public CFrameCheckTable {
 public:
  // strSkinFolder holds the skin packages and replay.jqr.
  using CFrameCheckTable::CFrameCheckTable;
  void OnStartupDone() override;
  CReplayPanel* GetReplayPanel() { return m_pPanel; }

 private:
  CReplayPanel* m_pPanel = nullptr;
};
