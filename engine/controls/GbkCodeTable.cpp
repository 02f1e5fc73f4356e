/*
 * Looks up GBK pairs in a flat array that holds one run of 191 trail-byte slots for each lead
 * byte. The first call converts each pair in the range once, and later calls only check the range
 * and index. An entry of 0 means no character.
 */
#include "engine/controls/GbkCodeTable.h"

#include <iconv.h>

#include <array>
#include <cstdint>

namespace {

constexpr unsigned LEAD_FIRST = 0x81;
constexpr unsigned LEAD_LAST = 0xFE;
constexpr unsigned TRAIL_FIRST = 0x40;
constexpr unsigned TRAIL_LAST = 0xFE;
constexpr size_t TRAIL_COUNT = TRAIL_LAST - TRAIL_FIRST + 1;
constexpr size_t TABLE_SIZE = (LEAD_LAST - LEAD_FIRST + 1) * TRAIL_COUNT;

using CodeTable = std::array<char16_t, TABLE_SIZE>;

// GBK lies inside the Basic Multilingual Plane, so 16 bits hold each entry.
CodeTable BuildTable() {
  CodeTable table{};
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  // The zeroed table is kept for the whole run, so without the converter each lookup answers 0.
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (unsigned lead = LEAD_FIRST; lead <= LEAD_LAST; ++lead) {
    for (unsigned trail = TRAIL_FIRST; trail <= TRAIL_LAST; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      unsigned char out[4] = {};
      char* pIn = in;
      char* pOut = reinterpret_cast<char*>(out);
      size_t nIn = 2;
      size_t nOut = sizeof(out);
      // Counts only if both bytes were consumed and exactly one 16-bit unit was written; other
      // results leave the entry 0.
      if (iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1) && nIn == 0 && nOut == 2) {
        table[(lead - LEAD_FIRST) * TRAIL_COUNT + (trail - TRAIL_FIRST)] = static_cast<char16_t>(out[0] | out[1] << 8);
      }
      // Returns the converter to its initial state, so a rejected pair cannot affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return table;
}

}  // namespace

char32_t GbkPairToCodePoint(unsigned nPair) {
  static const CodeTable table = BuildTable();
  const unsigned lead = nPair >> 8;
  const unsigned trail = nPair & 0xFF;
  // A single byte such as 0x41 has lead 0 and answers 0. In range, 0x8140 maps to index 0 and
  // 0x8240 to 191.
  if (lead < LEAD_FIRST || lead > LEAD_LAST || trail < TRAIL_FIRST || trail > TRAIL_LAST) return 0;
  return table[(lead - LEAD_FIRST) * TRAIL_COUNT + (trail - TRAIL_FIRST)];
}
