/*
 * Maps window handles to entries kept in a vector of slots, reusing freed slots through a free
 * list. Add builds the handle or keeps a bus handle, and Find decodes either kind and accepts an
 * entry only if its stored handle matches in full, which turns away stale handles. Find takes no
 * lock itself: the public operations on entries hold m_lock around it. Removed slots stay in the
 * vector as null pointers, so every scan has to skip them.
 */
#include "platform/WindowTable.h"

#include "platform/WindowBus.h"

#include <algorithm>
#include <strings.h>

namespace {

// Keeps slot number plus one within the low 16 bits of a handle.
constexpr uint32_t MAX_SLOTS = 0xFFFE;

}  // namespace

bool IsRectEmptyValue(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

RECT UnionRectValue(const RECT& a, const RECT& b) {
  // An empty rectangle adds nothing, so joining with {0, 0, 0, 0} does not stretch the result to
  // the origin.
  if (IsRectEmptyValue(a)) return b;
  if (IsRectEmptyValue(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT IntersectRectValue(const RECT& a, const RECT& b) {
  RECT rc{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that do not overlap would give inverted edges; they become all zeros instead.
  if (IsRectEmptyValue(rc)) return RECT{};
  return rc;
}

CWindowTable& CWindowTable::Instance() {
  // Never destroyed: windows may still be looked up while threads end at exit.
  static CWindowTable* s_pTable = new CWindowTable;
  return *s_pTable;
}

HWND CWindowTable::Add(std::unique_ptr<WINDOW_ENTRY> pEntry) {
  std::lock_guard lock(m_lock);
  uint32_t nSlot;
  if (!m_free.empty()) {
    nSlot = m_free.back();
    m_free.pop_back();
  } else {
    if (m_slots.size() >= MAX_SLOTS) return 0;
    nSlot = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
    m_generations.push_back(0);
  }
  uint16_t& nGeneration = m_generations[nSlot];
  nGeneration = static_cast<uint16_t>(nGeneration % 0x3FFF + 1);  // 1..0x3FFF: below the bus bit
  // The first window in slot 0 gets 0x00010001, and the next one to use that slot 0x00020001.
  // After 0x3FFF the generation returns to 1, never 0.
  HWND hWnd = (static_cast<HWND>(nGeneration) << 16) | (nSlot + 1);
  if (IsBusHandle(pEntry->hWnd)) {
    hWnd = pEntry->hWnd;
    m_busSlots[hWnd] = nSlot;
  }
  pEntry->hWnd = hWnd;
  m_slots[nSlot] = std::move(pEntry);
  return hWnd;
}

WINDOW_ENTRY* CWindowTable::Find(HWND hWnd) {
  if (IsBusHandle(hWnd)) {
    const auto it = m_busSlots.find(hWnd);
    if (it == m_busSlots.end()) return nullptr;
    WINDOW_ENTRY* pEntry = m_slots[it->second].get();
    return pEntry != nullptr && pEntry->hWnd == hWnd ? pEntry : nullptr;
  }
  const uint32_t nSlot = (hWnd & 0xFFFF);
  if (nSlot == 0 || nSlot > m_slots.size()) return nullptr;
  WINDOW_ENTRY* pEntry = m_slots[nSlot - 1].get();
  return pEntry != nullptr && pEntry->hWnd == hWnd ? pEntry : nullptr;
}

std::unique_ptr<WINDOW_ENTRY> CWindowTable::Remove(HWND hWnd) {
  std::lock_guard lock(m_lock);
  if (Find(hWnd) == nullptr) return nullptr;
  uint32_t nSlot = (hWnd & 0xFFFF) - 1;
  if (IsBusHandle(hWnd)) {
    nSlot = m_busSlots[hWnd];
    m_busSlots.erase(hWnd);
  }
  m_free.push_back(nSlot);
  // The move leaves null in the slot, and the caller now owns the entry and decides when it is
  // destroyed.
  return std::move(m_slots[nSlot]);
}

bool CWindowTable::With(HWND hWnd, const std::function<void(WINDOW_ENTRY&)>& fn) {
  std::lock_guard lock(m_lock);
  WINDOW_ENTRY* pEntry = Find(hWnd);
  if (pEntry == nullptr) return false;
  // Runs with m_lock held, so fn must not call back into the table: the mutex is not recursive.
  fn(*pEntry);
  return true;
}

std::vector<HWND> CWindowTable::WindowsOfThread(DWORD dwThreadId) {
  std::lock_guard lock(m_lock);
  std::vector<HWND> windows;
  for (const auto& pEntry : m_slots) {
    if (pEntry != nullptr && pEntry->dwThreadId == dwThreadId) windows.push_back(pEntry->hWnd);
  }
  return windows;
}

HWND CWindowTable::FindPaintPending(DWORD dwThreadId, HWND hFilter) {
  std::lock_guard lock(m_lock);
  for (const auto& pEntry : m_slots) {
    if (pEntry == nullptr || pEntry->dwThreadId != dwThreadId || pEntry->bDestroying) continue;
    if (hFilter != 0 && pEntry->hWnd != hFilter) continue;
    // The first match in slot order wins, whatever the order in which the areas became invalid.
    if (pEntry->bVisible && !pEntry->bIconic && !IsRectEmptyValue(pEntry->rcUpdate)) return pEntry->hWnd;
  }
  return 0;
}

WNDPROC CWindowTable::ProcForThread(HWND hWnd, DWORD dwThreadId) {
  std::lock_guard lock(m_lock);
  const WINDOW_ENTRY* pEntry = Find(hWnd);
  return pEntry != nullptr && pEntry->dwThreadId == dwThreadId ? pEntry->pfnWndProc : nullptr;
}

HWND CWindowTable::FindByClass(const std::string& strClass) {
  std::lock_guard lock(m_lock);
  for (const auto& pEntry : m_slots) {
    if (pEntry != nullptr && !pEntry->bDestroying && strcasecmp(pEntry->strClass.c_str(), strClass.c_str()) == 0) {
      return pEntry->hWnd;
    }
  }
  return 0;
}
