#include <gtest/gtest.h>

#include "net/BrxSocket.h"
#include "platform/Message.h"
#include "standins/server/StandinServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

const uint8_t kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 1, 2, 3, 4, 5, 6, 7, 8};

// A copy of one posted record that stays valid after the record itself has been freed.
struct POSTED {
  int32_t nId;
  int32_t nConnectionId;
  Bytes data;
};

// A connection to a stand-in server started for the test, owned by the test
// thread's queue.
class BrxSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG msg;
    // Done before Connect, which passes this thread's id as the owner that pushes are posted to.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // the test thread gets its queue
    ASSERT_TRUE(m_server.Start(kKey, 128));
    ASSERT_TRUE(Connect(m_socket));
  }

  // With FALSE the connection sends the greeting itself; a passive open passes TRUE and waits for
  // the peer's.
  BOOL Connect(CBrxSocket& socket) {
    return socket.Open("127.0.0.1", m_server.GetPort(), 5, 0, GetCurrentThreadId(), FALSE, BRX_GAME_GREETING,
                       sizeof BRX_GAME_GREETING, 10000);
  }

  // Sends a request that wants a response; answers the response's id or -1,
  // and the timed-out flag.
  int32_t Request(CBrxSocket& socket, int32_t nId, const Bytes& data, DWORD dwTimeoutMs, BOOL* pbTimedOut = nullptr,
                  Bytes* pAnswer = nullptr) {
    // A result of -1 covers both a request that could not be sent and one that got no answer in
    // time; pbTimedOut tells the two apart.
    BRX_ROUTE route{};
    route.bNeedResponse = 1;
    BRX_MESSAGE request = MakeMessage(nId, data.data(), static_cast<int32_t>(data.size()));
    BRX_MESSAGE response{};
    BOOL bTimedOut = FALSE;
    const BOOL bOk = socket.SendAndWait(route, request, &response, &bTimedOut, dwTimeoutMs);
    FreeMessageData(&request);
    if (pbTimedOut) *pbTimedOut = bTimedOut;
    if (!bOk) return -1;
    if (pAnswer) pAnswer->assign(response.pData, response.pData + response.nDataLength);
    FreeMessageData(&response);
    return response.header.nId;
  }

  // Takes what the connection posted to this thread, waiting for at least
  // nCount records (a real peer's bounded wait).
  std::vector<POSTED> TakePosted(size_t nCount, int nWaitMs = 3000) {
    // Each pass empties the queue before the count is checked, so more than nCount records can
    // come back. With nCount 0 it makes one pass and returns without waiting.
    std::vector<POSTED> posted;
    const auto deadline = Clock::now() + std::chrono::milliseconds(nWaitMs);
    for (;;) {
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_SERVER_PACKET) continue;
        const auto* pRoute = reinterpret_cast<const BRX_ROUTE*>(msg.wParam);
        const auto* pMessage = reinterpret_cast<const BRX_MESSAGE*>(msg.lParam);
        // The two message parameters carry pointers to records that this thread has to free, so
        // the contents are copied before FreePacketRecords releases them.
        posted.push_back({pMessage->header.nId, pRoute->nConnectionId,
                          Bytes(pMessage->pData, pMessage->pData + pMessage->nDataLength)});
        FreePacketRecords(msg.wParam, msg.lParam);
      }
      if (posted.size() >= nCount || Clock::now() >= deadline) return posted;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Declared before m_socket, so the connection is destroyed while the server still exists.
  CStandinServer m_server;
  CBrxSocket m_socket{kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK};
};

TEST_F(BrxSocketTest, RequestAndResponse) {
  STANDIN_ANSWER answer;
  answer.nCode = 0;
  answer.data = Bytes(9000, 0x42);  // three fragments
  m_server.SetAnswer(201001, answer);
  const Bytes request = {'v', 'e', 'l', 't'};
  Bytes got;
  BOOL bTimedOut = TRUE;
  EXPECT_EQ(Request(m_socket, 201001, request, 5000, &bTimedOut, &got), 0);
  EXPECT_FALSE(bTimedOut);
  EXPECT_EQ(got, answer.data);
  const auto received = m_server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].nId, 201001);
  EXPECT_EQ(received[0].data, request);
  EXPECT_GE(m_socket.GetSocket(), 0);
  EXPECT_TRUE(m_socket.IsConnected());
  EXPECT_GT(m_socket.GetConnectionId(), 0);
}

