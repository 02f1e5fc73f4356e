// The run-length coding of .pps planes. It works on units of one byte (an
// index plane, every alpha plane) or three bytes (a true-colour plane of
// RGB triples). A coded plane is a sequence of items; the low two bits of
// an item's first byte (its tag) give the form, counts are in units:
//
//   tag & 3   form           count                                 followed by
//   0         short run      tag >> 2 (1..63)                      one unit
//   1         short literal  tag >> 2 (1..63)                      count units
//   2         long run       (tag >> 2) | (next byte << 6)         one unit
//   3         long literal   (tag >> 2) | (next byte << 6)         count units
//
// No item covers more than 16383 units. A unit equal to a neighbour belongs
// to a run of equal units; every other unit to a literal.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr size_t PPS_RLE_MAX_COUNT = 16383;

// Codes nUnits units of nUnitBytes (1 or 3) bytes each. The coded size is
// worked out first, so the result is one allocation of exactly that size.
std::vector<BYTE> PpsRunLengthEncode(const BYTE* pPlane, size_t nUnits, size_t nUnitBytes);

// Decodes the whole coded plane into pOut, which holds nOutBytes. FALSE
// when an item runs past the coded plane or the output would overrun; the
// output keeps what was decoded before the fault.
BOOL PpsRunLengthDecode(const BYTE* pCoded, size_t nCoded, size_t nUnitBytes, BYTE* pOut, size_t nOutBytes);
