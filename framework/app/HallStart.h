// Starting from the hall and starting again: the hall's command line read
// at start-up (with the offer to start the hall when it is missing), the
// hall program started for the user, and the client started again with
// the same fields, now as a player. Processes start through posix_spawn
// with an argument vector; the client's own line goes over verbatim as
// `--cmdline TEXT` (platform/CommandLine.h).
#pragma once

#include "framework/app/HallData.h"

#include <string>

// Reads GetCommandLine into the data. In local mode TRUE at once. Without
// the hall's fields it offers to start the hall (a yes starts it) and
// answers FALSE; a chair outside -1..7 is shown as an error and answers
// FALSE: start-up ends.
BOOL ParseHallCommandLine(CHallData& data, bool bLocalMode);
// The hall program of kesh.ini, with no arguments; a missing or failing
// one is ignored. TRUE when it started.
BOOL RunGameHall();
// Starts this program with the 15 fields (relaunched, as a player).
BOOL RelaunchWithFields(CHallData& data);
// Starts this program with the line "<program> <args>" (relaunched, as a
// player); the line holds at most 1023 bytes.
BOOL RelaunchWithArgs(CHallData& data, const std::string& strArgs);