TEST_F(BrxSocketTest, RequestWithoutResponseReturnsOnceSent) {
  // The zeroed route leaves bNeedResponse at 0, so SendAndWait succeeds as soon as the request is
  // out and has no answer to wait for.
  BRX_ROUTE route{};
  BRX_MESSAGE request = MakeMessage(201002, "x", 1);
  BRX_MESSAGE response{};
  response.nDataLength = 77;
  // Starts as TRUE so that the check below proves SendAndWait cleared it.
  BOOL bTimedOut = TRUE;
  EXPECT_TRUE(m_socket.SendAndWait(route, request, &response, &bTimedOut, 5000));
  FreeMessageData(&request);
  EXPECT_FALSE(bTimedOut);
  EXPECT_EQ(response.nDataLength, 77);  // untouched
  // Sending does not mean the server has read the request yet, so Received is looked at after this
  // wait.
  ASSERT_TRUE(m_server.WaitReceived(1, 5000));
  EXPECT_EQ(m_server.Received()[0].nId, 201002);
}

TEST_F(BrxSocketTest, PushesAreDecodedAndPostedToTheOwner) {
  ASSERT_TRUE(m_server.WaitConnections(1, 5000));
  EXPECT_EQ(m_server.Push(300, Bytes(5000, 7)), 1);
  // A push without data is still posted, as a record with an empty payload.
  EXPECT_EQ(m_server.Push(301, {}), 1);
  const auto posted = TakePosted(2);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].nId, 300);
  EXPECT_EQ(posted[0].data, Bytes(5000, 7));
  EXPECT_EQ(posted[0].nConnectionId, m_socket.GetConnectionId());
  EXPECT_EQ(posted[1].nId, 301);
  EXPECT_TRUE(posted[1].data.empty());
}

