// CSliderObject: the engine's scroll bar. A track board (the body) with a
// thumb board moving along it, an optional grip picture riding on the
// thumb, and optional arrow buttons just outside the track's ends. It keeps
// the scroll model (position, page, total; the position runs from 0 to
// total - page) and tells its listener with EV_SCROLL_POS when the user
// drags the thumb or presses the track; the owner's SetRange does not
// notify. The arrows only send the listener EV_SCROLL_UP, _DOWN, _LEFT or
// _RIGHT. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/ImageData.h"
#include "engine/core/InputState.h"

class CBoardObject;
class CButtonObject;
class IPictureObject;

// The thumb's and the track's events to the slider.
inline constexpr int SLIDER_THUMB_HOVER = 80000002;
inline constexpr int SLIDER_THUMB_LEAVE = 80000003;
inline constexpr int SLIDER_THUMB_DOWN = 80000004;
inline constexpr int SLIDER_THUMB_CLICK = 80000005;
inline constexpr int SLIDER_THUMB_DRAG = 80000006;
inline constexpr int SLIDER_TRACK_DOWN = 80000007;

// The model EV_SCROLL_POS points to, valid during the call.
struct SCROLL_MODEL {
  double dPosition;
  double dPage;
  double dTotal;
};

class CSliderObject : public CCompositeObject {
 public:
  CSliderObject() = default;
  ~CSliderObject() override = default;

  // A width x height track and thumb; nVertical 1 runs along y.
  virtual void Create(int nListenerId, int nWidth, int nHeight, int nVertical, int nReserved);
  virtual void SetThumbGrip(IMAGE_INFO image);
  // Vertical sliders take up and down arrows, horizontal ones left and right.
  virtual void CreateUpButton(IMAGE_INFO image);
  virtual void CreateDownButton(IMAGE_INFO image);
  virtual void CreateLeftButton(IMAGE_INFO image);
  virtual void CreateRightButton(IMAGE_INFO image);
  virtual void SetTrackImage(IMAGE_INFO image);
  virtual void SetThumbImage(IMAGE_INFO image);
  // The track's length plus the arrows'.
  virtual double GetTotalLength();
  virtual double GetThumbLength();
  virtual void SetStep(double dStep);
  // A negative step leaves the stored one.
  virtual void SetRange(double dPosition, double dPage, double dTotal, double dStep);
  virtual void NotifyScroll();
  virtual void Paint();
  virtual void SetMinThumbLength(double dLength) { m_dMinThumb = dLength; }

  void SetSize(double w, double h) override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  const SCROLL_MODEL& GetModel() const { return m_model; }
  CBoardObject* GetThumb() { return m_pThumb; }
  CBoardObject* GetTrack() { return m_pTrack; }
  CButtonObject* GetFirstButton() { return m_pFirst; }
  CButtonObject* GetSecondButton() { return m_pSecond; }

 private:
  CButtonObject* MakeArrow(const IMAGE_INFO& image, int nEvent);
  void PlaceArrows();
  double TrackLength();
  double TrackStart();
  double TrackEnd();
  // The pointer of an input event along the slider, in scene coordinates.
  double PointerAlong(const INPUT_STATE& state);
  void Drag(const INPUT_STATE& state);
  void JumpTo(const INPUT_STATE& state);
  // The arrows' lengths along the slider.
  double ArrowLengths();

  CBoardObject* m_pThumb = nullptr;
  int m_bVertical = 0;
  int m_nListenerId = 0;
  SCROLL_MODEL m_model{};
  double m_dMinThumb = 15.0;
  double m_dStep = 0.0;
  CButtonObject* m_pFirst = nullptr;
  CButtonObject* m_pSecond = nullptr;
  IMAGE_INFO m_thumbImage{};  // nFrame: the thumb state, 0 normal, 1 hover, 2 pressed
  IMAGE_INFO m_trackImage{};
  CBoardObject* m_pTrack = nullptr;
  CEngineObject* m_pGrip = nullptr;
};
