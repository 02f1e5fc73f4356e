/*
 * Makes, copies and frees messages whose body is a new[] block, with a null pData meaning no body.
 * Whoever receives a message from MakeMessage or CopyMessage has to release the body through
 * FreeMessageData.
 */
#include "net/BrxMessage.h"

#include <cstring>

void FreeMessageData(BRX_MESSAGE* pMessage) {
  if (pMessage == nullptr || pMessage->pData == nullptr) return;
  delete[] pMessage->pData;
  // Clearing the pointer makes a second call do nothing.
  pMessage->pData = nullptr;
}

// The old pData is overwritten without being freed, so the destination must not own a body.
int32_t CopyMessage(BRX_MESSAGE* pDestination, const BRX_MESSAGE* pSource) {
  pDestination->header = pSource->header;
  pDestination->nDataLength = pSource->nDataLength;
  pDestination->pData = nullptr;
  if (pSource->nDataLength > 0 && pSource->pData) {
    pDestination->pData = new BYTE[static_cast<size_t>(pSource->nDataLength)];
    std::memcpy(pDestination->pData, pSource->pData, static_cast<size_t>(pSource->nDataLength));
  }
  return pDestination->nDataLength;
}

BRX_MESSAGE MakeMessage(int32_t nId, const void* pData, int32_t nLength) {
  BRX_MESSAGE message{};
  message.header.nId = nId;
  message.nDataLength = nLength > 0 ? nLength : 0;
  if (message.nDataLength > 0) {
    message.pData = new BYTE[static_cast<size_t>(nLength)];
    std::memcpy(message.pData, pData, static_cast<size_t>(nLength));
  }
  return message;
}

// Takes ownership of both records, which must come from new; either may be 0. The body goes first,
// as its pointer lies inside the message.
void FreePacketRecords(WPARAM wParam, LPARAM lParam) {
  delete reinterpret_cast<BRX_ROUTE*>(wParam);
  auto* pMessage = reinterpret_cast<BRX_MESSAGE*>(lParam);
  FreeMessageData(pMessage);
  delete pMessage;
}
