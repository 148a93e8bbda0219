// The match's replies: the shaking bowl, the betting window, the turn
// stages with the gate trade, the bets and the opened bowl.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "ArgumentList.h"
#include "Common.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "TextFormat.h"
#include "XocXocScene.h"
#include "XocXocSceneShared.h"
#include "bet.pb.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

using engine::Vec2;
using xocdia::scene::text;

// Applies the server's match replies to the table. Each handler takes its own reply type and
// returns when there is none or the reply was refused. A match runs from preparation, which resets
// the state, through the start that shakes the bowl and the begin that opens betting, to the turns
// that close it and carry the gate trade, and the end that opens the bowl. The turns set stage and
// diceValue, and the end reads diceValue, so it must arrive before the end does. Bets come in
// between and change balances, gate totals and chips.
void XocXocScene::startMatchResponseHandler() {
  auto r = takeReply<BINStartMatchResponse>(message_type::kStartMatch);
  if (!r) return;
  engine::log("start match response: %s", r->ShortDebugString().c_str());
  // Shown before the response code is tested, so the text of a refused start is passed on too.
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kStartMatch)) return;
  if (!r->responsecode() || !bowl || !plate) return;
  // A start the preparation did not come before begins the match all the same.
  newMatchState();
  showListResult(false);
  // A bowl still moving from the last match would drift away from the place set below. Stopping it
  // also drops the pending callback that hides the coins, which is why they are hidden here
  // directly.
  bowl->stopAllActions();
  plate->stopAllActions();
  bowl->setPosition(plate->getPosition());
  const float a = 0.1f * plate->getContentSize().width;
  const float b = 0.1f * plate->getContentSize().height;
  auto shake = [a, b] {
    // The six moves add up to zero, so plate and bowl end where they began after 16 rounds of 0.12
    // s, about 1.9 s.
    return engine::Repeat::create(
        engine::Sequence::create(engine::MoveBy::create(0.02f, Vec2(-a / 2, -b / 2)),
                                 engine::MoveBy::create(0.02f, Vec2(a, b)), engine::MoveBy::create(0.02f, Vec2(0, -b)),
                                 engine::MoveBy::create(0.02f, Vec2(-a, b)), engine::MoveBy::create(0.02f, Vec2(a, -b)),
                                 engine::MoveBy::create(0.02f, Vec2(-a / 2, b / 2))),
        16);
  };
  // Each node gets its own action; equal moves keep the bowl over the plate.
  bowl->runAction(shake());
  plate->runAction(shake());
  velkro::ArgumentReader args(r->args());
  if (auto sid = args.find("sid")) showValueMatch(std::string(*sid));
}

void XocXocScene::matchBeginResponseHandler() {
  auto r = takeReply<BINMatchBeginResponse>(message_type::kMatchBegin);
  if (!r) return;
  engine::log("match begin response:\n %s\n", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kMatchBegin)) return;
  if (!r->responsecode()) return;
  // Milliseconds are cut to whole seconds: 15,900 gives 15.
  const int s = r->countdowntimer() / 1000;
  const bool playing = isUserPlaying();
  if (!iAmHost && playing) showToast(formatText(text("SECOND"), s).c_str(), 1.f);
  if (playing) {
    // For someone who only watches, the window stays closed as newMatchState left it, though the
    // countdown below still runs.
    bettingOpen = true;
    // The host takes the bets; he places none.
    setVisibleBetButton(!iAmHost);
  }
  startCountDown(s, true);
}

void XocXocScene::turnResponseHandler() {
  auto r = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!r) return;
  engine::log("turn response: %s", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kTurn)) return;
  if (!r->responsecode()) return;
  // Any accepted turn closes the betting, whatever its arguments say.
  bettingOpen = false;
  setVisibleBetButton(false);
  // The division comes first, so 3,999 ms counts as 3 and starts nothing, while 4,000 ms starts a
  // countdown of 4.
  if (r->has_countdowntimer() && r->countdowntimer() / 1000 > 3) startCountDown(r->countdowntimer() / 1000, false);
  // The arguments apply in their order: a key that depends on the stage
  // sees the stage an earlier "action" set.
  std::int64_t buyer = -1;
  for (const BINMapFieldEntry& e : r->args()) applyTurnArgument(e, buyer);
}

