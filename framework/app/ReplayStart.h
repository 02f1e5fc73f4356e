// What lets the same executable show a recorded game: recognising a replay
// file on the command line, and registering the replay file type with the
// desktop so that opening a .kvrep file runs the hall's replay viewer on it.
//
// The registration is written the Linux way at every start, under
// $XDG_DATA_HOME (default ~/.local/share): a shared-mime-info entry for
// *.kvrep (type application/x-kvrep) and a desktop entry whose open command
// is the hall's replay viewer (the hall program with --replay) with the
// hall's replay icon. Failures are ignored.
#pragma once

#include "platform/WinTypes.h"

#include <string>

struct REPLAY_START {
  std::string strFile;       // the argument when it names an existing file, else empty
  bool bReplayMode = false;  // the command line ends in "kvrep": replay and local mode
};

// pszCommandLine as GetCommandLine answers it, strModulePath the
// executable's full path.
REPLAY_START ParseReplayCommandLine(const char* pszCommandLine, const std::string& strModulePath);

// Writes the two entries for the hall whose program is strHallExePath (the
// hall folder is its folder). FALSE when nothing could be written.
BOOL RegisterReplayFileType(const std::string& strHallExePath);
// The folder the entries go under (UTF-8), empty without a home.
std::string DesktopDataFolder();
