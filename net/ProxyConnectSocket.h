// Opens a TCP connection to the game server directly or through a proxy and
// waits, pumping the calling thread's messages, until the connection is
// ready, it fails, or one deadline for the whole handshake passes. The
// caller then takes the connected socket with Detach (for
// CBrxSocket::OpenOnSocket).
//
// Threads: runs on the calling thread, which keeps its queue serviced (a
// UI thread keeps painting) while it waits.
#pragma once

#include "net/ProxySocket.h"

class CProxyConnectSocket : public CProxySocket {
 public:
  // TRUE when the connection to host:port is ready. FALSE when the proxy
  // kind is unknown, the connect or the handshake failed (at once, with
  // GetLastProxyError), nTimeoutSeconds passed, or a WM_QUIT arrived (it is
  // posted again for the caller's own loop); the socket is then closed.
  // A null user sets no credentials (SOCKS5 and HTTP only).
  BOOL ConnectWithTimeout(const char* pszHost, int nPort, int32_t nProxyType, const char* pszProxyHost,
                          int nProxyPort, const char* pszUser, const char* pszPassword, int nTimeoutSeconds);

 protected:
  void OnProxyConnected() override { m_bReady = true; }
  void OnProxyFailed(int32_t) override { m_bFailed = true; }

 private:
  // Returns FALSE on WM_QUIT, which it posts again.
  BOOL PumpMessages();

  bool m_bReady = false;
  bool m_bFailed = false;
};
