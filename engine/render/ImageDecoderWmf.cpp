#include "engine/render/ImageDecoderWmf.h"

#include "engine/render/ImageDecoderOutput.h"
#include "engine/render/ImageDecoderPng.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The picture comes out of libwmf as a PNG file, written into memory: the
// raster image it draws on is freed by libwmf only once it has written it.
struct MEMORY_FILE {
  char* pBytes = nullptr;
  size_t nBytes = 0;
  FILE* pFile = open_memstream(&pBytes, &nBytes);
  ~MEMORY_FILE() {
    Close();
    std::free(pBytes);
  }
  void Close() {
    if (pFile) std::fclose(pFile);
    pFile = nullptr;
  }
};

// Ends the player whichever way the decode ends.
struct WMF_PLAYER {
  wmfAPI* pApi = nullptr;
  bool bOpen = false;
  ~WMF_PLAYER() { End(); }
  void End() {
    if (!pApi) return;
    if (bOpen) wmf_mem_close(pApi);
    wmf_api_destroy(pApi);
    pApi = nullptr;
  }
};

// A placeable metafile's header: its key, then the frame of the picture in
// the drawing's units (left, top, right, bottom, signed 16-bit) and the
// units an inch.
constexpr BYTE PLACEABLE_KEY[4] = {0xd7, 0xcd, 0xc6, 0x9a};
constexpr size_t PLACEABLE_FRAME = 6, PLACEABLE_INCH = 14, PLACEABLE_HEADER = 22;
// libwmf plays in points, from the drawing's window origin.
constexpr double POINTS_PER_INCH = 72.0;

int16_t ReadSigned16(const BYTE* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// A placeable metafile shows its frame, with the drawing where it lies in
// it (its window origin taken to be the frame's corner, as writers set it);
// any other metafile shows the box of what it draws, which libwmf found.
void PlaceableFrame(const BYTE* pData, size_t nLength, wmfD_Rect* pBox) {
  if (nLength < PLACEABLE_HEADER || std::memcmp(pData, PLACEABLE_KEY, sizeof PLACEABLE_KEY) != 0) return;
  const int nLeft = ReadSigned16(pData + PLACEABLE_FRAME), nTop = ReadSigned16(pData + PLACEABLE_FRAME + 2);
  const int nRight = ReadSigned16(pData + PLACEABLE_FRAME + 4), nBottom = ReadSigned16(pData + PLACEABLE_FRAME + 6);
  const unsigned nInch = unsigned(pData[PLACEABLE_INCH] | pData[PLACEABLE_INCH + 1] << 8);
  if (nInch == 0 || nRight <= nLeft || nBottom <= nTop) return;
  pBox->TL.x = 0;
  pBox->TL.y = 0;
  pBox->BR.x = float((nRight - nLeft) * POINTS_PER_INCH / nInch);
  pBox->BR.y = float((nBottom - nTop) * POINTS_PER_INCH / nInch);
}

}  // namespace

BOOL DecodeWmf(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 18 || nLength > size_t(LONG_MAX)) return FALSE;
  MEMORY_FILE png;  // outlives the player, which may write to it as it ends
  WMF_PLAYER player;
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  // Damage the player can draw around is drawn around; nothing is printed.
  const unsigned long dwFlags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&player.pApi, dwFlags, &options) != wmf_E_None || player.pApi == nullptr) return FALSE;
  wmf_gd_t* pDevice = WMF_GD_GetData(player.pApi);
  if (!(pDevice->flags & WMF_GD_SUPPORTS_PNG) || png.pFile == nullptr) return FALSE;
  pDevice->type = wmf_gd_png;
  pDevice->file = png.pFile;
  pDevice->flags |= WMF_GD_OUTPUT_FILE;
  // libwmf only reads the bytes.
  if (wmf_mem_open(player.pApi, const_cast<BYTE*>(pData), long(nLength)) != wmf_E_None) return FALSE;
  player.bOpen = true;
  wmfD_Rect bbox{};
  unsigned int nWidth = 0, nHeight = 0;
  if (wmf_scan(player.pApi, 0, &bbox) != wmf_E_None ||
      wmf_display_size(player.pApi, &nWidth, &nHeight, WMF_PIXELS_PER_INCH, WMF_PIXELS_PER_INCH) != wmf_E_None ||
      !ImageSizeAllowed(nWidth, nHeight, 1, 4) || size_t(nWidth) * nHeight > WMF_MAX_PIXELS)
    return FALSE;
  // The bitmap is made by the play, at this size, showing the frame.
  PlaceableFrame(pData, nLength, &bbox);
  pDevice->bbox = bbox;
  pDevice->width = nWidth;
  pDevice->height = nHeight;
  if (wmf_play(player.pApi, 0, &bbox) != wmf_E_None) return FALSE;
  player.End();
  png.Close();
  CImageBuilder image;
  if (!DecodePng(reinterpret_cast<const BYTE*>(png.pBytes), png.nBytes, image.Get()) || image->wWidth != nWidth ||
      image->wHeight != nHeight)
    return FALSE;
  // The device's white page is opaque: alpha only where it let some through.
  if (image->dwImageFlags & IMG_ALPHA) {
    const size_t nUnit = ImageBytesPerPixel(*image.Get());
    bool bSeeThrough = false;
    for (size_t i = nUnit - 1; i < image->dwPixelBytes && !bSeeThrough; i += nUnit) bSeeThrough = image->pPixels[i] != 255;
    if (!bSeeThrough) image->dwImageFlags &= ~IMG_ALPHA;
  }
  return image.HandOver(pImage);
}
