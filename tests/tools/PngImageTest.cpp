#include <gtest/gtest.h>

#include "engine/render/PpsCodec.h"
#include "tests/support/TempFolder.h"
#include "tools/PngImage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct OwnedImage {
  IMAGE_DATA image{};
  ~OwnedImage() { FreeImageData(&image); }
};

void MakeTrueColour(IMAGE_DATA* pImage, int w, int h, bool bAlpha) {
  pImage->wWidth = WORD(w);
  pImage->wHeight = WORD(h);
  pImage->wFrameCount = 1;
  pImage->nFramesPerRow = 1;
  pImage->dwImageFlags = bAlpha ? IMG_ALPHA : 0;
  pImage->dwPixelBytes = DWORD(w * h * 4);
  pImage->pPixels = static_cast<BYTE*>(std::malloc(pImage->dwPixelBytes));
  for (DWORD i = 0; i < pImage->dwPixelBytes; ++i) pImage->pPixels[i] = BYTE(i * 37 / 5);
  if (!bAlpha)
    for (DWORD i = 3; i < pImage->dwPixelBytes; i += 4) pImage->pPixels[i] = 255;
}

TEST(PngImage, TrueColourThroughPngAndEveryPpsMethod) {
  TempFolder folder;
  OwnedImage source;
  MakeTrueColour(&source.image, 6, 8, true);
  std::string error;
  ASSERT_TRUE(WritePngImage(folder.File("a.png").c_str(), source.image, &error)) << error;

  OwnedImage read;
  ASSERT_TRUE(ReadPngImage(folder.File("a.png").c_str(), 2, 80, &read.image, &error)) << error;
  EXPECT_EQ(read.image.wHeight, 4);
  EXPECT_EQ(read.image.wFrameCount, 2);
  EXPECT_EQ(read.image.dwImageFlags, IMG_ALPHA | IMG_DELAYS);
  EXPECT_EQ(read.image.pFrameDelays[1], 80);
  ASSERT_EQ(read.image.dwPixelBytes, source.image.dwPixelBytes);
  EXPECT_EQ(std::memcmp(read.image.pPixels, source.image.pPixels, source.image.dwPixelBytes), 0);

  for (int nMethod : {1, 3, 4, 5, 6}) {
    const std::vector<BYTE> bytes = PpsEncode(read.image, nullptr, nMethod);
    OwnedImage decoded;
    ASSERT_NE(PpsDecode(bytes.data(), bytes.size(), &decoded.image), 0u) << nMethod;
    ASSERT_TRUE(WritePngImage(folder.File("b.png").c_str(), decoded.image, &error)) << error;
    EXPECT_EQ(folder.Read("b.png"), folder.Read("a.png")) << nMethod;
  }
  OwnedImage bad;
  EXPECT_FALSE(ReadPngImage(folder.File("a.png").c_str(), 3, 0, &bad.image, &error));  // 8 rows into 3 frames
  folder.Write("not.png", "not a png");
  EXPECT_FALSE(ReadPngImage(folder.File("not.png").c_str(), 1, 0, &bad.image, &error));
}

TEST(PngImage, PaletteWithOneClearEntryBecomesAKeyedIndexedImage) {
  TempFolder folder;
  OwnedImage source;
  source.image.wWidth = 4;
  source.image.wHeight = 2;
  source.image.wFrameCount = 1;
  source.image.dwImageFlags = IMG_PALETTE | IMG_KEY;
  source.image.dwKey = 2;
  source.image.wPaletteCount = 256;
  source.image.pPalette = static_cast<BYTE*>(std::malloc(768));
  for (int i = 0; i < 768; ++i) source.image.pPalette[i] = BYTE(i);
  source.image.dwPixelBytes = 8;
  source.image.pPixels = static_cast<BYTE*>(std::malloc(8));
  const BYTE indices[8] = {0, 1, 2, 3, 2, 200, 255, 0};
  std::memcpy(source.image.pPixels, indices, 8);
  std::string error;
  ASSERT_TRUE(WritePngImage(folder.File("p.png").c_str(), source.image, &error)) << error;

  OwnedImage read;
  ASSERT_TRUE(ReadPngImage(folder.File("p.png").c_str(), 1, 0, &read.image, &error)) << error;
  EXPECT_EQ(read.image.dwImageFlags, IMG_PALETTE | IMG_KEY);
  EXPECT_EQ(read.image.dwKey, 2u);
  EXPECT_EQ(std::memcmp(read.image.pPixels, indices, 8), 0);
  EXPECT_EQ(std::memcmp(read.image.pPalette, source.image.pPalette, size_t(read.image.wPaletteCount) * 3), 0);
}

TEST(PngImage, ColourKeyClearsMatchingPixels) {
  OwnedImage image;
  MakeTrueColour(&image.image, 2, 1, false);
  const BYTE magenta[4] = {0xff, 0x00, 0xff, 0xff};  // B, G, R, A
  std::memcpy(image.image.pPixels + 4, magenta, 4);
  ApplyColourKey(&image.image, 0xff00ff);
  EXPECT_EQ(image.image.pPixels[7], 0);
  EXPECT_EQ(image.image.pPixels[3], 255);
  EXPECT_EQ(image.image.dwImageFlags, IMG_KEY);
  EXPECT_EQ(image.image.dwKey, 0xff00ffu);
}

}  // namespace
