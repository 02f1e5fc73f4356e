// Start-up and shut-down of the application: from the hall's command line
// to a connection whose version the server accepted, the frame window, the
// enter requests, and the order in which everything is taken down.
#include "engine/controls/ControlFactory.h"
#include "engine/render/StandardModuleFactory.h"
#include "framework/app/GameCommThread.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/HallStart.h"
#include "framework/app/KeshIni.h"
#include "net/BrxLog.h"
#include "net/CommMessages.h"
#include "net/GameConnection.h"
#include "platform/Profile.h"
#include "platform/Window.h"

#include <cstdlib>

namespace {

constexpr DWORD kLogOptions = 0xA001D;
// The timeout text in StopCommThread spells this value out, so change the two together.
constexpr DWORD kCommThreadStopMs = 1000;

// The standard engine modules with the ready-made controls.
class CFrameModules : public CStandardModuleFactory {
 public:
  CFrameModules() : CStandardModuleFactory(&m_controls) {}

 private:
  CControlFactory m_controls;
};

// [SYSTEM] ServerKey of kesh.ini: the game server's 16-byte key as 32
// hexadecimal digits. FALSE when it is missing or malformed.
BOOL ReadServerKey(BYTE (&key)[GAME_CIPHER_KEY_SIZE]) {
  // The buffer is larger than the 33 bytes a valid key needs, so a value that is too long shows
  // its excess length instead of being cut to 32 digits and accepted.
  char szHex[40] = {};
  GetPrivateProfileString("SYSTEM", "ServerKey", "", szHex, sizeof szHex, GetKeshIniPath().c_str());
  if (std::char_traits<char>::length(szHex) != 2 * GAME_CIPHER_KEY_SIZE) return FALSE;
  for (size_t i = 0; i < GAME_CIPHER_KEY_SIZE; ++i) {
    const char szByte[3] = {szHex[2 * i], szHex[2 * i + 1], '\0'};
    char* pEnd = nullptr;
    // The end pointer has to land behind both characters: "4G" yields 4 but stops after one, so
    // the key is refused. Bytes before the bad pair are already written to the output by then, so
    // callers must go by the return value.
    key[i] = static_cast<BYTE>(std::strtoul(szByte, &pEnd, 16));
    if (pEnd != szByte + 2) return FALSE;
  }
  return TRUE;
}

}  // namespace

// The relaunch comes first, while the hall data and the frame window still exist. A virtual call
// from a destructor runs this class's version, not an override of the final class. The main window
// pointer is a plain alias of the owned frame window, so it is cleared before the object goes.
CGameWinApp::~CGameWinApp() {
  if (m_bRelaunch) RelaunchWithFields();
  m_pMainWnd = nullptr;
  m_pFrameWnd.reset();
}

// The order matters: the command line fills the hall data that the later steps read, and the
// communication thread must exist before ConnectGameServer asks for its id. A missing hall key is
// logged and start-up goes on; a failed parse, thread or connection ends it.
BOOL CGameWinApp::InitInstance() {
  BrxInitLog("Game", kLogOptions);
  if (!ParseHallCommandLine(m_hall, IsLocalMode())) return FALSE;
  m_hallLink.SetLocalMode(IsLocalMode());
  m_hallLink.SetMatchMode(IsMatch());
  if (!IsLocalMode() && !m_hallCipher.LoadKey(GetKeshIniPath())) BrxLog("no hall key in kesh.ini");
  if (!StartCommThread()) return FALSE;
  return ConnectGameServer();
}

int CGameWinApp::ExitInstance() {
  BrxCloseLog();
  StopCommThread();
  return CWinApp::ExitInstance();
}

CWinThread* CGameWinApp::CreateCommThread() {
  auto* pThread = new CGameCommThread(GetSkinIniPath());
  // The thread gets addresses of objects inside the application, not copies, so they have to
  // outlive its use of them.
  pThread->SetHallReplies(WAIT_BOX_HALL{GetHallWindow(), &m_hallCipher, &m_hallLink.SignRequests()});
  return pThread;
}

BOOL CGameWinApp::StartCommThread() {
  CWinThread* pThread = CreateCommThread();
  if (pThread == nullptr || !pThread->CreateThread()) {
    // Until CreateThread succeeds the object belongs to this method; afterwards the running thread
    // deletes it itself. Deleting null is harmless when no object was made.
    delete pThread;
    MessageBox(0, "通讯线程创建失败。", GetAppName(), MB_ICONSTOP);
    return FALSE;
  }
  SetCommThread(pThread);
  return TRUE;
}

void CGameWinApp::StopCommThread() {
  CWinThread* pThread = GetCommThread();
  if (pThread == nullptr) return;
  // The thread deletes its object when it ends: nothing of it is touched
  // after the post but its end signal.
  const std::shared_ptr<CThreadEndSignal> pEnd = pThread->GetEndSignal();
  // Cleared before the quit message is posted, so GetCommThread no longer hands out an object that
  // may delete itself at any moment.
  SetCommThread(nullptr);
  pThread->PostThreadMessage(WM_COMM_QUIT, 0, 0);
  // The shared pointer keeps the signal alive even when the thread object is already gone.
  if (!pEnd->Wait(kCommThreadStopMs)) BrxLog("the communication thread did not end within 1000 ms");
}

void CGameWinApp::HoldStatusText(const char* pszText, int nSeconds) {
  ShowStatusText(pszText, TRUE);
  WaitSeconds(nSeconds);
}

