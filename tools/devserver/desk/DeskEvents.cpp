// Racing events with their rankings and registration, and the daily quests
// with their claims.
#include "desk/Desk.h"

#include "Session.h"

#include <algorithm>
#include <cstdlib>

namespace devserver {

namespace {

// Reaching the target is enough: 5 of 5 is complete, and so is a quest with target 0 and no points
// yet.
bool complete(const BINQuest& q) { return q.currentpoint() >= q.targetpoint(); }

// The reward is text in a key and value list, and the first "cash" entry decides. Without one, or
// with text that does not start with a number, the result is 0 and claimQuest() pays nothing.
std::int64_t cashBonus(const BINQuest& q) {
  for (const BINMapFieldEntry& a : q.args()) {
    if (a.key() == "cash") return std::atoll(a.value().c_str());
  }
  return 0;
}

}  // namespace

void Desk::eventRanking(const std::string& body, Purse, Outcome& out) {
  BINEventRacingRankRequest req;
  // Returning with nothing queued is the signal for a malformed request: handle() then sends the
  // refusal. The other handlers rely on the same rule.
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINEventRacingRankResponse>();
  r->set_responsecode(true);
  // -1 asks for every event; an event id for that one.
  for (const BINEventRacing& e : events_) {
    // Any negative index selects all events; an unknown id gives an accepted reply with an empty
    // list.
    if (req.index() < 0 || e.eventid() == req.index()) *r->add_eventracings() = e;
  }
  out.replies.push_back({1259, r});
  out.note = "1259 events: " + std::to_string(r->eventracings_size());
}

void Desk::eventRule(const std::string& body, Purse, Outcome& out) {
  BINEventRacingRuleRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINEventRacingRuleResponse>();
  // The name is built from the id, so event 7 reads the fixture "eventRule7" straight into the
  // reply. If it is missing, the refusal is queued already.
  if (!fixture("eventRule" + std::to_string(req.eventid()), *r, 1260, out)) return;
  // Set after the fixture was parsed, so that these values win over those in the file.
  r->set_responsecode(true);
  r->set_eventid(req.eventid());
  out.replies.push_back({1260, r});
  out.note = "1260 rule of event " + std::to_string(req.eventid());
}

// The reply starts as a refusal and the last branch alone turns it into a success. A balance equal
// to the fee is enough: 2000 in cash pays a fee of 2000 and leaves 0.
void Desk::eventRegistration(const std::string& body, Purse purse, Outcome& out) {
  BINEventRacingRegistrationRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINEventRacingRegistrationResponse>();
  r->set_eventid(req.eventid());
  r->set_responsecode(false);
  r->set_success(false);
  const auto it = std::find_if(events_.begin(), events_.end(),
                               [&](const BINEventRacing& e) { return e.eventid() == req.eventid(); });
  if (it == events_.end()) {
    r->set_message("Sự kiện không tồn tại.");
  } else if (it->registered()) {
    r->set_message("Bạn đã đăng ký sự kiện này.");
  } else if (purse.cash < it->registrationfee()) {
    r->set_message("Bạn không đủ tiền để đăng ký.");
  } else {
    // `it` points into events_, so later rankings show the event as registered and a second
    // request is refused.
    it->set_registered(true);
    r->set_responsecode(true);
    r->set_success(true);
    r->set_message("Đăng ký sự kiện thành công.");
  }
  out.replies.push_back({1261, r});
  // Testing success() first also protects the dereference, since `it` is the end iterator for an
  // unknown event. The reply is queued before the money push, and a free event moves no money and
  // leaves no log.
  if (r->success() && it->registrationfee() > 0) {
    moveCash(purse, -it->registrationfee(), "EVENT", "Phí đăng ký " + it->eventname(), out);
  }
  out.note = "1261 registration for event " + std::to_string(req.eventid()) + (r->success() ? " kept" : " refused");
}

void Desk::questInfo(const std::string& body, Purse, Outcome& out) {
  BINQuestInfoRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINQuestInfoResponse>();
  r->set_responsecode(true);
  for (const BINQuest& q : quests_) *r->add_quests() = q;
  out.replies.push_back({1252, r});
  out.note = "1252 quests: " + std::to_string(r->quests_size());
}

void Desk::claimQuest(const std::string& body, Purse purse, Outcome& out) {
  BINClaimQuestBonusRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINClaimQuestBonusResponse>();
  const auto it = std::find_if(quests_.begin(), quests_.end(), [&](const BINQuest& q) {
    // A request without a quest id takes the first quest of its group, claimed or not.
    return q.groupid() == req.groupid() && (!req.has_questid() || q.questid() == req.questid());
  });
  r->set_responsecode(false);
  if (it == quests_.end()) {
    r->set_message("Nhiệm vụ không tồn tại.");
  } else if (it->claimed()) {
    r->set_message("Bạn đã nhận thưởng nhiệm vụ này.");
  } else if (!complete(*it)) {
    r->set_message("Nhiệm vụ chưa hoàn thành.");
  } else {
    // Marked in the stored quest, so a repeated claim is refused and the bonus is paid once.
    it->set_claimed(true);
    r->set_responsecode(true);
    r->set_message("Nhận thưởng thành công.");
  }
  out.replies.push_back({1253, r});
  // responsecode() is true only if a quest was found, which makes `it` valid here. A quest without
  // a cash reward is still claimed, with no money push.
  if (r->responsecode() && cashBonus(*it) > 0) moveCash(purse, cashBonus(*it), "QUEST", it->questname(), out);
  out.note = "1253 quest " + std::to_string(req.groupid()) + "/" + std::to_string(req.questid()) +
             (r->responsecode() ? " claimed" : " refused");
}

void Desk::questNotification(const std::string& body, Purse, Outcome& out) {
  BINQuestNotificationRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINQuestNotificationResponse>();
  r->set_responsecode(true);
  r->set_type(req.type());
  int ready = 0;
  // The whole && expression is the condition of ?:, so a quest adds 1 when it is complete and
  // unclaimed, the same state claimQuest() accepts. One at 5 of 5 and claimed adds 0.
  for (const BINQuest& q : quests_) ready += complete(q) && !q.claimed() ? 1 : 0;
  r->set_completedquests(ready);
  out.replies.push_back({1256, r});
  out.note = "1256 quests ready to claim: " + std::to_string(ready);
}

}  // namespace devserver
