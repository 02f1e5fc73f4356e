// The server's records that the application's state takes in: enter and
// table records, match tables, standings, hand results and the small
// pushes. Any bytes of any length must be refused or applied without a
// fault. The first byte picks the record, the second the modes (match,
// silver room, hidden table numbers, chair count); the rest is the record.
#include "framework/app/GameWinApp.h"

#include <cstdint>
#include <memory>

namespace {

class CFuzzApp : public CGameWinApp {
 public:
  explicit CFuzzApp(uint8_t nModes) : CGameWinApp("fuzz", 1000, 8, 0), m_nModes(nModes) {
    Hall().ParseCommandLine("1|s|0|0|0|500|3|2|0");
    Hall().Room().dwType = (nModes & 2) != 0 ? ROOM_TYPE_SILVER : 0;
    Hall().Room().dwOptions = (nModes & 4) != 0 ? ROOM_OPTION_HIDE_TABLE_NO | ROOM_OPTION_1000000 : 0;
  }
  int GetChairCount() override { return (m_nModes >> 4) % 10; }
  BOOL IsMatch() override { return (m_nModes & 1) != 0; }

 private:
  uint8_t m_nModes;
};

void ReadEverything(CFuzzApp& app) {
  for (int nChair = -1; nChair <= HALL_MAX_PLAYERS; ++nChair) {
    const int32_t nUserId = app.GetChairUserId(nChair);
    app.GetChairDisplayName(nChair);
    app.GetChairDivision(nChair);
    app.GetUserDisplayName(nUserId);
    app.IsUserFlag12(nUserId);
    app.IsLookOnUser(nUserId);
    app.FindMatchPlayer(nUserId);
  }
  app.GetMatchValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2) return 0;
  const uint8_t nKind = pData[0];
  auto pApp = std::make_unique<CFuzzApp>(pData[1]);
  CFuzzApp& app = *pApp;
  const BYTE* pRecord = pData + 2;
  const size_t cbRecord = nSize - 2;
  switch (nKind % 14) {
    case 0:
      app.OnEnterTable(pRecord, cbRecord);
      break;
    case 1:
      app.ApplyTablePlayers(pRecord, cbRecord);
      break;
    case 2:
      app.UpdatePlayerRecords(pRecord, cbRecord);
      break;
    case 3:
      app.OnMatchTableInfo(pRecord, cbRecord);
      break;
    case 4:
      app.OnMatchPlayerInfo(pRecord, cbRecord);
      break;
    case 5:
      app.SetMatchStandings(pRecord, cbRecord);
      app.SortMatchScores();
      break;
    case 6:
      app.OnRoundResult(pRecord, cbRecord);
      app.OnRoundResult(pRecord, cbRecord);
      break;
    case 7:
      app.OnPlayerSilverUpdate(pRecord, cbRecord);
      break;
    case 8:
      app.OnChairValueUpdate(pRecord, cbRecord);
      break;
    case 9:
      app.OnPlayerNames(pRecord, cbRecord);
      break;
    case 10:
      app.ApplyNotify211430(pRecord, cbRecord);
      break;
    case 11:
      app.ApplyNotify211440(pRecord, cbRecord);
      break;
    case 12:
      app.ApplyTableRecord(pRecord, cbRecord);
      break;
    case 13:
      app.CheckRoomMinSilver(pRecord, cbRecord);
      app.CheckRoomMaxSilver(pRecord, cbRecord);
      break;
  }
  ReadEverything(app);
  return 0;
}
