// The engine's two log files beside the executable, both GBK text with
// CR LF line ends:
//  - the daily log "Game<yyyymmdd>.log", shared with the socket library's
//    log: both append through platform::AppendLogLine, so lines of the
//    socket thread and of the engine never interleave and a full disk
//    leaves no half line behind;
//  - the run log "GameRun.log", emptied at every engine start.
// A log that cannot be opened is skipped: logging never stops the caller.
#pragma once

// Appends one line to today's daily log. Messages longer than 1023 bytes
// are cut.
void GameLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Empties the run log and writes "GameCore Start" to it.
void RestartRunLog();

// Appends one line to the run log, cut like GameLog.
void WriteRunLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Tells the user that an operation failed and why, with the system's text
// for the calling thread's last error (errno).
void ShowLastError(const char* pszText);
