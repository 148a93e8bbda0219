// The tables: zones, room lists, seating and leaving, a match kept for a
// user who comes back, and what the regulars do at the table.
#include "Session.h"
#include "SessionParts.h"

#include <algorithm>
#include "LuckyWheel.h"
#include "MoneyText.h"
#include "SlotMachine.h"
#include "desk/Desk.h"
#include "TaiXiu.h"

#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "instant_message.pb.h"
#include "player.pb.h"
#include "update_money.pb.h"

namespace devserver {

using namespace session;

namespace session {

// Runs the table side of a session: listing a zone's tables, seating the user, playing timed
// events and leaving. seat checks table and balance, drops the old seat, then puts the table's
// script and the opening of a match, if there is one, on timeline_. Each entry carries the visit
// number of its seat, by which leaveTable removes it. Match pushes recorded in happened_ tell
// matchStarted whether a match is on and let reenter rebuild it. Money changes in place through
// balance(), so seating checks, script steps and matches work on the same amounts.
void fillRoomConfig(BINRoomConfig* c, const Table& t) {
  c->set_roomgroupid(t.roomGroup);
  c->set_roomname("Bàn " + moneyText(t.minBet));
  c->set_viproom(t.currency == Currency::Cash);
  // A table has one entry minimum, in its own currency, and the other field stays 0. The cast to
  // 32 bits needs minEnterMoney to be at most 2147483647.
  c->set_mincash(t.currency == Currency::Cash ? std::int32_t(t.minEnterMoney) : 0);
  c->set_mingold(t.currency == Currency::Gold ? std::int32_t(t.minEnterMoney) : 0);
  c->set_minlevel(0);
  c->set_roomcapacity(t.seats);
  c->set_playersize(t.seats);
  c->set_minbet(t.minBet);
  c->set_tax(5);
  c->set_active(true);
}

void fillRoomPlay(BINRoomPlay* r, const Table& t) {
  r->set_roomindex(t.roomIndex);
  // Indexes count from 0 and names from 1, so index 0 is shown as "Bàn 1".
  r->set_roomname("Bàn " + std::to_string(t.roomIndex + 1));
  // Zone 12 with index 3 gives 12003. Ids stay distinct between zones while indexes are below
  // 1000; widening before the multiplication avoids a 32-bit overflow.
  r->set_roomid(std::int64_t(t.zoneId) * 1000 + t.roomIndex);
  r->set_roomgroupid(t.roomGroup);
  r->set_minbet(t.minBet);
  r->set_minentermoney(t.minEnterMoney);
  r->set_roomcapacity(t.seats);
  r->set_enteringplayer(t.seated);
  r->set_playersize(t.seats);
  r->set_playingplayer(0);
  r->set_level(0);
  r->set_tax(5);
  r->set_ownerusername(regular(0).userName);
  r->set_viproom(t.currency == Currency::Cash);
  r->set_passwordrequired(false);
  const std::string config = roomConfigOf(t);
  if (!config.empty()) r->set_roomconfig(config);
}

// index picks the regular and tableIndex the place. seating() passes the same number for both,
// which leaves the place after the last regular to the user.
void fillRegular(BINPlayer* p, int index, int tableIndex) {
  const Regular& r = regular(index);
  p->set_userid(r.userId);
  p->set_username(r.userName);
  p->set_displayname(r.displayName);
  p->set_avatarid(r.avatarId);
  p->set_level(r.level);
  p->set_cash(r.cash);
  p->set_gold(r.gold);
  p->set_ready(true);
  p->set_exitaftermatchend(false);
  p->set_tableindex(tableIndex);
}

}  // namespace session

// The first check that matches the zone answers. Disabled zones must be tested first, or a
// mini-game that is switched off would still open. Mini-games return before zoneId_ is set and
// leave the seat alone, so they can be open while the user sits at a table.
void Session::enterZone(const std::string& body, Outcome& out, Millis now) {
  BINEnterZoneRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterZoneResponse>(out, kEnterZone, kBadRequest);
    out.note = "1005 enter zone: malformed request";
    return;
  }
  const int zone = req.zoneid();
  if (settings_.disabledZones.count(zone)) {
    auto r = make<BINEnterZoneResponse>();
    r->set_responsecode(false);
    r->set_message("Trò chơi này đang tạm đóng.");
    r->set_zoneid(zone);  // the client clears its mini-game zone on it
    out.replies.push_back({kEnterZone, r});
    out.note = "1005 enter zone " + std::to_string(zone) + " refused: switched off";
    return;
  }
  if (SlotMachine* slot = slotOf(zone)) {
    slot->enter(out);
    return;
  }
  if (zone == LuckyWheel::kZone) {
    wheel_->enter(out);
    return;
  }
  if (zone == TaiXiu::kZone) {
    // Each entry replaces the earlier object, so the overlay starts from a new one.
    taiXiu_ = std::make_unique<TaiXiu>();
    taiXiu_->enter(out, now);
    return;
  }
  const Game* game = findGame(zone);
  if (!game) {
    auto r = make<BINEnterZoneResponse>();
    r->set_responsecode(false);
    // Both kinds of unknown zone are refused; the test only chooses the text.
    r->set_message(isMiniGameZone(zone) ? "Trò chơi này chưa mở trên máy chủ thử." : "Không có trò chơi này.");
    r->set_zoneid(zone);
    out.replies.push_back({kEnterZone, r});
    out.note = "1005 enter zone " + std::to_string(zone) + " refused";
    return;
  }
  zoneId_ = zone;
  auto r = make<BINEnterZoneResponse>();
  r->set_responsecode(true);
  r->set_enabledisplayroomlist(true);
  r->set_defaultroomtypeload(1);
  for (const Table& t : tablesOf(zone)) {
    // Full tables are left out here, while filterRoom still lists them.
    if (t.full()) continue;
    fillRoomConfig(t.currency == Currency::Cash ? r->add_cashroomconfigs() : r->add_goldroomconfigs(), t);
  }
  r->set_zoneid(zone);
  r->set_jarstatus(false);
  out.replies.push_back({kEnterZone, r});
  out.note = "1005 enter zone " + std::to_string(zone) + " (" + game->name + ")";
}

