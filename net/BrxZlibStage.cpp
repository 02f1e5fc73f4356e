/*
 * Compresses and expands message bodies with zlib, writing straight into the output buffer's
 * reserved space and committing what zlib produced. Transform picks the direction from the flags,
 * and encoding wins if both are set. Compress and Decompress open and end their own stream on each
 * call, so no dictionary carries over from one body to the next.
 */
#include "net/BrxZlibStage.h"

#include <zlib.h>

namespace {

// zlib takes 32-bit counts: feed large inputs in slices.
constexpr size_t MAX_SLICE = size_t{1} << 30;
constexpr size_t OUT_WINDOW = 32768;

}  // namespace

BOOL CBrxZlibStage::Transform(const BYTE* pIn, size_t n, CBrxBuffer& out, DWORD dwFlags) {
  if (!(dwFlags & BRX_CODEC_ZLIB)) return FALSE;
  if (dwFlags & BRX_CODEC_ENCODE) return Compress(pIn, n, out);
  if (dwFlags & BRX_CODEC_DECODE) return Decompress(pIn, n, out);
  return FALSE;
}

BOOL CBrxZlibStage::Compress(const BYTE* pIn, size_t n, CBrxBuffer& out) {
  out.Reset();
  if (pIn == nullptr && n) return FALSE;
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return FALSE;
  bool bOk = true;
  // Empty input skips the loop, leaves the output empty and so answers FALSE.
  while (bOk && n > 0) {
    const size_t nSlice = n < MAX_SLICE ? n : MAX_SLICE;
    stream.next_in = const_cast<Bytef*>(pIn);
    stream.avail_in = static_cast<uInt>(nSlice);
    // Keep deflating while the window fills: the flush is complete only when
    // deflate leaves room in its output.
    do {
      const uLong nBound = deflateBound(&stream, stream.avail_in) + 16;
      BYTE* pOut = out.Reserve(nBound);
      stream.next_out = pOut;
      stream.avail_out = static_cast<uInt>(nBound);
      const int nResult = deflate(&stream, Z_SYNC_FLUSH);
      // Z_BUF_ERROR is accepted: when a flush exactly filled the output, the next round finds
      // nothing left to do and reports it.
      if (nResult != Z_OK && nResult != Z_BUF_ERROR) bOk = false;
      out.Commit(nBound - stream.avail_out);
    } while (bOk && stream.avail_out == 0);
    pIn += nSlice;
    n -= nSlice;
  }
  deflateEnd(&stream);
  return bOk && out.GetSize() > 0;
}

BOOL CBrxZlibStage::Decompress(const BYTE* pIn, size_t n, CBrxBuffer& out) {
  out.Reset();
  if (pIn == nullptr || n == 0) return FALSE;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return FALSE;
  bool bOk = true;
  bool bEnd = false;
  while (bOk && !bEnd && n > 0) {
    const size_t nSlice = n < MAX_SLICE ? n : MAX_SLICE;
    stream.next_in = const_cast<Bytef*>(pIn);
    stream.avail_in = static_cast<uInt>(nSlice);
    // Goes on until the input is used up and the window has room to spare, since a full window may
    // mean that inflate still holds output. A body of 40000 bytes comes out as 32768 and then
    // 7232.
    for (;;) {
      if (out.GetSize() >= BRX_INFLATE_LIMIT) {
        bOk = false;
        break;
      }
      // The window shrinks near the limit, so the output never grows past it.
      const size_t nRoom = BRX_INFLATE_LIMIT - out.GetSize();
      const size_t nWindow = nRoom < OUT_WINDOW ? nRoom : OUT_WINDOW;
      stream.next_out = out.Reserve(nWindow);
      stream.avail_out = static_cast<uInt>(nWindow);
      const int nResult = inflate(&stream, Z_SYNC_FLUSH);
      out.Commit(nWindow - stream.avail_out);
      if (nResult == Z_STREAM_END) {
        bEnd = true;
        break;
      }
      if (nResult == Z_BUF_ERROR) break;  // no progress possible: input used up
      if (nResult != Z_OK) {
        bOk = false;
        break;
      }
      if (stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    pIn += nSlice;
    n -= nSlice;
  }
  // A window that was filled to the limit with input still left is too big.
  if (bOk && !bEnd && stream.avail_in != 0) bOk = false;
  inflateEnd(&stream);
  return bOk && out.GetSize() > 0;
}
