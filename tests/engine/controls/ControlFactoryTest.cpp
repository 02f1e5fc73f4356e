// The real control factory in the real object module: pictures and boards
// made through the scene API, the shared FreeType renderer, and boards
// handing their image record to the paint module when they go.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlFactory.h"
#include "engine/controls/PictureObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/PaintModule.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Module 1003 reduced to what boards ask of it: freeing their records.
class FreeingPaintModule : public IModule {
 public:
  // The list belongs to the fixture and must outlive this module, which writes to it whenever a
  // board hands over its record.
  explicit FreeingPaintModule(std::vector<IMAGE_DATA*>* pFreed) : m_pFreed(pFreed) {}
  int Init() override { return 1; }
  int Release() override { return 1; }
  int Update() override { return 1; }
  int GetId() override { return MODULE_ID_PAINT; }
  const char* GetName() override { return "PaintModule"; }
  int OnMessage(int nMsg, void* pParam1, intptr_t) override {
    if (nMsg != MM_FREE_IMAGE) return 0;
    auto* pImage = static_cast<IMAGE_DATA*>(pParam1);
    // Only the address is kept. The record is deleted two lines on, so tests may compare the
    // pointer but must not read through it.
    m_pFreed->push_back(pImage);
    // Releases the buffers inside the record; the record itself is a separate allocation and needs
    // the delete that follows.
    FreeImageData(pImage);
    delete pImage;
    return 0;
  }

 private:
  std::vector<IMAGE_DATA*>* m_pFreed;
};

class ControlFactoryTest : public ::testing::Test {
 protected:
  ControlFactoryTest() : m_scoped(m_clock) {
    auto pScene = std::make_unique<ObjectModule>();
    m_pScene = pScene.get();
    m_core.LoadModule(std::move(pScene), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<FreeingPaintModule>(&m_freed), TRUE, FALSE);
    m_pScene->SetControlFactory(&m_factory);
  }
  // Unloads the modules while every member is still alive, so that a board removed during the
  // unload can still reach the list of freed records.
  ~ControlFactoryTest() override { m_core.UnloadAllModules(); }

  std::vector<IMAGE_DATA*> m_freed;
  // Declared before m_core and so destroyed after it: the scene holds a pointer to this factory.
  // In the same way m_clock precedes m_scoped, which refers to it.
  CControlFactory m_factory;
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ObjectModule* m_pScene = nullptr;
};

TEST_F(ControlFactoryTest, BoardsDrawWithTheSharedRendererAndGiveTheirRecordToThePaintModule) {
  auto* pBoard = dynamic_cast<CBoardObject*>(m_pScene->CreateBoard(60, 30, 0x000000, nullptr));
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pBoard->GetKind(), OBJECT_KIND_BOARD);
  EXPECT_NE(pBoard->GetId(), 0);
  // The last pixel of the 60 x 30 board, to show that the clearing reaches the far corner.
  EXPECT_EQ(pBoard->GetAlpha(59, 29), 255) << "cleared to opaque black";
  pBoard->SetFont(20, 400, "宋体");
  pBoard->SetTextColor(0xffffff, 1.0);
  pBoard->DrawText(2, 2, "中文");
  int nLit = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) nLit += pBoard->GetPixel(x, y) != 0;
  }
  EXPECT_GT(nLit, 40) << "the module's renderer draws real glyphs";
  // Compares the count over the whole board with the count in x 2 to 41 and y 2 to 21, which is
  // two 20 x 20 cells side by side from the drawing position. Equal counts mean that no pixel was
  // lit outside them.
  EXPECT_EQ(nLit, [&] {
    int n = 0;
    for (int y = 2; y < 22; ++y) {
      for (int x = 2; x < 42; ++x) n += pBoard->GetPixel(x, y) != 0;
    }
    return n;
  }()) << "all of it inside the two cells";

  // Taken before the removal, because the board can no longer be asked for its record afterwards.
  const IMAGE_DATA* pRecord = pBoard->GetDrawSource().pImage;
  m_pScene->RemoveObject(pBoard->GetId());
  ASSERT_EQ(m_freed.size(), 1u);
  EXPECT_EQ(m_freed[0], pRecord);
}

TEST_F(ControlFactoryTest, PicturesTakeTheirImagesSizeAndSwitchFrames) {
  IMAGE_DATA image{};
  image.wWidth = 3;
  image.wHeight = 2;
  image.wFrameCount = 3;
  // Width 3 x height 2 x 3 frames x 4 bytes per pixel, 72 bytes in all.
  image.dwPixelBytes = 3 * 2 * 3 * 4;
  image.pPixels = static_cast<BYTE*>(std::calloc(image.dwPixelBytes, 1));
  image.dwImageFlags = IMG_ALPHA | IMG_DELAYS;
  image.nFramesPerRow = 1;
  image.pFrameDelays = static_cast<int*>(std::malloc(3 * sizeof(int)));
  image.pFrameDelays[0] = 100;
  image.pFrameDelays[1] = 200;
  image.pFrameDelays[2] = 300;
  IMAGE_INFO info{};
  info.pImage = &image;
  info.nSrcWidth = 3;
  info.nSrcHeight = 2;
  info.dwMatte = 0xff00ff;

  auto* pPicture = dynamic_cast<CPictureObject*>(m_pScene->CreatePicture(&info, nullptr));
  ASSERT_NE(pPicture, nullptr);
  EXPECT_EQ(pPicture->GetKind(), OBJECT_KIND_PICTURE);
  EXPECT_EQ(pPicture->GetWidth(), 3);
  EXPECT_EQ(pPicture->GetHeight(), 2);
  EXPECT_EQ(pPicture->GetTotalDuration(), 600);
  // The first argument is the starting frame and the last one counts as well: frames 1 and 2 give
  // 200 + 300. A range from 2 to 1 runs over the end, as 300 + 100.
  EXPECT_EQ(pPicture->GetFramesDuration(1, 3), 500);
  EXPECT_EQ(pPicture->GetFramesDuration(2, 1), 400) << "wraps past the last frame";
  // Frame numbers wrap at the frame count, so 4 of 3 frames becomes frame 1, and the return value
  // is that frame's delay of 200.
  EXPECT_EQ(pPicture->SetFrame(4), 200);
  EXPECT_EQ(pPicture->GetCurrentFrame(), 1);
  EXPECT_EQ(pPicture->NextFrame(), 300);
  // Weighted by the delays: 0..99 frame 0, 100..299 frame 1, 300..599 frame 2.
  for (const auto& [nRandom, nFrame] : {std::pair{99u, 0}, {100u, 1}, {299u, 1}, {300u, 2}, {700u, 1}}) {
    // The number is first reduced by the total duration of 600, so 700 becomes 100 and lands on
    // frame 1.
    pPicture->SetRandomFrame(nRandom);
    EXPECT_EQ(pPicture->GetCurrentFrame(), nFrame) << nRandom;
  }
  pPicture->SetImageTag(0x123);
  EXPECT_EQ(pPicture->GetImageRef()->GetMatte(), 0x123u);
  m_pScene->RemoveObject(pPicture->GetId());
  // The picture left the image alone, so the test releases the buffers itself. The record is on
  // the stack and must not be deleted.
  FreeImageData(&image);
  EXPECT_TRUE(m_freed.empty()) << "a picture frees nothing of its image";
}

}  // namespace
