// Package images built by hand for the reader and resource-module tests,
// independent of the packer in tools/ so that the two cannot share a fault.
#pragma once

#include "engine/core/NameKey.h"
#include "engine/render/ResourcePackage.h"

#include <cstring>
#include <string>
#include <vector>

struct PackageFile {
  std::string resourceName;  // e.g. "Back.imge"
  std::string extension;  // e.g. ".png"
  std::string bytes;
};

inline std::vector<BYTE> BuildPackage(const std::vector<PackageFile>& files, int nExtraRecords = 0) {
  RESPACK_HEADER header{};
  header.dwEntryCount = DWORD(files.size());
  header.dwRecordCount = DWORD(files.size() + nExtraRecords);
  std::vector<BYTE> out(sizeof header + header.dwRecordCount * sizeof(RESPACK_ENTRY));
  std::memcpy(out.data(), &header, sizeof header);
  for (size_t i = 0; i < files.size(); ++i) {
    RESPACK_ENTRY entry{};
    MakeNameKey(&entry.key, files[i].resourceName);
    entry.dwOffset = DWORD(out.size());
    entry.dwLength = DWORD(files[i].bytes.size());
    entry.dwExtHash = NameHash(files[i].extension);
    std::memcpy(out.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
    out.insert(out.end(), files[i].bytes.begin(), files[i].bytes.end());
  }
  return out;
}

inline NAME_KEY KeyOfName(const std::string& name) {
  NAME_KEY key;
  MakeNameKey(&key, name);
  return key;
}
