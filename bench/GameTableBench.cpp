// Speed of the game table on the server's paths: one full deal (deck,
// shuffle, the deal to five chairs and the hand lists) and the check of one
// following throw against the last throw on the table.
#include <benchmark/benchmark.h>

#include "platform/Random.h"
#include "rules/CGameTable.h"

namespace {

void Deal(benchmark::State& state) {
  platform::SeededRandom random(42);
  platform::ScopedRandom scoped(random);
  CGameTable table;
  table.SetRoomTypeFlags(state.range(0) ? ROOM_TYPE_RULE_B : 0);
  table.CreateGameInfo();
  for (auto _ : state) {
    table.DealCards();
    benchmark::DoNotOptimize(table.GetGameInfo()->cards[0].nCardID);
  }
}
BENCHMARK(Deal)->Arg(0)->Arg(1)->ArgName("ruleB");

// Chair 0 led a pair of 4s; chair 4, holding a dealt hand, answers with a
// higher pair.
void ValidateThrow(benchmark::State& state) {
  platform::SeededRandom random(42);
  platform::ScopedRandom scoped(random);
  CGameTable table;
  table.CreateGameInfo();
  table.DealCards();
  table.OnGameRunning();
  table.StartPlay();
  LAST_THROW* pLast = table.GetLastThrow();
  pLast->nChairNO = 0;
  pLast->unite = CARD_UNITE{};
  pLast->unite.nType = UNITE_PAIR;
  pLast->unite.nTypeMask = UNITE_PAIR;
  pLast->unite.nValue = 3;
  pLast->unite.nCardCount = 2;
  for (int& nCardID : pLast->unite.nCardIDs) nCardID = -1;
  pLast->unite.nCardIDs[0] = 2;
  pLast->unite.nCardIDs[1] = 15;
  table.SetCurrentChair(4, 20);
  int nIds[HAND_LIST_CARDS];
  const int nCount = table.GetChairCards(4, nIds);
  CARDS_THROW cardsThrow{};
  cardsThrow.nChairNO = 4;
  cardsThrow.unite.nType = UNITE_PAIR;
  for (int& nCardID : cardsThrow.unite.nCardIDs) nCardID = -1;
  for (int i = 0; i < nCount && cardsThrow.unite.nCardCount == 0; ++i) {
    for (int j = i + 1; j < nCount; ++j) {
      const int nValue = RuleCardValue(nIds[i]);
      if (nValue >= 5 && nValue <= 13 && nValue == RuleCardValue(nIds[j])) {
        cardsThrow.unite.nCardIDs[0] = nIds[i];
        cardsThrow.unite.nCardIDs[1] = nIds[j];
        cardsThrow.unite.nCardCount = 2;
        break;
      }
    }
  }
  if (!table.ValidateThrow(cardsThrow)) {
    state.SkipWithError("the throw does not validate");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(table.ValidateThrow(cardsThrow));
}
BENCHMARK(ValidateThrow);

}  // namespace

BENCHMARK_MAIN();
