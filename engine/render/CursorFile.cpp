#include "engine/render/CursorFile.h"

#include "engine/core/EngineFile.h"
#include "engine/core/ImageData.h"
#include "engine/render/ImageDecoderIco.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr WORD ICON_FILE_TYPE = 1, CURSOR_FILE_TYPE = 2;

// RIFF: a chunk is a four-letter id, a little-endian length and that many
// bytes, padded to an even length.
constexpr size_t CHUNK_HEADER = 8;
constexpr DWORD ANI_FLAG_ICONS = 0x1;     // the frames are icon files
constexpr DWORD ANI_FLAG_SEQUENCE = 0x2;  // a "seq " chunk gives the order
constexpr DWORD JIFFIES_PER_SECOND = 60;
// The pixels of all frames together: a small file of compressed images must
// not grow without bound in memory (a cursor of 64 steps of 256 x 256 fits).
constexpr size_t CURSOR_MAX_PIXEL_BYTES = 16u << 20;

struct ANI_HEADER {
  DWORD cbSize;  // 36
  DWORD nFrames;
  DWORD nSteps;
  DWORD cx, cy, nBitCount, nPlanes;  // unused: the frames say
  DWORD nJiffies;  // the rate of a step without a "rate" entry
  DWORD dwFlags;
};
static_assert(sizeof(ANI_HEADER) == 36);
static_assert(offsetof(ANI_HEADER, nJiffies) == 28);

DWORD Read32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

bool IsId(const BYTE* p, const char* pszId) { return std::memcmp(p, pszId, 4) == 0; }

// An icon or cursor file's first image as a cursor image: of a cursor, with
// the hot spot of its directory entry; of an icon, at its corner.
BOOL DecodeCursorImage(const BYTE* pData, size_t nLength, bool bIconAllowed, CURSOR_IMAGE* pOut) {
  if (nLength < sizeof(ICON_DIR) + sizeof(ICON_DIR_ENTRY)) return FALSE;
  ICON_DIR dir;
  std::memcpy(&dir, pData, sizeof dir);
  if (dir.wType != CURSOR_FILE_TYPE && !(bIconAllowed && dir.wType == ICON_FILE_TYPE)) return FALSE;
  ICON_DIR_ENTRY entry;
  std::memcpy(&entry, pData + sizeof dir, sizeof entry);
  IMAGE_DATA image{};
  if (!DecodeIco(pData, nLength, &image)) return FALSE;
  CURSOR_IMAGE cursor;
  cursor.nWidth = image.wWidth;
  cursor.nHeight = image.wHeight;
  // In a cursor's entry the icon's planes and bit count are the hot spot.
  if (dir.wType == CURSOR_FILE_TYPE) {
    cursor.nHotX = entry.wPlanes;
    cursor.nHotY = entry.wBitCount;
  }
  const size_t nPixels = size_t(image.wWidth) * image.wHeight;
  // A PNG with a palette stays indexed: a cursor needs 32-bit pixels.
  if (!image.pPalette && image.pPixels && image.dwPixelBytes == nPixels * 4) {
    cursor.pixels.resize(nPixels);
    std::memcpy(cursor.pixels.data(), image.pPixels, nPixels * 4);
  }
  FreeImageData(&image);
  if (cursor.pixels.empty() || cursor.nWidth > CURSOR_IMAGE_MAX_SIZE || cursor.nHeight > CURSOR_IMAGE_MAX_SIZE ||
      cursor.nHotX >= cursor.nWidth || cursor.nHotY >= cursor.nHeight)
    return FALSE;
  *pOut = std::move(cursor);
  return TRUE;
}

// The next chunk at *pPos within [*pPos, nEnd): its id and its data. FALSE
// when no whole chunk is left.
bool NextChunk(const BYTE* pData, size_t nEnd, size_t* pPos, const BYTE** ppId, const BYTE** ppBody, size_t* pLength) {
  if (*pPos > nEnd || nEnd - *pPos < CHUNK_HEADER) return false;
  const DWORD dwLength = Read32(pData + *pPos + 4);
  if (dwLength > nEnd - *pPos - CHUNK_HEADER) return false;
  *ppId = pData + *pPos;
  *ppBody = pData + *pPos + CHUNK_HEADER;
  *pLength = dwLength;
  *pPos += CHUNK_HEADER + dwLength + (dwLength & 1);
  if (*pPos > nEnd) *pPos = nEnd;  // the pad byte of the last chunk may be missing
  return true;
}

