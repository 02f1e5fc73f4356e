#include "engine/render/ImageDecoderWbmp.h"

#include "engine/render/ImageDecoderOutput.h"

namespace {

// A header number: 7 bits per byte, most significant group first, the top
// bit set on every byte but the last. Numbers past the size limit are
// refused before they can overflow.
BOOL ReadNumber(const BYTE* pData, size_t nLength, size_t* pPos, size_t* pValue) {
  size_t nValue = 0;
  for (;;) {
    if (*pPos >= nLength) return FALSE;
    const BYTE b = pData[(*pPos)++];
    nValue = (nValue << 7) | (b & 0x7f);
    if (nValue > IMAGE_MAX_SIDE) return FALSE;
    if ((b & 0x80) == 0) break;
  }
  *pValue = nValue;
  return TRUE;
}

constexpr BYTE BLACK_AND_WHITE[6] = {0, 0, 0, 255, 255, 255};

}  // namespace

BOOL DecodeWbmp(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr) return FALSE;
  size_t nPos = 0, nType = 0, nWidth = 0, nHeight = 0;
  if (!ReadNumber(pData, nLength, &nPos, &nType) || nType != 0 || nPos >= nLength) return FALSE;
  const BYTE bFixHeader = pData[nPos++];
  if (bFixHeader & 0x80) {
    // Extension header bytes, each with a continuation bit; type 0 defines
    // none of its own, so they are skipped.
    for (;;) {
      if (nPos >= nLength) return FALSE;
      if ((pData[nPos++] & 0x80) == 0) break;
    }
  }
  if (!ReadNumber(pData, nLength, &nPos, &nWidth) || !ReadNumber(pData, nLength, &nPos, &nHeight) ||
      !ImageSizeAllowed(nWidth, nHeight, 1, 1))
    return FALSE;
  const size_t nStride = (nWidth + 7) / 8;
  if (nStride * nHeight > nLength - nPos) return FALSE;

  CImageBuilder image;
  if (!AllocImagePixels(image.Get(), nWidth, nHeight, 1, 1) || !SetImagePalette(image.Get(), BLACK_AND_WHITE, 2))
    return FALSE;
  image->dwKey = IMG_NO_INDEX;
  const BYTE* pRow = pData + nPos;
  for (size_t y = 0; y < nHeight; ++y, pRow += nStride)
    for (size_t x = 0; x < nWidth; ++x) image->pPixels[y * nWidth + x] = (pRow[x / 8] >> (7 - x % 8)) & 1;
  return image.HandOver(pImage);
}
