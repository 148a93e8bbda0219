// Seeded properties: the evaluator against the reference model over many
// random branches and hands. Release builds run 5,000 hands per property,
// debug and sanitizer builds 500; VELKRO_MAUBINH_HANDS and
// VELKRO_MAUBINH_SEED override the count and the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "MauBinhOracle.h"
#include "MauBinhTestCards.h"
#include "maubinh/MauBinhCardHandler.h"

namespace {

namespace oracle = mau_binh_oracle;
using mau_binh_test::show;

const MauBinhCardHandler& rules() { return *MauBinhCardHandler::getInstance(); }

// Number of hands per property. The environment value counts only from 1 to 1,000,000; text that
// is no number reads as 0 and, like a larger value, falls through to the default of the build.
int handCount() {
  if (const char* text = std::getenv("VELKRO_MAUBINH_HANDS")) {
    const long n = std::strtol(text, nullptr, 10);
    if (n > 0 && n <= 1000000) return static_cast<int>(n);
  }
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  return 5000;
#else
  return 500;
#endif
}

// The seed is printed and recorded so that a failing run can be repeated through the environment
// variable, which replaces the seed of every property that asks here. Text that is no number gives
// seed 0. std::shuffle may differ between standard libraries, so a seed repeats the same hands
// only with the same library.
std::uint32_t seedFor(const std::string& property, std::uint32_t fallback) {
  std::uint32_t seed = fallback;
  if (const char* text = std::getenv("VELKRO_MAUBINH_SEED")) seed = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  std::cout << "[ seed     ] " << property << " seed=" << seed << "\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

// The two of suit 0 is 1 and the ace of suit 3 is 12 * 4 + 3 + 1 = 52. An ace must come in as 14;
// 1 would give an id below the deck.
int id(int value, int suit) { return (value - 2) * 4 + suit + 1; }  // value 2..14

std::vector<int> deck() {
  std::vector<int> d(52);
  for (int i = 0; i < 52; ++i) d[static_cast<std::size_t>(i)] = i + 1;
  return d;
}

// Adds all four suits of each value. The values must differ, or the pool would hold the same card
// twice.
std::vector<int> cardsOfValues(const std::vector<int>& values) {
  std::vector<int> out;
  for (int v : values)
    for (int s = 0; s < 4; ++s) out.push_back(id(v, s));
  return out;
}

// Card pools that favour one kind of combination.
enum class Bias { Uniform, Pairs, Flushes, Straights };
// Indexed by the number of the Bias value, so the order must follow the enum.
const char* const kBiasNames[] = {"Uniform", "Pairs", "Flushes", "Straights"};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Bias.
// Failure messages then show the name instead of raw bytes.
void PrintTo(Bias bias, std::ostream* out) { *out << kBiasNames[static_cast<int>(bias)]; }

// Each pool must hold at least the thirteen cards that draw takes from it. Uniform has 52, Pairs
// 24, Flushes 17 to 24 and Straights 32.
std::vector<int> pool(Bias bias, std::mt19937& rng) {
  std::vector<int> values;
  switch (bias) {
    case Bias::Uniform:
      return deck();
    case Bias::Pairs: {
      std::vector<int> all = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
      std::shuffle(all.begin(), all.end(), rng);
      // Six values with four cards each. Thirteen cards from six values can't be at most two of
      // each, so a full hand holds at least one three of a kind.
      return cardsOfValues(std::vector<int>(all.begin(), all.begin() + 6));
    }
    case Bias::Flushes: {
      const int s = static_cast<int>(rng() % 4);
      std::vector<int> out;
      for (int v = 2; v <= 14; ++v) out.push_back(id(v, s));
      std::vector<int> others;
      for (int v = 2; v <= 14; ++v)
        for (int t = 0; t < 4; ++t)
          if (t != s) others.push_back(id(v, t));
      std::shuffle(others.begin(), others.end(), rng);
      // Between 4 and 11 cards of the other suits join the thirteen of the chosen one.
      out.insert(out.end(), others.begin(), others.begin() + 4 + static_cast<long>(rng() % 8));
      return out;
    }
    case Bias::Straights: {
      const int low = 1 + static_cast<int>(rng() % 7);  // 1 stands for the ace below the two
      // Eight neighbouring values. The start is at most 7, so the last is at most 14, and the ace
      // can't enter both as 1 and as 14.
      for (int v = low; v < low + 8; ++v) values.push_back(v == 1 ? 14 : v);
      return cardsOfValues(values);
    }
  }
  return deck();
}

// Takes the pool by value and shuffles the copy. n must not exceed its size, since resize would
// fill the rest with zeros, which are no cards.
std::vector<int> draw(std::vector<int> from, std::size_t n, std::mt19937& rng) {
  std::shuffle(from.begin(), from.end(), rng);
  from.resize(n);
  return from;
}

std::vector<int> slice(const std::vector<int>& hand, std::size_t from, std::size_t to) {
  return std::vector<int>(hand.begin() + static_cast<long>(from), hand.begin() + static_cast<long>(to));
}

// isGreaterThan is also true on a tie, so only equally strong branches pass in both directions.
bool sameStrength(const std::vector<int>& a, const std::vector<int>& b) {
  return oracle::isGreaterThan(a, b) && oracle::isGreaterThan(b, a);
}

void expectClassifiedAlike(const std::vector<int>& cards) {
  const auto mine = rules().getValue(cards);
  const auto model = oracle::classify(cards);
  EXPECT_EQ(mine.type, model.type) << show(cards);
  EXPECT_EQ(mine.groups, model.groups) << show(cards);
  EXPECT_EQ(rules().getRank(cards), model.type) << show(cards);
}

TEST(MauBinhProperties, ComparisonEqualsTheRulesOnRandomPairs) {
  std::mt19937 rng(seedFor("comparison", 20240601u));
  constexpr int kPairs = 200000;
  const Bias kBiases[] = {Bias::Uniform, Bias::Pairs, Bias::Flushes, Bias::Straights};
  int disagreements = 0;
  // Ends after ten disagreements, so a broken rule doesn't flood the log with up to 200,000
  // failures.
  for (int i = 0; i < kPairs && disagreements < 10; ++i) {
    const Bias bias = kBiases[i % 4];
    // The bias changes with every step and the size of the second branch after every four: steps 0
    // to 3 compare five with five, steps 4 to 7 five with three.
    const std::size_t second = (i / 4) % 2 ? 3 : 5;
    // Both branches come from one draw, so they never share a card, just as at the table.
    const auto cards = draw(pool(bias, rng), 5 + second, rng);
    const auto a = slice(cards, 0, 5), b = slice(cards, 5, 5 + second);
    bool ok = rules().isGreaterThan(a, b) == oracle::isGreaterThan(a, b);
    if (second == 5) ok = ok && rules().isGreaterThan(b, a) == oracle::isGreaterThan(b, a);
    if (!ok) {
      ++disagreements;
      ADD_FAILURE() << show(a) << " vs " << show(b);
    }
    if (i % 16 == 0) {
      expectClassifiedAlike(a);
      expectClassifiedAlike(b);
    }
  }
}

TEST(MauBinhProperties, ComparisonEqualsTheRulesOnEveryStraight) {
  std::mt19937 rng(seedFor("straights", 7u));
  std::vector<std::vector<int>> straights;
  // Low 1 is the ace-low straight and low 10 ends in the ace, which covers all ten straights.
  for (int low = 1; low <= 10; ++low) {
    for (int s = 0; s < 4; ++s) {
      std::vector<int> flush, mixed;
      for (int v = low; v < low + 5; ++v) {
        const int value = v == 1 ? 14 : v;
        flush.push_back(id(value, s));
        mixed.push_back(id(value, static_cast<int>((s + (v - low) % 2 + rng() % 2) % 4)));
      }
      straights.push_back(flush);
      // The random suits can turn out all equal. Such a list is a straight flush, already present
      // for every suit, and is left out here.
      if (oracle::classify(mixed).type == 5) straights.push_back(mixed);
    }
  }
  // Each list meets every other and itself, ties included. Two lists may share cards, which
  // doesn't matter because only their strength is compared.
  for (const auto& a : straights) {
    ASSERT_GE(rules().getValue(a).type, 5) << show(a);
    for (const auto& b : straights) ASSERT_EQ(rules().isGreaterThan(a, b), oracle::isGreaterThan(a, b)) << show(a) << " vs " << show(b);
  }
}

class MauBinhArrangement : public ::testing::TestWithParam<Bias> {};

TEST_P(MauBinhArrangement, IsTheBestValidSplit) {
  const Bias bias = GetParam();
  std::mt19937 rng(seedFor("arrangement", 1000u + static_cast<std::uint32_t>(bias)));
  // The suite runs once per bias, so a quarter each adds up to about the full count: 5,000 gives
  // 1,250 hands. The minimum of 1 keeps an override below 4 from testing nothing.
  const int hands = std::max(1, handCount() / 4);
  for (int i = 0; i < hands; ++i) {
    const auto hand = draw(pool(bias, rng), 13, rng);
    SCOPED_TRACE(show(hand));
    auto arranged = hand;
    rules().sortCard(arranged);

    auto in = hand, out = arranged;
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    ASSERT_EQ(out, in);
    ASSERT_TRUE(oracle::validOrder(arranged)) << show(arranged);

    const auto model = oracle::fullSearchArrangement(hand, oracle::Classify::OncePerSubset);
    // Strength is compared branch by branch before the exact cards, so a failure shows whether the
    // split is weaker or merely a different one of equal strength.
    for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, 5}, {5, 10}, {10, 13}})
      ASSERT_TRUE(sameStrength(slice(arranged, from, to), slice(model, from, to)))
          << show(arranged) << " / " << show(model);
    // Ties are broken alike: the first split in order.
    ASSERT_EQ(arranged, model);
    // The first branch must be as strong as the best five cards in the whole hand; it is never
    // weakened to improve the other two.
    ASSERT_TRUE(sameStrength(slice(arranged, 0, 5), oracle::bestFiveByScan(hand)));
  }
}

