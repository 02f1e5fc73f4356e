/*
 * Builds resource packages in memory and packs the files of a folder into one. CResPackBuilder
 * collects files under their resource keys, and Build lays them out as header, directory and
 * contents in the order they were added. PackFolder first checks names, links, file types and
 * total size, and only then reads the files, feeds them to a builder and saves the result. Its
 * problems gather in one list, and nothing is written unless that list is still empty at the end.
 */
#include "tools/ResPackBuilder.h"

#include "engine/core/EngineFile.h"
#include "engine/render/FileKind.h"
#include "engine/render/ResourcePackage.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Written into the header's uninterpreted bytes so that a package says what
// made it.
constexpr char PACKER_SIGNATURE[] = "velt resource package 1";

}  // namespace

// Different file names can yield the same key, and a reader looking up by key could not tell such
// entries apart, so the second one is refused. A refusal leaves the files collected so far as they
// were.
BOOL CResPackBuilder::AddFile(const std::string& fileName, std::vector<BYTE> bytes, std::string* pError) {
  const RESOURCE_NAME name = MakeResourceName(fileName.c_str());
  for (const File& file : m_files) {
    if (file.key == name.key) {
      if (pError) *pError = fileName + " and " + file.name + " are both the resource " + name.name;
      return FALSE;
    }
  }
  m_files.push_back(File{fileName, name.key, name.dwExtHash, std::move(bytes)});
  return TRUE;
}

// Returns an empty vector when the package would not fit 32-bit offsets. That is unambiguous,
// because a builder without files still produces a header.
std::vector<BYTE> CResPackBuilder::Build() const {
  RESPACK_HEADER header{};
  // Copies the terminating zero too, 24 bytes in all, so the reserved field must be at least that
  // long.
  std::memcpy(header.abReserved1, PACKER_SIGNATURE, sizeof PACKER_SIGNATURE);
  header.dwEntryCount = DWORD(m_files.size());
  header.dwRecordCount = DWORD(m_files.size());
  // Summed in 64 bits, because a 32-bit sum could wrap and slip past the limit below.
  uint64_t nSize = sizeof header + uint64_t(m_files.size()) * sizeof(RESPACK_ENTRY);
  for (const File& file : m_files) nSize += file.bytes.size();
  if (nSize > UINT32_MAX) return {};

  // Room for the whole directory comes first, so contents can be appended while the records are
  // filled in behind them.
  std::vector<BYTE> out(sizeof header + m_files.size() * sizeof(RESPACK_ENTRY));
  std::memcpy(out.data(), &header, sizeof header);
  for (size_t i = 0; i < m_files.size(); ++i) {
    RESPACK_ENTRY entry{};
    entry.key = m_files[i].key;
    // The current end of the buffer is where this file's bytes go, so the offset has to be taken
    // before the insert. With files of 10 and 5 bytes after a header and directory of D bytes, the
    // offsets are D and D + 10, and the package is D + 15 long.
    entry.dwOffset = DWORD(out.size());
    entry.dwLength = DWORD(m_files[i].bytes.size());
    entry.dwExtHash = m_files[i].dwExtHash;
    // The buffer was sized from sizeof header, so the directory offset must not exceed that, or
    // the last record would run past the reserved room. The address is taken anew each round
    // because the insert may move the buffer.
    std::memcpy(out.data() + RESPACK_DIRECTORY_OFFSET + i * sizeof entry, &entry, sizeof entry);
    out.insert(out.end(), m_files[i].bytes.begin(), m_files[i].bytes.end());
  }
  return out;
}

namespace {

// A name as the user may read it whatever its bytes: printable ASCII as it
// is, every other byte as \xNN.
std::string Escaped(const std::string& raw) {
  std::string text;
  // Unsigned, so that a byte such as 0xE9 prints as \xE9 and is not sign-extended into a longer
  // number.
  for (const unsigned char c : raw) {
    if (c >= 0x20 && c < 0x7f) {
      text += static_cast<char>(c);
    } else {
      char szByte[8];
      std::snprintf(szByte, sizeof szByte, "\\x%02X", c);
      text += szByte;
    }
  }
  return text;
}

// Device and inode together identify a file whatever path or link leads to it.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a real path lies inside the real folder (both without a trailing '/').
bool IsInside(const std::string& path, const std::string& folder) {
  // The character after the prefix must be a separator, or /skins2/a would count as inside /skins.
  // The root already ends in one and is exempt. The folder itself and an empty path are not
  // inside.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder == "/" || path[folder.size()] == '/');
}

// Empty on failure, with errno left as realpath set it for the caller's message. The buffer
// realpath allocates is freed here.
std::string RealPath(const std::string& path) {
  char* pszReal = realpath(path.c_str(), nullptr);
  if (pszReal == nullptr) return {};
  std::string real(pszReal);
  std::free(pszReal);
  return real;
}

}  // namespace

