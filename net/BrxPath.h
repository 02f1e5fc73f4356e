// File-name routines of the socket library on paths in the system's form
// (backslashes or slashes, GBK bytes): bounded string copies, splitting a
// path into its parts, asking whether a file or folder exists, and the
// executable's folder.
#pragma once

#include "platform/WinTypes.h"

// Copies the source into the destination; nothing when either is null.
// nLength -1 copies the whole string with its terminator, any other length at
// most that many characters with strncpy's rules (no terminator added when
// the source is as long or longer).
void CopyString(char* pszDestination, const char* pszSource, int nLength);

// The parts MakePathFromParts can select.
inline constexpr int BRX_PATH_DRIVE = 1;
inline constexpr int BRX_PATH_DIR = 2;      // with its trailing separator
inline constexpr int BRX_PATH_FNAME = 4;
inline constexpr int BRX_PATH_EXT = 8;      // with its dot

// Splits the path (at most 259 characters; longer paths are cut) into drive
// ("C:"), directory, file name and extension, and writes the concatenation of
// the parts the mask selects into the output, which holds MAX_PATH bytes.
void MakePathFromParts(const char* pszPath, int nMask, char* pszOut);

// Finds the first entry matching the path ('*' and '?' as wildcards): kind 0
// answers whether it is not a folder, kind 1 whether it is one; FALSE when
// nothing matches.
BOOL PathExists(const char* pszPath, int nKind);

// The executable's folder with its trailing separator, into MAX_PATH bytes.
// Answers 1.
BOOL GetExeDirectory(char* pszOut);