// GoogleTest appends this to the test name, which must be unique and made of letters and digits.
std::string biasName(const ::testing::TestParamInfo<Bias>& info) {
  return kBiasNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Biases, MauBinhArrangement,
                         ::testing::Values(Bias::Uniform, Bias::Pairs, Bias::Flushes, Bias::Straights), biasName);

// Two runs of five and one of three in random suits; false when a value
// would be needed more than four times.
bool threeRuns(std::mt19937& rng, std::vector<int>& hand) {
  // Indexed by card value up to 14, hence fifteen places.
  std::array<int, 15> used{};
  std::vector<int> values;
  // A low of 1 puts the ace below the two. The starts used below, at most 10 for five cards and 12
  // for three, keep the highest value at 14.
  auto run = [&](int low, int length) {
    for (int v = low; v < low + length; ++v) values.push_back(v == 1 ? 14 : v);
  };
  run(1 + static_cast<int>(rng() % 10), 5);
  run(1 + static_cast<int>(rng() % 10), 5);
  run(1 + static_cast<int>(rng() % 12), 3);
  hand.clear();
  for (int v : values) {
    // A value has only four suits, so a fifth use can't be dealt. The hand is still empty then,
    // and the caller tries again.
    if (++used[static_cast<std::size_t>(v)] > 4) return false;
  }
  for (int v = 2; v <= 14; ++v) {
    // Cards of one value take successive entries of a shuffled suit list, so no card appears
    // twice.
    std::array<int, 4> suits = {0, 1, 2, 3};
    std::shuffle(suits.begin(), suits.end(), rng);
    for (int k = 0; k < used[static_cast<std::size_t>(v)]; ++k) hand.push_back(id(v, suits[static_cast<std::size_t>(k)]));
  }
  std::shuffle(hand.begin(), hand.end(), rng);
  return true;
}

