// The stand-in game server's core: it listens on a loopback port, takes
// any number of client connections, reads each one's greeting (which may
// share a read with the first request; it never sends one), checks,
// reassembles and decodes the requests with its own key, records every
// (id, bytes) it received, answers the requests that want a response with
// kind-2 fragments carrying the request's message serial, and sends pushes
// with its own serials.
//
// Answers come from a table that tests script per request id: the answer
// code and bytes, a delay, silence, and the faults a real server or network
// may produce; handlers compute answers from the request (the game's default
// answers, StandinGameAnswers.h). Ids without either are answered with code
// 0 and no bytes.
//
// Threads: one accept thread and one thread per connection; every public
// function may be called from any thread.
#pragma once

#include "net/BrxBuffer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum class EStandinFault {
  NONE,
  SILENT,             // no answer at all
  WRONG_SERIAL,       // the answer carries the request's serial + 1
  SPLIT_WRITES,       // every few bytes in a write of their own
  REPEAT_FRAGMENTS,   // every fragment sent twice
  BAD_CRC,            // the first fragment's CRC is off by one bit
  ZERO_LENGTH,        // a length word of 0 instead of the answer
  HUGE_LENGTH,        // a length word of 0x7fffffff instead of the answer
  UNKNOWN_KIND,       // fragments of kind 3
  INTERLEAVED_PUSH,   // a push between the answer's fragments
  COMPRESSED,         // the body goes through the compression stage too
  BAD_STAGE_HEADER,   // the cipher stage's length disagrees with its text
  SHORT_REPLY,        // the plain message claims more data than it holds
  CLOSE,              // the connection is closed instead
};

struct STANDIN_ANSWER {
  int32_t nCode = 0;
  std::vector<uint8_t> data;
  uint32_t dwDelayMs = 0;
  EStandinFault nFault = EStandinFault::NONE;
  int32_t nMaxChunk = 4000;  // smaller values split the answer into more fragments
};

// Computes a request's answer from its bytes (and may Push). It runs on the
// connection's thread, for requests that want no answer too (their answer is
// dropped); a scripted answer (SetAnswer) of the same id takes precedence.
using StandinHandler = std::function<STANDIN_ANSWER(const std::vector<uint8_t>& request)>;

struct STANDIN_RECEIVED {
  int32_t nId;
  std::vector<uint8_t> data;
};

class CStandinServer {
 public:
  CStandinServer() = default;
  ~CStandinServer();
  CStandinServer(const CStandinServer&) = delete;
  CStandinServer& operator=(const CStandinServer&) = delete;

  // Listens on 127.0.0.1 (port 0: a free one). The key is the server's own
  // setting: requests are decoded with it and answers enciphered with it.
  bool Start(const uint8_t* pKey, int nKeyBits, uint16_t nPort = 0);
  void Stop();
  uint16_t GetPort() const { return m_nPort; }

  void SetAnswer(int32_t nRequestId, const STANDIN_ANSWER& answer);
  void SetHandler(int32_t nRequestId, StandinHandler handler);
  // Sends a push (kind 1, no response wanted) to every connection; the fault
  // applies as to an answer (SPLIT_WRITES, BAD_CRC, ...). The count reached.
  int Push(int32_t nId, const std::vector<uint8_t>& data, EStandinFault nFault = EStandinFault::NONE);

  std::vector<STANDIN_RECEIVED> Received();
  // Waits until at least that many requests came; false on the time-out.
  bool WaitReceived(size_t nCount, uint32_t dwTimeoutMs);
  bool WaitConnections(size_t nCount, uint32_t dwTimeoutMs);
  // Reads in which the server refused a packet (a bad CRC or framing);
  // bodies that do not decode are dropped without counting.
  int RejectedReads() const { return m_nRejectedReads.load(); }

 private:
  struct CLIENT;

  void AcceptLoop();
  void Serve(std::shared_ptr<CLIENT> pClient);
  // Answers a request that wants one; runs the handler of one that does not.
  void Answer(CLIENT& client, int32_t nSerial, int32_t nRequestId, const std::vector<uint8_t>& request,
              bool bNeedResponse);
  // Builds the packets of one message with the fault applied and sends them.
  void SendMessage(CLIENT& client, int32_t nKind, int32_t nSerial, int32_t nCode, const std::vector<uint8_t>& data,
                   EStandinFault nFault, int32_t nMaxChunk);
  void AppendPackets(CBrxBuffer& out, CLIENT& client, int32_t nKind, int32_t nSerial, int32_t nCode,
                     const std::vector<uint8_t>& data, EStandinFault nFault, int32_t nMaxChunk);

  uint8_t m_key[32] = {};
  int m_nKeyBits = 0;
  int m_hListen = -1;
  int m_hStop = -1;
  uint16_t m_nPort = 0;
  std::thread m_acceptThread;

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::map<int32_t, STANDIN_ANSWER> m_answers;
  std::map<int32_t, StandinHandler> m_handlers;
  std::vector<STANDIN_RECEIVED> m_received;
  std::vector<std::shared_ptr<CLIENT>> m_clients;
  std::vector<std::thread> m_clientThreads;
  std::atomic<int> m_nRejectedReads{0};
};
