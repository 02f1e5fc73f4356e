/*
 * Shows a WebKitGTK page in a borderless GTK window that either lives inside the parent's X11
 * window or floats above it at matching screen coordinates. CreateGtkWebView starts GTK once and
 * looks for the parent's X11 window, and that result fixes the mode for the view's lifetime. GTK
 * has no loop of its own here: while at least one view lives, PumpGtk runs as idle work of the UI
 * thread. WebKit's signals come back through static handlers that pass navigation and load
 * failures to the sink, if one is set.
 */
#include "platform/webview/WebViewGtk.h"

#include "platform/Window.h"
#include "platform/WindowBackend.h"
#include "platform/WindowBackendSdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// While a view lives the UI thread's pump runs GTK's main context at least
// this often.
constexpr DWORD GTK_PUMP_MS = 10;
// Events handled per pump at most, so a busy page cannot starve our queue.
constexpr int GTK_EVENTS_PER_PUMP = 200;

// The first view installs the pump and the last one removes it. It is a plain int without a lock,
// so views must be made and destroyed on the UI thread.
int g_nLiveViews = 0;

bool StartGtk() {
  static int s_nState = 0;  // 0 not tried, 1 running, -1 failed
  if (s_nState == 0) {
    // X11 first: the view can then live inside our X11 window.
    gdk_set_allowed_backends("x11,*");
    // gtk_init_check reports failure where gtk_init would end the process. The outcome is kept, so
    // a failed start is not tried again.
    s_nState = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  }
  return s_nState > 0;
}

