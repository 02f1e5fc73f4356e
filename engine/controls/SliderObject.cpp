/*
 * Lays out a scroll bar and translates between a scroll position and the place of the thumb on its
 * track. SetRange is the centre: it stores m_model, sizes and moves the thumb and places the
 * arrows, and SetSize, Drag and JumpTo go through it. OnEvent receives the input of the thumb and
 * the track; only the drag and the track press go on to NotifyScroll, after SetRange, so the
 * listener reads the new position. Create comes first, since images, grip and arrows need its
 * boards, and it fixes the orientation that picks x or y in the calculations.
 */
#include "engine/controls/SliderObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/core/PictureObject.h"

#include <algorithm>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD PART_LINK = 0x1BC0AB;
constexpr DWORD GRIP_LINK = 0x1980A2;
constexpr COLORREF THUMB_BACK = 0x808080;
constexpr COLORREF TRACK_BACK = 0x808040;
constexpr double PART_Z_STEP = 0.1;
constexpr double GRIP_Z_STEP = 0.5;

}  // namespace

void CSliderObject::Create(int nListenerId, int nWidth, int nHeight, int nVertical, int) {
  m_nListenerId = nListenerId;
  m_bVertical = nVertical;
  m_pThumb = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  m_pTrack = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  if (m_pThumb == nullptr || m_pTrack == nullptr) return;
  m_pThumb->SetBackColor(THUMB_BACK);
  const int thumbEvents[][2] = {{EV_MOUSE_ENTER, SLIDER_THUMB_HOVER},
                                {EV_MOUSE_LEAVE, SLIDER_THUMB_LEAVE},
                                {EV_LBUTTON_DOWN, SLIDER_THUMB_DOWN},
                                {EV_LCLICK, SLIDER_THUMB_CLICK},
                                {EV_DRAG, SLIDER_THUMB_DRAG}};
  for (const auto& pair : thumbEvents) m_pThumb->AddEventHandler(pair[0], GetId(), pair[1], nullptr, 0);
  m_pTrack->SetBackColor(TRACK_BACK);
  m_pTrack->AddEventHandler(EV_LBUTTON_DOWN, GetId(), SLIDER_TRACK_DOWN, nullptr, 0);
  SetBody(m_pTrack, BODY_LINK);
  m_pThumb->SetZ(m_pTrack->GetZ() + PART_Z_STEP);
  m_pTrack->AddChild(m_pThumb, PART_LINK);
  Paint();
}

void CSliderObject::SetTrackImage(IMAGE_INFO image) {
  if (m_pTrack == nullptr) return;
  m_pTrack->SetBackColor(BOARD_KEY);
  m_trackImage = image;
  Paint();
}

void CSliderObject::SetThumbImage(IMAGE_INFO image) {
  if (m_pThumb == nullptr) return;
  // The height is kept because on a vertical slider it is the thumb's length, which SetRange works
  // out.
  const int nHeight = m_pThumb->GetBoardHeight();
  m_pThumb->Recreate(image.nSrcWidth, nHeight);
  m_pThumb->SetSize(image.nSrcWidth, nHeight);
  m_pThumb->SetBackColor(BOARD_KEY);
  // The frame number is the thumb's state, so a new image must not reset a hovered or pressed
  // thumb.
  const int nState = m_thumbImage.nFrame;
  m_thumbImage = image;
  m_thumbImage.nFrame = nState;
  Paint();
}

void CSliderObject::SetThumbGrip(IMAGE_INFO image) {
  if (m_pThumb == nullptr) return;
  if (auto* pPicture = dynamic_cast<IPictureObject*>(m_pGrip)) {
    pPicture->SetImage(&image, 1);
    return;
  }
  m_pGrip = CreatePicture(&image);
  if (m_pGrip == nullptr) return;
  m_pGrip->MoveTo(m_pThumb->GetX(), m_pThumb->GetY());
  m_pGrip->SetZ(m_pThumb->GetZ() + GRIP_Z_STEP);
  if (m_pThumb->IsShown()) m_pGrip->Show();
  m_pGrip->Invalidate();
  m_pThumb->AddChild(m_pGrip, GRIP_LINK);
}

// The button sends nEvent straight to the listener, not through OnEvent, so an arrow press by
// itself leaves m_model alone.
CButtonObject* CSliderObject::MakeArrow(const IMAGE_INFO& image, int nEvent) {
  if (m_pTrack == nullptr) return nullptr;
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  const ENGINE_EVENT listener(m_nListenerId, nEvent, nullptr, 0);
  pButton->Create(&image, &listener, 0, 4);
  pButton->SetZ(m_pTrack->GetZ() + PART_Z_STEP);
  m_pTrack->AddChild(pButton, PART_LINK);
  if (m_pTrack->IsShown()) pButton->Show();
  return pButton;
}

void CSliderObject::CreateUpButton(IMAGE_INFO image) {
  // m_pFirst is the arrow at the top or left end and m_pSecond the one at the bottom or right. An
  // arrow that exists is kept, and the new image is not used.
  if (m_bVertical && m_pFirst == nullptr) m_pFirst = MakeArrow(image, EV_SCROLL_UP);
  PlaceArrows();
}

