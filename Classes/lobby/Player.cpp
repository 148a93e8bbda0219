/*
 * Builds a player from identity and balances, moving the strings in.
 */
#include "Player.h"

#include <utility>

Player::Player(std::string name_, std::string id_, std::int64_t cash_, std::int64_t gold_, int avatarId_)
    : name(std::move(name_)), id(std::move(id_)), avatarId(avatarId_), cash(cash_), gold(gold_) {}
