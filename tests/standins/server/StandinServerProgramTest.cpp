#include <gtest/gtest.h>

#include "net/BrxSocket.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace {

// The program, started with a key file; its first line names its port.
class ServerProgram {
 public:
  // A null pszOption ends argv early, so the program then sees only the key file arguments. If the
  // pipe can't be made, m_pid stays -1 and m_out null, and FirstLine gives an empty string.
  explicit ServerProgram(const std::string& keyFile, const char* pszOption = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = KV_STANDIN_SERVER;
    char* argv[] = {program.data(), const_cast<char*>("--key-file"), const_cast<char*>(keyFile.c_str()),
                    const_cast<char*>(pszOption), nullptr};
    // posix_spawn returns the error instead of setting errno, and may leave the pid unspecified;
    // -1 marks that there is no child to stop.
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the writing end must go, or FirstLine would wait forever on a program
    // that ends without printing.
    close(fds[1]);
    m_out = fdopen(fds[0], "r");
  }
  // A failed ASSERT leaves the test before its own Stop; the child is then ended here.
  ~ServerProgram() {
    if (m_pid > 0) Stop();
    if (m_out) fclose(m_out);
  }
  std::string FirstLine() {
    char szLine[128] = "";
    if (m_out == nullptr || std::fgets(szLine, sizeof szLine, m_out) == nullptr) return "";
    return szLine;
  }
  // Needs a started child, since kill takes -1 to mean all processes it may signal. Returns the
  // raw wait status: a program that merely died of SIGTERM would fail WIFEXITED, so the tests see
  // that it handles the signal and exits by itself. Clearing m_pid keeps the destructor from
  // stopping it twice.
  int Stop() {
    kill(m_pid, SIGTERM);
    int nStatus = 0;
    waitpid(m_pid, &nStatus, 0);
    m_pid = -1;
    return nStatus;
  }

 private:
  pid_t m_pid = -1;
  FILE* m_out = nullptr;
};

struct ANSWER {
  int32_t nCode = 0;  // 0: none came
  std::vector<uint8_t> data;
};

// One request to the program listening on the port, with the key of
// kKeyText, and its answer.
ANSWER Ask(unsigned nPort, int32_t nId, const void* pData, int32_t nLength) {
  // The same 16 bytes that kKeyText spells in hex; change both together.
  const BYTE key[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  CBrxSocket socket(key, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  ANSWER answer;
  if (!socket.Open("127.0.0.1", static_cast<int>(nPort), 5, 0, 0, FALSE, BRX_GAME_GREETING,
                   sizeof BRX_GAME_GREETING, 0)) {
    return answer;
  }
  BRX_ROUTE route{};
  route.bNeedResponse = 1;
  BRX_MESSAGE request = MakeMessage(nId, pData, nLength);
  BRX_MESSAGE response{};
  BOOL bTimedOut = FALSE;
  if (socket.SendAndWait(route, request, &response, &bTimedOut, 5000)) {
    answer.nCode = response.header.nId;
    // Copied out because the response's data is freed below.
    answer.data.assign(response.pData, response.pData + response.nDataLength);
  }
  FreeMessageData(&request);
  FreeMessageData(&response);
  socket.Close();
  return answer;
}

constexpr char kKeyText[] = "000102030405060708090a0b0c0d0e0f\n";

TEST(StandinServerProgram, AnswersOverLoopbackWithTheKeyFromItsFile) {
  // Declared before the server, so it is destroyed after the process has been stopped.
  TempFolder folder;
  folder.Write("server.key", kKeyText);
  ServerProgram server(folder.File("server.key"));
  const std::string line = server.FirstLine();
  unsigned nPort = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "listening on 127.0.0.1:%u", &nPort), 1) << line;

  // The program answers with the game's defaults: version 8.0.
  const ANSWER answer = Ask(nPort, 201001, "hi", 2);
  EXPECT_EQ(answer.nCode, 10);
  ASSERT_EQ(answer.data.size(), 28u);
  int32_t version[2];
  std::memcpy(version, answer.data.data(), sizeof version);
  EXPECT_EQ(version[0], 8);
  EXPECT_EQ(version[1], 0);
  const int nStatus = server.Stop();
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
}

// --match-script plays the scripted match: its enter answer is the one of a
// player not signed up yet, where the default answer gives the player's entry.
TEST(StandinServerProgram, TheMatchScriptIsASetting) {
  TempFolder folder;
  folder.Write("server.key", kKeyText);
  for (const auto& [pszOption, nCode] : {std::pair<const char*, int32_t>{nullptr, 210500}, {"--match-script", 210521}}) {
    SCOPED_TRACE(pszOption == nullptr ? "default" : pszOption);
    ServerProgram server(folder.File("server.key"), pszOption);
    unsigned nPort = 0;
    ASSERT_EQ(std::sscanf(server.FirstLine().c_str(), "listening on 127.0.0.1:%u", &nPort), 1);
    // Only the first byte is set and the rest are zero, which reads as a little-endian 7.
    const char enter[176] = {7};  // my user id 7
    EXPECT_EQ(Ask(nPort, 201220, enter, sizeof enter).nCode, nCode);
    const int nStatus = server.Stop();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
  }
}

TEST(StandinServerProgram, RefusesToStartWithoutAKey) {
  TempFolder folder;
  folder.Write("server.key", "not a key\n");
  ServerProgram server(folder.File("server.key"));
  // The program ends without a line on its standard output, so the read meets the end of the pipe.
  EXPECT_EQ(server.FirstLine(), "");
}

}  // namespace
