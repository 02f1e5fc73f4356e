// A MidiSink for tests: keeps every message with the stream time it was due
// at. Safe to read from any thread while a stream plays into it.
#pragma once

#include <mutex>
#include <vector>

#include "platform/MidiSink.h"

namespace platform {

struct MIDI_SINK_RECORD {
  DWORD dwMessage;     // status | data1 << 8 | data2 << 16; 0 for a reset
  uint64_t nStreamMs;  // due time from the start of the stream; 0 for a reset
  BOOL bReset;
};

class RecordingMidiSink final : public MidiSink {
 public:
  void ShortMessage(DWORD dwMessage, uint64_t nStreamMs) override;
  void Reset() override;

  std::vector<MIDI_SINK_RECORD> Records() const;
  // The channel messages only, without resets.
  std::vector<DWORD> Messages() const;
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::vector<MIDI_SINK_RECORD> m_records;
};

}  // namespace platform
