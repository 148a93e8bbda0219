/*
 * Fills a table player's record from the caller's values and reads its text id back as a number,
 * with 0 when it does not parse.
 */
#include "MauBinhPlayer.h"

#include <utility>

#include "ArgumentList.h"

MauBinhPlayer::MauBinhPlayer(std::string name, std::string id, int numberCard, std::int64_t cash, std::int64_t gold,
                             int position, int tableIndex, int avatarId)
    : Player(std::move(name), std::move(id), cash, gold, avatarId),
      numberCard(numberCard),
      position(position),
      tableIndex(tableIndex) {}

std::int64_t MauBinhPlayer::userId() const { return velkro::parseInt64(getID()).valueOr(0); }
