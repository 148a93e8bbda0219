// The lobby's balances: the money push's routing and its own money boxes,
// the gold and cash boxes of the top bar and the money type's effect on
// them.
#include "ShowGame.h"

#include "Common.h"
#include "LobbyFrame.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "MiniGameView.h"
#include "ReplyPoll.h"
#include "TableRules.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "update_money.pb.h"

namespace {

constexpr const char* kGoldIconPicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/ic_napxu.txt";
constexpr const char* kCashIconPicture = "50c999c80dda9d1475c8e52348d86e06/ic_mon.txt";

// Counted in characters, separators included: 1,000,000,000 has 13, so with commas every three
// digits the smaller font starts at a billion.
constexpr std::size_t kLongGoldText = 13;
const engine::Color3B kGoldColor(192, 192, 192);

std::string moneyText(std::int64_t amount) { return Common::numberFormatWithCommas(amount); }

}  // namespace

// Stores the player's new balances in Common and reports each one to shown. The table:: qualifier
// on the inner call matters: without it the name would find this very function, and the call would
// recurse without end. A failed reply changes nothing.
void applyOwnMoneyBoxes(const BINUpdateMoneyResponse& reply, std::int64_t userId,
                        const std::function<void(bool isCash, std::int64_t balance)>& shown) {
  if (!reply.responsecode()) return;
  Common* common = Common::getInstance();
  // The push carries the balance after the change: set, never add.
  table::applyOwnMoneyBoxes(reply, userId, [&](bool isCash, std::int64_t money) {
    if (isCash) {
      common->setCash(money);
    } else {
      common->setGold(money);
    }
    // Called after Common is set, so a callback that reads the balance there sees the new figure.
    // An empty callback is allowed.
    if (shown) shown(isCash, money);
  });
}

void routeMoneyUpdate(const BINUpdateMoneyResponse& reply, std::int64_t userId, const engine::Node* host,
                      const std::function<void(int zone)>& toMiniGame,
                      const std::function<void(bool isCash, std::int64_t balance)>& shown) {
  // A reply without a zone counts as zone 0, which no overlay check below accepts, so it goes
  // straight to the balances.
  const int zone = reply.has_zoneid() ? reply.zoneid() : 0;
  // An open overlay shows its zone's figures (a win at its roll's end);
  // every other figure is the balance now, a closed overlay's included.
  if (zone > 0 && hostsOverlay(host, zone)) {
    // On this path the reply goes to the overlay alone; neither Common nor the lobby's labels are
    // touched here.
    toMiniGame(zone);
    return;
  }
  applyOwnMoneyBoxes(reply, userId, shown);
}

// Makes the gold box as a button at the bottom of the bar and the cash box as a plain sprite at
// its centre. Either may fail on its own, so later users of the boxes and labels test them first.
void ShowGame::addMoneyBoxes(float goldX) {
  engine::Node* bar = topBar;
  const engine::Size barSize = bar->getContentSize();
  const float midY = barSize.height / 2;
  Common* common = Common::getInstance();
  goldBox = MButton::create(lobbyframe::kMoneyBoxPicture, kGoldBoxTag, false);
  if (goldBox) {
    goldBox->setPosition(goldX, 0);
    bar->addChild(goldBox);
    const engine::Size box = goldBox->getContentSize();
    if (engine::Sprite* icon = MSprite::create(kGoldIconPicture)) {
      icon->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      icon->setPosition(0, box.height / 2);
      icon->setVisible(common->getServerAppVersion() >= 0);
      goldBox->addChild(icon);
    }
    const std::string gold = moneyText(common->getGold());
    // A box 40 high gives a font of 26 for up to 12 characters and 22 from 13 on. The choice is
    // made once; later updates change only the text.
    const float size = (gold.size() >= kLongGoldText ? 0.55f : 0.65f) * box.height;
    goldLabel = MLabel::create(gold, size, kGoldColor, true);
    if (goldLabel) {
      // Anchored on the right, so a longer amount grows leftwards and its last digit stays in
      // place.
      goldLabel->setAnchorPoint(engine::Vec2(1.f, 0.5f));
      goldLabel->setPosition(0.92f * box.width, box.height / 2);
      goldBox->addChild(goldLabel);
    }
  }
  if (engine::Sprite* box = MSprite::create(lobbyframe::kMoneyBoxPicture)) {
    cashBox = box;
    box->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    box->setPosition(barSize.width / 2, midY);
    bar->addChild(box);
    const engine::Size size = box->getContentSize();
    if (engine::Sprite* icon = MSprite::create(kCashIconPicture)) {
      icon->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      icon->setPosition(0, size.height / 2);
      box->addChild(icon);
    }
    cashLabel = MLabel::create(moneyText(common->getCash()), 0.7f * size.height, true);
    if (cashLabel) {
      cashLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      cashLabel->setPosition(0.48f * size.width, 0.4f * size.height);
      box->addChild(cashLabel);
    }
  }
}

// With both currencies the gold box fills the room after the name block,
// up to the cash box (or the right group); its label keeps its shape.
void ShowGame::stretchGoldBox(float goldX, float groupLeft) {
  // Needs the boxes placed and the right group's end known. With goldX 300, the cash box at 500
  // and a bar of 1000, the room is 500 - 20 - 300 = 180; a box 120 wide is then scaled by 1.5.
  // Money types 1 and 2 keep the box's own width.
  const float barWidth = topBar->getContentSize().width;
  const int moneyType = Common::getInstance()->getGameMoneyType();
  if (goldBox && moneyType != 1 && moneyType != 2) {
    // A name block that reaches past the centre puts goldX beyond the cash box, which then cannot
    // be the limit, so the right group is.
    const float limit = cashBox && cashBox->getPositionX() > goldX ? cashBox->getPositionX() : groupLeft;
    const float room = limit - 0.02f * barWidth - goldX;
    const float width = goldBox->getContentSize().width;
    if (width > 0 && room > 0) {
      const float scale = room / width;
      goldBox->setScaleX(scale);
      // A child inherits its parent's scale, so the label takes the inverse: 1.5 times 0.667 is 1
      // again.
      if (goldLabel) goldLabel->setScaleX(1.f / scale);
    }
  }
}

// Type 1 hides the gold box and type 2 the top-up button. It only hides, so it has to run after
// buildTopBar has made them.
void ShowGame::configGameMoneyType() {
  const int moneyType = Common::getInstance()->getGameMoneyType();
  if (moneyType == 1 && goldBox) goldBox->setVisible(false);
  if (moneyType == 2 && topUpButton) topUpButton->setVisible(false);
}

// Changes the shown text only; the balance in Common stays as it is.
void ShowGame::onEventMoneyMiniGame(bool isCash, long long money) {
  engine::Label* label = isCash ? cashLabel : goldLabel;
  if (label) label->setString(moneyText(money));
}

// Toasts the push's message first, whichever way the figures then go. The reply may be captured by
// reference because routeMoneyUpdate calls the overlay callback before it returns.
void ShowGame::updateMoneyResponseHandler() {
  auto reply = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!reply) return;
  toastMessage(*reply);
  routeMoneyUpdate(
      *reply, Common::getInstance()->getUserId(), this,
      [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kUpdateMoney); },
      [this](bool isCash, std::int64_t balance) {
        engine::Label* label = isCash ? cashLabel : goldLabel;
        if (label) label->setString(moneyText(balance));
      });
}
