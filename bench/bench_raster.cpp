// The raster library's hot paths side by side with the same work done by
// memcpy (the bandwidth limit), SDL2's software blitter and pixman, in one
// run on 1024 x 768 32-bit images. Rates are pixels per second
// (items_per_second); the goals are ratios within one run:
//   BlitOpaque32 >= 70 % of memcpy; BlitAlpha32 >= 1.2x pixman OVER;
//   BlitKeyed32 >= SDL2 colour key (on the key in runs: >= SDL2's run-length
//   encoded colour key); ScaleImage32Smooth within 1.5x of
//   pixman bilinear.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <SDL.h>

#include "engine/core/ImageData.h"
#include "engine/render/RasterBlit.h"
#include "engine/render/RasterDraw.h"
#include "engine/render/RasterScale.h"
#include "platform/Random.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int W = 1024, H = 768;
constexpr RECT FULL{0, 0, W, H};

// Alpha mix of a typical skin: a quarter transparent, a quarter opaque and
// the rest in between, so no blitter lives on its all-opaque fast path.
std::vector<DWORD> MakeAlphaPixels(int w, int h, uint32_t nSeed) {
  platform::SeededRandom random(nSeed);
  std::vector<DWORD> pixels(size_t(w) * h);
  for (DWORD& p : pixels) {
    const DWORD rgb = random.Next32() & 0xffffff;
    const DWORD pick = random.Next32() % 4;
    const DWORD a = pick == 0 ? 0 : pick == 1 ? 255 : (random.Next32() % 254) + 1;
    p = rgb | (a << 24);
  }
  return pixels;
}

// Keyed pixels: alpha 0 on a quarter of them (the key), 255 elsewhere.
std::vector<DWORD> MakeKeyedPixels(int w, int h) {
  std::vector<DWORD> pixels = MakeAlphaPixels(w, h, 7);
  for (DWORD& p : pixels) p = (p >> 24) == 0 ? (0xff00ff) : (p | 0xff000000);
  return pixels;
}

// Keyed pixels whose key comes in runs, as around and between the shapes of
// a skin: each row alternates key runs of 1 to 32 pixels with opaque runs
// of 1 to 96 (about a quarter key).
std::vector<DWORD> MakeKeyedRunPixels(int w, int h) {
  platform::SeededRandom random(29);
  std::vector<DWORD> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    bool bKey = random.Next32() % 2 == 0;
    for (int x = 0; x < w;) {
      const int nRun = 1 + int(random.Next32() % (bKey ? 32 : 96));
      for (int n = 0; n < nRun && x < w; ++n, ++x)
        pixels[size_t(y) * w + x] = bKey ? 0xff00ff : (random.Next32() | 0xff000000);
      bKey = !bKey;
    }
  }
  return pixels;
}

std::vector<DWORD> MakeTarget(int w, int h) {
  std::vector<DWORD> pixels = MakeAlphaPixels(w, h, 11);
  for (DWORD& p : pixels) p |= 0xff000000;
  return pixels;
}

void CountPixels(benchmark::State& state, int64_t nPixels) {
  state.SetItemsProcessed(state.iterations() * nPixels);
  state.SetBytesProcessed(state.iterations() * nPixels * 4);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<DWORD> source = MakeKeyedPixels(W, H), target(size_t(W) * H);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), size_t(W) * H * 4);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

