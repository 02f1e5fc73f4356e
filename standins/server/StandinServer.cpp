/*
 * An accept thread gives each connection a shared CLIENT record and a thread running Serve. Serve
 * gathers decoded requests through the peer's callback and passes them to Answer after each read;
 * Answer and Push meet in SendMessage, which builds the packets, applies the fault and writes them
 * out. m_lock guards the tables, the received requests and the lists of clients and threads, and
 * is released before a handler runs or anything is sent. The event m_hStop is written by Stop but
 * never read, so it stays readable and wakes every thread that polls it.
 */
#include "standins/server/StandinServer.h"

#include "net/BrxPacketCodec.h"
#include "net/BrxPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Less than the 4-byte length word, so a split write breaks up even that word.
constexpr size_t SPLIT_WRITE = 3;

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a vanished client into an
// error return instead of a SIGPIPE that would end the process; the rest of the bytes is then
// dropped without a report.
void SendBytes(int hSocket, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t nSent = send(hSocket, p, n, MSG_NOSIGNAL);
    if (nSent < 0 && errno == EINTR) continue;
    if (nSent <= 0) return;
    p += nSent;
    n -= static_cast<size_t>(nSent);
  }
}

void PutWord(uint8_t* p, int32_t n) { std::memcpy(p, &n, 4); }

}  // namespace

// Shared by m_clients, the connection's thread and any Push under way. The socket closes with the
// last owner, so its number cannot be reused for another connection while a push still writes to
// it.
struct CStandinServer::CLIENT {
  ~CLIENT() {
    if (hSocket >= 0) close(hSocket);
  }
  int hSocket = -1;
  std::mutex sendLock;
  std::atomic<int32_t> nMessageSerial{0};
  std::atomic<int32_t> nFragmentSerial{0};
  std::atomic<bool> bClosed{false};
};

CStandinServer::~CStandinServer() { Stop(); }

bool CStandinServer::Start(const uint8_t* pKey, int nKeyBits, uint16_t nPort) {
  Stop();
  // Rounds bits up to whole bytes: 128 bits give 16. More than 256 bits would overrun m_key and
  // are refused.
  const size_t nKeyBytes = nKeyBits > 0 ? static_cast<size_t>(nKeyBits + 7) / 8 : 0;
  if (pKey == nullptr || nKeyBytes == 0 || nKeyBytes > sizeof m_key) return false;
  std::memcpy(m_key, pKey, nKeyBytes);
  m_nKeyBits = nKeyBits;

  m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  m_hStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int nReuse = 1;
  setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof nReuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(nPort);
  socklen_t nSize = sizeof address;
  // Earlier failures are gathered here too, so one Stop closes whatever was opened. getsockname
  // reads back the port the system chose when nPort is 0.
  if (m_hListen < 0 || m_hStop < 0 || bind(m_hListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_hListen, 16) != 0 || getsockname(m_hListen, reinterpret_cast<sockaddr*>(&address), &nSize) != 0) {
    Stop();
    return false;
  }
  m_nPort = ntohs(address.sin_port);
  m_acceptThread = std::thread(&CStandinServer::AcceptLoop, this);
  return true;
}

// The order matters: once the accept thread is joined, no new client thread can appear, so the
// swap catches them all. They are joined without m_lock, because a connection thread takes that
// lock to record or answer a request and would otherwise never finish. The descriptors close last,
// when no thread polls them any more. A second call finds nothing left to do.
void CStandinServer::Stop() {
  if (m_hStop >= 0) {
    const uint64_t nOne = 1;
    [[maybe_unused]] const ssize_t n = write(m_hStop, &nOne, sizeof nOne);
  }
  if (m_acceptThread.joinable()) m_acceptThread.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    threads.swap(m_clientThreads);
  }
  for (std::thread& thread : threads) thread.join();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_clients.clear();
  }
  if (m_hListen >= 0) close(m_hListen);
  if (m_hStop >= 0) close(m_hStop);
  m_hListen = -1;
  m_hStop = -1;
  m_nPort = 0;
}

void CStandinServer::SetAnswer(int32_t nRequestId, const STANDIN_ANSWER& answer) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_answers[nRequestId] = answer;
}

void CStandinServer::SetHandler(int32_t nRequestId, StandinHandler handler) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_handlers[nRequestId] = std::move(handler);
}

std::vector<STANDIN_RECEIVED> CStandinServer::Received() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_received;
}

// The predicate is tested before waiting, so requests that came earlier count. The list is never
// cleared, so nCount is a total, not a number of new requests.
bool CStandinServer::WaitReceived(size_t nCount, uint32_t dwTimeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_wake.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs), [&] { return m_received.size() >= nCount; });
}

// A client stays in m_clients after it disconnects, until Stop, so this counts connections
// accepted since the start, not those still open.
bool CStandinServer::WaitConnections(size_t nCount, uint32_t dwTimeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_wake.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs), [&] { return m_clients.size() >= nCount; });
}

