// Names and folders of saved replays, and the date and time numbers of
// their headers. Paths are built in the system's form (GBK, backslashes)
// and pass through platform::NativePath before they reach the disk.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

// yyyymmdd and hhmmss of a local time.
int32_t ReplayDate(const SYSTEMTIME& st);
int32_t ReplayTime(const SYSTEMTIME& st);

// A name from outside (the server's match name, the hall's game name) made
// fit to be one path component: \ / : * ? " < > |, control characters and
// runs of dots are replaced by '_'. GBK pairs are kept whole, so a trail
// byte that happens to be '\' or '|' stays part of its character.
std::string MakeReplaySafeName(std::string_view name);

// "<base>_<y>年<m>月<d>日<h>时<mi>分<s>秒.kvrep", base made safe.
std::string ReplayFileName(std::string_view base, const SYSTEMTIME& st);
// "<hall>replays\<user id>\<game name>\" (hallDir ends in a backslash).
std::string ReplayFolder(std::string_view hallDir, int32_t nUserID, std::string_view gameName);
// "<hall>replays\<user id>\user.text": the own user name, no NUL.
std::string ReplayUserTextPath(std::string_view hallDir, int32_t nUserID);
// "<hall>replays\skins\" and the game's icon in it, "ico_<game name>.pps".
std::string ReplaySkinsFolder(std::string_view hallDir);
std::string ReplayIconPath(std::string_view hallDir, std::string_view gameName);

// What saving a replay needs on the disk: makes the replays folder of the
// user and game and the skins folder, writes user.text with the own user
// name (its bytes, no NUL, replacing what was there), and answers the
// file's path (system form): the folder, then ReplayFileName(base, st).
// The game's icon in the skins folder is the caller's (it needs the scene).
std::string PrepareReplayPath(std::string_view hallDir, int32_t nUserID, std::string_view gameName,
                              std::string_view userName, std::string_view base, const SYSTEMTIME& st);
