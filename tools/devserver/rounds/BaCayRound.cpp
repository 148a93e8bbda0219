// A short Ba Cay match: the first regular is the host; the betting phase
// opens, the second regular bets with the host and puts into the chicken
// pot; the user's bet with the host deals the three cards; his "compare"
// shows every hand, and the match end pays him and gives him the pot.
// Every bet leaves its better's balance as it is made; a win against the
// host gives the stake back with as much again, and the pot goes whole to
// its winner.
#include <array>
#include <string>
#include <vector>

#include "Round.h"
#include "bet.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr int kZone = 1;
constexpr int kBettingMs = 15000;
constexpr std::uint16_t kStartMatch = 1010, kTurn = 1011, kMatchEnd = 1017, kUpdateMoney = 1018, kBet = 1031;
constexpr int kBetWithHost = 1, kBetChicken = 2, kBetOffer = 3, kBetAccept = 4;

// The hands: the user's, then the host's and the second regular's. Ids
// run A, 2, ... K, four each; a hand's point is the last digit of its sum,
// tens and faces counting nothing: 2 6 10 makes 8, A 4 8 makes 3, 3 7 Q
// makes 0.
const char* const kUserCards = "5,22,40";
constexpr int kUserPoint = 8;
const char* const kRegularCards[kRegularCount] = {"2,15,31", "9,26,47"};
constexpr int kRegularPoints[kRegularCount] = {3, 0};
const char* const kTypeName = "điểm";

std::shared_ptr<BINBetResponse> betReply(std::int64_t source, int type, std::int64_t money, std::int64_t target = 0) {
  auto r = okReply<BINBetResponse>();
  r->set_zoneid(kZone);
  r->set_sourceuserid(source);
  r->set_bettype(type);
  r->set_betmoney(money);
  if (target) r->set_targetuserid(target);
  return r;
}

// A money update of boxes (user id, balance after, change), all for one
// reason. A bet's stake is on its plate already: only the result's change
// is announced.
std::shared_ptr<BINUpdateMoneyResponse> moneyOf(const RoundTable& t, const std::string& reason,
                                                const std::vector<std::array<std::int64_t, 3>>& boxes) {
  auto money = okReply<BINUpdateMoneyResponse>();
  money->set_zoneid(kZone);
  for (const auto& [userId, balance, change] : boxes) {
    BINMoneyBox* box = money->add_moneyboxes();
    box->set_userid(userId);
    box->set_iscash(t.table.currency == Currency::Cash);
    box->set_changemoney(change);
    box->set_currentmoney(balance);
    box->set_displaychangemoney(reason == "matchEnd" ? change : 0);
    box->set_reason(reason);
  }
  return money;
}

