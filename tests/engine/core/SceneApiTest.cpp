/*
 * Calls the scene API that every engine object offers and checks that each call reaches the right
 * module. Calls go through the kit's registered caller; an unregistered probe named loose shows
 * what they return without a scene. Fake resource, sound and paint modules record what arrives,
 * while input is tested on the real InputModule. Several tests make the call once before loading
 * the module, because a missing module must give a neutral result. Input events wait for Tick,
 * whereas system events are delivered inside the call.
 */
#include "engine/core/SceneObject.h"

#include "SceneKit.h"
#include "tests/support/TempFolder.h"
#include "engine/core/InputModule.h"
#include "platform/WindowInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class SceneApiTest : public ::testing::Test, public SceneKit {
 protected:
  SceneApiTest() { m_core.InitDefaults(); }

  // The core takes ownership of the module, so the raw pointer is fetched before the move. It is
  // valid as long as the module stays loaded.
  InputModule* LoadInput() {
    auto pModule = std::make_unique<InputModule>();
    InputModule* p = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    return p;
  }
  // Does for the fake modules what LoadInput does for the real one.
  template <typename T>
  T* Load() {
    auto pModule = std::make_unique<T>();
    T* p = pModule.get();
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
  // An unregistered object has no properties to reach: reading a number gives -2, reading a string
  // gives null, and writing is ignored, as the unchanged 12 below shows.
  EXPECT_EQ(loose.GetIntProperty(PROP_SYSTEM_EVENT_CODE), -2);
  EXPECT_EQ(loose.GetStringProperty(22), nullptr);
  loose.SetIntProperty(50007, 99);
  EXPECT_EQ(m_pCaller->GetIntProperty(50007), 12);
}

// The call takes over the data block. It must be freed once whether or not a listener exists, so
// the test does not free a block itself.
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
  // Copies the values during delivery, because the block is freed before SendSystemEvent returns.
  pListener->m_onEvent = [&](ENGINE_EVENT* pEvent) {
    pSeen = pEvent->pParam;
    nSeen = pEvent->nParam;
  };
  void* pBlock = AllocEventData(16);
  m_pCaller->SendSystemEvent(pBlock, 3);
  // Delivered at once; the listener's base handler frees EV_FREE_DATA blocks.
  EXPECT_EQ(pListener->Count(EV_FREE_DATA), 1);
  // Compares addresses only; the block no longer exists and must not be read.
  EXPECT_EQ(pSeen, pBlock);
  EXPECT_EQ(nSeen, 3);
}

TEST_F(SceneApiTest, ObjectsAreCreatedUnderTheCallersOwnerAndFoundByExactName) {
  Probe* pOwner = Make();
  m_pCaller->SetOwner(pOwner);
  CEngineObject* pObject = m_pCaller->CreateObject();
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetOwner(), pOwner);
  // New objects start hidden and have to be shown explicitly.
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

// With 1 the object is hidden at once but keeps its registration through the first update and is
// deleted in the second. With 0 it is unregistered during the call.
TEST_F(SceneApiTest, DeleteObjectNowOrTwoUpdatesLater) {
  Probe* pLater = Place(100, 100, 20, 20);
  // The id is saved because the pointer cannot be used once the object is deleted.
  const int nLater = pLater->GetId();
  m_pCaller->DeleteObject(pLater, 1);
  EXPECT_FALSE(pLater->IsShown());
  Tick();
  EXPECT_NE(m_pScene->FindById(nLater), nullptr);
  Tick();
  EXPECT_EQ(m_pScene->FindById(nLater), nullptr);

  Probe* pNow = Place(100, 100, 20, 20);
  const int nNow = pNow->GetId();
  // Starts a movement so that the object is deleted while an action still refers to it.
  m_pCaller->MoveToAtSpeed(pNow, 500, 500, 1, 0, 0, nullptr);
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 1u);
  m_pCaller->DeleteObject(pNow, 0);
  EXPECT_EQ(m_pScene->FindById(nNow), nullptr);
  // The update has to drop the orphaned action instead of moving a deleted object.
  Tick();
  EXPECT_EQ(m_pScene->GetLiveActionCount(), 0u);
  m_pCaller->DeleteObject(nullptr, 0);
}

