#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageDecoderMng.h"
#include "tests/engine/render/ImageTestEncoders.h"

namespace {

using namespace imagetest;

void PutBig32(Bytes* p, DWORD n) { p->insert(p->end(), {BYTE(n >> 24), BYTE(n >> 16), BYTE(n >> 8), BYTE(n)}); }

void Chunk(Bytes* p, const char* pszType, const Bytes& data) {
  PutBig32(p, DWORD(data.size()));
  const size_t nStart = p->size();
  p->insert(p->end(), pszType, pszType + 4);
  p->insert(p->end(), data.begin(), data.end());
  PutBig32(p, DWORD(crc32(0, p->data() + nStart, uInt(p->size() - nStart))));
}

// A 2 x 1 RGBA picture as the chunks of a PNG, without its signature.
Bytes PngChunks(const Bytes& rgba) {
  PNG_SPEC spec;
  spec.nWidth = 2;
  spec.nHeight = 1;
  spec.nColourType = PNG_COLOR_TYPE_RGBA;
  spec.rows = rgba;
  const Bytes png = EncodePng(spec);
  return Bytes(png.begin() + 8, png.end());
}

// An MNG of 2 x 1 pixels, 100 ticks a second, showing each picture in turn
// for nDelayTicks; nFrameCount is the header's frame count (0: unknown).
Bytes MngFile(const std::vector<Bytes>& pictures, DWORD nDelayTicks, DWORD nFrameCount) {
  Bytes file = {0x8a, 'M', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  for (DWORD n : {DWORD(2), DWORD(1), DWORD(100), DWORD(0), nFrameCount, DWORD(0), DWORD(0)}) PutBig32(&header, n);
  Chunk(&file, "MHDR", header);
  // Framing mode 1, no name, the delay changed for good.
  Bytes frame = {1, 0, 2, 0, 0, 0};
  PutBig32(&frame, nDelayTicks);
  Chunk(&file, "FRAM", frame);
  for (const Bytes& picture : pictures) {
    const Bytes chunks = PngChunks(picture);
    file.insert(file.end(), chunks.begin(), chunks.end());
  }
  Chunk(&file, "MEND", {});
  return file;
}

TEST(ImageDecoderMng, PlaysTheAnimationIntoFramesWithTheirDelays) {
  const Bytes a = {255, 0, 0, 255, 0, 0, 255, 128}, b = {0, 255, 0, 255, 9, 9, 9, 0};
  const Bytes file = MngFile({a, b}, 7, 0);
  OwnedImage out;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), IMAGE_FORMAT_MNG, &out.image));
  EXPECT_EQ(out->wWidth, 2);
  EXPECT_EQ(out->wHeight, 1);
  ASSERT_EQ(out->wFrameCount, 2);
  EXPECT_EQ(out->dwImageFlags, IMG_ALPHA | IMG_DELAYS);
  EXPECT_EQ(out->pFrameDelays[0], 70);
  EXPECT_EQ(out->pFrameDelays[1], 70);
  const Bytes pixels = Pixels(out.image);
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 8), (Bytes{0, 0, 255, 255, 255, 0, 0, 128}));
  // The second picture is drawn over the first: its clear pixel shows it.
  EXPECT_EQ(Bytes(pixels.begin() + 8, pixels.end()), (Bytes{0, 255, 0, 255, 255, 0, 0, 128}));

  // A plain picture is one frame, without delays.
  const Bytes still = MngFile({a}, 0, 0);
  OwnedImage one;
  ASSERT_TRUE(DecodeMng(still.data(), still.size(), &one.image));
  EXPECT_EQ(one->wFrameCount, 1);
  EXPECT_EQ(one->dwImageFlags, IMG_ALPHA);
}

// Loops run once: an endless loop that draws nothing, or one that draws
// its picture again and again, ends with the file.
TEST(ImageDecoderMng, PlaysLoopsOnce) {
  const Bytes picture = PngChunks({1, 2, 3, 4, 5, 6, 7, 8});
  Bytes loop = {0};  // nesting level 0, then the iteration count
  PutBig32(&loop, 0x7fffffff);
  for (bool bDrawing : {false, true}) {
    SCOPED_TRACE(bDrawing);
    Bytes file = {0x8a, 'M', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    for (DWORD n : {2, 1, 100, 0, 0, 0, 0}) PutBig32(&header, n);
    Chunk(&file, "MHDR", header);
    Chunk(&file, "LOOP", loop);
    if (bDrawing) file.insert(file.end(), picture.begin(), picture.end());
    Chunk(&file, "ENDL", {0});
    if (!bDrawing) file.insert(file.end(), picture.begin(), picture.end());
    Chunk(&file, "MEND", {});
    OwnedImage out;
    ASSERT_TRUE(DecodeMng(file.data(), file.size(), &out.image));
    EXPECT_EQ(out->wFrameCount, 1);
  }
}

TEST(ImageDecoderMng, RefusesCutDamagedAndOversizedFiles) {
  const Bytes good = MngFile({{1, 2, 3, 4, 5, 6, 7, 8}}, 5, 0);
  const Bytes cut(good.begin(), good.begin() + 40);
  Bytes damaged = good;
  damaged[20] ^= 0xff;  // the header's CRC no longer matches
  Bytes huge = good;
  huge[16] = 0x7f;  // a width of about two thousand million
  // A picture inside whose own size is past the limits: libmng would
  // allocate for all its rows, or overflow its row size.
  const auto inside = [&good](DWORD nWidth, DWORD nHeight) {
    Bytes file = {0x8a, 'M', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(&file, "MHDR", Bytes(good.begin() + 16, good.begin() + 44));
    Bytes header;
    for (DWORD n : {nWidth, nHeight}) PutBig32(&header, n);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(&file, "IHDR", header);
    const Bytes picture = PngChunks({1, 2, 3, 4, 5, 6, 7, 8});
    file.insert(file.end(), picture.begin() + 25, picture.end());  // its data and end, after its header
    Chunk(&file, "MEND", {});
    return file;
  };
  const Bytes tall = inside(2, 0xfbfffffe), wide = inside(0x40000002, 1);
  for (const Bytes* pFile : std::initializer_list<const Bytes*>{&cut, &damaged, &huge, &tall, &wide}) {
    OwnedImage out;
    EXPECT_FALSE(DecodeMng(pFile->data(), pFile->size(), &out.image));
    EXPECT_TRUE(IsZero(out.image));
  }
}

}  // namespace
