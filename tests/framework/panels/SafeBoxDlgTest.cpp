#include "framework/panels/SafeBoxDlg.h"

#include "engine/controls/ButtonObject.h"
#include "framework/panels/HistoryCombo.h"
#include "framework/panels/NumKeyPadDlg.h"
#include "framework/panels/SaveDepositDlg.h"
#include "framework/panels/TakeDepositDlg.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "standins/server/StandinGameAnswers.h"
#include "tests/framework/panels/DialogKit.h"
#include "tests/net/GameServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The safe box against the stand-in server: user 4711 in a silver room that
// allows transfers, a protection password 12345678, challenge 5381.
class SafeBoxDlgTest : public ::testing::Test, public DialogKit {
 protected:
  void SetUp() override { Start("12345678"); }
  void TearDown() override { m_connection.Disconnect(); }

  void Start(const char* pszPassword) {
    MSG msg;
    // Looking at the queue makes Windows create one for this thread, so notices posted to its id
    // by the connection have somewhere to go.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    STANDIN_GAME_SETTINGS settings;
    settings.strProtectPassword = pszPassword;
    // The answers are in place before the server can get a request, and the cipher is on at both
    // ends before Connect.
    InstallGameAnswers(m_server, settings);
    ASSERT_TRUE(m_server.Start(kKey, 128));
    m_host.bSilverMoves = TRUE;
    m_connection.SetGameApp(&m_host);
    m_connection.SetCipherKey(kKey);
    ASSERT_TRUE(m_connection.EnableCipher());
    m_connection.SetNotifyThreadId(GetCurrentThreadId());
    BOOL bProxyFailed = FALSE;
    ASSERT_TRUE(m_connection.Connect("game", "127.0.0.1", m_server.GetPort(), &bProxyFailed));
    m_app.m_pConnection = &m_connection;
    Enter(0, ROOM_TYPE_SILVER, ROOM_OPTION_1000000);
  }
  void Send(CEngineObject* p, int32_t nEvent) {
    ENGINE_EVENT ev(p->GetId(), nEvent, nullptr, 0);
    p->SendEvent(&ev);
  }
  static void SetAmount(CDepositDlg* pDialog, const char* pszAmount) {
    // Without the clearing, text left from an earlier use would stay in front of the new amount.
    pDialog->GetAmountBox()->ClearText();
    pDialog->GetAmountBox()->AppendText(pszAmount);
  }
  CSafeBoxDlg* Open() {
    // The last pointer goes in and the result replaces it, so a refused opening leaves m_pSafeBox
    // null.
    m_pSafeBox = CSafeBoxDlg::Open(m_pOwner, m_pSafeBox);
    Settle();
    return m_pSafeBox;
  }
  // Opens the take dialog and asks for the amount.
  void AskToTake(const char* pszAmount) {
    Send(m_pSafeBox, EV_SAFEBOX_TAKE);
    CTakeDepositDlg* pTake = m_pSafeBox->GetTakeDialog();
    SetAmount(pTake, pszAmount);
    Send(pTake, EV_TAKE_OK);
  }
  void TypeOnKeypad(const char* pszDigits) {
    auto* pKeypad = dynamic_cast<CNumKeyPadDlg*>(m_pOwner->FindObject("NumKeyPadDlg"));
    ASSERT_NE(pKeypad, nullptr);
    ASSERT_TRUE(pKeypad->IsShown());
    for (const char* c = pszDigits; *c != '\0'; ++c) {
      // PressKey takes a place, not a digit: if the third key shows 7, typing 7 presses place 2.
      // The keys are read anew for each digit, so their order may change between presses. A
      // character other than 0 to 9 would give place 10.
      const int32_t* keys = pKeypad->GetKeys();
      pKeypad->PressKey(static_cast<int>(std::find(keys, keys + 10, *c - '0') - keys));
    }
    Send(pKeypad, EV_KEYPAD_OK);
  }
  // The form in which Boxes() lists a box's follow-up event: sender id, code, 0. A box without one
  // shows a dash there.
  std::string Event(CEngineObject* p, int32_t nCode) { return std::to_string(p->GetId()) + "," + std::to_string(nCode) + ",0"; }
  // A missing key reads as an empty text, which is how a test sees that no history was written.
  std::string UserKey(const char* pszSection, const char* pszKey) {
    char szText[256] = {};
    GetPrivateProfileString(pszSection, pszKey, "", szText, sizeof szText, UserFile().c_str());
    return szText;
  }
  std::vector<int32_t> RequestIds() {
    std::vector<int32_t> ids;
    for (const STANDIN_RECEIVED& r : m_server.Received()) ids.push_back(r.nId);
    return ids;
  }

