#include "Round.h"

namespace devserver {

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    default:
      return nullptr;
  }
}

}  // namespace devserver
