/*
 * Formats, measures and draws the request text; BeginRequest has to run before RequestTextWidth,
 * which reads the name length it stored.
 */
#include "framework/panels/RequestBox.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/AppUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CRequestBox::CreateFace(const char* pszFace) {
  CSystemInfoBox::CreateFace(pszFace);
  AddFaceBackground();
}

std::string CRequestBox::BeginRequest(const char* pszFormat, const char* pszName) {
  // Measured before escaping, so characters added by the escape do not widen the box.
  m_nNameLength = pszName != nullptr ? static_cast<int>(std::strlen(pszName)) : 0;
  const std::string name = EscapeStyleTags(pszName != nullptr ? pszName : "");
  // The first pass only measures; a format error gives a negative count, taken as 0, and so an
  // empty text.
  const int n = std::max(std::snprintf(nullptr, 0, pszFormat, name.c_str()), 0);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), pszFormat, name.c_str());
  text.resize(static_cast<size_t>(n));
  return text;
}

// At size 12 a name of 20 bytes gives 12 × 15 = 180, while names up to 15 bytes give the minimum
// of 144.
int CRequestBox::RequestTextWidth(int nSize) const { return nSize * std::max((m_nNameLength + 10) / 2, 12); }

void CRequestBox::DrawRequestLine(CBoardObject* pBoard, const char* pszText) {
  const int s = GetFontSize();
  pBoard->SetTextColor(0, 1.0);
  pBoard->SetFont(s, 700, "宋体");
  pBoard->DrawText(0, 0, pszText);
  const int nRight = pBoard->GetBoardWidth() - 1;
  pBoard->SetTextColor(0xBDD0B4, 1.0);
  pBoard->DrawLine(0, s + 5, nRight, s + 5);
  pBoard->SetTextColor(0xDEEED7, 1.0);
  pBoard->DrawLine(0, s + 6, nRight, s + 6);
  pBoard->SetTextColor(0, 1.0);
}
