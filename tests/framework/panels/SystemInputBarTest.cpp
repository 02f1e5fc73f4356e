#include "framework/panels/SystemInputBar.h"

#include "engine/controls/BoardObject.h"
#include "framework/panels/HistoryCombo.h"
#include "framework/panels/NumKeyPadDlg.h"
#include "framework/panels/SafeBoxDlg.h"
#include "framework/panels/SaveDepositDlg.h"
#include "framework/panels/SetDepositDlg.h"
#include "framework/panels/TakeDepositDlg.h"
#include "tests/framework/panels/ServerDialogKit.h"
#include "tests/framework/panels/SubSystemKit.h"

#include <gtest/gtest.h>

namespace {

// The input bar with the safe box of the stand-in server.
class InputBarDialogsTest : public ::testing::Test, public ServerDialogKit {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Connect());
    m_pBar = new CSystemInputBar();
    m_pOwner->RegisterObject(m_pBar);
  }
  void Send(CEngineObject* p, int32_t nEvent) {
    ENGINE_EVENT ev(p->GetId(), nEvent, nullptr, 0);
    p->SendEvent(&ev);
  }

  CSystemInputBar* m_pBar = nullptr;
};

TEST_F(InputBarDialogsTest, ALayoutBringsTheOpenDialogsBackToTheMiddle) {
  Send(m_pBar, EV_QUICK_SILVER_SAFEBOX);
  Send(m_pBar, EV_QUICK_SILVER_SETTINGS);
  m_pBar->GetQuickSilver().ShowKeyPad(TRUE, 5381, KEYPAD_TARGET_INPUT_BAR);
  CSafeBoxDlg* pSafeBox = m_pBar->GetQuickSilver().GetSafeBox();
  ASSERT_NE(pSafeBox, nullptr);
  const size_t nObjects = m_pScene->GetObjectCount();
  Send(pSafeBox, EV_SAFEBOX_SAVE);
  Send(pSafeBox, EV_SAFEBOX_TAKE);
  CSaveDepositDlg* pSave = pSafeBox->GetSaveDialog();
  ASSERT_NE(pSave, nullptr);
  ASSERT_NE(pSafeBox->GetTakeDialog(), nullptr);
  pSave->GetAmountBox()->AppendText("300");
  CDialogPanel* dialogs[] = {pSafeBox, m_pBar->GetQuickSilver().GetSettings(),
                             dynamic_cast<CDialogPanel*>(m_pBar->FindObject("NumKeyPadDlg")), pSave,
                             pSafeBox->GetTakeDialog()};
  for (CDialogPanel* pDialog : dialogs) {
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(pDialog->IsShown());
    pDialog->MoveTo(30, 40);  // dragged aside
  }
  m_pBar->Layout();
  for (CDialogPanel* pDialog : dialogs) {
    EXPECT_DOUBLE_EQ(pDialog->GetX(), 400) << pDialog->GetName();
    EXPECT_DOUBLE_EQ(pDialog->GetY(), 300) << pDialog->GetName();
  }
  // The save and take dialogs stay open with what was typed.
  EXPECT_EQ(pSafeBox->GetSaveDialog(), pSave);
  EXPECT_TRUE(pSave->IsShown());
  EXPECT_TRUE(pSafeBox->GetTakeDialog()->IsShown());
  // A hidden dialog stays where it is.
  dialogs[1]->Hide();
  dialogs[1]->MoveTo(30, 40);
  m_pBar->Layout();
  EXPECT_DOUBLE_EQ(dialogs[1]->GetX(), 30);
  // Deleted, the two dialogs take every part of theirs with them (the amount
  // box's field, arrow, drop list and items).
  pSafeBox->DeleteObject(pSave, 1);
  pSafeBox->DeleteObject(pSafeBox->GetTakeDialog(), 1);
  Settle();
  Settle();
  EXPECT_EQ(m_pScene->GetObjectCount(), nObjects);
}

class InputBarLayoutTest : public SubSystemKit {};

TEST_F(InputBarLayoutTest, ANarrowEditBackgroundJoinsThePicturesEndsAsTheyFall) {
  // Each column of the 120-pixel picture in its own colour.
  const IMAGE_INFO back = AddImage("InputBoxBkg", 120, 22);
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 120; ++x) {
      BYTE* p = back.pImage->pPixels + (y * 120 + x) * 4;
      p[0] = static_cast<BYTE>(x + 1);
      p[1] = 0;
      p[2] = 0;
      p[3] = 255;
    }
  }
  Build();
  CSystemInputBar* pBar = m_pPanel->GetInputBar();
  for (const int nBarWidth : {150, 151}) {
    pBar->SetSize(nBarWidth, 60);  // the body, scaled from 281, lands a hair under
    pBar->Layout();
    CBoardObject* pBack = pBar->GetInputBackground();
    const int c = nBarWidth - 20 - 8 - 40;
    ASSERT_EQ(pBack->GetBoardWidth(), c);
    const int nLeft = (c + 1) / 2, nRight = c - nLeft;
    const auto column = [&](int x) { return pBack->GetPixel(x, 5); };
    // The picture's column i shows as its column 0 shifted by i.
    const COLORREF column0 = column(0);
    const auto picture = [&](int i) { return column0 + (static_cast<COLORREF>(i) << 16); };
    EXPECT_EQ(column(nLeft - 2), picture(nLeft - 2)) << c;
    // The right end starts at c - (c + 1) / 2: for an odd c it covers the
    // left end's last column, and the board's last column stays clear.
    EXPECT_EQ(column(nRight + 1), picture(120 - nRight + 1)) << c;
    EXPECT_EQ(column(2 * nRight - 1), picture(119)) << c;
    EXPECT_EQ(pBack->GetAlpha(c - 1, 5), nLeft != nRight ? 0 : 255) << c;
  }
}

}  // namespace
