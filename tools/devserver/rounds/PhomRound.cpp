// Phom at the devserver's table: the user is dealt nine cards, each regular
// throws one card in turn, and the first regular wins the match.
#include <memory>
#include <string>

#include "Round.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kStartMatch = 1010;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kMatchBegin = 1016;
constexpr std::uint16_t kMatchEnd = 1017;
constexpr int kPhomZone = 4;
constexpr int kTurnMs = 15000;
// The throw of the turn requests.
constexpr const char* kThrow = "1";

void arg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key, const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

std::shared_ptr<BINTurnResponse> throwOf(std::int64_t who, std::int64_t next, int card) {
  auto r = std::make_shared<BINTurnResponse>();
  r->set_responsecode(true);
  r->set_zoneid(kPhomZone);
  r->set_currentturnuserid(who);
  r->set_nextturnuserid(next);
  r->set_matchend(false);
  r->set_countdowntimer(kTurnMs);
  arg(r->mutable_args(), "action", kThrow);
  arg(r->mutable_args(), "turnCards", std::to_string(card));
  return r;
}

class PhomRound final : public Round {
 public:
  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    const std::int64_t first = regular(0).userId;
    const std::int64_t second = regular(1).userId;
    std::vector<RoundReply> out;

    auto start = std::make_shared<BINStartMatchResponse>();
    start->set_responsecode(true);
    start->set_zoneid(kPhomZone);
    start->set_countdowntimer(kTurnMs);
    start->set_firstturnuserid(first);
    arg(start->mutable_args(), "sid", "1042");
    arg(start->mutable_args(), "mainCardCount", "23");
    arg(start->mutable_args(), "firstRealeaseId", std::to_string(first));
    arg(start->mutable_args(), "bestKitCombinations", "9-10-11");
    arg(start->mutable_args(), "pairAvaiables", "1-2");
    arg(start->mutable_args(), "singleCards", "15,30,40,52");
    arg(start->mutable_args(), "currentCards", "1,2,9,10,11,15,30,40,52");
    out.push_back({2500, kStartMatch, start});

    auto begin = std::make_shared<BINMatchBeginResponse>();
    begin->set_responsecode(true);
    begin->set_zoneid(kPhomZone);
    begin->set_countdowntimer(kTurnMs);
    out.push_back({2600, kMatchBegin, begin});

    out.push_back({4500, kTurn, throwOf(first, second, 24)});
    out.push_back({6000, kTurn, throwOf(second, t.userId, 37)});

    auto end = std::make_shared<BINMatchEndResponse>();
    end->set_responsecode(true);
    end->set_zoneid(kPhomZone);
    end->add_winninguserids(first);
    end->add_losinguserids(second);
    end->add_losinguserids(t.userId);
    end->set_countdowntimer(5000);
    out.push_back({9000, kMatchEnd, end});
    return out;
  }

  // The user's own turn: the server takes the move as it is asked.
  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kTurn) return false;
    BINTurnRequest req;
    auto r = std::make_shared<BINTurnResponse>();
    r->set_zoneid(kPhomZone);
    if (!req.ParseFromString(body) || req.zoneid() != kPhomZone) {
      r->set_responsecode(false);
      r->set_message("Lượt đánh không hợp lệ.");
      out.push_back({0, kTurn, r});
      note = "1011 phom turn refused";
      return true;
    }
    r->set_responsecode(true);
    r->set_currentturnuserid(t.userId);
    r->set_nextturnuserid(regular(0).userId);
    r->set_matchend(false);
    r->set_countdowntimer(kTurnMs);
    *r->mutable_args() = req.args();
    out.push_back({0, kTurn, r});
    note = "1011 phom turn of the user";
    return true;
  }
};

}  // namespace

std::unique_ptr<Round> makePhomRound() { return std::make_unique<PhomRound>(); }

}  // namespace devserver
