// A program run by a test: started with posix_spawn from an argv (never a
// shell), its standard output and error collected, its end awaited for a
// bounded time (then it is killed).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct CHILD_RESULT {
  bool bExited = false;  // false when it was killed by a signal (or timed out)
  int nExitCode = -1;
  int nSignal = 0;
  std::string output;  // standard output and error together
};

class CChildProcess {
 public:
  CChildProcess() = default;
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;
  ~CChildProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_fd >= 0) close(m_fd);
  }

  // pEnv null inherits this process's environment. Signals in pBlocked
  // start blocked in the child, so one sent at once waits for the child to
  // take it.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>* pEnv = nullptr,
             const sigset_t* pBlocked = nullptr) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (pBlocked != nullptr) {
      posix_spawnattr_setsigmask(&attr, pBlocked);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (pEnv != nullptr) {
      for (const std::string& var : *pEnv) envp.push_back(const_cast<char*>(var.c_str()));
      envp.push_back(nullptr);
    }
    const int nError = posix_spawn(&m_pid, argv[0], &actions, &attr, argv.data(), pEnv ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    m_fd = fds[0];
    if (nError != 0) m_pid = -1;
    return nError == 0;
  }

  pid_t Pid() const { return m_pid; }

  CHILD_RESULT Wait(int nTimeoutMs) {
    CHILD_RESULT result;
    const long long nDeadline = NowMs() + nTimeoutMs;
    bool bOpen = true;
    int nStatus = 0;
    bool bEnded = false;
    while (!bEnded || bOpen) {
      if (!bOpen) {
        poll(nullptr, 0, 5);  // its output has ended; only its end is awaited
      } else {
        pollfd pfd{m_fd, POLLIN, 0};
        if (poll(&pfd, 1, 20) > 0) {
          char buffer[4096];
          const ssize_t n = read(m_fd, buffer, sizeof buffer);
          if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
          if (n == 0) bOpen = false;
        }
      }
      if (!bEnded && waitpid(m_pid, &nStatus, WNOHANG) == m_pid) bEnded = true;
      if (NowMs() > nDeadline) break;
    }
    if (!bEnded) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &nStatus, 0);
    }
    m_pid = -1;
    result.bExited = bEnded && WIFEXITED(nStatus);
    result.nExitCode = result.bExited ? WEXITSTATUS(nStatus) : -1;
    result.nSignal = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    return result;
  }

 private:
  static long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
  }

  pid_t m_pid = -1;
  int m_fd = -1;
};

// Runs a program to its end (at most nTimeoutMs).
inline CHILD_RESULT RunChild(const std::vector<std::string>& args, int nTimeoutMs = 20000) {
  CChildProcess child;
  if (!child.Start(args)) return {};
  return child.Wait(nTimeoutMs);
}
