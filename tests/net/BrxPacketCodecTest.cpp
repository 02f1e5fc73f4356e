/*
 * Checks the packet codec, which runs a body through two stages in place: compression first, then
 * the cipher, and the reverse when decoding. Each stage puts a 20 byte header of five 32 bit words
 * before its output: flag, input length, two words that are zero here, and output length. The
 * cipher functions are first tested alone against known vectors, then the codec is tested on round
 * trips, on hand-built bodies and on damaged ones. Fill replaces the buffer's contents, and
 * Process leaves its result in the same buffer.
 */
#include <gtest/gtest.h>

#include "net/BrxAesStage.h"
#include "net/BrxPacketCodec.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Reads two digits at a time and stops at the terminator, so a single digit left at the end is
// ignored.
Bytes FromHex(const char* psz) {
  Bytes out;
  for (; psz[0] && psz[1]; psz += 2) out.push_back(static_cast<BYTE>(std::stoi(std::string(psz, 2), nullptr, 16)));
  return out;
}

Bytes Contents(const CBrxBuffer& buffer) { return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize()); }

void Fill(CBrxBuffer& buffer, const Bytes& bytes) {
  buffer.Reset();
  buffer.Append(bytes.data(), bytes.size());
}

// The offset is in bytes, the count in 32 bit words. Copying avoids reading integers through a
// pointer that may not be aligned.
std::vector<int32_t> Words(const Bytes& bytes, size_t nOffset, size_t nCount) {
  std::vector<int32_t> words(nCount);
  std::memcpy(words.data(), bytes.data() + nOffset, 4 * nCount);
  return words;
}

// Gives 3, 10, 17 and so on. As 7 is odd, no value repeats within 256 bytes, so a shifted or lost
// byte shows in a comparison.
Bytes Pattern(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);
  return bytes;
}

const Bytes kKey = FromHex("000102030405060708090a0b0c0d0e0f");

TEST(BrxAesStage, MatchesTheStandardsVectors) {
  const struct {
    const char *pszKey, *pszPlain, *pszCipher;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
  };
  for (const auto& c : cases) {
    const Bytes key = FromHex(c.pszKey), plain = FromHex(c.pszPlain);
    // A whole block: its cipher text, then 16 plain zero bytes.
    Bytes expected = FromHex(c.pszCipher);
    // 16 bytes of input take 32 of output. The second half is zero and not enciphered, so only the
    // first 16 bytes are deciphered below.
    expected.resize(32, 0);
    Bytes out(BrxAesCipherLength(plain.size()));
    ASSERT_EQ(out.size(), 32u);
    ASSERT_TRUE(BrxAesEncryptEcb(key.data(), 128, plain.data(), plain.size(), out.data()));
    EXPECT_EQ(out, expected) << c.pszKey;
    Bytes back(16);
    ASSERT_TRUE(BrxAesDecryptEcb(key.data(), 128, out.data(), 16, back.data()));
    EXPECT_EQ(back, plain);
  }
}

TEST(BrxAesStage, PadsAShortLastBlockWithZeroBytes) {
  // AES-128 of the zero block under the zero key.
  const Bytes zeroKey(16, 0);
  const Bytes plain(5, 0);
  Bytes out(BrxAesCipherLength(plain.size()));
  ASSERT_EQ(out.size(), 16u);
  ASSERT_TRUE(BrxAesEncryptEcb(zeroKey.data(), 128, plain.data(), plain.size(), out.data()));
  EXPECT_EQ(out, FromHex("66e94bd4ef8a2c3b884cfa59ca342b2e"));

  // The length is the whole blocks plus one more: 48 gives 48 + 16 = 64, and 50 also gives 64
  // because its last 2 bytes share the extra block.
  EXPECT_EQ(BrxAesCipherLength(0), 16u);
  EXPECT_EQ(BrxAesCipherLength(48), 64u);
  EXPECT_EQ(BrxAesCipherLength(50), 64u);
}

TEST(BrxAesStage, RefusesBadKeysLengthsAndFlags) {
  BYTE out[32];
  size_t nOut = 0;
  EXPECT_FALSE(BrxAesEncryptEcb(nullptr, 128, "abc", 3, out));
  EXPECT_FALSE(BrxAesEncryptEcb(kKey.data(), 64, "abc", 3, out));
  // 17 bytes are not a whole number of blocks.
  EXPECT_FALSE(BrxAesDecryptEcb(kKey.data(), 128, out, 17, out));
  // The cipher stage takes its own flag together with a direction; the compression flag, or a
  // missing direction, is refused.
  EXPECT_FALSE(CBrxAesStage::Transform(kKey.data(), 128, "abc", 3, out, &nOut, BRX_CODEC_ZLIB | BRX_CODEC_ENCODE));
  EXPECT_FALSE(CBrxAesStage::Transform(kKey.data(), 128, "abc", 3, out, &nOut, BRX_CODEC_AES));
  // A null output asks for the length alone: 3 bytes would need one block of 16.
  EXPECT_TRUE(CBrxAesStage::Transform(kKey.data(), 128, "abc", 3, nullptr, &nOut, BRX_CODEC_AES | BRX_CODEC_ENCODE));
  EXPECT_EQ(nOut, 16u);
}