BOOL DecodeAnimatedCursor(const BYTE* pData, size_t nLength, std::vector<CURSOR_FRAME>* pFrames) {
  const size_t nEnd = CHUNK_HEADER + std::min<size_t>(Read32(pData + 4), nLength - CHUNK_HEADER);
  ANI_HEADER header{};
  bool bHeader = false;
  const BYTE* pRates = nullptr;
  const BYTE* pSequence = nullptr;
  size_t nRates = 0, nSequence = 0;
  std::vector<CURSOR_IMAGE> images;
  size_t nImageBytes = 0;
  const BYTE *pId = nullptr, *pBody = nullptr;
  size_t nBody = 0;
  for (size_t nPos = 12; NextChunk(pData, nEnd, &nPos, &pId, &pBody, &nBody);) {
    if (IsId(pId, "anih")) {
      if (nBody < sizeof header) return FALSE;
      std::memcpy(&header, pBody, sizeof header);
      bHeader = true;
    } else if (IsId(pId, "rate")) {
      pRates = pBody;
      nRates = nBody / 4;
    } else if (IsId(pId, "seq ")) {
      pSequence = pBody;
      nSequence = nBody / 4;
    } else if (IsId(pId, "LIST") && nBody >= 4 && IsId(pBody, "fram")) {
      const BYTE *pIconId = nullptr, *pIcon = nullptr;
      size_t nIcon = 0;
      const size_t nListEnd = size_t(pBody - pData) + nBody;
      for (size_t nIconPos = size_t(pBody - pData) + 4; NextChunk(pData, nListEnd, &nIconPos, &pIconId, &pIcon, &nIcon);) {
        if (!IsId(pIconId, "icon")) continue;
        if (images.size() >= CURSOR_MAX_FRAMES) return FALSE;
        CURSOR_IMAGE image;
        if (!DecodeCursorImage(pIcon, nIcon, true, &image)) return FALSE;
        nImageBytes += image.pixels.size() * sizeof(DWORD);
        if (nImageBytes > CURSOR_MAX_PIXEL_BYTES) return FALSE;
        images.push_back(std::move(image));
      }
    }
  }
  if (!bHeader || !(header.dwFlags & ANI_FLAG_ICONS) || images.empty() || header.nFrames != images.size())
    return FALSE;
  const size_t nSteps = header.nSteps != 0 ? header.nSteps : images.size();
  const bool bSequence = (header.dwFlags & ANI_FLAG_SEQUENCE) != 0;
  if (nSteps > CURSOR_MAX_FRAMES || (bSequence && nSequence < nSteps) || (pRates && nRates < nSteps) ||
      (!bSequence && nSteps > images.size()))
    return FALSE;
  size_t nStepBytes = 0;
  for (size_t i = 0; i < nSteps; ++i) {
    const DWORD dwFrame = bSequence ? Read32(pSequence + i * 4) : DWORD(i);
    if (dwFrame >= images.size()) return FALSE;
    nStepBytes += images[dwFrame].pixels.size() * sizeof(DWORD);
    if (nStepBytes > CURSOR_MAX_PIXEL_BYTES) return FALSE;
    // A step of no time is shown for one jiffy.
    const DWORD dwJiffies = std::max<DWORD>(1, std::min<DWORD>(pRates ? Read32(pRates + i * 4) : header.nJiffies,
                                                               JIFFIES_PER_SECOND * 3600));
    pFrames->push_back(CURSOR_FRAME{images[dwFrame], dwJiffies * 1000 / JIFFIES_PER_SECOND});
  }
  return TRUE;
}

}  // namespace

BOOL DecodeCursorFile(const BYTE* pData, size_t nLength, std::vector<CURSOR_FRAME>* pFrames) {
  if (pData == nullptr || pFrames == nullptr) return FALSE;
  pFrames->clear();
  if (nLength > CURSOR_FILE_MAX_BYTES) return FALSE;
  if (nLength >= 12 && IsId(pData, "RIFF") && IsId(pData + 8, "ACON")) {
    if (DecodeAnimatedCursor(pData, nLength, pFrames)) return TRUE;
    pFrames->clear();
    return FALSE;
  }
  CURSOR_IMAGE image;
  if (!DecodeCursorImage(pData, nLength, false, &image)) return FALSE;
  pFrames->push_back(CURSOR_FRAME{std::move(image), 0});
  return TRUE;
}

HCURSOR LoadCursorFile(const char* pszPath) {
  if (!pszPath) return 0;
  size_t nLength = 0;
  const std::unique_ptr<BYTE[]> pData = LoadFileData(pszPath, &nLength);
  std::vector<CURSOR_FRAME> frames;
  if (!pData || !DecodeCursorFile(pData.get(), nLength, &frames)) return 0;
  if (frames.size() == 1 && frames[0].dwMs == 0) return CreateCursorFromImage(frames[0].image);
  return CreateAnimatedCursor(frames);
}
