#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makeMauBinhRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 12:
      return makeMauBinhRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
