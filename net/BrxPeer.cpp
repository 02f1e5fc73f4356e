/*
 * Turns the byte stream of a connection into whole messages and hands responses to the thread that
 * waits for them. OnReceive cuts the stream into packets, HandleFragment checks their headers, and
 * HandleMessage or HandleResponse collects the pieces until the last one lets Decode build the
 * message. A push goes to m_pfnDeliver on the receiving thread; a response is parked in m_response
 * under m_lock. A sender must call ArmResponse before it sends and WaitResponse afterwards.
 */
#include "net/BrxPeer.h"

#include "platform/WindowBackend.h"

#include <algorithm>
#include <cstring>

namespace {

// The most a greeting may be; the game connection's is 21 bytes.
constexpr int32_t MAX_GREETING = 4096;

// How often a waiting UI thread shows what other threads drew: one frame.
constexpr auto SERVICE_INTERVAL = std::chrono::milliseconds(16);

// Waits on the condition until bDone or the time-out. The UI thread wakes
// every frame meanwhile to show the windows of other threads (the wait box
// animates while a request waits); input only gets queued for later.
template <class DONE>
void WaitServicingWindows(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, DWORD dwTimeoutMs,
                          DONE bDone) {
  // One fixed deadline covers all the short waits below, so waking every frame does not stretch
  // the time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  if (!platform::IsUiThread() || platform::CurrentWindowBackend() == nullptr) {
    wake.wait_until(lock, deadline, bDone);
    return;
  }
  while (!bDone()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    if (wake.wait_until(lock, std::min(deadline, now + SERVICE_INTERVAL), bDone)) return;
    // The lock is given up while windows are drawn, so the socket thread can store a response
    // meanwhile.
    lock.unlock();
    platform::ServiceWindowBackend();
    lock.lock();
  }
}

}  // namespace

CBrxPeer::CBrxPeer(const SETTINGS& settings, DELIVER pfnDeliver)
    : m_nMaxChunk(settings.nMaxChunk),
      m_hSocket(settings.hSocket),
      m_nConnectionId(settings.nConnectionId),
      m_pfnDeliver(std::move(pfnDeliver)),
      m_bAwaitGreeting(settings.bGreetingFirst) {
  SetKey(settings.pKey, settings.nKeyBits);
}

void CBrxPeer::SetKey(const BYTE* pKey, int nKeyBits) {
  std::lock_guard<std::mutex> guard(m_keyLock);
  // Rounds bits up to whole bytes: 128 gives 16, and 256 gives 32, the most m_key holds. A null or
  // longer key leaves the peer without one.
  const size_t nKeyBytes = nKeyBits > 0 ? static_cast<size_t>(nKeyBits + 7) / 8 : 0;
  m_key.fill(0);
  m_nKeyBits = 0;
  if (pKey && nKeyBytes > 0 && nKeyBytes <= m_key.size()) {
    std::memcpy(m_key.data(), pKey, nKeyBytes);
    m_nKeyBits = nKeyBits;
  }
}

BOOL CBrxPeer::OnReceive(const void* pData, size_t nCount) {
  if (m_bOutOfFrame) return FALSE;
  // Bytes of an unfinished packet stay here between reads, so a packet may be split at any point,
  // even inside its length word.
  m_receive.Append(pData, nCount);
  size_t nOffset = 0;
  BOOL bOk = TRUE;
  while (m_receive.GetSize() - nOffset >= 4) {
    const BYTE* pPacket = m_receive.GetAt(nOffset);
    int32_t nLength;
    std::memcpy(&nLength, pPacket, 4);
    const int32_t nLimit = m_bAwaitGreeting ? MAX_GREETING : m_nMaxChunk + BRX_FRAGMENT_OVERHEAD;
    if (nLength <= 0 || nLength > nLimit) {
      m_bOutOfFrame = true;
      m_receive.Reset();
      return FALSE;
    }
    // The length does not count its own 4 bytes: a length of 100 needs 104 bytes here. With fewer,
    // the loop ends and they wait for the next read.
    if (m_receive.GetSize() - nOffset < static_cast<size_t>(nLength) + 4) break;
    // Moved on before the checks, so a rejected packet is consumed too. Packets behind it stay
    // buffered until the next read.
    nOffset += static_cast<size_t>(nLength) + 4;
    if (m_bAwaitGreeting) {
      // Its content is not looked at.
      m_bAwaitGreeting = false;
      // m_bAwaitGreeting belongs to the receiving thread and needs no lock; m_bGreetingSeen is
      // read by WaitGreeting on another.
      std::lock_guard<std::mutex> guard(m_lock);
      m_bGreetingSeen = true;
      m_wake.notify_all();
      continue;
    }
    if (!CheckPacket(pPacket, nLength, m_nMaxChunk) || !HandleFragment(pPacket, nLength)) {
      bOk = FALSE;
      break;
    }
  }
  m_receive.Consume(nOffset);
  return bOk;
}