TEST(BrxPacketCodec, StoresBothStagesWithoutFlags) {
  const Bytes plain = Pattern(40);
  CBrxBuffer buffer;
  Fill(buffer, plain);
  CBrxPacketCodec codec(nullptr, 0, 0, 0);
  ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_ENCODE));
  const Bytes body = Contents(buffer);
  ASSERT_EQ(body.size(), 80u);
  // 40 bytes gain 20 in the inner stage and 20 in the outer, 80 in all. The outer header therefore
  // counts 60 bytes and the inner one 40.
  EXPECT_EQ(Words(body, 0, 10), (std::vector<int32_t>{0, 60, 0, 0, 60, 0, 40, 0, 0, 40}));
  EXPECT_EQ(Bytes(body.begin() + 40, body.end()), plain);
  ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_DECODE));
  EXPECT_EQ(Contents(buffer), plain);
  EXPECT_FALSE(codec.Process(buffer, 3));
}

TEST(BrxPacketCodec, CipherStageWritesItsHeaderAndBothTails) {
  // 48 + d bytes reach the cipher: d = 0 is a whole number of blocks (zero
  // tail), d = 2 a short last block.
  for (const size_t d : {size_t{0}, size_t{2}, size_t{20}}) {
    // The inner header adds 20 bytes, so 28 + d of plain text make the 48 + d that are enciphered.
    const Bytes plain = Pattern(28 + d);
    CBrxBuffer buffer;
    Fill(buffer, plain);
    CBrxPacketCodec codec(kKey.data(), 128, BRX_CODEC_AES, 0);
    ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_ENCODE));
    const Bytes body = Contents(buffer);
    // Gives 64 for 48 bytes, 64 for 50 and 80 for 68. The receiver gets the true length from the
    // second header word, since the padding cannot be told from data.
    const int32_t nCipher = static_cast<int32_t>(16 * ((48 + d) / 16) + 16);
    ASSERT_EQ(body.size(), 20u + nCipher) << d;
    EXPECT_EQ(Words(body, 0, 5), (std::vector<int32_t>{0x100, static_cast<int32_t>(48 + d), 0, 0, nCipher}));
    if (d == 0) {
      EXPECT_EQ(Bytes(body.end() - 16, body.end()), Bytes(16, 0));
    }
    // The cipher text deciphers to the stored compression stage.
    Bytes inner(static_cast<size_t>(nCipher));
    ASSERT_TRUE(BrxAesDecryptEcb(kKey.data(), 128, body.data() + 20, inner.size(), inner.data()));
    EXPECT_EQ(Words(inner, 0, 5), (std::vector<int32_t>{0, static_cast<int32_t>(28 + d), 0, 0,
                                                       static_cast<int32_t>(28 + d)}));
    // The comparison ends with the plain text, because what follows is zero padding or, for d = 0,
    // the deciphered zero tail.
    EXPECT_EQ(Bytes(inner.begin() + 20, inner.begin() + 20 + static_cast<long>(plain.size())), plain);

    ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_DECODE));
    EXPECT_EQ(Contents(buffer), plain);
  }
}

TEST(BrxPacketCodec, CompressedBodiesDecodeWhateverTheReceiversFlags) {
  const Bytes plain(5000, 'x');
  CBrxBuffer buffer;
  Fill(buffer, plain);
  CBrxPacketCodec sender(kKey.data(), 128, BRX_CODEC_AES, BRX_CODEC_ZLIB);
  ASSERT_TRUE(sender.Process(buffer, BRX_CODEC_ENCODE));
  EXPECT_LT(buffer.GetSize(), 200u);
  // The receiver has both stage flags at 0, so the flags in the headers must choose the work. The
  // key is still needed.
  CBrxPacketCodec receiver(kKey.data(), 128, 0, 0);
  ASSERT_TRUE(receiver.Process(buffer, BRX_CODEC_DECODE));
  EXPECT_EQ(Contents(buffer), plain);
}

