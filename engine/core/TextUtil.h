// Small text functions of the engine and the framework: comma lists, quotes,
// lower-casing GBK text and play-time display.
#pragma once

#include "engine/core/StrVariant.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// Cuts the text at every ',' and appends the pieces as text variants (type
// 5, flag 0): pieces between two commas are appended even when empty, the
// piece after the last comma only when it is not. Answers the vector's size
// afterwards; an empty text adds nothing and answers 0.
int SplitVariants(const char* pszText, std::vector<CStrVariant>& items);
// The same cutting into plain strings.
int SplitComma(const char* pszText, std::vector<std::string>& items);

int AtoiWrap(const char* pszText);

// With two or more double quotes in the text, what lies strictly between
// the first and the last; otherwise the text unchanged.
std::string StripQuotes(const std::string& text);

// In place: 'A'..'Z' become 'a'..'z'; the two bytes of a double-byte
// character (lead byte 0x80 or above) are left alone.
void MbcsToLower(char* pszText);

// "mm:ss" up to an hour (3600000 ms, shown as 60:00), "hh:mm:ss" above.
std::string FormatDuration(DWORD dwMs);