TEST_F(BrxSocketTest, WithoutAnOwnerPushesAreDropped) {
  CBrxSocket unowned(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  // The fixture's connection is owned by this thread and would post the pushes to it, so it is
  // closed first.
  m_socket.Close();
  ASSERT_TRUE(unowned.Open("127.0.0.1", m_server.GetPort(), 5, 0, 0, FALSE, BRX_GAME_GREETING,
                           sizeof BRX_GAME_GREETING, 0));
  m_server.Push(300, Bytes(100, 1));
  // The connection still answers afterwards; nothing reached this thread.
  EXPECT_EQ(Request(unowned, 201001, {}, 5000), 0);
  // For an owned connection a bad CRC posts a BRX_LOCAL_ERROR record; here that record has nowhere
  // to go either.
  m_server.Push(300, Bytes(100, 1), EStandinFault::BAD_CRC);
  EXPECT_TRUE(TakePosted(1, 100).empty());
}

TEST_F(BrxSocketTest, RefusedConnectReturnsAndLeavesTheConnectionIdle) {
  // A port that nobody listens on.
  const int hProbe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nSize = sizeof address;
  // Port 0 lets the system choose a free port, getsockname reads it back, and closing the socket
  // without listening leaves a port that refuses connections.
  ASSERT_EQ(bind(hProbe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(hProbe, reinterpret_cast<sockaddr*>(&address), &nSize), 0);
  close(hProbe);

  CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  const auto start = Clock::now();
  EXPECT_FALSE(socket.Open("127.0.0.1", ntohs(address.sin_port), 2, 0, 0, FALSE, BRX_GAME_GREETING,
                           sizeof BRX_GAME_GREETING, 0));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(socket.GetSocket(), -1);
  EXPECT_EQ(socket.GetConnectionId(), 0);
  EXPECT_FALSE(socket.IsConnected());
  // The .invalid domain is reserved and does not resolve, so this Open fails at the name lookup.
  EXPECT_FALSE(socket.Open("no-such-host.invalid", 1, 1, 0, 0, FALSE, nullptr, 0, 0));
}

TEST_F(BrxSocketTest, CloseWakesAWaitingSender) {
  STANDIN_ANSWER silent;
  silent.nFault = EStandinFault::SILENT;
  m_server.SetAnswer(201003, silent);
  auto waiting = std::async(std::launch::async, [&] {
    BOOL bTimedOut = FALSE;
    const auto start = Clock::now();
    const int32_t nId = Request(m_socket, 201003, {}, 30000, &bTimedOut);
    return std::make_tuple(nId, bTimedOut, Clock::now() - start);
  });
  // Makes sure the request is out before Close, so that a wait is interrupted rather than a send
  // refused.
  ASSERT_TRUE(m_server.WaitReceived(1, 5000));
  m_socket.Close();
  const auto [nId, bTimedOut, elapsed] = waiting.get();
  EXPECT_EQ(nId, -1);
  // A closed connection ends the wait with the timed-out flag set, although the 30 seconds have
  // not passed.
  EXPECT_TRUE(bTimedOut);
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_EQ(m_socket.GetSocket(), -1);
  EXPECT_EQ(m_socket.GetConnectionId(), 0);
  // New senders fail at once; the connection opens again.
  EXPECT_EQ(Request(m_socket, 201001, {}, 5000), -1);
  ASSERT_TRUE(Connect(m_socket));
  EXPECT_EQ(Request(m_socket, 201001, {}, 5000), 0);
}

TEST_F(BrxSocketTest, LateResponseDoesNotAnswerTheNextRequest) {
  STANDIN_ANSWER late;
  late.nCode = 111;
  // The answer 111 is sent 300 ms after its request while the sender waits 50 ms, so it can arrive
  // when a later request is waiting. The results of 222 show that it is not taken for that
  // request's answer.
  late.dwDelayMs = 300;
  m_server.SetAnswer(201004, late);
  STANDIN_ANSWER prompt;
  prompt.nCode = 222;
  m_server.SetAnswer(201005, prompt);
  BOOL bTimedOut = FALSE;
  EXPECT_EQ(Request(m_socket, 201004, {}, 50, &bTimedOut), -1);
  EXPECT_TRUE(bTimedOut);
  EXPECT_EQ(Request(m_socket, 201005, {}, 5000, &bTimedOut), 222);
  EXPECT_EQ(Request(m_socket, 201005, {}, 5000, &bTimedOut), 222);
  // The late answer was ignored, not reported as an error.
  for (const POSTED& p : TakePosted(1, 50)) EXPECT_NE(p.nId, BRX_LOCAL_ERROR);
}

TEST_F(BrxSocketTest, InjectedFaultsEndInAnErrorOrADroppedPacket) {
  enum EOutcome { ANSWERED, TIMED_OUT };
  // The cases fall into four groups. Splitting, repeats, compression and an interleaved push are
  // tolerated and the answer arrives. Damage that the packet checks catch posts BRX_LOCAL_ERROR. A
  // reply that is dropped, or that never comes, posts nothing and shows up as a time-out alone. A
  // closed connection posts BRX_LOCAL_CLOSED.
  const struct {
    const char* pszName;
    EStandinFault nFault;
    int32_t nMaxChunk;
    EOutcome nOutcome;
    int32_t nPosted;  // a local record or push the owner gets, 0 for none
  } cases[] = {
      {"split writes", EStandinFault::SPLIT_WRITES, 100, ANSWERED, 0},
      {"repeated fragments", EStandinFault::REPEAT_FRAGMENTS, 100, ANSWERED, 0},
      {"compressed body", EStandinFault::COMPRESSED, 4000, ANSWERED, 0},
      {"interleaved push", EStandinFault::INTERLEAVED_PUSH, 64, ANSWERED, 501},
      {"wrong serial", EStandinFault::WRONG_SERIAL, 4000, TIMED_OUT, BRX_LOCAL_ERROR},
      {"bad CRC", EStandinFault::BAD_CRC, 4000, TIMED_OUT, BRX_LOCAL_ERROR},
      {"length 0", EStandinFault::ZERO_LENGTH, 4000, TIMED_OUT, BRX_LOCAL_ERROR},
      {"huge length", EStandinFault::HUGE_LENGTH, 4000, TIMED_OUT, BRX_LOCAL_ERROR},
      {"unknown kind", EStandinFault::UNKNOWN_KIND, 4000, TIMED_OUT, BRX_LOCAL_ERROR},
      {"bad stage header", EStandinFault::BAD_STAGE_HEADER, 4000, TIMED_OUT, 0},
      {"short reply", EStandinFault::SHORT_REPLY, 4000, TIMED_OUT, 0},
      {"silence", EStandinFault::SILENT, 4000, TIMED_OUT, 0},
      {"close", EStandinFault::CLOSE, 4000, TIMED_OUT, BRX_LOCAL_CLOSED},
  };
  // With chunks of 100 or 64 bytes these 700 bytes need several fragments, which gives the split,
  // repeat and interleave cases something to act on; with 4000 the answer fits in one.
  const Bytes data(700, 0x5c);
  for (const auto& c : cases) {
    STANDIN_ANSWER answer;
    answer.nCode = 500;
    answer.data = data;
    answer.nFault = c.nFault;
    answer.nMaxChunk = c.nMaxChunk;
    m_server.SetAnswer(201010, answer);
    CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
    ASSERT_TRUE(Connect(socket)) << c.pszName;
    BOOL bTimedOut = FALSE;
    Bytes got;
    const int32_t nId = Request(socket, 201010, {1, 2, 3}, c.nOutcome == ANSWERED ? 5000 : 300, &bTimedOut, &got);
    if (c.nOutcome == ANSWERED) {
      EXPECT_EQ(nId, 500) << c.pszName;
      EXPECT_EQ(got, data) << c.pszName;
    } else {
      EXPECT_EQ(nId, -1) << c.pszName;
      EXPECT_TRUE(bTimedOut) << c.pszName;
    }
    const auto posted = TakePosted(c.nPosted ? 1 : 0, c.nPosted ? 3000 : 20);
    if (c.nPosted) {
      ASSERT_FALSE(posted.empty()) << c.pszName;
      EXPECT_EQ(posted[0].nId, c.nPosted) << c.pszName;
      // Compared before Close, which sets the connection id back to 0.
      EXPECT_EQ(posted[0].nConnectionId, socket.GetConnectionId()) << c.pszName;
    } else {
      EXPECT_TRUE(posted.empty()) << c.pszName;
    }
    socket.Close();
    // Runs after Close and drops whatever is left in the queue, so that the next case counts its
    // own records and no older ones.
    TakePosted(0, 0);
  }
}

TEST_F(BrxSocketTest, ServerSkipsAGreetingThatSharesAReadWithTheFirstRequest) {
  // Greeting and request written together before the server reads.
  const int hSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(m_server.GetPort());
  ASSERT_EQ(connect(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  CBrxBuffer stream;
  AppendRawPacket(stream, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING);
  BRX_MESSAGE request = MakeMessage(201020, "ab", 2);
  CBrxBuffer body;
  ASSERT_TRUE(EncodeMessage(request, {kKey, 128, BRX_CODEC_AES, 0}, body));
  FreeMessageData(&request);
  std::atomic<int32_t> nFragmentSerial{0};
  ASSERT_TRUE(AppendMessagePackets(stream, body.GetData(), body.GetSize(), BRX_MAX_CHUNK, BRX_KIND_MESSAGE, 1, FALSE,
                                   nFragmentSerial, TRUE));
  // MSG_NOSIGNAL makes a broken connection a failed assertion rather than a SIGPIPE that ends the
  // process. A partial send fails the assertion as well.
  ASSERT_EQ(send(hSocket, stream.GetData(), stream.GetSize(), MSG_NOSIGNAL), static_cast<ssize_t>(stream.GetSize()));
  ASSERT_TRUE(m_server.WaitReceived(1, 5000));
  EXPECT_EQ(m_server.Received()[0].nId, 201020);
  EXPECT_EQ(m_server.Received()[0].data, (Bytes{'a', 'b'}));
  close(hSocket);
}

TEST_F(BrxSocketTest, AnotherKeyIsNotUnderstoodUntilTheRightOneIsSet) {
  const uint8_t otherKey[16] = {};
  CBrxSocket socket(otherKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  // Opening works even with the wrong key, because the greeting is a raw packet that is not
  // encoded.
  ASSERT_TRUE(Connect(socket));
  BOOL bTimedOut = FALSE;
  EXPECT_EQ(Request(socket, 201001, {1}, 200, &bTimedOut), -1);
  EXPECT_TRUE(bTimedOut);
  EXPECT_TRUE(m_server.Received().empty());
  // Without a key nothing goes out in the clear.
  EXPECT_TRUE(socket.SetCodec(nullptr, 0, BRX_CODEC_AES, 0));
  EXPECT_EQ(Request(socket, 201001, {1}, 200, &bTimedOut), -1);
  // The flag is FALSE because the request failed before it was sent and no wait began.
  EXPECT_FALSE(bTimedOut);
  // The key set on the running connection serves both ways.
  EXPECT_TRUE(socket.SetCodec(kKey, 128, BRX_CODEC_AES, 0));
  EXPECT_EQ(Request(socket, 201001, {1}, 5000, &bTimedOut), 0);
}

}  // namespace

namespace {

// A bare loopback listener for peers the stand-in server does not play: one
// that greets first, one that never reads.
class RawPeer {
 public:
  RawPeer() {
    m_hListen = socket(AF_INET, SOCK_STREAM, 0);
    const int nSmall = 4096;
    // Set on the listening socket because accepted sockets inherit it. The small buffer makes a
    // peer that does not read fill up early.
    setsockopt(m_hListen, SOL_SOCKET, SO_RCVBUF, &nSmall, sizeof nSmall);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof address;
    bind(m_hListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Once listening, the system completes connections by itself, so a client's Open can return
    // before Accept is called, or without it.
    listen(m_hListen, 1);
    getsockname(m_hListen, reinterpret_cast<sockaddr*>(&address), &nSize);
    m_nPort = ntohs(address.sin_port);
  }
  ~RawPeer() {
    if (m_hPeer >= 0) close(m_hPeer);
    close(m_hListen);
  }
  // Blocks until a client connects. The destructor closes the descriptor, so callers must not.
  int Accept() { return m_hPeer = accept(m_hListen, nullptr, nullptr); }
  uint16_t Port() const { return m_nPort; }

 private:
  int m_hListen = -1;
  int m_hPeer = -1;
  uint16_t m_nPort = 0;
};

TEST_F(BrxSocketTest, PassiveOpenWaitsForThePeersGreetingAndKeepsWhatCameWithIt) {
  RawPeer peer;
  CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  auto greeter = std::async(std::launch::async, [&] {
    const int hPeer = peer.Accept();
    CBrxBuffer stream;
    AppendRawPacket(stream, "hi", 3);
    BRX_MESSAGE push = MakeMessage(400, "p", 1);
    CBrxBuffer body;
    EncodeMessage(push, {kKey, 128, BRX_CODEC_AES, 0}, body);
    FreeMessageData(&push);
    std::atomic<int32_t> nFragmentSerial{0};
    AppendMessagePackets(stream, body.GetData(), body.GetSize(), BRX_MAX_CHUNK, BRX_KIND_MESSAGE, 1, FALSE,
                         nFragmentSerial, TRUE);
    // One send carries the greeting and the push, so the push can arrive in the same read. It must
    // be kept and posted, not thrown away with the greeting.
    send(hPeer, stream.GetData(), stream.GetSize(), MSG_NOSIGNAL);
  });
  EXPECT_TRUE(socket.Open("127.0.0.1", peer.Port(), 5, 0, GetCurrentThreadId(), TRUE, nullptr, 0, 5000));
  greeter.get();
  const auto posted = TakePosted(1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].nId, 400);

  // A peer that never greets: the open fails after the wait.
  RawPeer silent;
  CBrxSocket other(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  // The connect succeeds without an Accept, so this Open fails through the 100 ms greeting wait
  // and gives its socket up again.
  EXPECT_FALSE(other.Open("127.0.0.1", silent.Port(), 5, 0, 0, TRUE, nullptr, 0, 100));
  EXPECT_EQ(other.GetSocket(), -1);
}

TEST_F(BrxSocketTest, ASendThatStopsHalfwayOnAFullSocketReportsAnError) {
  RawPeer sink;  // accepts and never reads
  CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  ASSERT_TRUE(socket.Open("127.0.0.1", sink.Port(), 5, 0, GetCurrentThreadId(), FALSE, BRX_GAME_GREETING,
                          sizeof BRX_GAME_GREETING, 0));
  ASSERT_GE(sink.Accept(), 0);
  // 32 << 20 is 33554432 bytes, more than the socket buffers of the two sides take in, so the send
  // stalls partway.
  const Bytes big(32 << 20, 0x11);
  BOOL bTimedOut = TRUE;
  const auto start = Clock::now();
  EXPECT_EQ(Request(socket, 201001, big, 5000, &bTimedOut), -1);
  EXPECT_FALSE(bTimedOut);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  const auto posted = TakePosted(1);
  ASSERT_FALSE(posted.empty());
  // Part of the message is already on the stream and the rest cannot follow, so the owner is told
  // with a local error.
  EXPECT_EQ(posted[0].nId, BRX_LOCAL_ERROR);
}

// A connection whose socket gets descriptor 0. It runs where no other
// thread shares the descriptor table, so nothing can take 0 between its
// close and the socket's creation: on a thread that unshares the table (the
// process keeps its standard input), or, where a sandbox refuses that, in a
// child process forked once the fixture's connection has gone and the
// server's threads wait in poll.
TEST_F(BrxSocketTest, DescriptorZeroIsAValidSocket) {
  struct RESULT {
    BOOL bOpened = FALSE;
    int hSocket = -1;
    int32_t nAnswer = -1;
  };
  const auto OpenOnZero = [this] {
    RESULT result;
    // A new descriptor gets the lowest free number, so closing 0 makes the next one created 0.
    close(0);
    CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
    // No owner: the child process has no queue to post to.
    result.bOpened = socket.Open("127.0.0.1", m_server.GetPort(), 5, 0, 0, FALSE, BRX_GAME_GREETING,
                                 sizeof BRX_GAME_GREETING, 10000);
    result.hSocket = socket.GetSocket();
    result.nAnswer = Request(socket, 201001, {}, 5000);
    return result;
  };

  RESULT result;
  int nUnshareError = 0;
  std::thread([&] {
    if (unshare(CLONE_FILES) != 0) {
      // errno is per thread, so it has to be copied out before this thread ends.
      nUnshareError = errno;
      return;
    }
    result = OpenOnZero();
  }).join();

  if (nUnshareError != 0) {
    m_socket.Close();
    ASSERT_TRUE(m_server.WaitConnections(1, 5000));
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const RESULT child = OpenOnZero();
      _exit(write(fds[1], &child, sizeof child) == sizeof child ? 0 : 1);
    }
    // With the parent's copy of the write end closed, a child that dies early ends the pipe: poll
    // returns at once and read gives 0 bytes, which makes bRead false.
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    const bool bRead = poll(&wait, 1, 20000) == 1 && read(fds[0], &result, sizeof result) == sizeof result;
    close(fds[0]);
    // A stuck child is killed first, or waitpid would block on it.
    if (!bRead) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(bRead) << "the child process gave no result (unshare: " << std::strerror(nUnshareError) << ")";
  }
  EXPECT_TRUE(result.bOpened);
  // The value for no socket is -1, so a connection that took 0 for unopened would fail here.
  EXPECT_EQ(result.hSocket, 0);
  EXPECT_EQ(result.nAnswer, 0);
}

}  // namespace
