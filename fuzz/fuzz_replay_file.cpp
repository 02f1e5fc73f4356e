// Replay files are opened from anywhere on the disk: any bytes must give a
// checked image or a clean refusal, and an accepted image must encode back
// into a file that reads the same.
#include "framework/panels/ReplayFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::vector<BYTE> image;
  REPLAY_INFO info;
  if (ReadReplayFile(pData, nSize, "KvEmperor", &image, &info) != REPLAY_OK) {
    if (!image.empty()) std::abort();
    return 0;
  }
  std::vector<BYTE> file;
  std::vector<BYTE> back;
  REPLAY_INFO infoBack;
  if (!EncodeReplayFile(image.data(), image.size(), &file) ||
      ReadReplayFile(file.data(), file.size(), "KvEmperor", &back, &infoBack) != REPLAY_OK || back != image) {
    std::abort();
  }
  return 0;
}
