/*
 * Checks that images land on a surface with the right pixels, in the right place, clipped and
 * trimmed as asked, with and without a draw cache. A test wraps its own pixel vector in an
 * IMAGE_DATA, describes the placement in a DRAW_ITEM, draws onto a Target and compares single
 * pixels, whole buffers or the rectangle of changed pixels. Images and surfaces hold raw pointers,
 * so the vectors must outlive the draws. The functions under test can write nRadius back into the
 * item, and the cache must be moved on with SetFrame before it keeps a turned image.
 */
#include <gtest/gtest.h>

#include "engine/render/RasterDraw.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// Passed as the matte in all draws here, so that pixels blend with the target itself.
constexpr DWORD NO_MATTE = 0xff00ff;

// A 32-bit image over caller-owned pixels (the test keeps the vector).
IMAGE_DATA Image32(std::vector<DWORD>& pixels, int w, int h, int nFrames, DWORD dwFlags) {
  IMAGE_DATA image{};
  image.wWidth = WORD(w);
  image.wHeight = WORD(h);
  // wHeight is the height of one frame. Frames lie one below the other, so frame n starts at
  // buffer row n * h, and three frames of 1 x 20 need 60 pixels.
  image.wFrameCount = WORD(nFrames);
  image.pPixels = reinterpret_cast<BYTE*>(pixels.data());
  image.dwPixelBytes = DWORD(pixels.size() * 4);
  image.dwImageFlags = dwFlags;
  image.dwKey = 0xff00ff;
  return image;
}

// An indexed image over caller-owned pixels and a palette of RGB triples. With IMG_ALPHA each
// pixel takes two bytes, index then alpha, so a 4 x 2 image needs 16 bytes instead of 8.
IMAGE_DATA ImagePal(std::vector<BYTE>& pixels, std::vector<BYTE>& palette, int w, int h, DWORD dwFlags) {
  IMAGE_DATA image{};
  image.wWidth = WORD(w);
  image.wHeight = WORD(h);
  image.wFrameCount = 1;
  image.pPixels = pixels.data();
  image.dwPixelBytes = DWORD(pixels.size());
  image.dwImageFlags = IMG_PALETTE | dwFlags;
  image.pPalette = palette.data();
  image.wPaletteCount = WORD(palette.size() / 3);
  image.dwKey = IMG_NO_INDEX;
  return image;
}

// Centre and size are in target pixels. nRadius starts at 0 and is filled in by the functions
// under test, which take the item itself.
DRAW_ITEM Item(int cx, int cy, int w, int h, double dAngle = 0.0, UINT dwFlags = 0) {
  DRAW_ITEM item{};
  item.dAngle = dAngle;
  item.nCenterX = cx;
  item.nCenterY = cy;
  item.nWidth = w;
  item.nHeight = h;
  item.dwFlags = dwFlags;
  return item;
}

// A pixel buffer together with the surface that draws into it. surface points into pixels, so
// pixels must be declared first to be built first, and a copied Target would still draw into the
// original's buffer.
struct Target {
  int w, h;
  std::vector<DWORD> pixels;
  RASTER_SURFACE surface;
  Target(int nWidth, int nHeight, DWORD fill = 0)
      : w(nWidth), h(nHeight), pixels(size_t(nWidth) * nHeight, fill), surface{pixels.data(), nWidth, nHeight, 4, 0xff00ff} {}
  DWORD At(int x, int y) const { return pixels[size_t(y) * w + x]; }
  RECT Written(DWORD fill = 0) const {
    // Starts inside out, so the first pixel that differs from fill sets all four edges. If none
    // differs, right stays -1, which the tests read as nothing drawn.
    RECT rc{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y) != fill) rc = RECT{std::min<int>(rc.left, x), std::min<int>(rc.top, y), std::max<int>(rc.right, x + 1), std::max<int>(rc.bottom, y + 1)};
    return rc;
  }
};

void ExpectRect(const RECT& rc, int l, int t, int r, int b) {
  EXPECT_EQ(rc.left, l);
  EXPECT_EQ(rc.top, t);
  EXPECT_EQ(rc.right, r);
  EXPECT_EQ(rc.bottom, b);
}

