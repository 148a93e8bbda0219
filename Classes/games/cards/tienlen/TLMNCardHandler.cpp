#include "tienlen/TLMNCardHandler.h"

#include "tienlen/SheddingRules.h"

namespace {

using shedding::kGroups;
using shedding::kPairRuns;
using shedding::kSingles;
using shedding::kStraights;
constexpr shedding::Variant kRules = shedding::Variant::kTienLen;

}  // namespace

TLMNCardHandler* TLMNCardHandler::getInstance() {
  static TLMNCardHandler* const instance = new TLMNCardHandler();
  return instance;
}

std::vector<int> TLMNCardHandler::getAllSuggessCard(std::vector<int> hand, std::vector<int> cards) {
  return shedding::suggest(hand, cards, shedding::kAllPlays, kRules);
}

bool TLMNCardHandler::isSerialCards(std::vector<int> cards) { return shedding::isStraightList(cards); }
bool TLMNCardHandler::isSerialCouple(std::vector<int> cards) { return shedding::isPairRunList(cards); }
bool TLMNCardHandler::isCardCouple(std::vector<int> cards) { return shedding::allSameId(cards); }

std::vector<int> TLMNCardHandler::findSuggessCardByTurn(std::vector<int> hand, std::vector<int> cards, int card) {
  return shedding::suggestAround(hand, cards, card, shedding::kAllPlays, kRules);
}

std::vector<int> TLMNCardHandler::getAllSuggessCardSingle(std::vector<int> hand, int card) {
  return shedding::suggest(hand, {card}, kSingles, kRules);
}

std::vector<int> TLMNCardHandler::findAllSuggessCardSerial(std::vector<int> hand, std::vector<int> cards) {
  return shedding::suggest(hand, cards, kStraights, kRules);
}

std::vector<int> TLMNCardHandler::findAllSuggessCardSerialCouple(std::vector<int> hand, std::vector<int> cards) {
  return shedding::suggest(hand, cards, kPairRuns, kRules);
}

std::vector<int> TLMNCardHandler::findAllSuggessCardCouple(std::vector<int> hand, std::vector<int> cards) {
  return shedding::suggest(hand, cards, kGroups, kRules);
}

std::vector<int> TLMNCardHandler::getSuggessCardSingle(std::vector<int> hand, std::vector<int> cards, int card) {
  return shedding::suggestAround(hand, cards, card, kSingles, kRules);
}

std::vector<int> TLMNCardHandler::findSuggessCardSerialByTurn(std::vector<int> hand, std::vector<int> cards,
                                                              int card) {
  return shedding::suggestAround(hand, cards, card, kStraights, kRules);
}

std::vector<int> TLMNCardHandler::findSuggessCardSerialCoupleByTurn(std::vector<int> hand,
                                                                    std::vector<int> cards, int card) {
  return shedding::suggestAround(hand, cards, card, kPairRuns, kRules);
}

std::vector<int> TLMNCardHandler::findSuggessCardCoupleByTurn(std::vector<int> hand, std::vector<int> cards,
                                                              int card) {
  return shedding::suggestAround(hand, cards, card, kGroups, kRules);
}

std::vector<int> TLMNCardHandler::findBoThong(std::vector<int> hand, int n) {
  return shedding::pairRunsList(hand, shedding::runPairsFor(n));
}

std::vector<int> TLMNCardHandler::find3DoiThong(std::vector<int> hand, int card) {
  return shedding::pairRunAroundList(hand, 3, card);
}

std::vector<int> TLMNCardHandler::find4DoiThong(std::vector<int> hand, int card) {
  return shedding::pairRunAroundList(hand, 4, card);
}
