// The client's one connection to the game server: a socket-library
// connection with the proxy settings, the shared cipher key, the thread that
// receives pushes, and ProcessRequest, the synchronous call through which
// every request travels, with its time-outs, its response texts and the
// request-delay statistics reported once a minute.
//
// All operations run on the UI thread. The cipher key and the proxy
// password are settings; they are never logged or shown.
#pragma once

#include "net/BrxSocket.h"
#include "net/GameConnectionHost.h"
#include "net/GameRequestRecords.h"
#include "net/ProxyConnectSocket.h"

#include <cstdint>
#include <memory>
#include <string>

// Result codes with a fixed meaning in ProcessRequest.
inline constexpr int32_t RC_SUCCESS = 10;
inline constexpr int32_t RC_TEXT_REPLY = 60031;
inline constexpr int32_t RC_TIMEOUT = 1030;
inline constexpr int32_t RC_DISCONNECTED = 1031;

inline constexpr int32_t GR_CHECK_VERSION = 201001;
inline constexpr int32_t GR_NET_REPORT = 201020;
inline constexpr int32_t GR_ENTER_GAME = 200110;
inline constexpr int32_t GR_ENTER_MATCH = 201220;
inline constexpr int32_t GR_QUERY_PLAYING = 201130;
inline constexpr int32_t GR_CLAIM_RELIEF = 214000;
inline constexpr int32_t GR_CLAIM_RELIEF_CHECKED = 214001;
inline constexpr int32_t GR_QUERY_RELIEF_CONFIG = 214010;

inline constexpr size_t GAME_CIPHER_KEY_SIZE = 16;

class CGameConnection : public CBrxSocket {
 public:
  CGameConnection();
  ~CGameConnection() override;

  // The application the wrappers read their data from (not owned; null
  // when there is none).
  void SetGameApp(IGameConnectionHost* pApp) { m_pApp = pApp; }
  virtual IGameConnectionHost* GetGameApp() { return m_pApp; }

  // The shared 16-byte key from the settings; kept for the connection's life.
  void SetCipherKey(const BYTE* pKey);
  // Installs the key as the codec's AES key. FALSE when no key is set.
  virtual BOOL EnableCipher();
  virtual void Disconnect();
  // Connects directly or through the proxy ([PROXY] "Sock" holds a
  // PROXY_TYPE; an empty user offers no credentials). Refuses (0, logged)
  // while no cipher key is set. *pbProxyFailed := 1 only when the proxy
  // failed.
  virtual BOOL Connect(const char* pszName, const char* pszHost, int nPort, BOOL* pbProxyFailed);
  virtual std::string GetProxyHost() { return m_szProxyHost; }
  virtual void SetNotifyThreadId(DWORD dwThreadId) { m_dwNotifyThreadId = dwThreadId; }
  virtual void ReadProxySettings(const char* pszIniPath);

  // The one request call. *pnSize is the request's size in and the reply's
  // size out; *ppReply is the reply (the caller frees it with delete[]).
  // 0 on failure with the error text and code set; 1 when a response came
  // (or, without waiting, when the request went out).
  virtual BOOL ProcessRequest(std::string& errorText, int32_t nRequestId, int32_t* pnSize, void* pData,
                              int32_t* pnCode, BYTE** ppReply, BOOL bWait);
  // Seconds a request waits for its response.
  virtual int GetRequestTimeout(int32_t nRequestId);
  // Replaces the text for the codes of the response-text table.
  virtual void GetResponseText(std::string& text, int32_t nCode);
  virtual void GetRequestErrorTextShort(std::string& text, int32_t nCode);
  virtual void GetRequestErrorText(std::string& text, int32_t nCode);

  // Requests of the catalogue. Those without an error text of the caller's
  // use one of their own; those without waiting answer whether they went out.
  virtual BOOL QueryGamePlaying();
  virtual BOOL QueryTableData();
  virtual BOOL CheckVersion(std::string& text, int32_t* pnRequiredMajor, int32_t* pnRequiredMinor);
  virtual BOOL EnterMatchGame(std::string& text);
  virtual BOOL EnterGame(std::string& text);
  virtual BOOL SendReady(std::string& text);
  virtual BOOL SendStart();
  virtual BOOL Request201161();
  virtual BOOL LeaveGameNoWait(int32_t nUserId, int32_t nChairNo);
  // 1 only when the server refuses with a reason (in the text).
  virtual BOOL LeaveGame(std::string& text, int32_t nUserId, int32_t nChairNo);
  virtual BOOL SendChat201210(const char* pszText);
  virtual BOOL SendChat(const char* pszText);
  virtual BOOL CallPlayer(int32_t nUserId);
  virtual BOOL Request201180(int32_t nValue);
  // Sends the delay statistics (request 201020) and clears them.
  virtual BOOL ReportNetSpeed();
  virtual BOOL NotifyEnterDone();
  virtual BOOL ReportNotifyFault(int32_t nPushId, const BYTE* pPushData, int32_t nPushLength);
  virtual BOOL Request201230(int32_t nUserId);
  virtual BOOL SignUpMatch();
  virtual BOOL GiveUpMatch();
  virtual BOOL SendExitRequest(const char* pszText);
  virtual BOOL SendExitReply(int32_t nUserId, BOOL bAgree);
  virtual BOOL SetCardViewPermit(int32_t nUserId, BOOL bAllow);
  virtual BOOL Request214102();
  virtual BOOL FillMyWireUser(BYTE* pWire);
  virtual BOOL FillEnterGameData(ENTER_GAME_DATA* pData);
  virtual BOOL FillEnterMatchData(ENTER_MATCH_DATA* pData);
  virtual void CopyEnterTableData(const BYTE* pReply, int32_t nSize);
  virtual void CopyEnterReply(const BYTE* pReply, int32_t nSize);
  virtual void CopyEnterExtraData(const BYTE* pReply, int32_t nSize);
  virtual BOOL ChangeTable(std::string& text);
  virtual BOOL ChangeRandomTable(std::string& text);