// Cards of random values with the suits counted out as given.
std::vector<int> bySuitCounts(const std::array<int, 4>& counts, std::mt19937& rng) {
  // Each count may be at most 13, the values in a suit, and the four must add up to 13 for a full
  // hand.
  std::vector<int> hand;
  for (int s = 0; s < 4; ++s) {
    std::vector<int> values = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    std::shuffle(values.begin(), values.end(), rng);
    for (int k = 0; k < counts[static_cast<std::size_t>(s)]; ++k) hand.push_back(id(values[static_cast<std::size_t>(k)], s));
  }
  std::shuffle(hand.begin(), hand.end(), rng);
  return hand;
}

TEST(MauBinhProperties, InstantWinEqualsTheSplitSearch) {
  std::mt19937 rng(seedFor("instant win", 4242u));
  // The first three rows split by suit into 5, 5 and 3, for instance 8 as 5 + 3. The last three
  // don't, so those hands win only if they fulfil another condition.
  const std::array<std::array<int, 4>, 6> kSuitCounts = {
      {{0, 0, 3, 10}, {0, 0, 5, 8}, {0, 3, 5, 5}, {1, 2, 5, 5}, {0, 4, 4, 5}, {1, 3, 4, 5}}};
  const int hands = handCount();
  int instant = 0;
  for (int i = 0; i < hands; ++i) {
    std::vector<int> hand;
    switch (i % 5) {
      case 0:
      case 1:
        while (!threeRuns(rng, hand)) {
        }
        // The new card comes from the 39 not in the hand, so all thirteen stay distinct. The
        // result is close to three straights and may still be one, which is why the model decides
        // the expected answer.
        if (i % 5 == 1) {  // one card swapped for another
          std::vector<int> rest;
          for (int c = 1; c <= 52; ++c)
            if (std::find(hand.begin(), hand.end(), c) == hand.end()) rest.push_back(c);
          hand[rng() % 13] = rest[rng() % rest.size()];
        }
        break;
      case 2:
        hand = draw(pool(Bias::Straights, rng), 13, rng);
        break;
      case 3:
        hand = draw(pool(Bias::Pairs, rng), 13, rng);
        break;
      default: {
        auto counts = kSuitCounts[rng() % kSuitCounts.size()];
        std::shuffle(counts.begin(), counts.end(), rng);
        hand = bySuitCounts(counts, rng);
      }
    }
    const bool model = oracle::isInstantWin(hand);
    instant += model ? 1 : 0;
    ASSERT_EQ(rules().isWildCards(hand), model) << show(hand);
  }
  // Both answers are well represented.
  EXPECT_GT(instant, hands / 10);
  // The bounds keep the comparison from passing on one-sided input. Case 0 alone makes every fifth
  // hand an instant win, well above the tenth required.
  EXPECT_LT(instant, hands - hands / 10);
}

}  // namespace
