// The client's side of the hall's messages, for the tests of the stand-in
// hall: started by the hall with its command line, it reads the start data,
// asks for three signs, sends the leave record, applies the records the hall
// sends on command, and ends when the hall's window goes. It writes what it
// saw, one fact a line, to the file named by HALL_TEST_CLIENT_LOG.
//
// `hall_test_client --raw-post SOCKET HANDLE MESSAGE` only sends one post
// packet straight to a bus socket, as a peer of another user would. With
// HALL_TEST_ECHO set it only writes its command line (GetCommandLine) there.
#include "framework/app/HallCipher.h"
#include "framework/app/HallLink.h"
#include "framework/app/HallStart.h"
#include "framework/app/KeshIni.h"
#include "platform/CommandLine.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowBus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_logLock;
FILE* g_pLog = nullptr;
CHallData g_data(1234);
CHallCipher g_cipher;
CHallLink* g_pLink = nullptr;
bool g_bStarted = false;

void Log(const std::string& line) {
  std::lock_guard lock(g_logLock);
  if (g_pLog == nullptr) return;
  std::fprintf(g_pLog, "%s\n", line.c_str());
  std::fflush(g_pLog);
}

// The deciphered record, or empty when it is not whole blocks.
std::vector<BYTE> Open(const COPYDATASTRUCT& cds) {
  std::vector<BYTE> plain;
  g_cipher.OpenRecord(cds.lpData, cds.cbData, &plain);
  return plain;
}

LRESULT FrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_TIMER) {
    if (!IsWindow(g_data.GetHallWindow())) {
      Log("hall gone");
      PostQuitMessage(0);
    }
    return 0;
  }
  if (nMsg != WM_COPYDATA) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  const std::vector<BYTE> plain = Open(cds);
  switch (cds.dwData) {
    case HALL_KIND_START_DATA: {
      if (!g_data.InitGame(plain.data(), plain.size())) {
        Log("start failed");
        return 0;
      }
      g_bStarted = true;
      PostMessage(hWnd, WM_NULL, 0, 0);  // a sent message never ends GetMessage: wake the start-up loop
      Log("start ok chair=" + std::to_string(g_data.GetMyChairNo()) +
          " players=" + std::to_string(g_data.Table().nPlayerCount) +
          " lookers=" + std::to_string(g_data.Table().nLookerCount) + " text1=" + g_data.GetRoomText(1));
      return 1;
    }
    case HALL_KIND_ADD_LOOKER:
      Log("looker slot=" + std::to_string(g_data.AddLooker(plain.data(), plain.size())));
      return 1;
    case HALL_KIND_USER_LEFT: {
      HALL_USER_LEFT_RECORD left{};
      const BOOL bMine = g_data.IsPlayerLeftForMe(plain.data(), plain.size(), &left);
      Log("player left " + std::to_string(left.nUserID) + " mine=" + std::to_string(bMine));
      return 1;
    }
    case HALL_KIND_USER_DETAIL:
      Log(plain.size() >= 4 ? "detail " + std::to_string(*reinterpret_cast<const int32_t*>(plain.data()))
                            : std::string("detail short"));
      return 1;
    case HALL_KIND_IGNORED:
      Log("kind 13 dropped");
      return 1;
    default:
      return 0;
  }
}

LRESULT WaitBoxProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_COPYDATA) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (cds.dwData != HALL_KIND_SIGN_REPLY) return 0;
  const std::vector<BYTE> plain = Open(cds);
  Log("sign reply taken=" + std::to_string(g_pLink->SignRequests().OnReply(plain.data(), plain.size())));
  return 1;
}

int RawPost(const char* pszSocket, const char* pszHandle, const char* pszMessage) {
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", pszSocket);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 3;
  const BUS_FRAME frame{BUS_MAGIC, BUS_POST, static_cast<HWND>(std::strtoul(pszHandle, nullptr, 0)),
                        static_cast<UINT>(std::strtoul(pszMessage, nullptr, 0)), 0, 0, 0, 0, 0};
  const bool bSent = send(fd, &frame, sizeof frame, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof frame);
  char c;
  recv(fd, &c, 1, 0);  // the receiver ends the connection
  close(fd);
  return bSent ? 0 : 4;
}

HWND MakeBusWindow(const char* pszClass, WNDPROC pfnProc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = pfnProc;
  wc.lpszClassName = pszClass;
  RegisterClass(&wc);
  return CreateWindowEx(WS_EX_BUS, pszClass, "", 0, 0, 0, 0, 0, 0, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--raw-post") == 0) return RawPost(argv[2], argv[3], argv[4]);
  platform::SetCommandLineArgs(argc, argv);
  const char* pszEcho = std::getenv("HALL_TEST_ECHO");
  if (pszEcho != nullptr) {
    FILE* pFile = std::fopen((std::string(pszEcho) + ".tmp").c_str(), "w");
    if (pFile == nullptr) return 3;
    std::fputs(GetCommandLine(), pFile);
    std::fclose(pFile);
    return std::rename((std::string(pszEcho) + ".tmp").c_str(), pszEcho) == 0 ? 0 : 3;
  }
  const char* pszLog = std::getenv("HALL_TEST_CLIENT_LOG");
  g_pLog = pszLog != nullptr ? std::fopen(pszLog, "w") : nullptr;
  if (!ParseHallCommandLine(g_data, false)) {
    Log("not started by the hall");
    return 2;
  }
  if (!g_cipher.LoadKey(GetKeshIniPath())) Log("no hall key");
  CHallLink link(g_data, g_cipher);
  g_pLink = &link;

  const HWND hMain = MakeBusWindow("VeltTestFrame", FrameProc);
  HWND hWaitBox = 0;
  DWORD dwCommThread = 0;
  std::mutex lock;
  std::condition_variable ready;
  std::thread comm([&] {
    const HWND hBox = MakeBusWindow("VeltTestWaitBox", WaitBoxProc);
    {
      std::lock_guard guard(lock);
      hWaitBox = hBox;
      dwCommThread = GetCurrentThreadId();
    }
    ready.notify_all();
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(hBox);
  });
  {
    std::unique_lock guard(lock);
    ready.wait(guard, [&] { return dwCommThread != 0; });
  }
  link.NotifyMainWindowReady(hMain, dwCommThread);
  MSG msg;
  while (!g_bStarted && GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);

  // The first request waits as the client does; the hall answers the later
  // ones with a token of its own or too late, so they wait only
  // HALL_TEST_SIGN_MS.
  Log("sign1=" + link.RequestHallSign(hWaitBox));
  const char* pszSignMs = std::getenv("HALL_TEST_SIGN_MS");
  if (pszSignMs != nullptr) link.SetSignTimeout(static_cast<DWORD>(std::atoi(pszSignMs)));
  for (int i = 2; i <= 3; ++i) Log("sign" + std::to_string(i) + "=" + link.RequestHallSign(hWaitBox));
  HALL_LEAVE_STATE leave;
  leave.nRequiredMajor = 3;
  leave.nRequiredMinor = 7;
  Log("leave sent=" + std::to_string(link.SendLeaveRecord(hMain, leave)));
  Log("address sent=" + std::to_string(link.OpenUrlInHall(hMain, "http://example.invalid/page", 5)));

  SetTimer(hMain, 1, 20, nullptr);  // the hall watchdog
  while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  PostThreadMessage(dwCommThread, WM_QUIT, 0, 0);
  comm.join();
  DestroyWindow(hMain);
  return 0;
}
