/*
 * Holds one image reference, adds up its frame delays and asks for a redraw when the shown image
 * changes.
 */
#include "tools/enginecheck/CheckPicture.h"

int CCheckPicture::SetImage(const IMAGE_INFO* pInfo, int bTakeSize) {
  m_image.SetImageInfo(pInfo);
  if (bTakeSize) SetSize(m_image.GetWidth(), m_image.GetHeight());
  Invalidate();
  return 1;
}

int CCheckPicture::GetFramesDuration(int nFrom, int nTo) {
  const int nCount = GetFrameCount();
  if (nCount == 0) return 0;
  // nTo is exclusive and may wrap: with 8 frames, 6 to 2 becomes 6 to 10.
  if (nTo < nFrom) nTo += nCount;
  int nSum = 0;
  for (int f = nFrom; f < nTo; ++f) nSum += m_image.GetFrameDelay(f);
  return nSum;
}

void CCheckPicture::ShowFrame(int nFrame) {
  if (m_image.GetFrame() == nFrame) return;
  m_image.SetFrame(nFrame);
  Invalidate();
}
