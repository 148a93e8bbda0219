/*
 * Runs the Xi To table on top of the stud table: it turns the server's text arguments into card
 * ids and lays out, deals, turns and lifts the cards. The hooks for match start, turn, re-entry
 * and match end parse a value and pass the ids on, to choiceCards for the user's own cards and to
 * the XitoAvatar seats for the others. The own choice is guarded by choiceOpen and flipPending: a
 * tap sends one flip request, a refusal makes the cards tappable again, and the own face-up list
 * closes the choice and lays the row.
 */
#include "xito/XitoScene.h"

#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "common/BettingRules.h"
#include "common/PlayerLists.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/ReplyArgs.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"
#include "match_end.pb.h"
#include "Card.h"

namespace {

const char* const kBannerPicture = "c338c2991921f6efe97bee4f31efeb4e/bg_latbai.txt";
constexpr float kBannerScale = 1.5f;
constexpr float kChoiceWidth = 0.12f;  // of the visible width
// Size of the other seats' cards relative to the own ones; an own dealt card also leaves the deck
// at this size and grows on its way.
constexpr float kCoverFactor = 0.6f;
constexpr float kLift = 0.25f;
// These three are compared with tableStatus when a running match is rebuilt.
constexpr int kChoiceStatus = 2;
constexpr int kShowdownStatus = 8;
constexpr int kFirstRoundStatus = 1;

using cards::listed;

}  // namespace

engine::Scene* XitoScene::createScene(const TableSceneArgs& args) { return openTable(new XitoScene(), args); }

XitoScene* XitoScene::create() { return betting::built(new XitoScene()); }

XitoScene::~XitoScene() = default;

void XitoScene::onExit() { StudTableScene::onExit(); }

StudAvatar* XitoScene::createSeat() { return XitoAvatar::create(); }

// Null when the user has no seat here, so callers check the result before use.
XitoAvatar* XitoScene::xitoSeat(std::int64_t userId) { return dynamic_cast<XitoAvatar*>(seatOf(userId)); }

float XitoScene::bannerWidth() const {
  // The width as drawn, scale included, since it is used to park the banner outside the screen and
  // to centre it.
  return banner ? banner->getContentSize().width * banner->getScaleX() : 0.f;
}

void XitoScene::initMenu() {
  StudTableScene::initMenu();
  const float x0 = visibleOrigin.x, y0 = visibleOrigin.y, W = visibleSize.width, H = visibleSize.height;
  dimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimAlpha), W, H);
  if (dimLayer) {
    dimLayer->setPosition(x0, y0);
    // Starts transparent; showInitCard fades it in and hideChoiceDisplay fades it out, so the
    // layer itself is made only once.
    dimLayer->setOpacity(0);
    addChild(dimLayer, kChoiceZOrder);
  }
  banner = MSprite::create(kBannerPicture);
  if (banner) {
    banner->setAnchorPoint(engine::Vec2(0, 0));
    banner->setScale(kBannerScale);
    const engine::Size bs = banner->getContentSize();
    // The anchor is the lower left corner, so one banner width left of the visible area puts it
    // just out of sight.
    banner->setPosition(x0 - bannerWidth(), y0 + H - 2.9f * bs.height * kBannerScale);
    if (engine::Label* text = MLabel::create(getLanguageStringWithKey("TXT_CHON_BAI_LAT"), 0.6f * bs.height, true)) {
      text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      text->setPosition(bs.width / 2, 0.4f * bs.height);
      banner->addChild(text);
    }
    addChild(banner, kChoiceZOrder);
  }
  deck = createDeck();
}

// --- the choice ---

void XitoScene::onEvent(int code, int cardId) {
  if (code != eventCodes[CardSelectToFlip::kChoiceCode]) return;
  // One choice, one request: the other card waits for the server's answer.
  if (flipPending || !choiceOpen) return;
  flipPending = true;
  // Both cards go off, not only the tapped one, which has already switched itself off.
  for (CardSelectToFlip* c : choiceCards) c->removeEvents();
  sendFlipCardRequest(cardId);
}

void XitoScene::sendFlipCardRequest(int cardId) {
  velkro::ArgumentListBuilder args;
  args.addInt("turnXiToType", bet::kFlip);
  args.addInt("flipUpCards", cardId);
  table::senders().getTurnMessageFromServer(kZone, roomIndex, args.pairs());
}

