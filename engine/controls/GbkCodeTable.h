// GBK double-byte characters to Unicode code points, through one table that
// iconv fills once, on first use, for every lead byte 0x81 to 0xFE and
// trail byte 0x40 to 0xFE. The table is immutable afterwards, so any thread
// may read it.
#pragma once

// The code point of the pair (lead << 8 | trail), or 0 when GBK has no
// character there.
char32_t GbkPairToCodePoint(unsigned nPair);
