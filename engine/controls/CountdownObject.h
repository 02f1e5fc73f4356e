// CCountdownObject: a box with up to two text buttons ("确定" and "取消")
// and a seconds counter beside the first. The counter shows the seconds
// left, one less every second; one second after showing 0 the box answers
// as if its second button were pressed. A button or the last tick posts its
// record and closes the box, which fades out and deletes itself. Once
// closing the box cancels its tick and ignores buttons and ticks, so its
// owner gets exactly one answer. The engine's message box is built on it.
// UI thread only.
#pragma once

#include "engine/controls/BoardObject.h"
#include "engine/controls/TextButton.h"
#include "engine/core/CompositeObject.h"
#include "engine/core/CountdownObject.h"
#include "engine/core/EngineEvent.h"

#include <cstdint>

// Engine int property: the background colour of the countdown's buttons.
inline constexpr int PROP_COUNTDOWN_BUTTON_BACK = 11;
// The most seconds a countdown shows.
inline constexpr int COUNTDOWN_MAX_SECONDS = 99;

class CCountdownObject : public CCompositeObject, public ICountdownObject {
 public:
  CCountdownObject() = default;
  ~CCountdownObject() override = default;

  // A width x height transparent box; a button for each record given; a
  // counter when nSeconds is above 0 (at most 99). Answers the body board.
  CBoardObject* Create(int nWidth, int nHeight, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                       int nSeconds) override;
  CBoardObject* GetBoard() override { return m_pBoard; }
  CTextButton* GetFirstButton() override { return m_pFirst; }
  CTextButton* GetSecondButton() override { return m_pSecond; }
  virtual int GetReservedZero() { return 0; }
  CBoardObject* GetValueBoard() override { return m_pValue; }
  virtual void DrawValue();
  // Fades the box out and then deletes it; later calls do nothing.
  virtual void Close();

  int OnEvent(ENGINE_EVENT* pEvent) override;

  int GetSecondsLeft() const { return m_nSeconds; }
  bool IsClosing() const { return m_bClosing; }

 private:
  CTextButton* MakeButton(const char* pszCaption, int nEvent);
  // Posts the record (when it has a target and a code) and closes.
  void Answer(const ENGINE_EVENT& record);
  void StartTick();

  CBoardObject* m_pBoard = nullptr;
  CTextButton* m_pFirst = nullptr;
  CTextButton* m_pSecond = nullptr;
  CBoardObject* m_pValue = nullptr;
  int m_nSeconds = 0;
  ENGINE_EVENT m_first;
  ENGINE_EVENT m_second;
  uint64_t m_qwTick = 0;
  bool m_bClosing = false;
};
