// Tien Len suggestions as the table runs them: the candidates of a hand
// against the table, then the tap answer from the candidates, per deal.
// Each deal is timed on its own, so the counters give the mean and the
// 99th percentile; tienlen_clock_floor is the cost of the timing itself and
// tienlen_oracle the brute-force answer of the tests on a subset, for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TienLenOracle.h"
#include "tienlen/TLMNCardHandler.h"

namespace {

constexpr std::size_t kDeals = 10000;
constexpr std::size_t kOracleDeals = 200;
constexpr std::uint64_t kSeed = 20230923;

struct Deal {
  std::vector<int> hand;
  std::vector<int> table;
  int tap;
};

const std::vector<Deal>& deals() {
  static const std::vector<Deal> all = [] {
    std::vector<Deal> out;
    TienLenDealer dealer(kSeed);
    for (std::size_t i = 0; i < kDeals; ++i) {
      TienLenDeal d = dealer.next();
      const int tap = d.hand[i % d.hand.size()];
      out.push_back(Deal{std::move(d.hand), std::move(d.table), tap});
    }
    return out;
  }();
  return all;
}

using Clock = std::chrono::steady_clock;

// Runs `work` on the first `count` deals, each timed on its own, and sets the
// mean and 99th percentile counters in microseconds.
template <typename Work>
void timePerDeal(benchmark::State& state, std::size_t count, Work work) {
  const std::vector<Deal>& all = deals();
  std::vector<double> nanos;
  nanos.reserve(count * 16);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto start = Clock::now();
      work(all[i]);
      const auto end = Clock::now();
      nanos.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
  }
  std::sort(nanos.begin(), nanos.end());
  double sum = 0;
  for (double n : nanos) sum += n;
  state.counters["mean_us"] = nanos.empty() ? 0 : sum / static_cast<double>(nanos.size()) / 1000.0;
  state.counters["p99_us"] = nanos.empty() ? 0 : nanos[nanos.size() * 99 / 100] / 1000.0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void tienlen_suggest(benchmark::State& state) {
  TLMNCardHandler& rules = *TLMNCardHandler::getInstance();
  timePerDeal(state, kDeals, [&](const Deal& d) {
    std::vector<int> candidates = rules.getAllSuggessCard(d.hand, d.table);
    std::vector<int> answer = rules.findSuggessCardByTurn(candidates, d.table, d.tap);
    benchmark::DoNotOptimize(candidates.data());
    benchmark::DoNotOptimize(answer.data());
  });
}
BENCHMARK(tienlen_suggest)->Unit(benchmark::kMillisecond);

void tienlen_clock_floor(benchmark::State& state) {
  timePerDeal(state, kDeals, [](const Deal& d) { benchmark::DoNotOptimize(d.tap); });
}
BENCHMARK(tienlen_clock_floor)->Unit(benchmark::kMillisecond);

void tienlen_oracle(benchmark::State& state) {
  TienLenOracle oracle(*TLMNCardHandler::getInstance());
  timePerDeal(state, kOracleDeals, [&](const Deal& d) {
    oracle.deal(d.hand, d.table);
    std::vector<int> answer = oracle.answer(d.tap);
    benchmark::DoNotOptimize(answer.data());
  });
}
BENCHMARK(tienlen_oracle)->Unit(benchmark::kMillisecond);

}  // namespace
