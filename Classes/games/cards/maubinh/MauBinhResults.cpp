// The end of a match: the server compares the branches step by step (one
// match-end reply each), and a prepare-new-match push clears the table.
#include <algorithm>
#include <cstdio>
#include <map>

#include "ArgumentList.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MauBinhScene.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSizes.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"

namespace {

constexpr int kResultCardZOrder = 23;
const std::string kMoneyNameBackground =
    "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/money_name_bkg.txt";

// "currentCards": user id -> that player's cards of the step. Entries that
// are not a list of at most 13 distinct card ids are left out.
std::map<std::int64_t, std::vector<int>> stepCards(const velkro::ArgumentReader& args) {
  std::map<std::int64_t, std::vector<int>> out;
  auto json = args.getJson("currentCards");
  if (!json) {
    if (json.status() == velkro::ParseStatus::kInvalid) engine::log("match end: %s", json.error().c_str());
    return out;
  }
  const rapidjson::Document& doc = json.value();
  // Anything but an object gives an empty map, which the callers treat as a step without cards.
  if (!doc.IsObject()) return out;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    auto id = velkro::parseInt64(std::string_view(m->name.GetString(), m->name.GetStringLength()));
    // A key that is no number or a value that is no string drops just this entry; the other
    // players keep theirs.
    if (!id || !m->value.IsString()) continue;
    const std::optional<std::vector<int>> parsed =
        table::parseCardList(std::string_view(m->value.GetString(), m->value.GetStringLength()));
    if (!parsed) {
      engine::log("match end: cards of %lld are no card list; left out", static_cast<long long>(id.value()));
      continue;
    }
    const std::vector<int>& ids = *parsed;
    if (ids.size() > static_cast<std::size_t>(maubinh::kHandSize)) {
      engine::log("match end: %d cards for one player; left out", static_cast<int>(ids.size()));
      continue;
    }
    // An empty list makes no entry, so staleResults and the match-end handler see that player as
    // missing from the step.
    if (!ids.empty()) out[id.value()] = std::move(ids);
  }
  return out;
}

// The parts of a player's result banner, each in the banner's own space.

// Its bottom at `bottom`; named for its player.
void placeBanner(engine::Sprite* banner, float x, float bottom, std::int64_t userId) {
  const engine::Size bs = banner->getContentSize();
  banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // The anchor is the centre, so half the height is added: a banner 40 high with its bottom at 100
  // sits at y 120.
  banner->setPosition(x, bottom + bs.height / 2);
  // resetMatch finds leftover banners by this "result_" prefix, so both places have to change
  // together.
  banner->setName("result_" + std::to_string(userId));
}

// The result's words, popping in after half a second; their width (0
// without a label) spaces the dots above them.
float addBannerText(engine::Sprite* banner, const std::string& text, bool positive) {
  const engine::Size bs = banner->getContentSize();
  engine::Label* label = MLabel::create(text, 0.8f * bs.height, true);
  if (!label) return 0;
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label->setPosition(0.5f * bs.width, 0.4f * bs.height);
  label->setColor(positive ? engine::Color3B(255, 255, 0) : engine::Color3B(127, 206, 239));
  label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(4, -4));
  // A long result name fits its banner rather than run over the cards.
  MLabel::fitInto(label, 0.9f * bs.width, bs.height);
  label->setScale(2);
  label->setOpacity(0);
  label->setName("result_text");
  banner->addChild(label, 2);
  label->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                            engine::Spawn::create(engine::FadeIn::create(0.2f),
                                                                  engine::ScaleTo::create(0.2f, 1))));
  return label->getContentSize().width;
}

// A single picture in the banner's middle. It shows up at 1.2 s, after the words have popped in
// between 0.5 and 0.7 s, and shrinks from double to normal size.
void addCentreDot(engine::Sprite* banner, const std::string& picture) {
  engine::Sprite* dot = MSprite::create(picture);
  if (!dot) return;
  const engine::Size bs = banner->getContentSize();
  dot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  dot->setPosition(bs.width / 2, bs.height / 2);
  dot->setScale(2);
  dot->setOpacity(0);
  banner->addChild(dot, 1);
  dot->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f),
                                          engine::Spawn::create(engine::FadeIn::create(0.2f),
                                                                engine::ScaleTo::create(0.2f, 1))));
}

