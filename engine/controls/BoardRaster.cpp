/*
 * Translates between the engine's image records and the render library. Drawing turns a corner,
 * size and frame into a centred draw item and a source rectangle; freeing passes ownership of a
 * board's record on through a smart pointer.
 */
#include "engine/controls/BoardRaster.h"

#include "engine/core/GameCore.h"
#include "engine/core/IPaintModule.h"
#include "engine/render/RasterDraw.h"

#include <cmath>
#include <cstdlib>
#include <memory>

void RasterDrawImageInfo(RASTER_SURFACE& target, UINT dwFlags, int nParam, int x, int y, int w, int h,
                         const IMAGE_INFO& info, double dFactor) {
  if (info.pImage == nullptr || w < 1 || h < 1) return;
  DRAW_ITEM item{};
  item.dAngle = nParam;
  // The item is placed by its centre, rounded up: x 10 and w 5 give 13.
  item.nCenterX = item.nPosX = x + (w + 1) / 2;
  item.nCenterY = item.nPosY = y + (h + 1) / 2;
  item.nWidth = w;
  item.nHeight = h;
  // Half the diagonal, which covers the image at every rotation: 6 x 8 gives 5.
  item.nRadius = static_cast<int>(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0)));
  item.dwFlags = dwFlags;
  const IMAGE_DATA& image = *info.pImage;
  if (image.nFramesPerRow > 1) {
    // The cut-out frame belongs to this function and holds just that frame, so no frame offset is
    // added to the source y.
    IMAGE_DATA frame = ExtractImageFrame(image, info.nFrame);
    RasterDrawImage(target, item, frame, info.nSrcX, info.nSrcY, info.nSrcWidth, info.nSrcHeight, dFactor,
                    info.dwMatte);
    std::free(frame.pPixels);
    return;
  }
  // Other frames are stacked vertically: frame 2 of an image 40 high starts at row 80.
  const int nFrameY = info.nFrame * static_cast<int>(image.wHeight);
  RasterDrawImage(target, item, image, info.nSrcX, info.nSrcY + nFrameY, info.nSrcWidth, info.nSrcHeight, dFactor,
                  info.dwMatte);
}

namespace {

// How a board's record goes when no paint module takes it.
struct BoardImageDeleter {
  void operator()(IMAGE_DATA* pImage) const {
    FreeImageData(pImage);
    delete pImage;
  }
};

}  // namespace

void FreeBoardImage(GameCore* pCore, IMAGE_DATA* pImage) {
  // Ownership is taken before the checks, so a null core still frees the record on return.
  std::unique_ptr<IMAGE_DATA, BoardImageDeleter> pOwned(pImage);
  if (pOwned == nullptr || pCore == nullptr) return;
  // Without a paint module the core frees it through the deleter.
  pCore->SendModuleMessage(MODULE_ID_PAINT, MM_FREE_IMAGE, std::move(pOwned));
}
