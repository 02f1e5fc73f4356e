/*
 * Plays buffers of stream events against a fake clock and checks when the notes reach a recording
 * sink and when the buffers come back. The fixture opens a paused stream whose callbacks go to a
 * log; a test queues buffers, restarts the stream and advances time by exact milliseconds. Sink
 * records show what was played and at which stream time, and the log shows the notices in order,
 * beginning with the one for the open. A queued buffer is used in place, so it must outlive its
 * stay in the stream.
 */
#include "platform/MidiStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/MidiTimer.h"
#include "platform/RecordingMidiSink.h"

namespace {

struct CALLBACK_RECORD {
  UINT uMsg;
  MIDIHDR* pHeader;
  // Copied during the callback, since the header can change afterwards.
  DWORD dwOffset;
};

struct CallbackLog {
  std::mutex lock;
  std::vector<CALLBACK_RECORD> records;

  // Returns a copy made under the lock, so a test can walk it while callbacks still arrive.
  std::vector<CALLBACK_RECORD> Get() {
    std::lock_guard<std::mutex> guard(lock);
    return records;
  }
};

// dwInstance is the address of the log given at open. Notices without a header, such as the one
// for opening, are stored with offset 0.
void RecordCallback(HMIDIOUT, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR) {
  auto* pLog = reinterpret_cast<CallbackLog*>(dwInstance);
  auto* pHeader = reinterpret_cast<MIDIHDR*>(dwParam1);
  std::lock_guard<std::mutex> guard(pLog->lock);
  pLog->records.push_back({uMsg, pHeader, pHeader ? pHeader->dwOffset : 0});
}

// A buffer of stream events with its header.
struct Buffer {
  std::vector<char> data;
  MIDIHDR header{};

  explicit Buffer(std::vector<MIDIEVENT> events) {
    // Four spare bytes keep the buffer's length apart from the bytes recorded, so a stream that
    // read up to the length would run past the events.
    data.resize(events.size() * sizeof(MIDIEVENT) + 4);
    std::memcpy(data.data(), events.data(), events.size() * sizeof(MIDIEVENT));
    header.lpData = data.data();
    header.dwBufferLength = static_cast<DWORD>(data.size());
    header.dwBytesRecorded = static_cast<DWORD>(events.size() * sizeof(MIDIEVENT));
  }
};

// A note-on for channel 0 with velocity 0x40; key 60 at once gives 0x403C90.
MIDIEVENT Note(DWORD dwDelta, BYTE bKey) { return {dwDelta, 0, 0x90u | bKey << 8 | 0x40u << 16}; }

class MidiStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    UINT uDevice = MIDI_MAPPER;
    ASSERT_EQ(MMSYSERR_NOERROR, midiStreamOpen(&m_hStream, &uDevice, 1, reinterpret_cast<DWORD_PTR>(&RecordCallback),
                                               reinterpret_cast<DWORD_PTR>(&m_log), CALLBACK_FUNCTION));
    // 100 ticks per quarter note at 500000 us: 5 ms a tick.
    MIDIPROPTIMEDIV div{sizeof(div), 100};
    ASSERT_EQ(MMSYSERR_NOERROR,
              midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV));
  }

  // Tests that close the stream themselves set m_hStream to null, as a second close fails.
  void TearDown() override {
    if (m_hStream) {
      EXPECT_EQ(MMSYSERR_NOERROR, midiStreamClose(m_hStream));
    }
  }

  void Queue(Buffer& buffer) {
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(m_hStream, &buffer.header, sizeof(MIDIHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, midiStreamOut(m_hStream, &buffer.header, sizeof(MIDIHDR)));
  }

  std::vector<UINT> Messages() {
    std::vector<UINT> out;
    for (const CALLBACK_RECORD& r : m_log.Get()) out.push_back(r.uMsg);
    return out;
  }

  // The order of these members matters: the timer refers to the clock, and each guard is declared
  // after what it installs, so it is undone first when the fixture ends.
  platform::FakeClock m_clock;
  platform::ScopedClock m_scopedClock{m_clock};
  platform::SteppedMidiTimer m_timer{m_clock};
  platform::ScopedMidiTimer m_scopedTimer{m_timer};
  platform::RecordingMidiSink m_sink;
  platform::ScopedMidiSink m_scopedSink{m_sink};
  CallbackLog m_log;
  HMIDISTRM m_hStream = nullptr;
};

