#include "bacay/ThreeCardsScene.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <utility>

#include "ArgumentList.h"
#include "BaseScene.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeConfirm.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "common/BettingRules.h"
#include "common/BettingTable.h"
#include "common/ReplyArgs.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

constexpr int kChangeHost = 1033;

constexpr std::size_t kHandSize = ThreeCardAvatar::kCardCount;
const std::string kFolder = "228f2adc7fdaadf0e08fde60fe7cf484/";

// The money boxes are applied group by group in this order; any other
// reason comes after them.
const char* const kReasonOrder[] = {"startMatch", "betWithHost", "betContributeChicken", "betSolo", "matchEnd", ""};

std::string chipPicture(int denomination) {
  return formatText(kFolder + "icon_chip%d.txt", denomination);
}

}  // namespace

constexpr std::array<int, 6> ThreeCardsScene::AVATARPOS;

ThreeCardsScene* ThreeCardsScene::create() {
  auto* s = new ThreeCardsScene();
  return engine::autoreleaseIfInitialised(s, s->init());
}

engine::Scene* ThreeCardsScene::createScene(const TableSceneArgs& args) {
  return betting::openTable(args, new ThreeCardsScene());
}

ThreeCardsScene::~ThreeCardsScene() = default;

bool ThreeCardsScene::init() {
  if (!PlayCardScene::init()) return false;
  listenerTag = kListenerTag;
  chickenTotal = 0;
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
    compareButton->setVisible(false);
    addChild(compareButton, kOwnCardZOrder);
  }

  chickenPlate = MSprite::create(kFolder + "sprite_hienthi3.txt");
  if (chickenPlate) {
    const float scale = tablePicture ? tablePicture->getScale() : 1.f;
    const float centreX = tablePicture ? tablePicture->getBoundingBox().getMidX() : visibleOrigin.x + W / 2;
    const engine::Size ps = chickenPlate->getContentSize();
    chickenPlate->setAnchorPoint(engine::Vec2(0, 0));
    chickenPlate->setScale(scale);
    chickenPlate->setPosition(centreX - ps.width * scale / 2, visibleOrigin.y + 0.65f * H);
    addChild(chickenPlate);
    float chipWidth = 0;
    if (engine::Sprite* chip = MSprite::create("8f87ede9789123d5785abbba0107c90a/chip.txt")) {
      chip->setAnchorPoint(engine::Vec2(0, 0));
      chip->setPosition(0, 0);
      chipWidth = chip->getContentSize().width;
      chickenPlate->addChild(chip);
    }
    chickenLabel = MLabel::create("", 0.85f * ps.height, true);
    if (chickenLabel) {
      chickenLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      chickenLabel->setPosition(0.46f * ps.width + chipWidth / 2, 0.35f * ps.height);
      chickenPlate->addChild(chickenLabel);
    }
  }

  chickenButton = MButton::create(kFolder + "sprite_gopga.txt", kChickenTag, false);
  if (chickenButton) {
    chickenButton->setAnchorPoint(engine::Vec2(0, 0));
    const float plateY = chickenPlate ? chickenPlate->getPositionY() : visibleOrigin.y + 0.65f * H;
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
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (node && node->getTag() == kChickenTag) table::senders().getBetByUnion(kZone, roomIndex, getMinBet());
}

void ThreeCardsScene::cardCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (node && node->getTag() == kCompareTag) table::senders().getTurnMessageFromServer(kZone, roomIndex, {});
}

void ThreeCardsScene::onEventTypeConfirm(int tag, int, std::int64_t amount) {
  if (tag != kListenerTag) return;
  table::senders().getBetByTable(kZone, roomIndex, amount);
}

void ThreeCardsScene::onEvent(int code, BINBetResponse*) {
  if (code == kTakeHostCode) {
    table::senders().getConfirmChangeHostRequest(kZone, roomIndex, me(), true, 2);
  } else if (code == kAgreeHostCode) {
    table::senders().getConfirmChangeHostRequest(kZone, roomIndex, me(), true, 3);
  }
}

// --- players and seats ---

