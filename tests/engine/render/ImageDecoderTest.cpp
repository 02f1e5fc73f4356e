/*
 * Checks DecodeImage, which picks a decoder by format and can fall back to the kind the bytes
 * show, together with the JPEG, BMP and TGA decoders behind it. Pictures come from Gradient, pass
 * through the test encoders and are compared as BGRA, exactly for BMP and TGA and within a
 * tolerance for JPEG. The last test feeds cut, damaged and oversized files, the latter from
 * OversizedFile, and expects a refusal with the record still zero. Every decode gets an OwnedImage
 * of its own, so no result leaks into the next check.
 */
#include <gtest/gtest.h>

#include "engine/core/NameKey.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageDecoderStb.h"
#include "tests/engine/render/ImageTestEncoders.h"

#include <zlib.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace imagetest;

// RGBA pixels of a smooth picture that JPEG keeps close.
Bytes Gradient(int nWidth, int nHeight, int nComponents) {
  // The slopes are small enough that no value wraps at the sizes used here: at 16 x 8 the largest
  // colour value is 40 + 15 * 6 + 7 * 4 + 2 * 30 = 218 and the lowest alpha is 255 - 15 * 9 = 120.
  // A wrap would put a hard edge into the picture, which JPEG does not keep close.
  Bytes pixels;
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x)
      for (int c = 0; c < nComponents; ++c) pixels.push_back(BYTE(c == 3 ? 255 - x * 9 : 40 + x * 6 + y * 4 + c * 30));
  return pixels;
}

TEST(ImageDecoder, ChoosesFormatByExtensionHash) {
  const std::pair<const char*, IMAGE_FORMAT> cases[] = {
      {".gif", IMAGE_FORMAT_GIF}, {".bmp", IMAGE_FORMAT_BMP},   {".png", IMAGE_FORMAT_PNG},   {".jpg", IMAGE_FORMAT_JPEG},
      {".jpeg", IMAGE_FORMAT_JPEG}, {".ico", IMAGE_FORMAT_ICO}, {".tif", IMAGE_FORMAT_TIF},   {".tga", IMAGE_FORMAT_TGA},
      {".mng", IMAGE_FORMAT_MNG}, {".pcx", IMAGE_FORMAT_PCX},   {".wbmp", IMAGE_FORMAT_WBMP}, {".wmf", IMAGE_FORMAT_WMF},
      {".pps", IMAGE_FORMAT_PPS}, {".PNG", IMAGE_FORMAT_NONE},  {".mp3", IMAGE_FORMAT_NONE},  {"", IMAGE_FORMAT_NONE},
  };
  // The hash takes in the dot and the letter case, which is why .PNG finds no format while .png
  // does.
  for (const auto& [pszExtension, nFormat] : cases) EXPECT_EQ(ImageFormatOfExtension(RsHash(pszExtension)), nFormat) << pszExtension;
}

// A file named for another kind than it holds (a PNG saved as .ico)
// decodes as the kind its magic number shows; an unknown extension and
// .pps never reach a decoder here, and bytes of no known kind stay refused.
TEST(ImageDecoder, FallsBackToTheKindTheBytesShow) {
  PNG_SPEC spec;
  spec.nWidth = 1;
  spec.nHeight = 1;
  spec.rows = {1, 2, 3};
  const Bytes png = EncodePng(spec);
  // Only the first format names the real kind; the others must end at the PNG decoder through the
  // fallback.
  for (IMAGE_FORMAT nFormat : {IMAGE_FORMAT_PNG, IMAGE_FORMAT_GIF, IMAGE_FORMAT_BMP, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_ICO,
                               IMAGE_FORMAT_TIF, IMAGE_FORMAT_TGA, IMAGE_FORMAT_MNG, IMAGE_FORMAT_PCX, IMAGE_FORMAT_WBMP,
                               IMAGE_FORMAT_WMF}) {
    OwnedImage out;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), nFormat, &out.image)) << nFormat;
    EXPECT_EQ(Pixels(out.image), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(out->nImageId, 0);
  }
  const Bytes noKind = {'n', 'o', ' ', 'k', 'i', 'n', 'd', 0, 0, 0, 0, 0};
  // The first two pairs hold a valid PNG, so the format alone causes the refusal. The third names
  // a real decoder, and both that decoder and the search by magic number must turn the bytes down.
  for (const auto& [pBytes, nFormat] : {std::pair{&png, IMAGE_FORMAT_NONE}, std::pair{&png, IMAGE_FORMAT_PPS},
                                        std::pair{&noKind, IMAGE_FORMAT_ICO}}) {
    OwnedImage refused;
    EXPECT_FALSE(DecodeImage(pBytes->data(), pBytes->size(), nFormat, &refused.image)) << nFormat;
    EXPECT_TRUE(IsZero(refused.image));
  }
}

