#include "platform/Profile.h"

#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Profile files are small; anything larger is not one of ours.
constexpr size_t MAX_PROFILE_BYTES = 16u << 20;

enum class ReadResult { OK, MISSING, FAILED };

ReadResult ReadFrom(int fd, std::string* pOut) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadResult::FAILED;
    }
    if (n == 0) return ReadResult::OK;
    if (pOut->size() + static_cast<size_t>(n) > MAX_PROFILE_BYTES) return ReadResult::FAILED;
    pOut->append(buffer, static_cast<size_t>(n));
  }
}

// Writers replace the file as a whole, so a reader needs no lock: it sees
// the old file or the new one.
ReadResult ReadWholeFile(const std::string& path, std::string* pOut) {
  pOut->clear();
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) return errno == ENOENT ? ReadResult::MISSING : ReadResult::FAILED;
  const ReadResult result = ReadFrom(fd, pOut);
  close(fd);
  return result;
}

// The file a write is about, opened (created when missing) and locked
// against every other writer, in this process or another. The lock is on
// the file itself; a writer that replaced the file while we waited leaves
// us holding the lock of the old one, so we lock again until the path
// names the file we hold.
class CWriteLock {
 public:
  explicit CWriteLock(const std::string& path) {
    for (int nTry = 0; nTry < 1000 && m_fd < 0; ++nTry) {
      m_bCreated = false;
      int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        m_bCreated = fd >= 0;
        if (fd < 0 && errno == EEXIST) continue;
      }
      if (fd < 0) return;
      struct stat held {}, named {};
      if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        close(fd);
        return;
      }
      int nLocked;
      do {
        nLocked = flock(fd, LOCK_EX);
      } while (nLocked != 0 && errno == EINTR);
      if (nLocked == 0 && stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        m_fd = fd;
        m_path = path;
        return;
      }
      close(fd);
      if (nLocked != 0) return;
    }
  }
  ~CWriteLock() {
    if (m_fd < 0) return;
    // A file made only to be locked goes again when nothing was written.
    if (m_bCreated && !m_bWritten) unlink(m_path.c_str());
    close(m_fd);
  }
  CWriteLock(const CWriteLock&) = delete;
  CWriteLock& operator=(const CWriteLock&) = delete;

  bool IsHeld() const { return m_fd >= 0; }
  ReadResult Read(std::string* pOut) const {
    pOut->clear();
    return m_bCreated ? ReadResult::MISSING : ReadFrom(m_fd, pOut);
  }
  bool Replace(std::string_view data) {
    m_bWritten = platform::WriteFileAtomically(m_path, data.data(), data.size());
    return m_bWritten;
  }

 private:
  int m_fd = -1;
  std::string m_path;
  bool m_bCreated = false;
  bool m_bWritten = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters compare without case; the trail byte of a GBK character may
// be a letter and must compare exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// One line of a profile file, split where it matters; the raw text keeps its
// line ending so that unchanged lines are written back byte for byte.
struct ProfileLine {
  std::string_view raw;       // with its line ending
  bool bSection = false;
  std::string_view name;      // section name or key
  std::string_view value;     // for a key line
  bool bKey = false;
};

std::vector<ProfileLine> SplitLines(std::string_view text) {
  std::vector<ProfileLine> lines;
  size_t nPos = 0;
  while (nPos < text.size()) {
    size_t nEnd = text.find('\n', nPos);
    nEnd = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
    ProfileLine line;
    line.raw = text.substr(nPos, nEnd - nPos);
    std::string_view body = line.raw;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    body = Trim(body);
    if (!body.empty() && body.front() == '[') {
      line.bSection = true;
      body.remove_prefix(1);
      const size_t nClose = body.find(']');
      line.name = Trim(nClose == std::string_view::npos ? body : body.substr(0, nClose));
    } else if (!body.empty() && body.front() != ';') {
      const size_t nEq = body.find('=');
      if (nEq != std::string_view::npos) {
        line.bKey = true;
        line.name = Trim(body.substr(0, nEq));
        line.value = Trim(body.substr(nEq + 1));
      }
    }
    lines.push_back(line);
    nPos = nEnd;
  }
  return lines;
}

// The value of the first matching key of the first matching section it
// appears in; false when there is none.
bool FindValue(const std::vector<ProfileLine>& lines, std::string_view section, std::string_view key,
               std::string_view* pValue) {
  bool bInSection = false;
  for (const ProfileLine& line : lines) {
    if (line.bSection) {
      bInSection = EqualNoCase(line.name, section);
    } else if (bInSection && line.bKey && EqualNoCase(line.name, key)) {
      std::string_view value = line.value;
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      *pValue = value;
      return true;
    }
  }
  return false;
}