void CStandinServer::AcceptLoop() {
  pollfd fds[2] = {{m_hListen, POLLIN, 0}, {m_hStop, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int hSocket = accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (hSocket < 0) continue;
    const int nNoDelay = 1;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof nNoDelay);
    auto pClient = std::make_shared<CLIENT>();
    pClient->hSocket = hSocket;
    std::lock_guard<std::mutex> guard(m_lock);
    m_clients.push_back(pClient);
    m_clientThreads.emplace_back(&CStandinServer::Serve, this, pClient);
    m_wake.notify_all();
  }
}

void CStandinServer::Serve(std::shared_ptr<CLIENT> pClient) {
  struct REQUEST {
    int32_t nSerial;
    bool bNeedResponse;
    int32_t nId;
    std::vector<uint8_t> data;
  };
  std::vector<REQUEST> requests;
  CBrxPeer::SETTINGS settings;
  settings.pKey = m_key;
  settings.nKeyBits = m_nKeyBits;
  settings.hSocket = static_cast<uint32_t>(pClient->hSocket);
  settings.bGreetingFirst = true;
  CBrxPeer peer(settings, [&](std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage) {
    STANDIN_RECEIVED received{pMessage->header.nId, {}};
    if (pMessage->nDataLength > 0) received.data.assign(pMessage->pData, pMessage->pData + pMessage->nDataLength);
    // Only queued here; the loop below answers after OnReceive has returned, so no handler, delay
    // or send runs inside the peer's callback.
    requests.push_back({pRoute->nMessageSerial, pRoute->bNeedResponse != 0, pMessage->header.nId, received.data});
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_received.push_back(std::move(received));
      m_wake.notify_all();
    }
  });

  pollfd fds[2] = {{pClient->hSocket, POLLIN, 0}, {m_hStop, POLLIN, 0}};
  uint8_t chunk[16384];
  while (!pClient->bClosed) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (fds[1].revents) break;
    // Any event leads to recv, not just POLLIN, so a hang-up or socket error also ends the loop
    // through its result.
    if (!fds[0].revents) continue;
    const ssize_t nRead = recv(pClient->hSocket, chunk, sizeof chunk, 0);
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead <= 0) break;
    // A refused read is only counted; the connection goes on, and requests already queued are
    // still answered.
    if (!peer.OnReceive(chunk, static_cast<size_t>(nRead))) ++m_nRejectedReads;
    std::vector<REQUEST> ready;
    ready.swap(requests);
    for (const REQUEST& request : ready)
      if (!pClient->bClosed) Answer(*pClient, request.nSerial, request.nId, request.data, request.bNeedResponse);
  }
  // The flag makes Push skip this client. shutdown tells the other side at once, though the
  // descriptor stays open as long as m_clients holds the record.
  pClient->bClosed = true;
  shutdown(pClient->hSocket, SHUT_RDWR);
}

void CStandinServer::Answer(CLIENT& client, int32_t nSerial, int32_t nRequestId, const std::vector<uint8_t>& request,
                            bool bNeedResponse) {
  STANDIN_ANSWER answer;
  StandinHandler handler;
  bool bScripted = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_answers.find(nRequestId);
    bScripted = it != m_answers.end();
    if (bScripted) answer = it->second;
    const auto handlerIt = m_handlers.find(nRequestId);
    if (!bScripted && handlerIt != m_handlers.end()) handler = handlerIt->second;
  }
  // Runs on a copy and without m_lock, since a handler may call Push, which takes that lock
  // itself.
  if (handler) answer = handler(request);
  if (!bNeedResponse) return;
  if (answer.dwDelayMs) {
    // A real peer's delay: wait on the stop event so Stop stays prompt.
    pollfd stop{m_hStop, POLLIN, 0};
    poll(&stop, 1, static_cast<int>(answer.dwDelayMs));
  }
  if (answer.nFault == EStandinFault::SILENT) return;
  if (answer.nFault == EStandinFault::CLOSE) {
    // Set before the shutdown, so Serve skips the remaining requests of the same read and leaves
    // its loop.
    client.bClosed = true;
    shutdown(client.hSocket, SHUT_RDWR);
    return;
  }
  SendMessage(client, BRX_KIND_RESPONSE, nSerial, answer.nCode, answer.data, answer.nFault, answer.nMaxChunk);
}

// Copies the client list so that a slow connection does not hold m_lock. The count is of
// connections not marked closed when their turn came; a failed send is not noticed.
int CStandinServer::Push(int32_t nId, const std::vector<uint8_t>& data, EStandinFault nFault) {
  std::vector<std::shared_ptr<CLIENT>> clients;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    clients = m_clients;
  }
  int nCount = 0;
  for (const auto& pClient : clients) {
    if (pClient->bClosed) continue;
    SendMessage(*pClient, BRX_KIND_MESSAGE, ++pClient->nMessageSerial, nId, data, nFault, BRX_MAX_CHUNK);
    ++nCount;
  }
  return nCount;
}

