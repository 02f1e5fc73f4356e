// The engine window on a real display, an Xvfb of each test's own so that
// no other test's windows take its clicks or its clipboard: the engine
// check program's scene, drawn from the generated skin through SDL2, read
// back as the screen shows it and compared with the skin's own pixels, and
// answering the pointer.
#include <gtest/gtest.h>  // before Xlib, whose macros break it

#include "engine/core/LumoraWnd.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/CheckBox.h"
#include "engine/controls/ControlFactory.h"
#include "engine/controls/CountdownObject.h"
#include "engine/controls/EditBoxObject.h"
#include "engine/controls/PictureObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/ResourceModule.h"
#include "engine/render/StandardModuleFactory.h"
#include "platform/Clock.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "platform/WindowInput.h"
#include "tools/enginecheck/CheckPanel.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"
#include "tools/enginecheck/CheckWnd.h"

#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

// SDL and Xlib keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXcursor\nleak:libXi\n";
}

namespace {

constexpr int WIDTH = CHECK_TABLE_WIDTH;
constexpr int HEIGHT = CHECK_TABLE_HEIGHT;
constexpr int CX = WIDTH / 2;
constexpr int CY = HEIGHT / 2;

class LumoraWndSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_display.Start(1024, 768, 24)) << "Xvfb did not start";
    m_pDisplayVariable = std::make_unique<CScopedDisplayVariable>(m_display.Name().c_str());
    if (!m_sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
    m_pScoped = std::make_unique<platform::ScopedWindowBackend>(m_sdl);
    std::string error;
    auto pResources = std::make_unique<ResourceModule>();
    ASSERT_TRUE(LoadCheckSkin(pResources.get(), KV_SKIN_DIR, &error)) << error;
    m_pWnd = std::make_unique<CCheckWnd>(m_modules);
    ASSERT_TRUE(m_pWnd->Create("engine check", WS_POPUP, 0, RECT{0, 0, WIDTH, HEIGHT}, nullptr));
    m_pScene = new CCheckScene();
    ASSERT_NE(m_pWnd->InitEngine(m_pScene, std::move(pResources)), 0u);
    m_pWnd->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_pWnd.reset();
    // The check window posts WM_QUIT as it goes: left in the queue, it
    // would end the next test's first pump at once.
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    }
    m_pScoped.reset();
    m_sdl.Close();
  }

  // Runs the window's messages (the engine ticks on its real 5 ms timer)
  // until the condition holds or nMs have passed on the clock.
  bool PumpUntil(const std::function<bool()>& done, DWORD nMs = 10000) {
    const DWORD dwStart = GetTickCount();
    MSG msg{};
    while (!done()) {
      if (GetTickCount() - dwStart > nMs) return false;
      if (GetMessage(&msg, 0, 0, 0) <= 0) return false;
      DispatchMessage(&msg);
    }
    return true;
  }
  // What the screen shows of the client area, as 0x00RRGGBB.
  bool Read() {
    int32_t w = 0;
    int32_t h = 0;
    return m_sdl.ReadPresentedPixels(m_pWnd->GetSafeHwnd(), &m_pixels, &w, &h) && w == WIDTH && h == HEIGHT;
  }
  DWORD At(int x, int y) const { return m_pixels[size_t(y) * WIDTH + x] & 0xFFFFFF; }
  // Alpha-blended pixels may come out one step darker per channel.
  static bool Near(DWORD a, DWORD b) {
    for (int nShift = 0; nShift < 24; nShift += 8) {
      if (std::abs(int((a >> nShift) & 0xFF) - int((b >> nShift) & 0xFF)) > 2) return false;
    }
    return true;
  }
  // The first column in row y, from the left, that shows the colour.
  int FirstColumnOf(int y, DWORD dwColour) const {
    for (int x = 0; x < WIDTH; ++x) {
      if (Near(At(x, y), dwColour)) return x;
    }
    return -1;
  }
  bool Shows(int x, int y, DWORD dwColour) { return Read() && Near(At(x, y), dwColour); }
  // The colour of pixel (x, y) of a skin image's frame, as 0x00RRGGBB.
  DWORD SkinPixel(const char* pszName, int nFrame, int x, int y) {
    IMAGE_INFO info{};
    m_pScene->GetImageInfo(&info, pszName, nFrame);
    const IMAGE_DATA* pImage = info.pImage;
    if (pImage == nullptr || x < 0 || y < 0 || x >= pImage->wWidth || y >= pImage->wHeight) return 0xFF000000;
    DWORD dwPixel = 0;
    std::memcpy(&dwPixel, pImage->pPixels + ((size_t(nFrame) * pImage->wHeight + y) * pImage->wWidth + x) * 4, 4);
    return dwPixel & 0xFFFFFF;
  }
  // Whether the screen at (sx, sy) shows pixel (ix, iy) of the image or one
  // next to it: a picture's centre may fall half a pixel off the grid.
  bool ShowsSkin(int sx, int sy, const char* pszName, int nFrame, int ix, int iy) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (Near(At(sx, sy), SkinPixel(pszName, nFrame, ix + dx, iy + dy))) return true;
      }
    }
    return false;
  }
  // A left click at (x, y), each half right after a move to the point: a
  // press goes to the object under the last move, and other tests' windows
  // on the same display may move the real pointer in between.
  void Click(int x, int y) {
    const HWND hWnd = m_pWnd->GetSafeHwnd();
    for (BOOL bDown : {TRUE, FALSE}) {
      CWindowInput::MouseMove(hWnd, x, y);
      CWindowInput::MouseButton(hWnd, CWindowInput::BUTTON_LEFT, bDown, x, y);
    }
  }
  // The colour most of a frame's pixels have (a card back's field).
  DWORD MainColour(const char* pszName) {
    IMAGE_INFO info{};
    m_pScene->GetImageInfo(&info, pszName, 0);
    std::map<DWORD, int> counts;
    for (int y = 0; info.pImage != nullptr && y < info.pImage->wHeight; ++y) {
      for (int x = 0; x < info.pImage->wWidth; ++x) ++counts[SkinPixel(pszName, 0, x, y)];
    }
    DWORD dwBest = 0;
    for (const auto& [dwColour, n] : counts) dwBest = n > counts[dwBest] ? dwColour : dwBest;
    return dwBest;
  }

  TempFolder m_folder;
  CVirtualDisplay m_display;  // goes after SDL has let go of it
  std::unique_ptr<CScopedDisplayVariable> m_pDisplayVariable;
  CSdlWindowBackend m_sdl;
  std::unique_ptr<platform::ScopedWindowBackend> m_pScoped;
  CControlFactory m_controls;
  CStandardModuleFactory m_modules{&m_controls};
  std::unique_ptr<CCheckWnd> m_pWnd;
  CCheckScene* m_pScene = nullptr;  // the object module's
  std::vector<DWORD> m_pixels;
};

