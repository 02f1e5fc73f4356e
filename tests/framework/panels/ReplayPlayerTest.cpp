/*
 * Tests the player against a fake host and the recorder under a fake clock, without a panel or
 * engine. Images are encoded and read back through the real file code before they reach the
 * player, which then hands pushes, progress, mute changes and delay requests to the host. No time
 * passes by itself: the test calls OnReplayStepDue where the engine would wake the player. The
 * recorder tests close the circle by saving a file and playing it.
 */
#include "framework/panels/ReplayPlayer.h"
#include "framework/panels/ReplayRecorder.h"
#include "platform/Clock.h"
#include "platform/SafeFile.h"
#include "tests/framework/panels/ReplayImageKit.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr char kApp[] = "KvEmperor";

// Records what the player hands out; wake-ups are only noted, the test
// delivers them.
class FakeHost : public IReplayPlayerHost {
 public:
  void DispatchReplayMessage(int32_t nPushID, const BYTE* pData, int32_t nLength) override {
    pushes.push_back(nPushID);
    lengths.push_back(nLength);
    if (nLength > 0) lastByte = pData[nLength - 1];
  }
  void SetReplayProgress(double f) override { progress.push_back(f); }
  void SetReplaySoundDisabled(bool b) override { sound.push_back(b); }
  // IDs start at 1 and rise by one per request, so a test can name the exact wait that was
  // cancelled.
  uint64_t DelayReplayStep(DWORD dwMs) override {
    delays.push_back(dwMs);
    return ++nextID;
  }
  void CancelReplayStep(uint64_t q) override { cancelled.push_back(q); }

  std::vector<int32_t> pushes, lengths;
  BYTE lastByte = 0;
  std::vector<double> progress;
  std::vector<bool> sound;
  std::vector<DWORD> delays;
  std::vector<uint64_t> cancelled;
  uint64_t nextID = 0;
};

// Must stay void for the fatal assertions. A failure leaves only this helper, and the test goes on
// with a player that has nothing loaded.
void Load(CReplayPlayer* pPlayer, const std::vector<BYTE>& image) {
  std::vector<BYTE> file;
  ASSERT_TRUE(EncodeReplayFile(image.data(), image.size(), &file));
  std::vector<BYTE> checked;
  REPLAY_INFO info;
  ASSERT_EQ(REPLAY_OK, ReadReplayFile(file.data(), file.size(), kApp, &checked, &info));
  pPlayer->Load(std::move(checked), info);
}

std::vector<BYTE> Timed(std::initializer_list<DWORD> times) {
  std::vector<TestReplayMessage> messages;
  int32_t nID = 300000;
  // The single data byte is the low byte of the time, and IDs count up from 300000.
  for (DWORD t : times) messages.push_back({t, nID++, {BYTE(t & 0xFF)}});
  return MakeReplayImage(REPLAY_VARIANT_A, kApp, 5, messages);
}

TEST(ReplayPlayer, PlaysAtTheRecordedPaceFromTheMessagePlayedLast) {
  FakeHost host;
  CReplayPlayer player(&host);
  Load(&player, Timed({100, 100, 300}));
  player.SeekToMessage(1);  // the reset plays the first
  ASSERT_EQ(std::vector<int32_t>{300000}, host.pushes);

  player.StartPlaying();  // the second at once, then 200 ms to the third
  EXPECT_EQ((std::vector<int32_t>{300000, 300001}), host.pushes);
  // Messages one and two share the time 100, so no delay is requested between them; the single
  // request is 300 - 100 = 200.
  EXPECT_EQ(std::vector<DWORD>{200}, host.delays);
  EXPECT_TRUE(player.IsWaiting());

  // Delivers the awaited wake-up. The last message follows, and as there is nothing after it, no
  // new delay is requested.
  player.OnReplayStepDue();
  EXPECT_EQ(3u, host.pushes.size());
  EXPECT_EQ(1u, host.delays.size());
  EXPECT_FALSE(player.IsWaiting());
  EXPECT_TRUE(player.IsFinished());
  EXPECT_DOUBLE_EQ(1.0, host.progress.back());
  // At the end the call answers -1 and hands nothing to the host.
  EXPECT_EQ(-1, player.PlayNextMessage());
  EXPECT_EQ(3u, host.pushes.size());
}

TEST(ReplayPlayer, LongGapsAreCutToTheMaximumDelay) {
  FakeHost host;
  CReplayPlayer player(&host);
  player.SetMaxDelay(5000);
  Load(&player, Timed({0, 12000}));
  player.StartPlaying();
  EXPECT_EQ(std::vector<DWORD>{5000}, host.delays);
  player.StopPlaying();
  // The message at 0 plays at once and the next requests the first delay, ID 1, which stopping
  // must cancel.
  EXPECT_EQ(std::vector<uint64_t>{1}, host.cancelled);
}

