#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound();
std::unique_ptr<Round> makeMauBinhRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    case 21:
      return makeXocDiaRound();
    case 12:
      return makeMauBinhRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
