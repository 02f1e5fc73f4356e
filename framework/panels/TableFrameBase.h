// CTableFrameBase: the table frame with the panels' own objects in it: the
// splitter bar between the table and the side panel, the skinned message
// boxes, the forced-exit reason box and the box that answers another
// player's exit request. The game's table frame derives from it. UI thread.
#pragma once

#include "framework/app/GameFrame.h"

class CSplitterBar;

class CTableFrameBase : public CGameFrame {
 public:
  CSplitterBar* GetSplitterBar() const;

 protected:
  CEngineObject* CreateSplitterBar() override;
  int IsSplitterExpanded() override;
  void CollapseSplitter() override;
  void LayoutSplitter(double dWidth, double dHeight) override;
  CEngineObject* CreateInfoBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                               int nSeconds, int nFlags, const char* pszFace, const char* pszLink,
                               int nLinkValue) override;
  CEngineObject* CreateReasonBox(const char* pszPrompt, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel) override;
  CEngineObject* CreateExitRequestBox(const char* pszName, const char* pszReason, const char* pszFace,
                                      const ENGINE_EVENT* pAgree, const ENGINE_EVENT* pRefuse, int nSeconds) override;

 public:
  // The MainGame's StopIdleTimer, when the MainGame is a CMainGame.
  void StopMainGameIdleTimer() override;
};
