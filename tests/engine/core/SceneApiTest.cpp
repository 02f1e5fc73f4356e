#include "engine/core/SceneObject.h"

#include "CursorFileBuilder.h"
#include "SceneKit.h"
#include "TempFolder.h"
#include "engine/core/InputModule.h"
#include "engine/render/GdiPaintModule.h"
#include "engine/render/MusicModule.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResourceModule.h"
#include "platform/CursorImage.h"
#include "platform/WindowInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace {

class SceneApiTest : public ::testing::Test, public SceneKit {
 protected:
  SceneApiTest() { m_core.InitDefaults(); }

  InputModule* LoadInput() {
    auto pModule = std::make_unique<InputModule>();
    InputModule* p = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    return p;
  }
  ResourceModule* LoadResources() {
    auto pModule = std::make_unique<ResourceModule>();
    ResourceModule* p = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    return p;
  }
};

TEST_F(SceneApiTest, PropertiesNeedARegisteredObject) {
  EXPECT_EQ(m_pCaller->GetIntProperty(PROP_SYSTEM_EVENT_CODE), EV_FREE_DATA);
  m_pCaller->SetIntProperty(50007, 12);
  EXPECT_EQ(m_pCaller->GetIntProperty(50007), 12);
  m_pCaller->SetStringProperty(22, "scroll_bar");
  EXPECT_STREQ(m_pCaller->GetStringProperty(22), "scroll_bar");

  Probe loose;
  EXPECT_EQ(loose.GetIntProperty(PROP_SYSTEM_EVENT_CODE), -2);
  EXPECT_EQ(loose.GetStringProperty(22), nullptr);
  loose.SetIntProperty(50007, 99);
  EXPECT_EQ(m_pCaller->GetIntProperty(50007), 12);
}

TEST_F(SceneApiTest, TheSystemEventReachesItsListenerOrFreesTheBlock) {
  Probe* pListener = Make();
  // No listener yet: nothing is sent, and the block is freed here (the
  // sanitizer build reports it otherwise).
  m_pCaller->SendSystemEvent(AllocEventData(16), 1);
  // A listener that is gone is no better.
  m_pCaller->SetIntProperty(PROP_SYSTEM_EVENT_TARGET, 9999);
  m_pCaller->SendSystemEvent(AllocEventData(16), 2);
  EXPECT_TRUE(pListener->m_events.empty());

  m_pCaller->SetIntProperty(PROP_SYSTEM_EVENT_TARGET, pListener->GetId());
  void* pSeen = nullptr;
  intptr_t nSeen = 0;
  pListener->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    pSeen = pEvent->pParam;
    nSeen = pEvent->nParam;
  };
  void* pBlock = AllocEventData(16);
  m_pCaller->SendSystemEvent(pBlock, 3);
  // Delivered at once; the listener's base handler frees EV_FREE_DATA blocks.
  EXPECT_EQ(pListener->Count(EV_FREE_DATA), 1);
  EXPECT_EQ(pSeen, pBlock);
  EXPECT_EQ(nSeen, 3);
}

TEST_F(SceneApiTest, ObjectsAreCreatedUnderTheCallersOwnerAndFoundByExactName) {
  Probe* pOwner = Make();
  m_pCaller->SetOwner(pOwner);
  CEngineObject* pObject = m_pCaller->CreateObject();
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetOwner(), pOwner);
  EXPECT_FALSE(pObject->IsShown());
  pObject->SetName("btn_Start");
  EXPECT_EQ(m_pCaller->FindObject("btn_Start"), pObject);
  EXPECT_EQ(m_pCaller->FindObject("btn_start"), nullptr);
  EXPECT_EQ(m_pCaller->FindObjectById(pObject->GetId()), pObject);

  OwnedImage image(8, 6, 1);
  const IMAGE_INFO info = image.Info();
  CEngineObject* pPicture = m_pCaller->CreatePicture(&info);
  ASSERT_NE(pPicture, nullptr);
  EXPECT_EQ(pPicture->GetWidth(), 8.0);
  EXPECT_EQ(pPicture->GetOwner(), pOwner);
  CEngineObject* pBoard = m_pCaller->CreateBoard(20, 10, 0xff00ff);
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pBoard->GetKind(), OBJECT_KIND_BOARD);

  Probe loose;
  EXPECT_EQ(loose.CreateObject(), nullptr);
  EXPECT_EQ(loose.FindObject("btn_Start"), nullptr);
}