// A tick of 1000 / 3 us: each delay rounded down on its own would leave
// the 3000th event 1 ms early; the fractions are carried instead.
TEST_F(MidiStreamTest, CarriesTheFractionsOfMicrosecondsFromEventToEvent) {
  MIDIPROPTIMEDIV div{sizeof(div), 3};
  ASSERT_EQ(MMSYSERR_NOERROR,
            midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV));
  // The tempo event at tick 0 makes a quarter note 1000 us, and a note follows on each of 3000
  // ticks.
  std::vector<MIDIEVENT> events{{0, 0, MEVT_F_SHORT | static_cast<DWORD>(MEVT_TEMPO) << 24 | 1000}};
  for (int i = 0; i < 3000; ++i) events.push_back(Note(1, 60));
  Buffer buffer(events);
  Queue(buffer);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  // 999 ms are 2997 ticks. With 333 us a tick, all 3000 notes would be out after 999000 us.
  m_timer.Advance(999);
  EXPECT_EQ(2997u, m_sink.Records().size());
  m_timer.Advance(1);
  const std::vector<platform::MIDI_SINK_RECORD> records = m_sink.Records();
  ASSERT_EQ(3000u, records.size());
  EXPECT_EQ(1000u, records.back().nStreamMs);
}

TEST_F(MidiStreamTest, PlaysEventsAtTheirTicksAndHandsBuffersBackInOrder) {
  Buffer a({Note(0, 60), Note(10, 62)});
  Buffer b({Note(20, 64)});
  Queue(a);
  Queue(b);
  m_timer.Advance(1000);  // opened paused
  EXPECT_TRUE(m_sink.Records().empty());

  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  // The second note is due at 10 ticks x 5 ms = 50 ms.
  m_timer.Advance(49);
  EXPECT_EQ(1u, m_sink.Records().size());
  m_timer.Advance(1);
  EXPECT_EQ(2u, m_sink.Records().size());
  m_timer.Advance(500);

  const std::vector<platform::MIDI_SINK_RECORD> records = m_sink.Records();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(0x403C90u, records[0].dwMessage);
  EXPECT_EQ(0u, records[0].nStreamMs);
  EXPECT_EQ(50u, records[1].nStreamMs);
  EXPECT_EQ(0x404090u, records[2].dwMessage);
  // b goes on where a ended: ticks 10 + 20 = 30, or 150 ms.
  EXPECT_EQ(150u, records[2].nStreamMs);

  const std::vector<CALLBACK_RECORD> calls = m_log.Get();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(MOM_OPEN, calls[0].uMsg);
  EXPECT_EQ(MOM_DONE, calls[1].uMsg);
  EXPECT_EQ(&a.header, calls[1].pHeader);
  EXPECT_EQ(&b.header, calls[2].pHeader);
  // The queue flag is gone, but the header stays prepared until it is unprepared.
  EXPECT_EQ(MHDR_DONE | MHDR_PREPARED, b.header.dwFlags);
}

TEST_F(MidiStreamTest, FollowsTempoEventsAndCallsBackForFlaggedEvents) {
  // 250000 us over 100 ticks is 2.5 ms a tick, so ticks 10 and 20 fall at 25 and 50 ms.
  const DWORD dwTempo = 250000 | static_cast<DWORD>(MEVT_TEMPO) << 24;
  Buffer a({{0, 0, dwTempo}, Note(10, 60), {10, 0, 0xB0u | 7u << 8 | 64u << 16 | MEVT_F_CALLBACK}, {10, 0, 0x02000000}});
  Queue(a);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  m_timer.Advance(1000);

  const std::vector<platform::MIDI_SINK_RECORD> records = m_sink.Records();
  ASSERT_EQ(2u, records.size());  // the tempo and the no-op are not messages
  EXPECT_EQ(25u, records[0].nStreamMs);
  EXPECT_EQ(50u, records[1].nStreamMs);
  // The callback flag is stripped from the message that is sent.
  EXPECT_EQ(0x4007B0u, records[1].dwMessage);

  const std::vector<CALLBACK_RECORD> calls = m_log.Get();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(MOM_POSITIONCB, calls[1].uMsg);
  // The flagged event is the third, after two of 12 bytes.
  EXPECT_EQ(24u, calls[1].dwOffset);
  EXPECT_EQ(MOM_DONE, calls[2].uMsg);

  MIDIPROPTEMPO tempo{sizeof(tempo), 0};
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&tempo), MIDIPROP_GET | MIDIPROP_TEMPO));
  EXPECT_EQ(250000u, tempo.dwTempo);
}

TEST_F(MidiStreamTest, PauseHoldsStreamTime) {
  Buffer a({Note(0, 60), Note(20, 62)});
  Queue(a);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  m_timer.Advance(60);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamPause(m_hStream));
  // 60 of the 100 ms before the second note have passed; the pause must add nothing, which leaves
  // 40 to wait.
  m_timer.Advance(5000);
  EXPECT_EQ(1u, m_sink.Records().size());
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  m_timer.Advance(39);
  EXPECT_EQ(1u, m_sink.Records().size());
  m_timer.Advance(1);
  ASSERT_EQ(2u, m_sink.Records().size());
  EXPECT_EQ(100u, m_sink.Records()[1].nStreamMs);
}

