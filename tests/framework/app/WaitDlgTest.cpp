/*
 * Checks the background of the wait box for different skin files. Each case writes a skin.ini,
 * lets CornerPixel build a new owner window and box from it, and compares one pixel of the frame
 * that reached the headless backend. A usable bitmap gives its own colour; a missing file, a file
 * of another format or no entry gives the button face. The fake clock and the backend are
 * installed for the length of each test.
 */
#include "framework/app/WaitDlg.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A 24-bit BMP of one colour.
std::string SolidBmp(int32_t nWidth, int32_t nHeight, BYTE r, BYTE g, BYTE b) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  const int32_t nRow = (nWidth * 3 + 3) / 4 * 4;
  std::string bytes(54 + static_cast<size_t>(nRow) * nHeight, '\0');
  // Copies the low nSize bytes of n, which gives the little-endian fields of the format on a
  // little-endian machine.
  auto put = [&](size_t nOffset, uint32_t n, size_t nSize) { std::memcpy(&bytes[nOffset], &n, nSize); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<uint32_t>(bytes.size()), 4);
  // The pixels start after the 14-byte file header and the 40-byte info header, hence 54.
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(nWidth), 4);
  put(22, static_cast<uint32_t>(nHeight), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int32_t y = 0; y < nHeight; ++y) {
    for (int32_t x = 0; x < nWidth; ++x) {
      char* p = &bytes[54 + static_cast<size_t>(y) * nRow + x * 3];
      // 24-bit pixels are stored blue first.
      p[0] = static_cast<char>(b);
      p[1] = static_cast<char>(g);
      p[2] = static_cast<char>(r);
    }
  }
  return bytes;
}

class WaitDlgTest : public ::testing::Test {
 protected:
  // The box's top-left pixel after it showed a text, 0 when nothing showed.
  DWORD CornerPixel(const std::string& strSkinIni) {
    CWnd owner;
    const RECT rect{0, 0, 10, 10};
    if (!owner.CreateEx(0, AfxRegisterWndClass(0), "", 0, rect, nullptr, 0)) return 0;
    // Declared after the owner, so it is destroyed before the window it belongs to.
    CWaitDlg box;
    if (!box.Create(&owner, strSkinIni)) return 0;
    box.ShowText("请稍候", 0);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // Runs after the paint messages have been dispatched, so that the frame read next contains the
    // drawn box.
    platform::ServiceWindowBackend();
    CHeadlessWindowBackend::NATIVE_STATE state;
    if (!m_backend.GetNative(box.GetSafeHwnd(), &state) || state.frame.empty()) return 0;
    // Drops the top byte, so just the colour is compared.
    return state.frame[0] & 0xFFFFFFu;
  }

  TempFolder m_folder;
  // The order of these members matters: they are destroyed in reverse, so each scoped guard goes
  // before the clock or backend it refers to.
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scopedClock{m_clock};
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend{m_backend};
};

TEST_F(WaitDlgTest, SkinBitmapCoversTheBoxAndAnythingElseLeavesTheButtonFace) {
  m_folder.Write("bk.bmp", SolidBmp(20, 5, 0x12, 0x34, 0x56));
  m_folder.Write("notbmp.bmp", "GIF89a");
  struct CASE {
    const char* pszIni;
    DWORD dwExpected;
  };
  const CASE cases[] = {
      {"[BitmapResource]\r\nCommDlgBK=bk.bmp\r\n", 0x123456},
      {"[BitmapResource]\r\nCommDlgBK=missing.bmp\r\n", 0xF0F0F0},
      {"[BitmapResource]\r\nCommDlgBK=notbmp.bmp\r\n", 0xF0F0F0},
      {"[CommColors]\r\nWaitBarfg=1 2 3\r\n", 0xF0F0F0},
  };
  for (const CASE& c : cases) {
    // Every case overwrites the same skin.ini, and the box made in the call is new, so nothing
    // carries over from the case before.
    EXPECT_EQ(CornerPixel(m_folder.Write("skin.ini", c.pszIni)), c.dwExpected) << c.pszIni;
  }
}

}  // namespace
