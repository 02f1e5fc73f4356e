// The two records in which a message travels inside the process: the
// message itself (id, data length, data) and the route that names the
// connection, serial and response flag it came with. A connection posts a
// pair of them to its owner as WM_SERVER_PACKET; the receiver owns both and
// frees them with FreePacketRecords (or FreeMessageData and delete).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>

// wParam a heap BRX_ROUTE, lParam a heap BRX_MESSAGE.
inline constexpr UINT WM_SERVER_PACKET = 0x7E9;

// Local message ids: the peer closed the connection; a socket error or a
// rejected packet. Messages of the peer never use them.
inline constexpr int32_t BRX_LOCAL_CLOSED = 1;
inline constexpr int32_t BRX_LOCAL_ERROR = 2;

struct BRX_MESSAGE_HEADER {
  int32_t nReserved;
  int32_t nId;  // request id, response code or push id
  BYTE reserved[16];
};
static_assert(sizeof(BRX_MESSAGE_HEADER) == 24);
static_assert(offsetof(BRX_MESSAGE_HEADER, nId) == 4);

// The plain message on the wire is the header, nDataLength and the data.
inline constexpr size_t BRX_PLAIN_HEADER_SIZE = sizeof(BRX_MESSAGE_HEADER) + 4;

struct BRX_MESSAGE {
  BRX_MESSAGE_HEADER header;
  int32_t nDataLength;
  BYTE* pData;  // new[]'d, nDataLength bytes; null when the length is 0
};
static_assert(offsetof(BRX_MESSAGE, nDataLength) == 24);
static_assert(offsetof(BRX_MESSAGE, pData) == 32);

struct BRX_ROUTE {
  uint32_t hSocket;
  int32_t nMessageSerial;
  int32_t bNeedResponse;
  int32_t nConnectionId;
  int32_t nReserved[2];
};
static_assert(sizeof(BRX_ROUTE) == 24);
static_assert(offsetof(BRX_ROUTE, nConnectionId) == 12);

// Frees the data and sets it to null; nothing for a null record or data.
void FreeMessageData(BRX_MESSAGE* pMessage);
// Copies header and length and gives the destination its own copy of the
// data (null for length 0). Answers the length.
int32_t CopyMessage(BRX_MESSAGE* pDestination, const BRX_MESSAGE* pSource);
// A message with the id and its own copy of the bytes.
BRX_MESSAGE MakeMessage(int32_t nId, const void* pData, int32_t nLength);
// A heap message that frees its data with itself.
struct BRX_MESSAGE_DELETE {
  void operator()(BRX_MESSAGE* pMessage) const {
    FreeMessageData(pMessage);
    delete pMessage;
  }
};
using BrxMessagePtr = std::unique_ptr<BRX_MESSAGE, BRX_MESSAGE_DELETE>;

// Frees a posted pair (the route and the message with its data).
void FreePacketRecords(WPARAM wParam, LPARAM lParam);
