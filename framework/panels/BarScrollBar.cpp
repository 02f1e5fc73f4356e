/*
 * Turns a scroll position into a thumb on a track, and pointer movement back into a position. One
 * model of position, visible length and total length is shared by all of it; SetRange stores it
 * and then sizes and places the thumb and arrows. Dragging the thumb or pressing the track works
 * out a new position, calls SetRange and then NotifyScroll, since SetRange itself tells nobody.
 * The arrows report straight to the listener, which has to set the new position itself. Create
 * must run before images or arrows are given, as they are ignored without a track and thumb.
 */
#include "framework/panels/BarScrollBar.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/core/PictureObject.h"

#include <algorithm>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD PART_LINK = 0x1BC0AB;
constexpr DWORD PATTERN_LINK = 0x1980A2;
// The plain fills serve until an image is set; SetThumbImage and SetTrackImage then replace them
// with BOARD_KEY.
constexpr COLORREF THUMB_BACK = 0x808080;
constexpr COLORREF TRACK_BACK = 0x808040;

}  // namespace

// The track becomes the body and carries the thumb as a child. Both boards start at the same size,
// and the thumb gets its proportional length from the first SetRange with a non-zero total.
void CBarScrollBar::Create(int nListenerId, int nWidth, int nHeight, int nVertical, int nReserved) {
  m_nListenerId = nListenerId;
  m_bVertical = nVertical;
  m_nReserved = nReserved;
  m_pThumb = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  m_pTrack = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  if (m_pThumb == nullptr || m_pTrack == nullptr) return;
  m_pThumb->SetBackColor(THUMB_BACK);
  // Pairs each engine event on the thumb with the code under which it comes back to this object's
  // OnEvent.
  const int thumbEvents[][2] = {{EV_MOUSE_ENTER, SLIDER_THUMB_HOVER},
                                {EV_MOUSE_LEAVE, SLIDER_THUMB_LEAVE},
                                {EV_LBUTTON_DOWN, SLIDER_THUMB_DOWN},
                                {EV_LCLICK, SLIDER_THUMB_CLICK},
                                {EV_DRAG, SLIDER_THUMB_DRAG}};
  for (const auto& pair : thumbEvents) m_pThumb->AddEventHandler(pair[0], GetId(), pair[1], nullptr, 0);
  m_pTrack->SetBackColor(TRACK_BACK);
  m_pTrack->AddEventHandler(EV_LBUTTON_DOWN, GetId(), SLIDER_TRACK_DOWN, nullptr, 0);
  SetBody(m_pTrack, BODY_LINK);
  m_pThumb->SetZ(m_pTrack->GetZ() + 0.1);
  m_pTrack->AddChild(m_pThumb, PART_LINK);
  Paint();
}

// A later call only swaps the image. The first one centres the picture on the thumb before linking
// it, because SetRange moves just the thumb and leaves the pattern to follow through the link.
void CBarScrollBar::SetPatternImage(IMAGE_INFO image) {
  if (m_pThumb == nullptr) return;
  if (auto* pPicture = dynamic_cast<IPictureObject*>(m_pPattern)) {
    pPicture->SetImage(&image, 1);
    return;
  }
  m_pPattern = CreatePicture(&image);
  if (m_pPattern == nullptr) return;
  m_pPattern->MoveTo(m_pThumb->GetX(), m_pThumb->GetY());
  m_pPattern->SetZ(m_pThumb->GetZ() + 0.5);
  if (m_pThumb->IsShown()) m_pPattern->Show();
  m_pPattern->Invalidate();
  m_pThumb->AddChild(m_pPattern, PATTERN_LINK);
}

CButtonObject* CBarScrollBar::MakeArrow(const IMAGE_INFO& image, int nEvent) {
  if (m_pTrack == nullptr) return nullptr;
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  // The listener is the bar's owner, not this object, so OnEvent here gets no arrow codes.
  const ENGINE_EVENT listener(m_nListenerId, nEvent, nullptr, 0);
  pButton->Create(&image, &listener, 0, 4);
  pButton->SetZ(m_pTrack->GetZ() + 0.1);
  m_pTrack->AddChild(pButton, PART_LINK);
  if (m_pTrack->IsShown()) pButton->Show();
  return pButton;
}

// Works on a vertical bar only, and once. Up and left share m_pFirst, down and right share
// m_pSecond, so the orientation decides which pair can exist.
void CBarScrollBar::CreateUpButton(IMAGE_INFO image) {
  if (!m_bVertical || m_pFirst != nullptr) return;
  m_pFirst = MakeArrow(image, EV_SCROLL_UP);
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1);
  PlaceArrows();  // SetRange leaves them where they are before a range is set
}

