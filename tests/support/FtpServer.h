// A real FTP server for a test (pyftpdlib), on a free port of 127.0.0.1,
// serving one folder to one account with every right and to anonymous
// logins with read and write. It refuses passive mode, so only an active
// transfer gets through. Stopped when the object goes.
#pragma once

#include "tests/support/ChildProcess.h"

#include <time.h>

#include <fstream>
#include <string>

class CFtpServer {
 public:
  // The port is written to pszPortFile once the server listens (at most
  // 10 s of waiting); the file must lie outside the served folder.
  bool Start(const std::string& root, const std::string& portFile, const std::string& user,
             const std::string& password) {
    static const char* const SCRIPT = R"(
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, port_file, user, password = sys.argv[1:5]
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
authorizer.add_anonymous(root, perm="elrw")
class ActiveOnly(FTPHandler):
    def ftp_PASV(self, line):
        self.respond("502 Passive mode refused.")
    def ftp_EPSV(self, line):
        self.respond("502 Passive mode refused.")
ActiveOnly.authorizer = authorizer
ActiveOnly.auth_failed_timeout = 0.05
server = FTPServer(("127.0.0.1", 0), ActiveOnly)
with open(port_file + ".new", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(port_file + ".new", port_file)
server.serve_forever()
)";
    if (!m_process.Start({"/usr/bin/python3", "-c", SCRIPT, root, portFile, user, password})) return false;
    for (int i = 0; i < 500; ++i) {
      std::ifstream file(portFile);
      if (file >> m_nPort) return true;
      const timespec wait{0, 20 * 1000 * 1000};
      nanosleep(&wait, nullptr);
    }
    return false;
  }

  int Port() const { return m_nPort; }

 private:
  CChildProcess m_process;
  int m_nPort = 0;
};