TEST_F(SceneApiTest, DeleteObjectNowOrTwoUpdatesLater) {
  Probe* pLater = Place(100, 100, 20, 20);
  const int nLater = pLater->GetId();
  m_pCaller->DeleteObject(pLater, 1);
  EXPECT_FALSE(pLater->IsShown());
  Tick();
  EXPECT_NE(m_pScene->FindById(nLater), nullptr);
  Tick();
  EXPECT_EQ(m_pScene->FindById(nLater), nullptr);

  Probe* pNow = Place(100, 100, 20, 20);
  const int nNow = pNow->GetId();
  m_pCaller->MoveToAtSpeed(pNow, 500, 500, 1, 0, 0, nullptr);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 1u);
  m_pCaller->DeleteObject(pNow, 0);
  EXPECT_EQ(m_pScene->FindById(nNow), nullptr);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
  m_pCaller->DeleteObject(nullptr, 0);
}

TEST_F(SceneApiTest, InputCallsReachTheInputModule) {
  Probe loose;
  EXPECT_EQ(loose.SetInputListener(5), 0);
  INPUT_STATE state;
  std::memset(&state, 0x5a, sizeof(state));
  EXPECT_EQ(m_pCaller->GetInputState(&state)->nX, 0);  // no input module: a zeroed record

  InputModule* pInput = LoadInput();
  Probe* pListener = Make();
  EXPECT_EQ(m_pCaller->SetInputListener(pListener->GetId()), 0);
  EXPECT_EQ(m_pCaller->ReplaceInputListener(pListener->GetId()), pListener->GetId());
  EXPECT_EQ(m_pCaller->SetInputListener(pListener->GetId()), pListener->GetId());

  ENGINE_EVENT ev(pListener->GetId(), EV_KEY_DOWN, nullptr, 0);
  m_pCaller->AddInputHandler(EV_KEY_DOWN, &ev);
  pInput->OnKeyDown('K', 1, 0);
  Tick();
  EXPECT_EQ(pListener->Count(EV_KEY_DOWN), 1);
  EXPECT_EQ(m_pCaller->GetInputState(&state)->nKeyDown, 'K');
  m_pCaller->RemoveInputHandler(EV_KEY_DOWN);
  pInput->OnKeyDown('K', 1, 0);
  Tick();
  EXPECT_EQ(pListener->Count(EV_KEY_DOWN), 1);

  Probe* pBox = Place(100, 100, 20, 20);
  pBox->SetFocusable(1);
  EXPECT_EQ(m_pCaller->SetKeyFocus(pBox->GetId()), 0);
  EXPECT_EQ(pInput->GetState().nFocusId, pBox->GetId());
  m_pCaller->SetModalObject(pBox->GetId());
  EXPECT_EQ(pInput->GetModalObject(), pBox->GetId());
  m_pCaller->ShowCursor(FALSE);
  EXPECT_FALSE(pInput->IsCursorShown());
  // A new cursor shows the cursor again.
  m_pCaller->SetCursor(LoadCursor(nullptr, IDC_HAND));
  EXPECT_TRUE(pInput->IsCursorShown());
  EXPECT_EQ(pInput->GetCursorHandle(), LoadCursor(nullptr, IDC_HAND));
  m_pCaller->SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(SceneApiTest, ACursorFileThatDoesNotLoadLeavesTheCursorInPlace) {
  TempFolder folder;
  const std::vector<BYTE> bytes = cursortest::CurFile({cursortest::Gradient(5, 3, 4, 1)});
  const auto Write = [&folder](const char* pszName, const std::vector<BYTE>& data) {
    folder.Write(pszName, std::string(data.begin(), data.end()));
    return folder.File(pszName);
  };
  const std::string hand = Write("hand.cur", bytes);
  EXPECT_FALSE(m_pCaller->SetCursorFromFile(hand.c_str()));  // no input module

  InputModule* pInput = LoadInput();
  const HCURSOR hBefore = GetCursor();
  ASSERT_TRUE(m_pCaller->SetCursorFromFile(hand.c_str()));
  const HCURSOR hFile = pInput->GetCursorHandle();
  EXPECT_TRUE(platform::IsImageCursor(hFile));
  EXPECT_EQ(GetCursor(), hFile);
  CURSOR_IMAGE image;
  ASSERT_TRUE(platform::GetCursorImage(hFile, &image));
  EXPECT_EQ(image.nWidth, 5);
  EXPECT_EQ(image.nHeight, 3);
  EXPECT_EQ(image.nHotX, 4);
  EXPECT_EQ(image.nHotY, 1);
  EXPECT_EQ(image.pixels[2 * 5 + 4], 0xff000204u);  // top-down, 0xAARRGGBB

  // Cut short, an icon rather than a cursor, a hot spot off the image, no file.
  const std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + 30);
  const std::vector<BYTE> icon = cursortest::CurFile({cursortest::Gradient(5, 3)}, 1);
  const std::vector<BYTE> offImage = cursortest::CurFile({cursortest::Gradient(5, 3, 5, 0)});
  for (const std::string& path : {Write("short.cur", shortened), Write("icon.ico", icon), Write("off.cur", offImage),
                                  folder.File("missing.cur")}) {
    EXPECT_FALSE(m_pCaller->SetCursorFromFile(path.c_str())) << path;
    EXPECT_EQ(pInput->GetCursorHandle(), hFile);
    EXPECT_EQ(GetCursor(), hFile);
  }

  // An animated cursor shows its frames in turn at their rates.
  const std::vector<BYTE> ani = cursortest::AniFile(
      {bytes, cursortest::CurFile({cursortest::Gradient(5, 3, 0, 0)})}, 0, 3, {}, {});
  ASSERT_TRUE(m_pCaller->SetCursorFromFile(Write("busy.ani", ani).c_str()));
  const HCURSOR hAnimated = pInput->GetCursorHandle();
  EXPECT_NE(hAnimated, hFile);
  int nFrame = -1;
  DWORD dwLeft = 0;
  ASSERT_TRUE(platform::GetCursorFrame(hAnimated, 60, &nFrame, &dwLeft));
  EXPECT_EQ(nFrame, 1);
  EXPECT_EQ(dwLeft, 40u);
  SetCursor(hBefore);
}

