// The application's interface: accessors, settings and paths, status texts
// and the forwarders to the scene root. The player, table and match state
// is in GameWinAppState.cpp.
#include "framework/app/GameWinApp.h"

#include "engine/core/LumoraWnd.h"
#include "framework/app/AppUtil.h"
#include "framework/app/GameFrame.h"
#include "framework/app/HallStart.h"
#include "framework/app/KeshIni.h"
#include "net/CommMessages.h"
#include "net/GameConnection.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Only GetCommThread reads this pointer. The status texts post by id and never touch the object,
// so they don't depend on its lifetime.
std::atomic<CWinThread*> g_pCommThread{nullptr};
// Its id, kept apart: the thread deletes its own object when it ends, and a
// post to an ended thread's id simply fails.
std::atomic<DWORD> g_dwCommThreadId{0};

// The empty check comes first, so an unset ini value is refused without touching the disk. stat
// follows links, so a link to a file passes, while a folder or device fails the S_ISREG test.
bool IsRegularFile(const std::string& strPath) {
  struct stat info {};
  return !strPath.empty() && stat(platform::NativePath(strPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The server's fixed fields may be filled to the last byte with no terminating zero. strnlen stops
// at nSize, so a full 32-byte field gives 32 characters and a shorter text ends at its zero.
std::string FixedText(const char* pField, size_t nSize) { return std::string(pField, strnlen(pField, nSize)); }

// A missing file, section or key gives an empty string, which callers take as "not set". Values
// are cut at 1023 characters by the buffer.
std::string ReadTrimmed(const char* pszSection, const char* pszKey, const std::string& strFile) {
  char szValue[1024] = {};
  GetPrivateProfileString(pszSection, pszKey, "", szValue, sizeof szValue, strFile.c_str());
  return TrimSpaces(szValue);
}

}  // namespace

// A null name becomes an empty one, because a std::string can't be built from a null pointer.
CGameWinApp::CGameWinApp(const char* pszAppName, int32_t nDefaultPort, int32_t nVersionMajor,
                         int32_t nVersionMinor)
    : m_hall(nDefaultPort),
      m_strAppName(pszAppName == nullptr ? "" : pszAppName),
      m_nVersionMajor(nVersionMajor),
      m_nVersionMinor(nVersionMinor) {
  // This must stay in the body: the ini path is built from m_strAppName, which is set only once
  // the initializers have run.
  ReadSettings();
}

// Gives null when the running application object is of another class or there is none.
CGameWinApp* CGameWinApp::Get() { return dynamic_cast<CGameWinApp*>(AfxGetApp()); }

// The skin path and colors are reset before they are read, so a repeated call leaves nothing from
// an earlier skin.
void CGameWinApp::ReadSettings() {
  const std::string strGameIni = GetGameIniPath();
  m_bMatch = static_cast<int>(GetPrivateProfileInt("Test", "IsMatch", 0, strGameIni.c_str())) != 0;

  // The skin ini must be a file: a folder in its place is refused.
  m_strSkinIni.clear();
  char szPath[MAX_PATH] = {};
  GetPrivateProfileString("SKIN", "Path", "", szPath, sizeof szPath, strGameIni.c_str());
  // The path from the game's ini wins if it names a file; otherwise skins\skin.ini beside the
  // program is tried. If neither exists, the name stays empty and the colors keep their defaults.
  if (IsRegularFile(szPath)) {
    m_strSkinIni = szPath;
  } else if (const std::string strDefault = GetExeDir() + "skins\\skin.ini"; IsRegularFile(strDefault)) {
    m_strSkinIni = strDefault;
  }

  // The reset comes before the early return, so running without a skin still gives the default
  // colors. The loop below also passes each default to ParseRGB along with the text read.
  m_colors = SKIN_COLORS{};
  if (m_strSkinIni.empty()) return;
  // Each row ties an ini key to the member it fills, so a new skin color needs only its member and
  // a row here.
  const struct {
    const char* pszKey;
    COLORREF* pColor;
  } keys[] = {
      {"AdvHeader", &m_colors.crAdvHeader},
      {"AdvText", &m_colors.crAdvText},
      {"AdvBk", &m_colors.crAdvBk},
      {"AdvGrid", &m_colors.crAdvGrid},
      {"PlayerViewHeader", &m_colors.crPlayerViewHeader},
      {"PlayerViewText", &m_colors.crPlayerViewText},
      {"TitleText", &m_colors.crTitleText},
  };
  for (const auto& key : keys) {
    char szValue[258] = {};
    GetPrivateProfileString("CommColors", key.pszKey, "", szValue, sizeof szValue, m_strSkinIni.c_str());
    *key.pColor = ParseRGB(szValue, *key.pColor);
  }
}

// --- Scene ---

CGameFrame* CGameWinApp::CreateGameFrame() { return new CGameFrame; }

// Null until the main window exists, and also when that window or its root object is of another
// class. Everything here that reaches the scene goes through this call and must handle null.
CGameFrame* CGameWinApp::GetGameFrame() {
  auto* pWindow = dynamic_cast<CLumoraWnd*>(m_pMainWnd);
  return pWindow == nullptr ? nullptr : dynamic_cast<CGameFrame*>(pWindow->GetRootObject());
}

CRectObject* CGameWinApp::GetMainGame() {
  CGameFrame* pFrame = GetGameFrame();
  return pFrame == nullptr ? nullptr : pFrame->GetMainGame();
}

CRectObject* CGameWinApp::GetSubSystem() {
  CGameFrame* pFrame = GetGameFrame();
  return pFrame == nullptr ? nullptr : pFrame->GetSubSystem();
}

// The event goes out by a direct call and lives on this stack, so the receiver must not keep its
// address. If the SubSystem or the named object is absent, the event is dropped silently.
void CGameWinApp::SendToSubSystemObject(const char* pszName, int32_t nCode, void* p) {
  CRectObject* pSubSystem = GetSubSystem();
  CEngineObject* pTarget = pSubSystem == nullptr ? nullptr : pSubSystem->FindObject(pszName);
  if (pTarget == nullptr) return;
  ENGINE_EVENT event(0, nCode, p, 0);
  pTarget->OnEvent(&event);
}

void CGameWinApp::ShowAdvertBar() { SendToSubSystemObject("AdvertBar", EV_ADVERT_BAR, nullptr); }
void CGameWinApp::RefreshUserList() { SendToSubSystemObject("UserListBar", EV_USER_LIST_REFRESH, nullptr); }
void CGameWinApp::ResetUserList() { SendToSubSystemObject("UserListBar", EV_USER_LIST_RESET, nullptr); }

void CGameWinApp::AddChatNotice(const char* pszMarkup) {
  CRectObject* pSubSystem = GetSubSystem();
  if (pSubSystem == nullptr || pszMarkup == nullptr) return;
  // The cast only fits the text into the event's untyped pointer; receivers must not write through
  // it.
  ENGINE_EVENT event(0, EV_CHAT_NOTICE, const_cast<char*>(pszMarkup), 0);
  pSubSystem->OnEvent(&event);
}

// Only the unset chair, -1, becomes 0; a chair already assigned, such as 2, stays.
void CGameWinApp::FixMatchChair() {
  if (m_hall.GetMyChairNo() == -1) m_hall.SetMyChairNo(0);
}

void CGameWinApp::OnEnterReplyA(const void*, size_t) {
  FixMatchChair();
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RelayEnterReplyA();
}

// The chair and the playing state are set before the frame is told, so its handlers already see
// them. Both are set even when there is no frame. Reply A differs in not setting the playing
// state.
void CGameWinApp::OnEnterReplyB(const void*, size_t) {
  FixMatchChair();
  SetPlaying();
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RelayEnterReplyB();
}

void CGameWinApp::OnEnterReplyC(const void*, size_t) {
  FixMatchChair();
  SetPlaying();
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->RelayEnterReplyC();
}

// Each use defines one hook that passes the record and its length unchanged to the matching frame
// method. Without a frame the reply is dropped.
#define KV_MATCH_RELAY(Hook, Show)                                 \
  void CGameWinApp::Hook(const void* pData, size_t cbData) {       \
    if (CGameFrame* pFrame = GetGameFrame()) pFrame->Show(pData, cbData); \
  }
KV_MATCH_RELAY(OnMatchNoSignUp, ShowMatchNoSignUp)
KV_MATCH_RELAY(OnMatchWashout, ShowMatchWashout)
KV_MATCH_RELAY(OnMatchEnd, ShowMatchEnd)
KV_MATCH_RELAY(OnMatchLate, ShowMatchLate)
KV_MATCH_RELAY(OnMatchStarted, ShowMatchStarted)
KV_MATCH_RELAY(OnMatchSystemCancel, ShowMatchSystemCancel)
KV_MATCH_RELAY(OnMatchSelfCancel, ShowMatchSelfCancel)
KV_MATCH_RELAY(OnMatchWaitSignUpCheck, ShowMatchWaitSignUpCheck)
KV_MATCH_RELAY(OnMatchSystemRejected, ShowMatchSystemRejected)
#undef KV_MATCH_RELAY

int CGameWinApp::ShowMessageBox(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel,
                                int nSeconds, int nFlags, const char* pszFace) {
  CGameFrame* pFrame = GetGameFrame();
  // With no frame no box appears, and the result is 0.
  return pFrame == nullptr ? 0 : pFrame->ShowMessageBox(pszText, pOk, pCancel, nSeconds, nFlags, pszFace);
}

void CGameWinApp::ShowQuitMessageBox(const char* pszText, int nSeconds, int nFlags, const char* pszFace) {
  if (CGameFrame* pFrame = GetGameFrame()) pFrame->ShowQuitMessageBox(pszText, nSeconds, nFlags, pszFace);
}

void CGameWinApp::ShowMessageBoxEx(const char* pszText, const char* pszLink, int nLinkValue, int nSeconds,
                                   int nFlags, const char* pszFace, const char* pszButton1,
                                   const char* pszButton2) {
  if (CGameFrame* pFrame = GetGameFrame()) {
    pFrame->ShowMessageBoxEx(pszText, pszLink, nLinkValue, nSeconds, nFlags, pszFace, pszButton1, pszButton2);
  }
}

// --- Status texts ---

void CGameWinApp::SetCommThread(CWinThread* pThread) {
  // The id is read from the object, so the thread must have been created before it is registered.
  // Passing null clears both values, after which status texts are skipped.
  g_dwCommThreadId.store(pThread == nullptr ? 0 : pThread->m_nThreadID);
  g_pCommThread.store(pThread);
}

CWinThread* CGameWinApp::GetCommThread() { return g_pCommThread.load(); }

void CGameWinApp::ShowStatusText(const char* pszText, BOOL bShow) {
  const DWORD dwThreadId = g_dwCommThreadId.load();
  // Leaving before MakeWaitBoxText means no text is made that no thread would take over. Once
  // posted, the text travels with FreeWaitBoxText as its release function, so it must not be freed
  // here.
  if (dwThreadId == 0) return;
  const WPARAM wText = bShow ? MakeWaitBoxText(pszText) : 0;
  platform::PostOwnedThreadMessage(dwThreadId, WM_COMM_WAITBOX, wText, 0, &FreeWaitBoxText);
}

void CGameWinApp::ShowStatusTextFor(const char* pszText, int nSeconds) {
  const DWORD dwThreadId = g_dwCommThreadId.load();
  if (dwThreadId == 0) return;
  // The same message as in ShowStatusText, but with the number of seconds in the last parameter,
  // where that one sends 0.
  platform::PostOwnedThreadMessage(dwThreadId, WM_COMM_WAITBOX, MakeWaitBoxText(pszText), nSeconds,
                                   &FreeWaitBoxText);
}

// Blocks the calling thread for five seconds while the status thread shows the text. The close is
// posted rather than sent, so this returns without waiting for the window to shut.
void CGameWinApp::ShowTextAndClose(const char* pszText) {
  ShowStatusText(pszText, TRUE);
  WaitSeconds(5);
  ShowStatusText(nullptr, FALSE);
  if (m_pMainWnd != nullptr) ::PostMessage(m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

void CGameWinApp::WaitSeconds(int nSeconds) {
  struct timespec wait {};
  wait.tv_sec = nSeconds;
  // A signal can end nanosleep early; it then writes the remaining time back into wait, and the
  // loop sleeps on. If a 5-second wait is interrupted after 2, the next pass sleeps 3.
  while (nanosleep(&wait, &wait) != 0) {
  }
}

// --- Modes and rooms ---

void CGameWinApp::SetReplayMode(BOOL bReplay) {
  // Replay mode turns local mode on, but leaving replay mode doesn't turn it off again.
  m_bReplayMode = bReplay != 0;
  if (bReplay) m_bLocalMode = TRUE;
}

int32_t CGameWinApp::GetMatchValue() { return IsReplayMode() ? 0 : m_matchTable.nMatchValue; }

BOOL CGameWinApp::CanForceExit() {
  if (IsRandomSeatRoom()) return FALSE;
  CGameDataBase* pData = GetGameData();
  // One exit request still allows a forced exit; from the second on it is refused. Without game
  // data there is no count to go by, and the exit is allowed.
  return pData != nullptr && pData->m_nExitRequestCount > 1 ? FALSE : TRUE;
}

BOOL CGameWinApp::IsOption1000000Room() {
  return !IsLookOn() && IsSilverRoom() && (GetRoomOptions() & ROOM_OPTION_1000000) != 0 ? TRUE : FALSE;
}

BOOL CGameWinApp::RelaunchWithFields() { return ::RelaunchWithFields(m_hall); }
// The leading :: matters: without it the member would call itself without end instead of the free
// function.
BOOL CGameWinApp::RunGameHall() { return ::RunGameHall(); }
BOOL CGameWinApp::RelaunchWithArgs(const char* pszArgs) {
  return ::RelaunchWithArgs(m_hall, pszArgs == nullptr ? "" : pszArgs);
}

// --- Room and match texts ---

std::string CGameWinApp::GetRoomName() const {
  return FixedText(m_hall.Room().szRoomName, sizeof m_hall.Room().szRoomName);
}
std::string CGameWinApp::GetNoticeHost() const {
  return FixedText(m_hall.Room().szNoticeHost, sizeof m_hall.Room().szNoticeHost);
}
std::string CGameWinApp::GetRoomText212() const {
  return FixedText(m_hall.Room().szSeatLabel, sizeof m_hall.Room().szSeatLabel);
}
std::string CGameWinApp::GetMatchName() const { return m_hall.GetMatchName(); }
// The address takes up the tail of the match block, so its greatest length is the block size less
// its offset.
std::string CGameWinApp::GetMatchAwardUrl() const {
  const char* pszUrl = reinterpret_cast<const char*>(m_hall.MatchBlock() + MATCH_BLOCK_AWARD_OFFSET);
  return FixedText(pszUrl, MATCH_BLOCK_SIZE - MATCH_BLOCK_AWARD_OFFSET);
}

// --- Paths ---

std::string CGameWinApp::GetExeDir() const { return platform::ModuleFolder(); }
// File names are appended directly here and in the paths below, so GetExeDir and GetHallDir must
// end in a separator.
std::string CGameWinApp::GetGameIniPath() const { return GetExeDir() + m_strAppName + ".ini"; }
std::string CGameWinApp::GetHallIniPath() const { return GetHallDir() + "GameHall.ini"; }

// Every call tries to create the folder and ignores the result. The path comes back even if
// creation failed, so callers must check their own file operations.
std::string CGameWinApp::GetTempDir() const {
  const std::string strDir = GetExeDir() + "temp\\";
  mkdir(platform::NativePath(strDir).c_str(), 0777);  // an existing folder is fine
  return strDir;
}

// User 12345 gets users\12345.dat under the hall's folder. Only the name is built; nothing is
// created or checked.
std::string CGameWinApp::GetUserDataFile() const {
  return GetHallDir() + "users\\" + std::to_string(GetMyUserId()) + ".dat";
}

std::string CGameWinApp::GetPortraitDir() { return GetHallDir() + "Share\\Image\\portrait\\"; }

std::string CGameWinApp::GetCharacterDir(int nCharacter) {
  return GetHallDir() + "Share\\Image\\Character\\" + std::to_string(nCharacter) + "\\";
}

std::string CGameWinApp::GetPayUrl() const { return ReadTrimmed("ADVERT", "Pay", GetGameIniPath()); }

// An address in the game's ini overrides the one built from the room's advert host. For game id 42
// the built path is /advert/window/42/jq.htm.
std::string CGameWinApp::GetAdvertUrl() const {
  std::string strUrl = ReadTrimmed("ADVERT", "WWW3", GetGameIniPath());
  if (!strUrl.empty()) return strUrl;
  return "http://" + FixedText(m_hall.Room().szAdvertHost, sizeof m_hall.Room().szAdvertHost) + "/advert/window/" +
         std::to_string(GetGameId()) + "/jq.htm";
}
