// A short Lieng match: three cards each and the ante, the regulars call in
// turn, the user acts once, and the server shows every hand and pays the pot.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Round.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr int kZone = 11;
constexpr int kTurnMs = 15000;
constexpr std::uint16_t kStartMatch = 1010, kTurn = 1011, kMatchBegin = 1016, kMatchEnd = 1017, kUpdateMoney = 1018;

// The hands: the user's, then the regulars'.
const char* const kUserCards = "5,22,24";
const char* const kUserPoint = "7";
const char* const kUserType = "điểm";
const char* const kRegularCards[kRegularCount] = {"2,15,23", "9,26,47"};
const char* const kRegularPoints[kRegularCount] = {"4 điểm", "2 điểm"};
const char* const kUserPointText = "7 điểm";

class LiengRound : public Round {
 public:
  bool handsByUser() const override { return true; }

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    const std::int64_t m = t.table.minBet;
    pot_ = m * (kRegularCount + 1);
    std::vector<RoundReply> out;

    auto start = startReply(kZone, kTurnMs, regular(0).userId);
    addArg(*start, "currentCards", kUserCards);
    addArg(*start, "totalMoneyBet", std::to_string(pot_));
    addArg(*start, "totalCardPoint", kUserPoint);
    addArg(*start, "maxCardType", kUserType);
    addArg(*start, "sid", "1101");
    out.push_back({2000, kStartMatch, start});

    auto begin = okReply<BINMatchBeginResponse>();
    begin->set_zoneid(kZone);
    begin->set_countdowntimer(kTurnMs);
    out.push_back({3000, kMatchBegin, begin});

    // Each regular calls; the second hands the turn to the user.
    for (int i = 0; i < kRegularCount; ++i) {
      pot_ += m;
      auto turn = turnReply(kZone, regular(i).userId, i + 1 < kRegularCount ? regular(i + 1).userId : t.userId, false, kTurnMs);
      addArg(*turn, "turnLiengType", "2");
      addArg(*turn, "currentMoneyBet", std::to_string(2 * m));
      addArg(*turn, "totalMoneyBet", std::to_string(pot_));
      if (i + 1 == kRegularCount) addArg(*turn, "nextPlayerAction", "[1,2,3,4]");
      out.push_back({3800 + 800 * i, kTurn, turn});
    }
    return out;
  }

  // Back at the table after the match began: the own cards are open
  // (table status 2), said before the hand so that it is laid open. Then
  // the pot and each player's bet: the ante, or what his last turn made it.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable& t, BINEnterRoomResponse& reply) const override {
    const bool begun = std::any_of(happened.begin(), happened.end(), [](const RoundReply& r) {
      return dynamic_cast<const BINMatchBeginResponse*>(r.message.get()) != nullptr;
    });
    if (begun) addArg(reply, "tableStatus", "2");
    Round::reentry(happened, t, reply);
    const std::string pot = lastArg(happened, "totalMoneyBet");
    if (pot.empty()) return;
    // Per player: his bet (the ante before he has acted) and his last
    // action's code, for those who have acted.
    struct Bet {
      std::int64_t id;
      std::string money, type;
    };
    std::vector<Bet> bets{{t.userId, std::to_string(t.table.minBet), ""}};
    for (int i = 0; i < kRegularCount; ++i) bets.push_back({regular(i).userId, std::to_string(t.table.minBet), ""});
    for (const RoundReply& r : happened) {
      const auto* turn = dynamic_cast<const BINTurnResponse*>(r.message.get());
      if (!turn) continue;
      for (Bet& b : bets) {
        if (b.id != turn->currentturnuserid()) continue;
        for (const auto& e : turn->args()) {
          if (e.key() == "currentMoneyBet") b.money = e.value();
          if (e.key() == "turnLiengType") b.type = e.value();
        }
      }
    }
    std::string money, types;
    for (const Bet& b : bets) {
      money += (money.empty() ? "{" : ",") + idKey(b.id) + b.money;
      if (!b.type.empty()) types += (types.empty() ? "{" : ",") + idKey(b.id) + b.type;
    }
    addArg(reply, "currentMoneyBet", money + "}");
    if (!types.empty()) addArg(reply, "turnLiengType", types + "}");
    addArg(reply, "totalMoneyBet", pot);
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kTurn) return false;
    const std::optional<BetTurn> action = userBetTurn(body, kZone, "turnLiengType", "turnLiengMoney", done_, out, note, "lieng");
    if (!action) return true;
    const int type = action->type;
    const std::int64_t m = t.table.minBet;
    const std::int64_t paid = betPaid(*action, m);
    pot_ += paid;
    const bool userWins = type != 4;

    auto turn = turnReply(kZone, t.userId, 0, true, 0);
    addArg(*turn, "turnLiengType", std::to_string(type));
    addArg(*turn, "currentMoneyBet", std::to_string(m + paid));
    addArg(*turn, "totalMoneyBet", std::to_string(pot_));
    out.push_back({0, kTurn, turn});

    auto end = okReply<BINMatchEndResponse>();
    end->set_zoneid(kZone);
    end->set_countdowntimer(5000);
    std::string cards = "{", points = "{\"" + std::to_string(t.userId) + "\":\"" + kUserPointText + "\"";
    for (int i = 0; i < kRegularCount; ++i) {
      const std::string id = std::to_string(regular(i).userId);
      cards += (i ? ",\"" : "\"") + id + "\":\"" + kRegularCards[i] + "\"";
      points += ",\"" + id + "\":\"" + kRegularPoints[i] + "\"";
      (userWins ? end->add_losinguserids(regular(i).userId) : end->add_winninguserids(regular(i).userId));
      BINTextEmoticon* e = end->add_textemoticons();
      e->set_userid(regular(i).userId);
      e->set_emoticonid(77);
    }
    cards += "}";
    points += "}";
    (userWins ? end->add_winninguserids(t.userId) : end->add_losinguserids(t.userId));
    BINTextEmoticon* mine = end->add_textemoticons();
    mine->set_userid(t.userId);
    mine->set_emoticonid(77);
    addArg(*end, "currentCards", cards);
    addArg(*end, "cardLiengPoint", points);
    out.push_back({800, kMatchEnd, end});
    // The pot to its winners, with the end: the user alone, or the two
    // regulars halved; each change counts the ante the table took.
    std::vector<std::pair<std::int64_t, std::int64_t>> changes{{t.userId, (userWins ? pot_ : 0) - m - paid}};
    for (int i = 0; i < kRegularCount; ++i) changes.emplace_back(regular(i).userId, (userWins ? 0 : pot_ / 2) - 2 * m);
    out.push_back({800, kUpdateMoney, settlementOf(t, kZone, changes, /*antesSent=*/false)});
    note = "1011 lieng turn type " + std::to_string(type) + ", match end";
    return true;
  }

 private:
  std::int64_t pot_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Round> makeLiengRound() { return std::make_unique<LiengRound>(); }

}  // namespace devserver
