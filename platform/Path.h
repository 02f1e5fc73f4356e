// Paths as the system builds them (backslashes, GBK bytes) and the
// executable's folder. Every path reaches the file system through
// NativePath, which turns backslashes into slashes and GBK into UTF-8.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

namespace platform {

std::string NativePath(std::string_view systemPath);

// The executable's full path in the system's form (GBK, backslashes kept
// as the file system gave them: forward slashes). Read from /proc/self/exe
// unless a test overrode it.
std::string ModuleFileName();
// The folder of the executable, with a trailing '/'.
std::string ModuleFolder();
// Tests point the executable somewhere else; an empty path restores the real one.
void SetModuleFileNameOverride(std::string_view path);

}  // namespace platform

// Copies the executable's path into the buffer (GBK, terminated, cut to fit)
// and answers its length, as the Windows function does. The module handle
// must be null: only the executable is known.
DWORD GetModuleFileName(void* hModule, char* pBuffer, DWORD nSize);
