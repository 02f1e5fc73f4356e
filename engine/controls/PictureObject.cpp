/*
 * Sets a picture's image and works out frame times from the delays kept in its image reference.
 */
#include "engine/controls/PictureObject.h"

int CPictureObject::SetImage(const IMAGE_INFO* pInfo, int bResize) {
  const IMAGE_INFO empty{};
  m_image.SetImageInfo(pInfo != nullptr ? pInfo : &empty);
  if (bResize) SetSize(m_image.GetWidth(), m_image.GetHeight());
  Invalidate();
  return 1;
}

int CPictureObject::GetFramesDuration(int nFrom, int nTo) {
  const int nCount = GetFrameCount();
  if (nCount == 0) return 0;
  // A range past the last frame wraps: of 10 frames, 8 to 2 becomes 8 to 12 and sums frames 8, 9,
  // 0 and 1.
  if (nTo < nFrom) nTo += nCount;
  int nSum = 0;
  for (int f = nFrom; f < nTo; ++f) nSum += m_image.GetFrameDelay(f);
  return nSum;
}

int CPictureObject::SetRandomFrame(unsigned nRandom) {
  const int nCount = GetFrameCount();
  const int nTotal = m_image.GetTotalDelay();
  if (nCount < 2 || nTotal <= 0) return 0;
  // With delays 100 and 300, nRandom 550 leaves 150, which falls in frame 1.
  int nLeft = static_cast<int>(nRandom % static_cast<unsigned>(nTotal));
  for (int f = 0; f < nCount; ++f) {
    const int nDelay = m_image.GetFrameDelay(f);
    if (nLeft < nDelay) return m_image.SetFrame(f);
    nLeft -= nDelay;
  }
  return m_image.SetFrame(nCount - 1);
}
