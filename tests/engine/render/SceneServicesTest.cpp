// The scene API on the real render modules: the resource, paint and sound
// modules behind the core's interfaces, as the program loads them. The
// core's own tests drive the same calls on fakes.
#include "engine/core/SceneObject.h"

#include "engine/core/GameCore.h"
#include "engine/core/InputModule.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/GdiPaintModule.h"
#include "engine/render/MusicModule.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResourceModule.h"
#include "platform/Clock.h"
#include "platform/CursorImage.h"
#include "platform/WindowInput.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/render/CursorFileBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The real resource, object and paint modules, with the run log in a
// temporary program folder.
class SceneServicesTest : public ::testing::Test {
 protected:
  // Loads the modules first, because GetModule can only find what is loaded. The core owns them
  // and the fixture keeps plain pointers for the tests. The calling object is handed to the object
  // module and is not deleted here.
  SceneServicesTest() : m_scoped(m_clock) {
    m_core.InitCore();
    m_core.LoadModule(std::make_unique<ResourceModule>(), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<ObjectModule>(), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<GdiPaintModule>(), TRUE, FALSE);
    m_pResources = dynamic_cast<ResourceModule*>(m_core.GetModule(MODULE_ID_RESOURCE));
    m_pPaint = dynamic_cast<GdiPaintModule*>(m_core.GetModule(MODULE_ID_PAINT));
    m_pCaller = new CSceneObject();
    dynamic_cast<ObjectModule*>(m_core.GetModule(MODULE_ID_OBJECT))->AddObject(m_pCaller, nullptr);
  }
  // Runs before any member is destroyed, so the modules unload while the fake clock and the
  // temporary folder are still in place.
  ~SceneServicesTest() override { m_core.UnloadAllModules(); }

  // Kept out of the constructor so that a test can first see what happens without an input module.
  // The plain pointer is taken before the move, which leaves pModule null.
  InputModule* LoadInput() {
    auto pModule = std::make_unique<InputModule>();
    InputModule* p = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    return p;
  }
  // Registers a w x h .pps image of one colour 0xAARRGGBB as pszFile.
  void AddImage(const char* pszFile, int w, int h, DWORD dwColour) {
    // The cast widens the product before it is formed. For 4 x 3 this gives 12 pixels, and
    // dwPixelBytes below becomes 48.
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h, dwColour);
    IMAGE_DATA image{};
    image.wWidth = static_cast<WORD>(w);
    image.wHeight = static_cast<WORD>(h);
    image.wFrameCount = 1;
    // Borrowed from the vector, so this image must not go to FreeImageData; the vector only has to
    // live until PpsEncode returns.
    image.pPixels = reinterpret_cast<BYTE*>(pixels.data());
    image.dwPixelBytes = static_cast<DWORD>(pixels.size() * 4);
    image.dwKey = 0xff00ff;
    image.nFramesPerRow = 1;
    image.dwImageFlags = IMG_ALPHA;
    const std::vector<BYTE> bytes = PpsEncode(image, nullptr, PPS_METHOD_ZLIB);
    // AddFileEntry takes ownership of an array, so the encoded bytes are copied out of the vector.
    // What is registered is the encoded file, so each use of the image goes through the decoder.
    auto data = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(data.get(), bytes.data(), bytes.size());
    m_pResources->AddFileEntry(pszFile, std::move(data), static_cast<DWORD>(bytes.size()));
  }
  // Counts occurrences rather than lines: two on one line count as two. The log is read afresh on
  // each call and covers the whole test so far.
  int CountLogLines(const std::string& text) {
    const std::string log = m_folder.Read("GameRun.log");
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  TempFolder m_folder;
  // The clock must come before the scope that installs it, and both before the core, so that the
  // core is built and destroyed under the fake time.
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ResourceModule* m_pResources = nullptr;
  GdiPaintModule* m_pPaint = nullptr;
  CSceneObject* m_pCaller = nullptr;
};

