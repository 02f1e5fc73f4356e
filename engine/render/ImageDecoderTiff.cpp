/*
 * Turns TIFF bytes in memory into one BGRA image with the file's pages as its frames. libtiff
 * reaches the bytes through callbacks over a TIFF_SOURCE, a record on DecodeTiff's stack declared
 * before the handle so that it outlives it. DecodeTiff checks the first page's size, reads pages
 * until one fails or differs, and only then, with the frame count known, allocates the output and
 * converts the pixels. The result grows in a local builder and goes to *pImage last.
 */
#include "engine/render/ImageDecoderTiff.h"

#include "engine/render/ImageDecoderOutput.h"

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct TIFF_SOURCE {
  const BYTE* pData;
  size_t nLength;
  size_t nPos;
};

// Gives a short count near the end and 0 at it: with 100 bytes and nPos 90, a request for 20
// copies 10 and leaves nPos at 100.
tmsize_t ReadSource(thandle_t hSource, void* pOut, tmsize_t nCount) {
  TIFF_SOURCE* pSource = static_cast<TIFF_SOURCE*>(hSource);
  if (nCount <= 0 || pSource->nPos >= pSource->nLength) return 0;
  const size_t nCopy = std::min(size_t(nCount), pSource->nLength - pSource->nPos);
  std::memcpy(pOut, pSource->pData + pSource->nPos, nCopy);
  pSource->nPos += nCopy;
  return tmsize_t(nCopy);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekSource(thandle_t hSource, toff_t nOffset, int nWhence) {
  TIFF_SOURCE* pSource = static_cast<TIFF_SOURCE*>(hSource);
  uint64_t nBase = 0;
  if (nWhence == SEEK_CUR) nBase = pSource->nPos;
  else if (nWhence == SEEK_END) nBase = pSource->nLength;
  else if (nWhence != SEEK_SET) return toff_t(-1);
  // Offsets are unsigned here: a position past the end reads nothing.
  if (nOffset > UINT64_MAX - nBase) return toff_t(-1);
  // The stored position stops at the end while the caller gets the offset it asked for: of 100
  // bytes, a seek to 150 stores 100 and returns 150.
  pSource->nPos = size_t(std::min<uint64_t>(nBase + nOffset, pSource->nLength));
  return nBase + nOffset;
}

int CloseSource(thandle_t) { return 0; }
toff_t SourceSize(thandle_t hSource) { return static_cast<TIFF_SOURCE*>(hSource)->nLength; }

// The bytes stay in memory already: libtiff reads strips from them at once.
int MapSource(thandle_t hSource, void** ppBase, toff_t* pSize) {
  TIFF_SOURCE* pSource = static_cast<TIFF_SOURCE*>(hSource);
  *ppBase = const_cast<BYTE*>(pSource->pData);
  *pSize = pSource->nLength;
  return 1;
}
void UnmapSource(thandle_t, void*, toff_t) {}

// Errors and warnings are the file's, not the program's: not printed.
int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TIFF_CLOSER {
  void operator()(TIFF* pTiff) const { TIFFClose(pTiff); }
};
struct OPTIONS_FREER {
  void operator()(TIFFOpenOptions* pOptions) const { TIFFOpenOptionsFree(pOptions); }
};

// libtiff reads any extra sample as alpha, one of no stated meaning as
// associated alpha.
bool HasAlpha(TIFF* pTiff) {
  uint16_t nExtra = 0;
  // The tag hands back a count and an array that libtiff owns, so pTypes is not freed. Without the
  // tag the call fails and the page has no alpha.
  uint16_t* pTypes = nullptr;
  return TIFFGetField(pTiff, TIFFTAG_EXTRASAMPLES, &nExtra, &pTypes) == 1 && nExtra > 0;
}

}  // namespace

