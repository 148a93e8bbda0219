// The Phom table's whole-state replies: the rebuild of a running match from
// the enter-room reply that opened the table, and the match end.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ArgumentList.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "PhomScene.h"
#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "enter_room.pb.h"
#include "match_end.pb.h"

namespace {

// The player's own avatar and the first-turn marker both slide for this long at re-entry, so they
// start together and arrive together.
constexpr float kSeatMoveSeconds = 0.5f;
constexpr float kParticleSeconds = 4.f;
constexpr float kOrderBadgeSeconds = 3.f;
constexpr int kMatchEndShadeZOrder = 20;
const std::string kSeatShade = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/bg_avatar.txt";
const std::string kLastPlace = "bb67766e4be5b9df88cdb2b5ada2b0b4/mom.txt";
const std::string kCompensation = "bb67766e4be5b9df88cdb2b5ada2b0b4/bian.txt";

// The members of a parsed object; false for anything else.
bool collectMembers(const rapidjson::Value& value, PhomScene::JSONPairs& out) {
  // Returning before anything is written leaves out untouched, so parseJSONString can pass the
  // same list again for the double-encoded form.
  if (!value.IsObject()) return false;
  for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
    std::string name(it->name.GetString(), it->name.GetStringLength());
    const rapidjson::Value& v = it->value;
    if (v.IsString()) {
      out.emplace_back(std::move(name), std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsInt64()) {
      // Whole numbers become text, so 12 and "12" reach the callers alike and are parsed in one
      // way. A fraction, boolean, null, array or nested object is logged and dropped while the
      // other members are kept.
      out.emplace_back(std::move(name), std::to_string(v.GetInt64()));
    } else {
      engine::log("Phom JSON member \"%s\" is neither text nor a whole number; skipped", name.c_str());
    }
  }
  return true;
}

}  // namespace

// An empty object gives an empty list, which differs from nullopt: callers treat the first as
// nothing to do and the second as bad input.
std::optional<PhomScene::JSONPairs> PhomScene::parseJSONString(const std::string& text) {
  velkro::ParseResult<rapidjson::Document> doc = velkro::parseJson(text);
  if (!doc) {
    engine::log("Phom JSON value is not JSON; skipped");
    return std::nullopt;
  }
  JSONPairs pairs;
  const rapidjson::Document& outer = doc.value();
  if (collectMembers(outer, pairs)) return pairs;
  if (outer.IsString()) {
    // A double-encoded object: the string holds the JSON text.
    velkro::ParseResult<rapidjson::Document> inner =
        velkro::parseJson(std::string_view(outer.GetString(), outer.GetStringLength()));
    // Just one layer of quoting is undone: a string whose text is again a quoted string ends as
    // nullopt.
    if (inner && collectMembers(inner.value(), pairs)) return pairs;
  }
  engine::log("Phom JSON value is not an object; skipped");
  return std::nullopt;
}

// The per-player arguments of both replies come through here, each an object whose member names
// are user ids. A bad member is skipped alone, so one unknown user does not cost the others their
// cards.
void PhomScene::forEachSeatedMember(const std::string& key, const std::string& text,
                                    const std::function<void(std::int64_t, Avatar*, const std::string&)>& apply) {
  std::optional<JSONPairs> members = parseJSONString(text);
  if (!members) {
    engine::log("Phom %s ignored", key.c_str());
    return;
  }
  for (const auto& [name, value] : *members) {
    velkro::ParseResult<std::int64_t> id = velkro::parseInt64(name);
    if (!id) {
      engine::log("Phom %s: \"%s\" is not a user id; skipped", key.c_str(), name.c_str());
      continue;
    }
    Avatar* avatar = findAvatarOfPlayer(id.value());
    // The callbacks index the per-seat arrays with this position without testing it again, so the
    // range check has to stay ahead of apply.
    if (!avatar || avatar->getPositionIndex() < 0 || avatar->getPositionIndex() >= kPiles) continue;
    apply(id.value(), avatar, value);
  }
}

