/*
 * Checks that a check box changes state on the press, shows frame 0 or 1 to match, and tells its
 * owner through one of two records, one for ticked and one for cleared. MakeBox builds the box in
 * a given state and attaches both records after Create, so the starting state itself is not
 * reported. User input is followed by enough ticks to deliver everything, while changes by program
 * are checked before and after a tick.
 */
#include "engine/controls/CheckBox.h"

#include "tests/engine/controls/ControlKit.h"

#include <gtest/gtest.h>

namespace {

constexpr int TICKED = 80000110;
constexpr int CLEARED = 80000111;

class CheckBoxTest : public ::testing::Test, public ControlKit {
 protected:
  CCheckBox* MakeBox(int nState) {
    CCheckBox* p = Make<CCheckBox>();
    IMAGE_INFO info = m_image.Info();
    // Create answers with the state it was given, 0 or 1, not with a success flag.
    EXPECT_EQ(p->Create(&info, nState), nState);
    ENGINE_EVENT ticked(m_pOwner->GetId(), TICKED, nullptr, 0);
    ENGINE_EVENT cleared(m_pOwner->GetId(), CLEARED, nullptr, 0);
    p->SetCheckedListener(&ticked);
    p->SetUncheckedListener(&cleared);
    p->MoveTo(100, 100);
    p->Show();
    p->Invalidate();
    Settle();
    return p;
  }
  static int Frame(CCheckBox* p) { return p->GetBody()->GetImage()->GetFrame(); }

  OwnedImage m_image{16, 16, 2};
};

TEST_F(CheckBoxTest, ThePressTogglesAndNotifiesOnceWhileTheReleaseDoesNothingMore) {
  CCheckBox* pBox = MakeBox(0);
  EXPECT_EQ(pBox->GetKind(), OBJECT_KIND_CHECK_BOX);
  Press(100, 100);
  EXPECT_EQ(pBox->IsChecked(), 1);
  EXPECT_EQ(Frame(pBox), 1);
  EXPECT_EQ(m_pOwner->Count(TICKED), 1);
  Release(100, 100);
  EXPECT_EQ(pBox->IsChecked(), 1);
  EXPECT_EQ(m_pOwner->Count(TICKED), 1);
  Click(100, 100);
  EXPECT_EQ(pBox->IsChecked(), 0);
  EXPECT_EQ(Frame(pBox), 0);
  EXPECT_EQ(m_pOwner->Count(CLEARED), 1);
}

TEST_F(CheckBoxTest, SettingTheStateByProgramPostsEvenWhenUnchanged) {
  CCheckBox* pBox = MakeBox(1);
  pBox->SetChecked(1);
  EXPECT_EQ(m_pOwner->Count(TICKED), 0) << "posted, not sent";
  Tick();
  EXPECT_EQ(m_pOwner->Count(TICKED), 1);
  pBox->SetChecked(0);
  Tick();
  EXPECT_EQ(m_pOwner->Count(CLEARED), 1);
}

TEST_F(CheckBoxTest, RecordsWithoutATargetOrACodeAreNotPosted) {
  CCheckBox* pBox = MakeBox(0);
  ENGINE_EVENT noTarget(0, TICKED, nullptr, 0);
  ENGINE_EVENT noCode(m_pOwner->GetId(), 0, nullptr, 0);
  pBox->SetCheckedListener(&noTarget);
  pBox->SetUncheckedListener(&noCode);
  // The first toggle ticks the box and meets the record without a target; the second clears it and
  // meets the one without a code. Both paths are covered and the state ends at 0 again.
  pBox->Toggle();
  pBox->Toggle();
  Settle();
  EXPECT_TRUE(m_pOwner->m_events.empty());
  EXPECT_EQ(pBox->IsChecked(), 0);
}

}  // namespace
