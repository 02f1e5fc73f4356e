// The daily log of the socket library. Every thread may log: the UI thread,
// the socket threads and the communication thread. A line is stamped with
// the local date and time and appended to "<base name><yyyymmdd>.log" in
// the executable's folder, the same daily file that the engine's log writes
// into from its own thread; both append through platform::AppendLogLine, so
// lines of the two writers never interleave and a full disk leaves no half
// line behind.
//
// Logging is switched off until BrxInitLog and after BrxCloseLog: lines
// logged then are dropped.
#pragma once

#include "platform/WinTypes.h"

// Each line ends with CR LF.
inline constexpr DWORD BRX_LOG_CRLF = 0x8;
// Lines go to the day's file.
inline constexpr DWORD BRX_LOG_FILE = 0x80000;
inline constexpr DWORD BRX_LOG_DEFAULT_FLAGS = BRX_LOG_CRLF | BRX_LOG_FILE;
// The longest message of one line, so that the line with its stamps and
// CR LF fits 4096 bytes; longer messages are cut.
inline constexpr int BRX_LOG_MAX_MESSAGE = 4071;

// A non-null name (up to 259 characters) replaces the base name "BRXLog";
// nonzero flags replace the flags (default BRX_LOG_DEFAULT_FLAGS; other bits
// are kept and have no effect). Switches the log on.
void BrxInitLog(const char* pszBaseName, DWORD dwFlags);
// Switches the log off.
void BrxCloseLog();
// printf-style; writes one line, or nothing while the log is off. A file
// that cannot be opened loses the line silently.
void BrxLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
