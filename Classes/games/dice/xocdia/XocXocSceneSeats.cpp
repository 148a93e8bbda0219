// The table's players and seats, its host and the balances they show.
#include <algorithm>
#include <utility>

#include "ChatBubblePlace.h"
#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "XocXocScene.h"
#include "XocXocSceneShared.h"

using engine::Vec2;
using xocdia::scene::centreOf;

namespace {

const std::string kHostMarkerPicture = "50c999c80dda9d1475c8e52348d86e06/chu_ban.txt";

}  // namespace

bool XocXocScene::isMe(std::int64_t userId) const { return userId == Common::getInstance()->getUserId(); }

// Rebuilds the list from the two groups of the room. Those from the waiting group are marked as
// not playing, whatever their converted record says, because findPlayer and findWaiting tell them
// apart by that flag alone.
void XocXocScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(convertFromBINPlayer(p));
  for (const BINPlayer& p : waiting) {
    XocDiaPlayer w = convertFromBINPlayer(p);
    w.setPlayer(false);
    players.push_back(std::move(w));
  }
  sortListPlayer();
  displayInfoPlayer();
}

// Puts the user's own record first and the others after it by room balance, highest first. With 50
// of one's own against 10, 900 and 300 the order becomes 50, 900, 300, 10. Records are swapped in
// place, so pointers into players no longer name the same user.
void XocXocScene::sortListPlayer() {
  if (players.size() < 2) return;
  const std::int64_t me = Common::getInstance()->getUserId();
  for (std::size_t i = 1; i < players.size(); ++i) {
    if (players[i].getUserId() == me) {
      std::swap(players[0], players[i]);
      break;
    }
  }
  for (std::size_t i = 1; i < players.size(); ++i) {
    for (std::size_t j = i + 1; j < players.size(); ++j) {
      if (roomMoneyOf(players[j]) > roomMoneyOf(players[i])) std::swap(players[i], players[j]);
    }
  }
}

// Adds a new avatar per seated record and removes none, so a redraw needs resetDisplayAvatar
// first, as readyToPlayResponse does. The counter i advances only for records that take a seat, so
// a negative table index leaves no gap.
void XocXocScene::displayInfoPlayer() {
  int i = 0;
  for (XocDiaPlayer& p : players) {
    if (i >= kSeatCount) break;
    if (p.getTableIndex() < 0) continue;
    setPositionPlayer(p, i);
    ++i;
  }
  placeHostMarker();
}

// The argument i is an index into seatOrder; outside it nothing happens. There is no test for an
// avatar the user already has, so the caller must make sure of that. The seat is written into the
// record, hence the reference.
void XocXocScene::setPositionPlayer(XocDiaPlayer& player, int i) {
  if (i < 0 || i >= static_cast<int>(seatOrder.size())) return;
  XocDiaAvatar* avatar = XocDiaAvatar::create();
  if (!avatar) return;
  avatar->setIsCash(vipRoom);
  const int seat = seatOrder[i];
  // The balance travels as text, the form in which loadAvatar takes it.
  const std::string money = std::to_string(roomMoneyOf(player));
  if (!isMe(player.getUserId())) avatar->setScale(0.8f);
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex, minBet,
                     player.isPlayer());
  avatar->setAnchorPoint(Vec2(0.5f, 0.5f));
  avatar->setPosition(getPositionAvatar(seat));
  player.setPostion(seat);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
  showBtnInvite(seat, false);
}

// The seat index is read before the node is removed, and the list is emptied along with the nodes,
// or findAvatarOfPlayer would go on to read seats that are gone.
void XocXocScene::resetDisplayAvatar() {
  for (Avatar* a : avatars) {
    showBtnInvite(a->getPositionIndex(), true);
    if (a->getParent()) a->removeFromParentAndCleanup(true);
  }
  avatars.clear();
}

Avatar* XocXocScene::findAvatarOfPlayer(std::int64_t userId) {
  for (Avatar* a : avatars) {
    if (a && a->getUserId() == userId) return a;
  }
  return nullptr;
}

// Finds playing users only; findWaiting is its counterpart. The pointer holds until players is
// added to, erased from or sorted.
XocDiaPlayer* XocXocScene::findPlayer(std::int64_t userId) {
  for (XocDiaPlayer& p : players) {
    if (p.isPlayer() && p.getUserId() == userId) return &p;
  }
  return nullptr;
}

XocDiaPlayer* XocXocScene::findWaiting(std::int64_t userId) {
  for (XocDiaPlayer& p : players) {
    if (!p.isPlayer() && p.getUserId() == userId) return &p;
  }
  return nullptr;
}

bool XocXocScene::isUserPlaying() { return findPlayer(Common::getInstance()->getUserId()) != nullptr; }

int XocXocScene::getCurrentSizePlayers() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const XocDiaPlayer& p) { return p.isPlayer(); }));
}

// Erases the last record with this id, searching from the back. The base of a reverse iterator
// lies one element behind it, so the iterator is advanced once to make its base the matched record
// itself.
void XocXocScene::deleteWaitingPlayer(const std::string& id) {
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->getID() == id) {
      players.erase(std::next(it).base());
      return;
    }
  }
}

