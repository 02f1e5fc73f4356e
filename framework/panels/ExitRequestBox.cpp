/*
 * Shows a request line with the player's reason below it and counts down to a refusal. Show stores
 * the reason that MeasureText and DrawText later use.
 */
#include "framework/panels/ExitRequestBox.h"

#include "engine/controls/BoardObject.h"
#include "framework/app/AppUtil.h"


void CExitRequestBox::Show(const char* pszName, const char* pszReason, const char* pszFace, const ENGINE_EVENT* pOk,
                           const ENGINE_EVENT* pCancel, int nSeconds) {
  // Escaped so that tags typed by the other player are not taken as styles.
  m_strReason = EscapeStyleTags(pszReason != nullptr ? pszReason : "");
  const std::string text = BeginRequest("<c=255>%s<c=0> 请求退出!", pszName);
  Create(text.c_str(), pOk, pCancel, nSeconds, 21, pszFace, "同意", "拒绝");
}

void CExitRequestBox::StartCountdown(int nSeconds) {
  SetSeconds(nSeconds);
  if (nSeconds >= 1) StartTimer(nSeconds);
}

int CExitRequestBox::MeasureText(CBoardObject* pBoard, const char*, int nSize) {
  m_nTextWidth = RequestTextWidth(nSize);
  pBoard->SetFont(nSize, 400, "宋体");
  // Two font sizes are kept for the request line, matching DrawText's offset: 24 px at size 12.
  m_nTextHeight = pBoard->MeasureText(m_strReason.c_str(), m_nTextWidth) + 2 * nSize;
  return 1;
}

void CExitRequestBox::DrawText(CBoardObject* pBoard, const char* pszText) {
  DrawRequestLine(pBoard, pszText);
  pBoard->SetFont(GetFontSize(), 400, "宋体");
  pBoard->DrawText(0, 2 * GetFontSize(), m_strReason.c_str());
  pBoard->Invalidate();
}

void CExitRequestBox::OnTick() {
  if (HasEnded()) return;
  SetSeconds(GetSeconds() - 1);
  // Starting from 3, ticks give 2, 1, 0, and the fourth refuses.
  if (GetSeconds() < 0) OnCancel();
}