TEST_F(LumoraWndSdlTest, TheCheckSceneReachesTheScreenAndAnswersThePointer) {
  // Screen points and the skin pixels they show. The table (800 x 560) is
  // stretched over the view; cards are 71 x 96 and centred on their places.
  const auto TableY = [](int y) { return y * 560 / HEIGHT; };
  const DWORD dwBackField = MainColour(CHECK_IMAGE_CARD_BACK);
  const int nBackLeft = CX - 220 - 35, nFaceLeft = CX - 120 - 35, nCardTop = CY - 80 - 48;
  // The still back card's field shows once the first frame is presented.
  ASSERT_TRUE(PumpUntil([&] { return Read() && FirstColumnOf(CY - 80, dwBackField) >= nBackLeft; }))
      << "the scene never showed";
  std::string error;
  EXPECT_TRUE(m_pWnd->SaveScreenshot("LumoraWndSdlTest.png", &error)) << error;

  EXPECT_TRUE(ShowsSkin(60, CY, CHECK_IMAGE_TABLE, 0, 60, TableY(CY))) << "the table's cloth";
  EXPECT_TRUE(ShowsSkin(6, CY, CHECK_IMAGE_TABLE, 0, 6, TableY(CY))) << "the table's rim";
  EXPECT_TRUE(ShowsSkin(nBackLeft, nCardTop, CHECK_IMAGE_TABLE, 0, nBackLeft, TableY(nCardTop)))
      << "the card back's clear corner shows the table";
  EXPECT_TRUE(ShowsSkin(nFaceLeft + 41, nCardTop + 21, CHECK_IMAGE_CARD_FACE, 0, 41, 21)) << "the face card's pip";
  EXPECT_TRUE(ShowsSkin(nFaceLeft + 35, nCardTop + 48, CHECK_IMAGE_CARD_FACE, 0, 35, 48)) << "the face card's white";
  // The start button (80 x 34) near its top left corner, clear of the caption.
  const int nButtonX = CX - 40 + 8, nButtonY = HEIGHT - 60 - 17 + 8;
  EXPECT_TRUE(ShowsSkin(nButtonX, nButtonY, CHECK_IMAGE_BUTTON, CHECK_BUTTON_NORMAL, 8, 8));
  int nFace = 0;
  for (int y = CY - 190 - 24; y < CY - 190 + 24; ++y) {
    for (int x = CX - 24; x < CX + 24; ++x) {
      const DWORD c = At(x, y);
      nFace += (c >> 16) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 150 ? 1 : 0;
    }
  }
  EXPECT_GT(nFace, 400) << "the chat face";

  // The caption board's marked-up text: a large gold word, a red one and
  // small white text after it, all standing on one line bottom.
  const int nBoardLeft = CX + CHECK_CAPTION_DX - CHECK_CAPTION_WIDTH / 2;
  const int nBoardTop = HEIGHT - CHECK_CAPTION_FROM_BOTTOM - CHECK_CAPTION_HEIGHT / 2;
  struct INK {
    int nCount = 0;
    int nLeft = WIDTH, nRight = -1, nTop = HEIGHT, nBottom = -1;
    void Add(int x, int y) {
      ++nCount;
      nLeft = std::min(nLeft, x);
      nRight = std::max(nRight, x);
      nTop = std::min(nTop, y);
      nBottom = std::max(nBottom, y);
    }
  };
  INK gold;
  INK red;
  for (int y = nBoardTop; y < nBoardTop + CHECK_CAPTION_HEIGHT; ++y) {
    for (int x = nBoardLeft; x < nBoardLeft + CHECK_CAPTION_WIDTH; ++x) {
      if (Near(At(x, y), CHECK_CAPTION_GOLD)) gold.Add(x, y);
      // Thin strokes are rarely fully covered: red is more red than green.
      const int r = int(At(x, y) >> 16), g = int(At(x, y) >> 8 & 0xFF);
      if (r > 0x80 && g < r - 40) red.Add(x, y);
    }
  }
  // The white text after the red word: light in red and blue alike (the
  // table's gilt line is not), whatever its coverage.
  INK small;
  for (int y = nBoardTop; y < nBoardTop + CHECK_CAPTION_HEIGHT; ++y) {
    for (int x = red.nRight + 1; x < nBoardLeft + CHECK_CAPTION_WIDTH; ++x) {
      if ((At(x, y) >> 16) > 0x80 && (At(x, y) & 0xFF) > 0x80) small.Add(x, y);
    }
  }
  EXPECT_GT(gold.nCount, 100) << "the gold word";
  EXPECT_GT(red.nCount, 50) << "the red word";
  EXPECT_GT(small.nCount, 50) << "the small white text";
  EXPECT_LT(gold.nRight, red.nLeft);
  EXPECT_GT(gold.nBottom - gold.nTop, small.nBottom - small.nTop + 8) << "28 pixels against 14";
  EXPECT_LE(std::abs(gold.nBottom - small.nBottom), 4) << "bottoms aligned";
  EXPECT_LE(std::abs(red.nBottom - small.nBottom), 4) << "bottoms aligned";
  EXPECT_TRUE(ShowsSkin(nBoardLeft + 2, nBoardTop + 2, CHECK_IMAGE_TABLE, 0, nBoardLeft + 2, TableY(nBoardTop + 2)))
      << "the board is transparent around its text";

  // What the X server shows in the window agrees. Another test's window
  // may lie over ours for a moment (the tests run side by side on one
  // display), so the server is asked again until it shows ours.
  SDL_Window* pWindow = m_sdl.GetSdlWindow(m_pWnd->GetSafeHwnd());
  if (pWindow != nullptr && std::string(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(pWindow, &info), SDL_TRUE);
    const auto ServerAgrees = [&] {
      XSync(info.info.x11.display, 0);
      XImage* pImage = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
      if (pImage == nullptr || !Read()) return false;
      const bool bAgrees = (XGetPixel(pImage, 60, CY) & 0xFFFFFF) == At(60, CY) &&
                           (XGetPixel(pImage, CX - 220, CY - 80) & 0xFFFFFF) == At(CX - 220, CY - 80);
      XDestroyImage(pImage);
      return bAgrees;
    };
    EXPECT_TRUE(PumpUntil(ServerAgrees)) << "the X server shows other pixels than SDL presented";
  }

  // The sliding card moves along its row; the fading card changes.
  const int nSlideRow = CY + 40;
  const int nSlideAt = FirstColumnOf(nSlideRow, dwBackField);
  const DWORD dwFader = At(CX + 120, CY - 80);
  ASSERT_GE(nSlideAt, 0) << "no sliding card in its row";
  EXPECT_TRUE(PumpUntil([&] { return Read() && FirstColumnOf(nSlideRow, dwBackField) != nSlideAt; }));
  EXPECT_TRUE(PumpUntil([&] { return Read() && At(CX + 120, CY - 80) != dwFader; }));

  // The pointer over the button lights it; a click deals a card, which
  // flies to the first place of the dealt row.
  const HWND hWnd = m_pWnd->GetSafeHwnd();
  CWindowInput::MouseMove(hWnd, nButtonX, nButtonY);
  EXPECT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(nButtonX, nButtonY, CHECK_IMAGE_BUTTON, CHECK_BUTTON_HOVER, 8, 8); }))
      << "the button did not light up";
  // Each press and release comes right after a move to its point: a press
  // goes to the object under the last move, and other tests' windows on the
  // same display may move the real pointer in between.
  CWindowInput::MouseMove(hWnd, nButtonX, nButtonY);
  CWindowInput::MouseButton(hWnd, CWindowInput::BUTTON_LEFT, TRUE, nButtonX, nButtonY);
  EXPECT_TRUE(
      PumpUntil([&] { return Read() && ShowsSkin(nButtonX, nButtonY, CHECK_IMAGE_BUTTON, CHECK_BUTTON_PRESSED, 8, 8); }));
  CWindowInput::MouseMove(hWnd, nButtonX, nButtonY);
  CWindowInput::MouseButton(hWnd, CWindowInput::BUTTON_LEFT, FALSE, nButtonX, nButtonY);
  EXPECT_TRUE(PumpUntil([&] { return m_pScene->GetDealtCount() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(CX - 230 - 35 + 41, CY + 150 - 48 + 21, CHECK_IMAGE_CARD_FACE, 0, 41, 21); }))
      << "the dealt card never arrived";
  EXPECT_TRUE(m_pWnd->SaveScreenshot("LumoraWndSdlTestDealt.png", &error)) << error;
  // Every image the scene asked for was in the skin: the engine logs a
  // name it cannot find.
  const std::string log = m_folder.Read("GameRun.log");
  EXPECT_NE(log.find("GameCore Start"), std::string::npos) << "no run log in the program's folder";
  EXPECT_EQ(log.find("does not exists"), std::string::npos) << log;
}