void ThreeCardsScene::displayInfoRemainCard() {
  sortListPlayer();
  int n = 0;
  const int seatsHere = std::min<int>(capacity, static_cast<int>(AVATARPOS.size()));
  for (ThreeCardPlayer& p : players) {
    if (n >= seatsHere) break;
    if (p.getTableIndex() < 0) continue;
    setPositionPlayer(p, n);
    ++n;
  }
}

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
  setOwner(userId);
  if (ThreeCardAvatar* a = seatOf(userId)) a->setBetMoney(0);
  // The host bets with nobody.
  if (userId == me()) showRaise(false);
}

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
  auto* dialog =
      NodeConfirm<BINBetResponse*>::create(this, getLanguageStringWithKey("TITLE_POPUP_CONFIRM"), message);
  if (!dialog) return;
  dialog->value = nullptr;
  dialog->okCode = code;
  dialog->showDlg(true);
}

void ThreeCardsScene::showBetBarier() {
  for (ThreeCardAvatar* a : seats) {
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

// --- the polls ---

void ThreeCardsScene::update(float dt) {
  PlayScene::update(dt);
  // Host changes come with 1033; a pushed 1015 is taken and dropped so that
  // it never holds the replies behind it.
  roomOwnerChangedResponse();
  changeHostResponse();
  playerExitRoomResponse();
  playerExitAfterMatchEndResponse();
  playerEnterRoomResponse();
  prepareNewMatchResponse();
  readyToPlayResponse();
  cancelExitAfterMatchEndResponse();
  turnResponse();
  betResponse();
  updateMoneyResponse();
  startMatchResponse();
  matchBeginResponse();
  matchEndResponse();
}

void ThreeCardsScene::roomOwnerChangedResponse() { takeReply<BINRoomOwnerChangedResponse>(betting::kRoomOwnerChanged); }

void ThreeCardsScene::changeHostResponse() {
  auto r = takeReply<BINChangeHostResponse>(kChangeHost);
  if (!r || !r->responsecode()) return;
  const std::int64_t host = r->hostid();
  switch (r->responsetype()) {
    case 1:
      setHost(host);
      if (host == me() && getCurrentSizePlayers() > 1) askForHost(r->message(), kTakeHostCode);
      break;
    case 2:
      if (host != me()) askForHost(r->message(), kAgreeHostCode);
      break;
    case 3:
      setHost(host);
      if (host == me()) showMessage(r->message());
      break;
    default:
      break;
  }
}

void ThreeCardsScene::playerLeft() {
  removeChildByTag(kCountDownTag);
  if (getCurrentSizePlayers() == 1) BaseScene::dissmissPopupConfirm();
}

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

void ThreeCardsScene::arrivalCountdown(int, int milliseconds) {
  if (getCurrentSizePlayers() <= 1 || milliseconds <= 0) return;
  restartRing(ownerUserId, milliseconds);
  removeChildByTag(kCountDownTag);
  addCountDown(milliseconds / 1000, true);
}

void ThreeCardsScene::clearChipStacks() {
  for (ChipStack& stack : chipStacks) {
    for (engine::Sprite* chip : stack.chips) chip->removeFromParent();
  }
  chipStacks.clear();
}

void ThreeCardsScene::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(betting::kPrepareNewMatch);
  if (!r) return;
  if (r->responsecode()) {
    // Chips already paid out left the list; a pot nobody won goes too.
    clearChipStacks();
    peek.clear();
    ownCards.clear();
    tableHands.clear();
    if (compareButton) compareButton->setVisible(false);
    for (ThreeCardAvatar* a : seats) {
      if (!a->isPlayer()) continue;
      a->clear();
      a->setBetMoney(0);
      a->hideCard();
      hiddenTextEmotion(a->getUserId());
    }
    for (ThreeCardAvatar* a : seats) a->hiddenBetBarier();
    setChickenTotal(0);
    if (r->countdowntimer() > 0) restartRing(ownerUserId, r->countdowntimer());
  }
  showMessage(r->message());
}

void ThreeCardsScene::readyCountdown(int milliseconds) { restartRing(ownerUserId, milliseconds); }

void ThreeCardsScene::showOwnTexts() {
  auto* own = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(me()));
  if (!own || (totalCardPoint.empty() && maxCardType.empty())) return;
  showTextEmoticon(formatText("%s %s", totalCardPoint, maxCardType), 0, own, 3, true);
}