void CBarScrollBar::CreateDownButton(IMAGE_INFO image) {
  if (!m_bVertical || m_pSecond != nullptr) return;
  m_pSecond = MakeArrow(image, EV_SCROLL_DOWN);
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1);
  PlaceArrows();  // SetRange leaves them where they are before a range is set
}

// The arrow is placed outside the track, which keeps its length here; the next SetSize takes the
// arrow's width off the track.
void CBarScrollBar::CreateLeftButton(IMAGE_INFO image) {
  if (m_bVertical || m_pFirst != nullptr) return;
  m_pFirst = MakeArrow(image, EV_SCROLL_LEFT);
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1);
  PlaceArrows();  // SetRange leaves them where they are before a range is set
}

void CBarScrollBar::CreateRightButton(IMAGE_INFO image) {
  if (m_bVertical || m_pSecond != nullptr) return;
  m_pSecond = MakeArrow(image, EV_SCROLL_RIGHT);
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1);
  PlaceArrows();  // SetRange leaves them where they are before a range is set
}

void CBarScrollBar::SetTrackImage(IMAGE_INFO image) {
  if (m_pTrack == nullptr) return;
  m_pTrack->SetBackColor(BOARD_KEY);
  m_trackImage = image;
  Paint();
}

// Takes over the image's width but keeps the height. The current frame is carried over, so a
// hovered or pressed thumb keeps its look.
void CBarScrollBar::SetThumbImage(IMAGE_INFO image) {
  if (m_pThumb == nullptr) return;
  const int nHeight = m_pThumb->GetBoardHeight();
  m_pThumb->Recreate(image.nSrcWidth, nHeight);
  m_pThumb->SetSize(image.nSrcWidth, nHeight);
  m_pThumb->SetBackColor(BOARD_KEY);
  const int nState = m_thumbImage.nFrame;
  m_thumbImage = image;
  m_thumbImage.nFrame = nState;
  Paint();
}

double CBarScrollBar::Along(CEngineObject* p) { return m_bVertical ? p->GetHeight() : p->GetWidth(); }
double CBarScrollBar::TrackLength() { return m_pTrack != nullptr ? Along(m_pTrack) : 0; }
double CBarScrollBar::TrackStart() { return m_bVertical ? m_pTrack->GetTop() : m_pTrack->GetLeft(); }
double CBarScrollBar::TrackEnd() { return m_bVertical ? m_pTrack->GetBottom() : m_pTrack->GetRight(); }

double CBarScrollBar::ArrowLengths() {
  double dLength = 0;
  for (CButtonObject* pArrow : {m_pFirst, m_pSecond}) {
    if (pArrow != nullptr) dLength += Along(pArrow);
  }
  return dLength;
}

int CBarScrollBar::GetBarLength() { return static_cast<int>(TrackLength() + ArrowLengths()); }

double CBarScrollBar::GetThumbLength() { return m_pThumb != nullptr ? Along(m_pThumb) : 0; }

// Ignores zero and negative values, which lets callers of SetRange pass -1 to keep the step.
void CBarScrollBar::SetStep(double dStep) {
  if (dStep > 0) m_dStep = dStep;
}

void CBarScrollBar::ResizeAlong(CBoardObject* pBoard, int nLength) {
  const int nWidth = m_bVertical ? pBoard->GetBoardWidth() : nLength;
  const int nHeight = m_bVertical ? nLength : pBoard->GetBoardHeight();
  pBoard->Recreate(nWidth, nHeight);
  pBoard->SetSize(nWidth, nHeight);
}