TEST(ImageDecoderJpeg, DecodesColourGreyProgressiveAndCmykToOpaqueBgra) {
  const int nWidth = 16, nHeight = 8;
  // The four channels are read here as B, G, R and alpha. JPEG has no alpha, so the fourth serves
  // as filler and is expected back as 255.
  const Bytes bgra = Gradient(nWidth, nHeight, 4);
  Bytes grey, cmyk;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // Green alone serves as the grey level, one byte per pixel, and must come back in all three
    // colour channels.
    grey.push_back(bgra[i + 1]);
    // Adobe's inverted inks: a stored byte is 255 minus the ink.
    cmyk.insert(cmyk.end(), {bgra[i + 2], bgra[i + 1], bgra[i], 255});
  }
  struct CASE {
    const char* pszName;
    JPEG_KIND kind;
    const Bytes* pInput;
  } const cases[] = {{"colour", JPEG_COLOUR, &bgra}, {"grey", JPEG_GREY, &grey},
                     {"progressive", JPEG_PROGRESSIVE, &bgra}, {"cmyk", JPEG_CMYK, &cmyk}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszName);
    const Bytes file = EncodeJpeg(c.pInput->data(), nWidth, nHeight, c.kind);
    OwnedImage out;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), IMAGE_FORMAT_JPEG, &out.image));
    EXPECT_EQ(out->wWidth, nWidth);
    EXPECT_EQ(out->wHeight, nHeight);
    EXPECT_EQ(out->dwImageFlags, 0u);
    // Has to stop the test on a mismatch, since the loop below reads pPixels up to bgra.size().
    ASSERT_EQ(out->dwPixelBytes, bgra.size());
    int nWorst = 0;
    for (size_t i = 0; i < bgra.size(); ++i) {
      const int nWant = i % 4 == 3 ? 255 : c.kind == JPEG_GREY ? grey[i / 4] : bgra[i];
      // Keeping the largest difference gives one failure per case instead of up to 512, one for
      // each byte.
      nWorst = std::max(nWorst, std::abs(out->pPixels[i] - nWant));
    }
    EXPECT_LE(nWorst, 6);  // quality 100 is close, not exact
  }
}

TEST(ImageDecoderStb, DecodesBmpAndTgaExactly) {
  const int nWidth = 5, nHeight = 3;
  struct CASE {
    const char* pszName;
    IMAGE_FORMAT nFormat;
    int nComponents;
    bool bRunLength;
  } const cases[] = {{"bmp 24-bit", IMAGE_FORMAT_BMP, 3, false}, {"bmp 32-bit", IMAGE_FORMAT_BMP, 4, false},
                     {"tga", IMAGE_FORMAT_TGA, 3, false},        {"tga alpha", IMAGE_FORMAT_TGA, 4, false},
                     {"tga run-length", IMAGE_FORMAT_TGA, 4, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszName);
    const Bytes rgb = Gradient(nWidth, nHeight, c.nComponents);
    const Bytes file = c.nFormat == IMAGE_FORMAT_BMP ? EncodeBmp(rgb.data(), nWidth, nHeight, c.nComponents)
                                                     : EncodeTga(rgb.data(), nWidth, nHeight, c.nComponents, c.bRunLength);
    Bytes expected;
    // Gradient's order is RGB or RGBA, so red and blue swap on the way to BGRA; three-component
    // pictures gain an alpha of 255.
    for (size_t i = 0; i < rgb.size(); i += size_t(c.nComponents))
      expected.insert(expected.end(), {rgb[i + 2], rgb[i + 1], rgb[i], BYTE(c.nComponents == 4 ? rgb[i + 3] : 255)});
    OwnedImage out;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), c.nFormat, &out.image));
    EXPECT_EQ(out->dwImageFlags, c.nComponents == 4 ? IMG_ALPHA : 0u);
    EXPECT_EQ(out->wWidth, nWidth);
    EXPECT_EQ(Pixels(out.image), expected);
    // Neither reader takes the other's files.
    OwnedImage other;
    // Calls the readers directly, because DecodeImage may fall back to the kind the bytes show and
    // accept the file after all.
    EXPECT_FALSE(c.nFormat == IMAGE_FORMAT_BMP ? DecodeTga(file.data(), file.size(), &other.image)
                                               : DecodeBmp(file.data(), file.size(), &other.image));
  }
}

