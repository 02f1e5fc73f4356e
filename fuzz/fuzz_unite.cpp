// Feeds arbitrary card ids (negative, beyond the four decks, repeated) and
// arbitrary combination records to the analyses, the comparisons and the
// hint searches, and checks that every record they produce holds exactly
// its own cards.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rules/CCardRule.h"
#include "rules/CGameTable.h"

namespace {

// The trap ends the process at once, so the fuzzer reports a crash and keeps the input that led to
// it.
void Check(bool bOk) {
  if (!bOk) __builtin_trap();
}

// Beyond the range of the count, this requires the ids to be packed at the front: with a count of
// 2, slots 0 and 1 hold ids of 0 or more and every slot from 2 on is negative.
void CheckUnite(const CARD_UNITE& unite) {
  Check(unite.nCardCount >= 0 && unite.nCardCount <= UNITE_MAX_CARDS);
  for (int i = 0; i < UNITE_MAX_CARDS; ++i) Check((unite.nCardIDs[i] >= 0) == (i < unite.nCardCount));
}

// The count is checked before the loop uses it as its bound; entries behind nUniteCount are not
// looked at.
void CheckDetails(const UNITE_DETAILS& details) {
  Check(details.nUniteCount >= 0 && details.nUniteCount <= UNITE_DETAILS_MAX);
  for (int i = 0; i < details.nUniteCount; ++i) CheckUnite(details.stUnites[i]);
}

// Reads little-endian 16-bit ids; what is missing stays -1.
size_t ReadIds(const uint8_t* pData, size_t nSize, int* pnIDs, int nCount) {
  size_t nUsed = 0;
  for (int i = 0; i < nCount; ++i) {
    pnIDs[i] = -1;
    // Once fewer than two bytes remain, nUsed stops moving, so this id and all later ones stay -1
    // and a lone last byte is left unread.
    if (nUsed + 2 <= nSize) {
      // The cast makes the id signed: the bytes 00 80 give -32768 and FF FF give -1, so negative
      // ids come up as readily as large ones.
      pnIDs[i] = static_cast<int16_t>(pData[nUsed] | (pData[nUsed + 1] << 8));
      nUsed += 2;
    }
  }
  return nUsed;
}

}  // namespace

// An input is one flag byte, four mask bytes, up to UNITE_MAX_CARDS ids and, if enough bytes are
// left, one raw record. Flag bits are shared between choices, so changing the meaning of a bit
// changes what stored inputs exercise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 5) return 0;
  const uint8_t nFlags = pData[0];
  int nMask = 0;
  std::memcpy(&nMask, pData + 1, 4);
  pData += 5;
  nSize -= 5;
  int nSelection[UNITE_MAX_CARDS];
  const size_t nUsed = ReadIds(pData, nSize, nSelection, UNITE_MAX_CARDS);
  CARD_UNITE raw = {};
  // The record is taken over unchecked, so its count and ids can be any numbers; with too few
  // bytes left it stays zeroed.
  if (nSize - nUsed >= sizeof raw) std::memcpy(&raw, pData + nUsed, sizeof raw);

  CARD_RULE_PARAMS params;
  params.dwOptions = nFlags & 0x1 ? RULE_OPTION_COUNT_WILD_APART : 0;
  CCardRule rule(params, CardLayerCardCallbacks());
  UNITE_DETAILS details = {};
  rule.GetUniteDetails(0, nSelection, UNITE_MAX_CARDS, details, nMask);
  CheckDetails(details);
  // The same details record runs through all three calls, so each works on what the one before
  // left and is checked again afterwards.
  rule.SelectUniteToBeat(raw, details);
  CheckDetails(details);
  rule.SelectBestUnite(details);
  CheckDetails(details);
  // The answer is not checked; the call is there to run the comparison on an unchecked record.
  // Entry 0 is passed even when nUniteCount is 0.
  rule.IsBiggerUnite(raw, details.stUnites[0]);

  // Hint chains over the selection as a hand; each find must beat the last.
  int nCounts[CARD_VALUE_COUNT] = {};
  int nWild = 0;
  // The counts are filled once, before the loop, because every search except FindSingle takes them
  // along with the ids.
  rule.CountCardValues(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild);
  // The top three flag bits add 0 to 7, so the length is 2 to 9: flags of 0x60 give 2 + 3 = 5.
  const int nSteps = 2 + (nFlags >> 5);
  for (int nKind = 0; nKind < 12; ++nKind) {
    CARD_UNITE unite = (nFlags & 0x2) ? raw : CARD_UNITE{};
    for (int nRound = 0; nRound < 200; ++nRound) {
      const CARD_UNITE before = unite;
      BOOL bFound = FALSE;
      switch (nKind) {
        case 0: bFound = rule.FindSingle(nSelection, UNITE_MAX_CARDS, unite); break;
        case 1: bFound = rule.FindPair(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, unite); break;
        case 2: bFound = rule.FindTriple(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, unite); break;
        case 3: bFound = rule.FindTripleWithPair(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, unite); break;
        case 4: bFound = rule.FindStraight(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, 5, unite); break;
        case 5: bFound = rule.FindPairStraight(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, nSteps, unite); break;
        case 6: bFound = rule.FindTripleStraight(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, nSteps, unite); break;
        case 7: bFound = rule.FindTripleStraightWithPairs(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, nSteps, unite); break;
        // The masked argument is a multiple of 4 from 0 to 28; bits 0x4 and 0x8 of it also steer
        // the table calls below.
        case 8: bFound = rule.FindBomb(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, nFlags & 0x1c, unite); break;
        case 9: bFound = rule.FindStraightFlush(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, 5, unite); break;
        case 10: bFound = rule.FindBigBomb(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, 0, unite); break;
        default: bFound = rule.FindFourKings(nSelection, UNITE_MAX_CARDS, nCounts, CARD_VALUE_COUNT, nWild, unite); break;
      }
      if (!bFound) {
        // A search that finds nothing must leave the record as it was, byte for byte.
        Check(std::memcmp(&before, &unite, sizeof unite) == 0);
        break;
      }
      CheckUnite(unite);
      // A chain has to end by itself: a find in the 200th round traps, which catches a search that
      // keeps answering the same record.
      Check(nRound < 199);
    }
  }

  CGameTable table;
  if (nFlags & 0x4) {
    table.SetRoomTypeFlags(ROOM_TYPE_RULE_B);
    table.SetSpecialCard(RULE_B_SPECIAL_CARD);
  }
  UNITE_DETAILS group = {};
  table.GetUniteDetails(0, nSelection, group, UNITE_PAIR, (nFlags & 0x8) ? TRUE : FALSE);
  CheckDetails(group);
  Check(group.nUniteCount <= 1);
  if (group.nUniteCount == 1) {
    // A group must take in the whole selection, so its count equals what the table counts over the
    // same ids.
    Check(group.stUnites[0].nCardCount == table.GetCardCount(nSelection, UNITE_MAX_CARDS));
    table.IsBiggerUnite(raw, group.stUnites[0]);
    table.IsBiggerUnite(group.stUnites[0], raw);
  }
  return 0;
}