void XitoScene::turnRefused() {
  // A refusal of some other turn, with no flip outstanding, must not touch the cards.
  if (!choiceOpen || !flipPending) return;
  flipPending = false;
  // addEvents ignores a card that is still tappable, so the loop can run over the whole list.
  for (CardSelectToFlip* c : choiceCards) c->addEvents();
}

void XitoScene::sortCard(std::vector<int> cards) {
  // New own cards replace the choice cards of any earlier start.
  removeChoiceCards();
  ownCards.clear();
  for (int id : cards) ownCards.emplace_back(id);
  showInitCard();
}

void XitoScene::createCards(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= ownCards.size()) return;
  CardSelectToFlip* card = CardSelectToFlip::createCard(this, ownCards[static_cast<std::size_t>(i)], cardWidth());
  // An id without a picture is left out, so choiceCards can be shorter than ownCards and the two
  // must not be indexed together.
  if (!card) return;
  card->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
  // The tag follows the place in choiceCards, not the index i, so tags stay consecutive when a
  // card was left out.
  card->setTag(kChoiceCardTag + static_cast<int>(choiceCards.size()));
  choiceCards.push_back(card);
}

void XitoScene::showInitCard() {
  for (std::size_t i = 0; i < ownCards.size(); ++i) createCards(static_cast<int>(i));
  for (CardSelectToFlip* c : choiceCards) {
    if (!c->getParent()) addChild(c, kOwnCardZOrder);
  }
  // Set only here, after removeChoiceCards has cleared both flags on the way in from sortCard;
  // until then onEvent drops taps.
  choiceOpen = true;
  flipPending = false;
  const float x0 = visibleOrigin.x, y0 = visibleOrigin.y, W = visibleSize.width, H = visibleSize.height;
  const float a = kChoiceWidth * W;
  const float n = static_cast<float>(choiceCards.size());
  for (std::size_t i = 0; i < choiceCards.size(); ++i) {
    CardSelectToFlip* c = choiceCards[i];
    const float fi = static_cast<float>(i);
    // Centres the row with 1.5 card widths from one centre to the next. For W = 1000, a is 120 and
    // the step 180, so two cards stand at x0 + 410 and x0 + 590.
    const engine::Vec2 to(x0 + W / 2 - (n - 1) * 1.5f * a / 2 + fi * 1.5f * a,
                          y0 + H / 2 - cardWidth() * Card::kHeightRatio / 2);
    const float scale = c->getWidth() > 0 ? a / c->getWidth() : c->getScale();
    // The first card's duration would be 0.02 * 0, so it is placed directly instead of by an
    // action.
    if (i == 0) {
      c->setPosition(to);
      c->setScale(scale);
      continue;
    }
    c->runAction(engine::Spawn::create(engine::MoveTo::create(0.02f * fi, to), engine::ScaleTo::create(0.02f * fi, scale)));
  }
  if (dimLayer) {
    // A fade-out left over from an earlier hideChoiceDisplay would otherwise run against this
    // fade-in.
    dimLayer->stopAllActions();
    dimLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.06f), engine::FadeTo::create(0.5f, kDimAlpha)));
  }
  if (banner) {
    banner->stopAllActions();
    banner->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.06f),
        engine::MoveTo::create(0.1f, engine::Vec2(x0 + W / 2 - bannerWidth() / 2, banner->getPositionY()))));
  }
}

// Opens the choice like showInitCard but leaves the dimmer and banner alone and the cards in the
// middle of the screen, at the size createCards gave them.
void XitoScene::latBai(std::vector<int> cards) {
  removeChoiceCards();
  ownCards.clear();
  for (int id : cards) ownCards.emplace_back(id);
  for (std::size_t i = 0; i < ownCards.size(); ++i) createCards(static_cast<int>(i));
  for (CardSelectToFlip* c : choiceCards) {
    if (!c->getParent()) addChild(c, kOwnCardZOrder);
  }
  choiceOpen = true;
  flipPending = false;
}

// Running actions are stopped first in both cases, since a delayed fade-in or slide-in from
// showInitCard could otherwise bring the display back after it was closed.
void XitoScene::hideChoiceDisplay(float seconds) {
  if (dimLayer) {
    dimLayer->stopAllActions();
    if (seconds > 0) {
      dimLayer->runAction(engine::FadeTo::create(seconds, 0));
    } else {
      dimLayer->setOpacity(0);
    }
  }
  if (banner) {
    banner->stopAllActions();
    const engine::Vec2 away(visibleOrigin.x - bannerWidth(), banner->getPositionY());
    if (seconds > 0) {
      banner->runAction(engine::MoveTo::create(seconds, away));
    } else {
      banner->setPosition(away);
    }
  }
}

