#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "platform/Message.h"
#include "standins/server/StandinServer.h"
#include "tests/net/GameServerFixture.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {



// A clock whose every read moves it on by the step the test sets.
class SteppingClock final : public platform::Clock {
 public:
  // The step is added before the value is returned, so two reads in a row lie exactly one step
  // apart: with a step of 100, the first two reads give 1100 and 1200.
  uint64_t Milliseconds() override { return m_nNow += m_nStep; }
  SYSTEMTIME LocalTime() override { return SYSTEMTIME{}; }
  void SetStep(uint64_t nStep) { m_nStep = nStep; }

 private:
  std::atomic<uint64_t> m_nNow{1000};
  std::atomic<uint64_t> m_nStep{0};
};

class GameConnectionTest : public GameServerFixture {};

TEST(GameConnectionTimeouts, FollowTheTable) {
  CGameConnection connection;
  const std::pair<int32_t, int> cases[] = {{200110, 30}, {201220, 30}, {214000, 30}, {214001, 30}, {214010, 30},
                                           {201001, 15}, {201130, 5},  {201125, 10}, {229999, 10}};
  for (const auto& [nId, nSeconds] : cases) EXPECT_EQ(connection.GetRequestTimeout(nId), nSeconds) << nId;
}

TEST(GameConnectionTexts, ShortTableHasADefaultLongTableKeepsUnknownCodes) {
  CGameConnection connection;
  struct CASE {
    int32_t nCode;
    const char* pszShort;
    const char* pszLong;
  };
  const CASE cases[] = {
      {60023, "请求失败，请您重新登录大厅进行身份验证。", "与服务器连接已经断开。"},
      {1011, "操作失败！", "无效的参数。"},
      {60019, "非常抱歉，系统正在维护中，请稍候再操作。", "非常抱歉，系统正在维护中，请稍候再操作。"},
      {12345, "操作失败！", "before"},
  };
  for (const CASE& c : cases) {
    // Both strings are seeded so that an untouched one shows. For 12345 the short lookup writes
    // its default over the seed, while the long lookup leaves it.
    std::string shortText = "before";
    std::string longText = "before";
    connection.GetRequestErrorTextShort(shortText, c.nCode);
    connection.GetRequestErrorText(longText, c.nCode);
    EXPECT_EQ(shortText, c.pszShort) << c.nCode;
    EXPECT_EQ(longText, c.pszLong) << c.nCode;
  }
}

TEST_F(GameConnectionTest, ResponsesGiveTheirCodeDataAndTableText) {
  Answer(201140, 10, {1, 2, 3});
  RESULT result = Request(201140, {9, 9}, TRUE);
  EXPECT_TRUE(result.bOk);
  EXPECT_EQ(result.nCode, 10);
  EXPECT_EQ(result.reply, (Bytes{1, 2, 3}));
  EXPECT_EQ(result.text, "caller");  // an unlisted code leaves the text alone
  EXPECT_EQ(m_server.Received().back().data, (Bytes{9, 9}));
  // The cursor was shown during the request, and each Begin has had its End by the time the
  // request returns.
  EXPECT_EQ(m_app.nWaitDepth, 0);
  EXPECT_GT(m_app.nWaitShown, 0);

  // A listed code brings its table text, yet the request still counts as answered: bOk stays TRUE,
  // and judging the code is left to the caller.
  Answer(200110, 210070);
  result = Request(200110, {}, TRUE);
  EXPECT_TRUE(result.bOk);
  EXPECT_EQ(result.nCode, 210070);
  EXPECT_EQ(result.text, "进入游戏失败，请重新开始。");
}

TEST_F(GameConnectionTest, TextReplyFailsWithTheServersTextBoundedByItsLength) {
  Answer(201125, RC_TEXT_REPLY, {'a', 'b', 'c', 0});
  RESULT result = Request(201125, {}, TRUE);
  EXPECT_FALSE(result.bOk);
  EXPECT_EQ(result.nCode, RC_TEXT_REPLY);
  EXPECT_EQ(result.text, "abc");
  // The bytes of such a reply are the message itself. They go into the text, and the caller gets
  // no reply data.
  EXPECT_EQ(result.nSize, 0);
  EXPECT_TRUE(result.reply.empty());

  Answer(201125, RC_TEXT_REPLY, {'x', 'y'});  // no terminator: read up to the length
  EXPECT_EQ(Request(201125, {}, TRUE).text, "xy");
}

TEST_F(GameConnectionTest, SilenceTimesOutAndIsNotCounted) {
  // 201130 has the shortest limit in the timeout test above, 5 seconds, which keeps the wait for a
  // silent server small.
  Answer(201130, 10, {}, EStandinFault::SILENT);
  const RESULT result = Request(201130, {}, TRUE);
  EXPECT_FALSE(result.bOk);
  EXPECT_EQ(result.nCode, RC_TIMEOUT);
  EXPECT_EQ(result.text, "请求处理超时。");
  // A timeout has no round trip to measure, and counting it would distort the average in the net
  // report.
  EXPECT_EQ(m_connection.GetDelayCount(), 0u);
}

TEST_F(GameConnectionTest, RequestWithoutWaitReturnsOnceSent) {
  // This answer must not show in the result: the code stays 0 although the server is set to reply
  // with 210070.
  Answer(201160, 210070);
  const RESULT result = Request(201160, {1}, FALSE);
  EXPECT_TRUE(result.bOk);
  EXPECT_EQ(result.nCode, 0);
  EXPECT_EQ(result.nSize, 0);
  EXPECT_TRUE(result.reply.empty());
  EXPECT_EQ(m_connection.GetDelayCount(), 0u);
  // The call returns once the request is sent, so the server may not have read it yet. Without
  // this wait the list could still be empty at index 0.
  ASSERT_TRUE(m_server.WaitReceived(1, 5000));
  EXPECT_EQ(m_server.Received()[0].nId, 201160);
}

