/*
 * Exercises the hall cipher's round trip over a record, its agreement with a published AES vector
 * and its handling of keys. A cipher object starts without a key, and both directions refuse to
 * work until SetKeyHex or LoadKey has succeeded, so the first two tests assert the key before
 * anything else. The output is longer than the input, so callers size their buffers from the
 * enciphered size and not from the record.
 */
#include "framework/app/HallCipher.h"

#include "framework/app/HallRecords.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr char KEY[] = "000102030405060708090a0b0c0d0e0f";

TEST(HallCipherTest, EnciphersTheUrlRecordTo544BytesAndBack) {
  CHallCipher cipher;
  ASSERT_TRUE(cipher.SetKeyHex(KEY));
  HALL_URL_RECORD record{};
  record.nUserID = 5001;
  std::strcpy(record.szText, "http://example.invalid/page");
  ASSERT_EQ(CHallCipher::EncipheredSize(sizeof record), HALL_URL_RECORD_ENCIPHERED_SIZE);
  std::vector<BYTE> sealed(HALL_URL_RECORD_ENCIPHERED_SIZE);
  ASSERT_TRUE(cipher.EncryptHallData(sizeof record, &record, sealed.data()));
  EXPECT_NE(std::memcmp(sealed.data(), &record, sizeof record), 0);

  std::vector<BYTE> opened(sealed.size());
  ASSERT_TRUE(cipher.DecryptHallData(sealed.size(), opened.data(), sealed.data()));
  EXPECT_EQ(std::memcmp(opened.data(), &record, sizeof record), 0);
  for (size_t i = sizeof record; i < opened.size(); ++i) EXPECT_EQ(opened[i], 0) << i;
  EXPECT_FALSE(cipher.DecryptHallData(sealed.size() - 1, opened.data(), sealed.data()));  // whole blocks only
  // OpenRecord sizes the vector itself and keeps the zero padding. The vector still holds 544
  // bytes when the 543-byte call fails, so finding it empty shows that a failure clears old
  // content.
  std::vector<BYTE> reopened;
  EXPECT_TRUE(cipher.OpenRecord(sealed.data(), sealed.size(), &reopened));
  EXPECT_EQ(reopened, opened);
  EXPECT_FALSE(cipher.OpenRecord(sealed.data(), 543, &reopened));
  EXPECT_TRUE(reopened.empty());
}

TEST(HallCipherTest, MatchesTheAesKnownAnswer) {
  // FIPS-197 appendix C.1.
  CHallCipher cipher;
  ASSERT_TRUE(cipher.SetKeyHex(KEY));
  const BYTE plain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const BYTE expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                             0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  BYTE out[32];
  ASSERT_TRUE(cipher.EncryptHallData(16, plain, out));  // 16 bytes take a second, zero block
  EXPECT_EQ(std::memcmp(out, expected, 16), 0);
}

TEST(HallCipherTest, WorksOnlyWithAKeyFromTheSettings) {
  CHallCipher cipher;
  BYTE block[16] = {};
  BYTE out[32];
  EXPECT_FALSE(cipher.EncryptHallData(16, block, out));
  EXPECT_FALSE(cipher.DecryptHallData(16, out, block));
  // A key is exactly 32 hex digits. These are no digits, 2 digits, 32 characters ending in a
  // non-hex g, and 34 digits.
  for (const char* pszBad : {"", "00", "000102030405060708090a0b0c0d0e0g", "000102030405060708090a0b0c0d0e0f00"}) {
    EXPECT_FALSE(cipher.SetKeyHex(pszBad)) << pszBad;
    EXPECT_FALSE(cipher.HasKey());
  }
  TempFolder folder;
  // The same object that refused four keys now loads one from the ini file, so a failed attempt
  // does not block a later one.
  const std::string kesh = folder.Write("kesh.ini", std::string("[SYSTEM]\nHallKey=") + KEY + "\n");
  EXPECT_TRUE(cipher.LoadKey(kesh));
  EXPECT_TRUE(cipher.EncryptHallData(16, block, out));
}

}  // namespace
