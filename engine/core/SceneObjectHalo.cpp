// The halo board: a blurred silhouette of an object's image behind it.
#include "engine/core/ImageRef.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Answers null when the object, its image, the scene or the new board is missing; a board whose
// pixels cannot be filled is still answered.
CEngineObject* CSceneObject::CreateHaloBoard(CEngineObject* pObject) {
  CImageRef* pImage = pObject ? pObject->GetImage() : nullptr;
  ObjectModule* pScene = GetScene();
  if (!pImage || !pScene) return nullptr;
  const int w = std::max(pImage->GetWidth(), 0);
  const int h = std::max(pImage->GetHeight(), 0);
  CEngineObject* pBoard = pScene->CreateBoard(w + 2, h + 2, 0xff00ff, this);
  if (!pBoard) return nullptr;
  pBoard->MoveTo(pObject->GetLeft() + w / 2 + 2, pObject->GetTop() + h / 2 + 2);
  pBoard->SetZ(pObject->GetZ() - 1e-7);
  if (pObject->IsShown()) pBoard->Show();
  pObject->AddChild(pBoard, LINK_BODY_MASK);

  // The image's alpha, one pixel in from every side; colours stay 0.
  const int W = w + 2;
  const int H = h + 2;
  std::vector<uint32_t> cells(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t a = static_cast<uint32_t>(pImage->GetPixelAlpha(x + pImage->GetSrcX(), y + pImage->GetSrcY()));
      cells[static_cast<size_t>(y + 1) * W + static_cast<size_t>(x + 1)] = a << 24;
    }
  }
  // A 3 x 3 box blur of each byte through a summed-area table; the box
  // shrinks at the borders.
  std::vector<uint32_t> blurred(cells.size(), 0);
  // One extra row and column at index 0 stay zero through all four passes, so the box sums at the
  // top and left edges need no special case.
  std::vector<int64_t> sums(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), 0);
  auto S = [&](int row, int col) -> int64_t& { return sums[static_cast<size_t>(row) * (W + 1) + static_cast<size_t>(col)]; };
  for (int nShift = 0; nShift < 32; nShift += 8) {
    for (int j = 0; j < H; ++j) {
      for (int k = 0; k < W; ++k) {
        const int64_t v = (cells[static_cast<size_t>(j) * W + static_cast<size_t>(k)] >> nShift) & 0xff;
        // S(j, k) is part of both neighbouring sums, so it comes off once.
        S(j + 1, k + 1) = v + S(j, k + 1) + S(j + 1, k) - S(j, k);
      }
    }
    for (int j = 0; j < H; ++j) {
      const int r0 = std::max(j - 1, 0);
      const int r1 = std::min(j + 1, H - 1);
      for (int k = 0; k < W; ++k) {
        const int c0 = std::max(k - 1, 0);
        const int c1 = std::min(k + 1, W - 1);
        // For a 1 x 1 image of alpha 255, W and H are 3: the corner averages 2 x 2 cells to 255 /
        // 4 = 63, the middle 3 x 3 cells to 255 / 9 = 28.
        const int64_t nSum = S(r1 + 1, c1 + 1) - S(r0, c1 + 1) - S(r1 + 1, c0) + S(r0, c0);
        const int64_t nCount = static_cast<int64_t>(r1 - r0 + 1) * (c1 - c0 + 1);
        // An average of bytes stays within 0 to 255, so the shifted value cannot spill into
        // another byte.
        blurred[static_cast<size_t>(j) * W + static_cast<size_t>(k)] |= static_cast<uint32_t>(nSum / nCount) << nShift;
      }
    }
  }

  CImageRef* pSurface = pBoard->GetImage();
  IMAGE_DATA* pData = pSurface ? pSurface->GetImageData() : nullptr;
  const size_t nBytes = blurred.size() * 4;
  // The rows are copied as one block, so the widths must match exactly; a taller surface only
  // leaves its lower rows as they were.
  if (pData && pData->pPixels && pData->wWidth == W && pData->wHeight >= H && pData->dwPixelBytes >= nBytes) {
    std::memcpy(pData->pPixels, blurred.data(), nBytes);
  }
  pBoard->Invalidate();
  return pBoard;
}
