// Mau Binh hand rules: sortCard on 10,000 seeded hands beside the reference
// model's naive full search (every split, each branch classified anew) on the
// first 200, and getValue on five cards; each beside its floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "MauBinhOracle.h"
#include "maubinh/MauBinhCardHandler.h"

namespace {

constexpr int kHands = 10000;
constexpr int kNaiveHands = 200;

const std::vector<std::vector<int>>& hands() {
  static const auto all = [] {
    std::mt19937 rng(20240624u);
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[static_cast<std::size_t>(i)] = i + 1;
    std::vector<std::vector<int>> out;
    for (int i = 0; i < kHands; ++i) {
      std::shuffle(deck.begin(), deck.end(), rng);
      out.emplace_back(deck.begin(), deck.begin() + 13);
    }
    return out;
  }();
  return all;
}

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

bool validOrder(const MauBinhCardHandler& rules, const std::vector<int>& h) {
  const std::vector<int> first(h.begin(), h.begin() + 5), centre(h.begin() + 5, h.begin() + 10),
      last(h.begin() + 10, h.end());
  return rules.isGreaterThan(first, centre) && rules.isGreaterThan(centre, last);
}

// One pass over every hand; the counters carry the figures.
void maubinh_arrange(benchmark::State& state) {
  const auto& rules = *MauBinhCardHandler::getInstance();
  for (auto _ : state) {
    std::vector<std::vector<int>> arranged = hands();
    auto start = Clock::now();
    for (auto& hand : arranged) rules.sortCard(hand);
    const double sortUs = microsecondsSince(start) / kHands;
    benchmark::DoNotOptimize(arranged.data());

    start = Clock::now();
    for (int i = 0; i < kNaiveHands; ++i) {
      auto model = mau_binh_oracle::fullSearchArrangement(hands()[static_cast<std::size_t>(i)],
                                                          mau_binh_oracle::Classify::EverySplit);
      benchmark::DoNotOptimize(model.data());
    }
    const double naiveUs = microsecondsSince(start) / kNaiveHands;

    int wrongOrder = 0;
    for (const auto& hand : arranged)
      if (!validOrder(rules, hand) || !mau_binh_oracle::validOrder(hand)) ++wrongOrder;

    state.counters["sortCard_us_per_hand"] = sortUs;
    state.counters["naive_us_per_hand"] = naiveUs;
    state.counters["naive_over_sortCard"] = naiveUs / sortUs;
    state.counters["wrong_order"] = wrongOrder;
  }
}
BENCHMARK(maubinh_arrange)->Iterations(1)->Unit(benchmark::kMillisecond);

// sortCard alone, hand by hand, for the library's statistics.
void maubinh_sortCard(benchmark::State& state) {
  const auto& rules = *MauBinhCardHandler::getInstance();
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int> hand = hands()[i++ % kHands];
    state.ResumeTiming();
    rules.sortCard(hand);
    benchmark::DoNotOptimize(hand.data());
  }
}
BENCHMARK(maubinh_sortCard)->Unit(benchmark::kMicrosecond);

// Floor: reading the cards of each of the 1287 five-card position sets once,
// the least any search over the first branches does.
void maubinh_floor_visit_five_sets(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& hand = hands()[i++ % kHands];
    std::uint32_t sum = 0;
    for (int a = 0; a < 13; ++a)
      for (int b = a + 1; b < 13; ++b)
        for (int c = b + 1; c < 13; ++c)
          for (int d = c + 1; d < 13; ++d)
            for (int e = d + 1; e < 13; ++e)
              sum += static_cast<std::uint32_t>(hand[static_cast<std::size_t>(a)] ^ hand[static_cast<std::size_t>(b)] ^
                                                hand[static_cast<std::size_t>(c)] ^ hand[static_cast<std::size_t>(d)] ^
                                                hand[static_cast<std::size_t>(e)]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(maubinh_floor_visit_five_sets)->Unit(benchmark::kMicrosecond);

std::vector<std::vector<int>> fiveCardBranches() {
  std::vector<std::vector<int>> out;
  for (const auto& hand : hands()) {
    out.emplace_back(hand.begin(), hand.begin() + 5);
    if (out.size() == 4096) break;
  }
  return out;
}

// getValue on five cards, as every drag and every match-end row calls it.
void maubinh_getValue_five(benchmark::State& state) {
  const auto& rules = *MauBinhCardHandler::getInstance();
  const auto branches = fiveCardBranches();
  std::size_t i = 0;
  for (auto _ : state) {
    auto e = rules.getValue(branches[i++ & 4095]);
    benchmark::DoNotOptimize(e.groups.data());
  }
}
BENCHMARK(maubinh_getValue_five);

// Floor: a sorted copy of the five cards as one group, the allocations any
// result of getValue makes.
void maubinh_floor_one_group(benchmark::State& state) {
  const auto branches = fiveCardBranches();
  std::size_t i = 0;
  for (auto _ : state) {
    std::vector<std::vector<int>> groups{branches[i++ & 4095]};
    std::sort(groups[0].begin(), groups[0].end());
    benchmark::DoNotOptimize(groups.data());
  }
}
BENCHMARK(maubinh_floor_one_group);

}  // namespace
