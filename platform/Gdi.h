// Device contexts and bitmaps over the window layer: the small part of GDI
// that a program drawing in software needs to get its pixels to a window.
//
// A window device context (GetDC) draws into the window's 32-bit client
// buffer (platform::GetWindowPixels); what was drawn through it is shown
// when it is released, as drawing on a window's DC shows at once, except
// while the window has an invalid area: the paint that is due then shows
// that area (a program that draws only what it invalidated, as a paint
// handler copying its back buffer does, is shown once per paint). GetDC(0)
// is the screen's: it answers GetDeviceCaps but draws nowhere. A memory
// device context (CreateCompatibleDC) draws into the bitmap selected into
// it; it starts with the 1 x 1 stock bitmap, which is never deleted.
//
// Bitmaps are 16 (5-6-5), 24 (blue, green, red) or 32 (blue, green, red,
// unused) bits per pixel. Device-dependent ones have rows top down, each
// padded to a multiple of 2 bytes (so only 24-bit rows of an odd width have
// a pad byte); DIB sections pad rows to 4 bytes and may run bottom up.
// BitBlt converts between depths.
//
// A bitmap is selected into at most one DC at a time and cannot be deleted
// while it is selected. Handles are process-wide; a window DC must be used
// on the window's owner thread, like the window's pixels.
#pragma once

#include "platform/WinTypes.h"

using HGDIOBJ = uint32_t;
using HDC = HGDIOBJ;
using HBITMAP = HGDIOBJ;

// GetDeviceCaps indexes.
inline constexpr int BITSPIXEL = 12;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;

// Raster operation of BitBlt: the only one there is here.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Graphics and background modes; stored, not interpreted.
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Colour depth of every screen and window here.
inline constexpr int GDI_SCREEN_BITS = 32;

// 0 when hWnd is neither 0 nor a window.
HDC GetDC(HWND hWnd);
// Shows what was drawn through the DC, then frees it. 0 for a DC that is
// not a window DC of that window.
int ReleaseDC(HWND hWnd, HDC hdc);
// A memory DC; hdc may be 0 or any DC (the depth is always the screen's).
HDC CreateCompatibleDC(HDC hdc);
// Frees a memory DC; its bitmap is deselected, not deleted.
BOOL DeleteDC(HDC hdc);
// BITSPIXEL: the screen's depth for window DCs, the selected bitmap's for
// memory DCs. HORZRES, VERTRES: the drawing area's size. 0 otherwise.
int GetDeviceCaps(HDC hdc, int nIndex);

// A zero-filled bitmap of the screen's depth; 0 for a size below 1.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
// A bitmap of nBitsPerPixel (16, 24 or 32; one plane) filled from pBits
// (rows as described above) or with zeros when null; 0 otherwise.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitsPerPixel, const void* pBits);
// Bytes per row of a bitmap of that width and depth.
int GetBitmapStride(int nWidth, int nBitsPerPixel);

// A device-independent bitmap whose pixels the program reaches directly.
struct BITMAPINFOHEADER {
  DWORD biSize;  // sizeof(BITMAPINFOHEADER)
  LONG biWidth;
  LONG biHeight;  // negative: rows top down; positive: bottom up
  WORD biPlanes;  // 1
  WORD biBitCount;  // 16, 24 or 32
  DWORD biCompression;  // BI_RGB
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  DWORD bmiColors[1];  // unused: no palettes here
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

// A zero-filled DIB section (BI_RGB, one plane, 16, 24 or 32 bits, rows
// padded to 4 bytes, as the header orders them); *ppBits receives its
// pixels, valid until the bitmap is deleted. hSection must be null.
// 0 (and *ppBits null) for anything else.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pInfo, UINT nUsage, void** ppBits, HANDLE hSection,
                         DWORD dwOffset);
// Copies up to nBytes into the bitmap, rows as laid out above; answers the
// bytes copied (0 for an unknown bitmap).
LONG SetBitmapBits(HBITMAP hBitmap, DWORD nBytes, const void* pBits);
LONG GetBitmapBits(HBITMAP hBitmap, LONG nBytes, void* pBits);
// Width, height and depth of a bitmap; FALSE for an unknown one.
BOOL GetBitmapSize(HBITMAP hBitmap, int* pWidth, int* pHeight, int* pBitsPerPixel);

// Selects a bitmap into a memory DC and answers the one it replaces; 0
// (nothing changed) when either is unknown or the bitmap is selected into
// another DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
// Deletes a bitmap (FALSE while it is selected into a DC) or a memory DC.
// The stock bitmap is never deleted (TRUE).
BOOL DeleteObject(HGDIOBJ hObject);
// Both answer the previous mode; 0 for an unknown DC.
int SetGraphicsMode(HDC hdc, int nMode);
int SetBkMode(HDC hdc, int nMode);

// Copies nWidth x nHeight pixels from (xSrc, ySrc) of the source DC's
// bitmap to (x, y) of the target, converting the depth, clipped to both.
// SRCCOPY only; a window DC can only be a target.
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, DWORD dwRop);

namespace platform {

// The packing of a 32-bit pixel 0xAARRGGBB for a 16-bit (5-6-5) bitmap:
// the top bits of each channel.
inline WORD PackPixel565(DWORD p) {
  return static_cast<WORD>((((p >> 16) & 0xF8) << 8) | (((p >> 8) & 0xFC) << 3) | ((p & 0xF8) >> 3));
}
// Back to 0xFFRRGGBB, each channel's top bits repeated into its low bits.
inline DWORD UnpackPixel565(WORD w) {
  const DWORD r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, b = w & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

}  // namespace platform
