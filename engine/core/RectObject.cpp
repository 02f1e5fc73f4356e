/*
 * Keeps a rectangle and redoes the layout on each SetRect, even for a null argument.
 */
#include "engine/core/RectObject.h"

void CRectObject::SetRect(const RECT* pRect) {
  if (pRect) m_rc = *pRect;
  OnLayout();
}

RECT* CRectObject::GetRect(RECT* pOut) {
  if (pOut) *pOut = m_rc;
  return pOut;
}
