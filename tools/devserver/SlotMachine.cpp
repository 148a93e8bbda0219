/*
 * Serves five reel games that share one class and differ only in their SlotConfig. Calls append
 * their replies to an Outcome and leave a note there. turn() checks the stake, moves the caller's
 * cash, builds the result and then records the spin; history() reads those records back beside
 * fixed sample rows. The number of recorded spins also drives the computed symbols and the order
 * of the money boxes, so turn() must record last. The room helpers serve Tai Xiu as well.
 */
#include "SlotMachine.h"

#include <algorithm>
#include <memory>

#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kEnterZone = 1005;
constexpr std::uint16_t kEnterRoom = 1008;
constexpr std::uint16_t kTurn = 1011;
constexpr std::uint16_t kExitRoom = 1012;
constexpr std::uint16_t kMatchEnd = 1017;
constexpr std::uint16_t kUpdateMoney = 1018;
constexpr std::uint16_t kExitZone = 1032;
constexpr std::uint16_t kHistory = 1036;
constexpr std::int64_t kFirstSpinTime = 1700000000000LL;
constexpr std::int64_t kWinTimes = 5;

// The first entry with the key wins. A missing key gives an empty string, which atoi turns into 0
// and count() into no lines.
std::string argument(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const auto& a : args) {
    if (a.key() == key) return a.value();
  }
  return {};
}

// Counts commas, with the empty string as a special case: "1,2,3" has two commas and gives 3,
// while "" gives 0 and not 1.
int count(const std::string& list) {
  return list.empty() ? 0 : static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1;
}

template <class M>
std::shared_ptr<M> refusal(const std::string& message, int zone) {
  auto r = std::make_shared<M>();
  r->set_responsecode(false);
  r->set_message(message);
  r->set_zoneid(zone);
  return r;
}

}  // namespace

// nextSymbols() prefers the fixed window, so the range 92 to 97 goes unread here. The values are
// positional and must follow the field order of SlotConfig.
const SlotConfig SlotMachine::kMario = {kZone, "3x3 slot", 3, 3, 92, 97, kSymbols, kWinningLines,
                                        "MarioSlotSpin", "MarioSlotWin"};
const SlotConfig SlotMachine::kTreasure = {23, "treasure slot", 5, 3, 98, 105, nullptr, "1",
                                           "treasureSpin", "treasureWin"};
const SlotConfig SlotMachine::kSlot777 = {25, "5x3 slot", 5, 3, 98, 105, nullptr, "1", "velkroSpin", "velkroWin"};
// Mini poker's ids run 2 to A (ids 1-4 the twos), mini three cards' A to K
// (ids 1-4 the aces); the suit is (id - 1) % 4 in both.
// A pair of aces: A♠ A♣ 2♦ 7♥ J♠.
const SlotConfig SlotMachine::kMiniPoker = {19, "mini poker", 5, 1, 0, 0, nullptr, "", "miniPokerSpin", "miniPokerWin",
                                            "49,50,3,24,37", 63, "Đôi"};
// Nine points: A + 3 + 5.
const SlotConfig SlotMachine::kMiniThreeCards = {20, "mini three cards", 3, 1, 0, 0, nullptr, "", "miniBacaySpin",
                                                 "miniBacayWin", "1,10,17", 71, "9 Điểm"};

std::string SlotMachine::nextSymbols() const {
  if (cfg.fixedSymbols) return cfg.fixedSymbols;
  const int range = cfg.lastSymbol - cfg.firstSymbol + 1;
  std::string list;
  for (int row = 0; row < cfg.rows; ++row) {
    // Each row repeats one symbol, and the modulo wraps past the last. With the range 98 to 105 (8
    // symbols), the first spin shows rows of 98, 99 and 100; after 7 spins the rows are 105, 98
    // and 99.
    const int symbol = cfg.firstSymbol + static_cast<int>((spins.size() + static_cast<std::size_t>(row)) %
                                                          static_cast<std::size_t>(range));
    for (int column = 0; column < cfg.columns; ++column) {
      list += (list.empty() ? "" : ",") + std::to_string(symbol);
    }
  }
  return list;
}

