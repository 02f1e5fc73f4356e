/*
 * Types six values into the quick-silver settings dialog, sends OK and reads the user file back to
 * see which were kept. The defaults are loaded first, since an ignored entry leaves the value
 * shown before it.
 */
#include "framework/panels/SetDepositDlg.h"

#include "framework/panels/InputBox.h"
#include "tests/framework/panels/DialogKit.h"

#include <gtest/gtest.h>

namespace {

class SetDepositDlgTest : public ::testing::Test, public DialogKit {};

TEST_F(SetDepositDlgTest, OkWritesTheTypedValuesAndIgnoresValuesBelowZero) {
  Enter(0, 4, 0);
  CSetDepositDlg* pDlg = Make<CSetDepositDlg>();
  pDlg->Create();
  EXPECT_STREQ(pDlg->GetName(), "SetDepositDlg");
  pDlg->SetFixValues(LoadQuickSilverValues(UserFile()));
  EXPECT_EQ(pDlg->GetValueBox(5)->GetText(), "30000") << "the defaults of a missing file";
  // Text without a number counts as 0, and 0 is stored; only -5 is below zero, so box 1 stays at
  // 200.
  const char* typed[] = {"1", "-5", "0", "abc", "4000", "0"};
  for (int i = 0; i < QUICK_SILVER_COUNT; ++i) {
    pDlg->GetValueBox(i)->ClearText();
    pDlg->GetValueBox(i)->AppendText(typed[i]);
  }
  pDlg->Show();
  ENGINE_EVENT ok(pDlg->GetId(), EV_SET_DEPOSIT_OK, nullptr, 0);
  pDlg->SendEvent(&ok);
  EXPECT_FALSE(pDlg->IsShown());
  EXPECT_EQ(LoadQuickSilverValues(UserFile()), (QUICK_SILVER_VALUES{1, 200, 0, 0, 4000, 0}))
      << "Fix5 = 0 is kept and stops the defaults; -5 keeps the value shown";
}

}  // namespace