TEST_F(SceneApiTest, InputCallsReachTheInputModule) {
  Probe loose;
  EXPECT_EQ(loose.SetInputListener(5), 0);
  INPUT_STATE state;
  // Fills the record with a pattern, so that a zero read afterwards must have been written by the
  // call.
  std::memset(&state, 0x5a, sizeof(state));
  EXPECT_EQ(m_pCaller->GetInputState(&state)->nX, 0);  // no input module: a zeroed record

  InputModule* pInput = LoadInput();
  Probe* pListener = Make();
  // The setters return the listener that was set before: 0 the first time, then the probe's own
  // id.
  EXPECT_EQ(m_pCaller->SetInputListener(pListener->GetId()), 0);
  EXPECT_EQ(m_pCaller->ReplaceInputListener(pListener->GetId()), pListener->GetId());
  EXPECT_EQ(m_pCaller->SetInputListener(pListener->GetId()), pListener->GetId());

  ENGINE_EVENT ev(pListener->GetId(), EV_KEY_DOWN, nullptr, 0);
  // The registered event serves as a pattern: it names the object that is to receive EV_KEY_DOWN.
  m_pCaller->AddInputHandler(EV_KEY_DOWN, &ev);
  pInput->OnKeyDown('K', 1, 0);
  // Key input is queued, so the listener sees it at the next update.
  Tick();
  EXPECT_EQ(pListener->Count(EV_KEY_DOWN), 1);
  EXPECT_EQ(m_pCaller->GetInputState(&state)->nKeyDown, 'K');
  m_pCaller->RemoveInputHandler(EV_KEY_DOWN);
  pInput->OnKeyDown('K', 1, 0);
  Tick();
  // Still 1: after the handler is removed, the key press is not delivered.
  EXPECT_EQ(pListener->Count(EV_KEY_DOWN), 1);

  Probe* pBox = Place(100, 100, 20, 20);
  pBox->SetFocusable(1);
  // Returns 0 because no object had the focus before.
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
  // Puts the arrow back, because the system cursor outlives this test.
  m_pCaller->SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(SceneApiTest, ACursorFileComesFromThePaintModuleAndOneThatDoesNotLoadLeavesTheCursor) {
  EXPECT_FALSE(m_pCaller->SetCursorFromFile("hand.cur"));  // no input module
  InputModule* pInput = LoadInput();
  // The real cursor is changed below, so the current one is kept and restored at the end.
  const HCURSOR hBefore = GetCursor();
  const HCURSOR hHand = LoadCursor(nullptr, IDC_HAND);
  m_pPaint->m_hCursor = hHand;
  ASSERT_TRUE(m_pCaller->SetCursorFromFile("hand.cur"));
  // One entry: the earlier call without an input module did not ask the paint module to load the
  // file.
  EXPECT_EQ(m_pPaint->m_cursorFiles, std::vector<std::string>{"hand.cur"});
  EXPECT_EQ(pInput->GetCursorHandle(), hHand);
  EXPECT_EQ(GetCursor(), hHand);

  // A zero handle makes the fake report a file that cannot be loaded. The cursor in use must then
  // stay.
  m_pPaint->m_hCursor = 0;
  EXPECT_FALSE(m_pCaller->SetCursorFromFile("broken.cur"));
  EXPECT_FALSE(m_pCaller->SetCursorFromFile(nullptr));
  // The null path was turned down before it reached the paint module, so there are two requests,
  // not three.
  EXPECT_EQ(m_pPaint->m_cursorFiles.size(), 2u);
  EXPECT_EQ(pInput->GetCursorHandle(), hHand);
  SetCursor(hBefore);
}

TEST_F(SceneApiTest, ResourceCallsReachTheResourceModule) {
  const BYTE block[4] = {1, 2, 3, 4};
  EXPECT_EQ(m_pCaller->AddResourceFile("skin/Back.txt", nullptr), 0);  // no resource module
  EXPECT_EQ(m_pCaller->LoadResourcePackage("skin.jqr"), 0);
  EXPECT_EQ(m_pCaller->GetResourceData("Back.text"), nullptr);

  FakeResourceModule* pResources = Load<FakeResourceModule>();
  NAME_KEY key{};
  MakeNameKey(&key, "Back");
  // Success is reported as the first hash word of the name. It comes back as a signed number,
  // hence the cast before the comparison.
  EXPECT_EQ(static_cast<uint32_t>(m_pCaller->AddResourceFile("skin/Back.txt", "Back")), key.dwHash[0]);
  EXPECT_EQ(m_pCaller->AddResourceDirectory("skin"), 1);
  EXPECT_EQ(m_pCaller->LoadResourcePackage("skin.jqr"), 1);
  EXPECT_EQ(m_pCaller->LoadResourcePackageMemory(block, sizeof(block)), 1);
  // Null arguments never reach the module.
  EXPECT_EQ(m_pCaller->AddResourceFile(nullptr, "Back"), 0);
  EXPECT_EQ(m_pCaller->AddResourceDirectory(nullptr), 0);
  EXPECT_EQ(m_pCaller->LoadResourcePackageMemory(nullptr, 4), 0);
  const std::vector<std::string> calls = {"file skin/Back.txt Back", "folder skin", "package skin.jqr", "memory 4"};
  EXPECT_EQ(pResources->m_calls, calls);

  // A file that does not open, and a folder or package that gives nothing.
  pResources->m_bOpens = false;
  // Makes the fake report that no entries were taken from a folder or package, which the calls
  // turn into 0.
  pResources->m_nWalked = 0;
  EXPECT_EQ(m_pCaller->AddResourceFile("skin/Missing.txt", nullptr), 0);
  EXPECT_EQ(m_pCaller->AddResourceDirectory("none"), 0);
  EXPECT_EQ(m_pCaller->LoadResourcePackage("none.jqr"), 0);
  EXPECT_EQ(m_pCaller->LoadResourcePackageMemory(block, sizeof(block)), 0);

  auto bytes = std::make_unique<BYTE[]>(5);
  std::memcpy(bytes.get(), "hello", 5);
  // The module takes over the buffer. The five bytes have no terminator, so the comparison below
  // has to use the length.
  pResources->AddFileEntry("Back.text", std::move(bytes), 5);
  const BYTE* pData = m_pCaller->GetResourceData("Back.text");
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(std::memcmp(pData, "hello", 5), 0);
  EXPECT_EQ(m_pCaller->GetResourceData("Absent.text"), nullptr);
  EXPECT_EQ(m_pCaller->GetResourceData(nullptr), nullptr);
}

TEST_F(SceneApiTest, SoundCallsReachTheSoundModuleAndAreSilentWithoutIt) {
  // Without a sound module, playing returns 0 and the other calls do nothing.
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->StopAllSounds();
  m_pCaller->SetSoundDisabled(1);

  FakeSoundModule* pSound = Load<FakeSoundModule>();
  // The end event is handed through to the module, where its event number is read back.
  const ENGINE_EVENT end(m_pCaller->GetId(), 80000001, nullptr, 7);
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 3, &end), 1u);
  EXPECT_EQ(pSound->m_played, std::vector<std::string>{"Snd_Win.mp3"});
  EXPECT_EQ(pSound->m_nRepeat, 3);
  EXPECT_EQ(pSound->m_endEvent.nEvent, 80000001);
  m_pCaller->PauseSound(5);
  m_pCaller->ResumeSound(5, 0);
  // Any non-zero repeat value is passed on as 1: the 2 given here shows up as "play 5 1".
  m_pCaller->ResumeSound(5, 2);
  m_pCaller->StopSound(5);
  m_pCaller->SetSoundDisabled(1);
  m_pCaller->FreeSoundFile("Snd_Win.mp3");
  m_pCaller->StopAllSounds();
  const std::vector<std::string> calls = {"pause 5", "play 5 0", "play 5 1", "stop 5", "mute 1", "free Snd_Win.mp3",
                                          "stop all"};
  EXPECT_EQ(pSound->m_calls, calls);
}

