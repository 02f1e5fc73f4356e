/*
 * Appends each message and reset to one list under a lock, in order of arrival. Readers get copies
 * made under that lock, so a result stays valid while more records arrive or Clear empties the
 * list.
 */
#include "platform/RecordingMidiSink.h"

namespace platform {

void RecordingMidiSink::ShortMessage(DWORD dwMessage, uint64_t nStreamMs) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_records.push_back({dwMessage, nStreamMs, FALSE});
}

void RecordingMidiSink::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Messages goes by the flag, not by the zero message.
  m_records.push_back({0, 0, TRUE});
}

std::vector<MIDI_SINK_RECORD> RecordingMidiSink::Records() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_records;
}

std::vector<DWORD> RecordingMidiSink::Messages() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<DWORD> messages;
  for (const MIDI_SINK_RECORD& r : m_records) {
    if (!r.bReset) messages.push_back(r.dwMessage);
  }
  return messages;
}

void RecordingMidiSink::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_records.clear();
}

}  // namespace platform
