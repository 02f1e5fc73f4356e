/*
 * Wraps zlib's one-call compress and uncompress for whole buffers. Both functions clear the
 * caller's length before any work that can fail, so a null answer comes with length 0 whenever a
 * length pointer was given.
 */
#include "engine/core/ZlibData.h"

#include <zlib.h>

#include <cstring>
#include <new>

std::unique_ptr<BYTE[]> ZCompress(size_t* pnOutLength, const void* pSource, size_t nSource) {
  if (pnOutLength) *pnOutLength = 0;
  if (!pnOutLength || (nSource > 0 && !pSource)) return nullptr;
  // Gives zlib a valid address when there is nothing to compress.
  static const Bytef s_empty = 0;
  const Bytef* pFrom = nSource > 0 ? static_cast<const Bytef*>(pSource) : &s_empty;

  uLongf nBound = compressBound(static_cast<uLong>(nSource));
  std::unique_ptr<BYTE[]> work(new (std::nothrow) BYTE[nBound]);
  if (!work) return nullptr;
  // nBound goes in as the room in work and comes out as the compressed size.
  if (compress(work.get(), &nBound, pFrom, static_cast<uLong>(nSource)) != Z_OK) return nullptr;

  std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[nBound]);
  if (!out) return nullptr;
  std::memcpy(out.get(), work.get(), nBound);
  *pnOutLength = nBound;
  return out;
}

std::unique_ptr<BYTE[]> ZUncompress(size_t* pnLength, const void* pSource, size_t nSource) {
  if (!pnLength) return nullptr;
  const size_t nExpected = *pnLength;
  *pnLength = 0;
  if (nExpected > ZUNCOMPRESS_MAX_LENGTH || !pSource || nSource == 0) return nullptr;

  std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[nExpected > 0 ? nExpected : 1]());
  if (!out) return nullptr;
  uLongf nDone = static_cast<uLongf>(nExpected);
  // A stream shorter than expected still gives Z_OK, so the size is compared too.
  if (uncompress(out.get(), &nDone, static_cast<const Bytef*>(pSource), static_cast<uLong>(nSource)) != Z_OK ||
      nDone != nExpected) {
    return nullptr;
  }
  *pnLength = nExpected;
  return out;
}
