// A short Ba Cay match: the first regular is the host; the betting phase
// opens, the second regular bets with the host and puts into the chicken
// pot; the user's bet with the host deals the three cards; his "compare"
// shows every hand, and the match end pays him and gives him the pot.
#include <string>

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

// The hands: the user's, then the host's and the second regular's.
const char* const kUserCards = "5,22,40";
constexpr int kUserPoint = 7;
const char* const kRegularCards[kRegularCount] = {"2,15,31", "9,26,47"};
constexpr int kRegularPoints[kRegularCount] = {4, 2};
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
    out.push_back({2200, kBet, betReply(second, kBetWithHost, 3 * m)});
    out.push_back({2600, kBet, betReply(second, kBetChicken, m)});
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

    const std::int64_t won = bet_ + chicken_;
    if (t.userMoney) *t.userMoney += won;
    auto money = okReply<BINUpdateMoneyResponse>();
    money->set_zoneid(kZone);
    BINMoneyBox* box = money->add_moneyboxes();
    box->set_userid(t.userId);
    box->set_iscash(t.table.currency == Currency::Cash);
    box->set_currentmoney(t.userMoney ? *t.userMoney : won);
    box->set_displaychangemoney(won);
    box->set_reason("matchEnd");
    out.push_back({1000, kUpdateMoney, money});
    note = "1011 ba cay compare, match end";
    return true;
  }

  std::int64_t bet_ = 0;
  std::int64_t chicken_ = 0;
  bool dealt_ = false;
  bool compared_ = false;
};

}  // namespace

std::unique_ptr<Round> makeBaCayRound() { return std::make_unique<BaCayRound>(); }

}  // namespace devserver
