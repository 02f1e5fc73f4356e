// The stand-in game server as a program: standin_server --key-file FILE
// [--port N] [--match-script]. FILE holds the 16-byte AES key as 32
// hexadecimal digits (the server's own setting; the key is never printed).
// It listens on 127.0.0.1, prints the port it took, and serves until SIGINT
// or SIGTERM. With --match-script it plays the scripted match
// (StandinMatchScript.h) to the client of a match.
#include "standins/server/StandinGameAnswers.h"
#include "standins/server/StandinMatchScript.h"
#include "standins/server/StandinServer.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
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
  bool bMatchScript = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--match-script") == 0) {
      bMatchScript = true;
    } else if (i + 1 < argc && std::strcmp(argv[i], "--key-file") == 0) {
      pszKeyFile = argv[++i];
    } else if (i + 1 < argc && std::strcmp(argv[i], "--port") == 0) {
      nPort = std::strtol(argv[++i], nullptr, 10);
    }
  }
  uint8_t key[16];
  if (pszKeyFile == nullptr || !ReadKey(pszKeyFile, key) || nPort < 0 || nPort > 65535) {
    std::fprintf(stderr, "usage: standin_server --key-file FILE [--port N] [--match-script]\n"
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
  const std::unique_ptr<CStandinMatchScript> pMatch =
      bMatchScript ? std::make_unique<CStandinMatchScript>(server) : nullptr;
  std::printf("listening on 127.0.0.1:%u\n", server.GetPort());
  std::fflush(stdout);
  int nSignal = 0;
  sigwait(&signals, &nSignal);
  return 0;
}