class BaCayRound : public Round {
 public:
  bool handsByUser() const override { return true; }

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    const std::int64_t m = t.table.minBet;
    std::vector<RoundReply> out;
    // One argument: the betting phase.
    auto start = okReply<BINStartMatchResponse>();
    start->set_zoneid(kZone);
    start->set_countdowntimer(kBettingMs);
    addArg(*start, "sid", "1301");
    out.push_back({1500, kStartMatch, start});
    const std::int64_t second = regular(1).userId;
    const std::int64_t secondMoney = balanceOf(t, 1);
    out.push_back({2200, kBet, betReply(second, kBetWithHost, 3 * m)});
    out.push_back({2200, kUpdateMoney, moneyOf(t, "betWithHost", {{second, secondMoney - 3 * m, -3 * m}})});
    out.push_back({2600, kBet, betReply(second, kBetChicken, m)});
    out.push_back({2600, kUpdateMoney, moneyOf(t, "betContributeChicken", {{second, secondMoney - 4 * m, -m}})});
    chicken_ = m;
    return out;
  }

  // Back at the table: the dealt hand (once the bets are in), the host,
  // each player's bet with the host and in the chicken pot, and the betting
  // time while it runs.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable& t, BINEnterRoomResponse& reply) const override {
    Round::reentry(happened, t, reply);
    const std::string second = std::to_string(regular(1).userId);
    const std::string me = std::to_string(t.userId);
    auto add = [&](const std::string& key, const std::string& value) {
      BINMapFieldEntry* e = reply.add_args();
      e->set_key(key);
      e->set_value(value);
    };
    add("hostPlayer", std::to_string(regular(0).userId));
    add("betNormalMoney", "{\"" + second + "\":" + std::to_string(3 * t.table.minBet) + ",\"" + me +
                              "\":" + std::to_string(bet_) + "}");
    add("chickenBet", std::to_string(chicken_));
    add("betChickenMoney", "{\"" + second + "\":true}");
    // The compare button belongs to a dealt hand.
    if (dealt_) add("isAlreadyFlipUpCard", compared_ ? "true" : "false");
    if (!dealt_) add("startMatchCdRemaining", std::to_string(kBettingMs));
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId == kBet) return bet(body, t, out, note);
    if (typeId == kTurn) return compare(body, t, out, note);
    return false;
  }

 private:
  bool bet(const std::string& body, const RoundTable& t, std::vector<RoundReply>& out, std::string& note) {
    BINBetRequest req;
    const std::int64_t m = t.table.minBet;
    if (!req.ParseFromString(body) || req.zoneid() != kZone || dealt_) {
      auto refused = okReply<BINBetResponse>();
      refused->set_responsecode(false);
      refused->set_zoneid(kZone);
      refused->set_message("Đã hết thời gian đặt cược.");
      out.push_back({0, kBet, refused});
      note = "1031 ba cay bet refused";
      return true;
    }
    switch (req.bettype()) {
      case kBetWithHost: {
        bet_ = req.betmoney() >= m && req.betmoney() <= 10 * m ? req.betmoney() : m;
        out.push_back({0, kBet, betReply(t.userId, kBetWithHost, bet_)});
        out.push_back({0, kUpdateMoney, moneyOf(t, "betWithHost", {{t.userId, take(t, bet_), -bet_}})});
        // Every bet is in: the deal.
        dealt_ = true;
        auto deal = okReply<BINStartMatchResponse>();
        deal->set_zoneid(kZone);
        deal->set_countdowntimer(kBettingMs);
        addArg(*deal, "currentCards", kUserCards);
        addArg(*deal, "totalCardPoint", std::to_string(kUserPoint));
        addArg(*deal, "maxCardType", kTypeName);
        out.push_back({600, kStartMatch, deal});
        break;
      }
      case kBetChicken:
        chicken_ += m;
        out.push_back({0, kBet, betReply(t.userId, kBetChicken, m)});
        out.push_back({0, kUpdateMoney, moneyOf(t, "betContributeChicken", {{t.userId, take(t, m), -m}})});
        break;
      case kBetOffer:
      case kBetAccept:
        // The regulars take no side bets.
        for (const BINPrivateBet& p : req.privatebets()) {
          out.push_back({0, kBet, betReply(t.userId, req.bettype(), p.betmoney(), p.targetuserid())});
        }
        break;
      default:
        return false;
    }
    note = "1031 ba cay bet type " + std::to_string(req.bettype());
    return true;
  }

  bool compare(const std::string& body, const RoundTable& t, std::vector<RoundReply>& out, std::string& note) {
    BINTurnRequest req;
    if (!req.ParseFromString(body) || req.zoneid() != kZone || !dealt_ || compared_) {
      auto refused = okReply<BINTurnResponse>();
      refused->set_responsecode(false);
      refused->set_zoneid(kZone);
      refused->set_message("Chưa thể so bài.");
      out.push_back({0, kTurn, refused});
      note = "1011 ba cay compare refused";
      return true;
    }
    compared_ = true;
    const std::string me = std::to_string(t.userId);
    std::string cards = "{\"" + me + "\":\"" + kUserCards + "\"";
    std::string points = "{\"" + me + "\":" + std::to_string(kUserPoint);
    std::string names = "{\"" + me + "\":\"" + kTypeName + "\"";
    std::string types = "{\"" + me + "\":0";
    for (int i = 0; i < kRegularCount; ++i) {
      const std::string id = std::to_string(regular(i).userId);
      cards += ",\"" + id + "\":\"" + kRegularCards[i] + "\"";
      points += ",\"" + id + "\":" + std::to_string(kRegularPoints[i]);
      names += ",\"" + id + "\":\"" + kTypeName + "\"";
      types += ",\"" + id + "\":0";
    }
    auto turn = okReply<BINTurnResponse>();
    turn->set_zoneid(kZone);
    turn->set_currentturnuserid(t.userId);
    addArg(*turn, "currentCards", cards + "}");
    addArg(*turn, "totalCardPoint", points + "}");
    addArg(*turn, "maxCardType", names + "}");
    addArg(*turn, "cardType", types + "}");
    out.push_back({0, kTurn, turn});

    // The user's 7 beats the host's 4; the host beats the second regular.
    auto end = okReply<BINMatchEndResponse>();
    end->set_zoneid(kZone);
    end->set_countdowntimer(5000);
    end->add_winninguserids(t.userId);
    end->add_winninguserids(regular(0).userId);
    end->add_losinguserids(regular(1).userId);
    addArg(*end, "winBetContributeChicken", me);
    out.push_back({900, kMatchEnd, end});

    // The user: his stake back and the host's as much, and the pot. The
    // host: the second regular's stake, less what he pays the user.
    const std::int64_t won = 2 * bet_ + chicken_;
    const std::int64_t hostWon = 3 * t.table.minBet - bet_;
    out.push_back({1000, kUpdateMoney,
                   moneyOf(t, "matchEnd",
                           {{t.userId, take(t, -won), won},
                            {regular(0).userId, balanceOf(t, 0) + hostWon, hostWon}})});
    note = "1011 ba cay compare, match end";
    return true;
  }

  // A regular's balance in the table's currency before the match.
  static std::int64_t balanceOf(const RoundTable& t, int i) {
    return t.table.currency == Currency::Cash ? regular(i).cash : regular(i).gold;
  }
  // The user's balance after `amount` leaves it.
  static std::int64_t take(const RoundTable& t, std::int64_t amount) {
    if (!t.userMoney) return -amount;
    *t.userMoney -= amount;
    return *t.userMoney;
  }

  std::int64_t bet_ = 0;
  std::int64_t chicken_ = 0;
  bool dealt_ = false;
  bool compared_ = false;
};

}  // namespace

std::unique_ptr<Round> makeBaCayRound() { return std::make_unique<BaCayRound>(); }

}  // namespace devserver