// Three dots along the top edge, spread over the text, blinking for ever.
void addBlinkingDots(engine::Sprite* banner, const std::string& picture, float textWidth) {
  const engine::Size bs = banner->getContentSize();
  for (int i = -1; i <= 1; ++i) {
    engine::Sprite* dot = MSprite::create(picture);
    if (!dot) continue;
    const float dh = dot->getContentSize().height;
    dot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A text 200 wide puts the dots 50 left of the centre, on it and 50 right of it. A width of 0,
    // from a label that could not be made, puts all three on one spot.
    dot->setPosition(bs.width / 2 + 0.25f * textWidth * static_cast<float>(i), bs.height - 1.2f * dh);
    banner->addChild(dot, 1);
    dot->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Blink::create(0.5f, 1))));
  }
}

// A light streak sweeping once from the left edge to the right.
void addStreak(engine::Sprite* banner) {
  engine::Sprite* streak = MSprite::create(maubinh::kBannerStreak);
  if (!streak) return;
  const engine::Size bs = banner->getContentSize();
  streak->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  streak->setPosition(0, bs.height / 2);
  streak->setOpacity(0);
  banner->addChild(streak, 1);
  // One second of waiting, half a second fading in at the left edge and half a second of crossing,
  // so the streak removes itself after 2 s.
  streak->runAction(engine::Sequence::create(engine::DelayTime::create(1.f), engine::FadeIn::create(0.5f),
                                             engine::MoveTo::create(0.5f, engine::Vec2(bs.width, bs.height / 2)),
                                             engine::RemoveSelf::create()));
}

// Two glints from opposite corners to the centre and back, once.
void addGlints(engine::Sprite* banner, const std::string& picture) {
  const engine::Size bs = banner->getContentSize();
  for (int i = 0; i < 2; ++i) {
    engine::Sprite* glint = MSprite::create(picture);
    if (!glint) continue;
    const float gh = glint->getContentSize().height;
    // The second glint starts a sixth of its own height below the top right corner. The same point
    // is used again below as the end of its way back.
    const engine::Vec2 edge = i == 0 ? engine::Vec2(0, 0) : engine::Vec2(bs.width, bs.height - gh / 6);
    glint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    glint->setPosition(edge);
    glint->setOpacity(0);
    banner->addChild(glint, 1);
    const engine::Vec2 centre(bs.width / 2, bs.height / 2);
    // A spawn lasts as long as its longer part: the glint is at the centre after 1.5 s, turns back
    // at 1.8 s and is gone at 2.6 s.
    glint->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.f),
        engine::Spawn::create(engine::FadeIn::create(0.8f), engine::MoveTo::create(0.5f, centre)),
        engine::Spawn::create(engine::FadeOut::create(0.8f), engine::MoveTo::create(0.5f, edge)),
        engine::RemoveSelf::create()));
  }
}

}  // namespace

// Plays one step of the comparison. The message is shown even for a refused or rerouted reply,
// while the table changes only after all the early returns. Staleness in particular is judged
// before closeArrangement, so an ignored result leaves the hand the user is still arranging
// untouched.
void MauBinhScene::matchEndResponseHandler() {
  auto reply = takeReply<BINMatchEndResponse>(message_type::kMatchEnd);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kMatchEnd)) return;
  if (!reply->responsecode()) return;
  velkro::ArgumentReader args(reply->args());
  const std::map<std::int64_t, std::vector<int>> step = stepCards(args);
  if (staleResults(step)) {
    engine::log("match end of a finished match ignored: the re-entered hand is still arranged");
    return;
  }
  // Nothing more is reported or opened for the match that ended.
  closeArrangement();
  showCardSelf(false);
  showCardSprite(false);
  if (Avatar* own = findAvatarOfPlayer(me())) own->resetProcessCircleBar();
  if (countDownEllipse) countDownEllipse->setVisible(false);
  stopCountDownLabel();
  removeChildByTag(kCountDownTag);
  for (Avatar* a : avatars) {
    if (a) a->hidden(false);
  }
  // A reply without this argument gives an empty text, for which addDisplayTurnName still tidies
  // the table but draws no banner.
  const std::string level = args.find("levelBranch") ? std::string(*args.find("levelBranch")) : std::string();
  // Whole-number division drops the rest, 2900 becoming 2. This one number times the branch
  // banner, the fading of the cards and the result banners of the step.
  const int seconds = maubinh::stepMs(reply->has_countdowntimer(), reply->countdowntimer()) / 1000;
  addDisplayTurnName(level, seconds);
  if (darkOverlay) darkOverlay->setVisible(false);
  if (reply->textemoticons_size() > 0) {
    for (const BINTextEmoticon& t : reply->textemoticons()) {
      auto found = step.find(t.userid());
      // A player with an emoticon entry but no cards in this step gets neither a fan nor a banner.
      if (found == step.end() || found->second.empty()) continue;
      handleCompareTurn(t.userid(), t.emoticonid(), t.message(), found->second, seconds);
    }
    // The invite buttons stay hidden during the comparison; prepareNewMatchResponseHandler brings
    // them back on the free seats.
    for (int seat = 0; seat < capacity; ++seat) showBtnInvite(seat, false);
  }
  // Reached with or without emoticon entries, so a reply that carries just the winner lists still
  // marks the avatars.
  handleWinLose(*reply);
}

