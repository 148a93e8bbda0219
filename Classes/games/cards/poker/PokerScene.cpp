/*
 * Runs the card side of the Poker table: dealing, the community cards and the showdown marks. The
 * hooks for match start, turn, match end and re-entry receive keyed texts, parse them into ids and
 * pass these to the deal, community or highlight methods. Own and community cards are kept here
 * until clearTableCards, while the covers of the others belong to their seats. A seat turns only
 * covers it already holds, so dealing has to come before any flip.
 */
#include "poker/PokerScene.h"

#include <algorithm>

#include "Common.h"
#include "MSprite.h"
#include "common/BettingRules.h"
#include "common/PlayerLists.h"
#include "common/ReplyArgs.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "match_end.pb.h"
#include "poker/PokerEffects.h"
#include "Card.h"

namespace {

// The table status at which a re-entry also turns up the cards of the other players.
constexpr int kShowdownStatus = 8;

using cards::listed;

}  // namespace

engine::Scene* PokerScene::createScene(const TableSceneArgs& args) { return openTable(new PokerScene(), args); }

PokerScene* PokerScene::create() { return betting::built(new PokerScene()); }

PokerScene::~PokerScene() = default;

StudAvatar* PokerScene::createSeat() { return PokerAvatar::create(); }

// The cast gives null for a missing seat or one of another type, so callers test the result.
PokerAvatar* PokerScene::pokerSeat(std::int64_t userId) { return dynamic_cast<PokerAvatar*>(seatOf(userId)); }

void PokerScene::initMenu() {
  StudTableScene::initMenu();
  deck = createDeck();
}

// --- deals ---

void PokerScene::distributeNextCard(std::vector<std::pair<std::int64_t, std::vector<int>>> deals, bool animate) {
  if (deals.empty() || !deck) return;
  const float cw = cardWidth();
  const engine::Vec2 from = deck->getPosition();
  MSprite* deckSprite = deck;
  // Each card hides the deck with a fresh action of its own when it lands.
  auto place = [&](engine::Node* card, const engine::Vec2& to, int k) {
    if (!animate) {
      card->setPosition(to);
      return;
    }
    card->setPosition(from);
    // Card 0 flies for 0.4 seconds and card 1 for 0.8, so they land one after the other.
    card->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f + 0.4f * static_cast<float>(k), to),
                                             engine::CallFunc::create([deckSprite] { deckSprite->setVisible(false); })));
  };
  bool dealt = false;
  for (const auto& [userId, ids] : deals) {
    PokerAvatar* seat = pokerSeat(userId);
    if (!seat) continue;
    // Only the own cards use the ids. Any other seat gets kHoleCards covers whatever its list
    // holds, which is why dealCovers can pass empty lists.
    if (userId == me()) {
      for (std::size_t k = 0; k < ids.size(); ++k) {
        PokerCardSprite* card = PokerCardSprite::createCard(Card(ids[k]), cw);
        if (!card) continue;
        // The step counts cards already held, not k, so a card that could not be made leaves no
        // gap: at width 80 the cards stand at +0 and +40.
        const engine::Vec2 to(visibleOrigin.x + 0.48f * visibleSize.width +
                                  static_cast<float>(ownCards.size()) * cw * 0.5f,
                              posYCard());
        addChild(card, kOwnCardZOrder);
        ownCards.push_back(card);
        dealt = true;
        place(card, to, static_cast<int>(k));
      }
      continue;
    }
    for (int k = 0; k < kHoleCards; ++k) {
      MSprite* cover = MSprite::createwithFrameName(Card::coverFrame());
      if (!cover) continue;
      const float w = cover->getContentSize().width;
      if (w > 0) cover->setScale(cardScale * cw / w);
      const float coverW = w * cover->getScale();
      const float coverH = cover->getContentSize().height * cover->getScale();
      const engine::Vec2 offset = seat->initPosCard(coverH / 2);
      engine::Vec2 to(seat->getPositionX() - seat->getWidth() / 2 + offset.x,
                      seat->getPositionY() - (seat->getHeight() / 2 + coverH / 2) + offset.y);
      const int slot = seat->getPositionIndex();
      // Slots 3 and 4 lay the covers rightwards from the seat's offset, the others to its left.
      // With a cover 40 wide that is +0 and +20, or -60 and -40; either way the second overlaps
      // half of the first.
      if (slot == 3 || slot == 4) {
        to.x += static_cast<float>(k) * coverW / 2;
      } else {
        to.x -= coverW * (1.f + (1.f - static_cast<float>(k)) / 2.f);
      }
      addChild(cover);
      seat->addCard(cover);
      dealt = true;
      place(cover, to, k);
    }
    seat->showBetMoney();
  }
  // The deck is shown only when a card is really in flight, because the landing card is what hides
  // it again.
  deck->setVisible(dealt && animate);
}

