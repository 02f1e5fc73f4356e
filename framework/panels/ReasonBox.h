// CReasonBox: a box with an edit box for a short reason; the table frame
// asks with it for the reason of a forced quit. OK hands the typed reason on
// in the OK event's pointer parameter as a copy from AllocEventData, which
// the receiver frees with FreeEventData (the box is gone by then). UI
// thread only.
#pragma once

#include "framework/panels/SystemInfoBox.h"

class CEditBoxObject;

class CReasonBox : public CSystemInfoBox {
 public:
  using CSystemInfoBox::Show;  // the engine's Show beside the box's own
  virtual void Show(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nLines);
  virtual void SetMaxLength(int nBytes);

  int MeasureText(CBoardObject* pBoard, const char* pszText, int nSize) override;
  void DrawText(CBoardObject* pBoard, const char* pszText) override;
  void OnOK() override;

  CEditBoxObject* GetReasonEdit() { return m_pReasonEdit; }

 private:
  CEditBoxObject* m_pReasonEdit = nullptr;
  int m_nLines = 3;
};
