/*
 * Tests the Base64 coder and the socket that reaches a target through a SOCKS or HTTP proxy. A
 * scripted fake proxy reads a given amount, sends a prepared reply and records what it read, so
 * that requests can be compared byte for byte and each refusal can be tied to its error. After
 * success, Detach passes the descriptor to whoever uses the tunnel; after the failures checked
 * here the socket holds -1. The later tests cover the single deadline with a fake clock, a quit
 * message during the wait, and a direct connection handed to the socket library.
 */
#include <gtest/gtest.h>

#include "net/Base64Coder.h"
#include "net/BrxSocket.h"
#include "net/ProxyConnectSocket.h"
#include "platform/Clock.h"
#include "platform/Message.h"
#include "standins/server/StandinServer.h"
#include "tests/net/FakeProxy.h"
#include "tests/net/ProxyTestSupport.h"

#include <future>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;


// Appends byte by byte, so zeros count as data: Bytes({0, 90}) has length 2, whereas a literal
// converted to std::string would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int b : bytes) text += static_cast<char>(b);
  return text;
}

// The short inputs cover each remainder modulo 3: one byte left over gives two pads, two bytes
// give one, and a full group of three gives none.
TEST(Base64CoderTest, EncodesWithStandardPadding) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:pass", "dXNlcjpwYXNz"}};
  const CBase64Coder coder;
  for (const auto& c : cases) {
    std::string text;
    EXPECT_TRUE(coder.EncodeBytes(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), &text));
    EXPECT_EQ(text, c.text) << c.bytes;
  }
  // Encode breaks its lines after 72 characters; EncodeBytes never does.
  const std::vector<BYTE> all = [] {
    // Every byte value once. 256 bytes are 85 groups of three and one byte over, which makes 86 *
    // 4 = 344 characters ending in two pads.
    std::vector<BYTE> v(256);
    for (int i = 0; i < 256; ++i) v[i] = static_cast<BYTE>(i);
    return v;
  }();
  std::string lines, line;
  coder.Encode(all.data(), all.size(), &lines);
  coder.EncodeBytes(all.data(), all.size(), &line);
  // The breaks come after characters 72, 144, 216 and 288, two bytes each; the last 56 characters
  // get none.
  EXPECT_EQ(lines.size(), line.size() + 4 * 2);  // 344 characters: four breaks
  EXPECT_EQ(lines.substr(72, 2), "\r\n");
  EXPECT_EQ(line.find('\r'), std::string::npos);
  std::vector<BYTE> back;
  EXPECT_TRUE(coder.DecodeText(lines, &back));  // ends with "=="
  EXPECT_EQ(back, all);
}

// DecodeText returns whether it stopped at a pad, not whether it succeeded: "Zm9v" decodes to
// "foo" and returns FALSE. White space is skipped. A lone "Z" before the pad carries 6 bits, too
// few for a byte, so nothing comes out. An incomplete group without a pad, or a foreign character
// as in "Zm9v!", leaves the output empty, even though "foo" had been readable before it.
TEST(Base64CoderTest, DecodesUpToTheFirstPadAndRefusesBrokenText) {
  const struct {
    std::string text;
    BOOL bPadded;
    std::string bytes;
  } cases[] = {
      {"Zg==", TRUE, "f"},         {"Zm8=", TRUE, "fo"},        {"Zm9v", FALSE, "foo"},
      {"Zm 9v\r\nZg==", TRUE, "foof"}, {"Z=", TRUE, ""},       {"=Zm9v", TRUE, ""},
      {"Zm9", FALSE, ""},          {"Zm9v!", FALSE, ""},        {"", FALSE, ""},
  };
  const CBase64Coder coder;
  for (const auto& c : cases) {
    // Starts with junk, so the rows that expect no bytes prove that the old content is cleared.
    std::vector<BYTE> bytes = {9, 9};
    EXPECT_EQ(coder.DecodeText(c.text, &bytes), c.bPadded) << c.text;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
  }
}

// 4660 in decimal, as the HTTP requests spell it. Its two bytes differ, so a port sent in the
// wrong byte order would not match kPort, which has the high byte first.
constexpr int kTargetPort = 0x1234;
const std::string kPort = Bytes({0x12, 0x34});
const std::string kLoopback = Bytes({127, 0, 0, 1});

