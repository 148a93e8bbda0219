#include "BettingTable.h"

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
    rising->setAnchorPoint(engine::Vec2(0.5f, 0));
    rising->setPosition(table::aboveSeat(seat, layer));
    layer->addChild(rising, kMoneyLabelZOrder);
  }
}

}  // namespace betting
