// An in-process proxy on loopback for the proxy client's tests: it accepts
// one connection and plays a script, each step reading a given number of
// bytes (or an HTTP header up to its blank line) and then writing a reply,
// whole or one byte at a time. After the script it keeps the connection
// open and silent until the client closes it, or closes it itself. It
// records every byte it read.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FAKE_STEP {
  static constexpr size_t HTTP_HEADER = static_cast<size_t>(-1);
  size_t nRead;       // bytes to read first, or HTTP_HEADER
  std::string reply;  // then written
};

// A loopback listener on a free port.
inline int ListenOnLoopback(uint16_t* pPort) {
  const int hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nSize = sizeof address;
  if (hListen < 0 || bind(hListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(hListen, 4) != 0 || getsockname(hListen, reinterpret_cast<sockaddr*>(&address), &nSize) != 0) {
    if (hListen >= 0) close(hListen);
    return -1;
  }
  *pPort = ntohs(address.sin_port);
  return hListen;
}

class CFakeProxy {
 public:
  enum EEnd { STAY_OPEN, CLOSE };

  explicit CFakeProxy(std::vector<FAKE_STEP> steps, bool bBytewise = false, EEnd nEnd = STAY_OPEN)
      : m_steps(std::move(steps)), m_bBytewise(bBytewise), m_nEnd(nEnd) {
    m_hListen = ListenOnLoopback(&m_nPort);
    m_thread = std::thread([this] { Run(); });
  }
  ~CFakeProxy() {
    m_bStop = true;
    m_thread.join();
    if (m_hListen >= 0) close(m_hListen);
  }
  CFakeProxy(const CFakeProxy&) = delete;
  CFakeProxy& operator=(const CFakeProxy&) = delete;

  uint16_t Port() const { return m_nPort; }

  std::string Received() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
  }
  bool WaitReceived(size_t nCount, int nWaitMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_wake.wait_for(lock, std::chrono::milliseconds(nWaitMs), [&] { return m_received.size() >= nCount; });
  }

 private:
  static constexpr int WAIT_MS = 10000;  // the longest the fake waits for anything

  // Waits for hSocket to be ready for events, in short slices so the
  // destructor is never kept waiting long.
  bool WaitFor(int hSocket, short nEvents) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!m_bStop && std::chrono::steady_clock::now() < deadline) {
      pollfd wait{hSocket, nEvents, 0};
      if (poll(&wait, 1, 20) > 0) return true;
    }
    return false;
  }

  bool ReadOne(int hPeer) {
    char c;
    if (!WaitFor(hPeer, POLLIN) || recv(hPeer, &c, 1, 0) != 1) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_received += c;
    m_wake.notify_all();
    return true;
  }

  void Run() {
    if (m_hListen < 0 || !WaitFor(m_hListen, POLLIN)) return;
    const int hPeer = accept(m_hListen, nullptr, nullptr);
    if (hPeer < 0) return;
    const int nNoDelay = 1;
    setsockopt(hPeer, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof nNoDelay);
    size_t nStepStart = 0;
    bool bOk = true;
    for (const FAKE_STEP& step : m_steps) {
      for (;;) {
        const std::string got = Received();
        const size_t nStep = got.size() - nStepStart;
        if (step.nRead == FAKE_STEP::HTTP_HEADER ? got.find("\r\n\r\n", nStepStart) != std::string::npos
                                                 : nStep >= step.nRead)
          break;
        if (!(bOk = ReadOne(hPeer))) break;
      }
      if (!bOk) break;
      nStepStart = Received().size();
      if (m_bBytewise) {
        // Paced so that each byte reaches the client in a read of its own.
        for (const char c : step.reply) {
          send(hPeer, &c, 1, MSG_NOSIGNAL);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      } else if (!step.reply.empty()) {
        send(hPeer, step.reply.data(), step.reply.size(), MSG_NOSIGNAL);
      }
    }
    while (bOk && m_nEnd == STAY_OPEN && ReadOne(hPeer)) {
    }
    close(hPeer);
  }

  const std::vector<FAKE_STEP> m_steps;
  const bool m_bBytewise;
  const EEnd m_nEnd;
  int m_hListen = -1;
  uint16_t m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::string m_received;
  std::thread m_thread;
};
