/*
 * Checks reading and writing of PNG pictures by comparing pixels, flags and messages across the
 * PNG tool functions, the engine's own PNG decoder and the .pps codec. A typical test builds a
 * picture in memory or writes raw bytes to a temporary folder, runs it through one or more of
 * these paths and compares the results. Pictures sit in OwnedImage, so a failed ASSERT, which
 * returns from the test at once, still releases them. Other cases feed input that has to be
 * refused, and check the message or that an existing file keeps its content.
 */
#include <gtest/gtest.h>

#include "engine/render/ImageDecoderPng.h"
#include "engine/render/PpsCodec.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tools/PngImage.h"

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The image starts zeroed because the destructor hands it to FreeImageData even when no read has
// filled it.
struct OwnedImage {
  IMAGE_DATA image{};
  ~OwnedImage() { FreeImageData(&image); }
};

// Builds one frame of 4 bytes per pixel in B, G, R, A order; the malloc'd pixels belong to the
// caller's image. Without alpha, the fourth byte of each pixel is overwritten with 255 to make it
// opaque.
void MakeTrueColour(IMAGE_DATA* pImage, int w, int h, bool bAlpha) {
  pImage->wWidth = WORD(w);
  pImage->wHeight = WORD(h);
  pImage->wFrameCount = 1;
  pImage->nFramesPerRow = 1;
  pImage->dwImageFlags = bAlpha ? IMG_ALPHA : 0;
  pImage->dwPixelBytes = DWORD(w * h * 4);
  pImage->pPixels = static_cast<BYTE*>(std::malloc(pImage->dwPixelBytes));
  // Neighbouring bytes differ, so a shifted or swapped channel shows up: byte 1 is 7, byte 5 is
  // 37, and byte 35 is 259 cut to 3.
  for (DWORD i = 0; i < pImage->dwPixelBytes; ++i) pImage->pPixels[i] = BYTE(i * 37 / 5);
  if (!bAlpha)
    for (DWORD i = 3; i < pImage->dwPixelBytes; i += 4) pImage->pPixels[i] = 255;
}

struct PNG_FILE_SPEC {
  int nDepth;
  bool bInterlace;
  double dGamma;  // 0: no gAMA chunk
};

