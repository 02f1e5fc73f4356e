/*
 * Drives a non-blocking TCP socket through a SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT handshake, or
 * connects directly. ConnectHost or ConnectAddr starts the connect and records the target;
 * OnConnect then sends the first request, and OnReceive collects replies and advances the exchange
 * until Complete or Fail calls a hook. m_nOperation tells whether a handshake is under way and
 * m_nStep which reply is awaited. Proxy settings must be made before connecting; closing resets
 * the handshake but keeps them.
 */
#include "net/ProxySocket.h"

#include "net/Base64Coder.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// An HTTP reply that has not ended its header by then never will.
constexpr size_t HTTP_REPLY_LIMIT = 8192;
constexpr char HTTP_PREFIX[] = "HTTP/";
// Leaves out the terminating zero, giving 5.
constexpr size_t HTTP_PREFIX_LENGTH = sizeof HTTP_PREFIX - 1;

constexpr BYTE SOCKS4_VERSION = 4;
constexpr BYTE SOCKS4_GRANTED = 90;
constexpr BYTE SOCKS5_VERSION = 5;
constexpr BYTE SOCKS5_NO_AUTH = 0;
constexpr BYTE SOCKS5_USER_PASSWORD = 2;
// The proxy's answer when it accepts none of the offered methods.
constexpr BYTE SOCKS5_NO_METHOD = 0xFF;
constexpr BYTE SOCKS5_AUTH_VERSION = 1;
constexpr BYTE SOCKS5_IPV4 = 1;
constexpr BYTE SOCKS5_NAME = 3;
constexpr BYTE SOCKS5_IPV6 = 4;

// Handshake steps.
constexpr int32_t STEP_REQUEST_SENT = 1;
constexpr int32_t STEP_SOCKS5_AUTH_SENT = 2;
constexpr int32_t STEP_SOCKS5_CONNECT_SENT = 3;

// The first IPv4 address of a name.
bool LookUpName(const char* pszHost, in_addr* pAddress) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* pFound = nullptr;
  if (getaddrinfo(pszHost, nullptr, &hints, &pFound) != 0 || pFound == nullptr) return false;
  *pAddress = reinterpret_cast<const sockaddr_in*>(pFound->ai_addr)->sin_addr;
  freeaddrinfo(pFound);
  return true;
}

void AppendBytes(std::vector<BYTE>& bytes, const void* pData, size_t nSize) {
  const auto* p = static_cast<const BYTE*>(pData);
  bytes.insert(bytes.end(), p, p + nSize);
}

}  // namespace

CProxySocket::~CProxySocket() { Close(); }

// Leaves the stored host and credentials in place but switches authentication off.
void CProxySocket::SetProxyType(int32_t nType) {
  m_nProxyType = nType;
  m_bAuthentication = false;
}

void CProxySocket::SetProxy(int32_t nType, const char* pszHost, int nPort) {
  m_nProxyType = nType;
  m_strProxyHost = pszHost ? pszHost : "";
  m_nProxyPort = nPort;
  m_strUser.clear();
  m_strPassword.clear();
  m_bAuthentication = false;
}

// The shorter overload clears the credentials and the flag, so it must run before they are set.
// Empty or null credentials still turn authentication on.
void CProxySocket::SetProxy(int32_t nType, const char* pszHost, int nPort, const char* pszUser,
                            const char* pszPassword) {
  SetProxy(nType, pszHost, nPort);
  m_strUser = pszUser ? pszUser : "";
  m_strPassword = pszPassword ? pszPassword : "";
  m_bAuthentication = true;
}

// Closes the previous socket first, which also drops any handshake state. The new one is
// non-blocking: connect may report EINPROGRESS and recv EAGAIN, and both are handled as normal.
BOOL CProxySocket::Create() {
  Close();
  m_hSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  return m_hSocket >= 0 ? TRUE : FALSE;
}

BOOL CProxySocket::ResolveHost(const char* pszHost, in_addr* pAddress) {
  return LookUpName(pszHost, pAddress) ? TRUE : FALSE;
}

