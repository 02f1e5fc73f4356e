// The hall bus: how windows of different processes of one user reach each
// other, in place of the system-wide window handles of Windows. Each window
// created with WS_EX_BUS gets a handle with bit 30 set (31 bits, positive,
// as the hall's command line and records carry handles) and a Unix-domain
// socket of its own, named after the handle, in a folder only the user can
// open: $XDG_RUNTIME_DIR/velt-bus, or /tmp/velt-bus-<uid> when that variable
// is unset. A link "<class>.<handle>" beside it lets FindWindow find the
// window by its class name (GameHallFrame).
//
// A message travels as one packet: a fixed header (BUS_FRAME) and, for
// WM_COPYDATA, the exact cbData bytes. PostMessage to a bus handle sends the
// packet and does not wait; SendMessageTimeout waits for the handler's
// answer at most its time-out, serving messages sent to the calling thread
// meanwhile; IsWindow of a bus handle asks whether its socket answers. On
// the receiving side one bus thread per process accepts the packets, refuses
// peers of another user (SO_PEERCRED) and hands each message to the owner
// thread's queue: a send runs there as a message sent from another thread
// and its answer goes back on the same connection.
//
// Used by Window.cpp and Message.cpp; the rest of the system sees only the
// window functions.
#pragma once

#include "platform/Message.h"

#include <string>

// An extended window style of our own: the window takes messages from other
// processes.
inline constexpr DWORD WS_EX_BUS = 0x40000000;
inline constexpr HWND BUS_HANDLE_BIT = 0x40000000;
constexpr bool IsBusHandle(HWND hWnd) { return (hWnd & 0xC0000000u) == BUS_HANDLE_BIT; }

// The header of every packet on the bus.
struct BUS_FRAME {
  DWORD dwMagic;  // BUS_MAGIC
  DWORD dwType;   // BUS_POST, BUS_SEND, BUS_REPLY
  HWND hTarget;
  UINT nMsg;
  uint64_t wParam;
  int64_t lParam;    // the answer in a reply
  uint64_t dwData;   // WM_COPYDATA: the record's kind
  DWORD cbData;      // WM_COPYDATA: the bytes after the header
  DWORD dwReserved;
};
static_assert(sizeof(BUS_FRAME) == 48);
inline constexpr DWORD BUS_MAGIC = 0x53554256;  // "VBUS"
inline constexpr DWORD BUS_POST = 1;
inline constexpr DWORD BUS_SEND = 2;
inline constexpr DWORD BUS_REPLY = 3;
// The largest WM_COPYDATA record the bus carries.
inline constexpr DWORD BUS_MAX_DATA = 64 * 1024;

namespace platform {

// The bus folder (UTF-8), made with mode 0700 on first use and checked to be
// a folder of this user that no one else may open; empty when it is not.
std::string BusFolder();
// The socket path of a bus handle.
std::string BusSocketPath(HWND hWnd);
// Whether the process at the other end of a connected Unix socket runs as
// this user.
bool BusPeerAllowed(int fd);
bool BusPeerUidAllowed(uint32_t nPeerUid);

// A new bus handle with its socket bound (and the class link made); 0 when
// the bus is unavailable. The socket takes packets once BusServe runs.
HWND BusOpen(const char* pszClassName);
void BusServe(HWND hWnd);
// Removes the socket and the link: IsWindow of the handle turns false in
// every process.
void BusClose(HWND hWnd);

BOOL BusIsWindow(HWND hWnd);
BOOL BusPost(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// FALSE when the window is gone, the peer is refused or nTimeoutMs passes
// (UINT32_MAX: no time-out).
BOOL BusSend(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT nTimeoutMs, LRESULT* pResult);
// A live bus window of that class in any process of this user, or 0.
HWND BusFindWindow(const char* pszClassName);

}  // namespace platform