// -1 marks an unknown choice and cannot clash with a real stake, since those are positive.
std::int64_t SlotMachine::stakeOf(int turnType) {
  switch (turnType) {
    case 1: return 100;
    case 2: return 1000;
    case 3: return 10000;
    default: return -1;
  }
}

// The room is queued before it is returned, so a caller adds arguments to the same shared message
// that `out` already holds.
std::shared_ptr<BINEnterRoomResponse> openMiniGameRoom(int zone, Outcome& out) {
  auto entered = std::make_shared<BINEnterZoneResponse>();
  entered->set_responsecode(true);
  entered->set_zoneid(zone);
  out.replies.push_back({kEnterZone, entered});
  auto room = std::make_shared<BINEnterRoomResponse>();
  room->set_responsecode(true);
  room->set_zoneid(zone);
  BINRoomPlay* play = room->mutable_roomplay();
  play->set_roomindex(0);
  play->set_roomname("");
  play->set_roomid(0);
  play->set_roomgroupid(0);
  play->set_minbet(0);
  play->set_minentermoney(0);
  play->set_roomcapacity(1);
  play->set_enteringplayer(1);
  play->set_playersize(1);
  play->set_playingplayer(0);
  play->set_level(0);
  play->set_tax(0);
  play->set_viproom(true);
  play->set_passwordrequired(false);
  out.replies.push_back({kEnterRoom, room});
  return room;
}

// Mirrors openMiniGameRoom() in reverse: the room is left first, then the zone.
void closeMiniGameRoom(int zone, Outcome& out) {
  auto room = std::make_shared<BINExitRoomResponse>();
  room->set_responsecode(true);
  room->set_zoneid(zone);
  out.replies.push_back({kExitRoom, room});
  auto left = std::make_shared<BINExitZoneResponse>();
  left->set_responsecode(true);
  left->set_zoneid(zone);
  out.replies.push_back({kExitZone, left});
}

void SlotMachine::enter(Outcome& out) const {
  BINMapFieldEntry* init = openMiniGameRoom(cfg.zone, out)->add_args();
  init->set_key("initValue");
  // The cash values are what stakeOf() returns for choices 1, 2 and 3, so change both together.
  // The jar value is constant; no spin moves it.
  init->set_value(R"({"turnValueCash":[100,1000,10000],"turnValueGold":[1000,10000,100000],"jarValue":3210987})");
  out.note = "1005 enter zone " + std::to_string(cfg.zone) + " (" + cfg.name + "), room 0";
}

