// A short Xi To match: the antes and two cards each, the regulars' face-up
// choices, the user's choice answered with the third card and the regulars'
// calls, and the user's action answered with the end: every hidden card
// turned, the hand names shown.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Round.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr int kZone = 2;
constexpr int kTurnMs = 15000;
constexpr std::uint16_t kStartMatch = 1010, kTurn = 1011, kMatchEnd = 1017, kUpdateMoney = 1018;
constexpr int kFlip = 6;

// The hands: the user's two aces, then the regulars'; the face-up choices of
// the regulars; the third card of each.
const int kUserCards[] = {49, 50};
const char* const kRegularCards[kRegularCount] = {"9,13", "6,7"};
const char* const kRegularFaceUp[kRegularCount] = {"13", "7"};
const char* const kUserThird = "51";
const char* const kRegularThird[kRegularCount] = {"14", "20"};
const char* const kUserHandName = "Sám cô";
const char* const kRegularHands[kRegularCount] = {"Đôi", "Đôi"};

std::string entry(std::int64_t id, const std::string& cards) { return idKey(id) + "\"" + cards + "\""; }

class XiToRound : public Round {
 public:
  bool handsByUser() const override { return true; }

  // Back at the table: the hands, every face-up card named so far and the pot.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable& t, BINEnterRoomResponse& reply) const override {
    Round::reentry(happened, t, reply);
    std::string faceUp;
    for (const RoundReply& r : happened) {
      const auto* turn = dynamic_cast<const BINTurnResponse*>(r.message.get());
      if (!turn || !turn->responsecode()) continue;
      for (const BINMapFieldEntry& e : turn->args()) {
        // Each push names its seats as {"id":"cards",...}: one object of them all.
        const std::string& v = e.value();
        if (e.key() != "flipUpCards" || v.size() < 3) continue;
        faceUp += (faceUp.empty() ? "" : ",") + v.substr(1, v.size() - 2);
      }
    }
    if (!faceUp.empty()) addArg(reply, "flipUpCards", "{" + faceUp + "}");
    const std::string pot = lastArg(happened, "totalMoneyBet");
    if (!pot.empty()) addArg(reply, "totalMoneyBet", pot);
  }

  std::vector<RoundReply> afterSeating(const RoundTable& t) override {
    const std::int64_t m = t.table.minBet;
    pot_ = m * (kRegularCount + 1);
    std::vector<RoundReply> out;

    // No first turn yet: the others get their covers and every seat its ante.
    auto start = startReply(kZone, kTurnMs, 0);
    addArg(*start, "currentCards", std::to_string(kUserCards[0]) + "," + std::to_string(kUserCards[1]));
    addArg(*start, "totalMoneyBet", std::to_string(pot_));
    addArg(*start, "sid", "2201");
    out.push_back({2000, kStartMatch, start});

    out.push_back({2200, kUpdateMoney, antesOf(t, kZone)});

    // Each regular turns one of his two cards face up.
    for (int i = 0; i < kRegularCount; ++i) {
      auto turn = okReply<BINTurnResponse>();
      turn->set_zoneid(kZone);
      turn->set_currentturnuserid(regular(i).userId);
      turn->set_nextturnuserid(0);
      turn->set_countdowntimer(kTurnMs);
      addArg(*turn, "turnXiToType", std::to_string(kFlip));
      addArg(*turn, "flipUpCards", "{" + entry(regular(i).userId, kRegularFaceUp[i]) + "}");
      out.push_back({3000 + 600 * i, kTurn, turn});
    }
    return out;
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& t, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kTurn) return false;
    const auto args = turnRequestArgs(body, kZone);
    int type = 0, flipped = 0;
    if (args) {
      for (const auto& [key, value] : *args) {
        if (key == "turnXiToType") type = std::atoi(value.c_str());
        if (key == "flipUpCards") flipped = std::atoi(value.c_str());
      }
    }
    const bool ownCard = std::find(std::begin(kUserCards), std::end(kUserCards), flipped) != std::end(kUserCards);
    const bool choosing = !flipped_;
    if (!args || done_ || (choosing && (type != kFlip || !ownCard)) || (!choosing && type == kFlip)) {
      out.push_back(refusedTurn(kZone));
      note = "1011 xi to turn refused";
      return true;
    }
    const std::int64_t m = t.table.minBet;
    if (choosing) {
      flipped_ = true;
      out.push_back({0, kTurn, choiceAnswer(t, flipped)});
      // The regulars call on the third card; then the turn is the user's.
      for (int i = 0; i < kRegularCount; ++i) {
        pot_ += m;
        auto turn = okReply<BINTurnResponse>();
        turn->set_zoneid(kZone);
        turn->set_currentturnuserid(regular(i).userId);
        turn->set_nextturnuserid(i + 1 < kRegularCount ? regular(i + 1).userId : t.userId);
        turn->set_countdowntimer(kTurnMs);
        addArg(*turn, "turnXiToType", "2");
        addArg(*turn, "currentMoneyBet", std::to_string(m));
        addArg(*turn, "totalMoneyBet", std::to_string(pot_));
        if (i + 1 == kRegularCount) addArg(*turn, "nextPlayerAction", "[1,2,3,4]");
        out.push_back({800 * (i + 1), kTurn, turn});
      }
      note = "1011 xi to flip " + std::to_string(flipped);
      return true;
    }
    const BetTurn action = betTurn(*args, "turnXiToType", "turnXiToMoney");
    type = action.type;
    done_ = true;
    const std::int64_t paid = betPaid(action, m);
    pot_ += paid;
    const bool userWins = type != 4;

    auto turn = turnReply(kZone, t.userId, 0, true, 0);
    addArg(*turn, "turnXiToType", std::to_string(type));
    addArg(*turn, "currentMoneyBet", std::to_string(paid));
    addArg(*turn, "totalMoneyBet", std::to_string(pot_));
    out.push_back({0, kTurn, turn});

    auto end = okReply<BINMatchEndResponse>();
    end->set_zoneid(kZone);
    end->set_countdowntimer(5000);
    std::string cards = "{" + entry(t.userId, std::to_string(kUserCards[0]) + "," + std::to_string(kUserCards[1]) + "," +
                                                  kUserThird);
    for (int i = 0; i < kRegularCount; ++i) {
      const std::int64_t id = regular(i).userId;
      cards += "," + entry(id, std::string(kRegularCards[i]) + "," + kRegularThird[i]);
      (userWins ? end->add_losinguserids(id) : end->add_winninguserids(id));
      BINTextEmoticon* e = end->add_textemoticons();
      e->set_userid(id);
      e->set_emoticonid(1);
      e->set_message(kRegularHands[i]);
    }
    cards += "}";
    (userWins ? end->add_winninguserids(t.userId) : end->add_losinguserids(t.userId));
    BINTextEmoticon* mine = end->add_textemoticons();
    mine->set_userid(t.userId);
    mine->set_emoticonid(1);
    mine->set_message(kUserHandName);
    addArg(*end, "currentCards", cards);
    out.push_back({900, kMatchEnd, end});
    // The pot to its winners, with the end: the user alone, or the two
    // regulars halved.
    std::vector<std::pair<std::int64_t, std::int64_t>> changes{{t.userId, (userWins ? pot_ : 0) - paid}};
    for (int i = 0; i < kRegularCount; ++i) changes.emplace_back(regular(i).userId, (userWins ? 0 : pot_ / 2) - m);
    out.push_back({900, kUpdateMoney, settlementOf(t, kZone, changes)});
    note = "1011 xi to turn type " + std::to_string(type) + ", match end";
    return true;
  }

 private:
  // The user's face-up card named, and the third card dealt to every seat.
  std::shared_ptr<BINTurnResponse> choiceAnswer(const RoundTable& t, int flipped) const {
    auto turn = okReply<BINTurnResponse>();
    turn->set_zoneid(kZone);
    turn->set_currentturnuserid(t.userId);
    turn->set_nextturnuserid(regular(0).userId);
    turn->set_countdowntimer(kTurnMs);
    addArg(*turn, "turnXiToType", std::to_string(kFlip));
    addArg(*turn, "flipUpCards", "{" + entry(t.userId, std::to_string(flipped)) + "}");
    std::string deal = "{" + entry(t.userId, kUserThird);
    for (int i = 0; i < kRegularCount; ++i) deal += "," + entry(regular(i).userId, kRegularThird[i]);
    addArg(*turn, "nextRoundCards", deal + "}");
    return turn;
  }

  std::int64_t pot_ = 0;
  bool flipped_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Round> makeXiToRound() { return std::make_unique<XiToRound>(); }

}  // namespace devserver
