// The frame client's scene when it is started with a replay file: the
// framework's check scene with the table's replay panel, which loads the
// replay skin package, opens the file named on the command line and plays
// its pushes into the application's push sink.
#pragma once

#include "framework/app/FrameCheckApp.h"

#include <string>

class CReplayPanel;

class CReplayCheckScene : public CFrameCheckScene {
 public:
  // strSkinFolder holds replay.jqr (the system's form of the path).
  explicit CReplayCheckScene(std::string strSkinFolder) : m_strSkinFolder(std::move(strSkinFolder)) {}
  void OnStartupDone() override;
  // The frame's decoration comes from the skin's frame package, a match's
  // screens from its table package.
  void OnReserved159() override;
  CReplayPanel* GetReplayPanel() { return m_pPanel; }

 private:
  std::string m_strSkinFolder;
  CReplayPanel* m_pPanel = nullptr;
};