void BM_BlitOpaque32(benchmark::State& state) {
  std::vector<DWORD> source = MakeKeyedPixels(W, H), target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), W, H, 4);
  for (auto _ : state) {
    BlitOpaque32(into, POINT{0, 0}, FULL, from, RASTER_RECT{0, 0, W, H});
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

void BM_BlitAlpha32(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 3), target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), W, H, 4);
  for (auto _ : state) {
    BlitAlpha32(into, POINT{0, 0}, FULL, from, RASTER_RECT{0, 0, W, H}, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

// Argument 0: the key scattered pixel by pixel; 1: the key in runs.
std::vector<DWORD> MakeKeyedSource(const benchmark::State& state) {
  return state.range(0) == 0 ? MakeKeyedPixels(W, H) : MakeKeyedRunPixels(W, H);
}

void BM_BlitKeyed32(benchmark::State& state) {
  std::vector<DWORD> source = MakeKeyedSource(state), target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), W, H, 4);
  for (auto _ : state) {
    BlitKeyed32(into, POINT{0, 0}, FULL, from, RASTER_RECT{0, 0, W, H}, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

std::vector<BYTE> MakePalette() {
  std::vector<BYTE> palette(768);
  platform::SeededRandom random(5);
  for (BYTE& b : palette) b = BYTE(random.Next32());
  return palette;
}

void BM_BlitPal8(benchmark::State& state) {
  std::vector<BYTE> source(size_t(W) * H), palette = MakePalette();
  platform::SeededRandom random(9);
  for (BYTE& b : source) b = BYTE(random.Next32());
  std::vector<DWORD> target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), W, H, 1);
  for (auto _ : state) {
    BlitPal8(into, POINT{0, 0}, FULL, from, RASTER_RECT{0, 0, W, H}, 0, palette.data(), 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

void BM_BlitPalAlpha(benchmark::State& state) {
  std::vector<BYTE> source(size_t(W) * H * 2), palette = MakePalette();
  platform::SeededRandom random(13);
  for (BYTE& b : source) b = BYTE(random.Next32());
  std::vector<DWORD> target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), W, H, 2);
  for (auto _ : state) {
    BlitPalAlpha(into, POINT{0, 0}, FULL, from, RASTER_RECT{0, 0, W, H}, 0, palette.data(), 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(W) * H);
}

void BM_ScaleImage32Smooth2x(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 17);
  const RASTER_SURFACE surface{source.data(), W, H, 4, 0};
  for (auto _ : state) {
    DWORD* pScaled = ScaleImage32Smooth(surface, 0, 0, W, H, 2 * W, 2 * H);
    benchmark::DoNotOptimize(pScaled);
    std::free(pScaled);
  }
  CountPixels(state, int64_t(4) * W * H);
}

void BM_ScaleImage32Nearest2x(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 17);
  for (auto _ : state) {
    DWORD* pScaled = ScaleImage32(source.data(), W, H, 0, 0, W, H, 2 * W, 2 * H);
    benchmark::DoNotOptimize(pScaled);
    std::free(pScaled);
  }
  CountPixels(state, int64_t(4) * W * H);
}

// One full draw through the dispatcher: a 1280 x 800 alpha image covering
// the whole 1280 x 800 back buffer, and the same image drawn scaled from
// 640 x 400 with smooth scaling.
void BM_RasterDrawImageFullSurface(benchmark::State& state) {
  constexpr int SW = 1280, SH = 800;
  std::vector<DWORD> pixels = MakeAlphaPixels(SW, SH, 19), back = MakeTarget(SW, SH);
  IMAGE_DATA image{};
  image.wWidth = SW;
  image.wHeight = SH;
  image.pPixels = reinterpret_cast<BYTE*>(pixels.data());
  image.dwPixelBytes = SW * SH * 4;
  image.wFrameCount = 1;
  image.dwImageFlags = IMG_ALPHA;
  RASTER_SURFACE target{back.data(), SW, SH, 4, 0xff00ff};
  const int nSourceSize = int(state.range(0));  // 1: drawn as it is, 2: from half size, smooth
  for (auto _ : state) {
    DRAW_ITEM item{};
    item.nCenterX = SW / 2;
    item.nCenterY = SH / 2;
    item.nWidth = SW;
    item.nHeight = SH;
    item.dwFlags = DRAW_SMOOTH_SCALE;
    RasterDrawImage(target, item, image, 0, 0, SW / nSourceSize, SH / nSourceSize, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(SW) * SH);
}

// --- SDL2 ---------------------------------------------------------------

SDL_Surface* MakeSdlSurface(std::vector<DWORD>& pixels, int w, int h) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
}

void BM_SdlBlitAlpha(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 3), target = MakeTarget(W, H);
  SDL_Surface* pSource = MakeSdlSurface(source, W, H);
  SDL_Surface* pTarget = MakeSdlSurface(target, W, H);
  SDL_SetSurfaceBlendMode(pSource, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_BlitSurface(pSource, nullptr, pTarget, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(pSource);
  SDL_FreeSurface(pTarget);
  CountPixels(state, int64_t(W) * H);
}

// Argument as for BM_BlitKeyed32; the run-length encoded surface skips key
// runs and copies opaque ones whole.
void BM_SdlBlitColorKey(benchmark::State& state) {
  std::vector<DWORD> source = MakeKeyedSource(state), target = MakeTarget(W, H);
  SDL_Surface* pSource = MakeSdlSurface(source, W, H);
  SDL_Surface* pTarget = MakeSdlSurface(target, W, H);
  SDL_SetSurfaceBlendMode(pSource, SDL_BLENDMODE_NONE);
  SDL_SetColorKey(pSource, SDL_TRUE, 0x00ff00ff);
  SDL_SetSurfaceRLE(pSource, state.range(0) == 1 ? 1 : 0);
  for (auto _ : state) {
    SDL_BlitSurface(pSource, nullptr, pTarget, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(pSource);
  SDL_FreeSurface(pTarget);
  CountPixels(state, int64_t(W) * H);
}

void BM_SdlBlitScaled2x(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 17), target(size_t(4) * W * H);
  SDL_Surface* pSource = MakeSdlSurface(source, W, H);
  SDL_Surface* pTarget = MakeSdlSurface(target, 2 * W, 2 * H);
  SDL_SetSurfaceBlendMode(pSource, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_BlitScaled(pSource, nullptr, pTarget, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(pSource);
  SDL_FreeSurface(pTarget);
  CountPixels(state, int64_t(4) * W * H);
}

// --- pixman -------------------------------------------------------------

pixman_image_t* MakePixmanImage(std::vector<DWORD>& pixels, int w, int h) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<uint32_t*>(pixels.data()), w * 4);
}

// pixman works on premultiplied colour; the source is premultiplied once so
// that it does the same work per pixel as a straight-alpha blend.
void BM_PixmanOver(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 3), target = MakeTarget(W, H);
  for (DWORD& p : source) {
    const DWORD a = p >> 24;
    p = (a << 24) | ((((p >> 16) & 0xff) * a / 255) << 16) | ((((p >> 8) & 0xff) * a / 255) << 8) |
        ((p & 0xff) * a / 255);
  }
  pixman_image_t* pSource = MakePixmanImage(source, W, H);
  pixman_image_t* pTarget = MakePixmanImage(target, W, H);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, pSource, nullptr, pTarget, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(pSource);
  pixman_image_unref(pTarget);
  CountPixels(state, int64_t(W) * H);
}

void BM_PixmanBilinear2x(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(W, H, 17), target(size_t(4) * W * H);
  pixman_image_t* pSource = MakePixmanImage(source, W, H);
  pixman_image_t* pTarget = MakePixmanImage(target, 2 * W, 2 * H);
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(pSource, &transform);
  pixman_image_set_filter(pSource, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, pSource, nullptr, pTarget, 0, 0, 0, 0, 0, 0, 2 * W, 2 * H);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(pSource);
  pixman_image_unref(pTarget);
  CountPixels(state, int64_t(4) * W * H);
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_BlitOpaque32);
BENCHMARK(BM_BlitAlpha32);
BENCHMARK(BM_PixmanOver);
BENCHMARK(BM_SdlBlitAlpha);
BENCHMARK(BM_BlitKeyed32)->Arg(0)->Arg(1);
BENCHMARK(BM_SdlBlitColorKey)->Arg(0)->Arg(1);
BENCHMARK(BM_BlitPal8);
BENCHMARK(BM_BlitPalAlpha);
BENCHMARK(BM_ScaleImage32Smooth2x);
BENCHMARK(BM_PixmanBilinear2x);
BENCHMARK(BM_ScaleImage32Nearest2x);
BENCHMARK(BM_SdlBlitScaled2x);
BENCHMARK(BM_RasterDrawImageFullSurface)->Arg(1)->Arg(2);


// Rotation: a 512 x 384 region turned by 30 degrees into the middle of the
// target (a 640 x 640 square). Rates count the region's pixels.
namespace {

constexpr int RW = 512, RH = 384;

void BM_BlitAlpha32Rotated(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(RW, RH, 19), target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), RW, RH, 4);
  for (auto _ : state) {
    BlitAlpha32Rotated(into, POINT{192, 64}, FULL, from, RASTER_RECT{0, 0, RW, RH}, 30.0, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(RW) * RH);
}

void BM_BlitKeyed32Rotated(benchmark::State& state) {
  std::vector<DWORD> source = MakeKeyedPixels(RW, RH), target = MakeTarget(W, H);
  const RASTER_SURFACE into{target.data(), W, H, 4, 0};
  const RASTER_SURFACE from = ReadOnlySurface(source.data(), RW, RH, 4);
  for (auto _ : state) {
    BlitKeyed32Rotated(into, POINT{192, 64}, FULL, from, RASTER_RECT{0, 0, RW, RH}, 30.0, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(RW) * RH);
}

void BM_BlitSmoothRotated32(benchmark::State& state) {
  std::vector<DWORD> source = MakeAlphaPixels(RW, RH, 23), target = MakeTarget(W, H);
  RASTER_SURFACE into{target.data(), W, H, 4, 0xff00ff};
  const RASTER_SURFACE from{source.data(), RW, RH, 4, 0};
  for (auto _ : state) {
    BlitSmoothRotated32(into, POINT{192, 64}, FULL, from, RASTER_RECT{0, 0, RW, RH}, 30.0, 1.0, 0xff00ff);
    benchmark::ClobberMemory();
  }
  CountPixels(state, int64_t(RW) * RH);
}

}  // namespace

BENCHMARK(BM_BlitAlpha32Rotated);
BENCHMARK(BM_BlitKeyed32Rotated);
BENCHMARK(BM_BlitSmoothRotated32);

BENCHMARK_MAIN();
