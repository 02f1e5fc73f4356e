#include "tools/enginecheck/CheckSkin.h"

#include "engine/core/EngineFile.h"
#include "engine/render/PpsCodec.h"
#include "platform/SafeFile.h"
#include "tools/PngImage.h"
#include "tools/ResPackBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr DWORD OPAQUE = 0xFF000000u;
constexpr DWORD KEY_MAGENTA = 0xFF00FF;  // the engine's colour key, in both byte orders

// A true-colour image of stacked frames, pixels 0xAARRGGBB.
IMAGE_DATA NewImage(int nWidth, int nHeight, int nFrames, DWORD dwFlags) {
  IMAGE_DATA image{};
  image.wWidth = static_cast<WORD>(nWidth);
  image.wHeight = static_cast<WORD>(nHeight);
  image.wFrameCount = static_cast<WORD>(nFrames);
  image.dwPixelBytes = static_cast<DWORD>(nWidth * nHeight * nFrames * 4);
  image.pPixels = static_cast<BYTE*>(std::calloc(image.dwPixelBytes, 1));
  image.dwKey = KEY_MAGENTA;
  image.dwImageFlags = dwFlags;
  image.nFramesPerRow = 1;
  return image;
}

void Put(IMAGE_DATA& image, int nFrame, int x, int y, DWORD dwPixel) {
  const size_t nIndex = (static_cast<size_t>(nFrame) * image.wHeight + y) * image.wWidth + x;
  std::memcpy(image.pPixels + nIndex * 4, &dwPixel, 4);
}

void Fill(IMAGE_DATA& image, int nFrame, int left, int top, int right, int bottom, DWORD dwPixel) {
  for (int y = std::max(top, 0); y < std::min<int>(bottom, image.wHeight); ++y) {
    for (int x = std::max(left, 0); x < std::min<int>(right, image.wWidth); ++x) Put(image, nFrame, x, y, dwPixel);
  }
}

// How far (x, y) lies inside a rectangle with corners rounded by nRadius:
// above 0 inside, in pixels from the rounded edge.
double Inside(int x, int y, int nWidth, int nHeight, int nRadius) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double cx = std::clamp(px, double(nRadius), double(nWidth - nRadius));
  const double cy = std::clamp(py, double(nRadius), double(nHeight - nRadius));
  const double dEdge = std::min({px, py, nWidth - px, nHeight - py});
  if (cx == px || cy == py) return dEdge;
  return nRadius - std::hypot(px - cx, py - cy);
}

IMAGE_DATA DrawTable() {
  IMAGE_DATA image = NewImage(CHECK_TABLE_WIDTH, CHECK_TABLE_HEIGHT, 1, 0);
  Fill(image, 0, 0, 0, CHECK_TABLE_WIDTH, CHECK_TABLE_HEIGHT, OPAQUE | CHECK_RAIL);
  for (int y = 0; y < CHECK_TABLE_HEIGHT; ++y) {
    for (int x = 0; x < CHECK_TABLE_WIDTH; ++x) {
      const double d = Inside(x, y, CHECK_TABLE_WIDTH, CHECK_TABLE_HEIGHT, 60);
      if (d >= 16) Put(image, 0, x, y, OPAQUE | CHECK_FELT);
      else if (d >= 14) Put(image, 0, x, y, OPAQUE | 0xC9A227);  // a gilt line between rim and cloth
    }
  }
  return image;
}

// Corners outside the rounded card are the colour key.
IMAGE_DATA DrawCardBack() {
  IMAGE_DATA image = NewImage(CHECK_CARD_WIDTH, CHECK_CARD_HEIGHT, 1, 0);
  for (int y = 0; y < CHECK_CARD_HEIGHT; ++y) {
    for (int x = 0; x < CHECK_CARD_WIDTH; ++x) {
      const double d = Inside(x, y, CHECK_CARD_WIDTH, CHECK_CARD_HEIGHT, 6);
      DWORD dwColour = KEY_MAGENTA;
      if (d >= 5) {
        // A lattice of lighter lines over the field, clear of the centre.
        const bool bLine = ((x + y) % 12 == 0 || (x - y + 96) % 12 == 0) &&
                           (std::abs(x - CHECK_CARD_WIDTH / 2) > 10 || std::abs(y - CHECK_CARD_HEIGHT / 2) > 10);
        dwColour = bLine ? 0x3D5FBA : CHECK_CARD_BLUE;
      } else if (d >= 0) {
        dwColour = CHECK_CARD_WHITE;
      }
      Put(image, 0, x, y, OPAQUE | dwColour);
    }
  }
  ApplyColourKey(&image, KEY_MAGENTA);
  return image;
}

