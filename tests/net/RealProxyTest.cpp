// The proxy client against the proxies Linux users run: microsocks (SOCKS5,
// with and without a user and password), dante (SOCKS4, SOCKS4A, SOCKS5
// with a system user's password) and tinyproxy (HTTP CONNECT with Basic
// authorisation). Each test starts its proxy on a free loopback port with a
// config file of its own and stops it; through it the socket library
// reaches the stand-in server and a request gets its response.
#include <gtest/gtest.h>

#include "net/BrxSocket.h"
#include "net/GameConnection.h"
#include "net/ProxyConnectSocket.h"
#include "standins/server/StandinServer.h"
#include "tests/net/FakeProxy.h"
#include "tests/net/ProxyTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <crypt.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t kKey[16] = {0x21, 0x43, 0x65, 0x87, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xaa, 0xbb};
constexpr int kTimeoutSeconds = 10;

uint16_t FreePort() {
  uint16_t nPort = 0;
  const int hListen = ListenOnLoopback(&nPort);
  if (hListen >= 0) close(hListen);
  return nPort;
}

bool Listens(uint16_t nPort) {
  const int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(nPort);
  const bool bListens = connect(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(hSocket);
  return bListens;
}

// A proxy daemon in the foreground, stopped with SIGTERM so that it takes
// its own children down with it.
class CRealProxy {
 public:
  ~CRealProxy() {
    if (m_child.Pid() > 0) {
      kill(m_child.Pid(), SIGTERM);
      m_child.Wait(5000);
    }
  }

  // Starts it and waits (bounded) until it listens on nPort.
  ::testing::AssertionResult Start(const std::vector<std::string>& args, uint16_t nPort) {
    if (access(args[0].c_str(), X_OK) != 0)
      return ::testing::AssertionFailure() << args[0] << " is missing: scripts/setup installs it";
    if (!m_child.Start(args)) return ::testing::AssertionFailure() << "cannot start " << args[0];
    for (int i = 0; i < 250; ++i) {
      if (Listens(nPort)) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << args[0] << " does not listen:\n" << m_child.Wait(1000).output;
  }

 private:
  CChildProcess m_child;
};

class RealProxyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_server.Start(kKey, 128)); }

  // Connects through the proxy and, when that worked, sends one request
  // over the tunnel; the proxy error, and whether the response came.
  int32_t Through(int32_t nType, uint16_t nProxyPort, const char* pszUser, const char* pszPassword,
                  bool* pbAnswered, bool bByName = false) {
    *pbAnswered = false;
    CProxyConnectSocket direct;
    CNamesToProxy named;
    CProxyConnectSocket& proxy = bByName ? named : direct;
    if (!proxy.ConnectWithTimeout(bByName ? "localhost" : "127.0.0.1", m_server.GetPort(), nType, "127.0.0.1",
                                  nProxyPort, pszUser, pszPassword, kTimeoutSeconds)) {
      return proxy.GetLastProxyError() != PROXY_ERROR_NONE ? proxy.GetLastProxyError() : -1;
    }
    CBrxSocket connection(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
    if (!connection.OpenOnSocket(proxy.Detach(), 0, 0, FALSE, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING, 0))
      return PROXY_ERROR_NONE;
    STANDIN_ANSWER answer;
    answer.nCode = 17;
    answer.data.assign(6000, 0x3c);  // two fragments back through the tunnel
    m_server.SetAnswer(201001, answer);
    std::vector<BYTE> data;
    *pbAnswered = AskOnce(connection, &data) == 17 && data == answer.data;
    connection.Close();
    return PROXY_ERROR_NONE;
  }

  CStandinServer m_server;
  TempFolder m_folder;
};

TEST_F(RealProxyTest, MicrosocksSocks5WithAndWithoutAUserAndPassword) {
  const uint16_t nOpenPort = FreePort();
  CRealProxy open;
  ASSERT_TRUE(open.Start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(nOpenPort)}, nOpenPort));
  bool bAnswered = false;
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nOpenPort, nullptr, nullptr, &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nOpenPort, nullptr, nullptr, &bAnswered, true), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered) << "by name";

  const uint16_t nAuthPort = FreePort();
  CRealProxy guarded;
  ASSERT_TRUE(guarded.Start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(nAuthPort), "-u",
                             "player", "-P", "s3cret"},
                            nAuthPort));
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nAuthPort, "player", "s3cret", &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nAuthPort, "player", "wrong", &bAnswered), PROXY_ERROR_AUTH_REFUSED);
  // Offered no credentials, it accepts none of our methods.
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nAuthPort, nullptr, nullptr, &bAnswered), PROXY_ERROR_SOCKS5_METHODS);
}

