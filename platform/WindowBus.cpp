/*
 * Carries window messages between processes of one user over Unix sockets whose file names are the
 * window handles. A window's life runs BusOpen, BusServe, BusClose, and the singleton CBus keeps
 * the listeners that these calls share with the loop in Run, under m_lock. Senders connect anew
 * for each message: BusPost writes one packet and closes, while BusSend keeps the connection open
 * for the reply. On the receiving side Run accepts, Receive reads the packet, and Dispatch checks
 * it and passes it to the target window's message queue. BusFindWindow turns a class name into a
 * handle through the symbolic links that BusOpen makes.
 */
#include "platform/WindowBus.h"

#include "platform/MessageQueue.h"
#include "platform/Random.h"
#include "platform/WindowTable.h"

#include <dirent.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// 48 header bytes plus 65536 data bytes give 65584, so the largest packet that BusSend builds fits
// the receive buffer exactly.
constexpr size_t MAX_PACKET = sizeof(BUS_FRAME) + BUS_MAX_DATA;
// While a send waits for its answer, the waiting thread looks at its own
// queue this often, so two processes that send to each other at once do not
// hold each other until the time-out.
constexpr int SERVICE_SLICE_MS = 5;

// Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345. Setting the system's date does
// not move this clock, so deadlines computed from it hold.
int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Eight lowercase hex digits with leading zeros, as in 4000002a. The fixed width matters, because
// BusFindWindow tells link names apart by their length.
std::string HandleText(HWND hWnd) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%08x", hWnd);
  return szText;
}

