// The cipher stage of the packet codec: AES in ECB mode on libcrypto's block
// cipher, with the wire's own tail rule. The cipher text is always one block
// longer than the whole blocks of the plain text: a short last block is
// padded with zero bytes and enciphered; when the plain text is a multiple of
// 16 bytes, the last 16 bytes are plain zero bytes, not enciphered. The
// receiver keeps only as many bytes as the stage header says were put in.
//
// The hall's records and other enciphered files use the same cipher through
// BrxAesEncryptEcb and BrxAesDecryptEcb.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

inline constexpr DWORD BRX_CODEC_ENCODE = 1;
inline constexpr DWORD BRX_CODEC_DECODE = 2;
inline constexpr DWORD BRX_CODEC_AES = 0x100;
inline constexpr size_t BRX_AES_BLOCK = 16;

// The cipher text length for n plain bytes: 16 * floor(n / 16) + 16.
constexpr size_t BrxAesCipherLength(size_t n) { return n / BRX_AES_BLOCK * BRX_AES_BLOCK + BRX_AES_BLOCK; }

// The key is nKeyBits / 8 bytes (rounded up): more than 96 and at most 128
// bits is AES-128, more than 160 and at most 192 AES-192, more than 224 and
// at most 256 AES-256; other sizes and a null key fail.
//
// Enciphers n bytes into BrxAesCipherLength(n) bytes of pOut.
BOOL BrxAesEncryptEcb(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut);
// Deciphers n bytes (a multiple of 16) into n bytes of pOut; the caller
// keeps the plain length it knows, which drops the padding.
BOOL BrxAesDecryptEcb(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut);

class CBrxAesStage {
 public:
  virtual ~CBrxAesStage() = default;
  // FALSE unless the flags hold BRX_CODEC_AES and a direction. With a null
  // output only the output length is given: BrxAesCipherLength(n) both ways.
  static BOOL Transform(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut, size_t* pnOut,
                        DWORD dwFlags);
};
