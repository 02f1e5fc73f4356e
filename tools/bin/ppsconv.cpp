// ppsconv: converts between PNG and the engine's .pps images.
//
//   ppsconv topps <in.png> <out.pps> [--method 1..6] [--frames N] [--delay MS] [--key RRGGBB]
//   ppsconv topng <in.pps> <out.png>
//
// --frames splits the picture's height into N stacked frames with --delay
// milliseconds each; --key makes pixels of that colour transparent in a
// true-colour picture without alpha. The default method is 6.
#include "engine/render/PpsCodec.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"
#include "tools/PngImage.h"
#include "tools/ToolArgs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ppsconv topps <in.png> <out.pps> [--method 1..6] [--frames 1..65535] [--delay MS]"
               " [--key RRGGBB]\n"
               "       ppsconv topng <in.pps> <out.png>\n");
  return 2;
}

int Error(const std::string& text) {
  std::fprintf(stderr, "ppsconv: %s\n", platform::GbkToUtf8(text).c_str());
  return 1;
}

struct OPTION {
  const char* pszName;
  int nBase;
  long nMin;
  long nMax;
};

constexpr OPTION OPTIONS[] = {{"--method", 10, 1, 6},
                              {"--frames", 10, 1, 65535},
                              {"--delay", 10, 0, INT_MAX},
                              {"--key", 16, 0, 0xffffff}};

int ToPps(const std::string& in, const std::string& out, int argc, char** argv) {
  long anValues[] = {PPS_METHOD_BEST, 1, 0, -1};
  for (int i = 4; i < argc; i += 2) {
    size_t n = 0;
    while (n < std::size(OPTIONS) && std::strcmp(argv[i], OPTIONS[n].pszName) != 0) ++n;
    if (n == std::size(OPTIONS) || i + 1 >= argc) return Usage();
    const OPTION& option = OPTIONS[n];
    if (!ParseArgNumber(argv[i + 1], option.nBase, option.nMin, option.nMax, &anValues[n])) {
      if (option.nBase == 16) {
        std::fprintf(stderr, "ppsconv: %s takes a colour RRGGBB (hexadecimal), not %s\n", option.pszName, argv[i + 1]);
      } else {
        std::fprintf(stderr, "ppsconv: %s takes a whole number from %ld to %ld, not %s\n", option.pszName, option.nMin,
                     option.nMax, argv[i + 1]);
      }
      return 2;
    }
  }
  const int nMethod = int(anValues[0]), nFrames = int(anValues[1]), nDelay = int(anValues[2]);
  const long nKey = anValues[3];
  std::string error;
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
  if (!PpsSaveFile(bytes.data(), bytes.size(), out.c_str()))
    return Error("cannot write " + out + ": " + platform::FileErrorText(errno));
  return 0;
}

int ToPng(const std::string& in, const std::string& out) {
  // Read here rather than by the engine's loader, which would leave a line
  // in a daily log beside the tool.
  std::vector<BYTE> data;
  if (!platform::ReadRegularFile(platform::NativePath(in), &data))
    return Error("cannot read " + in + ": " + platform::FileErrorText(errno));
  IMAGE_DATA image{};
  if (PpsDecode(data.data(), data.size(), &image) == 0) return Error(in + " is not a valid .pps image");
  // A keyed true-colour picture keeps its key in the header only and
  // decodes opaque: its key colour is made clear again, as the engine's
  // image cache does, or the PNG would show it.
  if (image.dwImageFlags & IMG_KEY) ApplyColourKey(&image, image.dwKey);
  std::string error;
  const BOOL bWritten = WritePngImage(out.c_str(), image, &error);
  FreeImageData(&image);
  return bWritten ? 0 : Error(error);
}

int Run(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string mode = argv[1];
  if (mode != "topps" && !(mode == "topng" && argc == 4)) return Usage();
  // Paths in messages are the user's own: GBK here, shown in UTF-8 again.
  std::string in, out, error;
  if (!ArgToSystemPath(argv[2], &in, &error) || !ArgToSystemPath(argv[3], &out, &error)) return Error(error);
  return mode == "topps" ? ToPps(in, out, argc, argv) : ToPng(in, out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ppsconv: out of memory\n");
    return 1;
  }
}
