// Server pushes into the framework's sink: any bytes of any length under any
// push id must be ignored or handled without a fault. The first byte picks
// the push id, the second the modes (looker-on, seated users, a scene root,
// a hand running, a room where players come and go during it); the rest is
// the record.
#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int32_t PUSH_IDS[] = {
    GR_CALL_PLAYER,      GR_CHAT_MESSAGE,      GR_EXIT_REQUEST,    GR_EXIT_REPLY,        GN_ADVERT,
    GN_USERS_UPDATE,     GN_CLOSE_CONNECTION,  GN_HALL_NOTICE,     GN_LOOKON_LEAVE,      GN_END_UNSEATED,
    GN_END_NO_SILVER,    GN_END_LOW_SCORE,     GN_END_HIGH_SCORE,  GN_END_PLAYER_ROUNDS, GN_END_TABLE_ROUNDS,
    GN_END_TIME_LIMIT,   GN_END_TEXT,          GN_CHAT2,           GN_VIEW_SCORE,        GN_IDLE_ROUNDS,
    GN_MEMBER_AMULET,    GN_PLAYER_NAMES,      GN_QR_TEXT,         GN_PLAYER_ENTER,      GN_PLAYER_LEAVE,
    GN_RANDOM_SEAT,      GN_MATCH_WASHOUT,     GN_MATCH_SCORES,    GN_SERVER_MESSAGEBOX, GN_MATCH_BEGIN,
    GN_MATCH_TABLES_LEFT, GN_USER_DETAIL,      GN_MATCH_STATE,     GN_MATCH_RESULT,      GN_MATCH_OUT_FULL,
    GN_GAME_TIMEOUT,     GN_MATCH_CANCELLED,   GN_MATCH_RESERVED,  GN_MATCH_SIGNUP_OK,   GN_MATCH_QUIT_OK,
    GN_MATCH_SIGNUP_FAILED, GN_MATCH_QUIT_FAILED, GN_MATCH_LIST,   GN_MATCH_BOARD_TEXT,  GN_PLAYER_SILVER,
    GN_CHAIR_VALUE,      GN_TABLE_CHANGED,     GN_USER_VALUE,      GN_USER_FLAG,         GN_LOTTERY_STATE,
    GN_LOTTERY_STATE2,   GN_LOTTERY_RESULT,    GN_LOTTERY_BROADCAST, RC_TEXT_REPLY,
};

class CFuzzApp : public CGameWinApp {
 public:
  explicit CFuzzApp(uint8_t nModes) : CGameWinApp("fuzz", 1000, 8, 0) {
    Hall().ParseCommandLine((nModes & 1) != 0 ? "1|s|0|0|0|500|3|2|1" : "1|s|0|0|0|500|3|2|0");
    for (int nChair = 0; nChair < 5 && (nModes & 2) != 0; ++nChair) {
      USER_RECORD* pUser = Player(nChair);
      pUser->nUserID = 500 + nChair;
      pUser->nChairNO = nChair;
      std::snprintf(pUser->szUserName, sizeof pUser->szUserName, "p%d", nChair);
      pUser->nTableNO = 3;
    }
    m_bScene = (nModes & 4) != 0;
    if ((nModes & 8) != 0) SetPlaying();
    if ((nModes & 16) != 0) Hall().Room().dwOptions |= 0x1000;
  }
  int GetChairCount() override { return 5; }
  CGameFrame* GetGameFrame() override { return m_bScene ? &m_frame : nullptr; }

 private:
  bool m_bScene = false;
  CGameFrame m_frame;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2) return 0;
  const int32_t nId = PUSH_IDS[pData[0] % (sizeof PUSH_IDS / sizeof PUSH_IDS[0])];
  auto pApp = std::make_unique<CFuzzApp>(pData[1]);
  CGameNotifyBase notify(*pApp);
  notify.DispatchNotify(nId, nSize > 2 ? pData + 2 : nullptr, nSize - 2);
  notify.RememberNotify(nId, pData + 2, nSize - 2);
  return 0;
}
