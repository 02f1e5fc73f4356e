// Free functions the table rules, the card rules and the card views share:
// a random chair, elapsed time, levels of scores, bit tests and sums over
// per-chair arrays, -1-padded lists and level-name lookup. Per-chair arrays
// hold eight entries of which the first n are used.
#pragma once

#include "platform/WinTypes.h"
#include "rules/LevelName.h"

#include <cstddef>

inline constexpr int LEVEL_COUNT = 20;
// Least score of each level, before the table's scale.
extern const int32_t LEVEL_THRESHOLDS[LEVEL_COUNT];
// Base score of a game whose poorest player has the level.
extern const int32_t LEVEL_VALUES[LEVEL_COUNT];

// A uniform value in [0, n) from the process's random source; 0 for n < 1.
int RandomBelow(int n);

// Seconds and minutes since the tick, with 32-bit wrap-around; seconds
// above nCapSeconds count as 0. FALSE, and both 0, for a start tick of 0.
BOOL GetElapsedTime(DWORD dwStartTick, int* pSeconds, int* pMinutes, int nCapSeconds);

// 0 for s <= 0, else the highest level n with s >= nScale * LEVEL_THRESHOLDS[n].
int GetLevelOfScore(int nScore, int nScale);
// The level value of the smallest of the n values.
int LevelValueOf(const int* pValues, int nCount, int nScale);
// The largest power of two not above s / 100 (s the smallest of the n values,
// at least 100), times nFactor / 10 + 1.
int CalcDepositUnitOf(const int* pValues, int nFactor, int nCount);

// Copies the level's name into the buffer of nSize bytes, cut to fit at a
// character boundary. The buffer stays as it was when the level is unknown.
void LookupLevelName(const LEVEL_NAME_MAP* pNames, int nLevel, char* pszOut, size_t nSize);
BOOL FindLevelName(const LEVEL_NAME_MAP* pNames, int nLevel, char* pszOut, size_t nSize);

// Copies at most nSize - 1 bytes of the GBK text and the terminator, never
// ending on half a character. Nothing for a buffer of size 0.
void CopyTextBounded(char* pszOut, size_t nSize, const char* pszText);

// TRUE when every value has all bits of the mask (TRUE for no values).
BOOL AllHaveFlags(const DWORD* pValues, int nCount, DWORD dwMask);
// TRUE when some value has all bits of the mask (FALSE for no values).
BOOL AnyHasFlags(const DWORD* pValues, int nCount, DWORD dwMask);
BOOL AllHaveFlag2(const DWORD* pValues, int nCount);
BOOL AllHaveFlag4(const DWORD* pValues, int nCount);
BOOL AllHaveFlag4000(const DWORD* pValues, int nCount);

// Sets the values to -1 (an empty list of card ids or chairs); answers nCount.
int FillMinusOne(int* pValues, int nCount);
int SumArray(const int* pValues, int nCount);
// Every nonzero need[i] for i from 1 to n - 1 is at most have[i]; index 0 is
// not looked at.
BOOL CountsCover(const int* pHave, const int* pNeed, int nCount);
// Some value equals v; never for v below 0.
BOOL ArrayContains(const int* pValues, int nCount, int nValue);
