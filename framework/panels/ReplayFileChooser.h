// The open-file dialog of the replay panel: a desktop file chooser run as
// its own process (zenity by default), so the engine keeps ticking while
// the user picks a file. The panel starts it and polls it from its tick;
// the chosen path comes back on the chooser's standard output.
// UI thread only; the destructor ends a chooser still open.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// zenity's arguments: a file selection in the folder (native, UTF-8),
// filtered to *.kvrep.
std::vector<std::string> ReplayChooserArgs(const std::string& strNativeFolder);

class CReplayFileChooser {
 public:
  enum STATE { CHOOSER_IDLE, CHOOSER_RUNNING, CHOOSER_CHOSEN, CHOOSER_CANCELLED };

  // The program is looked up on PATH unless it holds a slash.
  explicit CReplayFileChooser(std::string strProgram = "zenity") : m_strProgram(std::move(strProgram)) {}
  ~CReplayFileChooser();
  CReplayFileChooser(const CReplayFileChooser&) = delete;
  CReplayFileChooser& operator=(const CReplayFileChooser&) = delete;

  // Starts the chooser with the arguments; false when one is already open
  // or the program cannot start.
  bool Start(const std::vector<std::string>& args);
  bool IsRunning() const { return m_pid > 0; }
  // RUNNING while it is open; once it has ended, CHOSEN with the path in
  // *pPath (without the line end) or CANCELLED, and then IDLE again.
  STATE Poll(std::string* pPath);

 private:
  void ReadAvailable();
  void Close();

  std::string m_strProgram;
  pid_t m_pid = -1;
  int m_fd = -1;
  std::string m_output;
};
