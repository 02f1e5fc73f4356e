#include "standins/server/StandinMatchScript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Last: it brings Xlib, whose macros would break the headers above.
#include "tests/standins/hall/FrameClientRun.h"

namespace {

// The frame client in a folder of its own whose game settings make it a
// match's client; its skins are the build's.
std::string MatchClient(const TempFolder& folder) {
  namespace fs = std::filesystem;
  const fs::path program(KV_FRAMECHECK);
  std::error_code error;
  fs::copy_file(program, folder.File("framecheck"), error);
  if (error) return {};
  fs::create_directory_symlink(program.parent_path() / "skins", folder.File("skins"), error);
  if (error) return {};
  folder.Write("velt.ini", "[Test]\r\nIsMatch=1\r\n");
  return folder.File("framecheck");
}

void Shot(const char* pszStage) {
  if (const char* pszFolder = getenv("KV_E2E_SHOTS")) {
    SaveScreen(RECT{0, 0, 1280, 1024}, (std::string(pszFolder) + "/" + pszStage + ".ppm").c_str());
  }
}

// The skin's images shade their colour, so a check looks for a colour's
// family rather than one value.
using IS_COLOUR = bool (*)(uint32_t);
int R(uint32_t c) { return static_cast<int>(c >> 16); }
int G(uint32_t c) { return static_cast<int>(c >> 8 & 0xff); }
int B(uint32_t c) { return static_cast<int>(c & 0xff); }
bool IsOrange(uint32_t c) { return R(c) >= 180 && G(c) >= 90 && G(c) <= 130 && B(c) <= 50; }  // not signed up
bool IsGold(uint32_t c) { return R(c) >= 190 && G(c) >= 140 && G(c) <= 175 && B(c) <= 40; }    // the match's words
bool IsRed(uint32_t c) { return R(c) >= 140 && G(c) <= 70 && B(c) <= 60; }                     // the begin
bool IsPurple(uint32_t c) { return R(c) >= 70 && R(c) <= 170 && G(c) <= 90 && B(c) >= 90; }    // the result box
bool IsButtonGreen(uint32_t c) { return R(c) <= 130 && G(c) >= 110 && B(c) >= 70 && G(c) > R(c); }
bool IsYellow(uint32_t c) { return R(c) >= 200 && G(c) >= 200 && B(c) <= 80; }  // the award's line
bool IsDark(uint32_t c) { return R(c) < 40 && G(c) < 40 && B(c) < 40; }

size_t Count(const RECT& rc, IS_COLOUR pIs) {
  const std::vector<uint32_t> pixels = ScreenPixels(rc);
  return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), pIs));
}

// The bounding box of the colour's pixels within rc (empty when none).
RECT BoxOf(const RECT& rc, IS_COLOUR pIs) {
  const std::vector<uint32_t> pixels = ScreenPixels(rc);
  const int nWidth = rc.right - rc.left;
  RECT box{rc.right, rc.bottom, rc.left, rc.top};
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (!pIs(pixels[i])) continue;
    const int x = rc.left + static_cast<int>(i) % nWidth;
    const int y = rc.top + static_cast<int>(i) / nWidth;
    box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
               std::max<int>(box.bottom, y + 1)};
  }
  return box.right > box.left ? box : RECT{};
}

std::string Describe(const RECT& rc) {
  return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom) + ") " + ColourSummary(ScreenPixels(rc));
}

// Where the requests came in the server's log; -1 for one that never came.
int IndexOf(const std::vector<STANDIN_RECEIVED>& received, int32_t nId) {
  for (size_t i = 0; i < received.size(); ++i) {
    if (received[i].nId == nId) return static_cast<int>(i);
  }
  return -1;
}