TEST_F(MidiStreamTest, StopHandsBackEveryBufferAndStartsAgainFromZero) {
  Buffer a({Note(0, 60), Note(100, 62)});
  Buffer b({Note(100, 64)});
  Queue(a);
  Queue(b);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  m_timer.Advance(10);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamStop(m_hStream));
  m_timer.Settle();
  // Both buffers come back although neither had played to its end.
  EXPECT_EQ((std::vector<UINT>{MOM_OPEN, MOM_DONE, MOM_DONE}), Messages());
  EXPECT_EQ(MHDR_DONE | MHDR_PREPARED, a.header.dwFlags);
  ASSERT_EQ(2u, m_sink.Records().size());
  // The stop itself sends a reset to the sink.
  EXPECT_TRUE(m_sink.Records()[1].bReset);

  // Stopped: time stands until the stream is started again, then counts from 0.
  Buffer c({Note(10, 65)});
  Queue(c);
  m_timer.Advance(1000);
  EXPECT_EQ(2u, m_sink.Records().size());
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  m_timer.Advance(50);
  ASSERT_EQ(3u, m_sink.Records().size());
  // 50 ms after the restart and not 60: the 10 ms before the stop are forgotten, while the 5 ms
  // tick remains.
  EXPECT_EQ(50u, m_sink.Records()[2].nStreamMs);
}

TEST_F(MidiStreamTest, ResetHandsBackBuffersAndKeepsPlaying) {
  Buffer a({Note(100, 60)});
  Queue(a);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamRestart(m_hStream));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutReset(m_hStream));
  m_timer.Settle();
  EXPECT_EQ((std::vector<UINT>{MOM_OPEN, MOM_DONE}), Messages());
  Buffer b({Note(0, 62)});
  // No restart is needed after the reset.
  Queue(b);
  m_timer.Settle();
  EXPECT_EQ(2u, m_sink.Records().size());  // the reset, then the note
}

TEST_F(MidiStreamTest, CloseHandsBackQueuedBuffersBeforeItsNotice) {
  Buffer a({Note(100, 60)});
  Queue(a);
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamClose(m_hStream));
  // No Settle here: the notices are all in before midiStreamClose returns.
  EXPECT_EQ((std::vector<UINT>{MOM_OPEN, MOM_DONE, MOM_CLOSE}), Messages());
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiStreamRestart(m_hStream));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiStreamClose(m_hStream));
  m_hStream = nullptr;
}

TEST_F(MidiStreamTest, RefusesWhatItCannotPlay) {
  Buffer a({Note(0, 60)});
  EXPECT_EQ(MIDIERR_UNPREPARED, midiStreamOut(m_hStream, &a.header, sizeof(MIDIHDR)));
  // The stream is never restarted in this test, so the buffer stays queued through the refusals
  // below.
  Queue(a);
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiStreamOut(m_hStream, &a.header, sizeof(MIDIHDR)));
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiOutUnprepareHeader(m_hStream, &a.header, sizeof(MIDIHDR)));

  Buffer torn({Note(0, 60)});
  // Shorter than the 12 bytes of one event.
  torn.header.dwBytesRecorded = 8;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(m_hStream, &torn.header, sizeof(MIDIHDR)));
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiStreamOut(m_hStream, &torn.header, sizeof(MIDIHDR)));
  // Claims 100 bytes of data after the event, which the buffer does not hold.
  Buffer longEvent({{0, 0, MEVT_F_LONG | 100}});
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(m_hStream, &longEvent.header, sizeof(MIDIHDR)));
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiStreamOut(m_hStream, &longEvent.header, sizeof(MIDIHDR)));
  torn.header.dwBytesRecorded = torn.header.dwBufferLength + 1;
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiStreamOut(m_hStream, &torn.header, sizeof(MIDIHDR)));

  // The high bit 0x8000 marks an SMPTE division instead of ticks per quarter note.
  for (DWORD dwDivision : {0u, 0x8000u | 25u}) {
    MIDIPROPTIMEDIV div{sizeof(div), dwDivision};
    EXPECT_EQ(MMSYSERR_INVALPARAM,
              midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV));
  }
  MIDIPROPTIMEDIV div{sizeof(div), 0};
  // Neither get nor set is asked for.
  EXPECT_EQ(MMSYSERR_INVALFLAG, midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_TIMEDIV));
  ASSERT_EQ(MMSYSERR_NOERROR, midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_GET | MIDIPROP_TIMEDIV));
  // The refused divisions left the fixture's value in place.
  EXPECT_EQ(100u, div.dwTimeDiv);

  HMIDISTRM hOther = nullptr;
  UINT uDevice = 0;
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiStreamOpen(&hOther, &uDevice, 2, 0, 0, CALLBACK_NULL));
  uDevice = 7;
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiStreamOpen(&hOther, &uDevice, 1, 0, 0, CALLBACK_NULL));

  // Closed while the queued buffer still lives.
  EXPECT_EQ(MMSYSERR_NOERROR, midiStreamClose(m_hStream));
  m_hStream = nullptr;
}

}  // namespace
