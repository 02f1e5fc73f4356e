/*
 * Runs the game's main window: it takes start records from the hall, pushes from the game server,
 * timers and close requests, and turns them into calls on the application, the root frame and the
 * connection. Start data leads to a posted startup message, after which the root frame finishes
 * its setup. Match notices are fetched by worker threads, which report back by a posted message,
 * so the frame's objects are touched from the window's side only. Leaving goes through OnClose and
 * LeaveAndDestroy, which tell server and hall before the window is destroyed.
 */
#include "framework/app/GameFrameWnd.h"

#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "net/BrxLog.h"
#include "net/BrxMessage.h"
#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/WindowBus.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

namespace {

// The frame covers the display's work area, maximised and without caption.
constexpr DWORD kFrameStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExitRequestWaitMs = 30000;
constexpr COLORREF kWaitLineColor = 0x2C5858;
constexpr char kNoticeMark[] = "<notify>";
constexpr size_t kNoticeMaxBytes = 1 << 20;
constexpr long kNoticeTimeoutSeconds = 30;

// The engine lock for the length of a push handler, released also when the
// handler throws.
class CSceneLockScope {
 public:
  // A null root is allowed: the handler then runs without a lock.
  explicit CSceneLockScope(CGameFrame* pRoot) : m_pRoot(pRoot) {
    if (m_pRoot != nullptr) m_pRoot->LockEngine();
  }
  ~CSceneLockScope() {
    if (m_pRoot != nullptr) m_pRoot->UnlockEngine();
  }
  // A copy would release the same lock a second time.
  CSceneLockScope(const CSceneLockScope&) = delete;
  CSceneLockScope& operator=(const CSceneLockScope&) = delete;

 private:
  CGameFrame* m_pRoot;
};

// curl may deliver the answer in several pieces, so each is appended. Returning fewer bytes than
// were given makes curl fail the transfer, so a notice over the limit is dropped whole and not cut
// short.
size_t CollectNotice(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto& answer = *static_cast<std::string*>(pUser);
  const size_t nBytes = nSize * nCount;
  if (answer.size() + nBytes > kNoticeMaxBytes) return 0;  // ends the transfer
  answer.append(pData, nBytes);
  return nBytes;
}

}  // namespace

// Runs on a worker thread and works on its job alone. bDone is set only after the file is written,
// so each early return leaves the job marked as not done.
void DownloadNotice(NOTICE_JOB& job) {
  // The path keeps its own leading slash: two follow the host.
  const std::string strUrl = std::string("http://") + job.szHost + "/" + job.szPath;
  CURL* pCurl = curl_easy_init();
  if (pCurl == nullptr) return;
  std::string answer;
  curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
  curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http");
  // An HTTP status of 400 or more counts as a failure, so a server's error page is not taken for a
  // notice.
  curl_easy_setopt(pCurl, CURLOPT_FAILONERROR, 1L);
  // Timeouts must not use signals, since this runs outside the main thread.
  curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, kNoticeTimeoutSeconds);
  curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, CollectNotice);
  curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &answer);
  const CURLcode result = curl_easy_perform(pCurl);
  curl_easy_cleanup(pCurl);
  if (result != CURLE_OK) {
    BrxLog("notice %s: %s", strUrl.c_str(), curl_easy_strerror(result));
    return;
  }
  // sizeof counts the closing zero, hence the - 1: eight characters are compared, without regard
  // to case. The length test keeps a shorter answer from being accepted.
  if (answer.size() < sizeof kNoticeMark - 1 || strncasecmp(answer.c_str(), kNoticeMark, sizeof kNoticeMark - 1) != 0) {
    BrxLog("notice %s does not begin with %s", strUrl.c_str(), kNoticeMark);
    return;
  }
  std::ofstream out(platform::NativePath(job.szLocalFile), std::ios::binary | std::ios::trunc);
  out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
  out.close();
  // Tested after close, so that a failed open, write or final flush all leave the job undone.
  job.bDone = out.good();
}

