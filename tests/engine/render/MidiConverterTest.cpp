/*
 * Feeds small hand-built MIDI files to the converter and compares the stream events it produces.
 * The fixture parses a file, then fills one buffer again and again, saving its events after each
 * successful fill, until the converter returns a nonzero result. The tests check the merging of
 * tracks, running status, dropped events, tempo, and the two limits that end a buffer: time span
 * and room. Others cover malformed tracks, rewinding and looping, where they call the converter
 * directly after the first pass.
 */
#include "engine/render/MidiConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/render/MidiTestFile.h"

// Found by argument lookup for the global MIDIEVENT.
static bool operator==(const MIDIEVENT& a, const MIDIEVENT& b) {
  return a.dwDeltaTime == b.dwDeltaTime && a.dwStreamID == b.dwStreamID && a.dwEvent == b.dwEvent;
}

// Lets gtest show an event readably when a comparison fails; the event word is in hex, so status
// and data bytes can be told apart.
[[maybe_unused]] static void PrintTo(const MIDIEVENT& e, std::ostream* os) { *os << "{" << e.dwDeltaTime << ", " << std::hex << e.dwEvent << "}"; }

namespace {

// The event type sits in the top byte, which leaves the low 24 bits for the microseconds per
// quarter note, as in 500000 | TEMPO_EVENT.
constexpr DWORD TEMPO_EVENT = static_cast<DWORD>(MEVT_TEMPO) << 24;

// The header points into the object's own array, so a copy would still point at the original's
// data.
struct TestBuffer {
  char data[MIDI_BUFFER_BYTES];
  STREAM_BUFFER buffer{};

  TestBuffer() {
    buffer.header.lpData = data;
    buffer.header.dwBufferLength = MIDI_BUFFER_BYTES;
    buffer.dwMaxLength = MIDI_BUFFER_BYTES;
  }

  // Clears only what a fill leaves behind; the data pointer and the sizes stay. Old bytes remain
  // in data, but Events reads no further than dwBytesUsed.
  void Reset() {
    buffer.dwBytesUsed = 0;
    buffer.dwFirstTick = 0;
    buffer.bSpanExceeded = FALSE;
  }

  std::vector<MIDIEVENT> Events() const {
    std::vector<MIDIEVENT> events(buffer.dwBytesUsed / sizeof(MIDIEVENT));
    // Copied rather than cast, because a char array promises neither the type nor the alignment of
    // MIDIEVENT.
    std::memcpy(events.data(), data, events.size() * sizeof(MIDIEVENT));
    return events;
  }
};

class MidiConverterTest : public testing::Test {
 protected:
  // Parses the file and returns the events of every buffer until the end.
  std::vector<std::vector<MIDIEVENT>> Convert(const std::vector<BYTE>& file, int* pLast = nullptr) {
    // Kept in the fixture so that the bytes outlive this call: some tests go on filling from the
    // same converter afterwards.
    m_file = file;
    EXPECT_TRUE(m_converter.Parse(m_file.data(), static_cast<DWORD>(m_file.size())));
    std::vector<std::vector<MIDIEVENT>> buffers;
    // The bound keeps a converter that never reports an end from hanging the test.
    for (int i = 0; i < 1000; ++i) {
      m_buffer.Reset();
      const int nResult = m_converter.FillBuffer(i == 0, m_buffer.buffer, FALSE);
      // The first nonzero result stops the loop, be it the end or an error, and that fill's buffer
      // is not saved.
      if (nResult != 0) {
        if (pLast) *pLast = nResult;
        break;
      }
      buffers.push_back(m_buffer.Events());
    }
    return buffers;
  }

  // The events of every buffer, one after the other.
  std::vector<MIDIEVENT> ConvertAll(const std::vector<BYTE>& file) {
    std::vector<MIDIEVENT> all;
    // Joining the buffers keeps the timing, since a delta counts from the event before it, even
    // across a buffer boundary.
    for (const auto& buffer : Convert(file)) all.insert(all.end(), buffer.begin(), buffer.end());
    return all;
  }

