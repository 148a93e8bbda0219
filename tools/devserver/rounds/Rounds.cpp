#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makePhomRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
