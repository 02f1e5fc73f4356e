/*
 * Uploads files to an FTP server on loopback and checks both what the server stored and what the
 * uploader reported. The fixture makes the served folder, the server and a window afresh for each
 * test. A test starts an upload, waits on the returned handle, and then reads the stored file,
 * takes the completion message, or does both. The wait has to come first, because the message
 * queue is looked at once without blocking.
 */
#include <gtest/gtest.h>

#include "framework/app/FtpUpload.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "tests/support/FtpServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Lies in the range from WM_APP (0x8000) up, which the system leaves to applications.
constexpr UINT WM_UPLOADED = 0x8600;
constexpr const char* USER = "uploader";
// Holds characters that separate the parts of a URL, so a password put into one unescaped would
// break the login.
constexpr const char* PASSWORD = "s3cret!:@/";
constexpr DWORD WAIT_MS = 30000;

LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// Bytes that an ASCII-mode transfer would change: every byte value, line
// ends of both kinds, a lone carriage return at the very end.
std::string BinaryContent() {
  std::string bytes;
  // 7 and 256 share no factor, so any 256 steps in a row give every byte value once. Zero bytes
  // occur too, from the first byte on, so the content must be handled by length.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 % 256);
  for (int i = 0; i < 100; ++i) bytes += "line\r\nnext\n";
  return bytes + "\r";
}

class FtpUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parent comes first, since mkdir makes one level only. This folder is the server's root:
    // a remote "inbox/x" is read back as "ftp/inbox/x".
    ASSERT_EQ(mkdir(m_folder.File("ftp").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(m_folder.File("ftp/inbox").c_str(), 0700), 0);
    ASSERT_TRUE(m_server.Start(m_folder.File("ftp"), m_folder.File("port"), USER, PASSWORD));
    WNDCLASS wc{0, PlainProc, 0, "FtpUploadTest"};
    RegisterClass(&wc);
    m_hWnd = CreateWindowEx(0, "FtpUploadTest", "uploads", 0, 0, 0, 10, 10, 0, nullptr);
    ASSERT_NE(m_hWnd, 0u);
  }
  void TearDown() override {
    // The window goes before its class, which cannot be unregistered while a window of it exists.
    DestroyWindow(m_hWnd);
    UnregisterClass("FtpUploadTest");
  }

  // The completion message of an upload that has ended, or none.
  bool TakeCompletion(std::unique_ptr<FTP_UPLOAD_JOB>* pJob, LPARAM* plResult) {
    MSG msg{};
    // Returns at once when nothing is queued and leaves both outputs untouched. Otherwise the
    // message is removed and the caller's pointer owns the job.
    if (!PeekMessage(&msg, m_hWnd, WM_UPLOADED, WM_UPLOADED, PM_REMOVE)) return false;
    *pJob = TakeFtpUploadJob(msg.wParam);
    *plResult = msg.lParam;
    return true;
  }

  // Declared before the server and so destroyed after it: the served folder outlives the server.
  TempFolder m_folder;
  CFtpServer m_server;
  HWND m_hWnd = 0;
};

TEST_F(FtpUploadTest, UploadsByteForByteInActiveModeAndPostsTheJob) {
  const std::string content = BinaryContent();
  const std::string local = m_folder.Write("replay.kvrep", content);
  const FTP_UPLOAD_HANDLE hEnd = StartFtpUpload(local.c_str(), "127.0.0.1", "inbox/", "r1.kvrep", USER, PASSWORD,
                                                m_hWnd, WM_UPLOADED, m_server.Port());
  ASSERT_TRUE(hEnd->Wait(WAIT_MS));

  std::unique_ptr<FTP_UPLOAD_JOB> pJob;
  // Neither of the two results, so a value that was never filled in cannot pass for one.
  LPARAM lResult = -1;
  ASSERT_TRUE(TakeCompletion(&pJob, &lResult));
  EXPECT_EQ(lResult, 1);
  EXPECT_EQ(pJob->bDone, 1);
  EXPECT_EQ(pJob->hWnd, m_hWnd);
  EXPECT_STREQ(pJob->szLocalFile, local.c_str());
  EXPECT_STREQ(pJob->szFolder, "inbox/");
  EXPECT_STREQ(pJob->szFileName, "r1.kvrep");
  EXPECT_EQ(m_folder.Read("ftp/inbox/r1.kvrep"), content);
}

