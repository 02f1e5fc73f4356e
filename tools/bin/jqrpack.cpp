// jqrpack <folder> <package.jqr>: packs every file of the folder into a
// resource package under the keys the engine looks them up by. Two files
// that would be the same resource (Back.png and Back.gif) are refused.
#include "tools/ResPackBuilder.h"

#include "platform/TextEncoding.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: jqrpack <folder> <package.jqr>\n");
    return 2;
  }
  // Command-line paths are UTF-8; the engine's paths are GBK.
  const std::string folder = platform::Utf8ToGbk(argv[1]), out = platform::Utf8ToGbk(argv[2]);
  std::string error;
  if (!PackFolder(folder.c_str(), out.c_str(), &error)) {
    std::fprintf(stderr, "jqrpack: %s\n", platform::GbkToUtf8(error).c_str());
    return 1;
  }
  return 0;
}
