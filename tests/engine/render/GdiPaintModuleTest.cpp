/*
 * Drives the paint module on a headless window system and compares pixels at the stages a frame
 * passes through. A batch restores its rectangles from the background surface into the compose
 * buffer, draws its nodes there in list order, and copies the rectangles to the present buffer,
 * marking the window for repaint. The window changes when the messages are pumped and WM_PAINT
 * reaches the module through the global core pointer. A test therefore calls Start, links its
 * images, fills one batch at a time, presents it, and pumps before looking at the window.
 */
#include "engine/render/GdiPaintModule.h"

#include "engine/core/ImageRef.h"
#include "platform/Message.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/WindowBackendHeadless.h"

#include "PaintFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using painttest::Bytes;

// Width and height of the client area, and also the row length by which the fixture indexes the
// compose and present buffers.
constexpr int SIZE = 100;
constexpr DWORD BLUE = 0xFF0000FF;  // 0xAARRGGBB
constexpr DWORD RED = 0xFFFF0000;
constexpr DWORD GREEN = 0xFF00FF00;

// Null outside the span from Start to the fixture's destructor; EngineProc then leaves paints to
// the default processing, which covers messages sent while the window is created or destroyed.
GameCore* g_pCore = nullptr;

// The engine window's paint: the paint module copies its frame, then the
// default processing ends the paint.
LRESULT EngineProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_PAINT && g_pCore) g_pCore->SendModuleMessage(MODULE_ID_PAINT, MM_PAINT_WINDOW, nullptr, 0);
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// A paint module on a screen of another depth.
template <int BITS>
class DepthPaintModule : public GdiPaintModule {
 public:
  // The depth is overwritten after the base Init has run, so that the base cannot replace it, and
  // before Start calls CreateBackBuffer, which makes the screen bitmap in that depth.
  int Init() override {
    const int nResult = GdiPaintModule::Init();
    m_nBitsPerPixel = BITS;
    return nResult;
  }
};

class GdiPaintModuleTest : public painttest::PaintFixture {
 protected:
  // The backend has to be installed before the window calls in the body, so that class and window
  // are created on the headless system.
  GdiPaintModuleTest() : m_scopedBackend(m_backend) {
    WNDCLASS wc{0, EngineProc, 0, "GdiPaintTest"};
    RegisterClass(&wc);
    m_hWnd = CreateWindowEx(0, "GdiPaintTest", "paint", WS_POPUP | WS_VISIBLE, 0, 0, SIZE, SIZE, 0, nullptr);
  }
  // The global pointer is cleared first, so a message sent during the teardown cannot reach a dead
  // core. The core goes while its window still exists, and the window goes before its class,
  // because a class with open windows cannot be unregistered.
  ~GdiPaintModuleTest() override {
    g_pCore = nullptr;
    m_core.reset();
    DestroyWindow(m_hWnd);
    UnregisterClass("GdiPaintTest");
  }

  template <typename PAINT = GdiPaintModule>
  void Start() {
    // The core pointer is set once the modules are loaded, and the first Pump then handles the
    // paint pending from window creation. The state saved last marks where a test's own presents
    // begin.
    LoadModules<PAINT>(m_hWnd);
    g_pCore = m_core.get();
    m_pPaint->CreateBackBuffer(SIZE, SIZE);
    Pump();
    m_backend.GetNative(m_hWnd, &m_native);
  }
  void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // What the screen shows of the window.
  DWORD Shown(int x, int y) {
    // Reads a fresh copy of the native state, so a paint still waiting in the queue is not seen.
    // The alpha byte is forced to 0xFF to let results compare equal to the opaque colour
    // constants.
    CHeadlessWindowBackend::NATIVE_STATE state;
    m_backend.GetNative(m_hWnd, &state);
    return state.frame.at(size_t(y) * size_t(state.nWidth) + size_t(x)) | 0xFF000000u;
  }
  std::vector<RECT> PresentedSinceStart() {
    CHeadlessWindowBackend::NATIVE_STATE state;
    m_backend.GetNative(m_hWnd, &state);
    // Skips the presents already counted when Start saved m_native, which leaves those caused by
    // the test itself.
    return std::vector<RECT>(state.presented.begin() + m_native.presented.size(), state.presented.end());
  }
  // Valid while the back buffer is SIZE wide: the row step is fixed here and not taken from the
  // surface.
  DWORD Composed(int x, int y) const { return m_pPaint->GetComposeBuffer()[y * SIZE + x]; }
  DWORD Presented(int x, int y) const { return m_pPaint->GetPresentBuffer()[y * SIZE + x]; }

