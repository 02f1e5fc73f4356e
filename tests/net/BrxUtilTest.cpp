/*
 * Checks the integer logarithm and power helpers at their limits, the hex writer and the random id
 * maker.
 */
#include <gtest/gtest.h>

#include "net/BrxUtil.h"
#include "platform/Random.h"

#include <cstring>

namespace {

TEST(BrxUtil, Log2FloorAndPowerOfTwo) {
  const struct {
    int32_t n, nLog2;
  } log2Cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {1023, 9}, {1024, 10}, {INT32_MAX, 30}};
  for (const auto& c : log2Cases) EXPECT_EQ(Log2Floor(c.n), c.nLog2) << c.n;

  // Exponents are clamped: below 0 they act as 0, and above 30 the result stays at 1 << 30, the
  // largest power of two an int32_t holds.
  const struct {
    int32_t n, nPower;
  } powerCases[] = {{-1, 1}, {0, 1}, {1, 2}, {10, 1024}, {30, 1 << 30}, {40, 1 << 30}};
  for (const auto& c : powerCases) EXPECT_EQ(PowerOfTwo(c.n), c.nPower) << c.n;
}

TEST(BrxUtil, BytesToHexAppendsLowercaseDigits) {
  char szText[16] = "id:";
  const unsigned char bytes[] = {0x00, 0xab, 0x7f};
  BytesToHex(bytes, 3, szText);
  EXPECT_STREQ(szText, "id:00ab7f");
  BytesToHex(bytes, 0, szText);
  EXPECT_STREQ(szText, "id:00ab7f");
}

TEST(BrxUtil, MakeRandomIdFillsOnlyAnEmptyText) {
  // A fixed seed makes the ids repeatable from run to run, while two ids drawn in turn still
  // differ.
  platform::SeededRandom random(11);
  platform::ScopedRandom scoped(random);
  char szId[32] = "";
  ASSERT_TRUE(MakeRandomId(szId));
  ASSERT_EQ(std::strlen(szId), 30u);
  for (const char c : std::string(szId)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;

  char szKept[32];
  std::strcpy(szKept, szId);
  EXPECT_FALSE(MakeRandomId(szId));
  EXPECT_STREQ(szId, szKept);

  char szOther[32] = "";
  ASSERT_TRUE(MakeRandomId(szOther));
  EXPECT_STRNE(szOther, szId);
}

}  // namespace
