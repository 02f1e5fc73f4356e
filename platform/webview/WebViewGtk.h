// The web view on WebKitGTK: a WebKitWebView in an undecorated GTK window
// that is reparented into the X11 window of the view's parent, so it moves,
// shows and hides with the client's own drawing. Where the parent has no
// X11 window (the headless backend, SDL on Wayland) the GTK window is a
// top-level one kept over the parent's client area. GTK starts with the
// first view made, on the UI thread, whose pump then also runs GTK's main
// context; a client that never shows a page never starts it.
#pragma once

#include "platform/WebView.h"

namespace platform {

// A WEB_VIEW_FACTORY: null when GTK cannot open the display.
std::unique_ptr<CWebView> CreateGtkWebView(HWND hParent);

}  // namespace platform
