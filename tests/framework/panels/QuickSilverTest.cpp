#include "framework/panels/QuickSilver.h"

#include "engine/controls/ButtonObject.h"
#include "engine/core/RectObject.h"
#include "framework/panels/PopupMenu.h"
#include "framework/panels/PopupMenuList.h"
#include "framework/panels/SafeBoxDlg.h"
#include "framework/panels/SetDepositDlg.h"
#include "framework/panels/SubSystem.h"
#include "framework/panels/SystemInputBar.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "tests/framework/panels/ServerDialogKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The input bar's part in quick silver: it hands its events on.
class CSilverBar : public CRectObject {
 public:
  CSilverBar() { SetName("InputBar"); }
  int OnEvent(ENGINE_EVENT* pEvent) override {
    // An event that quick silver handles stops here with 1; the others go on to the base class.
    if (m_silver.HandleEvent(*pEvent)) return 1;
    return CRectObject::OnEvent(pEvent);
  }
  CQuickSilver m_silver{this};
};

// I carry 9000 at the table (as the connection reports too); the box holds
// 100000.
class QuickSilverTest : public ::testing::Test, public ServerDialogKit {
 protected:
  void SetUp() override {
    m_pBar = new CSilverBar();
    m_pOwner->RegisterObject(m_pBar);
  }
  bool Start(const char* pszPassword) {
    STANDIN_GAME_SETTINGS settings;
    settings.strProtectPassword = pszPassword;
    if (!Connect(settings)) return false;
    // Written after Connect, and the amount that the wished values are compared with: 9500 is a
    // shortfall of 500, 8000 a surplus of 1000.
    m_app.Player(2)->nSilver = 9000;
    return true;
  }
  void Send(int32_t nEvent, void* p, intptr_t n) {
    // The pointer parameter also carries plain numbers, cast to a pointer: the index of a preset,
    // or an amount for EV_SILVER_TRANSFER.
    ENGINE_EVENT ev(m_pBar->GetId(), nEvent, p, n);
    m_pBar->SendEvent(&ev);
  }
  // Amount and code of each silver move (200041, 200042) the server saw.
  std::vector<std::vector<int32_t>> Moves() {
    std::vector<std::vector<int32_t>> moves;
    for (const STANDIN_RECEIVED& r : m_server.Received()) {
      if (r.nId != 200041 && r.nId != 200042) continue;
      // The amount lies at byte 20 of the request and the code at byte 24. They are copied out
      // because the byte buffer promises no alignment for an int32_t.
      int32_t nAmount = 0;
      int32_t nCode = 0;
      std::memcpy(&nAmount, r.data.data() + 20, 4);
      std::memcpy(&nCode, r.data.data() + 24, 4);
      moves.push_back({r.nId, nAmount, nCode});
    }
    return moves;
  }
  std::string Done(const char* pszVerb, int32_t nMoved, int32_t nNow) {
    char szText[256];
    std::snprintf(szText, sizeof szText, "设定成功。\r\n\r\n(%s %d 两，%s当前有银子 %d 两)|-|-|10|48|jqf打牌", pszVerb,
                  nMoved, m_app.GetGameName(), nNow);
    return szText;
  }

  platform::SeededRandom m_random{5};
  platform::ScopedRandom m_scopedRandom{m_random};
  CSilverBar* m_pBar = nullptr;
};

TEST_F(QuickSilverTest, PresetsComeFromTheUserFileOrTheDefaults) {
  Enter(0, ROOM_TYPE_SILVER, ROOM_OPTION_1000000);
  m_pBar->m_silver.LoadFixValues();
  EXPECT_EQ(m_pBar->m_silver.GetFixValues(), QUICK_SILVER_DEFAULTS);
  for (int i = 0; i < 6; ++i) {
    // The keys Fix0 to Fix5 get the values 7 to 12, none of them a default, so the second load is
    // seen to read the file.
    const std::string key = "Fix" + std::to_string(i);
    WritePrivateProfileString("FIXDEPOSIT", key.c_str(), std::to_string(7 + i).c_str(), UserFile().c_str());
  }
  m_pBar->m_silver.LoadFixValues();
  EXPECT_EQ(m_pBar->m_silver.GetFixValues(), (QUICK_SILVER_VALUES{7, 8, 9, 10, 11, 12}));

  // The settings entry shows the presets in their dialog.
  Send(EV_QUICK_SILVER_SETTINGS, nullptr, 0);
  ASSERT_NE(m_pBar->m_silver.GetSettings(), nullptr);
  EXPECT_TRUE(m_pBar->m_silver.GetSettings()->IsShown());
}