  std::vector<BYTE> m_file;
  CMidiConverter m_converter;
  TestBuffer m_buffer;
};

TEST_F(MidiConverterTest, RefusesFilesWhoseChunksDoNotParse) {
  // The header chunk takes bytes 0 to 13, with its length in 4 to 7 and the track count in 10 and
  // 11. The track chunk starts at 14, has its length in 18 to 21 and its data from 22. The offsets
  // below rely on this.
  const std::vector<BYTE> good = MidiFile(96, {MidiTrackBuilder().Event(0, {0x90, 60, 100}).End()});
  struct Case {
    const char* pszWhat;
    size_t nOffset;
    BYTE bValue;
    size_t nCut;  // bytes cut from the end
  } cases[] = {
      {"header not MThd", 0, 'X', 0},
      {"header length 7", 7, 7, 0},
      {"track not MTrk", 14, 'X', 0},
      {"track longer than the data", 21, 0xFF, 0},
      {"second track missing", 11, 2, 0},
      {"data cut in the track header", 0, 'M', good.size() - 16},
  };
  // A case overwrites one byte and then cuts the tail. The last one writes back the 'M' that is
  // already there, so only the cut counts: 16 bytes remain, the file header and 2 bytes of the
  // track's.
  for (const Case& c : cases) {
    std::vector<BYTE> file = good;
    file[c.nOffset] = c.bValue;
    file.resize(file.size() - c.nCut);
    CMidiConverter converter;
    EXPECT_FALSE(converter.Parse(file.data(), static_cast<DWORD>(file.size()))) << c.pszWhat;
  }
  CMidiConverter converter;
  EXPECT_TRUE(converter.Parse(good.data(), static_cast<DWORD>(good.size())));
  EXPECT_EQ(96, converter.GetDivision());
  // One byte short of the 14-byte header, on a converter that has just parsed the whole file
  // successfully.
  EXPECT_FALSE(converter.Parse(good.data(), 13));
}

TEST_F(MidiConverterTest, MergesTracksInTimeOrderWithTheEarlierTrackFirstOnTies) {
  const auto events = ConvertAll(MidiFile(96, {
      MidiTrackBuilder().Event(10, {0x90, 60, 100}).Event(20, {0x80, 60, 0}).End(),
      MidiTrackBuilder().Event(10, {0x91, 64, 90}).Event(5, {0x81, 64, 0}).End(),
  }));
  // The tracks' events fall on ticks 10 and 30, and 10 and 15. Merged they are 10, 10, 15, 30,
  // which gives the deltas 10, 0, 5, 15. The status is the low byte of the event, followed by the
  // data bytes.
  EXPECT_EQ((std::vector<MIDIEVENT>{
                {10, 0, 0x90 | 60 << 8 | 100 << 16},
                {0, 0, 0x91 | 64 << 8 | 90 << 16},
                {5, 0, 0x81 | 64 << 8},
                {15, 0, 0x80 | 60 << 8},
            }),
            events);
}

TEST_F(MidiConverterTest, ReadsOneDataByteForProgramChangeAndChannelPressureAlsoUnderRunningStatus) {
  const auto events = ConvertAll(MidiFile(96, {MidiTrackBuilder()
                                                 .Event(0, {0xC2, 5})
                                                 .Event(1, {6})
                                                 .Event(1, {0xD3, 70})
                                                 .Event(1, {0xE0, 0x10, 0x40})
                                                 .Event(1, {0x11, 0x41})
                                                 .End()}));
  // The second and fifth events had no status byte of their own and take 0xC2 and 0xE0 from the
  // event before. Reading two data bytes for 0xC2 would swallow the next delta.
  EXPECT_EQ((std::vector<MIDIEVENT>{{0, 0, 0xC2 | 5 << 8},
                                    {1, 0, 0xC2 | 6 << 8},
                                    {1, 0, 0xD3 | 70 << 8},
                                    {1, 0, 0xE0 | 0x10 << 8 | 0x40 << 16},
                                    {1, 0, 0xE0 | 0x11 << 8 | 0x41 << 16}}),
            events);
}

TEST_F(MidiConverterTest, DropsSysExAndOtherMetaEventsButKeepsTheirTime) {
  const auto events = ConvertAll(MidiFile(96, {MidiTrackBuilder()
                                                 .Event(0, {0x90, 60, 100})
                                                 .Event(4, {0xF0, 0x03, 0x7E, 0x7F, 0xF7})
                                                 .Event(4, {0xFF, 0x03, 0x02, 'h', 'i'})
                                                 .Event(4, {0xFF, 0x01, 0x00})
                                                 .Event(4, {0x80, 60, 0})
                                                 .End()}));
  // The three dropped events and the note-off have a delta of 4 each, so the note-off comes 16
  // ticks after the note-on.
  EXPECT_EQ((std::vector<MIDIEVENT>{{0, 0, 0x90 | 60 << 8 | 100 << 16}, {16, 0, 0x80 | 60 << 8}}), events);
  EXPECT_EQ(0, m_converter.GetDataAllocations());
}

TEST_F(MidiConverterTest, TempoSetsTheSpanLimitAndFlagsVolumeControllers) {
  const auto buffers = Convert(MidiFile(480, {MidiTrackBuilder()
                                                  .Tempo(0, 500000)
                                                  .Event(0, {0xB0, 7, 127})
                                                  .Event(0, {0xB1, 10, 64})
                                                  .End()}));
  // 60 ms at 500000 microseconds a quarter note and 480 ticks: 60000 x 480 / 500000 = 57.6, cut to
  // 57.
  EXPECT_EQ(57u, m_converter.GetSpanLimit());
  EXPECT_EQ(500000u, m_converter.GetTempo());
  ASSERT_EQ(1u, buffers.size());
  // Controller 7, the channel volume, gets the callback flag; controller 10 passes unflagged.
  EXPECT_EQ((std::vector<MIDIEVENT>{{0, 0, 500000 | TEMPO_EVENT},
                                    {0, 0, 0xB0 | 7 << 8 | 127 << 16 | MEVT_F_CALLBACK},
                                    {0, 0, 0xB1 | 10 << 8 | 64 << 16}}),
            buffers[0]);
}

TEST_F(MidiConverterTest, IgnoresTempoEventsShorterThanThreeBytesOrOfZero) {
  // The first tempo event declares 2 bytes, the second has 3 but a value of 0. Neither may reach
  // the output or set a span limit.
  const auto buffers = Convert(MidiFile(480, {MidiTrackBuilder()
                                                  .Event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1})
                                                  .Event(0, {0xFF, 0x51, 0x03, 0, 0, 0})
                                                  .Event(1, {0x90, 60, 100})
                                                  .End()}));
  EXPECT_EQ(0u, m_converter.GetTempo());
  EXPECT_EQ(0u, m_converter.GetSpanLimit());
  ASSERT_EQ(1u, buffers.size());
  EXPECT_EQ((std::vector<MIDIEVENT>{{1, 0, 0x90 | 60 << 8 | 100 << 16}}), buffers[0]);
}

