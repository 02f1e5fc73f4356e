// .pps images come from skin packages and files: any bytes must decode to a
// consistent image or be refused. A decoded image is then drawn through the
// raster dispatcher, scaled and turned as the input's last bytes say, so the
// blitters meet every kind of image the decoder can make.
#include "engine/render/PpsCodec.h"
#include "engine/render/RasterDraw.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Log lines (a palette image without a palette) go nowhere.
  platform::SetModuleFileNameOverride("/nonexistent-fuzz-folder/velt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  IMAGE_DATA image{};
  const DWORD dwDecoded = PpsDecode(pData, nSize, &image);
  if (dwDecoded == 0) {
    if (image.pPixels != nullptr) std::abort();
    return 0;
  }
  if (dwDecoded != image.dwPixelBytes || image.wFrameCount == 0) std::abort();

  // Drawing parameters from the input's tail.
  const uint8_t* pTail = pData + nSize - std::min<size_t>(nSize, 8);
  uint8_t a[8] = {};
  std::memcpy(a, pTail, std::min<size_t>(nSize, 8));
  std::vector<DWORD> pixels(48 * 40, 0x80402010);
  RASTER_SURFACE target{pixels.data(), 48, 40, 4, 0xff00ff};
  DRAW_ITEM item{};
  item.dAngle = (a[0] % 4 == 0) ? 0.0 : (a[0] % 4 == 1) ? 90.0 : double(a[0]) * 1.7;
  item.nCenterX = a[1] % 64 - 8;
  item.nCenterY = a[2] % 56 - 8;
  item.nWidth = a[3] % 2 ? image.wWidth : a[3] % 70;
  item.nHeight = a[3] % 2 ? image.wHeight : a[4] % 70;
  item.dwFlags = DWORD(a[5]) * 0x81 & (DRAW_CLIP | DRAW_MASKED | DRAW_SMOOTH_ROTATE | DRAW_INVERT | DRAW_SMOOTH_SCALE);
  item.rcClip = RECT{-5, -5, 30, 30};
  const int nFrame = a[6] % image.wFrameCount;
  const double dOpacity = (a[7] % 3 == 0) ? 1.0 : double(a[7]) / 200.0;
  const DWORD dwMatte = (a[7] & 0x10) ? 0x40ff8000 : 0xff00ff;
  if (image.wWidth <= 512 && image.wHeight <= 512)
    RasterDrawImage(target, item, image, 0, image.wHeight * nFrame, image.wWidth, image.wHeight, dOpacity, dwMatte);
  FreeImageData(&image);
  return 0;
}