TEST_F(QuickSilverTest, TheSameAmountSendsNothingAndASurplusIsSaved) {
  ASSERT_TRUE(Start("12345678"));
  // The wished amount equals the 9000 carried, so the difference is 0 and only a box appears.
  m_pBar->m_silver.QuickSilver(9000);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"当前银子等于设定值。|-|-|10|48|jqf打牌"});
  EXPECT_TRUE(RequestIds().empty());

  // Preset 3 (1000 by default): 8000 go into the box.
  m_pBar->m_silver.LoadFixValues();
  Send(EV_QUICK_SILVER_PRESET, reinterpret_cast<void*>(intptr_t{3}), 0);
  // 9000 - 1000 = 8000. Storing silver needs no password, so the code is 0.
  EXPECT_EQ(Moves(), (std::vector<std::vector<int32_t>>{{200042, 8000, 0}}));
  EXPECT_EQ(Boxes().back(), Done("已经存入保险箱", 8000, 1000));
}

TEST_F(QuickSilverTest, AShortfallIsTakenAfterThePassword) {
  ASSERT_TRUE(Start("12345678"));
  Send(EV_SILVER_TRANSFER, reinterpret_cast<void*>(intptr_t{9500}), 0);  // the room check's target
  // The move waits for the keypad, so no result box may be there yet.
  EXPECT_TRUE(Boxes().empty());
  TypeOnKeypad(m_pBar, "12345678");
  // 5381 is the challenge. By the keypad's rule the code is 1234 + 5678 + 5381 = 12293.
  const int32_t nCode = StandinProtectCode("12345678", 5381);
  EXPECT_EQ(Moves(), (std::vector<std::vector<int32_t>>{{200041, 500, nCode}}));
  EXPECT_EQ(Boxes().back(), Done("已经从保险箱中取出", 500, 9500));
}

TEST_F(QuickSilverTest, WithoutAPasswordTheShortfallIsTakenAtOnceWithCodeZero) {
  ASSERT_TRUE(Start(""));
  m_pBar->m_silver.QuickSilver(10000);
  // With an empty password no keypad comes up, and 10000 - 9000 = 1000 is taken with code 0.
  EXPECT_EQ(Moves(), (std::vector<std::vector<int32_t>>{{200041, 1000, 0}}));
  EXPECT_EQ(Boxes().back(), Done("已经从保险箱中取出", 1000, 10000));
}

