// Speed of the card rules on the card views' paths: the analysis of a
// selection with the views' playable-type mask, and the hint searches that
// climb from nothing to the strongest combination of a type in a whole hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "rules/CCardRule.h"

namespace {

// Distinct ids for a run of (face value, copies): value 1 is the 2, 13 the
// ace, 14 and 15 the jokers.
std::vector<int> Hand(std::initializer_list<std::pair<int, int>> groups) {
  std::vector<int> ids;
  for (const auto& [nValue, nCopies] : groups) {
    for (int k = 0; k < nCopies; ++k) {
      if (nValue >= 14) {
        ids.push_back(k * 54 + 52 + (nValue - 14));
      } else {
        ids.push_back((k / 4) * 54 + (k % 4) * 13 + nValue - 1);
      }
    }
  }
  return ids;
}

std::array<int, UNITE_MAX_CARDS> Pad(const std::vector<int>& ids) {
  std::array<int, UNITE_MAX_CARDS> selection;
  selection.fill(-1);
  std::copy(ids.begin(), ids.end(), selection.begin());
  return selection;
}

// 43 cards, most values three to five times over.
const std::vector<int>& RichHand() {
  static const std::vector<int> hand = Hand({{2, 4}, {3, 4}, {4, 3}, {5, 3}, {6, 4}, {7, 2}, {8, 4}, {9, 3},
                                             {10, 2}, {11, 2}, {12, 3}, {13, 3}, {1, 2}, {14, 2}, {15, 2}});
  return hand;
}

void BM_GenericAnalysis(benchmark::State& state) {
  CCardRule rule(CARD_RULE_PARAMS{}, CardLayerCardCallbacks());
  std::vector<int> ids;
  switch (state.range(0)) {
    case 5:  // a straight, also tried as every other five-card type
      ids = Hand({{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
      break;
    case 10:  // two triples in a row with two pairs in a row
      ids = Hand({{2, 3}, {3, 3}, {6, 2}, {7, 2}});
      break;
    case 45:  // nine triples in a row with nine pairs in a row on the same values, the 4 to the queen
      ids = Hand({{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}});
      break;
    default:  // the rich hand: 43 cards have no reading (no wild cards, more than a bomb's 16, and 43 is no
              // multiple of 2, 3 or 5), so this measures the refusal
      ids = RichHand();
      break;
  }
  const auto selection = Pad(ids);
  int nReadings = 0;
  for (auto _ : state) {
    UNITE_DETAILS details = {};
    rule.GetUniteDetails(0, selection.data(), UNITE_MAX_CARDS, details, UNITE_MASK_ALL);
    benchmark::DoNotOptimize(details);
    nReadings = details.nUniteCount;
  }
  state.counters["readings"] = nReadings;
}
BENCHMARK(BM_GenericAnalysis)->Arg(5)->Arg(10)->Arg(43)->Arg(45);

using SearchStep = std::function<BOOL(CCardRule&, const int*, int, const int*, int, CARD_UNITE&)>;

// From a zeroed record, search again and again with the last find as the
// combination to beat, until nothing beats it.
void SearchChain(benchmark::State& state, const SearchStep& step) {
  CCardRule rule(CARD_RULE_PARAMS{}, CardLayerCardCallbacks());
  const std::vector<int>& hand = RichHand();
  const auto ids = Pad(hand);
  int counts[CARD_VALUE_COUNT] = {};
  int nWild = 0;
  rule.CountCardValues(ids.data(), UNITE_MAX_CARDS, counts, CARD_VALUE_COUNT, nWild);
  int64_t nFound = 0;
  for (auto _ : state) {
    CARD_UNITE unite = {};
    while (step(rule, ids.data(), UNITE_MAX_CARDS, counts, nWild, unite)) ++nFound;
    benchmark::DoNotOptimize(unite);
  }
  state.counters["finds"] = benchmark::Counter(static_cast<double>(nFound) / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(SearchChain, Single, [](CCardRule& r, const int* p, int n, const int*, int, CARD_UNITE& u) {
  return r.FindSingle(p, n, u);
});
BENCHMARK_CAPTURE(SearchChain, Pair, [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
  return r.FindPair(p, n, c, CARD_VALUE_COUNT, w, u);
});
BENCHMARK_CAPTURE(SearchChain, Triple, [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
  return r.FindTriple(p, n, c, CARD_VALUE_COUNT, w, u);
});
BENCHMARK_CAPTURE(SearchChain, TripleWithPair,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindTripleWithPair(p, n, c, CARD_VALUE_COUNT, w, u);
                  });
BENCHMARK_CAPTURE(SearchChain, Straight, [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
  return r.FindStraight(p, n, c, CARD_VALUE_COUNT, w, 5, u);
});
BENCHMARK_CAPTURE(SearchChain, PairStraight3,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindPairStraight(p, n, c, CARD_VALUE_COUNT, w, 3, u);
                  });
BENCHMARK_CAPTURE(SearchChain, TripleStraight2,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindTripleStraight(p, n, c, CARD_VALUE_COUNT, w, 2, u);
                  });
BENCHMARK_CAPTURE(SearchChain, TripleStraightWithPairs2,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindTripleStraightWithPairs(p, n, c, CARD_VALUE_COUNT, w, 2, u);
                  });
BENCHMARK_CAPTURE(SearchChain, Bomb, [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
  return r.FindBomb(p, n, c, CARD_VALUE_COUNT, w, 0, u);
});
BENCHMARK_CAPTURE(SearchChain, StraightFlush,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindStraightFlush(p, n, c, CARD_VALUE_COUNT, w, 5, u);
                  });
BENCHMARK_CAPTURE(SearchChain, BigBomb, [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
  return r.FindBigBomb(p, n, c, CARD_VALUE_COUNT, w, 0, u);
});
BENCHMARK_CAPTURE(SearchChain, FourKings,
                  [](CCardRule& r, const int* p, int n, const int* c, int w, CARD_UNITE& u) {
                    return r.FindFourKings(p, n, c, CARD_VALUE_COUNT, w, u);
                  });

}  // namespace

BENCHMARK_MAIN();
