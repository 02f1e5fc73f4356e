/*
 * Turns a cursor file into top-down pixels and keeps them under a new handle. LoadCursorFromFile
 * reads the whole file, DecodeCursorFile picks one directory entry, checks its bounds and header
 * and builds the image, and the table then holds it for GetCursorImage to copy out. Decoding
 * touches no shared state; only the table steps take the lock.
 */
#include "platform/CursorFile.h"

#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

template <typename T>
T Field(const BYTE* p) {
  // Copied because file fields need not be aligned: the first entry starts at byte 6, so its
  // dwBytes lies at 14.
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

CURSOR_DIR ReadDir(const BYTE* p) { return CURSOR_DIR{Field<WORD>(p), Field<WORD>(p + 2), Field<WORD>(p + 4)}; }

CURSOR_DIR_ENTRY ReadEntry(const BYTE* p) {
  return CURSOR_DIR_ENTRY{p[0],
                          p[1],
                          p[2],
                          p[3],
                          Field<WORD>(p + offsetof(CURSOR_DIR_ENTRY, wHotX)),
                          Field<WORD>(p + offsetof(CURSOR_DIR_ENTRY, wHotX) + 2),
                          Field<DWORD>(p + offsetof(CURSOR_DIR_ENTRY, dwBytes)),
                          Field<DWORD>(p + offsetof(CURSOR_DIR_ENTRY, dwOffset))};
}

CURSOR_BITMAP_HEADER ReadBitmapHeader(const BYTE* p) {
  CURSOR_BITMAP_HEADER h{};
  h.biSize = Field<DWORD>(p);
  h.biWidth = Field<int32_t>(p + 4);
  h.biHeight = Field<int32_t>(p + 8);
  h.biPlanes = Field<WORD>(p + 12);
  h.biBitCount = Field<WORD>(p + offsetof(CURSOR_BITMAP_HEADER, biBitCount));
  h.biCompression = Field<DWORD>(p + offsetof(CURSOR_BITMAP_HEADER, biCompression));
  h.biClrUsed = Field<DWORD>(p + offsetof(CURSOR_BITMAP_HEADER, biClrUsed));
  return h;
}

int EntrySize(BYTE b) { return b == 0 ? 256 : b; }

// The colour index or 24/32-bit colour of pixel x of a bitmap row.
DWORD RowValue(const BYTE* pRow, int x, int nBits) {
  // The leftmost pixel sits in the highest bits of a byte. With 1 bit, x = 10 reads bit 5 of byte
  // 1; with 4 bits, x = 3 reads the low half of byte 1.
  switch (nBits) {
    case 1:
      return (pRow[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
      return (pRow[x / 2] >> (x % 2 ? 0 : 4)) & 0xfu;
    case 8:
      return pRow[x];
    case 24:
      return pRow[x * 3] | (DWORD(pRow[x * 3 + 1]) << 8) | (DWORD(pRow[x * 3 + 2]) << 16);
    default:
      return Field<DWORD>(pRow + size_t(x) * 4);
  }
}

struct CURSOR_TABLE {
  std::mutex lock;
  std::map<HCURSOR, CURSOR_IMAGE> images;
  HCURSOR hNext = CURSOR_FILE_FIRST_HANDLE;
};

CURSOR_TABLE& Table() {
  static CURSOR_TABLE table;
  return table;
}

}  // namespace

BOOL DecodeCursorFile(const BYTE* pData, size_t nLength, CURSOR_IMAGE* pOut) {
  if (!pData || !pOut || nLength < sizeof(CURSOR_DIR)) return FALSE;
  const CURSOR_DIR dir = ReadDir(pData);
  if (dir.wReserved != 0 || dir.wType != 2 || dir.wCount == 0) return FALSE;
  // The whole directory must fit before the loop below reads its entries.
  if (nLength < sizeof(CURSOR_DIR) + size_t(dir.wCount) * sizeof(CURSOR_DIR_ENTRY)) return FALSE;

  // The entry nearest the preferred size; the first of equals.
  CURSOR_DIR_ENTRY entry{};
  // Larger than any possible distance (at most 256 - 32 = 224), so the first entry is taken to
  // begin with. Widths 16 and 48 are both 16 away, and the earlier one stays.
  int nBestDistance = 1 << 30;
  for (size_t i = 0; i < dir.wCount; ++i) {
    const CURSOR_DIR_ENTRY e = ReadEntry(pData + sizeof(CURSOR_DIR) + i * sizeof(CURSOR_DIR_ENTRY));
    const int nDistance = std::abs(EntrySize(e.bWidth) - CURSOR_PREFERRED_SIZE);
    if (nDistance < nBestDistance) {
      nBestDistance = nDistance;
      entry = e;
    }
  }
  // Written as a subtraction after the offset test, because a 32-bit sum of offset and size could
  // wrap and pass.
  if (entry.dwOffset > nLength || entry.dwBytes > nLength - entry.dwOffset) return FALSE;
  const BYTE* pImage = pData + entry.dwOffset;
  const size_t nImage = entry.dwBytes;
  if (nImage < sizeof(CURSOR_BITMAP_HEADER)) return FALSE;
  if (std::memcmp(pImage, "\x89PNG", 4) == 0) return FALSE;

  const CURSOR_BITMAP_HEADER header = ReadBitmapHeader(pImage);
  const int nBits = header.biBitCount;
  if (header.biSize < sizeof(CURSOR_BITMAP_HEADER) || header.biSize > nImage) return FALSE;
  // The height counts colour and mask rows together, so it must be even and may reach 512 for a
  // 256-pixel image. Top-down bitmaps, which have a negative height, are refused here too. These
  // limits also keep the size products below small.
  if (header.biWidth < 1 || header.biWidth > 256 || header.biHeight < 2 || header.biHeight > 512 ||
      header.biHeight % 2 != 0 || header.biCompression != 0) {
    return FALSE;
  }
  if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32) return FALSE;
  const int w = header.biWidth;
  const int h = header.biHeight / 2;
  size_t nPalette = 0;
  if (nBits <= 8) {
    // A count of 0 means a full palette, 256 colours for 8 bits. A larger count than the bits can
    // index is refused.
    nPalette = header.biClrUsed != 0 ? header.biClrUsed : (size_t(1) << nBits);
    if (nPalette > (size_t(1) << nBits)) return FALSE;
  }
  // Rows are padded to whole 4-byte units: 33 pixels at 1 bit need 8 bytes, 32 pixels at 4 bits
  // need 16.
  const size_t nColourStride = (size_t(w) * size_t(nBits) + 31) / 32 * 4;
  const size_t nMaskStride = (size_t(w) + 31) / 32 * 4;
  const size_t nPaletteAt = header.biSize;
  const size_t nColourAt = nPaletteAt + nPalette * 4;
  const size_t nMaskAt = nColourAt + nColourStride * size_t(h);
  // Palette and colour rows must fit in every case; the mask is tested separately because it may
  // be absent.
  if (nMaskAt > nImage) return FALSE;
  // A 32-bit image carries its own alpha and may come without a mask.
  const bool bMask = nMaskAt + nMaskStride * size_t(h) <= nImage;
  if (!bMask && nBits != 32) return FALSE;

  CURSOR_IMAGE image;
  image.nWidth = w;
  image.nHeight = h;
  // A hot spot beyond the chosen image is moved to its last column or row instead of failing the
  // file.
  image.nHotX = std::min<int>(entry.wHotX, w - 1);
  image.nHotY = std::min<int>(entry.wHotY, h - 1);
  image.pixels.resize(size_t(w) * size_t(h));
  bool bAnyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // Bitmap rows run bottom up.
    const BYTE* pColour = pImage + nColourAt + nColourStride * size_t(h - 1 - y);
    const BYTE* pMask = bMask ? pImage + nMaskAt + nMaskStride * size_t(h - 1 - y) : nullptr;
    for (int x = 0; x < w; ++x) {
      DWORD dwValue = RowValue(pColour, x, nBits);
      if (nBits <= 8) {
        // The fourth palette byte is not alpha and is cleared. An index past a shortened palette
        // reads as black rather than running into the colour rows.
        dwValue = dwValue < nPalette ? Field<DWORD>(pImage + nPaletteAt + size_t(dwValue) * 4) & 0xffffff : 0;
      }
      if (nBits == 32) {
        bAnyAlpha = bAnyAlpha || (dwValue >> 24) != 0;
      } else {
        dwValue &= 0xffffff;
        // A set mask bit over black leaves the value 0, a fully transparent pixel.
        const bool bMasked = pMask && ((pMask[x / 8] >> (7 - x % 8)) & 1u);
        // Masked with colour inverts the screen: shown as opaque black.
        if (!bMasked) {
          dwValue |= 0xff000000;
        } else if (dwValue != 0) {
          dwValue = 0xff000000;
        }
      }
      image.pixels[size_t(y) * size_t(w) + size_t(x)] = dwValue;
    }
  }
  // A 32-bit image whose alpha is all zero is an old one: the mask decides.
  if (nBits == 32 && !bAnyAlpha && bMask) {
    for (int y = 0; y < h; ++y) {
      const BYTE* pMask = pImage + nMaskAt + nMaskStride * size_t(h - 1 - y);
      for (int x = 0; x < w; ++x) {
        // Only clear mask bits make a pixel opaque; the others keep alpha 0.
        if (!((pMask[x / 8] >> (7 - x % 8)) & 1u)) image.pixels[size_t(y) * size_t(w) + size_t(x)] |= 0xff000000;
      }
    }
  }
  *pOut = std::move(image);
  return TRUE;
}

