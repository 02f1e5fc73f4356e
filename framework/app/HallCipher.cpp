#include "framework/app/HallCipher.h"

#include "platform/Profile.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

// The one place that runs the block cipher over whole blocks, in place.
BOOL AesEcbBlocks(bool bEncrypt, const BYTE* pKey, BYTE* pData, size_t nLength) {
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> pContext(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
  if (pContext == nullptr) return FALSE;
  if (EVP_CipherInit_ex(pContext.get(), EVP_aes_128_ecb(), nullptr, pKey, nullptr, bEncrypt ? 1 : 0) != 1) {
    return FALSE;
  }
  EVP_CIPHER_CTX_set_padding(pContext.get(), 0);
  for (size_t nDone = 0; nDone < nLength;) {
    const int nChunk = static_cast<int>(std::min<size_t>(nLength - nDone, 1 << 20));
    int nOut = 0;
    if (EVP_CipherUpdate(pContext.get(), pData + nDone, &nOut, pData + nDone, nChunk) != 1 || nOut != nChunk) {
      return FALSE;
    }
    nDone += static_cast<size_t>(nChunk);
  }
  return TRUE;
}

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
  char szHex[2 * KEY_SIZE + 2] = {};
  GetPrivateProfileString("SYSTEM", "HallKey", "", szHex, sizeof szHex, keshPath.c_str());
  return SetKeyHex(szHex);
}

BOOL CHallCipher::EncryptHallData(size_t nLength, const void* pSource, void* pDest) const {
  if (!m_bHasKey || pSource == nullptr || pDest == nullptr) return FALSE;
  const size_t nOut = EncipheredSize(nLength);
  auto* pBytes = static_cast<BYTE*>(pDest);
  std::memmove(pBytes, pSource, nLength);
  std::memset(pBytes + nLength, 0, nOut - nLength);
  return AesEcbBlocks(true, m_key, pBytes, nOut);
}

BOOL CHallCipher::DecryptHallData(size_t nLength, void* pDest, const void* pSource) const {
  if (!m_bHasKey || pSource == nullptr || pDest == nullptr || nLength % BLOCK_SIZE != 0) return FALSE;
  std::memmove(pDest, pSource, nLength);
  return AesEcbBlocks(false, m_key, static_cast<BYTE*>(pDest), nLength);
}
