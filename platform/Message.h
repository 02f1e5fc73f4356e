// Message queues: every thread that owns a window or asks for a message has
// one. PostMessage and PostThreadMessage may be called from any thread; the
// message lands on the queue of the window's (or the named) thread.
// SendMessage to a window of the calling thread calls its procedure at once;
// to a window of another thread it blocks until that thread's pump
// (GetMessage, PeekMessage, or its own blocking SendMessage) has run the
// procedure, and answers 0 when the window or its thread goes away first.
// A thread that never pumps therefore never answers a send. A bus handle
// of another process (WindowBus.h) takes posts and sends over the hall bus;
// a post there carries plain values only (no owned records, no WM_COPYDATA).
//
// A pump retrieves, in this order: messages sent from other threads (run at
// once, never returned), posted messages in posting order (input included),
// WM_QUIT, WM_PAINT for a window with an invalid area, and WM_TIMER of a due
// timer (Timer.h). Timers and message times read the injectable clock.
//
// A record posted to another thread belongs to the receiver. Post it with
// PostOwnedMessage: the free function runs when the message is never
// received (the post fails, the window is destroyed, the thread ends), so no
// record is lost or freed twice; once GetMessage or PeekMessage (PM_REMOVE)
// has returned it, the receiver owns it.
#pragma once

#include "platform/WinMessages.h"

#include <memory>

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // GetTickCount when the message was posted or made
  POINT pt;    // the cursor in screen coordinates at that time
};

inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

using WNDPROC = LRESULT (*)(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Small positive ids of our own, never reused while the process lives.
DWORD GetCurrentThreadId();

BOOL PostMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Fails when the thread has no queue yet (it has not asked for a message).
BOOL PostThreadMessage(DWORD dwThreadId, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// To a window of another process (a bus handle) the send gives up after
// uTimeout ms and answers 0; *pdwResult gets the handler's answer. Within
// the process it waits for the handler as SendMessage does. fuFlags:
// SMTO_NORMAL (the calling thread keeps answering messages sent to it).
LRESULT SendMessageTimeout(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           uintptr_t* pdwResult);
// Blocks until a message comes; FALSE for WM_QUIT, -1 for a filter window
// that is not a window of this thread.
BOOL GetMessage(MSG* pMsg, HWND hWnd, UINT nMsgMin, UINT nMsgMax);
BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT nMsgMin, UINT nMsgMax, UINT nRemove);
// Calls the procedure of the message's window (or the timer procedure of a
// WM_TIMER that carries one); messages of another thread's window, thread
// messages and stale windows give 0.
LRESULT DispatchMessage(const MSG* pMsg);
void PostQuitMessage(int nExitCode);

namespace platform {

// Frees the records a posted message carries when no one receives it.
using POSTED_FREE = void (*)(WPARAM wParam, LPARAM lParam);

// As PostMessage / PostThreadMessage, but the message owns its records:
// a failed post frees them at once (and answers FALSE).
BOOL PostOwnedMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, POSTED_FREE pfnFree);
BOOL PostOwnedThreadMessage(DWORD dwThreadId, UINT nMsg, WPARAM wParam, LPARAM lParam, POSTED_FREE pfnFree);

// Posts one heap record as lParam; the receiver takes it back with
// std::unique_ptr<TRecord>(reinterpret_cast<TRecord*>(msg.lParam)).
template <class TRecord>
BOOL PostRecord(HWND hWnd, UINT nMsg, WPARAM wParam, std::unique_ptr<TRecord> pRecord) {
  return PostOwnedMessage(hWnd, nMsg, wParam, reinterpret_cast<LPARAM>(pRecord.release()),
                          [](WPARAM, LPARAM lParam) { delete reinterpret_cast<TRecord*>(lParam); });
}

}  // namespace platform
