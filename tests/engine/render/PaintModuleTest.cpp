/*
 * Drives the paint module through its cache, its stale references, PPS decoding, the frame rate
 * and the building of draw items. Each test starts from freshly loaded modules, adds resource
 * files where it needs them and checks what the module hands back. A lookup by bare name caches
 * the image under that name plus .imge, while FindImage and LoadImageByName take the suffixed
 * form. Ids count up from 2 and tell a reloaded image from the one it replaces, so the expected
 * ids depend on the order of calls within a test.
 */
#include "engine/render/PaintModule.h"

#include "engine/core/ImageRef.h"
#include "engine/render/RasterDraw.h"

#include "PaintFixture.h"

#include <cmath>
#include <string>

namespace {

using painttest::Bytes;
using painttest::PaintFixture;

// The key starts zeroed, so bytes that MakeNameKey might leave unwritten cannot make two keys of
// the same name compare unequal.
NAME_KEY KeyOf(const std::string& name) {
  NAME_KEY key{};
  MakeNameKey(&key, name);
  return key;
}

// GoogleTest builds a new fixture for each test, so the cache and the id counter start over and no
// test sees another's images.
class PaintModuleTest : public PaintFixture {
 protected:
  void SetUp() override { LoadModules(); }
};

TEST_F(PaintModuleTest, DecodesAnImageOnFirstUseAndSharesTheCachedRecordFromThenOn) {
  AddFile("ball.png", painttest::SolidPng(3, 2, 0x80102030));
  // The counter stands at 1 before anything is cached, which is why the first image gets id 2.
  EXPECT_EQ(m_pPaint->GetLastImageId(), 1);

  const IMAGE_INFO info = m_pPaint->GetImageInfo("ball", 0);
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_EQ(info.nImageId, 2);
  EXPECT_EQ(info.pImage->nImageId, 2);
  EXPECT_EQ(info.pImage->dwCacheTime, m_pPaint->GetLastTick());
  EXPECT_EQ(info.nSrcX, 0);
  EXPECT_EQ(info.nSrcY, 0);
  EXPECT_EQ(info.nSrcWidth, 3);
  EXPECT_EQ(info.nSrcHeight, 2);
  EXPECT_EQ(info.dwMatte, 0xff00ffu);
  EXPECT_EQ(info.keyName, KeyOf("ball.imge"));
  ASSERT_EQ(info.pImage->dwPixelBytes, 3u * 2u * 4u);
  // The colour 0x80102030 reads alpha, red, green, blue from the top byte; in memory the order is
  // blue, green, red, alpha.
  EXPECT_EQ(Bytes(info.pImage->pPixels, info.pImage->pPixels + 4), (Bytes{0x30, 0x20, 0x10, 0x80}));

  // Every further lookup, by either name, finds the same record.
  EXPECT_EQ(m_pPaint->GetImageInfo("ball", 0).pImage, info.pImage);
  EXPECT_EQ(m_pPaint->FindImage("ball.imge"), info.pImage);
  EXPECT_EQ(m_pPaint->GetImageCount(), 1u);
  EXPECT_EQ(m_pPaint->GetLastImageId(), 2);

  AddFile("flag.pps", painttest::FramesPps(2, 2, {0xFF0000FF}));
  EXPECT_EQ(m_pPaint->LoadImageByName("flag.imge"), 1);
  EXPECT_EQ(m_pPaint->FindImage("flag.imge")->nImageId, 3);
}

TEST_F(PaintModuleTest, WhatDoesNotDecodeIsNotCachedAndGivesAnEmptyRecord) {
  // Four bytes of the PNG signature followed by junk: recognisable by its start, but not
  // decodable.
  AddFile("broken.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  const Bytes pps = painttest::FramesPps(4, 4, {0xFF00FF00});
  // 40 bytes keep the 32-byte file header whole and cut the data off 8 bytes later.
  AddFile("truncated.pps", Bytes(pps.begin(), pps.begin() + 40));
  AddFile("picture.tif", Bytes{'I', 'I', 42, 0, 1, 2});
  AddFile("notes.txt", Bytes{'h', 'i'});
  const IMAGE_INFO zero{};
  for (const char* pszName : {"broken", "truncated", "picture", "notes", "missing"}) {
    const IMAGE_INFO info = m_pPaint->GetImageInfo(pszName, 0);
    // Comparing the whole struct catches any field that a failed lookup leaves filled, not just
    // the image pointer.
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof zero), 0) << pszName;
  }
  EXPECT_EQ(m_pPaint->FindImage("broken.imge"), nullptr);
  EXPECT_EQ(m_pPaint->LoadImageByName("broken.imge"), 0);
  EXPECT_EQ(m_pPaint->GetImageCount(), 0u);
  // A failed decode uses up no id, unlike a record that is refused because its key is already
  // cached.
  EXPECT_EQ(m_pPaint->GetLastImageId(), 1);