void XocXocScene::applyStage(int action) {
  // Stored for values without a case as well: applyTurnArgument asks for stage 3, which has none
  // below.
  stage = action;
  switch (stage) {
    case 2:
      hostMaySell = true;
      if (!iAmHost) showToast(text("TXT_XOCDIA_DENIED").c_str(), 1.f);
      break;
    case 4:
      othersMayBuy = true;
      if (iAmHost) removeMarks(sellMarks);
      break;
    case 6:
      hostMaySell = othersMayBuy = false;
      if (!iAmHost) removeMarks(buyMarks);
      break;
    case 7:
      hostMaySell = othersMayBuy = false;
      showToast(text("OPEN").c_str(), 1.f);
      removeMarks(sellMarks);
      removeMarks(buyMarks);
      break;
    default:
      break;
  }
}

// Handles one key of a turn reply; numbers that do not parse are ignored. buyer outlives the call,
// so "buyerUserId" has to come before "gateBought" for the purchase to be announced with a name.
void XocXocScene::applyTurnArgument(const BINMapFieldEntry& e, std::int64_t& buyer) {
  const std::string& key = e.key();
  const std::string& value = e.value();
  if (key == "action") {
    const auto v = velkro::parseInt32(value);
    if (v.ok()) applyStage(v.value());
  } else if (key == "diceValue") {
    const auto v = velkro::parseInt32(value);
    if (v.ok()) diceValue = v.value();
  } else if (key == "gateCanSell") {
    // Only the host sees what he can sell, and only in stage 2; "gateSolds" below is the
    // counterpart for the others in stage 4.
    if (stage != 2 || !iAmHost) return;
    const std::vector<int> ids = xocdia::parseGateList(value);
    if (ids.empty()) return;
    showToast(text("CHOOSE").c_str(), 1.f);
    for (int id : ids) addMark(sellMarks, id, true);
  } else if (key == "gateSold") {
    if (stage != 3 || !iAmHost) return;
    const auto id = velkro::parseInt32(value);
    if (!id.ok() || id.value() < 0) return;
    const std::string sold = formatText(text("SELL"), getGateName(id.value()));
    removeMarkAt(sellMarks, id.value());
    showToast(sold.c_str(), 2.f);
  } else if (key == "gateSolds") {
    if (stage != 4 || iAmHost) return;
    const std::vector<int> ids = xocdia::parseGateList(value);
    if (ids.empty()) return;
    showToast(text("TXT_XOCDIA_SELL_GATE").c_str(), 1.f);
    for (int id : ids) addMark(buyMarks, id, false);
  } else if (key == "buyerUserId") {
    buyer = velkro::parseInt64(value).valueOr(-1);
  } else if (key == "gateBought") {
    const auto id = velkro::parseInt32(value);
    if (!id.ok()) return;
    if (id.value() >= 0) removeMarkAt(buyMarks, id.value());
    if (const XocDiaPlayer* p = findPlayer(buyer)) {
      const std::string bought =
          formatText(text("BUY"), Common::getDisplayNameSubText(p->getName()), getGateName(id.value()));
      showToast(bought.c_str(), 1.f);
    }
  } else if (key == "balanceRefund") {
    if (stage == 6) applyRefunds(value);
  } else if (key == "totalBetGate" || key == "totalPlayerBetGate") {
    showGateTotals(value, key == "totalBetGate");
  }
}

void XocXocScene::applyRefunds(const std::string& json) {
  for (const xocdia::GateRefund& refund : xocdia::parseBalanceRefund(json)) {
    UIXocDiaGate* gate = findGateById(refund.gateId);
    if (!gate) continue;
    if (isMe(refund.userId)) showToast(formatText(text("TXT_XOCDIA_REFUND"), refund.amount).c_str(), 2.f);
    Avatar* a = findAvatarOfPlayer(refund.userId);
    // A player without an avatar is paid at the outside button. The point 0, 0 stands for no
    // destination, and then no chips fly.
    const Vec2 to = a ? a->getPosition() : (outsideButton ? outsideButton->getPosition() : Vec2(0, 0));
    if (to != Vec2(0, 0)) refundsChip(to, gate->getPosition(), refund.amount);
  }
}

