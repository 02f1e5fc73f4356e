// A message between its records and its fragments: the plain message
// (header, data length, data) goes through the packet codec into an encoded
// body, which is cut into pieces of at most the maximum chunk, one per
// fragment. The receiver keeps the pieces of a message as a route record
// followed by (4-byte length, bytes) pairs, and decodes that buffer back into
// a route and a message.
#pragma once

#include "net/BrxBuffer.h"
#include "net/BrxFragment.h"
#include "net/BrxMessage.h"
#include "net/BrxPacketCodec.h"

#include <atomic>
#include <memory>

// The most that the pieces of one message may hold together.
inline constexpr size_t BRX_MESSAGE_LIMIT = size_t{1} << 20;

// The key and flags a connection codes its messages with. The key is
// referenced, never logged.
struct BRX_CODEC_SETTINGS {
  const BYTE* pKey = nullptr;
  int nKeyBits = 0;
  DWORD dwCipherFlags = 0;
  DWORD dwCompressFlags = 0;
};

// Cuts the body into pieces of exactly nMaxChunk bytes and a last piece with
// the rest, written to pOut as (length, bytes) pairs. Answers the count (0
// for an empty body or a chunk below 1).
int SplitPacket(const BYTE* pBody, size_t nBody, int32_t nMaxChunk, CBrxBuffer& out);
// Joins a piece list back into the body. Answers the count, or 0 when a
// length is not positive, above the maximum chunk or above what remains, or
// when bytes trail the last piece; the faults are logged.
int JoinPacket(const BYTE* pPieces, size_t nPieces, int32_t nMaxChunk, CBrxBuffer& out);

// The plain message of a record, encoded with the codec into out.
BOOL EncodeMessage(const BRX_MESSAGE& message, const BRX_CODEC_SETTINGS& codec, CBrxBuffer& out);

// Appends the fragment packets of an encoded body to out: kind, message
// serial and response flag as given, fragment serials taken from the
// counter, the CRC when asked. FALSE for an empty body.
BOOL AppendMessagePackets(CBrxBuffer& out, const BYTE* pBody, size_t nBody, int32_t nMaxChunk, int32_t nKind,
                          int32_t nMessageSerial, BOOL bNeedResponse, std::atomic<int32_t>& nFragmentSerial,
                          BOOL bCrc);

// Decodes a complete buffer (route, then pieces) into new records; FALSE,
// with nothing made, when the pieces do not join, the codec refuses the body
// or the plain message does not hold its header and data.
BOOL DecodeMessage(const BYTE* pBuffer, size_t nBuffer, int32_t nMaxChunk, const BYTE* pKey, int nKeyBits,
                   std::unique_ptr<BRX_ROUTE>* ppRoute, BrxMessagePtr* ppMessage);
