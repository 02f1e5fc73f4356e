// The client's one top-level window: the engine window, plus what the
// framework needs of a window. It takes the hall's WM_COPYDATA records (the
// start data, lookers-on, a player who left), the server's pushes relayed
// by the communication thread (dispatched under the engine lock, a faulting
// handler reported to the server with request 201162), watches the hall
// (timer 1), downloads match notices (timer 2), closes after a player left
// (timer 3), reports the network speed (timer 5), decides whether the
// client may close, and shows the quit box when the connection is lost.
//
// UI thread. Notice downloads run on threads of their own; each job is
// shared by its thread and the window, so neither frees it under the other.
#pragma once

#include "engine/core/LumoraWnd.h"
#include "framework/app/HallRecords.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class CGameWinApp;

inline constexpr UINT WM_GAME_STARTUP_DONE = 0x85B1;
inline constexpr UINT WM_NOTICE_DOWNLOADED = 0x8617;

inline constexpr UINT_PTR FRAME_TIMER_HALL_WATCH = 1;
inline constexpr UINT_PTR FRAME_TIMER_NOTICE = 2;
inline constexpr UINT_PTR FRAME_TIMER_CLOSE = 3;
inline constexpr UINT_PTR FRAME_TIMER_REPORT = 5;

// The framework's event that hands a downloaded notice text to the
// SubSystem.
inline constexpr int32_t EV_MATCH_NOTICE = 80000071;
// The scene root's event that confirms leaving during a hand.
inline constexpr int32_t EV_CONFIRM_LEAVE = 80000089;

// One match notice download. The thread fills the result fields and posts
// WM_NOTICE_DOWNLOADED with the job; the window keeps its share until it is
// destroyed.
struct NOTICE_JOB {
  HWND hWnd = 0;
  bool bDone = false;  // the file was written completely
  char szHost[64] = {};
  char szPath[260] = {};
  char szLocalFile[260] = {};
};

class CGameFrameWnd : public CLumoraWnd {
 public:
  explicit CGameFrameWnd(IEngineModuleFactory& modules) : CLumoraWnd(modules) {}
  // Waits for the notice threads (each ends within its transfer time-out).
  ~CGameFrameWnd() override;

  // Registers the frame's class and creates the window on the hall bus;
  // PreCreateWindow replaces style and rectangle.
  BOOL Create(LPCSTR lpszTitle, DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParent) override;
  virtual void PreCreateWindow(DWORD* pdwStyle, RECT* pRect);

  virtual void StartReportTimer(UINT nSeconds);
  void StartReportTimerDefault() { StartReportTimer(60); }
  // The connection is lost (pushes 1 and 2).
  virtual void OnServerDisconnect();
  // A player of my table left (hall kind 6).
  virtual void OnPlayerAbort(const HALL_USER_LEFT_RECORD& record);


  // The table frame left the table itself: the next close destroys at once.
  void SetLeft() { m_bLeft = true; }

  // The side panel asks for the match notices once the start-up is done;
  // they are fetched in a match only.
  void RequestNoticeDownload();

 protected:
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* pCreate) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnTimer(UINT_PTR nIdEvent) override;
  BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData) override;

  virtual void OnGameStartData(const BYTE* pData, size_t cbData);
  virtual void OnMatchStartData(const BYTE* pData, size_t cbData);
  virtual void OnAddLooker(const BYTE* pData, size_t cbData);
  virtual void OnHallPlayerLeft(const BYTE* pData, size_t cbData);
  // A player's details from the hall: drawn in the detail box, which opens
  // beside the pointer unless it already shows that player.
  virtual void OnUserDetail(const BYTE* pData, size_t cbData);
  virtual LRESULT OnStartupDone();
  virtual void OnServerPacket(WPARAM wParam, LPARAM lParam);
  virtual void OnNoticeDownloaded(NOTICE_JOB* pJob);
  virtual void OnBrowserDone(LPARAM lParam);
  virtual void StartNoticeDownload();
  // Leaves when the server lets me: FALSE (and the window stays) otherwise.
  virtual BOOL LeaveAndDestroy();

  static CGameWinApp* App();

 private:
  void KillFrameTimer(UINT_PTR* pnId);

  UINT_PTR m_nHallWatchTimer = 0;
  UINT_PTR m_nNoticeTimer = 0;
  UINT_PTR m_nCloseTimer = 0;
  UINT_PTR m_nReportTimer = 0;
  bool m_bLeft = false;  // the leave was accepted: a second close destroys at once
  std::vector<std::shared_ptr<NOTICE_JOB>> m_noticeJobs;
  std::vector<std::thread> m_noticeThreads;
};

// Downloads the job's notice (http://host/path, libcurl) into its local
// file: the answer must begin with "<notify>" (any case); bDone when it was
// written whole. Runs on any thread; posts nothing.
void DownloadNotice(NOTICE_JOB& job);
