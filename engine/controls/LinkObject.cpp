/*
 * Passes a click on to the owning box as an event and shows an optional picture over the box's
 * text while the pointer is on the link. The owner is known only by id and is looked up again on
 * each entry.
 */
#include "engine/controls/LinkObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlCursor.h"
#include "engine/controls/TextBoxObject.h"
#include "engine/core/ImageData.h"

#include <cstring>

namespace {

constexpr double HOVER_FADE_STEP = 0.1;

}  // namespace

// The hover picture is neither body nor child of the link, so the link has to delete it itself.
CLinkObject::~CLinkObject() {
  if (m_pHover != nullptr) DeleteObject(m_pHover, TRUE);
}

// The address and owner are stored before the image is tried, so a null answer still leaves a link
// that can be clicked.
CEngineObject* CLinkObject::Create(const char* pszUrl, const char* pszImage, int nOwnerId) {
  m_url = pszUrl != nullptr ? pszUrl : "";
  m_nOwnerId = nOwnerId;
  if (pszImage == nullptr || pszImage[0] == '\0') return nullptr;
  IMAGE_INFO info{};
  if (GetImageInfo(&info, pszImage, 0) == nullptr || info.pImage == nullptr) return nullptr;
  m_pHover = CreatePicture(&info);
  return m_pHover;
}

void CLinkObject::OnClick(int, int) {
  if (m_url.empty()) return;
  // The box frees the copy, so a link freed before the event arrives
  // leaves nothing dangling.
  auto* pszCopy = static_cast<char*>(AllocEventData(m_url.size() + 1));
  if (pszCopy == nullptr) return;
  std::memcpy(pszCopy, m_url.c_str(), m_url.size() + 1);
  ENGINE_EVENT ev(m_nOwnerId, TB_EV_OPEN_URL, pszCopy, 0);
  PostEvent(&ev);
}

void CLinkObject::OnMouseEnter(int, int) {
  if (m_pHover == nullptr) return;
  auto* pOwner = dynamic_cast<CTextBoxObject*>(FindObjectById(m_nOwnerId));
  if (pOwner == nullptr || pOwner->GetTextBoard() == nullptr) return;
  CEngineObject* pBoard = pOwner->GetTextBoard();
  m_pHover->SetZ(GetZAbove() + 1.0);
  m_pHover->SetAlpha(0.0);
  m_pHover->Show();
  m_pHover->MoveTo(pBoard->GetX(), pBoard->GetY());
  m_pHover->Invalidate();
  // Ends a fade left from an earlier entry before starting anew; from alpha 0, steps of 0.1 reach
  // full opacity in ten.
  CancelObjectActions(m_pHover->GetId());
  FadeStepTo(m_pHover, HOVER_FADE_STEP, 1.0, GetMinActionInterval(), nullptr);
}

void CLinkObject::OnMouseLeave(int, int) {
  if (m_pHover == nullptr) return;
  m_pHover->Hide();
  m_pHover->Invalidate();
}

void CLinkObject::ShowHandCursor(int, int) { ShowControlHandCursor(this); }
