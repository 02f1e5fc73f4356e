#include "platform/LogFile.h"

#include "platform/Path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Paths (system form) and their native forms: a log writes into one file a
// day, so its path is converted (iconv) once, not once a line. A handful of
// logs write in turn; the table is emptied when it outgrows them.
constexpr size_t MAX_KNOWN_PATHS = 16;

struct LogFiles {
  std::mutex lock;
  std::map<std::string, std::string, std::less<>> nativePaths;
};

LogFiles& Files() {
  static LogFiles s_files;
  return s_files;
}

int OpenRetrying(const char* pszPath, int nFlags) {
  int fd;
  do {
    fd = ::open(pszPath, nFlags, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte at the end of the file; on failure cuts the file back
// to its length before the line.
bool WriteWhole(int fd, std::string_view line) {
  const off_t nStart = ::lseek(fd, 0, SEEK_END);
  size_t nDone = 0;
  while (nDone < line.size()) {
    const ssize_t n = ::write(fd, line.data() + nDone, line.size() - nDone);
    if (n > 0) {
      nDone += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (nDone > 0 && nStart >= 0) {
        while (::ftruncate(fd, nStart) < 0 && errno == EINTR) {
        }
      }
      return false;
    }
  }
  return true;
}

}  // namespace

BOOL AppendLogLine(std::string_view systemPath, std::string_view line, BOOL bEmptyFirst) {
  LogFiles& files = Files();
  std::lock_guard<std::mutex> guard(files.lock);
  auto it = files.nativePaths.find(systemPath);
  if (it == files.nativePaths.end()) {
    if (files.nativePaths.size() >= MAX_KNOWN_PATHS) files.nativePaths.clear();
    it = files.nativePaths.emplace(std::string(systemPath), NativePath(systemPath)).first;
  }
  const int fd = OpenRetrying(it->second.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC);
  if (fd < 0) return FALSE;
  // Other processes of ours may append to the same daily file. A file
  // system without locks still gets the line, only without that guard.
  while (::flock(fd, LOCK_EX) < 0 && errno == EINTR) {
  }
  bool bWritten = true;
  if (bEmptyFirst) bWritten = ::ftruncate(fd, 0) == 0;
  if (bWritten) bWritten = WriteWhole(fd, line);
  ::close(fd);  // releases the lock
  return bWritten ? TRUE : FALSE;
}

BOOL AppendDailyLogLine(std::string_view baseName, const SYSTEMTIME& day, std::string_view line) {
  char szDate[48];
  std::snprintf(szDate, sizeof szDate, "%04d%02d%02d.log", day.wYear, day.wMonth, day.wDay);
  std::string path = ModuleFolder();
  path.append(baseName).append(szDate);
  return AppendLogLine(path, line);
}

}  // namespace platform