TEST(RasterDraw, BoundsOfUnrotatedAndRotatedItems) {
  DRAW_ITEM item = Item(100, 100, 7, 5);
  // The near edge lies half the size, rounded up, before the centre: width 7 gives 100 - 4 = 96,
  // height 5 gives 100 - 3 = 97. Right and bottom are exclusive.
  ExpectRect(GetDrawBounds(item), 96, 97, 103, 102);
  DRAW_ITEM turned = Item(100, 100, 10, 10, 30.0);
  // A turned item gets the square around its half diagonal: sqrt(5 * 5 + 5 * 5) = 7.07, cut to 7,
  // so 93 to 107 on both axes.
  ExpectRect(GetDrawBounds(turned), 93, 93, 107, 107);
  EXPECT_EQ(turned.nRadius, 7);
  // Below one degree the item counts as unrotated and stays centred.
  DRAW_ITEM slight = Item(100, 100, 7, 5, 0.5);
  ExpectRect(GetDrawBounds(slight), 96, 97, 103, 102);
}

TEST(RasterDraw, PlacesUnrotatedAndRotatedImages) {
  std::vector<DWORD> pixels(70, 0xff336699);
  IMAGE_DATA image = Image32(pixels, 7, 10, 1, 0);
  Target unrotated(200, 200);
  DRAW_ITEM item = Item(100, 100, 7, 5);
  RasterDrawImage(unrotated.surface, item, image, 0, 0, 7, 5, 1.0, NO_MATTE);
  ExpectRect(unrotated.Written(), 96, 97, 103, 102);

  std::vector<DWORD> square(100, 0xff336699);
  IMAGE_DATA squareImage = Image32(square, 10, 10, 1, 0);
  Target rotated(200, 200);
  DRAW_ITEM turned = Item(100, 100, 10, 10, 45.0);
  RasterDrawImage(rotated.surface, turned, squareImage, 0, 0, 10, 10, 1.0, NO_MATTE);
  EXPECT_EQ(turned.nRadius, 7);
  const RECT rc = rotated.Written();
  EXPECT_GE(rc.left, 93);
  EXPECT_GE(rc.top, 93);
  EXPECT_LE(rc.right, 107);  // the square runs from 93 to 106 inclusive
  EXPECT_LE(rc.bottom, 107);

  // Slight angles draw exactly as no angle for alpha images too.
  Target slight(200, 200), straight(200, 200);
  IMAGE_DATA alphaImage = Image32(square, 10, 10, 1, IMG_ALPHA);
  // The negative angle shows that the one-degree limit goes by the size of the angle, not its
  // sign.
  DRAW_ITEM a = Item(50, 50, 10, 10, -0.7), b = Item(50, 50, 10, 10);
  RasterDrawImage(slight.surface, a, alphaImage, 0, 0, 10, 10, 1.0, NO_MATTE);
  RasterDrawImage(straight.surface, b, alphaImage, 0, 0, 10, 10, 1.0, NO_MATTE);
  EXPECT_EQ(slight.pixels, straight.pixels);
}

TEST(RasterDraw, FramesAndTrimmingOfTheSourceRectangle) {
  // Three frames of 1 x 20; each row names itself.
  std::vector<DWORD> pixels(60);
  // The low bits carry the buffer row and alpha is 255, so a drawn pixel tells which source row it
  // came from.
  for (int i = 0; i < 60; ++i) pixels[i] = 0xff000000 | DWORD(i);
  IMAGE_DATA image = Image32(pixels, 1, 20, 3, 0);
  Target target(1, 40);
  DRAW_ITEM item = Item(1, 10, 1, 20);
  RasterDrawImage(target.surface, item, image, 0, 40, 1, 20, 1.0, NO_MATTE);
  EXPECT_EQ(target.At(0, 0), 0xff000000u | 40);
  EXPECT_EQ(target.At(0, 19), 0xff000000u | 59);

  // Source y 55, height 20: trimmed to 5 rows, drawn unscaled at the top of R.
  Target trimmed(1, 40);
  RasterDrawImage(trimmed.surface, item, image, 0, 55, 1, 20, 1.0, NO_MATTE);
  ExpectRect(trimmed.Written(), 0, 0, 1, 5);
  EXPECT_EQ(trimmed.At(0, 4), 0xff000000u | 59);

  // A source rectangle beyond the image draws nothing.
  Target beyond(1, 40);
  // Four misses on one target: row 61 and column 2 lie past the edge, while column 1 and row 60
  // lie exactly on it and leave a width or height of 0.
  RasterDrawImage(beyond.surface, item, image, 0, 61, 1, 20, 1.0, NO_MATTE);
  RasterDrawImage(beyond.surface, item, image, 2, 0, 1, 20, 1.0, NO_MATTE);
  RasterDrawImage(beyond.surface, item, image, 1, 0, 1, 20, 1.0, NO_MATTE);  // nothing left to scale up
  RasterDrawImage(beyond.surface, item, image, 0, 60, 1, 20, 1.0, NO_MATTE);
  EXPECT_EQ(beyond.Written().right, -1);
}

