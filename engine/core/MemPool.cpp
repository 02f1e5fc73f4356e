#include "engine/core/MemPool.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

std::atomic<int64_t> g_nBytesReserved{0};
std::atomic<int64_t> g_nBytesInUse{0};

constexpr uint32_t BLOCK_HEADER_SIZE = sizeof(MEM_BLOCK_HEADER);
// A chunk's data size and every offset in it must fit 32 bits.
constexpr uint64_t CHUNK_MAX_DATA = 0x7FFFFFF0;

}  // namespace

int64_t GetPoolBytesReserved() { return g_nBytesReserved.load(); }
int64_t GetPoolBytesInUse() { return g_nBytesInUse.load(); }

CMemPool::CMemPool(uint32_t nBlockSize, uint32_t nCount) {
  const uint64_t nSize = (static_cast<uint64_t>(nBlockSize) + BLOCK_HEADER_SIZE) * nCount;
  m_nNextChunkSize = static_cast<uint32_t>(nSize < CHUNK_MAX_DATA ? nSize : CHUNK_MAX_DATA);
  AddChunk(m_nNextChunkSize);
}

CMemPool::~CMemPool() {
  for (const CHUNK& chunk : m_chunks) g_nBytesReserved -= chunk.header.nDataSize;
  g_nBytesInUse -= m_nTotal - m_nFree;
}

MEM_BLOCK_HEADER CMemPool::LoadBlock(const CHUNK& chunk, uint32_t nOffset) {
  MEM_BLOCK_HEADER block;
  std::memcpy(&block, chunk.Data() + nOffset, sizeof(block));
  return block;
}

void CMemPool::StoreBlock(CHUNK& chunk, uint32_t nOffset, const MEM_BLOCK_HEADER& block) {
  std::memcpy(chunk.Data() + nOffset, &block, sizeof(block));
}

bool CMemPool::AddChunk(uint32_t nDataSize) {
  // A chunk too small for one block header could never serve anything.
  if (nDataSize < BLOCK_HEADER_SIZE) nDataSize = BLOCK_HEADER_SIZE;
  CHUNK chunk{};
  chunk.pUnits.reset(new (std::nothrow) CHUNK_UNIT[(nDataSize + 15) / 16]());
  if (!chunk.pUnits) return false;
  chunk.header.nDataSize = nDataSize;
  chunk.header.nFreeHead = 0;
  chunk.header.nNextChunk = MEM_POOL_NONE;
  StoreBlock(chunk, 0, MEM_BLOCK_HEADER{nDataSize - BLOCK_HEADER_SIZE, MEM_POOL_NONE});
  if (!m_chunks.empty()) m_chunks.back().header.nNextChunk = static_cast<uint32_t>(m_chunks.size());
  m_chunks.push_back(std::move(chunk));
  g_nBytesReserved += nDataSize;
  m_nTotal += nDataSize;
  m_nFree += nDataSize;
  return true;
}

void* CMemPool::TakeFromChunk(CHUNK& chunk, uint32_t nSize) {
  uint32_t nPrevious = MEM_POOL_NONE;  // the free block whose link leads here; none: the chunk's head
  uint32_t nOffset = chunk.header.nFreeHead;
  while (nOffset != MEM_POOL_NONE) {
    const MEM_BLOCK_HEADER block = LoadBlock(chunk, nOffset);
    if (block.nSize < nSize) {
      nPrevious = nOffset;
      nOffset = block.nNextFree;
      continue;
    }
    uint32_t nReplacement = block.nNextFree;
    if (block.nSize >= nSize + BLOCK_HEADER_SIZE) {
      // Split: the rest becomes a free block right behind the bytes handed
      // out and takes this block's place in the list.
      nReplacement = nOffset + BLOCK_HEADER_SIZE + nSize;
      StoreBlock(chunk, nReplacement, MEM_BLOCK_HEADER{block.nSize - nSize - BLOCK_HEADER_SIZE, block.nNextFree});
    }
    // Otherwise a surplus under 8 bytes stays with the block, unusable
    // until Reset: the block's size records only what was asked.
    if (nPrevious == MEM_POOL_NONE) {
      chunk.header.nFreeHead = nReplacement;
    } else {
      MEM_BLOCK_HEADER previous = LoadBlock(chunk, nPrevious);
      previous.nNextFree = nReplacement;
      StoreBlock(chunk, nPrevious, previous);
    }
    StoreBlock(chunk, nOffset, MEM_BLOCK_HEADER{nSize, MEM_POOL_NONE});
    return chunk.Data() + nOffset + BLOCK_HEADER_SIZE;
  }
  return nullptr;
}

void* CMemPool::Alloc(uint32_t nSize) {
  if (nSize > CHUNK_MAX_DATA - BLOCK_HEADER_SIZE) return nullptr;
  void* p = nullptr;
  for (CHUNK& chunk : m_chunks) {
    p = TakeFromChunk(chunk, nSize);
    if (p) break;
  }
  if (!p) {
    const uint32_t nNeeded = nSize + BLOCK_HEADER_SIZE;
    if (!AddChunk(nNeeded > m_nNextChunkSize ? nNeeded : m_nNextChunkSize)) return nullptr;
    if (m_nNextChunkSize <= CHUNK_MAX_DATA / 2) m_nNextChunkSize *= 2;
    p = TakeFromChunk(m_chunks.back(), nSize);
    if (!p) return nullptr;
  }
  g_nBytesInUse += nSize;
  m_nFree -= nSize;
  return p;
}

void CMemPool::Free(void* pAddress) {
  const uintptr_t nAddress = reinterpret_cast<uintptr_t>(pAddress);
  for (CHUNK& chunk : m_chunks) {
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(chunk.Data());
    // The block header must lie inside the chunk's data as well.
    if (nAddress < nStart + BLOCK_HEADER_SIZE || nAddress >= nStart + chunk.header.nDataSize) continue;
    const uint32_t nOffset = static_cast<uint32_t>(nAddress - nStart - BLOCK_HEADER_SIZE);
    MEM_BLOCK_HEADER block = LoadBlock(chunk, nOffset);
    g_nBytesInUse -= block.nSize;
    m_nFree += block.nSize;
    block.nNextFree = chunk.header.nFreeHead;
    StoreBlock(chunk, nOffset, block);
    chunk.header.nFreeHead = nOffset;
    return;
  }
}

void CMemPool::Reset() {
  g_nBytesInUse -= m_nTotal - m_nFree;
  for (CHUNK& chunk : m_chunks) {
    chunk.header.nFreeHead = 0;
    StoreBlock(chunk, 0, MEM_BLOCK_HEADER{chunk.header.nDataSize - BLOCK_HEADER_SIZE, MEM_POOL_NONE});
  }
  m_nFree = m_nTotal;
}
