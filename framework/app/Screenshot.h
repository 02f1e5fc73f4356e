// The desktop as a JPEG file: the chat panel's screenshot command saves the
// whole screen this way. The picture comes from the platform
// (DesktopCapture.h) as a bottom-up bitmap of 32 or 16 bits per pixel, is
// turned into 3-byte red, green, blue pixels and compressed by libjpeg as a
// baseline JPEG. Runs on the UI thread and blocks it while it compresses.
#pragma once

#include "platform/DesktopCapture.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

// The value of a 5-bit colour field as an 8-bit one: 0 -> 0, 1 -> 16,
// v -> 24 + 8 (v - 2) for 2 to 30, 31 -> 255.
uint8_t Expand5BitColour(uint32_t nValue);

// The bitmap's pixels as red, green, blue bytes, rows still bottom up and
// packed (3 * width bytes a row). FALSE, and nothing, for a depth other
// than 16 or 32 bits per pixel or a bitmap shorter than its rows say.
BOOL DesktopBitsToRgb(const DESKTOP_BITS& bits, std::vector<uint8_t>* pRgb);

// Writes width x height red, green, blue pixels, rows bottom up, as a
// baseline JPEG of the given quality. The file is replaced whole or not at
// all; one that cannot be written is reported in a message box. FALSE for
// null pixels, an empty or oversized picture, or a file not written.
BOOL WriteJpeg(const char* pszPath, const uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int nQuality);

// Saves the desktop (or, without an X11 desktop, the main window) as a JPEG
// file. A screen of another depth than 16 or 32 bits gives no file and no
// message.
BOOL SaveDesktopJpeg(const char* pszPath, int nQuality);