BOOL PackFolder(const char* pszFolder, const char* pszOutPath, std::string* pError) {
  std::string folder(pszFolder != nullptr ? pszFolder : "");
  // Names in messages are shown the way the user typed the folder.
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '/';
  const std::string nativeFolder = platform::NativePath(folder);
  const std::string realFolder = RealPath(nativeFolder);
  DIR* pDir = realFolder.empty() ? nullptr : opendir(nativeFolder.c_str());
  if (pDir == nullptr) {
    if (pError) *pError = "cannot open folder " + folder + ": " + platform::FileErrorText(errno);
    return FALSE;
  }
  std::vector<std::string> rawNames;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string name = pEntry->d_name;
    if (name != "." && name != "..") rawNames.push_back(name);
  }
  closedir(pDir);
  // readdir promises no order; sorting by the raw names gives the same files the same package
  // layout each time.
  std::sort(rawNames.begin(), rawNames.end());

  // The package being replaced may lie in the folder: it is never packed
  // into itself.
  struct stat output {};
  // Taken before anything is written, so the old output can be recognised by identity even when
  // the folder reaches it under another name.
  const bool bOutputExists = pszOutPath != nullptr && stat(platform::NativePath(pszOutPath).c_str(), &output) == 0;

  // Every file that cannot be packed is named, and then the packer fails:
  // a package silently missing a file is worse than none.
  std::vector<std::string> problems;
  std::vector<std::pair<std::string, std::string>> files;  // system name, native path
  uint64_t nTotal = 0;
  for (const std::string& raw : rawNames) {
    // A name that does not come back from GBK unchanged cannot be looked up.
    const std::string name = platform::Utf8ToGbk(raw);
    const bool bNameKept = platform::GbkToUtf8(name) == raw;
    const std::string shown = folder + (bNameKept ? name : Escaped(raw));
    if (!bNameKept) {
      problems.push_back(shown + ": the name is not UTF-8 or holds characters outside GBK, which the engine cannot name");
      continue;
    }
    if (raw.find('\\') != std::string::npos) {
      problems.push_back(shown + ": the engine reads a backslash in a name as a folder separator");
      continue;
    }
    const std::string native = nativeFolder + raw;
    struct stat link {}, info {};
    // lstat describes the entry itself and stat what it leads to, and both are needed to judge a
    // symlink.
    if (lstat(native.c_str(), &link) != 0 || stat(native.c_str(), &info) != 0) {
      problems.push_back(shown + ": " + (errno == ENOENT ? "the symlink leads nowhere" : platform::FileErrorText(errno)));
      continue;
    }
    // A link that stays within the folder is packed as a file under the link's own name.
    if (S_ISLNK(link.st_mode) && !IsInside(RealPath(native), realFolder)) {
      problems.push_back(shown + ": the symlink leads outside the folder");
      continue;
    }
    // Subfolders are passed over without a complaint, so only the top level is packed.
    if (S_ISDIR(info.st_mode) || (bOutputExists && SameFile(info, output))) continue;
    if (!S_ISREG(info.st_mode)) {
      problems.push_back(shown + ": " + platform::FileErrorText(EINVAL));
      continue;
    }
    nTotal += uint64_t(info.st_size);
    files.emplace_back(name, native);
  }
  // Adds up contents alone, before any file is loaded; Build repeats the test with header and
  // directory included.
  if (problems.empty() && nTotal > UINT32_MAX) problems.push_back("the package would exceed 4 GB");

  CResPackBuilder builder;
  for (const auto& [name, native] : files) {
    // Stops at any problem from the checks above, and also after a name clash reported in the
    // previous round.
    if (!problems.empty()) break;
    std::vector<BYTE> bytes;
    if (!platform::ReadRegularFile(native, &bytes)) {
      problems.push_back(folder + name + ": " + platform::FileErrorText(errno));
      break;
    }
    std::string error;
    if (!builder.AddFile(name, std::move(bytes), &error)) problems.push_back(error);
  }
  std::vector<BYTE> package;
  if (problems.empty()) {
    package = builder.Build();
    if (package.empty()) problems.push_back("the package would exceed 4 GB");
  }
  if (problems.empty() && !SaveFileData(pszOutPath, package.data(), package.size()))
    problems.push_back(std::string("cannot write ") + (pszOutPath != nullptr ? pszOutPath : "") + ": " +
                       platform::FileErrorText(errno));
  if (problems.empty()) return TRUE;
  if (pError) {
    pError->clear();
    // One problem per line, with no line break after the last.
    for (const std::string& problem : problems) *pError += (pError->empty() ? "" : "\n") + problem;
  }
  return FALSE;
}