TEST(RasterDraw, FrameOffsetsBeyondSixteenBitsReachTheirRows) {
  // 300 frames of 1 x 300: the buffer has 90000 rows, more than a 16-bit product holds.
  std::vector<DWORD> pixels(90000);
  for (int i = 0; i < 90000; ++i) pixels[i] = 0xff000000 | DWORD(i);
  IMAGE_DATA image = Image32(pixels, 1, 300, 300, 0);
  Target target(1, 300);
  DRAW_ITEM item = Item(1, 150, 1, 300);
  // The source row is 75000; held in 16 bits it would wrap to 75000 - 65536 = 9464 and show a row
  // of another frame.
  RasterDrawImage(target.surface, item, image, 0, 250 * 300, 1, 300, 1.0, NO_MATTE);
  EXPECT_EQ(target.At(0, 0), 0xff000000u | 75000);
  EXPECT_EQ(target.At(0, 299), 0xff000000u | 75299);

  // A record claiming more rows than its buffer holds is read only as far as the buffer goes.
  image.dwPixelBytes = 4 * 1000;
  Target small(1, 300);
  RasterDrawImage(small.surface, item, image, 0, 900, 1, 300, 1.0, NO_MATTE);
  // 4000 bytes hold 1000 one-pixel rows, so from row 900 on only 100 are left, whatever the size
  // fields claim.
  ExpectRect(small.Written(), 0, 0, 1, 100);
}

TEST(RasterDraw, OpaqueImagesCopyWholeAtFullOpacityAndKeyOtherwise) {
  std::vector<DWORD> pixels = {0x12345678, 0x00abcdef};
  IMAGE_DATA image = Image32(pixels, 2, 1, 1, 0);
  Target copied(2, 1, 0xff000000);
  DRAW_ITEM item = Item(1, 1, 2, 1);
  RasterDrawImage(copied.surface, item, image, 0, 0, 2, 1, 1.0, NO_MATTE);
  EXPECT_EQ(copied.At(0, 0), 0x12345678u);  // alpha bytes included
  EXPECT_EQ(copied.At(1, 0), 0x00abcdefu);

  Target keyed(2, 1, 0xff000000);
  // Just below full opacity the whole copy gives way to the keyed rule: alpha 0 is skipped, and
  // any other alpha, such as 0x12, is drawn and leaves an opaque pixel.
  RasterDrawImage(keyed.surface, item, image, 0, 0, 2, 1, 0.99, NO_MATTE);
  EXPECT_EQ(keyed.At(0, 0) >> 24, 0xffu);
  EXPECT_EQ(keyed.At(1, 0), 0xff000000u);  // alpha 0 skipped
}

TEST(RasterDraw, InvertOnlyForKeyedImages) {
  std::vector<DWORD> pixels(4, 0xff000001);
  Target plain(4, 4, 0xff102030), inverted(4, 4, 0xff102030);
  IMAGE_DATA image = Image32(pixels, 2, 2, 1, 0);
  DRAW_ITEM item = Item(2, 2, 2, 2, 0.0, DRAW_INVERT);
  RasterDrawImage(plain.surface, item, image, 0, 0, 2, 2, 1.0, NO_MATTE);
  EXPECT_EQ(plain.At(1, 1), 0xff000001u);  // drawn normally

  image.dwImageFlags = IMG_KEY;
  // A fresh item starts with nRadius 0, so the check below sees what this draw put there: sqrt(1 +
  // 1) = 1.41, cut to 1.
  DRAW_ITEM invert = Item(2, 2, 2, 2, 0.0, DRAW_INVERT);
  RasterDrawImage(inverted.surface, invert, image, 0, 0, 2, 2, 1.0, NO_MATTE);
  EXPECT_EQ(invert.nRadius, 1);  // the dispatcher fills the radius it places the square with
  // Each channel becomes 255 minus itself: 0x10, 0x20, 0x30 turn into 0xef, 0xdf, 0xcf. The source
  // gives only the shape, not its colour.
  EXPECT_EQ(inverted.At(1, 1), 0xffefdfcfu);
  EXPECT_EQ(inverted.At(2, 2), 0xffefdfcfu);
  EXPECT_EQ(inverted.At(0, 0), 0xff102030u);
}