// Tries the host as a dotted address, then by local lookup. If both fail, the name itself is left
// for the proxy to resolve, which needs SOCKS4A, SOCKS5 or HTTP. TRUE means the connect has
// started, not that it has finished.
BOOL CProxySocket::ConnectHost(const char* pszHost, int nPort) {
  m_nLastError = PROXY_ERROR_NONE;
  const std::string host = pszHost ? pszHost : "";
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(nPort));
  const bool bResolved = inet_pton(AF_INET, host.c_str(), &target.sin_addr) == 1 ||
                         (!host.empty() && ResolveHost(host.c_str(), &target.sin_addr));
  if (bResolved) {
    if (!ConnectAddr(target)) return FALSE;
    // Set after ConnectAddr, which clears it. An HTTP request thus names the host even when it was
    // resolved here, while the SOCKS requests use the address.
    m_strTargetHost = host;
    return TRUE;
  }
  if (m_nProxyType == PROXY_TYPE_NONE || m_nProxyType == PROXY_TYPE_SOCKS4 || host.empty()) {
    m_nLastError = m_nProxyType == PROXY_TYPE_NONE ? PROXY_ERROR_NO_CONNECTION : PROXY_ERROR_UNRESOLVED;
    Close();
    // Assigned after Close, which could change errno.
    errno = EINVAL;
    return FALSE;
  }
  if (!ConnectToProxy()) return FALSE;
  m_strTargetHost = host;
  // A zero address tells the SOCKS request builders to send the name instead. These fields follow
  // ConnectToProxy because it clears m_nOperation.
  m_nTargetAddress = 0;
  m_nTargetPort = target.sin_port;
  m_nOperation = OPERATION_CONNECT;
  return TRUE;
}

BOOL CProxySocket::ConnectAddr(const sockaddr_in& target) {
  m_nLastError = PROXY_ERROR_NONE;
  if (m_nProxyType == PROXY_TYPE_NONE) {
    if (StartConnect(target)) return TRUE;
    m_nLastError = PROXY_ERROR_NO_CONNECTION;
    Close();
    return FALSE;
  }
  if (!ConnectToProxy()) return FALSE;
  m_nTargetAddress = target.sin_addr.s_addr;
  m_nTargetPort = target.sin_port;
  m_strTargetHost.clear();
  m_nOperation = OPERATION_CONNECT;
  return TRUE;
}

BOOL CProxySocket::ConnectToProxy() {
  ResetBuffers();
  ClearOperation();
  sockaddr_in proxy{};
  proxy.sin_family = AF_INET;
  proxy.sin_port = htons(static_cast<uint16_t>(m_nProxyPort));
  const bool bResolved = inet_pton(AF_INET, m_strProxyHost.c_str(), &proxy.sin_addr) == 1 ||
                         (!m_strProxyHost.empty() && LookUpName(m_strProxyHost.c_str(), &proxy.sin_addr));
  if (bResolved && StartConnect(proxy)) return TRUE;
  m_nLastError = PROXY_ERROR_NO_CONNECTION;
  Close();
  return FALSE;
}

