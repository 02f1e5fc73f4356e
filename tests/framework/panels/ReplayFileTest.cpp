/*
 * Tests the writing and reading of replay files, in which a plain header is followed by a
 * zlib-compressed body. Images are built in memory, encoded, in some tests damaged, and read back
 * through ReadCopy; a good file must return the same bytes and matching info, a bad one the
 * expected error and an empty image. The tests of the parameterised suite run for both header
 * variants, and the damage table uses variant A. Offsets in the info and in the header count from
 * the start of the uncompressed image, header included.
 */
#include "framework/panels/ReplayFile.h"
#include "tests/framework/panels/ReplayImageKit.h"
#include "engine/core/ZlibData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr char kApp[] = "KvEmperor";

std::vector<TestReplayMessage> ThreeMessages() {
  // The messages hold 768, 3 and 0 bytes of data; two share the time 100, and the last time, 300,
  // is the expected duration.
  return {{100, 211040, std::vector<BYTE>(768, 7)}, {100, 221170, {1, 2, 3}}, {300, 211080, {}}};
}

// Reads from a heap copy of exactly the file's bytes, so that ASan sees
// any read past the end.
REPLAY_ERROR ReadCopy(const std::vector<BYTE>& file, size_t nLength, std::vector<BYTE>* pImage,
                      REPLAY_INFO* pInfo, std::string_view app = kApp) {
  // nLength may be smaller than the file, which is how the truncation test cuts it, but must not
  // be larger, since that many bytes are copied.
  auto copy = std::make_unique<BYTE[]>(nLength ? nLength : 1);
  std::memcpy(copy.get(), file.data(), nLength);
  return ReadReplayFile(copy.get(), nLength, app, pImage, pInfo);
}

std::vector<BYTE> Encode(const std::vector<BYTE>& image) {
  std::vector<BYTE> file;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(EncodeReplayFile(image.data(), image.size(), &file));
  return file;
}

class ReplayVariants : public testing::TestWithParam<REPLAY_VARIANT> {};

TEST_P(ReplayVariants, RoundTripKeepsTheImageAndStoresTheUncompressedLength) {
  const REPLAY_VARIANT v = GetParam();
  const auto image = MakeReplayImage(v, kApp, 5, ThreeMessages());
  const auto file = Encode(image);
  const size_t nHeader = ReplayHeaderSize(v);
  ASSERT_EQ(0, std::memcmp(file.data(), image.data(), nHeader));
  // The header stores the body's length before compression, which the reader compares with what
  // the stream unpacks to.
  EXPECT_EQ(static_cast<int32_t>(image.size() - nHeader), ReplayInt(file.data(), ReplayHeaderLayout(v).nBodyLength));
  size_t nCompressed = 0;
  // Compressing the same body again gives the size the stream must have, so nothing may follow it
  // in the file.
  ZCompress(&nCompressed, image.data() + nHeader, image.size() - nHeader);
  EXPECT_EQ(nHeader + nCompressed, file.size());

  std::vector<BYTE> back;
  REPLAY_INFO info;
  ASSERT_EQ(REPLAY_OK, ReadCopy(file, file.size(), &back, &info));
  EXPECT_EQ(image, back);
  EXPECT_EQ(v, info.nVariant);
  // For variant B this is 424 + 5 x 180 = 1324 with five players; variant A's value is 40 less.
  EXPECT_EQ(v == REPLAY_VARIANT_A ? 1284u : 1324u, info.nFirstMessage);
  EXPECT_EQ(5, info.nPlayerCount);
  EXPECT_EQ(3, info.nMessageCount);
  EXPECT_EQ(300, info.nDuration);
  EXPECT_EQ(2, info.nChairNO);
  EXPECT_EQ(4242, info.nUserID);
  EXPECT_EQ(1, info.nVersionMajor);
  EXPECT_EQ(2, info.nVersionMinor);
}

TEST_P(ReplayVariants, EmptyRecordingHoldsOnlyTableAndPlayers) {
  const REPLAY_VARIANT v = GetParam();
  const auto image = MakeReplayImage(v, kApp, 5, {});
  std::vector<BYTE> back;
  REPLAY_INFO info;
  ASSERT_EQ(REPLAY_OK, ReadCopy(Encode(image), Encode(image).size(), &back, &info));
  EXPECT_EQ(0, info.nMessageCount);
  EXPECT_EQ(0, info.nDuration);
  // Without messages the place of the first one is the end of the image.
  EXPECT_EQ(info.nFirstMessage, back.size());
}

