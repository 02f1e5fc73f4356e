#include "engine/render/MidiStreamPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Message.h"
#include "platform/MidiTimer.h"
#include "platform/Window.h"
#include "platform/RecordingMidiSink.h"
#include "tests/engine/render/MidiTestFile.h"

namespace {

// Keeps the parse errors it is told of.
class CRecordingPlayer : public CMidiStreamPlayer {
 public:
  ~CRecordingPlayer() override { Stop(FALSE); }
  std::vector<std::string> Errors() {
    std::lock_guard<std::mutex> guard(m_errorLock);
    return m_errors;
  }

 protected:
  void OnParseError(int, const char* pszMessage) override {
    std::lock_guard<std::mutex> guard(m_errorLock);
    m_errors.push_back(pszMessage);
  }

 private:
  std::mutex m_errorLock;
  std::vector<std::string> m_errors;
};

// Never takes its buffers back, as if the stream lost them.
class CDeafPlayer : public CMidiStreamPlayer {
 public:
  ~CDeafPlayer() override { Stop(FALSE); }

 protected:
  void OnBufferDone(MIDIHDR*) override {}
};

struct NOTE_TIME {
  DWORD dwMessage;
  uint64_t nStreamMs;
  bool operator==(const NOTE_TIME&) const = default;
};

class MidiStreamPlayerTest : public testing::Test {
 protected:
  BOOL Load(CMidiStreamPlayer& player, const std::vector<BYTE>& file) {
    return player.Load(CopyBytes(file), static_cast<DWORD>(file.size()));
  }

  std::vector<NOTE_TIME> Played() {
    std::vector<NOTE_TIME> notes;
    for (const platform::MIDI_SINK_RECORD& r : m_sink.Records()) {
      if (!r.bReset) notes.push_back({r.dwMessage, r.nStreamMs});
    }
    return notes;
  }

