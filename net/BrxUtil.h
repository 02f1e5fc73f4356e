// Small routines of the socket library that the rules share with it: integer
// powers of two, hexadecimal text, random bytes and random ids.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// How many times n can be halved while it stays above 1: floor(log2 n), and
// 0 for n <= 1.
int32_t Log2Floor(int32_t n);
// 2 to the power n; 1 for n <= 0. Exponents above 30 give 2^30, the largest
// power an int32 holds.
int32_t PowerOfTwo(int32_t n);

// Appends two lowercase hexadecimal digits per byte to the text, which must
// hold 2 * nCount more characters and the terminator. Nothing for nCount <= 0.
void BytesToHex(const void* pData, int nCount, char* pszText);

// Fills the bytes from successive random identifiers, 16 at a time. FALSE
// when the identifiers are only locally unique.
BOOL FillRandomBytes(void* pBuffer, size_t nCount);

// The text holds at least 31 bytes. When it is empty it becomes 30 random
// lowercase hexadecimal digits and the answer is TRUE; text already there
// stays as it is and the answer is FALSE. Also FALSE, with the text left
// empty, when no random bytes could be had.
BOOL MakeRandomId(char* pszId);