// Both checks come before any change, so a refused spin leaves the cash and the history as they
// were. An accepted one queues the turn answer, the money boxes and the match end, in that order.
void SlotMachine::turn(const std::string& body, std::int64_t& cash, std::int64_t userId, Outcome& out) {
  BINTurnRequest req;
  // An unparsable body, a missing "turnSlotType" and a choice outside 1 to 3 all become -1 and
  // share one refusal.
  const std::int64_t stake =
      req.ParseFromString(body) ? stakeOf(std::atoi(argument(req.args(), "turnSlotType").c_str())) : -1;
  if (stake < 0) {
    out.replies.push_back({kTurn, refusal<BINTurnResponse>("Yêu cầu không hợp lệ.", cfg.zone)});
    out.note = "1011 slot spin refused: bad stake";
    return;
  }
  if (cash < stake) {
    out.replies.push_back({kTurn, refusal<BINTurnResponse>("Bạn không đủ tiền để quay.", cfg.zone)});
    out.replies.push_back({kMatchEnd, refusal<BINMatchEndResponse>("", cfg.zone)});
    out.note = "1011 slot spin refused: not enough cash";
    return;
  }
  const int lines = count(argument(req.args(), "lineSelected"));
  // The number of lines changes neither the stake nor the win; a slot only needs at least one. A
  // stake of 100 pays 500.
  const std::int64_t win = cfg.dealsCards() || lines > 0 ? kWinTimes * stake : 0;
  auto answer = std::make_shared<BINTurnResponse>();
  answer->set_responsecode(true);
  answer->set_zoneid(cfg.zone);
  out.replies.push_back({kTurn, answer});

  auto money = std::make_shared<BINUpdateMoneyResponse>();
  money->set_responsecode(true);
  money->set_zoneid(cfg.zone);
  // Each box records the balance at its own point. With cash 1000 and stake 100 the stake box
  // shows 900 and, on a win, the win box shows 1400.
  cash -= stake;
  BINMoneyBox taken;
  taken.set_userid(userId);
  taken.set_iscash(true);
  taken.set_changemoney(-stake);
  taken.set_currentmoney(cash);
  taken.set_reason(cfg.spinReason);
  *money->add_moneyboxes() = taken;
  if (win > 0) {
    cash += win;
    BINMoneyBox paid;
    paid.set_userid(userId);
    paid.set_iscash(true);
    paid.set_changemoney(win);
    paid.set_displaychangemoney(win);
    paid.set_currentmoney(cash);
    paid.set_reason(cfg.winReason);
    // The server lists the boxes in no fixed order: every second spin
    // names the win first.
    if (spins.size() % 2 == 1) {
      // The stake box was added above, so the list is emptied and rebuilt. Only the order changes:
      // the win box still carries the final balance although it now stands first.
      money->clear_moneyboxes();
      *money->add_moneyboxes() = paid;
      *money->add_moneyboxes() = taken;
    } else {
      *money->add_moneyboxes() = paid;
    }
  }
  out.replies.push_back({kUpdateMoney, money});

  auto result = std::make_shared<BINMatchEndResponse>();
  result->set_responsecode(true);
  result->set_zoneid(cfg.zone);
  // The cards and the hand name are null for a slot, so they may be used only inside this branch.
  if (cfg.dealsCards()) {
    BINMapFieldEntry* cards = result->add_args();
    cards->set_key("currentCards");
    cards->set_value(cfg.cards);
    BINTextEmoticon* hand = result->add_textemoticons();
    hand->set_emoticonid(cfg.handId);
    hand->set_message(cfg.handName);
    hand->set_userid(userId);
  } else {
    BINMapFieldEntry* items = result->add_args();
    items->set_key("listItem");
    items->set_value(nextSymbols());
    BINMapFieldEntry* won = result->add_args();
    won->set_key("lineWin");
    won->set_value(win > 0 ? cfg.winningLines : "");
  }
  out.replies.push_back({kMatchEnd, result});

  // Ids start at 1 without gaps, since refused spins return earlier: spin n sits at index n - 1.
  // Recording any sooner would shift the window and the box order chosen above by one spin.
  spins.push_back({static_cast<std::int64_t>(spins.size()) + 1, stake, win, lines});
  out.note = "1011 " + std::string(cfg.name) + " spin " + std::to_string(spins.size()) + ": stake " + std::to_string(stake) + ", win " +
             std::to_string(win);
}