TEST(ReplayPlayer, StepBackAndSeekReplayFromTheStartSilently) {
  FakeHost host;
  CReplayPlayer player(&host);
  Load(&player, Timed({100, 200, 300}));

  player.PlayNextMessage();
  player.StepBack();  // back to nothing played: nothing replayed
  EXPECT_EQ(1u, host.pushes.size());
  EXPECT_EQ(0, player.GetPlayed());
  EXPECT_EQ((std::vector<bool>{true, false}), host.sound);

  // Plays all three from the start, bringing the total from 1 to 4 pushes; the rewind after it
  // adds none.
  player.SeekToMessage(3);
  player.SeekToTime(0);  // rewinds, plays nothing
  EXPECT_EQ(4u, host.pushes.size());
  EXPECT_EQ(0, player.GetPlayed());
  EXPECT_EQ(0, player.GetPlayTime());

  player.SeekToTime(250);  // the records before 250 ms
  EXPECT_EQ(2, player.GetPlayed());
  // The play time is that of the last message played, 200, and not the 250 asked for.
  EXPECT_EQ(200, player.GetPlayTime());
  EXPECT_EQ(6u, host.pushes.size());
  EXPECT_FALSE(host.sound.back());
}

TEST(ReplayPlayer, EmptyPlayerAndEmptyRecordingPlayNothing) {
  FakeHost host;
  CReplayPlayer player(&host);
  // Before anything is loaded every control must be harmless, and the same holds for a loaded
  // recording without messages.
  EXPECT_EQ(-1, player.PlayNextMessage());
  player.StartPlaying();
  player.StepBack();
  player.SeekToTime(1000);
  Load(&player, MakeReplayImage(REPLAY_VARIANT_B, kApp, 5, {}));
  EXPECT_EQ(-1, player.PlayNextMessage());
  player.StartPlaying();
  EXPECT_TRUE(host.pushes.empty());
  EXPECT_TRUE(host.progress.empty());
  EXPECT_TRUE(host.delays.empty());
}

// A snapshot is an extra message record that is delivered right after the hand-start push,
// although it is not among the counted messages.
TEST(ReplayPlayer, SnapshotFollowsEveryHandStart) {
  FakeHost host;
  CReplayPlayer player(&host);
  auto image = MakeReplayImage(REPLAY_VARIANT_A, kApp, 5, {{10, REPLAY_HAND_START_PUSH, {1}}, {20, 221170, {2}}});
  // The snapshot offset is measured from the start of the image, so it is taken before the record
  // is appended.
  const int32_t nSnapshot = static_cast<int32_t>(image.size());
  const REPLAY_MESSAGE head{0, 77, 2};
  AppendReplayBytes(&image, &head, sizeof head);
  image.insert(image.end(), {8, 9});
  SetReplayInt(image.data(), ReplayHeaderLayout(REPLAY_VARIANT_A).nSnapshotOffset, nSnapshot);
  // The image has grown since the kit set this field. The header of this variant takes 108 bytes,
  // and the body is the rest.
  SetReplayInt(image.data(), ReplayHeaderLayout(REPLAY_VARIANT_A).nBodyLength, static_cast<int32_t>(image.size() - 108));
  Load(&player, image);
  player.SeekToMessage(2);
  // Two messages were asked for and three pushes arrive: the snapshot's 77 does not use up a step.
  EXPECT_EQ((std::vector<int32_t>{REPLAY_HAND_START_PUSH, 77, 221170}), host.pushes);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 1}), host.lengths);
}

class RecorderVariants : public testing::TestWithParam<REPLAY_VARIANT> {};

