/*
 * Checks a pool allocator that carves blocks out of larger chunks and keeps an 8-byte header in
 * front of each block. The tests build small pools whose sizes can be worked out by hand, then
 * compare addresses, chunk counts and byte counters after Alloc, Free and Reset. The reserved and
 * in-use counters are read through free functions rather than from one pool, so the tests compare
 * them with a value taken beforehand.
 */
#include "engine/core/MemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(MemPool, SixtyFourBlocksFitTheFirstChunkAndChunksDouble) {
  const int64_t nReserved = GetPoolBytesReserved();
  CMemPool pool(16, 64);
  // (16 + 8) * 64 = 1536: the chunk size includes the headers.
  EXPECT_EQ(pool.GetChunkDataSize(0), 1536u);
  EXPECT_EQ(GetPoolBytesReserved(), nReserved + 1536);

  std::vector<void*> blocks;
  for (int i = 0; i < 64; ++i) blocks.push_back(pool.Alloc(16));
  EXPECT_EQ(pool.GetChunkCount(), 1);
  blocks.push_back(pool.Alloc(16));
  EXPECT_EQ(pool.GetChunkCount(), 2);
  EXPECT_EQ(pool.GetChunkDataSize(1), 1536u);
  EXPECT_EQ(pool.GetNextChunkSize(), 3072u);

  for (void* p : blocks) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  }
  // Blocks of one chunk lie 16 + 8 bytes apart: the header sits before each.
  EXPECT_EQ(static_cast<BYTE*>(blocks[1]) - static_cast<BYTE*>(blocks[0]), 24);
}

TEST(MemPool, LargeRequestsGetAChunkOfTheirOwnSize) {
  CMemPool pool(16, 4);  // chunks of 96 bytes
  void* p = pool.Alloc(500);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 2);
  EXPECT_EQ(pool.GetChunkDataSize(1), 508u);
  // The oversized chunk of 500 + 8 bytes does not set the growth step: the next size still doubles
  // from 96 to 192.
  EXPECT_EQ(pool.GetNextChunkSize(), 192u);
}

TEST(MemPool, TakesWholeBlocksForSmallSurplusesAndSplitsLargeOnes) {
  // One chunk of 24 + 8 bytes: a single free block of 24.
  CMemPool whole(24, 1);
  // The surplus of 4 bytes is too small for another 8-byte header, so the block is handed out
  // whole.
  void* p = whole.Alloc(20);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(whole.GetChunkCount(), 1);
  whole.Alloc(1);  // the lost surplus of 4 cannot serve it
  EXPECT_EQ(whole.GetChunkCount(), 2);

  // A free block of 40 serves 20 and leaves a free block of 12.
  CMemPool split(40, 1);
  void* q = split.Alloc(20);
  ASSERT_NE(q, nullptr);
  void* r = split.Alloc(12);
  EXPECT_EQ(static_cast<BYTE*>(r), static_cast<BYTE*>(q) + 20 + 8);
  EXPECT_EQ(split.GetChunkCount(), 1);
  split.Alloc(1);
  EXPECT_EQ(split.GetChunkCount(), 2);
}

TEST(MemPool, FreedBlocksAreReusedFirst) {
  CMemPool pool(16, 8);
  void* a = pool.Alloc(16);
  void* b = pool.Alloc(16);
  const int64_t nInUse = GetPoolBytesInUse();
  pool.Free(a);
  EXPECT_EQ(GetPoolBytesInUse(), nInUse - 16);
  EXPECT_EQ(pool.Alloc(16), a);
  EXPECT_NE(pool.Alloc(16), b);
}

TEST(MemPool, IgnoresAddressesFromElsewhere) {
  CMemPool pool(16, 8);
  CMemPool other(16, 8);
  pool.Alloc(16);
  void* foreign = other.Alloc(16);
  const int64_t nFree = pool.GetFree();
  const int64_t nInUse = GetPoolBytesInUse();
  pool.Free(foreign);
  // 4 is less than the header size, so stepping back from it to a header would wrap around.
  pool.Free(reinterpret_cast<void*>(static_cast<uintptr_t>(4)));
  pool.Free(nullptr);
  EXPECT_EQ(pool.GetFree(), nFree);
  EXPECT_EQ(GetPoolBytesInUse(), nInUse);
}

TEST(MemPool, ResetMakesEveryChunkOneFreeBlockAndCountersReturn) {
  const int64_t nReserved = GetPoolBytesReserved();
  const int64_t nInUse = GetPoolBytesInUse();
  {
    CMemPool pool(16, 2);  // 48-byte chunks
    void* first = pool.Alloc(16);
    pool.Alloc(16);
    // 40 + 8 fills a second 48-byte chunk exactly.
    pool.Alloc(40);
    EXPECT_EQ(pool.GetChunkCount(), 2);
    // 16 + 16 + 40 = 72: headers do not count as in use.
    EXPECT_EQ(GetPoolBytesInUse(), nInUse + 72);
    pool.Reset();
    EXPECT_EQ(pool.GetFree(), pool.GetTotal());
    EXPECT_EQ(GetPoolBytesInUse(), nInUse);
    EXPECT_EQ(pool.Alloc(40), first);  // the whole first chunk is free again
    EXPECT_EQ(pool.GetChunkCount(), 2);
  }
  EXPECT_EQ(GetPoolBytesReserved(), nReserved);
  EXPECT_EQ(GetPoolBytesInUse(), nInUse);
}

}  // namespace