// Folder and name are joined as they stand; jobs without a window free
// themselves (the leak checker of the sanitizer build watches that).
TEST_F(FtpUploadTest, StoresTheFolderTextDirectlyFollowedByTheName) {
  struct CASE {
    const char* pszFolder;
    const char* pszName;
    const char* pszUser;
    const char* pszPassword;
    const char* pszStored;
  };
  const CASE cases[] = {
      {"inbox/", "a.bin", USER, PASSWORD, "ftp/inbox/a.bin"},            // inside the folder
      {"inbox", "a.bin", USER, PASSWORD, "ftp/inboxa.bin"},              // beside it, a longer name
      {"/inbox/", "b c%#.bin", USER, PASSWORD, "ftp/inbox/b c%#.bin"},  // absolute; characters a URL escapes
      {"", "anon.bin", "", "", "ftp/anon.bin"},                          // anonymous login
  };
  const std::string local = m_folder.Write("local.bin", "payload\r\n");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszStored);
    // Without a window there is no message to take, so the handle tells the end and the stored
    // file is the only proof of success. The cases store under different names, so none can pass
    // on an earlier one's file.
    const FTP_UPLOAD_HANDLE hEnd = StartFtpUpload(local.c_str(), "127.0.0.1", c.pszFolder, c.pszName, c.pszUser,
                                                  c.pszPassword, 0, 0, m_server.Port());
    ASSERT_TRUE(hEnd->Wait(WAIT_MS));
    EXPECT_EQ(m_folder.Read(c.pszStored), "payload\r\n");
  }
}

TEST_F(FtpUploadTest, EveryFailurePostsResultZero) {
  const std::string local = m_folder.Write("local.bin", "payload");
  const std::string tooLong(300, 'f');
  const int nClosedPort = ClosedLoopbackPort();
  struct CASE {
    const char* pszWhat;
    // Owned strings, because some cases build their text at run time.
    std::string local;
    const char* pszHost;
    std::string folder;
    const char* pszPassword;
    int nPort;
  };
  const CASE cases[] = {
      {"wrong password", local, "127.0.0.1", "", "wrong", m_server.Port()},
      {"file never written", m_folder.File("missing.bin"), "127.0.0.1", "", PASSWORD, m_server.Port()},
      {"a folder in place of the file", m_folder.Path(), "127.0.0.1", "", PASSWORD, m_server.Port()},
      {"host with a path", local, "127.0.0.1/inbox", "", PASSWORD, m_server.Port()},
      {"host with an account", local, "x@127.0.0.1", "", PASSWORD, m_server.Port()},
      {"nobody listening", local, "127.0.0.1", "", PASSWORD, nClosedPort},
      {"folder too long for its field", local, "127.0.0.1", tooLong, PASSWORD, m_server.Port()},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    // The handle is used without a null check: even input that can be refused before connecting
    // must yield a handle and a message.
    const FTP_UPLOAD_HANDLE hEnd = StartFtpUpload(c.local.c_str(), c.pszHost, c.folder.c_str(), "out.bin", USER,
                                                  c.pszPassword, m_hWnd, WM_UPLOADED, c.nPort);
    ASSERT_TRUE(hEnd->Wait(WAIT_MS));
    std::unique_ptr<FTP_UPLOAD_JOB> pJob;
    LPARAM lResult = -1;
    // Taking the message here also empties the queue, so the next case cannot mistake this result
    // for its own.
    ASSERT_TRUE(TakeCompletion(&pJob, &lResult));
    EXPECT_EQ(lResult, 0);
    // bDone is 1 here as after a success: it says that the job has ended, and only lResult tells
    // how.
    EXPECT_EQ(pJob->bDone, 1);
    EXPECT_FALSE(m_folder.Exists("ftp/out.bin"));
  }
}

}  // namespace
