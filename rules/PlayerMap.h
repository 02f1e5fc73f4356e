// The users of a table by user id. The map owns the user objects: removing
// an entry with Erase or Clear deletes the object, Take hands it back.
#pragma once

#include "platform/WinTypes.h"
#include "rules/CTablePlayer.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// One entry of the serialised map: a user and the chair he is at.
struct PLAYER_MAP_ENTRY {
  int32_t nUserID;
  int32_t nChairNO;
};
static_assert(sizeof(PLAYER_MAP_ENTRY) == 8);

class PlayerMap {
 public:
  CTablePlayer* Lookup(int32_t nUserID) const;
  // FALSE, and the object stays with the caller, when the id is already held.
  BOOL Insert(std::unique_ptr<CTablePlayer>& pPlayer);
  std::unique_ptr<CTablePlayer> Take(int32_t nUserID);
  BOOL Erase(int32_t nUserID);
  void Clear();
  int GetCount() const { return static_cast<int>(m_entries.size()); }

  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const auto& [nUserID, pPlayer] : m_entries) fn(*pPlayer);
  }

  // The count (int32), then each entry's user id and chair (int32 each),
  // in ascending user id. No pointer leaves the process.
  std::vector<BYTE> Serialize() const;
  // Reads a serialised map, checking its length against its count.
  static BOOL ParseSerialized(const BYTE* pData, size_t nSize, std::vector<PLAYER_MAP_ENTRY>* pEntries);

 private:
  std::unordered_map<int32_t, std::unique_ptr<CTablePlayer>> m_entries;
};