TEST_F(SceneApiTest, ResourcesAreRegisteredAndReadByName) {
  TempFolder folder;
  folder.Write("Back.txt", "hello");
  EXPECT_EQ(m_pCaller->AddResourceFile(folder.File("Back.txt").c_str(), nullptr), 0);  // no resource module
  ResourceModule* pResources = LoadResources();
  const int nHash = m_pCaller->AddResourceFile(folder.File("Back.txt").c_str(), nullptr);
  NAME_KEY key{};
  MakeNameKey(&key, "Back.text");
  EXPECT_EQ(static_cast<uint32_t>(nHash), key.dwHash[0]);
  EXPECT_EQ(m_pCaller->AddResourceFile(folder.File("Missing.txt").c_str(), nullptr), 0);
  const BYTE* pData = m_pCaller->GetResourceData("Back.text");
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(std::memcmp(pData, "hello", 5), 0);
  EXPECT_EQ(m_pCaller->GetResourceData("Absent.text"), nullptr);
  EXPECT_EQ(pResources->GetEntryCount(), 1u);

  std::filesystem::create_directory(folder.File("skin"));
  folder.Write("skin/One.ini", "a");
  folder.Write("skin/Two.ini", "b");
  EXPECT_EQ(m_pCaller->AddResourceDirectory(folder.File("skin").c_str()), 1);
  EXPECT_EQ(pResources->GetEntryCount(), 3u);
  EXPECT_EQ(m_pCaller->AddResourceDirectory(folder.File("none").c_str()), 0);
  EXPECT_EQ(m_pCaller->LoadResourcePackage(folder.File("none.jqr").c_str()), 0);
  const BYTE junk[4] = {1, 2, 3, 4};
  EXPECT_EQ(m_pCaller->LoadResourcePackageMemory(junk, sizeof(junk)), 0);
}

