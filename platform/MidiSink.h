// Where the MIDI stream functions send the messages they play. The sound
// module installs the audio library's software synthesiser when it has one;
// without it the music plays into a silent sink. Tests install a
// RecordingMidiSink and read back what was played and when. A stream takes
// the sink in force when it is opened and calls it only from its worker
// thread, in playing order.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace platform {

class MidiSink {
 public:
  virtual ~MidiSink() = default;
  // A channel message: status | data1 << 8 | data2 << 16. nStreamMs is the
  // stream time the event was due at, from the start of the stream.
  virtual void ShortMessage(DWORD dwMessage, uint64_t nStreamMs) = 0;
  // Every note off: the stream was stopped or reset.
  virtual void Reset() = 0;
};

class SilentMidiSink final : public MidiSink {
 public:
  void ShortMessage(DWORD, uint64_t) override {}
  void Reset() override {}
};

// The sink in force: a silent one unless one was installed.
MidiSink& CurrentMidiSink();
// Installs a sink (not owned) or, with nullptr, restores the silent one.
void SetMidiSink(MidiSink* pSink);

class ScopedMidiSink {
 public:
  explicit ScopedMidiSink(MidiSink& sink);
  ~ScopedMidiSink();
  ScopedMidiSink(const ScopedMidiSink&) = delete;
  ScopedMidiSink& operator=(const ScopedMidiSink&) = delete;

 private:
  MidiSink* m_pPrevious;
};

}  // namespace platform
