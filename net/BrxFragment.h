// The packets on a connection's TCP stream. Each packet is a 4-byte length L
// and L bytes: first one raw greeting packet, then fragments. A fragment is
// the 52-byte header, the 4-byte piece length n = L - 56 and a piece of an
// encoded message body. The CRC-32 of a fragment covers the whole packet,
// length prefix included, with bCrc and dwCrc taken as 0.
#pragma once

#include "net/BrxBuffer.h"

#include <cstddef>

inline constexpr int32_t BRX_KIND_MESSAGE = 1;   // a request, or a push of the server
inline constexpr int32_t BRX_KIND_RESPONSE = 2;  // a response of the server

// The largest piece a connection can be set to; the game connection uses it.
inline constexpr int32_t BRX_MAX_CHUNK = 4000;

struct BRX_FRAGMENT_HEADER {
  int32_t nKind;
  int32_t nFragmentSerial;  // per peer, first fragment 1
  int32_t bCrc;
  DWORD dwCrc;
  int32_t nReserved1[2];
  int32_t nMessageSerial;  // per peer, first message 1; a response has its request's
  int32_t nFragmentIndex;  // 1 for the first fragment of a message
  int32_t bLastFragment;
  int32_t nReserved2;
  int32_t bNeedResponse;
  int32_t nReserved3[2];
};
static_assert(sizeof(BRX_FRAGMENT_HEADER) == 52);
static_assert(offsetof(BRX_FRAGMENT_HEADER, bCrc) == 8);
static_assert(offsetof(BRX_FRAGMENT_HEADER, dwCrc) == 12);
static_assert(offsetof(BRX_FRAGMENT_HEADER, nMessageSerial) == 24);
static_assert(offsetof(BRX_FRAGMENT_HEADER, nFragmentIndex) == 28);
static_assert(offsetof(BRX_FRAGMENT_HEADER, bLastFragment) == 32);
static_assert(offsetof(BRX_FRAGMENT_HEADER, bNeedResponse) == 40);

// Header and piece length: L = BRX_FRAGMENT_OVERHEAD + n.
inline constexpr int32_t BRX_FRAGMENT_OVERHEAD = sizeof(BRX_FRAGMENT_HEADER) + 4;

// The "Hello! Game Channel." greeting of the game connection, NUL included.
inline constexpr char BRX_GAME_GREETING[] = "Hello! Game Channel.";

// Appends a raw packet: the length and the bytes.
void AppendRawPacket(CBrxBuffer& out, const void* pData, int32_t nLength);
// Appends one fragment packet with the piece; with bCrc its CRC is filled in
// and bCrc set, otherwise both stay 0.
void AppendFragmentPacket(CBrxBuffer& out, const BRX_FRAGMENT_HEADER& header, const BYTE* pPiece, int32_t nPiece,
                          BOOL bCrc);

// Whether the length L of a packet can be a fragment for the maximum chunk:
// 24 (a header too short for any kind, which the fragment handler refuses)
// or from 57 up to nMaxChunk + 56.
bool IsFragmentLength(int32_t nLength, int32_t nMaxChunk);
// The packet check on L + 4 bytes: the length rule above, then the CRC when
// bCrc is set.
BOOL CheckPacket(const BYTE* pPacket, int32_t nLength, int32_t nMaxChunk);
// The CRC of the packet with its bCrc and dwCrc fields taken as 0.
DWORD FragmentCrc(const BYTE* pPacket, int32_t nLength);
