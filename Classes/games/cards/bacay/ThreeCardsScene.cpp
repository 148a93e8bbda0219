// The Ba Cay table's frame: its buttons and the chicken pot's plate, the
// seats and the host, and the own cards. The replies are in
// ThreeCardsReplies.cpp, the chicken pot's chips in ThreeCardsChickenPot.cpp.
#include "bacay/ThreeCardsScene.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeConfirm.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "bet.pb.h"
#include "common/BettingTable.h"
#include "common/UIMoneyTable.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

std::string ThreeCardsScene::picture(const std::string& name) { return "228f2adc7fdaadf0e08fde60fe7cf484/" + name; }

constexpr std::array<int, 6> ThreeCardsScene::AVATARPOS;

ThreeCardsScene* ThreeCardsScene::create() { return betting::built(new ThreeCardsScene()); }

engine::Scene* ThreeCardsScene::createScene(const TableSceneArgs& args) {
  return betting::openTable(args, new ThreeCardsScene());
}

ThreeCardsScene::~ThreeCardsScene() = default;

bool ThreeCardsScene::init() {
  if (!PlayCardScene::init()) return false;
  // onEventTypeConfirm compares against this tag before it sends an amount as a bet.
  listenerTag = kListenerTag;
  chickenTotal = 0;
  // Starts the calls to update, which polls for the replies.
  scheduleUpdate();
  return true;
}

std::int64_t ThreeCardsScene::getMinBetRoom() { return getMinBet(); }

void ThreeCardsScene::initMenu() {
  PlayScene::initMenu();
  UIConfirmRaiseView::create(this);
  UIConfirmRaiseView::createView(this);
  const float W = visibleSize.width, H = visibleSize.height;

  compareButton = titledButton("btn_play_yellow.txt", "TXT_COMPARECARD", kCompareTag, engine::Color3B(114, 46, 1));
  if (compareButton) {
    compareButton->setAnchorPoint(engine::Vec2(0, 0));
    compareButton->setPosition(visibleOrigin.x + 0.75f * W, visibleOrigin.y + 10);
    compareButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { cardCallBack(sender, type); });
    // Hidden until the own cards are dealt: startMatchResponse shows it, or handleReEnterRoom when
    // they were not yet compared.
    compareButton->setVisible(false);
    addChild(compareButton, kOwnCardZOrder);
  }

  // The chicken pot is a pot plate of the table's scale, centred on it.
  UIMoneyTable chickenPot;
  chickenPot.createPlate(this);
  // The helper object ends with this method, so the plate and the label are kept as pointers for
  // the chip flights and the total.
  chickenPlate = chickenPot.getPotPlate();
  chickenLabel = chickenPot.getPotLabel();
  if (chickenPlate) {
    const float scale = tablePicture ? tablePicture->getScale() : 1.f;
    const float centreX = tablePicture ? tablePicture->getBoundingBox().getMidX() : visibleOrigin.x + W / 2;
    chickenPlate->setScale(scale);
    // The x given is the plate's left edge, so half the scaled width is taken off the centre:
    // width 200 at scale 1.5 around 640 gives 490.
    chickenPlate->setPosition(centreX - chickenPlate->getContentSize().width * scale / 2, visibleOrigin.y + 0.65f * H);
  }

  chickenButton = MButton::create(picture("sprite_gopga.txt"), kChickenTag, false);
  if (chickenButton) {
    chickenButton->setAnchorPoint(engine::Vec2(0, 0));
    const float plateY = chickenPlate ? chickenPlate->getPositionY() : visibleOrigin.y + 0.65f * H;
    // The button hangs below the plate with a small gap: a plate at 468 and a button 40 high give
    // 468 - 46 = 422.
    chickenButton->setPosition(visibleOrigin.x + W / 2 - chickenButton->getWidth() / 2,
                               plateY - 1.15f * chickenButton->getHeight());
    chickenButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { menuCallBack(sender, type); });
    chickenButton->setVisible(false);
    addChild(chickenButton);
  }

  peek.build(this);
}

void ThreeCardsScene::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  // One touch reports several phases; acting only on its end sends a single request. The button
  // itself hides when betResponse brings the own chicken bet back.
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (node && node->getTag() == kChickenTag) table::senders().getBetByUnion(kZone, roomIndex, getMinBet());
}

void ThreeCardsScene::cardCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  // This only asks the server. The cards open when its turn reply reaches turnResponse.
  if (node && node->getTag() == kCompareTag) table::senders().getTurnMessageFromServer(kZone, roomIndex, {});
}

void ThreeCardsScene::onEventTypeConfirm(int tag, int, std::int64_t amount) {
  if (tag != kListenerTag) return;
  table::senders().getBetByTable(kZone, roomIndex, amount);
}

// The dialog's pointer is not used: askForHost sets it to null, and the code alone tells which
// question was confirmed.
void ThreeCardsScene::onEvent(int code, BINBetResponse*) {
  if (code == kTakeHostCode) {
    table::senders().getConfirmChangeHostRequest(kZone, roomIndex, me(), true, 2);
  } else if (code == kAgreeHostCode) {
    table::senders().getConfirmChangeHostRequest(kZone, roomIndex, me(), true, 3);
  }
}

// --- players and seats ---

void ThreeCardsScene::displayInfoRemainCard() {
  // Sorting puts the own player first, so he gets n = 0 and with it the first place in AVATARPOS.
  sortListPlayer();
  int n = 0;
  const int seatsHere = std::min<int>(capacity, static_cast<int>(AVATARPOS.size()));
  for (ThreeCardPlayer& p : players) {
    if (n >= seatsHere) break;
    // A player without a table index is passed over before n grows, so he leaves no gap among the
    // places.
    if (p.getTableIndex() < 0) continue;
    setPositionPlayer(p, n);
    ++n;
  }
}