  // A name of 254 characters still fits with its suffix; one more does not.
  const std::string longest(254, 'a');
  // 254 characters and the five of .imge make 259; the next name comes to 260 and gives an empty
  // record although its file is there.
  AddFile((longest + ".png").c_str(), painttest::SolidPng(1, 1, 0xFFFFFFFF));
  EXPECT_NE(m_pPaint->GetImageInfo(longest.c_str(), 0).pImage, nullptr);
  AddFile((longest + "b.png").c_str(), painttest::SolidPng(1, 1, 0xFFFFFFFF));
  EXPECT_EQ(m_pPaint->GetImageInfo((longest + "b").c_str(), 0).pImage, nullptr);
}

TEST_F(PaintModuleTest, FrameNumbersWrapAtTheFrameCountAndNeverGoNegative) {
  AddFile("anim.pps", painttest::FramesPps(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}));
  // With three frames, 7 shows 7 - 2 x 3 = 1. The C++ remainder of -1 by 3 is -1, so a negative
  // result needs 3 added to become frame 2, while -3 has remainder 0 and must stay 0 rather than
  // become 3.
  struct {
    int nAsked;
    int nShown;
  } const cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(m_pPaint->GetImageInfo("anim", c.nAsked).nFrame, c.nShown) << c.nAsked;
  EXPECT_EQ(m_pPaint->GetImageInfo("anim", 0).pImage->wFrameCount, 3);

  // A record without frames shows frame 0 whatever is asked.
  IMAGE_DATA empty = painttest::MallocImage(2, 2, 0, 0xFFFFFFFF);
  ASSERT_TRUE(m_pPaint->AddImage(KeyOf("empty.imge"), &empty));
  EXPECT_EQ(m_pPaint->GetImageInfo("empty", 5).nFrame, 0);
  EXPECT_EQ(m_pPaint->GetImageInfo("empty", -5).nFrame, 0);
}

TEST_F(PaintModuleTest, ACachedKeyKeepsItsImageAndTheRefusedRecordIsFreed) {
  IMAGE_DATA first = painttest::MallocImage(1, 1, 1, 0xFF0000FF);
  // Once AddImage succeeds the cache owns the pixels; the test must not free them through its own
  // record.
  ASSERT_TRUE(m_pPaint->AddImage(KeyOf("dup.imge"), &first));
  IMAGE_DATA* pCached = m_pPaint->FindImage("dup.imge");
  ASSERT_NE(pCached, nullptr);
  EXPECT_EQ(pCached->nImageId, 2);

  IMAGE_DATA second = painttest::MallocImage(1, 1, 1, 0xFFFF0000);
  EXPECT_FALSE(m_pPaint->AddImage(KeyOf("dup.imge"), &second));
  EXPECT_EQ(second.pPixels, nullptr);  // freed (the leak checker of the sanitizer build watches too)
  // The same pointer must come back, since holders of the first record would otherwise be left
  // pointing at a replaced one.
  EXPECT_EQ(m_pPaint->FindImage("dup.imge"), pCached);
  EXPECT_EQ(pCached->nImageId, 2);
  // The first image is blue and the refused one red, so a first byte of 0xFF, the blue channel,
  // shows that the pixels were not swapped.
  EXPECT_EQ(pCached->pPixels[0], 0xFF);
  EXPECT_EQ(m_pPaint->GetLastImageId(), 3);  // the refused record still used up an id

  // A copy under a new name gets its own pixels and the next id; a copy
  // under a cached name leaves the cached image but uses up an id too.
  const IMAGE_INFO info = m_pPaint->GetImageInfo("dup", 0);
  m_pPaint->AddImageCopy(&info, "copy");
  IMAGE_DATA* pCopy = m_pPaint->FindImage("copy.imge");
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->nImageId, 4);
  // Separate buffers let either image be unloaded without touching the other's pixels.
  EXPECT_NE(pCopy->pPixels, pCached->pPixels);
  EXPECT_EQ(pCopy->pPixels[0], 0xFF);
  m_pPaint->AddImageCopy(&info, "copy");
  EXPECT_EQ(m_pPaint->FindImage("copy.imge"), pCopy);
  EXPECT_EQ(pCopy->nImageId, 4);
  EXPECT_EQ(m_pPaint->GetLastImageId(), 5);

  // UnloadImage takes the bare name, and a name that is not cached is simply ignored: afterwards
  // dup is the one image left.
  m_pPaint->UnloadImage("copy");
  EXPECT_EQ(m_pPaint->FindImage("copy.imge"), nullptr);
  m_pPaint->UnloadImage("never-cached");
  EXPECT_EQ(m_pPaint->GetImageCount(), 1u);
}

