/*
 * Plays a prize wheel from scripted data: the constructor reads items, prices and an ordered list
 * of results from a fixture, and the request methods answer from that state. A spin passes its
 * checks first, then uses up turns, takes the next results and queues a turn reply, a match-end
 * reply with the results as JSON and, after a win, a money update. Buying turns and spinning share
 * one turn counter, which the room entry reports. Cash and gold belong to the caller and are
 * changed through references. Refusals leave the balances and the wheel's state as they were.
 */
#include "LuckyWheel.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>

#include "SlotMachine.h"
#include "buy_turn.pb.h"
#include "enter_room.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kMatchEnd = 1017;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr std::uint16_t kBuyTurn = 1238;
constexpr std::uint16_t kLookUpGameHistory = 1036;
// The session's turns are a minute apart from here (28/12/2026 20:00 UTC),
// after the fixture's rows; the client shows milliseconds as a time.
constexpr std::int64_t kFirstTurnTime = 1798488000000LL;
const char* const kBuyTurnReason = "buyTurnLuckyWheel";
const char* const kWinReason = "luckyWheel";

// Builds the fields the replies here have in common. An empty message leaves the field unset
// instead of sending an empty text.
template <class T>
std::shared_ptr<T> answer(bool ok, const std::string& message = "") {
  auto m = std::make_shared<T>();
  m->set_responsecode(ok);
  if (!message.empty()) m->set_message(message);
  m->set_zoneid(LuckyWheel::kZone);
  return m;
}

void addArg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key,
            const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

// Returns the first entry with the key. A missing key and an empty value look the same to the
// caller, which turn() relies on for a plain spin.
std::string argument(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const BINMapFieldEntry& e : args) {
    if (e.key() == key) return e.value();
  }
  return "";
}

// Anything but a whole number that fits 64 signed bits counts as 0, because GetInt64 may only be
// called on such a value.
std::int64_t int64Of(const rapidjson::Value& v) { return v.IsInt64() ? v.GetInt64() : 0; }

}  // namespace

LuckyWheel::LuckyWheel(std::shared_ptr<const Fixtures> fixtures) : fixtures_(std::move(fixtures)) {
  std::string text;
  // Leaving early keeps the header's defaults: no turns, no items and no results, so turn()
  // refuses each spin.
  if (!fixtures_ || !fixtures_->raw("wheelConfig", text)) return;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return;
  if (doc.HasMember("jarValue")) jar_ = int64Of(doc["jarValue"]);
  if (doc.HasMember("startTurns") && doc["startTurns"].IsInt()) turns_ = std::max(0, doc["startTurns"].GetInt());
  if (doc.HasMember("prices") && doc["prices"].IsArray()) {
    const auto& p = doc["prices"].GetArray();
    // Entries after the third are ignored, and a shorter list leaves the remaining prices at 0.
    for (rapidjson::SizeType i = 0; i < p.Size() && i < 3; ++i) prices_[i] = int64Of(p[i]);
  }
  if (doc.HasMember("items") && doc["items"].IsArray()) {
    for (const auto& e : doc["items"].GetArray()) {
      // Only the integer id is required. Other fields that are absent or of the wrong type keep
      // the defaults of Item, such as round 1.
      if (!e.IsObject() || !e.HasMember("id") || !e["id"].IsInt()) continue;
      Item it;
      it.id = e["id"].GetInt();
      if (e.HasMember("round") && e["round"].IsInt()) it.round = e["round"].GetInt();
      if (e.HasMember("name") && e["name"].IsString()) it.name = e["name"].GetString();
      if (e.HasMember("value")) it.value = int64Of(e["value"]);
      items_.push_back(it);
    }
  }
  // The results have to be read after the items, since each pair is checked against items_.
  if (doc.HasMember("results") && doc["results"].IsArray()) {
    for (const auto& e : doc["results"].GetArray()) {
      if (!e.IsArray() || e.Size() != 2 || !e[0].IsInt() || !e[1].IsInt()) continue;
      // Pairs with an unknown id are dropped here, so turn() can use the pointer from item()
      // without a null check.
      if (!item(e[0].GetInt()) || !item(e[1].GetInt())) continue;
      results_.push_back({e[0].GetInt(), e[1].GetInt()});
    }
  }
}

// The pointer leads into items_, which does not change after construction. When an id occurs
// twice, the first item wins.
const LuckyWheel::Item* LuckyWheel::item(int id) const {
  for (const Item& it : items_) {
    if (it.id == id) return &it;
  }
  return nullptr;
}

