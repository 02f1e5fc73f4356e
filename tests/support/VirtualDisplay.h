// An X server of a test's own: Xvfb with one screen of the size and depth
// the test asks for, on a display number that Xvfb picks itself (it says
// which on a pipe), stopped and awaited when the object goes. Started with
// posix_spawn from an argv. A test that draws on the root window keeps its
// own connection open while it reads: Xvfb clears the screen when its last
// client leaves.
#pragma once

#include "tests/support/ScopedVariable.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

extern char** environ;

class CVirtualDisplay {
 public:
  CVirtualDisplay() = default;
  CVirtualDisplay(const CVirtualDisplay&) = delete;
  CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;
  ~CVirtualDisplay() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }

  // Waits at most 10 s for the server to be ready.
  bool Start(int nWidth, int nHeight, int nDepth) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const std::string screen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x" + std::to_string(nDepth);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int nError = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (nError != 0) {
      m_pid = -1;
      close(fds[0]);
      return false;
    }
    // The display number, then a newline, once the server takes clients.
    std::string number;
    for (int i = 0; i < 100 && number.find('\n') == std::string::npos; ++i) {
      pollfd pfd{fds[0], POLLIN, 0};
      if (poll(&pfd, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    m_name = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  // ":N", for XOpenDisplay and $DISPLAY.
  const std::string& Name() const { return m_name; }

 private:
  pid_t m_pid = -1;
  std::string m_name;
};

// Points $DISPLAY at another display (null: none) for a scope.
class CScopedDisplayVariable : public CScopedVariable {
 public:
  explicit CScopedDisplayVariable(const char* pszDisplay) : CScopedVariable("DISPLAY", pszDisplay) {}
};
