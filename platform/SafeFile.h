// Reading and writing whole files so that nothing hangs and nothing is left
// half-written. Every file the system reads where it expects a regular file
// is opened with OpenRegularFile, so a named pipe or a device put in its
// place is refused at once instead of blocking for ever. Every file the
// system writes goes through WriteFileAtomically: a full disk, a crash or a
// failed write leaves the old file as it was.
//
// Paths are native (UTF-8, slashes): callers pass them through NativePath.
// Failures answer -1 or false with errno set; FileErrorText words them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Opens an existing file for reading without blocking on it and refuses
// anything but a regular file (EISDIR for a folder, EINVAL for a pipe, a
// socket or a device). The descriptor reads blocking. -1 on failure.
int OpenRegularFile(const std::string& path);
// The same as a stdio stream ("rb"); null on failure.
FILE* OpenRegularStream(const std::string& path);
// Reads all of a regular file; false on failure.
bool ReadRegularFile(const std::string& path, std::vector<unsigned char>* pBytes);

// Reads exactly nLength bytes, resuming after signals; false (errno EIO at
// a premature end of file) otherwise.
bool ReadExactly(int fd, void* pBuffer, size_t nLength);
// Writes all nLength bytes, resuming after signals and short writes.
bool WriteExactly(int fd, const void* pData, size_t nLength);

// Where writing the path writes: the file a symlink (or a chain of them)
// finally names, which may not exist yet. false (ELOOP) for a loop.
bool ResolveWriteTarget(const std::string& path, std::string* pTarget);

// Replaces the file's content as a whole: the bytes go to a new file in the
// same folder, are flushed to the disk and the new file is renamed over the
// old one. On failure the old file is untouched and the new one removed.
// Writing through a symlink replaces the file it names (the link stays);
// an existing file keeps its mode and, where the system lets us, its owner
// and group; a new file gets 0666 less the umask. A file without any write
// permission, or one we may not write, is read-only and never replaced
// (EACCES); a folder, pipe or device in its place is refused (EISDIR,
// EINVAL).
bool WriteFileAtomically(const std::string& path, const void* pData, size_t nLength);

// Makes the folder and its missing parents with the mode (less the umask);
// true when the folder exists afterwards.
bool MakeFolders(const std::string& path, unsigned nMode);

// The reason for an errno of these functions, for messages to the user.
std::string FileErrorText(int nErrno);

}  // namespace platform