// The scripted match over real processes: the hall starts the frame client
// of a match, which is not signed up yet; a click on the sign-up button
// signs it up, the countdown runs to the begin, the begin fades into the
// washout round, whose wait ends with the client's ready request, then the
// tables left and the result box, whose award button opens the award page
// through the hall. Each stage is checked on the screen of the test's own X
// server; KV_E2E_SHOTS names a folder for the screenshots.
TEST(MatchRunTest, TheClientPlaysTheScriptedMatchFromTheSignUpToTheAward) {
  FrameClientRun run;
  ASSERT_TRUE(run.StartServers());
  CStandinServer& server = run.m_server;
  STANDIN_MATCH_SETTINGS match;
  match.nCountdownSeconds = 5;
  const CStandinMatchScript script(server, match);
  TempFolder folder;
  run.m_setup.clientPath = MatchClient(folder);
  ASSERT_FALSE(run.m_setup.clientPath.empty());
  run.m_setup.nChair = 0;
  run.m_setup.roomName = "冠军赛";
  run.m_setup.bMatch = true;
  run.m_setup.nMatchFeeKind = 2;
  run.m_setup.nMatchFee = 5;
  run.m_setup.matchAwardUrl = "http://example.invalid/award?m=1";
  ASSERT_TRUE(run.Start(201220));
  CStandinHall& hall = *run.m_pHall;

  // The table's part of the frame (the side panel lies right of it).
  const RECT rcTable{10, 30, 980, 1010};
  ASSERT_TRUE(PumpUntil([&] { return Count(rcTable, IsOrange) > 2000; }))
      << "no not-signed-up picture: " << Describe(rcTable);
  Shot("1-not-signed-up");
  const RECT rcPicture = BoxOf(rcTable, IsOrange);
  const RECT rcBelow{rcTable.left, rcPicture.bottom, rcTable.right, rcPicture.bottom + 80};
  const RECT rcButton = BoxOf(rcBelow, IsButtonGreen);
  ASSERT_GT(rcButton.right - rcButton.left, 40) << "no sign-up button: " << Describe(rcBelow);
  EXPECT_GT(Count(RECT{rcButton.right, rcButton.top, rcTable.right, rcButton.bottom}, IsGold), 300u)
      << "no fee right of the button";

  ASSERT_TRUE(ClickScreen((rcButton.left + rcButton.right) / 2, (rcButton.top + rcButton.bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return Received(server, 201231); })) << "no sign-up request";
  // The countdown in the picture's place; the picture, button and fee gone.
  const RECT rcBand{rcTable.left, rcPicture.top - 10, rcTable.right, rcPicture.bottom + 10};
  ASSERT_TRUE(PumpUntil([&] { return Count(rcBand, IsGold) > 1000 && Count(rcBand, IsOrange) == 0; }, 5000))
      << "no countdown: " << Describe(rcBand);
  const RECT rcRow{rcTable.left, rcButton.top, rcTable.right, rcButton.bottom};
  EXPECT_EQ(Count(rcRow, IsButtonGreen) + Count(rcRow, IsGold), 0u) << "the sign-up row stayed";
  Shot("2-countdown");
  const std::vector<uint32_t> before = ScreenPixels(rcBand);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(rcBand) != before; }, 2500)) << "the countdown stands still";

  // The begin animation over the table, the countdown gone.
  const RECT rcAbove{rcTable.left, rcTable.top, rcTable.right, rcPicture.top - 10};
  ASSERT_TRUE(PumpUntil([&] { return Count(rcAbove, IsRed) > 3000; }, 10000)) << "no begin: " << Describe(rcAbove);
  EXPECT_EQ(Count(rcBand, IsGold), 0u) << "the countdown stayed";
  Shot("3-begin");
  ASSERT_TRUE(PumpUntil([&] { return Received(server, 201221); }, 5000)) << "no enter-done after the fade";

  // The washout round's text, then the client's ready request 15 s later.
  ASSERT_TRUE(PumpUntil([&] { return Count(rcBand, IsGold) > 500; }, 3000)) << "no round: " << Describe(rcBand);
  EXPECT_EQ(Count(rcAbove, IsRed), 0u) << "the begin did not fade";
  Shot("4-washout");
  ASSERT_TRUE(PumpUntil([&] { return Received(server, 201161); }, 20000)) << "no washout-ready request";

  // The tables still playing, above the picture's place.
  const RECT rcRest{rcTable.left, rcPicture.top - 70, rcTable.right, rcPicture.top};
  ASSERT_TRUE(PumpUntil([&] { return Count(rcRest, IsGold) > 500; }, 3000)) << "no tables left: " << Describe(rcRest);
  Shot("5-tables-left");

  // The result box over a darkened table, the award on it.
  ASSERT_TRUE(PumpUntil([&] { return Count(rcTable, IsPurple) > 20000; }, 8000))
      << "no result box: " << Describe(rcTable);
  const RECT rcBox = BoxOf(rcTable, IsPurple);
  EXPECT_GT(Count(rcTable, IsDark), 300000u) << "no veil";
  EXPECT_GT(Count(rcBox, IsYellow), 50u) << "no award line";
  Shot("6-result");
  ASSERT_TRUE(ClickScreen((rcBox.left + rcBox.right) / 2, rcBox.bottom - 25));
  const bool bOpened = PumpUntil([&] { return !hall.UrlRecords().empty(); }, 5000);
  if (!bOpened) run.DumpHall();
  ASSERT_TRUE(bOpened) << "the award page was not opened";
  EXPECT_STREQ(hall.UrlRecords()[0].szText, "http://example.invalid/award?m=1&act=lj&awardid=7");

  // Each of the client's match requests once, in the order of the match.
  const std::vector<STANDIN_RECEIVED> received = server.Received();
  for (const int32_t nId : {201231, 201221, 201161}) {
    EXPECT_EQ(std::count_if(received.begin(), received.end(), [nId](const STANDIN_RECEIVED& r) { return r.nId == nId; }),
              1)
        << nId;
  }
  EXPECT_LT(IndexOf(received, 201231), IndexOf(received, 201221));
  EXPECT_LT(IndexOf(received, 201221), IndexOf(received, 201161));
}

}  // namespace
