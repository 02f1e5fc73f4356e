/*
 * Builds a message box around its text, with an optional face picture, one or two buttons and a
 * countdown. Create measures the text before it builds the panel, because the panel's size and the
 * place of each part follow from it. Button clicks and timer ticks come in through OnEvent and
 * lead to OnOK or OnCancel. Both finish in End, which sends the caller's event once and deletes
 * the box; m_bEnded guards against a second ending.
 */
#include "framework/panels/SystemInfoBox.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/HallLink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int DEFAULT_TEXT_SIZE = 14;
constexpr double COUNTDOWN_DZ = 0.01;
constexpr double FACE_BACKGROUND_DZ = 0.0000001;

CBoardObject* AsBoard(CEngineObject* p) { return dynamic_cast<CBoardObject*>(p); }

// A board of that size, both at least 1.
void SizeBoard(CBoardObject* pBoard, int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  pBoard->SetSize(w, h);
  pBoard->Recreate(w, h);
}

}  // namespace

// Swaps angle brackets for their full-width forms instead of dropping them, so the text still
// reads the same but opens no style tag. The result can be longer than the input, so the reserved
// size is just a start.
std::string EscapeStyleTags(const std::string& strText) {
  std::string out;
  out.reserve(strText.size());
  for (size_t i = 0; i < strText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(strText[i]);
    if (c >= 0x81 && i + 1 < strText.size()) {
      out += strText.substr(i, 2);
      ++i;
    } else if (c == '<') {
      out += "＜";
    } else if (c == '>') {
      out += "＞";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int CSystemInfoBox::GetFontSize() {
  const int nSize = GetIntProperty(ENGINE_PROPERTY_TEXT_SIZE);
  return nSize > 0 ? nSize : DEFAULT_TEXT_SIZE;
}

std::string CSystemInfoBox::GetCaptionText() {
  CGameWinApp* pApp = CGameWinApp::Get();
  return pApp != nullptr ? pApp->GetGameName() : "";
}

// Measured on the standard OK image even when Create is given another skin, so the panel height
// and the button row depend on that image and not on the buttons in use.
int CSystemInfoBox::GetButtonHeight() {
  IMAGE_INFO info{};
  GetImageInfo(&info, "系统信息框_确定", 0);
  return info.nSrcHeight;
}

int CSystemInfoBox::GetFaceWidth() { return m_pFace != nullptr ? static_cast<int>(m_pFace->GetWidth()) : 0; }

// Returning 0 leaves the measuring to Create. A version that returns nonzero must have set
// m_nTextWidth and m_nTextHeight itself, because Create then uses them as they are.
int CSystemInfoBox::MeasureText(CBoardObject*, const char*, int) { return 0; }

void CSystemInfoBox::Create(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nSeconds,
                            int nFlags, const char* pszFace, const char* pszOkSkin, const char* pszCancelSkin) {
  m_nFlags = nFlags;
  m_strText = pszText != nullptr ? pszText : "";
  const int s = GetFontSize();
  const int m = GetSideMargin();
  const int t = GetTopMargin();
  int f = 0;
  if ((nFlags & INFOBOX_FACE) && pszFace != nullptr && pszFace[0] != '\0') {
    IMAGE_INFO face{};
    GetImageInfo(&face, pszFace, 0);
    f = face.nSrcWidth;
  }

  // The first size is a placeholder: the board has to exist with its font and spacing set before
  // the text can be measured, and SizeBoard then gives it the real size.
  m_pTextBoard = AsBoard(CreateBoard(10, 10, 0xff00ff));
  if (m_pTextBoard == nullptr) return;
  m_pTextBoard->SetTextColor(0, 1.0);
  m_pTextBoard->SetFont(s, 400, "宋体");
  m_pTextBoard->SetSpacing(-1, s / 3);
  if (!MeasureText(m_pTextBoard, m_strText.c_str(), s)) {
    // With size 14, 20 characters a line and at least 3 lines, the text area is 280 wide and no
    // less than 42 high.
    m_nTextWidth = s * GetLineChars();
    m_nTextHeight = std::max(m_pTextBoard->MeasureText(m_strText.c_str(), m_nTextWidth), s * GetMinLines());
  }
  SizeBoard(m_pTextBoard, m_nTextWidth, m_nTextHeight);

  // With a face, half a margin goes before it, between it and the text, and after the text. For a
  // margin of 20, a face of 64 and text of 280 that makes 64 + 280 + 20 + 10 = 374. Without a face
  // there is a full margin on both sides.
  const int r = f > 0 ? m / 2 : m;
  BuildPanel(GetTemplateName(), f + m_nTextWidth + m + r, m_nTextHeight + 2 * t + GetButtonHeight() + s);
  SetCaption(GetCaptionText().c_str());

  const RECT rc = GetClientRectInScene();
  m_pTextBoard->MoveTo(rc.left + m + f + m_nTextWidth / 2, rc.top + t + m_nTextHeight / 2);
  m_pTextBoard->SetZ(GetZ() + COUNTDOWN_DZ);
  AddChild(m_pTextBoard, DIALOG_PART_LINK);
  DrawText(m_pTextBoard, m_strText.c_str());
  CreateFace(pszFace);
  CreateButtons(pOk, pCancel, pszOkSkin, pszCancelSkin);
  StartCountdown(nSeconds);
}

// Centres the text vertically: 20 high in an area of 42 starts at 11. Text taller than the area
// starts at 0, so its beginning stays visible.
void CSystemInfoBox::DrawText(CBoardObject* pBoard, const char* pszText) {
  const int nHeight = pBoard->MeasureText(pszText, m_nTextWidth);
  pBoard->DrawText(0, std::max(0, (m_nTextHeight - nHeight) / 2), pszText);
  pBoard->Invalidate();
}

void CSystemInfoBox::CreateFace(const char* pszFace) {
  if (!(m_nFlags & INFOBOX_FACE) || pszFace == nullptr || pszFace[0] == '\0') return;
  IMAGE_INFO info{};
  GetImageInfo(&info, pszFace, 0);
  if (info.pImage == nullptr) return;
  m_pFace = CreatePicture(&info);
  if (m_pFace == nullptr) return;
  const RECT rc = GetClientRectInScene();
  const int m = GetSideMargin();
  m_pFace->MoveTo(rc.left + m / 2 + m_pFace->GetWidth() / 2, rc.top + GetTopMargin() + m_pFace->GetHeight() / 2);
  m_pFace->SetZ(GetZ() + DIALOG_PART_DZ);
  AddChild(m_pFace, DIALOG_PART_LINK);
  if (m_nFlags & INFOBOX_FACE_LOOPS) PlayFrames(m_pFace, 0, -1, 0, 0, nullptr);
}

// Needs the face from CreateFace. The picture is a child of the face and shares its centre, and
// the tiny offset puts it just beneath.
void CSystemInfoBox::AddFaceBackground() {
  if (m_pFace == nullptr) return;
  IMAGE_INFO info{};
  GetImageInfo(&info, "系统通知框_头像背景", 0);
  CEngineObject* pBack = info.pImage != nullptr ? CreatePicture(&info) : nullptr;
  if (pBack == nullptr) return;
  pBack->MoveTo(m_pFace->GetX(), m_pFace->GetY());
  pBack->SetZ(m_pFace->GetZ() - FACE_BACKGROUND_DZ);
  m_pFace->AddChild(pBack, DIALOG_LINK);
}

void CSystemInfoBox::CreateButtons(const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, const char* pszOkSkin,
                                   const char* pszCancelSkin) {
  CreateOkButton(pszOkSkin);
  if (m_nFlags & INFOBOX_CANCEL) CreateCancelButton(pszCancelSkin);
  const RECT rc = GetClientRectInScene();
  const int s = GetFontSize();
  // The row lies one text size below the text area. With font size 14, text 42, top margin 10 and
  // buttons 30 high, its centre is 81 below the client top, and 10 remain under the buttons in the
  // height Create asked for.
  const double y = rc.top + s + m_nTextHeight + GetTopMargin() + GetButtonHeight() / 2.0;
  const double cx = GetX();
  if (m_pOkButton != nullptr) {
    // A lone OK button is centred. With Cancel present each button moves out by half its own width
    // plus 10, which leaves a gap of 20 between them.
    const double dx = m_pCancelButton != nullptr ? m_pOkButton->GetWidth() / 2 + 10 : 0;
    m_pOkButton->MoveTo(cx - dx, y);
  }
  if (m_pCancelButton != nullptr) m_pCancelButton->MoveTo(cx + m_pCancelButton->GetWidth() / 2 + 10, y);
  // The event structs are copied, so the caller's own need not outlive this call. Without a
  // pointer the member keeps the value it had.
  if (pOk != nullptr) m_evOk = *pOk;
  if (pCancel != nullptr && (m_nFlags & INFOBOX_CANCEL)) m_evCancel = *pCancel;
  CreateCloseButton();
}

// Has to be called before Create, which reads the captions while it makes the buttons. A caption
// that is set takes precedence over a skin name.
void CSystemInfoBox::SetButtonCaptions(const char* pszOk, const char* pszCancel) {
  m_strOkCaption = pszOk != nullptr ? pszOk : "";
  m_strCancelCaption = pszCancel != nullptr ? pszCancel : "";
}

void CSystemInfoBox::CreateOkButton(const char* pszSkin) {
  if (!m_strOkCaption.empty()) {
    m_pOkButton = MakeCaptionButton(m_strOkCaption.c_str(), EV_INFOBOX_OK);
    return;
  }
  m_pOkButton = MakeButton(pszSkin != nullptr && pszSkin[0] != '\0' ? pszSkin : "系统信息框_确定", EV_INFOBOX_OK,
                           GetX(), GetY());
}

void CSystemInfoBox::CreateCancelButton(const char* pszSkin) {
  if (!m_strCancelCaption.empty()) {
    m_pCancelButton = MakeCaptionButton(m_strCancelCaption.c_str(), EV_INFOBOX_CANCEL);
    return;
  }
  m_pCancelButton = MakeButton(pszSkin != nullptr && pszSkin[0] != '\0' ? pszSkin : "系统信息框_取消",
                               EV_INFOBOX_CANCEL, GetX(), GetY());
}

// Closing the box counts as Cancel where there is a Cancel button and as OK where there is none,
// so a box with OK alone also opens its link when closed.
void CSystemInfoBox::CreateCloseButton() {
  m_pCloseButton = MakeCloseButton((m_nFlags & INFOBOX_CANCEL) ? EV_INFOBOX_CANCEL : EV_INFOBOX_OK);
}

CButtonObject* CSystemInfoBox::MakeCaptionButton(const char* pszCaption, int32_t nEvent) {
  CButtonObject* pButton = MakeButton("系统通知框_按钮", nEvent, GetX(), GetY());
  if (pButton != nullptr) pButton->SetCaption(pszCaption, DIALOG_BUTTON_TEXT, GetFontSize());
  return pButton;
}

void CSystemInfoBox::StartTimer(int nSeconds) {
  ENGINE_EVENT tick(GetId(), EV_INFOBOX_TICK, nullptr, 0);
  // The count is larger than the nSeconds + 1 ticks that OnTick needs, so the ticks do not run out
  // before the box ends; End cancels the rest.
  SendEventLater(1000, nSeconds + 3, &tick);
}

// Zero or fewer seconds means no number and no timeout. The board is sized for the starting
// number, which is the longest one shown, and sits in the button row. The timer starts even if
// that board could not be made.
void CSystemInfoBox::StartCountdown(int nSeconds) {
  m_nSeconds = nSeconds;
  if (nSeconds <= 0 || m_pTextBoard == nullptr) return;
  const int s = GetFontSize();
  char szNumber[16];
  const int nChars = std::snprintf(szNumber, sizeof szNumber, "%d", nSeconds);
  m_pCountdown = AsBoard(CreateBoard(std::max(nChars * s / 2, 1), s, 0xff00ff));
  if (m_pCountdown != nullptr) {
    m_pCountdown->SetZ(m_pTextBoard->GetZ() + COUNTDOWN_DZ);
    m_pCountdown->MoveTo(m_pTextBoard->GetRight() - m_pCountdown->GetWidth(),
                         m_pTextBoard->GetBottom() + GetButtonHeight() / 2.0 + s);
    AddChild(m_pCountdown, DIALOG_PART_LINK);
    DrawCountdown();
  }
  StartTimer(nSeconds);
}

void CSystemInfoBox::DrawCountdown() {
  if (m_pCountdown == nullptr) return;
  m_pCountdown->Clear();
  if (m_nSeconds >= 0) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof szNumber, "%d", m_nSeconds);
    m_pCountdown->SetTextColor(0, 1.0);
    m_pCountdown->SetFont(GetFontSize(), 400, "宋体");
    m_pCountdown->DrawTextCentered(m_pCountdown->GetBoardWidth() / 2, m_pCountdown->GetBoardHeight() / 2, szNumber);
  }
  m_pCountdown->Invalidate();
}

// The box ends on the tick that takes the count below zero, so 0 is still shown for one interval:
// from 2 the ticks give 1, 0 and then the end.
void CSystemInfoBox::OnTick() {
  if (m_bEnded) return;
  m_nSeconds -= 1;
  DrawCountdown();
  if (m_nSeconds >= 0) return;
  if (m_nFlags & INFOBOX_TIMEOUT_CANCELS) {
    OnCancel();
  } else {
    OnOK();
  }
}

void CSystemInfoBox::SetLink(const char* pszAddress, int nFlag) {
  m_strLink = pszAddress != nullptr ? pszAddress : "";
  m_nLinkFlag = nFlag;
}

void CSystemInfoBox::OpenLink() {
  if (m_strLink.empty() || !IsWebAddress(m_strLink)) return;
  // Without a host check set, no link is opened at all.
  if (m_pfnLinkHosts == nullptr || !m_pfnLinkHosts(UrlHost(m_strLink))) return;
  CGameWinApp* pApp = CGameWinApp::Get();
  const std::string address =
      pApp != nullptr ? pApp->HallLink().BuildSignedUrl(m_strLink, m_nLinkFlag != 0, 0) : m_strLink;
  // The address is captured by value because End deletes the box right after this, while the
  // detached thread may still be running.
  std::thread([address] { OpenWebAddress(address); }).detach();
}

void CSystemInfoBox::OnOK() {
  // End has the same test, but without this one a second OK would open the link again before
  // getting there.
  if (m_bEnded) return;
  OpenLink();
  End(&m_evOk);
}

void CSystemInfoBox::OnCancel() { End(&m_evCancel); }

void CSystemInfoBox::End(ENGINE_EVENT* pEvent) {
  if (m_bEnded) return;
  // Set before anything is sent, so an event that comes back to the box during SendEvent cannot
  // end it twice. Pending ticks are cancelled, and the caller's event goes out from a local copy
  // before the box is deleted.
  m_bEnded = true;
  CancelObjectActions(GetId());
  ENGINE_EVENT ev = *pEvent;
  SendEvent(&ev);
  DeleteObject(this, 1);
}

int CSystemInfoBox::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_INFOBOX_TICK:
      OnTick();
      break;
    case EV_INFOBOX_OK:
      OnOK();
      break;
    case EV_INFOBOX_CANCEL:
      OnCancel();
      break;
    default:
      break;
  }
  return CDialogPanel::OnEvent(pEvent);
}
