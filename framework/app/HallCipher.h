// The cipher of the hall's records: the packet codec's AES-128 in ECB mode
// (net/BrxAesStage.h) with a 16-byte key
// that the client and the hall share as a setting (kesh.ini [SYSTEM]
// HallKey, 32 hexadecimal digits), the same key both ways. There is no
// built-in key: without one nothing is enciphered or deciphered. The key is
// never logged.
//
// Enciphering L bytes gives 16 * floor(L / 16) + 16 bytes, the codec's tail
// rule (532 gives 544). Deciphering takes whole blocks only; the receiver
// keeps as many bytes as its record has.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class CHallCipher {
 public:
  static constexpr size_t KEY_SIZE = 16;
  static constexpr size_t BLOCK_SIZE = 16;

  static size_t EncipheredSize(size_t nLength) { return nLength / BLOCK_SIZE * BLOCK_SIZE + BLOCK_SIZE; }

  BOOL SetKey(const BYTE* pKey);
  // 32 hexadecimal digits; FALSE (and no key) for anything else.
  BOOL SetKeyHex(const char* pszHex);
  // HallKey of [SYSTEM] in the given kesh.ini.
  BOOL LoadKey(const std::string& keshPath);
  BOOL HasKey() const { return m_bHasKey; }

  // pDest holds EncipheredSize(nLength) bytes; it must not overlap pSource.
  BOOL EncryptHallData(size_t nLength, const void* pSource, void* pDest) const;
  // nLength a whole number of blocks; pDest holds nLength bytes and must not
  // overlap pSource.
  BOOL DecryptHallData(size_t nLength, void* pDest, const void* pSource) const;
  // A received record deciphered whole into pPlain (cbData bytes); FALSE,
  // with pPlain empty, when it is empty, not whole blocks, or there is no key.
  BOOL OpenRecord(const void* pData, size_t cbData, std::vector<BYTE>* pPlain) const;

 private:
  BYTE m_key[KEY_SIZE] = {};
  bool m_bHasKey = false;
};