// Works in two passes: the first creates the cards and gives them their moves, the second attaches
// them to the scene. The seat's list is appended to, not replaced, so melds laid out earlier stay
// where they are.
void PhomScene::placeMelds(Avatar* avatar, int seat, const Groups& groups, int depth) {
  const float small = smallCardWidth();
  const engine::Vec2 base = meldBase(avatar);
  const engine::Vec2 cover = getCardCoverPostion(avatar);
  const bool mine = avatar->getUserId() == me();
  auto& seatMelds = melds[static_cast<std::size_t>(seat)];
  const int count = static_cast<int>(groups.size());
  for (int g = 0; g < count; ++g) {
    const std::vector<int>& group = groups[static_cast<std::size_t>(g)];
    std::vector<OtherCardSprite*> meld;
    for (std::size_t k = 0; k < group.size(); ++k) {
      OtherCardSprite* c = OtherCardSprite::create(group[k], small);
      if (!c) continue;
      c->setPosition(cover);
      // The slot k, the group size and the group count come from the message, not from the sprites
      // created, so a card that could not be made does not shift the places given to the others.
      c->setMoveHaBaiPhom(base, seat, static_cast<int>(k), static_cast<int>(group.size()), count, g,
                          engine::Vec2(originX, originY), visibleSize, small, !mine);
      meld.push_back(c);
    }
    if (!meld.empty()) seatMelds.push_back(std::move(meld));
  }
  for (auto& meld : seatMelds) {
    for (OtherCardSprite* c : meld) {
      // A parent means the card was attached by an earlier call. Skipping it prevents a second
      // addChild, and depth rises just for new cards: starting from 10, the first new one gets 11
      // and the next 12.
      if (c->getParent()) continue;
      addChild(c, ++depth);
      // During re-entry restoreEatenCards fills eatenIds, so a meld card is marked here if its id
      // has been listed by then.
      if (std::find(eatenIds.begin(), eatenIds.end(), c->getValue()) != eatenIds.end()) markEat(c);
    }
  }
}

// --- re-entry ---

void PhomScene::enterRoomResponseHandler(const BINEnterRoomResponse& reply) {
  // Seat 0 is the place of the player's own avatar, whatever position it had before the reply.
  if (Avatar* mine = findAvatarOfPlayer(me())) {
    mine->runAction(engine::MoveTo::create(kSeatMoveSeconds, getPositionAvatar(0)));
  }
  const int status = reply.enterroomstatus();
  if (status == 2 && reply.roomisplaying()) showNotifyWating();
  // Has to be set before the arguments are applied: restoreTurnTime and restoreActions both look
  // up the player whose turn it is through this field.
  if (reply.has_currentturnuserid()) currentTurnUserId = reply.currentturnuserid();
  if (reply.has_owneruserid()) changeOwner(reply.owneruserid());
  // Mid-match the deal's begin is long past.
  if (reply.roomisplaying()) turnSinceStart = true;
  // Arguments are applied in the order of the reply, and a handler sees what the earlier ones
  // built. For instance, restoreActions highlights the top of a pile that restoreTrashPiles has
  // filled.
  for (const BINMapFieldEntry& arg : reply.args()) applyEnterRoomArgument(arg.key(), arg.value(), status);
}

// Finds who plays just before userId, going by table index among the seated players. With indexes
// 0, 2 and 3, the one before 2 is 0 and the one before 0 is 3. Nobody playing gives 0, an unknown
// userId gives the first playing entry, and a player alone gets their own id back.
std::int64_t PhomScene::previousPlayerOf(std::int64_t userId) const {
  std::vector<const PhomPlayer*> playing;
  for (const PhomPlayer& p : players) {
    if (p.isPlayer()) playing.push_back(&p);
  }
  if (playing.empty()) return 0;
  const auto idOf = [](const PhomPlayer* p) { return velkro::parseInt64(p->getID()).valueOr(0); };
  const auto current = std::find_if(playing.begin(), playing.end(), [&](const PhomPlayer* p) { return idOf(p) == userId; });
  if (current == playing.end()) return idOf(playing.front());
  // The seat before in table order, round the table.
  const int index = (*current)->tableIndexOf();
  const PhomPlayer* before = nullptr;
  const PhomPlayer* last = nullptr;
  for (const PhomPlayer* p : playing) {
    if (p == *current) continue;
    const int t = p->tableIndexOf();
    // Keeps the highest index still below the current one, which is the nearest seat before it;
    // the list need not be sorted.
    if (t < index && (!before || t > before->tableIndexOf())) before = p;
    if (!last || t > last->tableIndexOf()) last = p;
  }
  // Nobody sits at a lower index, so the search wraps to the highest index among the others.
  if (!before) before = last;
  return before ? idOf(before) : userId;
}