void XocXocScene::addMark(std::vector<engine::Sprite*>& marks, int gateId, bool sell) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  const char* picture = xocdia::isSubGate(gateId) ? (sell ? "smallSell.txt" : "smallBuy.txt")
                                                  : (sell ? "sell.txt" : "buy.txt");
  engine::Sprite* mark = MSprite::create(std::string(xocdia::kFolder) + picture);
  if (!mark) return;
  mark->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The mark does not store its gate. removeMarkAt recognises it by this exact position, so mark
  // and gate must not be moved apart.
  mark->setPosition(gate->getPosition());
  addChild(mark);
  marks.push_back(mark);
}

// Removes the newest mark lying on the gate and leaves other marks alone.
void XocXocScene::removeMarkAt(std::vector<engine::Sprite*>& marks, int gateId) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    if ((*it)->getPosition() != gate->getPosition()) continue;
    (*it)->removeFromParent();
    // erase needs a forward iterator, and base() points one element further on. With it on the
    // last of three marks, base() is the end and std::next(it).base() is that last mark. The loop
    // must end here, as erasing invalidates it.
    marks.erase(std::next(it).base());
    return;
  }
}

void XocXocScene::removeMarks(std::vector<engine::Sprite*>& marks) {
  for (engine::Sprite* m : marks) m->removeFromParent();
  marks.clear();
}

void XocXocScene::betResponseHandler() {
  auto r = takeReply<BINBetResponse>(message_type::kBet);
  if (!r) return;
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kBet)) return;
  if (!r->responsecode()) return;
  // A reply without a gate gives -1; the balance below is still charged, but a chip needs a gate
  // to land on.
  const int gate = r->has_bettype() ? r->bettype() : -1;
  const std::int64_t bettor = r->has_sourceuserid() ? r->sourceuserid() : 0;
  // A stake is positive; one that would take a balance past its range is
  // not the server's.
  if (!r->has_betmoney() || r->betmoney() <= 0) return;
  const std::int64_t amount = r->betmoney();
  XocDiaPlayer* bettorRecord = findPlayer(bettor);
  // Tests the subtraction before it is made: amount is positive, so INT64_MIN + amount cannot
  // overflow.
  if (bettorRecord && roomMoneyOf(*bettorRecord) < INT64_MIN + amount) return;
  velkro::ArgumentReader args(r->args());
  const std::int64_t total = args.getInt64("totalBetGate").valueOr(0);
  const std::int64_t mine = args.getInt64("totalPlayerBetGate").valueOr(0);
  if (UIXocDiaGate* g = findGateById(gate); g && total > 0) {
    if (mine > 0) {
      g->updateGateInfo(total, mine);
    } else {
      g->updateGateInfo(total);
    }
  }
  if (XocDiaPlayer* p = bettorRecord) {
    const std::int64_t money = roomMoneyOf(*p) - amount;
    p->setMoney(vipRoom, money);
    updateMoneyLabel(bettor, -amount, money, true);
  }
  char frame[32];
  std::snprintf(frame, sizeof(frame), "chip%d.png", getChipType(amount));
  // A single bet throws one chip of the type chosen for the amount, where an extra bet is split
  // into several by drawChipsOnGate.
  addChipWhenBet(gate, frame, bettor);
}

void XocXocScene::extraBetHandler() {
  auto r = takeReply<BINExtraBetResponse>(message_type::kExtraBet);
  if (!r) return;
  engine::log("extra bet response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) {
    showMessage(r->message(), 2.f);
    return;
  }
  std::int64_t user = 0;
  std::vector<std::pair<int, std::int64_t>> bets, totals, own;
  // Only collects the values, so the keys may come in any order; they are applied after the loop.
  for (const BINMapFieldEntry& e : r->args()) {
    if (e.key() == "userId") user = velkro::parseInt64(e.value()).valueOr(0);
    if (e.key() == "playerBetGate") bets = parseJSONtoVector(e.value());
    if (e.key() == "totalBetGate") totals = parseJSONtoVector(e.value());
    if (e.key() == "totalPlayerBetGate") own = parseJSONtoVector(e.value());
  }
  // Every stake positive, and their sum and the balance it leaves within range.
  std::int64_t sum = 0;
  for (const auto& b : bets) {
    // Written as a subtraction so that the test itself cannot overflow. One bad stake refuses the
    // whole reply, before any balance or gate has changed.
    if (b.second <= 0 || sum > INT64_MAX - b.second) {
      engine::log("extra bet: stake %lld refused", static_cast<long long>(b.second));
      return;
    }
    sum += b.second;
  }
  XocDiaPlayer* bettor = findPlayer(user);
  if (bettor && roomMoneyOf(*bettor) < INT64_MIN + sum) return;
  if (XocDiaPlayer* p = bettor) {
    // The balance changes once by the sum: stakes of 1,000 and 5,000 give a single step of -6,000.
    const std::int64_t money = roomMoneyOf(*p) - sum;
    p->setMoney(vipRoom, money);
    updateMoneyLabel(user, -sum, money, true);
  }
  for (const auto& [id, amount] : bets) {
    if (findGateById(id)) drawChipsOnGate(id, amount, user);
  }
  showGateTotals(totals, true);
  // The player's own totals concern the bettor alone, so they are drawn only when he is the local
  // user.
  if (isMe(user)) showGateTotals(own, false);
}

