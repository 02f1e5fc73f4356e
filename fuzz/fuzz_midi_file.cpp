// Parses a Standard MIDI File and converts it to stream buffers to the end.
#include <cstddef>
#include <cstdint>

#include "engine/render/MidiConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CMidiConverter converter;
  if (!converter.Parse(pData, static_cast<DWORD>(nSize))) return 0;
  char data[MIDI_BUFFER_BYTES];
  STREAM_BUFFER buffer{};
  buffer.header.lpData = data;
  buffer.header.dwBufferLength = MIDI_BUFFER_BYTES;
  // Every fill consumes at least one event or ends, so the file bounds the
  // loop; the cap only guards against a fault in that.
  for (int i = 0; i < (1 << 20); ++i) {
    buffer.dwMaxLength = MIDI_BUFFER_BYTES;
    buffer.dwFirstTick = 0;
    buffer.bSpanExceeded = FALSE;
    if (converter.FillBuffer(i == 0, buffer, FALSE) != 0) break;
  }
  if (converter.Rewind()) {
    converter.ClearFlags();
    converter.SetSendTempo();
    buffer.dwMaxLength = MIDI_BUFFER_BYTES;
    converter.FillBuffer(FALSE, buffer, TRUE);
  }
  return 0;
}
