// CHistoryDropList: the history combo's drop-down, the engine's item list
// with one more operation: taking an item out again. UI thread only.
#pragma once

#include "engine/controls/ItemListObject.h"

class CHistoryDropList : public CItemListObject {
 public:
  CHistoryDropList() = default;
  ~CHistoryDropList() override = default;

  // Removes and deletes the first item with exactly that caption, then lays
  // the list out again (also without a match).
  virtual void RemoveItem(const char* pszText);
};
