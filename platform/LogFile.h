// Appending one line to a log file, shared by the daily logs of the socket
// library and of the engine (which write into the same daily file from
// different threads) and by the engine's run log.
//
// A line reaches the file whole or not at all: writers of this process are
// serialised and writers of other processes are kept out by an advisory lock
// on the file; a write cut short (a full disk) is retried for the rest, and
// when the rest cannot be written the file is cut back to where the line
// began, so the next line never follows half a line. A line that cannot be
// written is dropped: logging never stops the caller.
#pragma once

#include "platform/WinTypes.h"

#include <string_view>

namespace platform {

// Appends the line (its bytes as they stand, line end included) to the file
// of that path (system form: GBK, backslashes), created when missing. With
// bEmptyFirst the file is emptied before. TRUE when the whole line was
// written.
BOOL AppendLogLine(std::string_view systemPath, std::string_view line, BOOL bEmptyFirst = FALSE);

// Appends the line to the daily log "<base name><yyyymmdd>.log" of that day
// in the executable's folder.
BOOL AppendDailyLogLine(std::string_view baseName, const SYSTEMTIME& day, std::string_view line);

}  // namespace platform