  // Requests that move or query silver. Each answers 1 on success, else 0
  // with a text for the player; a request refused by its preconditions
  // sends nothing and leaves the text untouched.
  virtual BOOL ClaimSilverAward(std::string& text, int32_t nAmount);
  virtual BOOL QuerySafeBox(std::string& text, BYTE* pState);  // SAFEBOX_STATE_SIZE bytes
  virtual BOOL TakeSilverFromBox(std::string& text, int32_t nAmount, int32_t nProtectCode);
  virtual BOOL SaveSilverToBox(std::string& text, int32_t* pnAmount, int32_t* pnCode);
  virtual BOOL QueryProtectPwdState(std::string& text, BYTE* pState, int32_t* pnCode);  // PROTECT_PWD_STATE_SIZE
  virtual BOOL QueryReliefConfig(std::string& text, int32_t nValue, BYTE* pConfig);     // RELIEF_CONFIG_SIZE
  virtual BOOL ClaimRelief(std::string& text, int32_t nValue, int32_t nTarget, int32_t* pnResult);
  virtual BOOL ClaimReliefChecked(std::string& text, int32_t nValue, int32_t nTarget, int32_t* pnResult);

  int GetServerPort() const { return m_nServerPort; }
  const char* GetServerName() const { return m_szServerName; }
  const char* GetServerHost() const { return m_szServerHost; }
  BOOL UsesProxy() const { return m_bUseProxy; }
  int GetProxyPort() const { return m_nProxyPort; }
  int GetProxyType() const { return m_nProxyType; }
  const char* GetProxyUser() const { return m_szProxyUser; }
  DWORD GetDelayTotal() const { return m_dwDelayTotal; }
  DWORD GetDelayCount() const { return m_nDelayCount; }
  DWORD GetDelayMax() const { return m_dwDelayMax; }

 protected:
  // The wait in milliseconds; GetRequestTimeout's seconds unless a derived
  // class (a test) needs finer steps.
  virtual DWORD GetRequestTimeoutMs(int32_t nRequestId) { return static_cast<DWORD>(GetRequestTimeout(nRequestId)) * 1000; }

 private:
  struct REPLY {
    BOOL bOk = FALSE;
    int32_t nCode = 0;
    int32_t nSize = 0;
    std::unique_ptr<BYTE[]> pData;
  };
  // ProcessRequest on a record; the reply is freed with the result.
  REPLY Send(std::string& text, int32_t nRequestId, void* pRecord, int32_t nSize, BOOL bWait);
  BOOL SendNoWait(int32_t nRequestId, void* pRecord, int32_t nSize);
  REQUEST_HEADER MakeHeader();
  BOOL SendHeaderOnly(int32_t nRequestId);
  BOOL SendReadyCode(std::string& text, int32_t nRequestId);
  // 200040 and 200043: the first nStateSize bytes of the reply.
  BOOL QuerySafeBoxState(std::string& text, int32_t nRequestId, BYTE* pState, size_t nStateSize, int32_t* pnCode);
  REPLY SendSilverMove(std::string& text, int32_t nRequestId, int32_t nAmount, int32_t nProtectCode,
                       int32_t nDirection);
  BOOL SendClaimRelief(std::string& text, int32_t nRequestId, int32_t nValue, int32_t nTarget, int32_t* pnResult);

  int m_nServerPort = 0;
  char m_szServerName[32] = {};
  char m_szServerHost[32] = {};
  BOOL m_bUseProxy = 0;
  int m_nProxyPort = 0;
  int m_nProxyType = 0;
  char m_szProxyHost[32] = {};
  char m_szProxyUser[32] = {};
  char m_szProxyPassword[32] = {};
  DWORD m_dwNotifyThreadId = 0;
  DWORD m_dwDelayTotal = 0;
  DWORD m_nDelayCount = 0;
  DWORD m_dwDelayMax = 0;
  BYTE m_key[GAME_CIPHER_KEY_SIZE] = {};
  bool m_bHasKey = false;
  IGameConnectionHost* m_pApp = nullptr;
  CProxyConnectSocket m_proxySocket;
};

// The reply's nth int; bytes a short reply lacks read as 0.
int32_t ReadReplyInt(const BYTE* pReply, int32_t nSize, int nIndex);

// Copies the reply's first nSize bytes (fewer when the reply is shorter)
// into the state and zeroes the rest.
void CopyReplyPrefix(BYTE* pState, size_t nSize, const BYTE* pReply, int32_t nReplySize);

// printf into a string (texts of a few hundred bytes).
std::string FormatText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Copies at most nMaxBytes bytes of GBK text into the field (which holds at
// least nMaxBytes + 1), never splitting a double-byte character, and ends it
// with a NUL.
void CopyGbkText(char* pField, size_t nMaxBytes, const char* pszText);