// The scene API's image calls on the fake paint module, with the run log in
// a temporary program folder.
class SceneImagesTest : public SceneApiTest {
 protected:
  // Makes the image known to the paint module under pszName.
  void AddImage(const char* pszName, OwnedImage& image) {
    IMAGE_INFO info = image.Info();
    // The key is made from the name with the .imge ending, while the fake looks the image up under
    // the bare name. The stored record points to the caller's image, which must stay alive during
    // the test.
    MakeNameKey(&info.keyName, (std::string(pszName) + ".imge").c_str());
    m_pPaint->m_images[pszName] = info;
  }
  int CountLogLines(const std::string& text) {
    const std::string log = m_folder.Read("GameRun.log");
    int n = 0;
    // Counts every occurrence of the text, stepping on by one character after each match.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  TempFolder m_folder;
};

TEST_F(SceneImagesTest, ImagesComeFromThePaintModuleAndMissingOnesAreLogged) {
  OwnedImage ball(4, 3, 2);
  AddImage("ball", ball);
  IMAGE_INFO info{};
  ASSERT_EQ(m_pCaller->GetImageInfo(&info, "ball", 1), &info);
  EXPECT_EQ(info.pImage, &ball.image);
  // The requested frame is written into the returned record.
  EXPECT_EQ(info.nFrame, 1);
  EXPECT_EQ(CountLogLines("does not exists"), 0);

  m_pCaller->GetImageInfo(&info, "nothing", 0);
  // A null name is logged like an empty one instead of being passed over.
  m_pCaller->GetImageInfo(&info, nullptr, 0);
  EXPECT_EQ(info.pImage, nullptr);
  EXPECT_EQ(CountLogLines("res \"nothing\" does not exists!"), 1);
  EXPECT_EQ(CountLogLines("res \"\" does not exists!"), 1);
}

TEST_F(SceneImagesTest, UnloadingForgetsTheImageAndOnRequestItsResource) {
  OwnedImage ball(4, 3, 1);
  AddImage("ball", ball);
  FakeResourceModule* pResources = Load<FakeResourceModule>();
  pResources->AddFileEntry("ball.imge", std::make_unique<BYTE[]>(1), 1);
  pResources->AddFileEntry("other.imge", std::make_unique<BYTE[]>(1), 1);

  // With 0 the paint module forgets the image but its resource entry stays; with 1 the entry
  // ball.imge goes too.
  m_pCaller->UnloadImage("ball", 0);
  EXPECT_EQ(pResources->m_entries.size(), 2u);
  m_pCaller->UnloadImage("ball", 1);
  m_pCaller->UnloadImage("nothing", 1);
  // The unknown name removed nothing, so other.imge is left. The paint module was told about all
  // three calls.
  EXPECT_EQ(pResources->m_entries.size(), 1u);
  const std::vector<std::string> unloaded = {"ball", "ball", "nothing"};
  EXPECT_EQ(m_pPaint->m_unloaded, unloaded);
}

TEST_F(SceneImagesTest, SavingNeedsAnImageAndAPathShorterThanMaxPath) {
  OwnedImage ball(4, 3, 1);
  AddImage("ball", ball);
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", "out.pps"), 1);
  // Lets the fake's write fail, so the 0 that follows comes from the module and the attempt is
  // still recorded.
  m_pPaint->m_bSaves = FALSE;
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", "no/such/folder.pps"), 0);  // the write's own result
  EXPECT_EQ(m_pCaller->SaveImageAsPps("nothing", "none.pps"), 0);
  // MAX_PATH characters plus the ending: too long for the path buffer, so the call must stop
  // before the write.
  const std::string longPath = std::string(MAX_PATH, 'a') + ".pps";
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", longPath.c_str()), 0);
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", nullptr), 0);
  // The unknown image, the long path and the null path do not appear: they were refused before the
  // paint module was asked.
  const std::vector<std::pair<int, std::string>> saved = {{ball.image.nImageId, "out.pps"},
                                                          {ball.image.nImageId, "no/such/folder.pps"}};
  EXPECT_EQ(m_pPaint->m_saved, saved);
}

TEST_F(SceneImagesTest, DrawPixelsTakesTheScreenSizeForSizesBelowOne) {
  // A small screen size, so that sizes taken from it can be told apart from those passed in.
  m_pPaint->m_nWidth = 20;
  m_pPaint->m_nHeight = 10;
  EXPECT_EQ(m_pCaller->GetScreenWidth(), 20);
  EXPECT_EQ(m_pCaller->GetScreenHeight(), 10);
  m_pCaller->ClearScreen(0x00ff0000);
  EXPECT_EQ(m_pPaint->m_cleared, std::vector<DWORD>{0x00ff0000});

  OwnedImage dot(2, 2, 1);
  const IMAGE_INFO info = dot.Info();
  m_pCaller->DrawPixels(&info, 3, 4, 0, -5, 0.0);
  m_pCaller->DrawPixels(&info, 3, 4, 6, 7, 90.0);
  ASSERT_EQ(m_pPaint->m_drawn.size(), 2u);
  EXPECT_EQ(m_pPaint->m_drawn[0].pInfo, &info);
  const auto Corners = [](const RECT& rc) { return std::vector<int>{rc.left, rc.top, rc.right, rc.bottom}; };
  // Width 0 and height -5 are replaced by 20 and 10: 3 + 20 = 23 and 4 + 10 = 14. The second call
  // keeps its own size: 3 + 6 = 9 and 4 + 7 = 11.
  EXPECT_EQ(Corners(m_pPaint->m_drawn[0].rc), (std::vector<int>{3, 4, 23, 14}));
  EXPECT_EQ(Corners(m_pPaint->m_drawn[1].rc), (std::vector<int>{3, 4, 9, 11}));
  EXPECT_EQ(m_pPaint->m_drawn[1].dAngle, 90.0);

  Probe loose;
  EXPECT_EQ(loose.GetScreenWidth(), 0);
  loose.DrawPixels(&info, 0, 0, 0, 0, 0.0);
  // An unregistered object draws nothing, so the count stays at two.
  EXPECT_EQ(m_pPaint->m_drawn.size(), 2u);
}

}  // namespace
