/*
 * Starts child processes and collects their exit status. StartDetachedProcess joins the two
 * halves: SpawnProcess yields a pid, and ReapInBackground waits on it in a detached thread, so the
 * caller never blocks on the child.
 */
#include "platform/Process.h"

#include "platform/Path.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

pid_t SpawnProcess(const std::string& strPath, const std::vector<std::string>& args, bool bSearchPath) {
  if (strPath.empty()) return -1;
  const std::string native = bSearchPath ? strPath : NativePath(strPath);
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(native);
  owned.insert(owned.end(), args.begin(), args.end());
  // These pointers aim into the strings of owned, so they are taken only once it has stopped
  // growing.
  std::vector<char*> argv;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int nResult = bSearchPath ? posix_spawnp(&pid, native.c_str(), nullptr, nullptr, argv.data(), environ)
                                  : posix_spawn(&pid, native.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns the error number itself, not -1 with errno.
  return nResult == 0 ? pid : -1;
}

void ReapInBackground(pid_t pid) {
  // waitpid reads 0 and -1 as groups of children, so it could take the status of an unrelated
  // child.
  if (pid <= 0) return;
  std::thread([pid] {
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

BOOL StartDetachedProcess(const std::string& strPath, const std::vector<std::string>& args, bool bSearchPath) {
  const pid_t pid = SpawnProcess(strPath, args, bSearchPath);
  if (pid < 0) return FALSE;
  ReapInBackground(pid);
  return TRUE;
}

}  // namespace platform
