/*
 * Checks the TIFF decoder against files that libtiff writes on the spot. Pages described in memory
 * go through a temporary file and come back as bytes, which the tests decode and compare as BGRA
 * pixels, frame counts and flags. The refusal cases build files the same way, then shorten or
 * alter them, or ask for too great a width.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageDecoderTiff.h"
#include "tests/engine/render/ImageTestEncoders.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace imagetest;

struct TIFF_PAGE {
  int nWidth;
  int nHeight;
  int nSamples;  // 3 RGB, 4 RGB and unassociated alpha
  Bytes pixels;  // RGB(A) rows
};

// A TIFF file of the given pages, written by libtiff.
Bytes TiffFile(const std::vector<TIFF_PAGE>& pages) {
  // mkstemp writes the unique name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char szPath[] = "/tmp/kv-tiff-XXXXXX";
  const int fd = mkstemp(szPath);
  if (fd < 0) return {};
  close(fd);
  TIFF* pTiff = TIFFOpen(szPath, "w");
  for (const TIFF_PAGE& page : pages) {
    TIFFSetField(pTiff, TIFFTAG_IMAGEWIDTH, uint32_t(page.nWidth));
    TIFFSetField(pTiff, TIFFTAG_IMAGELENGTH, uint32_t(page.nHeight));
    TIFFSetField(pTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(pTiff, TIFFTAG_SAMPLESPERPIXEL, page.nSamples);
    TIFFSetField(pTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(pTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(pTiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(pTiff, TIFFTAG_ROWSPERSTRIP, 1);
    if (page.nSamples == 4) {
      const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(pTiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (int y = 0; y < page.nHeight; ++y) {
      // libtiff takes a non-const buffer, so the row is copied out of the const page. Row 1 of a
      // 3-pixel RGB page is bytes 9 to 17.
      Bytes row(page.pixels.begin() + y * page.nWidth * page.nSamples,
                page.pixels.begin() + (y + 1) * page.nWidth * page.nSamples);
      TIFFWriteScanline(pTiff, row.data(), uint32_t(y), 0);
    }
    // Ends the page: fields set after this belong to a new directory.
    TIFFWriteDirectory(pTiff);
  }
  // Closing flushes the file, so it must come before the read.
  TIFFClose(pTiff);
  std::ifstream in(szPath, std::ios::binary);
  Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(szPath);
  return file;
}

const TIFF_PAGE RGB_PAGE{3, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
const Bytes RGB_BGRA = {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255};

TEST(ImageDecoderTiff, DecodesColourAndStraightAlphaToBgra) {
  const Bytes rgb = TiffFile({RGB_PAGE});
  OwnedImage out;
  ASSERT_TRUE(DecodeImage(rgb.data(), rgb.size(), IMAGE_FORMAT_TIF, &out.image));
  EXPECT_EQ(out->wWidth, 3);
  EXPECT_EQ(out->wHeight, 2);
  EXPECT_EQ(out->wFrameCount, 1);
  EXPECT_EQ(out->dwImageFlags, 0u);
  EXPECT_EQ(Pixels(out.image), RGB_BGRA);

  // libtiff premultiplies; the decoder gives the colour back within rounding.
  const Bytes rgba = TiffFile({{3, 1, 4, {200, 100, 50, 255, 200, 100, 50, 0, 200, 100, 50, 128}}});
  OwnedImage alpha;
  ASSERT_TRUE(DecodeTiff(rgba.data(), rgba.size(), &alpha.image));
  EXPECT_EQ(alpha->dwImageFlags, IMG_ALPHA);
  const Bytes pixels = Pixels(alpha.image);
  ASSERT_EQ(pixels.size(), 12u);
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), (Bytes{50, 100, 200, 255}));
  // At alpha 0 premultiplying leaves no colour to recover, so only the alpha is checked.
  EXPECT_EQ(pixels[7], 0);
  EXPECT_EQ(pixels[11], 128);
  // 200 at alpha 128 premultiplies to about 100, which scales back to about 199; hence the
  // tolerance.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixels[8 + c], pixels[c], 2) << c;
}

TEST(ImageDecoderTiff, TakesPagesOfTheFirstPagesSizeAsFrames) {
  TIFF_PAGE second = RGB_PAGE;
  for (BYTE& b : second.pixels) b = BYTE(b + 100);
  const TIFF_PAGE other{1, 1, 3, {9, 9, 9}};
  // The last page has the first page's size again, so a count of 2 shows that a mismatch stops the
  // search and is not merely skipped.
  const Bytes file = TiffFile({RGB_PAGE, second, other, RGB_PAGE});
  OwnedImage out;
  ASSERT_TRUE(DecodeTiff(file.data(), file.size(), &out.image));
  EXPECT_EQ(out->wFrameCount, 2);  // the page of another size ends the frames
  EXPECT_EQ(out->dwImageFlags, IMG_DELAYS);
  EXPECT_EQ(out->pFrameDelays[1], 40);
  const Bytes pixels = Pixels(out.image);
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 24), RGB_BGRA);
  // A frame is 3 x 2 x 4 = 24 bytes, so this is the second frame's first blue: 3 + 100.
  EXPECT_EQ(pixels[24], 103);
}

TEST(ImageDecoderTiff, RefusesCutDamagedAndOversizedFiles) {
  const Bytes good = TiffFile({RGB_PAGE});
  const Bytes huge = TiffFile({{20000, 1, 3, Bytes(60000, 7)}});
  const Bytes cut(good.begin(), good.begin() + good.size() / 2);
  Bytes damaged = good;
  damaged[2] = 0;  // no TIFF version
  // The list type is spelled out because the pointers differ in constness, which would defeat
  // deduction.
  for (const Bytes* pFile : std::initializer_list<const Bytes*>{&huge, &cut, &damaged}) {
    OwnedImage out;
    EXPECT_FALSE(DecodeTiff(pFile->data(), pFile->size(), &out.image));
    EXPECT_TRUE(IsZero(out.image));
  }
}

}  // namespace
