/*
 * Turns a message record into fragment packets and back. Sending runs EncodeMessage, then
 * AppendMessagePackets on the encoded body; receiving runs DecodeMessage, which joins the pieces,
 * decodes the body and only then reads the data length from it. A ciphered body needs the same key
 * on both sides, and the receiver's chunk limit must not be below the sender's. The functions keep
 * no state of their own; the one shared value is the fragment counter the caller passes in.
 */
#include "net/BrxWire.h"

#include "net/BrxLog.h"
#include "net/BrxPacketCodec.h"

#include <cstring>

int SplitPacket(const BYTE* pBody, size_t nBody, int32_t nMaxChunk, CBrxBuffer& out) {
  out.Reset();
  if (pBody == nullptr || nBody == 0 || nMaxChunk < 1) return 0;
  int nCount = 0;
  // A body of 10 bytes with a chunk of 4 gives pieces of 4, 4 and 2, or 22 bytes with the three
  // lengths.
  for (size_t nOffset = 0; nOffset < nBody; nOffset += static_cast<size_t>(nMaxChunk)) {
    const size_t nLeft = nBody - nOffset;
    const int32_t nPiece = nLeft < static_cast<size_t>(nMaxChunk) ? static_cast<int32_t>(nLeft) : nMaxChunk;
    out.Append(&nPiece, 4);
    out.Append(pBody + nOffset, static_cast<size_t>(nPiece));
    ++nCount;
  }
  return nCount;
}

int JoinPacket(const BYTE* pPieces, size_t nPieces, int32_t nMaxChunk, CBrxBuffer& out) {
  out.Reset();
  int nCount = 0;
  size_t nOffset = 0;
  // nOffset never passes nPieces, because a length is checked against the rest before it is
  // stepped over, so the unsigned difference cannot wrap. A remainder of 1 to 4 bytes has no room
  // for a length and data; it ends the loop and fails the check below.
  while (nPieces - nOffset > 4) {
    int32_t nPiece;
    std::memcpy(&nPiece, pPieces + nOffset, 4);
    nOffset += 4;
    if (nPiece > nMaxChunk) {
      BrxLog("packet length error! len = %ld", static_cast<long>(nPiece));
      return 0;
    }
    if (nPiece <= 0 || static_cast<size_t>(nPiece) > nPieces - nOffset) {
      BrxLog("packet decompose error! len = %ld", static_cast<long>(nPiece));
      return 0;
    }
    out.Append(pPieces + nOffset, static_cast<size_t>(nPiece));
    nOffset += static_cast<size_t>(nPiece);
    ++nCount;
  }
  if (nOffset != nPieces) {
    BrxLog("packet decompose error! len = %ld", static_cast<long>(nPieces - nOffset));
    return 0;
  }
  return nCount;
}

BOOL EncodeMessage(const BRX_MESSAGE& message, const BRX_CODEC_SETTINGS& codec, CBrxBuffer& out) {
  if (message.nDataLength < 0 || (message.nDataLength > 0 && message.pData == nullptr)) return FALSE;
  out.Reset();
  out.Append(&message.header, sizeof message.header);
  out.Append(&message.nDataLength, 4);
  if (message.nDataLength) out.Append(message.pData, static_cast<size_t>(message.nDataLength));
  CBrxPacketCodec coder(codec.pKey, codec.nKeyBits, codec.dwCipherFlags, codec.dwCompressFlags);
  return coder.Process(out, BRX_CODEC_ENCODE);
}

BOOL AppendMessagePackets(CBrxBuffer& out, const BYTE* pBody, size_t nBody, int32_t nMaxChunk, int32_t nKind,
                          int32_t nMessageSerial, BOOL bNeedResponse, std::atomic<int32_t>& nFragmentSerial,
                          BOOL bCrc) {
  if (pBody == nullptr || nBody == 0 || nMaxChunk < 1 || nMaxChunk > BRX_MAX_CHUNK) return FALSE;
  BRX_FRAGMENT_HEADER header{};
  header.nKind = nKind;
  header.nMessageSerial = nMessageSerial;
  header.bNeedResponse = bNeedResponse ? 1 : 0;
  // Rounds up: 9000 bytes with a chunk of 4000 give (9000 + 3999) / 4000 = 3 pieces, of 4000, 4000
  // and 1000.
  const size_t nPieces = (nBody + static_cast<size_t>(nMaxChunk) - 1) / static_cast<size_t>(nMaxChunk);
  out.Reserve(nBody + nPieces * (BRX_FRAGMENT_OVERHEAD + 4));
  for (size_t nOffset = 0; nOffset < nBody; nOffset += static_cast<size_t>(nMaxChunk)) {
    const size_t nLeft = nBody - nOffset;
    const int32_t nPiece = nLeft < static_cast<size_t>(nMaxChunk) ? static_cast<int32_t>(nLeft) : nMaxChunk;
    // The serial goes on counting across messages, while the index starts at 1 for each message.
    // The counter is atomic, so two senders sharing it do not draw the same serial.
    header.nFragmentSerial = ++nFragmentSerial;
    ++header.nFragmentIndex;
    // Equality counts as last too, so a body that is an exact multiple of the chunk still marks
    // its final piece.
    header.bLastFragment = nLeft <= static_cast<size_t>(nMaxChunk) ? 1 : 0;
    AppendFragmentPacket(out, header, pBody + nOffset, nPiece, bCrc);
  }
  return TRUE;
}

BOOL DecodeMessage(const BYTE* pBuffer, size_t nBuffer, int32_t nMaxChunk, const BYTE* pKey, int nKeyBits,
                   std::unique_ptr<BRX_ROUTE>* ppRoute, BrxMessagePtr* ppMessage) {
  if (pBuffer == nullptr || nBuffer < sizeof(BRX_ROUTE)) return FALSE;
  CBrxBuffer body;
  if (JoinPacket(pBuffer + sizeof(BRX_ROUTE), nBuffer - sizeof(BRX_ROUTE), nMaxChunk, body) == 0) return FALSE;
  // The stage flags come from the body's own headers; the key is ours.
  CBrxPacketCodec codec(pKey, nKeyBits, 0, 0);
  if (!codec.Process(body, BRX_CODEC_DECODE) || body.GetSize() < BRX_PLAIN_HEADER_SIZE) return FALSE;

  BrxMessagePtr pMessage(new BRX_MESSAGE{});
  std::memcpy(&pMessage->header, body.GetData(), sizeof pMessage->header);
  std::memcpy(&pMessage->nDataLength, body.GetAt(sizeof pMessage->header), 4);
  // The length came with the body, so it is held against the bytes that really arrived before
  // anything is allocated. The subtraction cannot wrap, since the body holds at least the plain
  // header. Bytes beyond the stated length are ignored.
  if (pMessage->nDataLength < 0 ||
      static_cast<size_t>(pMessage->nDataLength) > body.GetSize() - BRX_PLAIN_HEADER_SIZE)
    return FALSE;
  if (pMessage->nDataLength > 0) {
    pMessage->pData = new BYTE[static_cast<size_t>(pMessage->nDataLength)];
    std::memcpy(pMessage->pData, body.GetAt(BRX_PLAIN_HEADER_SIZE), static_cast<size_t>(pMessage->nDataLength));
  }
  // The outputs are assigned only after the checks have passed, so the caller's pointers stay
  // untouched on failure.
  auto pRoute = std::make_unique<BRX_ROUTE>();
  std::memcpy(pRoute.get(), pBuffer, sizeof(BRX_ROUTE));
  *ppRoute = std::move(pRoute);
  *ppMessage = std::move(pMessage);
  return TRUE;
}
