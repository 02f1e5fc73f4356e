/*
 * Plays a scripted match against the fixture's server and checks what the connection receives. A
 * request goes out through m_connection, and its effect is seen in one of two ways: Enter names
 * the application hook that the reply reached, while PushIs takes the next push from the server
 * and checks its id and size. Pushes are taken in order, so a test has to expect them one by one,
 * and a stray one fails the next check. IntAt and TextAt then read single fields by their byte
 * offset.
 */
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinMatchScript.h"
#include "tests/net/GameServerFixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Copies the four bytes out, so the offset needs no alignment. A field beyond the end reads as 0,
// so check the size first where 0 is the expected value.
int32_t IntAt(const Bytes& data, size_t nOffset) {
  int32_t n = 0;
  if (nOffset + 4 <= data.size()) std::memcpy(&n, data.data() + nOffset, 4);
  return n;
}

// Stops at the terminator or at the end of the data, whichever comes first, so a text that fills
// the rest of the data needs no terminator.
std::string TextAt(const Bytes& data, size_t nOffset) {
  if (nOffset >= data.size()) return {};
  const char* p = reinterpret_cast<const char*>(data.data() + nOffset);
  return std::string(p, strnlen(p, data.size() - nOffset));
}

class StandinMatchScriptTest : public GameServerFixture {
 protected:
  void SetUp() override {
    GameServerFixture::SetUp();
    InstallGameAnswers(m_server);
    STANDIN_MATCH_SETTINGS settings;
    // One second is long enough to enter the match once before it begins, and short enough for the
    // begin to come within the 5000 ms that PushIs waits.
    settings.nCountdownSeconds = 1;
    settings.dwResultDelayMs = 100;
    m_pScript = std::make_unique<CStandinMatchScript>(m_server, settings);
  }
  void TearDown() override {
    // The script was given m_server, so it goes before the fixture takes its side down.
    m_pScript.reset();
    GameServerFixture::TearDown();
  }

  // Enters the match; the name of the hook the reply reached, and its data.
  std::string Enter(Bytes* pData = nullptr) {
    // Without this, back() could name the hook of an earlier reply. A call that succeeds but
    // reaches no hook counts as refused too.
    m_app.hooks.clear();
    std::string text;
    if (!m_connection.EnterMatchGame(text) || m_app.hooks.empty()) return "refused: " + text;
    if (pData != nullptr) *pData = m_app.hooks.back().data;
    return m_app.hooks.back().name;
  }

  ::testing::AssertionResult PushIs(int32_t nId, size_t nSize, Bytes* pData, int nTimeoutMs = 5000) {
    int32_t nGot = 0;
    if (!NextPush(&nGot, pData, nTimeoutMs)) return ::testing::AssertionFailure() << "no push " << nId;
    if (nGot != nId || pData->size() != nSize) {
      return ::testing::AssertionFailure() << "push " << nGot << " of " << pData->size() << " bytes";
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<CStandinMatchScript> m_pScript;
};

// One player from the sign-up to the award, push by push.
TEST_F(StandinMatchScriptTest, PlaysTheMatchFromTheSignUpToTheResult) {
  EXPECT_EQ(Enter(), "OnMatchNoSignUp");
  Bytes data;
  ASSERT_TRUE(m_connection.NotifyEnterDone());  // before the begin: no table comes
  ASSERT_TRUE(m_connection.SignUpMatch());
  const auto signedUp = std::chrono::steady_clock::now();
  // This also proves the early enter-done brought no table: a table push would be the next one
  // here and fail the id check.
  ASSERT_TRUE(PushIs(211203, 0, &data));

  ASSERT_EQ(Enter(&data), "OnMatchPlayerInfo");
  ASSERT_EQ(data.size(), 328u);
  EXPECT_EQ(IntAt(data, 0), 4711);       // my entry
  EXPECT_EQ(IntAt(data, 260 + 8), 0);    // not started
  EXPECT_EQ(IntAt(data, 260 + 32), 1);   // seconds to the start
  EXPECT_EQ(IntAt(data, 260 + 44), 24);  // signed up

  ASSERT_TRUE(PushIs(211199, 16, &data));
  // The clock was read after the sign-up call returned, so the measured time can fall a little
  // short of the one-second countdown; 50 ms are allowed for that.
  EXPECT_GE(std::chrono::steady_clock::now() - signedUp, std::chrono::milliseconds(950));
  EXPECT_EQ(Enter(), "OnMatchStarted");

  ASSERT_TRUE(m_connection.NotifyEnterDone());
  // A head of 244 bytes and five entries of 288 make 1684 bytes. The second player's entry
  // therefore starts at 244 + 288 = 532.
  ASSERT_TRUE(PushIs(211150, 244 + 5 * 288, &data));
  EXPECT_EQ(IntAt(data, 12), 5);    // players
  EXPECT_EQ(IntAt(data, 224), 1);   // the washout round
  EXPECT_EQ(IntAt(data, 244), 4711);
  EXPECT_EQ(TextAt(data, 244 + 20), "me");
  EXPECT_EQ(IntAt(data, 244 + 288), 4712);

  ASSERT_TRUE(m_connection.Request201161());
  ASSERT_TRUE(PushIs(211220, 128, &data));
  EXPECT_EQ(IntAt(data, 16), 0);  // no picture: the text goes to the chat
  EXPECT_EQ(IntAt(data, 20), 3);
  EXPECT_EQ(IntAt(data, 24), 6);
  EXPECT_EQ(TextAt(data, 28), "请等待其他桌结束");
  ASSERT_TRUE(PushIs(211190, 40, &data));
  EXPECT_EQ(IntAt(data, 12), 4711);
  ASSERT_TRUE(PushIs(211191, 224, &data));
  EXPECT_EQ(IntAt(data, 12), 4711);
  EXPECT_EQ(IntAt(data, 20), 2);   // rank
  EXPECT_EQ(IntAt(data, 24), 12);  // division points
  EXPECT_EQ(IntAt(data, 28), 3);   // tickets
  EXPECT_EQ(IntAt(data, 32), 500);  // silver
  EXPECT_EQ(IntAt(data, 36), 7);   // award id
  EXPECT_EQ(TextAt(data, 44), "冠军奖杯");
  EXPECT_EQ(IntAt(data, 180), 3);

  int32_t nId = 0;
  EXPECT_FALSE(NextPush(&nId, &data, 300)) << "push " << nId << " too many";
}

// A withdrawal before the start takes the pending begin away.
TEST_F(StandinMatchScriptTest, AWithdrawalCancelsTheBegin) {
  Bytes data;
  ASSERT_TRUE(m_connection.SignUpMatch());
  ASSERT_TRUE(PushIs(211203, 0, &data));
  ASSERT_TRUE(m_connection.GiveUpMatch());
  ASSERT_TRUE(PushIs(211204, 0, &data));
  int32_t nId = 0;
  // Waits longer than the one-second countdown, so a begin that was still pending would show up
  // here.
  EXPECT_FALSE(NextPush(&nId, &data, 1500)) << "push " << nId;
  EXPECT_EQ(Enter(), "OnMatchNoSignUp");
}

}  // namespace