// A smooth alpha edge, a diamond in the middle and small ones in two corners.
IMAGE_DATA DrawCardFace() {
  IMAGE_DATA image = NewImage(CHECK_CARD_WIDTH, CHECK_CARD_HEIGHT, 1, IMG_ALPHA);
  const auto InDiamond = [](int x, int y, double cx, double cy, double rx, double ry) {
    return std::abs(x + 0.5 - cx) / rx + std::abs(y + 0.5 - cy) / ry <= 1.0;
  };
  for (int y = 0; y < CHECK_CARD_HEIGHT; ++y) {
    for (int x = 0; x < CHECK_CARD_WIDTH; ++x) {
      const double d = Inside(x, y, CHECK_CARD_WIDTH, CHECK_CARD_HEIGHT, 6);
      if (d <= 0) continue;
      const DWORD dwAlpha = static_cast<DWORD>(std::min(d, 1.0) * 255) << 24;
      DWORD dwColour = d < 1.5 ? 0x9A9A90 : CHECK_CARD_WHITE;
      if (InDiamond(x, y, 36, 48, 18, 26) || InDiamond(x, y, 10, 12, 5, 7) || InDiamond(x, y, 62, 84, 5, 7)) {
        dwColour = CHECK_SUIT_RED;
      }
      Put(image, 0, x, y, dwAlpha | dwColour);
    }
  }
  return image;
}

IMAGE_DATA DrawButton() {
  IMAGE_DATA image = NewImage(CHECK_BUTTON_WIDTH, CHECK_BUTTON_HEIGHT, 4, IMG_ALPHA);
  for (int f = 0; f < 4; ++f) {
    for (int y = 0; y < CHECK_BUTTON_HEIGHT; ++y) {
      for (int x = 0; x < CHECK_BUTTON_WIDTH; ++x) {
        const double d = Inside(x, y, CHECK_BUTTON_WIDTH, CHECK_BUTTON_HEIGHT, 10);
        if (d <= 0) continue;
        const DWORD dwAlpha = static_cast<DWORD>(std::min(d, 1.0) * 255) << 24;
        // A white triangle pointing right, the "deal" sign.
        const int tx = x - (CHECK_BUTTON_WIDTH / 2 - 8);
        const int ty = y - CHECK_BUTTON_HEIGHT / 2;
        const bool bSign = tx >= 0 && tx < 18 && std::abs(ty) * 18 <= (18 - tx) * 10;
        Put(image, f, x, y, dwAlpha | (bSign ? 0xFFFFFF : CHECK_BUTTON_COLOURS[f]));
      }
    }
  }
  return image;
}

// A glowing dot that goes once round a circle in eight frames.
IMAGE_DATA DrawSpark() {
  IMAGE_DATA image = NewImage(CHECK_SPARK_SIZE, CHECK_SPARK_SIZE, CHECK_SPARK_FRAMES, IMG_ALPHA | IMG_DELAYS);
  image.pFrameDelays = static_cast<int*>(std::malloc(sizeof(int) * CHECK_SPARK_FRAMES));
  for (int f = 0; f < CHECK_SPARK_FRAMES; ++f) {
    image.pFrameDelays[f] = CHECK_SPARK_DELAY_MS;
    const double dAngle = f * 2 * M_PI / CHECK_SPARK_FRAMES;
    const double cx = CHECK_SPARK_SIZE / 2.0 + 15 * std::cos(dAngle);
    const double cy = CHECK_SPARK_SIZE / 2.0 - 15 * std::sin(dAngle);
    for (int y = 0; y < CHECK_SPARK_SIZE; ++y) {
      for (int x = 0; x < CHECK_SPARK_SIZE; ++x) {
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double a = std::clamp(1.0 - (r - 5) / 5, 0.0, 1.0);
        Put(image, f, x, y, (static_cast<DWORD>(a * 255) << 24) | CHECK_SPARK);
      }
    }
  }
  return image;
}

}  // namespace