void XitoScene::showCurrentCard(std::vector<int> faceUp) {
  choiceOpen = false;
  flipPending = false;
  hideChoiceDisplay(0.2f);
  // The hidden card goes first, darkened.
  auto hidden = std::find_if(choiceCards.begin(), choiceCards.end(),
                             [&](CardSelectToFlip* c) { return !listed(faceUp, c->getCard().getValue()); });
  if (hidden != choiceCards.end()) {
    CardSelectToFlip* first = choiceCards.front();
    CardSelectToFlip* other = *hidden;
    // The two sprites trade picture and card instead of places in the list, so tags and row order
    // stay as they are. If the row is 5, 9 and the server names 5 as face up, 9 is the hidden one:
    // the first sprite becomes 9 and the second 5.
    if (other != first) {
      const Card a = first->getCard(), b = other->getCard();
      first->setSpriteFrame(b.getActualName());
      first->setCard(b);
      other->setSpriteFrame(a.getActualName());
      other->setCard(a);
    }
    // Darkened after the swap, when the first sprite surely shows the hidden card.
    first->showHidden(true);
  }
  if (!findAvatarOfPlayer(me())) return;
  layOwnRow(true);
}

void XitoScene::layOwnRow(bool animated) {
  const float cw = cardWidth();
  for (std::size_t i = 0; i < choiceCards.size(); ++i) {
    CardSelectToFlip* c = choiceCards[i];
    const float fi = static_cast<float>(i);
    // A move from the choice display may still be running and would pull the card away from the
    // row again.
    c->stopAllActions();
    // Neighbours are half a card apart and so overlap: for cw = 80 the centres lie 40 apart,
    // starting at 48 percent of the visible width.
    const engine::Vec2 to(visibleOrigin.x + 0.48f * visibleSize.width + fi * cw / 2, posYCard());
    const float scale = c->getWidth() > 0 ? cw / c->getWidth() : c->getScale();
    if (i == 0 || !animated) {
      c->setPosition(to);
      c->setScale(scale);
    } else {
      c->runAction(engine::Spawn::create(engine::MoveTo::create(0.02f * fi, to), engine::ScaleTo::create(0.02f * fi, scale)));
    }
    // Once in the row a card takes no taps, whichever way the choice ended.
    c->removeEvents();
  }
}

void XitoScene::ownChoiceEnds() {
  if (!choiceOpen) return;
  // The match ended before a card was turned: both lie open in the row.
  choiceOpen = false;
  flipPending = false;
  hideChoiceDisplay(0.2f);
  // Placed without actions, because showCardSuggession lifts from the current height and a move
  // still running would undo the lift.
  layOwnRow(false);
}

// --- deals ---