void ThreeCardsScene::turnResponse() {
  auto r = takeReply<BINTurnResponse>(betting::kTurn);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kTurn) || !r->responsecode() || r->args_size() == 0) return;
  std::vector<std::pair<std::int64_t, std::int64_t>> points, types;
  std::vector<std::pair<std::int64_t, std::string>> names;
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentCards") {
      tableHands.clear();
      for (const auto& [userId, list] : betting::idTexts(value, "ba cay turn currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "ba cay turn");
        if (!ids) continue;
        tableHands.emplace_back(userId, *ids);
        if (userId == me()) {
          if (!findAvatarOfPlayer(me()) || !isUserPlaying()) continue;
          peek.open(cardWidth(), posYCard());
          if (compareButton) compareButton->setVisible(false);
          showOwnTexts();
        } else if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (key == "totalCardPoint") {
      points = betting::idNumbers(value, "ba cay totalCardPoint");
    } else if (key == "maxCardType") {
      names = betting::idTexts(value, "ba cay maxCardType");
    } else if (key == "cardType") {
      types = betting::idNumbers(value, "ba cay cardType");
    }
  }
  for (const auto& [userId, point] : points) {
    auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(userId));
    if (!seat || !seat->isPlayer()) continue;
    for (const auto& [typeUser, type] : types) {
      if (typeUser != userId) continue;
      if (type == 0) {
        const std::int64_t who = userId;  // a structured binding cannot be captured
        auto name = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == who; });
        showTextEmoticon(formatText("%d %s", point, name != names.end() ? name->second : std::string()), 0, seat, 3,
                         true);
      } else if (type > 0 && type <= INT_MAX) {
        showTextEmoticon(static_cast<int>(type), seat, 3);
      }
    }
  }
}

void ThreeCardsScene::setChickenTotal(std::int64_t total) {
  chickenTotal = total;
  if (chickenLabel) chickenLabel->setString(total == 0 ? std::string() : std::to_string(total));
}

void ThreeCardsScene::betResponse() {
  auto r = takeReply<BINBetResponse>(betting::kBet);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kBet) || !r->responsecode()) return;
  const std::int64_t source = r->sourceuserid();
  auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(source));
  switch (r->bettype()) {
    case kBetWithHost:
      if (source == me()) showRaise(false);
      if (r->has_betmoney() && seat) seat->setBetMoney(r->betmoney());
      break;
    case kBetChicken: {
      if (source == me() && chickenButton) chickenButton->setVisible(false);
      if (seat) seat->showGa(true);
      const std::int64_t amount = r->betmoney();
      if (amount > 0 && chickenTotal <= INT64_MAX - amount) setChickenTotal(chickenTotal + amount);
      handleBetMoneyType(source, Common::parseBetMoney(chickenTotal));
      break;
    }
    case kBetOffer:
      if (r->targetuserid() == me() && seat) seat->showBetBarier(r->betmoney(), true);
      break;
    case kBetAccept:
      if (const ThreeCardPlayer* p = findPlayer(source)) {
        const std::string currency = getLanguageStringWithKey(vipRoom ? "TXT_ZUP" : "TXT_COIN");
        showMessage(formatText("%s%s%s%d%s", getLanguageStringWithKey("TXT_PLAYER"), p->getName(),
                               getLanguageStringWithKey("TXT_VALUE_ACCEPT"), r->betmoney(), currency));
      }
      break;
    default:
      break;
  }
}

void ThreeCardsScene::updateMoneyResponse() {
  auto r = takeReply<BINUpdateMoneyResponse>(betting::kUpdateMoney);
  if (!r) return;
  showMessage(r->message());
  const int zone = replyZone(*r);
  const bool ownZone = isForThisTable(*r);
  if (!ownZone && zone != betting::kTaiXiuZone) {
    if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, r.get(), betting::kUpdateMoney);
    return;
  }
  if (!r->responsecode()) return;
  if (!ownZone) handlerMessageMiniGame(zone, r.get(), betting::kUpdateMoney);
  for (const char* reason : kReasonOrder) {
    for (const BINMoneyBox& box : r->moneyboxes()) {
      if (box.reason() == reason) applyMoneyBox(box, ownZone);
    }
  }
  // A reason this table does not know still moves the balance, after the rest.
  for (const BINMoneyBox& box : r->moneyboxes()) {
    const bool known = std::any_of(std::begin(kReasonOrder), std::end(kReasonOrder),
                                   [&](const char* reason) { return box.reason() == reason; });
    if (!known) applyMoneyBox(box, ownZone);
  }
}

