#include "net/BrxAesStage.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

// The ciphers are fetched once: an implicit fetch on every call would cost
// more than enciphering a whole fragment.
const EVP_CIPHER* CipherForKeyBits(int nKeyBits, size_t* pnKeyBytes) {
  static EVP_CIPHER* const s_ciphers[3] = {EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr),
                                            EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr),
                                            EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr)};
  int nIndex = -1;
  if (nKeyBits > 96 && nKeyBits <= 128) nIndex = 0;
  if (nKeyBits > 160 && nKeyBits <= 192) nIndex = 1;
  if (nKeyBits > 224 && nKeyBits <= 256) nIndex = 2;
  if (nIndex < 0) return nullptr;
  *pnKeyBytes = 16 + 8 * static_cast<size_t>(nIndex);
  return s_ciphers[nIndex];
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// One context per thread and direction, which remembers its cipher and key:
// a connection codes every message with the same key, and setting up a
// context costs more than enciphering a fragment. ECB keeps no state between
// whole blocks, so a context serves any number of calls.
struct CIPHER_CONTEXT {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> pCtx{EVP_CIPHER_CTX_new()};
  const EVP_CIPHER* pCipher = nullptr;  // null until a key is set
  BYTE key[32] = {};
};

EVP_CIPHER_CTX* ContextFor(const BYTE* pKey, int nKeyBits, bool bEncrypt) {
  thread_local CIPHER_CONTEXT t_contexts[2];
  CIPHER_CONTEXT& context = t_contexts[bEncrypt ? 0 : 1];
  size_t nKeyBytes = 0;
  const EVP_CIPHER* pCipher = CipherForKeyBits(nKeyBits, &nKeyBytes);
  if (pKey == nullptr || pCipher == nullptr || !context.pCtx) return nullptr;
  if (context.pCipher == pCipher && std::memcmp(context.key, pKey, nKeyBytes) == 0) return context.pCtx.get();
  const bool bNewCipher = context.pCipher != pCipher;
  context.pCipher = nullptr;
  if (EVP_CipherInit_ex(context.pCtx.get(), bNewCipher ? pCipher : nullptr, nullptr, pKey, nullptr,
                        bEncrypt ? 1 : 0) != 1)
    return nullptr;
  if (bNewCipher) EVP_CIPHER_CTX_set_padding(context.pCtx.get(), 0);
  std::memcpy(context.key, pKey, nKeyBytes);
  context.pCipher = pCipher;
  return context.pCtx.get();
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
  EVP_CIPHER_CTX* pCtx = ContextFor(pKey, nKeyBits, true);
  if (pCtx == nullptr) return FALSE;
  const auto* pPlain = static_cast<const BYTE*>(pIn);
  const size_t nWhole = n / BRX_AES_BLOCK * BRX_AES_BLOCK;
  if (!Run(pCtx, pPlain, nWhole, pOut)) return FALSE;
  BYTE* pLast = pOut + nWhole;
  const size_t nTail = n - nWhole;
  if (nTail == 0) {
    std::memset(pLast, 0, BRX_AES_BLOCK);
    return TRUE;
  }
  BYTE block[BRX_AES_BLOCK] = {};
  std::memcpy(block, pPlain + nWhole, nTail);
  return Run(pCtx, block, BRX_AES_BLOCK, pLast) ? TRUE : FALSE;
}

BOOL BrxAesDecryptEcb(const BYTE* pKey, int nKeyBits, const void* pIn, size_t n, BYTE* pOut) {
  if (n % BRX_AES_BLOCK != 0 || (pIn == nullptr && n) || pOut == nullptr) return FALSE;
  EVP_CIPHER_CTX* pCtx = ContextFor(pKey, nKeyBits, false);
  if (pCtx == nullptr) return FALSE;
  return Run(pCtx, static_cast<const BYTE*>(pIn), n, pOut) ? TRUE : FALSE;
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
