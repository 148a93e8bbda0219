#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makeTienLenRound();

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 5:
      return makeTienLenRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
