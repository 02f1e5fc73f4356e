// The stand-in game server as a program: standin_server --key-file FILE
// [--port N]. FILE holds the 16-byte AES key as 32 hexadecimal digits (the
// server's own setting; the key is never printed). It listens on 127.0.0.1,
// prints the port it took, and serves until SIGINT or SIGTERM.
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinServer.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool ReadKey(const char* pszFile, uint8_t (&key)[16]) {
  std::ifstream in(pszFile);
  std::string text;
  if (!(in >> text) || text.size() != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    char* pEnd = nullptr;
    const std::string digits = text.substr(2 * i, 2);
    const unsigned long n = std::strtoul(digits.c_str(), &pEnd, 16);
    if (pEnd != digits.c_str() + 2) return false;
    key[i] = static_cast<uint8_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* pszKeyFile = nullptr;
  long nPort = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--key-file") == 0) {
      pszKeyFile = argv[i + 1];
    } else if (std::strcmp(argv[i], "--port") == 0) {
      nPort = std::strtol(argv[i + 1], nullptr, 10);
    }
  }
  uint8_t key[16];
  if (pszKeyFile == nullptr || !ReadKey(pszKeyFile, key) || nPort < 0 || nPort > 65535) {
    std::fprintf(stderr, "usage: standin_server --key-file FILE [--port N]\n"
                         "FILE holds the 16-byte key as 32 hexadecimal digits\n");
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  CStandinServer server;
  if (!server.Start(key, 128, static_cast<uint16_t>(nPort))) {
    std::fprintf(stderr, "standin_server: cannot listen on 127.0.0.1:%ld\n", nPort);
    return 1;
  }
  InstallGameAnswers(server);
  std::printf("listening on 127.0.0.1:%u\n", server.GetPort());
  std::fflush(stdout);
  int nSignal = 0;
  sigwait(&signals, &nSignal);
  server.Stop();
  return 0;
}