// Tells whether a step still belongs to the match before the re-entered one. A step with the
// user's cards is stale when at least one of them is not in hand: with 1, 2 and 3 in hand, a step
// of 1 and 9 is stale and one of 1 and 3 is current. The answer stays in lastMatchComparing,
// because a later step may lack the user's cards and then follows the one before it.
bool MauBinhScene::staleResults(const std::map<std::int64_t, std::vector<int>>& step) {
  // Without a re-entered hand there is nothing to confuse, and each result counts.
  if (!reenteredArranging) return false;
  auto own = step.find(me());
  // A result without the user's cards goes with the steps before it.
  if (own == step.end()) return lastMatchComparing;
  lastMatchComparing = !std::all_of(own->second.begin(), own->second.end(), [&](int id) {
    return std::find(hand.begin(), hand.end(), id) != hand.end();
  });
  // The first comparison of the kept hand ends the doubt.
  if (!lastMatchComparing) reenteredArranging = false;
  return lastMatchComparing;
}

// Clears what the arrangement left on the table, then names the branch being compared. The tidying
// comes before the test of the number, so it also happens when levelBranch matches no branch.
void MauBinhScene::addDisplayTurnName(const std::string& levelBranch, int seconds) {
  hideWarnings();
  for (engine::Label* l : branchLabels) {
    if (l) l->setVisible(false);
  }
  for (Avatar* a : avatars) {
    if (a && a->isPlayer()) a->showXong(false);
  }
  int number = 0;
  if (levelBranch == MauBinhCardHandler::FIRST_BRANCH) number = 1;
  if (levelBranch == MauBinhCardHandler::CENTER_BRANCH) number = 2;
  if (levelBranch == MauBinhCardHandler::LAST_BRANCH) number = 3;
  if (Avatar* own = findAvatarOfPlayer(me())) own->resetProcessCircleBar();
  if (number == 1) {
    if (countDownEllipse) countDownEllipse->setVisible(false);
    stopCountDownLabel();
  }
  removeDragCards();
  if (number == 0) return;
  char path[96];
  // The centre branch, number 2, gives a name ending in chi_2.txt. A finished path has 42
  // characters, well within the buffer.
  std::snprintf(path, sizeof path, "6e8488ae213a28285cd705add0860e3d/chi_%d.txt", number);
  engine::Sprite* banner = MSprite::create(path);
  if (!banner) return;
  const engine::Size bs = banner->getContentSize();
  // Makes the banner as high as one card is wide. A picture without height keeps its own scale, as
  // the division would fail.
  if (bs.height > 0) banner->setScale(cardWidth() / bs.height);
  banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  banner->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
  banner->setName("branch_banner");
  addChild(banner, kResultZOrder);
  // A negative number of seconds counts as 0, and the banner then goes at once.
  banner->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(std::max(0, seconds))),
                                             engine::RemoveSelf::create()));
}

