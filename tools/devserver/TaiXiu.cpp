/*
 * Plays one scripted session per visit as a list of timed steps. enter() resets the state and
 * queues the opening steps plus a closing one for the end of the betting time. takeDue() then
 * removes the steps that are due, and push() updates the state and builds their messages;
 * Balancing, Dice and Payout each queue their successor. bet() takes stakes only in stage 1 and
 * brings the closing forward. Stakes leave the balance in bet() and winnings return in takeDue(),
 * so both need the same balances.
 */
#include "TaiXiu.h"

#include <algorithm>
#include <memory>

#include "SlotMachine.h"
#include "rounds/Round.h"
#include "bet.pb.h"
#include "enter_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kStartMatch = 1010;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kMatchBegin = 1016;
constexpr std::uint16_t kMatchEnd = 1017;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr std::uint16_t kBet = 1031;
constexpr int kTaiCash = 1, kXiuCash = 0, kTaiGold = 11, kXiuGold = 10;
constexpr int kRegular = 0;  // the regular who bets on Xiu
constexpr int kNewSessionMs = 200;
constexpr int kSmallCountDownMs = 1000;
constexpr int kBettingOpensMs = 500;
constexpr int kRegularBetsMs = 1000;
constexpr int kStepMs = 800;
// The dice, their total (4 + 5 + 6 = 15) and the payout to Tai are set separately. Changing the
// dice means changing the total and the gates that Payout pays.
const char* const kDice = "4-5-6";  // 15: Tai
constexpr int kDiceTotal = 15;

// Check isGate() first: for an unknown id isCash() returns false, which would read as gold.
bool isGate(int id) { return id == kTaiCash || id == kXiuCash || id == kTaiGold || id == kXiuGold; }
bool isTai(int id) { return id == kTaiCash || id == kTaiGold; }
bool isCash(int id) { return id == kTaiCash || id == kXiuCash; }

}  // namespace

// The user counts once per gate however often they bet, because stakes are summed. With 500 on
// gate 1, 1000 on gate 0 and the regular's 73500 there, the text is
// 1-500-1,0-74500-2,11-0-0,10-0-0.
std::string TaiXiu::gateInfo() const {
  std::string text;
  for (int gate : {kTaiCash, kXiuCash, kTaiGold, kXiuGold}) {
    std::int64_t total = 0;
    int users = 0;
    if (gate == kXiuCash && regularBet_) {
      total += kRegularBet;
      ++users;
    }
    const auto own = userStakes_.find(gate);
    if (own != userStakes_.end() && own->second > 0) {
      total += own->second;
      ++users;
    }
    text += (text.empty() ? "" : ",") + std::to_string(gate) + "-" + std::to_string(total) + "-" + std::to_string(users);
  }
  return text;
}

void TaiXiu::enter(Outcome& out, Millis now) {
  // Steps left from an earlier visit would otherwise fire into the new session. Stage 4 keeps bets
  // refused until BettingOpens sets 1.
  timeline_.clear();
  userStakes_.clear();
  regularBet_ = false;
  resultScheduled_ = false;
  stage_ = 4;
  auto room = openMiniGameRoom(kZone, out);
  addArg(*room, "currentTableStage", std::to_string(stage_));
  addArg(*room, "cdTimerRemaining", std::to_string(kNewSessionMs));
  // The room still names session 4020, the last one in the results below; NewSession then
  // announces 4021.
  addArg(*room, "sessionId", std::to_string(kSessionId - 1));
  addArg(*room, "resultHistorys", "4017-1-2-3|4018-6-6-5|4019-2-3-1|4020-5-4-6");
  addArg(*room, "betGateInfo", gateInfo());
  addArg(*room, "playerBetInfo", "1-0,0-0,11-0,10-0");
  schedule(now + Millis(kNewSessionMs), Step::NewSession);
  schedule(now + Millis(kNewSessionMs + kBettingOpensMs), Step::BettingOpens);
  // Counted from `now`, the four steps fall at 200, 700, 1200 and 20700 ms. A bet is possible from
  // 700 at the earliest and closes the betting at 1500, so the regular's bet still comes first.
  schedule(now + Millis(kNewSessionMs + kRegularBetsMs), Step::RegularBets);
  // Nobody else bets: the session closes when the betting time runs out.
  schedule(now + Millis(kNewSessionMs + kBettingOpensMs + kBettingMs), Step::Balancing);
  out.note = "1005 enter zone 17 (tai xiu), session " + std::to_string(kSessionId);
}

