// The wait box's moving bar: six bands of a gradient from a main colour
// towards a second one, the main colour in band 3, the colours moving one
// band each tick (every 200 ms while the box shows) so the bar runs. The
// wait box (WaitDlg.h) owns it, ticks it from its timer and draws it into
// its window's pixels. Communication thread only, like the box.
#pragma once

#include "platform/Window.h"

class CWaitBar {
 public:
  static constexpr int BANDS = 6;
  static constexpr UINT TICK_MS = 200;
  // (46, 70, 26) and (115, 148, 66) as 0x00BBGGRR.
  static constexpr COLORREF DEFAULT_MAIN = 0x1A462E;
  static constexpr COLORREF DEFAULT_SECOND = 0x429473;

  // Stores both colours and lays the gradient out from the main band.
  void SetBarColors(COLORREF crMain, COLORREF crSecond);
  // One tick: every colour moves one band on (towards higher bands, the
  // last coming round to band 0).
  void Rotate();
  COLORREF GetBandColor(int nBand) const { return m_crBands[nBand]; }
  // Fills rc of the pixels with the second colour, then draws the bands
  // side by side (the last one takes what the division leaves); nothing of
  // the bands before SetBarColors.
  void DrawBands(const WINDOW_PIXELS& pixels, const RECT& rc) const;

 private:
  COLORREF m_crBands[BANDS] = {};
  COLORREF m_crMain = 0;
  COLORREF m_crSecond = 0xFFFFFF;
  bool m_bHasColors = false;
  bool m_bHorizontal = true;   // six columns; else six rows
  bool m_bRotateRight = true;  // colours move towards higher bands
  int m_nMainBand = 3;
};
