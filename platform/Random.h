// The one source of randomness of the process: shuffles, random chairs and
// random identifiers all draw from it. Real use seeds it from the system;
// tests install a SeededRandom so every run deals the same cards. There is no
// rand() anywhere in the system's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual uint32_t Next32() = 0;

  // A uniform value in [0, nBound); 0 when nBound is 0.
  uint32_t Below(uint32_t nBound);
  void Fill(void* pBuffer, size_t nBytes);
};

// A 64-bit Mersenne twister behind a lock, so any thread may draw from it.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint64_t nSeed) : m_engine(nSeed) {}
  uint32_t Next32() override;

 private:
  std::mutex m_lock;
  std::mt19937_64 m_engine;
};

// Returns the source in force: one seeded from the system unless a test
// installed another.
RandomSource& CurrentRandom();
// Installs a source (not owned) or, with nullptr, restores the system one.
void SetRandom(RandomSource* pSource);

class ScopedRandom {
 public:
  explicit ScopedRandom(RandomSource& source);
  ~ScopedRandom();
  ScopedRandom(const ScopedRandom&) = delete;
  ScopedRandom& operator=(const ScopedRandom&) = delete;

 private:
  RandomSource* m_pPrevious;
};

}  // namespace platform
