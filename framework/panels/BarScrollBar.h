// CBarScrollBar: the scroll bar of the framework's bars (the user list's two
// and the advert bar's). A track board (the body) with a thumb board on it,
// an optional pattern picture riding on the thumb and optional arrow buttons
// just outside the track's ends. It keeps the scroll model (position,
// visible length, total length) and tells its listener with EV_SCROLL_POS
// when the user drags the thumb or presses the track; the event's integer
// says whether the bar is vertical, so one listener can own two bars. The
// arrows only send the listener EV_SCROLL_UP, _DOWN, _LEFT or _RIGHT; the
// listener picks the step and calls SetRange. UI thread only.
#pragma once

#include "engine/controls/SliderObject.h"
#include "engine/core/CompositeObject.h"
#include "engine/core/ImageData.h"
#include "engine/core/InputState.h"

class CBoardObject;
class CButtonObject;

class CBarScrollBar : public CCompositeObject {
 public:
  CBarScrollBar() = default;
  ~CBarScrollBar() override = default;

  // A width x height track and thumb; nVertical 1 runs along y.
  virtual void Create(int nListenerId, int nWidth, int nHeight, int nVertical, int nReserved);
  virtual void SetPatternImage(IMAGE_INFO image);
  // Vertical bars take up and down arrows, horizontal ones left and right.
  virtual void CreateUpButton(IMAGE_INFO image);
  virtual void CreateDownButton(IMAGE_INFO image);
  virtual void CreateLeftButton(IMAGE_INFO image);
  virtual void CreateRightButton(IMAGE_INFO image);
  virtual void SetTrackImage(IMAGE_INFO image);
  virtual void SetThumbImage(IMAGE_INFO image);
  // The track's length plus the arrows'.
  virtual int GetBarLength();
  virtual double GetThumbLength();
  virtual void SetStep(double dStep);
  // A step of 0 or below leaves the stored one.
  virtual void SetRange(double dPosition, double dVisible, double dTotal, double dStep);
  virtual void NotifyScroll();
  virtual void Paint();
  virtual void SetMinThumbLength(double dLength) { m_dMinThumb = dLength; }
  // Total minus visible, and the position, truncated.
  virtual int GetMaxPosition() { return static_cast<int>(m_model.dTotal - m_model.dPage); }
  virtual int GetPosition() { return static_cast<int>(m_model.dPosition); }

  void SetSize(double w, double h) override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  const SCROLL_MODEL& GetModel() const { return m_model; }
  int IsVertical() const { return m_bVertical; }
  CBoardObject* GetThumb() { return m_pThumb; }
  CBoardObject* GetTrack() { return m_pTrack; }
  CEngineObject* GetPattern() { return m_pPattern; }
  CButtonObject* GetFirstButton() { return m_pFirst; }
  CButtonObject* GetSecondButton() { return m_pSecond; }

 private:
  CButtonObject* MakeArrow(const IMAGE_INFO& image, int nEvent);
  void PlaceArrows();
  double Along(CEngineObject* p);
  double TrackLength();
  double TrackStart();
  double TrackEnd();
  double ArrowLengths();
  // The pointer of an input event along the bar, in scene coordinates.
  double PointerAlong(const INPUT_STATE& state);
  void Drag(const INPUT_STATE& state);
  void JumpTo(const INPUT_STATE& state);
  // Recreates a board at the length along the axis, keeping its thickness.
  void ResizeAlong(CBoardObject* pBoard, int nLength);

  int m_bVertical = 1;
  int m_nReserved = 0;
  int m_nListenerId = 0;
  SCROLL_MODEL m_model{};
  double m_dMinThumb = 15.0;
  double m_dStep = 0.0;
  CButtonObject* m_pFirst = nullptr;
  CButtonObject* m_pSecond = nullptr;
  IMAGE_INFO m_trackImage{};
  IMAGE_INFO m_thumbImage{};  // nFrame: the thumb state, 0 normal, 1 hover, 2 pressed
  CBoardObject* m_pTrack = nullptr;
  CBoardObject* m_pThumb = nullptr;
  CEngineObject* m_pPattern = nullptr;
};