  // The seed makes the random choices the same in each run. m_scopedRandom refers to m_random, so
  // it has to be declared after it.
  platform::SeededRandom m_random{11};
  platform::ScopedRandom m_scopedRandom{m_random};
  CStandinServer m_server;
  FakeGameApp m_host;
  ShortWaitConnection m_connection;
  CSafeBoxDlg* m_pSafeBox = nullptr;
};

TEST_F(SafeBoxDlgTest, OpenSaveAndTakeWithTheRightAndAWrongCode) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_STREQ(m_pSafeBox->GetName(), "SafeBoxDlg");
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 100000);
  EXPECT_TRUE(m_pSafeBox->IsShown());
  EXPECT_TRUE(m_pSafeBox->GetTakeButton()->IsInputEnabled());
  EXPECT_NE(std::find(m_pSound->m_played.begin(), m_pSound->m_played.end(), "snd_msg"), m_pSound->m_played.end());

  // Save 300: a confirmation box, then the request, the refresh and the history.
  Send(m_pSafeBox, EV_SAFEBOX_SAVE);
  CSaveDepositDlg* pSave = m_pSafeBox->GetSaveDialog();
  ASSERT_NE(pSave, nullptr);
  EXPECT_TRUE(pSave->IsShown());
  SetAmount(pSave, "300");
  Send(pSave, EV_SAVE_OK);
  EXPECT_FALSE(pSave->IsShown());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "确定要从【皇帝】划出【300两】银子到保险箱?|" + Event(pSave, EV_SAVE_CONFIRMED) + "|-|10|53|jqf打牌");
  Send(pSave, EV_SAVE_CONFIRMED);
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 100300);
  EXPECT_EQ(Boxes().back(), "银子已经存入保险箱！|" + Event(pSave, EV_DEPOSIT_DONE) + "|-|10|48|jqf打牌");
  EXPECT_EQ(UserKey("DEPOSIT", "Save"), "300|");
  EXPECT_EQ(pSave->GetAmountBox()->GetHistory(), std::vector<std::string>{"300"}) << "offered in the drop-down";
  Send(pSave, EV_DEPOSIT_DONE);
  EXPECT_FALSE(m_pSafeBox->IsShown()) << "the box's OK closes the safe box";

  // Take 500 with the password: the keypad gets the server's challenge.
  Open();
  AskToTake("500");
  TypeOnKeypad("12345678");
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 99800);
  CTakeDepositDlg* pTake = m_pSafeBox->GetTakeDialog();
  EXPECT_EQ(Boxes().back(), "银子已经成功划入 皇帝|" + Event(pTake, EV_DEPOSIT_DONE) + "|-|10|48|jqf打牌");
  EXPECT_EQ(UserKey("DEPOSIT", "Take"), "500|");

  // A wrong password gives a wrong code: the server refuses with 1011.
  AskToTake("700");
  TypeOnKeypad("87654321");
  EXPECT_EQ(Boxes().back(), "保护密码计算结果错误。|-|-|10|48|jqf打牌");
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 99800);
  EXPECT_EQ(UserKey("DEPOSIT", "Take"), "500|") << "a refusal leaves the history";

  // One 200040 for each opening and each refresh after a success, 200042 for the save, and 200043
  // before each 200041. The refused take comes last, with no refresh behind it.
  const std::vector<int32_t> expected = {200040, 200042, 200040, 200040, 200043, 200041, 200040, 200043, 200041};
  EXPECT_EQ(RequestIds(), expected);
}

TEST_F(SafeBoxDlgTest, ALookerOnSendsNothingAndARoomWithoutTransfersTurnsTheButtonsOff) {
  Enter(1, ROOM_TYPE_SILVER, ROOM_OPTION_1000000);
  m_host.bLookOn = TRUE;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"保险箱打开失败。|-|-|10|48|jqf打牌"});
  EXPECT_TRUE(RequestIds().empty());

  m_host.bLookOn = FALSE;
  // Without ROOM_OPTION_1000000 the box still opens and asks for the deposit, but both buttons are
  // off.
  Enter(0, ROOM_TYPE_SILVER, 0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 100000) << "the amount shows all the same";
  EXPECT_FALSE(m_pSafeBox->GetTakeButton()->IsInputEnabled());
  EXPECT_FALSE(m_pSafeBox->GetSaveButton()->IsInputEnabled());
}