TEST(RasterDraw, ScalingPicksTheScalerByKindAndFlag) {
  std::vector<DWORD> pixels = {0xff000000, 0xff0000ff};
  IMAGE_DATA image = Image32(pixels, 2, 1, 1, 0);
  Target nearest(3, 1), smooth(3, 1);
  // Three columns from two pixels: the middle one tells the scalers apart, as the plain one takes
  // the second pixel there and the smooth one the first.
  DRAW_ITEM a = Item(2, 1, 3, 1), b = Item(2, 1, 3, 1, 0.0, DRAW_SMOOTH_SCALE);
  RasterDrawImage(nearest.surface, a, image, 0, 0, 2, 1, 1.0, NO_MATTE);
  RasterDrawImage(smooth.surface, b, image, 0, 0, 2, 1, 1.0, NO_MATTE);
  EXPECT_EQ(nearest.At(1, 0), 0xff0000ffu);
  EXPECT_EQ(smooth.At(1, 0), 0xff000000u);  // a two-pixel region has only edge columns

  std::vector<BYTE> indexed = {1, 2, 3};
  std::vector<BYTE> palette(9, 0);
  // Entry 1 starts at byte 3 and entry 2 at byte 6, red first, so index 1 becomes 0xff100000 and
  // index 2 becomes 0xff200000.
  palette[3] = 0x10, palette[6] = 0x20;
  IMAGE_DATA pal = ImagePal(indexed, palette, 3, 1, 0);
  Target palPlain(5, 1), palSmooth(5, 1);
  DRAW_ITEM c = Item(3, 1, 5, 1), d = Item(3, 1, 5, 1, 0.0, DRAW_SMOOTH_SCALE);
  RasterDrawImage(palPlain.surface, c, pal, 0, 0, 3, 1, 1.0, NO_MATTE);
  RasterDrawImage(palSmooth.surface, d, pal, 0, 0, 3, 1, 1.0, NO_MATTE);
  EXPECT_EQ(palPlain.pixels, palSmooth.pixels);
  EXPECT_EQ(palPlain.At(1, 0), 0xff100000u);  // columns 0, 0, 1, 1, 2
  EXPECT_EQ(palPlain.At(4, 0), 0xff000000u);  // index 3 lies past the palette: black, not memory beyond it
}

TEST(RasterDraw, PaletteAlphaImageTrimmedWithoutScalingDrawsNothing) {
  std::vector<BYTE> palette(768, 0x40);
  std::vector<BYTE> alphaPixels(4 * 2 * 2, 255);
  IMAGE_DATA alpha = ImagePal(alphaPixels, palette, 4, 2, IMG_ALPHA);
  Target a(10, 10);
  DRAW_ITEM item = Item(5, 5, 4, 2);
  // From column 2 only two of the four columns are left. Item and requested region are both 4 x 2,
  // so nothing is scaled, and in that case a trimmed palette image with alpha is not drawn, opaque
  // though its pixels are.
  RasterDrawImage(a.surface, item, alpha, 2, 0, 4, 2, 1.0, NO_MATTE);
  EXPECT_EQ(a.Written().right, -1);

  std::vector<BYTE> plainPixels(4 * 2, 1);
  IMAGE_DATA plain = ImagePal(plainPixels, palette, 4, 2, 0);
  Target b(10, 10);
  RasterDrawImage(b.surface, item, plain, 2, 0, 4, 2, 1.0, NO_MATTE);
  ExpectRect(b.Written(), 3, 4, 5, 6);  // the trimmed 2 columns from R's left edge

  IMAGE_DATA noPalette = plain;
  noPalette.pPalette = nullptr;
  Target c(10, 10);
  RasterDrawImage(c.surface, item, noPalette, 0, 0, 4, 2, 1.0, NO_MATTE);
  EXPECT_EQ(c.Written().right, -1);
}