// One successful dialogue. Each step names how much the proxy reads before it sends that step's
// reply; expected joins the requests of all steps.
struct PROXY_CASE {
  const char* pszName;
  int32_t nType;
  const char* pszHost;  // the target
  const char* pszUser;  // null: no credentials
  const char* pszPassword;
  std::vector<FAKE_STEP> steps;
  std::string expected;  // every byte the proxy should read
  bool bBytewise;
};

TEST(ProxyConnectSocketTest, SendsEachRequestByteForByteAndHandsOverTheTunnel) {
  // The SOCKS4 reply is 8 bytes: a zero, then 90 for granted.
  const std::string socks4Granted = Bytes({0, 90, 0, 0, 0, 0, 0, 0});
  // Version 5, status 0, a reserved byte, address type 1, then four address bytes and two port
  // bytes: 10 in all.
  const std::string socks5Granted = Bytes({5, 0, 0, 1, 10, 0, 0, 9, 0x1f, 0x90});
  const std::string http = "CONNECT 127.0.0.1:4660 HTTP/1.1\r\nHost: 127.0.0.1:4660\r\n";
  // Version, connect command, port, address and an empty user id ended by its zero: 2 + 2 + 4 + 1
  // = 9 bytes, the count in the matching step.
  const std::string socks4 = Bytes({4, 1}) + kPort + kLoopback + Bytes({0});
  const std::string socks4a = Bytes({4, 1}) + kPort + Bytes({0, 0, 0, 1, 0}) + std::string("game.test") + Bytes({0});
  // Offers one method, 0 for no authentication. With credentials, the greeting below offers two: 2
  // for user and password, then 0.
  const std::string greeting = Bytes({5, 1, 0});
  const std::string authGreeting = Bytes({5, 2, 2, 0});
  // Both strings carry a length byte in front: 1 + 1 + 4 + 1 + 4 = 11 bytes.
  const std::string subNegotiation = Bytes({1, 4}) + "user" + Bytes({4}) + "pass";
  const std::string connectByAddress = Bytes({5, 1, 0, 1}) + kLoopback + kPort;
  // Address type 3 puts the name's length, 9, before the name, for 5 + 9 + 2 = 16 bytes; the
  // numeric form above takes 10.
  const std::string connectByName = Bytes({5, 1, 0, 3, 9}) + "game.test" + kPort;
  // A bound address given by a 9-character name: 16 bytes in all.
  const std::string boundByName = Bytes({5, 0, 0, 3, 9}) + "proxy.lan" + Bytes({0x1f, 0x90});
  const std::string httpAuth = "CONNECT game.test:4660 HTTP/1.1\r\nHost: game.test:4660\r\n"
                               "Authorization: Basic dXNlcjpwYXNz\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n";
  // The target's form decides the request: SOCKS4A with a numeric address sends the plain SOCKS4
  // record. Empty credentials differ from null ones: they are still offered, and the
  // sub-negotiation is then {1, 0, 0} with two zero lengths. Bound addresses of 4 bytes, of a
  // 9-character name and of 16 bytes give replies of 10, 16 and 22 bytes, so the client has to
  // work out the length from the address type.
  const PROXY_CASE cases[] = {
      {"socks4", PROXY_TYPE_SOCKS4, "127.0.0.1", nullptr, nullptr, {{9, socks4Granted}}, socks4, false},
      {"socks4a by name", PROXY_TYPE_SOCKS4A, "game.test", nullptr, nullptr, {{19, socks4Granted}}, socks4a, true},
      {"socks4a by address", PROXY_TYPE_SOCKS4A, "127.0.0.1", nullptr, nullptr, {{9, socks4Granted}}, socks4,
       false},
      {"socks5", PROXY_TYPE_SOCKS5, "127.0.0.1", nullptr, nullptr,
       {{3, Bytes({5, 0})}, {10, socks5Granted}}, greeting + connectByAddress, false},
      {"socks5 offered credentials, chose none", PROXY_TYPE_SOCKS5, "127.0.0.1", "user", "pass",
       {{4, Bytes({5, 0})}, {10, socks5Granted}}, authGreeting + connectByAddress, false},
      {"socks5 user and password, by name", PROXY_TYPE_SOCKS5, "game.test", "user", "pass",
       {{4, Bytes({5, 2})}, {11, Bytes({1, 0})}, {16, boundByName}},
       authGreeting + subNegotiation + connectByName, true},
      {"socks5 empty credentials", PROXY_TYPE_SOCKS5, "127.0.0.1", "", "",
       {{4, Bytes({5, 2})}, {3, Bytes({1, 0})}, {10, socks5Granted}},
       authGreeting + Bytes({1, 0, 0}) + connectByAddress, false},
      {"socks5 IPv6 bound address", PROXY_TYPE_SOCKS5, "127.0.0.1", nullptr, nullptr,
       {{3, Bytes({5, 0})}, {10, Bytes({5, 0, 0, 4}) + std::string(18, '\1')}}, greeting + connectByAddress, false},
      {"http", PROXY_TYPE_HTTP, "127.0.0.1", nullptr, nullptr,
       {{FAKE_STEP::HTTP_HEADER, "HTTP/1.0 200 Connection established\r\n\r\n"}}, http + "\r\n", true},
      {"http with credentials", PROXY_TYPE_HTTP, "game.test", "user", "pass",
       {{FAKE_STEP::HTTP_HEADER, "HTTP/1.1 200 OK\r\nVia: fake\r\n\r\n"}}, httpAuth, false},
  };
  for (const PROXY_CASE& c : cases) {
    std::vector<FAKE_STEP> steps = c.steps;
    // A client that reads past the end of the reply would swallow some of these bytes, and the
    // check of the tunnel below would fail.
    steps.back().reply += "tunnel";  // the target's first bytes, right behind the reply
    CFakeProxy proxy(steps, c.bBytewise);
    // Its resolver refuses every name, so "game.test" travels as a name. The numeric targets still
    // go out as addresses, so they do not depend on that resolver.
    CNamesToProxy socket;
    ASSERT_TRUE(socket.ConnectWithTimeout(c.pszHost, kTargetPort, c.nType, "127.0.0.1", proxy.Port(), c.pszUser,
                                          c.pszPassword, 10))
        << c.pszName << " error " << socket.GetLastProxyError();
    EXPECT_EQ(socket.GetLastProxyError(), PROXY_ERROR_NONE) << c.pszName;
    EXPECT_EQ(proxy.Received(), c.expected) << c.pszName;
    // One owner: after Detach the proxy socket closes nothing.
    const int hSocket = socket.Detach();
    EXPECT_EQ(socket.GetSocket(), -1);
    // Must leave hSocket open: the test owns it since Detach, reads from it below and closes it
    // itself.
    socket.Close();
    std::string tunnel;
    char chunk[16];
    pollfd wait{hSocket, POLLIN, 0};
    ssize_t nRead = 1;
    // TCP may deliver the six bytes in pieces, so it collects until they are complete. An end of
    // stream, an error or 5 seconds of silence ends the loop, and the comparison then reports what
    // is missing.
    while (tunnel.size() < 6 && nRead > 0 && poll(&wait, 1, 5000) == 1) {
      nRead = recv(hSocket, chunk, sizeof chunk, 0);
      if (nRead > 0) tunnel.append(chunk, static_cast<size_t>(nRead));
    }
    EXPECT_EQ(tunnel, "tunnel") << c.pszName;
    close(hSocket);
  }
}

