/*
 * Fills the UUID from CurrentRandom, then sets the version bits in Data3 and the variant bits in
 * Data4[0].
 */
#include "platform/Uuid.h"

#include "platform/Random.h"

RPC_STATUS UuidCreate(UUID* pUuid) {
  if (pUuid == nullptr) return -1;
  platform::CurrentRandom().Fill(pUuid, sizeof *pUuid);
  pUuid->Data3 = static_cast<WORD>((pUuid->Data3 & 0x0fff) | 0x4000);
  pUuid->Data4[0] = static_cast<BYTE>((pUuid->Data4[0] & 0x3f) | 0x80);
  return RPC_S_OK;
}
