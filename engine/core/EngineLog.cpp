#include "engine/core/EngineLog.h"

#include "engine/core/EngineFile.h"
#include "engine/core/EngineMessageBox.h"
#include "platform/Clock.h"
#include "platform/Path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LOG_MESSAGE_SIZE = 1024;

// The two formats differ only in the blanks before the message: six in the
// daily log, five in the run log. Both print the year with four digits.
constexpr const char DAILY_LINE_FORMAT[] = "%02d/%02d/%02d     %02d:%02d:%02d      %s\r\n";
constexpr const char RUN_LINE_FORMAT[] = "%02d/%02d/%02d     %02d:%02d:%02d     %s\r\n";

constexpr const char RUN_LOG_NAME[] = "GameRun.log";

// One write(2) of the whole line on a descriptor opened for appending: the
// kernel places it at the end as one piece, whoever else appends.
void WriteLine(const std::string& path, int nOpenFlags, const char* pszLineFormat, const char* pszMessage) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  const int nLength = std::snprintf(nullptr, 0, pszLineFormat, st.wYear, st.wMonth, st.wDay, st.wHour,
                                    st.wMinute, st.wSecond, pszMessage);
  if (nLength <= 0) return;
  std::string line(static_cast<size_t>(nLength) + 1, '\0');
  std::snprintf(line.data(), line.size(), pszLineFormat, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, pszMessage);
  line.resize(static_cast<size_t>(nLength));

  const int fd = ::open(platform::NativePath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | nOpenFlags, 0644);
  if (fd < 0) return;
  const ssize_t nWritten = ::write(fd, line.data(), line.size());
  (void)nWritten;  // a log line that cannot be written is dropped
  ::close(fd);
}

// The message of a printf-style call, cut to LOG_MESSAGE_SIZE - 1 bytes.
std::string FormatMessage(const char* pszFormat, va_list args) {
  char szMessage[LOG_MESSAGE_SIZE];
  std::vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);
  return szMessage;
}

std::string DailyLogPath() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  char szName[64];
  std::snprintf(szName, sizeof(szName), "Game%d%02d%02d.log", st.wYear, st.wMonth, st.wDay);
  return MakeExePath(szName);
}

}  // namespace

void GameLog(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const std::string message = FormatMessage(pszFormat, args);
  va_end(args);
  WriteLine(DailyLogPath(), O_APPEND, DAILY_LINE_FORMAT, message.c_str());
}

void RestartRunLog() { WriteLine(MakeExePath(RUN_LOG_NAME), O_TRUNC, RUN_LINE_FORMAT, "GameCore Start"); }

void WriteRunLog(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const std::string message = FormatMessage(pszFormat, args);
  va_end(args);
  WriteLine(MakeExePath(RUN_LOG_NAME), O_APPEND, RUN_LINE_FORMAT, message.c_str());
}

void ShowLastError(const char* pszText) {
  const int nError = errno;
  char szSystem[256];
  const char* pszSystem = strerror_r(nError, szSystem, sizeof(szSystem));
  char szMessage[400];
  std::snprintf(szMessage, sizeof(szMessage), "%s 由于以下错误而失败: %s", pszText ? pszText : "", pszSystem);
  EngineMessageBox(0, szMessage, "错误", TRUE);
}
