// The real object module in a core on a fake clock, with fakes of what it
// drives: a paint module that records every batch, pictures and boards
// standing in for the controls, and resource and sound modules that record
// what the scene API asks of them.
#pragma once

#include "engine/core/ControlFactory.h"
#include "engine/core/GameCore.h"
#include "engine/core/IMusicModule.h"
#include "engine/core/IPaintModule.h"
#include "engine/core/IResourceModule.h"
#include "engine/core/ImageRef.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/PaintBatch.h"
#include "engine/core/PictureObject.h"
#include "engine/core/SceneObject.h"
#include "platform/Clock.h"
#include "tests/support/FakeModule.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct RECORDED_NODE {
  OBJECT_GEOMETRY geometry;
  CImageRef* pImage;
};

struct RECORDED_BATCH {
  int nViewX;
  int nViewY;
  std::vector<RECT> rects;
  std::vector<RECORDED_NODE> nodes;
};

// The paint module's slot: records every batch and what the scene API asks
// of it. Its images are the test's own records, found by name.
class FakePaintModule : public FakeModuleOf<IPaintModule> {
 public:
  struct DRAWN {
    const IMAGE_INFO* pInfo;
    RECT rc;  // x, y, x + width, y + height
    double dAngle;
  };
  FakePaintModule() : FakeModuleOf(MODULE_ID_PAINT) {}
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    FakeModuleOf::OnMessage(nMsg, pParam1, nParam2);
    if (nMsg != MM_PAINT_BATCH) return 0;
    PAINT_BATCH* pBatch = static_cast<PAINT_BATCH*>(pParam1);
    RECORDED_BATCH batch{pBatch->nViewX, pBatch->nViewY, {}, {}};
    batch.rects.assign(pBatch->pRects, pBatch->pRects + pBatch->nRectCount);
    for (DRAW_NODE* p = pBatch->pFirstNode; p; p = p->pNext) batch.nodes.push_back({p->geometry, p->pImage});
    m_batches.push_back(batch);
    FreePaintBatch(pBatch);
    return 0;
  }
  int GetScreenWidth() override { return m_nWidth; }
  int GetScreenHeight() override { return m_nHeight; }
  IMAGE_INFO GetImageInfo(const char* pszName, int nFrame) override {
    const auto it = m_images.find(pszName);
    if (it == m_images.end()) return IMAGE_INFO{};
    IMAGE_INFO info = it->second;
    info.nFrame = nFrame;
    return info;
  }
  void UnloadImage(const char* pszName) override { m_unloaded.push_back(pszName); }
  void DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle) override {
    m_drawn.push_back({pInfo, RECT{x, y, x + nWidth, y + nHeight}, dAngle});
  }
  void ClearSurface(DWORD dwColour) override { m_cleared.push_back(dwColour); }
  BOOL SaveImageAsPps(const IMAGE_DATA& image, const char* pszPath) override {
    m_saved.push_back({image.nImageId, pszPath});
    return m_bSaves;
  }
  HCURSOR LoadCursorFile(const char* pszPath) override {
    m_cursorFiles.push_back(pszPath);
    return m_hCursor;
  }
  double GetFps() override { return m_dFps; }

  std::vector<RECORDED_BATCH> m_batches;
  int m_nWidth = 800;
  int m_nHeight = 600;
  std::map<std::string, IMAGE_INFO> m_images;
  std::vector<std::string> m_unloaded;
  std::vector<DRAWN> m_drawn;
  std::vector<DWORD> m_cleared;
  std::vector<std::pair<int, std::string>> m_saved;  // image id, path
  BOOL m_bSaves = TRUE;
  std::vector<std::string> m_cursorFiles;
  HCURSOR m_hCursor = 0;
  double m_dFps = 0.0;
};

// The resource module's slot: a map of byte blocks by key. Files, folders
// and packages are only recorded: the real module's own tests read them.
class FakeResourceModule : public FakeModuleOf<IResourceModule> {
 public:
  FakeResourceModule() : FakeModuleOf(MODULE_ID_RESOURCE) {}
  NAME_KEY AddFile(const char* pszPath, const char* pszTitle) override {
    m_calls.push_back(std::string("file ") + pszPath + (pszTitle ? std::string(" ") + pszTitle : ""));
    NAME_KEY key{};
    if (m_bOpens) MakeNameKey(&key, pszTitle ? pszTitle : pszPath);
    return key;
  }
  NAME_KEY AddFileEntry(const char* pszName, std::unique_ptr<BYTE[]> data, DWORD dwLength) override {
    NAME_KEY key{};
    MakeNameKey(&key, pszName);
    m_entries[key].assign(data.get(), data.get() + dwLength);
    return key;
  }
  int AddResourceDirectory(const char* pszFolder) override {
    m_calls.push_back(std::string("folder ") + pszFolder);
    return m_nWalked;
  }
  int LoadPackageFile(const char* pszPath) override {
    m_calls.push_back(std::string("package ") + pszPath);
    return m_nWalked;
  }
  int LoadPackageMemory(const BYTE*, size_t nLength) override {
    m_calls.push_back("memory " + std::to_string(nLength));
    return m_nWalked;
  }
  BOOL HasResource(const NAME_KEY& key) override { return m_entries.count(key) != 0; }
  BYTE* GetData(const NAME_KEY& key) override {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.data();
  }
  void RemoveEntry(const NAME_KEY& key) override { m_entries.erase(key); }