void CSliderObject::CreateDownButton(IMAGE_INFO image) {
  if (m_bVertical && m_pSecond == nullptr) m_pSecond = MakeArrow(image, EV_SCROLL_DOWN);
  PlaceArrows();
}

void CSliderObject::CreateLeftButton(IMAGE_INFO image) {
  if (!m_bVertical && m_pFirst == nullptr) m_pFirst = MakeArrow(image, EV_SCROLL_LEFT);
  PlaceArrows();
}

void CSliderObject::CreateRightButton(IMAGE_INFO image) {
  if (!m_bVertical && m_pSecond == nullptr) m_pSecond = MakeArrow(image, EV_SCROLL_RIGHT);
  PlaceArrows();
}

double CSliderObject::TrackLength() {
  if (m_pTrack == nullptr) return 0;
  return m_bVertical ? m_pTrack->GetHeight() : m_pTrack->GetWidth();
}

double CSliderObject::TrackStart() { return m_bVertical ? m_pTrack->GetTop() : m_pTrack->GetLeft(); }
double CSliderObject::TrackEnd() { return m_bVertical ? m_pTrack->GetBottom() : m_pTrack->GetRight(); }

double CSliderObject::ArrowLengths() {
  double dLength = 0;
  for (CButtonObject* pArrow : {m_pFirst, m_pSecond}) {
    if (pArrow != nullptr) dLength += m_bVertical ? pArrow->GetHeight() : pArrow->GetWidth();
  }
  return dLength;
}

double CSliderObject::GetTotalLength() { return TrackLength() + ArrowLengths(); }

double CSliderObject::GetThumbLength() {
  if (m_pThumb == nullptr) return 0;
  return m_bVertical ? m_pThumb->GetHeight() : m_pThumb->GetWidth();
}

void CSliderObject::SetStep(double dStep) {
  // Zero is ignored like a negative value; SetSize, Drag and JumpTo pass -1 to keep the step.
  if (dStep > 0) m_dStep = dStep;
}

void CSliderObject::SetRange(double dPosition, double dPage, double dTotal, double dStep) {
  m_model = SCROLL_MODEL{dPosition, dPage, dTotal};
  if (dTotal == 0 || m_pThumb == nullptr) return;
  SetStep(dStep);
  // A track of 200 with page 50 of total 400 gives a thumb of 25; a total of 4000 would give 2.5,
  // which is raised to the least length, 15 by default.
  const double dTrack = TrackLength();
  // A page larger than the total, or a track shorter than the least
  // thumb, cannot make the thumb longer than its track.
  const double dThumb = std::min(std::max(dTrack * dPage / dTotal, m_dMinThumb), dTrack);
  const double dHalf = dThumb / 2;
  const int nThumb = static_cast<int>(dThumb);
  if (m_bVertical) {
    m_pThumb->Recreate(m_pThumb->GetBoardWidth(), nThumb);
    m_pThumb->SetSize(m_pThumb->GetBoardWidth(), nThumb);
  } else {
    m_pThumb->Recreate(nThumb, m_pThumb->GetBoardHeight());
    m_pThumb->SetSize(nThumb, m_pThumb->GetBoardHeight());
  }
  Paint();
  const double dStart = TrackStart();
  const double dEnd = TrackEnd();
  // The thumb's centre runs over the free part of the track: with a thumb of 25 on a track of 200,
  // page 50 and total 400, position 175 gives 175 * 175 / 350 = 87.5, plus half the thumb, so 100
  // from the start.
  const double dRange = dTotal - dPage;
  // Everything visible: no range to spread, the thumb fills the track.
  double c = dRange > 0 ? (dTrack - dThumb) * dPosition / dRange + dStart + dHalf : dStart + dHalf;
  // The start keeps a gap of 1. The end test comes second and wins, so a thumb as long as the
  // track still ends at the track's end.
  if (c - dHalf < dStart + 1) c = dStart + 1 + dHalf;
  if (c + dHalf > dEnd) c = dEnd - dHalf;
  if (m_bVertical) {
    m_pThumb->MoveTo(m_pTrack->GetX(), c);
  } else {
    m_pThumb->MoveTo(c, m_pTrack->GetY());
  }
  m_pThumb->Invalidate();
  PlaceArrows();
}

void CSliderObject::PlaceArrows() {
  if (m_pTrack == nullptr) return;
  // MoveTo takes the centre, so half the arrow's length sets it flush: a track top of 100 and an
  // arrow height of 16 give 92.
  if (m_bVertical) {
    if (m_pFirst) m_pFirst->MoveTo(m_pTrack->GetX(), m_pTrack->GetTop() - m_pFirst->GetHeight() / 2);
    if (m_pSecond) m_pSecond->MoveTo(m_pTrack->GetX(), m_pTrack->GetBottom() + m_pSecond->GetHeight() / 2);
  } else {
    if (m_pFirst) m_pFirst->MoveTo(m_pTrack->GetLeft() - m_pFirst->GetWidth() / 2, m_pTrack->GetY());
    if (m_pSecond) m_pSecond->MoveTo(m_pTrack->GetRight() + m_pSecond->GetWidth() / 2, m_pTrack->GetY());
  }
  for (CButtonObject* pArrow : {m_pFirst, m_pSecond}) {
    if (pArrow != nullptr) pArrow->Invalidate();
  }
}

