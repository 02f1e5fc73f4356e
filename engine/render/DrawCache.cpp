/*
 * Keeps one scaled copy and one set of rotated samples, each under its key; rotation goes in two
 * steps, FindRotated recording a turn and KeepRotated storing samples for it.
 */
#include "engine/render/DrawCache.h"

#include <utility>

const void* CDrawCache::FindScaled(const DRAW_CACHE_KEY& key) const {
  return m_scaled && m_scaledKey == key ? m_scaled.get() : nullptr;
}

void CDrawCache::KeepScaled(const DRAW_CACHE_KEY& key, void* pScaled, size_t nBytes) {
  m_scaledKey = key;
  m_scaled.reset(pScaled);
  m_nScaledBytes = pScaled ? nBytes : 0;
}

const ROTATED_SAMPLES* CDrawCache::FindRotated(const DRAW_CACHE_KEY& key, double dAngle, ROTATED_RULE nRule) {
  if (m_bTurnSeen && m_rotatedKey == key && m_dAngle == dAngle && m_nRule == nRule) {
    // Another band of the frame that first asked leaves this false; a later frame sets it.
    m_bRepeated = m_qwTurnFrame != m_qwFrame;
    return m_rotated.pixels ? &m_rotated : nullptr;
  }
  m_bRepeated = false;
  m_rotatedKey = key;
  m_dAngle = dAngle;
  m_nRule = nRule;
  m_bTurnSeen = true;
  m_qwTurnFrame = m_qwFrame;
  m_rotated = ROTATED_SAMPLES{};
  m_nRotatedBytes = 0;
  return nullptr;
}

const ROTATED_SAMPLES* CDrawCache::KeepRotated(ROTATED_SAMPLES samples) {
  m_rotated = std::move(samples);
  // For r = 100 the side is 200, giving 161600 bytes.
  const size_t nSide = size_t(2 * m_rotated.r);
  m_nRotatedBytes = m_rotated.pixels ? nSide * nSide * sizeof(DWORD) + 2 * nSide * sizeof(int) : 0;
  return m_rotated.pixels ? &m_rotated : nullptr;
}
