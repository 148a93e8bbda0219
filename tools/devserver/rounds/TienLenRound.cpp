// Tien Len at a four-seat table (zone 5): a deal, a single from each
// regular, the user's answer (a play or a pass), Minh Béo passes and Lan
// Xinh goes out with the two of hearts. At the solo table (zone 6) Minh Béo
// alone leads, the user answers and he goes out with the two of hearts.
#include <algorithm>
#include <sstream>

#include "Round.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kStartMatch = 1010;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kMatchBegin = 1016;
constexpr std::uint16_t kMatchEnd = 1017;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr int kTurnMs = 20000;

// The user's hand, ascending; the regulars lead with the three of spades
// and the four of diamonds, so the user can answer with any card above 6.
const std::vector<int> kUserHand = {2, 7, 10, 15, 19, 24, 28, 33, 37, 41, 44, 47, 50};
// Only the four-seat table shows this lead; the solo table's single lead is kSecondLead. So
// kSecondLead is the card to beat at both tables, and playable() compares against it alone.
const int kFirstLead = 1;
const int kSecondLead = 6;

std::string joined(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

// Works on the args field itself, where the addArg template in Round.h takes the whole message;
// the pointer argument selects this overload.
void addArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

// Each scripted turn carries exactly one argument, either the cards played or a pass. `matchEnd`
// is set on the last turn alone, the one that goes out with card 52.
std::shared_ptr<BINTurnResponse> turn(int zone, std::int64_t current, std::int64_t next, const std::string& key,
                                      const std::string& value, bool matchEnd = false) {
  auto r = std::make_shared<BINTurnResponse>();
  r->set_responsecode(true);
  r->set_zoneid(zone);
  r->set_currentturnuserid(current);
  r->set_nextturnuserid(next);
  r->set_matchend(matchEnd);
  r->set_countdowntimer(kTurnMs);
  addArg(r->mutable_args(), key, value);
  return r;
}

class TienLenRound : public Round {
 public:
  // Zone 6 is the solo table; another zone plays the four-seat script.
  explicit TienLenRound(int zone) : zone_(zone), solo_(zone == 6) {}

  std::vector<RoundReply> afterSeating(const RoundTable& table) override {
    const std::int64_t r0 = regular(0).userId;
    const std::int64_t r1 = regular(1).userId;
    // The hand is dealt before the start push is built from it, and handle() later checks plays
    // against it. Until then it is empty and no card is playable.
    hand_ = kUserHand;
    std::vector<RoundReply> out;
    auto start = std::make_shared<BINStartMatchResponse>();
    start->set_responsecode(true);
    start->set_zoneid(zone_);
    start->set_countdowntimer(kTurnMs);
    start->set_firstturnuserid(r0);
    addArg(start->mutable_args(), "currentCards", joined(hand_));
    addArg(start->mutable_args(), "sid", "1025");
    // A JSON object of 13 cards for each player; the second regular is left out at the solo table,
    // where he does not play.
    addArg(start->mutable_args(), "cardRemainingCount",
           "{\"" + std::to_string(r0) + "\":13," + (solo_ ? "" : "\"" + std::to_string(r1) + "\":13,") + "\"" +
               std::to_string(table.userId) + "\":13}");
    out.push_back({2000, kStartMatch, start});
    auto begin = std::make_shared<BINMatchBeginResponse>();
    begin->set_responsecode(true);
    begin->set_zoneid(zone_);
    begin->set_countdowntimer(kTurnMs);
    out.push_back({2100, kMatchBegin, begin});
    // Both scripts leave the turn with the user after a lead of kSecondLead, so handle() needs no
    // separate check for the two tables.
    if (solo_) {
      out.push_back({3500, kTurn, turn(zone_, r0, table.userId, "turnCards", std::to_string(kSecondLead))});
      return out;
    }
    out.push_back({3500, kTurn, turn(zone_, r0, r1, "turnCards", std::to_string(kFirstLead))});
    out.push_back({5000, kTurn, turn(zone_, r1, table.userId, "turnCards", std::to_string(kSecondLead))});
    return out;
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& table, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != kTurn) return false;
    BINTurnRequest req;
    // The request must hold exactly one argument, a play or a pass. Once the user has answered,
    // the rest of the match is already queued, and a second answer would queue another ending and
    // charge him again.
    if (!req.ParseFromString(body) || req.args_size() != 1 || answered_) {
      out.push_back({0, kTurn, refusal("Chưa đến lượt bạn.")});
      note = "1011 turn refused";
      return true;
    }
    const BINMapFieldEntry& a = req.args(0);
    const std::int64_t r0 = regular(0).userId;
    const std::int64_t r1 = regular(1).userId;
    if (a.key() == "passUp" && a.value() == "true") {
      out.push_back({0, kTurn, turn(zone_, table.userId, r0, "passUp", "true")});
      note = "1011 the user passes";
    } else if (a.key() == "turnCards") {
      std::vector<int> played;
      // A refused play returns before `answered_` is set, so the user may try another card or
      // pass.
      if (!playable(a.value(), played)) {
        out.push_back({0, kTurn, refusal("Bài không hợp lệ.")});
        note = "1011 turn refused: not a card of the hand above the table";
        return true;
      }
      // playable() has just found the card in the hand, so std::find cannot return end() here. The
      // card must leave before matchEnd(), which lists and charges for what remains.
      for (int id : played) hand_.erase(std::find(hand_.begin(), hand_.end(), id));
      out.push_back({0, kTurn, turn(zone_, table.userId, r0, "turnCards", joined(played))});
      note = "1011 the user plays " + joined(played);
    } else {
      out.push_back({0, kTurn, refusal("Bài không hợp lệ.")});
      note = "1011 turn refused";
      return true;
    }
    // From here the ending is fixed whether he played or passed. The delays count from this
    // request, and the result is timed after the last turn: 2500 after 1500 at the solo table,
    // 4000 after 3000 otherwise.
    answered_ = true;
    if (solo_) {
      out.push_back({1500, kTurn, turn(zone_, r0, table.userId, "turnCards", "52", true)});
    } else {
      out.push_back({1500, kTurn, turn(zone_, r0, r1, "passUp", "true")});
      out.push_back({3000, kTurn, turn(zone_, r1, table.userId, "turnCards", "52", true)});
    }
    matchEnd(table, out);
    return true;
  }

 private:
  std::shared_ptr<BINTurnResponse> refusal(const std::string& message) const {
    auto r = std::make_shared<BINTurnResponse>();
    r->set_responsecode(false);
    r->set_zoneid(zone_);
    r->set_message(message);
    return r;
  }

  // One card of the hand above the table's single.
  bool playable(const std::string& text, std::vector<int>& played) const {
    // `played` is filled while parsing and may hold cards even when the answer is false, so the
    // caller uses it only on success.
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
      // At most two characters, all digits, so std::stoi below can neither throw nor overflow, and
      // signs and spaces are rejected.
      if (piece.empty() || piece.size() > 2 || piece.find_first_not_of("0123456789") != std::string::npos) return false;
      played.push_back(std::stoi(piece));
    }
    // Card 7 passes against the lead of 6. Card 2 is in the hand but too low, 8 is high enough but
    // not in the hand, and "7,10" fails for being two cards.
    return played.size() == 1 && played[0] > kSecondLead &&
           std::find(hand_.begin(), hand_.end(), played[0]) != hand_.end();
  }

  // Called once per match, after the played card has left hand_. It queues the result and then the
  // user's loss, 100 ms apart.
  void matchEnd(const RoundTable& table, std::vector<RoundReply>& out) {
    const std::int64_t r0 = regular(0).userId;
    const std::int64_t r1 = regular(1).userId;
    auto end = std::make_shared<BINMatchEndResponse>();
    end->set_responsecode(true);
    end->set_zoneid(zone_);
    end->set_message(solo_ ? "Minh Béo về nhất!" : "Lan Xinh về nhất!");
    end->add_winninguserids(solo_ ? r0 : r1);
    if (!solo_) end->add_losinguserids(r0);
    end->add_losinguserids(table.userId);
    end->set_countdowntimer(5000);
    // The cards left with each loser. At the solo table the first regular is the winner, so only
    // the user's hand is listed.
    const std::string others = solo_ ? "" : "\"" + std::to_string(r0) + "\":\"3,8,13\",";
    addArg(end->mutable_args(), "cardRemaining",
           "{" + others + "\"" + std::to_string(table.userId) + "\":\"" + joined(hand_) + "\"}");
    out.push_back({solo_ ? 2500 : 4000, kMatchEnd, end});
    // The user pays the minimum bet for each card still held: at 100 he loses 1200 after playing
    // one card and 1300 after a pass.
    const std::int64_t stake = table.table.minBet * static_cast<std::int64_t>(hand_.size());
    // The balance falls now, while the push that reports it goes out later. It must fall before
    // the box is filled, since the box shows the balance after the loss.
    if (table.userMoney) *table.userMoney -= stake;
    auto money = std::make_shared<BINUpdateMoneyResponse>();
    money->set_responsecode(true);
    money->set_zoneid(zone_);
    BINMoneyBox* box = money->add_moneyboxes();
    box->set_userid(table.userId);
    box->set_iscash(table.table.currency == Currency::Cash);
    box->set_changemoney(-stake);
    // Without a balance pointer the loss is still reported, against a balance of 0.
    box->set_currentmoney(table.userMoney ? *table.userMoney : 0);
    box->set_displaychangemoney(-stake);
    out.push_back({solo_ ? 2600 : 4100, kUpdateMoney, money});
  }

  int zone_;
  bool solo_;
  // The cards the user still holds: set by afterSeating(), reduced by an accepted play and read by
  // matchEnd().
  std::vector<int> hand_;
  // Set by the first accepted play or pass and not reset, so one object plays one match.
  bool answered_ = false;
};

}  // namespace

std::unique_ptr<Round> makeTienLenRound(int zoneId) { return std::make_unique<TienLenRound>(zoneId); }

}  // namespace devserver
