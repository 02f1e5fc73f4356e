// Sockets on 127.0.0.1 for tests that play a peer of their own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A TCP socket bound to a free port of 127.0.0.1 (and listening when
// bListen), with that port; -1 when it could not be made.
inline int BindLoopback(uint16_t* pPort, bool bListen) {
  const int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nSize = sizeof address;
  if (hSocket < 0 || bind(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (bListen && listen(hSocket, 4) != 0) ||
      getsockname(hSocket, reinterpret_cast<sockaddr*>(&address), &nSize) != 0) {
    if (hSocket >= 0) close(hSocket);
    return -1;
  }
  *pPort = ntohs(address.sin_port);
  return hSocket;
}

// A port of 127.0.0.1 that nobody listens on.
inline uint16_t ClosedLoopbackPort() {
  uint16_t nPort = 0;
  const int hSocket = BindLoopback(&nPort, false);
  if (hSocket >= 0) close(hSocket);
  return nPort;
}
