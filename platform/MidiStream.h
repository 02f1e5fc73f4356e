// The MIDI stream functions: a stream plays buffers of timed events that the
// caller queues, and hands each buffer back when it has played it. Each open
// stream has a worker thread that times the events on the MidiTimer in force,
// sends them to the MidiSink in force, and calls the caller's callback: the
// open and close notices, every finished buffer (in the order queued) and
// every event that asked for a position callback. The callback runs on the
// worker thread with no lock of the stream held, so it may queue buffers
// again; it must not close its own stream.
//
// A stream opens paused; midiStreamRestart starts it. Time runs only while it
// plays. Events are 12-byte records: delta ticks since the previous event,
// stream id (ignored), event word. The event word's top byte is the kind
// (MEVT_SHORTMSG, MEVT_TEMPO, MEVT_NOP), with MEVT_F_CALLBACK asking for a
// position callback and MEVT_F_LONG marking a record whose low 24 bits give
// the length of data that follows, padded to 4 bytes (played as nothing).
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

using DWORD_PTR = uintptr_t;
using MMRESULT = UINT;
using LPBYTE = BYTE*;

struct MIDI_STREAM_HANDLE;
using HMIDISTRM = MIDI_STREAM_HANDLE*;
// The stream handle also serves the midiOut functions that take one.
using HMIDIOUT = HMIDISTRM;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

inline constexpr UINT MIDI_MAPPER = 0xFFFFFFFF;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

inline constexpr UINT MOM_OPEN = 967;
inline constexpr UINT MOM_CLOSE = 968;
inline constexpr UINT MOM_DONE = 969;
inline constexpr UINT MOM_POSITIONCB = 970;

inline constexpr DWORD MHDR_DONE = 0x00000001;
inline constexpr DWORD MHDR_PREPARED = 0x00000002;
inline constexpr DWORD MHDR_INQUEUE = 0x00000004;

inline constexpr DWORD MEVT_F_SHORT = 0x00000000;
inline constexpr DWORD MEVT_F_LONG = 0x80000000;
inline constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
inline constexpr BYTE MEVT_SHORTMSG = 0x00;
inline constexpr BYTE MEVT_TEMPO = 0x01;
inline constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_EVENTTYPE(DWORD dwEvent) { return static_cast<BYTE>((dwEvent >> 24) & 0xFF); }
constexpr DWORD MEVT_EVENTPARM(DWORD dwEvent) { return dwEvent & 0x00FFFFFF; }

inline constexpr DWORD MIDIPROP_SET = 0x80000000;
inline constexpr DWORD MIDIPROP_GET = 0x40000000;
inline constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;
inline constexpr DWORD MIDIPROP_TEMPO = 0x00000002;

struct MIDIHDR {
  LPSTR lpData;           // the events
  DWORD dwBufferLength;   // bytes at lpData
  DWORD dwBytesRecorded;  // bytes of events to play
  DWORD_PTR dwUser;
  DWORD dwFlags;          // MHDR_ bits, kept by the stream
  MIDIHDR* lpNext;
  DWORD_PTR reserved;
  DWORD dwOffset;         // offset of the event of the latest position callback
  DWORD_PTR dwReserved[4];
};

struct MIDIEVENT {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
};
static_assert(sizeof(MIDIEVENT) == 12);

struct MIDIPROPTIMEDIV {
  DWORD cbStruct;
  DWORD dwTimeDiv;  // ticks per quarter note
};

struct MIDIPROPTEMPO {
  DWORD cbStruct;
  DWORD dwTempo;  // microseconds per quarter note
};

// dwParam1 is the MIDIHDR* for MOM_DONE and MOM_POSITIONCB.
using MIDI_STREAM_CALLBACK = void (*)(HMIDIOUT hmo, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                      DWORD_PTR dwParam2);

// Opens a paused stream on device 0 or MIDI_MAPPER (cMidi must be 1), with
// the callback function given as dwCallback (fdwOpen CALLBACK_FUNCTION) or
// none (CALLBACK_NULL).
MMRESULT midiStreamOpen(HMIDISTRM* phms, UINT* puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen);
// Hands back every buffer still queued, sends MOM_CLOSE and ends the worker.
MMRESULT midiStreamClose(HMIDISTRM hms);
// Reads or sets the time division (ticks per quarter note, 96 at open) or
// the tempo (microseconds per quarter note, 500000 at open).
MMRESULT midiStreamProperty(HMIDISTRM hms, LPBYTE lppropdata, DWORD dwProperty);
MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh);
MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh);
// Queues a prepared buffer; its events play after those queued before it.
MMRESULT midiStreamOut(HMIDISTRM hms, MIDIHDR* pmh, UINT cbmh);
MMRESULT midiStreamRestart(HMIDISTRM hms);
MMRESULT midiStreamPause(HMIDISTRM hms);
// Pauses, hands back every queued buffer, turns all notes off and sets the
// stream time back to 0.
MMRESULT midiStreamStop(HMIDISTRM hms);
// Hands back every queued buffer and turns all notes off; the stream stays
// running or paused as it was.
MMRESULT midiOutReset(HMIDIOUT hmo);