TEST_F(SceneApiTest, SoundsGoToTheSoundModuleAndAreSilentWithoutIt) {
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->StopAllSounds();
  m_pCaller->SetSoundDisabled(1);

  ResourceModule* pResources = LoadResources();
  auto pModule = std::make_unique<MusicModule>();
  pModule->SetAudioLibraryPath(KV_FAKE_AUDIO_LIBRARY);
  MusicModule* pMusic = pModule.get();
  ASSERT_EQ(m_core.LoadModule(std::move(pModule), TRUE, FALSE), LUMORA_RETURN_OK);
  const char wav[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7, 8};
  auto bytes = std::make_unique<BYTE[]>(sizeof(wav));
  std::memcpy(bytes.get(), wav, sizeof(wav));
  pResources->AddFileEntry("Snd_Win.mp3", std::move(bytes), sizeof(wav));

  const DWORD hChannel = m_pCaller->PlaySoundFile("Snd_Win.mp3", 0, nullptr);
  ASSERT_NE(hChannel, 0u);
  m_pCaller->PauseSound(hChannel);
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_PAUSED);
  m_pCaller->ResumeSound(hChannel, 0);
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_PLAYING);
  m_pCaller->StopSound(hChannel);
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_STOPPED);
  m_pCaller->SetSoundDisabled(1);
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->SetSoundDisabled(0);
  EXPECT_NE(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->StopAllSounds();
  m_pCaller->FreeSoundFile("Snd_Win.mp3");
}

// The real resource, object and paint modules, with the run log in a
// temporary program folder.
class SceneImagesTest : public ::testing::Test {
 protected:
  SceneImagesTest() : m_scoped(m_clock) {
    m_core.InitCore();
    m_core.LoadModule(std::make_unique<ResourceModule>(), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<ObjectModule>(), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<GdiPaintModule>(), TRUE, FALSE);
    m_pResources = dynamic_cast<ResourceModule*>(m_core.GetModule(MODULE_ID_RESOURCE));
    m_pPaint = dynamic_cast<GdiPaintModule*>(m_core.GetModule(MODULE_ID_PAINT));
    m_pCaller = new CSceneObject();
    dynamic_cast<ObjectModule*>(m_core.GetModule(MODULE_ID_OBJECT))->AddObject(m_pCaller, nullptr);
  }
  ~SceneImagesTest() override { m_core.UnloadAllModules(); }

  // Registers a w x h .pps image of one colour 0xAARRGGBB as pszFile.
  void AddImage(const char* pszFile, int w, int h, DWORD dwColour) {
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h, dwColour);
    IMAGE_DATA image{};
    image.wWidth = static_cast<WORD>(w);
    image.wHeight = static_cast<WORD>(h);
    image.wFrameCount = 1;
    image.pPixels = reinterpret_cast<BYTE*>(pixels.data());
    image.dwPixelBytes = static_cast<DWORD>(pixels.size() * 4);
    image.dwKey = 0xff00ff;
    image.nFramesPerRow = 1;
    image.dwImageFlags = IMG_ALPHA;
    const std::vector<BYTE> bytes = PpsEncode(image, nullptr, PPS_METHOD_ZLIB);
    auto data = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(data.get(), bytes.data(), bytes.size());
    m_pResources->AddFileEntry(pszFile, std::move(data), static_cast<DWORD>(bytes.size()));
  }
  int CountLogLines(const std::string& text) {
    const std::string log = m_folder.Read("GameRun.log");
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  TempFolder m_folder;
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ResourceModule* m_pResources = nullptr;
  GdiPaintModule* m_pPaint = nullptr;
  CSceneObject* m_pCaller = nullptr;
};

