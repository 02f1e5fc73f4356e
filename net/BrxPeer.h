// One end of a connection as the socket library sees it: the receive loop
// that frames, checks and reassembles the packets of the peer, and the state
// a waiting sender shares with it (the armed serial and the response).
//
// The receive side (OnReceive) belongs to one thread, the connection's
// socket thread. Any thread may take serials, arm a response and wait for it;
// the response state sits under one lock. Requests that wait are sent one at
// a time: there is one armed serial per peer.
//
// Packet rules: the length word is checked as soon as its 4 bytes are in. A
// length of 0 or less, or above what a fragment can be, puts the stream out
// of frame: that read and every later one fail, and nothing more is
// buffered. Other rejected packets are consumed and fail the read; ignored
// fragments are consumed quietly. A complete message of the peer goes to the
// deliver function; a complete response to the waiting sender.
#pragma once

#include "net/BrxWire.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>

class CBrxPeer {
 public:
  using DELIVER = std::function<void(std::unique_ptr<BRX_ROUTE>, BrxMessagePtr)>;

  struct SETTINGS {
    const BYTE* pKey = nullptr;  // copied
    int nKeyBits = 0;
    int32_t nMaxChunk = BRX_MAX_CHUNK;
    uint32_t hSocket = 0;
    int32_t nConnectionId = 0;
    // The first packet of the stream is the peer's raw greeting.
    bool bGreetingFirst = false;
  };

  CBrxPeer(const SETTINGS& settings, DELIVER pfnDeliver);
  ~CBrxPeer() { FreeMessageData(&m_response); }
  CBrxPeer(const CBrxPeer&) = delete;
  CBrxPeer& operator=(const CBrxPeer&) = delete;

  // The receive loop over the bytes of one read. FALSE when a packet was
  // rejected or the stream is out of frame: the owner is told of an error.
  BOOL OnReceive(const void* pData, size_t nCount);

  int32_t NextMessageSerial() { return ++m_nMessageSerial; }
  std::atomic<int32_t>& FragmentSerial() { return m_nFragmentSerial; }
  // A new key for what arrives from now on (null: none); copied.
  void SetKey(const BYTE* pKey, int nKeyBits);
  int32_t MaxChunk() const { return m_nMaxChunk; }

  // Expects the response to this serial; a response stored for an older
  // request is dropped. Serial 0 disarms.
  void ArmResponse(int32_t nSerial);
  // Waits for the response to the armed serial. TRUE with the response moved
  // into the record (the caller frees its data); FALSE on the time-out or
  // Stop, and the serial is disarmed, so a late answer is ignored.
  BOOL WaitResponse(int32_t nSerial, DWORD dwTimeoutMs, BRX_MESSAGE* pResponse);
  int32_t GetArmedSerial();
  // Waits for the peer's greeting (bGreetingFirst); FALSE on time-out or Stop.
  BOOL WaitGreeting(DWORD dwTimeoutMs);

  // The connection stops: waiting senders wake, new ones fail.
  void Stop();
  bool IsStopped();

 private:
  BOOL HandleFragment(const BYTE* pPacket, int32_t nLength);
  BOOL HandleMessage(const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece);
  BOOL HandleResponse(const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece);
  // Appends a piece to an assembly buffer, starting it (with the route) on
  // index 1. FALSE when the message would pass BRX_MESSAGE_LIMIT.
  bool StorePiece(CBrxBuffer& buffer, const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece);
  bool Decode(const CBrxBuffer& buffer, std::unique_ptr<BRX_ROUTE>* ppRoute, BrxMessagePtr* ppMessage);

  std::mutex m_keyLock;  // the key may change while messages arrive
  std::array<BYTE, 32> m_key{};
  int m_nKeyBits = 0;  // 0: no key
  const int32_t m_nMaxChunk;
  const uint32_t m_hSocket;
  const int32_t m_nConnectionId;
  DELIVER m_pfnDeliver;

  std::atomic<int32_t> m_nMessageSerial{0};
  std::atomic<int32_t> m_nFragmentSerial{0};

  // Receive side (socket thread).
  CBrxBuffer m_receive;
  bool m_bOutOfFrame = false;
  bool m_bAwaitGreeting;
  CBrxBuffer m_push;
  int32_t m_nPushSerial = 0;
  int32_t m_nPushIndex = 0;

  // Shared with senders.
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bStopped = false;
  bool m_bGreetingSeen = false;
  int32_t m_nArmed = 0;
  int32_t m_nLastArmed = 0;
  int32_t m_nResponseIndex = 0;
  CBrxBuffer m_responseParts;
  int32_t m_nResponseSerial = 0;  // the serial of the stored response, 0 for none
  BRX_MESSAGE m_response{};
};