void TaiXiu::scheduleResult(Millis from) {
  // Only the first bet moves the closing; later ones do not delay it. The closing queued by
  // enter() must be erased, or the final steps would run twice. A first bet at 3000 ms gives
  // Balancing at 3800, Dice at 4600, Payout at 5400 and End at 6200.
  if (resultScheduled_) return;
  resultScheduled_ = true;
  timeline_.erase(std::remove_if(timeline_.begin(), timeline_.end(), [](const Timed& t) { return t.step == Step::Balancing; }),
                  timeline_.end());
  schedule(from + Millis(kAfterBetMs), Step::Balancing);
}

void TaiXiu::bet(const std::string& body, std::int64_t& cash, std::int64_t& gold, std::int64_t userId, Outcome& out,
                 Millis now) {
  BINBetRequest req;
  auto answer = std::make_shared<BINBetResponse>();
  answer->set_zoneid(kZone);
  answer->set_responsecode(false);
  const bool parsed = req.ParseFromString(body) && req.zoneid() == kZone;
  // A null balance stands for an unparsable body, another zone or an unknown gate, so one test
  // below refuses them all before any money moves.
  std::int64_t* balance = parsed && isGate(req.bettype()) ? (isCash(req.bettype()) ? &cash : &gold) : nullptr;
  if (!balance || req.betmoney() <= 0) {
    answer->set_message("Yêu cầu không hợp lệ.");
    out.note = "1031 tai xiu bet refused: bad request";
  } else if (stage_ != 1) {
    answer->set_message("Đã hết thời gian đặt cửa.");
    out.note = "1031 tai xiu bet refused: betting is closed";
  } else if (req.betmoney() > *balance) {
    answer->set_message("Bạn không đủ tiền để đặt cửa.");
    out.note = "1031 tai xiu bet refused: not enough money";
  } else {
    const int gate = req.bettype();
    *balance -= req.betmoney();
    // The map creates the gate at 0 on its first bet. The stake is added before gateInfo() runs,
    // so the totals in the answer include this bet.
    std::int64_t& stake = userStakes_[gate];
    stake += req.betmoney();
    answer->set_responsecode(true);
    answer->set_sourceuserid(userId);
    answer->set_bettype(gate);
    answer->set_betmoney(req.betmoney());
    addArg(*answer, "betGateInfo", gateInfo());
    addArg(*answer, "totalPlayerBetGate", std::to_string(stake));
    scheduleResult(now);
    out.note = "1031 tai xiu bet " + std::to_string(req.betmoney()) + " on gate " + std::to_string(gate);
    out.replies.push_back({kBet, answer});
    // The balance after the stake, as the client shows it.
    auto money = std::make_shared<BINUpdateMoneyResponse>();
    money->set_responsecode(true);
    money->set_zoneid(kZone);
    BINMoneyBox* box = money->add_moneyboxes();
    box->set_userid(userId);
    box->set_iscash(isCash(gate));
    box->set_changemoney(-req.betmoney());
    box->set_displaychangemoney(-req.betmoney());
    box->set_currentmoney(*balance);
    box->set_reason("taiXiuBet");
    out.replies.push_back({kUpdateMoney, money});
    // The answer is already queued ahead of the money update; falling through would queue it
    // twice.
    return;
  }
  out.replies.push_back({kBet, answer});
}

void TaiXiu::exit(Outcome& out) {
  timeline_.clear();
  // Stage 0 refuses further bets, and the emptied timeline leaves takeDue() nothing to push.
  stage_ = 0;
  closeMiniGameRoom(kZone, out);
  out.note = "1012 exit room of tai xiu";
}

