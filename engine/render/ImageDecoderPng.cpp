#include "engine/render/ImageDecoderPng.h"

#include "engine/render/ImageDecoderOutput.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace {

// Ancillary chunks (text, profiles) are skipped by us; libpng need not hold
// large ones in memory for us.
constexpr png_alloc_size_t PNG_MAX_CHUNK_BYTES = 8u << 20;

struct PNG_SOURCE {
  const BYTE* pData;
  size_t nLength;
  size_t nPos;
};

// What a read holds that must be freed whichever way it ends. Plain data
// only: libpng leaves the reading function by longjmp on an error.
struct PNG_READ {
  png_structp png;
  png_infop info;
  PNG_SOURCE source;
  png_bytep* ppRows;
  BYTE* pIndices;  // palette indices of an image that also needs an alpha byte per pixel
};

void ReadFromMemory(png_structp png, png_bytep pOut, size_t nCount) {
  PNG_SOURCE* pSource = static_cast<PNG_SOURCE*>(png_get_io_ptr(png));
  if (nCount > pSource->nLength - pSource->nPos) png_error(png, "truncated");
  std::memcpy(pOut, pSource->pData + pSource->nPos, nCount);
  pSource->nPos += nCount;
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Reads every row of the image into pPixels (nRowBytes apart), all passes
// of an interlaced image included, then the chunks after the image data.
BOOL ReadRows(PNG_READ* pRead, BYTE* pPixels, size_t nRowBytes, png_uint_32 nHeight) {
  if (png_get_rowbytes(pRead->png, pRead->info) != nRowBytes) return FALSE;
  pRead->ppRows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * nHeight));
  if (pRead->ppRows == nullptr) return FALSE;
  for (png_uint_32 y = 0; y < nHeight; ++y) pRead->ppRows[y] = pPixels + y * nRowBytes;
  png_read_image(pRead->png, pRead->ppRows);
  png_read_end(pRead->png, nullptr);
  return TRUE;
}

