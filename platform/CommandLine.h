// The process's command line as one text, the form the system's start-up
// code parses. A process started as `velt --cmdline TEXT` answers exactly
// TEXT: the hall and the relaunch hand the whole Windows command line over
// that way, verbatim. Any other start answers the Windows shell form: the
// executable's full path in double quotes, then each argument after one
// space, in double quotes when it holds a space.
//
// main() records its arguments once, before any thread asks.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace platform {

void SetCommandLineArgs(int argc, const char* const* argv);
// The text for the given arguments (argv[0] not included) and executable.
std::string FormatCommandLine(const std::string& strModulePath, const std::vector<std::string>& args);

}  // namespace platform

// GBK bytes as given; "" until SetCommandLineArgs ran.
LPCSTR GetCommandLine();
