// Writes the whole skin into a folder: every package of the name table,
// with each image encoded as .pps, each sound as WAV or MIDI and each text
// file as it stands, packed by the resource packer under the engine's keys;
// beside them the loose advert background bitmap. Used by the skingen
// program at build time and by the skin's tests.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// pszFolder is a native (UTF-8) path of an existing folder; the packages
// get their GBK names as files there. FALSE, with the reason, when an item
// cannot be made or a file cannot be written.
BOOL GenerateSkin(const char* pszFolder, std::string* pError);