TEST_F(GameConnectionTest, DownConnectionFailsAtOnce) {
  m_connection.Disconnect();
  const RESULT result = Request(201140, {}, TRUE);
  EXPECT_FALSE(result.bOk);
  EXPECT_EQ(result.nCode, RC_DISCONNECTED);
  EXPECT_EQ(result.text, "与服务器连接断开。");
}

TEST_F(GameConnectionTest, NetReportCarriesAverageAndCappedMaximumThenClears) {
  SteppingClock clock;
  platform::ScopedClock scoped(clock);
  Answer(201140, 10);
  // A measured request spans one step, so the two delays are 100 and 300: count 2, average 400 / 2
  // = 200, maximum 300.
  clock.SetStep(100);
  Request(201140, {}, TRUE);
  clock.SetStep(300);
  Request(201140, {}, TRUE);
  clock.SetStep(0);
  EXPECT_EQ(m_connection.GetDelayCount(), 2u);
  ASSERT_TRUE(m_connection.ReportNetSpeed());
  EXPECT_EQ(m_connection.GetDelayCount(), 0u);
  EXPECT_EQ(m_connection.GetDelayTotal(), 0u);
  EXPECT_EQ(m_connection.GetDelayMax(), 0u);

  // A single delay of 70000 is over the cap, so average and maximum both arrive as 60000.
  clock.SetStep(70000);
  Request(201140, {}, TRUE);
  clock.SetStep(0);
  ASSERT_TRUE(m_connection.ReportNetSpeed());
  ASSERT_TRUE(m_connection.ReportNetSpeed());  // nothing measured since
  // Three requests and three reports make 6. The last report may still be on its way when its call
  // returns.
  ASSERT_TRUE(m_server.WaitReceived(6, 5000));
  std::vector<Bytes> reports;
  for (const STANDIN_RECEIVED& received : m_server.Received()) {
    if (received.nId == GR_NET_REPORT) reports.push_back(received.data);
  }
  ASSERT_EQ(reports.size(), 3u);
  // A row holds the user id, the average, the maximum and a field that stays 0. The last row
  // covers a count of 0, where there is nothing to divide by and zeros are sent.
  const int32_t expected[3][4] = {{4711, 200, 300, 0}, {4711, 60000, 60000, 0}, {4711, 0, 0, 0}};
  for (size_t i = 0; i < 3; ++i) {
    // Asserted before the copy, which would read past the end of a shorter record.
    ASSERT_EQ(reports[i].size(), 16u);
    int32_t fields[4];
    std::memcpy(fields, reports[i].data(), sizeof fields);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(fields[j], expected[i][j]) << i << "," << j;
  }
}

TEST(GameConnectionSettings, ProxySectionDefaultsAndLimits) {
  TempFolder folder;
  CGameConnection connection;
  connection.ReadProxySettings(folder.Write("GameHall.ini", "[PROXY]\r\n").c_str());
  EXPECT_FALSE(connection.UsesProxy());
  EXPECT_EQ(connection.GetProxyPort(), 1080);
  EXPECT_EQ(connection.GetProxyType(), PROXY_TYPE_SOCKS5);
  EXPECT_EQ(connection.GetProxyHost(), "");

  // Longer than the limit on purpose: 40 characters go in and the first 31 are kept.
  const std::string longHost(40, 'h');
  connection.ReadProxySettings(
      folder.Write("GameHall.ini", "[PROXY]\r\nNeed=1\r\nPort=3128\r\nSock=4\r\nHost=" + longHost + "\r\nUser=u\r\n")
          .c_str());
  EXPECT_TRUE(connection.UsesProxy());
  EXPECT_EQ(connection.GetProxyPort(), 3128);
  // Sock=4 selects HTTP, whereas the missing key above gave SOCKS5.
  EXPECT_EQ(connection.GetProxyType(), PROXY_TYPE_HTTP);
  EXPECT_EQ(connection.GetProxyHost(), longHost.substr(0, 31));
  EXPECT_STREQ(connection.GetProxyUser(), "u");
}

TEST(GameConnectionConnect, RefusesWithoutKeyAndReportsOnlyProxyFailuresInTheFlag) {
  CStandinServer server;
  ASSERT_TRUE(server.Start(kKey, 128));
  CGameConnection connection;
  BOOL bProxyFailed = FALSE;
  EXPECT_FALSE(connection.EnableCipher());
  // The server is listening at this point, so the refusal comes from the missing key. That is no
  // proxy failure, and the flag stays FALSE.
  EXPECT_FALSE(connection.Connect("game", "127.0.0.1", server.GetPort(), &bProxyFailed));
  EXPECT_FALSE(bProxyFailed);
  EXPECT_FALSE(connection.IsConnected());

  connection.SetCipherKey(kKey);
  ASSERT_TRUE(connection.EnableCipher());
  const uint16_t nPort = server.GetPort();
  server.Stop();  // nobody listens there now
  EXPECT_FALSE(connection.Connect("game", "127.0.0.1", nPort, &bProxyFailed));
  EXPECT_FALSE(bProxyFailed);

  TempFolder folder;
  // The proxy is set to loopback port 1, and the test relies on nothing listening there. Now the
  // failure happens on the way to the proxy, so the flag must turn TRUE.
  connection.ReadProxySettings(folder.Write("GameHall.ini", "[PROXY]\r\nNeed=1\r\nHost=127.0.0.1\r\nPort=1\r\n").c_str());
  EXPECT_FALSE(connection.Connect("game", "127.0.0.1", nPort, &bProxyFailed));
  EXPECT_TRUE(bProxyFailed);
}

}  // namespace
