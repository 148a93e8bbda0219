#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound(int zoneId);
std::unique_ptr<Round> makeMauBinhRound();
std::unique_ptr<Round> makeLiengRound();
std::unique_ptr<Round> makeTienLenRound();
std::unique_ptr<Round> makePokerRound();
std::unique_ptr<Round> makeBaCayRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    case 15:
    case 21:
      return makeXocDiaRound(zoneId);
    case 12:
      return makeMauBinhRound();
    case 11:
      return makeLiengRound();
    case 5:
      return makeTienLenRound();
    case 3:
      return makePokerRound();
    case 1:
      return makeBaCayRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
