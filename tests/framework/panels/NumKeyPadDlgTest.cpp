/*
 * Drives the numeric keypad dialog and checks the code it makes from typed digits and a challenge.
 * The arithmetic is tested on its own first; the other tests open the keypad through the fixture,
 * press keys by sending events and compare the typed count, the boxes and what a named receiver
 * was sent. The receiver reads the code while it handles the event, because the keypad clears code
 * and digits once OK is done. Digit keys change places between showings, so a digit must be looked
 * up before it is pressed.
 */
#include "framework/panels/NumKeyPadDlg.h"

#include "engine/controls/ButtonObject.h"
#include "framework/panels/DialogTextField.h"
#include "platform/Random.h"
#include "tests/framework/panels/DialogKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NumKeyPadCode, GroupsOfFourPlusTheChallengeHalves) {
  // The digits are cut into fours from the left, and a shorter last group counts as a number of
  // its own: 123456789 gives 1234, 5678 and 9. The challenge adds its quotient and remainder by
  // 10000, both truncated toward zero, so -123456 adds -12 and -3456.
  const struct {
    const char* pszDigits;
    int32_t nChallenge;
    int32_t nCode;
  } cases[] = {
      {"12345678", 123456789, 1234 + 5678 + 12345 + 6789},
      {"123456789", 5381, 1234 + 5678 + 9 + 5381},
      {"1234567890123456", 0, 1234 + 5678 + 9012 + 3456},
      {"00000000", 87654321, 8765 + 4321},
      {"00120034", 9999, 12 + 34 + 9999},
      {"99999999", -123456, 9999 + 9999 - 12 - 3456},
      {"1234567890", 10000, 1234 + 5678 + 90 + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CNumKeyPadDlg::ComputeCode(c.pszDigits, c.nChallenge), c.nCode) << c.pszDigits;
}

class NumKeyPadDlgTest : public ::testing::Test, public DialogKit {
 protected:
  NumKeyPadDlgTest() {
    m_pReceiver = Make<Probe>();
    m_pReceiver->SetName("TakeDepositDlg");
    m_pReceiver->m_onEvent = [this](ENGINE_EVENT*) { m_nCodeSeen = CNumKeyPadDlg::FindPasswordCode(m_pOwner); };
  }
  CNumKeyPadDlg* Keypad(int32_t nChallenge, int32_t nTarget) {
    CNumKeyPadDlg* p = CNumKeyPadDlg::ShowFor(m_pOwner, nChallenge, nTarget);
    Settle();
    return p;
  }
  // Presses the keys that show these digits.
  void Type(CNumKeyPadDlg* p, const char* pszDigits) {
    for (const char* c = pszDigits; *c != '\0'; ++c) {
      const int32_t* keys = p->GetKeys();
      // The event carries the key's position, not its digit: if keys[3] shows 7, typing 7 sends 3.
      // pszDigits must hold digits only, since find answers position 10 for anything else.
      const int nPosition = static_cast<int>(std::find(keys, keys + 10, *c - '0') - keys);
      ENGINE_EVENT ev(p->GetId(), EV_KEYPAD_DIGIT, reinterpret_cast<void*>(static_cast<intptr_t>(nPosition)), 0);
      p->SendEvent(&ev);
    }
  }
  void Send(CNumKeyPadDlg* p, int32_t nEvent) {
    ENGINE_EVENT ev(p->GetId(), nEvent, nullptr, 0);
    p->SendEvent(&ev);
  }

  // Declared before m_scopedRandom, which refers to it and so must be built after it and destroyed
  // before it.
  platform::SeededRandom m_random{7};
  platform::ScopedRandom m_scopedRandom{m_random};
  Probe* m_pReceiver = nullptr;
  int32_t m_nCodeSeen = -1;
};

