/*
 * Hands out the random source in force and builds bounded numbers and byte fills on its Next32.
 * One atomic pointer holds the installed source, and null stands for the system-seeded one.
 * ScopedRandom saves that pointer and puts it back, so nested scopes must end in the reverse order
 * of their start.
 */
#include "platform/Random.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

std::atomic<RandomSource*> g_pRandom{nullptr};

RandomSource& SystemRandom() {
  static SeededRandom s_source([] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }());
  return s_source;
}

}  // namespace

uint32_t RandomSource::Below(uint32_t nBound) {
  if (nBound == 0) return 0;
  // Rejection keeps the result uniform for bounds that do not divide 2^32.
  const uint32_t nLimit = UINT32_MAX - UINT32_MAX % nBound;
  uint32_t n;
  // For nBound 10 nLimit is 4294967290, so the six values from there up are drawn again.
  do {
    n = Next32();
  } while (n >= nLimit);
  return n % nBound;
}

void RandomSource::Fill(void* pBuffer, size_t nBytes) {
  auto* p = static_cast<unsigned char*>(pBuffer);
  while (nBytes > 0) {
    const uint32_t n = Next32();
    // The last draw may be used in part: 6 bytes take two draws.
    const size_t nTake = nBytes < sizeof n ? nBytes : sizeof n;
    std::memcpy(p, &n, nTake);
    p += nTake;
    nBytes -= nTake;
  }
}

uint32_t SeededRandom::Next32() {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<uint32_t>(m_engine() >> 32);
}

RandomSource& CurrentRandom() {
  RandomSource* p = g_pRandom.load();
  return p ? *p : SystemRandom();
}

void SetRandom(RandomSource* pSource) { g_pRandom.store(pSource); }

ScopedRandom::ScopedRandom(RandomSource& source) : m_pPrevious(g_pRandom.load()) { SetRandom(&source); }

ScopedRandom::~ScopedRandom() { SetRandom(m_pPrevious); }

}  // namespace platform