TEST_F(SceneServicesTest, ACursorFileThatDoesNotLoadLeavesTheCursorInPlace) {
  const std::vector<BYTE> bytes = cursortest::CurFile({cursortest::Gradient(5, 3, 4, 1)});
  // Writes the bytes, zeros included, and returns the full path, so that a call can create a file
  // and use it in one expression.
  const auto Write = [this](const char* pszName, const std::vector<BYTE>& data) {
    m_folder.Write(pszName, std::string(data.begin(), data.end()));
    return m_folder.File(pszName);
  };
  const std::string hand = Write("hand.cur", bytes);
  EXPECT_FALSE(m_pCaller->SetCursorFromFile(hand.c_str()));  // no input module

  InputModule* pInput = LoadInput();
  // The cursor outlives this fixture, so the one found here is put back at the end of the test.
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
  // Index 14 is row 2, column 4, the bottom right pixel, and the low bytes 02 and 04 match that
  // row and column. An image stored bottom-up would give another row here.
  EXPECT_EQ(image.pixels[2 * 5 + 4], 0xff000204u);  // top-down, 0xAARRGGBB

  // Cut short, an icon rather than a cursor, a hot spot off the image, no file.
  const std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + 30);
  const std::vector<BYTE> icon = cursortest::CurFile({cursortest::Gradient(5, 3)}, 1);
  // The hot spot column is 5 in an image 5 wide, where the columns run from 0 to 4: the smallest
  // value that is off the image.
  const std::vector<BYTE> offImage = cursortest::CurFile({cursortest::Gradient(5, 3, 5, 0)});
  for (const std::string& path : {Write("short.cur", shortened), Write("icon.ico", icon), Write("off.cur", offImage),
                                  m_folder.File("missing.cur")}) {
    EXPECT_FALSE(m_pCaller->SetCursorFromFile(path.c_str())) << path;
    // After each failure both the module's handle and the system's cursor must be the earlier
    // ones, so the old cursor may only be given up once the new one has loaded.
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
  // A rate of 3 sixtieths of a second shows each frame for 50 ms. At 60 ms the second frame,
  // number 1, has been up for 10 and has 40 left.
  ASSERT_TRUE(platform::GetCursorFrame(hAnimated, 60, &nFrame, &dwLeft));
  EXPECT_EQ(nFrame, 1);
  EXPECT_EQ(dwLeft, 40u);
  SetCursor(hBefore);
}

TEST_F(SceneServicesTest, ResourcesAreRegisteredAndReadByName) {
  m_folder.Write("Back.txt", "hello");
  ResourceModule* pResources = m_pResources;
  const int nHash = m_pCaller->AddResourceFile(m_folder.File("Back.txt").c_str(), nullptr);
  NAME_KEY key{};
  MakeNameKey(&key, "Back.text");
  // The scene call returns only the first 32 bits of the key, as a signed number, hence the cast.
  // A file that cannot be added gives 0.
  EXPECT_EQ(static_cast<uint32_t>(nHash), key.dwHash[0]);
  EXPECT_EQ(m_pCaller->AddResourceFile(m_folder.File("Missing.txt").c_str(), nullptr), 0);
  const BYTE* pData = m_pCaller->GetResourceData("Back.text");
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(std::memcmp(pData, "hello", 5), 0);
  EXPECT_EQ(m_pCaller->GetResourceData("Absent.text"), nullptr);
  EXPECT_EQ(pResources->GetEntryCount(), 1u);

  std::filesystem::create_directory(m_folder.File("skin"));
  m_folder.Write("skin/One.ini", "a");
  m_folder.Write("skin/Two.ini", "b");
  // Two files are added and the answer is 1: the scene call reports success, where the module's
  // own AddResourceDirectory returns the number of files.
  EXPECT_EQ(m_pCaller->AddResourceDirectory(m_folder.File("skin").c_str()), 1);
  EXPECT_EQ(pResources->GetEntryCount(), 3u);
  EXPECT_EQ(m_pCaller->AddResourceDirectory(m_folder.File("none").c_str()), 0);
  EXPECT_EQ(m_pCaller->LoadResourcePackage(m_folder.File("none.jqr").c_str()), 0);
  const BYTE junk[4] = {1, 2, 3, 4};
  EXPECT_EQ(m_pCaller->LoadResourcePackageMemory(junk, sizeof(junk)), 0);
}