std::optional<Millis> TaiXiu::nextDue() const {
  std::optional<Millis> next;
  for (const Timed& t : timeline_) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

std::vector<Reply> TaiXiu::takeDue(Millis now, std::int64_t& cash, std::int64_t& gold, std::int64_t userId) {
  std::vector<Reply> pushes;
  // One at a time: a step may schedule the next.
  for (;;) {
    auto it = std::min_element(timeline_.begin(), timeline_.end(),
                               [](const Timed& a, const Timed& b) { return a.due < b.due; });
    if (it == timeline_.end() || it->due > now) break;
    // Copied because erase() invalidates the iterator and push() may append to the list. Steps
    // with the same due time run in the order they were queued.
    const Timed t = *it;
    timeline_.erase(it);
    if (std::optional<Reply> r = push(t, cash, gold, userId)) pushes.push_back(std::move(*r));
  }
  return pushes;
}

std::optional<Reply> TaiXiu::push(const Timed& t, std::int64_t& cash, std::int64_t& gold, std::int64_t userId) {
  switch (t.step) {
    case Step::NewSession: {
      auto r = std::make_shared<BINStartMatchResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      r->set_countdowntimer(kSmallCountDownMs);
      addArg(*r, "sessionId", std::to_string(kSessionId));
      return Reply{kStartMatch, r};
    }
    case Step::BettingOpens: {
      stage_ = 1;
      auto r = std::make_shared<BINMatchBeginResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      r->set_countdowntimer(kBettingMs);
      return Reply{kMatchBegin, r};
    }
    case Step::RegularBets: {
      regularBet_ = true;
      auto r = std::make_shared<BINBetResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      r->set_sourceuserid(regular(kRegular).userId);
      r->set_bettype(kXiuCash);
      r->set_betmoney(kRegularBet);
      addArg(*r, "betGateInfo", gateInfo());
      return Reply{kBet, r};
    }
    case Step::Balancing: {
      stage_ = 2;
      // Counted from the due time and not from the clock, so a late takeDue() catches up: called
      // at 5500 with Balancing due at 3800, it pushes Balancing, then Dice, runs Payout and leaves
      // End for 6200.
      schedule(t.due + Millis(kStepMs), Step::Dice);
      auto r = std::make_shared<BINTurnResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      addArg(*r, "tableStage", "2");
      addArg(*r, "betGateInfo", gateInfo());
      return Reply{kTurn, r};
    }
    case Step::Dice: {
      stage_ = 3;
      schedule(t.due + Millis(kStepMs), Step::Payout);
      auto r = std::make_shared<BINTurnResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      addArg(*r, "tableStage", "3");
      addArg(*r, "diceValues", kDice);
      addArg(*r, "totalValue", std::to_string(kDiceTotal));
      return Reply{kTurn, r};
    }
    case Step::Payout: {
      // Queued before the early return below, so the session also ends when no stake won.
      schedule(t.due + Millis(kStepMs), Step::End);
      // Tai wins: the stake back and as much again.
      auto r = std::make_shared<BINUpdateMoneyResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      for (const auto& [gate, stake] : userStakes_) {
        if (!isTai(gate) || stake <= 0) continue;
        std::int64_t& balance = isCash(gate) ? cash : gold;
        // bet() already took the stake, so 1000 staked adds 2000 here, a gain of 1000. A Xiu stake
        // needs no box, as its loss was booked then.
        balance += 2 * stake;
        BINMoneyBox* box = r->add_moneyboxes();
        box->set_userid(userId);
        box->set_iscash(isCash(gate));
        box->set_changemoney(2 * stake);
        box->set_displaychangemoney(2 * stake);
        box->set_currentmoney(balance);
        box->set_reason("taiXiuWin");
      }
      if (r->moneyboxes_size() == 0) return std::nullopt;
      return Reply{kUpdateMoney, r};
    }
    case Step::End: {
      stage_ = 4;
      // Stakes are dropped only now, after Payout has read them. No step is queued here, so
      // nothing more happens until enter() starts another session.
      userStakes_.clear();
      regularBet_ = false;
      auto r = std::make_shared<BINMatchEndResponse>();
      r->set_responsecode(true);
      r->set_zoneid(kZone);
      return Reply{kMatchEnd, r};
    }
  }
  return std::nullopt;
}

}  // namespace devserver