  bool m_bOpens = true;  // whether AddFile finds its file
  int m_nWalked = 2;     // what the folder and package calls answer
  std::vector<std::string> m_calls;
  std::map<NAME_KEY, std::vector<BYTE>, NameKeyOrder> m_entries;
};

// The sound module's slot: records what it is asked to play and do.
class FakeSoundModule : public FakeModuleOf<IMusicModule> {
 public:
  FakeSoundModule() : FakeModuleOf(MODULE_ID_MUSIC) {}
  DWORD PlayFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEndEvent) override {
    m_played.push_back(pszPath);
    m_nRepeat = nRepeat;
    m_endEvent = pEndEvent ? *pEndEvent : ENGINE_EVENT{};
    return 1;
  }
  void SetMute(int nDisabled) override { m_calls.push_back("mute " + std::to_string(nDisabled)); }
  void FreeSound(const char* pszPath) override { m_calls.push_back(std::string("free ") + pszPath); }
  void Pause(DWORD hChannel) override { m_calls.push_back("pause " + std::to_string(hChannel)); }
  BOOL Stop(DWORD hChannel) override {
    m_calls.push_back("stop " + std::to_string(hChannel));
    return TRUE;
  }
  void Play(DWORD hChannel, BOOL bRestart) override {
    m_calls.push_back("play " + std::to_string(hChannel) + " " + std::to_string(bRestart));
  }
  void StopAll() override { m_calls.push_back("stop all"); }
  int IsPlaying(DWORD) override { return 0; }

  std::vector<std::string> m_played;
  int m_nRepeat = 0;
  ENGINE_EVENT m_endEvent;
  std::vector<std::string> m_calls;
};

// Records the events and action ends it receives, with the engine time.
class Probe : public CSceneObject {
 public:
  struct SEEN {
    int nEvent;
    DWORD dwTime;
  };
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_events.push_back({pEvent->nEvent, GetTime()});
    if (m_onEvent) m_onEvent(pEvent);
    return CSceneObject::OnEvent(pEvent);
  }
  int OnActionEnd(ENGINE_EVENT* pEvent) override {
    m_ends.push_back({pEvent->nEvent, GetTime()});
    return 1;
  }
  CImageRef* GetImage() override { return m_bHasImage ? &m_image : nullptr; }
  IImageHitSource* GetHitImage() override { return GetImage(); }
  int Count(int nEvent) const {
    int n = 0;
    for (const SEEN& s : m_events) n += s.nEvent == nEvent ? 1 : 0;
    return n;
  }

  std::vector<SEEN> m_events;
  std::vector<SEEN> m_ends;
  std::function<void(ENGINE_EVENT*)> m_onEvent;
  bool m_bHasImage = true;  // drawn unless told otherwise
  CImageRef m_image;
};

// An image record the test owns: true colour, stacked frames.
struct OwnedImage {
  OwnedImage(int w, int h, int nFrames, std::vector<int> delays = {}) {
    image.nImageId = 7;
    image.wWidth = static_cast<WORD>(w);
    image.wHeight = static_cast<WORD>(h);
    image.wFrameCount = static_cast<WORD>(nFrames);
    image.dwPixelBytes = static_cast<DWORD>(w * h * nFrames * 4);
    image.pPixels = static_cast<BYTE*>(std::calloc(image.dwPixelBytes, 1));
    image.dwKey = 0xff00ff;
    image.dwImageFlags = IMG_ALPHA;
    image.nFramesPerRow = 1;
    if (!delays.empty()) {
      image.pFrameDelays = static_cast<int*>(std::malloc(delays.size() * sizeof(int)));
      std::memcpy(image.pFrameDelays, delays.data(), delays.size() * sizeof(int));
      image.dwImageFlags |= IMG_DELAYS;
    }
  }
  ~OwnedImage() { FreeImageData(&image); }
  IMAGE_INFO Info() {
    IMAGE_INFO info{};
    info.nImageId = image.nImageId;
    info.pImage = &image;
    info.nSrcWidth = image.wWidth;
    info.nSrcHeight = image.wHeight;
    info.dwMatte = 0xff00ff;
    return info;
  }
  void SetAlpha(int nFrame, int x, int y, BYTE a) {
    image.pPixels[((static_cast<size_t>(nFrame) * image.wHeight + y) * image.wWidth + x) * 4 + 3] = a;
  }
  IMAGE_DATA image{};
};