// Here n counts places in order of filling, while the slot from AVATARPOS is the position on
// screen; the slot is stored in the player and given to his avatar.
void ThreeCardsScene::setPositionPlayer(ThreeCardPlayer& player, int n) {
  if (n < 0 || n >= static_cast<int>(AVATARPOS.size())) return;
  const int slot = AVATARPOS[static_cast<std::size_t>(n)];
  player.setPostion(slot);
  ThreeCardAvatar* avatar = ThreeCardAvatar::create();
  if (!avatar) return;
  avatar->setIsCash(vipRoom);
  avatar->loadAvatar(player.getAvatarId(), slot, player.getID(), player.getName(), moneyText(player), roomIndex,
                     getMinBet(), player.isPlayer());
  avatar->addCardCover(cardWidth() * cardScale);
  avatar->showGa(false);
  placeSeat(avatar, slot, isUserPlaying(), player.userId() == ownerUserId);
}

void ThreeCardsScene::setHost(std::int64_t userId) {
  // The owner is stored even when the new host has no seat here; the seat's changes below are then
  // skipped.
  setOwner(userId);
  if (ThreeCardAvatar* a = seatOf(userId)) {
    a->setBetMoney(0);
    // Nobody offers the host a side bet.
    a->hiddenBetBarier();
  }
  // The host bets with nobody: no panel and no side bets.
  if (userId == me()) {
    showRaise(false);
    hiddenBetBarier();
  }
}

void ThreeCardsScene::closeBetting() {
  showRaise(false);
  hiddenBetBarier();
  if (chickenButton) chickenButton->setVisible(false);
}

// The named user's seat gets the mark whether or not isPlayer holds; it is taken off other seats
// only where isPlayer holds.
void ThreeCardsScene::showChuong(std::int64_t userId) {
  for (ThreeCardAvatar* a : seats) {
    if (a->getUserId() == userId) {
      a->showChuong(true);
      a->setBetMoney(0);
    } else if (a->isPlayer()) {
      a->showChuong(false);
    }
  }
}

void ThreeCardsScene::askForHost(const std::string& message, int code) {
  // A repeated offer asks once: its dialog replaces the open one.
  BaseScene::dissmissPopupConfirm();
  auto* dialog =
      NodeConfirm<BINBetResponse*>::create(this, getLanguageStringWithKey("TITLE_POPUP_CONFIRM"), message);
  if (!dialog) return;
  dialog->value = nullptr;
  // The code travels with the dialog and comes back to onEvent, where it picks the answer to send.
  dialog->okCode = code;
  dialog->showDlg(true);
}

void ThreeCardsScene::showBetBarier() {
  for (ThreeCardAvatar* a : seats) {
    // The host takes no side bets and nobody bets with himself, so these two seats get no buttons.
    if (a->isPlayer() && a->getUserId() != ownerUserId && a->getUserId() != me()) a->showBetBarier();
  }
}

void ThreeCardsScene::hiddenBetBarier() {
  for (ThreeCardAvatar* a : seats) {
    if (a->isPlayer()) a->hiddenBetBarier();
  }
}

void ThreeCardsScene::hiddenBetUnion() {
  for (ThreeCardAvatar* a : seats) {
    if (a->isPlayer()) a->showGa(false);
  }
}

// A newcomer takes the first free slot in AVATARPOS order and nobody else moves: with the places
// for n = 0 and n = 2 held, he gets n = 1. On a full table nothing happens.
void ThreeCardsScene::seatEntered(ThreeCardPlayer& player) {
  const int seatsHere = std::min<int>(capacity, static_cast<int>(AVATARPOS.size()));
  for (int n = 0; n < seatsHere; ++n) {
    const int slot = AVATARPOS[static_cast<std::size_t>(n)];
    const bool held =
        std::any_of(seats.begin(), seats.end(), [&](const ThreeCardAvatar* a) { return a->getPositionIndex() == slot; });
    if (held) continue;
    if (player.getTableIndex() >= 0) setPositionPlayer(player, n);
    return;
  }
}

// --- the own cards ---

void ThreeCardsScene::sortCard(std::vector<int> ids) {
  ownCards.clear();
  for (int id : ids) ownCards.emplace_back(id);
  peek.deal(ownCards, cardWidth());
}

void ThreeCardsScene::ownChoiceEnds() {
  // Cards nobody compared open where the comparison would have put them.
  if (peek.isPiled()) peek.open(cardWidth(), posYCard());
  if (compareButton) compareButton->setVisible(false);
  // A match that ends in its betting takes the bets' buttons with it.
  closeBetting();
}

void ThreeCardsScene::latBai() {
  // Already compared: the cards line up without the peek's dimmer and plate.
  peek.rest();
  const std::vector<BaCayCardSprite*>& sprites = peek.sprites();
  const float cw = cardWidth();
  const float n = static_cast<float>(sprites.size());
  for (std::size_t k = 0; k < sprites.size(); ++k) {
    BaCayCardSprite* s = sprites[k];
    const float i = static_cast<float>(k);
    // Touch handling and running moves end first, so that neither can pull a card away from its
    // place in the row.
    s->removeEvents();
    s->stopAllActions();
    // The row is centred on the screen: three cards 100 wide around 640 stand at 540, 640 and 740.
    const engine::Vec2 to(visibleOrigin.x + visibleSize.width / 2 + (i - (n - 1) / 2) * cw,
                          s->getPositionY() + visibleOrigin.y);
    // The time grows with the index, 0 s, 0.1 s, 0.2 s, so the first card is in place at once and
    // the others follow.
    s->runAction(engine::MoveTo::create(i * 0.1f, to));
  }
}