// Users who hold a table index but have no avatar, returned as copies. Those with a negative index
// are not counted as outside.
std::vector<XocDiaPlayer> XocXocScene::getLstPlayerOutSite() {
  std::vector<XocDiaPlayer> out;
  for (const XocDiaPlayer& p : players) {
    if (p.getTableIndex() >= 0 && !findAvatarOfPlayer(p.getUserId())) out.push_back(p);
  }
  return out;
}

void XocXocScene::showNumberPlayerOutsite() {
  const std::size_t count = getLstPlayerOutSite().size();
  // At zero the old text may stay, since the badge is hidden below.
  if (outsideCountLabel && count > 0) {
    outsideCountLabel->setString(std::to_string(count));
    if (outsideBadge) {
      const engine::Size b = outsideBadge->getContentSize();
      outsideCountLabel->setPosition(b.width / 2, b.height * 0.4f);
    }
  }
  if (outsideBadge) outsideBadge->setVisible(count > 0);
}

// --- host ---

engine::Sprite* XocXocScene::addHostSprite() {
  // The marker is made once and then found again by its tag, so repeated calls move one picture
  // and do not stack several.
  if (auto* marker = dynamic_cast<engine::Sprite*>(getChildByTag(kHostMarkerTag))) return marker;
  engine::Sprite* marker = MSprite::create(kHostMarkerPicture);
  if (!marker) return nullptr;
  addChild(marker, kHostMarkerZOrder, kHostMarkerTag);
  return marker;
}

// With a host this is a point right of and below the centre of the host's seat: for an avatar 100
// by 100 it lies 24 right and 40 down. A host without a seat is placed beside the outside badge.
// With no host it is the register button.
engine::Vec2 XocXocScene::getHostPosition() {
  if (hostId > 0) {
    if (Avatar* a = findAvatarOfPlayer(hostId)) {
      return a->getPosition() + Vec2(0.24f * a->getWidth(), -0.4f * a->getHeight());
    }
    if (outsideBadge) {
      return Vec2(outsideBadge->getPositionX() - outsideBadge->getContentSize().width, outsideBadge->getPositionY());
    }
    return Vec2(0, 0);
  }
  if (style.liveHostButtons && registerHostButton) {
    return registerHostButton->getPosition() +
           Vec2(0.25f * registerHostButton->getWidth(), 0.2f * registerHostButton->getHeight());
  }
  return centreOf(registerHostButton);
}

void XocXocScene::setHostButtons(bool registerShown, bool cancelShown) {
  if (registerHostButton) registerHostButton->setVisible(registerShown);
  if (cancelHostButton) cancelHostButton->setVisible(cancelShown);
}

// To be called again after each change of host or seats, because the marker does not follow the
// avatar by itself.
void XocXocScene::placeHostMarker() {
  if (engine::Sprite* marker = addHostSprite()) marker->setPosition(getHostPosition());
}

// --- money ---

void XocXocScene::updateMoneyLabel(std::int64_t userId, std::int64_t change, std::int64_t money, bool show) {
  updateMoneyLabel(userId, vipRoom, change, money, show);
}

// For the user, the account balance is updated in whichever currency changed, even if the room
// plays in the other one. A change of zero, or show being false, updates the seat without a rising
// figure.
void XocXocScene::updateMoneyLabel(std::int64_t userId, bool isCash, std::int64_t change, std::int64_t money,
                                   bool show) {
  if (isMe(userId)) {
    Common* common = Common::getInstance();
    if (isCash) {
      common->setCash(money);
    } else {
      common->setGold(money);
    }
  }
  // The seat and the table's own money show the room's currency only.
  if (isCash != vipRoom) return;
  if (isMe(userId)) ownMoney = money;
  Avatar* avatar = findAvatarOfPlayer(userId);
  if (!avatar) return;
  avatar->setMoney(money);
  if (change != 0 && show) {
    if (engine::Label* label = MLabel::createUpdateMoneyXocdia(change)) {
      // One change at a time over a seat: the newest replaces one still rising.
      const std::string name = "money_change_" + std::to_string(userId);
      // The name carries the user id, as in money_change_42, so only that user's earlier figure is
      // removed and those over other seats keep rising.
      removeChildByName(name);
      label->setName(name);
      label->setAnchorPoint(Vec2(0.5f, 0));
      // It rises 40 before it is gone.
      const engine::Size size(label->getContentSize().width * label->getScale(),
                              label->getContentSize().height * label->getScale());
      label->setPosition(table::risingFigureStart(avatar, size, 40.f, this, this));
      addChild(label, kMoneyLabelZOrder);
    }
  }
}

// Applies a mini-game's result to the user's own record and seat, without a rising figure. A user
// who is still waiting has no playing record, so nothing changes.
void XocXocScene::onEventMoneyMiniGame(bool isCash, long long money) {
  const std::int64_t me = Common::getInstance()->getUserId();
  XocDiaPlayer* own = findPlayer(me);
  if (!own) return;
  own->setMoney(isCash, money);
  if (isCash != vipRoom) return;
  ownMoney = money;
  if (Avatar* a = findAvatarOfPlayer(me)) a->setMoney(money);
}

void XocXocScene::updateBetLabel(engine::Label* a, engine::Label* b, const std::string& textA,
                                 const std::string& textB) {
  if (a) {
    a->setVisible(true);
    a->setString(textA);
  }
  if (!b) return;
  // A single space is the callers' sign for having no second figure, and hides the label.
  if (textB == " ") {
    b->setVisible(false);
  } else {
    b->setVisible(true);
    b->setString(textB);
  }
}