BOOL CBrxPeer::HandleFragment(const BYTE* pPacket, int32_t nLength) {
  if (nLength < BRX_FRAGMENT_OVERHEAD) return FALSE;
  BRX_FRAGMENT_HEADER header;
  int32_t nPiece;
  std::memcpy(&header, pPacket + 4, sizeof header);
  std::memcpy(&nPiece, pPacket + 4 + sizeof header, 4);
  if (header.nKind != BRX_KIND_MESSAGE && header.nKind != BRX_KIND_RESPONSE) return FALSE;
  // Ties the inner length to the checked outer one, which also keeps nPiece from being negative.
  if (nPiece != nLength - BRX_FRAGMENT_OVERHEAD) return FALSE;
  if (header.nMessageSerial <= 0 || header.nFragmentIndex <= 0) return FALSE;
  const BYTE* pPiece = pPacket + 4 + BRX_FRAGMENT_OVERHEAD;
  if (header.nKind == BRX_KIND_MESSAGE) return HandleMessage(header, pPiece, nPiece);
  return HandleResponse(header, pPiece, nPiece);
}

bool CBrxPeer::StorePiece(CBrxBuffer& buffer, const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece,
                          int32_t nPiece) {
  // Index 1 discards what an abandoned message left behind. The buffer then holds the 24-byte
  // route once, followed by a 4-byte length and the bytes of each piece.
  if (header.nFragmentIndex == 1) {
    buffer.Reset();
    BRX_ROUTE route{m_hSocket, header.nMessageSerial, header.bNeedResponse, m_nConnectionId, {0, 0}};
    buffer.Append(&route, sizeof route);
  }
  // The length words count towards the limit as well, so many small pieces reach it sooner than a
  // few large ones.
  if (buffer.GetSize() + 4 + static_cast<size_t>(nPiece) > sizeof(BRX_ROUTE) + BRX_MESSAGE_LIMIT) return false;
  buffer.Append(&nPiece, 4);
  buffer.Append(pPiece, static_cast<size_t>(nPiece));
  return true;
}

bool CBrxPeer::Decode(const CBrxBuffer& buffer, std::unique_ptr<BRX_ROUTE>* ppRoute, BrxMessagePtr* ppMessage) {
  // A copy of the key lets decoding run without m_keyLock, and SetKey cannot change it halfway.
  std::array<BYTE, 32> key;
  int nKeyBits;
  {
    std::lock_guard<std::mutex> guard(m_keyLock);
    key = m_key;
    nKeyBits = m_nKeyBits;
  }
  return DecodeMessage(buffer.GetData(), buffer.GetSize(), m_nMaxChunk, nKeyBits ? key.data() : nullptr, nKeyBits,
                       ppRoute, ppMessage);
}

BOOL CBrxPeer::HandleMessage(const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece) {
  // Serial 0 can stand for no partial message because HandleFragment lets only serials above 0
  // through. After serial 7, index 2, only serial 7 with index 3 continues.
  const bool bStarts = m_nPushSerial == 0 && header.nFragmentIndex == 1;
  const bool bContinues = m_nPushSerial != 0 && header.nMessageSerial == m_nPushSerial &&
                          header.nFragmentIndex == m_nPushIndex + 1;
  if (!bStarts && !bContinues) {
    // A fragment out of turn ends the partial message, and is itself lost.
    m_nPushSerial = 0;
    m_nPushIndex = 0;
    return TRUE;
  }
  if (!StorePiece(m_push, header, pPiece, nPiece)) {
    m_nPushSerial = 0;
    m_nPushIndex = 0;
    return FALSE;
  }
  m_nPushSerial = header.nMessageSerial;
  m_nPushIndex = header.nFragmentIndex;
  if (!header.bLastFragment) return TRUE;
  m_nPushSerial = 0;
  m_nPushIndex = 0;
  std::unique_ptr<BRX_ROUTE> pRoute;
  BrxMessagePtr pMessage;
  // A message that does not decode is dropped without an error.
  if (Decode(m_push, &pRoute, &pMessage) && m_pfnDeliver) m_pfnDeliver(std::move(pRoute), std::move(pMessage));
  return TRUE;
}

