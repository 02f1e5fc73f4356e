/*
 * Turns the event-driven handshake of CProxySocket into one blocking call. ConnectWithTimeout
 * selects the proxy settings, starts the connect, then alternates between draining the message
 * queue and polling the socket in short slices. Poll results are fed to OnConnect once and to
 * OnReceive afterwards; these end in the hooks that set m_bReady or m_bFailed, which the loop
 * tests on its next turn.
 */
#include "net/ProxyConnectSocket.h"

#include "platform/Clock.h"
#include "platform/Message.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace {

// The longest the thread's queue goes unserviced while the socket is quiet.
constexpr int PUMP_SLICE_MS = 10;

}  // namespace

BOOL CProxyConnectSocket::PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return FALSE;
    }
    DispatchMessage(&msg);
  }
  return TRUE;
}

BOOL CProxyConnectSocket::ConnectWithTimeout(const char* pszHost, int nPort, int32_t nProxyType,
                                             const char* pszProxyHost, int nProxyPort, const char* pszUser,
                                             const char* pszPassword, int nTimeoutSeconds) {
  switch (nProxyType) {
    case PROXY_TYPE_NONE:
      SetProxyType(PROXY_TYPE_NONE);
      break;
    case PROXY_TYPE_SOCKS4:
    case PROXY_TYPE_SOCKS4A:
      SetProxy(nProxyType, pszProxyHost, nProxyPort);
      break;
    case PROXY_TYPE_SOCKS5:
    case PROXY_TYPE_HTTP:
      if (pszUser == nullptr) {
        SetProxy(nProxyType, pszProxyHost, nProxyPort);
      } else {
        SetProxy(nProxyType, pszProxyHost, nProxyPort, pszUser, pszPassword);
      }
      break;
    default:
      return FALSE;
  }
  // Cleared before each attempt, so a result from an earlier one cannot end the loop.
  m_bReady = false;
  m_bFailed = false;
  if (!Create() || !ConnectHost(pszHost, nPort)) return FALSE;

  // One deadline for the connect and every step of the handshake.
  const DWORD dwStart = GetTickCount();
  const DWORD dwTimeoutMs = static_cast<DWORD>(std::max(nTimeoutSeconds, 0)) * 1000;
  bool bConnected = false;
  for (;;) {
    if (!PumpMessages()) break;
    if (m_bReady) return TRUE;
    if (m_bFailed) return FALSE;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const DWORD dwElapsed = GetTickCount() - dwStart;
    if (dwElapsed >= dwTimeoutMs) break;
    pollfd wait{GetSocket(), static_cast<short>(bConnected ? POLLIN : POLLOUT), 0};
    const int nReady = poll(&wait, 1, static_cast<int>(std::min<DWORD>(dwTimeoutMs - dwElapsed, PUMP_SLICE_MS)));
    if (nReady < 0 && errno != EINTR) break;
    if (nReady <= 0) continue;
    if (!bConnected) {
      // A socket also polls writable when its connect failed, so SO_ERROR decides the outcome.
      int nError = 0;
      socklen_t nSize = sizeof nError;
      if (getsockopt(GetSocket(), SOL_SOCKET, SO_ERROR, &nError, &nSize) != 0) nError = errno;
      bConnected = true;
      OnConnect(nError);
    } else {
      OnReceive(0);
    }
  }
  // Reached on quit, timeout or a poll error; after m_bFailed the socket was already closed by
  // Fail.
  Close();
  return FALSE;
}