TEST_F(MidiConverterTest, StallsWithItsMessageOnMalformedTracks) {
  // A null message means that the track must fail without an error text. The cases that omit End()
  // let the chunk stop right after the bytes given, in the middle of a length or of the data.
  struct Case {
    const char* pszWhat;
    MidiTrackBuilder track;
    const char* pszMessage;
  } cases[] = {
      {"data byte without running status", MidiTrackBuilder().Event(0, {60, 100}).End(),
       "Reference to missing running status."},
      {"SysEx longer than its chunk", MidiTrackBuilder().Event(0, {0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}).End(),
       "SysEx event truncated"},
      {"SysEx length cut", MidiTrackBuilder().Event(0, {0xF0, 0xFF}), "SysEx event truncated (length)"},
      {"meta longer than its chunk", MidiTrackBuilder().Event(0, {0xFF, 0x01, 0x40, 'a'}), "Meta event truncated"},
      {"meta length cut", MidiTrackBuilder().Event(0, {0xFF, 0x01, 0x80}), "Meta event truncated (length)"},
      {"undefined status", MidiTrackBuilder().Event(0, {0xF4}).End(), nullptr},
      {"no end of track", MidiTrackBuilder().Event(0, {0x90, 60, 100}), nullptr},
  };
  for (Case& c : cases) {
    int nLast = 0;
    const auto buffers = Convert(MidiFile(96, {c.track}), &nLast);
    // The error is reported once; the next fill, below, finds the converter stalled.
    EXPECT_EQ(CONV_TRACK_ERROR, nLast) << c.pszWhat;
    if (c.pszMessage) {
      ASSERT_NE(nullptr, m_converter.GetErrorText()) << c.pszWhat;
      EXPECT_EQ(std::string(c.pszMessage), m_converter.GetErrorText()) << c.pszWhat;
      EXPECT_EQ(0, m_converter.GetErrorTrack());
    } else {
      EXPECT_EQ(nullptr, m_converter.GetErrorText()) << c.pszWhat;
    }
    m_buffer.Reset();
    EXPECT_EQ(CONV_STALLED, m_converter.FillBuffer(FALSE, m_buffer.buffer, FALSE)) << c.pszWhat;
    EXPECT_EQ(0, m_converter.GetDataAllocations()) << c.pszWhat;
  }
}