void Session::exitZone(const std::string& body, Outcome& out) {
  BINExitZoneRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINExitZoneResponse>(out, kExitZone, kBadRequest);
    out.note = "1032 exit zone: malformed request";
    return;
  }
  auto r = make<BINExitZoneResponse>();
  r->set_zoneid(req.zoneid());
  // zoneId_ is -1 after an exit, so leaving the same zone a second time is refused.
  if (req.zoneid() != zoneId_) {
    r->set_responsecode(false);
    r->set_message("Bạn không ở trong trò chơi này.");
    out.replies.push_back({kExitZone, r});
    out.note = "1032 exit zone " + std::to_string(req.zoneid()) + " refused";
    return;
  }
  // Leaving the zone gives up the seat too; otherwise the table's timed events would go on after
  // the exit.
  leaveTable();
  zoneId_ = -1;
  r->set_responsecode(true);
  out.replies.push_back({kExitZone, r});
  out.note = "1032 exit zone " + std::to_string(req.zoneid());
}

void Session::filterRoom(const std::string& body, Outcome& out) {
  BINFilterRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINFilterRoomResponse>(out, kFilterRoom, kBadRequest);
    out.note = "1006 filter room: malformed request";
    return;
  }
  if (!findGame(req.zoneid())) {
    refuse<BINFilterRoomResponse>(out, kFilterRoom, "Không có trò chơi này.");
    out.note = "1006 filter room of zone " + std::to_string(req.zoneid()) + " refused";
    return;
  }
  auto r = make<BINFilterRoomResponse>();
  r->set_responsecode(true);
  int shown = 0;
  for (const Table& t : tablesOf(req.zoneid())) {
    // The group is compared as it stands; a negative one is no wildcard here, unlike in
    // enterRoomGroup.
    if (t.roomGroup != req.roomgroup()) continue;
    fillRoomPlay(r->add_roomplays(), t);
    ++shown;
  }
  out.replies.push_back({kFilterRoom, r});
  out.note = "1006 filter room: zone " + std::to_string(req.zoneid()) + " group " + std::to_string(req.roomgroup()) +
             ", " + std::to_string(shown) + " tables";
}

