// Builds .cur files for tests: one directory entry per image, each image a
// bottom-up 32-bit bitmap with an empty AND mask; and animated cursors
// (.ani) of such files.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace cursortest {

struct CUR_IMAGE {
  int nWidth;
  int nHeight;
  WORD wHotX;
  WORD wHotY;
  std::vector<DWORD> pixels;  // top-down 0xAARRGGBB
};

template <typename T>
void Put(std::vector<BYTE>* p, T value) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&value);
  p->insert(p->end(), b, b + sizeof(T));
}

inline std::vector<BYTE> Bitmap(const CUR_IMAGE& img) {
  std::vector<BYTE> out;
  Put<DWORD>(&out, 40);
  Put<int32_t>(&out, img.nWidth);
  Put<int32_t>(&out, img.nHeight * 2);  // colour rows, then mask rows
  Put<WORD>(&out, 1);
  Put<WORD>(&out, 32);
  for (int i = 0; i < 6; ++i) Put<DWORD>(&out, 0);  // no compression, no palette
  for (int y = img.nHeight - 1; y >= 0; --y) {
    for (int x = 0; x < img.nWidth; ++x) Put<DWORD>(&out, img.pixels[size_t(y) * img.nWidth + x]);
  }
  out.resize(out.size() + (size_t(img.nWidth) + 31) / 32 * 4 * img.nHeight, 0);
  return out;
}

// wType 2 is a cursor, 1 an icon.
inline std::vector<BYTE> CurFile(const std::vector<CUR_IMAGE>& images, WORD wType = 2) {
  std::vector<BYTE> out;
  Put<WORD>(&out, 0);
  Put<WORD>(&out, wType);
  Put<WORD>(&out, static_cast<WORD>(images.size()));
  std::vector<std::vector<BYTE>> bitmaps;
  for (const CUR_IMAGE& img : images) bitmaps.push_back(Bitmap(img));
  DWORD dwOffset = static_cast<DWORD>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    Put<BYTE>(&out, BYTE(images[i].nWidth));
    Put<BYTE>(&out, BYTE(images[i].nHeight));
    Put<WORD>(&out, 0);
    Put<WORD>(&out, images[i].wHotX);
    Put<WORD>(&out, images[i].wHotY);
    Put<DWORD>(&out, static_cast<DWORD>(bitmaps[i].size()));
    Put<DWORD>(&out, dwOffset);
    dwOffset += static_cast<DWORD>(bitmaps[i].size());
  }
  for (const auto& b : bitmaps) out.insert(out.end(), b.begin(), b.end());
  return out;
}

// A w x h cursor whose pixel (x, y) is 0xff000000 | (y << 8) | x.
inline CUR_IMAGE Gradient(int w, int h, WORD wHotX = 1, WORD wHotY = 2) {
  CUR_IMAGE img{w, h, wHotX, wHotY, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.pixels.push_back(0xff000000u | DWORD(y) << 8 | DWORD(x));
  }
  return img;
}

inline void Chunk(std::vector<BYTE>* p, const char* pszId, const std::vector<BYTE>& body) {
  p->insert(p->end(), pszId, pszId + 4);
  Put<DWORD>(p, static_cast<DWORD>(body.size()));
  p->insert(p->end(), body.begin(), body.end());
  if (body.size() % 2) p->push_back(0);
}

inline std::vector<BYTE> Dwords(const std::vector<DWORD>& values) {
  std::vector<BYTE> out;
  for (DWORD v : values) Put<DWORD>(&out, v);
  return out;
}

// An animated cursor of the given cursor files: its header (steps, rate in
// jiffies, flags 1 = icon frames, 2 = sequence), then its "rate" and "seq "
// chunks when given, then the frames.
inline std::vector<BYTE> AniFile(const std::vector<std::vector<BYTE>>& frames, DWORD nSteps, DWORD nJiffies,
                                 const std::vector<DWORD>& rates, const std::vector<DWORD>& sequence,
                                 DWORD dwFlags = 1) {
  std::vector<BYTE> body = {'A', 'C', 'O', 'N'};
  Chunk(&body, "anih", Dwords({36, DWORD(frames.size()), nSteps, 0, 0, 0, 0, nJiffies, dwFlags}));
  if (!rates.empty()) Chunk(&body, "rate", Dwords(rates));
  if (!sequence.empty()) Chunk(&body, "seq ", Dwords(sequence));
  std::vector<BYTE> list = {'f', 'r', 'a', 'm'};
  for (const auto& frame : frames) Chunk(&list, "icon", frame);
  Chunk(&body, "LIST", list);
  std::vector<BYTE> out;
  Chunk(&out, "RIFF", body);
  return out;
}

}  // namespace cursortest
