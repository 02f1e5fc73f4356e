/*
 * Keeps one process-wide sink pointer, atomic because threads share it; null selects the silent
 * sink, and the scoped guard puts the previous pointer back.
 */
#include "platform/MidiSink.h"

#include <atomic>

namespace platform {

namespace {

SilentMidiSink g_silentSink;
std::atomic<MidiSink*> g_pSink{nullptr};

}  // namespace

MidiSink& CurrentMidiSink() {
  MidiSink* p = g_pSink.load();
  return p ? *p : g_silentSink;
}

void SetMidiSink(MidiSink* pSink) { g_pSink.store(pSink); }

ScopedMidiSink::ScopedMidiSink(MidiSink& sink) : m_pPrevious(g_pSink.load()) { SetMidiSink(&sink); }

ScopedMidiSink::~ScopedMidiSink() { SetMidiSink(m_pPrevious); }

}  // namespace platform
