// A short Poker match: the antes and two hole cards each, a call by each
// regular with the flop, the user's action answered with the turn and the
// river, and the showdown: every hand turned, the winning five marked.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Round.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr int kZone = 3;
constexpr int kTurnMs = 15000;
constexpr std::uint16_t kStartMatch = 1010, kTurn = 1011, kMatchEnd = 1017, kUpdateMoney = 1018;

// The hands: the user's two aces, then the regulars'; the five on the table.
const char* const kUserCards = "49,50";
const char* const kRegularCards[kRegularCount] = {"9,13", "6,7"};
const char* const kFlop = "12,25,51";
const char* const kBoard = "12,25,51,37,44";
const char* const kUserBest = "49,50,51,37,44";
const char* const kRegularBest[kRegularCount] = {"9,13,12,25,37", "6,7,51,44,37"};
const char* const kUserHand = "Sám cô";
const char* const kRegularHands[kRegularCount] = {"Đôi", "Đôi"};


class PokerRound : public Round {
 public:
  bool handsByUser() const override { return true; }

  // Back at the table: a running status first (the table deals the others'
  // covers on it, before it reads the hands), then the hand, the board, the
  // pot and, on the user's turn, the actions open to him.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable& t, BINEnterRoomResponse& reply) const override {
    const std::string pot = lastArg(happened, "totalMoneyBet");
    if (!pot.empty()) addArg(reply, "tableStatus", "1");
    Round::reentry(happened, t, reply);
    if (pot.empty()) return;
    const std::string board = lastArg(happened, "communityCard");
    if (!board.empty()) addArg(reply, "communityCard", board);
    addArg(reply, "totalMoneyBet", pot);
    if (reply.currentturnuserid() == t.userId) addArg(reply, "currentPlayerAction", lastArg(happened, "nextPlayerAction"));
  }

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    const std::int64_t m = t.table.minBet;
    pot_ = m * (kRegularCount + 1);
    std::vector<RoundReply> out;

    // No first turn yet: the others get their covers and the money updates are the antes.
    auto start = startReply(kZone, kTurnMs, 0);
    addArg(*start, "currentCards", kUserCards);
    addArg(*start, "totalMoneyBet", std::to_string(pot_));
    addArg(*start, "sid", "3301");
    out.push_back({2000, kStartMatch, start});

    out.push_back({2200, kUpdateMoney, antesOf(t, kZone)});

    // Each regular calls; the second lays the flop and hands the turn to the user.
    for (int i = 0; i < kRegularCount; ++i) {
      pot_ += m;
      auto turn = turnReply(kZone, regular(i).userId, i + 1 < kRegularCount ? regular(i + 1).userId : t.userId, false, kTurnMs);
      addArg(*turn, "turnPokerType", "2");
      addArg(*turn, "currentMoneyBet", std::to_string(m));
      addArg(*turn, "totalMoneyBet", std::to_string(pot_));
      if (i + 1 == kRegularCount) {
        addArg(*turn, "communityCard", kFlop);
        addArg(*turn, "nextPlayerAction", "[1,2,3,4]");
      }
      out.push_back({3000 + 800 * i, kTurn, turn});
    }
    return out;
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kTurn) return false;
    const std::optional<BetTurn> action = userBetTurn(body, kZone, "turnPokerType", "turnPokerMoney", done_, out, note, "poker");
    if (!action) return true;
    const int type = action->type;
    const std::int64_t m = t.table.minBet;
    const std::int64_t paid = betPaid(*action, m);
    pot_ += paid;
    const bool userWins = type != 4;

    auto turn = turnReply(kZone, t.userId, 0, true, 0);
    addArg(*turn, "turnPokerType", std::to_string(type));
    addArg(*turn, "currentMoneyBet", std::to_string(paid));
    addArg(*turn, "communityCard", kBoard);
    addArg(*turn, "totalMoneyBet", std::to_string(pot_));
    out.push_back({0, kTurn, turn});

    auto end = okReply<BINMatchEndResponse>();
    end->set_zoneid(kZone);
    end->set_countdowntimer(5000);
    std::string cards = "{", best = "{";
    for (int i = 0; i < kRegularCount; ++i) {
      const std::int64_t id = regular(i).userId;
      cards += (i ? "," : "") + idKey(id) + "\"" + kRegularCards[i] + "\"";
      (userWins ? end->add_losinguserids(id) : end->add_winninguserids(id));
      BINTextEmoticon* e = end->add_textemoticons();
      e->set_userid(id);
      e->set_emoticonid(1);
      e->set_message(kRegularHands[i]);
    }
    cards += "}";
    if (userWins) {
      end->add_winninguserids(t.userId);
      best += idKey(t.userId) + "\"" + kUserBest + "\"";
    } else {
      end->add_losinguserids(t.userId);
      best += idKey(regular(0).userId) + "\"" + kRegularBest[0] + "\"";
    }
    best += "}";
    BINTextEmoticon* mine = end->add_textemoticons();
    mine->set_userid(t.userId);
    mine->set_emoticonid(1);
    mine->set_message(kUserHand);
    addArg(*end, "currentCards", cards);
    addArg(*end, "highLightCard", best);
    out.push_back({900, kMatchEnd, end});
    // The pot to its winners, with the end: the user alone, or the two
    // regulars halved.
    std::vector<std::pair<std::int64_t, std::int64_t>> changes{{t.userId, (userWins ? pot_ : 0) - paid}};
    for (int i = 0; i < kRegularCount; ++i) changes.emplace_back(regular(i).userId, (userWins ? 0 : pot_ / 2) - m);
    out.push_back({900, kUpdateMoney, settlementOf(t, kZone, changes)});
    note = "1011 poker turn type " + std::to_string(type) + ", match end";
    return true;
  }

 private:
  std::int64_t pot_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Round> makePokerRound() { return std::make_unique<PokerRound>(); }

}  // namespace devserver