TEST_F(NumKeyPadDlgTest, OkSendsTheCodeToTheTargetAndWipesItWithTheDigits) {
  CNumKeyPadDlg* pKeypad = Keypad(123456789, 0);
  EXPECT_STREQ(pKeypad->GetName(), "NumKeyPadDlg");
  EXPECT_TRUE(pKeypad->IsShown());
  Type(pKeypad, "12345678");
  EXPECT_EQ(pKeypad->GetDisplay()->GetText(), "********") << "the display shows no digit";
  Send(pKeypad, EV_KEYPAD_OK);
  EXPECT_EQ(m_pReceiver->Count(EV_KEYPAD_TO_TAKE), 1);
  EXPECT_EQ(m_nCodeSeen, 1234 + 5678 + 12345 + 6789) << "the receiver reads the code at once";
  EXPECT_FALSE(pKeypad->IsShown());
  EXPECT_EQ(pKeypad->GetPasswordCode(), 0) << "no code is left for a later take";
  EXPECT_EQ(pKeypad->GetTypedCount(), 0);
  EXPECT_TRUE(m_log.empty());

  CNumKeyPadDlg* pAgain = Keypad(5, 1);
  EXPECT_EQ(pAgain, pKeypad) << "one keypad, shown again";
  // Eight digits pass the length rule, so only the missing target can keep the receiver's count at
  // 1.
  Type(pKeypad, "00000000");
  Send(pKeypad, EV_KEYPAD_OK);
  EXPECT_EQ(m_pReceiver->Count(EV_KEYPAD_TO_TAKE), 1) << "target 1 is the input bar, which is missing here";
}

TEST_F(NumKeyPadDlgTest, LengthRulesBackspaceAndCloseSendNothing) {
  CNumKeyPadDlg* pKeypad = Keypad(1, 0);
  Send(pKeypad, EV_KEYPAD_BACK);
  EXPECT_EQ(pKeypad->GetTypedCount(), 0);
  Type(pKeypad, "1234567");
  Send(pKeypad, EV_KEYPAD_OK);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"保护密码至少要有8位,不能超过16位。|-|-|10|48|jqf打牌"});
  EXPECT_EQ(pKeypad->GetTypedCount(), 7) << "the keypad stays open with its digits";
  EXPECT_TRUE(pKeypad->IsShown());
  // Seven digits are still there, so these ten would make 17.
  Type(pKeypad, "1234567890");
  EXPECT_EQ(pKeypad->GetTypedCount(), 16) << "a 17th digit is ignored";
  Send(pKeypad, EV_KEYPAD_BACK);
  EXPECT_EQ(pKeypad->GetTypedCount(), 15);
  Send(pKeypad, EV_KEYPAD_CLOSE);
  EXPECT_FALSE(pKeypad->IsShown());
  EXPECT_EQ(pKeypad->GetTypedCount(), 0);
  EXPECT_EQ(m_pReceiver->Count(EV_KEYPAD_TO_TAKE), 0);
}

TEST_F(NumKeyPadDlgTest, EveryShowingPermutesOnlyTheDigitKeys) {
  CNumKeyPadDlg* pKeypad = Keypad(1, 0);
  bool bMoved = false;
  for (int i = 0; i < 20; ++i) {
    pKeypad->Hide();
    pKeypad->Show();
    std::vector<int32_t> keys(pKeypad->GetKeys(), pKeypad->GetKeys() + 10);
    // A shuffle may leave the keys in order by chance, so one changed order among the 20 showings
    // is enough.
    bMoved = bMoved || keys != std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  EXPECT_TRUE(bMoved);
  // The keys at positions 10 and 11 keep their events.
  const double x10 = pKeypad->GetKey(10)->GetX();
  Keypad(1, 0);
  EXPECT_EQ(pKeypad->GetKey(10)->GetX(), x10);
  Type(pKeypad, "12345678");
  Click(static_cast<int>(pKeypad->GetKey(10)->GetX()), static_cast<int>(pKeypad->GetKey(10)->GetY()));
  EXPECT_EQ(pKeypad->GetTypedCount(), 7) << "position 10 is backspace";
  // Brings the count from 7 back to 8, the fewest that OK accepts.
  Type(pKeypad, "9");
  Click(static_cast<int>(pKeypad->GetKey(11)->GetX()), static_cast<int>(pKeypad->GetKey(11)->GetY()));
  EXPECT_EQ(m_pReceiver->Count(EV_KEYPAD_TO_TAKE), 1) << "position 11 is OK";
}

}  // namespace