void Session::enterRoom(const std::string& body, Outcome& out, Millis now) {
  BINEnterRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterRoomResponse>(out, kEnterRoom, kBadRequest);
    out.note = "1008 enter room: malformed request";
    return;
  }
  const std::vector<Table> tables = tablesOf(req.zoneid());
  // seat refuses a null table itself, so the result of the lookup needs no test here.
  seat(req.zoneid(), findTable(tables, req.roomindex()), out, now);
}

void Session::enterRoomGroup(const std::string& body, Outcome& out, Millis now) {
  BINEnterRoomGroupRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINEnterRoomResponse>(out, kEnterRoom, kBadRequest);
    out.note = "1026 enter room group: malformed request";
    return;
  }
  const Currency wanted = req.viproom() ? Currency::Cash : Currency::Gold;
  // Kept in a local because pick points into it until seat has copied the table.
  const std::vector<Table> tables = tablesOf(req.zoneid());
  const Table* pick = nullptr;
  for (const Table& t : tables) {
    // The same conditions that seat checks again, so a table picked here is not refused there for
    // being full or too expensive. The first match in list order wins.
    if (t.currency != wanted || t.full() || balance(t.currency) < t.minEnterMoney) continue;
    // A negative group accepts any: -1 takes the first table of the wanted currency that has room
    // and that the user can afford.
    if (req.roomgroupid() >= 0 && t.roomGroup != req.roomgroupid()) continue;
    pick = &t;
    break;
  }
  if (!pick) {
    // The room list reads seating only under the enter-room type id.
    auto r = make<BINEnterRoomResponse>();
    r->set_responsecode(false);
    r->set_message("Không tìm thấy bàn phù hợp.");
    r->set_zoneid(req.zoneid());
    out.replies.push_back({kEnterRoom, r});
    out.note = "1026 enter room group: no table";
    return;
  }
  seat(req.zoneid(), pick, out, now);
}

