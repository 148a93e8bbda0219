// Mau Binh at the devserver's table: 13 cards each with a deadline, the
// regulars report their arrangement, and once the user reports his (or the
// deadline passes) the branches are compared step by step.
#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "Round.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr int kZone = 12;
// Milliseconds from seating to the deal. The regulars' finish times are counted on from it, so
// changing it moves them too.
constexpr int kStartAfterMs = 2000;
constexpr int kArrangeMs = 30000;
constexpr int kStepMs = 2000;

using Hand = std::vector<int>;  // positions 0-4, 5-9, 10-12: the three branches

// The user is dealt a hand in the wrong order, so auto-arrange has work.
const Hand kUserHand = {1, 2, 13, 22, 31, 5, 6, 9, 10, 47, 20, 25, 38};
// Laid out by branch like the user's hand. No card id appears twice among the three hands, so a
// changed card must stay unique across all of them.
const Hand kRegularHands[kRegularCount] = {
    {33, 34, 35, 41, 14, 42, 43, 17, 26, 3, 49, 29, 11},
    {45, 46, 37, 39, 21, 50, 51, 30, 18, 7, 27, 15, 4},
};
const char* const kBranchKeys[3] = {"firstBranch", "centerBranch", "lastBranch"};

std::string join(Hand::const_iterator from, Hand::const_iterator to) {
  std::string s;
  for (auto it = from; it != to; ++it) s += (s.empty() ? "" : ",") + std::to_string(*it);
  return s;
}

// Needs a full hand of 13. Branch 1 of the dealt user hand starts at position 5 and gives
// "5,6,9,10,47"; branch 2 starts at 10 and has three cards.
std::string branchText(const Hand& hand, int branch) {
  const auto from = hand.begin() + 5 * branch;
  return join(from, from + (branch == 2 ? 3 : 5));
}

// The user's hand from a request's three branches, when they are the dealt cards.
bool parseArrangement(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, Hand& out) {
  // Filled apart from the result, so a refusal halfway leaves the caller's hand as it was.
  Hand hand;
  for (int b = 0; b < 3; ++b) {
    const BINMapFieldEntry* found = nullptr;
    for (const BINMapFieldEntry& e : args) {
      // The search runs on after a match, so the last of several entries with the same key counts.
      if (e.key() == kBranchKeys[b]) found = &e;
    }
    if (!found) return false;
    std::stringstream in(found->value());
    std::string piece;
    int count = 0;
    while (std::getline(in, piece, ',')) {
      // One or two digits only: this keeps std::stoi from throwing on text or on a number too
      // large. An empty piece, as in "1,,2", refuses the whole arrangement.
      if (piece.empty() || piece.size() > 2 || !std::all_of(piece.begin(), piece.end(), ::isdigit)) return false;
      hand.push_back(std::stoi(piece));
      ++count;
    }
    if (count != (b == 2 ? 3 : 5)) return false;
  }
  // Order does not matter here, only which cards are present. The counts above make 13 cards and
  // the dealt ones are all different, so a repeated card leaves the set one short and is refused
  // too.
  if (std::set<int>(hand.begin(), hand.end()) != std::set<int>(kUserHand.begin(), kUserHand.end())) return false;
  out = hand;
  return true;
}

// The player's id is the key and his status the value, so the same form serves the regulars and
// the user.
std::shared_ptr<BINTurnResponse> finishedReply(std::int64_t userId, bool finished) {
  auto r = std::make_shared<BINTurnResponse>();
  r->set_responsecode(true);
  r->set_zoneid(kZone);
  r->set_currentturnuserid(userId);
  r->set_matchend(false);
  auto* a = r->add_args();
  a->set_key(std::to_string(userId));
  a->set_value(finished ? "isFinishArrange" : "isNotFinishArrange");
  return r;
}