// Writes in place, high byte first as PNG stores its numbers; four bytes must already exist at p.
void PutBig32(BYTE* p, DWORD dw) {
  p[0] = BYTE(dw >> 24);
  p[1] = BYTE(dw >> 16);
  p[2] = BYTE(dw >> 8);
  p[3] = BYTE(dw);
}

// Files whose headers claim a size past the decoders' limit (20000 x 20000
// pixels), with a few bytes of data: refused before anything is allocated.
Bytes OversizedFile(IMAGE_FORMAT nFormat) {
  switch (nFormat) {
    case IMAGE_FORMAT_PNG: {
      Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
      // Room for the 13 bytes of IHDR data and its 4-byte CRC. The zeros also serve as the
      // compression, filter and interlace fields.
      file.resize(file.size() + 13 + 4);
      BYTE* pIhdr = file.data() + 16;
      PutBig32(pIhdr, 20000);
      PutBig32(pIhdr + 4, 20000);
      // Eight bits per sample, and colour type 2, which is RGB.
      pIhdr[8] = 8;
      pIhdr[9] = 2;
      // A correct CRC leaves the size as the reason for refusal. It covers the chunk name and
      // data, 4 + 13 = 17 bytes from offset 12, but not the length field.
      PutBig32(pIhdr + 13, DWORD(crc32(0, file.data() + 12, 17)));
      return file;
    }
    // GIF stores its sizes low byte first: 0x20, 0x4e is 0x4e20, or 20000.
    case IMAGE_FORMAT_GIF: return {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4e, 0x20, 0x4e, 0, 0, 0, ';'};
    case IMAGE_FORMAT_BMP: {
      Bytes file = EncodeBmp(Gradient(1, 1, 3).data(), 1, 1, 3);
      // Width and height sit at offsets 18 and 22 as 32-bit numbers, low byte first. The rest
      // stays a valid 1 x 1 file.
      std::memcpy(&file[18], "\x20\x4e\x00\x00\x20\x4e\x00\x00", 8);
      return file;
    }
    case IMAGE_FORMAT_JPEG: {
      Bytes file = EncodeJpeg(Gradient(8, 8, 4).data(), 8, 8, JPEG_COLOUR);
      // Looks for the baseline frame header, marker 0xff 0xc0. Two length bytes and one precision
      // byte follow, so height and width start at i + 5, high byte first. The bound keeps the four
      // bytes written, up to i + 8, inside the file.
      for (size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xff && file[i + 1] == 0xc0) std::memcpy(&file[i + 5], "\x4e\x20\x4e\x20", 4);
      return file;
    }
    // Each byte of a WBMP number carries seven bits, and a set high bit means more follow: 0x81,
    // 0x80 is 128 and 0x81, 1 is 129. Such a picture needs 16 * 129 = 2064 bytes of rows, and
    // three are given.
    case IMAGE_FORMAT_WBMP: return {0, 0, 0x81, 0x80, 0x81, 1, 0, 0, 0};
    default: return {};
  }
}