// A type that no branch handles still gets a successful answer, with no rows.
void SlotMachine::history(const std::string& body, Outcome& out) const {
  BINLookUpGameHistoryRequest req;
  if (!req.ParseFromString(body)) {
    out.replies.push_back({kHistory, refusal<BINLookUpGameHistoryResponse>("Yêu cầu không hợp lệ.", cfg.zone)});
    out.note = "1036 slot history: malformed request";
    return;
  }
  const int type = std::atoi(argument(req.args(), "historyType").c_str());
  auto r = std::make_shared<BINLookUpGameHistoryResponse>();
  r->set_responsecode(true);
  r->set_zoneid(cfg.zone);
  // A negative start counts as 0. A maximum that is missing or not positive becomes 0, which gives
  // an empty page of spins.
  const std::size_t first = static_cast<std::size_t>(std::max(0, req.firstresult()));
  const std::size_t max = req.maxresult() > 0 ? static_cast<std::size_t>(req.maxresult()) : 0;
  if (cfg.dealsCards() && (type == 1 || type == 3)) {
    cardHistory(type, first, max, *r);
  } else if (type == 1) {
    // Newest first.
    for (std::size_t i = first; i < spins.size() && i < first + max; ++i) {
      // Index i counts back from the end. With 5 spins, first 2 and maximum 2, i takes 2 and 3 and
      // picks ids 3 and 2.
      const Spin& s = spins[spins.size() - 1 - i];
      BINGameHistory* h = r->add_histories();
      h->set_first(std::to_string(s.id));
      h->set_second(std::to_string(s.stake));
      h->set_third(std::to_string(s.win));
      h->set_fourth(std::to_string(s.lines));
      h->set_fifth(s.win > 0 ? "1" : "0");
      h->set_sixth("true");
      // The time is derived from the id and not from a clock: spin 1 gives 1700000060000, and each
      // later one adds 60000.
      h->set_seventh(std::to_string(kFirstSpinTime + s.id * 60000));
    }
  } else if (type == 2 && first == 0) {
    BINGameHistory* h = r->add_histories();
    h->set_first("Khách Hai");
    h->set_second("5000000");
    h->set_third("Zup");
    h->set_fourth(std::to_string(kFirstSpinTime));
  } else if (type == 3) {
    const char* names[] = {"Khách Một", "Khách Hai", "Khách Ba"};
    for (int i = 0; i < 3; ++i) {
      BINGameHistory* h = r->add_histories();
      h->set_first(names[i]);
      h->set_second("10000");
      h->set_third(std::to_string(300000 - 100000 * i));
      h->set_fourth("0");
      h->set_fifth("0");
      h->set_sixth("true");
      h->set_seventh(std::to_string(kFirstSpinTime));
    }
  } else if (type == 5) {
    // A missing "logSlotId" reads as 0, which matches no spin because ids start at 1. A spin
    // without a win yields no detail row either.
    const std::int64_t id = std::atoll(argument(req.args(), "logSlotId").c_str());
    for (const Spin& s : spins) {
      if (s.id != id || s.win <= 0) continue;
      BINGameHistoryDetail* d = r->add_historiesdetail();
      d->set_first(cfg.winningLines);
      d->set_second(std::to_string(s.stake));
      d->set_third(std::to_string(s.win));
    }
  }
  out.replies.push_back({kHistory, r});
  out.note = "1036 slot history type " + std::to_string(type) + ": " + std::to_string(r->histories_size()) + " rows";
}

// The card reels' own columns. Own spins: id, the cards, stake, win,
// "true" (cash), time. Top players: name, the cards, stake, win, "true",
// time.
void SlotMachine::cardHistory(int type, std::size_t first, std::size_t max, BINLookUpGameHistoryResponse& r) const {
  if (type == 1) {
    for (std::size_t i = first; i < spins.size() && i < first + max; ++i) {
      const Spin& s = spins[spins.size() - 1 - i];
      BINGameHistory* h = r.add_histories();
      h->set_first(std::to_string(s.id));
      h->set_second(cfg.cards);
      h->set_third(std::to_string(s.stake));
      h->set_fourth(std::to_string(s.win));
      h->set_fifth("true");
      h->set_sixth(std::to_string(kFirstSpinTime + s.id * 60000));
    }
    return;
  }
  const char* names[] = {"Khách Một", "Khách Hai", "Khách Ba"};
  // The sample players are paged like the spins: first 1 and maximum 1 give only the second name.
  for (std::size_t i = first; i < 3 && i < first + max; ++i) {
    BINGameHistory* h = r.add_histories();
    h->set_first(names[i]);
    h->set_second(cfg.cards);
    h->set_third("10000");
    h->set_fourth(std::to_string(300000 - 100000 * static_cast<int>(i)));
    h->set_fifth("true");
    h->set_sixth(std::to_string(kFirstSpinTime));
  }
}

// The recorded spins stay, so entering again continues the same history and numbering.
void SlotMachine::exit(Outcome& out) const {
  closeMiniGameRoom(cfg.zone, out);
  out.note = "1012 exit room of the " + std::string(cfg.name);
}

}  // namespace devserver
