/*
 * Words a request around the asking player's name: Show formats the text and hands it to Create
 * with the two answer events, while the overrides of MeasureText and DrawText fit and paint it.
 */
#include "framework/panels/LookOnRequestBox.h"

#include "engine/controls/BoardObject.h"

void CLookOnRequestBox::Show(const char* pszName, const char* pszFace, const ENGINE_EVENT* pOk,
                             const ENGINE_EVENT* pCancel) {
  const std::string text = BeginRequest("<c=255>%s<c=0> 请求看牌!", pszName);
  Create(text.c_str(), pOk, pCancel, 0, 21, pszFace, "同意", "拒绝");
}

int CLookOnRequestBox::MeasureText(CBoardObject*, const char*, int nSize) {
  m_nTextWidth = RequestTextWidth(nSize);
  // Leaves room for two lines: size 12 gives a height of 24.
  m_nTextHeight = 2 * nSize;
  return 1;
}

void CLookOnRequestBox::DrawText(CBoardObject* pBoard, const char* pszText) {
  DrawRequestLine(pBoard, pszText);
  pBoard->Invalidate();
}
