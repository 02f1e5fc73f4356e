#include "engine/render/ImageDecoderStb.h"

#include "engine/render/ImageDecoderOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS  // stb would keep the last reason in a global
#define STBI_MAX_DIMENSIONS IMAGE_MAX_SIDE
#include <stb/stb_image.h>

namespace {

// stb_image reads a zero for every byte past the end of its input, so a
// file cut short would decode with black rows. Reading through callbacks
// lets a request past the end mark the file as cut short.
struct STB_SOURCE {
  const BYTE* pData;
  size_t nLength;
  size_t nPos;
  BOOL bPastEnd;
};

int ReadSource(void* pUser, char* pOut, int nCount) {
  STB_SOURCE* pSource = static_cast<STB_SOURCE*>(pUser);
  const size_t nLeft = pSource->nLength - pSource->nPos;
  const size_t nCopy = nCount <= 0 ? 0 : std::min(size_t(nCount), nLeft);
  if (nCount > 0 && nCopy == 0) pSource->bPastEnd = TRUE;
  std::memcpy(pOut, pSource->pData + pSource->nPos, nCopy);
  pSource->nPos += nCopy;
  return int(nCopy);
}

void SkipSource(void* pUser, int nCount) {
  STB_SOURCE* pSource = static_cast<STB_SOURCE*>(pUser);
  const size_t nLeft = pSource->nLength - pSource->nPos;
  if (nCount < 0) {
    // stb steps back only over bytes it has read.
    pSource->nPos -= std::min(size_t(-int64_t(nCount)), pSource->nPos);
  } else if (size_t(nCount) > nLeft) {
    pSource->bPastEnd = TRUE;
    pSource->nPos = pSource->nLength;
  } else {
    pSource->nPos += size_t(nCount);
  }
}

int AtEnd(void* pUser) {
  const STB_SOURCE* pSource = static_cast<const STB_SOURCE*>(pUser);
  return pSource->nPos == pSource->nLength;
}

const stbi_io_callbacks SOURCE_CALLBACKS = {ReadSource, SkipSource, AtEnd};

BOOL IsBmp(const BYTE* pData, size_t nLength) { return nLength >= 2 && pData[0] == 'B' && pData[1] == 'M'; }

DWORD Read16(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8; }
DWORD Read32(const BYTE* p) { return Read16(p) | Read16(p + 2) << 16; }

// Past the end stb reads zeros and goes on decoding, so a few bytes that
// claim a large image would cost the work of decoding all of it before the
// refusal. The least number of bytes the header's image can take is checked
// first; the exact end is checked by the reading callbacks.
//
// BMP: file header (14 bytes), then the info header, whose first field is
// its size: 12 for the oldest form (16-bit width and height), 40 or more
// for the later ones. stb reads uncompressed rows only, padded to 32 bits.
constexpr size_t BMP_FILE_HEADER = 14;
constexpr size_t BMP_INFO_SIZE = 14, BMP_WIDTH = 18, BMP_CORE_HEIGHT = 20, BMP_CORE_BITS = 24, BMP_HEIGHT = 22,
                 BMP_BITS = 28;

BOOL BmpLongEnough(const BYTE* pData, size_t nLength) {
  if (nLength < BMP_BITS + 2) return FALSE;
  const DWORD dwInfoSize = Read32(pData + BMP_INFO_SIZE);
  size_t nWidth, nHeight, nBits;
  if (dwInfoSize == 12) {
    nWidth = Read16(pData + BMP_WIDTH);
    nHeight = Read16(pData + BMP_CORE_HEIGHT);
    nBits = Read16(pData + BMP_CORE_BITS);
  } else {
    const int32_t nSignedHeight = int32_t(Read32(pData + BMP_HEIGHT));
    nWidth = Read32(pData + BMP_WIDTH);
    nHeight = nSignedHeight < 0 ? size_t(-int64_t(nSignedHeight)) : size_t(nSignedHeight);
    nBits = Read16(pData + BMP_BITS);
  }
  if (!ImageSizeAllowed(nWidth, nHeight, 1, 4) || nBits == 0 || nBits > 32) return FALSE;
  const size_t nStride = (nWidth * nBits + 31) / 32 * 4;
  return BMP_FILE_HEADER + dwInfoSize + nStride * nHeight <= nLength;
}

// TGA: an 18-byte header, an image id, a colour map, then the pixels, raw
// (types 1 to 3) or run-length coded (9 to 11), where one packet of a header
// byte and one pixel covers at most 128 pixels.
constexpr size_t TGA_HEADER = 18;
constexpr size_t TGA_ID_LENGTH = 0, TGA_TYPE = 2, TGA_MAP_LENGTH = 5, TGA_MAP_BITS = 7, TGA_WIDTH = 12, TGA_HEIGHT = 14,
                 TGA_BITS = 16;

BOOL TgaLongEnough(const BYTE* pData, size_t nLength) {
  if (nLength < TGA_HEADER) return FALSE;
  const size_t nWidth = Read16(pData + TGA_WIDTH), nHeight = Read16(pData + TGA_HEIGHT);
  const size_t nPixelBytes = (size_t(pData[TGA_BITS]) + 7) / 8;
  if (!ImageSizeAllowed(nWidth, nHeight, 1, 4) || nPixelBytes == 0) return FALSE;
  const size_t nMap = Read16(pData + TGA_MAP_LENGTH) * ((size_t(pData[TGA_MAP_BITS]) + 7) / 8);
  const size_t nPixels = nWidth * nHeight;
  const size_t nData = pData[TGA_TYPE] >= 8 ? (nPixels + 127) / 128 * (1 + nPixelBytes) : nPixels * nPixelBytes;
  return TGA_HEADER + pData[TGA_ID_LENGTH] + nMap + nData <= nLength;
}

BOOL DecodeWithStb(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  int nWidth = 0, nHeight = 0, nComponents = 0;
  // The header alone first, so no pixel memory is taken for a refused size.
  STB_SOURCE header{pData, nLength, 0, FALSE};
  if (!stbi_info_from_callbacks(&SOURCE_CALLBACKS, &header, &nWidth, &nHeight, &nComponents) ||
      !ImageSizeAllowed(size_t(nWidth > 0 ? nWidth : 0), size_t(nHeight > 0 ? nHeight : 0), 1, 4))
    return FALSE;
  STB_SOURCE source{pData, nLength, 0, FALSE};
  stbi_uc* pRgba = stbi_load_from_callbacks(&SOURCE_CALLBACKS, &source, &nWidth, &nHeight, &nComponents, 4);
  if (pRgba == nullptr) return FALSE;
  CImageBuilder image;
  const BOOL bDecoded = !source.bPastEnd && nWidth > 0 && nHeight > 0 &&
                        AllocImagePixels(image.Get(), size_t(nWidth), size_t(nHeight), 1, 4);
  if (bDecoded) {
    const size_t nPixels = size_t(nWidth) * size_t(nHeight);
    for (size_t i = 0; i < nPixels; ++i) {
      BYTE* pOut = image->pPixels + i * 4;
      const stbi_uc* pIn = pRgba + i * 4;
      pOut[0] = pIn[2];
      pOut[1] = pIn[1];
      pOut[2] = pIn[0];
      pOut[3] = pIn[3];
    }
    // stb reports 2 for grey with alpha, 4 for colour with alpha.
    if (nComponents == 2 || nComponents == 4) image->dwImageFlags |= IMG_ALPHA;
  }
  stbi_image_free(pRgba);
  return bDecoded && image.HandOver(pImage);
}

}  // namespace

BOOL DecodeBmp(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || !IsBmp(pData, nLength) || !BmpLongEnough(pData, nLength)) return FALSE;
  return DecodeWithStb(pData, nLength, pImage);
}

BOOL DecodeTga(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  // TGA has no signature; bytes that stb would read as a BMP are not one.
  if (pData == nullptr || pImage == nullptr || IsBmp(pData, nLength) || !TgaLongEnough(pData, nLength)) return FALSE;
  return DecodeWithStb(pData, nLength, pImage);
}
