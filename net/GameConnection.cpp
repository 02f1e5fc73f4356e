/*
 * Runs a game server session on top of CBrxSocket: it connects directly or through a proxy, sends
 * requests and turns result codes into Chinese text for the user. SetCipherKey must come before
 * Connect, which refuses to start without a key; the socket is built with no key, and EnableCipher
 * is what hands the stored one to the codec. ProcessRequest sends one request, waits if asked, and
 * records how long answered requests took; ReportNetSpeed sends those figures and starts them
 * afresh.
 */
#include "net/GameConnection.h"

#include "net/BrxAesStage.h"
#include "net/BrxFragment.h"
#include "net/BrxLog.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxChunk = 4000;
constexpr DWORD kGreetingWaitMs = 10000;
constexpr int kDirectConnectTimeout = 10;
constexpr int kProxyConnectTimeout = 10;
constexpr DWORD kMaxReportedDelayMs = 60000;

struct CODE_TEXT {
  int32_t nCode;
  const char* pszText;
};

// Answers null for an unknown code, which leaves the fallback to the caller. Codes are distinct
// within each table, so the order of the entries does not matter.
const char* FindText(const CODE_TEXT* pTable, size_t nCount, int32_t nCode) {
  for (size_t i = 0; i < nCount; ++i) {
    if (pTable[i].nCode == nCode) return pTable[i].pszText;
  }
  return nullptr;
}

const CODE_TEXT kResponseTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {10000, "不支持的请求。"},
    {210008, "用户认证失败。"},
    {210010, "游戏还没有准备好,请稍候再旁观。"},
    {210020, "没有空余的旁观位置。"},
    {210060, "进入游戏失败，请重新开始。"},
    {210070, "进入游戏失败，请重新开始。"},
    {210078, "进入游戏失败，请重新开始。"},
    {210535, "进入游戏失败，请重新开始。"},
};