// A finished zlib stream, as another sender may write it, decodes too.
TEST(BrxPacketCodec, FinishedZlibStreamDecodes) {
  const Bytes plain = Pattern(3000);
  // compressBound gives the worst case; the vector is cut to the real length afterwards, as that
  // length goes into the header.
  Bytes packed(compressBound(plain.size()));
  uLongf nPacked = packed.size();
  ASSERT_EQ(compress2(packed.data(), &nPacked, plain.data(), plain.size(), 6), Z_OK);
  packed.resize(nPacked);
  Bytes body(20);
  // The inner header marks a zlib stage that expands to 3000 bytes; the outer one below is a
  // stored stage around it, with equal lengths.
  const int32_t header[5] = {0x400, 3000, 0, 0, static_cast<int32_t>(nPacked)};
  std::memcpy(body.data(), header, 20);
  body.insert(body.end(), packed.begin(), packed.end());
  Bytes outer(20);
  const int32_t outerHeader[5] = {0, static_cast<int32_t>(body.size()), 0, 0, static_cast<int32_t>(body.size())};
  std::memcpy(outer.data(), outerHeader, 20);
  outer.insert(outer.end(), body.begin(), body.end());

  CBrxBuffer buffer;
  Fill(buffer, outer);
  CBrxPacketCodec codec(nullptr, 0, 0, 0);
  ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_DECODE));
  EXPECT_EQ(Contents(buffer), plain);
}

TEST(BrxPacketCodec, RefusesDamagedBodies) {
  CBrxBuffer buffer;
  CBrxPacketCodec codec(kKey.data(), 128, BRX_CODEC_AES, 0);
  Fill(buffer, Pattern(30));
  ASSERT_TRUE(codec.Process(buffer, BRX_CODEC_ENCODE));
  // 30 bytes plus the inner header are 50, which the cipher turns into 64; with its own header the
  // body has 84 bytes.
  const Bytes good = Contents(buffer);  // 0x100, 50, 0, 0, 64, cipher text

  // Copies the good body and overwrites one header word, so each case breaks a single rule.
  auto withWord = [&](size_t nWord, int32_t nValue) {
    Bytes bytes = good;
    std::memcpy(bytes.data() + 4 * nWord, &nValue, 4);
    return bytes;
  };
  // One byte short, which leaves 63 bytes after the header.
  Bytes truncatedToBlocks = good;
  truncatedToBlocks.resize(good.size() - 1);
  const struct {
    const char* pszName;
    Bytes body;
  } cases[] = {
      {"shorter than a stage header", Bytes(good.begin(), good.begin() + 19)},
      {"input length above the cipher text", withWord(1, 65)},
      {"negative input length", withWord(1, -1)},
      {"stage length not what remains", withWord(4, 48)},
      {"cipher text not whole blocks", [&] {
         Bytes b = truncatedToBlocks;
         // The stage length is set to the 63 bytes that remain, so that check passes and the
         // refusal comes from the block size.
         const int32_t n = 63;
         std::memcpy(b.data() + 16, &n, 4);
         return b;
       }()},
      {"unknown cipher flag", withWord(0, 0x200)},
      {"compression flag on the cipher stage", withWord(0, 0x400)},
      {"direction bits in the stage flag", withWord(0, 0x101)},
  };
  for (const auto& c : cases) {
    Fill(buffer, c.body);
    EXPECT_FALSE(codec.Process(buffer, BRX_CODEC_DECODE)) << c.pszName;
  }

  // No key: nothing is enciphered or deciphered.
  CBrxPacketCodec keyless(nullptr, 128, BRX_CODEC_AES, 0);
  Fill(buffer, good);
  EXPECT_FALSE(keyless.Process(buffer, BRX_CODEC_DECODE));
  Fill(buffer, Pattern(30));
  EXPECT_FALSE(keyless.Process(buffer, BRX_CODEC_ENCODE));
}

TEST(BrxPacketCodec, RefusesDamagedAndOversizedStreams) {
  // A stream whose output would pass 16 MiB.
  const Bytes zeros((size_t{16} << 20) + 1, 0);
  CBrxBuffer bomb;
  Fill(bomb, zeros);
  CBrxPacketCodec packer(nullptr, 0, 0, BRX_CODEC_ZLIB);
  ASSERT_TRUE(packer.Process(bomb, BRX_CODEC_ENCODE));
  ASSERT_LT(bomb.GetSize(), 100000u);
  EXPECT_FALSE(packer.Process(bomb, BRX_CODEC_DECODE));

  CBrxBuffer buffer;
  Fill(buffer, Pattern(500));
  ASSERT_TRUE(packer.Process(buffer, BRX_CODEC_ENCODE));
  Bytes body = Contents(buffer);
  // Two 20 byte headers come first, so byte 40 starts the zlib stream. Its low four bits must be
  // 8, the deflate method; flipping them gives 7.
  body[40] ^= 0xff;  // the zlib stream's header
  Fill(buffer, body);
  EXPECT_FALSE(packer.Process(buffer, BRX_CODEC_DECODE));
}

}  // namespace