// Every refusal is decided before anything changes, so a user who is turned away keeps the present
// seat and its match. The table is copied into the seat, and the pointer is needed only during the
// call.
void Session::seat(int zoneId, const Table* table, Outcome& out, Millis now) {
  const std::string where = "zone " + std::to_string(zoneId);
  auto r = make<BINEnterRoomResponse>();
  r->set_zoneid(zoneId);
  r->set_responsecode(false);
  if (!findGame(zoneId)) {
    r->set_message("Không có trò chơi này.");
  } else if (!table) {
    r->set_message("Bàn không tồn tại.");
  } else if (table->full()) {
    r->set_message("Bàn đã đủ người.");
  } else if (balance(table->currency) < table->minEnterMoney) {
    r->set_message("Bạn không đủ tiền để vào bàn này.");
  } else {
    r->set_responsecode(true);
  }
  if (!r->responsecode()) {
    out.replies.push_back({kEnterRoom, r});
    out.note = "1008 enter room refused (" + where + "): " + r->message();
    return;
  }

  // Must come before the new seat is stored, since it clears seat_, round_ and the old visit's
  // timeline entries. It also runs when the user sits down at the same table again.
  leaveTable();
  zoneId_ = zoneId;
  // A new number for each seating tells this visit's timeline entries from those of an earlier
  // one, even at the same table.
  Seat s{*table, {}, ++visits_};
  for (int i = 0; i < kRegularCount; ++i) {
    // Only money in the table's currency is tracked, starting from the regular's own amount on
    // each visit.
    s.regularMoney[i] = table->currency == Currency::Cash ? regular(i).cash : regular(i).gold;
  }
  seat_ = s;

  const int regulars = regularsAt(table->seats);
  // The pushes of the last table must go before a new match starts, because matchStarted and
  // reenter read this list as the history of the current seat.
  happened_.clear();
  // Possible only now, since seating() reads seat_. Its result replaces the draft refusal.
  r = seating();
  out.replies.push_back({kEnterRoom, r});
  out.note = "1008 enter room " + std::to_string(table->roomIndex) + " (" + where + ")";

  round_ = settings_.playRounds ? makeRound(zoneId) : nullptr;
  const auto& script = tableScript();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i].regular >= regulars) continue;  // not at this table
    // Where a match plays, money moves only with the match's own pushes.
    if (round_ && script[i].kind == TableEvent::Kind::Money) continue;
    // Stores the step's index, not the event; tableEvent looks it up in the script again.
    schedule(now + Millis(script[i].afterMs), Timed::What::TableEvent, int(i), s.visit);
  }

  if (round_) {
    roundTable_ = RoundTable{*table, kUserId, settings_.userName, regulars, nullptr};
    // With no Outcome passed, even pushes without a delay go on the timeline, so sitAtKeptMatch
    // can skip them along with the rest.
    scheduleRound(round_->afterSeating(roundTable()), nullptr, now);
  }
}

// Takes the first table, in either currency, that has room and that the user can afford. False
// means there is none or the zone has no game, and the present seat is then untouched.
bool Session::sitAtKeptMatch(int zoneId, Millis now) {
  const std::vector<Table> tables = tablesOf(zoneId);
  const auto table = std::find_if(tables.begin(), tables.end(), [&](const Table& t) {
    return !t.full() && balance(t.currency) >= t.minEnterMoney;
  });
  if (!findGame(zoneId) || table == tables.end()) return false;
  // Seated a while ago: what was due since has happened without the user.
  Outcome unseen;
  // Dating the seating back makes early events overdue: with an age of 10000 ms, one set for 4000
  // ms after seating is already 6000 ms late. The seating reply is dropped with unseen.
  seat(zoneId, &*table, unseen, now - Millis(kKeptMatchAgeMs));
  skipDue(now);
  return seat_.has_value();
}

// Needs a seat. With three regulars they take places 0 to 2, the user takes 3, and the room counts
// four players, replacing the listed number that fillRoomPlay wrote.
std::shared_ptr<BINEnterRoomResponse> Session::seating() const {
  const Table& table = seat_->table;
  const int regulars = regularsAt(table.seats);
  auto r = make<BINEnterRoomResponse>();
  r->set_responsecode(true);
  r->set_zoneid(table.zoneId);
  fillRoomPlay(r->mutable_roomplay(), table);
  r->mutable_roomplay()->set_enteringplayer(regulars + 1);
  r->set_roomisplaying(false);
  for (int i = 0; i < regulars; ++i) fillRegular(r->add_playingplayers(), i, i);
  BINPlayer* me = r->add_playingplayers();
  me->set_userid(kUserId);
  me->set_username(settings_.userName);
  me->set_displayname(desk_->displayName());
  me->set_avatarid(desk_->avatarId());
  me->set_level(5);
  me->set_cash(cash_);
  me->set_gold(gold_);
  me->set_ready(false);
  me->set_exitaftermatchend(false);
  me->set_tableindex(regulars);
  r->set_owneruserid(regular(0).userId);
  r->set_enterroomstatus(1);
  return r;
}

