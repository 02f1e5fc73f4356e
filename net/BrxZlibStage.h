// The compression stage of the packet codec: a zlib stream made with
// Z_SYNC_FLUSH and never finished, so it ends with the empty stored block of
// the flush, without a final block or a trailer. The decoder therefore does
// not ask for the end of the stream, and it stops at 16 MiB of output, so a
// small hostile body cannot make it allocate without bound.
#pragma once

#include "net/BrxAesStage.h"
#include "net/BrxBuffer.h"

inline constexpr DWORD BRX_CODEC_ZLIB = 0x400;
inline constexpr size_t BRX_INFLATE_LIMIT = size_t{16} << 20;

class CBrxZlibStage {
 public:
  virtual ~CBrxZlibStage() = default;
  // FALSE unless the flags hold BRX_CODEC_ZLIB and a direction; the output
  // replaces what pOut held. Compressing fails when nothing came out;
  // decompressing fails on a damaged stream, on no output and on output
  // above BRX_INFLATE_LIMIT.
  static BOOL Transform(const BYTE* pIn, size_t n, CBrxBuffer& out, DWORD dwFlags);
  static BOOL Compress(const BYTE* pIn, size_t n, CBrxBuffer& out);
  static BOOL Decompress(const BYTE* pIn, size_t n, CBrxBuffer& out);
};
