/*
 * Runs the file dialog as a child process and collects the path from its standard output through a
 * pipe. Start spawns the child, and repeated Poll calls drain the pipe without waiting until the
 * child has ended and been reaped. A positive m_pid marks an open dialog and blocks a second
 * Start.
 */
#include "framework/panels/ReplayFileChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

std::vector<std::string> ReplayChooserArgs(const std::string& strNativeFolder) {
  std::string folder = strNativeFolder;
  // The closing slash makes the chooser open the folder itself instead of preselecting an entry of
  // that name.
  if (folder.empty() || folder.back() != '/') folder += '/';
  // The chooser reads UTF-8 arguments, whatever our narrow literals are.
  return {"--file-selection", reinterpret_cast<const char*>(u8"--title=选择录像"),
          "--file-filter=Rep file(*.kvrep) | *.kvrep", "--filename=" + folder};
}

CReplayFileChooser::~CReplayFileChooser() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    // Reaps the child so that no zombie remains; this blocks until it has exited.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  Close();
}

bool CReplayFileChooser::Start(const std::vector<std::string>& args) {
  if (m_pid > 0) {
    return false;
  }
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the duplicate made on its standard output
  // does not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(m_strProgram.data());
  // argv points into these copies, so they must live until the spawn call returns.
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const bool bSearch = m_strProgram.find('/') == std::string::npos;
  const int nError = bSearch ? posix_spawnp(&pid, m_strProgram.c_str(), &actions, nullptr, argv.data(), environ)
                             : posix_spawn(&pid, m_strProgram.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held the write end open, the pipe would never report its end.
  close(fds[1]);
  if (nError != 0) {
    close(fds[0]);
    return false;
  }
  // Lets ReadAvailable return when the pipe is empty instead of stalling the UI thread.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  m_pid = pid;
  m_fd = fds[0];
  m_output.clear();
  return true;
}

void CReplayFileChooser::ReadAvailable() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
      // A path, not a stream: anything beyond a few pages is not ours.
      if (m_output.size() < 65536) m_output.append(buffer, static_cast<size_t>(n));
      // Reading goes on past the size limit, with the excess dropped, so the child does not block
      // on a full pipe.
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

void CReplayFileChooser::Close() {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
}

CReplayFileChooser::STATE CReplayFileChooser::Poll(std::string* pPath) {
  if (m_pid <= 0) {
    return CHOOSER_IDLE;
  }
  ReadAvailable();
  int nStatus = 0;
  const pid_t done = waitpid(m_pid, &nStatus, WNOHANG);
  if (done == 0) {
    return CHOOSER_RUNNING;
  }
  m_pid = -1;
  // Picks up what the child wrote between the first read and its exit.
  ReadAvailable();
  Close();
  while (!m_output.empty() && (m_output.back() == '\n' || m_output.back() == '\r')) m_output.pop_back();
  // A failed wait, a death by signal, a nonzero exit code and an empty answer all count as
  // cancelled.
  if (done < 0 || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0 || m_output.empty()) {
    return CHOOSER_CANCELLED;
  }
  *pPath = m_output;
  return CHOOSER_CHOSEN;
}
