#include <gtest/gtest.h>

#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageDecoderWmf.h"
#include "tests/engine/render/ImageTestEncoders.h"

#include <tuple>

namespace {

using namespace imagetest;

void Put16(Bytes* p, unsigned n) { p->insert(p->end(), {BYTE(n), BYTE(n >> 8)}); }
void Put32(Bytes* p, DWORD n) { p->insert(p->end(), {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)}); }

// A record: its size in 16-bit words, its function, its parameters.
void Record(Bytes* p, unsigned nFunction, std::initializer_list<unsigned> params) {
  Put32(p, DWORD(3 + params.size()));
  Put16(p, nFunction);
  for (unsigned n : params) Put16(p, n);
}

// A placeable metafile of nWidth x nHeight units at nUnitsPerInch, whose
// one drawing is a solid rectangle of colour 0x00BBGGRR from (left, top) to
// (right, bottom), without a pen.
Bytes RectangleWmf(int nWidth, int nHeight, int nUnitsPerInch, int left, int top, int right, int bottom, DWORD dwColour) {
  Bytes records;
  Record(&records, 0x020B, {0, 0});                                            // SetWindowOrg(y, x)
  Record(&records, 0x020C, {unsigned(nHeight), unsigned(nWidth)});             // SetWindowExt(y, x)
  Record(&records, 0x02FC, {0, dwColour & 0xffff, dwColour >> 16, 0});         // CreateBrushIndirect: solid
  Record(&records, 0x012D, {0});                                               // SelectObject(brush)
  Record(&records, 0x02FA, {5, 0, 0, 0, 0});                                   // CreatePenIndirect: no pen
  Record(&records, 0x012D, {1});                                               // SelectObject(pen)
  Record(&records, 0x041B, {unsigned(bottom), unsigned(right), unsigned(top), unsigned(left)});  // Rectangle
  Record(&records, 0x0000, {});                                                // end of file

  Bytes file;
  Put32(&file, 0x9AC6CDD7);
  Put16(&file, 0);
  for (int n : {0, 0, nWidth, nHeight}) Put16(&file, unsigned(n));
  Put16(&file, unsigned(nUnitsPerInch));
  Put32(&file, 0);
  unsigned nChecksum = 0;
  for (size_t i = 0; i < 20; i += 2) nChecksum ^= unsigned(file[i]) | unsigned(file[i + 1]) << 8;
  Put16(&file, nChecksum);
  Put16(&file, 1);  // in memory
  Put16(&file, 9);  // header words
  Put16(&file, 0x0300);
  Put32(&file, DWORD(9 + records.size() / 2));
  Put16(&file, 2);  // objects
  Put32(&file, 8);  // longest record, words
  Put16(&file, 0);
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

Bytes PixelAt(const IMAGE_DATA& image, int x, int y) {
  const BYTE* p = image.pPixels + (size_t(y) * image.wWidth + x) * 4;
  return Bytes(p, p + 4);
}

// A placeable metafile shows its frame at 96 pixels an inch, on white.
TEST(ImageDecoderWmf, PlaysTheFrameOntoAWhiteBitmapAt96PixelsAnInch) {
  // 200 x 100 units at 192 an inch: 100 x 50 pixels; the rectangle covers
  // the middle half of the width, pixels 25 to 74.
  const Bytes file = RectangleWmf(200, 100, 192, 50, 0, 150, 100, 0x0000C0);
  OwnedImage out;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), IMAGE_FORMAT_WMF, &out.image));
  EXPECT_EQ(out->wWidth, 100);
  EXPECT_EQ(out->wHeight, 50);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(out->dwImageFlags, 0u);
  const Bytes red = {0, 0, 0xC0, 255}, white = {255, 255, 255, 255};
  for (const auto& [x, y, colour] : {std::tuple{50, 25, red}, std::tuple{25, 0, red}, std::tuple{74, 49, red},
                                     std::tuple{23, 25, white}, std::tuple{76, 25, white}, std::tuple{0, 0, white}})
    EXPECT_EQ(PixelAt(out.image, x, y), colour) << x << ", " << y;
}

// What libwmf cannot play, and a frame past the size limits, is refused.
TEST(ImageDecoderWmf, RefusesDamagedAndOversizedMetafiles) {
  const Bytes good = RectangleWmf(200, 100, 192, 50, 0, 150, 100, 0x0000C0);
  // 30000 inches wide; and 5000 x 5000 pixels, within the decoders' sides
  // but more than a metafile may ask for.
  Bytes huge = RectangleWmf(30000, 100, 1, 0, 0, 10, 10, 0);
  Bytes large = RectangleWmf(5000, 5000, 96, 0, 0, 10, 10, 0);
  Bytes cut(good.begin(), good.begin() + 30);
  for (const Bytes* pFile : {&huge, &large, &cut}) {
    OwnedImage out;
    EXPECT_FALSE(DecodeWmf(pFile->data(), pFile->size(), &out.image));
    EXPECT_TRUE(IsZero(out.image));
  }
}

}  // namespace
