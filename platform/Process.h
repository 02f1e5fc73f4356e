// Starting other programs: always posix_spawn with an argument vector, so no
// shell ever reads a command line, an address or a path. The child gets the
// parent's environment and no descriptors beyond the standard three (the
// system's descriptors are close-on-exec).
#pragma once

#include "platform/WinTypes.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts the program at strPath (or found on PATH when bSearchPath) with
// args as argv[1..]; argv[0] is the path. The child's pid, or -1.
pid_t SpawnProcess(const std::string& strPath, const std::vector<std::string>& args, bool bSearchPath = false);
// Collects the child's exit status on a thread of its own, so a started
// program the caller never waits for leaves no zombie.
void ReapInBackground(pid_t pid);
// As SpawnProcess, then ReapInBackground: TRUE when it started.
BOOL StartDetachedProcess(const std::string& strPath, const std::vector<std::string>& args,
                          bool bSearchPath = false);

}  // namespace platform