TEST_F(SceneServicesTest, SoundsGoToTheSoundModuleAndAreSilentWithoutIt) {
  // With no sound module loaded, playing answers channel 0 and the other calls must simply return.
  // The disabling is not remembered either: the first sound played after the module loads gets a
  // channel.
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->StopAllSounds();
  m_pCaller->SetSoundDisabled(1);

  ResourceModule* pResources = m_pResources;
  auto pModule = std::make_unique<MusicModule>();
  // Set before the module is handed to the core, so that the path is already in place when the
  // module loads.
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
  // IsPlaying answers with a state, not yes or no, so a paused channel can be told from a stopped
  // one.
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_PAUSED);
  m_pCaller->ResumeSound(hChannel, 0);
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_PLAYING);
  m_pCaller->StopSound(hChannel);
  EXPECT_EQ(static_cast<DWORD>(pMusic->IsPlaying(hChannel)), AUDIO_ACTIVE_STOPPED);
  m_pCaller->SetSoundDisabled(1);
  // While sound is disabled, playing answers 0, just as it does without a module. The resource
  // stays registered, so the same name plays again once sound is enabled.
  EXPECT_EQ(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->SetSoundDisabled(0);
  EXPECT_NE(m_pCaller->PlaySoundFile("Snd_Win.mp3", 1, nullptr), 0u);
  m_pCaller->StopAllSounds();
  m_pCaller->FreeSoundFile("Snd_Win.mp3");
}

TEST_F(SceneServicesTest, ImagesAreDecodedOnFirstUseAndMissingOnesLogged) {
  AddImage("ball.pps", 4, 3, 0xff0000ff);
  IMAGE_INFO info{};
  // The call fills the caller's structure and returns its address, which lets later tests read a
  // field straight from the result. The image is asked for without its extension.
  ASSERT_EQ(m_pCaller->GetImageInfo(&info, "ball", 0), &info);
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_EQ(info.nSrcWidth, 4);
  EXPECT_EQ(info.nSrcHeight, 3);
  EXPECT_EQ(CountLogLines("does not exists"), 0);

  m_pCaller->GetImageInfo(&info, "nothing", 0);
  m_pCaller->GetImageInfo(&info, "nothing", 0);
  // The structure still held the ball from before, so a failed lookup must clear pImage and not
  // leave the old pointer standing.
  EXPECT_EQ(info.pImage, nullptr);
  // Both lookups are logged: a missing name is reported each time it is asked for, not just the
  // first.
  EXPECT_EQ(CountLogLines("res \"nothing\" does not exists!"), 2);
  EXPECT_EQ(m_pCaller->GetResourceData("nothing.imge"), nullptr);
}

TEST_F(SceneServicesTest, UnloadingDecodesAgainOrForgetsTheResource) {
  AddImage("ball.pps", 4, 3, 0xff0000ff);
  IMAGE_INFO info{};
  const int nFirst = m_pCaller->GetImageInfo(&info, "ball", 0)->nImageId;
  // With 0 only the decoded image is dropped. The resource stays, so the next request decodes it
  // again and gives it a new id.
  m_pCaller->UnloadImage("ball", 0);
  const int nSecond = m_pCaller->GetImageInfo(&info, "ball", 0)->nImageId;
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_NE(nSecond, nFirst);
  const size_t nEntries = m_pResources->GetEntryCount();
  // With 1 the resource entry goes as well, so there is nothing left to decode and the name counts
  // as missing.
  m_pCaller->UnloadImage("ball", 1);
  EXPECT_EQ(m_pResources->GetEntryCount(), nEntries - 1);
  EXPECT_EQ(m_pCaller->GetImageInfo(&info, "ball", 0)->pImage, nullptr);
}

