// The proxy handshake fed an arbitrary proxy reply over a real loopback
// connection: SOCKS4, SOCKS4A, SOCKS5 (with and without credentials, by
// address or by name) and HTTP, chosen by the first byte. No crash, no
// over-read, and the handshake always ends: complete, failed, or waiting
// for bytes that will never come.
#include "net/Base64Coder.h"
#include "net/ProxySocket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class CFuzzProxySocket : public CProxySocket {
 public:
  explicit CFuzzProxySocket(bool bByName) : m_bByName(bByName) {}

 protected:
  BOOL ResolveHost(const char*, in_addr* pAddress) override {
    pAddress->s_addr = htonl(0x0a000001);
    return m_bByName ? FALSE : TRUE;
  }

 private:
  const bool m_bByName;
};

int Listener(uint16_t* pPort) {
  const int hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nSize = sizeof address;
  if (bind(hListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(hListen, 16) != 0 ||
      getsockname(hListen, reinterpret_cast<sockaddr*>(&address), &nSize) != 0)
    std::abort();
  *pPort = ntohs(address.sin_port);
  return hListen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1 || nSize > 16384) return 0;
  static uint16_t s_nPort = 0;
  static const int s_hListen = Listener(&s_nPort);

  std::vector<BYTE> decoded;
  CBase64Coder().Decode(pData, nSize, &decoded);

  const int32_t nType = 1 + (pData[0] & 3);
  CFuzzProxySocket socket((pData[0] & 8) != 0);
  if (pData[0] & 4) {
    socket.SetProxy(nType, "127.0.0.1", s_nPort, "user", "pass");
  } else {
    socket.SetProxy(nType, "127.0.0.1", s_nPort);
  }
  if (!socket.Create() || !socket.ConnectHost("game.test", 4660)) return 0;  // SOCKS4 by name
  const int hPeer = accept(s_hListen, nullptr, nullptr);
  if (hPeer < 0) std::abort();
  pollfd wait{socket.GetSocket(), POLLOUT, 0};
  poll(&wait, 1, 1000);
  socket.OnConnect(0);
  if (nSize > 1) send(hPeer, pData + 1, nSize - 1, MSG_NOSIGNAL);
  shutdown(hPeer, SHUT_WR);
  // Every call reads at least a byte or ends the handshake.
  for (size_t i = 0; i < nSize + 2 && socket.GetOperation() != CProxySocket::OPERATION_NONE; ++i) {
    pollfd readable{socket.GetSocket(), POLLIN, 0};
    poll(&readable, 1, 1000);
    socket.OnReceive(0);
  }
  if (socket.GetOperation() != CProxySocket::OPERATION_NONE) std::abort();
  close(hPeer);
  return 0;
}