void PokerScene::dealCovers(bool animate) {
  std::vector<std::pair<std::int64_t, std::vector<int>>> deals;
  for (StudAvatar* a : otherPlayingSeats()) {
    auto* seat = dynamic_cast<PokerAvatar*>(a);
    // Seats that hold covers are skipped, so a further call does not deal to them twice.
    if (seat && seat->getCards().empty()) deals.emplace_back(seat->getUserId(), std::vector<int>());
  }
  distributeNextCard(std::move(deals), animate);
}

// --- community cards ---

void PokerScene::prepareCommunityCard(std::vector<int> cards) {
  std::vector<int> fresh;
  for (int id : cards) {
    // Ids already on the table or repeated in the list are dropped, so the whole board may be sent
    // each time: with 5, 9 and 12 down, the list 5, 9, 12, 20 adds only 20.
    if (!Card::isValidId(id) || listed(communityValues, id) || listed(fresh, id)) continue;
    // The limit counts cards on the table plus those just accepted; ids taken before it is reached
    // are still shown.
    if (communityValues.size() + fresh.size() >= static_cast<std::size_t>(kCommunityCards)) {
      engine::log("poker: more than %d community cards", kCommunityCards);
      break;
    }
    fresh.push_back(id);
  }
  if (!fresh.empty()) showCommunityCard(std::move(fresh));
}

void PokerScene::showCommunityCard(std::vector<int> cards) {
  const float a = 0.75f * cardWidth();
  const float x0 = visibleOrigin.x, y = visibleOrigin.y + 0.63f * visibleSize.height;
  const float mid = x0 + visibleSize.width / 2;
  int i = 0;
  for (int id : cards) {
    PokerCardSprite* card = PokerCardSprite::createCard(Card(id), a);
    if (!card) continue;
    // The place depends on all cards down, the flight time only on this batch. At a = 60 the first
    // card goes to mid - 132, the third to mid and the fifth to mid + 132; a batch of three takes
    // 0.12, 0.42 and 0.72 seconds.
    const float m = static_cast<float>(communityCards.size());
    card->setPosition(mid + 2.2f * a + a / 2, y);
    card->runAction(engine::MoveTo::create((static_cast<float>(i) + 0.4f) * 0.3f,
                                           engine::Vec2(mid - 2.2f * a + m * 1.1f * a, y)));
    addChild(card);
    communityCards.push_back(card);
    // Recorded only once the sprite exists, so both lists stay in step and an id that failed can
    // be tried again.
    communityValues.push_back(id);
    ++i;
  }
}

// --- the showdown ---

engine::Sprite* PokerScene::getSpriteEatAnimation() { return poker::eatAnimation(); }

// Called once per highlighted player for the same community card, so marks must add up: a card
// listed by one winner stays lit when the next list lacks it, and one darkened earlier is lit when
// a later list names it.
void PokerScene::markOwnOrCommunity(PokerCardSprite* card, const std::vector<int>& list) {
  if (listed(list, card->getNumberValue())) {
    poker::markWinning(card);
    card->showHidden(false);
  } else if (!poker::isMarkedWinning(card)) {
    card->addHidden();
    card->showHidden(true);
  }
}

void PokerScene::showHighLightCard(std::int64_t userId, std::vector<int> cards) {
  for (PokerCardSprite* c : communityCards) markOwnOrCommunity(c, cards);
  if (userId == me()) {
    for (PokerCardSprite* c : ownCards) markOwnOrCommunity(c, cards);
  } else if (PokerAvatar* seat = pokerSeat(userId)) {
    seat->showHighLightCard(cards);
  }
}

void PokerScene::showCardSuggession(std::vector<int> cards) {
  const std::vector<int> lifted = betting::bestGroupIds(cards);
  for (PokerCardSprite* c : ownCards) {
    if (!listed(lifted, c->getNumberValue())) continue;
    // Lifts by a quarter of the height as shown on the table, hence the scale factor.
    c->setPositionY(c->getPositionY() + 0.25f * c->getHeight() * c->getScaleY());
  }
}

