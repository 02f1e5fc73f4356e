// The frame client started with a replay file, as `framecheck FILE` starts
// it, on a real display (the test script starts Xvfb when there is none):
// no hall and no server; the replay panel opens the file, restores its
// table and plays its pushes into the application's push sink.
#include <gtest/gtest.h>

#include "engine/controls/ButtonObject.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/panels/ReplayFile.h"
#include "framework/panels/ReplayPanel.h"
#include "framework/panels/ReplayPanelState.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"
#include "platform/WindowBackendSdl.h"
#include "tools/PngImage.h"
#include "tools/framecheck/ReplayCheckScene.h"

#include "tests/support/TempFolder.h"
#include "tests/tools/PumpMessages.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CReplayStartApp : public CFrameCheckApp {
 public:
  CGameFrame* CreateGameFrame() override { return new CReplayCheckScene(KV_SKIN_DIR); }
};

// A recording of this client (application "velt", version 8.0) with five
// players and three pushes 50 ms apart.
std::string WriteReplay(const TempFolder& folder) {
  std::vector<BYTE> image;
  const auto append = [&image](const void* p, size_t n) {
    image.insert(image.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  REPLAY_HEADER header = MakeReplayHeader("velt", 218, 8, 0, 4242, 2);
  header.nMessageCount = 3;
  header.nDuration = 100;
  append(&header, sizeof header);
  REPLAY_TABLE table{};
  table.nRoomID = 77;
  table.nTableNO = 6;
  table.nChairCount = 5;
  append(&table, sizeof table);
  for (int i = 0; i < 5; ++i) {
    REPLAY_PLAYER player{};
    player.user.nUserID = 4240 + i;
    player.user.nChairNO = i;
    append(&player, sizeof player);
  }
  for (DWORD t : {0u, 50u, 100u}) {
    const REPLAY_MESSAGE head{t, 300000 + static_cast<int32_t>(t), 4};
    append(&head, sizeof head);
    append("push", 4);
  }
  SetReplayInt(image.data(), offsetof(REPLAY_HEADER, nBodyLength), static_cast<int32_t>(image.size() - sizeof header));
  std::vector<BYTE> file;
  EXPECT_TRUE(EncodeReplayFile(image.data(), image.size(), &file));
  return folder.Write(platform::GbkToUtf8("我的录像.kvrep"), std::string(file.begin(), file.end()));
}

TEST(FrameCheckReplayTest, AReplayStartOpensThePanelAndPlaysThePushesIntoTheSink) {
  CSdlWindowBackend sdl;
  if (!sdl.Open()) GTEST_SKIP() << "no display can be opened: " << SDL_GetError();
  {
    platform::ScopedWindowBackend scoped(sdl);
    TempFolder folder;
    const std::string replay = WriteReplay(folder);
    const std::string program = platform::ModuleFileName();
    const char* argv[] = {program.c_str(), replay.c_str()};
    platform::SetCommandLineArgs(2, argv);

    CReplayStartApp app;
    // Checked first: without it start-up would ask for the hall.
    app.ParseReplayCommandLine();
    ASSERT_TRUE(app.IsReplayMode());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.IsLocalMode());
    auto* pSink = dynamic_cast<CFrameCheckNotify*>(app.GetNotifyHandler());
    ASSERT_NE(pSink, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pSink->m_nPushes >= 1; })) << "the first push was not played";
    auto* pScene = dynamic_cast<CReplayCheckScene*>(app.GetGameFrame());
    ASSERT_NE(pScene, nullptr);
    CReplayPanel* pPanel = pScene->GetReplayPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_EQ(app.GetMyUserId(), 4242);
    EXPECT_EQ(app.GetMyChairNo(), 2);
    EXPECT_EQ(app.GetTableNo(), 6);

    // The play button's record: the rest at the recorded pace.
    ENGINE_EVENT play(pPanel->GetId(), REPLAY_CODE_PLAY, nullptr, 0);
    pPanel->OnEvent(&play);
    ASSERT_TRUE(PumpUntil([&] { return pSink->m_nPushes >= 3; })) << pSink->m_nPushes << " pushes";
    EXPECT_EQ(pSink->m_nPushes, 3);

    // The screen shows the panel's board (the replay skin) in the middle
    // of the table's colour.
    CButtonObject* pOpen = pPanel->GetButton(REPLAY_CODE_OPEN_FILE);
    ASSERT_NE(pOpen, nullptr);
    std::vector<DWORD> pixels;
    int32_t w = 0;
    int32_t h = 0;
    PumpUntil([&] {
      return sdl.ReadPresentedPixels(app.m_pMainWnd->GetSafeHwnd(), &pixels, &w, &h) && w > 0 &&
             (pixels[size_t(pOpen->GetY()) * w + size_t(pOpen->GetX())] & 0xFFFFFF) != 0x1F6B2E;
    });
    ASSERT_GT(w, 0);
    EXPECT_NE(pixels[size_t(pOpen->GetY()) * w + size_t(pOpen->GetX())] & 0xFFFFFF, 0x1F6B2Eu)
        << "the open-file button is not on the screen";
    if (const char* pszShot = std::getenv("KV_REPLAY_SHOT")) {
      IMAGE_DATA shot{};
      shot.wWidth = static_cast<WORD>(w);
      shot.wHeight = static_cast<WORD>(h);
      shot.wFrameCount = 1;
      shot.nFramesPerRow = 1;
      shot.dwPixelBytes = static_cast<DWORD>(pixels.size() * 4);
      shot.pPixels = reinterpret_cast<BYTE*>(pixels.data());
      for (DWORD& px : pixels) px |= 0xFF000000;
      std::string error;
      WritePngImage(pszShot, shot, &error);
    }
    app.ExitInstance();
  }
  MSG msg{};
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
  }
  platform::SetCommandLineArgs(0, nullptr);
  sdl.Close();
}

}  // namespace