bool Session::matchRunning() const {
  if (!seat_ || !round_) return false;
  // Only the match's own pushes of this visit count; chat steps still waiting don't make a match.
  const bool pending = std::any_of(timeline_.begin(), timeline_.end(), [&](const Timed& t) {
    return t.what == Timed::What::RoundPush && t.visit == seat_->visit;
  });
  // Or the match started and waits for the user.
  return pending || matchStarted();
}

bool Session::matchStarted() const {
  if (!seat_ || !round_) return false;
  // The last start or end in the list decides: start, end, start gives true, while start, end
  // gives false.
  bool started = false;
  for (const RoundReply& r : happened_) {
    if (r.typeId == kStartMatch) started = true;
    if (r.typeId == kMatchEnd) started = false;
  }
  return started;
}

// Needs both a seat and a round, which matchRunning() guarantees when it returns true.
void Session::reenter(Outcome& out) {
  auto r = seating();
  r->set_roomisplaying(true);
  r->set_enterroomstatus(3);  // a player back in the match
  // seating() marks the user as not ready, which doesn't fit a player in a running match.
  for (BINPlayer& p : *r->mutable_playingplayers()) p.set_ready(true);
  // Comes after the general fields so that the round can change them to match the pushes so far.
  round_->reentry(happened_, roundTable(), *r);
  out.replies.push_back({kEnterRoom, r});
  // Appended, so the caller's own note has to be set before this call.
  out.note += "; back at table " + std::to_string(seat_->table.roomIndex) + " of zone " +
              std::to_string(seat_->table.zoneId) + " (" + std::to_string(happened_.size()) + " pushes so far)";
}

// Does nothing without a seat, so callers need no test of their own.
void Session::leaveTable() {
  if (!seat_) return;
  const int visit = seat_->visit;
  // tableEvent reads seat_ without checking it, so no step of this visit may stay on the timeline
  // once the seat is gone.
  timeline_.erase(std::remove_if(timeline_.begin(), timeline_.end(), [&](const Timed& t) { return t.visit == visit; }),
                  timeline_.end());
  seat_.reset();
  // happened_ keeps its entries until the next seating; matchStarted ignores them meanwhile
  // because it tests seat_ and round_ first.
  round_.reset();
}

void Session::exitRoom(const std::string& body, Outcome& out) {
  BINExitRoomRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINExitRoomResponse>(out, kExitRoom, kBadRequest);
    out.note = "1012 exit room: malformed request";
    return;
  }
  // Mini-game zones are handled first and return without touching the seat.
  if (SlotMachine* slot = slotOf(req.zoneid())) {
    slot->exit(out);
    return;
  }
  if (req.zoneid() == LuckyWheel::kZone) {
    wheel_->exit(out);
    return;
  }
  if (taiXiu_ && req.zoneid() == TaiXiu::kZone) {
    taiXiu_->exit(out);
    taiXiu_.reset();
    return;
  }
  auto r = make<BINExitRoomResponse>();
  r->set_zoneid(req.zoneid());
  // Zone and index must both match, so a late exit from an earlier table can't take the user away
  // from the present one.
  if (!seat_ || seat_->table.zoneId != req.zoneid() || seat_->table.roomIndex != req.roomindex()) {
    r->set_responsecode(false);
    r->set_message(kNotInTable);
    out.replies.push_back({kExitRoom, r});
    out.note = "1012 exit room refused";
    return;
  }
  // Drops the round as well, so an exit is never put off until the match ends.
  leaveTable();
  r->set_responsecode(true);
  r->set_exitaftermatchend(false);  // no match runs, so the user leaves at once
  r->set_notenoughmoney(false);
  out.replies.push_back({kExitRoom, r});
  out.note = "1012 exit room " + std::to_string(req.roomindex());
}

// Both branches refuse: exitRoom leaves at once, so there is never a pending exit to cancel.
void Session::cancelExit(const std::string& body, Outcome& out) {
  BINCancelExitAfterMatchEndRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINCancelExitAfterMatchEndResponse>(out, kCancelExit, kBadRequest);
    out.note = "1020 cancel exit: malformed request";
    return;
  }
  refuse<BINCancelExitAfterMatchEndResponse>(out, kCancelExit, "Bạn chưa đăng ký rời bàn.");
  out.note = "1020 cancel exit: nothing to cancel";
}