// --- the table's hooks ---

void PokerScene::clearTableCards() {
  for (PokerCardSprite* c : ownCards) {
    if (c->getParent()) c->removeFromParent();
  }
  ownCards.clear();
  for (PokerCardSprite* c : communityCards) {
    if (c->getParent()) c->removeFromParent();
  }
  communityCards.clear();
  // The ids must go with the sprites, or prepareCommunityCard would drop the same ids in the next
  // match as already shown.
  communityValues.clear();
}

void PokerScene::startMatchArg(const std::string& key, const std::string& value) {
  // Without an own avatar at the table there is no hand to deal.
  if (key != "currentCards" || !findAvatarOfPlayer(me())) return;
  if (auto ids = betting::parseCardIds(value, kHoleCards, "poker start match")) {
    distributeNextCard({{me(), *ids}}, true);
  }
}

void PokerScene::afterStartMatch() {
  // With a first turn named the server has dealt the others already.
  if (getFirstTurnUserId() == 0) dealCovers(true);
}

void PokerScene::turnArg(const std::string& key, const std::string& value, StudAvatar*) {
  if (key != "communityCard") return;
  if (auto ids = betting::parseDistinctCardIds(value, kCommunityCards, "poker community cards")) {
    // The list may name cards already down, since prepareCommunityCard filters them out.
    prepareCommunityCard(*ids);
  }
}

void PokerScene::matchEndArgs(const BINMatchEndResponse& reply) {
  // Entries are handled in the order they arrive. A seat finds its winning cards by the ids
  // flipCards stored, so its covers are marked only if currentCards came before highLightCard.
  for (const BINMapFieldEntry& e : reply.args()) {
    if (e.key() == "currentCards") {
      for (const auto& [userId, list] : betting::idTexts(e.value(), "poker match end cards")) {
        // The own cards already lie face up.
        if (userId == me()) continue;
        PokerAvatar* seat = pokerSeat(userId);
        if (!seat) continue;
        if (auto ids = betting::parseCardIds(list, kHoleCards, "poker match end")) seat->flipCards(*ids);
      }
    } else if (e.key() == "highLightCard") {
      std::vector<std::int64_t> shown;
      for (const auto& [userId, list] : betting::idTexts(e.value(), "poker highlights")) {
        auto ids = betting::parseCardIds(list, kHighlightCards, "poker highlight");
        if (!ids) continue;
        showHighLightCard(userId, *ids);
        shown.push_back(userId);
      }
      // When no highlight could be read, nobody is darkened; otherwise the loop below would darken
      // every player's cards.
      if (shown.empty()) continue;
      for (StudAvatar* a : seats) {
        // Players without an entry of their own have all their cards darkened; the community cards
        // were settled by showHighLightCard above.
        if (!a->isPlayer() || std::find(shown.begin(), shown.end(), a->getUserId()) != shown.end()) continue;
        if (a->getUserId() == me()) {
          for (PokerCardSprite* c : ownCards) {
            c->addHidden();
            c->showHidden(true);
          }
        } else if (auto* seat = dynamic_cast<PokerAvatar*>(a)) {
          seat->addAllHiddenCard();
        }
      }
    }
  }
}

void PokerScene::reEntryTableStatus(int status) {
  // The covers are placed at once, without flight, and must lie there before reEntryArg can turn
  // them. Status 0 deals none.
  if (status != 0) dealCovers(false);
}

void PokerScene::reEntryArg(const std::string& key, const std::string& value) {
  if (key == "currentCards") {
    for (const auto& [userId, list] : betting::idTexts(value, "poker re-entry cards")) {
      auto ids = betting::parseCardIds(list, kHoleCards, "poker re-entry");
      if (!ids) continue;
      if (userId == me()) {
        if (findAvatarOfPlayer(me())) distributeNextCard({{me(), *ids}}, true);
      } else if (tableStatus == kShowdownStatus) {
        if (PokerAvatar* seat = pokerSeat(userId)) seat->flipCards(*ids);
      }
    }
  } else if (key == "communityCard") {
    if (auto ids = betting::parseDistinctCardIds(value, kCommunityCards, "poker re-entry community")) {
      prepareCommunityCard(*ids);
    }
  }
}
