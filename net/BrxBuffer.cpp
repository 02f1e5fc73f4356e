/*
 * Keeps the data in one block, with m_pEnd marking where it ends. Append, Prepend, Reserve and
 * Reset get their room from Grow, which may move the data to a new block, so pointers fetched
 * earlier must be fetched again afterwards. Read is a copy followed by Consume, which moves the
 * remaining bytes to the front.
 */
#include "net/BrxBuffer.h"

#include <cstring>
#include <utility>

CBrxBuffer::~CBrxBuffer() { delete[] m_pBlock; }

void CBrxBuffer::Grow(size_t nNeeded) {
  if (nNeeded <= m_nCapacity) return;
  // At least double, so that a buffer filled piece by piece copies its data
  // a bounded number of times, not once per kilobyte.
  if (nNeeded < 2 * m_nCapacity) nNeeded = 2 * m_nCapacity;
  // Rounds up to whole steps: a first request for 1025 bytes gives 2048.
  const size_t nCapacity = (nNeeded + GROW_STEP - 1) / GROW_STEP * GROW_STEP;
  BYTE* pBlock = new BYTE[nCapacity];
  // The size is a difference of the old pointers, so it must be taken before they are replaced.
  const size_t nSize = GetSize();
  if (nSize) std::memcpy(pBlock, m_pBlock, nSize);
  delete[] m_pBlock;
  m_pBlock = pBlock;
  m_pEnd = pBlock + nSize;
  m_nCapacity = nCapacity;
}

void CBrxBuffer::Reset() {
  if (m_pBlock == nullptr) Grow(GROW_STEP);
  m_pEnd = m_pBlock;
}

size_t CBrxBuffer::Consume(size_t n) {
  if (n > m_nCapacity) return 0;
  const size_t nSize = GetSize();
  if (n > nSize) n = nSize;
  if (n && n < nSize) std::memmove(m_pBlock, m_pBlock + n, nSize - n);
  m_pEnd -= n;
  return n;
}

size_t CBrxBuffer::Read(void* pDestination, size_t n) {
  if (n > m_nCapacity) return 0;
  const size_t nSize = GetSize();
  if (n > nSize) n = nSize;
  if (n) std::memcpy(pDestination, m_pBlock, n);
  return Consume(n);
}

size_t CBrxBuffer::Append(const void* pSource, size_t n) {
  if (n == 0) return 0;
  // Reserve may free the old block, so pSource must not point into this buffer.
  std::memcpy(Reserve(n), pSource, n);
  m_pEnd += n;
  return n;
}

size_t CBrxBuffer::Prepend(const void* pSource, size_t n) {
  if (n == 0) return 0;
  const size_t nSize = GetSize();
  Grow(nSize + n);
  // The data moves back first, since the copy to the front would overwrite it.
  if (nSize) std::memmove(m_pBlock + n, m_pBlock, nSize);
  std::memcpy(m_pBlock, pSource, n);
  m_pEnd += n;
  return n;
}

BYTE* CBrxBuffer::Reserve(size_t n) {
  Grow(GetSize() + n);
  return m_pEnd;
}

void CBrxBuffer::Swap(CBrxBuffer& other) {
  std::swap(m_pBlock, other.m_pBlock);
  std::swap(m_pEnd, other.m_pEnd);
  std::swap(m_nCapacity, other.m_nCapacity);
}
