// The client's side of the hall's messages: the window messages it posts to
// the hall, the leave and address records it sends, the sign request and
// the addresses it opens. Everything goes to the hall window named by the
// command line (field 3), except PostToHallFrame, which finds the hall's
// frame by its class name "GameHallFrame". When that window is gone the
// message is skipped, never retried. UI thread.
#pragma once

#include "framework/app/HallCipher.h"
#include "framework/app/HallData.h"
#include "framework/app/HallSignRequests.h"

#include <string>

inline constexpr char HALL_FRAME_CLASS[] = "GameHallFrame";
inline constexpr UINT HALL_SEND_TIMEOUT_MS = 5000;
inline constexpr DWORD HALL_SIGN_TIMEOUT_MS = 6000;
inline constexpr UINT WM_BROWSER_DONE = 0x8618;

// What the leave record carries beyond the command line's fields.
struct HALL_LEAVE_STATE {
  bool bRelaunch = false;  // the client starts itself again: the hall is not told
  int32_t nRequiredMajor = 0;
  int32_t nRequiredMinor = 0;
  bool bDropped = false;  // the connection dropped during a hand: kind 5
};

// The record a browser thread posts back to the main window when it has
// handed an address to the desktop (lParam of WM_BROWSER_DONE).
struct BROWSER_DONE {
  HWND hWnd;
  char szAddress[1024];
};

// Whether the embedded browser's allow-list lets a host see the hall's sign.
using HOST_FILTER = bool (*)(const std::string& strHost);

class CHallLink {
 public:
  CHallLink(const CHallData& data, const CHallCipher& cipher) : m_data(data), m_cipher(cipher) {}

  void SetLocalMode(bool bLocal) { m_bLocal = bLocal; }
  void SetMatchMode(bool bMatch) { m_bMatch = bMatch; }
  // Until the browser's allow-list exists no host passes.
  void SetSignHostFilter(HOST_FILTER pfnFilter) { m_pfnHostFilter = pfnFilter; }
  void SetSignTimeout(DWORD nMs) { m_nSignTimeoutMs = nMs; }
  CHallSignRequests& SignRequests() { return m_signs; }

  BOOL IsHallAlive() const;
  // Tells the communication thread (WM_COMM_SET_TARGET) and then, outside
  // local mode and while the hall lives, the hall that the window exists.
  void NotifyMainWindowReady(HWND hMainWnd, DWORD dwCommThreadId);
  // Kind 2 or 5, in the clear; nothing when relaunching, in local mode or
  // without a hall. TRUE when the hall took it.
  BOOL SendLeaveRecord(HWND hMainWnd, const HALL_LEAVE_STATE& state);
  // Kind 11, enciphered; FALSE without a hall or a key.
  BOOL OpenUrlInHall(HWND hMainWnd, const char* pszText, int32_t nValue);
  // Posts 0x910C and waits for the reply; "" without a hall or a reply.
  std::string RequestHallSign(HWND hWaitBox);
  // The address with "uid=%d&sign=%s" appended when bSign and its host
  // passes the filter.
  std::string BuildSignedUrl(const std::string& strAddress, bool bSign, HWND hWaitBox);
  // Hands an http or https address (signed as above) to the desktop on a
  // thread of its own, which then posts WM_BROWSER_DONE to hMainWnd. FALSE
  // for any other address.
  BOOL OpenUrl(const std::string& strAddress, bool bSign, HWND hMainWnd, HWND hWaitBox);
  BOOL PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) const;

 private:
  const CHallData& m_data;
  const CHallCipher& m_cipher;
  CHallSignRequests m_signs;
  bool m_bLocal = false;
  bool m_bMatch = false;
  HOST_FILTER m_pfnHostFilter = nullptr;
  DWORD m_nSignTimeoutMs = HALL_SIGN_TIMEOUT_MS;
};

// The host of an address ("" when it has none); scheme and user excluded.
std::string UrlHost(const std::string& strAddress);
// http:// or https://, in any case.
bool IsWebAddress(const std::string& strAddress);
// Starts xdg-open with the address as its one argument and waits for it.
BOOL OpenWebAddress(const std::string& strAddress);