// A std::thread still joinable at its destruction ends the program, so all are joined. This can
// wait for a running transfer, which kNoticeTimeoutSeconds limits.
CGameFrameWnd::~CGameFrameWnd() {
  DestroyWindow();
  for (std::thread& thread : m_noticeThreads) thread.join();
}

CGameWinApp* CGameFrameWnd::App() { return CGameWinApp::Get(); }

// The caller's style and rectangle are only starting values, as PreCreateWindow replaces both. The
// parent is ignored.
BOOL CGameFrameWnd::Create(LPCSTR lpszTitle, DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd*) {
  RECT rc = rect;
  PreCreateWindow(&dwStyle, &rc);
  LPCSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(dwExStyle | WS_EX_BUS, pszClass, lpszTitle, dwStyle, rc, nullptr, 0);
}

void CGameFrameWnd::PreCreateWindow(DWORD* pdwStyle, RECT* pRect) {
  *pdwStyle = kFrameStyle;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, pRect, 0);
}

// The old timer goes first, so a new period replaces the running one. The period is given in
// seconds and SetTimer takes milliseconds.
void CGameFrameWnd::StartReportTimer(UINT nSeconds) {
  KillFrameTimer(&m_nReportTimer);
  m_nReportTimer = SetTimer(FRAME_TIMER_REPORT, nSeconds * 1000, nullptr);
}

void CGameFrameWnd::KillFrameTimer(UINT_PTR* pnId) {
  if (*pnId != 0) KillTimer(*pnId);
  *pnId = 0;
}

// The window's own messages end here; a record that passes the sender test goes on to the base
// class like everything else.
LRESULT CGameFrameWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_GAME_STARTUP_DONE:
      return OnStartupDone();
    case WM_NOTICE_DOWNLOADED:
      OnNoticeDownloaded(reinterpret_cast<NOTICE_JOB*>(lParam));
      return 0;
    case WM_BROWSER_DONE:
      OnBrowserDone(lParam);
      return 0;
    case WM_SERVER_PACKET:
      OnServerPacket(wParam, lParam);
      return 0;
    case WM_COPYDATA: {
      // The hall's records count only from the hall's window.
      CGameWinApp* pApp = App();
      // wParam carries the sender's window. In local mode there is no such test and a record from
      // any window goes on.
      if (pApp != nullptr && !pApp->IsLocalMode() && static_cast<HWND>(wParam) != pApp->GetHallWindow()) {
        BrxLog("record from window %u dropped: not the hall's", static_cast<unsigned>(wParam));
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CLumoraWnd::WindowProc(nMsg, wParam, lParam);
}

int CGameFrameWnd::OnCreate(CREATESTRUCT* pCreate) {
  if (CLumoraWnd::OnCreate(pCreate) == -1) return -1;
  m_nHallWatchTimer = SetTimer(FRAME_TIMER_HALL_WATCH, 1000, nullptr);
  return 0;
}

// The timers are stopped while the window still exists, before the base class does its part. Only
// the application's main window ends the message loop.
void CGameFrameWnd::OnDestroy() {
  KillFrameTimer(&m_nHallWatchTimer);
  KillFrameTimer(&m_nNoticeTimer);
  KillFrameTimer(&m_nCloseTimer);
  KillFrameTimer(&m_nReportTimer);
  CLumoraWnd::OnDestroy();
  // The main window gone ends the program's message loop.
  CGameWinApp* pApp = App();
  if (pApp != nullptr && pApp->m_pMainWnd == this) PostQuitMessage(0);
}

void CGameFrameWnd::OnTimer(UINT_PTR nIdEvent) {
  CGameWinApp* pApp = App();
  if (pApp != nullptr) {
    CGameConnection* pConnection = pApp->GetConnection();
    switch (nIdEvent) {
      case FRAME_TIMER_HALL_WATCH:
        // Checked once a second: the game does not outlive the hall that started it, except in
        // local mode.
        if (!pApp->IsLocalMode() && !IsWindow(pApp->GetHallWindow())) {
          BrxLog("the hall's window is gone: closing");
          PostQuitMessage(0);
        }
        break;
      case FRAME_TIMER_NOTICE:
        StartNoticeDownload();
        break;
      case FRAME_TIMER_CLOSE:
        // The timer would repeat, so it is stopped first and the wait set by OnPlayerAbort ends
        // just once.
        KillFrameTimer(&m_nCloseTimer);
        if (pApp->IsCloseAtEnd() && pApp->m_pMainWnd != nullptr) PostMessage(WM_CLOSE);
        break;
      case FRAME_TIMER_REPORT:
        if (pConnection != nullptr) pConnection->ReportNetSpeed();
        break;
      default:
        break;
    }
  }
  CLumoraWnd::OnTimer(nIdEvent);
}

// Opens the four record kinds handled here and passes on the plain bytes. A record that cannot be
// opened reaches no handler, and in every case the base class still gets the original.
BOOL CGameFrameWnd::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData) {
  CGameWinApp* pApp = App();
  const DWORD dwKind = static_cast<DWORD>(pCopyData->dwData);
  if (pApp != nullptr && (dwKind == HALL_KIND_START_DATA || dwKind == HALL_KIND_ADD_LOOKER ||
                          dwKind == HALL_KIND_USER_LEFT || dwKind == HALL_KIND_USER_DETAIL)) {
    std::vector<BYTE> plain;
    if (pApp->HallCipher().OpenRecord(pCopyData->lpData, pCopyData->cbData, &plain)) {
      switch (dwKind) {
        case HALL_KIND_START_DATA:
          if (pApp->IsMatch()) {
            OnMatchStartData(plain.data(), plain.size());
          } else {
            OnGameStartData(plain.data(), plain.size());
          }
          break;
        case HALL_KIND_ADD_LOOKER:
          OnAddLooker(plain.data(), plain.size());
          break;
        case HALL_KIND_USER_LEFT:
          OnHallPlayerLeft(plain.data(), plain.size());
          break;
        default:  // HALL_KIND_USER_DETAIL
          OnUserDetail(plain.data(), plain.size());
          break;
      }
    }
  }
  return CLumoraWnd::OnCopyData(pWnd, pCopyData);
}

