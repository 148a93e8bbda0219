/*
 * Compares the Tien Len handler with an independent oracle on many seeded deals. For each deal the
 * candidates are checked first, and then the answer to a tap on each card of the hand, worked out
 * once from the whole hand and once from the candidates. A mismatch is reported as a table row
 * with the deal that caused it. The second test checks how the oracle treats impossible hands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "TienLenOracle.h"
#include "tienlen/TLMNCardHandler.h"

namespace {

// Optimised builds check many deals; debug and sanitizer builds fewer.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr long kDefaultDeals = 20000;
#else
constexpr long kDefaultDeals = 2000;
#endif
constexpr std::uint64_t kDefaultSeed = 20230923;

// Accepts a positive decimal number and otherwise returns the fallback, so an unset, empty, zero,
// negative or wordy value leaves the default in force. Trailing text is ignored: "12x" gives 12.
long envNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && value > 0 ? value : fallback;
}

std::vector<int> sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// One row for the counter-example table.
std::string row(const TienLenDeal& d, int tap, const std::vector<int>& expected) {
  // Ids start at 1, so a tap of 0 can stand for a row about the candidates and is printed as a
  // dash.
  return "| " + cardList(d.table) + " | " + cardList(d.hand) + " | " + (tap ? std::to_string(tap) : "-") + " | " +
         cardList(expected) + " | (" + d.shape + ")";
}

// VELKRO_ORACLE_SEED and VELKRO_ORACLE_DEALS override the seed and the count.
TEST(TienLenOracle, EvaluatorAgreesOnSeededDeals) {
  const std::uint64_t seed =
      static_cast<std::uint64_t>(envNumber("VELKRO_ORACLE_SEED", static_cast<long>(kDefaultSeed)));
  const long deals = envNumber("VELKRO_ORACLE_DEALS", kDefaultDeals);
  // Printed before the first deal, so a failing run can be repeated with the same seed.
  std::cout << "oracle deals: " << deals << ", seed " << seed << " (VELKRO_ORACLE_SEED)\n";
  RecordProperty("seed", std::to_string(seed));

  TLMNCardHandler& rules = *TLMNCardHandler::getInstance();
  TienLenOracle oracle(rules);
  TienLenDealer dealer(seed);
  int failures = 0;
  long answered = 0;
  // Ten failures end the run, which keeps a broken rule from flooding the log.
  for (long i = 0; i < deals && failures < 10; ++i) {
    const TienLenDeal d = dealer.next();
    oracle.deal(d.hand, d.table);
    const std::vector<int> candidates = rules.getAllSuggessCard(d.hand, d.table);
    // The candidates are compared unsorted, so their order counts here, unlike that of the tap
    // answers.
    if (candidates != oracle.candidates()) {
      ++failures;
      ADD_FAILURE() << "deal " << i << " candidates " << cardList(candidates) << "\n"
                    << row(d, 0, oracle.candidates());
      // The tap answers build on the candidates, so with wrong ones they would just repeat the
      // same failure.
      continue;
    }
    for (int tap : d.hand) {
      const std::vector<int> expected = oracle.answer(tap);
      const std::vector<int> fromHand = sorted(rules.findSuggessCardByTurn(d.hand, d.table, tap));
      const std::vector<int> fromCandidates = sorted(rules.findSuggessCardByTurn(candidates, d.table, tap));
      bool ok = fromHand == expected && fromCandidates == expected;
      if (ok && !expected.empty()) {
        ++answered;
        // Agreement alone could hide an error common to both sides, so the answer must also hold
        // the tapped card, repeat none and beat the table. Both answers equal the expected one by
        // now, so checking one is enough.
        ok = CardHandler::contain(fromHand, tap) &&
             std::set<int>(fromHand.begin(), fromHand.end()).size() == fromHand.size() &&
             oracle.beats(fromHand, d.table);
      }
      if (!ok) {
        ++failures;
        ADD_FAILURE() << "deal " << i << " tap " << tap << ": from the hand " << cardList(fromHand)
                      << ", from the candidates " << cardList(fromCandidates) << "\n"
                      << row(d, tap, expected);
        // Leaves the tap loop only: one report per deal, then the next deal.
        break;
      }
    }
  }
  // The mix must exercise the answers, not only the empty ones.
  EXPECT_GT(answered, deals);
}

// A hand no deal gives is reported, never judged and never the end of a run.
TEST(TienLenOracle, AHandNoDealGivesIsAnErrorNotAnAnswer) {
  TienLenOracle oracle(*TLMNCardHandler::getInstance());
  std::vector<int> seventeen;
  for (int id = 1; id <= 17; ++id) seventeen.push_back(id);
  for (const std::vector<int>& hand : {std::vector<int>{5, 9, 9}, seventeen}) {
    oracle.deal(hand, {1});
    EXPECT_FALSE(oracle.error().empty()) << cardList(hand);
    EXPECT_TRUE(oracle.candidates().empty()) << cardList(hand);
  }
  // A valid deal on the same oracle must clear the earlier error.
  oracle.deal({5, 9}, {1});
  EXPECT_TRUE(oracle.error().empty());
  EXPECT_EQ(oracle.candidates(), (std::vector<int>{5, 9}));
}

}  // namespace