// With a total of 0 the model is stored but nothing is drawn or moved. A position beyond the range
// is stored as given; only the thumb is held inside the track, so callers limit the position
// themselves.
void CBarScrollBar::SetRange(double dPosition, double dVisible, double dTotal, double dStep) {
  // Nothing to scroll when everything is visible: the position is 0 and the
  // thumb fills the track, which also keeps the range below from being 0.
  const double dRange = dTotal - dVisible;
  if (dTotal != 0 && dRange <= 0) dPosition = 0;
  m_model = SCROLL_MODEL{dPosition, dVisible, dTotal};
  if (dTotal == 0 || m_pThumb == nullptr) return;
  SetStep(dStep);
  const double dTrack = TrackLength();
  // The thumb's share of the track is the visible share of the total, but at least m_dMinThumb. A
  // track of 266 showing 300 of 600 gets a thumb of 133.
  const double dThumb = dRange <= 0 ? dTrack : std::max(dTrack * dVisible / dTotal, m_dMinThumb);
  ResizeAlong(m_pThumb, static_cast<int>(dThumb));
  Paint();
  const double dHalf = dThumb / 2;
  const double dStart = TrackStart();
  const double dEnd = TrackEnd();
  // Spreads the range over the track the thumb leaves free. In that example position 150 of 300
  // adds 133 * 150 / 300 = 66.5 to the half thumb of 66.5, which is the middle of the track.
  double c = dStart + dHalf + (dRange > 0 ? (dTrack - dThumb) * dPosition / dRange : 0);
  // Keeps the thumb one pixel off the start. The end is tested last and wins, so a thumb that
  // fills the track is moved back onto it exactly.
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

// Sets the arrows against the outer ends of the track, centred across it.
void CBarScrollBar::PlaceArrows() {
  if (m_pTrack == nullptr) return;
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

void CBarScrollBar::NotifyScroll() {
  // The event points to this local copy, so a listener may call SetRange meanwhile without
  // changing what it reads, but must not keep the pointer.
  SCROLL_MODEL model = m_model;
  ENGINE_EVENT ev(m_nListenerId, EV_SCROLL_POS, &model, m_bVertical);
  SendEvent(&ev);
}

// A part without an image gets a black border instead, so the bar can be drawn before images are
// set.
void CBarScrollBar::Paint() {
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

void CBarScrollBar::SetSize(double w, double h) {
  if (m_pTrack == nullptr) {
    CCompositeObject::SetSize(w, h);
    return;
  }
  // The given length includes the arrows: 300 with two arrows of 17 leaves a track of 266. If
  // nothing is left for the track, the old size stays.
  const int nLength = static_cast<int>((m_bVertical ? h : w) - ArrowLengths());
  if (nLength <= 0) return;
  const int nAcross = static_cast<int>(m_bVertical ? w : h);
  const int nWidth = m_bVertical ? nAcross : nLength;
  const int nHeight = m_bVertical ? nLength : nAcross;
  m_pTrack->Recreate(nWidth, nHeight);
  m_pTrack->SetSize(nWidth, nHeight);
  m_pTrack->Invalidate();
  SetRange(m_model.dPosition, m_model.dPage, m_model.dTotal, -1);
}

// Adds the view's origin so that the pointer can be compared with the track's edges.
double CBarScrollBar::PointerAlong(const INPUT_STATE& state) {
  RECT rcView{};
  GetViewRect(&rcView);
  return m_bVertical ? state.nY + rcView.top : state.nX + rcView.left;
}

void CBarScrollBar::Drag(const INPUT_STATE& state) {
  const double dPointer = PointerAlong(state);
  // A pointer beyond either end of the track is ignored, and the thumb stays where it was.
  if (dPointer < TrackStart() || dPointer > TrackEnd()) return;
  const double dRange = m_model.dTotal - m_model.dPage;
  const double dFree = TrackLength() - GetThumbLength();
  const double dThumbStart = m_bVertical ? m_pThumb->GetTop() : m_pThumb->GetLeft();
  const double dMove = m_bVertical ? state.nDY : state.nDX;
  // Reverses the placement in SetRange. With a track of 266, a thumb of 133 and a range of 300, a
  // thumb start 11 pixels into the track means 11 * 300 / 133, about 24.8. A thumb that fills the
  // track gives 0.
  double dPosition = dFree > 0 ? (dThumbStart + dMove - TrackStart()) * dRange / dFree : 0.0;
  // The upper limit is kept from going negative because std::clamp needs its bounds in order.
  dPosition = std::clamp(dPosition, 0.0, std::max(dRange, 0.0));
  SetRange(dPosition, m_model.dPage, m_model.dTotal, -1);
  NotifyScroll();
}

void CBarScrollBar::JumpTo(const INPUT_STATE& state) {
  const double dTrack = TrackLength();
  if (dTrack <= 0) return;
  // Scales by the whole track and total, unlike Drag, so the point pressed becomes the start of
  // the visible part: a quarter along a track of 266 with a total of 600 gives 150.
  int nPosition = static_cast<int>((PointerAlong(state) - TrackStart()) * m_model.dTotal / dTrack);
  nPosition = std::clamp(nPosition, 0, std::max(GetMaxPosition(), 0));
  SetRange(nPosition, m_model.dPage, m_model.dTotal, -1);
  NotifyScroll();
}

int CBarScrollBar::OnEvent(ENGINE_EVENT* pEvent) {
  // Only the drag and track cases read this as a pointer to the input state.
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  switch (pEvent->nEvent) {
    case SLIDER_THUMB_HOVER:
    // A click ends with the pointer still on the thumb, so it returns to the hover frame, not to
    // frame 0.
    case SLIDER_THUMB_CLICK:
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