// The sliding card turns at the end of its run and comes back; the start
// button's light goes out when the pointer leaves it, on the screen too.
TEST_F(LumoraWndSdlTest, TheSlidingCardComesBackAndTheButtonLightGoesOutWhenThePointerLeaves) {
  CPictureObject* pSlider = m_pScene->GetSlider();
  ASSERT_NE(pSlider, nullptr);
  // Its run: from 220 left of the centre to 220 right of it, and back.
  EXPECT_TRUE(PumpUntil([&] { return pSlider->GetX() >= CX + 219; }, 30000)) << "the card never reached the right end";
  EXPECT_TRUE(PumpUntil([&] { return pSlider->GetX() <= CX + 150; }, 30000)) << "the card never came back";

  const HWND hWnd = m_pWnd->GetSafeHwnd();
  const int nButtonX = CX - 40 + 8, nButtonY = HEIGHT - 60 - 17 + 8;
  CPictureObject* pButton = m_pScene->GetButton();
  CWindowInput::MouseMove(hWnd, nButtonX, nButtonY);
  EXPECT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(nButtonX, nButtonY, CHECK_IMAGE_BUTTON, CHECK_BUTTON_HOVER, 8, 8); }))
      << "the button did not light up";
  // Left above the button, over the table only.
  CWindowInput::MouseMove(hWnd, nButtonX, nButtonY - 60);
  EXPECT_TRUE(PumpUntil([&] { return pButton->GetCurrentFrame() == CHECK_BUTTON_NORMAL; })) << "the light stayed on";
  EXPECT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(nButtonX, nButtonY, CHECK_IMAGE_BUTTON, CHECK_BUTTON_NORMAL, 8, 8); }))
      << "the screen still shows the light";
}

