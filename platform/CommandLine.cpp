#include "platform/CommandLine.h"

#include "platform/Path.h"
#include "platform/TextEncoding.h"

#include <cstring>

namespace {

std::string& Stored() {
  static std::string* s_pText = new std::string;
  return *s_pText;
}

}  // namespace

namespace platform {

std::string FormatCommandLine(const std::string& strModulePath, const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--cmdline") return args[1];
  std::string text = "\"" + strModulePath + "\"";
  for (const std::string& arg : args) {
    text += ' ';
    if (arg.find(' ') != std::string::npos) {
      text += '"' + arg + '"';
    } else {
      text += arg;
    }
  }
  return text;
}

void SetCommandLineArgs(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The hall's text travels verbatim. Any other argument (a replay file
  // opened from the desktop) is a name in the file system's UTF-8, which
  // the system's strings, like the program's own path, hold as GBK.
  if (!(args.size() == 2 && args[0] == "--cmdline")) {
    for (std::string& arg : args) arg = Utf8ToGbk(arg);
  }
  Stored() = FormatCommandLine(ModuleFileName(), args);
}

}  // namespace platform

LPCSTR GetCommandLine() { return Stored().c_str(); }
