/*
 * Checks that a player map owns its players by user id and turns them into bytes and back. Insert
 * empties the caller's pointer only when it succeeds, Take hands ownership back, and the byte form
 * is a 32-bit count followed by an id and a chair for each player.
 */
#include <gtest/gtest.h>

#include "rules/PlayerMap.h"

#include <cstring>

namespace {

std::unique_ptr<CTablePlayer> User(int nUserID, int nChairNO) {
  auto p = std::make_unique<CTablePlayer>();
  p->nUserID = nUserID;
  p->nChairNO = nChairNO;
  return p;
}

TEST(PlayerMap, RefusesADuplicateIdAndLeavesTheObjectWithTheCaller) {
  PlayerMap map;
  auto first = User(9, 1);
  ASSERT_TRUE(map.Insert(first));
  EXPECT_EQ(first, nullptr);
  auto second = User(9, 2);
  EXPECT_FALSE(map.Insert(second));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(map.Lookup(9)->nChairNO, 1);
  auto taken = map.Take(9);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.Take(9), nullptr);
}

TEST(PlayerMap, SerialisesIdsAndChairsNeverPointers) {
  PlayerMap map;
  // Inserted as 30, 10, 20 but expected as 10, 20, 30: the bytes follow the ids, not the order of
  // insertion. Three entries take 4 + 3 x 8 = 28 bytes.
  for (const auto& [nUserID, nChairNO] : {std::pair{30, 2}, std::pair{10, 0}, std::pair{20, 4}}) {
    auto p = User(nUserID, nChairNO);
    ASSERT_TRUE(map.Insert(p));
  }
  const std::vector<BYTE> bytes = map.Serialize();
  const int32_t expected[] = {3, 10, 0, 20, 4, 30, 2};
  ASSERT_EQ(bytes.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);

  std::vector<PLAYER_MAP_ENTRY> entries;
  ASSERT_TRUE(PlayerMap::ParseSerialized(bytes.data(), bytes.size(), &entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].nUserID, 30);
  EXPECT_EQ(entries[2].nChairNO, 2);
}

TEST(PlayerMap, ParseRejectsACountThatDisagreesWithTheLength) {
  std::vector<PLAYER_MAP_ENTRY> entries;
  // The length has to be exactly 4 + 8 x count. A count of 2 needs 20 bytes and gets 12; the huge
  // count times 8 exceeds 32 bits, so a wrapped product must not pass for a match.
  const int32_t tooFew[] = {2, 10, 0};
  const int32_t negative[] = {-1};
  const int32_t huge[] = {0x7fffffff, 1, 2};
  const int32_t extra[] = {1, 10, 0, 5};
  EXPECT_FALSE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(tooFew), sizeof tooFew, &entries));
  EXPECT_FALSE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(negative), sizeof negative, &entries));
  EXPECT_FALSE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(huge), sizeof huge, &entries));
  EXPECT_FALSE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(extra), sizeof extra, &entries));
  // Three bytes cannot even hold the count.
  EXPECT_FALSE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(extra), 3, &entries));
  const int32_t empty[] = {0};
  EXPECT_TRUE(PlayerMap::ParseSerialized(reinterpret_cast<const BYTE*>(empty), sizeof empty, &entries));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
