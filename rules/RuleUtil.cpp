/*
 * Turns scores, silver and ticks into levels, units and seconds, and works on short per-chair
 * arrays. The level and unit functions start from the poorest player: MinOf picks the smallest
 * value, which is then looked up in the level tables or reduced to a power of two. Level names go
 * through CopyTextBounded, which keeps the text within the caller's buffer. Apart from the clock
 * and the random source, results depend on the arguments and the constant tables alone.
 */
#include "rules/RuleUtil.h"

#include "net/BrxUtil.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/TextEncoding.h"

#include <climits>
#include <cstring>

// Must stay in ascending order, since GetLevelOfScore takes the first match from the top.
// LEVEL_VALUES uses the same index.
const int32_t LEVEL_THRESHOLDS[LEVEL_COUNT] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                                               2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};

const int32_t LEVEL_VALUES[LEVEL_COUNT] = {1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

namespace {

int MinOf(const int* pValues, int nCount) {
  int nMin = INT_MAX;
  for (int i = 0; i < nCount; ++i) {
    if (pValues[i] < nMin) nMin = pValues[i];
  }
  return nCount > 0 ? nMin : 0;
}

}  // namespace

int RandomBelow(int n) {
  if (n < 1) return 0;
  return static_cast<int>(platform::CurrentRandom().Below(static_cast<uint32_t>(n)));
}

BOOL GetElapsedTime(DWORD dwStartTick, int* pSeconds, int* pMinutes, int nCapSeconds) {
  int nSeconds = 0;
  BOOL bResult = FALSE;
  if (dwStartTick != 0) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFC18 to 1000 is 2000 ms,
    // so 2 seconds.
    const DWORD dwSeconds = (GetTickCount() - dwStartTick) / 1000;
    // Too long a time becomes 0, not the cap: with a cap of 60, 61 seconds read as 0, and the
    // answer is still TRUE.
    nSeconds = dwSeconds > static_cast<DWORD>(nCapSeconds < 0 ? 0 : nCapSeconds) ? 0 : static_cast<int>(dwSeconds);
    bResult = TRUE;
  }
  if (pSeconds) *pSeconds = nSeconds;
  if (pMinutes) *pMinutes = nSeconds / 60;
  return bResult;
}

int GetLevelOfScore(int nScore, int nScale) {
  if (nScore <= 0) return 0;
  for (int n = LEVEL_COUNT - 1; n > 0; --n) {
    // The product is taken in 64 bits so that a large scale cannot overflow. Score 350 at scale 10
    // fails 600 and passes 300, giving level 2, whose level value is 3.
    if (static_cast<int64_t>(nScore) >= static_cast<int64_t>(nScale) * LEVEL_THRESHOLDS[n]) return n;
  }
  return 0;
}

int LevelValueOf(const int* pValues, int nCount, int nScale) {
  return LEVEL_VALUES[GetLevelOfScore(MinOf(pValues, nCount), nScale)];
}

int CalcDepositUnitOf(const int* pValues, int nFactor, int nCount) {
  int nSmallest = MinOf(pValues, nCount);
  // Raises small, negative and empty input to 100, so the quotient below is at least 1 and has a
  // logarithm.
  if (nSmallest < 101) nSmallest = 100;
  // For a smallest value of 1000 and factor 25: 1000 / 100 = 10, rounded down to 8, times 25 / 10
  // + 1 = 3, gives 24.
  const int64_t nUnit = static_cast<int64_t>(PowerOfTwo(Log2Floor(nSmallest / 100))) * (nFactor / 10 + 1);
  return nUnit > INT_MAX ? INT_MAX : nUnit < INT_MIN ? INT_MIN : static_cast<int>(nUnit);
}

void CopyTextBounded(char* pszOut, size_t nSize, const char* pszText) {
  if (pszOut == nullptr || nSize == 0) return;
  size_t nLen = pszText ? strnlen(pszText, nSize) : 0;
  if (nLen >= nSize) {
    // Cut at nSize - 1, stepping back over a lead byte left without its trail.
    nLen = 0;
    while (nLen < nSize - 1) {
      const size_t nChar = platform::IsGbkLeadByte(static_cast<unsigned char>(pszText[nLen])) ? 2 : 1;
      // With a 4-byte buffer and two double-byte characters, the second would end at 4, past the 3
      // usable bytes, so one character is kept.
      if (nLen + nChar > nSize - 1) break;
      nLen += nChar;
    }
  }
  if (nLen) std::memcpy(pszOut, pszText, nLen);
  pszOut[nLen] = '\0';
}

BOOL FindLevelName(const LEVEL_NAME_MAP* pNames, int nLevel, char* pszOut, size_t nSize) {
  if (pNames == nullptr) return FALSE;
  const auto it = pNames->find(nLevel);
  if (it == pNames->end()) return FALSE;
  char szName[sizeof it->second.szName + 1] = {};
  std::memcpy(szName, it->second.szName, sizeof it->second.szName);  // the map's name may lack its terminator
  CopyTextBounded(pszOut, nSize, szName);
  return TRUE;
}

void LookupLevelName(const LEVEL_NAME_MAP* pNames, int nLevel, char* pszOut, size_t nSize) {
  FindLevelName(pNames, nLevel, pszOut, nSize);
}

BOOL AllHaveFlags(const DWORD* pValues, int nCount, DWORD dwMask) {
  for (int i = 0; i < nCount; ++i) {
    // Compared with the whole mask, not with zero: 0x2 does not satisfy 0x6.
    if ((pValues[i] & dwMask) != dwMask) return FALSE;
  }
  return TRUE;
}

BOOL AnyHasFlags(const DWORD* pValues, int nCount, DWORD dwMask) {
  for (int i = 0; i < nCount; ++i) {
    if ((pValues[i] & dwMask) == dwMask) return TRUE;
  }
  return FALSE;
}

BOOL AllHaveFlag2(const DWORD* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x2); }
BOOL AllHaveFlag4(const DWORD* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x4); }
BOOL AllHaveFlag4000(const DWORD* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x4000); }

int FillMinusOne(int* pValues, int nCount) {
  for (int i = 0; i < nCount; ++i) pValues[i] = -1;
  return nCount;
}

int SumArray(const int* pValues, int nCount) {
  int64_t nSum = 0;
  for (int i = 0; i < nCount; ++i) nSum += pValues[i];
  return static_cast<int>(nSum);
}

BOOL CountsCover(const int* pHave, const int* pNeed, int nCount) {
  for (int i = 1; i < nCount; ++i) {
    if (pNeed[i] != 0 && pNeed[i] > pHave[i]) return FALSE;
  }
  return TRUE;
}

BOOL ArrayContains(const int* pValues, int nCount, int nValue) {
  // Lists are padded with -1, so a search for a negative value would match the padding.
  if (nValue < 0) return FALSE;
  for (int i = 0; i < nCount; ++i) {
    if (pValues[i] == nValue) return TRUE;
  }
  return FALSE;
}