void XitoScene::distributeNextCard(std::vector<std::pair<std::int64_t, std::vector<int>>> deals) {
  if (deals.empty() || !deck) return;
  deck->setVisible(true);
  const float cw = cardWidth();
  const engine::Vec2 from = deck->getPosition();
  MSprite* deckSprite = deck;
  // Each card hides the deck with an action of its own.
  auto hideDeck = [deckSprite] { return engine::CallFunc::create([deckSprite] { deckSprite->setVisible(false); }); };
  for (const auto& [userId, ids] : deals) {
    XitoAvatar* seat = xitoSeat(userId);
    if (!seat) continue;
    const int count = static_cast<int>(ids.size());
    for (int k = 0; k < count; ++k) {
      const int id = ids[static_cast<std::size_t>(k)];
      // Longer flights for later cards make them land one after another: 0.4 s for the first, 0.8
      // s for the second.
      const float d = 0.4f + 0.4f * static_cast<float>(k);
      // Own cards join the row only if there is one; with no choice cards they are dealt to the
      // own seat like anybody else's.
      if (userId == me() && !choiceCards.empty()) {
        CardSelectToFlip* card = CardSelectToFlip::createCard(Card(id), kCoverFactor * cw);
        if (!card) continue;
        // The next free place of the row laid by layOwnRow, same start and same half-card step.
        // With two cards lying there the third goes one full cw to the right of the first.
        const engine::Vec2 to(visibleOrigin.x + 0.48f * visibleSize.width +
                                  static_cast<float>(choiceCards.size()) * cw / 2,
                              posYCard());
        card->setPosition(from);
        card->setTag(kChoiceCardTag + static_cast<int>(choiceCards.size()));
        addChild(card, kOwnCardZOrder);
        // Added before it lands, so the next card of the same deal counts it and aims half a card
        // further.
        choiceCards.push_back(card);
        const float scale = card->getWidth() > 0 ? cw / card->getWidth() : card->getScale();
        card->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(d, to), engine::ScaleTo::create(d, scale)), hideDeck()));
        continue;
      }
      const std::string face = Card(id).getActualName();
      if (face.empty()) continue;
      MSprite* cover = MSprite::createwithFrameName(Card::coverFrame());
      if (!cover) continue;
      const float w = cover->getContentSize().width;
      if (w > 0) cover->setScale(kCoverFactor * cw / w);
      const float coverW = w * cover->getScale();
      const float coverH = cover->getContentSize().height * cover->getScale();
      const engine::Vec2 offset = seat->initPosCard(coverH / 2);
      engine::Vec2 to(seat->getPositionX() - seat->getWidth() / 2 + offset.x,
                      seat->getPositionY() - (seat->getHeight() / 2 + coverH / 2) + offset.y);
      const int slot = seat->getPositionIndex();
      if (slot == 3 || slot == 4) {
        // The seat's count includes cards still in flight, since addCard below runs at once. With
        // two cards there the next lands one coverW to the right and the one after it 1.5 coverW.
        to.x += coverW / 2 * static_cast<float>(seat->getSizeCurrentCard());
      } else {
        // A fixed spot whatever the seat holds; on slots 1 and 2 the older cards are moved left
        // afterwards by translateCard.
        to.x -= coverW;
      }
      cover->setPosition(from);
      addChild(cover);
      seat->addCard(cover, id);
      // The card flies face down and shows its face on landing. The callback holds a copy of the
      // name, as the loop variable is gone by then.
      std::vector<engine::FiniteTimeAction*> steps{
          engine::MoveTo::create(d, to), engine::CallFunc::create([cover, face] { cover->setSpriteFrame(face); }),
          hideDeck()};
      // Only the last card of the deal shifts the row, once and for the whole count; a shift per
      // card would move the older ones too far.
      if ((slot == 1 || slot == 2) && k + 1 == count) {
        // The seat is looked up when the card lands: it may have left.
        steps.push_back(engine::CallFunc::create([this, userId = userId, count] {
          if (XitoAvatar* s = xitoSeat(userId)) s->translateCard(count);
        }));
      }
      cover->runAction(engine::Sequence::create(steps));
    }
  }
}

void XitoScene::showCardSuggession(std::vector<int> cards) {
  const std::vector<int> lifted = betting::bestGroupIds(cards);
  for (CardSelectToFlip* c : choiceCards) {
    if (!listed(lifted, c->getCard().getValue())) continue;
    // Relative to the current height, so a second call for the same hand would lift the cards
    // again.
    c->setPositionY(c->getPositionY() + kLift * c->getHeight() * c->getScaleY());
  }
}

// --- the table's hooks ---

std::vector<std::pair<std::int64_t, std::vector<int>>> XitoScene::cardMap(const std::string& value, const char* what) {
  std::vector<std::pair<std::int64_t, std::vector<int>>> out;
  for (const auto& [userId, list] : betting::idTexts(value, what)) {
    // A user whose list can't be parsed is left out while the others are kept, so one bad entry
    // doesn't lose the whole deal.
    if (auto ids = betting::parseCardIds(list, kHandCards, what)) out.emplace_back(userId, std::move(*ids));
  }
  return out;
}

// Closes the choice as well, since taps and refusals would otherwise still count as open with no
// card left. The dimmer and banner are left to the caller.
void XitoScene::removeChoiceCards() {
  for (CardSelectToFlip* c : choiceCards) {
    if (c->getParent()) c->removeFromParent();
  }
  choiceCards.clear();
  choiceOpen = false;
  flipPending = false;
}

void XitoScene::clearTableCards() {
  removeChoiceCards();
  // Zero seconds sets the end state directly, so no animation runs on into the next match.
  hideChoiceDisplay(0);
}

