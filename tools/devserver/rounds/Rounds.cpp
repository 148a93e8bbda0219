/*
 * Holds what the betting and card rounds share: building replies, reading the user's turn request,
 * moving the money and rebuilding a running match for a returning user. A betting request goes
 * through userBetTurn, which either queues a refusal or yields a BetTurn that betPaid turns into
 * an amount for the pot. The money helpers write through RoundTable's userMoney at the moment they
 * build the message, so antesOf has to run before settlementOf. The state for a returning user is
 * replayed from the start and turn pushes, with failed replies skipped. makeRound picks the game
 * for a zone.
 */
#include "Round.h"

#include <algorithm>
#include <cstdlib>

namespace devserver {

// Declared here rather than in Round.h, so callers reach a game through makeRound alone. Name and
// parameters must match the definition in the game's own file, or the link fails.
std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound(int zoneId);
std::unique_ptr<Round> makeMauBinhRound();
std::unique_ptr<Round> makeLiengRound();
std::unique_ptr<Round> makeTienLenRound(int zoneId);
std::unique_ptr<Round> makePokerRound();
std::unique_ptr<Round> makeBaCayRound();
std::unique_ptr<Round> makeXiToRound();

// The refusal is a turn response with a false response code, which is what makes reentry and
// lastArg pass over it when they replay the pushes.
RoundReply refusedTurn(int zoneId) {
  auto refused = std::make_shared<BINTurnResponse>();
  refused->set_responsecode(false);
  refused->set_zoneid(zoneId);
  refused->set_message("Chưa đến lượt của bạn.");
  return {0, 1011, refused};
}

std::optional<std::vector<std::pair<std::string, std::string>>> turnRequestArgs(const std::string& body, int zoneId) {
  BINTurnRequest req;
  if (!req.ParseFromString(body) || req.zoneid() != zoneId) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> args;
  for (const auto& e : req.args()) args.emplace_back(e.key(), e.value());
  return args;
}

std::shared_ptr<BINTurnResponse> turnReply(int zoneId, std::int64_t current, std::int64_t next, bool matchEnd,
                                           int countdownMs) {
  auto turn = okReply<BINTurnResponse>();
  turn->set_zoneid(zoneId);
  turn->set_currentturnuserid(current);
  turn->set_nextturnuserid(next);
  turn->set_matchend(matchEnd);
  turn->set_countdowntimer(countdownMs);
  return turn;
}

std::shared_ptr<BINStartMatchResponse> startReply(int zoneId, int countdownMs, std::int64_t firstTurn) {
  auto start = okReply<BINStartMatchResponse>();
  start->set_zoneid(zoneId);
  start->set_countdowntimer(countdownMs);
  start->set_firstturnuserid(firstTurn);
  return start;
}

std::string idKey(std::int64_t id) { return "\"" + std::to_string(id) + "\":"; }

std::optional<BetTurn> userBetTurn(const std::string& body, int zoneId, const std::string& typeKey,
                                   const std::string& moneyKey, bool& done, std::vector<RoundReply>& out,
                                   std::string& note, const std::string& game) {
  const auto args = turnRequestArgs(body, zoneId);
  // A body that fails to parse or belongs to another zone is refused without setting `done`, so
  // the user can still act afterwards.
  if (!args || done) {
    out.push_back(refusedTurn(zoneId));
    note = "1011 " + game + " turn refused";
    return std::nullopt;
  }
  done = true;
  return betTurn(*args, typeKey, moneyKey);
}

// The order of the arguments does not matter, and for a repeated key the last value wins. A type
// that is missing, not numeric or out of range leaves the default 2: "7" gives a call, as does
// "abc", which atoi reads as 0. The raise is kept for every type, though betPaid reads it for type
// 1 alone.
BetTurn betTurn(const std::vector<std::pair<std::string, std::string>>& args, const std::string& typeKey,
                const std::string& moneyKey) {
  BetTurn turn;
  int type = 0;
  for (const auto& [key, value] : args) {
    if (key == typeKey) type = std::atoi(value.c_str());
    if (key == moneyKey) turn.raise = std::atoll(value.c_str());
  }
  if (type >= 1 && type <= 5) turn.type = type;
  return turn;
}

// With a minimum bet of 100, a raise of 50 pays 100 and a raise of 300 pays 300; types 4 and 5 pay
// 0.
std::int64_t betPaid(const BetTurn& turn, std::int64_t minBet) {
  if (turn.type == 1) return std::max(turn.raise, minBet);
  return turn.type == 2 || turn.type == 3 ? minBet : 0;
}

std::shared_ptr<BINUpdateMoneyResponse> antesOf(const RoundTable& t, int zoneId) {
  const std::int64_t m = t.table.minBet;
  const bool cash = t.table.currency == Currency::Cash;
  auto antes = okReply<BINUpdateMoneyResponse>();
  antes->set_zoneid(zoneId);
  auto box = [&](std::int64_t userId, std::int64_t balance) {
    BINMoneyBox* b = antes->add_moneyboxes();
    b->set_userid(userId);
    b->set_iscash(cash);
    b->set_changemoney(-m);
    b->set_currentmoney(balance - m);
    b->set_displaychangemoney(-m);
  };
  // The box is filled before the balance is lowered because box() subtracts the ante itself: 1000
  // with an ante of 100 shows 900, and the balance then becomes 900. Without a balance pointer the
  // user gets no box.
  if (t.userMoney) {
    box(t.userId, *t.userMoney);
    *t.userMoney -= m;
  }
  for (int i = 0; i < kRegularCount; ++i) box(regular(i).userId, cash ? regular(i).cash : regular(i).gold);
  return antes;
}

std::shared_ptr<BINUpdateMoneyResponse> settlementOf(const RoundTable& t, int zoneId,
                                                     const std::vector<std::pair<std::int64_t, std::int64_t>>& changes,
                                                     bool antesSent) {
  // The regulars' balances are not written back when they ante, so the ante is subtracted again
  // for them below; the user's balance already lacks it. A regular with 5000, an ante of 100 and a
  // change of -200 ends on 4700.
  const std::int64_t ante = antesSent ? t.table.minBet : 0;
  const bool cash = t.table.currency == Currency::Cash;
  auto money = okReply<BINUpdateMoneyResponse>();
  money->set_zoneid(zoneId);
  for (const auto& [userId, change] : changes) {
    // This stays the reported balance when the id matches nobody at the table, or when the user
    // has no balance pointer.
    std::int64_t balance = change;
    if (userId == t.userId) {
      if (t.userMoney) balance = *t.userMoney += change;
    } else {
      for (int i = 0; i < kRegularCount; ++i) {
        // What the antes left him, then the match's change.
        if (regular(i).userId == userId) balance = (cash ? regular(i).cash : regular(i).gold) - ante + change;
      }
    }
    BINMoneyBox* b = money->add_moneyboxes();
    b->set_userid(userId);
    b->set_iscash(cash);
    b->set_changemoney(change);
    b->set_currentmoney(balance);
    b->set_displaychangemoney(change);
    b->set_reason("matchEnd");
  }
  return money;
}

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    case 15:
    case 21:
      return makeXocDiaRound(zoneId);
    case 12:
      return makeMauBinhRound();
    case 11:
      return makeLiengRound();
    case 5:
    case 6:
      return makeTienLenRound(zoneId);
    case 3:
      return makePokerRound();
    case 1:
      return makeBaCayRound();
    case 2:
      return makeXiToRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver

namespace devserver {

namespace {

// The first entry with the key wins; a missing key and an empty value look the same to the caller.
std::string argValue(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const auto& e : args) {
    if (e.key() == key) return e.value();
  }
  return "";
}

// The comma appended to the list flushes the last piece, and empty pieces are dropped, so "12,,25"
// gives two cards and an empty list none.
std::vector<std::string> pieces(const std::string& list) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : list + ",") {
    if (c != ',') {
      piece += c;
    } else if (!piece.empty()) {
      out.push_back(piece);
      piece.clear();
    }
  }
  return out;
}

}  // namespace

