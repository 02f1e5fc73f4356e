/*
 * Turns a launch command line into the replay file it names, and registers the .kvrep file type
 * for the current user's desktop. Parsing blanks the quotes, takes what follows the module path as
 * one file name and checks it on disk. Registration finds the per-user data folder, then writes a
 * MIME definition and a desktop entry there. The two entries are tied together by the type
 * application/x-kvrep, so that string must stay the same in both.
 */
#include "framework/app/ReplayStart.h"

#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

void Trim(std::string* pText) {
  const size_t nStart = pText->find_first_not_of(' ');
  if (nStart == std::string::npos) {
    pText->clear();
    return;
  }
  pText->erase(0, nStart);
  // A non-space character is known to exist here, so the search cannot return npos.
  pText->erase(pText->find_last_not_of(' ') + 1);
}

// A desktop entry's Exec value quotes its arguments; inside double quotes
// the characters " ` $ \ take a backslash.
std::string QuoteExecArgument(const std::string& arg) {
  std::string quoted = "\"";
  for (const char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Through the safe writer: a failed write leaves an old entry whole.
bool WriteWhole(const std::string& path, const std::string& content) {
  return platform::WriteFileAtomically(path, content.data(), content.size());
}

}  // namespace

REPLAY_START ParseReplayCommandLine(const char* pszCommandLine, const std::string& strModulePath) {
  REPLAY_START start;
  std::string text = pszCommandLine == nullptr ? "" : pszCommandLine;
  // Quotes become spaces rather than being removed, so "/opt/hall" "/r/a b.kvrep" leaves /r/a
  // b.kvrep after the module path and trimming; spaces inside the name survive.
  for (char& c : text) {
    if (c == '"') c = ' ';
  }
  Trim(&text);
  if (strModulePath.empty()) return start;
  const size_t nAt = text.find(strModulePath);
  if (nAt == std::string::npos) return start;
  std::string arg = text.substr(nAt + strModulePath.size());
  Trim(&arg);
  if (arg.empty()) return start;
  struct stat st {};
  // A missing file or a folder gives the same empty result as no argument.
  if (stat(platform::NativePath(arg).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return start;
  // The size test keeps size() - 5 from wrapping on short text. The match is case-sensitive, and a
  // file with another ending is still returned in strFile, with bReplayMode false.
  start.bReplayMode = text.size() >= 5 && text.compare(text.size() - 5, 5, "kvrep") == 0;
  start.strFile = arg;
  return start;
}

std::string DesktopDataFolder() {
  const char* pszData = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored and the HOME default applies.
  if (pszData != nullptr && pszData[0] == '/') return pszData;
  const char* pszHome = std::getenv("HOME");
  if (pszHome == nullptr || pszHome[0] != '/') return {};
  return std::string(pszHome) + "/.local/share";
}

BOOL RegisterReplayFileType(const std::string& strHallExePath) {
  const std::string data = DesktopDataFolder();
  if (data.empty() || strHallExePath.empty()) return FALSE;
  const std::string hall = platform::NativePath(strHallExePath);
  // Keeps the trailing slash; without any slash, npos + 1 wraps to 0 and the folder is empty.
  const std::string hallDir = hall.substr(0, hall.find_last_of('/') + 1);

  // The entries are UTF-8; the description is one of the system's GBK texts.
  const std::string description = platform::GbkToUtf8("Korvel存盘文件");
  const std::string mimeDir = data + "/mime/packages";
  platform::MakeFolders(mimeDir, 0755);
  const bool bMime = WriteWhole(mimeDir + "/velt-kvrep.xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\"application/x-kvrep\">\n"
                                "    <comment>" + description + "</comment>\n"
                                "    <glob pattern=\"*.kvrep\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n");

  const std::string appDir = data + "/applications";
  platform::MakeFolders(appDir, 0755);
  const bool bDesktop = WriteWhole(appDir + "/velt-kvrep.desktop",
                                   "[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=" + description + "\n"
                                   "MimeType=application/x-kvrep;\n"
                                   "NoDisplay=true\n"
                                   "Icon=" + hallDir + "share/Image/common/replayico.ico\n"
                                   "Exec=" + QuoteExecArgument(hall) + " --replay %f\n");
  // One written entry is enough for TRUE, so success does not mean both exist.
  return bMime || bDesktop ? TRUE : FALSE;
}