// A picture as the controls make it, reduced to what the engine asks of it.
class FakePicture : public Probe, public IPictureObject {
 public:
  int GetKind() override { return OBJECT_KIND_PICTURE; }
  int SetImage(const IMAGE_INFO* pInfo, int bTakeSize) override {
    m_image.SetImageInfo(pInfo);
    if (bTakeSize) SetSize(m_image.GetWidth(), m_image.GetHeight());
    Invalidate();
    return 1;
  }
  IMAGE_INFO* GetDrawSource(IMAGE_INFO* pOut) override { return m_image.GetImageInfo(pOut); }
  int GetFrameCount() override { return m_image.GetFrameCount(); }
  int GetCurrentFrame() override { return m_image.GetFrame(); }
  int GetTotalDuration() override { return m_image.GetTotalDelay(); }
  int GetFramesDuration(int nFrom, int nTo) override {
    const int nCount = GetFrameCount();
    if (nCount == 0) return 0;
    if (nTo < nFrom) nTo += nCount;
    int nSum = 0;
    for (int f = nFrom; f < nTo; ++f) nSum += m_image.GetFrameDelay(f);
    return nSum;
  }
  int SetFrame(int nFrame) override { return m_image.SetFrame(nFrame); }
  int NextFrame() override { return m_image.NextFrame(); }
  void SetFrameAtTime(DWORD dwElapsed, int nStartFrame) override { m_image.SetFrameAtTime(dwElapsed, nStartFrame); }
};

// A board: an object with a drawing surface of its own.
class FakeBoard : public Probe {
 public:
  FakeBoard(int w, int h, DWORD dwKey) : m_surface(w, h, 1) {
    m_surface.image.nImageId = 1;
    m_surface.image.dwKey = dwKey;
    m_surface.image.dwImageFlags = IMG_KEY | IMG_ALPHA;
    IMAGE_INFO info = m_surface.Info();
    m_image.SetImageInfo(&info);
    SetSize(w, h);
  }
  int GetKind() override { return OBJECT_KIND_BOARD; }
  uint32_t Pixel(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, m_surface.image.pPixels + (static_cast<size_t>(y) * m_surface.image.wWidth + x) * 4, 4);
    return v;
  }
  OwnedImage m_surface;
};

class FakeTextRenderer : public ITextRenderer {
 public:
  explicit FakeTextRenderer(int* pLive) : m_pLive(pLive) {}
  BOOL Init() override {
    ++*m_pLive;
    return TRUE;
  }
  void Release() override { --*m_pLive; }

 private:
  int* m_pLive;
};

class FakeControlFactory : public IControlFactory {
 public:
  std::unique_ptr<ITextRenderer> NewTextRenderer() override { return std::make_unique<FakeTextRenderer>(&m_nLiveRenderers); }
  CEngineObject* NewPicture(const IMAGE_INFO* pInfo) override {
    FakePicture* p = new FakePicture();
    p->SetImage(pInfo, 1);
    return p;
  }
  CEngineObject* NewBoard(int nWidth, int nHeight, DWORD dwKey, ITextRenderer* pRenderer) override {
    m_pLastRenderer = pRenderer;
    return new FakeBoard(nWidth, nHeight, dwKey);
  }
  // The system boards are tested with the real controls.
  CEngineObject* NewCountdown() override { return nullptr; }
  int m_nLiveRenderers = 0;
  ITextRenderer* m_pLastRenderer = nullptr;
};

// The object module and the fake paint module in a core on a fake clock,
// with an 800 x 600 view whose top left corner is the scene's origin.
class SceneKit {
 public:
  SceneKit() : m_scoped(m_clock) {
    auto pModule = std::make_unique<ObjectModule>();
    m_pScene = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    auto pPaint = std::make_unique<FakePaintModule>();
    m_pPaint = pPaint.get();
    m_core.LoadModule(std::move(pPaint), TRUE, FALSE);
    m_pScene->SetViewCentre(400, 300);
    m_pScene->SetViewSize(800, 600);
    m_pScene->SetControlFactory(&m_factory);
    m_pCaller = Make<Probe>();
  }
  ~SceneKit() { m_core.UnloadAllModules(); }

  // Makes and registers an object; the module owns it.
  template <typename T = Probe>
  T* Make() {
    T* p = new T();
    m_pScene->AddObject(p, nullptr);
    return p;
  }
  // A shown w x h object centred at (x, y), redrawn.
  template <typename T = Probe>
  T* Place(double x, double y, double w, double h) {
    T* p = Make<T>();
    p->SetSize(w, h);
    p->MoveTo(x, y);
    p->Show();
    p->Invalidate();
    return p;
  }
  // Advances the clock and runs one engine tick.
  void Tick(DWORD dwMs = 11) {
    m_clock.Advance(dwMs);
    m_core.Run();
  }
  DWORD Now() { return m_core.GetTime(); }

  FakeControlFactory m_factory;  // outlives the module
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ObjectModule* m_pScene = nullptr;
  FakePaintModule* m_pPaint = nullptr;
  Probe* m_pCaller = nullptr;  // the scene object that requests actions
};
