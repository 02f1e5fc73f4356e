/*
 * Keeps the bytes in one heap block, with length and cursor as offsets into it. Growing replaces
 * the block, so addresses taken from it earlier must be fetched again after an append.
 */
#include "engine/core/ByteBuffer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int BYTE_BUFFER_MAX_CAPACITY = 1 << 30;
}

// The 32 must match the initial m_nCapacity.
CByteBuffer::CByteBuffer() : m_pData(new BYTE[32]()) {}

BYTE* CByteBuffer::GetAt(int nOffset) {
  if (nOffset < 0 || nOffset > m_nLength) return nullptr;
  return m_pData.get() + nOffset;
}

int CByteBuffer::Append(const void* pSource, int n) {
  if (n < 0 || (n > 0 && !pSource)) return -1;
  // The buffer always keeps at least one spare byte: growth comes when the
  // data would fill it exactly.
  while (static_cast<int64_t>(m_nLength) + n >= m_nCapacity) {
    if (m_nCapacity >= BYTE_BUFFER_MAX_CAPACITY) return -1;
    // With 30 bytes held, adding 2 would fill all 32, so the capacity becomes 64 first.
    Grow();
  }
  if (n > 0) std::memcpy(m_pData.get() + m_nCursor, pSource, static_cast<size_t>(n));
  m_nCursor += n;
  m_nLength += n;
  return m_nLength;
}

void CByteBuffer::Grow() {
  std::unique_ptr<BYTE[]> pGrown(new BYTE[static_cast<size_t>(m_nCapacity) * 2]());
  std::memcpy(pGrown.get(), m_pData.get(), static_cast<size_t>(m_nCapacity));
  m_pData = std::move(pGrown);
  m_nCapacity *= 2;
  m_nCursor = m_nLength;
}

void CByteBuffer::Reset() {
  m_nLength = 0;
  m_nCursor = 0;
  std::memset(m_pData.get(), 0, static_cast<size_t>(m_nCapacity));
}

void CByteBuffer::Seek(int nPosition) { m_nCursor = std::clamp(nPosition, 0, m_nLength); }

void CByteBuffer::Skip(int n) {
  // Added in 64 bits, so a large n cannot overflow before the clamp.
  m_nCursor = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(m_nCursor) + n, 0, m_nLength));
}