// Fans a player's cards of the step out beside his avatar and hangs the result banner over them.
// The cards are made and collected first, dimmed next and added last, because they share one z
// order and the order of adding then decides which card covers which.
void MauBinhScene::handleCompareTurn(std::int64_t userId, int code, const std::string& text,
                                     const std::vector<int>& ids, int seconds) {
  Avatar* avatar = findAvatarOfPlayer(userId);
  if (!avatar) return;
  const engine::Vec2 p = avatar->getPosition();
  const float w = 0.8f * cardWidth();
  const float h = 1.2f * engine::PictureSizes::getInstance().sizeOf(kMoneyNameBackground).height;
  // k is 0.65 of the height of a fan card and serves as the unit for the distance between avatar
  // and fan.
  const float k = w * Card::kHeightRatio * 0.65f;
  // Seat 1 opens its fan to the left and the other seats to the right: with the avatar at x 500
  // and k 40, the fan starts from 380 or from 600.
  const engine::Vec2 s(avatar->getPositionIndex() == 1 ? p.x - 3 * k : p.x + 2.5f * k, p.y - 0.5f * k - h);
  const maubinh::ResultStyle style = maubinh::resultStyle(code);
  const int count = static_cast<int>(ids.size());
  std::vector<std::vector<OtherCardSprite*>> rows(3);
  std::vector<OtherCardSprite*> made;
  for (int i = 0; i < count; ++i) {
    OtherCardSprite* card = OtherCardSprite::createSelf(ids[static_cast<std::size_t>(i)], w);
    // A card that cannot be made leaves a gap. The slot is worked out from i, so the other cards
    // keep their places.
    if (!card) continue;
    const maubinh::FanSlot slot = maubinh::fanSlot(count, i);
    card->setPosition(s);
    // Columns are half a card apart, so neighbours overlap. With w 60, column 0 lands 78 left of
    // s.x and column 4 lands 42 right of it.
    const engine::Vec2 to(s.x + (static_cast<float>(slot.column) - 2.6f) * w * 0.5f,
                          s.y + static_cast<float>(slot.row) * w * Card::kHeightRatio * 0.5f);
    // Each card sets off 0.02 s after the one before, the thirteenth at 0.24 s, and all start from
    // the same point.
    std::vector<engine::FiniteTimeAction*> steps = {engine::DelayTime::create(0.02f * static_cast<float>(i)),
                                                    engine::MoveTo::create(0.2f, to)};
    // Cards that stay get no fade here; resetMatch takes them down before the next match.
    if (!style.cardsStay) {
      steps.push_back(engine::DelayTime::create(maubinh::fadeDelay(static_cast<float>(seconds), i)));
      steps.push_back(engine::FadeOut::create(0.25f));
      steps.push_back(engine::RemoveSelf::create());
    }
    card->runAction(engine::Sequence::create(steps));
    // Cards 0 to 4 form row 0, 5 to 9 row 1 and the rest row 2. The min keeps an index of 15 or
    // more inside the three rows.
    rows[static_cast<std::size_t>(std::min(i / 5, 2))].push_back(card);
    made.push_back(card);
  }
  if (style.allDimmed) {
    for (OtherCardSprite* c : made) c->showHidden(true);
  } else {
    getAllRankCardValueMatchEnd(rows);
  }
  if (count == maubinh::kHandSize) {
    // A full hand goes in from row 2 to row 0, so the first row is drawn last and lies on top. The
    // test comes before the decrement, so the unsigned r runs 2, 1, 0 and the loop ends without
    // using a wrapped index.
    for (std::size_t r = 3; r-- > 0;) {
      for (OtherCardSprite* c : rows[r]) addChild(c, kResultCardZOrder);
    }
  } else {
    for (OtherCardSprite* c : made) addChild(c, kResultCardZOrder);
  }
  // Codes 31 and 32 are passed as not positive, which gives their words the light blue of
  // addBannerText instead of yellow.
  if (!ids.empty() && !text.empty()) addEmotion(userId, code, text, s, seconds, code != 31 && code != 32);
}

void MauBinhScene::addEmotion(std::int64_t userId, int code, const std::string& text, engine::Vec2 s, int seconds,
                              bool positive) {
  const maubinh::ResultStyle style = maubinh::resultStyle(code);
  const std::vector<std::string> pictures = maubinh::bannerPictures(style.set);
  // The list must hold at least three names: 0 is the banner itself, 1 the glints and 2 the dots.
  engine::Sprite* banner = MSprite::create(pictures[0]);
  if (!banner) return;
  placeBanner(banner, s.x + cardWidth() * 0.65f * 0.35f, s.y, userId);
  const float textWidth = addBannerText(banner, text, positive);
  if (style.centreSprite) {
    addCentreDot(banner, pictures[2]);
  } else {
    addBlinkingDots(banner, pictures[2], textWidth);
    addStreak(banner);
  }
  addGlints(banner, pictures[1]);
  // Stretches the banner to 1.2 of its height and back within half a second. It runs beside the
  // waiting and fading started below, not before it.
  banner->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1, 1.2f), engine::ScaleTo::create(0.25f, 1, 1)));
  addChild(banner, kResultZOrder);
  if (style.bannerKept) {
    // A kept banner gets no fade-out, so it has to be on this list for resetMatch to remove it.
    keptEffects.push_back(banner);
  } else {
    // The fade ends together with the step: 3 s give 2.8 s of waiting and 0.2 s of fading. A step
    // of 0 s starts fading at once.
    banner->runAction(engine::Sequence::create(
        engine::DelayTime::create(std::max(0.f, static_cast<float>(seconds) - 0.2f)), engine::FadeOut::create(0.2f),
        engine::RemoveSelf::create()));
  }
}

