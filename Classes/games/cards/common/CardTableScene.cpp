/*
 * Helpers that a concrete card table calls from its own reply handling and layout. An owner change
 * runs from the stored id to the shared Common state, then to the hosting flag and the crown of
 * each seat. A money reply is taken, shown and filtered before its boxes reach the player records
 * that the derived table picks through moneyRecord.
 */
#include "common/CardTableScene.h"

#include <limits>
#include <string>
#include <vector>

#include "Avatar.h"
#include "Common.h"
#include "MessageTypes.h"
#include "Player.h"
#include "ReplyPoll.h"
#include "common/BettingTable.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "update_money.pb.h"

namespace {

constexpr int kEatFrames = 6;
constexpr float kEatFrameSeconds = 0.3f;
const std::string kWinParticles =
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/"
    "animation_win.txt";

}  // namespace

// Adds the card back's offset inside the avatar, then takes off half the avatar's size, which
// turns its centre into its lower left corner. An avatar at (300, 200) sized 80 x 100 with its
// back at (40, 50) gives (300, 200).
engine::Vec2 CardTableScene::getCardCoverPostion(Avatar* avatar) const {
  engine::Vec2 p = avatar->getPosition();
  if (engine::Sprite* back = avatar->getCardBack()) p += back->getPosition();
  const engine::Size s = avatar->getContentSize();
  return engine::Vec2(p.x - s.width / 2, p.y - s.height / 2);
}

engine::Sprite* CardTableScene::getSpriteEatAnimation() {
  const std::vector<engine::SpriteFrame*> frames = getFrameAnimation("eat_%d.png", kEatFrames);
  // With no frames the caller still gets a blank, still sprite; six frames of 0.3 s loop every 1.8
  // s.
  engine::Sprite* marker = frames.empty() ? engine::Sprite::create() : engine::Sprite::createWithSpriteFrame(frames[0]);
  if (!marker) return nullptr;
  marker->setAnchorPoint(engine::Vec2(0, 0));
  if (!frames.empty()) {
    marker->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kEatFrameSeconds))));
  }
  return marker;
}

engine::ParticleSystemQuad* CardTableScene::winParticles() {
  return Common::getParticleSystemQuadFromPath(kWinParticles);
}

void CardTableScene::changeOwner(std::int64_t newOwner) {
  ownerUserId = newOwner;
  Common::getInstance()->setOwnerUserId(newOwner);
  createRoom = isMe(newOwner);
  // Nothing reads the hook's value; an id beyond 32 bits goes as 0.
  displayLockRoomForOwner(newOwner >= std::numeric_limits<int>::min() && newOwner <= std::numeric_limits<int>::max()
                              ? static_cast<int>(newOwner)
                              : 0);
  for (Avatar* a : avatars) {
    // Seats that don't match get false, so the previous owner's crown goes.
    if (a) a->showChuong(a->getUserId() == newOwner);
  }
}

void CardTableScene::updateMoneyResponse() {
  auto reply = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!reply) return;
  // The message shows even when the reply is refused or moves no balance here.
  showMessage(reply->message());
  const bool ownZone = isForThisTable(*reply);
  if (!moneyUpdateMovesTable(reply.get()) || !reply->responsecode()) return;
  for (const BINMoneyBox& box : reply->moneyboxes()) {
    if (Player* p = moneyRecord(box.userid())) {
      betting::applyMoneyBox(this, *p, findAvatarOfPlayer(box.userid()), box, vipRoom, ownZone);
    }
  }
}