  // Batch and rectangle array are heap allocated because PresentDirtyRects takes them over and
  // frees them; the test must not touch the batch afterwards. The tail pointer moves to this
  // batch, so later AddNode calls go to the newest one.
  PAINT_BATCH* NewBatch(std::vector<RECT> rects) {
    PAINT_BATCH* pBatch = new PAINT_BATCH{};
    pBatch->pNodePool = &m_nodePool;
    pBatch->nRectCount = int(rects.size());
    pBatch->pRects = new RECT[rects.size()];
    std::copy(rects.begin(), rects.end(), pBatch->pRects);
    m_ppTail = &pBatch->pFirstNode;
    return pBatch;
  }
  // Appends a node at (x, y) in view coordinates.
  void AddNode(CImageRef* pRef, double x, double y, double w, double h, double dAlpha = 1.0, double dAngle = 0.0) {
    // Value initialisation leaves the flags and the clip rectangle at zero. The position is the
    // object's centre: a 4 x 4 object at (10, 10) covers columns and rows 8 to 11.
    OBJECT_GEOMETRY geometry{};
    geometry.dX = x;
    geometry.dY = y;
    geometry.dWidth = w;
    geometry.dHeight = h;
    geometry.dAlpha = dAlpha;
    geometry.dAngle = dAngle;
    AddNode(pRef, geometry);
  }
  void AddNode(CImageRef* pRef, const OBJECT_GEOMETRY& geometry) {
    // The node comes from the pool named in the batch and stores the pointer to the reference, so
    // the reference must live until the batch is presented. Linking at the tail keeps the order of
    // the calls as the drawing order.
    DRAW_NODE* pNode = new (m_nodePool.Alloc(sizeof(DRAW_NODE))) DRAW_NODE{geometry, pRef, nullptr};
    *m_ppTail = pNode;
    m_ppTail = &pNode->pNext;
  }
  void SetImage(CImageRef* pRef, const char* pszName) {
    const IMAGE_INFO info = m_pPaint->GetImageInfo(pszName, 0);
    // A failed assertion leaves just this helper; the test itself runs on with the reference
    // unlinked.
    ASSERT_NE(info.pImage, nullptr) << pszName;
    pRef->SetImageInfo(&info);
  }

  // The backend is declared before the scope object that refers to it, so it is built earlier and
  // destroyed later.
  CHeadlessWindowBackend m_backend;
  platform::ScopedWindowBackend m_scopedBackend;
  HWND m_hWnd = 0;
  CHeadlessWindowBackend::NATIVE_STATE m_native;
  CMemPool m_nodePool{sizeof(DRAW_NODE), 16};
  // Address of the link that receives the next node: the batch's first-node field at the start,
  // then the pNext of the last node. It is null until NewBatch has run, so AddNode needs a batch
  // first.
  DRAW_NODE** m_ppTail = nullptr;
};

TEST_F(GdiPaintModuleTest, TheBackBufferIsRemadeOnlyForANewSize) {
  Start();
  const RASTER_SURFACE surface = m_pPaint->GetSurface();
  EXPECT_EQ(surface.nWidth, SIZE);
  EXPECT_EQ(surface.nHeight, SIZE);
  EXPECT_EQ(surface.nBytesPerPixel, 4);
  EXPECT_EQ(DWORD(surface.crKey), 0xff00ffu);
  m_pPaint->ClearSurface(0x000000FF);  // 0x00BBGGRR red
  const DWORD* pBits = static_cast<const DWORD*>(surface.pBits);
  EXPECT_EQ(pBits[0], RED);
  EXPECT_EQ(pBits[SIZE * SIZE - 1], RED);

  // Asking for the same size keeps both the memory and its contents, which the red last pixel
  // proves.
  m_pPaint->CreateBackBuffer(SIZE, SIZE);
  EXPECT_EQ(m_pPaint->GetSurface().pBits, pBits);
  EXPECT_EQ(pBits[SIZE * SIZE - 1], RED);

  // Another size gives new, zeroed pixels; index 40 * 30 - 1 is the last of them. The old pBits
  // must not be read from here on.
  m_pPaint->CreateBackBuffer(40, 30);
  const RASTER_SURFACE smaller = m_pPaint->GetSurface();
  EXPECT_EQ(smaller.nWidth, 40);
  EXPECT_EQ(m_pPaint->GetScreenHeight(), 30);
  EXPECT_EQ(static_cast<const DWORD*>(smaller.pBits)[40 * 30 - 1], 0u);
  int nWidth = 0, nHeight = 0, nBits = 0;
  EXPECT_TRUE(GetBitmapSize(m_pPaint->GetScreenBitmap(), &nWidth, &nHeight, &nBits));
  EXPECT_EQ(nWidth, 40);
  EXPECT_EQ(nBits, 32);

  // No client area, no surface; a batch is still taken and freed.
  m_pPaint->CreateBackBuffer(0, 30);
  EXPECT_EQ(m_pPaint->GetSurface().pBits, nullptr);
  EXPECT_EQ(m_pPaint->GetMemoryDC(), 0u);
  m_pPaint->PresentDirtyRects(NewBatch({RECT{0, 0, 10, 10}}));
}