// The chat box fills with marked-up lines and scrolls to its end; the wheel
// scrolls it back; the input line takes text typed through SDL's own text
// events, copies a selection to the desktop's clipboard with Ctrl+C and
// sends its line into the chat box with Enter.
TEST_F(LumoraWndSdlTest, TheChatBoxScrollsAndTheInputLineTypesCopiesAndSends) {
  CTextBoxObject* pChat = m_pScene->GetChatBox();
  CEditBoxObject* pInput = m_pScene->GetInputLine();
  ASSERT_NE(pChat, nullptr);
  ASSERT_NE(pInput, nullptr);
  SDL_Window* pWindow = m_sdl.GetSdlWindow(m_pWnd->GetSafeHwnd());
  ASSERT_NE(pWindow, nullptr);
  const Uint32 nWindowId = SDL_GetWindowID(pWindow);
  const RECT rcChat = pChat->GetTextAreaRect();
  const RECT rcInput = pInput->GetTextAreaRect();
  // Pixels of a colour (0x00RRGGBB) inside a rectangle of the screen.
  const auto Count = [&](const RECT& rc, const std::function<bool(DWORD)>& is) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) n += is(At(x, y)) ? 1 : 0;
    }
    return n;
  };
  const auto Dark = [](DWORD c) { return (c & 0xFF) < 0x60 && (c >> 16) < 0x60 && (c >> 8 & 0xFF) < 0x60; };
  const auto Back = [](DWORD c) { return Near(c, 0xFFF8F0); };  // the chat box's background
  const auto Blue = [](DWORD c) { return (c & 0xFF) > 0xA0 && (c >> 16) < 0x60; };
  ASSERT_TRUE(PumpUntil([&] { return Read() && Count(rcChat, Back) > 2000 && Count(rcChat, Dark) > 200; }))
      << "the chat box never showed its lines";
  EXPECT_EQ(pChat->GetScrollY(), pChat->GetKeptTop() + pChat->GetContentHeight() - pChat->GetViewHeight())
      << "the last line at the bottom";
  const int nEnd = pChat->GetScrollY();
  std::string error;
  EXPECT_TRUE(m_pWnd->SaveScreenshot("TextBoxSdlTest.png", &error)) << error;

  const auto Push = [&](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); };
  const auto Mouse = [&](Uint32 nType, int x, int y) {
    SDL_Event event{};
    event.type = nType;
    if (nType == SDL_MOUSEMOTION) {
      event.motion.windowID = nWindowId;
      event.motion.x = x;
      event.motion.y = y;
      event.motion.state = 0;
    } else {
      event.button.windowID = nWindowId;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = x;
      event.button.y = y;
    }
    Push(event);
  };
  const auto Key = [&](SDL_Scancode nScan, bool bDown) {
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = nWindowId;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = nScan;
    Push(event);
  };
  const auto Click = [&](int x, int y) {
    Mouse(SDL_MOUSEMOTION, x, y);
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  };

  // Other tests' windows on the same display may take the window's focus
  // for a moment, and the engine's key focus with it: each step clicks
  // first and is tried again when its result did not come.
  const auto Retry = [&](const std::function<void()>& act, const std::function<bool()>& done) {
    for (int nTry = 0; nTry < 3; ++nTry) {
      act();
      if (PumpUntil(done, 3000)) return true;
    }
    return false;
  };

  // The wheel over the focused chat box scrolls it up.
  const int cx = (rcChat.left + rcChat.right) / 2, cy = (rcChat.top + rcChat.bottom) / 2;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = nWindowId;
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  wheel.wheel.mouseX = cx;
  wheel.wheel.mouseY = cy;
  EXPECT_TRUE(Retry(
      [&] {
        Click(cx, cy);
        Push(wheel);
      },
      [&] { return pChat->GetScrollY() < nEnd; }))
      << "the wheel did not scroll the chat box";

  // Typing into the input line through SDL's text events.
  const int ix = rcInput.left + 4, iy = (rcInput.top + rcInput.bottom) / 2;
  const std::string typed = "hello \xC4\xE3\xBA\xC3";  // "hello 你好" in GBK
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = nWindowId;
  std::strncpy(text.text.text, platform::GbkToUtf8(typed).c_str(), sizeof(text.text.text) - 1);
  const auto InputText = [&] {
    char* pszText = pInput->GetText();
    std::string value = pszText != nullptr ? pszText : "";
    FreeEventData(pszText);
    return value;
  };
  ASSERT_TRUE(Retry(
      [&] {
        Click(ix, iy);
        pInput->ClearText();
        Push(text);
      },
      [&] { return InputText() == typed; }))
      << InputText();
  EXPECT_TRUE(pInput->IsCaretShown());

  // Dragged over the whole line and copied with Ctrl+C to the clipboard.
  SDL_SetClipboardText("");
  const auto Clipboard = [] {
    char* pszUtf8 = SDL_GetClipboardText();
    std::string value = pszUtf8 != nullptr ? pszUtf8 : "";
    SDL_free(pszUtf8);
    return value;
  };
  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  drag.motion.windowID = nWindowId;
  drag.motion.state = SDL_BUTTON_LMASK;
  drag.motion.x = rcInput.right - 20;
  drag.motion.y = iy;
  // Ctrl stays down until the engine has handled C, as a hand holds it.
  EXPECT_TRUE(Retry(
      [&] {
        Mouse(SDL_MOUSEMOTION, rcInput.left + 1, iy);
        Mouse(SDL_MOUSEBUTTONDOWN, rcInput.left + 1, iy);
        Push(drag);
        Mouse(SDL_MOUSEBUTTONUP, rcInput.right - 20, iy);
        Key(SDL_SCANCODE_LCTRL, true);
        Key(SDL_SCANCODE_C, true);
        Key(SDL_SCANCODE_C, false);
      },
      [&] { return pInput->HasSelection() && Clipboard() == platform::GbkToUtf8(typed); }))
      << Clipboard();
  Key(SDL_SCANCODE_LCTRL, false);

  // Enter sends the line into the chat box and empties the input line.
  const auto ChatPixels = [&] {
    std::vector<DWORD> pixels;
    for (int y = rcChat.top; y < rcChat.bottom; ++y) {
      for (int x = rcChat.left; x < rcChat.right; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  };
  ASSERT_TRUE(Read());
  const std::vector<DWORD> before = ChatPixels();
  EXPECT_TRUE(Retry(
      [&] {
        Click(rcInput.right - 20, iy);  // the selection goes, the caret to the end
        Key(SDL_SCANCODE_RETURN, true);
        Key(SDL_SCANCODE_RETURN, false);
      },
      [&] { return InputText().empty(); }));
  std::string last;
  for (TEXT_NODE* p = pChat->GetHead(); p != nullptr; p = p->next) {
    if ((p->flags & TN_NEWLINE) != 0) last.clear();
    if ((p->flags & (TN_SINGLE | TN_DOUBLE)) != 0 && (p->flags & TN_NEWLINE) == 0) {
      last.push_back(static_cast<char>(p->code & 0xFF));
      if ((p->flags & TN_DOUBLE) != 0) last.push_back(static_cast<char>(p->code >> 8));
    }
  }
  EXPECT_NE(last.find(typed), std::string::npos) << last;
  EXPECT_TRUE(PumpUntil([&] { return pChat->GetScrollY() > nEnd; })) << "the chat box did not follow its new line";
  // The sent line's blue "[我]" at the bottom left of the chat box, the
  // input line without its selection.
  const RECT rcLastLine{rcChat.left, rcChat.bottom - 16, rcChat.left + 30, rcChat.bottom};
  const auto Selected = [](DWORD c) { return Near(c, 0x81A77C); };
  EXPECT_TRUE(PumpUntil([&] {
    return !pChat->IsRedrawPending() && Read() && ChatPixels() != before && Count(rcLastLine, Blue) > 10 &&
           Count(rcInput, Selected) == 0;
  }))
      << "the screen did not show the sent line";

  EXPECT_TRUE(m_pWnd->SaveScreenshot("TextBoxSdlTestSent.png", &error)) << error;

  // Ctrl+V pastes what the desktop's clipboard holds.
  const std::string pasted = "ok \xD5\xB3\xCC\xF9";  // "ok 粘贴" in GBK
  ASSERT_EQ(SDL_SetClipboardText(platform::GbkToUtf8(pasted).c_str()), 0) << SDL_GetError();
  EXPECT_TRUE(Retry(
      [&] {
        Click(ix, iy);
        Key(SDL_SCANCODE_LCTRL, true);
        Key(SDL_SCANCODE_V, true);
        Key(SDL_SCANCODE_V, false);
      },
      [&] { return InputText() == pasted; }))
      << InputText();
  Key(SDL_SCANCODE_LCTRL, false);
}

// The control panel: a frame panel with its caption, a ticked check box, a
// slider and an empty progress bar between two buttons. "确定" fills the
// bar by a quarter, the check box hides and shows it, a press near the
// slider's right end nearly fills it, and "取消" opens the engine's message
// box, whose "确定" empties it.
TEST_F(LumoraWndSdlTest, TheControlPanelShowsItsControlsAndAClickChangesTheScreen) {
  CCheckPanel* pPanel = m_pScene->GetPanel();
  ASSERT_NE(pPanel, nullptr) << "the skin lacks a control image";
  const POINT ok = pPanel->ClientToScene(CHECK_PANEL_OK);
  const POINT cancel = pPanel->ClientToScene(CHECK_PANEL_CANCEL);
  const POINT box = pPanel->ClientToScene(CHECK_PANEL_CHECK_BOX);
  const POINT bar = pPanel->ClientToScene(CHECK_PANEL_PROGRESS);
  const POINT slider = pPanel->ClientToScene(CHECK_PANEL_SLIDER);
  // A point on the bar's first quarter and one on its last, 5 rows down.
  const int nBarLeft = bar.x - 100, nBarTop = bar.y - 5;
  const auto BarShows = [&](int ix, int nFrame) { return ShowsSkin(nBarLeft + ix, nBarTop + 5, CHECK_IMAGE_PROGRESS, nFrame, ix, 5); };
  ASSERT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(ok.x - 20, ok.y, CHECK_IMAGE_PANEL_OK, 0, 16, 14); }))
      << "the panel never showed";
  EXPECT_TRUE(ShowsSkin(cancel.x - 20, cancel.y, CHECK_IMAGE_PANEL_CANCEL, 0, 16, 14));
  EXPECT_TRUE(ShowsSkin(box.x - 1, box.y + 3, CHECK_IMAGE_CHECK_BOX, 1, 7, 11)) << "the tick";
  EXPECT_TRUE(BarShows(20, 0)) << "an empty bar";
  std::string error;
  EXPECT_TRUE(m_pWnd->SaveScreenshot("CheckPanel.png", &error)) << error;

  Click(ok.x, ok.y);
  EXPECT_TRUE(PumpUntil([&] { return Read() && BarShows(20, 1); })) << "the bar did not fill";
  EXPECT_TRUE(BarShows(180, 0)) << "only a quarter of it";
  EXPECT_TRUE(PumpUntil([&] { return pPanel->GetProgressBar()->GetPos() >= 0.25 - 1e-9; }));
  EXPECT_TRUE(m_pWnd->SaveScreenshot("CheckPanelQuarter.png", &error)) << error;

  Click(box.x, box.y);
  EXPECT_TRUE(PumpUntil([&] { return Read() && ShowsSkin(box.x - 1, box.y + 3, CHECK_IMAGE_CHECK_BOX, 0, 7, 11); }))
      << "the tick stayed";
  EXPECT_TRUE(PumpUntil([&] { return Read() && !BarShows(20, 1); })) << "the bar stayed";
  Click(box.x, box.y);
  EXPECT_TRUE(PumpUntil([&] { return Read() && BarShows(20, 1); })) << "the bar did not come back";

  Click(slider.x + 70, slider.y);
  EXPECT_TRUE(PumpUntil([&] { return Read() && BarShows(180, 1); })) << "the slider did not move the bar";
  EXPECT_GT(pPanel->GetProgressBar()->GetPos(), 0.9);

  // The message box fades in at the view's centre on its green board.
  Click(cancel.x, cancel.y);
  CCountdownObject* pMessage = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    ObjectModule* pObjects = m_pScene->GetScene();
    const int nLast = static_cast<int>(pObjects->GetObjectCount()) + 200;
    for (int nId = nLast; nId > 0 && pMessage == nullptr; --nId) {
      pMessage = dynamic_cast<CCountdownObject*>(pObjects->FindById(nId));
    }
    return pMessage != nullptr;
  })) << "no message box";
  CBoardObject* pBoard = pMessage->GetBoard();
  const int nBoxTop = CY - pBoard->GetBoardHeight() / 2;
  EXPECT_TRUE(PumpUntil([&] { return Read() && Near(At(CX, nBoxTop + 5), 0x008000); })) << "the box's board";
  ASSERT_NE(pMessage->GetFirstButton(), nullptr);
  ASSERT_NE(pMessage->GetValueBoard(), nullptr) << "its countdown";
  EXPECT_TRUE(m_pWnd->SaveScreenshot("CheckPanelMessageBox.png", &error)) << error;
  const int nButtonX = static_cast<int>(pMessage->GetFirstButton()->GetX());
  const int nButtonY = static_cast<int>(pMessage->GetFirstButton()->GetY());
  Click(nButtonX, nButtonY);
  EXPECT_TRUE(PumpUntil([&] { return Read() && BarShows(20, 0); })) << "the box's answer did not empty the bar";
  EXPECT_TRUE(PumpUntil([&] { return Read() && !Near(At(CX, nBoxTop + 5), 0x008000); })) << "the box stayed";
  EXPECT_TRUE(m_pWnd->SaveScreenshot("CheckPanelFull.png", &error)) << error;
}

}  // namespace
