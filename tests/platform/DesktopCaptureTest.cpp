/*
 * Checks desktop captures pixel by pixel against pictures the tests draw themselves. One test
 * paints the root window of a virtual X server and captures it over a second connection; the
 * others cover a display that cannot be opened and the window buffer that is used without an X11
 * desktop. Colours are looked up by position in the bitmap, whose rows run from the bottom of the
 * picture to the top.
 */
#include <gtest/gtest.h>

#include "platform/DesktopCapture.h"
#include "platform/Window.h"
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cstring>

namespace {

// A pixel of the bitmap, x from the left, y from the bottom row.
uint32_t DibPixel(const DESKTOP_BITS& bits, int32_t x, int32_t yFromBottom) {
  const uint8_t* p = bits.bits.data() + static_cast<size_t>(yFromBottom) * bits.nStride + x * bits.nBitsPerPixel / 8;
  // Starts at 0 because a 16-bit pixel fills only the two low bytes.
  uint32_t nPixel = 0;
  std::memcpy(&nPixel, p, static_cast<size_t>(bits.nBitsPerPixel / 8));
  return nPixel;
}

struct SCREEN_CASE {
  int nDepth;
  int32_t nBitsPerPixel;
  // 67 x 4 = 268 needs no padding; 67 x 2 = 134 grows to 136.
  int32_t nStride;  // of the 67 pixels wide screen: rows padded to 4 bytes
  // X pixel values drawn (the screen's own format) and what the bitmap holds.
  uint32_t nBackground, nBackgroundBits;
  uint32_t nTopRow, nTopRowBits;
  // Green alone loses a bit: 0x07E1 has green 63 and blue 1, which become green 31 and blue 1, or
  // 0x03E1.
  uint32_t nCorner, nCornerBits;
};

// 16-bit X screens are 5-6-5; the bitmap is 5-5-5, without green's lowest bit.
const SCREEN_CASE SCREEN_CASES[] = {
    {24, 32, 268, 0x102030, 0x102030, 0xFF8001, 0xFF8001, 0x000000, 0x000000},
    {16, 16, 136, 0xFFFF, 0x7FFF, 0x0841, 0x0421, 0x07E1, 0x03E1},
};

TEST(DesktopCapture, ReadsTheWholeX11ScreenBottomUpInItsDepth) {
  for (const SCREEN_CASE& c : SCREEN_CASES) {
    SCOPED_TRACE(c.nDepth);
    CVirtualDisplay server;
    ASSERT_TRUE(server.Start(67, 45, c.nDepth));
    Display* pDisplay = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(pDisplay, nullptr);
    const Window root = DefaultRootWindow(pDisplay);
    const GC gc = DefaultGC(pDisplay, DefaultScreen(pDisplay));
    XSetForeground(pDisplay, gc, c.nBackground);
    XFillRectangle(pDisplay, root, gc, 0, 0, 67, 45);
    XSetForeground(pDisplay, gc, c.nTopRow);
    XFillRectangle(pDisplay, root, gc, 0, 0, 67, 1);
    XSetForeground(pDisplay, gc, c.nCorner);
    XFillRectangle(pDisplay, root, gc, 0, 0, 1, 1);
    // The capture uses its own connection, so the drawing must have reached the server before it
    // starts.
    XSync(pDisplay, False);

    DESKTOP_BITS bits;
    ASSERT_TRUE(platform::CaptureX11Screen(server.Name().c_str(), &bits));
    // Closed only now: an X server by default resets when its last client leaves, and the drawing
    // could go with it.
    XCloseDisplay(pDisplay);
    EXPECT_EQ(bits.nWidth, 67);
    EXPECT_EQ(bits.nHeight, 45);
    EXPECT_EQ(bits.nBitsPerPixel, c.nBitsPerPixel);
    EXPECT_EQ(bits.nStride, c.nStride);
    ASSERT_EQ(bits.bits.size(), static_cast<size_t>(c.nStride) * 45);
    EXPECT_EQ(DibPixel(bits, 0, 44), c.nCornerBits);
    EXPECT_EQ(DibPixel(bits, 1, 44), c.nTopRowBits);
    EXPECT_EQ(DibPixel(bits, 66, 44), c.nTopRowBits);
    EXPECT_EQ(DibPixel(bits, 0, 43), c.nBackgroundBits);
    EXPECT_EQ(DibPixel(bits, 66, 0), c.nBackgroundBits);
  }
}

TEST(DesktopCapture, FailsWithoutAnX11Display) {
  DESKTOP_BITS bits;
  // A stale width shows that failure clears the result.
  bits.nWidth = 5;
  EXPECT_FALSE(platform::CaptureX11Screen(":2147483", &bits));
  EXPECT_EQ(bits.nWidth, 0);
  EXPECT_TRUE(bits.bits.empty());
}

LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

TEST(DesktopCapture, WithoutAnX11DesktopTakesTheWindowBuffer) {
  WNDCLASS wc{0, PlainProc, 0, "DesktopCaptureTest"};
  RegisterClass(&wc);
  const HWND hWnd = CreateWindowEx(0, "DesktopCaptureTest", "shot", 0, 0, 0, 5, 3, 0, nullptr);
  ASSERT_NE(hWnd, 0u);
  WINDOW_PIXELS pixels{};
  ASSERT_TRUE(platform::GetWindowPixels(hWnd, &pixels));
  for (int32_t y = 0; y < 3; ++y) {
    // Each pixel carries its own position: column 4 of row 2 is 0xFF000204.
    for (int32_t x = 0; x < 5; ++x) pixels.pBits[y * 5 + x] = 0xFF000000u | static_cast<DWORD>(y << 8 | x);
  }

  DESKTOP_BITS bits;
  {
    const CScopedDisplayVariable noDisplay(nullptr);
    // Not an ASSERT: the window and its class must be removed even when the capture fails.
    EXPECT_TRUE(platform::CaptureDesktop(hWnd, &bits));
  }
  DestroyWindow(hWnd);
  UnregisterClass("DesktopCaptureTest");
  EXPECT_EQ(bits.nWidth, 5);
  EXPECT_EQ(bits.nHeight, 3);
  EXPECT_EQ(bits.nBitsPerPixel, 32);
  EXPECT_EQ(bits.nStride, 20);
  EXPECT_EQ(DibPixel(bits, 0, 0), 0xFF000200u);  // the window's bottom row first
  EXPECT_EQ(DibPixel(bits, 4, 2), 0xFF000004u);
  // The window is destroyed by now, so its handle no longer names anything to capture.
  EXPECT_FALSE(platform::CaptureWindowBits(hWnd, &bits));
}

}  // namespace
