#include <gtest/gtest.h>

#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageDecoderPcx.h"
#include "tests/engine/render/ImageTestEncoders.h"

#include <utility>

namespace {

using namespace imagetest;

void Put16(Bytes* p, size_t at, unsigned n) {
  (*p)[at] = BYTE(n);
  (*p)[at + 1] = BYTE(n >> 8);
}

// Run-length codes bytes as PCX writers do: runs of 2 to 63, and single
// bytes that look like run bytes as runs of 1.
Bytes RunLength(const Bytes& raw) {
  Bytes out;
  for (size_t i = 0; i < raw.size();) {
    size_t n = 1;
    while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) ++n;
    if (n > 1 || raw[i] >= 0xc0) out.push_back(BYTE(0xc0 | n));
    out.push_back(raw[i]);
    i += n;
  }
  return out;
}

// A PCX file of the given scan lines (each plane's line of nLineBytes in
// turn), run-length coded, with the 16 header colours 0x10 * i and, for
// 8 bits, a 256-colour palette of (i, 255 - i, i / 2).
Bytes PcxFile(int nWidth, int nHeight, int nBits, int nPlanes, int nLineBytes, const Bytes& lines) {
  Bytes file(128, 0);
  file[0] = 0x0a;
  file[1] = 5;
  file[2] = 1;
  file[3] = BYTE(nBits);
  Put16(&file, 4, 3);  // the frame need not start at 0
  Put16(&file, 6, 7);
  Put16(&file, 8, unsigned(3 + nWidth - 1));
  Put16(&file, 10, unsigned(7 + nHeight - 1));
  for (int i = 0; i < 48; ++i) file[16 + i] = BYTE(0x10 * (i / 3) + i % 3);
  file[65] = BYTE(nPlanes);
  Put16(&file, 66, unsigned(nLineBytes));
  const Bytes coded = RunLength(lines);
  file.insert(file.end(), coded.begin(), coded.end());
  if (nBits == 8 && nPlanes == 1) {
    file.push_back(0x0c);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2)});
  }
  return file;
}

TEST(ImageDecoderPcx, KeepsEightBitImagesIndexedWithTheirPalette) {
  // 3 x 2, lines padded to 4 bytes; a run crosses from one line to the next.
  const Bytes lines = {7, 7, 200, 0, 0, 0, 9, 0};
  const Bytes file = PcxFile(3, 2, 8, 1, 4, lines);
  OwnedImage out;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), IMAGE_FORMAT_PCX, &out.image));
  EXPECT_EQ(out->wWidth, 3);
  EXPECT_EQ(out->wHeight, 2);
  EXPECT_EQ(out->dwImageFlags, IMG_PALETTE);
  EXPECT_EQ(out->dwKey, IMG_NO_INDEX);
  EXPECT_EQ(Pixels(out.image), (Bytes{7, 7, 200, 0, 0, 9}));
  ASSERT_EQ(out->wPaletteCount, 256);
  EXPECT_EQ(Bytes(out->pPalette + 200 * 3, out->pPalette + 201 * 3), (Bytes{200, 55, 100}));
}

TEST(ImageDecoderPcx, ComposesPlanesIntoColourOrIndices) {
  // 24 bits: a red, a green and a blue line per row; 32 bits adds alpha.
  for (int nPlanes : {3, 4}) {
    SCOPED_TRACE(nPlanes);
    Bytes lines = {10, 20, 30, 40, 50, 60};
    if (nPlanes == 4) lines.insert(lines.end(), {128, 255});
    const Bytes file = PcxFile(2, 1, 8, nPlanes, 2, lines);
    OwnedImage out;
    ASSERT_TRUE(DecodePcx(file.data(), file.size(), &out.image));
    EXPECT_EQ(out->dwImageFlags, nPlanes == 4 ? IMG_ALPHA : 0u);
    const BYTE a0 = nPlanes == 4 ? 128 : 255;
    EXPECT_EQ(Pixels(out.image), (Bytes{50, 30, 10, a0, 60, 40, 20, 255}));
  }
  // 16 colours in four planes of one bit, the first plane lowest: pixel 0
  // has bits in planes 0 and 2 (index 5), pixel 1 in plane 3 (index 8).
  const Bytes ega = PcxFile(2, 1, 1, 4, 2, {0x80, 0, 0, 0, 0x80, 0, 0x40, 0});
  OwnedImage indexed;
  ASSERT_TRUE(DecodePcx(ega.data(), ega.size(), &indexed.image));
  EXPECT_EQ(Pixels(indexed.image), (Bytes{5, 8}));
  ASSERT_EQ(indexed->wPaletteCount, 16);
  EXPECT_EQ(Bytes(indexed->pPalette + 5 * 3, indexed->pPalette + 6 * 3), (Bytes{0x50, 0x51, 0x52}));
  // One bit in one plane is black and white.
  const Bytes mono = PcxFile(3, 1, 1, 1, 2, {0xa0, 0});
  OwnedImage bw;
  ASSERT_TRUE(DecodePcx(mono.data(), mono.size(), &bw.image));
  EXPECT_EQ(Pixels(bw.image), (Bytes{1, 0, 1}));
  EXPECT_EQ(Bytes(bw->pPalette, bw->pPalette + 6), (Bytes{0, 0, 0, 255, 255, 255}));
}

TEST(ImageDecoderPcx, RefusesDamagedCutAndOversizedFiles) {
  const Bytes good = PcxFile(3, 2, 8, 1, 4, {7, 7, 200, 0, 0, 0, 9, 0});
  Bytes maker = good, planes = good, lineBytes = good, noPalette = good, cut = good, huge = good;
  maker[0] = 0x0b;
  planes[65] = 2;  // eight bits in two planes is no PCX kind
  Put16(&lineBytes, 66, 2);  // shorter than three pixels
  noPalette[noPalette.size() - 769] = 0;
  cut.erase(cut.begin() + 128, cut.begin() + 132);  // the coded lines cut short
  Put16(&huge, 8, 16000);  // 16000 x 16000 from a few bytes
  Put16(&huge, 10, 16000);
  Put16(&huge, 66, 16000);
  for (const auto& [pszName, pFile] : {std::pair{"maker", &maker}, {"planes", &planes}, {"line bytes", &lineBytes},
                                       {"no palette", &noPalette}, {"cut", &cut}, {"huge", &huge}}) {
    OwnedImage out;
    EXPECT_FALSE(DecodePcx(pFile->data(), pFile->size(), &out.image)) << pszName;
    EXPECT_TRUE(IsZero(out.image));
  }
}

}  // namespace