TEST_P(ReplayVariants, AnotherApplicationsReplayIsRefused) {
  const REPLAY_VARIANT v = GetParam();
  const auto file = Encode(MakeReplayImage(v, kApp, 5, ThreeMessages()));
  // Starts with bytes in it, to show that a refusal empties the output.
  std::vector<BYTE> image{1, 2, 3};
  REPLAY_INFO info;
  // The name must match in full and in case: a different name, one letter missing at the end,
  // other case and no name at all are refused.
  for (const char* app : {"KvOther", "KvEmpero", "kvemperor", ""}) {
    EXPECT_EQ(REPLAY_OTHER_GAME, ReadCopy(file, file.size(), &image, &info, app)) << app;
    EXPECT_TRUE(image.empty());
  }
}

TEST_P(ReplayVariants, EveryTruncationIsRefusedWithoutOverRead) {
  const auto file = Encode(MakeReplayImage(GetParam(), kApp, 5, ThreeMessages()));
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<BYTE> image;
    REPLAY_INFO info;
    const REPLAY_ERROR nError = ReadCopy(file, n, &image, &info);
    // Either error is right, depending on whether the cut falls before or inside the compressed
    // stream.
    EXPECT_TRUE(nError == REPLAY_TOO_SHORT || nError == REPLAY_BAD_BODY) << n << " " << nError;
    EXPECT_TRUE(image.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BothVariants, ReplayVariants, testing::Values(REPLAY_VARIANT_A, REPLAY_VARIANT_B));

TEST(ReplayFile, VariantIsTakenFromTheHeaderItself) {
  // A match-table file is played as such, whatever mode the client is in.
  const auto fileB = Encode(MakeReplayImage(REPLAY_VARIANT_B, kApp, 3, ThreeMessages()));
  std::vector<BYTE> image;
  REPLAY_INFO info;
  ASSERT_EQ(REPLAY_OK, ReadCopy(fileB, fileB.size(), &image, &info));
  EXPECT_EQ(REPLAY_VARIANT_B, info.nVariant);
  // 424 + 540 = 964: with three players instead of five the messages start 360 bytes earlier.
  EXPECT_EQ(424u + 3 * 180, info.nFirstMessage);
}

TEST(ReplayFile, LongNamesAreComparedAsFarAsTheFieldHoldsThem) {
  const auto file = Encode(MakeReplayImage(REPLAY_VARIANT_A, "KvEmperorLong", 5, {}));
  std::vector<BYTE> image;
  REPLAY_INFO info;
  EXPECT_EQ(REPLAY_OK, ReadCopy(file, file.size(), &image, &info, "KvEmperorLong"));
}

// Each case damages a good variant-A recording in one way.
struct DamageCase {
  const char* pszName;
  REPLAY_ERROR nExpected;
  // Damage made here is compressed along with the rest, so the stream stays valid and the checks
  // on the content are reached. Damage made afterwards contradicts the header or the stream. An
  // unused step is null.
  void (*damageImage)(std::vector<BYTE>*);  // before encoding
  void (*damageFile)(std::vector<BYTE>*);   // after encoding
};

// nField is a byte offset from the start of the image, so this reaches the table and the message
// heads as well as the header.
void SetHeader(std::vector<BYTE>* p, size_t nField, int32_t n) { SetReplayInt(p->data(), nField, n); }
const REPLAY_HEADER_LAYOUT& A() { return ReplayHeaderLayout(REPLAY_VARIANT_A); }

// The values sit close to their limits: a body length one byte over 64 MiB or one off the real
// length, and 769 bytes for a first message that has 768. A message length of -12 would cancel the
// 12 bytes of the message's own head, so that a walk over the messages would not advance. A
// snapshot 11 bytes before the end leaves one byte too few for such a head.
const DamageCase kDamage[] = {
    {"bad magic", REPLAY_BAD_MAGIC, nullptr, [](std::vector<BYTE>* p) { (*p)[0] = 'X'; }},
    {"negative body length", REPLAY_BODY_TOO_LONG, nullptr,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nBodyLength, -1); }},
    {"body length over 64 MiB", REPLAY_BODY_TOO_LONG, nullptr,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nBodyLength, (64 << 20) + 1); }},
    {"body longer than the stream", REPLAY_BAD_BODY, nullptr,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nBodyLength, ReplayInt(p->data(), A().nBodyLength) + 1); }},
    {"body shorter than the stream", REPLAY_BAD_BODY, nullptr,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nBodyLength, ReplayInt(p->data(), A().nBodyLength) - 1); }},
    {"damaged stream", REPLAY_BAD_BODY, nullptr,
     [](std::vector<BYTE>* p) {
       // Begins behind the header, so the header's checks still pass and the failure comes from
       // unpacking.
       for (size_t i = sizeof(REPLAY_HEADER); i < p->size(); i += 3) (*p)[i] ^= 0x5A;
     }},
    {"chair 8", REPLAY_BAD_CHAIR, [](std::vector<BYTE>* p) { SetHeader(p, A().nChairNO, 8); }, nullptr},
    {"chair -1", REPLAY_BAD_CHAIR, [](std::vector<BYTE>* p) { SetHeader(p, A().nChairNO, -1); }, nullptr},
    {"nine players", REPLAY_BAD_COUNT,
     [](std::vector<BYTE>* p) { SetHeader(p, sizeof(REPLAY_HEADER) + offsetof(REPLAY_TABLE, nChairCount), 9); },
     nullptr},
    {"huge message count", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nMessageCount, 0x7fffffff); }, nullptr},
    {"negative message count", REPLAY_BAD_COUNT, [](std::vector<BYTE>* p) { SetHeader(p, A().nMessageCount, -1); },
     nullptr},
    {"message data past the end", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) { SetHeader(p, 1284 + offsetof(REPLAY_MESSAGE, nLength), 769); }, nullptr},
    {"negative message length", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) { SetHeader(p, 1284 + offsetof(REPLAY_MESSAGE, nLength), -12); }, nullptr},
    {"snapshot past the end", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nSnapshotOffset, static_cast<int32_t>(p->size()) - 11); }, nullptr},
    {"snapshot inside the header", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) { SetHeader(p, A().nSnapshotOffset, 8); }, nullptr},
    {"body cut inside the player records", REPLAY_OUTSIDE_BODY,
     [](std::vector<BYTE>* p) {
       // The player records end at 1284, so 1000 cuts into them. The message count is set to 0 and
       // the body length to 1000 - 108 = 892, so that neither of these causes the refusal.
       p->resize(1000);
       SetHeader(p, A().nMessageCount, 0);
       SetHeader(p, A().nBodyLength, 1000 - 108);
     },
     nullptr},
};

