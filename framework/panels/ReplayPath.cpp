/*
 * Builds the names and folders of saved replays by joining strings. Only PrepareReplayPath touches
 * the disk; it puts the other functions together and returns the path without creating the replay
 * file. Game and base names pass through MakeReplaySafeName, while hallDir goes in as given.
 */
#include "framework/panels/ReplayPath.h"

#include "platform/Path.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <cstring>

int32_t ReplayDate(const SYSTEMTIME& st) {
  return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

int32_t ReplayTime(const SYSTEMTIME& st) {
  // 09:05:03 gives 90503: the leading zero of the hour is lost, so the number can have fewer than
  // six digits.
  return st.wHour * 10000 + st.wMinute * 100 + st.wSecond;
}

std::string MakeReplaySafeName(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A lead byte takes the next byte with it unseen, whatever its value. A lead byte at the very
    // end has no partner and is copied by the code below.
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      safe += name.substr(i, 2);
      ++i;
      continue;
    }
    // Looks at the input, not at the result, so each dot of a run still sees its neighbour: "a..b"
    // becomes "a__b", while "v1.2" keeps its dot.
    const bool bDotRun = c == '.' && ((i + 1 < name.size() && name[i + 1] == '.') || (i > 0 && name[i - 1] == '.'));
    const bool bBad = c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
    safe += (bDotRun || bBad) ? '_' : static_cast<char>(c);
  }
  return safe;
}

std::string ReplayFileName(std::string_view base, const SYSTEMTIME& st) {
  char szTime[96];
  std::snprintf(szTime, sizeof szTime, "_%d年%d月%d日%d时%d分%d秒.kvrep", st.wYear, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond);
  // Only the base is cleaned; the suffix is made here from numbers, without padding zeros.
  return MakeReplaySafeName(base) + szTime;
}

std::string ReplayFolder(std::string_view hallDir, int32_t nUserID, std::string_view gameName) {
  return std::string(hallDir) + "replays\\" + std::to_string(nUserID) + "\\" + MakeReplaySafeName(gameName) + "\\";
}

std::string ReplayUserTextPath(std::string_view hallDir, int32_t nUserID) {
  return std::string(hallDir) + "replays\\" + std::to_string(nUserID) + "\\user.text";
}

std::string ReplaySkinsFolder(std::string_view hallDir) {
  return std::string(hallDir) + "replays\\skins\\";
}

std::string ReplayIconPath(std::string_view hallDir, std::string_view gameName) {
  return ReplaySkinsFolder(hallDir) + "ico_" + MakeReplaySafeName(gameName) + ".pps";
}

std::string PrepareReplayPath(std::string_view hallDir, int32_t nUserID, std::string_view gameName,
                              std::string_view userName, std::string_view base, const SYSTEMTIME& st) {
  // Failures here show later, when the file itself cannot be written.
  const std::string folder = ReplayFolder(hallDir, nUserID, gameName);
  platform::MakeFolders(platform::NativePath(folder), 0777);
  // user.text lies one level above the game folder, so the folders are made before it is written.
  platform::WriteFileAtomically(platform::NativePath(ReplayUserTextPath(hallDir, nUserID)), userName.data(),
                                userName.size());
  platform::MakeFolders(platform::NativePath(ReplaySkinsFolder(hallDir)), 0777);
  return folder + ReplayFileName(base, st);
}