// The startup message is posted, not handled on the spot, because the sender of WM_COPYDATA waits
// until this returns. On failure the text is held and the window closes by the same posted route.
void CGameFrameWnd::OnGameStartData(const BYTE* pData, size_t cbData) {
  CGameWinApp* pApp = App();
  if (pApp->Hall().InitGame(pData, cbData)) {
    PostMessage(WM_GAME_STARTUP_DONE);
    return;
  }
  BrxLog("游戏程序初始化失败!");
  pApp->HoldStatusText("游戏程序初始化失败!", 2);
  PostMessage(WM_CLOSE);
}

void CGameFrameWnd::OnMatchStartData(const BYTE* pData, size_t cbData) {
  CGameWinApp* pApp = App();
  if (pApp->Hall().InitMatch(pData, cbData)) {
    // Read after InitMatch has succeeded, as it belongs to the room data. The period is in
    // seconds, and zero or less means no repeated notice download.
    const int32_t nPeriod = pApp->Hall().Room().nNoticePeriod;
    KillFrameTimer(&m_nNoticeTimer);
    if (nPeriod > 0) m_nNoticeTimer = SetTimer(FRAME_TIMER_NOTICE, static_cast<UINT>(nPeriod) * 1000, nullptr);
    PostMessage(WM_GAME_STARTUP_DONE);
    return;
  }
  BrxLog("比赛程序初始化失败!");
  pApp->HoldStatusText("比赛程序初始化失败!", 2);
  PostMessage(WM_CLOSE);
}

void CGameFrameWnd::OnAddLooker(const BYTE* pData, size_t cbData) {
  CGameWinApp* pApp = App();
  const int nSlot = pApp->Hall().AddLooker(pData, cbData);
  // A negative slot means that no looker was added, so there is nothing to pass on.
  if (nSlot < 0) return;
  if (CGameFrame* pFrame = pApp->GetGameFrame()) pFrame->RelayToMainGame15(pApp->Looker(nSlot));
}

