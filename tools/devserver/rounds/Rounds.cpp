#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound();
std::unique_ptr<Round> makeMauBinhRound();
std::unique_ptr<Round> makeLiengRound();
std::unique_ptr<Round> makeBaCayRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    case 21:
      return makeXocDiaRound();
    case 12:
      return makeMauBinhRound();
    case 11:
      return makeLiengRound();
    case 1:
      return makeBaCayRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
