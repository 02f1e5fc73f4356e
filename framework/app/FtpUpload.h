// Uploads one file to an FTP server on a worker thread of its own (libcurl:
// active mode, binary transfer, port 21 unless the caller names another).
// The job record holds a copy of everything the worker needs, so the worker
// touches nothing else. The worker owns the job until it reports: with a
// window to notify, it posts the job's message with the job as wParam and
// the result (1 uploaded, 0 any failure) as lParam, and the message owns
// the job from then on (the receiver takes it with TakeFtpUploadJob; a
// message that reaches nobody frees it); without a window it frees the job
// itself. The host, folder and account are the caller's settings; the
// password is never logged.
#pragma once

#include "platform/CWinThread.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>

inline constexpr int32_t FTP_DEFAULT_PORT = 21;

struct FTP_UPLOAD_JOB {
  HWND hWnd;             // window to notify (0: none)
  UINT nMessage;         // message id to post
  int32_t bDone;         // set to 1 by the worker
  char szHost[64];
  char szFolder[260];     // put directly before the file name: "dir/" + "a.jpg"
  char szFileName[260];   // the remote file name
  char szLocalFile[260];  // the system's path (GBK, backslashes allowed)
  char szUser[32];        // empty: anonymous
  char szPassword[32];
  int32_t nPort;
};
static_assert(offsetof(FTP_UPLOAD_JOB, szHost) == 12);
static_assert(offsetof(FTP_UPLOAD_JOB, szFolder) == 76);
static_assert(offsetof(FTP_UPLOAD_JOB, szFileName) == 336);
static_assert(offsetof(FTP_UPLOAD_JOB, szLocalFile) == 596);
static_assert(offsetof(FTP_UPLOAD_JOB, szUser) == 856);
static_assert(offsetof(FTP_UPLOAD_JOB, szPassword) == 888);
static_assert(offsetof(FTP_UPLOAD_JOB, nPort) == 920);
static_assert(sizeof(FTP_UPLOAD_JOB) == 924);

// The end of an upload thread: the caller may wait for it or drop it at once.
using FTP_UPLOAD_HANDLE = std::shared_ptr<CThreadEndSignal>;

// Copies the texts into a new job and starts its worker. A text too long
// for its field (cut, it would name another file or place) or a thread
// that cannot be started fails the upload at once: the failure is reported
// as the worker reports it, and the handle is already set.
FTP_UPLOAD_HANDLE StartFtpUpload(const char* pszLocalFile, const char* pszHost, const char* pszFolder,
                                 const char* pszFileName, const char* pszUser, const char* pszPassword, HWND hWnd,
                                 UINT nMessage, int32_t nPort = FTP_DEFAULT_PORT);

// The worker: uploads, sets bDone, then reports or frees the job.
void FtpUploadThread(std::unique_ptr<FTP_UPLOAD_JOB> pJob);

// Stores the local file as folder + file name on the server. TRUE when the
// server took the whole file; FALSE for a file that cannot be read (one that
// was never written is never uploaded), a host that is not a plain host
// name or address, or any failure of the connection or the transfer.
BOOL FtpUploadFile(const FTP_UPLOAD_JOB& job);

// The job that a completion message carries, now the receiver's.
inline std::unique_ptr<FTP_UPLOAD_JOB> TakeFtpUploadJob(WPARAM wParam) {
  return std::unique_ptr<FTP_UPLOAD_JOB>(reinterpret_cast<FTP_UPLOAD_JOB*>(wParam));
}