TEST_F(SceneServicesTest, SavedImagesDecodeToTheSamePixelsAndFailuresAreReported) {
  // The four bytes of the colour all differ and the alpha is partial, so swapped channels or a
  // lost alpha would change the pixel compared below.
  AddImage("ball.pps", 4, 3, 0x80123456);
  const std::string path = m_folder.File("out.pps");
  ASSERT_EQ(m_pCaller->SaveImageAsPps("ball", path.c_str()), 1);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  IMAGE_DATA image{};
  ASSERT_NE(PpsDecode(bytes.data(), bytes.size(), &image), 0u);
  EXPECT_EQ(image.wWidth, 4);
  EXPECT_EQ(image.wHeight, 3);
  DWORD dwPixel = 0;
  // Copied rather than read through a cast, since pPixels is a byte pointer.
  std::memcpy(&dwPixel, image.pPixels, 4);
  EXPECT_EQ(dwPixel, 0x80123456u);
  // These pixels were allocated by the decoder, unlike those in AddImage, so they have to be freed
  // here.
  FreeImageData(&image);

  EXPECT_EQ(m_pCaller->SaveImageAsPps("nothing", m_folder.File("none.pps").c_str()), 0);
  // The image is looked up before the file is created, so a missing name leaves no empty file
  // behind.
  EXPECT_FALSE(m_folder.Exists("none.pps"));
  // The write's own result: a folder that does not exist.
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", m_folder.File("no/such/m_folder.pps").c_str()), 0);
  // The name alone has MAX_PATH letters, so the whole path is over the limit whatever the
  // temporary folder is called.
  const std::string longPath = m_folder.Path() + "/" + std::string(MAX_PATH, 'a') + ".pps";
  EXPECT_EQ(m_pCaller->SaveImageAsPps("ball", longPath.c_str()), 0);
}

TEST_F(SceneServicesTest, DrawPixelsTakesTheScreenSizeForSizesBelowOne) {
  m_pPaint->CreateBackBuffer(20, 10);
  EXPECT_EQ(m_pCaller->GetScreenWidth(), 20);
  EXPECT_EQ(m_pCaller->GetScreenHeight(), 10);
  m_pCaller->ClearScreen(0x00ff0000);  // blue, as 0x00BBGGRR
  // The surface is fetched once and read again after the drawing, so pBits has to point into the
  // back buffer itself and not at a copy.
  const RASTER_SURFACE surface = m_pPaint->GetSurface();
  const DWORD* pBits = static_cast<const DWORD*>(surface.pBits);
  EXPECT_EQ(pBits[0] & 0xffffff, 0x0000ffu);  // bytes blue, green, red: blue in the low byte

  AddImage("dot.pps", 2, 2, 0xff00ff00);
  IMAGE_INFO info{};
  m_pCaller->GetImageInfo(&info, "dot", 0);
  // Width 0 and height -5 are both below one and become 20 and 10, so the 2 x 2 image is stretched
  // over the whole screen.
  m_pCaller->DrawPixels(&info, 0, 0, 0, -5, 0.0);
  // Every corner turned green (the blend rounds full green to 0xfe).
  for (int i : {0, 19, 20 * 9, 20 * 10 - 1}) {
    // An index is row times 20 plus column: 0 and 19 are the ends of the first row, 180 and 199
    // those of the last. Blue must be 0 here, which shows that the cleared colour was painted
    // over.
    EXPECT_EQ(pBits[i] & 0xff00ff, 0u) << i;
    EXPECT_GE((pBits[i] >> 8) & 0xff, 0xf0u) << i;
  }
}

}  // namespace