TEST_P(RecorderVariants, RecordingSavesAFileThePlayerPlays) {
  const REPLAY_VARIANT v = GetParam();
  // Starts at 5000 rather than 0, so elapsed times come out right only if they are measured from
  // Begin.
  platform::FakeClock clock(5000);
  platform::ScopedClock scoped(clock);
  clock.SetLocalTime(MakeLocalTime(2026, 3, 7, 9, 5, 0));
  TempFolder folder;

  CReplayRecorder recorder;
  if (v == REPLAY_VARIANT_A) {
    recorder.Begin(MakeReplayHeader(kApp, 105, 1, 2, 4242, 3));
    REPLAY_TABLE table{};
    table.nChairCount = 5;
    recorder.AppendRecord(&table, sizeof table);
    for (int i = 0; i < 5; ++i) {
      const REPLAY_PLAYER p{};
      recorder.AppendRecord(&p, sizeof p);
    }
  } else {
    // Seventy characters overflow the 64-byte name field on purpose, to check the cut further
    // down.
    recorder.Begin(MakeReplayHeaderEx(kApp, 1, 2, 4242, 3, std::string(70, 'M'), 9));
    REPLAY_TABLE_EX table{};
    table.nPlayerCount = 5;
    recorder.AppendRecord(&table, sizeof table);
    for (int i = 0; i < 5; ++i) {
      const REPLAY_PLAYER_EX p{};
      recorder.AppendRecord(&p, sizeof p);
    }
  }
  EXPECT_TRUE(recorder.IsRecording());
  clock.Advance(100);
  recorder.RecordMessage(211040, "abc", 3);
  recorder.RecordMessage(221170, "de", 2);
  clock.Advance(200);
  // Moves the wall clock so that the save time, 9:06:30, can be told apart from the start time,
  // 9:05:00. Elapsed times follow the tick clock instead: 100 + 200 = 300.
  clock.SetLocalTime(MakeLocalTime(2026, 3, 7, 9, 6, 30));
  // A message without data is valid: null with length 0 still adds its 12-byte head.
  recorder.RecordMessage(211080, nullptr, 0);
  const size_t nImage = recorder.GetImage().size();
  // Three heads of 12 bytes and 3 + 2 + 0 data bytes follow the table and players.
  EXPECT_EQ(ReplayFirstMessageOffset(v, 5) + 12 * 3 + 5, nImage);

  const std::string path = folder.File("a.kvrep");
  ASSERT_TRUE(recorder.Save(path, true));
  EXPECT_FALSE(recorder.IsRecording());
  // Saving ends the recording and empties the image, so its size had to be read beforehand.
  EXPECT_TRUE(recorder.GetImage().empty());

  std::vector<unsigned char> file;
  ASSERT_TRUE(platform::ReadRegularFile(path, &file));
  std::vector<BYTE> image;
  REPLAY_INFO info;
  ASSERT_EQ(REPLAY_OK, ReadReplayFile(file.data(), file.size(), kApp, &image, &info));
  const REPLAY_HEADER_LAYOUT& layout = ReplayHeaderLayout(v);
  EXPECT_EQ(v, info.nVariant);
  EXPECT_EQ(3, info.nMessageCount);
  EXPECT_EQ(300, info.nDuration);
  EXPECT_EQ(REPLAY_NO_SNAPSHOT, info.nSnapshotOffset);
  EXPECT_EQ(static_cast<int32_t>(nImage - layout.nSize), info.nBodyLength);
  EXPECT_EQ(3, info.nChairNO);
  EXPECT_EQ(20260307, ReplayInt(image.data(), layout.nStartDate));
  EXPECT_EQ(90500, ReplayInt(image.data(), layout.nStartTime));
  EXPECT_EQ(90630, ReplayInt(image.data(), layout.nSaveTime));
  if (v == REPLAY_VARIANT_B) {
    const char* pszMatch = reinterpret_cast<const char*>(image.data() + offsetof(REPLAY_HEADER_EX, szMatchName));
    EXPECT_EQ(std::string(63, 'M'), pszMatch);  // cut, the NUL in the last byte
  }

  FakeHost host;
  CReplayPlayer player(&host);
  player.Load(std::move(image), info);
  player.SeekToMessage(3);
  EXPECT_EQ((std::vector<int32_t>{211040, 221170, 211080}), host.pushes);
  EXPECT_EQ((std::vector<int32_t>{3, 2, 0}), host.lengths);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, RecorderVariants, testing::Values(REPLAY_VARIANT_A, REPLAY_VARIANT_B));

TEST(ReplayRecorder, SaveAnswersWhetherAFileWasWritten) {
  TempFolder folder;
  CReplayRecorder recorder;
  recorder.Begin(MakeReplayHeader(kApp, 105, 1, 2, 4242, 0));
  // Declining to write also answers false, so false does not by itself mean an error.
  EXPECT_FALSE(recorder.Save(folder.File("none.kvrep"), false));
  EXPECT_FALSE(folder.Exists("none.kvrep"));

  recorder.Begin(MakeReplayHeader(kApp, 105, 1, 2, 4242, 0));
  EXPECT_FALSE(recorder.Save(folder.File("missing/folder.kvrep"), true));
  // A failed write drops the recording as well; it cannot be saved again under another path.
  EXPECT_TRUE(recorder.GetImage().empty());

  EXPECT_FALSE(recorder.Save(folder.File("empty.kvrep"), true));  // nothing recorded
}

}  // namespace
