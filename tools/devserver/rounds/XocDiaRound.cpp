// Zones 21 and 15 (Xoc Dia): Lan Xinh takes the host's seat, a new match
// is prepared, the bowl is shaken, the betting window opens and Minh Béo
// bets on even and on three red. When it closes the host sells the odd
// gate, Minh Béo buys it, the host cannot cover all of the even gate and hands part of its bets
// back, the bowl opens on three red coins, the match ends and the winners
// are paid. The user's bets on a gate (and the extra bets: the last bets
// again, or doubled) are taken while the balance covers them; a host
// registration puts the user in the queue, and the host's seat passes to
// the user when the match is over.
#include <map>
#include <memory>

#include "Round.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kBet = 1031;
constexpr std::uint16_t kChangeHost = 1033;
constexpr std::uint16_t kExtraBet = 1034;
constexpr std::uint16_t kHostRegistration = 1035;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr int kBettingMs = 4000;
constexpr int kBettingOpensMs = 2500;
constexpr int kClosesMs = kBettingOpensMs + kBettingMs;
constexpr int kOpensMs = kClosesMs + 1500;  // after the sale and the balancing
constexpr int kDiceValue = 3;               // three red: odd and "three red" win
constexpr int kEvenGate = 10;
constexpr int kOddGate = 11;
constexpr int kRefundPercent = 20;
constexpr int kPlayer = 0;  // Minh Béo bets
constexpr int kHost = 1;    // Lan Xinh holds the bowl  // of the even gate's bets, which the host cannot cover

bool isGate(int id) { return id == 0 || id == 1 || id == 3 || id == 4 || id == 10 || id == 11; }
bool wins(int gate) { return gate == kOddGate || gate == kDiceValue; }
// What a winning stake pays back, the stake included (the room's betRatio).
std::int64_t payout(int gate, std::int64_t stake) { return stake * (gate == kOddGate ? 2 : gate == kDiceValue ? 4 : 0); }

void addArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

void setArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  for (BINMapFieldEntry& e : *args) {
    if (e.key() == key) {
      e.set_value(value);
      return;
    }
  }
  addArg(args, key, value);
}

// {"10":1500,"3":500}: the amounts by gate.
std::string gateAmounts(const std::map<int, std::int64_t>& amounts) {
  std::string json = "{";
  for (const auto& [gate, amount] : amounts) {
    if (json.size() > 1) json += ",";
    json += "\"" + std::to_string(gate) + "\":" + std::to_string(amount);
  }
  return json + "}";
}

