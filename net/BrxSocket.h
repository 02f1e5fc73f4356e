// The socket library's TCP connection. It connects (or takes over a socket a
// proxy connected), sends the greeting, and runs one socket thread that
// polls the socket and a stop eventfd, reassembles what arrives (CBrxPeer)
// and posts pushes and the local "closed" and "error" records to its owner,
// a window or a thread, as WM_SERVER_PACKET. A caller sends a request and,
// when the request wants one, blocks until its response arrives, the
// connection stops or the time-out passes.
//
// Threads: Open, SendAndWait and Close may be called from any thread; one
// request waits at a time (one armed serial). Close stops the socket thread
// and joins it (bounded) before anything it uses is released; the state the
// thread and senders use is shared, never freed under them.
//
// The key is a setting of the caller's; it is copied, never logged.
#pragma once

#include "net/BrxPeer.h"

#include <memory>
#include <mutex>
#include <thread>

class CBrxSocket {
 public:
  CBrxSocket(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags, BOOL bAlwaysCrc,
             int32_t nMaxChunk);
  virtual ~CBrxSocket();
  CBrxSocket(const CBrxSocket&) = delete;
  CBrxSocket& operator=(const CBrxSocket&) = delete;

  // Connects to host:port within the time-out (seconds), sends the greeting
  // unless passive, and starts the socket thread. Passive: the peer greets
  // first, and Open answers whether its greeting came within the wait.
  virtual BOOL Open(const char* pszHost, int nPort, int nConnectTimeout, HWND hOwnerWnd, DWORD dwOwnerThreadId,
                    BOOL bPassive, const void* pGreeting, int32_t nGreeting, DWORD dwGreetingWaitMs);
  // The same on a socket that is already connected; the connection owns it.
  virtual BOOL OpenOnSocket(int hSocket, HWND hOwnerWnd, DWORD dwOwnerThreadId, BOOL bPassive,
                            const void* pGreeting, int32_t nGreeting, DWORD dwGreetingWaitMs);
  // Wakes every waiting sender, ends the socket thread and closes the
  // socket. The connection can be opened again.
  virtual void Close();

  // Sends the request (route.bNeedResponse says whether it waits). TRUE when
  // it went out and, if wanted, its response came: the response record then
  // owns a copy of the data (FreeMessageData). FALSE otherwise, with
  // *pbTimedOut set when the wait ended without a response. Cipher and
  // compression flags 0 mean the connection's own; the CRC is added when
  // asked or when the connection always adds it.
  virtual BOOL SendAndWait(const BRX_ROUTE& route, const BRX_MESSAGE& request, BRX_MESSAGE* pResponse,
                           BOOL* pbTimedOut, DWORD dwTimeoutMs, DWORD dwCipherFlags = 0, DWORD dwCompressFlags = 0,
                           BOOL bCrc = FALSE);

  // Also for the connection that runs: later messages both ways use it.
  BOOL SetCodec(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags);
  // -1 when there is none; 0 is a valid socket.
  int GetSocket();
  int32_t GetConnectionId() const { return m_nConnectionId.load(); }
  int32_t SetConnectionId(int32_t nId) { return m_nConnectionId.exchange(nId); }
  BOOL IsConnected();

 private:
  struct CONNECTION;

  BOOL Start(int hSocket, const char* pszHost, int nPort, int nConnectTimeout, BOOL bConnected, HWND hOwnerWnd,
             DWORD dwOwnerThreadId, BOOL bPassive, const void* pGreeting, int32_t nGreeting,
             DWORD dwGreetingWaitMs);
  std::shared_ptr<CONNECTION> Current();
  static void SocketThreadMain(std::shared_ptr<CONNECTION> pConnection);
  static size_t SendAll(CONNECTION& connection, const BYTE* pData, size_t nCount);
  static void PostLocal(const CONNECTION& connection, int32_t nId);
  static void Post(const CONNECTION& connection, std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage);

  const BOOL m_bAlwaysCrc;
  const int32_t m_nMaxChunk;

  std::atomic<int32_t> m_nConnectionId{0};
  std::mutex m_lock;  // the codec settings, m_pConnection and m_thread
  BYTE m_key[32] = {};
  int m_nKeyBits = 0;  // 0: no key
  DWORD m_dwCipherFlags = 0;
  DWORD m_dwCompressFlags = 0;
  std::shared_ptr<CONNECTION> m_pConnection;
  std::thread m_thread;
};
