#include "engine/render/ImageDecoderGif.h"

#include "engine/render/ImageDecoderOutput.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct GIF_SOURCE {
  const BYTE* pData;
  size_t nLength;
  size_t nPos;
};

// One frame as the file gives it, clipped to the logical screen.
struct GIF_FRAME {
  int nLeft;
  int nTop;
  int nWidth;
  int nHeight;
  std::vector<BYTE> indices;  // nWidth x nHeight palette indices
  std::vector<BYTE> colours;  // RGB triples of the frame's colour table
  int nTransparent;  // palette index, or NO_TRANSPARENT_COLOR
  int nDisposal;
  int nDelay;  // hundredths of a second
};

int ReadFromMemory(GifFileType* pGif, GifByteType* pOut, int nCount) {
  GIF_SOURCE* pSource = static_cast<GIF_SOURCE*>(pGif->UserData);
  const size_t nCopy = std::min(size_t(nCount < 0 ? 0 : nCount), pSource->nLength - pSource->nPos);
  std::memcpy(pOut, pSource->pData + pSource->nPos, nCopy);
  pSource->nPos += nCopy;
  return int(nCopy);
}

struct GifCloser {
  void operator()(GifFileType* pGif) const {
    int nError = 0;
    DGifCloseFile(pGif, &nError);
  }
};

std::vector<BYTE> ColourTriples(const ColorMapObject* pMap) {
  std::vector<BYTE> colours;
  for (int i = 0; i < pMap->ColorCount; ++i) {
    colours.push_back(pMap->Colors[i].Red);
    colours.push_back(pMap->Colors[i].Green);
    colours.push_back(pMap->Colors[i].Blue);
  }
  return colours;
}

// Row of the image that the n-th row of an interlaced frame fills: every
// 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
int InterlacedRow(int n, int nHeight) {
  const int nPass1 = (nHeight + 7) / 8, nPass2 = (nHeight + 3) / 8, nPass3 = (nHeight + 1) / 4;
  if (n < nPass1) return n * 8;
  n -= nPass1;
  if (n < nPass2) return 4 + n * 8;
  n -= nPass2;
  if (n < nPass3) return 2 + n * 4;
  return 1 + (n - nPass3) * 2;
}

// Reads the pixels of the image descriptor just read, keeping the part that
// lies on the screen. *pDecoded counts the pixels decoded over all frames.
BOOL ReadFrame(GifFileType* pGif, const GraphicsControlBlock& control, size_t* pDecoded, GIF_FRAME* pFrame) {
  const GifImageDesc& desc = pGif->Image;
  const ColorMapObject* pMap = desc.ColorMap != nullptr ? desc.ColorMap : pGif->SColorMap;
  if (pMap == nullptr || pMap->ColorCount < 1 || pMap->ColorCount > 256) return FALSE;
  if (desc.Width < 1 || desc.Height < 1 || size_t(desc.Width) > IMAGE_MAX_SIDE || size_t(desc.Height) > IMAGE_MAX_SIDE)
    return FALSE;
  *pDecoded += size_t(desc.Width) * size_t(desc.Height);
  if (*pDecoded > IMAGE_MAX_DECODED_BYTES) return FALSE;

  const int nRight = std::min(desc.Left + desc.Width, pGif->SWidth);
  const int nBottom = std::min(desc.Top + desc.Height, pGif->SHeight);
  pFrame->nLeft = std::min(desc.Left, pGif->SWidth);
  pFrame->nTop = std::min(desc.Top, pGif->SHeight);
  pFrame->nWidth = std::max(0, nRight - pFrame->nLeft);
  pFrame->nHeight = std::max(0, nBottom - pFrame->nTop);
  if (pFrame->nWidth == 0) pFrame->nHeight = 0;  // wholly off the screen
  pFrame->indices.assign(size_t(pFrame->nWidth) * size_t(pFrame->nHeight), 0);
  pFrame->colours = ColourTriples(pMap);
  pFrame->nTransparent = control.TransparentColor;
  pFrame->nDisposal = control.DisposalMode;
  pFrame->nDelay = control.DelayTime;

  std::vector<GifPixelType> line(size_t(desc.Width));
  for (int n = 0; n < desc.Height; ++n) {
    if (DGifGetLine(pGif, line.data(), desc.Width) != GIF_OK) return FALSE;
    const int y = desc.Interlace ? InterlacedRow(n, desc.Height) : n;
    if (y >= pFrame->nHeight) continue;
    std::memcpy(&pFrame->indices[size_t(y) * pFrame->nWidth], line.data(), size_t(pFrame->nWidth));
  }
  return TRUE;
}

BOOL ReadControl(GifFileType* pGif, GraphicsControlBlock* pControl) {
  int nCode = 0;
  GifByteType* pBlock = nullptr;
  if (DGifGetExtension(pGif, &nCode, &pBlock) != GIF_OK) return FALSE;
  // A damaged control block leaves the frame without one rather than
  // refusing the whole image.
  if (nCode == GRAPHICS_EXT_FUNC_CODE && pBlock != nullptr &&
      DGifExtensionToGCB(pBlock[0], pBlock + 1, pControl) != GIF_OK)
    *pControl = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};
  while (pBlock != nullptr)
    if (DGifGetExtensionNext(pGif, &pBlock) != GIF_OK) return FALSE;
  return TRUE;
}

