// kvhall: the stand-in game hall as a program. Settings come from an ini
// file (--ini FILE, section [hall], keys named as the options without the
// dashes) and then from the options, which win. It starts the client and
// then takes commands, one a line, from a script (--script FILE) and then
// from standard input: looker ID NAME, left ID CHAIR, detail ID, k13, quit.
// With --replay FILE it only starts the client on that replay file.
#include "platform/CommandLine.h"
#include "platform/Message.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"
#include "standins/hall/StandinHall.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace {

constexpr const char* USAGE =
    "usage: kvhall [--ini FILE] [--key HEX32] [--server-key HEX32] [--client PATH] [--game N] [--server ADDR] [--port N]\n"
    "              [--user N] [--table N] [--chair N] [--lookon] [--match] [--game-name TEXT]\n"
    "              [--room-name TEXT] [--room-texts A|B|...] [--room-type N] [--room-options N]\n"
    "              [--game-options N] [--hall2 N] [--hall4 N] [--player ID:CHAIR:NAME]...\n"
    "              [--looker ID:NAME]... [--sign-replies now,unknown,late] [--script FILE]\n"
    "       kvhall --replay FILE [--client PATH]\n";

// A key missing from this list is ignored in the ini file. The two options that may be repeated,
// player and looker, are not in it, so people are given on the command line. The order does not
// matter, since LoadIni asks for each key by name.
const char* const INI_KEYS[] = {"key",       "server-key",   "client",       "game",          "server",       "port",
                                "user",      "table",        "chair",         "lookon",       "match",
                                "game-name", "room-name",    "room-texts",    "room-type",    "room-options",
                                "game-options", "hall2",     "hall4",         "sign-replies", "script"};

// Splits at the first colons only and gives the rest to the name, which may itself hold colons.
// With a chair, "7:2:Ann" gives id 7, chair 2 and name Ann; without, "7:Ann" leaves the chair text
// empty, which atoi turns into 0. A missing name is accepted as empty, a missing chair is not.
bool ParsePerson(const std::string& text, bool bWithChair, HALL_PERSON* pPerson) {
  std::istringstream in(text);
  std::string id, chair, name;
  if (!std::getline(in, id, ':')) return false;
  if (bWithChair && !std::getline(in, chair, ':')) return false;
  std::getline(in, name);
  pPerson->nUserId = std::atoi(id.c_str());
  pPerson->nChair = std::atoi(chair.c_str());
  pPerson->name = platform::Utf8ToGbk(name);
  // atoi gives 0 for text that is not a number, so this refuses such ids as well as a literal 0.
  return pPerson->nUserId != 0;
}

// Shared by the ini file and the options, so both take the same values. A repeated plain setting
// replaces the earlier one, while player, looker and sign-replies add to their lists. The room and
// game option words are read with base 0: "0x10" is 16 and "010" is 8. FALSE means an unknown key
// or a malformed person, which main answers with the usage text.
bool Apply(const std::string& key, const std::string& value, HALL_SETUP* pSetup, std::string* pScript) {
  HALL_PERSON person;
  if (key == "key") pSetup->keyHex = value;
  else if (key == "server-key") pSetup->serverKeyHex = value;
  else if (key == "client") pSetup->clientPath = value;
  else if (key == "game") pSetup->nGameId = std::atoi(value.c_str());
  else if (key == "server") pSetup->server = value;
  else if (key == "port") pSetup->nPort = std::atoi(value.c_str());
  else if (key == "user") pSetup->nUserId = std::atoi(value.c_str());
  else if (key == "table") pSetup->nTable = std::atoi(value.c_str());
  else if (key == "chair") pSetup->nChair = std::atoi(value.c_str());
  else if (key == "lookon") pSetup->bLookOn = value != "0";
  else if (key == "match") pSetup->bMatch = value != "0";
  else if (key == "game-name") pSetup->gameName = platform::Utf8ToGbk(value);
  else if (key == "room-name") pSetup->roomName = platform::Utf8ToGbk(value);
  else if (key == "room-texts") pSetup->roomTexts = platform::Utf8ToGbk(value);
  else if (key == "room-type") pSetup->dwRoomType = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 0));
  else if (key == "room-options") pSetup->dwRoomOptions = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 0));
  else if (key == "game-options") pSetup->dwGameOptions = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 0));
  else if (key == "hall2") pSetup->nHallField2 = std::atoi(value.c_str());
  else if (key == "hall4") pSetup->nHallField4 = std::atoi(value.c_str());
  else if (key == "script") *pScript = value;
  else if (key == "sign-replies") {
    // Each comma-separated word becomes one entry in turn, so "late,now" holds back the first
    // reply and answers the second; an empty value adds nothing.
    std::istringstream in(value);
    for (std::string mode; std::getline(in, mode, ',');) pSetup->signReplies.push_back(mode);
  } else if (key == "player" && ParsePerson(value, true, &person)) pSetup->players.push_back(person);
  else if (key == "looker" && ParsePerson(value, false, &person)) pSetup->lookers.push_back(person);
  else return false;
  return true;
}