// Accepts a record at least as long as USER_RECORD and ignores further bytes. It is copied because
// the raw bytes need not be aligned for the structure.
void CGameFrameWnd::OnUserDetail(const BYTE* pData, size_t cbData) {
  CGameFrame* pFrame = App()->GetGameFrame();
  if (pFrame == nullptr || pData == nullptr || cbData < sizeof(USER_RECORD)) return;
  USER_RECORD user;
  std::memcpy(&user, pData, sizeof user);
  // Asked before ShowPlayerDetail, so the answer tells whether the user's detail was already on
  // show. If so, the record only updates it and no small board opens at the pointer.
  const BOOL bShown = pFrame->IsDetailShownFor(user.nUserID);
  pFrame->ShowPlayerDetail(&user);
  if (bShown) return;
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(GetSafeHwnd(), &pt);
  pFrame->ShowPlayerBoardSmall(user.nUserID, pt.x, pt.y);
}

// Acts only when the application closes at the end of a game and the record concerns this player's
// table. A looker has no seat to give up, so the server is not told for one.
void CGameFrameWnd::OnHallPlayerLeft(const BYTE* pData, size_t cbData) {
  if (!App()->IsCloseAtEnd()) return;
  CGameWinApp* pApp = App();
  HALL_USER_LEFT_RECORD record{};
  if (!pApp->Hall().IsPlayerLeftForMe(pData, cbData, &record)) return;
  CGameConnection* pConnection = pApp->GetConnection();
  if (!pApp->IsLookOn() && pConnection != nullptr) pConnection->LeaveGameNoWait(record.nUserID, record.nChairNO);
  OnPlayerAbort(record);
}

void CGameFrameWnd::OnPlayerAbort(const HALL_USER_LEFT_RECORD& record) {
  CGameWinApp* pApp = App();
  const std::string strText = FormatText("%s已经退出,游戏结束。", pApp->GetChairDisplayName(record.nChairNO).c_str());
  pApp->ShowStatusTextFor(strText.c_str(), 3);
  // Restarts the three seconds, so a second player leaving extends the wait and does not add
  // another timer.
  KillFrameTimer(&m_nCloseTimer);
  m_nCloseTimer = SetTimer(FRAME_TIMER_CLOSE, 3000, nullptr);
}

LRESULT CGameFrameWnd::OnStartupDone() {
  CGameWinApp* pApp = App();
  if (CGameFrame* pRoot = pApp->GetGameFrame()) pRoot->OnStartupDone();
  pApp->ShowAdvertBar();
  return 0;
}

// Handles a packet only if it came from the present connection, as one from an earlier connection
// may still be queued. Whatever happens, the records are freed at the end, so new branches must
// not return early.
void CGameFrameWnd::OnServerPacket(WPARAM wParam, LPARAM lParam) {
  const auto* pRoute = reinterpret_cast<const BRX_ROUTE*>(wParam);
  const auto* pMessage = reinterpret_cast<const BRX_MESSAGE*>(lParam);
  CGameWinApp* pApp = App();
  CGameConnection* pConnection = pApp == nullptr ? nullptr : pApp->GetConnection();
  if (pRoute != nullptr && pMessage != nullptr && pConnection != nullptr &&
      pRoute->nConnectionId == pConnection->GetConnectionId()) {
    const int32_t nId = pMessage->header.nId;
    // Missing data counts as length 0, and a negative length is turned into 0 before it becomes a
    // size_t, where it would be huge.
    const int32_t nLength = pMessage->pData == nullptr ? 0 : pMessage->nDataLength;
    const size_t cbData = nLength > 0 ? static_cast<size_t>(nLength) : 0;
    if (nId == 1 || nId == 2) {
      OnServerDisconnect();
    } else if (CGameNotifyBase* pSink = pApp->GetNotifyHandler()) {
      bool bFault = false;
      try {
        // The lock lives inside the try block, so it is released before a catch block runs; the
        // fault report and RememberNotify work without it.
        CSceneLockScope lock(pApp->GetGameFrame());
        pSink->DispatchNotify(nId, pMessage->pData, cbData);
      } catch (const std::exception& e) {
        BrxLog("push %d: %s", nId, e.what());
        bFault = true;
      } catch (...) {
        BrxLog("push %d: a handler failed", nId);
        bFault = true;
      }
      if (bFault) pConnection->ReportNotifyFault(nId, pMessage->pData, nLength);
      // Done after a failed handler as well, so the last push is kept either way.
      pSink->RememberNotify(nId, pMessage->pData, cbData);
    }
  }
  FreePacketRecords(wParam, lParam);
}

