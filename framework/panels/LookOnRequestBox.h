// CLookOnRequestBox: a looker-on asks to see the player's cards; the player
// allows or refuses. No countdown and no close button: the box stays until
// the player answers. UI thread only.
#pragma once

#include "framework/panels/RequestBox.h"

class CLookOnRequestBox : public CRequestBox {
 public:
  using CRequestBox::Show;  // the engine's Show beside the box's own
  virtual void Show(const char* pszName, const char* pszFace, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel);
  virtual CButtonObject* MakeAcceptButton() { return MakeCaptionButton("接受", EV_INFOBOX_OK); }
  virtual CButtonObject* MakeRefuseButton() { return MakeCaptionButton("拒绝", EV_INFOBOX_CANCEL); }

  int MeasureText(CBoardObject* pBoard, const char* pszText, int nSize) override;
  void DrawText(CBoardObject* pBoard, const char* pszText) override;
};