class XocDiaRound : public Round {
 public:
  explicit XocDiaRound(int zone) : zone_(zone) {}

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    userId_ = t.userId;
    std::vector<RoundReply> out;
    out.push_back({1100, kChangeHost, hostPush(regular(kHost).userId, "Lan Xinh làm nhà cái.")});
    auto prepare = reply<BINPrepareNewMatchResponse>();
    prepare->set_countdowntimer(0);
    out.push_back({1200, 1019, prepare});
    out.push_back({1300, 1010, reply<BINStartMatchResponse>()});
    auto begin = reply<BINMatchBeginResponse>();
    begin->set_countdowntimer(kBettingMs);
    out.push_back({kBettingOpensMs, 1016, begin});
    // The host bets nothing.
    const std::int64_t m = t.table.minBet;
    const struct {
      int gate;
      std::int64_t amount;
    } bets[] = {{kEvenGate, 5 * m}, {3, m}};
    for (int i = 0; i < 2; ++i) {
      auto bet = reply<BINBetResponse>();
      bet->set_sourceuserid(regular(kPlayer).userId);
      bet->set_bettype(bets[i].gate);
      bet->set_betmoney(bets[i].amount);
      totals_[bets[i].gate] += bets[i].amount;
      playerStakes_[bets[i].gate] += bets[i].amount;
      addArg(bet->mutable_args(), "totalBetGate", std::to_string(totals_[bets[i].gate]));
      addArg(bet->mutable_args(), "totalPlayerBetGate", "0");
      out.push_back({2600 + 200 * i, kBet, bet});
    }
    // The sale: the host offers the odd gate, sells it, Lan Xinh buys it.
    out.push_back({kClosesMs, kTurn, stage(2, {{"gateCanSell", std::to_string(kOddGate)}})});
    out.push_back({kClosesMs + 200, kTurn, stage(3, {{"gateSold", std::to_string(kOddGate)}})});
    out.push_back({kClosesMs + 400, kTurn, stage(4, {{"gateSolds", std::to_string(kOddGate)}})});
    out.push_back({kClosesMs + 700, kTurn,
                   stage(-1, {{"buyerUserId", std::to_string(regular(kPlayer).userId)}, {"gateBought", std::to_string(kOddGate)}})});
    // The balancing: part of the even gate's bets go back; the user's share
    // is filled in as the user bets.
    balancing_ = stage(6, {{"balanceRefund", ""}});
    refundMoney_ = reply<BINUpdateMoneyResponse>();
    fillBalancing(t);
    out.push_back({kClosesMs + 1000, kTurn, balancing_});
    out.push_back({kClosesMs + 1050, kUpdateMoney, refundMoney_, [this](std::int64_t& money) {
                     money += userRefund();
                     settle(*refundMoney_, money);
                   }});
    out.push_back({kOpensMs, kTurn, stage(7, {{"diceValue", std::to_string(kDiceValue)}})});
    payoutMoney_ = reply<BINUpdateMoneyResponse>();
    fillPayout(t);
    out.push_back({kOpensMs + 200, kUpdateMoney, payoutMoney_, [this](std::int64_t& money) {
                     money += userWin();
                     settle(*payoutMoney_, money);
                   }});
    out.push_back({kOpensMs + 300, 1017, reply<BINMatchEndResponse>()});
    // A registered user takes the host's seat for the next match.
    userHost_ = hostPush(regular(kHost).userId, "");
    out.push_back({kOpensMs + 1500, kChangeHost, userHost_});
    return out;
  }

  // Back at the table: the host, the gates' totals, the user's own bets and,
  // once the bowl is open, the result; the strip of earlier results.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable&, BINEnterRoomResponse& reply) const override {
    std::int64_t host = -1;
    std::map<int, std::int64_t> totals, mine;
    std::string dice;
    for (const RoundReply& r : happened) {
      if (const auto* h = dynamic_cast<const BINChangeHostResponse*>(r.message.get())) {
        if (h->responsecode()) host = h->hostid();
      } else if (const auto* b = dynamic_cast<const BINBetResponse*>(r.message.get()); b && b->responsecode()) {
        if (b->sourceuserid() != userId_) totals[b->bettype()] += b->betmoney();
      } else if (const auto* t = dynamic_cast<const BINTurnResponse*>(r.message.get())) {
        for (const auto& e : t->args()) {
          if (e.key() == "diceValue") dice = e.value();
        }
      }
    }
    // The user's bets, extra bets included, are the round's own count.
    for (const auto& [gate, stake] : own_) {
      mine[gate] = stake;
      totals[gate] += stake;
    }
    addArg(reply.mutable_args(), "resultHistorys", "1,3,0,2,4,1," + std::string(dice.empty() ? "2" : dice));
    addArg(reply.mutable_args(), "currentHostUserId", std::to_string(host));
    addArg(reply.mutable_args(), "totalBetGate", gateAmounts(totals));
    addArg(reply.mutable_args(), "totalPlayerBetGate", gateAmounts(mine));
    if (!dice.empty()) addArg(reply.mutable_args(), "diceValue", dice);
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    switch (typeId) {
      case kBet:
        bet(body, t, out, note);
        return true;
      case kExtraBet:
        extraBet(body, t, out, note);
        return true;
      case kHostRegistration:
        hostRegistration(body, out, note);
        return true;
      default:
        return false;
    }
  }

 private:
  template <class T>
  std::shared_ptr<T> reply() const {
    auto m = std::make_shared<T>();
    m->set_responsecode(true);
    m->set_zoneid(zone_);
    return m;
  }

  std::shared_ptr<BINChangeHostResponse> hostPush(std::int64_t host, const std::string& message) const {
    auto m = reply<BINChangeHostResponse>();
    m->set_hostid(host);
    if (!message.empty()) m->set_message(message);
    return m;
  }

  // A turn push of the stage `action` (none when negative) and its arguments.
  std::shared_ptr<BINTurnResponse> stage(int action, const std::vector<std::pair<std::string, std::string>>& args) const {
    auto m = reply<BINTurnResponse>();
    if (action >= 0) addArg(m->mutable_args(), "action", std::to_string(action));
    for (const auto& [k, v] : args) addArg(m->mutable_args(), k, v);
    return m;
  }

  std::int64_t refundOf(std::int64_t evenStake) const { return evenStake * kRefundPercent / 100; }
  std::int64_t userRefund() const {
    const auto even = own_.find(kEvenGate);
    return even == own_.end() ? 0 : refundOf(even->second);
  }
  std::int64_t userWin() const {
    std::int64_t won = 0;
    for (const auto& [gate, stake] : own_) won += wins(gate) ? payout(gate, stake) : 0;
    return won;
  }
  // The user's box shows the balance of the moment it is sent.
  void settle(BINUpdateMoneyResponse& m, std::int64_t money) const {
    for (BINMoneyBox& b : *m.mutable_moneyboxes()) {
      if (b.userid() == userId_) b.set_currentmoney(money);
    }
  }

  // The refunds of the even gate and the money update they make; written
  // again with each of the user's bets, before they fall due.
  void fillBalancing(const RoundTable& t) {
    std::string pieces;
    refundMoney_->clear_moneyboxes();
    auto piece = [&](std::int64_t who, std::int64_t amount, std::int64_t balance) {
      if (amount <= 0) return;
      pieces += (pieces.empty() ? "" : ";") + std::to_string(who) + "-" + std::to_string(amount);
      BINMoneyBox* b = refundMoney_->add_moneyboxes();
      b->set_userid(who);
      b->set_iscash(t.table.currency == Currency::Cash);
      b->set_changemoney(amount);
      b->set_currentmoney(balance);
      b->set_displaychangemoney(amount);
      b->set_reason("balanceRefund");
    };
    const Regular& minh = regular(kPlayer);
    const std::int64_t minhRefund = refundOf(playerStakes_.count(kEvenGate) ? playerStakes_.at(kEvenGate) : 0);
    piece(minh.userId, minhRefund, (t.table.currency == Currency::Cash ? minh.cash : minh.gold) + minhRefund);
    piece(userId_, userRefund(), t.userMoney ? *t.userMoney : 0);
    setArg(balancing_->mutable_args(), "balanceRefund",
           "{\"" + std::to_string(kEvenGate) + "\":\"" + pieces + "\"}");
  }

  // The winners' payout at the opening: Minh Béo's three red, and whatever
  // the user has on a winning gate.
  void fillPayout(const RoundTable& t) {
    payoutMoney_->clear_moneyboxes();
    const bool cash = t.table.currency == Currency::Cash;
    auto box = [&](std::int64_t who, std::int64_t change, std::int64_t display, std::int64_t balance) {
      BINMoneyBox* b = payoutMoney_->add_moneyboxes();
      b->set_userid(who);
      b->set_iscash(cash);
      b->set_changemoney(change);
      b->set_currentmoney(balance);
      b->set_displaychangemoney(display);
    };
    const Regular& minh = regular(kPlayer);
    std::int64_t minhWin = 0, minhStake = 0;
    for (const auto& [gate, stake] : playerStakes_) {
      minhStake += stake;
      minhWin += wins(gate) ? payout(gate, stake) : 0;
    }
    const std::int64_t refund = refundOf(playerStakes_.count(kEvenGate) ? playerStakes_.at(kEvenGate) : 0);
    box(minh.userId, minhWin, minhWin - minhStake, (cash ? minh.cash : minh.gold) - minhStake + refund + minhWin);
    if (own_.empty()) return;
    std::int64_t staked = 0;
    for (const auto& [gate, stake] : own_) staked += stake;
    box(userId_, userWin(), userWin() - staked, t.userMoney ? *t.userMoney : 0);
  }

  void bet(const std::string& body, const RoundTable& t, std::vector<RoundReply>& out, std::string& note) {
    BINBetRequest req;
    const bool parsed = req.ParseFromString(body);
    const std::int64_t money = t.userMoney ? *t.userMoney : 0;
    if (!parsed || req.zoneid() != zone_ || !isGate(req.bettype()) || req.betmoney() <= 0 || req.betmoney() > money) {
      auto refused = reply<BINBetResponse>();
      refused->set_responsecode(false);
      refused->set_message("Không đặt được cửa này.");
      out.push_back({0, kBet, refused});
      note = "1031 xoc dia bet refused";
      return;
    }
    const int gate = req.bettype();
    const std::int64_t amount = req.betmoney();
    take(t, {{gate, amount}});
    auto bet = reply<BINBetResponse>();
    bet->set_sourceuserid(t.userId);
    bet->set_bettype(gate);
    bet->set_betmoney(amount);
    addArg(bet->mutable_args(), "totalBetGate", std::to_string(totals_[gate]));
    addArg(bet->mutable_args(), "totalPlayerBetGate", std::to_string(own_[gate]));
    out.push_back({0, kBet, bet});
    note = "1031 xoc dia bet " + std::to_string(amount) + " on gate " + std::to_string(gate);
  }

  // Action 2 doubles the bets of this match; 0 and 1 place the last
  // match's bets again, and there is no last match here, so they repeat
  // this one's too.
  void extraBet(const std::string& body, const RoundTable& t, std::vector<RoundReply>& out, std::string& note) {
    BINExtraBetRequest req;
    const bool parsed = req.ParseFromString(body) && req.zoneid() == zone_;
    std::int64_t sum = 0;
    for (const auto& [gate, stake] : own_) sum += stake;
    const std::int64_t money = t.userMoney ? *t.userMoney : 0;
    if (!parsed || req.action() < 0 || req.action() > 2 || own_.empty() || sum > money) {
      auto refused = reply<BINExtraBetResponse>();
      refused->set_responsecode(false);
      refused->set_message(own_.empty() ? "Bạn chưa đặt cửa nào để cược thêm." : "Bạn không đủ tiền để cược thêm.");
      out.push_back({0, kExtraBet, refused});
      note = "1034 xoc dia extra bet refused";
      return;
    }
    const std::map<int, std::int64_t> placed = own_;
    take(t, placed);
    auto r = reply<BINExtraBetResponse>();
    addArg(r->mutable_args(), "userId", std::to_string(t.userId));
    addArg(r->mutable_args(), "playerBetGate", gateAmounts(placed));
    addArg(r->mutable_args(), "totalBetGate", gateAmounts(totals_));
    addArg(r->mutable_args(), "totalPlayerBetGate", gateAmounts(own_));
    out.push_back({0, kExtraBet, r});
    note = "1034 xoc dia extra bet " + std::to_string(sum) + ", action " + std::to_string(req.action());
  }

  void hostRegistration(const std::string& body, std::vector<RoundReply>& out, std::string& note) {
    BINHostRegistrationRequest req;
    auto r = reply<BINHostRegistrationResponse>();
    if (!req.ParseFromString(body) || req.zoneid() != zone_) {
      r->set_responsecode(false);
      r->set_message("Yêu cầu không hợp lệ.");
      out.push_back({0, kHostRegistration, r});
      note = "1035 host registration refused";
      return;
    }
    registered_ = !req.cancelregistration();
    r->set_message(registered_ ? "Bạn đã đăng ký làm nhà cái, chờ đến lượt." : "Bạn đã huỷ đăng ký làm nhà cái.");
    if (registered_) r->add_hostuseridqueue(userId_);
    out.push_back({0, kHostRegistration, r});
    // The seat passes at the end of the match, to the user while registered.
    if (userHost_) {
      userHost_->set_hostid(registered_ ? userId_ : regular(kHost).userId);
      userHost_->set_message(registered_ ? "Bạn đã trở thành nhà cái." : "");
    }
    note = std::string("1035 host registration ") + (registered_ ? "taken" : "cancelled");
  }

  // Takes the stakes from the balance and writes them into what falls due.
  void take(const RoundTable& t, const std::map<int, std::int64_t>& stakes) {
    for (const auto& [gate, amount] : stakes) {
      totals_[gate] += amount;
      own_[gate] += amount;
      if (t.userMoney) *t.userMoney -= amount;
    }
    if (balancing_) fillBalancing(t);
    if (payoutMoney_) fillPayout(t);
  }

  int zone_;
  std::int64_t userId_ = 0;
  std::map<int, std::int64_t> totals_;
  std::map<int, std::int64_t> own_;
  std::map<int, std::int64_t> playerStakes_;  // Minh Béo's
  bool registered_ = false;
  std::shared_ptr<BINTurnResponse> balancing_;
  std::shared_ptr<BINUpdateMoneyResponse> refundMoney_;
  std::shared_ptr<BINUpdateMoneyResponse> payoutMoney_;
  std::shared_ptr<BINChangeHostResponse> userHost_;
};

}  // namespace

std::unique_ptr<Round> makeXocDiaRound(int zoneId) { return std::make_unique<XocDiaRound>(zoneId); }

}  // namespace devserver