// Codes whose text is the same in the short and the long table.
const CODE_TEXT kErrorTextsBoth[] = {
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

// GetRequestErrorTextShort does not look here: 60021 has its own text in the long form and gets
// the general failure text in the short one.
const CODE_TEXT kErrorTextsLongOnly[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {1011, "无效的参数。"},
    {1020, "密码错误。"},
    {10000, "不支持的请求。"},
    {60021, "密码太简单，容易被盗号，请换一个密码。"},
    {60023, "与服务器连接已经断开。"},
    {60035, "没有许可！"},
    {60043, "用户名位数不正确。"},
    {60060, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {60061, "真实姓名无效，请准确输入您本人的真实姓名。"},
};

void CopyName(char (&field)[32], const char* pszText) {
  // Clearing first and copying at most 31 bytes keeps the field terminated; a null text leaves it
  // empty.
  std::memset(field, 0, sizeof field);
  if (pszText != nullptr) std::strncpy(field, pszText, sizeof field - 1);
}

// Shows the application's busy indication for the life of the scope.
class CWaitCursor {
 public:
  explicit CWaitCursor(IGameConnectionHost* pApp) : m_pApp(pApp) {
    if (m_pApp != nullptr) m_pApp->BeginWaitCursor();
  }
  ~CWaitCursor() {
    if (m_pApp != nullptr) m_pApp->EndWaitCursor();
  }
  // A copy would end the indication twice for one beginning.
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  IGameConnectionHost* m_pApp;
};

}  // namespace

// Cuts only between characters, and pField must hold nMaxBytes + 1 bytes for the terminator. With
// a limit of 5, three two-byte characters are cut to two, 4 bytes, rather than leaving half a
// character at the end.
void CopyGbkText(char* pField, size_t nMaxBytes, const char* pszText) {
  size_t n = 0;
  if (pszText != nullptr) {
    while (pszText[n] != '\0') {
      // A lead byte right before the terminator counts as one byte, so the scan cannot step over
      // the end of the text.
      const size_t nChar =
          platform::IsGbkLeadByte(static_cast<unsigned char>(pszText[n])) && pszText[n + 1] != '\0' ? 2 : 1;
      if (n + nChar > nMaxBytes) break;
      n += nChar;
    }
    std::memcpy(pField, pszText, n);
  }
  pField[n] = '\0';
}

CGameConnection::CGameConnection() : CBrxSocket(nullptr, 0, 0, 0, TRUE, kMaxChunk) {}

CGameConnection::~CGameConnection() = default;

// Only stores a copy of the key, or clears it for null; the codec does not see the change until
// EnableCipher is called.
void CGameConnection::SetCipherKey(const BYTE* pKey) {
  m_bHasKey = pKey != nullptr;
  if (m_bHasKey) {
    std::memcpy(m_key, pKey, sizeof m_key);
  } else {
    std::memset(m_key, 0, sizeof m_key);
  }
}

BOOL CGameConnection::EnableCipher() {
  if (!m_bHasKey) return FALSE;
  return SetCodec(m_key, 128, BRX_CODEC_AES, 0);
}

void CGameConnection::Disconnect() { Close(); }

BOOL CGameConnection::Connect(const char* pszName, const char* pszHost, int nPort, BOOL* pbProxyFailed) {
  CWaitCursor waitCursor(GetGameApp());
  // The old connection ends first, so even a call that fails for lack of a key leaves the object
  // disconnected.
  Close();
  if (!m_bHasKey) {
    BrxLog("game connection: no server key is set; not connecting");
    return FALSE;
  }
  BOOL bOk = FALSE;
  if (m_bUseProxy) {
    const char* pszUser = m_szProxyUser[0] != '\0' ? m_szProxyUser : nullptr;
    if (!m_proxySocket.ConnectWithTimeout(pszHost, nPort, m_nProxyType, m_szProxyHost, m_nProxyPort, pszUser,
                                          m_szProxyPassword, kProxyConnectTimeout)) {
      BrxLog("game connection: proxy %s:%d failed (error %d)", m_szProxyHost, m_nProxyPort,
             static_cast<int>(m_proxySocket.GetLastProxyError()));
      // Written only on this path, so the caller has to set it to FALSE beforehand to tell a proxy
      // failure from others.
      if (pbProxyFailed != nullptr) *pbProxyFailed = TRUE;
      return FALSE;
    }
    // Detach hands the connected socket over; from here the base class owns it.
    bOk = OpenOnSocket(m_proxySocket.Detach(), 0, m_dwNotifyThreadId, FALSE, BRX_GAME_GREETING,
                       sizeof BRX_GAME_GREETING, kGreetingWaitMs);
  } else {
    bOk = Open(pszHost, nPort, kDirectConnectTimeout, 0, m_dwNotifyThreadId, FALSE, BRX_GAME_GREETING,
               sizeof BRX_GAME_GREETING, kGreetingWaitMs);
  }
  if (bOk) {
    m_nServerPort = nPort;
    CopyName(m_szServerName, pszName);
    CopyName(m_szServerHost, pszHost);
  }
  return bOk;
}

// Missing entries mean no proxy, port 1080 and SOCKS5. An empty user makes Connect pass null for
// the name.
void CGameConnection::ReadProxySettings(const char* pszIniPath) {
  m_bUseProxy = static_cast<BOOL>(GetPrivateProfileInt("PROXY", "Need", 0, pszIniPath));
  m_nProxyPort = static_cast<int>(GetPrivateProfileInt("PROXY", "Port", 1080, pszIniPath));
  m_nProxyType = static_cast<int>(GetPrivateProfileInt("PROXY", "Sock", PROXY_TYPE_SOCKS5, pszIniPath));
  GetPrivateProfileString("PROXY", "Host", "", m_szProxyHost, sizeof m_szProxyHost, pszIniPath);
  GetPrivateProfileString("PROXY", "User", "", m_szProxyUser, sizeof m_szProxyUser, pszIniPath);
  GetPrivateProfileString("PROXY", "pwd", "", m_szProxyPassword, sizeof m_szProxyPassword, pszIniPath);
}

// On entry *pnSize is the length of the request; on TRUE it is the length of the reply. The caller
// then owns *ppReply and frees it with delete[]. TRUE says only that the exchange worked: *pnCode
// may still hold a failure code from the server.
BOOL CGameConnection::ProcessRequest(std::string& errorText, int32_t nRequestId, int32_t* pnSize, void* pData,
                                     int32_t* pnCode, BYTE** ppReply, BOOL bWait) {
  CWaitCursor waitCursor(GetGameApp());
  *ppReply = nullptr;
  if (!IsConnected()) {
    *pnCode = RC_DISCONNECTED;
    errorText = "与服务器连接断开。";
    return FALSE;
  }
  BRX_ROUTE route{};
  route.hSocket = static_cast<uint32_t>(GetSocket());
  route.bNeedResponse = bWait ? 1 : 0;
  BRX_MESSAGE request{};
  request.header.nId = nRequestId;
  request.nDataLength = *pnSize;
  request.pData = static_cast<BYTE*>(pData);
  BRX_MESSAGE response{};

  const DWORD dwTimeoutMs = GetRequestTimeoutMs(nRequestId);
  const DWORD dwStart = GetTickCount();
  BOOL bTimedOut = FALSE;
  if (!SendAndWait(route, request, &response, &bTimedOut, dwTimeoutMs, 0, 0, TRUE)) {
    FreeMessageData(&response);
    // Of the two failures only the time-out writes *pnCode; after a failed send it keeps the
    // caller's value.
    if (bTimedOut) {
      *pnCode = RC_TIMEOUT;
      errorText = "请求处理超时。";
    } else {
      errorText = "请求发送失败。";
    }
    return FALSE;
  }
  if (bWait) {
    // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and an end
    // of 0x10 give 32 ms. Requests that failed or timed out never get here, so they do not count
    // in the delays.
    const DWORD dwElapsed = GetTickCount() - dwStart;
    ++m_nDelayCount;
    m_dwDelayTotal += dwElapsed;
    m_dwDelayMax = std::max(m_dwDelayMax, dwElapsed);
    *pnSize = response.nDataLength;
    *pnCode = response.header.nId;
    *ppReply = response.pData;
  } else {
    FreeMessageData(&response);
    *pnSize = 0;
    *pnCode = 0;
  }
  // The reply's bytes become the error text, the reply is freed here and the answer is FALSE,
  // although the exchange itself went through.
  if (*pnCode == RC_TEXT_REPLY) {
    // The text is read within the reply's length, terminated or not.
    const char* pszReply = reinterpret_cast<const char*>(*ppReply);
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge bound.
    const size_t nLength = pszReply == nullptr ? 0 : strnlen(pszReply, static_cast<size_t>(std::max(*pnSize, 0)));
    errorText.assign(pszReply == nullptr ? "" : pszReply, nLength);
    delete[] *ppReply;
    *ppReply = nullptr;
    *pnSize = 0;
    return FALSE;
  }
  GetResponseText(errorText, *pnCode);
  return TRUE;
}

int CGameConnection::GetRequestTimeout(int32_t nRequestId) {
  switch (nRequestId) {
    case GR_ENTER_GAME:
    case GR_ENTER_MATCH:
    case GR_CLAIM_RELIEF:
    case GR_CLAIM_RELIEF_CHECKED:
    case GR_QUERY_RELIEF_CONFIG:
      return 30;
    case GR_CHECK_VERSION:
      return 15;
    case GR_QUERY_PLAYING:
      return 5;
    // An id not listed above gets 10, so a slower request needs its own case.
    default:
      return 10;
  }
}

// An unlisted code leaves the text unchanged, so after ProcessRequest the caller's earlier text
// can still be there.
void CGameConnection::GetResponseText(std::string& text, int32_t nCode) {
  if (const char* pszText = FindText(kResponseTexts, std::size(kResponseTexts), nCode)) text = pszText;
}

void CGameConnection::GetRequestErrorTextShort(std::string& text, int32_t nCode) {
  // 60023 reads differently here: it asks the user to log in again, where the long form reports a
  // lost connection.
  if (nCode == 60023) {
    text = "请求失败，请您重新登录大厅进行身份验证。";
  } else if (const char* pszText = FindText(kErrorTextsBoth, std::size(kErrorTextsBoth), nCode)) {
    text = pszText;
  } else {
    text = "操作失败！";
  }
}

void CGameConnection::GetRequestErrorText(std::string& text, int32_t nCode) {
  // The two tables share no code, so the order of the searches does not matter. An unknown code
  // leaves the text alone, while the short form sets a general one.
  if (const char* pszText = FindText(kErrorTextsLongOnly, std::size(kErrorTextsLongOnly), nCode)) {
    text = pszText;
  } else if (const char* pszBoth = FindText(kErrorTextsBoth, std::size(kErrorTextsBoth), nCode)) {
    text = pszBoth;
  }
}

BOOL CGameConnection::ReportNetSpeed() {
  DWORD dwAverage = 0;
  DWORD dwMax = 0;
  if (m_nDelayCount > 0) {
    // Delays of 100, 200 and 400 ms give 700 / 3 = 233 and a maximum of 400. Without samples both
    // stay 0 and the division is skipped.
    dwAverage = std::min(m_dwDelayTotal / m_nDelayCount, kMaxReportedDelayMs);
    dwMax = std::min(m_dwDelayMax, kMaxReportedDelayMs);
  }
  // Cleared before the send, so the samples are gone even if the report does not go out, and the
  // next report covers only later requests.
  m_dwDelayTotal = 0;
  m_nDelayCount = 0;
  m_dwDelayMax = 0;

  NET_REPORT_DATA report{};
  IGameConnectionHost* pApp = GetGameApp();
  report.nUserID = pApp != nullptr ? pApp->GetMyUserId() : 0;
  report.dwAverageMs = dwAverage;
  report.dwMaxMs = dwMax;
  return SendNoWait(GR_NET_REPORT, &report, sizeof report);
}