bool HasLineBreak(LPCSTR psz) { return psz && std::strpbrk(psz, "\r\n") != nullptr; }

}  // namespace

DWORD GetPrivateProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszReturned,
                              DWORD nSize, LPCSTR pszFile) {
  if (pszReturned == nullptr || nSize == 0) return 0;
  std::string text;
  std::string_view value;
  bool bFound = false;
  if (pszSection && pszKey && pszFile) {
    if (ReadWholeFile(platform::NativePath(pszFile), &text) == ReadResult::OK) {
      bFound = FindValue(SplitLines(text), Trim(pszSection), Trim(pszKey), &value);
    }
  }
  if (!bFound) {
    value = pszDefault ? std::string_view(pszDefault) : std::string_view();
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  }
  const size_t nCopy = value.size() < nSize ? value.size() : nSize - 1;
  if (nCopy) std::memcpy(pszReturned, value.data(), nCopy);
  pszReturned[nCopy] = '\0';
  return static_cast<DWORD>(nCopy);
}

UINT GetPrivateProfileInt(LPCSTR pszSection, LPCSTR pszKey, INT nDefault, LPCSTR pszFile) {
  char buffer[64];
  if (GetPrivateProfileString(pszSection, pszKey, "", buffer, sizeof buffer, pszFile) == 0) {
    return static_cast<UINT>(nDefault);
  }
  const char* p = buffer;
  while (IsBlank(*p)) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  UINT nValue = 0;  // wraps on overflow, as the Windows conversion does
  for (; *p >= '0' && *p <= '9'; ++p) nValue = nValue * 10 + static_cast<UINT>(*p - '0');
  return bNegative ? 0u - nValue : nValue;
}

BOOL WritePrivateProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile) {
  if (pszSection == nullptr || pszFile == nullptr) return FALSE;
  if (HasLineBreak(pszSection) || HasLineBreak(pszKey) || HasLineBreak(pszValue)) return FALSE;
  const std::string_view section = Trim(pszSection);
  const std::string_view key = pszKey ? Trim(pszKey) : std::string_view();

  // The lock is taken on the file a symlink names, which is the one replaced.
  std::string path;
  if (!platform::ResolveWriteTarget(platform::NativePath(pszFile), &path)) return FALSE;
  CWriteLock lock(path);
  if (!lock.IsHeld()) return FALSE;
  std::string text;
  if (lock.Read(&text) == ReadResult::FAILED) return FALSE;
  const std::vector<ProfileLine> lines = SplitLines(text);

  std::string out;
  out.reserve(text.size() + 64);
  bool bChanged = false;
  bool bDone = false;
  bool bInSection = false;
  size_t nSectionEnd = std::string::npos;  // where a new key of the section goes
  for (const ProfileLine& line : lines) {
    if (line.bSection) {
      if (bInSection && !bDone && pszKey && pszValue && nSectionEnd != std::string::npos) {
        out.insert(nSectionEnd, std::string(key) + "=" + pszValue + "\r\n");
        bDone = bChanged = true;
      }
      bInSection = EqualNoCase(line.name, section);
      if (bInSection && pszKey == nullptr) {
        bChanged = true;
        continue;
      }
    } else if (bInSection) {
      if (pszKey == nullptr) continue;  // the whole section goes
      if (line.bKey && EqualNoCase(line.name, key) && !bDone) {
        if (pszValue) {
          const bool bEol = line.raw.back() == '\n';
          const bool bCr = line.raw.size() >= 2 && line.raw[line.raw.size() - 2] == '\r';
          out.append(line.name).append("=").append(pszValue).append(bCr ? "\r\n" : bEol ? "\n" : "");
        }
        bDone = bChanged = true;
        continue;
      }
    }
    out.append(line.raw);
    if (bInSection && !Trim(line.raw.substr(0, line.raw.size() - (line.raw.back() == '\n'))).empty()) {
      if (out.back() != '\n') out.append("\r\n");
      nSectionEnd = out.size();
    }
  }
  if (pszKey && pszValue && !bDone) {
    if (bInSection && nSectionEnd != std::string::npos) {
      out.insert(nSectionEnd, std::string(key) + "=" + pszValue + "\r\n");
    } else {
      if (!out.empty() && out.back() != '\n') out.append("\r\n");
      out.append("[").append(section).append("]\r\n").append(key).append("=").append(pszValue).append("\r\n");
    }
    bChanged = true;
  }
  if (!bChanged) return TRUE;
  return lock.Replace(out) ? TRUE : FALSE;
}
