// ppsconv: converts between PNG and the engine's .pps images.
//
//   ppsconv topps <in.png> <out.pps> [--method 1..6] [--frames N] [--delay MS] [--key RRGGBB]
//   ppsconv topng <in.pps> <out.png>
//
// --frames splits the picture's height into N stacked frames with --delay
// milliseconds each; --key makes pixels of that colour transparent in a
// true-colour picture without alpha. The default method is 6.
#include "engine/core/EngineFile.h"
#include "engine/render/PpsCodec.h"
#include "platform/TextEncoding.h"
#include "tools/PngImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ppsconv topps <in.png> <out.pps> [--method 1..6] [--frames N] [--delay MS] [--key RRGGBB]\n"
               "       ppsconv topng <in.pps> <out.png>\n");
  return 2;
}

int Error(const std::string& text) {
  std::fprintf(stderr, "ppsconv: %s\n", platform::GbkToUtf8(text).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string mode = argv[1];
  const std::string in = platform::Utf8ToGbk(argv[2]), out = platform::Utf8ToGbk(argv[3]);
  std::string error;
  if (mode == "topps") {
    int nMethod = PPS_METHOD_BEST, nFrames = 1, nDelay = 0;
    long nKey = -1;
    for (int i = 4; i < argc; i += 2) {
      if (i + 1 >= argc) return Usage();
      const std::string option = argv[i];
      char* pEnd = nullptr;
      const long nValue = std::strtol(argv[i + 1], &pEnd, option == "--key" ? 16 : 10);
      if (pEnd == argv[i + 1] || *pEnd != '\0') return Usage();
      if (option == "--method" && nValue >= 1 && nValue <= 6) nMethod = int(nValue);
      else if (option == "--frames" && nValue >= 1 && nValue <= 65535) nFrames = int(nValue);
      else if (option == "--delay" && nValue >= 0) nDelay = int(nValue);
      else if (option == "--key" && nValue >= 0 && nValue <= 0xffffff) nKey = nValue;
      else return Usage();
    }
    IMAGE_DATA image{};
    if (!ReadPngImage(in.c_str(), nFrames, nDelay, &image, &error)) return Error(error);
    if (nKey >= 0) {
      // RRGGBB as written by people; the engine's colour words are 0x00BBGGRR.
      const DWORD dwKey = DWORD(((nKey >> 16) & 0xff) | (nKey & 0xff00) | ((nKey & 0xff) << 16));
      ApplyColourKey(&image, dwKey);
    }
    const BYTE abPalette32[IMG_PALETTE32_BYTES] = {};
    const std::vector<BYTE> bytes = PpsEncode(image, abPalette32, nMethod);
    FreeImageData(&image);
    if (bytes.empty()) return Error("cannot encode " + in);
    if (!PpsSaveFile(bytes.data(), bytes.size(), out.c_str())) return Error("cannot write " + out);
    return 0;
  }
  if (mode == "topng" && argc == 4) {
    size_t nLength = 0;
    std::unique_ptr<BYTE[]> data = LoadFileData(in.c_str(), &nLength);
    if (data == nullptr) return Error("cannot read " + in);
    IMAGE_DATA image{};
    if (PpsDecode(data.get(), nLength, &image) == 0) return Error(in + " is not a valid .pps image");
    const BOOL bWritten = WritePngImage(out.c_str(), image, &error);
    FreeImageData(&image);
    return bWritten ? 0 : Error(error);
  }
  return Usage();
}