void ThreeCardsScene::startMatchResponse() {
  auto r = takeReply<BINStartMatchResponse>(betting::kStartMatch);
  if (!r) return;
  engine::log("start match response: %s", r->ShortDebugString().c_str());
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kStartMatch) || !r->responsecode()) return;
  totalCardPoint.clear();
  maxCardType.clear();
  removeChildByTag(kCountDownTag);
  clearResults();
  if (r->has_countdowntimer() && r->countdowntimer() >= 0) matchCountdown = r->countdowntimer();
  const bool playing = isUserPlaying();
  for (ThreeCardAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    if (a->getUserId() == ownerUserId) {
      restartRing(a->getUserId(), matchCountdown);
    } else {
      a->resetProcessCircleBar();
    }
    if (!playing) a->showCardCover();
  }
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentCards") {
      if (!playing) continue;
      BaseScene::dissmissPopupConfirm();
      showRaise(false);
      hiddenBetBarier();
      if (chickenButton) chickenButton->setVisible(false);
      if (compareButton) compareButton->setVisible(true);
      if (auto ids = betting::parseCardIds(value, kHandSize, "ba cay start match")) sortCard(*ids);
      for (ThreeCardAvatar* a : seats) {
        if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
      }
    } else if (key == "totalCardPoint") {
      totalCardPoint = value;
    } else if (key == "maxCardType") {
      maxCardType = value;
    } else if (key == "sid") {
      showValueMatch(value);
    }
  }
  // The betting phase opens with a reply of exactly one argument.
  if (r->args_size() == 1 && playing) {
    BaseScene::dissmissPopupConfirm();
    if (me() != ownerUserId) {
      showRaise(true);
      showBetBarier();
    }
    if (chickenButton) chickenButton->setVisible(true);
  }
}

void ThreeCardsScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(betting::kMatchBegin);
  if (!r) return;
  showMessage(r->message());
  routedElsewhere(r->zoneid(), r.get(), betting::kMatchBegin);
}

void ThreeCardsScene::matchEndResponse() {
  auto r = takeReply<BINMatchEndResponse>(betting::kMatchEnd);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kMatchEnd) || !r->responsecode()) return;
  if (Avatar* host = findAvatarOfPlayer(ownerUserId)) host->resetProcessCircleBar();
  ownChoiceEnds();
  handleWinLose(*r);
  for (const BINMapFieldEntry& e : r->args()) {
    if (e.key() != "winBetContributeChicken") continue;
    if (auto winner = velkro::parseInt64(e.value())) {
      receiveMoneyFromBetChicken(winner.value());
    } else {
      engine::log("ba cay: chicken winner \"%s\" is not an id", e.value().c_str());
    }
  }
  hiddenBetUnion();
}

// --- the chicken pot ---

std::vector<std::vector<engine::Sprite*>> ThreeCardsScene::getChipStacks() const {
  std::vector<std::vector<engine::Sprite*>> out;
  for (const ChipStack& s : chipStacks) out.push_back(s.chips);
  return out;
}

void ThreeCardsScene::handleBetMoneyType(std::int64_t userId, const std::vector<std::pair<int, std::int64_t>>& chips) {
  Avatar* seat = findAvatarOfPlayer(userId);
  if (!seat || !chickenPlate) return;
  engine::Sprite* reference = MSprite::create(kFolder + "icon_chip50.txt");
  const float w = reference ? reference->getContentSize().width : 0.f;
  const engine::Rect plate = chickenPlate->getBoundingBox();
  // One flight replaces the stacks shown; all of its pairs stand together.
  ++chipFlight;
  const float n = static_cast<float>(chips.size());
  for (std::size_t k = 0; k < chips.size(); ++k) {
    const float i = static_cast<float>(k);
    const engine::Vec2 to(plate.getMinX() + 0.9f * plate.size.width + (i - (n - 1) / 2) * w, plate.getMinY());
    addCoin(chips[k].second, chips[k].first, seat->getPosition(), to);
  }
}