BOOL ReadPalettePng(PNG_READ* pRead, IMAGE_DATA* pImage, png_uint_32 nWidth, png_uint_32 nHeight, int nDepth) {
  png_structp png = pRead->png;
  png_infop info = pRead->info;
  png_colorp pEntries = nullptr;
  int nEntries = 0;
  if (png_get_PLTE(png, info, &pEntries, &nEntries) == 0 || nEntries < 1 || nEntries > 256) return FALSE;
  BYTE abRgb[256 * 3];
  for (int i = 0; i < nEntries; ++i) {
    abRgb[i * 3] = pEntries[i].red;
    abRgb[i * 3 + 1] = pEntries[i].green;
    abRgb[i * 3 + 2] = pEntries[i].blue;
  }
  // The palette's alpha: entries past the tRNS list are opaque.
  BYTE abAlpha[256];
  std::memset(abAlpha, 255, sizeof abAlpha);
  png_bytep pTrans = nullptr;
  int nTrans = 0;
  if (png_get_tRNS(png, info, &pTrans, &nTrans, nullptr) != 0 && pTrans != nullptr)
    std::memcpy(abAlpha, pTrans, size_t(nTrans < 0 ? 0 : nTrans > 256 ? 256 : nTrans));
  int nClear = 0, nPartial = 0, nClearIndex = 0;
  for (int i = 0; i < 256; ++i) {
    if (abAlpha[i] == 0) {
      ++nClear;
      nClearIndex = i;
    } else if (abAlpha[i] != 255) {
      ++nPartial;
    }
  }
  const BOOL bAlpha = nPartial > 0 || nClear > 1;
  const size_t nUnit = bAlpha ? 2 : 1;
  if (!ImageSizeAllowed(nWidth, nHeight, 1, nUnit)) return FALSE;

  if (nDepth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (!AllocImagePixels(pImage, nWidth, nHeight, 1, nUnit) || !SetImagePalette(pImage, abRgb, size_t(nEntries)))
    return FALSE;
  pImage->dwKey = IMG_NO_INDEX;
  if (!bAlpha) {
    if (nClear == 1) {
      pImage->dwImageFlags |= IMG_KEY;
      pImage->dwKey = DWORD(nClearIndex);
    }
    return ReadRows(pRead, pImage->pPixels, nWidth, nHeight);
  }
  pImage->dwImageFlags |= IMG_ALPHA;
  const size_t nPixels = size_t(nWidth) * nHeight;
  pRead->pIndices = static_cast<BYTE*>(std::malloc(nPixels));
  if (pRead->pIndices == nullptr || !ReadRows(pRead, pRead->pIndices, nWidth, nHeight)) return FALSE;
  for (size_t i = 0; i < nPixels; ++i) {
    pImage->pPixels[i * 2] = pRead->pIndices[i];
    pImage->pPixels[i * 2 + 1] = abAlpha[pRead->pIndices[i]];
  }
  return TRUE;
}

// An 8-bit value of a tRNS sample stored at nDepth bits.
BYTE KeySample(png_uint_16 nSample, int nDepth) {
  if (nDepth == 16) return BYTE((nSample * 255u + 32767u) / 65535u);
  const unsigned nMax = (1u << nDepth) - 1;
  return BYTE((nSample & nMax) * 255 / nMax);
}

BOOL ReadColourPng(PNG_READ* pRead, IMAGE_DATA* pImage, png_uint_32 nWidth, png_uint_32 nHeight, int nDepth,
                   int nColour) {
  png_structp png = pRead->png;
  png_infop info = pRead->info;
  if (!ImageSizeAllowed(nWidth, nHeight, 1, 4)) return FALSE;
  png_color_16p pKey = nullptr;
  const BOOL bKey = png_get_tRNS(png, info, nullptr, nullptr, &pKey) != 0 && pKey != nullptr;
  if (bKey) {
    // libpng compares the key at the file's depth and gives its pixels
    // alpha 0, every other pixel 255.
    const BOOL bGray = (nColour & PNG_COLOR_MASK_COLOR) == 0;
    const BYTE r = KeySample(bGray ? pKey->gray : pKey->red, nDepth);
    const BYTE g = KeySample(bGray ? pKey->gray : pKey->green, nDepth);
    const BYTE b = KeySample(bGray ? pKey->gray : pKey->blue, nDepth);
    pImage->dwKey = DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16;
    pImage->dwImageFlags |= IMG_KEY;
    png_set_tRNS_to_alpha(png);
  } else if (nColour & PNG_COLOR_MASK_ALPHA) {
    pImage->dwImageFlags |= IMG_ALPHA;
  }
  // 16-bit samples round to the nearest 8-bit value, (v * 255 + 32767) / 65535.
  png_set_scale_16(png);
  if (nDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if ((nColour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!bKey && (nColour & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (!AllocImagePixels(pImage, nWidth, nHeight, 1, 4)) return FALSE;
  return ReadRows(pRead, pImage->pPixels, size_t(nWidth) * 4, nHeight);
}

// libpng may leave this function by longjmp: it holds no C++ object, and
// everything it allocates hangs off *pRead or *pImage for the caller to free.
BOOL ReadPng(PNG_READ* pRead, IMAGE_DATA* pImage) {
  png_structp png = pRead->png;
  png_infop info = pRead->info;
  if (setjmp(png_jmpbuf(png))) return FALSE;
  png_set_user_limits(png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
  png_set_chunk_malloc_max(png, PNG_MAX_CHUNK_BYTES);
  png_set_read_fn(png, &pRead->source, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 nWidth = 0, nHeight = 0;
  int nDepth = 0, nColour = 0;
  if (png_get_IHDR(png, info, &nWidth, &nHeight, &nDepth, &nColour, nullptr, nullptr, nullptr) == 0) return FALSE;
  if (nColour == PNG_COLOR_TYPE_PALETTE) return ReadPalettePng(pRead, pImage, nWidth, nHeight, nDepth);
  return ReadColourPng(pRead, pImage, nWidth, nHeight, nDepth, nColour);
}

}  // namespace

BOOL DecodePng(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 8 || png_sig_cmp(pData, 0, 8) != 0) return FALSE;
  PNG_READ read{};
  read.source = PNG_SOURCE{pData, nLength, 0};
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (read.png == nullptr) return FALSE;
  read.info = png_create_info_struct(read.png);
  CImageBuilder image;
  const BOOL bRead = read.info != nullptr && ReadPng(&read, image.Get());
  png_destroy_read_struct(&read.png, &read.info, nullptr);
  std::free(read.ppRows);
  std::free(read.pIndices);
  if (!bRead) return FALSE;
  DropUnusedKey(image.Get());
  return image.HandOver(pImage);
}