TEST_F(GdiPaintModuleTest, DirtyRectanglesAreClippedToTheSurfaceBeforeTheyArePromotedAndPresented) {
  Start();
  m_pPaint->ClearSurface(0x000000FF);
  // On the 100 x 100 surface the first rectangle becomes 0,0,20,20, the second lies wholly outside
  // and drops out, and the third is cut to 60,70,61,100. Their union is 0,0,61,100.
  m_pPaint->PresentDirtyRects(NewBatch({RECT{-10, -10, 20, 20}, RECT{150, 10, 200, 20}, RECT{60, 70, 61, 200}}));
  RECT rcUpdate{};
  ASSERT_TRUE(GetUpdateRect(m_hWnd, &rcUpdate, FALSE));
  EXPECT_EQ(rcUpdate.left, 0);
  EXPECT_EQ(rcUpdate.bottom, SIZE);
  EXPECT_EQ(Presented(0, 0), RED);
  EXPECT_EQ(Presented(19, 19), RED);
  // Right and bottom edges are exclusive, so column 20 still holds the zero of a new present
  // buffer.
  EXPECT_EQ(Presented(20, 19), 0u);
  EXPECT_EQ(Presented(60, 99), RED);
  EXPECT_EQ(Presented(99, 15), 0u);

  // The window paints the union of the clipped rectangles, once.
  Pump();
  const std::vector<RECT> presented = PresentedSinceStart();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].left, 0);
  EXPECT_EQ(presented[0].top, 0);
  EXPECT_EQ(presented[0].right, 61);
  EXPECT_EQ(presented[0].bottom, SIZE);
  EXPECT_EQ(Shown(10, 10), RED);
  EXPECT_EQ(Shown(60, 80), RED);
  // This point is inside the painted union but in neither rectangle, so the window gets what the
  // present buffer held there, which is not red.
  EXPECT_NE(Shown(40, 10), RED);

  // A batch without rectangles and nodes draws nothing and asks no paint.
  m_pPaint->PresentDirtyRects(NewBatch({}));
  EXPECT_FALSE(GetUpdateRect(m_hWnd, &rcUpdate, FALSE));
}

