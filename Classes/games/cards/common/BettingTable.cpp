#include "BettingTable.h"

#include <string>

#include "Avatar.h"
#include "ChatBubblePlace.h"
#include "Common.h"
#include "MLabel.h"
#include "Player.h"
#include "engine/Label.h"
#include "update_money.pb.h"

namespace betting {

namespace {
constexpr int kMoneyLabelZOrder = 42;
// How far a money change rises before it is gone.
constexpr float kMoneyRise = 25.f;
}

void applyMoneyBox(engine::Node* layer, Player& player, Avatar* seat, const BINMoneyBox& box, bool roomIsCash,
                   bool ownZone) {
  player.setMoney(box.iscash(), box.currentmoney());
  Common* common = Common::getInstance();
  if (box.userid() == common->getUserId()) {
    if (box.iscash()) {
      common->setCash(box.currentmoney());
    } else {
      common->setGold(box.currentmoney());
    }
  }
  // Only a box in the room's currency moves what the seat shows.
  if (box.iscash() != roomIsCash || !seat) return;
  seat->setMoney(box.currentmoney());
  if (box.displaychangemoney() == 0 || !ownZone || !layer) return;
  if (engine::Label* rising = MLabel::createUpdateMoney(box.displaychangemoney(), 0.25f)) {
    // One change at a time over a seat: the newest replaces one still rising.
    const std::string name = "money_change_" + std::to_string(box.userid());
    layer->removeChildByName(name);
    rising->setName(name);
    rising->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size size(rising->getContentSize().width * rising->getScale(),
                            rising->getContentSize().height * rising->getScale());
    rising->setPosition(table::risingFigureStart(seat, size, kMoneyRise, layer, layer));
    layer->addChild(rising, kMoneyLabelZOrder);
  }
}

}  // namespace betting