  platform::FakeClock m_clock;
  platform::ScopedClock m_scopedClock{m_clock};
  platform::SteppedMidiTimer m_timer{m_clock};
  platform::ScopedMidiTimer m_scopedTimer{m_timer};
  platform::RecordingMidiSink m_sink;
  platform::ScopedMidiSink m_scopedSink{m_sink};
};

constexpr DWORD NOTE_ON = 0x90 | 60 << 8 | 100 << 16;
constexpr DWORD NOTE_OFF = 0x80 | 60 << 8;

// 100 ticks a quarter note: 5 ms a tick at 500000, 2.5 ms at 250000.
std::vector<BYTE> TwoTempoPiece() {
  return MidiFile(100, {MidiTrackBuilder()
                            .Tempo(0, 500000)
                            .Event(0, {0x90, 60, 100})
                            .Event(100, {0x80, 60, 0})
                            .Tempo(0, 250000)
                            .Event(100, {0x90, 60, 100})
                            .Event(40, {0x80, 60, 0})
                            .End()});
}

TEST_F(MidiStreamPlayerTest, PlaysAPieceWithItsDelaysAndTempoChangesThenReplaysItFromTheStart) {
  CRecordingPlayer player;
  ASSERT_TRUE(Load(player, TwoTempoPiece()));
  m_timer.Advance(1000);
  EXPECT_TRUE(Played().empty());  // loaded paused

  ASSERT_TRUE(player.Play(FALSE));
  EXPECT_TRUE(player.IsPlaying());
  m_timer.Advance(499);
  EXPECT_EQ(1u, Played().size());
  m_timer.Advance(2000);
  const std::vector<NOTE_TIME> expected{{NOTE_ON, 0}, {NOTE_OFF, 500}, {NOTE_ON, 750}, {NOTE_OFF, 850}};
  EXPECT_EQ(expected, Played());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(CMidiStreamPlayer::STATE_NORMAL, player.GetState());

  m_sink.Clear();
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(2000);
  EXPECT_EQ(expected, Played());
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MidiStreamPlayerTest, KeepsTimeAcrossManyBuffers) {
  MidiTrackBuilder track;
  track.Tempo(0, 500000);
  for (int i = 0; i < 300; ++i) track.Event(i == 0 ? 0 : 7, {0x90, static_cast<BYTE>(i % 128), 1});
  CRecordingPlayer player;
  ASSERT_TRUE(Load(player, MidiFile(100, {track.End()})));
  ASSERT_TRUE(player.Play(FALSE));
  for (int i = 0; i < 120; ++i) m_timer.Advance(100);
  const std::vector<NOTE_TIME> played = Played();
  ASSERT_EQ(300u, played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(i * 35, played[i].nStreamMs);
    EXPECT_EQ(0x90u | (i % 128) << 8 | 1u << 16, played[i].dwMessage);
  }
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MidiStreamPlayerTest, FollowsChannelVolumeFromController7) {
  CRecordingPlayer player;
  ASSERT_TRUE(Load(player, MidiFile(100, {MidiTrackBuilder()
                                              .Event(0, {0xB0, 7, 127})
                                              .Event(0, {0xB3, 7, 64})
                                              .Event(0, {0xB5, 10, 0})
                                              .End()})));
  EXPECT_EQ(100, player.GetChannelVolume(3));
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(10);
  EXPECT_EQ(100, player.GetChannelVolume(0));
  EXPECT_EQ(50, player.GetChannelVolume(3));
  EXPECT_EQ(100, player.GetChannelVolume(5));
}

LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

TEST_F(MidiStreamPlayerTest, PostsVolumeChangesToItsOwnerWindow) {
  WNDCLASS wc{0, PlainProc, 0, "MidiOwner"};
  RegisterClass(&wc);
  const HWND hOwner = CreateWindowEx(0, "MidiOwner", "owner", 0, 0, 0, 10, 10, 0, nullptr);
  ASSERT_NE(hOwner, 0u);
  const std::vector<BYTE> file = MidiFile(100, {MidiTrackBuilder().Event(0, {0xB3, 7, 64}).End()});
  CRecordingPlayer player;
  ASSERT_TRUE(player.Load(CopyBytes(file), static_cast<DWORD>(file.size()), hOwner));
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(10);
  m_timer.Settle();
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, hOwner, CMidiStreamPlayer::WM_MIDI_VOLUME, CMidiStreamPlayer::WM_MIDI_VOLUME,
                          PM_REMOVE));
  EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(&player));
  EXPECT_EQ(msg.lParam, 3 | 50 << 16);
  DestroyWindow(hOwner);
}

TEST_F(MidiStreamPlayerTest, PauseHoldsTheMusicAndPlayResumesIt) {
  CRecordingPlayer player;
  ASSERT_TRUE(Load(player, TwoTempoPiece()));
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(100);
  player.Pause();
  m_timer.Advance(5000);
  EXPECT_EQ(1u, Played().size());
  EXPECT_TRUE(player.IsPlaying());
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(400);
  EXPECT_EQ(2u, Played().size());
}

TEST_F(MidiStreamPlayerTest, StopWaitsForBothBuffersAndLeavesThePieceReadyFromTheStart) {
  CRecordingPlayer player;
  ASSERT_TRUE(Load(player, TwoTempoPiece()));
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(600);
  ASSERT_EQ(2u, Played().size());
  EXPECT_TRUE(player.Stop(TRUE));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(CMidiStreamPlayer::STATE_NORMAL, player.GetState());

  m_sink.Clear();
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(2000);
  const std::vector<NOTE_TIME> played = Played();
  ASSERT_EQ(4u, played.size());
  EXPECT_EQ((NOTE_TIME{NOTE_ON, 0}), played[0]);
}