std::vector<std::pair<std::string, IMAGE_DATA>> DrawCheckImages() {
  std::vector<std::pair<std::string, IMAGE_DATA>> images;
  images.emplace_back(CHECK_IMAGE_TABLE, DrawTable());
  images.emplace_back(CHECK_IMAGE_CARD_BACK, DrawCardBack());
  images.emplace_back(CHECK_IMAGE_CARD_FACE, DrawCardFace());
  images.emplace_back(CHECK_IMAGE_BUTTON, DrawButton());
  images.emplace_back(CHECK_IMAGE_SPARK, DrawSpark());
  return images;
}

std::vector<BYTE> ComposeCheckMusic() {
  // 96 ticks a quarter note at 100 beats a minute; a bass note and a
  // broken chord on each bar of I - vi - IV - V in C, electric piano over
  // an acoustic bass.
  constexpr int DIVISION = 96, EIGHTH = DIVISION / 2;
  constexpr DWORD TEMPO = 600000;
  const BYTE bars[4][4] = {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 53, 57, 60}, {43, 55, 59, 62}};
  std::vector<BYTE> track;
  auto varLen = [&](DWORD n) {
    BYTE groups[4];
    int nCount = 0;
    do {
      groups[nCount++] = BYTE(n & 0x7F);
      n >>= 7;
    } while (n != 0 && nCount < 4);
    while (nCount-- > 0) track.push_back(BYTE(groups[nCount] | (nCount != 0 ? 0x80 : 0)));
  };
  auto event = [&](DWORD nDelta, std::initializer_list<BYTE> bytes) {
    varLen(nDelta);
    track.insert(track.end(), bytes);
  };
  event(0, {0xFF, 0x51, 0x03, BYTE(TEMPO >> 16), BYTE(TEMPO >> 8), BYTE(TEMPO)});
  event(0, {0xC0, 4});   // electric piano
  event(0, {0xC1, 32});  // acoustic bass
  event(0, {0xB0, 7, 90});
  for (const auto& bar : bars) {
    event(0, {0x91, bar[0], 100});
    for (int i = 0; i < 8; ++i) {
      const BYTE bNote = bar[1 + (i < 4 ? i % 3 : 2 - i % 3)];
      event(0, {0x90, bNote, BYTE(i % 2 == 0 ? 96 : 76)});
      event(EIGHTH, {0x80, bNote, 0});
    }
    event(0, {0x81, bar[0], 0});
  }
  event(0, {0xFF, 0x2F, 0x00});
  std::vector<BYTE> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, DIVISION, 'M', 'T', 'r', 'k'};
  const DWORD dwLength = DWORD(track.size());
  file.insert(file.end(), {BYTE(dwLength >> 24), BYTE(dwLength >> 16), BYTE(dwLength >> 8), BYTE(dwLength)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

BOOL WriteCheckSkin(const char* pszPackagePath, std::string* pError) {
  std::vector<std::pair<std::string, IMAGE_DATA>> images = DrawCheckImages();
  CResPackBuilder builder;
  BOOL bOk = TRUE;
  for (auto& [name, image] : images) {
    // A keyed true-colour image without alpha channel keeps the alpha bytes
    // that mark its keyed pixels only when stored raw: the other methods
    // store colour alone and decode every alpha byte as 255.
    const bool bKeyedOnly = (image.dwImageFlags & (IMG_KEY | IMG_ALPHA)) == IMG_KEY;
    std::vector<BYTE> pps = PpsEncode(image, nullptr, bKeyedOnly ? PPS_METHOD_RAW : PPS_METHOD_BEST);
    FreeImageData(&image);
    if (!bOk) continue;
    if (pps.empty()) {
      *pError = name + ": the image could not be encoded";
      bOk = FALSE;
      continue;
    }
    bOk = builder.AddFile(name + ".pps", std::move(pps), pError);
  }
  if (!bOk || !builder.AddFile(std::string(CHECK_MUSIC) + ".mid", ComposeCheckMusic(), pError)) return FALSE;
  const std::vector<BYTE> package = builder.Build();
  if (package.empty()) {
    *pError = "the package could not be built";
    return FALSE;
  }
  if (!SaveFileData(pszPackagePath, package.data(), package.size())) {
    *pError = std::string("cannot write ") + pszPackagePath + ": " + platform::FileErrorText(errno);
    return FALSE;
  }
  return TRUE;
}