TEST_F(PaintModuleTest, ARelinkedReferenceTakesOverTheReloadedImageAtMostOncePerSecond) {
  AddFile("ball.png", painttest::SolidPng(2, 2, 0xFF00FF00));
  const IMAGE_INFO info = m_pPaint->GetImageInfo("ball", 0);
  CImageRef ref;
  ref.SetImageInfo(&info);
  ASSERT_TRUE(ref.IsValid());

  // The image is dropped and its record's block given back: stale.
  m_pPaint->UnloadImage("ball");
  EXPECT_FALSE(ref.IsValid());

  // Within a second of engine start (the reference's relink time is 0) no
  // relink is tried.
  Tick();
  EXPECT_EQ(m_pPaint->RelinkImageRef(&ref), 0);
  EXPECT_EQ(m_pPaint->GetImageCount(), 0u);

  // This passes the one-second wait, so the relink reloads the file under a new id, 3, and the
  // reference takes over both the record and that id.
  Tick(1000);
  EXPECT_EQ(m_pPaint->RelinkImageRef(&ref), 1);
  EXPECT_TRUE(ref.IsValid());
  EXPECT_EQ(ref.GetImageId(), 3);
  EXPECT_EQ(ref.GetImageData(), m_pPaint->FindImage("ball.imge"));
  EXPECT_EQ(ref.GetRelinkTime(), m_pPaint->GetLastTick());

  // Stale again: refused without looking until a second has passed.
  m_pPaint->UnloadImage("ball");
  Tick(500);
  EXPECT_EQ(m_pPaint->RelinkImageRef(&ref), 0);
  EXPECT_EQ(m_pPaint->GetImageCount(), 0u);
  // 500 + 500 is exactly 1000 ms since the last successful relink, which is enough. Had the
  // refused try at 500 restarted the wait, this call would be refused too.
  Tick(500);
  EXPECT_EQ(m_pPaint->RelinkImageRef(&ref), 1);
  EXPECT_EQ(ref.GetImageId(), 4);

  // A reference to an image that is gone for good stays stale.
  m_pPaint->UnloadImage("ball");
  m_pResources->RemoveByName("ball.png");
  // The wait is over, so the 0 that follows comes from the missing file and not from the time
  // limit.
  Tick(1001);
  EXPECT_EQ(m_pPaint->RelinkImageRef(&ref), 0);
  EXPECT_FALSE(ref.IsValid());

  // Ids 0 and 1 never came from the cache.
  IMAGE_DATA board{};
  // The record says 7 and the reference will say 1, so the two disagree and the reference counts
  // as stale. It is still refused, because id 1 rules out a reload, and its relink time stays 0.
  board.nImageId = 7;
  IMAGE_INFO boardInfo{};
  boardInfo.nImageId = 1;
  boardInfo.pImage = &board;
  CImageRef boardRef;
  boardRef.SetImageInfo(&boardInfo);
  Tick(2000);
  EXPECT_EQ(m_pPaint->RelinkImageRef(&boardRef), 0);
  EXPECT_EQ(boardRef.GetRelinkTime(), 0u);
}