TEST(RasterDraw, ClipRectangleIsMovedIntoTheObjectFrame) {
  std::vector<DWORD> pixels(100, 0xff00ff00);
  IMAGE_DATA image = Image32(pixels, 10, 10, 1, 0);
  // Object at (20, 20) drawn centred at (25, 25): its clip moves by (-5, -5).
  Target target(50, 50);
  DRAW_ITEM item = Item(25, 25, 10, 10, 0.0, DRAW_CLIP);
  item.nPosX = item.nPosY = 20;
  item.rcClip = RECT{22, 22, 27, 27};
  ExpectRect(GetDrawClipRect(item, target.surface), 17, 17, 22, 22);
  RasterDrawImage(target.surface, item, image, 0, 0, 10, 10, 1.0, NO_MATTE);
  ExpectRect(target.Written(), 20, 20, 22, 22);

  item.rcClip = RECT{30, 30, 35, 35};
  Target second(50, 50);
  RasterDrawImage(second.surface, item, image, 0, 0, 10, 10, 1.0, NO_MATTE);
  ExpectRect(second.Written(), 25, 25, 30, 30);

  item.rcClip = RECT{100, 100, 120, 120};  // misses the surface
  // Moved to 95 to 115, the clip shares nothing with the 50 x 50 surface. The all-zero rectangle
  // that results must make the draw do nothing, not draw unclipped.
  ExpectRect(GetDrawClipRect(item, target.surface), 0, 0, 0, 0);
  Target untouched(50, 50);
  RasterDrawImage(untouched.surface, item, image, 0, 0, 10, 10, 1.0, NO_MATTE);
  EXPECT_EQ(untouched.Written().right, -1);
}

}  // namespace