// The playing state is saved in m_bDropped before the connection is closed. A player in a running
// game is told which seat to return to; lookers and idle players get the short text.
void CGameFrameWnd::OnServerDisconnect() {
  CGameWinApp* pApp = App();
  pApp->m_bDropped = pApp->IsPlaying();
  pApp->CloseConnection();
  std::string strText = "与服务器连接断开。";
  if (pApp->IsPlaying() && !pApp->IsLookOn()) {
    strText = FormatText("断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。", pApp->GetRoomName().c_str(),
                         pApp->GetRoomText212().c_str());
  }
  if (pApp->m_pMainWnd != nullptr) pApp->ShowQuitMessageBox(strText.c_str(), 30, 0x31, "jqf大哭");
}

// Decides whether the window may go. A match under way asks through its own board; without a
// running game, or for a looker, it leaves at once; otherwise one of four answers is given and the
// window stays open.
void CGameFrameWnd::OnClose() {
  CGameWinApp* pApp = App();
  if (m_bLeft || pApp == nullptr) {
    DestroyWindow();
    return;
  }
  CGameFrame* pRoot = pApp->GetGameFrame();
  if (pApp->IsMatch()) {
    if (pApp->IsMatchStarted() && !pApp->IsMatchOver()) {
      if (pRoot != nullptr) pRoot->ShowSureQuitBoard();
      return;
    }
    LeaveAndDestroy();
    return;
  }
  CGameConnection* pConnection = pApp->GetConnection();
  // The order matters: a looker or a missing connection settles it without putting the question to
  // the server.
  if (pApp->IsLookOn() || pConnection == nullptr || !pConnection->QueryGamePlaying()) {
    LeaveAndDestroy();
    return;
  }
  CGameDataBase* pData = pApp->GetGameData();
  // Unsigned subtraction stays right when the tick counter wraps. A stored tick of 0 means that no
  // exit was requested, which is why it is tested below.
  const DWORD dwSinceRequest = pData == nullptr ? 0 : GetTickCount() - pData->m_dwExitRequestTick;
  if (pApp->IsPlaying() && pData != nullptr && pData->m_dwExitRequestTick != 0 && dwSinceRequest < kExitRequestWaitMs) {
    // Whole seconds still to wait: 12400 ms after the request gives 30 - 12 = 18. The test above
    // keeps the result between 1 and 30.
    const int nLeft = 30 - static_cast<int>(dwSinceRequest / 1000);
    pApp->AddChatNotice(
        FormatText(" <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n", static_cast<int>(kWaitLineColor), nLeft)
            .c_str());
  } else if (pApp->CanForceExit()) {
    if (pRoot != nullptr) pRoot->ShowForceExitBox();
  } else if (pApp->IsNoLeaveRoom()) {
    pApp->ShowMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
                         nullptr, nullptr, 5, 0x31, "jqf打牌");
  } else {
    // The box does not leave by itself; its answer returns to the root frame as EV_CONFIRM_LEAVE.
    const ENGINE_EVENT confirm(pRoot == nullptr ? 0 : pRoot->GetId(), EV_CONFIRM_LEAVE, nullptr, 0);
    pApp->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", &confirm, nullptr, 5, 0x35,
                         "jqf疑问");
  }
}