// The class name becomes part of a file name, so a slash or a dot must not get in: the one would
// change the folder, the other is the mark between class and handle. A window whose class fails
// here still gets its socket, but no link to be found by.
bool IsLinkableClass(const char* pszClassName) {
  if (pszClassName == nullptr || pszClassName[0] == '\0' || std::strlen(pszClassName) > 64) return false;
  for (const char* p = pszClassName; *p != '\0'; ++p) {
    const char c = *p;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      return false;
    }
  }
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* pAddress) {
  std::memset(pAddress, 0, sizeof *pAddress);
  pAddress->sun_family = AF_UNIX;
  // The path must leave room for its terminating zero in sun_path. An empty path, which
  // BusSocketPath gives when there is no usable folder, is refused because Linux reads a leading
  // zero byte as an abstract name outside the file system.
  if (path.empty() || path.size() >= sizeof pAddress->sun_path) return false;
  std::memcpy(pAddress->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A connected socket to the window's socket whose owner is this user, or -1.
int ConnectTo(HWND hWnd) {
  sockaddr_un address{};
  if (!IsBusHandle(hWnd) || !MakeAddress(BusSocketPath(hWnd), &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !BusPeerAllowed(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendPacket(int fd, const BUS_FRAME& frame, const void* pData) {
  // Header and data go out in one sendmsg call, so the packet socket delivers them as one record.
  // A 100-byte WM_COPYDATA record travels as 148 bytes.
  iovec parts[2] = {{const_cast<BUS_FRAME*>(&frame), sizeof frame}, {const_cast<void*>(pData), frame.cbData}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = frame.cbData != 0 ? 2 : 1;
  // A peer that has closed its end, such as a sender whose time-out passed before the answer,
  // makes this call fail; without MSG_NOSIGNAL it would raise SIGPIPE, which ends the process by
  // default.
  const ssize_t nSent = sendmsg(fd, &message, MSG_NOSIGNAL);
  return nSent == static_cast<ssize_t>(sizeof frame + frame.cbData);
}

// A WM_COPYDATA record received from another process, alive until its
// handler has answered.
struct COPY_PAYLOAD {
  COPYDATASTRUCT cds{};
  std::vector<BYTE> bytes;
};

class CBus {
 public:
  static CBus& Instance() {
    // Never destroyed: the bus thread runs until the process ends.
    static CBus* s_pBus = new CBus;
    return *s_pBus;
  }

  void Opened(HWND hWnd, int fd, std::string link) {
    std::lock_guard lock(m_lock);
    // The listener starts unserved, and Run skips it until Serve sets the flag. Connections made
    // in between wait in the socket's backlog.
    m_listeners[hWnd] = LISTENER{fd, false, std::move(link)};
  }

  void Serve(HWND hWnd) {
    std::lock_guard lock(m_lock);
    const auto it = m_listeners.find(hWnd);
    if (it == m_listeners.end()) return;
    it->second.bServed = true;
    if (!m_thread.joinable()) {
      m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      m_thread = std::thread([this] { Run(); });
      m_thread.detach();
    }
    Wake();
  }

  void Close(HWND hWnd) {
    std::lock_guard lock(m_lock);
    const auto it = m_listeners.find(hWnd);
    if (it == m_listeners.end()) return;
    // With the name gone, new connects fail at once, even while the listening descriptor is still
    // open.
    unlink(BusSocketPath(hWnd).c_str());
    if (!it->second.link.empty()) unlink(it->second.link.c_str());
    if (it->second.bServed) {
      m_closing.push_back(it->second.fd);  // the bus thread may be polling it
      Wake();
    } else {
      // Run leaves unserved listeners out of its poll list, so this descriptor can be closed
      // directly.
      close(it->second.fd);
    }
    m_listeners.erase(it);
  }

 private:
  struct LISTENER {
    int fd;
    bool bServed;
    std::string link;
  };
  struct CONNECTION {
    int fd;
    HWND hWnd;
  };

  // Adding to the eventfd makes it readable, which ends a waiting poll so that the listener list
  // is built anew. Before the eventfd exists m_wake is -1 and there is nothing to wake.
  void Wake() {
    if (m_wake < 0) return;
    const uint64_t nOne = 1;
    [[maybe_unused]] const ssize_t n = write(m_wake, &nOne, sizeof nOne);
  }

  void Run() {
    std::vector<CONNECTION> connections;
    std::vector<BYTE> packet(MAX_PACKET);
    for (;;) {
      // The poll list has three parts: the wake descriptor at 0, then the served listeners, then
      // the open connections. handles runs parallel to the first two, with 0 as the filler for the
      // wake slot. With 2 listeners and 3 connections nListeners is 3, and the connections sit at
      // 3 to 5.
      std::vector<pollfd> polled{{m_wake, POLLIN, 0}};
      std::vector<HWND> handles{0};
      {
        std::lock_guard lock(m_lock);
        for (const int fd : m_closing) close(fd);
        m_closing.clear();
        for (const auto& [hWnd, listener] : m_listeners) {
          if (!listener.bServed) continue;
          polled.push_back(pollfd{listener.fd, POLLIN, 0});
          handles.push_back(hWnd);
        }
      }
      const size_t nListeners = polled.size();
      for (const CONNECTION& connection : connections) polled.push_back(pollfd{connection.fd, POLLIN, 0});
      if (poll(polled.data(), polled.size(), -1) < 0) continue;

      if ((polled[0].revents & POLLIN) != 0) {
        uint64_t nCount = 0;
        [[maybe_unused]] const ssize_t n = read(m_wake, &nCount, sizeof nCount);
      }
      // Existing connections are handled before new ones are accepted. Accepting first would
      // lengthen connections beyond the entries that were polled, and the index nListeners + i
      // would run past the list.
      std::vector<CONNECTION> still;
      for (size_t i = 0; i < connections.size(); ++i) {
        // Any event counts, not only POLLIN, so a hang-up or an error also reaches Receive and the
        // descriptor gets closed.
        if (polled[nListeners + i].revents == 0 || Receive(connections[i], packet)) still.push_back(connections[i]);
      }
      connections.swap(still);
      {
        // A listener closed meanwhile is in m_closing and still open.
        std::lock_guard lock(m_lock);
        for (size_t i = 1; i < nListeners; ++i) {
          if ((polled[i].revents & POLLIN) == 0) continue;
          // Takes every waiting connection. The loop relies on BusOpen making the listener
          // non-blocking: with a blocking one the last accept4 would wait here while holding
          // m_lock.
          for (;;) {
            const int fd = accept4(polled[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) break;
            if (!BusPeerAllowed(fd)) {
              close(fd);
              continue;
            }
            connections.push_back(CONNECTION{fd, handles[i]});
          }
        }
      }
    }
  }

  // One packet per connection; the connection ends with it, or with the
  // answer of a send. True while the packet is still to come.
  static bool Receive(const CONNECTION& connection, std::vector<BYTE>& packet) {
    // recvmsg is used for its msg_flags: MSG_TRUNC is how a packet longer than the buffer shows
    // itself. A peer that closed without sending gives 0 bytes and falls under the length test
    // below.
    iovec part{packet.data(), packet.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t nReceived = recvmsg(connection.fd, &message, 0);
    if (nReceived < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (nReceived < static_cast<ssize_t>(sizeof(BUS_FRAME)) || (message.msg_flags & MSG_TRUNC) != 0) {
      close(connection.fd);  // a probe of IsWindow, or a packet that is not ours
      return false;
    }
    Dispatch(connection, packet.data(), static_cast<size_t>(nReceived));
    return false;
  }

  static void Dispatch(const CONNECTION& connection, const BYTE* pPacket, size_t nPacket) {
    BUS_FRAME frame;
    std::memcpy(&frame, pPacket, sizeof frame);
    // The target must be the window whose socket was connected to, and cbData must match the bytes
    // that came. The subtraction cannot wrap, since Receive has already refused packets shorter
    // than the header. Data is accepted only with a sent WM_COPYDATA.
    const bool bValid = frame.dwMagic == BUS_MAGIC && frame.hTarget == connection.hWnd &&
                        frame.cbData == nPacket - sizeof frame &&
                        (frame.cbData == 0 || (frame.nMsg == WM_COPYDATA && frame.dwType == BUS_SEND));
    if (!bValid || (frame.dwType != BUS_POST && frame.dwType != BUS_SEND) ||
        (frame.dwType == BUS_POST && frame.nMsg == WM_COPYDATA)) {
      close(connection.fd);
      return;
    }
    if (frame.dwType == BUS_POST) {
      // The poster does not wait, so nothing is written back, whatever becomes of the message.
      PostMessage(connection.hWnd, frame.nMsg, static_cast<WPARAM>(frame.wParam), static_cast<LPARAM>(frame.lParam));
      close(connection.fd);
      return;
    }

    // The shared pointer keeps the queue alive after the table lookup ends. It stays null when the
    // window is unknown or being destroyed, and the sender is then answered with 0 rather than
    // left waiting.
    std::shared_ptr<CMessageQueue> pQueue;
    CWindowTable::Instance().With(connection.hWnd, [&](WINDOW_ENTRY& entry) {
      if (!entry.bDestroying) pQueue = entry.pQueue;
    });
    auto pPayload = std::make_shared<COPY_PAYLOAD>();
    LPARAM lParam = static_cast<LPARAM>(frame.lParam);
    if (frame.nMsg == WM_COPYDATA) {
      pPayload->bytes.assign(pPacket + sizeof frame, pPacket + nPacket);
      pPayload->cds.dwData = static_cast<uintptr_t>(frame.dwData);
      pPayload->cds.cbData = frame.cbData;
      pPayload->cds.lpData = pPayload->bytes.empty() ? nullptr : pPayload->bytes.data();
      // lParam now points into the shared payload, not into the packet buffer, which the next
      // Receive overwrites.
      lParam = reinterpret_cast<LPARAM>(&pPayload->cds);
    }
    const int fd = connection.fd;
    const HWND hWnd = connection.hWnd;
    // From here on the descriptor belongs to this callback: Run drops the connection, and only the
    // callback closes it. It must therefore run exactly once. Its copy of pPayload keeps the
    // COPYDATASTRUCT valid while the handler reads it.
    auto answer = [fd, hWnd, pPayload](LRESULT lResult) {
      BUS_FRAME reply{BUS_MAGIC, BUS_REPLY, hWnd, 0, 0, static_cast<int64_t>(lResult), 0, 0, 0};
      SendPacket(fd, reply, nullptr);
      close(fd);
    };
    if (pQueue == nullptr) {
      answer(0);
      return;
    }
    pQueue->SendFromOtherProcess(hWnd, frame.nMsg, static_cast<WPARAM>(frame.wParam), lParam, std::move(answer));
  }

  std::mutex m_lock;
  std::unordered_map<HWND, LISTENER> m_listeners;
  std::vector<int> m_closing;
  int m_wake = -1;
  std::thread m_thread;
};

// Only a refused connect or a missing file counts as stale. Other failures, such as a lack of
// descriptors or permission, say nothing about the owner, and callers unlink on true. errno is
// read before close can change it.
bool IsStale(const std::string& path) {
  sockaddr_un address{};
  if (!MakeAddress(path, &address)) return false;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bStale =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      (errno == ECONNREFUSED || errno == ENOENT);
  close(fd);
  return bStale;
}

std::string ComputeBusFolder() {
  std::string folder;
  const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
  if (pszRuntime != nullptr && pszRuntime[0] == '/') {
    folder = std::string(pszRuntime) + "/velt-bus";
  } else {
    folder = "/tmp/velt-bus-" + std::to_string(geteuid());
  }
  // The result is ignored because the folder usually exists already; the checks below decide.
  // lstat does not follow a symbolic link, so a link in the folder's place fails S_ISDIR. Mode
  // 0755 leaves 055 under the mask and is refused, 0700 leaves 0.
  mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return folder;
}

}  // namespace

std::string BusFolder() {
  // Checked once: a test may open the folder to another user afterwards.
  static std::mutex s_lock;
  static std::string s_folder;
  std::lock_guard lock(s_lock);
  // Only a usable folder is remembered; after a failure the next call tries again.
  if (s_folder.empty()) s_folder = ComputeBusFolder();
  return s_folder;
}

std::string BusSocketPath(HWND hWnd) {
  const std::string folder = BusFolder();
  return folder.empty() ? std::string() : folder + "/" + HandleText(hWnd);
}

bool BusPeerUidAllowed(uint32_t nPeerUid) { return nPeerUid == geteuid(); }

// The kernel supplies the peer's user id, so it does not depend on anything in a packet. Both
// sides ask: ConnectTo about the listener, Run about each caller.
bool BusPeerAllowed(int fd) {
  ucred credentials{};
  socklen_t nLength = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) != 0 || nLength != sizeof credentials) {
    return false;
  }
  return BusPeerUidAllowed(credentials.uid);
}

HWND BusOpen(const char* pszClassName) {
  const std::string folder = BusFolder();
  if (folder.empty()) return 0;
  for (int nAttempt = 0; nAttempt < 64; ++nAttempt) {
    // The mask keeps the low 30 bits and the or sets bit 30: 0x8000002A becomes 0x4000002A. Bit 31
    // stays clear, as IsBusHandle requires. The bare bit without a number is skipped.
    const HWND hWnd = BUS_HANDLE_BIT | (CurrentRandom().Next32() & 0x3FFFFFFFu);
    if (hWnd == BUS_HANDLE_BIT) continue;
    const std::string path = BusSocketPath(hWnd);
    sockaddr_un address{};
    if (!MakeAddress(path, &address)) return 0;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Saved before close, which may overwrite errno. Even when the stale name is removed, the
      // loop goes on with a new random handle.
      const int nError = errno;
      close(fd);
      // A socket left behind by a process that ended frees its name.
      if (nError == EADDRINUSE && IsStale(path)) unlink(path.c_str());
      continue;
    }
    if (listen(fd, 64) != 0) {
      close(fd);
      unlink(path.c_str());
      return 0;
    }
    std::string link;
    if (IsLinkableClass(pszClassName)) {
      link = folder + "/" + pszClassName + "." + HandleText(hWnd);
      unlink(link.c_str());
      // The link's target is the bare handle text, relative to the bus folder. If the link cannot
      // be made, the window still works by handle, and the cleared name leaves Close nothing to
      // unlink.
      if (symlink(HandleText(hWnd).c_str(), link.c_str()) != 0) link.clear();
    }
    CBus::Instance().Opened(hWnd, fd, std::move(link));
    return hWnd;
  }
  return 0;
}

void BusServe(HWND hWnd) { CBus::Instance().Serve(hWnd); }

void BusClose(HWND hWnd) { CBus::Instance().Close(hWnd); }

// Sends nothing: a listening socket completes the connect by itself, so this is already true
// between BusOpen and BusServe. A socket owned by another user gives FALSE.
BOOL BusIsWindow(HWND hWnd) {
  const int fd = ConnectTo(hWnd);
  if (fd < 0) return FALSE;
  close(fd);
  return TRUE;
}

BOOL BusPost(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // A post returns before the target has read anything, and the record behind lParam is memory of
  // this process. Dispatch refuses such a packet too.
  if (nMsg == WM_COPYDATA) return FALSE;
  const int fd = ConnectTo(hWnd);
  if (fd < 0) return FALSE;
  const BUS_FRAME frame{BUS_MAGIC, BUS_POST, hWnd, nMsg, wParam, lParam, 0, 0, 0};
  const bool bSent = SendPacket(fd, frame, nullptr);
  close(fd);
  // TRUE means that the packet was handed to the socket, not that the window has handled it.
  return bSent ? TRUE : FALSE;
}

BOOL BusSend(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT nTimeoutMs, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  BUS_FRAME frame{BUS_MAGIC, BUS_SEND, hWnd, nMsg, wParam, lParam, 0, 0, 0};
  const void* pData = nullptr;
  if (nMsg == WM_COPYDATA) {
    const auto* pCopy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (pCopy == nullptr || pCopy->cbData > BUS_MAX_DATA || (pCopy->cbData != 0 && pCopy->lpData == nullptr)) {
      return FALSE;
    }
    // The pointer means nothing in another process, so it is cleared, and the record's fields and
    // bytes travel instead; Dispatch rebuilds the structure there.
    frame.lParam = 0;
    frame.dwData = pCopy->dwData;
    frame.cbData = pCopy->cbData;
    pData = pCopy->lpData;
  }
  const int fd = ConnectTo(hWnd);
  if (fd < 0) return FALSE;
  // Closes the connection on every return below. Giving up does not recall the message: its
  // handler may still run, and its reply then finds no reader.
  const auto closeFd = std::unique_ptr<const int, void (*)(const int*)>(&fd, [](const int* p) { close(*p); });
  if (!SendPacket(fd, frame, pData)) return FALSE;

  // A real peer's time-out: the monotonic clock, not the injectable one.
  const int64_t nDeadline = MonotonicMs() + nTimeoutMs;
  const std::shared_ptr<CMessageQueue> pQueue = CMessageQueue::ForCurrentThread();
  for (;;) {
    pQueue->ServiceSentMessages();
    int nWait = SERVICE_SLICE_MS;
    if (nTimeoutMs != UINT32_MAX) {
      const int64_t nLeft = nDeadline - MonotonicMs();
      // Zero is still allowed, so an answer arriving just at the deadline gets a last look. A
      // time-out of 12 ms waits in slices of about 5, 5 and 2. Time spent serving messages counts
      // as well, because the clock is read after it.
      if (nLeft < 0) return FALSE;
      nWait = static_cast<int>(std::min<int64_t>(nLeft, SERVICE_SLICE_MS));
    }
    pollfd polled{fd, POLLIN, 0};
    if (poll(&polled, 1, nWait) <= 0) continue;
    BUS_FRAME reply{};
    const ssize_t nReceived = recv(fd, &reply, sizeof reply, 0);
    if (nReceived != static_cast<ssize_t>(sizeof reply) || reply.dwMagic != BUS_MAGIC || reply.dwType != BUS_REPLY) {
      return FALSE;
    }
    if (pResult != nullptr) *pResult = static_cast<LRESULT>(reply.lParam);
    return TRUE;
  }
}

HWND BusFindWindow(const char* pszClassName) {
  const std::string folder = BusFolder();
  if (folder.empty() || !IsLinkableClass(pszClassName)) return 0;
  const size_t nPrefix = std::strlen(pszClassName);
  DIR* pDir = opendir(folder.c_str());
  if (pDir == nullptr) return 0;
  HWND hFound = 0;
  for (const dirent* pEntry = readdir(pDir); pEntry != nullptr && hFound == 0; pEntry = readdir(pDir)) {
    const char* pszName = pEntry->d_name;
    // The length must be the class name plus a dot and eight digits: GameHallFrame has 13
    // characters, so its links have 22. The length test comes first and keeps the index below
    // inside the name. Case is ignored, as for window classes on Windows.
    if (std::strlen(pszName) != nPrefix + 9 || strncasecmp(pszName, pszClassName, nPrefix) != 0 ||
        pszName[nPrefix] != '.') {
      continue;
    }
    char* pEnd = nullptr;
    const unsigned long nHandle = std::strtoul(pszName + nPrefix + 1, &pEnd, 16);
    if (*pEnd != '\0' || !IsBusHandle(static_cast<HWND>(nHandle))) continue;
    if (BusIsWindow(static_cast<HWND>(nHandle))) {
      // Setting this ends the loop, so with several live windows of the class the folder's order
      // decides which one is returned.
      hFound = static_cast<HWND>(nHandle);
    } else if (IsStale(BusSocketPath(static_cast<HWND>(nHandle)))) {
      // Left behind by a process that ended without closing its window.
      unlink(BusSocketPath(static_cast<HWND>(nHandle)).c_str());
      unlink((folder + "/" + pszName).c_str());
    }
  }
  closedir(pDir);
  return hFound;
}

}  // namespace platform
