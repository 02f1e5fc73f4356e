// Command-line arguments of the skin tools, checked before anything is done
// with them. The engine's paths are GBK bytes while the command line is
// UTF-8: a file name that GBK cannot hold is refused, never written or read
// under another name.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// The system path (GBK) of a file name argument; FALSE, with the reason
// (GBK), when the argument is not UTF-8 or holds a character outside GBK.
BOOL ArgToSystemPath(const char* pszArg, std::string* pPath, std::string* pError);

// A whole number in base nBase (no sign other than '-', no blanks, no
// trailing text) within [nMin, nMax].
BOOL ParseArgNumber(const char* pszArg, int nBase, long nMin, long nMax, long* pValue);
