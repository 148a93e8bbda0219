#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makeLiengRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 11:
      return makeLiengRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
