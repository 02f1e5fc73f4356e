// An engine core with a resource module and the GDI paint module loaded, on
// a fake clock, with the logs in a temporary program folder; images are
// registered as resource files made by real encoders.
#pragma once

#include "engine/core/GameCore.h"
#include "engine/render/GdiPaintModule.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResourceModule.h"
#include "platform/Clock.h"
#include "platform/Path.h"

#include "ImageTestEncoders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace painttest {

using imagetest::Bytes;

// 32-bit BGRA pixels of a solid colour 0xAARRGGBB.
inline Bytes Solid(int nWidth, int nHeight, DWORD dwColour) {
  Bytes pixels(size_t(nWidth) * size_t(nHeight) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &dwColour, 4);
  return pixels;
}

// A PNG of a solid colour 0xAARRGGBB: RGB when opaque, else RGBA.
inline Bytes SolidPng(int nWidth, int nHeight, DWORD dwColour) {
  imagetest::PNG_SPEC spec;
  spec.nWidth = nWidth;
  spec.nHeight = nHeight;
  const bool bOpaque = (dwColour >> 24) == 0xFF;
  spec.nColourType = bOpaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
  for (int i = 0; i < nWidth * nHeight; ++i) {
    imagetest::AppendBytes(&spec.rows, {BYTE(dwColour >> 16), BYTE(dwColour >> 8), BYTE(dwColour)});
    if (!bOpaque) spec.rows.push_back(BYTE(dwColour >> 24));
  }
  return imagetest::EncodePng(spec);
}

// A .pps file of 32-bit frames stacked top down, each a solid colour.
inline Bytes FramesPps(int nWidth, int nHeight, const std::vector<DWORD>& colours, DWORD dwFlags = IMG_DELAYS) {
  Bytes pixels;
  std::vector<int> delays;
  for (DWORD c : colours) {
    const Bytes frame = Solid(nWidth, nHeight, c);
    pixels.insert(pixels.end(), frame.begin(), frame.end());
    delays.push_back(50);
  }
  IMAGE_DATA image{};
  image.wWidth = WORD(nWidth);
  image.wHeight = WORD(nHeight);
  image.pPixels = pixels.data();
  image.dwPixelBytes = DWORD(pixels.size());
  image.dwKey = 0xff00ff;
  image.wFrameCount = WORD(colours.size());
  image.dwImageFlags = colours.size() > 1 ? dwFlags : (dwFlags & ~IMG_DELAYS);
  image.pFrameDelays = colours.size() > 1 ? delays.data() : nullptr;
  image.nFramesPerRow = 1;
  return PpsEncode(image, nullptr, PPS_METHOD_ZLIB);
}

// A malloc-owned 32-bit record, as the decoders make them.
inline IMAGE_DATA MallocImage(int nWidth, int nHeight, WORD wFrames, DWORD dwColour) {
  IMAGE_DATA image{};
  image.wWidth = WORD(nWidth);
  image.wHeight = WORD(nHeight);
  image.wFrameCount = wFrames;
  image.dwKey = 0xff00ff;
  image.nFramesPerRow = 1;
  const Bytes pixels = Solid(nWidth, nHeight * std::max<int>(wFrames, 1), dwColour);
  image.dwPixelBytes = DWORD(pixels.size());
  image.pPixels = static_cast<BYTE*>(std::malloc(pixels.size()));
  std::memcpy(image.pPixels, pixels.data(), pixels.size());
  return image;
}

class PaintFixture : public ::testing::Test {
 protected:
  PaintFixture() : m_scoped(m_clock) {}

  // Loads the two modules into a core of that window (0: none).
  template <typename PAINT = GdiPaintModule>
  void LoadModules(HWND hWnd = 0) {
    m_core = std::make_unique<GameCore>();
    m_core->InitCore(hWnd);
    ASSERT_EQ(m_core->LoadModule(std::make_unique<ResourceModule>(), TRUE, FALSE), LUMORA_RETURN_OK);
    ASSERT_EQ(m_core->LoadModule(std::make_unique<PAINT>(), TRUE, FALSE), LUMORA_RETURN_OK);
    m_pResources = static_cast<ResourceModule*>(m_core->GetModule(MODULE_ID_RESOURCE));
    m_pPaint = static_cast<PAINT*>(m_core->GetModule(MODULE_ID_PAINT));
  }
  // Registers the bytes as the resource file pszFile ("ball.png").
  void AddFile(const char* pszFile, const Bytes& bytes) {
    auto data = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(data.get(), bytes.data(), bytes.size());
    m_pResources->AddFileEntry(pszFile, std::move(data), DWORD(bytes.size()));
  }
  // More than the 10 ms update interval, then one engine tick.
  void Tick(DWORD dwMs = 11) {
    m_clock.Advance(dwMs);
    m_core->Run();
  }

  platform::FakeClock m_clock{5000};
  platform::ScopedClock m_scoped;
  TempFolder m_folder;  // the executable's folder, outliving the core
  std::unique_ptr<GameCore> m_core;
  ResourceModule* m_pResources = nullptr;
  GdiPaintModule* m_pPaint = nullptr;
};

}  // namespace painttest
