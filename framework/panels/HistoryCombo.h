// CHistoryCombo: a one-line input with a drop-down arrow that opens the
// last values entered (at most 6, oldest first); picking one puts it into
// the field. The safe box's save and take dialogs fill it from their stored
// amounts; keeping duplicates out is theirs to do. The field is a CTextLine
// on the skin's "InputBoxBkg", the arrow the image "btnQuickChat". UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <memory>
#include <string>
#include <vector>

class CBoardObject;
class CButtonObject;
class CHistoryDropList;
class CTextLine;

inline constexpr int HISTORY_ARROW = 80000031;
inline constexpr int HISTORY_PICK = 80000032;
inline constexpr size_t HISTORY_LIMIT = 6;

class CHistoryCombo : public CCompositeObject {
 public:
  CHistoryCombo() = default;
  ~CHistoryCombo() override = default;

  virtual void Layout();
  // 0: the picture's width.
  virtual void SetWidth(int nWidth);
  virtual void AppendText(const char* pszText);
  virtual void ClearText();
  virtual void AddHistory(const char* pszText);
  virtual void ToggleDropList();
  virtual void TakeFocus();
  virtual std::string GetText();

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  void SetMaxLength(int nBytes);
  std::vector<std::string> GetHistory() const;
  CHistoryDropList* GetDropList() { return m_pList; }
  CButtonObject* GetArrow() { return m_pArrow; }
  CTextLine* GetTextLine() { return m_pLine; }
  CBoardObject* GetBackground() { return m_pBackground; }

 private:
  int m_nWidth = 0;
  CTextLine* m_pLine = nullptr;
  CButtonObject* m_pArrow = nullptr;
  CHistoryDropList* m_pList = nullptr;
  CBoardObject* m_pBody = nullptr;
  CBoardObject* m_pBackground = nullptr;
  // Each entry's text stays put while it is listed: its item points to it.
  std::vector<std::unique_ptr<std::string>> m_history;
};