TEST_F(SafeBoxDlgTest, TakeBranchesOnTheProtectionPasswordState) {
  ASSERT_NE(Open(), nullptr);
  // An amount of 0 is stopped in the dialog, which stays open for another try.
  AskToTake("0");
  EXPECT_EQ(Boxes().back(), "请输入银子数额。|-|-|10|48|jqf打牌");
  EXPECT_TRUE(m_pSafeBox->GetTakeDialog()->IsShown());

  STANDIN_ANSWER failed;
  failed.nCode = 60019;
  // A failed 200043 ends the take before the keypad: no password is asked for and no 200041 goes
  // out.
  m_server.SetAnswer(200043, failed);
  AskToTake("100");
  EXPECT_EQ(Boxes().back(), "非常抱歉，系统正在维护中，请稍候再操作。|-|-|10|48|jqf打牌");
  EXPECT_TRUE(m_pSafeBox->GetTakeDialog()->IsShown()) << "the dialog stays open";
  EXPECT_EQ(m_pOwner->FindObject("NumKeyPadDlg"), nullptr) << "no keypad";
  const std::vector<int32_t> ids = RequestIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 200041), 0);
}

TEST_F(SafeBoxDlgTest, ASaveRefusedWith60092OffersTheAllowedAmount) {
  ASSERT_NE(Open(), nullptr);
  STANDIN_ANSWER keep;
  keep.nCode = 60092;
  // Two little-endian numbers of four bytes: 0x0320 is 800 and 0x01F4 is 500, so 800 - 500 = 300
  // may move.
  keep.data = {0x20, 0x03, 0, 0, 0xF4, 0x01, 0, 0};  // 800 in the game, 500 must stay
  m_server.SetAnswer(200042, keep);
  Send(m_pSafeBox, EV_SAFEBOX_SAVE);
  CSaveDepositDlg* pSave = m_pSafeBox->GetSaveDialog();
  SetAmount(pSave, "800");
  Send(pSave, EV_SAVE_OK);
  Send(pSave, EV_SAVE_CONFIRMED);
  EXPECT_EQ(Boxes().back(),
            "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出300两。(至少保留500两)|-|-|10|48|jqf打牌");
  EXPECT_EQ(pSave->GetAmountBox()->GetText(), "300");
  EXPECT_EQ(pSave->GetAmount(), 300);
  EXPECT_FALSE(pSave->IsShown()) << "the save dialog hid itself before the confirmation";
  EXPECT_EQ(UserKey("DEPOSIT", "Save"), "");
}

TEST_F(SafeBoxDlgTest, ANegativeAmountIsIgnoredByTheOpeningAndStoredByTheRefresh) {
  ASSERT_NE(Open(), nullptr);
  STANDIN_ANSWER negative;
  negative.nCode = 10;
  negative.data = std::vector<uint8_t>(32);
  // Bytes 4 to 7 become FB FF FF FF, which the deposit field reads as a little-endian -5.
  negative.data[4] = 0xFB;  // -5
  std::fill(negative.data.begin() + 5, negative.data.begin() + 8, 0xFF);
  m_server.SetAnswer(200040, negative);
  // Both paths get the same answer: opening again keeps the old 100000, while Refresh takes the -5
  // over.
  Open();
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 100000);
  m_pSafeBox->Refresh();
  EXPECT_EQ(m_pSafeBox->GetDeposit(), -5);
  STANDIN_ANSWER refused;
  refused.nCode = 60019;
  m_server.SetAnswer(200040, refused);
  m_pSafeBox->Refresh();
  EXPECT_EQ(m_pSafeBox->GetDeposit(), -5);
  EXPECT_EQ(Boxes().back(), "保险箱打开失败。|-|-|10|48|jqf打牌");
}

class SafeBoxWithoutPassword : public SafeBoxDlgTest {
 protected:
  void SetUp() override { Start(""); }
};

TEST_F(SafeBoxWithoutPassword, TakeGoesAtOnceWithCodeZero) {
  ASSERT_NE(Open(), nullptr);
  AskToTake("250");
  EXPECT_EQ(m_pOwner->FindObject("NumKeyPadDlg"), nullptr);
  EXPECT_FALSE(m_pSafeBox->GetTakeDialog()->IsShown());
  EXPECT_EQ(m_pSafeBox->GetDeposit(), 99750);
  const std::vector<STANDIN_RECEIVED> received = m_server.Received();
  const auto take = std::find_if(received.begin(), received.end(), [](const STANDIN_RECEIVED& r) { return r.nId == 200041; });
  ASSERT_NE(take, received.end());
  // Starting from -1 shows that the 0 was read from the request, where the code is the four bytes
  // at offset 24.
  int32_t nCode = -1;
  std::memcpy(&nCode, take->data.data() + 24, 4);
  EXPECT_EQ(nCode, 0);
}

}  // namespace
