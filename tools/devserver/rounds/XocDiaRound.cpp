// Zone 21 (Xoc Dia): a new match is prepared, the bowl is shaken, the
// betting window opens, both regulars bet, the bowl opens on three red
// coins and the match ends. The user's own bets are not answered.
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

constexpr int kZone = 21;
constexpr int kBettingMs = 4000;
constexpr int kDiceValue = 3;

template <class T>
std::shared_ptr<T> reply() {
  auto m = std::make_shared<T>();
  m->set_responsecode(true);
  m->set_zoneid(kZone);
  return m;
}

void addArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

class XocDiaRound : public Round {
 public:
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
      addArg(bet->mutable_args(), "totalBetGate", std::to_string(bets[i]));
      addArg(bet->mutable_args(), "totalPlayerBetGate", "0");
      out.push_back({3000 + 300 * i, 1031, bet});
    }
    auto open = reply<BINTurnResponse>();
    addArg(open->mutable_args(), "action", "7");
    addArg(open->mutable_args(), "diceValue", std::to_string(kDiceValue));
    out.push_back({2500 + kBettingMs, 1011, open});
    out.push_back({2800 + kBettingMs, 1017, reply<BINMatchEndResponse>()});
    return out;
  }

  bool handle(std::uint16_t, const std::string&, const RoundTable&, std::vector<RoundReply>&, std::string&) override {
    return false;
  }
};

}  // namespace

std::unique_ptr<Round> makeXocDiaRound() { return std::make_unique<XocDiaRound>(); }

}  // namespace devserver