// Where the proxy stays open, no end of stream can help the client: it has to fail on the reply it
// has. The closing rows cover replies that are cut short or never come.
TEST(ProxyConnectSocketTest, RefusalsFailAtOnceWithTheirError) {
  // A good status, so the endless-header row tests the limit on the header's size: 9000 more
  // characters without a blank line must end the attempt.
  const std::string statusLine = "HTTP/1.1 200 OK\r\n";
  // The error depends on the stage. An answer of 0xFF or a wrong version to the greeting is
  // PROXY_ERROR_SOCKS5_METHODS, a chosen method the client does not handle (1) is
  // PROXY_ERROR_SOCKS5_METHOD, and method 2 without a user is PROXY_ERROR_AUTH_NOT_SET. A close
  // after the credentials counts as a refusal of them, while a close after the greeting is a plain
  // handshake error.
  const struct {
    const char* pszName;
    int32_t nType;
    const char* pszUser;
    std::vector<FAKE_STEP> steps;
    CFakeProxy::EEnd nEnd;
    int32_t nError;
  } cases[] = {
      {"socks4 refused", PROXY_TYPE_SOCKS4, nullptr, {{9, Bytes({0, 91, 0, 0, 0, 0, 0, 0})}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_HANDSHAKE},
      {"socks4 reply version", PROXY_TYPE_SOCKS4, nullptr, {{9, Bytes({4, 90, 0, 0, 0, 0, 0, 0})}},
       CFakeProxy::STAY_OPEN, PROXY_ERROR_HANDSHAKE},
      {"socks4 short reply", PROXY_TYPE_SOCKS4, nullptr, {{9, Bytes({0, 90, 0})}}, CFakeProxy::CLOSE,
       PROXY_ERROR_HANDSHAKE},
      {"socks5 no acceptable method", PROXY_TYPE_SOCKS5, nullptr, {{3, Bytes({5, 0xFF})}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_SOCKS5_METHODS},
      {"socks5 method reply version", PROXY_TYPE_SOCKS5, nullptr, {{3, Bytes({4, 0})}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_SOCKS5_METHODS},
      {"socks5 GSSAPI", PROXY_TYPE_SOCKS5, "user", {{4, Bytes({5, 1})}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_SOCKS5_METHOD},
      {"socks5 wants credentials, none set", PROXY_TYPE_SOCKS5, nullptr, {{3, Bytes({5, 2})}},
       CFakeProxy::STAY_OPEN, PROXY_ERROR_AUTH_NOT_SET},
      {"socks5 credentials refused", PROXY_TYPE_SOCKS5, "user", {{4, Bytes({5, 2})}, {11, Bytes({1, 1})}},
       CFakeProxy::STAY_OPEN, PROXY_ERROR_AUTH_REFUSED},
      {"socks5 closed instead of the auth reply", PROXY_TYPE_SOCKS5, "user", {{4, Bytes({5, 2})}, {11, ""}},
       CFakeProxy::CLOSE, PROXY_ERROR_AUTH_REFUSED},
      {"socks5 connect refused", PROXY_TYPE_SOCKS5, nullptr,
       {{3, Bytes({5, 0})}, {10, Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_HANDSHAKE},
      {"socks5 closed instead of the greeting reply", PROXY_TYPE_SOCKS5, nullptr, {{3, ""}}, CFakeProxy::CLOSE,
       PROXY_ERROR_HANDSHAKE},
      // Refused as soon as the status line ends; the blank line never comes.
      {"http 407", PROXY_TYPE_HTTP, "user", {{FAKE_STEP::HTTP_HEADER, "HTTP/1.1 407 Proxy Authentication Required\r\n"}},
       CFakeProxy::STAY_OPEN, PROXY_ERROR_HANDSHAKE},
      {"http not http", PROXY_TYPE_HTTP, nullptr, {{FAKE_STEP::HTTP_HEADER, "HTTX"}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_HANDSHAKE},
      {"http no status", PROXY_TYPE_HTTP, nullptr, {{FAKE_STEP::HTTP_HEADER, "HTTP/1.1\r\n\r\n"}},
       CFakeProxy::STAY_OPEN, PROXY_ERROR_HANDSHAKE},
      {"http endless header", PROXY_TYPE_HTTP, nullptr,
       {{FAKE_STEP::HTTP_HEADER, statusLine + "X-Pad: " + std::string(9000, 'a')}}, CFakeProxy::STAY_OPEN,
       PROXY_ERROR_HANDSHAKE},
  };
  for (const auto& c : cases) {
    CFakeProxy proxy(c.steps, false, c.nEnd);
    CProxyConnectSocket socket;
    const auto start = Clock::now();
    // The password is passed in every row; a null user alone means no credentials, as the 3-byte
    // greetings of those rows show.
    EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", kTargetPort, c.nType, "127.0.0.1", proxy.Port(), c.pszUser,
                                           "pass", 30))
        << c.pszName;
    // Well under the 30-second limit given above, so a client that merely waited for its deadline
    // would fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << c.pszName;
    EXPECT_EQ(socket.GetLastProxyError(), c.nError) << c.pszName;
    EXPECT_EQ(socket.GetSocket(), -1) << c.pszName;
  }
}

TEST(ProxyConnectSocketTest, FailuresBeforeTheHandshake) {
  // SOCKS4 needs an address: an unresolved name fails before any connect.
  CFakeProxy proxy({});
  // The same socket serves all three attempts, so a failed one must leave it fit for the next,
  // with the new error in place of the old.
  CNamesToProxy socket;
  EXPECT_FALSE(socket.ConnectWithTimeout("game.test", kTargetPort, PROXY_TYPE_SOCKS4, "127.0.0.1", proxy.Port(),
                                         nullptr, nullptr, 10));
  EXPECT_EQ(socket.GetLastProxyError(), PROXY_ERROR_UNRESOLVED);
  EXPECT_EQ(socket.GetSocket(), -1);
  EXPECT_TRUE(proxy.Received().empty());

  // A proxy that is not there.
  uint16_t nPort = 0;
  // Takes a free port and gives it up at once, which yields a port number where nothing should be
  // listening.
  close(ListenOnLoopback(&nPort));
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", kTargetPort, PROXY_TYPE_SOCKS5, "127.0.0.1", nPort, nullptr,
                                         nullptr, 10));
  EXPECT_EQ(socket.GetLastProxyError(), PROXY_ERROR_NO_CONNECTION);
  // 5 is used as a proxy type the client does not accept; the call must return FALSE although a
  // proxy listens on that port.
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", kTargetPort, 5, "127.0.0.1", proxy.Port(), nullptr, nullptr,
                                         10));
}

// The attempt runs on its own thread because it blocks while this one moves the fake clock. With a
// start at 1000 and 10 seconds allowed, the deadline is 11000.
TEST(ProxyConnectSocketTest, ASilentProxyFailsWhenTheOneDeadlinePasses) {
  platform::FakeClock clock(1000);
  platform::ScopedClock scoped(clock);
  // The proxy answers the greeting at once and then says nothing.
  CFakeProxy proxy({{3, Bytes({5, 0})}});
  CProxyConnectSocket socket;
  auto connecting = std::async(std::launch::async, [&] {
    return socket.ConnectWithTimeout("127.0.0.1", kTargetPort, PROXY_TYPE_SOCKS5, "127.0.0.1", proxy.Port(), nullptr,
                                     nullptr, 10);
  });
  // 3 bytes of greeting and 10 of the connect request: once they are in, the client has passed its
  // first step and waits for the second reply, so the clock may move.
  ASSERT_TRUE(proxy.WaitReceived(13, 5000));
  // A step that went well does not restart the time.
  clock.Advance(9990);
  // At 10990 the deadline is still 10 ms away, so the attempt must be pending after a short real
  // wait.
  EXPECT_EQ(connecting.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  // Reaches 11000. Had the greeting's reply restarted the limit, the attempt would go on waiting.
  clock.Advance(10);
  ASSERT_EQ(connecting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(connecting.get());
  EXPECT_EQ(socket.GetSocket(), -1);
  // A timeout sets no proxy error, so a caller sees FALSE together with PROXY_ERROR_NONE.
  EXPECT_EQ(socket.GetLastProxyError(), PROXY_ERROR_NONE);
}

TEST(ProxyConnectSocketTest, AQuitEndsTheWaitAndStaysForTheCallersLoop) {
  CFakeProxy proxy({});
  CProxyConnectSocket socket;
  // Queued on this thread before the call, so the wait inside ConnectWithTimeout meets it; the
  // proxy has no steps and would never answer.
  PostQuitMessage(7);
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", kTargetPort, PROXY_TYPE_SOCKS5, "127.0.0.1", proxy.Port(),
                                         nullptr, nullptr, 10));
  EXPECT_EQ(socket.GetSocket(), -1);
  MSG msg;
  // The message must still be there with its exit code 7, or the caller's own loop would never
  // learn of the quit. Removing it also keeps it out of later tests on this thread.
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// Without a proxy, the host and port given are the server itself and the proxy arguments stay null
// and 0.
TEST(ProxyConnectSocketTest, ADirectConnectionIsTakenOverByTheSocketLibrary) {
  const uint8_t key[16] = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  CStandinServer server;
  ASSERT_TRUE(server.Start(key, 128));
  STANDIN_ANSWER answer;
  answer.nCode = 5;
  answer.data = {'o', 'k'};
  server.SetAnswer(201001, answer);
  CProxyConnectSocket proxy;
  ASSERT_TRUE(proxy.ConnectWithTimeout("127.0.0.1", server.GetPort(), PROXY_TYPE_NONE, nullptr, 0, nullptr, nullptr,
                                       10));
  CBrxSocket connection(key, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  // Detach moves the descriptor to the connection, which from here on is the one to close it.
  ASSERT_TRUE(connection.OpenOnSocket(proxy.Detach(), 0, 0, FALSE, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING, 0));
  // AskOnce returns the id in the response's header, which is where the answer's nCode arrives.
  EXPECT_EQ(AskOnce(connection), 5);
  connection.Close();
}

}  // namespace
