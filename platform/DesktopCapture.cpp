/*
 * Reads the screen or one of our windows into a bottom-up bitmap. The X11 route opens a connection
 * of its own, fetches the root window in one request and converts it; an image that cannot be had
 * or converted sends the caller on to the window's buffer. Both routes clear the result first,
 * size it through one helper and turn the rows over, because their sources run top down.
 */
#include "platform/DesktopCapture.h"

#include "platform/Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A row of a DIB: 4-byte aligned.
int32_t DibStride(int32_t nWidth, int32_t nBitsPerPixel) { return (nWidth * nBitsPerPixel + 31) / 32 * 4; }

// The pixels start at zero, so the pad bytes of a row are defined too. A row of 3 pixels at 16
// bits is (48 + 31) / 32 * 4 = 8 bytes: 6 of pixels, 2 of padding.
void Allocate(DESKTOP_BITS* pBits, int32_t nWidth, int32_t nHeight, int32_t nBitsPerPixel) {
  pBits->nWidth = nWidth;
  pBits->nHeight = nHeight;
  pBits->nBitsPerPixel = nBitsPerPixel;
  pBits->nStride = DibStride(nWidth, nBitsPerPixel);
  pBits->bits.assign(static_cast<size_t>(pBits->nStride) * nHeight, 0);
}

// The default handler ends the process on any error; a failed read is only
// a screenshot that is not taken.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct DISPLAY_CLOSER {
  void operator()(Display* pDisplay) const { XCloseDisplay(pDisplay); }
};
struct IMAGE_DESTROYER {
  void operator()(XImage* pImage) const { XDestroyImage(pImage); }
};

// A pixel of a 16- or 32-bit image in the image's byte order.
uint32_t PixelAt(const XImage& image, int32_t x, int32_t y) {
  // Rows are stepped by bytes_per_line, not by the width, because an XImage row may carry padding.
  const auto* p = reinterpret_cast<const uint8_t*>(image.data) + static_cast<size_t>(y) * image.bytes_per_line +
                  static_cast<size_t>(x) * (image.bits_per_pixel / 8);
  if (image.bits_per_pixel == 16) {
    return image.byte_order == LSBFirst ? p[0] | p[1] << 8 : p[1] | p[0] << 8;
  }
  // The byte that lands on top is widened to unsigned first; as an int, a value of 128 or more
  // would be shifted into the sign bit.
  return image.byte_order == LSBFirst ? p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24
                                      : p[3] | p[2] << 8 | p[1] << 16 | static_cast<uint32_t>(p[0]) << 24;
}

bool Masks(const XImage& image, unsigned long nRed, unsigned long nGreen, unsigned long nBlue) {
  return image.red_mask == nRed && image.green_mask == nGreen && image.blue_mask == nBlue;
}

bool ConvertImage(const XImage& image, DESKTOP_BITS* pBits) {
  const int32_t nWidth = image.width;
  const int32_t nHeight = image.height;
  if (image.bits_per_pixel == 32 && Masks(image, 0xFF0000, 0xFF00, 0xFF)) {
    Allocate(pBits, nWidth, nHeight, 32);
    for (int32_t y = 0; y < nHeight; ++y) {
      // With a height of 3, image row 0 goes to bitmap row 2 and image row 2 to bitmap row 0.
      uint8_t* pRow = pBits->bits.data() + static_cast<size_t>(nHeight - 1 - y) * pBits->nStride;
      for (int32_t x = 0; x < nWidth; ++x) {
        // The byte above red has no defined content in such an image, so it is stored as zero.
        const uint32_t nPixel = PixelAt(image, x, y) & 0xFFFFFF;
        std::memcpy(pRow + 4 * static_cast<size_t>(x), &nPixel, 4);
      }
    }
    return true;
  }
  const bool b565 = Masks(image, 0xF800, 0x7E0, 0x1F);
  if (image.bits_per_pixel == 16 && (b565 || Masks(image, 0x7C00, 0x3E0, 0x1F))) {
    Allocate(pBits, nWidth, nHeight, 16);
    for (int32_t y = 0; y < nHeight; ++y) {
      uint8_t* pRow = pBits->bits.data() + static_cast<size_t>(nHeight - 1 - y) * pBits->nStride;
      for (int32_t x = 0; x < nWidth; ++x) {
        const uint32_t nPixel = PixelAt(image, x, y);
        // The shift moves red and green down one bit and the masks cut off what crosses a channel
        // border: full green 0x7E0 becomes 0x3F0, then 0x3E0. Blue stays in place, and 5-5-5
        // pixels pass unchanged.
        const auto n555 =
            static_cast<uint16_t>(b565 ? (nPixel >> 1 & 0x7C00) | (nPixel >> 1 & 0x3E0) | (nPixel & 0x1F) : nPixel);
        std::memcpy(pRow + 2 * static_cast<size_t>(x), &n555, 2);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

namespace platform {

BOOL CaptureX11Screen(const char* pszDisplay, DESKTOP_BITS* pBits) {
  *pBits = DESKTOP_BITS{};
  const std::unique_ptr<Display, DISPLAY_CLOSER> pDisplay(XOpenDisplay(pszDisplay));
  if (pDisplay == nullptr) return FALSE;
  const int nScreen = DefaultScreen(pDisplay.get());
  // The handler is process-wide, so it is replaced just for the read. XGetImage waits for the
  // server's reply, so its error arrives before the old handler returns.
  const auto pfnPrevious = XSetErrorHandler(IgnoreXError);
  const std::unique_ptr<XImage, IMAGE_DESTROYER> pImage(
      XGetImage(pDisplay.get(), RootWindow(pDisplay.get(), nScreen), 0, 0,
                static_cast<unsigned>(DisplayWidth(pDisplay.get(), nScreen)),
                static_cast<unsigned>(DisplayHeight(pDisplay.get(), nScreen)), AllPlanes, ZPixmap));
  XSetErrorHandler(pfnPrevious);
  if (pImage == nullptr || !ConvertImage(*pImage, pBits)) {
    *pBits = DESKTOP_BITS{};
    return FALSE;
  }
  return TRUE;
}

BOOL CaptureWindowBits(HWND hWnd, DESKTOP_BITS* pBits) {
  *pBits = DESKTOP_BITS{};
  WINDOW_PIXELS pixels{};
  // Sizes below 1 are refused here because Allocate multiplies them without a check.
  if (!GetWindowPixels(hWnd, &pixels) || pixels.nWidth <= 0 || pixels.nHeight <= 0) return FALSE;
  Allocate(pBits, pixels.nWidth, pixels.nHeight, 32);
  const size_t nRowBytes = 4 * static_cast<size_t>(pixels.nWidth);
  for (int32_t y = 0; y < pixels.nHeight; ++y) {
    // The window's rows follow each other without padding, and at 32 bits the bitmap's rows have
    // none either, so whole rows are copied.
    std::memcpy(pBits->bits.data() + static_cast<size_t>(pixels.nHeight - 1 - y) * pBits->nStride,
                pixels.pBits + static_cast<size_t>(y) * pixels.nWidth, nRowBytes);
  }
  return TRUE;
}

BOOL CaptureDesktop(HWND hOwnWindow, DESKTOP_BITS* pBits) {
  const char* pszDisplay = std::getenv("DISPLAY");
  // An unset or empty DISPLAY counts as no X11 screen. A failed capture leaves the result empty,
  // and the window route starts afresh.
  if (pszDisplay != nullptr && *pszDisplay != '\0' && CaptureX11Screen(pszDisplay, pBits)) return TRUE;
  return CaptureWindowBits(hOwnWindow, pBits);
}

}  // namespace platform
