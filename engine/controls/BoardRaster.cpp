#include "engine/controls/BoardRaster.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleMessage.h"
#include "engine/render/PaintModule.h"
#include "engine/render/RasterDraw.h"

#include <cmath>
#include <cstdlib>

void RasterDrawImageInfo(RASTER_SURFACE& target, UINT dwFlags, int nParam, int x, int y, int w, int h,
                         const IMAGE_INFO& info, double dFactor) {
  if (info.pImage == nullptr || w < 1 || h < 1) return;
  DRAW_ITEM item{};
  item.dAngle = nParam;
  item.nCenterX = item.nPosX = x + (w + 1) / 2;
  item.nCenterY = item.nPosY = y + (h + 1) / 2;
  item.nWidth = w;
  item.nHeight = h;
  item.nRadius = static_cast<int>(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0)));
  item.dwFlags = dwFlags;
  const IMAGE_DATA& image = *info.pImage;
  if (image.nFramesPerRow > 1) {
    IMAGE_DATA frame = ExtractImageFrame(image, info.nFrame);
    RasterDrawImage(target, item, frame, info.nSrcX, info.nSrcY, info.nSrcWidth, info.nSrcHeight, dFactor,
                    info.dwMatte);
    std::free(frame.pPixels);
    return;
  }
  const int nFrameY = info.nFrame * static_cast<int>(image.wHeight);
  RasterDrawImage(target, item, image, info.nSrcX, info.nSrcY + nFrameY, info.nSrcWidth, info.nSrcHeight, dFactor,
                  info.dwMatte);
}

void FreeBoardImage(GameCore* pCore, IMAGE_DATA* pImage) {
  if (pImage == nullptr) return;
  if (pCore != nullptr && pCore->GetModule(MODULE_ID_PAINT) != nullptr) {
    pCore->SendModuleMessage(MODULE_ID_PAINT, MM_FREE_IMAGE, pImage, 0);
    return;
  }
  FreeImageData(pImage);
  delete pImage;
}