void CSliderObject::NotifyScroll() {
  // A copy, so a listener that calls SetRange while handling the event does not change the numbers
  // it is reading.
  SCROLL_MODEL model = m_model;
  ENGINE_EVENT ev(m_nListenerId, EV_SCROLL_POS, &model, 0);
  SendEvent(&ev);
}

void CSliderObject::Paint() {
  if (m_pTrack == nullptr || m_pThumb == nullptr) return;
  const struct {
    CBoardObject* pBoard;
    const IMAGE_INFO& image;
  } parts[] = {{m_pTrack, m_trackImage}, {m_pThumb, m_thumbImage}};
  for (const auto& part : parts) {
    part.pBoard->Clear();
    if (part.image.pImage == nullptr) {
      part.pBoard->DrawBorder(0x000000, 1);
    } else if (m_bVertical) {
      part.pBoard->DrawImageVert(part.image);
    } else {
      part.pBoard->DrawImageHorz(part.image);
    }
    part.pBoard->Invalidate();
  }
}

void CSliderObject::SetSize(double w, double h) {
  if (m_pTrack == nullptr) {
    CCompositeObject::SetSize(w, h);
    return;
  }
  // The given length includes the arrows: 200 with two arrows of 16 leaves a track of 168. If
  // nothing is left, the old size stays.
  const double dLength = (m_bVertical ? h : w) - ArrowLengths();
  if (dLength <= 0) return;
  const int nAcross = static_cast<int>(m_bVertical ? w : h);
  const int nAlong = static_cast<int>(dLength);
  const int nWidth = m_bVertical ? nAcross : nAlong;
  const int nHeight = m_bVertical ? nAlong : nAcross;
  m_pTrack->Recreate(nWidth, nHeight);
  m_pTrack->SetSize(nWidth, nHeight);
  m_pTrack->Invalidate();
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1.0);
}

double CSliderObject::PointerAlong(const INPUT_STATE& state) {
  RECT rcView{};
  GetViewRect(&rcView);
  return m_bVertical ? state.nY + rcView.top : state.nX + rcView.left;
}

void CSliderObject::Drag(const INPUT_STATE& state) {
  const double dPointer = PointerAlong(state);
  if (dPointer < TrackStart() || dPointer > TrackEnd()) return;
  // The reverse of SetRange: with a track of 200, a thumb of 25, page 50 and total 400, the free
  // 175 pixels stand for a range of 350, so a thumb 40 from the track's start moved by 5 gives 45
  // * 350 / 175 = 90.
  const double dRange = m_model.dTotal - m_model.dPage;
  const double dFree = TrackLength() - GetThumbLength();
  const double dThumbStart = m_bVertical ? m_pThumb->GetTop() : m_pThumb->GetLeft();
  const double dMove = m_bVertical ? state.nDY : state.nDX;
  // A thumb filling the track has nowhere to go: the position stays 0.
  double dPosition = dFree > 0 ? (dThumbStart + dMove - TrackStart()) * dRange / dFree : 0.0;
  // The upper bound is kept at 0 or more, as std::clamp needs when the page exceeds the total.
  dPosition = std::clamp(dPosition, 0.0, std::max(dRange, 0.0));
  SetRange(dPosition, m_model.dPage, m_model.dTotal, -1.0);
  NotifyScroll();
}

void CSliderObject::JumpTo(const INPUT_STATE& state) {
  const double dTrack = TrackLength();
  if (dTrack <= 0) return;
  // The pressed point becomes the new position, scaled by the total and cut to a whole number. On
  // a track of 200 with total 400 and page 50, a press at 100 gives 200, and one at 190 gives 380,
  // held at 350.
  int nPosition = static_cast<int>((PointerAlong(state) - TrackStart()) * m_model.dTotal / dTrack);
  nPosition = std::clamp(nPosition, 0, std::max(static_cast<int>(m_model.dTotal - m_model.dPage), 0));
  SetRange(nPosition, m_model.dPage, m_model.dTotal, -1.0);
  NotifyScroll();
}

int CSliderObject::OnEvent(ENGINE_EVENT* pEvent) {
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  switch (pEvent->nEvent) {
    case SLIDER_THUMB_HOVER:
    case SLIDER_THUMB_CLICK:
      // A click ends with the pointer still on the thumb, so it shows the hover frame again.
      m_thumbImage.nFrame = 1;
      Paint();
      return 1;
    case SLIDER_THUMB_LEAVE:
      m_thumbImage.nFrame = 0;
      Paint();
      return 1;
    case SLIDER_THUMB_DOWN:
      m_thumbImage.nFrame = 2;
      Paint();
      return 1;
    case SLIDER_THUMB_DRAG:
      if (pState != nullptr && m_pThumb != nullptr) Drag(*pState);
      return 1;
    case SLIDER_TRACK_DOWN:
      if (pState != nullptr && m_pTrack != nullptr) JumpTo(*pState);
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