// An RGB PNG of 5 x 40 pixels whose samples differ in every row and in
// their low byte, written by libpng. libpng may longjmp out: plain data only.
bool WriteTestPng(const std::string& path, const PNG_FILE_SPEC& spec) {
  FILE* pFile = std::fopen(path.c_str(), "wb");
  if (pFile == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  constexpr int W = 5, H = 40;
  // One byte per sample at depth 8, two at depth 16, so the 16-bit picture takes 5 * 40 * 3 * 2 =
  // 1200 bytes.
  const int nBytes = spec.nDepth / 8;
  std::vector<BYTE> rows(size_t(W * H * 3 * nBytes));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = BYTE(i * 97 + i / 7);
  // Set only after the last libpng write call, so a jump back to setjmp finds it still false.
  bool bDone = false;
  // setjmp returns 0 on the first pass; a libpng error returns here with a nonzero value, skips
  // the block and goes on to the clean-up, which both paths share.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, pFile);
    png_set_IHDR(png, info, W, H, spec.nDepth, PNG_COLOR_TYPE_RGB,
                 spec.bInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (spec.dGamma != 0) png_set_gAMA(png, info, spec.dGamma);
    png_write_info(png, info);
    png_bytep apRows[H];
    for (int y = 0; y < H; ++y) apRows[y] = rows.data() + size_t(y) * W * 3 * nBytes;
    png_write_image(png, apRows);
    png_write_end(png, info);
    bDone = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(pFile);
  return bDone;
}

// The converter reads a PNG as the engine does: 16-bit interlaced files
// whole, 16-bit samples rounded alike, and no gamma applied.
TEST(PngImage, ReadsEveryPngAsTheEngineDecoderDoes) {
  const PNG_FILE_SPEC specs[] = {{16, true, 0}, {16, false, 0}, {8, false, 1.0}, {16, true, 1.0 / 2.2}};
  TempFolder folder;
  for (const PNG_FILE_SPEC& spec : specs) {
    SCOPED_TRACE(testing::Message() << spec.nDepth << " bits, interlaced " << spec.bInterlace << ", gamma "
                                    << spec.dGamma);
    const std::string path = folder.File("g.png");
    ASSERT_TRUE(WriteTestPng(path, spec));
    const std::string bytes = folder.Read("g.png");
    OwnedImage engine;
    // The engine's decoding serves as the reference, so no expected pixels are worked out by hand.
    ASSERT_TRUE(DecodePng(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &engine.image));
    OwnedImage read;
    std::string error;
    ASSERT_TRUE(ReadPngImage(path.c_str(), 1, 0, &read.image, &error)) << error;
    EXPECT_EQ(read.image.dwImageFlags, engine.image.dwImageFlags);
    // Must stop the test on a mismatch, since memcmp below reads this many bytes from both
    // buffers.
    ASSERT_EQ(read.image.dwPixelBytes, engine.image.dwPixelBytes);
    EXPECT_EQ(std::memcmp(read.image.pPixels, engine.image.pPixels, engine.image.dwPixelBytes), 0);
  }
}

TEST(PngImage, TrueColourThroughPngAndEveryPpsMethod) {
  TempFolder folder;
  OwnedImage source;
  MakeTrueColour(&source.image, 6, 8, true);
  std::string error;
  ASSERT_TRUE(WritePngImage(folder.File("a.png").c_str(), source.image, &error)) << error;

  OwnedImage read;
  // Cuts the 8 rows into 2 frames of 4 rows, each shown with delay 80. The pixel bytes stay 6 * 8
  // * 4 = 192 in the same order, because frames are stacked top to bottom.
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
    // The decoded image has 2 frames of 4 rows while a.png came from 1 frame of 8. Equal files
    // therefore show that the writer stacks frames back into one picture, and that the codec lost
    // nothing.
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
  // Three bytes per entry, 256 * 3 = 768 in all. The values wrap, so entry 85 is 255, 0, 1.
  for (int i = 0; i < 768; ++i) source.image.pPalette[i] = BYTE(i);
  source.image.dwPixelBytes = 8;
  source.image.pPixels = static_cast<BYTE*>(std::malloc(8));
  // Index 2, the key, appears twice, and 255 uses the last palette entry.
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
  // Magenta is the same with red and blue swapped, so this case does not depend on channel order.
  const BYTE magenta[4] = {0xff, 0x00, 0xff, 0xff};  // B, G, R, A
  std::memcpy(image.image.pPixels + 4, magenta, 4);
  ApplyColourKey(&image.image, 0xff00ff);
  // Byte 7 is the alpha of the second pixel, which matches the key; byte 3 is the alpha of the
  // first, which must stay opaque.
  EXPECT_EQ(image.image.pPixels[7], 0);
  EXPECT_EQ(image.image.pPixels[3], 255);
  EXPECT_EQ(image.image.dwImageFlags, IMG_KEY);
  EXPECT_EQ(image.image.dwKey, 0xff00ffu);
}

// A PNG holding only its header and no pixels: enough to learn the sizes.
std::string PngHeaderOnly(uint32_t nWidth, uint32_t nHeight) {
  // PNG stores numbers with the high byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
  const auto Be32 = [](uint32_t n) {
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  };
  // A chunk is length, type, data and checksum. The length counts the data alone, while the
  // checksum covers type and data.
  const auto Chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong nCrc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return Be32(uint32_t(data.size())) + body + Be32(uint32_t(nCrc));
  };
  const std::string ihdr = Be32(nWidth) + Be32(nHeight) + std::string{8, 6, 0, 0, 0};  // 8-bit RGBA
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", "") + Chunk("IEND", "");
}

TEST(PngImage, PicturesBeyondTheEnginesLimitsAndPipesAreRefusedUpFront) {
  TempFolder folder;
  std::string error;
  OwnedImage image;
  // A side over 16384 pixels, then 9000 x 9000 (over 256 MB as 32-bit pixels).
  folder.Write("wide.png", PngHeaderOnly(20000, 1));
  // 20000 x 1 has few pixels, so only the limit on a side can refuse it. In 9000 x 9000 both sides
  // are allowed, but 81,000,000 pixels of 4 bytes make 324,000,000 bytes, over 268,435,456.
  EXPECT_FALSE(ReadPngImage(folder.File("wide.png").c_str(), 1, 0, &image.image, &error));
  EXPECT_NE(error.find("larger than the engine takes"), std::string::npos) << error;
  folder.Write("huge.png", PngHeaderOnly(9000, 9000));
  EXPECT_FALSE(ReadPngImage(folder.File("huge.png").c_str(), 1, 0, &image.image, &error));
  EXPECT_NE(error.find("larger than the engine takes"), std::string::npos) << error;

  // An ordinary open of a pipe for reading waits for a writer, and none comes here, so the refusal
  // must not depend on such an open.
  ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0644), 0);
  EXPECT_FALSE(ReadPngImage(folder.File("pipe.png").c_str(), 1, 0, &image.image, &error));
  EXPECT_EQ(error, "cannot read " + folder.File("pipe.png") + ": not a regular file");
  EXPECT_FALSE(ReadPngImage(folder.File("none.png").c_str(), 1, 0, &image.image, &error));
  EXPECT_EQ(error, "cannot read " + folder.File("none.png") + ": No such file or directory");
  EXPECT_EQ(image.image.pPixels, nullptr);
}

TEST(PngImage, AFailedWriteLeavesTheOldPicture) {
  TempFolder folder;
  folder.Write("a.png", "the old picture");
  OwnedImage source;
  MakeTrueColour(&source.image, 64, 64, true);
  std::string error;
  {
    // The 64 x 64 picture does not fit in 64 bytes, so the write fails partway. The inner scope
    // lifts the limit before the file is read back.
    ScopedFileSizeLimit full(64);
    EXPECT_FALSE(WritePngImage(folder.File("a.png").c_str(), source.image, &error));
  }
  EXPECT_EQ(error, "cannot write " + folder.File("a.png") + ": File too large");
  EXPECT_EQ(folder.Read("a.png"), "the old picture");
}

}  // namespace
