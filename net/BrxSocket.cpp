/*
 * Runs one TCP connection at a time, reading it on a thread of its own and sending from the
 * callers' threads. Start connects, builds a CBrxPeer and starts SocketThreadMain, which feeds
 * what it reads to the peer; complete pushes go through Post to the owner's window or thread.
 * SendAndWait encodes a request, arms the peer, sends and waits for the peer to hand over the
 * response. The CONNECTION is reference counted, so Close can let go of it while a sender or the
 * socket thread still uses it.
 */
#include "net/BrxSocket.h"

#include "platform/Message.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <string>

namespace {

// How long a send waits for room in a full socket.
constexpr int SEND_WAIT_MS = 1000;
// How long Close waits for the socket thread, which wakes at once on stop.
constexpr int THREAD_STOP_WAIT_MS = 2000;
constexpr size_t READ_CHUNK = 16384;

// Counts across all CBrxSocket objects of the process. Ids start at 1, which leaves 0 for no
// connection.
std::atomic<int32_t> g_nLastConnectionId{0};

// IPv4 only, as the server is reached; an empty host is the any-address.
bool ResolveAddress(const char* pszHost, int nPort, sockaddr_in* pAddress) {
  *pAddress = sockaddr_in{};
  pAddress->sin_family = AF_INET;
  pAddress->sin_port = htons(static_cast<uint16_t>(nPort));
  if (pszHost == nullptr || *pszHost == '\0') {
    pAddress->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  // A numeric address is taken as it is, which spares the name lookup.
  if (inet_pton(AF_INET, pszHost, &pAddress->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* pFound = nullptr;
  if (getaddrinfo(pszHost, nullptr, &hints, &pFound) != 0 || pFound == nullptr) return false;
  // Only the address is taken from the first result; the port is already set, as getaddrinfo was
  // given no service.
  pAddress->sin_addr = reinterpret_cast<const sockaddr_in*>(pFound->ai_addr)->sin_addr;
  freeaddrinfo(pFound);
  return true;
}

// A non-blocking connect that waits up to the time-out for the socket to
// become writable, then asks it whether the connection was made.
bool ConnectSocket(int hSocket, const char* pszHost, int nPort, int nTimeoutSeconds) {
  sockaddr_in address;
  if (!ResolveAddress(pszHost, nPort, &address)) return false;
  if (connect(hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // EINPROGRESS means the attempt goes on in the background; any other error is final.
  if (errno != EINPROGRESS) return false;
  pollfd wait{hSocket, POLLOUT, 0};
  // A time-out of 5 seconds becomes 5000 for poll; 0 or less looks once without waiting.
  const int nTimeoutMs = nTimeoutSeconds > 0 ? nTimeoutSeconds * 1000 : 0;
  int nReady;
  do {
    nReady = poll(&wait, 1, nTimeoutMs);
  } while (nReady < 0 && errno == EINTR);
  if (nReady <= 0) return false;
  int nError = 0;
  socklen_t nSize = sizeof nError;
  // A socket also turns writable when the attempt failed. SO_ERROR tells the two apart, with 0 for
  // a connection made.
  return getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &nError, &nSize) == 0 && nError == 0;
}

}  // namespace

// Everything that belongs to one connection, held by CBrxSocket, the socket thread and calls in
// progress. The descriptors close when the last of them lets go, so the system cannot give their
// numbers to another file while a thread still polls or sends on them.
struct CBrxSocket::CONNECTION {
  ~CONNECTION() {
    if (hSocket >= 0) close(hSocket);
    if (hStop >= 0) close(hStop);
  }

  int hSocket = -1;
  int hStop = -1;  // an eventfd, readable once the connection stops
  int32_t nConnectionId = 0;
  // Post tries the window first and the thread id only without one; with neither, messages are
  // dropped.
  HWND hOwnerWnd = 0;
  DWORD dwOwnerThreadId = 0;
  std::unique_ptr<CBrxPeer> pPeer;
  std::mutex sendLock;  // the packets of one message leave together

  // Guards bThreadDone, which lets Close wait for the thread with a time limit; std::thread::join
  // has none.
  std::mutex doneLock;
  std::condition_variable doneWake;
  bool bThreadDone = false;
};

// A chunk size of 0 or less, or above BRX_MAX_CHUNK, becomes BRX_MAX_CHUNK.
CBrxSocket::CBrxSocket(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags, BOOL bAlwaysCrc,
                       int32_t nMaxChunk)
    : m_bAlwaysCrc(bAlwaysCrc),
      m_nMaxChunk(nMaxChunk > 0 && nMaxChunk <= BRX_MAX_CHUNK ? nMaxChunk : BRX_MAX_CHUNK) {
  SetCodec(pKey, nKeyBits, dwCipherFlags, dwCompressFlags);
}

CBrxSocket::~CBrxSocket() { Close(); }

BOOL CBrxSocket::SetCodec(const BYTE* pKey, int nKeyBits, DWORD dwCipherFlags, DWORD dwCompressFlags) {
  const size_t nKeyBytes = nKeyBits > 0 ? static_cast<size_t>(nKeyBits + 7) / 8 : 0;
  const bool bHasKey = pKey != nullptr && nKeyBytes > 0 && nKeyBytes <= sizeof m_key;
  std::lock_guard<std::mutex> guard(m_lock);
  std::memset(m_key, 0, sizeof m_key);
  if (bHasKey) std::memcpy(m_key, pKey, nKeyBytes);
  m_nKeyBits = bHasKey ? nKeyBits : 0;
  m_dwCipherFlags = dwCipherFlags;
  m_dwCompressFlags = dwCompressFlags;
  // A running connection decodes with the new key from its next message on; senders pick up the
  // new values at their next call.
  if (m_pConnection) m_pConnection->pPeer->SetKey(bHasKey ? m_key : nullptr, m_nKeyBits);
  return TRUE;
}

// The returned reference keeps the connection and its descriptors alive after the lock is
// released, even when Close runs meanwhile.
std::shared_ptr<CBrxSocket::CONNECTION> CBrxSocket::Current() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pConnection;
}

// The number alone keeps nothing open, so it is good only as long as the connection lasts.
int CBrxSocket::GetSocket() {
  const auto pConnection = Current();
  return pConnection ? pConnection->hSocket : -1;
}

BOOL CBrxSocket::IsConnected() {
  const auto pConnection = Current();  // keeps the socket open while asked
  if (!pConnection) return FALSE;
  sockaddr_in address;
  socklen_t nSize = sizeof address;
  // getpeername succeeds only on a connected socket. It sends nothing, so a peer that vanished
  // silently goes unnoticed.
  return getpeername(pConnection->hSocket, reinterpret_cast<sockaddr*>(&address), &nSize) == 0 ? TRUE : FALSE;
}

BOOL CBrxSocket::Open(const char* pszHost, int nPort, int nConnectTimeout, HWND hOwnerWnd, DWORD dwOwnerThreadId,
                      BOOL bPassive, const void* pGreeting, int32_t nGreeting, DWORD dwGreetingWaitMs) {
  const int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (hSocket < 0) return FALSE;
  return Start(hSocket, pszHost, nPort, nConnectTimeout, FALSE, hOwnerWnd, dwOwnerThreadId, bPassive, pGreeting,
               nGreeting, dwGreetingWaitMs);
}

BOOL CBrxSocket::OpenOnSocket(int hSocket, HWND hOwnerWnd, DWORD dwOwnerThreadId, BOOL bPassive,
                              const void* pGreeting, int32_t nGreeting, DWORD dwGreetingWaitMs) {
  if (hSocket < 0) return FALSE;
  return Start(hSocket, nullptr, 0, 0, TRUE, hOwnerWnd, dwOwnerThreadId, bPassive, pGreeting, nGreeting,
               dwGreetingWaitMs);
}

// Takes over hSocket even when it fails: once the number is in pConnection, an early return before
// the thread starts drops the last reference, and the destructor closes the socket.
BOOL CBrxSocket::Start(int hSocket, const char* pszHost, int nPort, int nConnectTimeout, BOOL bConnected,
                       HWND hOwnerWnd, DWORD dwOwnerThreadId, BOOL bPassive, const void* pGreeting,
                       int32_t nGreeting, DWORD dwGreetingWaitMs) {
  // The former connection has to end first, as there is room for one connection and one thread.
  Close();
  auto pConnection = std::make_shared<CONNECTION>();
  pConnection->hSocket = hSocket;
  pConnection->hStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  pConnection->hOwnerWnd = hOwnerWnd;
  pConnection->dwOwnerThreadId = dwOwnerThreadId;
  pConnection->nConnectionId = ++g_nLastConnectionId;
  const int nFlags = fcntl(hSocket, F_GETFL);
  if (pConnection->hStop < 0 || nFlags < 0 || fcntl(hSocket, F_SETFL, nFlags | O_NONBLOCK) != 0) return FALSE;
  if (!bConnected && !ConnectSocket(hSocket, pszHost, nPort, nConnectTimeout)) return FALSE;
  // Turns off Nagle's algorithm, so a small request leaves without waiting for earlier data to be
  // acknowledged. The result is ignored because the connection works without it.
  const int nNoDelay = 1;
  setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof nNoDelay);

  CBrxPeer::SETTINGS settings;
  settings.nMaxChunk = m_nMaxChunk;
  settings.hSocket = static_cast<uint32_t>(hSocket);
  settings.nConnectionId = pConnection->nConnectionId;
  settings.bGreetingFirst = bPassive != FALSE;
  // The callback holds a plain pointer because the connection owns the peer: a shared_ptr in there
  // would form a cycle and never free either. The pointer stays valid, as the peer is destroyed
  // with the connection.
  CONNECTION* pRaw = pConnection.get();
  pConnection->pPeer = std::make_unique<CBrxPeer>(
      settings, [pRaw](std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage) {
        Post(*pRaw, std::move(pRoute), std::move(pMessage));
      });

  // Sent before m_pConnection is set, so no request from another thread can get ahead of the
  // greeting.
  if (!bPassive && pGreeting && nGreeting > 0) {
    CBrxBuffer packet;
    AppendRawPacket(packet, pGreeting, nGreeting);
    if (SendAll(*pConnection, packet.GetData(), packet.GetSize()) != packet.GetSize()) return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The key is read and the connection published under one lock. A concurrent SetCodec either
    // comes first, and its key is read here, or comes later and finds the connection to update.
    pConnection->pPeer->SetKey(m_nKeyBits ? m_key : nullptr, m_nKeyBits);
    // std::thread throws when the system cannot start one. m_pConnection is not set at that point,
    // so the object stays closed.
    try {
      m_thread = std::thread(SocketThreadMain, pConnection);
    } catch (...) {
      return FALSE;
    }
    m_pConnection = pConnection;
    m_nConnectionId = pConnection->nConnectionId;
  }
  // The socket thread is what reads the greeting, so the wait has to follow its start, and it runs
  // without m_lock.
  if (bPassive && !pConnection->pPeer->WaitGreeting(dwGreetingWaitMs)) {
    Close();
    return FALSE;
  }
  return TRUE;
}

void CBrxSocket::Close() {
  std::shared_ptr<CONNECTION> pConnection;
  std::thread thread;
  {
    // Connection and thread are moved out together, so two concurrent calls cannot join the same
    // thread, and other methods are not blocked during the wait below.
    std::lock_guard<std::mutex> guard(m_lock);
    pConnection = std::move(m_pConnection);
    thread = std::move(m_thread);
    m_nConnectionId = 0;
  }
  if (!pConnection) return;
  const uint64_t nOne = 1;
  // Nobody reads the eventfd back, so it stays readable: the poll of the socket thread and that of
  // a sender stuck in SendAll both return, now and later.
  [[maybe_unused]] const ssize_t nWritten = write(pConnection->hStop, &nOne, sizeof nOne);
  // The eventfd reaches threads in poll; those in WaitResponse or WaitGreeting sleep on the peer's
  // condition and need this call.
  pConnection->pPeer->Stop();
  if (!thread.joinable()) return;
  std::unique_lock<std::mutex> lock(pConnection->doneLock);
  const bool bDone = pConnection->doneWake.wait_for(lock, std::chrono::milliseconds(THREAD_STOP_WAIT_MS),
                                                    [&] { return pConnection->bThreadDone; });
  lock.unlock();
  // A thread that has not ended keeps the connection alive through its own
  // reference; it ends at its next wake.
  if (bDone) {
    thread.join();
  } else {
    thread.detach();
  }
}

// The parameter is the thread's own reference, which keeps the connection valid until the function
// returns, even after Close has detached the thread.
void CBrxSocket::SocketThreadMain(std::shared_ptr<CONNECTION> pConnection) {
  CONNECTION& connection = *pConnection;
  pollfd fds[2] = {{connection.hSocket, POLLIN, 0}, {connection.hStop, POLLIN, 0}};
  BYTE chunk[READ_CHUNK];
  for (;;) {
    const int nReady = poll(fds, 2, -1);
    if (nReady < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Looked at before the socket, so data that is still unread when the connection stops is left
    // there.
    if (fds[1].revents) break;
    if (fds[0].revents == 0) continue;
    bool bRejected = false;
    bool bClosed = false;
    bool bError = false;
    // Reads until the socket is empty, closed or broken. The outcomes are only noted here, so the
    // owner gets one error for the round however many reads were rejected.
    for (;;) {
      const ssize_t nRead = recv(connection.hSocket, chunk, sizeof chunk, MSG_DONTWAIT);
      if (nRead > 0) {
        if (!connection.pPeer->OnReceive(chunk, static_cast<size_t>(nRead))) bRejected = true;
        continue;
      }
      if (nRead == 0) {
        bClosed = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        bError = true;
      }
      break;
    }
    // When the peer sends a bad packet and then closes, the owner hears of the error first and of
    // the close second.
    if (bRejected || bError) PostLocal(connection, BRX_LOCAL_ERROR);
    if (bClosed) PostLocal(connection, BRX_LOCAL_CLOSED);
    if (bClosed || bError) {
      // Nothing more can come: waiting senders give up now, and the socket
      // is no longer polled.
      connection.pPeer->Stop();
      // poll skips negative descriptors. A closed socket would stay readable and make this loop
      // spin; now the thread sleeps until hStop is signalled.
      fds[0].fd = -1;
    }
  }
  std::lock_guard<std::mutex> guard(connection.doneLock);
  connection.bThreadDone = true;
  connection.doneWake.notify_all();
}

// Answers how many bytes the system took. Fewer than nCount means an error, a stop or a full
// socket that made no room in time, so callers compare the two.
size_t CBrxSocket::SendAll(CONNECTION& connection, const BYTE* pData, size_t nCount) {
  size_t nSent = 0;
  while (nSent < nCount) {
    // MSG_NOSIGNAL makes a broken connection come back as an error; without it SIGPIPE would by
    // default end the process.
    const ssize_t n = send(connection.hSocket, pData + nSent, nCount - nSent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      nSent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    pollfd fds[2] = {{connection.hSocket, POLLOUT, 0}, {connection.hStop, POLLIN, 0}};
    int nReady;
    do {
      // The time limit applies to each wait for room and not to the whole message, so a slow peer
      // that keeps reading does not fail a long send.
      nReady = poll(fds, 2, SEND_WAIT_MS);
    } while (nReady < 0 && errno == EINTR);
    if (nReady <= 0 || fds[1].revents || !(fds[0].revents & POLLOUT)) break;
  }
  return nSent;
}

BOOL CBrxSocket::SendAndWait(const BRX_ROUTE& route, const BRX_MESSAGE& request, BRX_MESSAGE* pResponse,
                             BOOL* pbTimedOut, DWORD dwTimeoutMs, DWORD dwCipherFlags, DWORD dwCompressFlags,
                             BOOL bCrc) {
  if (pbTimedOut) *pbTimedOut = FALSE;
  std::shared_ptr<CONNECTION> pConnection;
  // A copy of the key lets the encoding below run without m_lock while SetCodec may change m_key.
  // codec.pKey points into it, so it has to outlive EncodeMessage.
  BYTE key[sizeof m_key];
  BRX_CODEC_SETTINGS codec;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pConnection = m_pConnection;
    std::memcpy(key, m_key, sizeof key);
    codec.pKey = m_nKeyBits ? key : nullptr;
    codec.nKeyBits = m_nKeyBits;
    // Flags of 0 in the call mean the values given to SetCodec, so a call cannot switch a stage
    // off this way.
    codec.dwCipherFlags = dwCipherFlags ? dwCipherFlags : m_dwCipherFlags;
    codec.dwCompressFlags = dwCompressFlags ? dwCompressFlags : m_dwCompressFlags;
  }
  if (!pConnection || pConnection->pPeer->IsStopped()) return FALSE;
  CBrxPeer& peer = *pConnection->pPeer;
  const BOOL bNeedResponse = route.bNeedResponse ? TRUE : FALSE;
  if (bNeedResponse && pResponse == nullptr) return FALSE;

  CBrxBuffer body;
  // Encoded before sendLock is taken, so a large message does not hold up other senders while it
  // is compressed and enciphered.
  if (!EncodeMessage(request, codec, body)) return FALSE;

  int32_t nSerial;
  {
    // Serial, arming and sending share one lock, so serials go out in rising order. It is released
    // before the wait, so requests that need a response must not overlap: arming a second serial
    // replaces the first.
    std::lock_guard<std::mutex> guard(pConnection->sendLock);
    nSerial = peer.NextMessageSerial();
    // Armed before the first fragment leaves, so no answer can be missed.
    if (bNeedResponse) peer.ArmResponse(nSerial);
    CBrxBuffer packets;
    if (!AppendMessagePackets(packets, body.GetData(), body.GetSize(), m_nMaxChunk, BRX_KIND_MESSAGE, nSerial,
                              bNeedResponse, peer.FragmentSerial(), bCrc || m_bAlwaysCrc))
      return FALSE;
    const size_t nSent = SendAll(*pConnection, packets.GetData(), packets.GetSize());
    if (nSent != packets.GetSize()) {
      // No one will wait for this serial, so the peer is disarmed before the failure is reported.
      if (bNeedResponse) peer.ArmResponse(0);
      // Part of a packet went out: the stream is out of frame.
      if (nSent > 0) PostLocal(*pConnection, BRX_LOCAL_ERROR);
      return FALSE;
    }
  }
  if (!bNeedResponse) return TRUE;
  if (peer.WaitResponse(nSerial, dwTimeoutMs, pResponse)) return TRUE;
  // Set when the wait ended without a response, be it through the time-out or through Stop.
  // Failures before the wait leave it FALSE.
  if (pbTimedOut) *pbTimedOut = TRUE;
  return FALSE;
}

void CBrxSocket::Post(const CONNECTION& connection, std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage) {
  // With no owner the records are freed here; a failed post frees them too.
  if (connection.hOwnerWnd) {
    platform::PostOwnedMessage(connection.hOwnerWnd, WM_SERVER_PACKET, reinterpret_cast<WPARAM>(pRoute.release()),
                               reinterpret_cast<LPARAM>(pMessage.release()), FreePacketRecords);
  } else if (connection.dwOwnerThreadId) {
    platform::PostOwnedThreadMessage(connection.dwOwnerThreadId, WM_SERVER_PACKET,
                                     reinterpret_cast<WPARAM>(pRoute.release()),
                                     reinterpret_cast<LPARAM>(pMessage.release()), FreePacketRecords);
  }
}

// Builds a pair like those of the peer, with serial 0 and no data, so the receiver handles and
// frees both kinds the same way. The connection id lets the owner tell a message of an earlier
// connection from one of the current.
void CBrxSocket::PostLocal(const CONNECTION& connection, int32_t nId) {
  auto pRoute = std::make_unique<BRX_ROUTE>();
  pRoute->hSocket = static_cast<uint32_t>(connection.hSocket);
  pRoute->nConnectionId = connection.nConnectionId;
  BrxMessagePtr pMessage(new BRX_MESSAGE{});
  pMessage->header.nId = nId;
  Post(connection, std::move(pRoute), std::move(pMessage));
}
