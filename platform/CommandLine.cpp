#include "platform/CommandLine.h"

#include "platform/Path.h"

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
  Stored() = FormatCommandLine(ModuleFileName(), args);
}

}  // namespace platform

LPCSTR GetCommandLine() { return Stored().c_str(); }
