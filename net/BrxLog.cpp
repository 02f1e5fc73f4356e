/*
 * Builds each line on the stack and hands it to the platform's daily log. Name, flags and the open
 * switch share one mutex, which BrxLog holds from the check to the append, so closing the log
 * waits for a line in progress. Closing clears only the switch: a later BrxInitLog with null and 0
 * goes on with the earlier name and flags.
 */
#include "net/BrxLog.h"

#include "platform/Clock.h"
#include "platform/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr size_t MAX_BASE_NAME = 259;

struct LogState {
  std::mutex lock;
  std::string strBaseName = "BRXLog";
  DWORD dwFlags = BRX_LOG_DEFAULT_FLAGS;
  bool bOpen = false;
};

// Built on the first call, so code that runs during static initialization can use it too.
LogState& Log() {
  static LogState s_state;
  return s_state;
}

}  // namespace

void BrxInitLog(const char* pszBaseName, DWORD dwFlags) {
  LogState& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  if (pszBaseName) log.strBaseName.assign(pszBaseName, strnlen(pszBaseName, MAX_BASE_NAME));
  if (dwFlags) log.dwFlags = dwFlags;
  log.bOpen = true;
}

void BrxCloseLog() {
  LogState& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  log.bOpen = false;
}

void BrxLog(const char* pszFormat, ...) {
  if (pszFormat == nullptr) return;
  LogState& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  if (!log.bOpen || !(log.dwFlags & BRX_LOG_FILE)) return;

  SYSTEMTIME st{};
  GetLocalTime(&st);
  // Date and time stamps (22 bytes), the message, CR LF and the terminator.
  char szLine[4096];
  int nLen = std::snprintf(szLine, sizeof szLine, "%04d/%02d/%02d  %02d:%02d:%02d  ", st.wYear, st.wMonth, st.wDay,
                           st.wHour, st.wMinute, st.wSecond);
  va_list args;
  va_start(args, pszFormat);
  const int nMessage = std::vsnprintf(szLine + nLen, BRX_LOG_MAX_MESSAGE + 1, pszFormat, args);
  va_end(args);
  if (nMessage < 0) return;
  // vsnprintf answers the length it would have needed, not what it wrote, so a message of 5000
  // characters must count as 4071.
  nLen += nMessage < BRX_LOG_MAX_MESSAGE ? nMessage : BRX_LOG_MAX_MESSAGE;
  if (log.dwFlags & BRX_LOG_CRLF) {
    // CR takes the place of the terminator, which is not needed because the line is passed with
    // its length.
    szLine[nLen++] = '\r';
    szLine[nLen++] = '\n';
  }

  platform::AppendDailyLogLine(log.strBaseName, st, std::string_view(szLine, static_cast<size_t>(nLen)));
}