// The game connection takes the proxy from [PROXY] of the hall's ini: the
// tunnel carries its requests; a refused password or an empty user at a
// guarded proxy fails with the proxy flag set.
TEST_F(RealProxyTest, GameConnectionConnectsThroughTheProxyOfItsSettings) {
  const uint16_t nPort = FreePort();
  CRealProxy proxy;
  ASSERT_TRUE(proxy.Start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(nPort), "-u", "player",
                           "-P", "s3cret"},
                          nPort));
  STANDIN_ANSWER answer;
  answer.nCode = 10;
  answer.data = {1, 2, 3};
  m_server.SetAnswer(201001, answer);
  const struct {
    const char* pszUser;
    const char* pszPassword;
    bool bConnects;
  } cases[] = {{"player", "s3cret", true}, {"player", "wrong", false}, {"", "", false}};
  for (const auto& c : cases) {
    CGameConnection connection;
    connection.SetCipherKey(kKey);
    ASSERT_TRUE(connection.EnableCipher());
    connection.ReadProxySettings(m_folder
                                     .Write("GameHall.ini", std::string("[PROXY]\nNeed=1\nSock=3\nHost=127.0.0.1\nPort=") +
                                                                std::to_string(nPort) + "\nUser=" + c.pszUser +
                                                                "\npwd=" + c.pszPassword + "\n")
                                     .c_str());
    BOOL bProxyFailed = FALSE;
    EXPECT_EQ(connection.Connect("game", "127.0.0.1", m_server.GetPort(), &bProxyFailed), c.bConnects)
        << c.pszPassword;
    EXPECT_EQ(bProxyFailed, !c.bConnects) << c.pszPassword;
    if (!c.bConnects) continue;
    EXPECT_EQ(connection.GetServerPort(), m_server.GetPort());
    std::string text;
    int32_t nSize = 0, nCode = 0;
    BYTE* pReply = nullptr;
    EXPECT_TRUE(connection.ProcessRequest(text, 201001, &nSize, nullptr, &nCode, &pReply, TRUE));
    EXPECT_EQ(nCode, 10);
    EXPECT_EQ(std::vector<BYTE>(pReply, pReply + nSize), answer.data);
    delete[] pReply;
    connection.Disconnect();
  }
}

TEST_F(RealProxyTest, TinyproxyHttpConnectWithBasicAuthorisation) {
  const uint16_t nPort = FreePort();
  const std::string config = m_folder.Write("tinyproxy.conf", "Port " + std::to_string(nPort) +
                                                                  "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                                                  "Allow 127.0.0.1\nBasicAuth player s3cret\n"
                                                                  "ConnectPort " +
                                                                  std::to_string(m_server.GetPort()) +
                                                                  "\nLogLevel Error\n");
  CRealProxy proxy;
  ASSERT_TRUE(proxy.Start({"/usr/bin/tinyproxy", "-d", "-c", config}, nPort));
  bool bAnswered = false;
  EXPECT_EQ(Through(PROXY_TYPE_HTTP, nPort, "player", "s3cret", &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  EXPECT_EQ(Through(PROXY_TYPE_HTTP, nPort, "player", "s3cret", &bAnswered, true), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered) << "by name";
  // 407 for a wrong password and for none.
  EXPECT_EQ(Through(PROXY_TYPE_HTTP, nPort, "player", "wrong", &bAnswered), PROXY_ERROR_HANDSHAKE);
  EXPECT_EQ(Through(PROXY_TYPE_HTTP, nPort, nullptr, nullptr, &bAnswered), PROXY_ERROR_HANDSHAKE);
}

// A throwaway system user for dante's "username" method, which checks the
// system's passwords; removed when the test ends.
class CSystemUser {
 public:
  CSystemUser(const std::string& name, const char* pszPassword) : m_name(name) {
    crypt_data data{};
    const char* pszHash = crypt_r(pszPassword, "$6$kvproxytest$", &data);
    if (pszHash == nullptr || pszHash[0] == '*') return;
    const CHILD_RESULT added = RunChild({"/usr/sbin/useradd", "--no-create-home", "--no-user-group", "--shell",
                                         "/usr/sbin/nologin", "--password", pszHash, m_name});
    m_bCreated = added.bExited && added.nExitCode == 0;
  }
  ~CSystemUser() {
    if (m_bCreated) RunChild({"/usr/sbin/userdel", m_name});
  }
  bool Created() const { return m_bCreated; }

 private:
  std::string m_name;
  bool m_bCreated = false;
};

TEST_F(RealProxyTest, DanteSocks4Socks4aAndSocks5WithASystemUser) {
  const bool bRoot = geteuid() == 0;
  const uint16_t nPort = FreePort();
  std::string config = "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(nPort) +
                       "\nexternal: 127.0.0.1\nsocksmethod: username none\nclientmethod: none\n";
  if (bRoot) config += "user.privileged: root\nuser.unprivileged: nobody\n";
  config +=
      "client pass {\n from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
      "socks pass {\n from: 127.0.0.0/8 to: 0.0.0.0/0\n command: connect\n protocol: tcp\n}\n";
  CRealProxy proxy;
  ASSERT_TRUE(proxy.Start({"/usr/sbin/danted", "-f", m_folder.Write("danted.conf", config), "-p",
                           m_folder.File("danted.pid"), "-N", "1"},
                          nPort));
  bool bAnswered = false;
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS4, nPort, nullptr, nullptr, &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  // A name the client resolves goes in the SOCKS4 form.
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS4A, nPort, nullptr, nullptr, &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  // By name, in the 4A form: dante 1.4 refuses it (91), a clean and prompt
  // failure; a dante that serves 4A must carry the request through.
  const int32_t nByName = Through(PROXY_TYPE_SOCKS4A, nPort, nullptr, nullptr, &bAnswered, true);
  RecordProperty("dante_serves_socks4a", nByName == PROXY_ERROR_NONE ? "yes" : "no");
  EXPECT_TRUE(nByName == PROXY_ERROR_NONE ? bAnswered : nByName == PROXY_ERROR_HANDSHAKE) << nByName;
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nPort, nullptr, nullptr, &bAnswered, true), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered) << "SOCKS5 by name";

  if (!bRoot) GTEST_SKIP() << "SOCKS5 with a password needs a system user; creating one needs root";
  const std::string user = "kvpx" + std::to_string(getpid());
  CSystemUser account(user, "s3cret");
  ASSERT_TRUE(account.Created()) << "useradd " << user;
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nPort, user.c_str(), "s3cret", &bAnswered), PROXY_ERROR_NONE);
  EXPECT_TRUE(bAnswered);
  EXPECT_EQ(Through(PROXY_TYPE_SOCKS5, nPort, user.c_str(), "wrong", &bAnswered), PROXY_ERROR_AUTH_REFUSED);
}

}  // namespace
