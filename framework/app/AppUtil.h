// Small routines the framework and the game share: trimming, splitting on
// '|', the wealth titles, colour texts, number texts, a truncation that
// knows GBK's two-byte characters, a sound from the program's resources and
// flashing the main window.
#pragma once

#include "platform/WinTypes.h"

#include <cstring>
#include <string>

class ISoundPlayer;

// Removes spaces (the space character only) from the end, then from the
// start, moving the text to the front. Answers the text; null stays null.
char* TrimSpaces(char* pszText);

// Splits in place: each part pointer in turn points at the current position,
// the part runs to the next '|' or the end, and the '|' becomes a
// terminator; after nMax parts the split stops. *ppRest (when given) is the
// text after the stopping '|', else null. Answers the number
// of parts; a null text gives 0.
int SplitByBar(char* pszText, char** ppParts, int nMax, char** ppRest);

// The title of a silver amount ("负债" below 0 up to "世界首富").
const char* GetWealthTitle(int32_t nAmount);

// "R G B" in decimal, separated by spaces; a single number is a grey; an
// empty (or null) text gives the default. Each value is taken as its low byte.
COLORREF ParseRGB(const char* pszText, COLORREF crDefault);

std::string IntToCString(int32_t n);

// The text with '<' and '>' turned into their full-width forms, so that a
// peer's name or reason draws as it stands where style tags are read.
std::string EscapeStyleTags(const std::string& strText);

// A record's text field up to its terminator or its end, never past it.
template <size_t N>
std::string FieldText(const char (&szField)[N]) {
  return std::string(szField, strnlen(szField, N));
}

// Copies pszSource into pszDest of nSize bytes, the terminator included. A
// source shorter than nSize is copied whole. A longer one (with nSize at
// least 5) is cut after whole characters and ends in "..", or in "." after a
// two-byte character that still fitted; a longer one with nSize below 5
// leaves the destination empty (when it has a byte).
void TruncateWithEllipsis(const char* pszSource, char* pszDest, int nSize);

// The program's "sound" resource of that id is the file res\sound\<id>.wav
// beside the executable; it plays through the engine's sound module. TRUE
// when it started.
BOOL PlaySoundResource(ISoundPlayer* pPlayer, UINT nResourceId, UINT nFlags);
std::string SoundResourcePath(UINT nResourceId);

// Blinks the main window once when the user works in another window.
void FlashIfInactive(HWND hMainWnd);
