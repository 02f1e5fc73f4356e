/*
 * Checks that UUIDs come from the installed random source, so equal seeds give equal ones, and
 * that version and variant bits are set.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/Uuid.h"

#include <cstring>

namespace {

TEST(Uuid, DrawsFromTheInstalledRandomSourceWithVersionFourBits) {
  platform::SeededRandom first(7);
  platform::SeededRandom second(7);
  UUID a{};
  UUID b{};
  {
    platform::ScopedRandom scoped(first);
    ASSERT_EQ(UuidCreate(&a), RPC_S_OK);
  }
  {
    platform::ScopedRandom scoped(second);
    ASSERT_EQ(UuidCreate(&b), RPC_S_OK);
  }
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(a.Data3 >> 12, 4);
  // The top two bits, binary 10, mark the RFC 4122 variant.
  EXPECT_EQ(a.Data4[0] & 0xc0, 0x80);
  EXPECT_NE(UuidCreate(nullptr), RPC_S_OK);
}

}  // namespace