BOOL CBrxPeer::HandleResponse(const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece) {
  std::lock_guard<std::mutex> guard(m_lock);
  const int32_t nSerial = header.nMessageSerial;
  // A late answer to a request that gave up is ignored; an answer to a
  // request never made is an error.
  if (m_nArmed == 0) return nSerial <= m_nLastArmed ? TRUE : FALSE;
  if (nSerial < m_nArmed) return TRUE;
  // After index 2, a repeated 1 or 2 is ignored and 3 is stored, but 4 leaves a gap and ends the
  // request. Its sender is not woken and runs into its time-out.
  if (nSerial > m_nArmed || header.nFragmentIndex > m_nResponseIndex + 1) {
    m_nArmed = 0;
    return FALSE;
  }
  if (header.nFragmentIndex <= m_nResponseIndex) return TRUE;
  if (!StorePiece(m_responseParts, header, pPiece, nPiece)) {
    m_nArmed = 0;
    return FALSE;
  }
  m_nResponseIndex = header.nFragmentIndex;
  if (!header.bLastFragment) return TRUE;
  std::unique_ptr<BRX_ROUTE> pRoute;
  BrxMessagePtr pMessage;
  // One that does not decode leaves the sender to its time-out.
  if (!Decode(m_responseParts, &pRoute, &pMessage)) return TRUE;
  FreeMessageData(&m_response);
  // The plain copy shares the data pointer, so it is cleared in pMessage, whose deleter would
  // otherwise free what m_response now owns.
  m_response = *pMessage;
  pMessage->pData = nullptr;
  m_nResponseSerial = m_nArmed;
  m_nArmed = 0;
  m_wake.notify_all();
  return TRUE;
}

void CBrxPeer::ArmResponse(int32_t nSerial) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_responseParts.Reset();
  m_nArmed = nSerial;
  m_nResponseIndex = 0;
  // This value never goes down, so after a disarm HandleResponse can still tell a late answer from
  // one to a serial never armed.
  if (nSerial > m_nLastArmed) m_nLastArmed = nSerial;
  FreeMessageData(&m_response);
  m_nResponseSerial = 0;
}

BOOL CBrxPeer::WaitResponse(int32_t nSerial, DWORD dwTimeoutMs, BRX_MESSAGE* pResponse) {
  std::unique_lock<std::mutex> lock(m_lock);
  WaitServicingWindows(m_wake, lock, dwTimeoutMs, [&] { return m_bStopped || m_nResponseSerial == nSerial; });
  // The response is looked at before the stop flag, so one that came in just before Stop still
  // counts. Serial 0 is excluded because it marks an empty m_response.
  if (m_nResponseSerial == nSerial && nSerial != 0) {
    *pResponse = m_response;
    m_response = BRX_MESSAGE{};
    m_nResponseSerial = 0;
    return TRUE;
  }
  // Disarms its own serial only; another sender may have armed a newer one meanwhile.
  if (m_nArmed == nSerial) m_nArmed = 0;
  return FALSE;
}

int32_t CBrxPeer::GetArmedSerial() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_nArmed;
}

BOOL CBrxPeer::WaitGreeting(DWORD dwTimeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  WaitServicingWindows(m_wake, lock, dwTimeoutMs, [&] { return m_bStopped || m_bGreetingSeen; });
  return m_bGreetingSeen ? TRUE : FALSE;
}

void CBrxPeer::Stop() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Nothing sets this back, so a peer serves one connection and later waits return at once.
  m_bStopped = true;
  m_wake.notify_all();
}

bool CBrxPeer::IsStopped() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bStopped;
}
