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

#include <cstdint>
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

// The proxy kinds of the [PROXY] "Sock" key.
inline constexpr int PROXY_TYPE_SOCKS4 = 1;
inline constexpr int PROXY_TYPE_SOCKS4A = 2;
inline constexpr int PROXY_TYPE_SOCKS5 = 3;
inline constexpr int PROXY_TYPE_HTTP = 4;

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
  // Connects directly or through the proxy. Refuses (0, logged) while no
  // cipher key is set. *pbProxyFailed := 1 only when the proxy failed.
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

  // Sends the delay statistics (request 201020) and clears them.
  virtual BOOL ReportNetSpeed();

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
};

// Copies at most nMaxBytes bytes of GBK text into the field (which holds at
// least nMaxBytes + 1), never splitting a double-byte character, and ends it
// with a NUL.
void CopyGbkText(char* pField, size_t nMaxBytes, const char* pszText);
