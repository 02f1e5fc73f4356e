/*
 * Keeps a table's players in a hash map that owns them, and writes the map out as a flat byte
 * record. Insert and Take move ownership in and out, while Lookup lends a pointer that dies with
 * its entry. Parsing a record gives back plain ids and chairs and creates no player objects.
 */
#include "rules/PlayerMap.h"

#include <algorithm>
#include <cstring>

CTablePlayer* PlayerMap::Lookup(int32_t nUserID) const {
  const auto it = m_entries.find(nUserID);
  return it == m_entries.end() ? nullptr : it->second.get();
}

BOOL PlayerMap::Insert(std::unique_ptr<CTablePlayer>& pPlayer) {
  // Refused before the move, so the caller's pointer is still full.
  if (!pPlayer || m_entries.count(pPlayer->nUserID)) return FALSE;
  const int32_t nUserID = pPlayer->nUserID;
  m_entries.emplace(nUserID, std::move(pPlayer));
  return TRUE;
}

std::unique_ptr<CTablePlayer> PlayerMap::Take(int32_t nUserID) {
  const auto it = m_entries.find(nUserID);
  if (it == m_entries.end()) return nullptr;
  // Moved out first, because erasing the entry would otherwise delete the player.
  std::unique_ptr<CTablePlayer> pPlayer = std::move(it->second);
  m_entries.erase(it);
  return pPlayer;
}

BOOL PlayerMap::Erase(int32_t nUserID) { return m_entries.erase(nUserID) ? TRUE : FALSE; }

void PlayerMap::Clear() { m_entries.clear(); }

std::vector<BYTE> PlayerMap::Serialize() const {
  std::vector<PLAYER_MAP_ENTRY> entries;
  entries.reserve(m_entries.size());
  for (const auto& [nUserID, pPlayer] : m_entries) entries.push_back({nUserID, pPlayer->nChairNO});
  // A hash map has no fixed order; sorting makes equal contents give equal bytes.
  std::sort(entries.begin(), entries.end(),
            [](const PLAYER_MAP_ENTRY& a, const PLAYER_MAP_ENTRY& b) { return a.nUserID < b.nUserID; });
  const int32_t nCount = static_cast<int32_t>(entries.size());
  std::vector<BYTE> out(sizeof nCount + entries.size() * sizeof(PLAYER_MAP_ENTRY));
  std::memcpy(out.data(), &nCount, sizeof nCount);
  if (!entries.empty()) std::memcpy(out.data() + sizeof nCount, entries.data(), entries.size() * sizeof entries[0]);
  return out;
}

BOOL PlayerMap::ParseSerialized(const BYTE* pData, size_t nSize, std::vector<PLAYER_MAP_ENTRY>* pEntries) {
  if (pEntries == nullptr) return FALSE;
  pEntries->clear();
  int32_t nCount = 0;
  if (pData == nullptr || nSize < sizeof nCount) return FALSE;
  std::memcpy(&nCount, pData, sizeof nCount);
  // Dividing keeps a huge count from overflowing the size. With count 2, 23 bytes pass here (19 /
  // 8 = 2), but the exact test below wants 20.
  if (nCount < 0 || (nSize - sizeof nCount) / sizeof(PLAYER_MAP_ENTRY) < static_cast<size_t>(nCount)) return FALSE;
  if (nSize != sizeof nCount + static_cast<size_t>(nCount) * sizeof(PLAYER_MAP_ENTRY)) return FALSE;
  pEntries->resize(static_cast<size_t>(nCount));
  if (nCount > 0) std::memcpy(pEntries->data(), pData + sizeof nCount, pEntries->size() * sizeof(PLAYER_MAP_ENTRY));
  return TRUE;
}