void PhomScene::applyEnterRoomArgument(const std::string& key, const std::string& value, int status) {
  if (key == "allEatenCards") {
    restoreEatenCards(key, value);
  } else if (key == "firstRealeaseId") {
    restoreFirstTurn(value);
  } else if (key == "allTrashCards") {
    restoreTrashPiles(key, value);
  } else if (key == "allReleaseCards") {
    restoreMelds(key, value);
  } else if (key == "turnCdRemaining") {
    restoreTurnTime(value);
  } else if (key == "mainCardCount") {
    // The start-match handler is reused for this key and needs a flag to report through; its
    // result is not read here.
    bool dealt = false;
    applyStartMatchArgument(key, value, dealt);
  } else if (key == "currentCards") {
    // The hand and the action buttons are restored for status 3 alone; the table's public cards
    // above are restored whatever the status.
    if (status == 3) restoreHand(value);
  } else if (key == "nextAction") {
    if (status == 3) restoreActions(value);
  }
  // "gameMode" is read and not used.
}

void PhomScene::restoreEatenCards(const std::string& key, const std::string& value) {
  const float small = smallCardWidth();
  forEachSeatedMember(key, value, [&](std::int64_t id, Avatar* avatar, const std::string& cards) {
    std::optional<std::vector<int>> ids = table::parseCardList(cards);
    if (!ids) {
      engine::log("Phom allEatenCards of %lld ignored", static_cast<long long>(id));
      return;
    }
    const int seat = avatar->getPositionIndex();
    for (int card : *ids) {
      // Recorded for every owner, before any sprite is looked for, because placeMelds later
      // compares meld cards with this list.
      eatenIds.push_back(card);
      if (id == me()) {
        // The player's own eaten cards already stand in the hand, so no new sprite is made: the
        // hand sprite is marked and stops taking touches. When the hand has no such sprite, just
        // the id is kept.
        if (CardSprite* s = handSpriteOf(card)) {
          markEat(s);
          s->removeEvents();
        }
        continue;
      }
      OtherCardSprite* c = OtherCardSprite::create(card, small);
      if (!c) continue;
      markEat(c);
      c->setPosition(getCardCoverPostion(avatar));
      addChild(c, kTableCardZOrder);
      eatenCards[static_cast<std::size_t>(seat)].push_back(c);
    }
    // The row is arranged once, after all its cards have been added, since they were all put at
    // the same starting point.
    if (id != me()) layoutEatenRow(avatar, seat);
  });
}

void PhomScene::restoreFirstTurn(const std::string& value) {
  velkro::ParseResult<std::int64_t> id = velkro::parseInt64(value);
  if (!id) {
    engine::log("Phom re-entry: firstRealeaseId \"%s\" ignored", value.c_str());
    return;
  }
  // Stored before the avatar lookup, so the id is kept even when that user has no avatar at the
  // table.
  firstTurnUserId = id.value();
  Avatar* avatar = findAvatarOfPlayer(firstTurnUserId);
  if (!avatar) return;
  addFirstTurn(firstTurnUserId);
  engine::Node* marker = getChildByTag(kFirstTurnTag);
  if (!marker) return;
  marker->setPosition(firstTurnPlace(avatar, avatar->getPosition()));
  // The own avatar is sliding to seat 0 at this moment, started by enterRoomResponseHandler. The
  // marker takes the same trip, or it would stay behind at the old place.
  if (firstTurnUserId == me()) {
    marker->runAction(engine::MoveTo::create(kSeatMoveSeconds, firstTurnPlace(avatar, getPositionAvatar(0))));
  }
}

void PhomScene::restoreTrashPiles(const std::string& key, const std::string& value) {
  const float small = smallCardWidth();
  forEachSeatedMember(key, value, [&](std::int64_t id, Avatar* avatar, const std::string& cards) {
    std::optional<std::vector<int>> ids = table::parseCardList(cards);
    if (!ids) {
      engine::log("Phom allTrashCards of %lld ignored", static_cast<long long>(id));
      return;
    }
    const int seat = avatar->getPositionIndex();
    auto& pile = trashPiles[static_cast<std::size_t>(seat)];
    // The own cards start from the middle of the screen, 10 above the chat button's height: with
    // originY 0 and a button 60 high, y is 70. Without a button its height counts as 0.
    const float chat = chatButton ? chatButton->getHeight() : 0.f;
    const engine::Vec2 from = id == me() ? engine::Vec2(visibleSize.width / 2 + originX, originY + 10 + chat)
                                         : getCardCoverPostion(avatar);
    for (std::size_t k = 0; k < ids->size(); ++k) {
      OtherCardSprite* c = OtherCardSprite::create((*ids)[k], small);
      if (!c) continue;
      // True for all but the last card of the list: three cards get true, true, false. That last
      // card is the one restoreActions may offer for eating.
      c->showHidden(k + 1 < ids->size());
      c->setPosition(from);
      // The slot is the pile's size before this card is pushed, so the first card of an empty pile
      // takes 0, and a card that could not be created leaves no gap.
      c->setMoveToCenterPhom(seat, static_cast<int>(pile.size()), engine::Vec2(originX, originY), visibleSize, small);
      addChild(c, kTableCardZOrder);
      pile.push_back(c);
    }
  });
}