TEST_F(PaintModuleTest, PpsImagesWithTheThirtyTwoBytePaletteAreRefused) {
  Bytes indices(4, 1);
  BYTE abPalette[IMG_PALETTE32_BYTES] = {};
  IMAGE_DATA image{};
  image.wWidth = 2;
  image.wHeight = 2;
  image.pPixels = indices.data();
  image.dwPixelBytes = 4;
  image.wFrameCount = 1;
  image.dwImageFlags = IMG_PALETTE32;
  image.dwKey = 0;
  image.nFramesPerRow = 1;
  const Bytes bytes = PpsEncode(image, abPalette, PPS_METHOD_RAW);
  // Encoding has to succeed, or the refusal below would prove nothing: the codec handles this
  // palette form, and it is the paint module that turns it down.
  ASSERT_FALSE(bytes.empty());
  IMAGE_DATA out{};
  EXPECT_EQ(m_pPaint->DecodePps(bytes.data(), bytes.size(), &out), 0);
  EXPECT_EQ(out.pPixels, nullptr);
  EXPECT_EQ(m_pPaint->DecodePps(nullptr, 0, &out), 0);
}

TEST_F(PaintModuleTest, PpsKeyColourBecomesTransparentForEveryCodingMethod) {
  // Two pixels: the key colour (red 0x11, green 0x22, blue 0x33) and another.
  Bytes pixels = {0x33, 0x22, 0x11, 0xff, 0x33, 0x22, 0x12, 0xff};
  IMAGE_DATA image{};
  image.wWidth = 2;
  image.wHeight = 1;
  image.pPixels = pixels.data();
  image.dwPixelBytes = 8;
  image.wFrameCount = 1;
  image.dwImageFlags = IMG_KEY;
  // The key holds red in its low byte and blue in its third, the reverse of the pixel's byte
  // order. The second pixel differs from it by one step of red and must stay opaque.
  image.dwKey = 0x332211;
  image.nFramesPerRow = 1;
  for (int nMethod : {PPS_METHOD_RAW, PPS_METHOD_RLE, PPS_METHOD_RLE_ZLIB, PPS_METHOD_ZLIB, PPS_METHOD_BEST}) {
    const Bytes bytes = PpsEncode(image, nullptr, nMethod);
    ASSERT_FALSE(bytes.empty()) << nMethod;
    IMAGE_DATA out{};
    ASSERT_EQ(m_pPaint->DecodePps(bytes.data(), bytes.size(), &out), 1) << nMethod;
    EXPECT_EQ(out.pPixels[3], 0) << nMethod;
    EXPECT_EQ(out.pPixels[7], 0xff) << nMethod;
    // The decoder gives each result its own buffers, so they are freed before the next method
    // reuses the name.
    FreeImageData(&out);
  }
}

TEST_F(PaintModuleTest, TheFrameRateAveragesTheUpdatesOfTheLastHundred) {
  EXPECT_EQ(m_pPaint->GetFps(), 0.0);
  // The first update measures from time 0.
  m_pPaint->SetInterval(0);
  // Fifty updates 10 ms apart, each worth 1000 / 10 = 100. The mean divides by the updates made so
  // far, not by a hundred, or it would read 50 here.
  for (DWORD t = 10; t <= 500; t += 10) m_pPaint->Tick(t);
  EXPECT_DOUBLE_EQ(m_pPaint->GetFps(), 100.0);
  // 975 updates at 20 ms push the earlier samples of 100 out of the window of a hundred.
  for (DWORD t = 520; t <= 20000; t += 20) m_pPaint->Tick(t);
  EXPECT_NEAR(m_pPaint->GetFps(), 50.0, 0.5);

  // Two updates in the same millisecond count 999.99 for the second.
  PaintFixture::LoadModules();
  m_pPaint->Update();
  m_pPaint->Update();
  EXPECT_DOUBLE_EQ(m_pPaint->GetFps(), (999.99 + 999.99) / 2);
}

