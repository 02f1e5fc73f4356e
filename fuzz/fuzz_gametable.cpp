// Feeds a dealt game table a run of arbitrary throw and pass requests of
// arbitrary length, as a seat could send them, and checks that the table's
// books stay whole: the value counts equal the cards in hand, no card is
// lost, the turn stays on a chair, and the records fill.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "rules/CGameTable.h"

namespace {

void Check(bool bOk) {
  if (!bOk) __builtin_trap();
}

class FuzzTable : public CGameTable {
 public:
  void CheckBooks() {
    int nInHand = 0;
    for (int c = 0; c < GAME_CHAIRS; ++c) {
      int nCounts[CARD_VALUE_COUNT] = {};
      for (const CARD_RECORD& card : GetGameInfo()->cards) {
        if (card.nCardID >= 0 && card.nState == CARD_STATE_IN_HAND && card.nChairNO == c) ++nCounts[card.nValue];
      }
      Check(std::memcmp(nCounts, m_nValueCounts[c], sizeof nCounts) == 0);
      nInHand += GetChairCardCount(c);
    }
    int nOut = 0;
    for (const CARD_RECORD& card : GetGameInfo()->cards) {
      nOut += card.nCardID >= 0 && card.nState != CARD_STATE_IN_HAND;
    }
    Check(nInHand + nOut == GetDeckSize());
    Check(GetCurrentChair() >= 0 && GetCurrentChair() < GAME_CHAIRS);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2) return 0;
  platform::SeededRandom random(pData[0]);
  platform::ScopedRandom scoped(random);
  FuzzTable table;
  table.SetRoomTypeFlags(pData[1] & 1 ? ROOM_TYPE_RULE_B : 0);
  table.CreateGameInfo();
  table.DealCards();
  table.OnGameRunning();
  table.StartPlay();
  table.SetGameRoles(pData[1] >> 1 & 3, pData[1] >> 3 & 3, pData[1] >> 5 & 7);
  size_t nAt = 2;
  bool bOver = false;
  // Each request: a kind byte, a length byte, then that many bytes.
  while (!bOver && nAt + 2 <= nSize) {
    const uint8_t nKind = pData[nAt];
    const size_t nLength = std::min<size_t>(pData[nAt + 1] * 2u, nSize - nAt - 2);
    const uint8_t* pRecord = pData + nAt + 2;
    nAt += 2 + nLength;
    if (nKind & 1) {
      CARDS_PASS pass{};
      std::memcpy(&pass, pRecord, std::min(nLength, sizeof pass));
      if (table.ValidatePass(pass)) {
        table.ApplyPass(pass);
        table.AfterPass(pass);
      }
    } else {
      // The chair is always the one to play, so the deeper checks are reached.
      std::vector<uint8_t> request(pRecord, pRecord + nLength);
      if (request.size() >= CARDS_THROW_HEAD) {
        const int32_t nChairNO = table.GetCurrentChair();
        std::memcpy(request.data() + offsetof(CARDS_THROW, nChairNO), &nChairNO, sizeof nChairNO);
      }
      CARDS_THROW cardsThrow;
      if (ReadCardsThrow(request.data(), static_cast<int>(request.size()), &cardsThrow) &&
          table.ValidateThrow(cardsThrow)) {
        table.ApplyThrow(cardsThrow);
        bOver = table.AfterThrow(cardsThrow);
      }
    }
    table.CheckBooks();
  }
  auto status = std::make_unique<TABLE_STATUS>();
  Check(table.FillTableStatus(status.get(), sizeof *status, pData[0] % 7 - 1, FALSE));
  GAME_TABLE_RESULT result{};
  Check(table.FillGameResult(&result.base, sizeof result, 0));
  return 0;
}
