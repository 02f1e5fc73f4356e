// kesh.ini, the hall's configuration file that the client reads (and in one
// case writes back): section [SYSTEM] with the machine id (UniqueID), the
// hall program's full path (ExePath) and the key that hall and client share
// for their records (HallKey, 32 hexadecimal digits; never logged), and the
// game server's key that the client's connection uses (ServerKey, the same
// form). It lives in one per-user folder shared by the hall and the client,
// $XDG_CONFIG_HOME/velt (default ~/.config/velt), made on demand with mode
// 0700 because the file holds keys.
#pragma once

#include <string>

// The folder in the system's form (GBK), with no trailing slash; made when
// missing. Empty when no home folder is known.
std::string GetSystemFolder();
std::string GetKeshIniPath();

// [SYSTEM] ExePath, at most 259 characters; empty when missing.
std::string GetHallExePath();
// The hall program's folder with its trailing separator; empty without a hall.
std::string GetHallDir();
// The enciphered host list of the advert browser, in the hall's folder.
std::string GetDomainDatPath();