// Every decoder refuses bytes cut short, damaged or oversized, and leaves
// the record it was given untouched.
TEST(ImageDecoder, RefusesTruncatedCorruptAndOversizedInput) {
  PNG_SPEC spec;
  spec.nWidth = 6;
  spec.nHeight = 4;
  spec.nColourType = PNG_COLOR_TYPE_RGBA;
  spec.rows = Gradient(6, 4, 4);
  GIF_TEST_FRAME frame;
  frame.nWidth = 6;
  frame.nHeight = 4;
  // Indices 0 to 3 match the four colours in the palette given to EncodeGif below.
  for (int i = 0; i < 24; ++i) frame.indices.push_back(BYTE(i % 4));
  const Bytes rgba = Gradient(6, 4, 4);
  struct CASE {
    const char* pszName;
    IMAGE_FORMAT nFormat;
    Bytes file;
    std::vector<size_t> cuts;  // lengths to cut the file to, counted from its end when above 1000
    size_t nDamage;  // offset of a byte whose change must be refused
  };
  // Marks cuts counted from the end: END + 2 drops the last two bytes, while 30 keeps the first
  // thirty.
  const size_t END = 1000;
  const CASE cases[] = {
      {"png", IMAGE_FORMAT_PNG, EncodePng(spec), {0, 7, 30, END + 20, END + 1}, 12},  // IHDR's name
      {"gif", IMAGE_FORMAT_GIF, EncodeGif(6, 4, {0, 0, 0, 9, 9, 9, 1, 2, 3, 4, 5, 6}, 0, {frame}), {0, 5, 12, 30, END + 2}, 0},
      {"jpeg", IMAGE_FORMAT_JPEG, EncodeJpeg(rgba.data(), 6, 4, JPEG_COLOUR), {0, 2, 100, 300, END + 2}, 1},
      {"bmp", IMAGE_FORMAT_BMP, EncodeBmp(rgba.data(), 6, 4, 3), {0, 1, 20, 60, END + 1}, 0},
      {"tga", IMAGE_FORMAT_TGA, EncodeTga(rgba.data(), 6, 4, 4, false), {0, 10, 40, END + 1}, 2},
      {"tga run-length", IMAGE_FORMAT_TGA, EncodeTga(rgba.data(), 6, 4, 4, true), {0, 10, 40, END + 1}, 2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszName);
    // Covers the fixed cuts up to 30. The larger ones, such as 300 for JPEG, rely on the encoder's
    // file being longer, or the copy below would read past its end.
    ASSERT_GT(c.file.size(), 30u);
    OwnedImage whole;
    // The whole file must decode first, otherwise the refusals below would prove nothing about the
    // cut or the damage.
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), c.nFormat, &whole.image));
    for (size_t nCut : c.cuts) {
      const size_t nLength = nCut > END ? c.file.size() - (nCut - END) : nCut;
      SCOPED_TRACE(nLength);
      // A copy of exactly that length, so reading past it is caught.
      const Bytes cut(c.file.begin(), c.file.begin() + ptrdiff_t(nLength));
      OwnedImage out;
      EXPECT_FALSE(DecodeImage(cut.data(), cut.size(), c.nFormat, &out.image));
      EXPECT_TRUE(IsZero(out.image));
    }
    Bytes damaged = c.file;
    // XOR with a nonzero value is sure to change the byte. The offsets hit bytes that identify the
    // file or its type; for TGA, which starts without a magic number, that is the image type at
    // offset 2.
    damaged[c.nDamage] ^= 0x5a;
    OwnedImage out;
    EXPECT_FALSE(DecodeImage(damaged.data(), damaged.size(), c.nFormat, &out.image));
    EXPECT_TRUE(IsZero(out.image));
  }
  // Lists just the formats OversizedFile has a case for; any other would get an empty file and be
  // refused for that instead.
  for (IMAGE_FORMAT nFormat : {IMAGE_FORMAT_PNG, IMAGE_FORMAT_GIF, IMAGE_FORMAT_BMP, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_WBMP}) {
    const Bytes file = OversizedFile(nFormat);
    OwnedImage out;
    EXPECT_FALSE(DecodeImage(file.data(), file.size(), nFormat, &out.image)) << nFormat;
    EXPECT_TRUE(IsZero(out.image));
  }
  OwnedImage out;
  // No data at all must be refused as well, even with a valid format.
  EXPECT_FALSE(DecodeImage(nullptr, 0, IMAGE_FORMAT_PNG, &out.image));
}

}  // namespace