void XitoScene::startMatchArg(const std::string& key, const std::string& value) {
  if (key == "currentCards") {
    // A user without a seat gets no choice display.
    if (!findAvatarOfPlayer(me())) return;
    if (auto ids = betting::parseCardIds(value, kStartCards, "xito start match")) sortCard(*ids);
  } else if (key == "nextRoundCards") {
    distributeNextCard(cardMap(value, "xito start deal"));
  }
}

void XitoScene::afterStartMatch() {
  // With a first turn named the server has dealt and taken the antes already.
  if (getFirstTurnUserId() != 0) return;
  for (StudAvatar* a : otherPlayingSeats()) {
    // The ids of the others' cards are unknown at this point, so these seats get blank covers that
    // flipCards and flipRemainCard turn later.
    if (auto* seat = dynamic_cast<XitoAvatar*>(a)) seat->addCardCover(kCoverFactor * cardWidth(), kStartCards);
  }
  for (StudAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    throwMoney(a, true);
    a->setBetMoney(getMinBetRoom());
    a->showStatusBet(bet::kAnte);
  }
}

void XitoScene::flipUps(const std::string& value, bool reEntry) {
  for (auto& [userId, ids] : cardMap(value, "xito face-up cards")) {
    if (userId == me()) {
      showCurrentCard(ids);
      continue;
    }
    XitoAvatar* seat = xitoSeat(userId);
    if (!seat) continue;
    // flipCards refuses a seat without cards, so a returning user's table needs the covers first.
    // A seat that already has them gets no second set.
    if (reEntry && !seat->isAddCardCover()) {
      // One hidden card on top of the face-up ones: three ids make four covers. In the first round
      // an empty list means nothing is turned yet, so two covers are laid and flipCards leaves
      // them as they are.
      const int n = tableStatus == kFirstRoundStatus && ids.empty() ? kStartCards : static_cast<int>(ids.size()) + 1;
      seat->addCardCover(kCoverFactor * cardWidth(), n);
    }
    seat->flipCards(ids);
  }
}

void XitoScene::turnArg(const std::string& key, const std::string& value, StudAvatar*) {
  if (key == "flipUpCards") {
    flipUps(value, false);
  } else if (key == "nextRoundCards") {
    distributeNextCard(cardMap(value, "xito deal"));
  }
}

void XitoScene::matchEndArgs(const BINMatchEndResponse& reply) {
  for (const BINMapFieldEntry& e : reply.args()) {
    if (e.key() != "currentCards") continue;
    for (auto& [userId, ids] : cardMap(e.value(), "xito match end cards")) {
      if (userId == me()) {
        // The user already sees the own hand, so it is only lifted; another seat has to turn its
        // hidden card first, which flipRemainCard does before its own lift.
        showCardSuggession(ids);
      } else if (XitoAvatar* seat = xitoSeat(userId)) {
        seat->flipRemainCard(ids);
      }
    }
  }
}

int XitoScene::handCardCount(StudAvatar* seat) {
  // The user's own row is kept in choiceCards rather than in the seat, so the seat's count would
  // be wrong for it.
  if (seat->getUserId() == me()) return static_cast<int>(choiceCards.size());
  auto* x = dynamic_cast<XitoAvatar*>(seat);
  return x ? x->getSizeCurrentCard() : 0;
}

void XitoScene::reEntryArg(const std::string& key, const std::string& value) {
  if (key == "currentCards") {
    int n = 0;
    for (auto& [userId, ids] : cardMap(value, "xito re-entry cards")) {
      if (userId == me()) {
        n = static_cast<int>(ids.size());
        // In these two states the cards come up without dimmer and banner; in the others sortCard
        // opens the full choice display.
        if (tableStatus == kChoiceStatus || tableStatus == kShowdownStatus) {
          latBai(ids);
        } else {
          sortCard(ids);
        }
      } else if (XitoAvatar* seat = xitoSeat(userId)) {
        seat->flipCards(ids);
      }
    }
    const BINEnterRoomResponse* kept = getEnterRoomResponse();
    if (kept && kept->roomisplaying()) {
      for (StudAvatar* a : otherPlayingSeats()) {
        // The others get as many covers as the user has cards. This also marks the seat as
        // covered, which keeps flipUps from adding a second set when the face-up list follows.
        if (auto* seat = dynamic_cast<XitoAvatar*>(a)) seat->addCardCover(kCoverFactor * cardWidth(), n);
      }
    }
  } else if (key == "flipUpCards") {
    flipUps(value, true);
  }
}
