/*
 * Turns a 32-digit hexadecimal setting into an AES key and runs hall records through the codec
 * with it. LoadKey feeds SetKeyHex, which feeds SetKey; both cipher directions refuse to work
 * until that chain has succeeded.
 */
#include "framework/app/HallCipher.h"

#include "net/BrxAesStage.h"
#include "platform/Profile.h"

#include <cstring>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BOOL CHallCipher::SetKey(const BYTE* pKey) {
  if (pKey == nullptr) return FALSE;
  std::memcpy(m_key, pKey, KEY_SIZE);
  m_bHasKey = true;
  return TRUE;
}

BOOL CHallCipher::SetKeyHex(const char* pszHex) {
  // Cleared first, so a failed reload leaves no key in force instead of the previous one.
  m_bHasKey = false;
  if (pszHex == nullptr || std::strlen(pszHex) != 2 * KEY_SIZE) return FALSE;
  BYTE key[KEY_SIZE];
  for (size_t i = 0; i < KEY_SIZE; ++i) {
    const int nHigh = HexValue(pszHex[2 * i]);
    const int nLow = HexValue(pszHex[2 * i + 1]);
    if (nHigh < 0 || nLow < 0) return FALSE;
    key[i] = static_cast<BYTE>(nHigh << 4 | nLow);
  }
  return SetKey(key);
}

BOOL CHallCipher::LoadKey(const std::string& keshPath) {
  // One character more than a valid key plus the terminator: a 33-digit value arrives as 33
  // characters and is refused, not cut to 32.
  char szHex[2 * KEY_SIZE + 2] = {};
  GetPrivateProfileString("SYSTEM", "HallKey", "", szHex, sizeof szHex, keshPath.c_str());
  return SetKeyHex(szHex);
}

BOOL CHallCipher::EncryptHallData(size_t nLength, const void* pSource, void* pDest) const {
  if (!m_bHasKey || pSource == nullptr || pDest == nullptr) return FALSE;
  return BrxAesEncryptEcb(m_key, 8 * KEY_SIZE, pSource, nLength, static_cast<BYTE*>(pDest));
}

BOOL CHallCipher::DecryptHallData(size_t nLength, void* pDest, const void* pSource) const {
  if (!m_bHasKey || pSource == nullptr || pDest == nullptr || nLength % BLOCK_SIZE != 0) return FALSE;
  return BrxAesDecryptEcb(m_key, 8 * KEY_SIZE, pSource, nLength, static_cast<BYTE*>(pDest));
}

BOOL CHallCipher::OpenRecord(const void* pData, size_t cbData, std::vector<BYTE>* pPlain) const {
  pPlain->assign(cbData, 0);
  // Zero passes the whole-block test (0 % 16 is 0), so an empty record is refused here.
  if (cbData == 0 || !DecryptHallData(cbData, pPlain->data(), pData)) {
    pPlain->clear();
    return FALSE;
  }
  return TRUE;
}
