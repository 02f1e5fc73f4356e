/*
 * Drives a GameCore with fake modules through loading, message delivery, faults, locking,
 * properties and time. A posted message waits in the core until the receiver's turn in a tick
 * moves it to that module's ring, while a sent one is handled inside the call. Time stands still
 * unless a test advances it, so Tick moves it past the update interval before running the core.
 * Probes are shared with the modules and outlive them, which lets tests check deletion. Message
 * boxes are recorded together with the log as it stood at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/GameCore.h"

#include "engine/core/EngineFile.h"
#include "engine/core/EngineMessageBox.h"
#include "engine/core/ModuleFactory.h"

#include "platform/Clock.h"
#include "tests/support/FakeModule.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

std::vector<std::string> g_boxes;
// The daily log as it stood when each box came up.
std::vector<std::string> g_logsAtBox;
// Reads the log while the box is notionally open, which fixes the order of box and log line. A log
// that does not exist yet is stored as an empty string.
int RecordBox(HWND, const char* pszText, const char*, BOOL) {
  g_boxes.push_back(pszText);
  std::ifstream in(MakeExePath("Game20141223.log"), std::ios::binary);
  g_logsAtBox.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return 1;
}

class GameCoreTest : public ::testing::Test {
 protected:
  // Clears the shared recordings of the previous test and installs the recorder, so a module fault
  // opens no real box.
  GameCoreTest() : m_scoped(m_clock) {
    m_clock.SetLocalTime(MakeLocalTime(2014, 12, 23, 17, 26, 25));
    g_boxes.clear();
    g_logsAtBox.clear();
    m_pOldPresenter = SetEngineMessageBoxPresenter(&RecordBox);
  }
  ~GameCoreTest() override { SetEngineMessageBoxPresenter(m_pOldPresenter); }

  // Loads an enabled module and answers it with its probe.
  FakeModule* Load(int nId, std::shared_ptr<ModuleProbe>* pProbe, BOOL bGuarded = FALSE) {
    *pProbe = std::make_shared<ModuleProbe>();
    auto pModule = std::make_unique<FakeModule>(nId, *pProbe, "Module" + std::to_string(nId));
    // Taken before the move; the pointer is valid until the core unloads the module.
    FakeModule* p = pModule.get();
    EXPECT_EQ(m_core->LoadModule(std::move(pModule), TRUE, bGuarded), LUMORA_RETURN_OK);
    return p;
  }
  // Lets more than the 10 ms update interval pass, then ticks.
  void Tick() {
    m_clock.Advance(11);
    m_core->Run();
  }
  std::string DailyLog() const { return m_folder.Read("Game20141223.log"); }

  // The core is declared last, so it is built under the fake clock and destroyed while clock and
  // folder still exist. It is held by pointer so that a test can destroy it early.
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  TempFolder m_folder;
  EngineMessageBoxPresenter m_pOldPresenter = nullptr;
  std::unique_ptr<GameCore> m_core = std::make_unique<GameCore>();
};

TEST_F(GameCoreTest, RefusesASecondModuleWithTheSameId) {
  std::shared_ptr<ModuleProbe> first;
  FakeModule* pFirst = Load(MODULE_ID_PAINT, &first);
  auto second = std::make_shared<ModuleProbe>();
  EXPECT_EQ(m_core->LoadModule(std::make_unique<FakeModule>(MODULE_ID_PAINT, second), TRUE, FALSE),
            LUMORA_RETURN_MODULE_CRASH);
  // LoadModule takes ownership even when it refuses, and the duplicate is deleted without its Init
  // being called.
  EXPECT_TRUE(second->bDeleted);
  EXPECT_EQ(second->nInits, 0);
  EXPECT_EQ(m_core->GetModule(MODULE_ID_PAINT), pFirst);
  EXPECT_EQ(pFirst->GetRefCount(), 1);
  EXPECT_NE(DailyLog().find("      GameCore::LoadModule---->LUMORA_RETURN_MODULE_CRASH\r\n"), std::string::npos);
}

TEST_F(GameCoreTest, DeletesAModuleWhoseInitFailsWithoutReleasingIt) {
  auto probe = std::make_shared<ModuleProbe>();
  auto pModule = std::make_unique<FakeModule>(MODULE_ID_MUSIC, probe, "MusicModule");
  pModule->m_bInitSucceeds = false;
  EXPECT_EQ(m_core->LoadModule(std::move(pModule), TRUE, FALSE), LUMORA_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_TRUE(probe->bDeleted);
  // Release pairs with a successful Init, so a module that failed to start is deleted without it.
  EXPECT_EQ(probe->nReleases, 0);
  EXPECT_EQ(m_core->GetModule(MODULE_ID_MUSIC), nullptr);
  const std::string log = DailyLog();
  const size_t nFirst = log.find("GameCore::LoadModule---->LUMORA_RETURN_MODULE_INITIAL_FAILD\r\n");
  ASSERT_NE(nFirst, std::string::npos);
  EXPECT_NE(log.find("ErrorModuleMusicModule\r\n", nFirst), std::string::npos);
}

TEST_F(GameCoreTest, UnloadReleasesAndDeletesAndReportsUnknownIds) {
  std::shared_ptr<ModuleProbe> probe;
  Load(MODULE_ID_INPUT, &probe);
  EXPECT_EQ(m_core->UnloadModule(MODULE_ID_OBJECT), LUMORA_RETURN_MODULE_NOT_FOUND);
  EXPECT_EQ(m_core->UnloadModule(MODULE_ID_INPUT), LUMORA_RETURN_OK);
  EXPECT_EQ(probe->nReleases, 1);
  EXPECT_TRUE(probe->bDeleted);
  EXPECT_EQ(m_core->GetModuleCount(), 0u);
}

TEST_F(GameCoreTest, GuardedModuleThatThrowsIsDisabledWhileLaterModulesTick) {
  std::shared_ptr<ModuleProbe> bad, good, badHandler;
  FakeModule* pBad = Load(MODULE_ID_RESOURCE, &bad, TRUE);
  FakeModule* pBadHandler = Load(MODULE_ID_PAINT, &badHandler, TRUE);
  Load(MODULE_ID_INPUT, &good, TRUE);
  // Two ways to fault: pBad throws in its update, and pBadHandler throws while its update
  // processes the message posted below. Both must be caught the same way.
  pBad->m_bThrows = true;
  pBadHandler->m_bThrowsOnMessage = true;
  m_core->PostModuleMessage(MODULE_ID_PAINT, 1034, nullptr, 0);

  Tick();
  EXPECT_FALSE(pBad->IsEnabled());
  EXPECT_FALSE(pBadHandler->IsEnabled());
  EXPECT_EQ(m_core->GetModule(MODULE_ID_RESOURCE), pBad);  // stays loaded
  // The input module was loaded after both faulty ones, so this update shows that the tick carried
  // on past them.
  EXPECT_EQ(good->nUpdates, 1);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0], "模块:<Module1001>因故障关闭!");
  EXPECT_EQ(g_boxes[1], "模块:<Module1003>因故障关闭!");
  EXPECT_NE(DailyLog().find("      模块:<Module1001>因故障关闭!\r\n"), std::string::npos);
  // The box comes first; the log line is written once it is closed.
  EXPECT_EQ(g_logsAtBox[0].find("模块:<Module1001>"), std::string::npos);

  Tick();
  // The count stays at 1 because a disabled module is not updated again; hence there is also no
  // second box.
  EXPECT_EQ(bad->nUpdates, 1);
  EXPECT_EQ(good->nUpdates, 2);
  EXPECT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(m_core->GetLockDepth(), 0);
}

TEST_F(GameCoreTest, UnguardedModuleFaultIsNotCaughtButLeavesTheCoreUnlocked) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_OBJECT, &probe, FALSE);
  pModule->m_bThrows = true;
  // Without a guard the exception leaves Run, and the core's lock must still be undone on the way
  // out.
  EXPECT_THROW(Tick(), std::runtime_error);
  EXPECT_EQ(m_core->GetLockDepth(), 0);
  EXPECT_TRUE(pModule->IsEnabled());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GameCoreTest, SentMessagesArriveAtOncePostedOnesOnATick) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_OBJECT, &probe);
  EXPECT_TRUE(m_core->SendModuleMessage(MODULE_ID_OBJECT, 1021, nullptr, 0));
  // SendModuleMessage returns true only for LUMORA_RETURN_OK. The handler does run here, which is
  // why two messages are counted below, but the caller sees false.
  pModule->m_nAnswer = 1;  // handled, but not with LUMORA_RETURN_OK
  EXPECT_FALSE(m_core->SendModuleMessage(MODULE_ID_OBJECT, 1021, nullptr, 0));
  EXPECT_FALSE(m_core->SendModuleMessage(MODULE_ID_ERROR, 1002, nullptr, 0));
  EXPECT_EQ(probe->messages.size(), 2u);

  // The result is the number of messages now pending: 1, then 2.
  EXPECT_EQ(m_core->PostModuleMessage(MODULE_ID_OBJECT, 1016, nullptr, 1), 1u);
  EXPECT_EQ(m_core->PostModuleMessage(MODULE_ID_OBJECT, 1016, nullptr, 2), 2u);
  EXPECT_EQ(probe->messages.size(), 2u);
  Tick();
  ASSERT_EQ(probe->messages.size(), 4u);
  EXPECT_EQ(probe->params[2], 1);
  EXPECT_EQ(probe->params[3], 2);
  EXPECT_EQ(m_core->GetPendingCount(), 0u);
}

TEST_F(GameCoreTest, PostsReachLaterModulesInTheSameTickAndEarlierOnesInTheNext) {
  std::shared_ptr<ModuleProbe> first, second;
  FakeModule* pFirst = Load(MODULE_ID_RESOURCE, &first);
  FakeModule* pSecond = Load(MODULE_ID_OBJECT, &second);
  // Posting only when nothing is pending limits the exchange to one message each way in the first
  // tick.
  pFirst->m_onUpdate = [](FakeModule& m) {
    if (m.GetCore()->GetPendingCount() == 0) m.PostModuleMessage(MODULE_ID_OBJECT, 1, nullptr, 0);
  };
  pSecond->m_onUpdate = [](FakeModule& m) {
    // Pending is 0 here because message 1 has already moved into this module's ring. The resource
    // module has had its turn, so message 2 has to wait for the next tick.
    if (m.GetCore()->GetPendingCount() == 0) m.PostModuleMessage(MODULE_ID_RESOURCE, 2, nullptr, 0);
  };
  Tick();
  EXPECT_EQ(second->messages, std::vector<int>{1});
  EXPECT_TRUE(first->messages.empty());
  // Stops further posts, so the second tick delivers message 2 and nothing else.
  pFirst->m_onUpdate = nullptr;
  pSecond->m_onUpdate = nullptr;
  Tick();
  EXPECT_EQ(first->messages, std::vector<int>{2});
}

TEST_F(GameCoreTest, RingGrowsBeforeItsSixteenthMessageAndKeepsTheOrder) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_OBJECT, &probe);
  // A disabled module still collects its messages in the ring but does not handle them, so the
  // ring can be filled to an exact count.
  pModule->Disable();
  for (int i = 0; i < 15; ++i) m_core->PostModuleMessage(MODULE_ID_OBJECT, 100 + i, nullptr, 0);
  Tick();
  // 15 messages fit in a capacity of 16. The sixteenth doubles it to 32, so the ring is never
  // completely full at 16.
  EXPECT_EQ(pModule->GetRing().GetCapacity(), 16u);
  m_core->PostModuleMessage(MODULE_ID_OBJECT, 115, nullptr, 0);
  Tick();
  EXPECT_EQ(pModule->GetRing().GetCapacity(), 32u);
  EXPECT_EQ(pModule->GetRing().GetCount(), 16u);
  pModule->Enable();
  Tick();
  ASSERT_EQ(probe->messages.size(), 16u);
  // Checks that moving to the larger ring kept the order: 100 to 114 from before it grew, then
  // 115.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(probe->messages[static_cast<size_t>(i)], 100 + i);
  EXPECT_EQ(pModule->GetRing().GetCount(), 0u);
}

TEST_F(GameCoreTest, RingPastItsLimitIsClearedAndNewMessagesStillArrive) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_INPUT, &probe);
  pModule->Disable();
  pModule->m_nQueueLimit = 8;
  // Nine messages against a limit of 8. The tick below still takes them all in, as the limit is
  // not applied while collecting.
  for (int i = 0; i < 9; ++i) m_core->PostModuleMessage(MODULE_ID_INPUT, 1, nullptr, 0);
  Tick();
  EXPECT_EQ(pModule->GetRing().GetCount(), 9u);  // found on the next tick
  // Posted before the tick that clears the ring, yet delivered by it: the ring is emptied first
  // and new messages are collected afterwards.
  m_core->PostModuleMessage(MODULE_ID_INPUT, 2, nullptr, 0);
  pModule->Enable();
  Tick();
  EXPECT_EQ(probe->messages, std::vector<int>{2});
}

TEST_F(GameCoreTest, NoticesToTheMissingErrorModuleAreLoggedAndDropped) {
  // The error module is a special case: its notices are dropped with a log line and a result of 0,
  // so they cannot pile up when nobody takes them.
  EXPECT_EQ(m_core->PostModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, nullptr, 0), 0u);
  EXPECT_EQ(m_core->GetPendingCount(), 0u);
  EXPECT_NE(DailyLog().find("notice 1002 dropped"), std::string::npos);
  // A message to another module that is not loaded waits for it.
  EXPECT_EQ(m_core->PostModuleMessage(MODULE_ID_MUSIC, 5, nullptr, 0), 1u);
  Tick();
  // Still pending after a tick, as no module with that id took it.
  EXPECT_EQ(m_core->GetPendingCount(), 1u);
}

// A handed-over payload that counts its deletions; the sanitizer build
// reports one that is never deleted, or deleted twice.
struct CountedPayload {
  explicit CountedPayload(int* pFreed) : m_pFreed(pFreed) {}
  // Counts through a pointer to the test's variable, which must outlive the payload.
  ~CountedPayload() { ++*m_pFreed; }
  int* m_pFreed;
};

// Follows one running count through the ways a message can miss its receiver: 1 after a failed
// send, 2 after a dropped notice, 5 after an overfull ring, 6 after an unload, 8 after a module
// without a core, 9 after the core itself goes.
TEST_F(GameCoreTest, HandedOverPayloadsThatReachNoReceiverAreFreed) {
  int nFreed = 0;
  const auto Payload = [&nFreed] { return std::make_unique<CountedPayload>(&nFreed); };
  EXPECT_FALSE(m_core->SendModuleMessage(MODULE_ID_MUSIC, 7, Payload())) << "sent to a module that is not loaded";
  EXPECT_EQ(nFreed, 1);
  m_core->PostModuleMessage(MODULE_ID_ERROR, MM_NOTICE_ERROR, Payload());  // a notice nobody takes
  EXPECT_EQ(nFreed, 2);

  // A ring past its limit is cleared.
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_INPUT, &probe);
  pModule->Disable();
  pModule->m_nQueueLimit = 2;
  // Three payloads against a limit of 2. The first tick only collects them, so the count stays at
  // 2; the second finds the ring too full and frees all three.
  for (int i = 0; i < 3; ++i) m_core->PostModuleMessage(MODULE_ID_INPUT, 1, Payload());
  Tick();
  EXPECT_EQ(nFreed, 2);
  Tick();
  EXPECT_EQ(nFreed, 5);
  // A module unloaded with messages in its ring, and one with no core.
  m_core->PostModuleMessage(MODULE_ID_INPUT, 1, Payload());
  // Moves the payload from the core into the ring, so that the unload below meets it there.
  Tick();
  m_core->UnloadModule(MODULE_ID_INPUT);
  EXPECT_EQ(nFreed, 6);
  FakeModule loose(MODULE_ID_OBJECT);
  EXPECT_EQ(loose.PostModuleMessage(MODULE_ID_MUSIC, 1, Payload()), 0u);
  EXPECT_FALSE(loose.SendModuleMessage(MODULE_ID_MUSIC, 1, Payload()));
  EXPECT_EQ(nFreed, 8);
  // Pending for a module that never loads when the core goes.
  m_core->PostModuleMessage(MODULE_ID_MUSIC, 1, Payload());
  // A message without a payload sits beside one that has one; the core must cope with both when it
  // is destroyed.
  m_core->PostModuleMessage(MODULE_ID_MUSIC, 2, nullptr, 0);
  m_core.reset();
  EXPECT_EQ(nFreed, 9);
  // The probe is shared and still readable here, although its module was deleted long ago.
  EXPECT_TRUE(probe->messages.empty());
}

TEST_F(GameCoreTest, TheReceiverTakesOverAHandedOverPayload) {
  int nFreed = 0;
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_OBJECT, &probe);
  pModule->m_onMessage = [](int, void* pParam1, intptr_t) {
    // Once the handler is called the payload belongs to it. The core must not free it as well, or
    // the count would pass 1 and 2 below.
    delete static_cast<CountedPayload*>(pParam1);
    return LUMORA_RETURN_OK;
  };
  EXPECT_TRUE(m_core->SendModuleMessage(MODULE_ID_OBJECT, 1, std::make_unique<CountedPayload>(&nFreed)));
  m_core->PostModuleMessage(MODULE_ID_OBJECT, 2, std::make_unique<CountedPayload>(&nFreed), 5);
  EXPECT_EQ(nFreed, 1);
  Tick();
  EXPECT_EQ(nFreed, 2);
  EXPECT_EQ(probe->messages, (std::vector<int>{1, 2}));
  EXPECT_EQ(probe->params, (std::vector<intptr_t>{0, 5}));
}

TEST_F(GameCoreTest, ModuleUpdatesOnlyAfterMoreThanItsInterval) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_MUSIC, &probe);
  pModule->SetInterval(100);
  // Calls the module's Tick directly with chosen times, without the core or the clock. The result
  // tells whether the module is enabled, not whether it updated: 1 comes back even when the
  // interval has not passed.
  EXPECT_EQ(pModule->Tick(0), 1);
  EXPECT_EQ(probe->nUpdates, 0);  // now equals the last update time
  EXPECT_EQ(pModule->Tick(100), 1);
  // The span must exceed the interval: 100 - 0 = 100 is not enough, 101 is.
  EXPECT_EQ(probe->nUpdates, 0);
  EXPECT_EQ(pModule->Tick(101), 1);
  EXPECT_EQ(probe->nUpdates, 1);
  EXPECT_EQ(pModule->GetLastTick(), 101u);
  // The subtraction is unsigned, so a time that goes backwards leads to an update at once and not
  // to a long standstill.
  EXPECT_EQ(pModule->Tick(100), 1);  // 100 - 101 wraps to a huge span
  EXPECT_EQ(probe->nUpdates, 2);
  pModule->Disable();
  EXPECT_EQ(pModule->Tick(5000), 0);
  EXPECT_EQ(probe->nUpdates, 2);
}

TEST_F(GameCoreTest, CoreMessagesLoadEnableAndUnloadModules) {
  auto probe = std::make_shared<ModuleProbe>();
  // The message hands the module over to the core, which loads it guarded but disabled. It does
  // not update until MM_ENABLE_MODULE arrives.
  m_core->PostModuleMessage(MODULE_ID_CORE, MM_LOAD_MODULE, std::make_unique<FakeModule>(MODULE_ID_MUSIC, probe));
  Tick();
  IModule* pModule = m_core->GetModule(MODULE_ID_MUSIC);
  ASSERT_NE(pModule, nullptr);
  EXPECT_FALSE(pModule->IsEnabled());
  EXPECT_TRUE(pModule->IsGuarded());
  Tick();
  EXPECT_EQ(probe->nUpdates, 0);

  // These messages carry the address of the id. For the posted unload below, the variable must
  // still exist when the tick handles it.
  int nId = MODULE_ID_MUSIC;
  EXPECT_TRUE(m_core->SendModuleMessage(MODULE_ID_CORE, MM_ENABLE_MODULE, &nId, 0));
  Tick();
  EXPECT_EQ(probe->nUpdates, 1);
  m_core->PostModuleMessage(MODULE_ID_CORE, MM_UNLOAD_MODULE, &nId, 0);
  Tick();
  EXPECT_TRUE(probe->bDeleted);
}

TEST_F(GameCoreTest, CoreMessagePostedDuringATickIsHandledAtItsEnd) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_OBJECT, &probe);
  // Static because the message holds its address and is handled after the callback has returned.
  static int s_nId = MODULE_ID_OBJECT;
  pModule->m_onUpdate = [](FakeModule& m) { m.PostModuleMessage(MODULE_ID_CORE, MM_DISABLE_MODULE, &s_nId, 0); };
  Tick();
  // The module ran in this tick and is disabled by its end, so core messages do not wait for the
  // next tick.
  EXPECT_FALSE(pModule->IsEnabled());
  EXPECT_EQ(m_core->GetPendingCount(), 0u);
}

TEST_F(GameCoreTest, ModuleUnloadingItselfMidTickIsDeletedAfterTheTick) {
  std::shared_ptr<ModuleProbe> probe, later;
  FakeModule* pModule = Load(MODULE_ID_RESOURCE, &probe);
  Load(MODULE_ID_OBJECT, &later);
  pModule->m_onUpdate = [&probe](FakeModule& m) {
    // A local is enough here, as a sent message is read before the call returns.
    int nId = m.GetId();
    m.SendModuleMessage(MODULE_ID_CORE, MM_UNLOAD_MODULE, &nId, 0);
    // The core accepts the unload but puts off Release and deletion, because this callback and the
    // module's update are still on the stack.
    EXPECT_FALSE(probe->bDeleted);  // still running: not deleted under its own feet
    EXPECT_EQ(probe->nReleases, 0);
  };
  Tick();
  EXPECT_TRUE(probe->bDeleted);
  EXPECT_EQ(probe->nReleases, 1);
  // The module after it is still updated in the same tick, so the removal does not disturb the
  // walk over the modules.
  EXPECT_EQ(later->nUpdates, 1);
  EXPECT_EQ(m_core->GetModule(MODULE_ID_RESOURCE), nullptr);
}

TEST_F(GameCoreTest, LockNestsToItsExactDepthAndTicksRunInsideIt) {
  std::shared_ptr<ModuleProbe> probe;
  FakeModule* pModule = Load(MODULE_ID_PAINT, &probe);
  int nInner = 0;
  // A modal box opened inside a tick keeps the engine ticking.
  pModule->m_onUpdate = [this, &nInner](FakeModule&) {
    // Only the first pass ticks again; otherwise the callback would recurse without end.
    if (nInner++ == 0) {
      // One level from the Lock call below and one from the running tick.
      EXPECT_EQ(m_core->GetLockDepth(), 2);
      Tick();
    }
  };
  m_core->Lock();
  Tick();
  // The outer tick accounts for one update and the nested one for the other, so a held lock does
  // not stop a tick on the same thread.
  EXPECT_EQ(probe->nUpdates, 2);
  // The ticks undo just their own levels and leave the caller's lock in place.
  EXPECT_EQ(m_core->GetLockDepth(), 1);
  m_core->Unlock();
  EXPECT_EQ(m_core->GetLockDepth(), 0);
  m_core->Unlock();  // unbalanced: ignored
  EXPECT_EQ(m_core->GetLockDepth(), 0);
}

TEST_F(GameCoreTest, PropertiesHaveTheirDefaultsOnlyAfterInitCore) {
  // Unset properties read as -1 for numbers and null for strings.
  EXPECT_EQ(m_core->GetIntProperty(3), -1);
  EXPECT_EQ(m_core->GetStringProperty(22), nullptr);
  m_core->InitCore();
  EXPECT_EQ(m_core->GetIntProperty(3), 22);
  EXPECT_EQ(m_core->GetIntProperty(11), 0xFF0080);
  EXPECT_EQ(m_core->GetIntProperty(17), 19840388);
  // Not every id gets a default: 12 still reads as unset after InitCore.
  EXPECT_EQ(m_core->GetIntProperty(12), -1);
  EXPECT_STREQ(m_core->GetStringProperty(22), "ScrollBar_VertBack");
  EXPECT_STREQ(m_core->GetStringProperty(31), "ScrollBar_HorzRightBtn");
  m_core->SetStringProperty(22, "Other");
  EXPECT_STREQ(m_core->GetStringProperty(22), "Other");
  // Ids may be far apart and need no default before they are set.
  m_core->SetIntProperty(50007, 3);
  EXPECT_EQ(m_core->GetIntProperty(50007), 3);
  EXPECT_EQ(m_core->GetHwnd(), 0u);
}

TEST_F(GameCoreTest, InitCoreRestartsTheRunLogWithTheVersionLines) {
  m_folder.Write("GameRun.log", "old\r\n");
  m_core->InitCore();
  const std::string log = m_folder.Read("GameRun.log");
  // rfind with position 0 can match only at the start, so this is a prefix test. The text stops
  // after the "<" because what follows differs from build to build.
  EXPECT_EQ(log.rfind("2014/12/23     17:26:25     GameCore Start\r\n"
                      "2014/12/23     17:26:25     LumoraVesion:1.000000\r\n"
                      "2014/12/23     17:26:25     LumoraLastBulid:<",
                      0),
            0u);
  EXPECT_EQ(log.find("old"), std::string::npos);
}

TEST_F(GameCoreTest, TimeFollowsTheInjectedClockFromTheCoreStart) {
  // The fake clock stands at 1000 here, so time is counted from the core's creation and not from
  // the clock's zero.
  EXPECT_EQ(m_core->GetTime(), 0u);
  m_clock.Advance(250);
  EXPECT_EQ(m_core->GetTime(), 250u);
}

TEST_F(GameCoreTest, ClockFallsBackToTheTickCountWhenTheCounterGoesBack) {
  m_clock.Advance(500);
  EXPECT_EQ(m_core->GetTime(), 500u);
  // The counter now gives 200, less than the 500 already returned. The core turns to the tick
  // count, 1200 - 1000 = 200, so its time can go back.
  m_clock.Set(1200);  // the counter now reads below what was returned
  EXPECT_EQ(m_core->GetTime(), 200u);
  m_clock.Set(1300);  // compared with the value just returned
  // 300 is more than the 200 returned last. Compared with the earlier 500 it would still count as
  // going back.
  EXPECT_EQ(m_core->GetTime(), 300u);
}

TEST(GameClock, TickCountFallbackAcrossTheWrapCountsOneShortOf2To32) {
  platform::FakeClock clock(0xFFFFFF00ull);  // the tick count starts 256 ms before its wrap
  platform::ScopedClock scoped(clock);
  CGameClock gameClock;
  // 256 ms up to the wrap plus 1000 after it make 1256. The counter is wider than 32 bits and does
  // not wrap.
  clock.Set(0x100000000ull + 1000);
  EXPECT_EQ(gameClock.GetTime(), 1256);
  // The counter would give 756, below the 1256 already returned, so the tick count is used. It has
  // wrapped to 500, and the result is 500 + 255 = 755.
  clock.Set(0x100000000ull + 500);  // the counter goes back; the tick count has wrapped
  EXPECT_EQ(gameClock.GetTime(), 500 + 0xFFFFFFFFll - 0xFFFFFF00ll);
}

class StandardFactory : public IModuleFactory {
 public:
  std::unique_ptr<IModule> CreateModule(int nModuleId) override {
    // A null module must be skipped without ending the load, which is why the count expected below
    // leaves it out.
    if (nModuleId == MODULE_ID_MUSIC) return nullptr;  // a module this build cannot make
    // Stores the probe in the map and passes the same one to the module in a single expression.
    return std::make_unique<FakeModule>(nModuleId, m_probes[nModuleId] = std::make_shared<ModuleProbe>());
  }
  std::map<int, std::shared_ptr<ModuleProbe>> m_probes;
};

TEST_F(GameCoreTest, FactoryModulesLoadInIdOrderWithTheirGuards) {
  StandardFactory factory;
  EXPECT_EQ(m_core->LoadEngineModules(factory), 4);
  // The object module is the one loaded without a guard, so an exception in it leaves the core's
  // Run while faults in the other three are caught.
  const std::pair<int, BOOL> expected[] = {
      {MODULE_ID_RESOURCE, TRUE}, {MODULE_ID_OBJECT, FALSE}, {MODULE_ID_PAINT, TRUE}, {MODULE_ID_INPUT, TRUE}};
  for (const auto& [nId, bGuarded] : expected) {
    IModule* pModule = m_core->GetModule(nId);
    ASSERT_NE(pModule, nullptr) << nId;
    EXPECT_EQ(pModule->IsGuarded(), bGuarded) << nId;
    EXPECT_TRUE(pModule->IsEnabled()) << nId;
  }
}

}  // namespace