TEST_F(QuickSilverTest, AFailedPasswordQueryShowsItsErrorAndTakesNothing) {
  ASSERT_TRUE(Start("12345678"));
  // Replaces the answer to the password query with an error, so it stays unknown whether a
  // password is needed. Nothing may be taken in that state.
  m_server.SetHandler(200043, [](const Bytes&) { return STANDIN_ANSWER{1011, {}}; });
  m_pBar->m_silver.QuickSilver(10000);
  EXPECT_TRUE(Moves().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  // A box without a message would consist of this tail alone and find it at position 0; any other
  // result means there is text before it.
  EXPECT_NE(Boxes()[0].rfind("|-|-|10|48|jqf打牌"), 0u) << "the request's own text: " << Boxes()[0];
  EXPECT_EQ(m_pOwner->FindObject("NumKeyPadDlg"), nullptr);
}

TEST_F(QuickSilverTest, TheSafeBoxOpensAndIsRefreshedAfterAMove) {
  ASSERT_TRUE(Start(""));
  Send(EV_QUICK_SILVER_SAFEBOX, nullptr, 0);
  ASSERT_NE(m_pBar->m_silver.GetSafeBox(), nullptr);
  EXPECT_EQ(m_pBar->m_silver.GetSafeBox()->GetDeposit(), 100000);
  // A surplus of 1000 goes into the box, which then holds 100000 + 1000. The second 200040 among
  // the requests is the refresh that fetches this value.
  m_pBar->m_silver.QuickSilver(8000);
  EXPECT_EQ(m_pBar->m_silver.GetSafeBox()->GetDeposit(), 101000);
  const std::vector<int32_t> expected = {200040, 200042, 200040};
  EXPECT_EQ(RequestIds(), expected);
}

// The side panel of a safe-box room: its fifth system button opens the
// quick-silver menu of the input bar.
class QuickSilverMenuTest : public QuickSilverTest {
 protected:
  void SetUp() override {
    QuickSilverTest::SetUp();
    m_pBar->SetName("SilverBar");  // the panel's own input bar takes the name
    // Opaque in all four frames: the button takes the pointer locked too.
    OwnedImage& button = m_images.emplace_back(16, 16, 4);
    for (int f = 0; f < 4; ++f) {
      for (int i = 0; i < 16 * 16; ++i) button.SetAlpha(f, i % 16, i / 16, 255);
    }
    m_pPaint->m_images["kv保险箱按钮"] = button.Info();
  }
  // The panel, once the room is known.
  void BuildPanel() {
    // The panel is attached and laid out before the menu and button are looked up. Both pointers
    // stay null in a room without transfers, so tests check them before use.
    m_pPanel = new CSubSystem();
    m_pFrame->SetSubSystem(m_pPanel);
    const RECT rc{500, 20, 780, 580};
    m_pPanel->SetRect(&rc);
    m_pMenu = m_pPanel->GetInputBar()->GetQuickSilverMenu();
    m_pButton = dynamic_cast<CButtonObject*>(m_pPanel->FindObject(QUICK_SILVER_BUTTON_NAME));
  }
  void PressSafeBoxButton() {
    // The event goes to the panel directly, so a press can be tried even in a room that has no
    // button.
    ENGINE_EVENT press(m_pPanel->GetId(), SS_EV_SAFE_BOX, nullptr, 0);
    m_pPanel->OnEvent(&press);
    Settle();
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    // GetItemAt answers null past the last item, which ends the loop.
    for (int i = 0; m_pMenu->GetItemAt(i) != nullptr; ++i) captions.push_back(m_pMenu->GetItemAt(i)->GetCaption());
    return captions;
  }
  void ClickItem(int nIndex) {
    CPopupMenuList* pItem = m_pMenu->GetItemAt(nIndex);
    Click(static_cast<int>(pItem->GetX()), static_cast<int>(pItem->GetY()));
  }

  CSubSystem* m_pPanel = nullptr;
  CPopupMenu* m_pMenu = nullptr;
  CButtonObject* m_pButton = nullptr;
};

TEST_F(QuickSilverMenuTest, ItsItemsAreThePresetsAndAChosenAmountBecomesMySilver) {
  ASSERT_TRUE(Start("12345678"));
  BuildPanel();
  ASSERT_NE(m_pMenu, nullptr);
  ASSERT_NE(m_pButton, nullptr);
  EXPECT_FALSE(m_pMenu->IsShown());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"100 两", "200 两", "500 两", "1000 两", "10000 两", "30000 两",
                                                  "快速设银", "保 险 箱"}));

  // Presets changed since: the menu shows them when it opens.
  for (int i = 0; i < 6; ++i) {
    // Only preset 3 differs from the captions above, 8500 in place of 1000, so a menu still
    // showing old values would be noticed.
    const int32_t anValues[] = {100, 200, 500, 8500, 10000, 30000};
    WritePrivateProfileString("FIXDEPOSIT", ("Fix" + std::to_string(i)).c_str(), std::to_string(anValues[i]).c_str(),
                              UserFile().c_str());
  }
  PressSafeBoxButton();
  EXPECT_TRUE(m_pMenu->IsShown());
  EXPECT_TRUE(m_pButton->IsLocked());
  EXPECT_EQ(Captions()[3], "8500 两");
  // Its lower right part sits over the input bar's right end.
  EXPECT_DOUBLE_EQ(m_pMenu->GetX(), static_cast<int>(780 - m_pMenu->GetWidth() / 2 - 50));

  ClickItem(3);
  // 9000 - 8500 = 500 goes into the box. The old preset of 1000 would have stored 8000.
  EXPECT_EQ(Moves(), (std::vector<std::vector<int32_t>>{{200042, 500, 0}}));
  EXPECT_EQ(Boxes().back(), Done("已经存入保险箱", 500, 8500));
  EXPECT_FALSE(m_pMenu->IsShown());
  EXPECT_FALSE(m_pButton->IsLocked());
}

