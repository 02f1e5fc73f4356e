// skingen <folder>: draws and synthesizes the whole skin and writes its
// packages into the folder (created when missing).
#include "tools/skingen/SkinGenerator.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skingen <folder>\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error) {
    std::fprintf(stderr, "skingen: cannot create %s\n", argv[1]);
    return 1;
  }
  std::string reason;
  if (!GenerateSkin(argv[1], &reason)) {
    std::fprintf(stderr, "skingen: %s\n", reason.c_str());
    return 1;
  }
  return 0;
}
