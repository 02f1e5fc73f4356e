// What the tests of rule objects set up: a folder that stands for the
// executable's (so the room settings and the daily log land in it), a fake
// clock and a fixed random source; and the card layer's local rule.
#pragma once

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "rules/CardRuleParams.h"
#include "tests/support/TempFolder.h"

#include <cstdint>

class RuleTest : public ::testing::Test {
 protected:
  explicit RuleTest(uint64_t nStartTick = 1000000, uint32_t nSeed = 2026) : m_clock(nStartTick), m_random(nSeed) {}

  TempFolder m_folder;
  platform::FakeClock m_clock;
  platform::ScopedClock m_scopedClock{m_clock};
  platform::SeededRandom m_random;
  platform::ScopedRandom m_scopedRandom{m_random};
};

// The parameters of the card layer's local rule objects (eight chairs, four
// full decks), with the table options given.
inline CARD_RULE_PARAMS CardLayerRuleParams(DWORD dwOptions = 0) {
  CARD_RULE_PARAMS params;
  params.dwOptions = dwOptions;
  return params;
}