TEST_F(MidiStreamPlayerTest, StopGivesUpWaitingAfterTwoSeconds) {
  CDeafPlayer player;
  ASSERT_TRUE(Load(player, TwoTempoPiece()));
  ASSERT_TRUE(player.Play(FALSE));
  m_timer.Advance(10);
  const uint64_t nDeadline = m_timer.Now() + CMidiStreamPlayer::STOP_WAIT_MS;
  std::atomic<BOOL> bStopped{-1};
  std::thread owner([&] { bStopped = player.Stop(FALSE); });
  m_timer.WaitForWaiter(nDeadline);
  m_timer.Advance(CMidiStreamPlayer::STOP_WAIT_MS - 1);
  EXPECT_EQ(-1, bStopped.load());
  m_timer.Advance(1);
  owner.join();
  EXPECT_TRUE(bStopped.load());
  EXPECT_FALSE(player.IsPlaying());
}

// A track error ends the piece as its end would, looping or not: the
// player stops and is ready to play again from the start, and a later
// Stop has no buffers to wait for.
TEST_F(MidiStreamPlayerTest, ATrackErrorEndsThePieceCleanly) {
  MidiTrackBuilder track;
  track.Tempo(0, 500000);
  for (int i = 0; i < 40; ++i) track.Event(10, {0x90, 60, 100});
  track.Event(10, {0xF0, 0x7F}).End();  // a SysEx that claims more than the track holds
  for (BOOL bLoop : {FALSE, TRUE}) {
    SCOPED_TRACE(bLoop);
    m_sink.Clear();
    CRecordingPlayer player;
    ASSERT_TRUE(Load(player, MidiFile(100, {track})));
    ASSERT_TRUE(player.Play(bLoop));
    m_timer.Advance(5000);
    // The notes up to the buffer being filled when the error came.
    EXPECT_LE(38u, Played().size());
    EXPECT_GE(40u, Played().size());
    EXPECT_EQ((std::vector<std::string>{"SysEx event truncated"}), player.Errors());
    EXPECT_FALSE(player.IsPlaying());

    m_sink.Clear();
    ASSERT_TRUE(player.Play(bLoop));
    m_timer.Advance(100);
    ASSERT_FALSE(Played().empty());
    EXPECT_EQ(50u, Played().front().nStreamMs);  // from the start again: the first note is 10 ticks in
    EXPECT_TRUE(player.Stop(TRUE));  // returns at once: the stepped timer never moves here
    ASSERT_TRUE(player.Play(bLoop));
    EXPECT_TRUE(player.Stop(TRUE));
  }
}

// A looping piece that gives the stream no time to play (no tracks, only
// an end of track, only events at tick 0) plays once and is finished,
// instead of handing the stream empty buffers without end.
TEST_F(MidiStreamPlayerTest, ALoopingPieceWithoutDurationPlaysAsFinished) {
  const std::vector<BYTE> pieces[] = {
      MidiFile(100, {}),
      MidiFile(100, {MidiTrackBuilder().End(), MidiTrackBuilder().End(500)}),
      MidiFile(100, {MidiTrackBuilder().Tempo(0, 500000).Event(0, {0x90, 60, 100}).End(100)}),
  };
  for (const std::vector<BYTE>& piece : pieces) {
    SCOPED_TRACE(&piece - pieces);
    m_sink.Clear();
    CRecordingPlayer player;
    ASSERT_TRUE(Load(player, piece));
    ASSERT_TRUE(player.Play(TRUE));
    m_timer.Advance(10);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_GE(1u, Played().size());
    EXPECT_TRUE(player.Errors().empty());
  }
}

TEST_F(MidiStreamPlayerTest, LoadRefusesWhatItCannotPlay) {
  CRecordingPlayer player;
  EXPECT_FALSE(player.Load(nullptr, 0));
  std::vector<BYTE> bad = TwoTempoPiece();
  bad[7] = 7;
  EXPECT_FALSE(Load(player, bad));
  EXPECT_FALSE(Load(player, MidiFile(0, {MidiTrackBuilder().End()})));  // no ticks a quarter note
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_FALSE(player.Play(FALSE));

  ASSERT_TRUE(Load(player, TwoTempoPiece()));
  EXPECT_FALSE(Load(player, TwoTempoPiece()));
}

}  // namespace
