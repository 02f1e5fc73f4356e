// File kinds and resource names. Every resource is found by the NAME_KEY of
// its resource name: the file's title followed by the kind extension that
// stands for its whole family of formats, so ok.png, ok.gif and ok.pps are
// all the resource "ok.imge" and a skin may swap one image format for
// another without a change in code. Resource packages carry keys made the
// same way.
//
// FILE_KIND_TABLE maps extension hashes to kind hashes (RsHash of each, dot
// included). It is built once, on first use, and never changes.
#pragma once

#include "engine/core/NameKey.h"
#include "platform/WinTypes.h"

#include <string>

inline constexpr const char* KIND_IMAGE = ".imge";
inline constexpr const char* KIND_SOUND = ".sound";
inline constexpr const char* KIND_SCRIPT = ".script";
inline constexpr const char* KIND_FLASH = ".flash";
inline constexpr const char* KIND_VIDEO = ".vedio";
inline constexpr const char* KIND_HTTP = ".http";
inline constexpr const char* KIND_TEXT = ".text";  // resource names only
inline constexpr const char* KIND_INI = ".ini";  // resource names only

struct FILE_KIND_ROW {
  DWORD dwExtHash;
  DWORD dwKindHash;
};
static_assert(sizeof(FILE_KIND_ROW) == 8);

inline constexpr int FILE_KIND_ROWS = 32;
using FILE_KIND_TABLE = FILE_KIND_ROW[FILE_KIND_ROWS];

// The table in its fixed row order (images, sounds, scripts, flash, video,
// web pages).
const FILE_KIND_TABLE& GetFileKindTable();

// The kind hash of the first row with that extension hash, or the argument
// itself: an extension without a kind is its own kind.
DWORD KindOfExtension(DWORD dwExtHash);

// Appends the kind extension of the extension (dot included, compared byte
// for byte) to the name and answers TRUE; appends the extension itself and
// answers FALSE when it has no kind. ".txt" and ".doc" give ".text", ".ini"
// and ".jqi" give ".ini", ".sound" stays ".sound".
BOOL AppendKindExtension(std::string* pName, const std::string& extension);

// A file's resource name, its key and its hashes.
struct RESOURCE_NAME {
  std::string name;  // title + kind extension, e.g. "Back.imge"
  NAME_KEY key;
  DWORD dwExtHash;  // RsHash of the lower-cased extension with its dot ("" without one)
  DWORD dwKindHash;  // KindOfExtension(dwExtHash)
};

// The resource name of a path (backslashes or slashes, GBK bytes): its
// title, case kept, or pszTitle when given, followed by the kind extension
// of its lower-cased extension. skins\table\Back.PNG gives Back.imge.
RESOURCE_NAME MakeResourceName(const char* pszPath, const char* pszTitle = nullptr);
