// jqrpack <folder> <package.jqr>: packs every file of the folder into a
// resource package under the keys the engine looks them up by. Two files
// that would be the same resource (Back.png and Back.gif) are refused, and
// so is every file it cannot pack: it names each and fails.
#include "tools/ResPackBuilder.h"
#include "tools/ToolArgs.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace {

int Fail(const std::string& lines) {
  // One message a line, each with the program's name.
  size_t nStart = 0;
  while (nStart <= lines.size()) {
    const size_t nEnd = std::min(lines.find('\n', nStart), lines.size());
    std::fprintf(stderr, "jqrpack: %s\n", platform::GbkToUtf8(lines.substr(nStart, nEnd - nStart)).c_str());
    nStart = nEnd + 1;
  }
  return 1;
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: jqrpack <folder> <package.jqr>\n");
    return 2;
  }
  // Command-line paths are UTF-8; the engine's paths are GBK.
  std::string folder, out, error;
  if (!ArgToSystemPath(argv[1], &folder, &error) || !ArgToSystemPath(argv[2], &out, &error)) return Fail(error);
  if (!PackFolder(folder.c_str(), out.c_str(), &error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "jqrpack: out of memory\n");
    return 1;
  }
}