// Treats EINPROGRESS as success; the real outcome arrives later through OnConnect.
BOOL CProxySocket::StartConnect(const sockaddr_in& address) {
  if (m_hSocket < 0 && !Create()) return FALSE;
  if (connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return TRUE;
  return errno == EINPROGRESS ? TRUE : FALSE;
}

void CProxySocket::Close() {
  ResetBuffers();
  ClearOperation();
  if (m_hSocket >= 0) close(m_hSocket);
  m_hSocket = -1;
}

// Passes ownership of the descriptor to the caller: the destructor finds −1 and closes nothing.
// The socket stays open and non-blocking.
int CProxySocket::Detach() {
  ResetBuffers();
  ClearOperation();
  const int hSocket = m_hSocket;
  m_hSocket = -1;
  return hSocket;
}

void CProxySocket::ResetBuffers() {
  m_strHttpReply.clear();
  m_reply.clear();
  m_nExpected = 0;
  m_nReceived = 0;
}

void CProxySocket::ClearOperation() {
  m_nStep = 0;
  m_nOperation = OPERATION_NONE;
}

// Starts a fixed-length reply. OnReceive calls HandleReply once exactly nCount bytes have arrived.
void CProxySocket::Expect(size_t nCount) {
  m_reply.assign(nCount, 0);
  m_nExpected = nCount;
  m_nReceived = 0;
}

// Makes no attempt to resume: a partial send or a full send buffer yields FALSE, and callers fail
// the handshake. MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
BOOL CProxySocket::SendWhole(const std::vector<BYTE>& bytes) {
  ssize_t nSent;
  do {
    nSent = send(m_hSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (nSent < 0 && errno == EINTR);
  return nSent == static_cast<ssize_t>(bytes.size()) ? TRUE : FALSE;
}

void CProxySocket::OnConnect(int nError) {
  if (nError != 0) {
    Fail(PROXY_ERROR_NO_CONNECTION);
    return;
  }
  if (m_nProxyType == PROXY_TYPE_NONE) {
    OnProxyConnected();
    return;
  }
  // Ignores a repeated connect event, which would otherwise send the first request twice.
  if (m_nOperation == OPERATION_NONE || m_nStep != 0) return;
  ResetBuffers();
  SendRequest();
}

void CProxySocket::SendRequest() {
  std::vector<BYTE> request;
  switch (m_nProxyType) {
    case PROXY_TYPE_SOCKS4:
    case PROXY_TYPE_SOCKS4A: {
      const bool bByName = m_nTargetAddress == 0;
      const BYTE named[4] = {0, 0, 0, 1};  // an invalid address: the name follows
      // m_nOperation doubles as the command byte on the wire. Port and address are already in
      // network order, so their bytes are copied unchanged; port 80 becomes 0, 80.
      request = {SOCKS4_VERSION, static_cast<BYTE>(m_nOperation)};
      AppendBytes(request, &m_nTargetPort, 2);
      AppendBytes(request, bByName ? static_cast<const void*>(named) : &m_nTargetAddress, 4);
      request.push_back(0);  // an empty user id
      // The extra byte is the terminating zero that ends the name.
      if (bByName) AppendBytes(request, m_strTargetHost.c_str(), m_strTargetHost.size() + 1);
      Expect(8);
      break;
    }
    case PROXY_TYPE_SOCKS5:
      if (m_bAuthentication) {
        // Version, number of methods, then the methods. With credentials set, the proxy may still
        // choose to go without authentication.
        request = {SOCKS5_VERSION, 2, SOCKS5_USER_PASSWORD, SOCKS5_NO_AUTH};
      } else {
        request = {SOCKS5_VERSION, 1, SOCKS5_NO_AUTH};
      }
      Expect(2);
      break;
    // Calls no Expect, since the reply has no known length; CheckHttpReply finds its end.
    case PROXY_TYPE_HTTP: {
      char address[INET_ADDRSTRLEN] = {};
      const std::string target = !m_strTargetHost.empty()
                                     ? m_strTargetHost
                                     : inet_ntop(AF_INET, &m_nTargetAddress, address, sizeof address);
      const std::string hostPort = target + ":" + std::to_string(ntohs(m_nTargetPort));
      std::string text = "CONNECT " + hostPort + " HTTP/1.1\r\nHost: " + hostPort + "\r\n";
      if (m_bAuthentication) {
        const std::string credentials = m_strUser + ":" + m_strPassword;
        std::string encoded;
        CBase64Coder().EncodeBytes(reinterpret_cast<const BYTE*>(credentials.data()), credentials.size(), &encoded);
        text += "Authorization: Basic " + encoded + "\r\nProxy-Authorization: Basic " + encoded + "\r\n";
      }
      text += "\r\n";
      AppendBytes(request, text.data(), text.size());
      break;
    }
    default:
      Fail(PROXY_ERROR_HANDSHAKE);
      return;
  }
  if (!SendWhole(request)) {
    Fail(PROXY_ERROR_HANDSHAKE);
    return;
  }
  // Set only after a full send, so OnReceive treats data arriving earlier as a handshake failure.
  m_nStep = STEP_REQUEST_SENT;
}

void CProxySocket::SendSocks5Request() {
  std::vector<BYTE> request = {SOCKS5_VERSION, static_cast<BYTE>(m_nOperation), 0};
  if (m_nTargetAddress != 0) {
    request.push_back(SOCKS5_IPV4);
    AppendBytes(request, &m_nTargetAddress, 4);
  } else {
    // The name's length travels in a single byte, so 255 is the longest that fits.
    if (m_strTargetHost.size() > 255) {
      Fail(PROXY_ERROR_HANDSHAKE);
      return;
    }
    request.push_back(SOCKS5_NAME);
    request.push_back(static_cast<BYTE>(m_strTargetHost.size()));
    AppendBytes(request, m_strTargetHost.data(), m_strTargetHost.size());
  }
  AppendBytes(request, &m_nTargetPort, 2);
  if (!SendWhole(request)) {
    Fail(PROXY_ERROR_HANDSHAKE);
    return;
  }
  m_nStep = STEP_SOCKS5_CONNECT_SENT;
  Expect(5);  // up to the address type and its first byte
}

void CProxySocket::OnReceive(int nError) {
  if (m_nOperation == OPERATION_NONE) return;
  if (nError != 0 || m_nStep == 0) {
    Fail(PROXY_ERROR_HANDSHAKE);
    return;
  }
  // Each read takes no more than the reply still owes, so nothing that
  // follows the reply is taken from the tunnel.
  while (m_nOperation != OPERATION_NONE) {
    const bool bHttp = m_nProxyType == PROXY_TYPE_HTTP;
    BYTE byte = 0;
    BYTE* pInto = bHttp ? &byte : m_reply.data() + m_nReceived;
    const size_t nWanted = bHttp ? 1 : m_nExpected - m_nReceived;
    const ssize_t nRead = recv(m_hSocket, pInto, nWanted, 0);
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Zero means the proxy closed the connection. While the password reply is awaited, that is
    // reported as refused credentials.
    if (nRead <= 0) {
      Fail(m_nProxyType == PROXY_TYPE_SOCKS5 && m_nStep == STEP_SOCKS5_AUTH_SENT ? PROXY_ERROR_AUTH_REFUSED
                                                                                 : PROXY_ERROR_HANDSHAKE);
      return;
    }
    if (bHttp) {
      m_strHttpReply += static_cast<char>(byte);
      const int nCheck = CheckHttpReply();
      // Fail and Complete both clear m_nOperation, which is what ends the loop.
      if (nCheck < 0) Fail(PROXY_ERROR_HANDSHAKE);
      if (nCheck > 0) Complete();
      continue;
    }
    m_nReceived += static_cast<size_t>(nRead);
    if (m_nReceived == m_nExpected) HandleReply();
  }
}

// Returns −1 for a bad reply, 0 when more bytes are needed and 1 when the header is complete. It
// runs after each byte, so testing the tail is enough to notice a line end.
int CProxySocket::CheckHttpReply() const {
  const std::string& text = m_strHttpReply;
  const size_t nLength = text.size();
  if (nLength > HTTP_REPLY_LIMIT) return -1;
  // Compares what has arrived so far, so a peer that does not speak HTTP is rejected at its first
  // wrong byte.
  if (nLength <= HTTP_PREFIX_LENGTH) return text.compare(0, nLength, HTTP_PREFIX, nLength) == 0 ? 0 : -1;
  if (nLength < 2 || text[nLength - 2] != '\r' || text[nLength - 1] != '\n') return 0;
  const size_t nLineEnd = text.find("\r\n");
  if (nLineEnd == nLength - 2) {
    // The status line just ended: any 2xx status lets the header follow.
    const size_t nSpace = text.find(' ');
    // In "HTTP/1.1 200 OK" the space is at 8 and the character at 9 is '2'. A missing space gives
    // npos, which is not below nLineEnd, so the line is rejected.
    return nSpace < nLineEnd && text[nSpace + 1] == '2' ? 0 : -1;
  }
  return text.compare(nLength - 4, 4, "\r\n\r\n") == 0 ? 1 : 0;
}

void CProxySocket::HandleReply() {
  const BYTE* pReply = m_reply.data();
  if (m_nProxyType == PROXY_TYPE_SOCKS4 || m_nProxyType == PROXY_TYPE_SOCKS4A) {
    if (pReply[0] != 0 || pReply[1] != SOCKS4_GRANTED) {
      Fail(PROXY_ERROR_HANDSHAKE);
    } else {
      Complete();
    }
    return;
  }
  switch (m_nStep) {
    case STEP_REQUEST_SENT:
      if (pReply[0] != SOCKS5_VERSION || pReply[1] == SOCKS5_NO_METHOD) {
        Fail(PROXY_ERROR_SOCKS5_METHODS);
      } else if (pReply[1] == SOCKS5_NO_AUTH) {
        SendSocks5Request();
      } else if (pReply[1] != SOCKS5_USER_PASSWORD) {
        Fail(PROXY_ERROR_SOCKS5_METHOD);
      } else if (!m_bAuthentication) {
        // The proxy chose the password method although it was not offered.
        Fail(PROXY_ERROR_AUTH_NOT_SET);
      } else if (m_strUser.size() > 255 || m_strPassword.size() > 255) {
        Fail(PROXY_ERROR_AUTH_REFUSED);  // RFC 1929 has one length byte for each
      } else {
        // Each part is preceded by its length: user "ab" with password "xyz" gives 1, 2, a, b, 3,
        // x, y, z.
        std::vector<BYTE> request = {SOCKS5_AUTH_VERSION, static_cast<BYTE>(m_strUser.size())};
        AppendBytes(request, m_strUser.data(), m_strUser.size());
        request.push_back(static_cast<BYTE>(m_strPassword.size()));
        AppendBytes(request, m_strPassword.data(), m_strPassword.size());
        if (!SendWhole(request)) {
          Fail(PROXY_ERROR_HANDSHAKE);
          return;
        }
        m_nStep = STEP_SOCKS5_AUTH_SENT;
        Expect(2);
      }
      return;
    case STEP_SOCKS5_AUTH_SENT:
      if (pReply[1] != 0) {
        Fail(PROXY_ERROR_AUTH_REFUSED);
      } else {
        SendSocks5Request();
      }
      return;
    case STEP_SOCKS5_CONNECT_SENT:
      // An expected size of 5 marks the first part of the reply. The full sizes are at least 7, so
      // the second pass goes on to Complete.
      if (m_nExpected == 5) {
        if (pReply[0] != SOCKS5_VERSION || pReply[1] != 0) {
          Fail(PROXY_ERROR_HANDSHAKE);
          return;
        }
        // The bound address and port follow: 4 bytes, 16 bytes or a name.
        const size_t nTotal = pReply[3] == SOCKS5_IPV4 ? 10 : pReply[3] == SOCKS5_IPV6 ? 22 : 7 + size_t{pReply[4]};
        // resize rather than Expect, which would reset m_nReceived and lose the five bytes already
        // read.
        m_reply.resize(nTotal);
        m_nExpected = nTotal;
        return;
      }
      Complete();
      return;
    default:
      Fail(PROXY_ERROR_HANDSHAKE);
  }
}

// State is cleared before the hook runs, so the hook sees a finished handshake. The socket stays
// open for the tunnel.
void CProxySocket::Complete() {
  ResetBuffers();
  ClearOperation();
  OnProxyConnected();
}

void CProxySocket::Fail(int32_t nError) {
  // Saved because Close resets m_nOperation. m_nLastError survives Close, so it can be read after
  // the hook.
  const int32_t nOperation = m_nOperation;
  m_nLastError = nError;
  Close();
  OnProxyFailed(nOperation);
}
