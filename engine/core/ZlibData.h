// zlib streams of whole buffers: replay bodies and other stored data. The
// uncompressed size travels beside the stream (the replay file stores it),
// so decompression is told the size and checks that it comes out exactly.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>

// The largest uncompressed size ZUncompress accepts. The size comes from
// files, so a damaged or hostile one must not make us allocate gigabytes.
inline constexpr size_t ZUNCOMPRESS_MAX_LENGTH = 256u << 20;

// Compresses n bytes (n may be 0) into a new buffer of exactly the
// compressed size, stored in *pnOutLength. Null only when zlib fails
// (out of memory).
std::unique_ptr<BYTE[]> ZCompress(size_t* pnOutLength, const void* pSource, size_t nSource);

// Decompresses a stream that must hold exactly *pnLength bytes. On success
// answers a new buffer of that size (at least one byte long); on any failure
// (a damaged or truncated stream, a size that does not match, a size above
// ZUNCOMPRESS_MAX_LENGTH) answers null and sets *pnLength to 0.
std::unique_ptr<BYTE[]> ZUncompress(size_t* pnLength, const void* pSource, size_t nSource);
