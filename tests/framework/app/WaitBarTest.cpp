/*
 * Checks CWaitBar's six colour bands: how they are derived from two colours, how a tick rotates
 * them, and how they are drawn into a pixel buffer. Colours are set first, since without them only
 * the background is drawn. The drawing test compares the pixels with GetBandColor, so it relies on
 * the gradient test for the values themselves.
 */
#include "framework/app/WaitBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A COLORREF keeps red in its lowest byte, the reverse of the window pixels read further down.
constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | g << 8 | b << 16); }

TEST(WaitBarTest, GradientStepsFromTheMainBandTowardsTheSecondColour) {
  CWaitBar bar;
  bar.SetBarColors(CWaitBar::DEFAULT_MAIN, CWaitBar::DEFAULT_SECOND);
  // Steps (-23, -26, -13), truncated toward zero.
  const COLORREF expected[6] = {Rgb(115, 148, 65), Rgb(92, 122, 52), Rgb(69, 96, 39),
                                Rgb(46, 70, 26),   Rgb(69, 96, 39),  Rgb(92, 122, 52)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.GetBandColor(i), expected[i]) << "band " << i;

  // A main colour above the second steps down; a step of 0 keeps the channel.
  bar.SetBarColors(Rgb(200, 10, 100), Rgb(100, 10, 99));
  // A third of 200 - 100, truncated, is 33. Band 0 lies three steps from the main colour, 200 - 99
  // = 101, and band 5 two steps, 200 - 66 = 134. Blue differs by 1, so its step is 0.
  EXPECT_EQ(bar.GetBandColor(0), Rgb(101, 10, 100));
  EXPECT_EQ(bar.GetBandColor(5), Rgb(134, 10, 100));
}

TEST(WaitBarTest, ATickMovesEveryColourOneBandUp) {
  CWaitBar bar;
  bar.SetBarColors(CWaitBar::DEFAULT_MAIN, CWaitBar::DEFAULT_SECOND);
  COLORREF before[6];
  for (int i = 0; i < 6; ++i) before[i] = bar.GetBandColor(i);
  bar.Rotate();
  EXPECT_EQ(bar.GetBandColor(0), before[5]);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(bar.GetBandColor(i), before[i - 1]);
  // Five more ticks make six in all, a full circle back to the first colours.
  for (int i = 0; i < 5; ++i) bar.Rotate();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.GetBandColor(i), before[i]);
}

TEST(WaitBarTest, DrawsFiveEvenColumnsAndALastOneThatTakesTheRest) {
  std::vector<DWORD> bits(200 * 3, 0);
  const WINDOW_PIXELS pixels{bits.data(), 200, 3};
  CWaitBar bar;
  bar.DrawBands(pixels, RECT{1, 1, 198, 2});  // no colours yet: the background only
  EXPECT_EQ(bits[200 + 1], 0xFFFFFFFFu);
  bar.SetBarColors(CWaitBar::DEFAULT_MAIN, CWaitBar::DEFAULT_SECOND);
  bar.DrawBands(pixels, RECT{1, 1, 198, 2});  // 197 pixels wide
  auto bandAt = [&](int x) {
    const DWORD p = bits[200 + x];
    // The buffer holds red in bits 16 to 23, so the channels are taken apart and repacked as a
    // COLORREF.
    return Rgb(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
  };
  // 197 / 6 gives columns of 32 pixels. Both edges of each are tested: column 1 runs from x = 33
  // to 64.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bandAt(1 + 32 * i), bar.GetBandColor(i));
    EXPECT_EQ(bandAt(32 + 32 * i), bar.GetBandColor(i));
  }
  // The last column starts at 1 + 5 * 32 = 161 and takes the remaining 37 pixels, up to 197.
  EXPECT_EQ(bandAt(161), bar.GetBandColor(5));
  EXPECT_EQ(bandAt(197), bar.GetBandColor(5));
  // Nothing outside the rectangle.
  EXPECT_EQ(bits[0], 0u);
  // The right and bottom edges are exclusive, so x = 198 and row 2 stay untouched.
  EXPECT_EQ(bits[200 + 198], 0u);
  EXPECT_EQ(bits[400 + 50], 0u);
}

}  // namespace
