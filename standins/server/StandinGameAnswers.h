// The game server's default answers to the client's requests: handlers on a
// stand-in server that check the records the way a real server would read
// them and answer with the codes, data and pushes the client expects. Tests
// script other answers on top with SetAnswer.
#pragma once

#include "standins/server/StandinServer.h"

#include <cstdint>
#include <string>

struct STANDIN_GAME_SETTINGS {
  int32_t nVersionMajor = 8;
  int32_t nVersionMinor = 0;
  int32_t nDeposit = 100000;      // silver in the safe box
  int32_t nChallenge = 5381;      // the protection-password challenge of 200043
  // The player's protection password (8 to 16 digits); empty: none, and
  // 200043 answers 60000.
  std::string strProtectPassword;
  int32_t nReliefAmount = 1000;   // silver a relief claim gives
};

// The code a take (200041) must carry: the password's digits in groups of
// four from the left plus the challenge's halves (/ 10000 and % 10000); 0
// without a password.
int32_t StandinProtectCode(const std::string& strPassword, int32_t nChallenge);

// Installs the handlers; they keep their own state (the safe box).
void InstallGameAnswers(CStandinServer& server, const STANDIN_GAME_SETTINGS& settings = {});