TEST_F(GdiPaintModuleTest, ABatchIsDrawnInOrderOverTheRestoredBackgroundAndOnlyItsRectanglesPassOn) {
  Start();
  AddFile("red.png", painttest::SolidPng(4, 4, RED));
  AddFile("glass.png", painttest::SolidPng(4, 4, 0x8000FF00));  // half-transparent green
  AddFile("dot.png", painttest::SolidPng(2, 2, GREEN));
  CImageRef red, glass, dot, empty;
  SetImage(&red, "red");
  SetImage(&glass, "glass");
  SetImage(&dot, "dot");
  m_pPaint->ClearSurface(0x00FF0000);  // blue

  PAINT_BATCH* pBatch = NewBatch({RECT{0, 0, SIZE, 50}});
  AddNode(&red, 10, 10, 4, 4);
  // The red object covers columns 8 to 11 and this one 9 to 12. Column 8 is therefore plain red,
  // column 10 a mix with red, and column 12 a mix with the blue background.
  AddNode(&glass, 11, 10, 4, 4);  // over the red one's right half
  AddNode(&dot, 50, 50, 8, 8);  // scaled, half of it below the rectangle
  AddNode(&red, 80, 20, 4, 4, 0.5);  // half opaque
  AddNode(&empty, 30, 30, 4, 4);  // no image: nothing
  m_pPaint->PresentDirtyRects(pBatch);

  EXPECT_EQ(Presented(8, 10), RED);
  EXPECT_EQ(Presented(8, 7), BLUE);
  const DWORD mixed = Presented(10, 10);  // green at alpha 128 over red
  EXPECT_NEAR(int(mixed >> 16 & 0xFF), 127, 2);
  EXPECT_NEAR(int(mixed >> 8 & 0xFF), 128, 2);
  const DWORD overBlue = Presented(12, 10);
  EXPECT_NEAR(int(overBlue >> 8 & 0xFF), 128, 2);
  EXPECT_NEAR(int(overBlue & 0xFF), 127, 2);
  const DWORD faded = Presented(80, 20);
  EXPECT_NEAR(int(faded >> 16 & 0xFF), 128, 4);
  EXPECT_NEAR(int(faded & 0xFF), 127, 4);
  EXPECT_EQ(Presented(30, 30), BLUE);
  // The scaled dot covers 46..53 but only rows above 50 pass on.
  EXPECT_EQ(Presented(46, 46), GREEN);
  EXPECT_EQ(Presented(53, 49), GREEN);
  EXPECT_EQ(Presented(54, 49), BLUE);
  // Drawing is not cut to the dirty rectangle: the dot's lower half reaches the compose buffer,
  // and the copy to the present buffer is what stops at row 50.
  EXPECT_EQ(Composed(50, 53), GREEN);
  EXPECT_EQ(Presented(50, 53), 0u);

  // What the window shows after its paint is the frame.
  Pump();
  EXPECT_EQ(Shown(8, 10), RED);
  EXPECT_EQ(Shown(47, 49), GREEN);
  EXPECT_EQ(Shown(70, 40), BLUE);
}

TEST_F(GdiPaintModuleTest, AStaleReferenceIsDrawnOnceRelinkedAndSkippedWhileARelinkIsRefused) {
  Start();
  AddFile("red.png", painttest::SolidPng(4, 4, RED));
  CImageRef ref;
  SetImage(&ref, "red");
  // Unloading and loading again gives the image a new id while the reference keeps the old one,
  // which makes it stale although an image of that name exists.
  m_pPaint->UnloadImage("red");
  m_pPaint->GetImageInfo("red", 0);  // cached again under a new id
  ASSERT_FALSE(ref.IsValid());

  // Within a second of the engine's start no relink is tried.
  Tick();
  PAINT_BATCH* pBatch = NewBatch({RECT{0, 0, 20, 20}});
  AddNode(&ref, 10, 10, 4, 4);
  m_pPaint->PresentDirtyRects(pBatch);
  // The batch is still carried out without the object: the rectangle shows the untouched, zeroed
  // background.
  EXPECT_EQ(Presented(10, 10), 0u);

  Tick(1000);
  pBatch = NewBatch({RECT{0, 0, 20, 20}});
  AddNode(&ref, 10, 10, 4, 4);
  m_pPaint->PresentDirtyRects(pBatch);
  // The same draw that relinks the reference also paints it, so no further frame is needed before
  // the image appears.
  EXPECT_EQ(Presented(10, 10), RED);
  EXPECT_TRUE(ref.IsValid());
}

TEST_F(GdiPaintModuleTest, ImagesDrawnOntoTheBackgroundShowWhereverARedrawRestoresIt) {
  Start();
  AddFile("dot.png", painttest::SolidPng(2, 2, GREEN));
  const IMAGE_INFO info = m_pPaint->GetImageInfo("dot", 0);
  m_pPaint->ClearSurface(0x00FF0000);
  // This draws into the background surface, and the position is the top left corner, unlike that
  // of a node: columns 20 to 29 and rows 30 to 35. Nothing reaches the present buffer until a
  // batch restores the area, here up to column 24.
  m_pPaint->DrawPixels(&info, 20, 30, 10, 6, 0.0);
  m_pPaint->PresentDirtyRects(NewBatch({RECT{0, 0, 25, SIZE}}));
  EXPECT_EQ(Presented(20, 30), GREEN);
  EXPECT_EQ(Presented(24, 35), GREEN);
  EXPECT_EQ(Presented(24, 36), BLUE);
  EXPECT_EQ(Presented(25, 30), 0u);  // outside the rectangle: not restored yet
}