// The client reads the items as JSON texts inside the configuration.
std::string LuckyWheel::configText() const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  w.Key("item");
  w.StartArray();
  for (const Item& it : items_) {
    rapidjson::StringBuffer one;
    rapidjson::Writer<rapidjson::StringBuffer> o(one);
    o.StartObject();
    o.Key("itemName");
    o.String(it.name.c_str());
    o.Key("round");
    o.Int(it.round);
    o.Key("emotionId");
    o.Int(it.id);
    o.Key("value");
    o.Int64(it.value);
    o.EndObject();
    // The finished object goes in as a string value, so the outer writer escapes its quotes and
    // the array holds texts, not nested objects.
    w.String(one.GetString(), rapidjson::SizeType(one.GetSize()));
  }
  w.EndArray();
  w.Key("jarValue");
  w.String(std::to_string(jar_).c_str());
  // The order of the keys must match the indexes of prices_. The jar and the prices are written as
  // strings, while an item's value is a number.
  const char* keys[] = {"moneyBuyOneTurn", "moneyBuyFiveTurn", "moneyBuyTenTurn"};
  for (int i = 0; i < 3; ++i) {
    w.Key(keys[i]);
    w.String(std::to_string(prices_[i]).c_str());
  }
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives -1 for a pack that is not offered, which buyTurns() can tell apart from a price of 0.
std::int64_t LuckyWheel::price(int count) const {
  switch (count) {
    case 1: return prices_[0];
    case 5: return prices_[1];
    case 10: return prices_[2];
    default: return -1;
  }
}

void LuckyWheel::enter(Outcome& out) const {
  auto room = openMiniGameRoom(kZone, out);
  addArg(room->mutable_args(), "numberChance", std::to_string(turns_));
  addArg(room->mutable_args(), "luckyWheelConfig", configText());
  out.note = "1005 enter zone 18 (lucky wheel), " + std::to_string(turns_) + " turns";
}

void LuckyWheel::turn(const std::string& body, std::int64_t& cash, std::int64_t& gold, std::int64_t userId, Outcome& out) {
  BINTurnRequest req;
  if (!req.ParseFromString(body)) {
    out.replies.push_back({kTurn, answer<BINTurnResponse>(false, "Yêu cầu không hợp lệ.")});
    out.note = "1011 wheel spin: malformed request";
    return;
  }
  const std::string sweep = argument(req.args(), "sweepsNumber");
  // Without the argument this is a single spin. Text that does not start with a number gives 0 and
  // is refused below.
  const int count = sweep.empty() ? 1 : std::atoi(sweep.c_str());
  // A sweep that is named must be 2 to 10 spins: a missing argument gives 1 and passes, "5"
  // passes, while "1" and "11" are refused.
  if (count < 1 || count > kMaxSweep || (!sweep.empty() && count < 2)) {
    out.replies.push_back({kTurn, answer<BINTurnResponse>(false, "Số lượt quét không hợp lệ.")});
    out.note = "1011 wheel spin refused: sweep of " + sweep;
    return;
  }
  // The check for empty results also protects the modulo below from dividing by zero.
  if (results_.empty() || turns_ < count) {
    out.replies.push_back({kTurn, answer<BINTurnResponse>(false, "Bạn đã hết lượt quay.")});
    out.note = "1011 wheel spin refused: " + std::to_string(turns_) + " turns left";
    return;
  }
  // All the checks are done by now, so the turns are taken once for the whole sweep and nothing
  // after this can refuse it.
  turns_ -= count;
  out.replies.push_back({kTurn, answer<BINTurnResponse>(true)});
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  std::int64_t cashWon = 0, goldWon = 0;
  for (int i = 0; i < count; ++i) {
    // The position carries over between requests and wraps at the end: with three results and a
    // position of 2, a sweep of two lands on index 2 and then 0.
    const Spin s = results_[nextResult_++ % results_.size()];
    w.Key(("spin" + std::to_string(i + 1)).c_str());
    w.StartObject();
    w.Key("roundOne");
    w.Int(s.inner);
    w.Key("roundTwo");
    w.Int(s.outer);
    w.EndObject();
    // The inner ring pays gold and the outer ring pays cash.
    goldWon += item(s.inner)->value;
    cashWon += item(s.outer)->value;
    ++spinId_;
    // Putting each spin in front keeps the newest first, so the last spin of a sweep tops the
    // history. The id is raised beforehand: the first spin has id 1 and the time 1798488060000,
    // one minute after the base.
    mySpins_.insert(mySpins_.begin(), {std::to_string(spinId_), std::to_string(kFirstTurnTime + 60000LL * spinId_),
                                       item(s.inner)->name, item(s.outer)->name});
  }
  w.EndObject();
  auto end = answer<BINMatchEndResponse>(true);
  addArg(end->mutable_args(), "item", std::string(buffer.GetString(), buffer.GetSize()));
  addArg(end->mutable_args(), "numberChance", std::to_string(turns_));
  addArg(end->mutable_args(), "jarValue", std::to_string(jar_));
  out.replies.push_back({kMatchEnd, end});
  if (cashWon > 0 || goldWon > 0) {
    auto money = answer<BINUpdateMoneyResponse>(true);
    auto box = [&](bool isCash, std::int64_t won, std::int64_t now) {
      BINMoneyBox* b = money->add_moneyboxes();
      b->set_userid(userId);
      b->set_iscash(isCash);
      b->set_changemoney(won);
      b->set_currentmoney(now);
      b->set_displaychangemoney(won);
      b->set_reason(kWinReason);
    };
    // The balances are credited before the boxes are built, since each box also carries the new
    // balance. With 1000 cash and 500 won, the box says change 500 and current 1500.
    cash += cashWon;
    gold += goldWon;
    if (cashWon > 0) box(true, cashWon, cash);
    if (goldWon > 0) box(false, goldWon, gold);
    out.replies.push_back({kUpdateMoney, money});
  }
  out.note = "1011 wheel: " + std::to_string(count) + " spins, " + std::to_string(turns_) + " turns left";
}

