/*
 * Carries the client's traffic to the hall and opens web addresses on the desktop. Plain notices
 * are posted and return at once, while records with a payload go through SendMessageTimeout, which
 * holds the caller and its local buffers until the hall has answered or 5000 ms have passed.
 * Signing an address takes three steps: the host filter is asked, a token is registered and
 * posted, and the caller blocks until m_signs has the reply or gives up. The finished address then
 * goes to a detached thread that works on copies and does not touch the link object.
 */
#include "framework/app/HallLink.h"

#include "net/CommMessages.h"
#include "platform/Process.h"
#include "platform/Window.h"

#include <strings.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// The window can still close right after this test, so a caller that must know the outcome also
// looks at the result of its own post or send.
BOOL CHallLink::IsHallAlive() const { return m_data.GetHallWindow() != 0 && IsWindow(m_data.GetHallWindow()); }

void CHallLink::NotifyMainWindowReady(HWND hMainWnd, DWORD dwCommThreadId) {
  PostThreadMessage(dwCommThreadId, WM_COMM_SET_TARGET, hMainWnd, 0);
  if (m_bLocal || !IsHallAlive()) return;
  if (m_bMatch) {
    PostMessage(m_data.GetHallWindow(), WM_HALL_MATCH_READY, hMainWnd, m_data.GetMyUserId());
  } else {
    PostMessage(m_data.GetHallWindow(), WM_HALL_GAME_READY, hMainWnd, m_data.GetTableNo());
  }
}

BOOL CHallLink::SendLeaveRecord(HWND hMainWnd, const HALL_LEAVE_STATE& state) {
  if (state.bRelaunch || m_bLocal || !IsHallAlive()) return FALSE;
  // The braces zero the reserved bytes too, so no stale stack contents travel in this unenciphered
  // record.
  HALL_LEAVE_RECORD record{};
  record.hMainWnd = static_cast<int32_t>(hMainWnd);
  record.nUserID = m_data.GetMyUserId();
  record.nTableNO = m_data.GetTableNo();
  record.nChairNO = m_data.GetMyChairNo();
  record.nRequiredMajor = state.nRequiredMajor;
  record.nIsLookOn = m_data.IsLookOn();
  record.nDropped = state.bDropped ? 1 : 0;
  record.nGameID = m_data.GetGameId();
  record.nRequiredMinor = state.nRequiredMinor;
  COPYDATASTRUCT cds{state.bDropped ? HALL_KIND_LEAVE_DROPPED : HALL_KIND_LEAVE, sizeof record, &record};
  // Sent rather than posted because cds points to record on this stack frame; a posted message
  // would be read after the function had returned.
  uintptr_t dwResult = 0;
  return SendMessageTimeout(m_data.GetHallWindow(), WM_COPYDATA, hMainWnd, reinterpret_cast<LPARAM>(&cds),
                            SMTO_NORMAL, HALL_SEND_TIMEOUT_MS, &dwResult) != 0
             ? TRUE
             : FALSE;
}

BOOL CHallLink::OpenUrlInHall(HWND hMainWnd, const char* pszText, int32_t nValue) {
  if (!IsHallAlive()) return FALSE;
  HALL_URL_RECORD record{};
  record.hMainWnd = static_cast<int32_t>(hMainWnd);
  record.nUserID = m_data.GetMyUserId();
  record.nGameID = m_data.GetGameId();
  record.nHallField2 = m_data.GetHallField2();
  record.nValue = nValue;
  // At most 255 bytes go into the zeroed field, so a longer text is cut and the last byte stays
  // the terminator.
  if (pszText != nullptr) std::memcpy(record.szText, pszText, strnlen(pszText, sizeof record.szText - 1));
  // The enciphered form is longer than the record, 544 bytes for 532, so the cipher names the
  // buffer size.
  std::vector<BYTE> sealed(CHallCipher::EncipheredSize(sizeof record));
  if (!m_cipher.EncryptHallData(sizeof record, &record, sealed.data())) return FALSE;
  COPYDATASTRUCT cds{HALL_KIND_URL, static_cast<DWORD>(sealed.size()), sealed.data()};
  uintptr_t dwResult = 0;
  SendMessageTimeout(m_data.GetHallWindow(), WM_COPYDATA, hMainWnd, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                     HALL_SEND_TIMEOUT_MS, &dwResult);
  return TRUE;
}

