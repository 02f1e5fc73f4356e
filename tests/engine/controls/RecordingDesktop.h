// A desktop for tests: an in-memory clipboard, the last input method point
// and the addresses the browser was asked to open. Installed for its
// lifetime; the Ctrl key is held through the window layer's key state.
#pragma once

#include "platform/Desktop.h"
#include "platform/WinMessages.h"
#include "platform/WindowInput.h"

#include <string>
#include <vector>

class RecordingDesktop : public platform::IDesktop {
 public:
  RecordingDesktop() { m_pOld = platform::SetDesktop(this); }
  ~RecordingDesktop() override {
    HoldControl(false);
    platform::SetDesktop(m_pOld);
  }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;

  BOOL SetClipboardText(std::string_view gbk) override {
    if (!m_bClipboardOpens) return FALSE;
    m_clipboard = std::string(gbk);
    ++m_nCopies;
    return TRUE;
  }
  BOOL GetClipboardText(std::string* pGbk) override {
    if (!m_bClipboardOpens) return FALSE;
    *pGbk = m_clipboard;
    return TRUE;
  }
  void SetTextInputPoint(int x, int y, int nHeight) override {
    m_ptIme = POINT{x, y};
    m_nImeHeight = nHeight;
  }
  BOOL OpenUrl(const std::string& url) override {
    m_opened.push_back(url);
    return TRUE;
  }
  static void HoldControl(bool bDown) { CWindowInput::Key(0, VK_CONTROL, 0x1D, FALSE, bDown ? TRUE : FALSE, 1); }

  bool m_bClipboardOpens = true;
  std::string m_clipboard;
  int m_nCopies = 0;
  POINT m_ptIme{-1, -1};
  int m_nImeHeight = 0;
  std::vector<std::string> m_opened;

 private:
  platform::IDesktop* m_pOld = nullptr;
};
