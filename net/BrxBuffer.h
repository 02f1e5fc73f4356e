// The socket library's growable byte buffer: the receive buffers of a
// connection, the pieces of a message and the codec's working buffer. The
// data always starts at the start of the block; the block grows to a
// multiple of 1024 bytes, at least double its size, and never shrinks, so a
// buffer that is reused stops allocating.
// Not locked: its users lock around a buffer that threads share.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

class CBrxBuffer {
 public:
  static constexpr size_t GROW_STEP = 1024;

  CBrxBuffer() = default;
  virtual ~CBrxBuffer();
  CBrxBuffer(const CBrxBuffer&) = delete;
  CBrxBuffer& operator=(const CBrxBuffer&) = delete;

  // Empties the data; a buffer without a block gets a 1024-byte one.
  void Reset();
  size_t GetSize() const { return static_cast<size_t>(m_pEnd - m_pBlock); }
  size_t GetCapacity() const { return m_nCapacity; }
  // Drops the first min(n, size) bytes and answers how many; n above the
  // capacity drops nothing and answers 0.
  size_t Consume(size_t n);
  // Copies the first min(n, size) bytes out and drops them; n above the
  // capacity answers 0.
  size_t Read(void* pDestination, size_t n);
  size_t Append(const void* pSource, size_t n);
  size_t Prepend(const void* pSource, size_t n);
  // Makes room for n more bytes behind the data and answers where they go;
  // Commit(n) then counts the bytes written there as data.
  BYTE* Reserve(size_t n);
  void Commit(size_t n) { m_pEnd += n; }
  // The byte at the offset from the start of the data.
  BYTE* GetAt(size_t nOffset) const { return m_pBlock + nOffset; }
  BYTE* GetData() const { return m_pBlock; }
  // Swaps blocks with another buffer (the codec's stages hand a new body
  // back without copying it).
  void Swap(CBrxBuffer& other);

 private:
  void Grow(size_t nNeeded);

  BYTE* m_pBlock = nullptr;
  BYTE* m_pEnd = nullptr;
  size_t m_nCapacity = 0;
};
