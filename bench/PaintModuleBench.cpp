// One full-window redraw through the GDI paint module: a 1280 x 800 view
// with a table's opaque background and 0, 200 or 2,000 objects of mixed
// kinds (opaque, alpha, colour-keyed, scaled and rotated) on it, each with
// its own image reference as scene objects have, drawn as the object module
// hands them over after a change of the whole view: restore (where the
// background does not cover), draw, promote, flush to the screen bitmap.
#include "engine/core/GameCore.h"
#include "engine/core/ImageRef.h"
#include "engine/render/GdiPaintModule.h"
#include "engine/render/ResourceModule.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 800;
constexpr int IMAGE_SIZE = 64;

enum OBJECT_KIND { KIND_OPAQUE, KIND_ALPHA, KIND_KEYED, KIND_SCALED, KIND_ROTATED, KIND_COUNT };

// A 32-bit image, 64 x 64 unless said otherwise: a colour gradient; with
// IMG_ALPHA an alpha ramp, with IMG_KEY a quarter of the pixels in the key
// colour.
IMAGE_DATA MakeImage(DWORD dwFlags, int nWidth = IMAGE_SIZE, int nHeight = IMAGE_SIZE) {
  IMAGE_DATA image{};
  image.wWidth = WORD(nWidth);
  image.wHeight = WORD(nHeight);
  image.wFrameCount = 1;
  image.dwImageFlags = dwFlags;
  image.dwKey = 0xff00ff;
  image.nFramesPerRow = 1;
  image.dwPixelBytes = DWORD(nWidth * nHeight * 4);
  image.pPixels = static_cast<BYTE*>(std::malloc(image.dwPixelBytes));
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nWidth; ++x) {
      BYTE* p = image.pPixels + (y * nWidth + x) * 4;
      p[0] = BYTE(x * 4);
      p[1] = BYTE(y * 4);
      p[2] = BYTE(255 - x * 2);
      p[3] = (dwFlags & IMG_ALPHA) ? BYTE((x + y) * 2) : 255;
      if ((dwFlags & IMG_KEY) && x < IMAGE_SIZE / 2 && y < IMAGE_SIZE / 2) {
        p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF, p[3] = 0;
      }
    }
  }
  return image;
}

class PaintScene {
 public:
  explicit PaintScene(int nObjects) {
    m_core.InitCore(0);
    m_core.LoadModule(std::make_unique<ResourceModule>(), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<GdiPaintModule>(), TRUE, FALSE);
    m_pPaint = static_cast<GdiPaintModule*>(m_core.GetModule(MODULE_ID_PAINT));
    m_pPaint->CreateBackBuffer(VIEW_WIDTH, VIEW_HEIGHT);
    m_pPaint->ClearSurface(0x00406080);

    const DWORD aFlags[KIND_COUNT] = {0, IMG_ALPHA, IMG_KEY, 0, IMG_ALPHA};
    const char* apszNames[KIND_COUNT] = {"opaque", "alpha", "keyed", "scaled", "rotated"};
    IMAGE_INFO aInfo[KIND_COUNT];
    for (int k = 0; k < KIND_COUNT; ++k) aInfo[k] = AddImage(apszNames[k], MakeImage(aFlags[k]));
    m_refs = std::make_unique<CImageRef[]>(size_t(nObjects) + 1);
    const IMAGE_INFO table = AddImage("table", MakeImage(0, VIEW_WIDTH, VIEW_HEIGHT));
    m_refs[0].SetImageInfo(&table);
    OBJECT_GEOMETRY background{};
    background.dX = VIEW_WIDTH / 2, background.dY = VIEW_HEIGHT / 2;
    background.dWidth = VIEW_WIDTH, background.dHeight = VIEW_HEIGHT;
    background.dAlpha = 1.0;
    m_geometry.push_back(background);
    // Spread over the view; every fifth object of a kind is half faded.
    for (int i = 0; i < nObjects; ++i) {
      OBJECT_GEOMETRY g{};
      const int nKind = i % KIND_COUNT;
      m_refs[size_t(i) + 1].SetImageInfo(&aInfo[nKind]);
      g.dX = (i * 211) % VIEW_WIDTH;
      g.dY = (i * 137) % VIEW_HEIGHT;
      g.dWidth = g.dHeight = IMAGE_SIZE;
      g.dAlpha = (i / KIND_COUNT) % 5 == 4 ? 0.5 : 1.0;
      if (nKind == KIND_SCALED) {
        g.dWidth = 100, g.dHeight = 80;
        if (i % 2) g.dwFlags |= DRAW_SMOOTH_SCALE;
      }
      if (nKind == KIND_ROTATED) {
        g.dAngle = 15.0 + i % 60;
        if (i % 2) g.dwFlags |= DRAW_SMOOTH_ROTATE;
      }
      m_geometry.push_back(g);
    }
  }
  ~PaintScene() {
    m_core.UnloadAllModules();
  }

  IMAGE_INFO AddImage(const char* pszName, IMAGE_DATA image) {
    NAME_KEY key{};
    MakeNameKey(&key, std::string(pszName) + ".imge");
    m_pPaint->AddImage(key, &image);
    return m_pPaint->GetImageInfo(pszName, 0);
  }

  // The batch of one full redraw, as the object module builds it.
  PAINT_BATCH* MakeBatch() {
    PAINT_BATCH* pBatch = new PAINT_BATCH{};
    pBatch->nViewX = VIEW_WIDTH / 2;
    pBatch->nViewY = VIEW_HEIGHT / 2;
    pBatch->pNodePool = &m_nodePool;
    pBatch->pRects = new RECT[1]{RECT{0, 0, VIEW_WIDTH, VIEW_HEIGHT}};
    pBatch->nRectCount = 1;
    DRAW_NODE** ppTail = &pBatch->pFirstNode;
    for (size_t i = 0; i < m_geometry.size(); ++i) {
      DRAW_NODE* pNode = new (m_nodePool.Alloc(sizeof(DRAW_NODE))) DRAW_NODE{m_geometry[i], &m_refs[i], nullptr};
      *ppTail = pNode;
      ppTail = &pNode->pNext;
    }
    return pBatch;
  }

  GdiPaintModule* m_pPaint = nullptr;

 private:
  TempFolder m_folder;  // the executable's folder, outliving the core
  GameCore m_core;
  CMemPool m_nodePool{sizeof(DRAW_NODE), 256};
  std::unique_ptr<CImageRef[]> m_refs;  // the background's first
  std::vector<OBJECT_GEOMETRY> m_geometry;
};

void BM_FullWindowRedraw(benchmark::State& state) {
  const int nObjects = int(state.range(0));
  PaintScene scene(nObjects);
  for (auto _ : state) {
    scene.m_pPaint->PresentDirtyRects(scene.MakeBatch());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * nObjects);
  state.counters["objects"] = nObjects;
}
BENCHMARK(BM_FullWindowRedraw)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