void Round::reentry(const std::vector<RoundReply>& happened, const RoundTable& t, BINEnterRoomResponse& reply) const {
  std::vector<std::string> hand;
  std::string counts, onTable;
  std::int64_t next = 0;
  int turnMs = 0;
  bool dealt = false;
  for (const RoundReply& r : happened) {
    if (const auto* start = dynamic_cast<const BINStartMatchResponse*>(r.message.get()); start && start->responsecode()) {
      // A start push replaces everything gathered before it, so only the latest match in the
      // history counts.
      dealt = true;
      hand = pieces(argValue(start->args(), "currentCards"));
      counts = argValue(start->args(), "cardRemainingCount");
      onTable.clear();
      next = start->firstturnuserid();
      turnMs = start->countdowntimer();
    } else if (const auto* turn = dynamic_cast<const BINTurnResponse*>(r.message.get()); turn && turn->responsecode()) {
      const std::string played = argValue(turn->args(), "turnCards");
      if (!played.empty()) {
        onTable = played;
        if (turn->currentturnuserid() == t.userId) {
          // Only the user's own plays shrink his hand: "2,7,10" after he plays "7" becomes "2,10".
          // Other players' cards just replace those on the table.
          for (const std::string& card : pieces(played)) hand.erase(std::remove(hand.begin(), hand.end(), card), hand.end());
        }
      }
      // A turn push that leaves these fields unset keeps the values of the push before it.
      if (turn->has_nextturnuserid()) next = turn->nextturnuserid();
      if (turn->has_countdowntimer()) turnMs = turn->countdowntimer();
    }
  }
  if (!dealt) return;
  // An id of 0 means nobody is to act yet, so the reply's current turn stays unset.
  if (next != 0) reply.set_currentturnuserid(next);
  auto add = [&](const std::string& key, const std::string& value) {
    BINMapFieldEntry* e = reply.add_args();
    e->set_key(key);
    e->set_value(value);
  };
  std::string cards;
  for (const std::string& c : hand) cards += (cards.empty() ? "" : ",") + c;
  // For user 42 holding 49 and 50 this is {"42":"49,50"} when handsByUser() is true, otherwise
  // 49,50.
  if (!cards.empty()) add("currentCards", handsByUser() ? "{" + idKey(t.userId) + "\"" + cards + "\"}" : cards);
  if (!counts.empty()) add("cardRemainingCount", counts);
  add("lastTurnCards", onTable);
  if (turnMs > 0) add("turnCdRemaining", std::to_string(turnMs));
}

// An empty or absent value does not clear an earlier one. In the poker round with a minimum bet of
// 100, the pot reads 300 after the start push and 500 once both calls have fallen due.
std::string Round::lastArg(const std::vector<RoundReply>& happened, const std::string& key) {
  std::string last;
  for (const RoundReply& r : happened) {
    std::string value;
    if (const auto* start = dynamic_cast<const BINStartMatchResponse*>(r.message.get()); start && start->responsecode()) {
      value = argValue(start->args(), key);
    } else if (const auto* turn = dynamic_cast<const BINTurnResponse*>(r.message.get()); turn && turn->responsecode()) {
      value = argValue(turn->args(), key);
    }
    if (!value.empty()) last = value;
  }
  return last;
}

}  // namespace devserver
