// A TCP socket that reaches its target through a SOCKS4, SOCKS4A, SOCKS5 or
// HTTP CONNECT proxy. It connects to the proxy, then runs the proxy's
// handshake as a state machine: OnConnect sends the request once the
// connection is up, OnReceive reads and checks each reply and sends what
// comes next, until the tunnel is ready (OnProxyConnected) or the handshake
// fails (the socket is closed, the error kept, OnProxyFailed). Whoever drives
// it calls OnConnect when the socket becomes writable and OnReceive when it
// becomes readable.
//
// The socket is non-blocking and belongs to this object until Detach hands
// it to its next owner. Replies are read no further than they reach, so
// whatever the target sends behind them stays in the socket for that owner.
// The password is sent as the protocol asks and never logged or shown.
//
// Threads: one thread drives an object.
#pragma once

#include "platform/WinTypes.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

enum PROXY_TYPE : int32_t {
  PROXY_TYPE_NONE = 0,  // direct
  PROXY_TYPE_SOCKS4 = 1,
  PROXY_TYPE_SOCKS4A = 2,
  PROXY_TYPE_SOCKS5 = 3,
  PROXY_TYPE_HTTP = 4,  // HTTP/1.1 CONNECT
};

enum PROXY_ERROR : int32_t {
  PROXY_ERROR_NONE = 0,
  PROXY_ERROR_NO_CONNECTION = 1,   // the TCP connection to the proxy failed
  PROXY_ERROR_HANDSHAKE = 2,       // a short send, a refused or malformed reply, a receive error
  PROXY_ERROR_SOCKS5_METHODS = 3,  // SOCKS5 method reply of another version, or none acceptable
  PROXY_ERROR_SOCKS5_METHOD = 4,   // the SOCKS5 proxy chose a method we do not speak
  PROXY_ERROR_AUTH_REFUSED = 5,    // the SOCKS5 proxy refused the user name and password
  PROXY_ERROR_AUTH_NOT_SET = 6,    // the SOCKS5 proxy wants a user name and password; none is set
  PROXY_ERROR_UNRESOLVED = 7,      // SOCKS4 needs an address and the target name does not resolve
};

class CProxySocket {
 public:
  enum EOperation : int32_t { OPERATION_NONE = 0, OPERATION_CONNECT = 1 };

  CProxySocket() = default;
  virtual ~CProxySocket();
  CProxySocket(const CProxySocket&) = delete;
  CProxySocket& operator=(const CProxySocket&) = delete;

  // Without credentials.
  void SetProxyType(int32_t nType);
  void SetProxy(int32_t nType, const char* pszHost, int nPort);
  // With credentials; empty strings still count as set.
  void SetProxy(int32_t nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword);

  // A new non-blocking stream socket in place of any old one.
  BOOL Create();
  // Starts the connect to the target (through the proxy when one is set).
  // A dotted address or a name that resolves goes by address; a name that
  // does not resolve goes to SOCKS4A, SOCKS5 and HTTP proxies by name and
  // fails with PROXY_ERROR_UNRESOLVED for SOCKS4. TRUE when the connect
  // started; FALSE with the error kept and the socket closed otherwise.
  BOOL ConnectHost(const char* pszHost, int nPort);
  BOOL ConnectAddr(const sockaddr_in& target);

  // The socket became writable: nError is its SO_ERROR. Sends the request.
  void OnConnect(int nError);
  // The socket became readable (or hung up).
  void OnReceive(int nError);

  // Closes the socket and forgets the handshake.
  void Close();
  // Hands the socket over: this object no longer closes it.
  int Detach();

  int GetSocket() const { return m_hSocket; }
  int32_t GetLastProxyError() const { return m_nLastError; }
  // Nonzero while a handshake runs.
  int32_t GetOperation() const { return m_nOperation; }

 protected:
  // The target's IPv4 address; FALSE when the name does not resolve.
  virtual BOOL ResolveHost(const char* pszHost, in_addr* pAddress);
  // The tunnel (or, without a proxy, the connection) is ready.
  virtual void OnProxyConnected() {}
  // After the socket was closed; GetLastProxyError says why.
  virtual void OnProxyFailed(int32_t nOperation) { (void)nOperation; }

 private:
  BOOL ConnectToProxy();
  BOOL StartConnect(const sockaddr_in& address);
  void ResetBuffers();
  void ClearOperation();
  void Expect(size_t nCount);
  BOOL SendWhole(const std::vector<BYTE>& bytes);
  void SendRequest();
  void SendSocks5Request();
  void HandleReply();
  // The HTTP reply so far: -1 refused, 0 incomplete, 1 complete.
  int CheckHttpReply() const;
  void Complete();
  void Fail(int32_t nError);

  int m_hSocket = -1;
  std::string m_strTargetHost;  // the name asked for; empty after ConnectAddr
  std::vector<BYTE> m_reply;
  size_t m_nExpected = 0;
  size_t m_nReceived = 0;
  std::string m_strHttpReply;
  int32_t m_nStep = 0;  // 0 before the request is sent
  int32_t m_nOperation = OPERATION_NONE;
  uint16_t m_nTargetPort = 0;     // network byte order
  uint32_t m_nTargetAddress = 0;  // network byte order; 0 when by name
  int32_t m_nLastError = PROXY_ERROR_NONE;
  int32_t m_nProxyType = PROXY_TYPE_NONE;
  std::string m_strProxyHost;
  int m_nProxyPort = 0;
  std::string m_strUser;
  std::string m_strPassword;
  bool m_bAuthentication = false;
};