TEST(ReplayFile, DamagedFilesAreRefusedWithTheirReason) {
  for (const DamageCase& c : kDamage) {
    auto image = MakeReplayImage(REPLAY_VARIANT_A, kApp, 5, ThreeMessages());
    if (c.damageImage) c.damageImage(&image);
    std::vector<BYTE> file;
    ASSERT_TRUE(EncodeReplayFile(image.data(), image.size(), &file));
    if (c.damageFile) c.damageFile(&file);
    // The byte must be gone after the failed read, as a caller may not be left with old data.
    std::vector<BYTE> out{9};
    REPLAY_INFO info;
    EXPECT_EQ(c.nExpected, ReadCopy(file, file.size(), &out, &info)) << c.pszName;
    EXPECT_TRUE(out.empty()) << c.pszName;
    EXPECT_STRNE("", ReplayErrorText(c.nExpected));
  }
}

TEST(ReplayFile, SnapshotInsideTheBodyIsTaken) {
  auto image = MakeReplayImage(REPLAY_VARIANT_A, kApp, 5, ThreeMessages());
  // Taken before the append, so it is the offset at which the snapshot's head will start.
  const int32_t nSnapshot = static_cast<int32_t>(image.size());
  // The snapshot has the form of a message: a head with the length 4, then four bytes of data.
  const REPLAY_MESSAGE head{0, 0, 4};
  AppendReplayBytes(&image, &head, sizeof head);
  image.insert(image.end(), {1, 2, 3, 4});
  SetReplayInt(image.data(), A().nSnapshotOffset, nSnapshot);
  std::vector<BYTE> out;
  REPLAY_INFO info;
  const auto file = Encode(image);
  ASSERT_EQ(REPLAY_OK, ReadCopy(file, file.size(), &out, &info));
  EXPECT_EQ(nSnapshot, info.nSnapshotOffset);
  // The body is everything behind the 108-byte header, the snapshot included.
  EXPECT_EQ(static_cast<int32_t>(image.size() - 108), info.nBodyLength);
}

}  // namespace
