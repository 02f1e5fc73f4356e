#include "engine/core/EngineLog.h"

#include "engine/core/EngineFile.h"
#include "engine/core/EngineMessageBox.h"
#include "platform/Clock.h"
#include "platform/LogFile.h"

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
// The daily log is "Game<yyyymmdd>.log".
constexpr const char DAILY_LOG_NAME[] = "Game";

// The stamped line of the message, with the time of the call.
std::string FormatLine(const SYSTEMTIME& st, const char* pszLineFormat, const char* pszMessage) {
  const int nLength = std::snprintf(nullptr, 0, pszLineFormat, st.wYear, st.wMonth, st.wDay, st.wHour,
                                    st.wMinute, st.wSecond, pszMessage);
  if (nLength <= 0) return {};
  std::string line(static_cast<size_t>(nLength) + 1, '\0');
  std::snprintf(line.data(), line.size(), pszLineFormat, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, pszMessage);
  line.resize(static_cast<size_t>(nLength));
  return line;
}

void WriteRunLine(const char* pszMessage, BOOL bEmptyFirst) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  platform::AppendLogLine(MakeExePath(RUN_LOG_NAME), FormatLine(st, RUN_LINE_FORMAT, pszMessage), bEmptyFirst);
}

// The message of a printf-style call, cut to LOG_MESSAGE_SIZE - 1 bytes.
std::string FormatMessage(const char* pszFormat, va_list args) {
  char szMessage[LOG_MESSAGE_SIZE];
  std::vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);
  return szMessage;
}

}  // namespace

void GameLog(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const std::string message = FormatMessage(pszFormat, args);
  va_end(args);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  platform::AppendDailyLogLine(DAILY_LOG_NAME, st, FormatLine(st, DAILY_LINE_FORMAT, message.c_str()));
}

void RestartRunLog() { WriteRunLine("GameCore Start", TRUE); }

void WriteRunLog(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const std::string message = FormatMessage(pszFormat, args);
  va_end(args);
  WriteRunLine(message.c_str(), FALSE);
}

void ShowLastError(const char* pszText) {
  const int nError = errno;
  char szSystem[256];
  const char* pszSystem = strerror_r(nError, szSystem, sizeof(szSystem));
  char szMessage[400];
  std::snprintf(szMessage, sizeof(szMessage), "%s 由于以下错误而失败: %s", pszText ? pszText : "", pszSystem);
  EngineMessageBox(0, szMessage, "错误", TRUE);
}
