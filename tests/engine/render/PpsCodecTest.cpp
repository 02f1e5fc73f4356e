/*
 * Checks the PPS image codec by encoding generated images, decoding the bytes and comparing, and
 * by feeding the decoder damaged input. An encoded image is a 32-byte header, an optional palette
 * and then, for each frame, a 20-byte header followed by its colour and alpha planes; several
 * tests reach into the bytes by these offsets. MakeImage supplies repeatable content for four
 * pixel layouts, and OwnedImage frees what it or the decoder allocated. The run-length coder is
 * also tested alone against bytes worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/render/PpsCodec.h"
#include "engine/render/PpsRunLength.h"
#include "platform/Random.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// An image that owns its buffers (malloc'd, as the record requires).
struct OwnedImage {
  IMAGE_DATA image{};
  OwnedImage() = default;
  // A copy would hold the same pointers, and both destructors would free them.
  OwnedImage(const OwnedImage&) = delete;
  ~OwnedImage() { FreeImageData(&image); }
};

// The layouts take 1, 2, 4 and 4 bytes a pixel: an index, an index with alpha, colour with an
// unused fourth byte, and colour with alpha. The values also enter the random seed, so reordering
// them changes the generated pixels.
enum Kind { INDEXED, INDEXED_ALPHA, BGR, BGRA };

// Frames of blocky content with some noise, so every coding has runs and
// literals to do; frame 1 differs from frame 0 in a few pixels.
void MakeImage(Kind kind, int nFrames, OwnedImage* pOut) {
  // Expects a fresh record: the buffers are assigned without freeing earlier ones.
  IMAGE_DATA& image = pOut->image;
  image.wWidth = 37;
  image.wHeight = 11;
  image.wFrameCount = WORD(nFrames);
  image.nFramesPerRow = 1;
  switch (kind) {
    case INDEXED: image.dwImageFlags = IMG_PALETTE; break;
    case INDEXED_ALPHA: image.dwImageFlags = IMG_PALETTE | IMG_ALPHA | IMG_KEY; image.dwKey = 7; break;
    case BGR: image.dwImageFlags = IMG_KEY; image.dwKey = 0xff00ff; break;
    // The negative slice height shows whether the sign survives the round trip.
    case BGRA: image.dwImageFlags = IMG_ALPHA | IMG_SLICES; image.nSliceWidth = 5; image.nSliceHeight = -2; break;
  }
  if (nFrames > 1) {
    image.dwImageFlags |= IMG_DELAYS;
    // The buffers must come from malloc because FreeImageData releases them. A single-frame image
    // keeps a null delay pointer.
    image.pFrameDelays = static_cast<int*>(std::malloc(sizeof(int) * nFrames));
    for (int f = 0; f < nFrames; ++f) image.pFrameDelays[f] = 40 + 30 * f;
  }
  if (image.dwImageFlags & IMG_PALETTE) {
    // 20 entries of three bytes make the 60 bytes allocated next.
    image.wPaletteCount = 20;
    image.pPalette = static_cast<BYTE*>(std::malloc(60));
    for (int i = 0; i < 60; ++i) image.pPalette[i] = BYTE(i * 7);
  }
  const size_t nUnit = kind == INDEXED ? 1 : kind == INDEXED_ALPHA ? 2 : 4;
  const size_t nFrame = size_t(image.wWidth) * image.wHeight * nUnit;
  image.dwPixelBytes = DWORD(nFrame * nFrames);
  image.pPixels = static_cast<BYTE*>(std::malloc(image.dwPixelBytes));
  // A fixed seed for each kind and frame count makes every run produce the same image.
  platform::SeededRandom random(kind * 10 + nFrames);
  for (size_t i = 0; i < nFrame; ++i) {
    const size_t nPixel = i / nUnit;
    // Six neighbouring pixels share a value, 0 for pixels 0 to 5 and 13 for 6 to 11, wrapping at
    // 256. About one byte in five is then replaced by noise, which breaks up the runs.
    const BYTE block = BYTE((nPixel / 6) * 13);
    image.pPixels[i] = (random.Next32() % 5 == 0) ? BYTE(random.Next32()) : block;
    // Values other than 255, so that a decoder filling in 255 can be told from one returning the
    // stored bytes.
    if (kind == BGR && i % 4 == 3) image.pPixels[i] = (nPixel % 9 == 0) ? 0 : 0x7f;  // stored alpha bytes
  }
  for (int f = 1; f < nFrames; ++f) {
    std::memcpy(image.pPixels + f * nFrame, image.pPixels, nFrame);
    image.pPixels[f * nFrame + 5] ^= 0x55;
  }
}

// Walks the frames from the front, since a frame's position depends on the plane sizes of those
// before it. The caller gives the palette size, 0 for none, and must ask for a frame that exists;
// nothing here checks the end of the buffer.
PPS_FRAME_HEADER FrameHeader(const Bytes& bytes, int nFrame, int nPaletteBytes) {
  size_t nPos = 32 + nPaletteBytes;
  PPS_FRAME_HEADER frame;
  for (int f = 0;; ++f) {
    // Planes can have odd lengths, so a header may sit at an unaligned offset; copying it out
    // avoids reading it in place.
    std::memcpy(&frame, bytes.data() + nPos, sizeof frame);
    if (f == nFrame) return frame;
    nPos += 20 + frame.dwColourSize + frame.dwAlphaSize;
  }
}

TEST(PpsCodec, RoundTripsEveryMethodKindAndFrameCount) {
  for (int nMethod : {1, 3, 4, 5, 6}) {
    for (Kind kind : {INDEXED, INDEXED_ALPHA, BGR, BGRA}) {
      for (int nFrames : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "method " << nMethod << " kind " << kind << " frames " << nFrames);
        OwnedImage source;
        MakeImage(kind, nFrames, &source);
        const IMAGE_DATA& in = source.image;
        // Taken before encoding, this copy shows whether the encoder changed its input and also
        // serves as the expected result below.
        const Bytes before(in.pPixels, in.pPixels + in.dwPixelBytes);
        const Bytes bytes = PpsEncode(in, nullptr, nMethod);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(Bytes(in.pPixels, in.pPixels + in.dwPixelBytes), before);  // the image is left as it was
        PPS_HEADER header;
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.dwTotalSize, bytes.size());

        OwnedImage decoded;
        // PpsDecode returns the number of decoded pixel bytes, with 0 meaning refusal.
        ASSERT_EQ(PpsDecode(bytes.data(), bytes.size(), &decoded.image), in.dwPixelBytes);
        const IMAGE_DATA& out = decoded.image;
        EXPECT_EQ(out.wWidth, in.wWidth);
        EXPECT_EQ(out.wHeight, in.wHeight);
        EXPECT_EQ(out.wFrameCount, in.wFrameCount);
        EXPECT_EQ(out.dwImageFlags, in.dwImageFlags);
        EXPECT_EQ(out.dwPixelBytes, in.dwPixelBytes);
        EXPECT_EQ(out.nSliceWidth, in.nSliceWidth);
        EXPECT_EQ(out.nSliceHeight, in.nSliceHeight);
        // Without the key flag an indexed image comes back with a key that no index can equal;
        // returning the record's 0 would make palette entry 0 look transparent.
        EXPECT_EQ(out.dwKey, kind == INDEXED ? IMG_NO_INDEX : in.dwKey);
        EXPECT_EQ(out.wPaletteCount, in.wPaletteCount);
        if (in.pPalette != nullptr) {
          EXPECT_EQ(std::memcmp(out.pPalette, in.pPalette, in.wPaletteCount * 3), 0);
        }
        // The second condition keeps the loop away from the null delay pointers of single-frame
        // images.
        for (int f = 0; f < nFrames && nFrames > 1; ++f) EXPECT_EQ(out.pFrameDelays[f], in.pFrameDelays[f]);
        Bytes expected = before;
        // Method 1 keeps all four bytes of a pixel. The others drop the fourth when the image has
        // no alpha flag, and the decoder fills in 255.
        if (kind == BGR && nMethod != 1)
          for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;  // alpha is not stored
        EXPECT_EQ(Bytes(out.pPixels, out.pPixels + out.dwPixelBytes), expected);
      }
    }
  }
}

TEST(PpsCodec, RepeatedFrameIsStoredAsADelta) {
  OwnedImage source;
  MakeImage(BGRA, 2, &source);
  const size_t nFrame = source.image.dwPixelBytes / 2;
  // Makes frame 1 an exact repeat, so its difference from frame 0 packs far smaller than the frame
  // itself.
  std::memcpy(source.image.pPixels + nFrame, source.image.pPixels, nFrame);
  for (int nMethod : {3, 4, 5, 6}) {
    const Bytes bytes = PpsEncode(source.image, nullptr, nMethod);
    // Frame 0 has no predecessor to differ from and must stay plain.
    EXPECT_EQ(FrameHeader(bytes, 0, 0).wFrameFlags & PPS_FRAME_DELTA, 0);
    EXPECT_EQ(FrameHeader(bytes, 1, 0).wFrameFlags & PPS_FRAME_DELTA, PPS_FRAME_DELTA) << nMethod;
    OwnedImage decoded;
    ASSERT_NE(PpsDecode(bytes.data(), bytes.size(), &decoded.image), 0u);
    EXPECT_EQ(std::memcmp(decoded.image.pPixels + nFrame, source.image.pPixels, nFrame), 0);
  }
  const Bytes raw = PpsEncode(source.image, nullptr, 1);
  // A delta is chosen when it comes out smaller. Method 1 does not compress, so the delta would be
  // no shorter.
  EXPECT_EQ(FrameHeader(raw, 1, 0).wFrameFlags & PPS_FRAME_DELTA, 0);  // same size: plain is kept
  EXPECT_EQ(FrameHeader(raw, 0, 0).dwDelay, 40u);
  EXPECT_EQ(FrameHeader(raw, 1, 0).dwDelay, 70u);
}

TEST(PpsCodec, NoisyColourPlaneUnderMethodSixStaysRunLength) {
  OwnedImage source;
  MakeImage(BGR, 1, &source);
  platform::SeededRandom random(3);
  // Random bytes hold next to no repetition, so zlib gains nothing over run-length coding here.
  for (DWORD i = 0; i < source.image.dwPixelBytes; ++i) source.image.pPixels[i] = BYTE(random.Next32());
  const Bytes bytes = PpsEncode(source.image, nullptr, 6);
  EXPECT_EQ(FrameHeader(bytes, 0, 0).wFrameFlags, PPS_FRAME_RLE);
  EXPECT_EQ(FrameHeader(bytes, 0, 0).dwDelay, 0u);

  // Flat content deflates far better than it run-length codes: zlib wins.
  std::memset(source.image.pPixels, 0, source.image.dwPixelBytes);
  // Every second pixel gets a 1 in its first byte, so no two neighbours are equal and there are no
  // runs to code, yet the two-pixel pattern repeats throughout, which suits zlib.
  for (DWORD i = 0; i < source.image.dwPixelBytes; i += 8) source.image.pPixels[i] = 1;
  EXPECT_EQ(FrameHeader(PpsEncode(source.image, nullptr, 6), 0, 0).wFrameFlags, PPS_FRAME_ZLIB);
}

// Hand-written coded planes, so that the coder and the decoder (and the
// tools built on them) cannot share a misreading of the tags.
TEST(PpsRunLength, TagsOfEveryForm) {
  struct Case {
    Bytes plane;
    size_t nUnit;
    Bytes coded;
  };
  // The lengths sit at the tag's limits: 63 is the largest count that fits in one tag byte, 64 the
  // first that needs a second, and 16384 one more than two bytes can hold.
  Bytes same63(63, 0xAB), same64(64, 0xAB), same16384(16384, 0x11), distinct64(64);
  // The values run from 0 to 189 without repeating, so the whole plane has to be one literal.
  for (int i = 0; i < 64; ++i) distinct64[i] = BYTE(i * 3);
  Bytes longLiteral(2 + 64);
  longLiteral[0] = 0x03;
  longLiteral[1] = 0x01;
  std::memcpy(&longLiteral[2], distinct64.data(), 64);
  // Bit 0 of a tag marks a literal, bit 1 a second count byte, and the upper six bits hold the low
  // part of the count. A run of 2 is 2 x 4 = 0x08 and a literal of 3 is 3 x 4 + 1 = 0x0D. For 64
  // the low part is 0 and the next byte 1, worth 64. 0xFE 0xFF is 63 + 255 x 64 = 16383, which
  // leaves one unit for a run of 1, 0x04.
  const Case cases[] = {
      {{'A', 'A', 'B', 'A', 'A'}, 1, {0x08, 'A', 0x05, 'B', 0x08, 'A'}},
      {{1, 2, 3}, 1, {0x0D, 1, 2, 3}},
      {same63, 1, {0xFC, 0xAB}},
      {same64, 1, {0x02, 0x01, 0xAB}},
      {same16384, 1, {0xFE, 0xFF, 0x11, 0x04, 0x11}},
      {distinct64, 1, longLiteral},
      {{1, 2, 3, 1, 2, 3, 9, 9, 9}, 3, {0x08, 1, 2, 3, 0x05, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plane.size() << " units of " << c.nUnit);
    // The encoder counts in units, the decoder in bytes: the last plane is 9 bytes but 3 units.
    EXPECT_EQ(PpsRunLengthEncode(c.plane.data(), c.plane.size() / c.nUnit, c.nUnit), c.coded);
    Bytes out(c.plane.size(), 0xEE);
    EXPECT_TRUE(PpsRunLengthDecode(c.coded.data(), c.coded.size(), c.nUnit, out.data(), out.size()));
    EXPECT_EQ(out, c.plane);
  }
}

TEST(PpsRunLength, DecoderRefusesItemsThatOverrun) {
  Bytes out(4);
  const Bytes tooLong = {0x14, 'x'};  // a run of 5 into 4 bytes
  EXPECT_FALSE(PpsRunLengthDecode(tooLong.data(), tooLong.size(), 1, out.data(), out.size()));
  // Three bytes would fit the output of four, so the refusal has to come from the short input.
  const Bytes cutLiteral = {0x0D, 1, 2};  // a literal of 3 with 2 bytes left
  EXPECT_FALSE(PpsRunLengthDecode(cutLiteral.data(), cutLiteral.size(), 1, out.data(), out.size()));
  const Bytes cutCount = {0x02};  // a long item without its count byte
  EXPECT_FALSE(PpsRunLengthDecode(cutCount.data(), cutCount.size(), 1, out.data(), out.size()));
  // The tag is 0x04. One triple fits the output as well; again it is the input that runs out.
  const Bytes cutTriple = {0x00 | (1 << 2), 1, 2};  // a run of one triple with two bytes
  EXPECT_FALSE(PpsRunLengthDecode(cutTriple.data(), cutTriple.size(), 3, out.data(), out.size()));
}

TEST(PpsCodec, DecoderRefusesDamagedImages) {
  OwnedImage source;
  MakeImage(INDEXED_ALPHA, 2, &source);
  const Bytes good = PpsEncode(source.image, nullptr, 4);
  // Every truncation is refused, never over-read (the sanitizers watch).
  for (size_t n = 0; n < good.size(); ++n) {
    // A new record for each length, so pixels left by one attempt cannot be mistaken for
    // another's.
    OwnedImage out;
    EXPECT_EQ(PpsDecode(good.data(), n, &out.image), 0u) << n;
    EXPECT_EQ(out.image.pPixels, nullptr);
  }
  // Each call damages a fresh copy in one byte, so the faults never add up and every refusal
  // belongs to its own patch.
  auto patched = [&](size_t nOffset, BYTE value) {
    Bytes bytes = good;
    bytes[nOffset] = value;
    OwnedImage out;
    return PpsDecode(bytes.data(), bytes.size(), &out.image);
  };
  EXPECT_EQ(patched(0, 'P'), 0u);  // magic
  EXPECT_EQ(patched(3, 7), 0u);  // unknown method
  EXPECT_EQ(patched(3, 0), 0u);
  EXPECT_EQ(patched(20, good[20] + 1), 0u);  // decoded total
  // The header and the 60 palette bytes come first, so frame 0's header begins at 92 and its
  // colour plane at 112.
  EXPECT_EQ(patched(32 + 60, PPS_FRAME_INDEXED), 0u);  // frame flags lose the alpha the header has
  // Two bytes are one pixel of index and alpha, so the size is still a whole number of pixels and
  // is refused all the same.
  EXPECT_EQ(patched(32 + 60 + 16, good[32 + 60 + 16] + 2), 0u);  // frame decoded size
  EXPECT_EQ(patched(32 + 60 + 8, 0xff), 0u);  // colour size past the input
  // Flipping bit 1 makes the decoder take the following data byte as part of the count.
  EXPECT_EQ(patched(32 + 60 + 20, good[32 + 60 + 20] ^ 0x02), 0u);  // a run-length tag turned long
  EXPECT_EQ(patched(good.size() - 3, good[good.size() - 3] ^ 0xff), 0u);  // damaged zlib alpha plane
  OwnedImage out;
  // The undamaged bytes still decode, so the refusals above come from the patches.
  EXPECT_EQ(PpsDecode(good.data(), good.size(), &out.image), source.image.dwPixelBytes);
}

TEST(PpsCodec, KeyOfIndexedImagesWithoutKeyFlagIs256) {
  OwnedImage source;
  MakeImage(INDEXED, 1, &source);
  // A key set without the key flag: an indexed image loses it and reads back 256, one past the
  // largest index byte, while the colour image below keeps its key.
  source.image.dwKey = 3;
  OwnedImage indexed;
  const Bytes bytes = PpsEncode(source.image, nullptr, 5);
  ASSERT_NE(PpsDecode(bytes.data(), bytes.size(), &indexed.image), 0u);
  EXPECT_EQ(indexed.image.dwKey, 256u);

  OwnedImage colour;
  MakeImage(BGRA, 1, &colour);
  colour.image.dwKey = 0x123456;
  OwnedImage decoded;
  const Bytes colourBytes = PpsEncode(colour.image, nullptr, 5);
  ASSERT_NE(PpsDecode(colourBytes.data(), colourBytes.size(), &decoded.image), 0u);
  EXPECT_EQ(decoded.image.dwKey, 0x123456u);
}

TEST(PpsCodec, EmptyMethodAndThirtyTwoBytePalette) {
  OwnedImage source;
  MakeImage(INDEXED, 1, &source);
  // In this form the palette is a 32-byte block passed to the encoder separately, so the record
  // must carry none.
  std::free(source.image.pPalette);
  source.image.pPalette = nullptr;
  source.image.dwImageFlags = IMG_PALETTE32;
  const BYTE block[32] = {};
  const Bytes bytes = PpsEncode(source.image, block, PPS_METHOD_EMPTY);
  // Header, palette block and one frame header, with no plane data. Decoding still yields a buffer
  // of the full size.
  ASSERT_EQ(bytes.size(), 32u + 32 + 20);
  OwnedImage out;
  ASSERT_EQ(PpsDecode(bytes.data(), bytes.size(), &out.image), source.image.dwPixelBytes);
  EXPECT_EQ(out.image.pPalette, nullptr);
  EXPECT_EQ(out.image.pPixels[0], 0);
  // An unknown method gives an empty result, the encoder's sign of failure.
  EXPECT_TRUE(PpsEncode(source.image, block, 7).empty());
}

TEST(PpsCodec, SaveFileWritesTheHeadersTotal) {
  TempFolder folder;
  OwnedImage source;
  MakeImage(BGRA, 2, &source);
  Bytes bytes = PpsEncode(source.image, nullptr, 6);
  const size_t nTotal = bytes.size();
  bytes.resize(nTotal + 10, 0xEE);  // a longer buffer: only the image is written
  ASSERT_TRUE(PpsSaveFile(bytes.data(), bytes.size(), (folder.Path() + "\\a.pps").c_str()));
  EXPECT_EQ(folder.Read("a.pps"), std::string(bytes.begin(), bytes.begin() + nTotal));
  // Spoils the magic. The refusal must leave no file behind, not even an empty one.
  bytes[1] = 'x';
  EXPECT_FALSE(PpsSaveFile(bytes.data(), bytes.size(), (folder.Path() + "\\b.pps").c_str()));
  EXPECT_FALSE(folder.Exists("b.pps"));
}

}  // namespace
