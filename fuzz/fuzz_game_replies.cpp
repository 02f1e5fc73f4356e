// Replies of the game server are outside input: every request operation
// must read any code with any bytes of any length without a fault. The
// first byte picks the operation and the room's flags, the next four the
// response code; the rest is the reply as ProcessRequest hands it over.
#include "net/GameConnection.h"
#include "tests/net/FakeGameApp.h"

#include <cstdint>
#include <cstring>

namespace {

class ReplayedConnection : public CGameConnection {
 public:
  ReplayedConnection(int32_t nCode, const uint8_t* pData, size_t nSize) : m_nCode(nCode), m_pData(pData), m_nSize(nSize) {}

  BOOL ProcessRequest(std::string& /*errorText*/, int32_t /*nRequestId*/, int32_t* pnSize, void* /*pData*/,
                      int32_t* pnCode, BYTE** ppReply, BOOL /*bWait*/) override {
    *pnCode = m_nCode;
    *pnSize = static_cast<int32_t>(m_nSize);
    *ppReply = nullptr;
    if (m_nSize > 0) {
      *ppReply = new BYTE[m_nSize];
      std::memcpy(*ppReply, m_pData, m_nSize);
    }
    return TRUE;
  }

 private:
  int32_t m_nCode;
  const uint8_t* m_pData;
  size_t m_nSize;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 5) return 0;
  const uint8_t nPick = pData[0];
  int32_t nCode = 0;
  std::memcpy(&nCode, pData + 1, 4);
  FakeGameApp app;
  app.bTableNoHidden = (nPick & 0x20) != 0;
  app.bLookOn = (nPick & 0x40) != 0;
  app.bSilverMoves = TRUE;
  ReplayedConnection connection(nCode, pData + 5, nSize - 5);
  connection.SetGameApp(&app);
  std::string text;
  int32_t a = 0;
  int32_t b = 0;
  BYTE state[RELIEF_CONFIG_SIZE];
  switch (nPick & 0x1f) {
    case 0: connection.CheckVersion(text, &a, &b); break;
    case 1: connection.EnterGame(text); break;
    case 2: connection.EnterMatchGame(text); break;
    case 3: connection.QueryGamePlaying(); break;
    case 4: connection.QueryTableData(); break;
    case 5: connection.SendReady(text); break;
    case 6: connection.ChangeTable(text); break;
    case 7: connection.LeaveGame(text, 1, 1); break;
    case 8: connection.ClaimSilverAward(text, 1); break;
    case 9: connection.QuerySafeBox(text, state); break;
    case 10: connection.TakeSilverFromBox(text, 1, 1); break;
    case 11: a = 1; connection.SaveSilverToBox(text, &a, &b); break;
    case 12: connection.QueryProtectPwdState(text, state, &a); break;
    case 13: connection.QueryReliefConfig(text, 1, state); break;
    case 14: connection.ClaimRelief(text, 1, 0, &a); break;
    default: connection.ClaimReliefChecked(text, 1, 1, &a); break;
  }
  return 0;
}
