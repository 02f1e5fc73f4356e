// The engine check program's control panel: a skinned frame panel holding
// the ready-made controls, wired to each other so that a person sees them
// answer. The check box shows or hides the progress bar; pressing or
// dragging the slider sets the bar's position; "确定" moves the bar on by a
// quarter (back to empty once full); "取消" opens the engine's message box
// with a countdown, whose "确定" empties the bar. It listens to its controls
// itself.
#pragma once

#include "engine/core/SceneObject.h"

class CButtonObject;
class CCheckBox;
class CFramePanelObject;
class CProgressBarObject;
class CSliderObject;

// The panel's client area and where its centre sits, from the view's
// centre, in scene pixels.
inline constexpr int CHECK_PANEL_CLIENT_WIDTH = 220;
inline constexpr int CHECK_PANEL_CLIENT_HEIGHT = 120;
inline constexpr int CHECK_PANEL_DX = 255;
inline constexpr int CHECK_PANEL_DY = -200;
// Places of the controls' centres in the client area.
inline constexpr POINT CHECK_PANEL_CHECK_BOX{16, 16};
inline constexpr POINT CHECK_PANEL_SLIDER{110, 44};
inline constexpr POINT CHECK_PANEL_PROGRESS{110, 70};
inline constexpr POINT CHECK_PANEL_OK{60, 100};
inline constexpr POINT CHECK_PANEL_CANCEL{160, 100};
// What "确定" adds to the bar's position.
inline constexpr double CHECK_PANEL_OK_STEP = 0.25;

// The panel's own event codes, from its controls.
enum CHECK_PANEL_EVENT : int {
  CHECK_PANEL_EV_OK = 1101,
  CHECK_PANEL_EV_CANCEL,
  CHECK_PANEL_EV_CHECKED,
  CHECK_PANEL_EV_CLEARED,
  CHECK_PANEL_EV_BOX_OK,
  CHECK_PANEL_EV_BOX_CANCEL,
};

class CCheckPanel : public CSceneObject {
 public:
  // Makes the controls; the panel must be registered. FALSE when the skin
  // lacks one of their images.
  BOOL Build();
  // Puts the panel's centre at (cx, cy).
  void Place(int cx, int cy);
  int OnEvent(ENGINE_EVENT* pEvent) override;

  CFramePanelObject* GetFrame() { return m_pFrame; }
  CButtonObject* GetOkButton() { return m_pOk; }
  CButtonObject* GetCancelButton() { return m_pCancel; }
  CCheckBox* GetCheckBox() { return m_pCheckBox; }
  CSliderObject* GetSlider() { return m_pSlider; }
  CProgressBarObject* GetProgressBar() { return m_pProgress; }
  // Where a control's place in the client area lies in the scene.
  POINT ClientToScene(POINT pt);
  // The bar's position once its animation ends.
  double GetProgressTarget() const { return m_dTarget; }

 private:
  IMAGE_INFO Image(const char* pszName, int nFrame);
  CButtonObject* MakeButton(const char* pszImage, int nEvent);
  void MoveProgress(double dTarget);

  CFramePanelObject* m_pFrame = nullptr;
  CButtonObject* m_pOk = nullptr;
  CButtonObject* m_pCancel = nullptr;
  CCheckBox* m_pCheckBox = nullptr;
  CSliderObject* m_pSlider = nullptr;
  CProgressBarObject* m_pProgress = nullptr;
  double m_dTarget = 0.0;
};