TEST_F(MidiConverterTest, EndsABufferAfterItsTimeSpanAndKeepsTheRefusedEventsDelta) {
  MidiTrackBuilder track;
  track.Tempo(0, 500000);  // 57 ticks in 60 ms at 480 ticks a quarter note
  for (int i = 0; i < 12; ++i) track.Event(i == 0 ? 0 : 10, {0x90, 60, 100});
  const auto buffers = Convert(MidiFile(480, {track.End()}));
  // The tempo and the eight notes at ticks 0 to 70 make nine events; the notes at 80 to 110 are
  // left for the second buffer.
  ASSERT_EQ(2u, buffers.size());
  // Ticks 0 to 60 lie in the span, 70 crosses it and still goes in.
  ASSERT_EQ(9u, buffers[0].size());
  EXPECT_EQ(10u, buffers[0].back().dwDeltaTime);
  ASSERT_EQ(4u, buffers[1].size());
  // The note at tick 80 still counts its 10 ticks from the note at 70, though that one lies in the
  // buffer before.
  EXPECT_EQ(10u, buffers[1][0].dwDeltaTime);
}

TEST_F(MidiConverterTest, CarriesAnEventThatFindsNoRoomToTheNextBufferWithItsDelta) {
  MidiTrackBuilder track;
  track.Tempo(0, 500000);  // a span of 3600 ticks at 30000 ticks a quarter note
  for (int i = 0; i < 100; ++i) track.Event(1, {0x90, 60, 100});
  const auto buffers = Convert(MidiFile(30000, {track.End()}));
  ASSERT_EQ(2u, buffers.size());
  // The 100 ticks stay far below the span of 3600, so only room can end this buffer. It takes the
  // tempo and 84 notes, leaving 16 of the 101 events.
  EXPECT_EQ(85u, buffers[0].size());
  // The carried note must keep its delta of 1; losing it would shift all later notes a tick early.
  EXPECT_EQ(1u, buffers[1][0].dwDeltaTime);
  EXPECT_EQ(1u, buffers[1][1].dwDeltaTime);
  EXPECT_EQ(16u, buffers[1].size());
}

TEST_F(MidiConverterTest, SendsTheTempoFirstWhenAskedAndReplaysFromTheStartAfterRewind) {
  const std::vector<BYTE> file =
      MidiFile(96, {MidiTrackBuilder().Tempo(0, 400000).Event(7, {0x90, 60, 100}).Event(3, {0x80, 60, 0}).End()});
  const auto first = Convert(file);
  ASSERT_EQ(1u, first.size());
  EXPECT_EQ((std::vector<MIDIEVENT>{{0, 0, 400000 | TEMPO_EVENT}, {7, 0, 0x90 | 60 << 8 | 100 << 16}, {3, 0, 0x80 | 60 << 8}}),
            first[0]);
  m_buffer.Reset();
  EXPECT_EQ(CONV_END, m_converter.FillBuffer(FALSE, m_buffer.buffer, FALSE));

  // Rewinding alone is not the whole restart: the flags left by the finished pass are cleared and
  // the tempo is requested before the next fill.
  ASSERT_TRUE(m_converter.Rewind());
  m_converter.ClearFlags();
  m_converter.SetSendTempo();
  m_buffer.Reset();
  ASSERT_EQ(0, m_converter.FillBuffer(FALSE, m_buffer.buffer, FALSE));
  // The first tempo is the one requested, the second the file's own event at tick 0.
  EXPECT_EQ((std::vector<MIDIEVENT>{{0, 0, 400000 | TEMPO_EVENT}, {0, 0, 400000 | TEMPO_EVENT},
                                    {7, 0, 0x90 | 60 << 8 | 100 << 16}, {3, 0, 0x80 | 60 << 8}}),
            m_buffer.Events());
}

TEST_F(MidiConverterTest, LoopingStartsOverInsteadOfEnding) {
  m_file = MidiFile(96, {MidiTrackBuilder().Event(5, {0x90, 60, 100}).End()});
  ASSERT_TRUE(m_converter.Parse(m_file.data(), static_cast<DWORD>(m_file.size())));
  ASSERT_EQ(0, m_converter.FillBuffer(TRUE, m_buffer.buffer, TRUE));
  m_buffer.Reset();
  // The only note went out in the first fill, so without looping this one would return CONV_END.
  // The note comes again with its full delta of 5.
  ASSERT_EQ(0, m_converter.FillBuffer(FALSE, m_buffer.buffer, TRUE));
  EXPECT_EQ((std::vector<MIDIEVENT>{{5, 0, 0x90 | 60 << 8 | 100 << 16}}), m_buffer.Events());
}

}  // namespace
