// The link commands of the client's pages: an address of our own schemes
// that a page navigates to is carried out instead of loaded. "kvlold:" and
// "kvlnew:" reopen the page as a signed web address, in the same view or
// outside the client; "kvlapp://<word>/" passes a command to the hall.
#pragma once

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CFixHtmlView;

inline constexpr UINT WM_URL_COMMAND = 0x85B9;
inline constexpr UINT WM_HALL_CHANGE_CLOTHING = 0x86EF;
inline constexpr UINT WM_HALL_BECOME_MEMBER = 0x86F0;

// What the commands need of the application.
class CUrlCommandHost {
 public:
  virtual ~CUrlCommandHost() = default;
  virtual BOOL IsLocalMode() = 0;
  virtual int32_t GetMyUserId() = 0;
  virtual BOOL PostToHallFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
  virtual std::string BuildSignedUrl(const std::string& strAddress, bool bSign) = 0;
  // Opens the address outside the client.
  virtual BOOL OpenUrl(const std::string& strAddress, bool bSign) = 0;
};

// The running application's.
CUrlCommandHost& AppUrlCommandHost();

class CWebUrlCmd {
 public:
  CWebUrlCmd(CFixHtmlView* pView, const char* pszAddress, CUrlCommandHost& host)
      : m_strAddress(pszAddress == nullptr ? "" : pszAddress), m_pView(pView), m_host(host) {}
  virtual ~CWebUrlCmd() = default;
  CWebUrlCmd(const CWebUrlCmd&) = delete;
  CWebUrlCmd& operator=(const CWebUrlCmd&) = delete;

  virtual BOOL IsOldScheme() const;
  virtual BOOL IsNewScheme() const;
  virtual BOOL IsBlank() const;
  virtual BOOL IsHttp() const;
  virtual BOOL IsAppScheme() const;
  // TRUE when the address is a command: the navigation is then cancelled.
  // An old- or new-scheme command goes to the view's window with
  // WM_URL_COMMAND and belongs to that message from then on (a failed post
  // frees it); the caller deletes any other.
  static BOOL Dispatch(std::unique_ptr<CWebUrlCmd> pCmd);
  // Runs a posted command; always TRUE.
  virtual BOOL Execute();
  virtual std::string ToHttpUrl() const;

  BOOL IsChangeClothing() const;
  BOOL IsBecomeMember() const;
  BOOL IsMemberClose() const;
  static std::string AppendQuery(const std::string& strAddress, const std::string& strQuery);

  const std::string& GetAddress() const { return m_strAddress; }

 private:
  std::string m_strAddress;
  CFixHtmlView* m_pView;  // not owned
  CUrlCommandHost& m_host;
};