// Sets the money pointer again on each call, so the round works on the session's balance in the
// table's currency. Use this and not the field when handing the table to the round.
RoundTable& Session::roundTable() {
  roundTable_.userMoney = &balance(roundTable_.table.currency);
  return roundTable_;
}

// Needs a seat for the currency and the visit number. The list is taken by value so that its
// messages can be moved out.
void Session::scheduleRound(std::vector<RoundReply> replies, Outcome* out, Millis now) {
  for (RoundReply& r : replies) {
    if (!r.message) continue;
    // A push that is due goes into the current reply when there is an Outcome; everything else
    // waits on the timeline, where a negative delay counts as 0.
    if (r.afterMs <= 0 && out) {
      if (r.onDue) r.onDue(balance(seat_->table.currency));
      // Must come before the next line, which moves the message away; afterwards the history would
      // get an empty pointer.
      happened_.push_back({0, r.typeId, r.message});
      out->replies.push_back({r.typeId, std::move(r.message)});
    } else {
      // With now at 1000 and a delay of 500 the push is due at 1500. order_ rises with each entry,
      // which keeps the sequence of entries due at the same time.
      timeline_.push_back({now + Millis(std::max(r.afterMs, 0)), order_++, Timed::What::RoundPush, 0, seat_->visit,
                           Reply{r.typeId, std::move(r.message)}, std::move(r.onDue)});
    }
  }
}

// Needs a seat and a valid index into tableScript(). A chat step only builds a message, while a
// money step also changes the balances before reporting them.
std::shared_ptr<google::protobuf::Message> Session::tableEvent(int step) {
  const TableEvent& e = tableScript()[std::size_t(step)];
  const Table& table = seat_->table;
  const Regular& who = regular(e.regular);
  if (e.kind == TableEvent::Kind::Chat) {
    auto r = make<BINInstantMessageResponse>();
    r->set_responsecode(true);
    r->set_scope(2);
    r->set_senderusername(who.userName);
    r->set_senderuserid(who.userId);
    r->set_instantmessage(e.text);
    r->set_zoneid(table.zoneId);
    r->set_roomindex(table.roomIndex);
    r->set_textemoticonid(e.emoticon);
    r->set_colorcode("");
    return r;
  }
  // The user wins from (or loses to) one of the regulars; neither balance
  // goes below zero.
  std::int64_t& mine = balance(table.currency);
  // A reference into the seat, so a regular's losses last for the whole visit. The clamp keeps the
  // index inside the array.
  std::int64_t& theirs = seat_->regularMoney[std::clamp(e.regular, 0, kRegularCount - 1)];
  // The loser's balance caps the change: 3 bets of 1000 against a regular with 2000 move 2000, and
  // -3 bets with 500 in the user's balance move -500. Both sides then change by the same amount,
  // so their sum stays equal.
  std::int64_t change = std::int64_t(e.userBets) * table.minBet;
  if (change > 0) change = std::min(change, theirs);
  if (change < 0) change = -std::min(-change, mine);
  mine += change;
  theirs -= change;

  auto r = make<BINUpdateMoneyResponse>();
  r->set_responsecode(true);
  r->set_zoneid(table.zoneId);
  auto box = [&](std::int64_t userId, std::int64_t delta, std::int64_t current) {
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(userId);
    b->set_iscash(table.currency == Currency::Cash);
    b->set_changemoney(delta);
    b->set_currentmoney(current);
    b->set_displaychangemoney(delta);
    b->set_reason("");
  };
  // mine and theirs are references, so the boxes show the balances after the change.
  box(kUserId, change, mine);
  box(who.userId, -change, theirs);
  return r;
}

}  // namespace devserver
