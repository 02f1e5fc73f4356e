// CAdvertBar: the system bar at the top of the side panel, named
// "AdvertBar". Two tabs: the room's advert page in the browser control
// (CAdvertHtmlCtrl, laid over the engine's drawing) and the table's score
// history, a grid with a row per occupied chair and a column per hand,
// scrolled sideways. It starts on the scores and returns to the advert by
// itself after [GAMESET] AdvertACSencond seconds, AdvertACMaxCount times.
//
// The side panel adds it as an object, gives it its rectangle and calls
// Layout; before adding it, SetBrowserFactory names the page engine (the
// program's platform::CreateGtkWebView). UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "framework/app/AdvertHtmlCtrl.h"

class CBarScrollBar;
class CBoardObject;
class CButtonObject;
struct SCROLL_MODEL;

inline constexpr int EV_ADVERT_TAB = 19840402;
inline constexpr int EV_SCORE_TAB = 19840403;
inline constexpr int EV_ADVERT_AUTO_RETURN = 19840404;
inline constexpr int EV_SCORE_BOARD_DOWN = 19840405;
inline constexpr int EV_REFRESH_SCORES = 80000054;
// Shown in local mode, where the room has no advert page.
inline constexpr const char* ADVERT_SHOP_ADDRESS = "http://shop.kvgame.net/";

class CAdvertBar : public CCompositeObject {
 public:
  CAdvertBar() = default;
  ~CAdvertBar() override = default;

  void SetBrowserFactory(WEB_VIEW_FACTORY pfnFactory) { m_browser.SetViewFactory(pfnFactory); }

  virtual void NavigateAdvert();
  virtual void Layout();
  virtual void ClickPageLink(const char* pszText);
  virtual void RefreshPage();
  virtual void NavigateTo(const char* pszAddress);
  virtual void DrawScoreHistory();
  virtual void RefreshScores();
  virtual void OnScrollPos(const SCROLL_MODEL* pModel);
  virtual void ScrollLeft();
  virtual void ScrollRight();
  virtual void ShowAdvertTab();
  virtual void ShowScoreTab();
  virtual void OnAutoReturn();
  virtual BOOL IsAdvertTabActive();
  virtual void HideBrowser();
  virtual void RestoreBrowser();

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  int GetCurrentTab() const { return m_nCurrentTab; }
  int GetAutoReturnsLeft() const { return m_nAutoReturns; }
  int GetReturnDelay() const { return m_nReturnSeconds; }
  CAdvertHtmlCtrl& Browser() { return m_browser; }
  CBoardObject* GetScoreBoard() { return m_pBoard; }
  CBarScrollBar* GetScrollBar() { return m_pScrollBar; }
  CButtonObject* GetAdvertTab() { return m_pAdvertTab; }
  CButtonObject* GetScoreTab() { return m_pScoreTab; }
  // The scroll position: how far the grid's start lies left of the bar.
  int GetScrollPosition();

 private:
  CButtonObject* MakeTab(const char* pszImage, int nCode);
  int ChairCount();
  void SetScroll(int nPosition);
  void ScheduleReturn();

  CButtonObject* m_pScoreTab = nullptr;
  CButtonObject* m_pAdvertTab = nullptr;
  int m_nReturnSeconds = 10;
  int m_nAutoReturns = 3;
  int m_nCurrentTab = 1;  // 0 advert, 1 scores (also for the advert alone: no page)
  CAdvertHtmlCtrl m_browser;
  CBoardObject* m_pBoard = nullptr;
  CBarScrollBar* m_pScrollBar = nullptr;
};