void PhomScene::restoreMelds(const std::string& key, const std::string& value) {
  // A user without a seat is skipped; the others are still laid out.
  forEachSeatedMember(key, value, [&](std::int64_t id, Avatar* avatar, const std::string& text) {
    std::optional<Groups> groups = parseJSONToPair(text);
    if (!groups) {
      engine::log("Phom allReleaseCards of %lld ignored", static_cast<long long>(id));
      return;
    }
    if (groups->empty()) return;
    // Groups added here carry on from whatever the seat already shows.
    placeMelds(avatar, avatar->getPositionIndex(), *groups, kTableCardZOrder);
  });
}

void PhomScene::restoreTurnTime(const std::string& value) {
  velkro::ParseResult<std::int32_t> ms = velkro::parseInt32(value);
  Avatar* avatar = findAvatarOfPlayer(currentTurnUserId);
  // Without a readable time or an avatar for the current turn, the bar is left as it was.
  if (!ms || !avatar) return;
  avatar->resetProcessCircleBar();
  avatar->updateProgressCircleBar(100, static_cast<float>(ms.value()));
}

void PhomScene::restoreHand(const std::string& value) {
  std::optional<std::vector<int>> ids = table::parseCardList(value);
  if (!ids) {
    engine::log("Phom re-entry: currentCards \"%s\" ignored", value.c_str());
    return;
  }
  // Reached just with a readable list; a bad one leaves the current hand alone.
  currentCards = *ids;
  // Dealt long ago: the hand is in place as the player sees it again.
  sortCard(*ids, false);
}

void PhomScene::restoreActions(const std::string& value) {
  const std::vector<int> codes = parseActionCodes(value);
  // The buttons appear for whatever codes were sent; the rest of the method matters when eating is
  // one of them.
  showActionButtons(codes, false);
  if (std::find(codes.begin(), codes.end(), static_cast<int>(PhomTurnType::kEat)) == codes.end()) return;
  // The card on offer is the last one thrown by the player before the current turn, so that
  // player's pile is looked up and its top card marked and highlighted.
  Avatar* previous = findAvatarOfPlayer(previousPlayerOf(currentTurnUserId));
  if (!previous || previous->getPositionIndex() < 0 || previous->getPositionIndex() >= kPiles) return;
  const auto& pile = trashPiles[static_cast<std::size_t>(previous->getPositionIndex())];
  if (pile.empty()) return;
  markEat(pile.back());
  pile.back()->setHighLight(true);
}

// --- the match end ---