BOOL DecodeTiff(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 8) return FALSE;
  std::unique_ptr<TIFFOpenOptions, OPTIONS_FREER> pOptions(TIFFOpenOptionsAlloc());
  if (!pOptions) return FALSE;
  TIFFOpenOptionsSetMaxSingleMemAlloc(pOptions.get(), tmsize_t(IMAGE_MAX_DECODED_BYTES));
  TIFFOpenOptionsSetErrorHandlerExtR(pOptions.get(), IgnoreMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(pOptions.get(), IgnoreMessage, nullptr);
  TIFF_SOURCE source{pData, nLength, 0};
  std::unique_ptr<TIFF, TIFF_CLOSER> pTiff(TIFFClientOpenExt("image", "r", &source, ReadSource, WriteNothing,
                                                             SeekSource, CloseSource, SourceSize, MapSource,
                                                             UnmapSource, pOptions.get()));
  if (!pTiff) return FALSE;
  uint32_t nWidth = 0, nHeight = 0;
  if (TIFFGetField(pTiff.get(), TIFFTAG_IMAGEWIDTH, &nWidth) != 1 ||
      TIFFGetField(pTiff.get(), TIFFTAG_IMAGELENGTH, &nHeight) != 1 || !ImageSizeAllowed(nWidth, nHeight, 1, 4))
    return FALSE;
  const bool bAlpha = HasAlpha(pTiff.get());
  const size_t nPixels = size_t(nWidth) * nHeight;

  // Each page's pixels, as libtiff gives them: red in the low byte.
  std::vector<std::vector<uint32_t>> pages;
  for (;;) {
    std::vector<uint32_t> page(nPixels);
    // The final 1 makes libtiff stop at the first error, so a damaged page fails instead of coming
    // back partly filled. The first row is the top one.
    if (TIFFReadRGBAImageOriented(pTiff.get(), nWidth, nHeight, page.data(), ORIENTATION_TOPLEFT, 1) != 1) {
      if (pages.empty()) return FALSE;
      break;  // a damaged later page ends the frames
    }
    pages.push_back(std::move(page));
    uint32_t nNextWidth = 0, nNextHeight = 0;
    // The limit is tried first, counting the page to come; then TIFFReadDirectory moves on, and
    // the tags read after it are the new page's. Alpha must match too, as one flag serves all
    // frames. Pages of 100x100, 100x100 and 50x50 give two frames.
    if (!ImageSizeAllowed(nWidth, nHeight, pages.size() + 1, 4) || TIFFReadDirectory(pTiff.get()) != 1 ||
        TIFFGetField(pTiff.get(), TIFFTAG_IMAGEWIDTH, &nNextWidth) != 1 ||
        TIFFGetField(pTiff.get(), TIFFTAG_IMAGELENGTH, &nNextHeight) != 1 || nNextWidth != nWidth ||
        nNextHeight != nHeight || HasAlpha(pTiff.get()) != bAlpha)
      break;
  }

  CImageBuilder image;
  if (!AllocImagePixels(image.Get(), nWidth, nHeight, pages.size(), 4) || !AllocImageDelays(image.Get()))
    return FALSE;
  BYTE* pOut = image->pPixels;
  for (const std::vector<uint32_t>& page : pages) {
    for (uint32_t dwPixel : page) {
      const unsigned r = TIFFGetR(dwPixel), g = TIFFGetG(dwPixel), b = TIFFGetB(dwPixel);
      // Straightening c = 64 at a = 128 gives (16320 + 64) / 128 = 128. The cap at 255 catches a
      // colour above its alpha, and a = 0 skips the division.
      const unsigned a = bAlpha ? TIFFGetA(dwPixel) : 255;
      // libtiff premultiplies colour by alpha; the engine's alpha is straight.
      auto straight = [a](unsigned c) { return BYTE(a == 0 || a == 255 ? c : std::min(255u, (c * 255 + a / 2) / a)); };
      *pOut++ = straight(b);
      *pOut++ = straight(g);
      *pOut++ = straight(r);
      *pOut++ = BYTE(a);
    }
  }
  if (bAlpha) image->dwImageFlags |= IMG_ALPHA;
  return image.HandOver(pImage);
}
