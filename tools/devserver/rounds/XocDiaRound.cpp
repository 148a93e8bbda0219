// Zones 21 and 15 (Xoc Dia): a new match is prepared, the bowl is shaken,
// the betting window opens, both regulars bet, the bowl opens on three red
// coins and the match ends. The user's bets on a gate are taken while the
// balance covers them.
#include <map>
#include <memory>

#include "Round.h"
#include "bet.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kBet = 1031;
constexpr int kBettingMs = 4000;
constexpr int kDiceValue = 3;

bool isGate(int id) { return id == 0 || id == 1 || id == 3 || id == 4 || id == 10 || id == 11; }

void addArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

class XocDiaRound : public Round {
 public:
  explicit XocDiaRound(int zone) : zone_(zone) {}

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    std::vector<RoundReply> out;
    auto prepare = reply<BINPrepareNewMatchResponse>();
    prepare->set_countdowntimer(0);
    out.push_back({1200, 1019, prepare});
    out.push_back({1300, 1010, reply<BINStartMatchResponse>()});
    auto begin = reply<BINMatchBeginResponse>();
    begin->set_countdowntimer(kBettingMs);
    out.push_back({2500, 1016, begin});
    // Minh Beo on even, Lan Xinh on three red.
    const std::int64_t bets[kRegularCount] = {5 * std::int64_t(t.table.minBet), t.table.minBet};
    const int gates[kRegularCount] = {10, 3};
    for (int i = 0; i < kRegularCount; ++i) {
      auto bet = reply<BINBetResponse>();
      bet->set_sourceuserid(regular(i).userId);
      bet->set_bettype(gates[i]);
      bet->set_betmoney(bets[i]);
      totals_[gates[i]] += bets[i];
      addArg(bet->mutable_args(), "totalBetGate", std::to_string(totals_[gates[i]]));
      addArg(bet->mutable_args(), "totalPlayerBetGate", "0");
      out.push_back({2600 + 200 * i, 1031, bet});
    }
    auto open = reply<BINTurnResponse>();
    addArg(open->mutable_args(), "action", "7");
    addArg(open->mutable_args(), "diceValue", std::to_string(kDiceValue));
    out.push_back({2500 + kBettingMs, 1011, open});
    out.push_back({2800 + kBettingMs, 1017, reply<BINMatchEndResponse>()});
    return out;
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kBet) return false;
    BINBetRequest req;
    const bool parsed = req.ParseFromString(body);
    const std::int64_t money = t.userMoney ? *t.userMoney : 0;
    if (!parsed || req.zoneid() != zone_ || !isGate(req.bettype()) || req.betmoney() <= 0 || req.betmoney() > money) {
      auto refused = reply<BINBetResponse>();
      refused->set_responsecode(false);
      refused->set_message("Không đặt được cửa này.");
      out.push_back({0, kBet, refused});
      note = "1031 xoc dia bet refused";
      return true;
    }
    const int gate = req.bettype();
    const std::int64_t amount = req.betmoney();
    totals_[gate] += amount;
    own_[gate] += amount;
    if (t.userMoney) *t.userMoney -= amount;
    auto bet = reply<BINBetResponse>();
    bet->set_sourceuserid(t.userId);
    bet->set_bettype(gate);
    bet->set_betmoney(amount);
    addArg(bet->mutable_args(), "totalBetGate", std::to_string(totals_[gate]));
    addArg(bet->mutable_args(), "totalPlayerBetGate", std::to_string(own_[gate]));
    out.push_back({0, kBet, bet});
    note = "1031 xoc dia bet " + std::to_string(amount) + " on gate " + std::to_string(gate);
    return true;
  }

 private:
  template <class T>
  std::shared_ptr<T> reply() const {
    auto m = std::make_shared<T>();
    m->set_responsecode(true);
    m->set_zoneid(zone_);
    return m;
  }

  int zone_;
  std::map<int, std::int64_t> totals_;
  std::map<int, std::int64_t> own_;
};

}  // namespace

std::unique_ptr<Round> makeXocDiaRound(int zoneId) { return std::make_unique<XocDiaRound>(zoneId); }

}  // namespace devserver