TEST_F(QuickSilverMenuTest, TheButtonTogglesItAndFocusLostElsewhereLetsTheButtonUp) {
  ASSERT_TRUE(Start(""));
  BuildPanel();
  ASSERT_NE(m_pButton, nullptr);
  PressSafeBoxButton();
  PressSafeBoxButton();
  EXPECT_FALSE(m_pMenu->IsShown());
  EXPECT_FALSE(m_pButton->IsLocked());

  // The focus goes while the pointer is on the button: the button's own
  // press closes the menu.
  PressSafeBoxButton();
  MoveMouse(static_cast<int>(m_pButton->GetX()), static_cast<int>(m_pButton->GetY()));
  // The menu hides at once, but the button stays locked because the pointer is on it. The press
  // that follows then only releases the button; if it had come up already, that press would open
  // the menu again.
  m_pOwner->SetKeyFocus(0);
  Settle();
  EXPECT_FALSE(m_pMenu->IsShown());
  EXPECT_TRUE(m_pButton->IsLocked());
  PressSafeBoxButton();
  EXPECT_FALSE(m_pButton->IsLocked());
  EXPECT_FALSE(m_pMenu->IsShown());

  // Elsewhere: the menu hides and the button comes up.
  PressSafeBoxButton();
  ASSERT_TRUE(m_pMenu->IsShown());
  // This point lies outside the panel, whose rectangle starts at (500, 20), so the pointer is not
  // on the button when the focus goes.
  MoveMouse(5, 5);
  m_pOwner->SetKeyFocus(0);
  Settle();
  EXPECT_FALSE(m_pMenu->IsShown());
  EXPECT_FALSE(m_pButton->IsLocked());

  // The entries that need no transfer stay usable when I become a looker-on.
  Enter(1, ROOM_TYPE_SILVER, ROOM_OPTION_1000000);
  PressSafeBoxButton();
  // Items 0 to 5 are the presets, which move silver and are disabled for a looker-on. Items 6 and
  // 7, the settings and the safe box, stay enabled.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_pMenu->GetItemAt(i)->IsInputEnabled() != 0, i >= 6) << i;
  ClickItem(7);
  EXPECT_EQ(RequestIds(), std::vector<int32_t>{200040});
  EXPECT_FALSE(m_pMenu->IsShown());
}

TEST_F(QuickSilverMenuTest, ALaidOutPanelBringsItsShownDialogsBackToTheCentre) {
  ASSERT_TRUE(Start(""));
  BuildPanel();
  CQuickSilver& silver = m_pPanel->GetInputBar()->GetQuickSilver();
  silver.OpenSafeBox();
  silver.OpenSettings();
  // Leaves one dialog shown and one hidden, both moved to (100, 100) below, so that the layout
  // treats them differently.
  silver.GetSettings()->Hide();
  ASSERT_NE(silver.GetSafeBox(), nullptr);
  silver.GetSafeBox()->MoveTo(100, 100);
  silver.GetSettings()->MoveTo(100, 100);
  const RECT rc{480, 20, 780, 580};
  m_pPanel->SetRect(&rc);
  // The centre meant is the scene's, not the panel's own, which would be (480 + 780) / 2 = 630.
  EXPECT_DOUBLE_EQ(silver.GetSafeBox()->GetX(), 400);
  EXPECT_DOUBLE_EQ(silver.GetSafeBox()->GetY(), 300);
  EXPECT_DOUBLE_EQ(silver.GetSettings()->GetX(), 100) << "a hidden dialog stays";
}

TEST_F(QuickSilverMenuTest, RoomsWithoutTransfersHaveNeitherTheButtonNorTheMenu) {
  // The room option 0 stands in contrast to the safe-box rooms of the other tests.
  ASSERT_TRUE(Connect({}, 0));
  BuildPanel();
  EXPECT_EQ(m_pButton, nullptr);
  EXPECT_EQ(m_pMenu, nullptr);
  PressSafeBoxButton();
  EXPECT_TRUE(RequestIds().empty());
}

}  // namespace
