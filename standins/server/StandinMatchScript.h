// The stand-in server's scripted match, for the end-to-end tests and the run
// command: one player goes from the sign-up to the award in about half a
// minute of real time. It answers the client's requests with the match's
// replies and pushes, in the order a real match server sends them:
//
//   enter (201220)        -> 210521, not signed up yet
//   sign-up (201231)      -> push 211203; the start is the countdown away
//   enter again (201220)  -> 210500, my entry and the seconds to the start
//   ... the countdown     -> push 211199, the begin
//   begin faded (201221)  -> push 211150, washout round with the table
//   washout ready (201161, the client's, 15 s later)
//                         -> push 211220, tables left; after the result
//                            delay pushes 211190 (end) and 211191 (result)
//   withdraw (201232)     -> push 211204; no start is pending any more
//   enter after the begin -> 210533, already started
//
// The timed pushes come from a clock thread of the script's own. The server
// must outlive the script; the handlers it installs stay harmless after the
// script has gone (nothing timed is sent any more).
#pragma once

#include "standins/server/StandinServer.h"

#include <cstdint>
#include <memory>
#include <string>

struct STANDIN_MATCH_SETTINGS {
  int32_t nCountdownSeconds = 6;  // from the sign-up to the begin
  int32_t nSignedUp = 24;         // players signed up, shown beside the countdown
  int32_t nRound = 1;             // the washout round
  int32_t nTablesLeft = 3;
  int32_t nPlacesAdvance = 6;
  uint32_t dwResultDelayMs = 2000;  // from the tables left to the result
  int32_t nRank = 2;
  int32_t nDivisionPoints = 12;
  int32_t nTickets = 3;
  int32_t nSilver = 500;
  int32_t nAwardId = 7;
  std::string awardName = "冠军奖杯";
};

class CStandinMatchScript {
 public:
  // Installs the handlers of 201220, 201221, 201161, 201231 and 201232 on the
  // server (over the default answers) and starts the clock.
  CStandinMatchScript(CStandinServer& server, STANDIN_MATCH_SETTINGS settings = {});
  ~CStandinMatchScript();
  CStandinMatchScript(const CStandinMatchScript&) = delete;
  CStandinMatchScript& operator=(const CStandinMatchScript&) = delete;

 private:
  struct STATE;
  std::shared_ptr<STATE> m_pState;
};
