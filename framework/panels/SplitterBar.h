// CSplitterBar: the thin vertical bar between the table and the side panel
// of the game frame, named "SplitterBar". An arrow in its middle hides the
// side panel (the table takes the whole width) or brings it back; the state
// lives only here and starts expanded with every frame. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"

class CBoardObject;

// The arrow's events to the bar.
inline constexpr int SPLITTER_ARROW_ENTER = 80000002;
inline constexpr int SPLITTER_ARROW_LEAVE = 80000003;
inline constexpr int SPLITTER_ARROW_DOWN = 80000004;

class CSplitterBar : public CCompositeObject {
 public:
  CSplitterBar() = default;
  ~CSplitterBar() override = default;

  // The body becomes width x height, the arrow goes to the bar's centre.
  virtual void Resize(double dWidth, double dHeight);
  virtual void Redraw();
  // Changes the flag only, for an owner that restores a state itself.
  virtual int SetCollapsed(int bCollapsed);
  virtual CBoardObject* GetArrowBoard() { return m_pArrow; }
  virtual int IsExpanded() { return m_bCollapsed == 0 ? 1 : 0; }

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

 private:
  // Frame nFrame of the arrow in force, on the cleared arrow board.
  void DrawArrow(int nFrame);
  void Toggle();

  int m_bCollapsed = 0;
  CBoardObject* m_pBody = nullptr;
  CBoardObject* m_pArrow = nullptr;
};