// Writes the three id lists into the players' status first and shows the results afterwards. The
// lists are applied as win, lose, draw, so an id in two of them keeps the later mark; an id in
// none stays at kStatusNone and its avatar shows nothing.
void MauBinhScene::handleWinLose(const BINMatchEndResponse& reply) {
  auto mark = [this](std::int64_t id, int status) {
    for (MauBinhPlayer& p : players) {
      if (p.userId() == id) p.setStatus(status);
    }
  };
  // The marks come from this match end alone.
  clearResults();
  for (MauBinhPlayer& p : players) p.setStatus(MauBinhPlayer::kStatusNone);
  for (std::int64_t id : reply.winninguserids()) mark(id, MauBinhPlayer::kStatusWin);
  for (std::int64_t id : reply.losinguserids()) mark(id, MauBinhPlayer::kStatusLose);
  for (std::int64_t id : reply.drawuserids()) mark(id, MauBinhPlayer::kStatusDraw);
  const int seconds = maubinh::stepMs(reply.has_countdowntimer(), reply.countdowntimer()) / 1000;
  for (const MauBinhPlayer& p : players) {
    // A waiting player may carry a mark, but no result is shown for him.
    if (!p.isPlayer()) continue;
    Avatar* a = findAvatarOfPlayer(p.userId());
    if (!a) continue;
    switch (p.getStatus()) {
      case MauBinhPlayer::kStatusWin:
        a->setWin(seconds);
        break;
      case MauBinhPlayer::kStatusLose:
        a->setLose(seconds);
        break;
      case MauBinhPlayer::kStatusDraw:
        a->setDraw(seconds);
        break;
      default:
        break;
    }
  }
}

// Ends the user's arranging. The scheduled deal and the timer are stopped before the buttons and
// cards are hidden, so that neither goes on working for a closed view. Both the match end and
// resetMatch call it, so it has to bear an arrangement that is already closed.
void MauBinhScene::closeArrangement() {
  unschedule(kArrangementDealKey);
  timer.stop();
  for (MButton* b : {finishButton, autoArrangeButton, reArrangeButton}) {
    if (b) b->setVisible(false);
  }
  showCardSprite(false);
}

void MauBinhScene::prepareNewMatchResponseHandler() {
  auto reply = takeReply<BINPrepareNewMatchResponse>(message_type::kPrepareNewMatch);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kPrepareNewMatch)) return;
  if (!reply->responsecode()) return;
  // Invitations again on the seats nobody holds.
  for (int seat = 0; seat < capacity; ++seat) {
    // The test goes by avatars, so a waiting player who has one holds his seat too.
    const bool held = std::any_of(avatars.begin(), avatars.end(), [seat](Avatar* a) { return a && a->getPositionIndex() == seat; });
    showBtnInvite(seat, !held);
  }
  resetMatch();
  if (reply->has_countdowntimer()) {
    for (Avatar* a : avatars) {
      // Done marks are cleared here only when the push brings a new countdown, and the user's own
      // avatar is left out.
      if (a && a->isPlayer() && a->getUserId() != me()) a->showXong(false);
    }
    replaceCountDown(reply->countdowntimer());
  }
}

void MauBinhScene::resetMatch() {
  // The re-entered match is over: its results can no longer come late.
  reenteredArranging = false;
  lastMatchComparing = false;
  for (engine::Node* n : keptEffects) n->removeFromParent();
  // Emptied at once so that the list keeps no pointer to a banner that has left the scene.
  keptEffects.clear();
  // A result step's banners still on their way out go with it.
  std::vector<engine::Node*> shown = getChildren();
  // Walks a copy, because removeFromParent changes the list of children during the loop.
  for (engine::Node* n : shown) {
    // rfind from position 0 matches only at the start of the name: "result_42" goes,
    // "branch_banner" stays.
    if (n->getName().rfind("result_", 0) == 0) n->removeFromParent();
  }
  cards.clear();
  hand.clear();
  for (auto& r : rowValues) r.clear();
  removeDragCards();
  // The children are read again, since the first copy may still point to banners removed above.
  std::vector<engine::Node*> children = getChildren();
  for (engine::Node* n : children) {
    // Picks the fanned cards by their type, as they were given no name to search for.
    if (dynamic_cast<OtherCardSprite*>(n)) n->removeFromParent();
  }
  for (auto& r : selfRows) r.clear();
  for (auto& c : seatCovers) c.clear();
  for (engine::Label* l : branchLabels) {
    if (l) l->setVisible(false);
  }
  closeArrangement();
  for (MauBinhPlayer& p : players) {
    if (p.isPlayer()) p.setStatus(MauBinhPlayer::kStatusNone);
  }
}