void PumpGtk() {
  // FALSE means an iteration never waits for events; the loop ends early once nothing is ready.
  for (int i = 0; i < GTK_EVENTS_PER_PUMP && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// The X11 window of a window that the SDL backend shows on an X11 display
// that GTK shares; 0 otherwise.
::Window ParentXWindow(HWND hParent) {
  GdkDisplay* pDisplay = gdk_display_get_default();
  if (pDisplay == nullptr || !GDK_IS_X11_DISPLAY(pDisplay)) return 0;
  // Null under any other backend, which leads to the floating mode.
  auto* pSdl = dynamic_cast<CSdlWindowBackend*>(CurrentWindowBackend());
  SDL_Window* pWindow = pSdl == nullptr ? nullptr : pSdl->GetSdlWindow(hParent);
  if (pWindow == nullptr) return 0;
  SDL_SysWMinfo info;
  // SDL reads the version from the struct, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(pWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

std::string JsonString(const std::string& strUtf8) {
  std::string out = "\"";
  for (const unsigned char c : strUtf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char sz[8];
      std::snprintf(sz, sizeof sz, "\\u%04x", c);
      out += sz;
    } else {
      out += static_cast<char>(c);
    }
  }
  // U+2028 and U+2029 end a line in older JavaScript; inside a JSON string
  // literal they are fine for every engine we meet.
  return out + "\"";
}

class CGtkWebView final : public CWebView {
 public:
  CGtkWebView(HWND hParent, ::Window xParent) : m_hParent(hParent), m_xParent(xParent) {
    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(m_pWindow), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_pWindow), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(m_pWindow), 10, 10);
    // Without a parent X11 window nothing ties the view to its parent, so it is kept above other
    // windows.
    if (m_xParent == 0) {
      gtk_window_set_type_hint(GTK_WINDOW(m_pWindow), GDK_WINDOW_TYPE_HINT_UTILITY);
      gtk_window_set_keep_above(GTK_WINDOW(m_pWindow), TRUE);
    }
    m_pView = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_signal_connect(m_pView, "decide-policy", G_CALLBACK(&CGtkWebView::OnDecidePolicy), this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(&CGtkWebView::OnLoadFailed), this);
    gtk_container_add(GTK_CONTAINER(m_pWindow), GTK_WIDGET(m_pView));
    gtk_widget_show(GTK_WIDGET(m_pView));
    // Creates the underlying GdkWindow without showing it; the reparenting below needs its X11 id.
    gtk_widget_realize(m_pWindow);
    if (m_xParent != 0) {
      GdkWindow* pGdk = gtk_widget_get_window(m_pWindow);
      XReparentWindow(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(pGdk)), GDK_WINDOW_XID(pGdk), m_xParent, 0, 0);
    }
    if (g_nLiveViews++ == 0) SetUiThreadIdleWork(PumpGtk, GTK_PUMP_MS);
  }

  ~CGtkWebView() override {
    // Comes first, so destroying the view cannot call handlers on an object that is going away.
    g_signal_handlers_disconnect_by_data(m_pView, this);
    gtk_widget_destroy(m_pWindow);
    // Gives GTK a turn to work through the destruction, since the pump may be removed on the next
    // line.
    PumpGtk();
    if (--g_nLiveViews == 0) SetUiThreadIdleWork({}, 0);
  }

  CGtkWebView(const CGtkWebView&) = delete;
  CGtkWebView& operator=(const CGtkWebView&) = delete;

  void SetSink(CWebViewSink* pSink) override { m_pSink = pSink; }
  void Navigate(const std::string& strAddress) override { webkit_web_view_load_uri(m_pView, strAddress.c_str()); }
  void LoadHtml(const std::string& strHtml, const std::string& strBase) override {
    webkit_web_view_load_html(m_pView, strHtml.c_str(), strBase.c_str());
  }
  void Reload() override { webkit_web_view_reload_bypass_cache(m_pView); }

  void Show(BOOL bShow) override {
    if (bShow) {
      gtk_widget_show(m_pWindow);
      // Applies the last rectangle again, including one set by Move while the view was hidden.
      Place();
    } else {
      gtk_widget_hide(m_pWindow);
    }
  }

  void Move(const RECT& rc) override {
    m_rc = rc;
    Place();
  }

  void ClickLinksByText(const std::string& strText) override {
    // The text enters the script as a quoted literal, so quotes or backslashes in it cannot end
    // the string. Each link whose innerText equals it exactly is clicked, and the script's result
    // is not collected.
    const std::string script =
        "(function(t){var a=document.links;for(var i=0;i<a.length;++i){if(a[i].innerText===t)a[i].click();}})(" +
        JsonString(strText) + ");";
    webkit_web_view_evaluate_javascript(m_pView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  std::string GetAddress() const override {
    const char* pszUri = webkit_web_view_get_uri(m_pView);
    return pszUri == nullptr ? std::string() : std::string(pszUri);
  }

 private:
  void Place() {
    // GTK and X11 need sizes of at least 1, so an empty rectangle gives a 1 x 1 window.
    const int nWidth = std::max<int>(1, m_rc.right - m_rc.left);
    const int nHeight = std::max<int>(1, m_rc.bottom - m_rc.top);
    gtk_window_resize(GTK_WINDOW(m_pWindow), nWidth, nHeight);
    GdkWindow* pGdk = gtk_widget_get_window(m_pWindow);
    if (m_xParent != 0) {
      // Inside our window: its own coordinates are the parent's client ones.
      XMoveResizeWindow(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(pGdk)), GDK_WINDOW_XID(pGdk), m_rc.left, m_rc.top,
                        static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
      return;
    }
    // A floating window is placed in screen coordinates, so the parent's client position is
    // converted on each call.
    POINT pt{m_rc.left, m_rc.top};
    ClientToScreen(m_hParent, &pt);
    gtk_window_move(GTK_WINDOW(m_pWindow), pt.x, pt.y);
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType nType,
                                 gpointer pSelf) {
    auto* pThis = static_cast<CGtkWebView*>(pSelf);
    // FALSE leaves the decision to WebKit's default. The types that remain, navigation and new
    // window, both carry a navigation decision, which the cast below relies on.
    if (nType == WEBKIT_POLICY_DECISION_TYPE_RESPONSE || pThis->m_pSink == nullptr) return FALSE;
    WebKitNavigationAction* pAction =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(pDecision));
    const char* pszUri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(pAction));
    // The sink answers true to let the navigation go on; otherwise it is dropped, and TRUE tells
    // WebKit that the decision has been made.
    if (pThis->m_pSink->OnViewNavigating(pszUri == nullptr ? std::string() : std::string(pszUri))) return FALSE;
    webkit_policy_decision_ignore(pDecision);
    return TRUE;
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* pszUri, GError* pError, gpointer pSelf) {
    auto* pThis = static_cast<CGtkWebView*>(pSelf);
    // A navigation we cancelled, or one that a newer one replaced, is no error.
    if (g_error_matches(pError, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(pError, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
      return FALSE;
    }
    if (pThis->m_pSink != nullptr) pThis->m_pSink->OnViewLoadFailed(pszUri == nullptr ? "" : pszUri, pError->code);
    return FALSE;  // the engine shows its own error page
  }

  HWND m_hParent;
  ::Window m_xParent;
  GtkWidget* m_pWindow = nullptr;
  WebKitWebView* m_pView = nullptr;
  CWebViewSink* m_pSink = nullptr;
  RECT m_rc{0, 0, 10, 10};
};

}  // namespace

std::unique_ptr<CWebView> CreateGtkWebView(HWND hParent) {
  // The thread check comes first, so GTK is never started from another thread. The caller gets
  // null when no view can be made.
  if (!IsUiThread() || !StartGtk()) return nullptr;
  return std::make_unique<CGtkWebView>(hParent, ParentXWindow(hParent));
}

}  // namespace platform
