// Cursor files (.cur): the icon layout with the hot spot in each directory
// entry. The paint module reads them for the scene API's SetCursorFromFile.
#pragma once

#include "platform/WinMessages.h"

// A cursor of a .cur file (its first image, as the icon decoder reads it,
// with the hot spot of its directory entry); 0 when it cannot be read.
HCURSOR LoadCursorFile(const char* pszPath);
