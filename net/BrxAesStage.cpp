#include "net/BrxAesStage.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

const EVP_CIPHER* CipherForKeyBits(int nKeyBits) {
  if (nKeyBits > 96 && nKeyBits <= 128) return EVP_aes_128_ecb();
  if (nKeyBits > 160 && nKeyBits <= 192) return EVP_aes_192_ecb();
  if (nKeyBits > 224 && nKeyBits <= 256) return EVP_aes_256_ecb();
  return nullptr;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

CtxPtr MakeContext(const BYTE* pKey, int nKeyBits, bool bEncrypt) {
  const EVP_CIPHER* pCipher = CipherForKeyBits(nKeyBits);
  if (pKey == nullptr || pCipher == nullptr) return nullptr;
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), pCipher, nullptr, pKey, nullptr, bEncrypt ? 1 : 0) != 1) return nullptr;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  return ctx;
}

bool Run(EVP_CIPHER_CTX* pCtx, const BYTE* pIn, size_t n, BYTE* pOut) {
  // EVP takes int lengths: feed large inputs in whole-block slices.
  constexpr size_t MAX_SLICE = size_t{1} << 30;
  while (n > 0) {
    const size_t nSlice = n < MAX_SLICE ? n : MAX_SLICE;
    int nOut = 0;
    if (EVP_CipherUpdate(pCtx, pOut, &nOut, pIn, static_cast<int>(nSlice)) != 1 ||
        static_cast<size_t>(nOut) != nSlice)
      return false;
    pIn += nSlice;
    pOut += nSlice;
    n -= nSlice;
  }
  return true;
}

}  // namespace

BOOL BrxAesEncryptEcb(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut) {
  if ((pIn == nullptr && n) || pOut == nullptr) return FALSE;
  CtxPtr ctx = MakeContext(pKey, nKeyBits, true);
  if (!ctx) return FALSE;
  const auto* pPlain = static_cast<const BYTE*>(pIn);
  const size_t nWhole = n / BRX_AES_BLOCK * BRX_AES_BLOCK;
  if (!Run(ctx.get(), pPlain, nWhole, pOut)) return FALSE;
  BYTE* pLast = pOut + nWhole;
  const size_t nTail = n - nWhole;
  if (nTail == 0) {
    std::memset(pLast, 0, BRX_AES_BLOCK);
    return TRUE;
  }
  BYTE block[BRX_AES_BLOCK] = {};
  std::memcpy(block, pPlain + nWhole, nTail);
  return Run(ctx.get(), block, BRX_AES_BLOCK, pLast) ? TRUE : FALSE;
}

BOOL BrxAesDecryptEcb(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut) {
  if (n % BRX_AES_BLOCK != 0 || (pIn == nullptr && n) || pOut == nullptr) return FALSE;
  CtxPtr ctx = MakeContext(pKey, nKeyBits, false);
  if (!ctx) return FALSE;
  return Run(ctx.get(), static_cast<const BYTE*>(pIn), n, pOut) ? TRUE : FALSE;
}

BOOL CBrxAesStage::Transform(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut, size_t* pnOut,
                             DWORD dwFlags) {
  if (!(dwFlags & BRX_CODEC_AES) || pnOut == nullptr) return FALSE;
  if (dwFlags & BRX_CODEC_ENCODE) {
    *pnOut = BrxAesCipherLength(n);
    return pOut ? BrxAesEncryptEcb(pKey, nKeyBits, pIn, n, pOut) : TRUE;
  }
  if (dwFlags & BRX_CODEC_DECODE) {
    *pnOut = BrxAesCipherLength(n);
    return pOut ? BrxAesDecryptEcb(pKey, nKeyBits, pIn, n, pOut) : TRUE;
  }
  return FALSE;
}