void PhomScene::addAfter(engine::Node* node, int depth, float seconds) {
  if (!node) return;
  addChild(node, depth, kMatchEndShowName);
  node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

void PhomScene::showUCombination(engine::Vec2 start, int depth, float seconds) {
  const float w = cardWidth();
  int c = 0;
  for (std::size_t g = 0; g < uCombination.size(); ++g) {
    for (int id : uCombination[g]) {
      // Counted before the sprite is created, so a missing card leaves its place empty and the
      // others keep theirs.
      ++c;
      OtherCardSprite* card = OtherCardSprite::createSelf(id, w);
      if (!card) continue;
      markEat(card);
      // Cards stand one width apart, with a quarter width more between groups. For w = 40 and
      // groups of three, the third card is at start.x + 120 and the fourth at start.x + 160 + 10.
      // The first card is already one width right of start.
      card->setPosition(start.x + static_cast<float>(c) * w + 0.25f * static_cast<float>(g) * w, start.y);
      addAfter(card, depth, seconds);
    }
  }
}

void PhomScene::applyMatchEnd(const BINMatchEndResponse& reply) {
  // A failed reply changes nothing: the match stays open and earlier results remain.
  if (!reply.responsecode()) return;
  matchClosed = true;
  // The marks come from this match end alone.
  clearResults();
  // Whole seconds plus one, so the display outlasts the countdown: both 4000 and 4500 ms give 5.
  const int shown = reply.countdowntimer() / 1000 + 1;
  shadeMatchEnd(static_cast<float>(shown));
  const bool uShown = reply.textemoticons_size() > 0;
  // Who went first is over, and its marker would lie on the winner's mark.
  if (!uShown) removeChildByTag(kFirstTurnTag);
  if (uShown) showU(reply.textemoticons(0), shown);
  for (const BINMapFieldEntry& arg : reply.args()) {
    const std::string& key = arg.key();
    const std::string& value = arg.value();
    if (key == "totalPoint") {
      // Points are left out when the reply carries an emoticon, whose display by showU takes their
      // place.
      if (!uShown) showPoints(key, value);
    } else if (key == "orderEnding") {
      showOrders(key, value, shown);
    } else if (key == "cardRemaining") {
      // Remaining cards are not shown while the lay-down button is still visible or when there is
      // a U combination to show.
      if ((btnLayDown && btnLayDown->isVisible()) || !uCombination.empty()) continue;
      // Uses the countdown without the extra second, so 4500 ms gives 4 here against the 5 used
      // for the other displays.
      showRemainingCards(key, value, static_cast<float>(reply.countdowntimer() / 1000));
    } else if (key == "compensationPlayerUserId") {
      showCompensation(reply, value, shown);
    }
  }
}

void PhomScene::shadeMatchEnd(float seconds) {
  for (Avatar* a : avatars) {
    if (a->isPlayer() && a->getUserId() != me()) a->hideCardCover(true);
  }
  // Black at 200 of 255 opacity over the whole visible area, which leaves the table dimly
  // readable. It is removed by its own timer.
  if (engine::LayerColor* shade =
          engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), visibleSize.width, visibleSize.height)) {
    shade->setPosition(originX, originY);
    shade->setTag(kMatchEndLayerTag);
    addAfter(shade, kMatchEndShadeZOrder, seconds);
  }
  disableAllCardButton();
}

void PhomScene::showU(const BINTextEmoticon& u, int shown) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float w = cardWidth();
  // The deck and the eaten rows are cleared before the avatar lookup, so the table is emptied even
  // when the named user is not seated.
  showDeck(false);
  for (auto& row : eatenCards) {
    for (OtherCardSprite* c : row) c->removeFromParent();
    // Emptied together with the removal, so the row does not go on pointing at sprites that have
    // left the scene.
    row.clear();
  }
  Avatar* avatar = findAvatarOfPlayer(u.userid());
  if (!avatar) return;
  if (u.userid() == me()) {
    for (CardSprite* s : handSprites) s->setVisible(false);
    // applyMatchEnd keeps the marker when an emoticon is shown, so it may still be here and is
    // moved to its place beside seat 0.
    if (engine::Node* marker = getChildByTag(kFirstTurnTag)) {
      marker->runAction(engine::MoveTo::create(0.25f, firstTurnPlace(avatar, getPositionAvatar(0))));
    }
  }
  avatar->setU(u.emoticonid(), shown);
  // Ten cards take the places 1 to 10, whose middle is 5.5 widths; starting that far left of the
  // centre puts the row around the middle, apart from the small gaps between groups.
  showUCombination(MVec2(W / 2 - 5.5f * w, H / 2 - Card::kHeightRatio * w / 2), kUCardZOrder, static_cast<float>(shown));
  const struct {
    float x, angle;
  } bursts[] = {{0, 45}, {W, 135}};
  for (const auto& b : bursts) {
    if (engine::ParticleSystemQuad* p = winParticles()) {
      p->setPosition(MVec2(b.x, H / 4));
      p->setAngle(b.angle);
      addAfter(p, kEffectZOrder, kParticleSeconds);
    }
  }
}

void PhomScene::showPoints(const std::string& key, const std::string& value) {
  forEachSeatedMember(key, value, [](std::int64_t, Avatar* avatar, const std::string& text) {
    velkro::ParseResult<std::int32_t> points = velkro::parseInt32(text);
    // Zero, negative and unreadable points show nothing.
    if (points && points.value() > 0) avatar->showPoint(points.value());
  });
}

