// The application class between the framework's application and the game's
// final class: what lets the same executable show a recorded game. It
// registers the replay file type at every start, recognises a replay file
// on the command line (which switches replay and local mode on, so neither
// hall nor server is needed) and keeps its path, plays the program's sound
// effects unless the player switched them off, and, after a network
// failure, asks for the relaunch and shows the closing box.
//
// UI thread.
#pragma once

#include "framework/app/GameWinApp.h"

#include <string>

class ISoundPlayer;

class CReplayWinApp : public CGameWinApp {
 public:
  CReplayWinApp(const char* pszAppName, int32_t nDefaultPort, int32_t nVersionMajor, int32_t nVersionMinor);
  ~CReplayWinApp() override = default;

  // Registers the replay file type (failures ignored), then the framework's
  // start-up.
  BOOL InitInstance() override;
  int ExitInstance() override;
  void PlaySoundEffect(UINT nResourceId) override;
  // Recording is off in this class and the ones above it.
  BOOL IsGameOption17() override { return FALSE; }

  // --- Virtual operations, in slot order ---
  // A command line naming an existing file stores its path; when the line
  // ends in "kvrep" it also switches replay (and local) mode on.
  virtual void ParseReplayCommandLine();
  // Outside local mode: the table is reset and started again, the client
  // will start itself again when it ends, and the closing box shows.
  virtual void OnNetworkFailure();
  virtual int GetReserved118() { return 0; }
  virtual int GetReplayValue119() { return 20; }
  virtual int GetReserved120() { return 0; }
  virtual int GetReplayValue121() { return 64; }

  // The replay file named on the command line; empty when none.
  const std::string& GetReplayFilePath() const { return m_strReplayFile; }

 protected:
  // The engine's sound module of the main window; null before it exists.
  virtual ISoundPlayer* GetSoundPlayer();
  // The MainGame's ResetTable and OnGameStart after a network failure; the
  // MainGame base supplies them.
  virtual void RestartMainGame() {}

 private:
  std::string m_strReplayFile;
};