void XocXocScene::showGateTotals(const std::string& json, bool total) { showGateTotals(parseJSONtoVector(json), total); }

void XocXocScene::showGateTotals(const std::vector<std::pair<int, std::int64_t>>& amounts, bool total) {
  for (const auto& [id, amount] : amounts) {
    UIXocDiaGate* g = findGateById(id);
    // A gate's total is never below nothing.
    if (!g || amount < 0) continue;
    if (total) {
      // The gate info is updated along with the gate because updateBetGatesAfterMatchEnd reads the
      // bet from there to pick the losing gates to empty.
      g->getGateInfo().setTotalBet(amount);
      g->setTotalBet(amount);
    } else {
      g->getGateInfo().setTotalPlayerBet(amount);
      g->setTotalPlayerBet(amount);
    }
  }
}

void XocXocScene::matchEndResponseHandler() {
  auto r = takeReply<BINMatchEndResponse>(message_type::kMatchEnd);
  if (!r) return;
  engine::log("match end response: %s", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kMatchEnd)) return;
  if (!r->responsecode() || !bowl || !plate) return;
  // No bet goes in once the match has ended, whatever stage came before.
  bettingOpen = false;
  setVisibleBetButton(false);
  // The opened bowl rests clear of the plate, so no coin lies under its rim.
  const float open = 0.5f * (plate->getContentSize().height * plate->getScaleY() +
                             bowl->getContentSize().height * bowl->getScaleY());
  // Copied because the callback runs half a second later, when newMatchState may have set
  // diceValue back to -1.
  const int v = diceValue;
  // Opens in two moves and settles the gates between them: with a plate 200 high and a bowl 100
  // high, open is 150, so the bowl goes down 100, the results appear, and it goes down 50 more.
  bowl->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(0, -open * 2 / 3)),
                                           engine::CallFunc::create([this, v] {
                                             updateBetGatesAfterMatchEnd(v);
                                             updateListMatchResult(v);
                                           }),
                                           engine::MoveBy::create(0.25f, Vec2(0, -open / 3))));
  // The coins are laid out at once, while the bowl above them has yet to move.
  displayResult();
  stopCountDown();
}

void XocXocScene::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(message_type::kPrepareNewMatch);
  if (!r) return;
  engine::log("prepare new match response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  if (bowl && plate && bowl->getPosition() != bowlRestPosition) {
    bowl->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, bowlRestPosition),
        engine::CallFunc::create([this] { showListResult(false); })));
  }
  for (UIXocDiaGate* g : gates) g->resetGate();
  newMatchState();
}

// Puts the match state back to its start. Both the preparation and the start call it, so running
// it twice must do no harm.
void XocXocScene::newMatchState() {
  // The opening stage pays out; it ends with its match.
  stage = 0;
  // Means no result yet: displayResult then hides the coins and updateListMatchResult adds
  // nothing.
  diceValue = -1;
  // While this is false, resetRatioChip still rebuilds the steps but leaves the titles on the
  // chips unchanged.
  rescaled = false;
  // No mark outlives its match on the screen.
  removeMarks(sellMarks);
  removeMarks(buyMarks);
  othersMayBuy = hostMaySell = false;
  // The betting window opens with the match's begin, not before.
  bettingOpen = false;
  setVisibleBetButton(false);
}
