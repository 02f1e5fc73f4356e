// A picture of what the user sees, in the form of a bottom-up
// device-independent bitmap, the form the screenshot's conversion works on:
// 32 bits per pixel (blue, green, red, unused in address order) or 16 bits
// per pixel (5 bits each of red, green and blue, bits 10-14, 5-9 and 0-4),
// rows bottom up, each row padded to a multiple of 4 bytes.
//
// On an X11 desktop the picture is the whole root window (XGetImage); where
// there is none, it is the client buffer of one of our own windows. X11
// stays inside DesktopCapture.cpp. Call on the UI thread: the window buffer
// belongs to its owner thread.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

struct DESKTOP_BITS {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nBitsPerPixel = 0;  // 16 or 32
  int32_t nStride = 0;        // bytes per row
  std::vector<uint8_t> bits;  // nStride * nHeight bytes, bottom row first
};

namespace platform {

// The whole screen of an X11 display (null: the one $DISPLAY names). A
// 16-bit screen of 5-6-5 pixels gives 5-5-5 (the lowest green bit is
// dropped); 32-bit screens of 8-bit red, green and blue give 32 bits.
// FALSE when the display cannot be opened, the image cannot be read, or
// its pixels have another form (palette screens, 24-bit packed pixels).
BOOL CaptureX11Screen(const char* pszDisplay, DESKTOP_BITS* pBits);

// The client buffer of a window of the calling thread, at 32 bits.
BOOL CaptureWindowBits(HWND hWnd, DESKTOP_BITS* pBits);

// The X11 screen of $DISPLAY when there is one and it can be read, else
// the window's buffer.
BOOL CaptureDesktop(HWND hOwnWindow, DESKTOP_BITS* pBits);

}  // namespace platform