// The required version stays 0.0 until CheckVersion has stored one, so a leave record sent after a
// failed connect normally carries zeros.
HALL_LEAVE_STATE CGameWinApp::GetLeaveState() const {
  HALL_LEAVE_STATE state;
  state.bRelaunch = m_bRelaunch != 0;
  state.nRequiredMajor = m_nRequiredMajor;
  state.nRequiredMinor = m_nRequiredMinor;
  state.bDropped = m_bDropped != 0;
  return state;
}

// Local mode succeeds without touching a connection. A null connection fails at once, with no
// status text and no leave record. The host, proxy, cipher and notify thread are set before
// Connect.
BOOL CGameWinApp::ConnectGameServer() {
  if (IsLocalMode()) return TRUE;
  CGameConnection* pConnection = GetConnection();
  if (pConnection == nullptr) return FALSE;
  ShowStatusText("正在连接游戏服务器......", TRUE);
  pConnection->SetGameApp(&m_connectionHost);
  pConnection->ReadProxySettings(GetHallIniPath().c_str());
  BYTE key[GAME_CIPHER_KEY_SIZE] = {};
  // A malformed key may have filled part of the array, so the result of ReadServerKey decides
  // whether the array is passed on at all.
  pConnection->SetCipherKey(ReadServerKey(key) ? key : nullptr);
  pConnection->EnableCipher();
  CWinThread* pCommThread = GetCommThread();
  pConnection->SetNotifyThreadId(pCommThread == nullptr ? 0 : pCommThread->m_nThreadID);

  BOOL bProxyFailed = FALSE;
  if (!pConnection->Connect("", GetServerAddress(), GetServerPort(), &bProxyFailed)) {
    const std::string strText = bProxyFailed ? FormatText("无法连接代理服务器【%s】，请检查设置是否正确。",
                                                          pConnection->GetProxyHost().c_str())
                                             : std::string("无法连接游戏服务器，请稍后再试。");
    HoldStatusText(strText.c_str(), 2);
    m_hallLink.SendLeaveRecord(0, GetLeaveState());
    return FALSE;
  }
  std::string strText;
  if (!pConnection->CheckVersion(strText, &m_nRequiredMajor, &m_nRequiredMinor)) {
    HoldStatusText(strText.c_str(), 3);
    m_hallLink.SendLeaveRecord(0, GetLeaveState());
    return FALSE;
  }
  ShowStatusText(nullptr, FALSE);
  return TRUE;
}

IEngineModuleFactory& CGameWinApp::GetModuleFactory() {
  // Made on first use and kept, because frame windows take the factory by reference. The member is
  // declared before the frame window, so it is destroyed after it.
  if (m_pModules == nullptr) m_pModules = std::make_unique<CFrameModules>();
  return *m_pModules;
}

CGameFrameWnd* CGameWinApp::CreateFrameWnd() { return new CGameFrameWnd(GetModuleFactory()); }

BOOL CGameWinApp::CreateMainWindow() {
  m_pFrameWnd.reset(CreateFrameWnd());
  // The unique pointer owns the window; the base class's pointer only refers to it. Set and clear
  // them together, as the failure path below does.
  m_pMainWnd = m_pFrameWnd.get();
  const RECT rc{0, 0, 0, 0};  // the frame's PreCreateWindow decides
  if (!m_pFrameWnd->Create(GetGameName(), WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN | WS_SYSMENU, 0, rc,
                           nullptr)) {
    m_pMainWnd = nullptr;
    m_pFrameWnd.reset();
    return FALSE;
  }
  m_pFrameWnd->InitEngine(CreateGameFrame(), nullptr);
  m_pFrameWnd->ShowWindow(SW_SHOW);
  ::SetForegroundWindow(m_pFrameWnd->GetSafeHwnd());
  CWinThread* pCommThread = GetCommThread();
  m_hallLink.NotifyMainWindowReady(m_pFrameWnd->GetSafeHwnd(), pCommThread == nullptr ? 0 : pCommThread->m_nThreadID);
  return TRUE;
}

BOOL CGameWinApp::EnterGameRoom() {
  if (IsLocalMode()) return TRUE;
  CGameConnection* pConnection = GetConnection();
  std::string strText;
  if (pConnection == nullptr || !pConnection->EnterGame(strText)) {
    HoldStatusText(strText.c_str(), 2);
    // The close is posted, not sent, so the window handles it from the message loop after this
    // method has returned. With no connection the text is empty, but the two-second hold still
    // happens.
    if (m_pMainWnd != nullptr) m_pMainWnd->PostMessage(WM_CLOSE);
    return FALSE;
  }
  ShowStatusText("", FALSE);
  if (m_pFrameWnd != nullptr) m_pFrameWnd->StartReportTimerDefault();
  return TRUE;
}

BOOL CGameWinApp::EnterMatch() {
  if (IsLocalMode()) return TRUE;
  CGameConnection* pConnection = GetConnection();
  std::string strText;
  if (pConnection == nullptr || !pConnection->EnterMatchGame(strText)) {
    HoldStatusText(strText.c_str(), 2);
    if (m_pMainWnd != nullptr) m_pMainWnd->PostMessage(WM_CLOSE);
    return FALSE;
  }
  ShowStatusText("", FALSE);
  return TRUE;
}

void CGameWinApp::CloseConnection() {
  if (CGameConnection* pConnection = GetConnection()) pConnection->Disconnect();
}

void CGameWinApp::LeaveGameAndClose() {
  // The leave request has to go out while the connection is still up, hence before the disconnect.
  if (CGameConnection* pConnection = GetConnection()) pConnection->LeaveGameNoWait(GetMyUserId(), GetMyChairNo());
  CloseConnection();
}
