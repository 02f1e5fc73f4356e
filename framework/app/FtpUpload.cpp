#include "framework/app/FtpUpload.h"

#include "framework/app/AppUtil.h"
#include "platform/Message.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

// A connection that cannot be made in this time, or a transfer that moves
// less than a byte a second for a minute, is a failed upload rather than a
// worker that never ends.
constexpr long CONNECT_TIMEOUT_S = 30;
constexpr long LOW_SPEED_TIME_S = 60;

bool CopyText(char* pField, size_t nSize, const char* pszText) {
  const char* psz = pszText == nullptr ? "" : pszText;
  const size_t nLength = std::strlen(psz);
  if (nLength >= nSize) return false;
  std::memcpy(pField, psz, nLength + 1);
  return true;
}

// A text field up to its terminator or its end.
void FreeJob(WPARAM wParam, LPARAM) { delete reinterpret_cast<FTP_UPLOAD_JOB*>(wParam); }

void Report(std::unique_ptr<FTP_UPLOAD_JOB> pJob, BOOL bResult) {
  pJob->bDone = 1;
  if (pJob->hWnd == 0) return;
  const HWND hWnd = pJob->hWnd;
  const UINT nMessage = pJob->nMessage;
  platform::PostOwnedMessage(hWnd, nMessage, reinterpret_cast<WPARAM>(pJob.release()), bResult ? 1 : 0, FreeJob);
}

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The host as it stands in a URL: a name or an IPv4 address as it is, an
// IPv6 address in brackets. Anything else (a user, a port, a path, a
// scheme) would change what the URL says: refused.
bool UrlHost(std::string_view host, std::string* pOut) {
  if (host.empty()) return false;
  const bool bIpv6 = host.find(':') != std::string_view::npos;
  for (const char ch : host) {
    const auto c = static_cast<unsigned char>(ch);
    const bool bOk =
        bIpv6 ? IsHexDigit(c) || c == ':' || c == '.' : IsAsciiAlnum(c) || c == '.' || c == '-' || c == '_';
    if (!bOk) return false;
  }
  *pOut = bIpv6 ? "[" + std::string(host) + "]" : std::string(host);
  return true;
}

// The remote path percent-encoded byte for byte, slashes kept as
// separators. libcurl sends the decoded path in one STOR (no CWD), so a
// leading slash, encoded, keeps the path absolute.
std::string UrlPath(std::string_view remote) {
  std::string out;
  for (size_t i = 0; i < remote.size(); ++i) {
    const auto c = static_cast<unsigned char>(remote[i]);
    if ((c == '/' && i != 0) || IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char szEscape[4];
      std::snprintf(szEscape, sizeof szEscape, "%%%02X", c);
      out += szEscape;
    }
  }
  return out;
}

struct CURL_CLEANUP {
  void operator()(CURL* pCurl) const { curl_easy_cleanup(pCurl); }
};
struct FILE_CLOSER {
  void operator()(FILE* pFile) const { std::fclose(pFile); }
};

}  // namespace

FTP_UPLOAD_HANDLE StartFtpUpload(const char* pszLocalFile, const char* pszHost, const char* pszFolder,
                                 const char* pszFileName, const char* pszUser, const char* pszPassword, HWND hWnd,
                                 UINT nMessage, int32_t nPort) {
  auto pJob = std::make_unique<FTP_UPLOAD_JOB>();
  pJob->hWnd = hWnd;
  pJob->nMessage = nMessage;
  pJob->nPort = nPort;
  const bool bFits = CopyText(pJob->szLocalFile, sizeof pJob->szLocalFile, pszLocalFile) &&
                     CopyText(pJob->szHost, sizeof pJob->szHost, pszHost) &&
                     CopyText(pJob->szFolder, sizeof pJob->szFolder, pszFolder) &&
                     CopyText(pJob->szFileName, sizeof pJob->szFileName, pszFileName) &&
                     CopyText(pJob->szUser, sizeof pJob->szUser, pszUser) &&
                     CopyText(pJob->szPassword, sizeof pJob->szPassword, pszPassword);
  auto pEnd = std::make_shared<CThreadEndSignal>();
  if (bFits) {
    FTP_UPLOAD_JOB* pRunning = pJob.release();
    try {
      std::thread([pRunning, pEnd] {
        FtpUploadThread(std::unique_ptr<FTP_UPLOAD_JOB>(pRunning));
        pEnd->Set();
      }).detach();
      return pEnd;
    } catch (...) {  // std::system_error: no thread could be made
      pJob.reset(pRunning);
    }
  }
  Report(std::move(pJob), FALSE);
  pEnd->Set();
  return pEnd;
}

void FtpUploadThread(std::unique_ptr<FTP_UPLOAD_JOB> pJob) {
  const BOOL bResult = FtpUploadFile(*pJob);
  Report(std::move(pJob), bResult);
}

BOOL FtpUploadFile(const FTP_UPLOAD_JOB& job) {
  static std::once_flag s_curlReady;
  std::call_once(s_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::string host;
  const std::string fileName = FieldText(job.szFileName);
  const std::string user = FieldText(job.szUser);
  const std::string password = FieldText(job.szPassword);
  if (!UrlHost(FieldText(job.szHost), &host) || fileName.empty() || job.nPort <= 0 || job.nPort > 65535) return FALSE;
  const std::unique_ptr<FILE, FILE_CLOSER> pFile(
      platform::OpenRegularStream(platform::NativePath(FieldText(job.szLocalFile))));
  struct stat info {};
  if (pFile == nullptr || fstat(fileno(pFile.get()), &info) != 0) return FALSE;
  const std::unique_ptr<CURL, CURL_CLEANUP> pCurl(curl_easy_init());
  if (pCurl == nullptr) return FALSE;

  CURL* p = pCurl.get();
  const std::string url =
      "ftp://" + host + ":" + std::to_string(job.nPort) + "/" + UrlPath(FieldText(job.szFolder) + fileName);
  bool bSet = curl_easy_setopt(p, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_PROTOCOLS_STR, "ftp") == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_UPLOAD, 1L) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_READDATA, pFile.get()) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size)) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_TRANSFERTEXT, 0L) == CURLE_OK &&  // binary: TYPE I
              curl_easy_setopt(p, CURLOPT_FTPPORT, "-") == CURLE_OK &&  // active, on the control connection's address
              curl_easy_setopt(p, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD)) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_S) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
              curl_easy_setopt(p, CURLOPT_LOW_SPEED_TIME, LOW_SPEED_TIME_S) == CURLE_OK;
  // Without a user name the server sees an anonymous login. The account
  // goes to libcurl apart from the URL, so it never shows in one.
  if (bSet && !user.empty()) {
    bSet = curl_easy_setopt(p, CURLOPT_USERNAME, user.c_str()) == CURLE_OK &&
           curl_easy_setopt(p, CURLOPT_PASSWORD, password.c_str()) == CURLE_OK;
  }
  return bSet && curl_easy_perform(p) == CURLE_OK ? TRUE : FALSE;
}