class MauBinhRound : public Round {
 public:
  // Queues the deal at 2000 ms and the regulars' finishes at 6000 and 7000 ms. The time of seating
  // is kept because compare() must later work out how much of that schedule is still to come.
  std::vector<RoundReply> afterSeating(const RoundTable& table) override {
    std::vector<RoundReply> out;
    auto start = std::make_shared<BINStartMatchResponse>();
    start->set_responsecode(true);
    start->set_zoneid(kZone);
    start->set_countdowntimer(kArrangeMs);
    start->set_firstturnuserid(0);
    auto* cards = start->add_args();
    cards->set_key("currentCards");
    cards->set_value(join(kUserHand.begin(), kUserHand.end()));
    auto* sid = start->add_args();
    sid->set_key("sid");
    sid->set_value("1201");
    out.push_back({kStartAfterMs, 1010, start});
    // The regulars are quick.
    seatedAt_ = std::chrono::steady_clock::now();
    for (int i = 0; i < kRegularCount; ++i)
      out.push_back({regularFinishMs(i), 1011, finishedReply(regular(i).userId, true)});
    (void)table;
    return out;
  }

  // Back at the table while the hands are arranged: the user's three
  // branches as last sent (or as dealt) and the time left to arrange.
  void reentry(const std::vector<RoundReply>& happened, const RoundTable&, BINEnterRoomResponse& reply) const override {
    // Before the deal has gone out there is no hand to restore, and the reply is left as it is.
    const bool dealt = std::any_of(happened.begin(), happened.end(), [](const RoundReply& r) { return r.typeId == 1010; });
    if (!dealt) return;
    for (int b = 0; b < 3; ++b) {
      BINMapFieldEntry* e = reply.add_args();
      e->set_key(kBranchKeys[b]);
      e->set_value(branchText(userHand_, b));
    }
    BINMapFieldEntry* left = reply.add_args();
    left->set_key("startMatchCdRemaining");
    left->set_value(std::to_string(compared_ ? 0 : kArrangeMs));
    if (!compared_) {
      BINMapFieldEntry* status = reply.add_args();
      status->set_key("tableStatus");
      status->set_value("isArrange");
    }
  }

  bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& table, std::vector<RoundReply>& out,
              std::string& note) override {
    if (typeId != 1011) return false;
    BINTurnRequest req;
    if (!req.ParseFromString(body)) {
      note = "1011 unreadable turn request";
      return true;
    }
    Hand hand;
    const bool arranged = parseArrangement(req.args(), hand);
    // Stored before the status is read, so a ping or an unfinished report also updates the
    // branches that reentry() shows. An unreadable arrangement keeps the previous one.
    if (arranged) userHand_ = hand;
    std::string status;
    bool ping = false;
    for (const BINMapFieldEntry& e : req.args()) {
      if (e.key() == "arrangeStatus") status = e.value();
      if (e.key() == "pingArrange") ping = true;
    }
    if (ping) {
      note = "1011 arrangement ping";
      return true;
    }
    if (status == "isNotFinishArrange") {
      note = "1011 not finished";
      if (!compared_) out.push_back({0, 1011, finishedReply(table.userId, false)});
      return true;
    }
    if (status != "isFinishArrange") {
      note = "1011 turn without an arrangement status";
      return true;
    }
    note = arranged ? "1011 finished arrangement" : "1011 finished, branches unreadable";
    // A repeated finish gets no answer. Without this check the comparison would be queued again
    // and the user would pay twice.
    if (compared_) return true;
    out.push_back({0, 1011, finishedReply(table.userId, true)});
    compare(table, out);
    return true;
  }

 private:
  // Three steps, first branch to last, then the result.
  void compare(const RoundTable& table, std::vector<RoundReply>& out) {
    compared_ = true;
    static const char* const kUserTexts[3] = {"Thua chi đầu", "Thua chi giữa", "Thắng chi cuối"};
    static const char* const kRegularTexts[kRegularCount][3] = {{"Thắng chi đầu", "Thắng chi giữa", "Thua chi cuối"},
                                                                {"Thua chi đầu", "Thắng chi giữa", "Thắng chi cuối"}};
    // Branches are compared once every player has finished: no finish may
    // come after the comparison has begun.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - seatedAt_);
    const long long lastFinish = regularFinishMs(kRegularCount - 1);
    // Delays count from this request, so the time since seating is taken off. A finish 5000 ms
    // after seating gives 7000 - 5000 + 500 = 2500, half a second after the last regular. One at
    // 20000 ms gives a negative number, and the floor of 1000 applies.
    int at = static_cast<int>(std::max<long long>(1000, lastFinish - since.count() + 500));
    // The loop leaves the delay one step past the last branch, which is when the result is due.
    // Starting at 2500, the branches come at 2500, 4500 and 6500 and the result at 8500.
    for (int b = 0; b < 3; ++b, at += kStepMs) {
      auto step = std::make_shared<BINMatchEndResponse>();
      step->set_responsecode(true);
      step->set_zoneid(kZone);
      step->set_countdowntimer(kStepMs);
      auto* level = step->add_args();
      level->set_key("levelBranch");
      level->set_value(kBranchKeys[b]);
      std::string json = "{\"" + std::to_string(table.userId) + "\": \"" + branchText(userHand_, b) + "\"";
      for (int i = 0; i < kRegularCount; ++i)
        json += ", \"" + std::to_string(regular(i).userId) + "\": \"" + branchText(kRegularHands[i], b) + "\"";
      json += "}";
      auto* cards = step->add_args();
      cards->set_key("currentCards");
      cards->set_value(json);
      auto emote = [&](std::int64_t id, const char* text, bool won) {
        auto* t = step->add_textemoticons();
        t->set_userid(id);
        t->set_emoticonid(won ? 25 : 31);
        t->set_message(text);
      };
      emote(table.userId, kUserTexts[b], b == 2);
      // The first regular loses only the last branch and the second only the first. These flags,
      // like the user's above, must agree with the fixed texts, since the cards are never
      // evaluated.
      for (int i = 0; i < kRegularCount; ++i) emote(regular(i).userId, kRegularTexts[i][b], b != (i == 0 ? 2 : 0));
      out.push_back({at, 1017, step});
    }
    auto result = std::make_shared<BINMatchEndResponse>();
    result->set_responsecode(true);
    result->set_zoneid(kZone);
    result->set_countdowntimer(3000);
    // The outcome is fixed: the first regular wins however the user arranged his hand.
    result->add_winninguserids(regular(0).userId);
    result->add_losinguserids(table.userId);
    result->add_losinguserids(regular(1).userId);
    out.push_back({at, 1017, result});

    // The user loses twice the table's minimum bet: at a minimum of 500 the change is -1000.
    const std::int64_t change = -2 * static_cast<std::int64_t>(table.table.minBet);
    // The balance is lowered now, while the message telling of it goes out later. Without a
    // balance to work on, the change itself is sent as the current money.
    std::int64_t now = table.userMoney ? *table.userMoney + change : change;
    if (table.userMoney) *table.userMoney = now;
    auto money = std::make_shared<BINUpdateMoneyResponse>();
    money->set_responsecode(true);
    money->set_zoneid(kZone);
    auto* box = money->add_moneyboxes();
    box->set_userid(table.userId);
    box->set_iscash(table.table.currency == Currency::Cash);
    box->set_changemoney(change);
    box->set_currentmoney(now);
    box->set_displaychangemoney(change);
    box->set_reason("matchEnd");
    out.push_back({at + 200, 1018, money});

    auto prepare = std::make_shared<BINPrepareNewMatchResponse>();
    prepare->set_responsecode(true);
    prepare->set_zoneid(kZone);
    prepare->set_countdowntimer(15000);
    out.push_back({at + 3500, 1019, prepare});
  }

  // Gives 6000 for the first regular and 7000 for the second. Both the queued finishes and the
  // start of the comparison use it, so they stay in step. compare() takes the last index as the
  // latest finish, so the times must grow with the index.
  static int regularFinishMs(int i) { return kStartAfterMs + 4000 + 1000 * i; }

  // Starts as the dealt order, so a finish with unreadable branches still has a full hand to
  // compare.
  Hand userHand_ = kUserHand;
  bool compared_ = false;
  std::chrono::steady_clock::time_point seatedAt_;
};

}  // namespace

std::unique_ptr<Round> makeMauBinhRound() { return std::make_unique<MauBinhRound>(); }

}  // namespace devserver