void LuckyWheel::buyTurns(const std::string& body, std::int64_t& cash, std::int64_t userId, Outcome& out) {
  BINBuyTurnRequest req;
  // A malformed body, another zone and an unknown pack all end as -1 and share one refusal. The
  // parse comes first, so the fields are read only from a valid request.
  const std::int64_t cost = req.ParseFromString(body) && req.zoneid() == kZone ? price(req.turnnumber()) : -1;
  if (cost < 0) {
    out.replies.push_back({kBuyTurn, answer<BINBuyTurnResponse>(false, "Gói lượt quay không hợp lệ.")});
    out.note = "1238 buy turns refused";
    return;
  }
  if (cash < cost) {
    out.replies.push_back({kBuyTurn, answer<BINBuyTurnResponse>(false, "Bạn không đủ Zup để mua lượt quay.")});
    out.note = "1238 buy turns refused: not enough cash";
    return;
  }
  cash -= cost;
  turns_ += req.turnnumber();
  auto r = answer<BINBuyTurnResponse>(true, "Mua thành công " + std::to_string(req.turnnumber()) + " lượt quay.");
  // The field carries the new total while the message names the pack: with 2 turns left and 5
  // bought, the text says 5 and the field 7.
  r->set_turnnumber(turns_);
  out.replies.push_back({kBuyTurn, r});
  auto money = answer<BINUpdateMoneyResponse>(true);
  BINMoneyBox* b = money->add_moneyboxes();
  b->set_userid(userId);
  b->set_iscash(true);
  // A purchase is a negative change: 10000 cash and a cost of 3000 give a change of -3000 and a
  // current balance of 7000.
  b->set_changemoney(-cost);
  b->set_currentmoney(cash);
  b->set_displaychangemoney(-cost);
  b->set_reason(kBuyTurnReason);
  out.replies.push_back({kUpdateMoney, money});
  out.note = "1238 bought " + std::to_string(req.turnnumber()) + " turns";
}

void LuckyWheel::history(const std::string& body, Outcome& out) const {
  BINLookUpGameHistoryRequest req;
  if (!req.ParseFromString(body)) {
    out.replies.push_back({kLookUpGameHistory, answer<BINLookUpGameHistoryResponse>(false, "Yêu cầu không hợp lệ.")});
    out.note = "1036 wheel history: malformed request";
    return;
  }
  const std::string type = argument(req.args(), "historyType");
  auto r = answer<BINLookUpGameHistoryResponse>(true);
  // Only type 1 lists the spins of this session. They are added before the fixture's rows so that
  // they come out on top.
  if (type == "1") {
    for (const auto& s : mySpins_) {
      BINGameHistory* h = r->add_histories();
      h->set_first(s[0]);
      h->set_second(s[1]);
      h->set_third(s[2]);
      h->set_fourth(s[3]);
    }
  }
  BINLookUpGameHistoryResponse fixed;
  // The type is part of the fixture's name, as in wheelHistory1. When there is no such fixture,
  // the rows gathered so far are the whole answer.
  if (fixtures_ && fixtures_->get("wheelHistory" + type, fixed)) {
    for (const BINGameHistory& h : fixed.histories()) *r->add_histories() = h;
  }
  const int first = std::max(0, req.firstresult());
  // A page size of zero or less, or above 50, becomes 50.
  const int max = req.maxresult() > 0 ? std::min(req.maxresult(), 50) : 50;
  auto* rows = r->mutable_histories();
  // The skipped rows go first and the surplus after them: of 70 rows with first 20 and size 10, 50
  // remain and then 10. The skip is capped at the row count because DeleteSubrange must stay
  // inside the list, so a start past the end gives an empty page.
  if (first > 0) rows->DeleteSubrange(0, std::min(first, rows->size()));
  if (rows->size() > max) rows->DeleteSubrange(max, rows->size() - max);
  out.replies.push_back({kLookUpGameHistory, r});
  out.note = "1036 wheel history " + type + ": " + std::to_string(r->histories_size()) + " rows";
}

// Turns, history and the place in the results stay, so the next entry goes on from them.
void LuckyWheel::exit(Outcome& out) const {
  closeMiniGameRoom(kZone, out);
  out.note = "1012 exit room of the lucky wheel";
}

}  // namespace devserver