void LoadIni(const std::string& path, HALL_SETUP* pSetup, std::string* pScript) {
  for (const char* pszKey : INI_KEYS) {
    char szValue[1024] = {};
    // An absent or empty key returns length 0 and leaves the setting as it was. Apply's result can
    // be dropped because it knows each name in INI_KEYS.
    if (GetPrivateProfileString("hall", pszKey, "", szValue, sizeof szValue, path.c_str()) > 0) {
      Apply(pszKey, szValue, pSetup, pScript);
    }
  }
}

}  // namespace

// Arguments take effect from left to right, so an option wins over the ini file when it stands
// after --ini. Returns 2 for bad arguments, 1 when the hall or the client does not start,
// otherwise 0.
int main(int argc, char** argv) {
  platform::SetCommandLineArgs(argc, argv);
  HALL_SETUP setup;
  setup.clientPath = platform::ModuleFolder() + "velt";
  std::string script;
  std::string replay;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--ini" && i + 1 < argc) {
      LoadIni(argv[++i], &setup, &script);
    } else if (option == "--replay" && i + 1 < argc) {
      replay = argv[++i];
    } else if (option == "--lookon" || option == "--match") {
      // These two take no value on the command line, so "1" stands in for it; in the ini file "0"
      // switches them off.
      Apply(option.substr(2), "1", &setup, &script);
    } else if (option.rfind("--", 0) == 0 && i + 1 < argc && Apply(option.substr(2), argv[i + 1], &setup, &script)) {
      // The value is skipped only once Apply has accepted the pair; a last option without its
      // value ends in the usage text.
      ++i;
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
  }
  const auto log = [](const std::string& line) { std::printf("%s\n", platform::GbkToUtf8(line).c_str()); std::fflush(stdout); };
  CStandinHall hall(setup, log);
  // Leaves before Create, so a replay writes no kesh.ini and puts no frame on the bus.
  if (!replay.empty()) return hall.LaunchReplay(replay) < 0 ? 1 : 0;
  // Must come before LaunchClient: the client needs the key from kesh.ini and a frame to talk to.
  if (!hall.Create()) return 1;
  if (hall.LaunchClient() < 0) return 1;

  // Reading a line blocks, so it has its own thread while main pumps messages. Commands go through
  // PostCommand because the hall itself runs on main's thread.
  std::thread([&hall, script] {
    if (!script.empty()) {
      std::ifstream in(script);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty()) hall.PostCommand(line);
      }
    }
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && !hall.PostCommand(line)) break;
    }
  }).detach();
  // The end of standard input does not stop the hall; it runs until a quit command sets HasQuit or
  // GetMessage returns 0 or an error.
  MSG msg;
  while (!hall.HasQuit() && GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  return 0;
}
