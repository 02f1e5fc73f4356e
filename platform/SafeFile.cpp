/*
 * Reads and replaces regular files through raw descriptors. Reading opens without blocking, checks
 * the type on the open descriptor, then loops until the size is met. Writing resolves symlinks,
 * checks the target, fills a temporary file beside it, flushes, closes and renames, in that order.
 * Cleanup calls can change errno, so the failing call's value is saved and put back around them.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int MAX_LINKS = 40;

// A bare name gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
  const size_t nSlash = path.rfind('/');
  if (nSlash == std::string::npos) return ".";
  return nSlash == 0 ? "/" : path.substr(0, nSlash);
}

// Read-only as the system's users understand it: no write permission for
// anybody (which the superuser would ignore), or none for us.
bool IsReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A new file beside the target, named after it, created exclusively so that
// the umask applies and no other file is ever opened.
int CreateTemporary(const std::string& target, std::string* pTemp) {
  static std::atomic<unsigned> s_nCounter{0};
  const size_t nSlash = target.rfind('/');
  const std::string folder = nSlash == std::string::npos ? "" : target.substr(0, nSlash + 1);
  // Cut so that the temporary name fits where the target's name just fits.
  const std::string name = (nSlash == std::string::npos ? target : target.substr(nSlash + 1)).substr(0, 200);
  for (int nTry = 0; nTry < 100; ++nTry) {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long nTag = (static_cast<unsigned long long>(getpid()) << 32) ^
                                    static_cast<unsigned long long>(now.tv_nsec) ^ s_nCounter++;
    *pTemp = folder + "." + name + "." + std::to_string(nTag % 1000000007ull) + ".tmp";
    const int fd = open(pTemp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is retried; any other error goes straight to the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The rename is on the disk only once its folder is.
void SyncFolder(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already happened, so a failure here is not reported.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int OpenRegularFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a pipe without a writer from waiting.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  int nError = 0;
  // Asking the descriptor rather than the path means the file checked is the file opened.
  if (fstat(fd, &info) != 0) {
    nError = errno;
  } else if (!S_ISREG(info.st_mode)) {
    nError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    nError = errno;
  }
  if (nError == 0) return fd;
  close(fd);
  errno = nError;
  return -1;
}

FILE* OpenRegularStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  // On success the stream owns fd and fclose closes it; on failure fd is still ours.
  FILE* pFile = fdopen(fd, "rb");
  if (pFile == nullptr) {
    const int nError = errno;
    close(fd);
    errno = nError;
  }
  return pFile;
}

bool ReadExactly(int fd, void* pBuffer, size_t nLength) {
  auto* p = static_cast<unsigned char*>(pBuffer);
  while (nLength > 0) {
    const ssize_t n = read(fd, p, nLength);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of file leaves errno alone, so a value is set here.
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    nLength -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const void* pData, size_t nLength) {
  const auto* p = static_cast<const unsigned char*>(pData);
  while (nLength > 0) {
    const ssize_t n = write(fd, p, nLength);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    nLength -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadRegularFile(const std::string& path, std::vector<unsigned char>* pBytes) {
  pBytes->clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  bool bRead = fstat(fd, &info) == 0;
  if (bRead) {
    // The size is taken once: a file that shrinks meanwhile fails with EIO, and bytes added later
    // are not read.
    pBytes->resize(static_cast<size_t>(info.st_size));
    bRead = ReadExactly(fd, pBytes->data(), pBytes->size());
  }
  const int nError = errno;
  close(fd);
  errno = nError;
  if (!bRead) pBytes->clear();
  return bRead;
}

bool ResolveWriteTarget(const std::string& path, std::string* pTarget) {
  std::string target = path;
  for (int nLinks = 0; nLinks <= MAX_LINKS; ++nLinks) {
    struct stat info {};
    // Any lstat failure ends the walk too, as a missing name is a valid target;
    // WriteFileAtomically meets other errors at its own stat.
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *pTarget = target;
      return true;
    }
    // Some file systems give a link's size as 0, so 4096 bytes are tried then.
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the link's own folder: "/a/b" holding "c" leads to "/a/c".
    target = (link.empty() || link.front() == '/') ? link : FolderOf(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

bool WriteFileAtomically(const std::string& path, const void* pData, size_t nLength) {
  if (nLength > 0 && pData == nullptr) {
    errno = EINVAL;
    return false;
  }
  std::string target;
  if (!ResolveWriteTarget(path, &target)) return false;
  struct stat info {};
  const bool bExists = stat(target.c_str(), &info) == 0;
  if (!bExists && errno != ENOENT) return false;
  if (bExists) {
    if (!S_ISREG(info.st_mode)) {
      errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if (IsReadOnly(target, info)) {
      errno = EACCES;
      return false;
    }
  }

  std::string temp;
  const int fd = CreateTemporary(target, &temp);
  if (fd < 0) return false;
  if (bExists) {
    // Only the superuser may give a file away; a member of the file's
    // group may still keep the group.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      // The new file stays ours.
    }
  }
  // The mode is set after the owner because fchown may clear the set-user-ID and set-group-ID
  // bits. fsync comes before the rename, so the name does not move to data still unwritten.
  bool bOk = (!bExists || fchmod(fd, info.st_mode & 07777) == 0) && WriteExactly(fd, pData, nLength) && fsync(fd) == 0;
  int nError = errno;
  // close can report a delayed write error, which must stop the rename; an earlier error keeps its
  // errno.
  if (close(fd) != 0 && bOk) {
    bOk = false;
    nError = errno;
  }
  if (bOk && rename(temp.c_str(), target.c_str()) != 0) {
    bOk = false;
    nError = errno;
  }
  if (!bOk) {
    unlink(temp.c_str());
    errno = nError;
    return false;
  }
  SyncFolder(target);
  return true;
}

bool MakeFolders(const std::string& path, unsigned nMode) {
  // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t nSlash = path.find('/', 1);; nSlash = path.find('/', nSlash + 1)) {
    mkdir(path.substr(0, nSlash).c_str(), nMode);
    if (nSlash == std::string::npos) break;
  }
  struct stat st {};
  // The mkdir results are ignored, since folders already there fail with EEXIST; this check
  // decides.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FileErrorText(int nErrno) {
  // The functions above set EINVAL for a pipe, socket or device, where strerror would only speak
  // of an invalid argument.
  if (nErrno == EINVAL) return "not a regular file";
  return std::strerror(nErrno);
}

}  // namespace platform
