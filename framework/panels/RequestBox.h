// CRequestBox: what the look-on and exit request boxes share: a bold request
// line naming the asking player in red over two thin rules, the face on its
// background, the notice template without caption and no close button.
// UI thread only.
#pragma once

#include "framework/panels/SystemInfoBox.h"

#include <string>

class CRequestBox : public CSystemInfoBox {
 public:
  void CreateCloseButton() override {}
  void CreateFace(const char* pszFace) override;
  const char* GetTemplateName() override { return "系统通知框模板"; }
  std::string GetCaptionText() override { return ""; }

 protected:
  // Keeps the name's length and answers the request text: the format with
  // the escaped name.
  std::string BeginRequest(const char* pszFormat, const char* pszName);
  // s × max((name length + 10) / 2, 12): a long name widens the box.
  int RequestTextWidth(int nSize) const;
  void DrawRequestLine(CBoardObject* pBoard, const char* pszText);

  int m_nNameLength = 0;
};
