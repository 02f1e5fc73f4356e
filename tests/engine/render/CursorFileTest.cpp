#include "engine/render/CursorFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/render/CursorFileBuilder.h"

namespace {

using namespace cursortest;

// Two frames told apart by their corner pixel and their hot spots.
std::vector<std::vector<BYTE>> TwoFrames() {
  CUR_IMAGE second = Gradient(4, 3, 3, 0);
  second.pixels[0] = 0xff00ff00;
  return {CurFile({Gradient(4, 3)}), CurFile({second})};
}

TEST(CursorFile, ReadsAStillCursorAsOneFrameWithItsHotSpot) {
  const std::vector<BYTE> file = CurFile({Gradient(5, 3, 4, 1)});
  std::vector<CURSOR_FRAME> frames;
  ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), &frames));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].dwMs, 0u);
  EXPECT_EQ(frames[0].image.nWidth, 5);
  EXPECT_EQ(frames[0].image.nHotX, 4);
  EXPECT_EQ(frames[0].image.nHotY, 1);
  EXPECT_EQ(frames[0].image.pixels[2 * 5 + 4], 0xff000204u);
}

// Steps follow the sequence, each at its own rate in jiffies of 1/60 s.
TEST(CursorFile, ReadsAnAnimatedCursorsStepsInOrderAtTheirRates) {
  const std::vector<BYTE> file = AniFile(TwoFrames(), 3, 6, {6, 12, 3}, {1, 0, 1}, 3);
  std::vector<CURSOR_FRAME> frames;
  ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), &frames));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].dwMs, 100u);
  EXPECT_EQ(frames[1].dwMs, 200u);
  EXPECT_EQ(frames[2].dwMs, 50u);
  EXPECT_EQ(frames[0].image.pixels[0], 0xff00ff00u);
  EXPECT_EQ(frames[0].image.nHotX, 3);
  EXPECT_EQ(frames[1].image.pixels[0], 0xff000000u);
  EXPECT_EQ(frames[1].image.nHotX, 1);
  EXPECT_EQ(frames[2].image.pixels[0], 0xff00ff00u);

  // Without a sequence or rates: the frames in file order at the header's
  // rate; a rate of 0 is one jiffy.
  const std::vector<BYTE> plain = AniFile(TwoFrames(), 0, 0, {}, {});
  ASSERT_TRUE(DecodeCursorFile(plain.data(), plain.size(), &frames));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].dwMs, 16u);
  EXPECT_EQ(frames[1].image.pixels[0], 0xff00ff00u);
}

TEST(CursorFile, RefusesWhatItCannotShow) {
  const std::vector<BYTE> good = AniFile(TwoFrames(), 3, 6, {6, 12, 3}, {1, 0, 1}, 3);
  std::vector<BYTE> cut(good.begin(), good.end() - 10), bigSize = good, noSize = good;
  std::fill(noSize.begin() + 4, noSize.begin() + 8, 0);  // a RIFF of no bytes
  bigSize[4] = 0xff;  // the RIFF size past the end is read as the bytes there are
  const std::pair<const char*, std::vector<BYTE>> cases[] = {
      {"frame past the frames", AniFile(TwoFrames(), 3, 6, {}, {0, 2, 1}, 3)},
      {"fewer rates than steps", AniFile(TwoFrames(), 3, 6, {6, 6}, {0, 1, 1}, 3)},
      {"more steps than frames", AniFile(TwoFrames(), 3, 6, {}, {})},
      {"raw bitmap frames", AniFile(TwoFrames(), 0, 6, {}, {}, 0)},
      {"a frame cut short", cut},
      {"a RIFF of no bytes", noSize},
      {"an icon, not a cursor", CurFile({Gradient(5, 3)}, 1)},
      {"a hot spot off the image", CurFile({Gradient(5, 3, 5, 0)})},
  };
  for (const auto& [pszName, file] : cases) {
    std::vector<CURSOR_FRAME> frames;
    EXPECT_FALSE(DecodeCursorFile(file.data(), file.size(), &frames)) << pszName;
    EXPECT_TRUE(frames.empty()) << pszName;
  }
  std::vector<CURSOR_FRAME> frames;
  EXPECT_TRUE(DecodeCursorFile(bigSize.data(), bigSize.size(), &frames));

  // One frame of 256 x 256 shown in 64 steps is 16 MiB of pixels; 65 steps
  // are more than a cursor may hold.
  const std::vector<BYTE> large = CurFile({Gradient(256, 256)});
  for (DWORD nSteps : {64u, 65u}) {
    const std::vector<BYTE> file = AniFile({large}, nSteps, 1, {}, std::vector<DWORD>(nSteps, 0), 3);
    EXPECT_EQ(DecodeCursorFile(file.data(), file.size(), &frames), nSteps == 64) << nSteps;
  }
}

}  // namespace
