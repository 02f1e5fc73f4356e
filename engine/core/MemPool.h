// A pool of variable-sized blocks carved first-fit out of a few large
// chunks, so that the engine's short-lived records (event copies, input
// states, actions, draw nodes) do not each go to the heap. Allocation walks
// the free lists; freeing pushes the block on its chunk's list; neighbouring
// free blocks are never merged; a pool only grows, doubling the size of its
// next chunk, until Reset or destruction.
//
// Layout: every chunk has a 12-byte header {data size, offset of the first
// free block, index of the next chunk} and its data; every block has an
// 8-byte header {size, offset of the next free block} in front of the bytes
// handed out. Offsets are 32-bit and relative to the chunk's data. Chunk
// data is 16-byte aligned, so blocks of sizes that are multiples of 8 are
// 8-byte aligned; the engine's records all are.
//
// Not thread-safe: every pool lives on the engine window's thread.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Over all pools of the process: the data bytes of every chunk, and the
// bytes handed out and not yet given back.
int64_t GetPoolBytesReserved();
int64_t GetPoolBytesInUse();

struct MEM_CHUNK_HEADER {
  uint32_t nDataSize;
  uint32_t nFreeHead;   // offset of the first free block, MEM_POOL_NONE when none
  uint32_t nNextChunk;  // index of the next chunk, MEM_POOL_NONE for the last
};
static_assert(sizeof(MEM_CHUNK_HEADER) == 12);

struct MEM_BLOCK_HEADER {
  uint32_t nSize;
  uint32_t nNextFree;  // offset of the next free block, MEM_POOL_NONE when none
};
static_assert(sizeof(MEM_BLOCK_HEADER) == 8);

inline constexpr uint32_t MEM_POOL_NONE = 0xFFFFFFFF;

class CMemPool {
 public:
  // The chunks hold (nBlockSize + 8) x nCount data bytes at first; the first
  // one is made at once.
  CMemPool(uint32_t nBlockSize, uint32_t nCount);
  ~CMemPool();
  CMemPool(const CMemPool&) = delete;
  CMemPool& operator=(const CMemPool&) = delete;

  // A block of at least nSize bytes; null only when the heap is exhausted
  // or nSize is beyond what a 32-bit chunk can hold.
  void* Alloc(uint32_t nSize);
  // Gives a block back. Addresses that lie in none of this pool's chunks
  // are ignored.
  void Free(void* pAddress);
  // Every chunk becomes one free block again; every block handed out
  // becomes invalid.
  void Reset();

  int64_t GetTotal() const { return m_nTotal; }
  int64_t GetFree() const { return m_nFree; }
  uint32_t GetNextChunkSize() const { return m_nNextChunkSize; }
  int GetChunkCount() const { return static_cast<int>(m_chunks.size()); }
  uint32_t GetChunkDataSize(int nChunk) const { return m_chunks[static_cast<size_t>(nChunk)].header.nDataSize; }

 private:
  struct alignas(16) CHUNK_UNIT {
    std::byte bytes[16];
  };
  struct CHUNK {
    MEM_CHUNK_HEADER header;
    std::unique_ptr<CHUNK_UNIT[]> pUnits;  // at least header.nDataSize bytes
    std::byte* Data() const { return reinterpret_cast<std::byte*>(pUnits.get()); }
  };

  bool AddChunk(uint32_t nDataSize);
  void* TakeFromChunk(CHUNK& chunk, uint32_t nSize);
  // Block headers are copied in and out: a block of an odd size puts the
  // next header at an odd address.
  static MEM_BLOCK_HEADER LoadBlock(const CHUNK& chunk, uint32_t nOffset);
  static void StoreBlock(CHUNK& chunk, uint32_t nOffset, const MEM_BLOCK_HEADER& block);

  int64_t m_nTotal = 0;
  int64_t m_nFree = 0;
  uint32_t m_nNextChunkSize = 0;
  std::vector<CHUNK> m_chunks;
};