// Low bits are cut off without rounding and alpha is ignored. For 0xFF0080FF, green 0x80 >> 2 is
// 0x20, which shifted left by 5 gives 0x400, and blue 0xFF >> 3 is 0x1F, together 0x041F.
TEST_F(GdiPaintModuleTest, SixteenAndTwentyFourBitPackingTakesTheTopBitsOfEachChannel) {
  struct {
    DWORD dwPixel;
    WORD w565;
  } const cases[] = {{0xFFFFFFFF, 0xFFFF}, {0xFF0080FF, 0x041F}, {0xFF000000, 0x0000}, {0x00F80000, 0xF800},
                     {0xFF07E3F8, 0x071F}};
  for (const auto& c : cases) {
    BYTE out[2];
    GdiPaintModule::ConvertPixelsTo16(&c.dwPixel, 1, 1, out, 2);
    EXPECT_EQ(WORD(out[0] | out[1] << 8), c.w565) << std::hex << c.dwPixel;
  }
  // 24 bits: blue, green, red; an odd width pads each row to an even count.
  const DWORD pixels[6] = {0xFF112233, 0xFF445566, 0xFF778899, 0x01AABBCC, 0xFFDDEEFF, 0xFF000102};
  const int nStride = GetBitmapStride(3, 24);
  ASSERT_EQ(nStride, 10);
  // The filler value shows that the padding byte at the end of a row is left unwritten: it is
  // still 0xEE at offsets 9 and 19.
  Bytes out(size_t(nStride) * 2, 0xEE);
  GdiPaintModule::ConvertPixelsTo24(pixels, 3, 2, out.data(), nStride);
  EXPECT_EQ(out, (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0xEE,  //
                        0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0x02, 0x01, 0x00, 0xEE}));
}

TEST_F(GdiPaintModuleTest, AFrameOnASixteenBitScreenReachesTheWindowInFiveSixFive) {
  Start<DepthPaintModule<16>>();
  m_pPaint->ClearSurface(0x00336699);  // 0xFF996633
  m_pPaint->PresentDirtyRects(NewBatch({RECT{0, 0, SIZE, SIZE}}));
  int nBits = 0;
  GetBitmapSize(m_pPaint->GetScreenBitmap(), nullptr, nullptr, &nBits);
  EXPECT_EQ(nBits, 16);
  Pump();
  EXPECT_EQ(Shown(5, 5), platform::UnpackPixel565(platform::PackPixel565(0xFF996633)));
  // Red 0x99 keeps its top five bits, 0x13, and widens to 0x9C by repeating its high bits below;
  // green 0x66 becomes 0x65 and blue 0x33 becomes 0x31 in the same way.
  EXPECT_EQ(Shown(5, 5), 0xFF9C6531u);
}

TEST_F(GdiPaintModuleTest, AFrameOnATwentyFourBitScreenOfOddWidthKeepsItsRows) {
  Start<DepthPaintModule<24>>();
  // A row of 99 pixels takes 297 bytes and is padded to 298. If writer and reader disagreed about
  // that byte, the first pixel of row 1 would have its channels shifted.
  m_pPaint->CreateBackBuffer(SIZE - 1, SIZE);
  m_pPaint->ClearSurface(0x00336699);
  m_pPaint->PresentDirtyRects(NewBatch({RECT{0, 0, SIZE, SIZE}}));
  Pump();
  EXPECT_EQ(Shown(0, 1), 0xFF996633u);
  EXPECT_EQ(Shown(SIZE - 2, SIZE - 1), 0xFF996633u);
}

