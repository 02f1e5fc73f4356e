// The game server's default answers to the client's requests: handlers on a
// stand-in server that check the records the way a real server would read
// them and answer with the codes, data and pushes the client expects. Tests
// script other answers on top with SetAnswer.
#pragma once

#include "standins/server/StandinServer.h"

#include <cstdint>

struct STANDIN_GAME_SETTINGS {
  int32_t nVersionMajor = 8;
  int32_t nVersionMinor = 0;
  int32_t nDeposit = 100000;      // silver in the safe box
  int32_t nChallenge = 5381;      // the protection-password challenge of 200043
  int32_t nProtectCode = 0;       // the keypad code 200041 must carry
  int32_t nReliefAmount = 1000;   // silver a relief claim gives
};

// Installs the handlers; they keep their own state (the safe box).
void InstallGameAnswers(CStandinServer& server, const STANDIN_GAME_SETTINGS& settings = {});