HCURSOR LoadCursorFromFile(LPCSTR pszPath) {
  if (!pszPath) return 0;
  struct FileCloser {
    void operator()(FILE* p) const { std::fclose(p); }
  };
  std::unique_ptr<FILE, FileCloser> file(std::fopen(platform::NativePath(pszPath).c_str(), "rb"));
  if (!file) return 0;
  std::vector<BYTE> bytes;
  BYTE buffer[4096];
  size_t nRead;
  while ((nRead = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
    // Tested before appending, so a file of exactly the limit is accepted and the buffer never
    // grows past it. The early return still closes the file through its owner.
    if (bytes.size() + nRead > CURSOR_FILE_MAX_BYTES) return 0;
    bytes.insert(bytes.end(), buffer, buffer + nRead);
  }
  CURSOR_IMAGE image;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), &image)) return 0;
  // The lock is taken only once the image is ready, so file reading and decoding hold up no other
  // thread.
  CURSOR_TABLE& table = Table();
  std::lock_guard lock(table.lock);
  const HCURSOR hCursor = table.hNext++;
  table.images.emplace(hCursor, std::move(image));
  return hCursor;
}

namespace platform {

// A range test only: a number that was never given out passes as well, and GetCursorImage settles
// whether it exists.
bool IsFileCursor(HCURSOR hCursor) { return hCursor >= CURSOR_FILE_FIRST_HANDLE; }

BOOL GetCursorImage(HCURSOR hCursor, CURSOR_IMAGE* pOut) {
  if (!pOut) return FALSE;
  CURSOR_TABLE& table = Table();
  // The pixels are copied while the lock is held, so the caller's image is independent of the
  // table.
  std::lock_guard lock(table.lock);
  const auto it = table.images.find(hCursor);
  if (it == table.images.end()) return FALSE;
  *pOut = it->second;
  return TRUE;
}

}  // namespace platform