TEST_F(GdiPaintModuleTest, LoadingWritesTheRunLogAndSetsTheGdiProperty) {
  Start();
  EXPECT_EQ(m_core->GetIntProperty(18), 1);
  EXPECT_NE(m_folder.Read("GameRun.log").find("GDI PaintModule Load!"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(GdiPaintModuleTest, AfterAWholeRedrawAPartialOneStillKeepsTheLastFrameElsewhere) {
  Start();
  AddFile("red.png", painttest::SolidPng(4, 4, RED));
  CImageRef red;
  SetImage(&red, "red");
  m_pPaint->ClearSurface(0x00FF0000);  // blue
  // The rectangle clips to the whole surface, the case in which the compose and present frames
  // need not stay where they are. The partial redraws below must still find this frame outside
  // their own corner.
  PAINT_BATCH* pBatch = NewBatch({RECT{-5, -5, SIZE + 5, SIZE + 5}});
  AddNode(&red, 50, 50, 4, 4);
  m_pPaint->PresentDirtyRects(pBatch);
  EXPECT_EQ(Presented(50, 50), RED);
  EXPECT_EQ(Presented(10, 10), BLUE);

  m_pPaint->ClearSurface(0x0000FF00);  // green
  // The background is green everywhere now, but just the 10 x 10 corner may show it. A second
  // round catches a frame that survives one partial redraw and is lost in the next.
  for (int i = 0; i < 2; ++i) {
    m_pPaint->PresentDirtyRects(NewBatch({RECT{0, 0, 10, 10}}));
    EXPECT_EQ(Presented(5, 5), GREEN);
    EXPECT_EQ(Presented(50, 50), RED);
    EXPECT_EQ(Presented(10, 10), BLUE);
  }
  Pump();
  EXPECT_EQ(Shown(5, 5), GREEN);
  EXPECT_EQ(Shown(50, 50), RED);
  EXPECT_EQ(Shown(99, 99), BLUE);
}

// What an opaque copy drawn first overwrites anyway is left out of the
// restore; every other first object leaves the whole rectangle restored.
// Each case is drawn over a compose buffer left red by the frame before and
// over one left as the background: both frames must come out the same.
TEST_F(GdiPaintModuleTest, OnlyWhatAnOpaqueFirstObjectOverwritesIsLeftOutOfTheRestore) {
  Start();
  AddFile("red.png", painttest::SolidPng(SIZE, SIZE, RED));
  AddFile("wall.png", painttest::SolidPng(40, 40, GREEN));
  AddFile("glass.png", painttest::SolidPng(40, 40, 0x8000FF00));
  CImageRef red, wall, glass, stale;
  SetImage(&red, "red");
  SetImage(&wall, "wall");
  SetImage(&glass, "glass");
  SetImage(&stale, "wall");
  // Leaves a reference that is linked but has no image, so nothing is drawn and it must not count
  // as covering anything.
  stale.SetImageData(nullptr);
  m_pPaint->ClearSurface(0x00FF0000);  // blue
  const RECT rcDirty{0, 0, SIZE, SIZE - 1};  // not the whole surface: the frames stay put

  struct CASE {
    const char* pszName;
    CImageRef* pRef;
    double x, w, dAlpha, dAngle;
    RECT rcCover;
  };
  // The order matters for the last two entries. The first scaled draw has no finished copy yet and
  // reports no cover; it leaves one in the reference's cache, so the same geometry then covers 50
  // - 30 to 50 + 30 across.
  const CASE aCases[] = {
      {"opaque", &wall, 50, 40, 1.0, 0.0, RECT{30, 30, 70, 70}},
      {"past the right edge", &wall, 95, 40, 1.0, 0.0, RECT{75, 30, 100, 70}},
      {"half faded", &wall, 50, 40, 0.5, 0.0, RECT{}},
      {"alpha channel", &glass, 50, 40, 1.0, 0.0, RECT{}},
      {"turned", &wall, 50, 40, 1.0, 30.0, RECT{}},
      {"no image", &stale, 50, 40, 1.0, 0.0, RECT{}},
      {"scaled, first drawn", &wall, 50, 60, 1.0, 0.0, RECT{}},
      {"scaled, its copy kept", &wall, 50, 60, 1.0, 0.0, RECT{20, 30, 80, 70}},
  };
  for (const CASE& c : aCases) {
    std::vector<DWORD> aFrames[2];
    // Run 0 starts from a red compose buffer and run 1 from a blue one. If too much were left out
    // of the restore, red would remain in one frame and blue in the other, and the comparison
    // would fail.
    for (int nRun = 0; nRun < 2; ++nRun) {
      PAINT_BATCH* pBatch = NewBatch({rcDirty});
      if (nRun == 0) AddNode(&red, SIZE / 2, SIZE / 2, SIZE, SIZE);
      m_pPaint->PresentDirtyRects(pBatch);
      ASSERT_EQ(Composed(50, 50), nRun == 0 ? RED : BLUE);

      pBatch = NewBatch({rcDirty});
      AddNode(c.pRef, c.x, 50, c.w, 40, c.dAlpha, c.dAngle);
      const RECT rc = m_pPaint->GetOpaqueCover(pBatch->pFirstNode);
      // Checked in the first run alone, because drawing that run fills the cache and changes the
      // answer for the scaled object in the second. The cover is read before presenting, which
      // frees the nodes.
      if (nRun == 0) {
        EXPECT_TRUE(rc.left == c.rcCover.left && rc.top == c.rcCover.top && rc.right == c.rcCover.right &&
                    rc.bottom == c.rcCover.bottom)
            << c.pszName << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
      }
      m_pPaint->PresentDirtyRects(pBatch);
      const DWORD* pCompose = m_pPaint->GetComposeBuffer();
      // The last row is outside the dirty rectangle and keeps older pixels, so it is left out.
      aFrames[nRun].assign(pCompose, pCompose + SIZE * (SIZE - 1));
    }
    EXPECT_EQ(aFrames[0], aFrames[1]) << c.pszName;
    EXPECT_EQ(Composed(5, 5), BLUE) << c.pszName;
  }
}

// A redraw composed band by band, with the draw caches filled and then
// read, gives exactly the frame of every object drawn in turn onto the
// restored background: a scene of objects of every kind, many of them
// across the boundary between the first two bands.
TEST_F(GdiPaintModuleTest, ABandedRedrawGivesTheFrameOfEachObjectDrawnInTurn) {
  Start();
  // A fixed seed gives the same scene on each run, so a failure can be repeated.
  platform::SeededRandom random(14);
  const DWORD aFlags[] = {IMG_ALPHA, IMG_KEY, 0};
  CImageRef aImages[3];
  for (int k = 0; k < 3; ++k) {
    IMAGE_DATA image = painttest::MallocImage(12 + 5 * k, 10 + 3 * k, 1, 0);
    image.dwImageFlags = aFlags[k];
    DWORD* p = reinterpret_cast<DWORD*>(image.pPixels);
    for (size_t i = 0; i < image.dwPixelBytes / 4; ++i) {
      // About a third of the pixels get alpha 0. The others get a random alpha in the IMG_ALPHA
      // image and 255 in the other two.
      const DWORD a = random.Next32() % 3 == 0 ? 0 : aFlags[k] == IMG_ALPHA ? random.Next32() % 256 : 255;
      p[i] = (random.Next32() & 0xffffff) | a << 24;
    }
    const std::string name = "kind" + std::to_string(k);
    NAME_KEY key{};
    // SetImage asks by the bare name, and the image is found under the key that carries the .imge
    // extension.
    MakeNameKey(&key, name + ".imge");
    m_pPaint->AddImage(key, &image);
    SetImage(&aImages[k], name.c_str());
  }
  const RASTER_SURFACE surface = m_pPaint->GetSurface();
  // Noise in the background makes a restore that is shifted or missing by even one pixel visible.
  for (int i = 0; i < SIZE * SIZE; ++i) static_cast<DWORD*>(surface.pBits)[i] = random.Next32() | 0xff000000;

  struct OBJECT {
    CImageRef ref;
    OBJECT_GEOMETRY geometry;
  };
  // Sized once, so the references keep their addresses while nodes point to them. Separate
  // references give each object a draw cache of its own, kept from the first frame to the second.
  std::vector<OBJECT> objects(40);
  for (size_t i = 0; i < objects.size(); ++i) {
    IMAGE_INFO info{};
    aImages[i % 3].GetImageInfo(&info);
    objects[i].ref.SetImageInfo(&info);
    OBJECT_GEOMETRY& g = objects[i].geometry;
    // The cast comes before the subtraction because the random value is unsigned and would wrap
    // below zero. Positions run from -10 to 109, so some objects hang over the edges; odd ones get
    // a row from 54 to 74, around the band boundary at 64.
    g.dX = double(random.Next32() % 120) - 10;
    g.dY = i % 2 ? 64 + double(random.Next32() % 21) - 10 : double(random.Next32() % 120) - 10;
    // One object in four is resized by -5 to +14 pixels; the smallest image is 12 x 10, so the
    // size stays positive.
    g.dWidth = info.nSrcWidth + (i % 4 == 1 ? int(random.Next32() % 20) - 5 : 0);
    g.dHeight = info.nSrcHeight + (i % 4 == 1 ? int(random.Next32() % 20) - 5 : 0);
    g.dAngle = i % 4 == 2 ? double(random.Next32() % 360) : 0.0;
    g.dAlpha = i % 5 == 3 ? 0.5 : 1.0;
    g.dwFlags = (random.Next32() % 2 ? DRAW_SMOOTH_ROTATE : 0) | (random.Next32() % 2 ? DRAW_SMOOTH_SCALE : 0);
    if (i % 7 == 6) {
      // Clipped to a screen rectangle, in scene coordinates (the view's
      // left and top are -50).
      g.dwFlags |= DRAW_CLIP;
      // Adding 50 turns this into view coordinates: from 5 left of the centre to 3 right of it,
      // and from 2 above to 5 below, a window of 8 x 7 pixels that cuts into the object.
      g.rcScreen = RECT{int(g.dX) - 55, int(g.dY) - 52, int(g.dX) - 47, int(g.dY) - 45};
    }
  }

  const RECT rcDirty{0, 0, SIZE, SIZE - 1};  // not the whole surface: the frames stay put
  // The first frame fills the draw caches and the second reads them; both must match a reference
  // drawn without caches.
  for (int nFrame = 0; nFrame < 2; ++nFrame) {
    // The last row is not restored: there the objects draw over last frame.
    std::vector<DWORD> expected(m_pPaint->GetComposeBuffer(), m_pPaint->GetComposeBuffer() + SIZE * SIZE);
    std::copy_n(static_cast<const DWORD*>(surface.pBits), SIZE * (SIZE - 1), expected.begin());
    RASTER_SURFACE reference{expected.data(), SIZE, SIZE, 4, 0};
    PAINT_BATCH* pBatch = NewBatch({rcDirty});
    for (OBJECT& object : objects) AddNode(&object.ref, object.geometry);
    // The reference frame is drawn from the batch's own nodes, one after another and without
    // bands. This has to come before PresentDirtyRects, which frees them.
    for (DRAW_NODE* pNode = pBatch->pFirstNode; pNode; pNode = pNode->pNext) {
      IMAGE_INFO info{};
      pNode->pImage->GetImageInfo(&info);
      DRAW_ITEM item = m_pPaint->BuildDrawItem(pNode);
      RasterDrawImage(reference, item, *info.pImage, info.nSrcX, info.nSrcY, info.nSrcWidth, info.nSrcHeight,
                      pNode->geometry.dAlpha, info.dwMatte);
    }
    m_pPaint->PresentDirtyRects(pBatch);
    const std::vector<DWORD> composed(m_pPaint->GetComposeBuffer(), m_pPaint->GetComposeBuffer() + SIZE * SIZE);
    ASSERT_EQ(composed, expected) << "frame " << nFrame;
  }
  // Without cached bytes the second frame would have repeated the work of the first and proved
  // nothing about reading the caches.
  EXPECT_GT(m_pPaint->GetDrawCacheBytes(), 0u);
}

// The draw caches of references drawn no more are dropped after a while;
// one drawn every frame keeps its cache.
TEST_F(GdiPaintModuleTest, DrawCachesOfObjectsNoLongerDrawnAreDropped) {
  Start();
  AddFile("dot.png", painttest::SolidPng(2, 2, GREEN));
  CImageRef kept, dropped;
  SetImage(&kept, "dot");
  SetImage(&dropped, "dot");
  PAINT_BATCH* pBatch = NewBatch({RECT{0, 0, 20, 20}});
  AddNode(&kept, 10, 10, 8, 8);
  AddNode(&dropped, 10, 10, 6, 6, 1.0, 20.0);
  m_pPaint->PresentDirtyRects(pBatch);
  EXPECT_EQ(m_pPaint->GetDrawCacheCount(), 2u);
  // The turned object is cached at its scaled size of 6 x 6, not at that of its turned outline:
  // (64 + 36) pixels of 4 bytes are 400.
  EXPECT_EQ(m_pPaint->GetDrawCacheBytes(), size_t(8 * 8 + 6 * 6) * 4);

  // Counting starts at 1 because the batch above was frame 0. After 2 * PAINT_CACHE_FRAMES frames
  // in total the unused cache must be gone, which leaves 8 * 8 * 4 = 256 bytes.
  for (uint64_t n = 1; n < 2 * PAINT_CACHE_FRAMES; ++n) {
    pBatch = NewBatch({RECT{0, 0, 20, 20}});
    AddNode(&kept, 10, 10, 8, 8);
    m_pPaint->PresentDirtyRects(pBatch);
  }
  EXPECT_EQ(m_pPaint->GetDrawCacheCount(), 1u);
  EXPECT_EQ(m_pPaint->GetDrawCacheBytes(), size_t(8 * 8) * 4);
  EXPECT_EQ(Presented(10, 10), GREEN);
}

}  // namespace