std::string CHallLink::RequestHallSign(HWND hWaitBox) {
  if (!IsHallAlive()) return {};
  // The token is registered before the post, since the reply can reach OnReply on another thread
  // before Wait begins, and an unknown token would be refused there. A failed post returns at once
  // instead of sitting out the timeout.
  const DWORD dwToken = m_signs.Begin(m_data.GetMyUserId());
  if (!PostMessage(m_data.GetHallWindow(), WM_HALL_NOTIFY_910C, hWaitBox, static_cast<LPARAM>(dwToken))) return {};
  return m_signs.Wait(dwToken, m_nSignTimeoutMs);
}

std::string CHallLink::BuildSignedUrl(const std::string& strAddress, bool bSign, HWND hWaitBox) {
  if (!bSign || m_pfnHostFilter == nullptr || !m_pfnHostFilter(UrlHost(strAddress))) return strAddress;
  const std::string sign = RequestHallSign(hWaitBox);
  // 300 bytes are enough: uid= with a number of up to 11 characters, &sign= and a sign of at most
  // 255 come to 276 plus the terminator.
  char szQuery[300];
  std::snprintf(szQuery, sizeof szQuery, "uid=%d&sign=%s", m_data.GetMyUserId(), sign.c_str());
  // An address ending in a?b=1 goes on with &uid=, one without a question mark with ?uid=.
  return strAddress + (strAddress.find('?') == std::string::npos ? "?" : "&") + szQuery;
}

BOOL CHallLink::OpenUrl(const std::string& strAddress, bool bSign, HWND hMainWnd, HWND hWaitBox) {
  if (!IsWebAddress(strAddress)) return FALSE;
  auto pDone = std::make_unique<BROWSER_DONE>();
  pDone->hWnd = hMainWnd;
  // Signed before the thread starts, because the wait for the hall belongs to the calling thread.
  const std::string address = BuildSignedUrl(strAddress, bSign, hWaitBox);
  std::snprintf(pDone->szAddress, sizeof pDone->szAddress, "%s", address.c_str());
  // The lambda owns copies of the address and handle and the record itself, so the thread may
  // outlive this object. It is mutable because moving pDone out changes the capture.
  std::thread([address, hMainWnd, pDone = std::move(pDone)]() mutable {
    OpenWebAddress(address);
    platform::PostRecord(hMainWnd, WM_BROWSER_DONE, 0, std::move(pDone));
  }).detach();
  return TRUE;
}

BOOL CHallLink::PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
  const HWND hHall = FindWindow(HALL_FRAME_CLASS, nullptr);
  return hHall != 0 ? PostMessage(hHall, nMsg, wParam, lParam) : FALSE;
}

std::string UrlHost(const std::string& strAddress) {
  const size_t nScheme = strAddress.find("://");
  if (nScheme == std::string::npos) return {};
  std::string authority = strAddress.substr(nScheme + 3);
  // The path goes first, so an @ in it is not taken for the end of a user name; the user part goes
  // before the port, as it may hold a colon. From u:p@h:80/x this leaves u:p@h:80, then h:80, then
  // h.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t nAt = authority.rfind('@');
  if (nAt != std::string::npos) authority.erase(0, nAt + 1);
  const size_t nColon = authority.find(':');
  return nColon == std::string::npos ? authority : authority.substr(0, nColon);
}

bool IsWebAddress(const std::string& strAddress) {
  return strncasecmp(strAddress.c_str(), "http://", 7) == 0 || strncasecmp(strAddress.c_str(), "https://", 8) == 0;
}

BOOL OpenWebAddress(const std::string& strAddress) {
  if (!IsWebAddress(strAddress)) return FALSE;
  const pid_t pid = platform::SpawnProcess("xdg-open", {strAddress}, true);
  if (pid < 0) return FALSE;
  int nStatus = 0;
  // A signal can interrupt the wait; trying again makes sure the child is collected and its status
  // read.
  while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? TRUE : FALSE;
}