// Tells the server, then the hall, then ends the communication thread and the window. TRUE means
// the window was destroyed.
BOOL CGameFrameWnd::LeaveAndDestroy() {
  CGameWinApp* pApp = App();
  CGameConnection* pConnection = pApp->GetConnection();
  std::string strText;
  // A result other than zero is a refusal: the server's text is shown and the player stays, with
  // nothing undone since nothing else has begun.
  if (pConnection != nullptr && pConnection->LeaveGame(strText, pApp->GetMyUserId(), pApp->GetMyChairNo())) {
    pApp->ShowMessageBox(strText.c_str(), nullptr, nullptr, 5, 0, nullptr);
    return FALSE;
  }
  // The record carries this window's handle, so it is sent while the window still exists.
  pApp->HallLink().SendLeaveRecord(m_hWnd, pApp->GetLeaveState());
  pApp->StopCommThread();
  // Set before DestroyWindow, so a close request arriving later goes straight to destruction
  // without asking again.
  m_bLeft = true;
  DestroyWindow();
  return TRUE;
}

void CGameFrameWnd::RequestNoticeDownload() {
  CGameWinApp* pApp = App();
  if (pApp != nullptr && pApp->IsMatch()) StartNoticeDownload();
}

// Fills a job on the window's side, so the thread needs neither the application nor this object.
// With notice value 7 and game id 12 the local file is named 7_12.txt in the temporary directory.
void CGameFrameWnd::StartNoticeDownload() {
  CGameWinApp* pApp = App();
  auto pJob = std::make_shared<NOTICE_JOB>();
  pJob->hWnd = m_hWnd;
  CopyGbkText(pJob->szHost, sizeof pJob->szHost - 1, pApp->GetNoticeHost().c_str());
  std::snprintf(pJob->szPath, sizeof pJob->szPath, "/notify/game/%d.txt", static_cast<int>(pApp->GetGameId()));
  std::snprintf(pJob->szLocalFile, sizeof pJob->szLocalFile, "%s%d_%d.txt", pApp->GetTempDir().c_str(),
                static_cast<int>(pApp->Hall().Room().nNoticeValue), static_cast<int>(pApp->GetGameId()));
  // The list keeps the job alive after the thread has dropped its own share, so the pointer in the
  // posted message still leads to a living job.
  m_noticeJobs.push_back(pJob);
  m_noticeThreads.emplace_back([pJob] {
    DownloadNotice(*pJob);
    ::PostMessage(pJob->hWnd, WM_NOTICE_DOWNLOADED, 0, reinterpret_cast<LPARAM>(pJob.get()));
  });
}

// The pointer comes from a message, so it is first looked up among the kept jobs and only then
// read. A failed download ends here without a word to the player.
void CGameFrameWnd::OnNoticeDownloaded(NOTICE_JOB* pJob) {
  bool bKnown = false;
  for (const auto& pKept : m_noticeJobs) bKnown = bKnown || pKept.get() == pJob;
  if (!bKnown || !pJob->bDone) return;
  const std::string strFile = platform::NativePath(pJob->szLocalFile);
  std::ifstream in(strFile, std::ios::binary);
  const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Removed before the SubSystem is looked for, so the file goes even when nobody takes the
  // notice.
  std::remove(strFile.c_str());
  CRectObject* pSubSystem = App()->GetSubSystem();
  if (pSubSystem == nullptr) return;
  // The event points into strText, which ends with this method: a receiver that wants the text
  // later must copy it.
  ENGINE_EVENT event(0, EV_MATCH_NOTICE, const_cast<char*>(strText.c_str()), 0);
  pSubSystem->OnEvent(&event);
}

// The message hands over ownership of its record, which is deleted here; afterwards the status
// text is cleared.
void CGameFrameWnd::OnBrowserDone(LPARAM lParam) {
  delete reinterpret_cast<BROWSER_DONE*>(lParam);
  App()->ShowStatusText(nullptr, FALSE);
}