void PhomScene::showOrders(const std::string& key, const std::string& value, int shown) {
  forEachSeatedMember(key, value, [&](std::int64_t, Avatar* avatar, const std::string& text) {
    velkro::ParseResult<std::int32_t> order = velkro::parseInt32(text);
    if (!order) return;
    if (order.value() == 1) {
      // First place gets the win mark unless a U combination exists, and never the dark badge
      // below.
      if (uCombination.empty()) avatar->setWin(shown);
      return;
    }
    auto* badge = engine::Node::create();
    // The badge is a child of the avatar, so this is the avatar's own middle and the badge follows
    // it when it moves.
    badge->setPosition(avatar->getWidth() / 2, avatar->getHeight() / 2);
    if (engine::Sprite* shade = MSprite::create(kSeatShade)) {
      shade->setOpacity(180);
      shade->setColor(engine::Color3B(0, 0, 0));
      shade->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      badge->addChild(shade);
    }
    // -1 adds the last-place picture on top of the shade; other orders get the shade alone.
    if (order.value() == -1) {
      if (engine::Sprite* last = MSprite::create(kLastPlace)) {
        last->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        badge->addChild(last);
      }
    }
    avatar->addChild(badge);
    // Lasts a fixed three seconds, independent of how long the win mark is shown.
    badge->runAction(engine::Sequence::create(engine::DelayTime::create(kOrderBadgeSeconds), engine::RemoveSelf::create()));
  });
}

void PhomScene::showRemainingCards(const std::string& key, const std::string& value, float stay) {
  const float small = smallCardWidth();
  forEachSeatedMember(key, value, [&](std::int64_t id, Avatar* avatar, const std::string& cards) {
    std::optional<std::vector<int>> ids = table::parseCardList(cards);
    if (!ids) {
      engine::log("Phom cardRemaining of %lld ignored", static_cast<long long>(id));
      return;
    }
    // The thrown cards are hidden as soon as one player's list is readable, the own one included,
    // which is why this precedes the check for the own id. Repeating it for each player changes
    // nothing.
    for (auto& pile : trashPiles) {
      for (OtherCardSprite* c : pile) c->setVisible(false);
    }
    if (id == me()) return;
    const int seat = avatar->getPositionIndex();
    const engine::Vec2 cover = getCardCoverPostion(avatar);
    const float n = static_cast<float>(ids->size());
    for (std::size_t k = 0; k < ids->size(); ++k) {
      OtherCardSprite* c = OtherCardSprite::createSelf((*ids)[k], small);
      if (!c) continue;
      c->showHidden(true);
      c->setPosition(cover);
      // Seats 1 and 2 spread their cards to the left of the cover, the others to the right. With
      // three cards and small = 40, the offsets are -60, -40, -20 against 0, 20, 40.
      const float slot = seat == 1 || seat == 2 ? static_cast<float>(k) - n : static_cast<float>(k);
      c->runAction(engine::Sequence::create(engine::MoveTo::create(0.1f, engine::Vec2(cover.x + slot * small / 2, cover.y)),
                                            engine::DelayTime::create(stay), engine::RemoveSelf::create()));
      addChild(c, kTableCardZOrder);
    }
  });
}

void PhomScene::showCompensation(const BINMatchEndResponse& reply, const std::string& value, int shown) {
  velkro::ParseResult<std::int64_t> id = velkro::parseInt64(value);
  if (!id) {
    engine::log("Phom match end: compensationPlayerUserId \"%s\" ignored", value.c_str());
    return;
  }
  const float D = static_cast<float>(shown);
  // The mark and the winner's display are independent: a user without an avatar gets no mark, yet
  // the winner below is still shown.
  if (Avatar* avatar = findAvatarOfPlayer(id.value())) {
    if (engine::Sprite* mark = MSprite::create(kCompensation)) {
      mark->setPosition(avatar->getPosition());
      addAfter(mark, kAvatarZOrder, D);
    }
  }
  if (reply.winninguserids_size() == 0) return;
  // Just the first winner is shown, even when the reply names several.
  const std::int64_t winner = reply.winninguserids(0);
  Avatar* avatar = findAvatarOfPlayer(winner);
  if (!avatar) return;
  if (winner == me()) {
    for (CardSprite* s : handSprites) s->setVisible(false);
  }
  avatar->setU(11, shown);
  showUCombination(MVec2(visibleSize.width / 2 - 6 * cardWidth(), visibleSize.height / 2), kTableCardZOrder, D);
}
