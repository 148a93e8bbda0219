/*
 * Builds room players from plain fields or from a server message, and places the seat widget at
 * one of five table positions. The widget's other methods hand over to the Avatar base.
 */
#include "XocDiaPlayer.h"

#include <utility>

#include "ArgumentList.h"

XocDiaPlayer::XocDiaPlayer(std::string name, std::string id, int, std::int64_t cash, std::int64_t gold, int position,
                           int tableIndex, int avatarId)
    : Player(std::move(name), id, cash, gold, avatarId), position_(position), tableIndex_(tableIndex) {
  // The id is copied into the base rather than moved because it is read again here. Text that does
  // not parse gives user id 0.
  userId_ = velkro::parseInt64(id).valueOr(0);
}

XocDiaPlayer XocDiaPlayer::fromBINPlayer(const BINPlayer& p) {
  const std::string name = p.displayname().empty() ? p.username() : p.displayname();
  // The position starts at 0 whatever the message holds; only the table index comes from it.
  XocDiaPlayer player(name, std::to_string(p.userid()), 0, p.cash(), p.gold(), 0, p.tableindex(), p.avatarid());
  player.userId_ = p.userid();
  return player;
}

XocDiaAvatar* XocDiaAvatar::create() { return engine::createAutoreleased<XocDiaAvatar>(); }

XocDiaAvatar::~XocDiaAvatar() = default;

bool XocDiaAvatar::init() { return Avatar::init(); }

void XocDiaAvatar::onExit() { Avatar::onExit(); }

void XocDiaAvatar::loadAvatar(int avatarId, int seat, std::string id, std::string name, std::string money,
                              int roomIndex, int, bool playing) {
  // The unnamed int, the minimum bet in the declaration, is not passed on.
  Avatar::loadAvatar(avatarId, seat, std::move(id), std::move(name), std::move(money), roomIndex, playing);
}

void XocDiaAvatar::setAvatarPostion(int type, engine::Vec2 origin, engine::Size visible) {
  positionIndex = type;
  // The offsets depend on the widget's size, so it must have its final size before this call. At
  // 100 x 100 with origin 0, seat 1 sits at (90, 210) and seat 2 at (90, 370).
  const float w = getContentSize().width;
  const float h = getContentSize().height;
  switch (type) {
    case 0: setPosition(origin.x + visible.width / 2, 140); break;
    case 1: setPosition(origin.x + 0.8f * w + 10, 210); break;
    case 2: setPosition(origin.x + 0.8f * w + 10, 1.5f * h + 220); break;
    case 3: setPosition(visible.width - 0.8f * w, 210); break;
    case 4: setPosition(visible.width - 0.8f * w, 1.5f * h + 220); break;
    default: setPosition(0, 0); break;
  }
}
