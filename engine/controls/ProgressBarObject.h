// CProgressBarObject: a position from 0 to 1 shown as the filled left part
// of a bar image over a background picture, with an optional thumb picture
// marking the end of the filled part and an optional text board above the
// bar. Setup animates the position towards a target in timed steps and
// sends a record when it gets there; a newer Setup supersedes an older one
// through a generation number that every step carries. With dragging
// switched on the user picks a position by pressing the bar or dragging
// the thumb, and the listener hears EV_SCROLL_POS during a drag and
// EV_PROGRESS_SEEK with the chosen position. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/ImageData.h"

#include <cstdint>

class CBoardObject;

// The thumb's, the bar's and the animation's events to the bar itself.
inline constexpr int PROGRESS_DRAG = 80000001;
inline constexpr int PROGRESS_STEP = 80000002;
inline constexpr int PROGRESS_DRAG_END = 80000003;
inline constexpr int PROGRESS_PRESS = 80000004;

class CProgressBarObject : public CCompositeObject {
 public:
  CProgressBarObject() = default;
  ~CProgressBarObject() override = default;

  virtual void Create(IMAGE_INFO background, IMAGE_INFO bar, double dPosition);
  virtual void SetThumbImage(IMAGE_INFO thumb, int nListenerId);
  // Ignored while the user drags; above 1 is 1. Clears the completion
  // record, so a running animation ends without notifying.
  virtual void SetPos(double dPosition);
  // Steps of |dStep| (0: 0.01) every nInterval ms towards dTarget.
  virtual void Setup(double dTarget, double dStep, int nInterval, const ENGINE_EVENT* pDone);
  virtual void UpdateThumb();
  virtual CBoardObject* GetTextBoard();
  virtual void SetBarText(const char* pszText, COLORREF crColour, int nSize);
  // Nothing without a thumb.
  void EnableDrag(int bEnable) override;
  virtual double GetPos() { return m_dPosition; }
  virtual CBoardObject* CreateTextBoard();

  void Show() override;
  void Hide() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  CBoardObject* GetBarBoard() { return m_pBar; }
  CEngineObject* GetThumb() { return m_pThumb; }
  uint64_t GetGeneration() const { return m_qwGeneration; }

 private:
  void StartStep();
  // x clamped to the bar, and the position there.
  void SeekTo(double x);
  void SendToListener(int nEvent, void* pParam);

  IMAGE_INFO m_barImage{};
  CBoardObject* m_pText = nullptr;
  CBoardObject* m_pBar = nullptr;
  CEngineObject* m_pThumb = nullptr;
  CEngineObject* m_pBackground = nullptr;
  ENGINE_EVENT m_done;
  uint64_t m_qwGeneration = 0;
  int m_nListenerId = 0;
  int m_bDragging = 0;
  double m_dPosition = 0;
  double m_dTarget = 0;
  double m_dStep = 0.01;
  int m_nInterval = 100;
};
