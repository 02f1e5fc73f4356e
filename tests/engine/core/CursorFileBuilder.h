// Builds .cur files for tests: one directory entry per image, each image a
// bottom-up bitmap of 1, 4, 8, 24 or 32 bits with its AND mask.
#pragma once

#include "platform/WinTypes.h"

#include <cstring>
#include <vector>

namespace cursortest {

// One image as a test describes it. Bitmap reads nWidth * nHeight entries from values, and as many
// from mask unless it is empty.
struct CUR_IMAGE {
  int nWidth;
  int nHeight;
  int nBits;
  WORD wHotX;
  WORD wHotY;
  std::vector<DWORD> values;  // top-down: palette indexes, or 0x00RRGGBB / 0xAARRGGBB colours
  std::vector<BYTE> mask;     // top-down, 1 = transparent; empty: all 0
  std::vector<DWORD> palette;
  // If false, the bitmap ends after the colour rows, while its header still counts the mask rows.
  bool bWithMask = true;
};

inline void Put(std::vector<BYTE>* p, const void* pData, size_t n) {
  const BYTE* b = static_cast<const BYTE*>(pData);
  p->insert(p->end(), b, b + n);
}
// The width written is sizeof(T), so callers name T: a bare 0 would add the four bytes of an int
// where a WORD is due.
template <typename T>
void Put(std::vector<BYTE>* p, T value) {
  Put(p, &value, sizeof(T));
}

inline std::vector<BYTE> Bitmap(const CUR_IMAGE& img) {
  std::vector<BYTE> out;
  Put<DWORD>(&out, 40);
  Put<int32_t>(&out, img.nWidth);
  // The header height covers colour and mask rows together: a 32 pixel high image writes 64.
  Put<int32_t>(&out, img.nHeight * 2);
  Put<WORD>(&out, 1);
  Put<WORD>(&out, static_cast<WORD>(img.nBits));
  for (int i = 0; i < 4; ++i) Put<DWORD>(&out, 0);  // compression, size, resolution
  Put<DWORD>(&out, static_cast<DWORD>(img.palette.size()));
  Put<DWORD>(&out, 0);
  for (DWORD c : img.palette) Put<DWORD>(&out, c);
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 =
  // 12 bytes.
  const size_t nStride = (size_t(img.nWidth) * img.nBits + 31) / 32 * 4;
  const size_t nMaskStride = (size_t(img.nWidth) + 31) / 32 * 4;
  for (int y = img.nHeight - 1; y >= 0; --y) {
    std::vector<BYTE> row(nStride, 0);
    for (int x = 0; x < img.nWidth; ++x) {
      const DWORD v = img.values[size_t(y) * img.nWidth + x];
      switch (img.nBits) {
        // The leftmost pixel takes the highest bit: x = 9 lands in byte 1, bit 6. With 4 bits,
        // even x takes the high half.
        case 1: row[x / 8] |= BYTE((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= BYTE((v & 0xf) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = BYTE(v); break;
        case 24: std::memcpy(&row[size_t(x) * 3], &v, 3); break;
        default: std::memcpy(&row[size_t(x) * 4], &v, 4); break;
      }
    }
    Put(&out, row.data(), row.size());
  }
  if (img.bWithMask) {
    for (int y = img.nHeight - 1; y >= 0; --y) {
      std::vector<BYTE> row(nMaskStride, 0);
      // An empty mask skips the loop, and the zeroed row is written as it is.
      for (int x = 0; x < img.nWidth && !img.mask.empty(); ++x) {
        if (img.mask[size_t(y) * img.nWidth + x]) row[x / 8] |= BYTE(1 << (7 - x % 8));
      }
      Put(&out, row.data(), row.size());
    }
  }
  return out;
}

inline std::vector<BYTE> CurFile(const std::vector<CUR_IMAGE>& images, WORD wType = 2) {
  std::vector<BYTE> out;
  Put<WORD>(&out, 0);
  Put<WORD>(&out, wType);
  Put<WORD>(&out, static_cast<WORD>(images.size()));
  std::vector<std::vector<BYTE>> bitmaps;
  // Built before the directory, because each entry needs its bitmap's size and offset.
  for (const CUR_IMAGE& img : images) bitmaps.push_back(Bitmap(img));
  // Data starts after the 6-byte header and the 16-byte entries: with two images at 38, the second
  // at 38 plus the first's size.
  DWORD dwOffset = static_cast<DWORD>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // A size of 256 wraps to 0, which is how the format stores 256.
    Put<BYTE>(&out, BYTE(images[i].nWidth));
    Put<BYTE>(&out, BYTE(images[i].nHeight));
    Put<BYTE>(&out, 0);
    Put<BYTE>(&out, 0);
    Put<WORD>(&out, images[i].wHotX);
    Put<WORD>(&out, images[i].wHotY);
    Put<DWORD>(&out, static_cast<DWORD>(bitmaps[i].size()));
    Put<DWORD>(&out, dwOffset);
    dwOffset += static_cast<DWORD>(bitmaps[i].size());
  }
  for (const auto& b : bitmaps) Put(&out, b.data(), b.size());
  return out;
}

// A 32-bit w x h cursor whose pixel (x, y) is 0xff000000 | (y << 8) | x.
inline CUR_IMAGE Gradient(int w, int h, WORD wHotX = 1, WORD wHotY = 2) {
  CUR_IMAGE img{w, h, 32, wHotX, wHotY, {}, {}, {}};
  for (int y = 0; y < h; ++y) {
    // Pixel (3, 2) becomes 0xff000203. Each pixel is unique as long as w and h stay within 256, so
    // a misplaced one shows.
    for (int x = 0; x < w; ++x) img.values.push_back(0xff000000u | DWORD(y) << 8 | DWORD(x));
  }
  return img;
}

}  // namespace cursortest
