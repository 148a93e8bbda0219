#include "Round.h"

#include <algorithm>
#include <cstdlib>

namespace devserver {

std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound(int zoneId);
std::unique_ptr<Round> makeMauBinhRound();
std::unique_ptr<Round> makeLiengRound();
std::unique_ptr<Round> makeTienLenRound(int zoneId);
std::unique_ptr<Round> makePokerRound();
std::unique_ptr<Round> makeBaCayRound();
std::unique_ptr<Round> makeXiToRound();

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
  if (!args || done) {
    out.push_back(refusedTurn(zoneId));
    note = "1011 " + game + " turn refused";
    return std::nullopt;
  }
  done = true;
  return betTurn(*args, typeKey, moneyKey);
}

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
  if (t.userMoney) {
    box(t.userId, *t.userMoney);
    *t.userMoney -= m;
  }
  for (int i = 0; i < kRegularCount; ++i) box(regular(i).userId, cash ? regular(i).cash : regular(i).gold);
  return antes;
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