void ThreeCardsScene::addCoin(std::int64_t count, int denomination, engine::Vec2 from, engine::Vec2 to) {
  engine::Sprite* flying = MSprite::create(chipPicture(denomination));
  if (!flying) return;
  const int flight = chipFlight;
  // A huge pot is still a short stack: at most kStackChipCap chips drawn.
  const int drawn = static_cast<int>(std::clamp<std::int64_t>(count, 0, kStackChipCap));
  flying->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  flying->setPosition(from);
  addChild(flying, kChipZOrder);
  flying->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.5f, to), engine::CallFunc::create([this, flight, drawn, denomination, to] {
        for (auto it = chipStacks.begin(); it != chipStacks.end();) {
          if (it->flight == flight) {
            ++it;
            continue;
          }
          for (engine::Sprite* chip : it->chips) chip->removeFromParent();
          it = chipStacks.erase(it);
        }
        ChipStack stack{flight, {}};
        for (int j = 0; j < drawn; ++j) {
          engine::Sprite* chip = MSprite::create(chipPicture(denomination));
          if (!chip) continue;
          const float h = chip->getContentSize().height;
          chip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
          chip->setPosition(to);
          chip->runAction(engine::Sequence::create(
              engine::DelayTime::create(0.05f * static_cast<float>(j)),
              engine::MoveBy::create(0.05f, engine::Vec2(0, 0.2f * h * static_cast<float>(j)))));
          addChild(chip, kChipZOrder);
          stack.chips.push_back(chip);
        }
        chipStacks.push_back(std::move(stack));
      }),
      engine::RemoveSelf::create()));
}

void ThreeCardsScene::receiveMoneyFromBetChicken(std::int64_t userId) {
  Avatar* seat = findAvatarOfPlayer(userId);
  if (!seat) return;
  for (ChipStack& stack : chipStacks) {
    for (std::size_t j = 0; j < stack.chips.size(); ++j) {
      engine::Sprite* chip = stack.chips[j];
      chip->stopAllActions();
      chip->runAction(engine::Sequence::create(
          engine::MoveTo::create(0.75f + 0.2f * static_cast<float>(j), seat->getPosition()),
          engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
    }
  }
  // The chips remove themselves; the list no longer holds them.
  chipStacks.clear();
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
    s->removeEvents();
    s->stopAllActions();
    const engine::Vec2 to(visibleOrigin.x + visibleSize.width / 2 + (i - (n - 1) / 2) * cw,
                          s->getPositionY() + visibleOrigin.y);
    s->runAction(engine::MoveTo::create(i * 0.1f, to));
  }
}

// --- re-entry ---

void ThreeCardsScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  showMessage(reply.message());
  if (!reply.responsecode()) return;
  if (reply.enterroomstatus() == 2 && reply.roomisplaying()) showNotifyWating();
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (value.empty() && key != "currentCards" && key != "limitBetRatio") continue;
    if (key == "currentCards") {
      for (ThreeCardAvatar* a : seats) {
        if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
      }
      tableHands.clear();
      for (const auto& [userId, list] : betting::idTexts(value, "ba cay re-entry currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "ba cay re-entry");
        if (!ids) continue;
        tableHands.emplace_back(userId, *ids);
        if (userId == me()) {
          sortCard(*ids);
        } else if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (key == "chickenBet") {
      const std::int64_t total = betting::number64(value, "ba cay chickenBet");
      setChickenTotal(total > 0 ? total : 0);
    } else if (key == "hostPlayer") {
      if (auto host = velkro::parseInt64(value)) {
        setHost(host.value());
      } else {
        engine::log("ba cay: host \"%s\" is not an id", value.c_str());
      }
    } else if (key == "isAlreadyFlipUpCard") {
      if (Common::to_bool(value)) {
        latBai();
        if (compareButton) compareButton->setVisible(false);
      } else if (compareButton) {
        compareButton->setVisible(true);
      }
    } else if (key == "startMatchCdRemaining") {
      restartRing(ownerUserId, velkro::parseInt32(value).valueOr(0));
    } else if (key == "betNormalMoney") {
      for (const auto& [userId, amount] : betting::idNumbers(value, "ba cay betNormalMoney")) {
        auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(userId));
        if (!seat) continue;
        seat->setBetMoney(amount);
        if (userId != me() || !isUserPlaying()) continue;
        if (amount > 0) {
          showRaise(false);
        } else if (amount == 0 && peek.sprites().empty() && me() != ownerUserId) {
          // The host never bets with himself, whatever the list says.
          showRaise(true);
        }
      }
    } else if (key == "betChickenMoney") {
      for (const auto& [userId, put] : betting::idFlags(value, "ba cay betChickenMoney")) {
        if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) seat->showGa(put);
      }
    } else if (key == "limitBetRatio") {
      const int ratio = velkro::parseInt32(value).valueOr(0);
      if (ratio > 0) setLimitRatio(ratio);
    }
  }
}