BOOL ReadFrames(GifFileType* pGif, std::vector<GIF_FRAME>* pFrames) {
  const GraphicsControlBlock none{0, false, 0, NO_TRANSPARENT_COLOR};
  GraphicsControlBlock control = none;
  size_t nDecoded = 0;
  for (;;) {
    GifRecordType nType = UNDEFINED_RECORD_TYPE;
    // A file that ends after a whole frame, without its trailer, is kept.
    if (DGifGetRecordType(pGif, &nType) != GIF_OK) return !pFrames->empty();
    switch (nType) {
      case IMAGE_DESC_RECORD_TYPE:
        if (pFrames->size() == IMAGE_MAX_FRAMES || DGifGetImageDesc(pGif) != GIF_OK) return FALSE;
        pFrames->emplace_back();
        if (!ReadFrame(pGif, control, &nDecoded, &pFrames->back())) return FALSE;
        control = none;  // a control block applies to the one image after it
        break;
      case EXTENSION_RECORD_TYPE:
        if (!ReadControl(pGif, &control)) return FALSE;
        break;
      case TERMINATE_RECORD_TYPE:
        return !pFrames->empty();
      default:
        return FALSE;
    }
  }
}

// Composes the frames on the screen, one output frame after the other.
// TPixel is the output pixel (a palette index or a BGRA word); colour()
// gives the output pixel of an index of a frame, clear the pixel of an area
// no frame covers.
template <typename TPixel, typename TColour>
void ComposeFrames(const std::vector<GIF_FRAME>& frames, int nWidth, int nHeight, TPixel clear, TColour colour,
                   BYTE* pOut) {
  const size_t nScreen = size_t(nWidth) * nHeight;
  std::vector<TPixel> screen(nScreen, clear), saved;
  for (size_t f = 0; f < frames.size(); ++f) {
    const GIF_FRAME& frame = frames[f];
    if (frame.nDisposal == DISPOSE_PREVIOUS) saved = screen;
    for (int y = 0; y < frame.nHeight; ++y) {
      TPixel* pRow = &screen[size_t(frame.nTop + y) * nWidth + frame.nLeft];
      const BYTE* pIndex = &frame.indices[size_t(y) * frame.nWidth];
      for (int x = 0; x < frame.nWidth; ++x)
        if (pIndex[x] != frame.nTransparent) pRow[x] = colour(frame, pIndex[x]);
    }
    std::memcpy(pOut + f * nScreen * sizeof(TPixel), screen.data(), nScreen * sizeof(TPixel));
    if (frame.nDisposal == DISPOSE_BACKGROUND) {
      for (int y = 0; y < frame.nHeight; ++y)
        std::fill_n(&screen[size_t(frame.nTop + y) * nWidth + frame.nLeft], frame.nWidth, clear);
    } else if (frame.nDisposal == DISPOSE_PREVIOUS) {
      screen.swap(saved);
    }
  }
}

DWORD BgraOf(const std::vector<BYTE>& colours, int nIndex) {
  const size_t i = size_t(nIndex) * 3;
  if (i + 2 >= colours.size()) return 0xff000000;  // an index past the table is black
  return DWORD(colours[i + 2]) | DWORD(colours[i + 1]) << 8 | DWORD(colours[i]) << 16 | 0xff000000;
}

}  // namespace

BOOL DecodeGif(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 6) return FALSE;
  GIF_SOURCE source{pData, nLength, 0};
  int nError = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromMemory, &nError));
  if (!gif) return FALSE;
  const int nWidth = gif->SWidth, nHeight = gif->SHeight;
  if (!ImageSizeAllowed(size_t(std::max(nWidth, 0)), size_t(std::max(nHeight, 0)), 1, 1)) return FALSE;
  std::vector<GIF_FRAME> frames;
  if (!ReadFrames(gif.get(), &frames)) return FALSE;

  const GIF_FRAME& first = frames.front();
  BOOL bIndexed = TRUE, bTransparent = FALSE;
  for (const GIF_FRAME& frame : frames) {
    if (frame.colours != first.colours || frame.nTransparent != first.nTransparent) bIndexed = FALSE;
    if (frame.nTransparent != NO_TRANSPARENT_COLOR) bTransparent = TRUE;
  }
  // The background colour is the screen's, an index into the global table.
  const std::vector<BYTE> global = gif->SColorMap != nullptr ? ColourTriples(gif->SColorMap) : std::vector<BYTE>{};
  const int nBackground = gif->SBackGroundColor;

  CImageBuilder image;
  if (!AllocImagePixels(image.Get(), size_t(nWidth), size_t(nHeight), frames.size(), bIndexed ? 1 : 4) ||
      !AllocImageDelays(image.Get()))
    return FALSE;
  if (bIndexed) {
    if (!SetImagePalette(image.Get(), first.colours.data(), first.colours.size() / 3)) return FALSE;
    image->dwKey = IMG_NO_INDEX;
    BYTE clear = nBackground < image->wPaletteCount ? BYTE(nBackground) : 0;
    if (bTransparent) {
      image->dwImageFlags |= IMG_KEY;
      image->dwKey = DWORD(first.nTransparent) & 0xff;
      clear = BYTE(first.nTransparent);
    }
    ComposeFrames<BYTE>(frames, nWidth, nHeight, clear, [](const GIF_FRAME&, BYTE index) { return index; },
                        image->pPixels);
  } else {
    DWORD clear = 0;  // transparent
    if (bTransparent)
      image->dwImageFlags |= IMG_ALPHA;
    else
      clear = BgraOf(global, nBackground);
    ComposeFrames<DWORD>(frames, nWidth, nHeight, clear,
                         [](const GIF_FRAME& frame, BYTE index) { return BgraOf(frame.colours, index); },
                         image->pPixels);
  }
  if (image->dwImageFlags & IMG_DELAYS)
    for (size_t f = 0; f < frames.size(); ++f)
      if (frames[f].nDelay > 0) image->pFrameDelays[f] = frames[f].nDelay * 10;
  DropUnusedKey(image.Get());
  return image.HandOver(pImage);
}
