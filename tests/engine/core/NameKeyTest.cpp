/*
 * Pins the three hash words of a name key to fixed values, so that a changed hash is noticed, and
 * checks that keys are ordered word by word.
 */
#include "engine/core/NameKey.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The third word can be followed by hand: "abc" gives (97 * 31 + 98) * 31 + 99 = 96354. The two
// high bytes give 176 * 31 + 161 = 5617, which holds only if characters are hashed as unsigned
// bytes.
TEST(NameKey, HashesMatchTheWorkedValues) {
  struct Case {
    std::string_view text;
    uint32_t rs, js, x31;
  };
  const Case cases[] = {
      {"abc", 822160044u, 446371745u, 96354u},
      {"\xB0\xA1", 1825028337u, 615011094u, 5617u},
      {"", 0u, 1315423911u, 0u},
  };
  for (const Case& c : cases) {
    NAME_KEY key;
    MakeNameKey(&key, c.text);
    EXPECT_EQ(key.dwHash[0], c.rs) << c.text;
    EXPECT_EQ(key.dwHash[1], c.js) << c.text;
    EXPECT_EQ(key.dwHash[2], c.x31) << c.text;
    EXPECT_EQ(NameHash(c.text), c.rs);
  }
}

// As a signed number 0x80000000 would be negative and sort before 0x7FFFFFFF. Later words count
// only when the earlier ones are equal.
TEST(NameKey, ComparesEveryWordUnsigned) {
  const NAME_KEY low{{5, 6, 0x7FFFFFFF}};
  const NAME_KEY high{{5, 6, 0x80000000}};
  EXPECT_TRUE(NameKeyLess(low, high));
  EXPECT_FALSE(NameKeyLess(high, low));
  EXPECT_FALSE(NameKeyLess(low, low));
  EXPECT_TRUE(NameKeyLess(NAME_KEY{{1, 9, 9}}, NAME_KEY{{2, 0, 0}}));
  EXPECT_TRUE(NameKeyLess(NAME_KEY{{1, 1, 9}}, NAME_KEY{{1, 2, 0}}));

  std::map<NAME_KEY, int, NameKeyOrder> keys{{high, 2}, {low, 1}};
  EXPECT_EQ(keys.begin()->second, 1);  // the key with the top bit set sorts last
}

}  // namespace
