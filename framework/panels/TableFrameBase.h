// CTableFrameBase: the table frame with the panels' own objects in it: the
// splitter bar between the table and the side panel, the skinned message
// boxes, the forced-exit reason box and the box that answers another
// player's exit request. The game's table frame derives from it. UI thread.
#pragma once

#include "framework/app/GameFrame.h"

class CAdvertBar;
class CSplitterBar;

class CTableFrameBase : public CGameFrame {
 public:
  CSplitterBar* GetSplitterBar() const;
  // The MainGame loads its idle limit before the enter reply is relayed.
  void RelayEnterReplyA() override;
  // The advert bar's page is hidden while the frame is laid out, and shown
  // again after when its tab is the current one.
  void OnLayout() override;
  // After the table's start-up the advert bar goes to its page.
  void OnStartupDone() override;
  // The side panel's advert bar, or null.
  CAdvertBar* GetAdvertBar();

 protected:
  CEngineObject* CreateSplitterBar() override;
  int IsSplitterExpanded() override;
  void CollapseSplitter() override;
  void LayoutSplitter(double dWidth, double dHeight) override;
  CEngineObject* CreateInfoBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                               int nSeconds, int nFlags, const char* pszFace, const char* pszLink, int nLinkValue,
                               const char* pszOkCaption, const char* pszCancelCaption) override;
  CEngineObject* CreateReasonBox(const char* pszPrompt, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel) override;
  CEngineObject* CreateExitRequestBox(const char* pszName, const char* pszReason, const char* pszFace,
                                      const ENGINE_EVENT* pAgree, const ENGINE_EVENT* pRefuse, int nSeconds) override;
};
