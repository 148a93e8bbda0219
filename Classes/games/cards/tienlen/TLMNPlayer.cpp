/*
 * Reads a player's id as a number and orders players for the table.
 */
#include "tienlen/TLMNPlayer.h"

#include "ArgumentList.h"
#include "Common.h"

int TLMNgameTag = 0;

std::int64_t TLMNPlayer::userId() const { return velkro::parseInt64(getID()).valueOr(0); }

bool TLMNPlayer::operator<(const TLMNPlayer& other) const {
  if (Common::getInstance()->getZoneId() == 6) {
    const std::int64_t me = Common::getInstance()->getUserId();
    // Own against own yields false, which keeps the ordering strict.
    if (userId() == me) return other.userId() != me;
    if (other.userId() == me) return false;
  }
  return tableIndex < other.tableIndex;
}
