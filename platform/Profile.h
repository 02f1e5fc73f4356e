// Profile (ini) files with the Windows rules the system's code relies on:
// sections and keys compare without regard to ASCII case (GBK characters
// compare exactly), a missing file, section or key yields the default, a
// value is cut to fit the caller's buffer, and a write creates the file.
// Lines end in CR LF when written; LF alone is read as well. Values keep
// their GBK bytes. Paths go through platform::NativePath.
//
// Reads see a consistent file: writes replace the file as a whole
// (platform::WriteFileAtomically: symlinks, mode and owner kept) under an
// advisory lock (flock) on the file, so writers in several threads or
// processes keep each other's updates. Listing sections or keys (a null
// section or key on read) is not supported and yields the default.
#pragma once

#include "platform/WinTypes.h"

// The integer at the start of the value (decimal, optional sign; parsing
// stops at the first other character, so "12abc" is 12 and "abc" is 0).
// A missing or empty value yields nDefault. Negative values come back as
// their two's complement, as on Windows: cast the result to int.
UINT GetPrivateProfileInt(LPCSTR pszSection, LPCSTR pszKey, INT nDefault, LPCSTR pszFile);

// Copies the value (blanks around it removed, one pair of matching quotes
// removed) or, when missing, the default (trailing blanks removed; null is
// "") into the buffer, cut to nSize - 1 characters and terminated. Answers
// the number of characters copied, without the terminator.
DWORD GetPrivateProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszReturned,
                              DWORD nSize, LPCSTR pszFile);

// Sets the key's value, adding the key (at the end of its section) and the
// section (at the end of the file) as needed, creating the file. A null value
// deletes the key; a null key deletes the whole section. Every other line of
// the file is kept as it was. FALSE when the section is null, the key or
// value holds a line break, or the file cannot be read or written (a
// read-only file is never replaced).
BOOL WritePrivateProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile);