TEST_F(SceneImagesTest, ImagesAreDecodedOnFirstUseAndMissingOnesLogged) {
  AddImage("ball.pps", 4, 3, 0xff0000ff);
  IMAGE_INFO info{};
  ASSERT_EQ(m_pCaller->GetImageInfo(&info, "ball", 0), &info);
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_EQ(info.nSrcWidth, 4);
  EXPECT_EQ(info.nSrcHeight, 3);
  EXPECT_EQ(CountLogLines("does not exists"), 0);

  m_pCaller->GetImageInfo(&info, "nothing", 0);
  m_pCaller->GetImageInfo(&info, "nothing", 0);
  EXPECT_EQ(info.pImage, nullptr);
  EXPECT_EQ(CountLogLines("res \"nothing\" does not exists!"), 2);
  EXPECT_EQ(m_pCaller->GetResourceData("nothing.imge"), nullptr);
}

TEST_F(SceneImagesTest, UnloadingDecodesAgainOrForgetsTheResource) {
  AddImage("ball.pps", 4, 3, 0xff0000ff);
  IMAGE_INFO info{};
  const int nFirst = m_pCaller->GetImageInfo(&info, "ball", 0)->nImageId;
  m_pCaller->UnloadImage("ball", 0);
  const int nSecond = m_pCaller->GetImageInfo(&info, "ball", 0)->nImageId;
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_NE(nSecond, nFirst);
  const size_t nEntries = m_pResources->GetEntryCount();
  m_pCaller->UnloadImage("ball", 1);
  EXPECT_EQ(m_pResources->GetEntryCount(), nEntries - 1);
  EXPECT_EQ(m_pCaller->GetImageInfo(&info, "ball", 0)->pImage, nullptr);
}

TEST_F(SceneImagesTest, SavedImagesDecodeToTheSamePixelsAndFailuresAreReported) {
  AddImage("ball.pps", 4, 3, 0x80123456);
  const std::string path = m_folder.File("out.pps");
  ASSERT_EQ(m_pCaller->SaveImageAsPps("ball", path.c_str()), 1);
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  IMAGE_DATA image{};
  ASSERT_NE(PpsDecode(bytes.data(), bytes.size(), &image), 0u);
  EXPECT_EQ(image.wWidth, 4);
  EXPECT_EQ(image.wHeight, 3);
  DWORD dwPixel = 0;
  std::memcpy(&dwPixel, image.pPixels, 4);
  EXPECT_EQ(dwPixel, 0x80123456u);
  FreeImageData(&image);

  EXPECT_EQ(m_pCaller->SaveImageAsPps("nothing", m_folder.File("none.pps").c_str()), 0);
  EXPECT_FALSE(m_folder.Exists("none.pps"));
  // The write's own result: a folder that does not exist.
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", m_folder.File("no/such/folder.pps").c_str()), 0);
  const std::string longPath = m_folder.Path() + "/" + std::string(MAX_PATH, 'a') + ".pps";
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", longPath.c_str()), 0);
}

TEST_F(SceneImagesTest, DrawPixelsTakesTheScreenSizeForSizesBelowOne) {
  m_pPaint->CreateBackBuffer(20, 10);
  EXPECT_EQ(m_pCaller->GetScreenWidth(), 20);
  EXPECT_EQ(m_pCaller->GetScreenHeight(), 10);
  m_pCaller->ClearScreen(0x00ff0000);  // blue, as 0x00BBGGRR
  const RASTER_SURFACE surface = m_pPaint->GetSurface();
  const DWORD* pBits = static_cast<const DWORD*>(surface.pBits);
  EXPECT_EQ(pBits[0] & 0xffffff, 0x0000ffu);  // bytes blue, green, red: blue in the low byte

  AddImage("dot.pps", 2, 2, 0xff00ff00);
  IMAGE_INFO info{};
  m_pCaller->GetImageInfo(&info, "dot", 0);
  m_pCaller->DrawPixels(&info, 0, 0, 0, -5, 0.0);
  // Every corner turned green (the blend rounds full green to 0xfe).
  for (int i : {0, 19, 20 * 9, 20 * 10 - 1}) {
    EXPECT_EQ(pBits[i] & 0xff00ff, 0u) << i;
    EXPECT_GE((pBits[i] >> 8) & 0xff, 0xf0u) << i;
  }
}

}  // namespace