TEST_F(PaintModuleTest, WithoutAResourceModuleThePaintModuleDoesNotLoad) {
  GameCore core;
  core.InitCore(0);
  EXPECT_EQ(core.LoadModule(std::make_unique<GdiPaintModule>(), TRUE, FALSE), LUMORA_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_EQ(core.GetModule(MODULE_ID_PAINT), nullptr);
  EXPECT_EQ(core.GetIntProperty(18), 1);
  // This asks the fixture's own module, which the failed load in the other core leaves working.
  EXPECT_EQ(m_pPaint->GetBitsPerPixel(), 32);
}

TEST_F(PaintModuleTest, AnImageHandedOverWithItsMessageIsFreed) {
  // The handler takes over the record as well as its buffers, so the record itself must come from
  // new, not from the stack.
  auto* pImage = new IMAGE_DATA(painttest::MallocImage(4, 4, 1, 0xFFFFFFFF));
  EXPECT_EQ(m_pPaint->OnMessage(MM_FREE_IMAGE, pImage, 0), 0);  // the sanitizer build checks the frees
  EXPECT_EQ(m_pPaint->OnMessage(MM_PAINT_BATCH, nullptr, 0), 0);
}

TEST_F(PaintModuleTest, ADrawItemCentresTheViewNodeAndMovesItsScreenRectangleIntoTheView) {
  m_pPaint->CreateBackBuffer(201, 100);
  // Ownership passes with the call: the batch is allocated here and neither used nor deleted
  // afterwards.
  PAINT_BATCH* pBatch = new PAINT_BATCH{};
  pBatch->nViewX = 500;
  pBatch->nViewY = 300;
  m_pPaint->PresentDirtyRects(pBatch);  // takes the view centre over

  DRAW_NODE node{};
  node.geometry.dX = 100.7;
  node.geometry.dY = -50.2;
  node.geometry.dWidth = 30.9;
  node.geometry.dHeight = 40.0;
  node.geometry.dAngle = 12.5;
  node.geometry.dwFlags = OBJ_SCREEN_RECT | DRAW_SMOOTH_SCALE;
  // The view's left and top are 500 - 101 and 300 - 50.
  node.geometry.rcScreen = RECT{410, 260, 450, 300};
  // Coordinates are cut toward zero, so -50.2 gives -50, not -51. The radius is half the diagonal
  // of the uncut size: the root of 15.45 squared plus 20 squared is 25.27, cut to 25.
  DRAW_ITEM item = m_pPaint->BuildDrawItem(&node);
  EXPECT_EQ(item.nCenterX, 100);
  EXPECT_EQ(item.nCenterY, -50);
  EXPECT_EQ(item.nWidth, 30);
  EXPECT_EQ(item.nHeight, 40);
  EXPECT_EQ(item.dAngle, 12.5);
  EXPECT_EQ(item.nRadius, int(std::sqrt(15.45 * 15.45 + 20.0 * 20.0)));
  EXPECT_EQ(item.dwFlags, OBJ_SCREEN_RECT | DRAW_SMOOTH_SCALE);
  // The clip needs just the target's size, so null pixels will do. Half of 201 is rounded up to
  // 101, which puts the view's left at 399 and its top at 250: 410 - 399 = 11 and 260 - 250 = 10.
  const RASTER_SURFACE target{nullptr, 201, 100, 4, 0};
  const RECT rc = GetDrawClipRect(item, target);
  EXPECT_EQ(rc.left, 11);
  EXPECT_EQ(rc.top, 10);
  EXPECT_EQ(rc.right, 51);
  EXPECT_EQ(rc.bottom, 50);

  // The height is still 40, so half the diagonal would be 20; a side of 0 makes the radius 0
  // instead.
  node.geometry.dWidth = 0;
  EXPECT_EQ(m_pPaint->BuildDrawItem(&node).nRadius, 0);
}

}  // namespace
