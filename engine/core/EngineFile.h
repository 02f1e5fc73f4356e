// Whole-file reading and writing, path splitting and folder creation for the
// engine, the resource module, the paint module and the replay recorder.
// Paths are the system's own: GBK bytes, backslashes or slashes; they reach
// the file system only through platform::NativePath. No length limit is
// imposed on a path.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>

// The executable's folder with its trailing separator.
std::string GetExeDir();
// The executable's folder followed by the given text.
std::string MakeExePath(const char* pszRelative);

// Reads a whole file into a new buffer of length + 1 bytes whose last byte
// is 0, and stores the length. An empty path gives null; a file that cannot
// be opened or read, or is not a regular file (a pipe is never waited on),
// gives null and a line in the daily log. The caller's
// path is never changed.
std::unique_ptr<BYTE[]> LoadFileData(const char* pszPath, size_t* pnLength);

// Replaces the file's content with the bytes, or creates it: a failed write
// (a full disk) leaves the old file as it was (platform::WriteFileAtomically).
// TRUE when every byte is on the disk (zero bytes included); FALSE, with
// errno saying why, otherwise.
BOOL SaveFileData(const char* pszPath, const void* pData, size_t nLength);

// The extension with its dot, lower-cased; "" when there is none.
std::string GetFileExtLower(const char* pszPath);
// The file name without folder and extension.
std::string GetFileTitle(const char* pszPath);
// The file name with its extension lower-cased; the name keeps its case.
std::string GetFileNameLowerExt(const char* pszPath);

// TRUE when a file or a folder of that path exists.
BOOL FileExists(const char* pszPath);
BOOL FileExistsInExeDir(const char* pszRelative);

// Makes sure every folder of the path exists, component by component from
// the second (the first, a drive or the root, is taken to exist). With
// bCreate FALSE it only checks and answers FALSE at the first missing one;
// otherwise it creates what is missing and tells the user when it cannot.
BOOL CreateDirTree(const char* pszPath, BOOL bCreate);