// An object drawn frame after frame with a draw cache gives exactly what it
// gives without one, whatever changes between frames: the angle, the size,
// the frame, the opacity, the image (another one, or the same buffer loaded
// again under a new id with other pixels), the kind of rotation. Each state
// is drawn in two frames, so that the second draw reads what the first kept.
TEST(RasterDraw, ADrawCacheChangesNoPixelWhateverChangesBetweenFrames) {
  constexpr int W = 24, H = 20;
  // A repeatable buffer of two frames. Multiplier and increment leave 1 and 3 modulo 4, so the
  // seed's low two bits step through all four values in turn: one pixel in four gets alpha 0, one
  // gets 255, and two take the seed's low byte.
  auto Pixels = [](uint32_t nSeed, DWORD dwAlphaMask) {
    std::vector<DWORD> pixels(size_t(W) * H * 2);
    for (DWORD& p : pixels) {
      nSeed = nSeed * 1664525u + 1013904223u;
      p = (nSeed >> 8) | ((nSeed & 0x3) == 0 ? 0 : (nSeed & 0x3) == 1 ? 0xff000000 : nSeed << 24);
      p &= dwAlphaMask | 0x00ffffff;
    }
    return pixels;
  };
  std::vector<DWORD> alphaPixels = Pixels(1, 0xffffffff), otherPixels = Pixels(2, 0xffffffff);
  std::vector<DWORD> keyedPixels = Pixels(3, 0xffffffff), opaquePixels = Pixels(4, 0xffffffff);
  // Transparent pixels get the key colour with alpha 0 and the others become opaque, so this image
  // has no alpha in between.
  for (DWORD& p : keyedPixels) p = (p >> 24) == 0 ? 0xff00ff : (p | 0xff000000);
  for (DWORD& p : opaquePixels) p |= 0xff000000;
  IMAGE_DATA alpha = Image32(alphaPixels, W, H, 2, IMG_ALPHA), other = Image32(otherPixels, W, H, 2, IMG_ALPHA);
  IMAGE_DATA keyed = Image32(keyedPixels, W, H, 2, IMG_KEY), opaque = Image32(opaquePixels, W, H, 2, 0);
  alpha.nImageId = 2, other.nImageId = 3, keyed.nImageId = 4, opaque.nImageId = 5;
  IMAGE_DATA reloaded = alpha;  // the same buffer, loaded again
  reloaded.nImageId = 6;
  IMAGE_DATA board = alpha;  // a board's surface: its pixels change under id 1
  board.nImageId = 1;

  struct STATE {
    const IMAGE_DATA* pImage;
    int nFrame, nWidth, nHeight;
    double dAngle;
    UINT dwFlags;
    double dOpacity;
  };
  // Up to the first state with other, neighbours differ in one respect only, so a cache that
  // overlooked that respect would return the previous picture. Keep that order when adding states.
  const STATE aStates[] = {
      {&alpha, 0, W, H, 30.0, DRAW_SMOOTH_ROTATE, 1.0},
      {&alpha, 0, W, H, 31.0, DRAW_SMOOTH_ROTATE, 1.0},
      {&alpha, 0, 30, 25, 31.0, DRAW_SMOOTH_ROTATE, 1.0},
      {&alpha, 0, 30, 25, 31.0, DRAW_SMOOTH_ROTATE | DRAW_SMOOTH_SCALE, 1.0},
      {&alpha, 1, 30, 25, 31.0, DRAW_SMOOTH_ROTATE | DRAW_SMOOTH_SCALE, 1.0},
      {&alpha, 1, 30, 25, 31.0, DRAW_SMOOTH_ROTATE | DRAW_SMOOTH_SCALE, 0.5},
      {&alpha, 1, 30, 25, 31.0, 0, 0.5},
      {&reloaded, 1, 30, 25, 31.0, 0, 0.5},
      {&other, 1, 30, 25, 31.0, 0, 0.5},
      {&other, 1, 30, 25, 0.0, 0, 1.0},
      {&keyed, 0, W, H, -75.0, 0, 1.0},
      {&keyed, 0, W, H, -75.0, 0, 0.25},
      {&keyed, 0, 40, 10, -75.0, DRAW_SMOOTH_ROTATE, 1.0},
      {&opaque, 1, W, H, 200.0, 0, 1.0},
      {&opaque, 1, 12, 12, 0.0, 0, 1.0},
      {&board, 0, 30, 25, 45.0, 0, 1.0},
  };
  CDrawCache cache;
  uint64_t qwFrame = 0;
  for (size_t n = 0; n < std::size(aStates); ++n) {
    const STATE& state = aStates[n];
    if (state.pImage == &reloaded) {
      // This changes the buffer that alpha shares, while the cache may still hold data made from
      // it under id 2; only the new id tells the two apart. States that draw alpha therefore have
      // to come before this one.
      for (DWORD& p : alphaPixels) p ^= 0x00a5a5a5;
    }
    if (state.pImage == &board) {
      // Only the byte count is compared for the board, not its pixels, and it must not move in
      // either direction.
      const size_t nKept = cache.GetBytes();
      for (DWORD& p : alphaPixels) p ^= 0x005a5a5a;
      Target target(60, 60);
      DRAW_ITEM item = Item(30, 30, state.nWidth, state.nHeight, state.dAngle, state.dwFlags);
      RasterDrawImage(target.surface, item, board, 0, 0, W, H, 1.0, NO_MATTE, &cache);
      EXPECT_EQ(cache.GetBytes(), nKept) << "a board's draw is not kept";
      continue;
    }
    for (int nDraw = 0; nDraw < 2; ++nDraw) {
      // Each pair of draws gets a frame of its own, because the samples of a turn are kept only
      // once it comes back in a later frame.
      cache.SetFrame(++qwFrame);
      Target cached(60, 60), plain(60, 60);
      for (size_t i = 0; i < cached.pixels.size(); ++i) cached.pixels[i] = plain.pixels[i] = DWORD(i * 2654435761u);
      DRAW_ITEM a = Item(29, 31, state.nWidth, state.nHeight, state.dAngle, state.dwFlags), b = a;
      RasterDrawImage(cached.surface, a, *state.pImage, 0, state.nFrame * H, W, H, state.dOpacity, NO_MATTE, &cache);
      RasterDrawImage(plain.surface, b, *state.pImage, 0, state.nFrame * H, W, H, state.dOpacity, NO_MATTE);
      ASSERT_EQ(cached.pixels, plain.pixels) << "state " << n << ", draw " << nDraw;
    }
    // A turn seen twice keeps its samples.
    if (state.dAngle != 0.0) {
      EXPECT_GT(cache.GetBytes(), size_t(4 * W * H)) << "state " << n;
    }
  }
}

// A turned object drawn several times within one frame (band by band) keeps
// no samples; drawn at the same angle in a later frame, it does.
TEST(RasterDraw, ATurnIsKeptOnlyOnceDrawnAgainInALaterFrame) {
  std::vector<DWORD> pixels(20 * 10, 0x80336699);
  IMAGE_DATA image = Image32(pixels, 20, 10, 1, IMG_ALPHA);
  image.nImageId = 2;
  CDrawCache cache;
  Target target(40, 40);
  for (uint64_t qwFrame = 1; qwFrame <= 2; ++qwFrame) {
    cache.SetFrame(qwFrame);
    // Three identical draws in each frame. In frame 1 the cache must still be empty after every
    // one; in frame 2 it must hold something after the first band already.
    for (int nBand = 0; nBand < 3; ++nBand) {
      DRAW_ITEM item = Item(20, 20, 20, 10, 40.0);
      RasterDrawImage(target.surface, item, image, 0, 0, 20, 10, 1.0, NO_MATTE, &cache);
      EXPECT_EQ(cache.GetBytes() > 0, qwFrame == 2) << "frame " << qwFrame << ", band " << nBand;
    }
  }
}
