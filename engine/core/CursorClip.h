// Confining the mouse cursor while an object holds the left button (objects
// with OBJ_SCREEN_RECT and OBJ_CLIP_CURSOR). The window layer installs the
// backend that talks to the window system; without one (tests of the object
// model, tools) nothing is confined.
#pragma once

#include "platform/WinTypes.h"

class ICursorClip {
 public:
  virtual ~ICursorClip() = default;
  // The rectangle the cursor is confined to, in screen coordinates; the
  // whole screen when it is free.
  virtual RECT GetClip() = 0;
  // Confines the cursor to the rectangle in screen coordinates.
  virtual void SetClip(const RECT& rc) = 0;
  // Where the window's client area starts on the screen.
  virtual POINT ClientOrigin(HWND hWnd) = 0;
};

// The backend in force, or null. Installing one does not take ownership.
ICursorClip* GetCursorClip();
ICursorClip* SetCursorClip(ICursorClip* pBackend);