void CStandinServer::AppendPackets(CBrxBuffer& out, CLIENT& client, int32_t nKind, int32_t nSerial, int32_t nCode,
                                   const std::vector<uint8_t>& data, EStandinFault nFault, int32_t nMaxChunk) {
  CBrxBuffer body;
  body.Reset();
  BRX_MESSAGE_HEADER header{};
  header.nId = nCode;
  int32_t nDataLength = static_cast<int32_t>(data.size());
  // With 5 bytes of data the message claims 105.
  if (nFault == EStandinFault::SHORT_REPLY) nDataLength += 100;
  body.Append(&header, sizeof header);
  body.Append(&nDataLength, 4);
  body.Append(data.data(), data.size());
  CBrxPacketCodec codec(m_key, m_nKeyBits, BRX_CODEC_AES,
                        nFault == EStandinFault::COMPRESSED ? BRX_CODEC_ZLIB : 0);
  codec.Process(body, BRX_CODEC_ENCODE);
  // Patched after encoding, which would otherwise encipher the change, and before the body is cut
  // into packets.
  if (nFault == EStandinFault::BAD_STAGE_HEADER) PutWord(body.GetAt(16), static_cast<int32_t>(body.GetSize()));
  if (nFault == EStandinFault::WRONG_SERIAL) ++nSerial;
  if (nFault == EStandinFault::UNKNOWN_KIND) nKind = 3;
  AppendMessagePackets(out, body.GetData(), body.GetSize(), nMaxChunk, nKind, nSerial,
                       FALSE, client.nFragmentSerial, TRUE);
}

void CStandinServer::SendMessage(CLIENT& client, int32_t nKind, int32_t nSerial, int32_t nCode,
                                 const std::vector<uint8_t>& data, EStandinFault nFault, int32_t nMaxChunk) {
  CBrxBuffer stream;
  if (nFault == EStandinFault::ZERO_LENGTH || nFault == EStandinFault::HUGE_LENGTH) {
    const int32_t nLength = nFault == EStandinFault::ZERO_LENGTH ? 0 : 0x7fffffff;
    stream.Append(&nLength, 4);
  } else {
    AppendPackets(stream, client, nKind, nSerial, nCode, data, nFault, nMaxChunk);
  }
  // Split the stream into its packets for the faults that work on them.
  std::vector<std::pair<size_t, size_t>> packets;
  for (size_t nOffset = 0; nOffset + 4 <= stream.GetSize();) {
    int32_t nLength;
    std::memcpy(&nLength, stream.GetAt(nOffset), 4);
    const size_t nLeft = stream.GetSize() - nOffset;
    // A packet is its length word plus that many bytes: a length of 100 gives 104. A length of 0,
    // or one beyond the bytes left, takes all the rest, so the bare word of ZERO_LENGTH or
    // HUGE_LENGTH becomes one 4-byte packet and the loop always advances.
    const size_t nPacket = nLength > 0 && static_cast<size_t>(nLength) + 4 <= nLeft ? static_cast<size_t>(nLength) + 4 : nLeft;
    packets.emplace_back(nOffset, nPacket);
    nOffset += nPacket;
  }
  // Flipped in the finished packet, so nothing computes a matching value afterwards.
  if (nFault == EStandinFault::BAD_CRC && !packets.empty()) *stream.GetAt(packets[0].first + 16) ^= 1;

  CBrxBuffer push;
  if (nFault == EStandinFault::INTERLEAVED_PUSH)
    AppendPackets(push, client, BRX_KIND_MESSAGE, ++client.nMessageSerial, nCode + 1, data, EStandinFault::NONE,
                  BRX_MAX_CHUNK);

  // Held over the whole message, so that a Push from another thread cannot slip between its
  // packets.
  std::lock_guard<std::mutex> guard(client.sendLock);
  for (size_t i = 0; i < packets.size(); ++i) {
    const uint8_t* p = stream.GetAt(packets[i].first);
    const size_t n = packets[i].second;
    if (nFault == EStandinFault::SPLIT_WRITES) {
      for (size_t nOffset = 0; nOffset < n; nOffset += SPLIT_WRITE)
        SendBytes(client.hSocket, p + nOffset, n - nOffset < SPLIT_WRITE ? n - nOffset : SPLIT_WRITE);
    } else {
      SendBytes(client.hSocket, p, n);
    }
    if (nFault == EStandinFault::REPEAT_FRAGMENTS) SendBytes(client.hSocket, p, n);
    // Goes out after the first packet, so the answer needs at least two, through a small
    // nMaxChunk, for the push to land inside it.
    if (i == 0 && push.GetSize()) SendBytes(client.hSocket, push.GetData(), push.GetSize());
  }
}
