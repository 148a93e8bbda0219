// Phom at the devserver's table: the user is dealt nine cards; the first
// regular throws, the second draws, lays a meld down and throws a card the
// user may eat or draw after; the user's draw and throw are answered, and the
// first regular wins the match with points, order and the cards left.
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
// Time enough for the user's draw and throw after the regulars' turns.
constexpr int kMatchEndMs = 11000;
// The actions of the turn requests.
constexpr const char* kThrow = "1";
constexpr const char* kDraw = "2";
constexpr const char* kLayDown = "5";
// What the user draws: a card no one holds.
constexpr int kUserDraw = 3;

void arg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key, const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

std::shared_ptr<BINTurnResponse> turnOf(std::int64_t who, std::int64_t next, const char* action,
                                        const std::string& cards) {
  auto r = std::make_shared<BINTurnResponse>();
  r->set_responsecode(true);
  r->set_zoneid(kPhomZone);
  r->set_currentturnuserid(who);
  r->set_nextturnuserid(next);
  r->set_matchend(false);
  r->set_countdowntimer(kTurnMs);
  arg(r->mutable_args(), "action", action);
  arg(r->mutable_args(), "turnCards", cards);
  return r;
}

std::shared_ptr<BINTurnResponse> throwOf(std::int64_t who, std::int64_t next, int card) {
  return turnOf(who, next, kThrow, std::to_string(card));
}

std::string json(const std::vector<std::pair<std::int64_t, std::string>>& members) {
  std::string s = "{";
  for (const auto& [user, value] : members) {
    if (s.size() > 1) s += ",";
    s += "\"" + std::to_string(user) + "\":\"" + value + "\"";
  }
  return s + "}";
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

    out.push_back({4000, kTurn, throwOf(first, second, 24)});
    // The second regular draws (the card is his own), lays a meld down and
    // throws; the user may then draw or eat.
    auto draw = turnOf(second, second, kDraw, "");
    arg(draw->mutable_args(), "mainCount", "22");
    out.push_back({4800, kTurn, draw});
    out.push_back({5400, kTurn, turnOf(second, second, kLayDown, "21-22-23")});
    auto thrown = throwOf(second, t.userId, 37);
    arg(thrown->mutable_args(), "nextAction", "2,3");
    out.push_back({6000, kTurn, thrown});

    auto end = std::make_shared<BINMatchEndResponse>();
    end->set_responsecode(true);
    end->set_zoneid(kPhomZone);
    end->add_winninguserids(first);
    end->add_losinguserids(second);
    end->add_losinguserids(t.userId);
    end->set_countdowntimer(5000);
    arg(end->mutable_args(), "totalPoint", json({{second, "15"}, {t.userId, "20"}}));
    arg(end->mutable_args(), "orderEnding", json({{first, "1"}, {second, "2"}, {t.userId, "3"}}));
    arg(end->mutable_args(), "cardRemaining", json({{second, "41,45"}}));
    out.push_back({kMatchEndMs, kMatchEnd, end});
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
    r->set_matchend(false);
    r->set_countdowntimer(kTurnMs);
    std::string action;
    for (const auto& e : req.args()) {
      if (e.key() == "action") action = e.value();
    }
    if (action == kDraw) {
      // The user keeps the turn and throws next.
      r->set_nextturnuserid(t.userId);
      arg(r->mutable_args(), "action", kDraw);
      arg(r->mutable_args(), "turnCards", std::to_string(kUserDraw));
      arg(r->mutable_args(), "mainCount", "21");
      arg(r->mutable_args(), "nextAction", kThrow);
      note = "1011 phom draw of the user";
    } else {
      r->set_nextturnuserid(regular(0).userId);
      *r->mutable_args() = req.args();
      note = "1011 phom turn of the user";
    }
    out.push_back({0, kTurn, r});
    return true;
  }
};

}  // namespace

std::unique_ptr<Round> makePhomRound() { return std::make_unique<PhomRound>(); }

}  // namespace devserver
