// The mini-games' requests: the slots, the lucky wheel, the Tai Xiu boards
// and the jackpots.
#include "Session.h"
#include "SessionParts.h"

#include "LuckyWheel.h"
#include "SlotMachine.h"
#include "TaiXiuBoards.h"
#include "TaiXiu.h"

#include "jar.pb.h"
#include "lookup_game_history.pb.h"
#include "turn.pb.h"

namespace devserver {

using namespace session;

// Routes turn and history requests to the mini-game that owns the request's zone, and answers
// jackpot queries. The zone is compared with the lucky wheel, for histories also with Tai Xiu, and
// last with the session's slots; when no game owns it, miniGameRequest returns false and adds
// nothing to out.
SlotMachine* Session::slotOf(int zone) {
  for (SlotMachine& slot : slots_) {
    if (slot.zone() == zone) return &slot;
  }
  return nullptr;
}

// A type id other than kTurn is parsed as a history request, so the caller has to sort the ids
// first. A malformed body also gives false, without a reply.
bool Session::miniGameRequest(std::uint16_t typeId, const std::string& body, Outcome& out) {
  // Only requests of a mini-game's zone; the zone is field 1 of both.
  if (typeId == kTurn) {
    BINTurnRequest req;
    if (!req.ParseFromString(body)) return false;
    if (req.zoneid() == LuckyWheel::kZone) {
      wheel_->turn(body, cash_, gold_, kUserId, out);
      return true;
    }
    SlotMachine* slot = slotOf(req.zoneid());
    if (!slot) return false;
    slot->turn(body, cash_, kUserId, out);
    return true;
  }
  BINLookUpGameHistoryRequest req;
  if (!req.ParseFromString(body)) return false;
  if (req.zoneid() == LuckyWheel::kZone) {
    wheel_->history(body, out);
    return true;
  }
  if (req.zoneid() == TaiXiu::kZone) {
    taiXiuBoard(settings_.fixtures.get(), body, out);
    return true;
  }
  SlotMachine* slot = slotOf(req.zoneid());
  if (!slot) return false;
  slot->history(body, out);
  return true;
}

void Session::jar(const std::string& body, Outcome& out) {
  BINJarRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINJarResponse>(out, kJar, kBadRequest);
    out.note = "1239 jar: malformed request";
    return;
  }
  // Counted once per parsed request, so the values in one reply share the same count.
  ++jarRequests_;
  auto r = make<BINJarResponse>();
  r->set_responsecode(true);
  const bool all = req.zoneid() == -1;
  if (all || req.zoneid() == kJackpotZone) {
    for (int type = 1; type <= 3; ++type) {
      // A missing type or -1 selects all three jars, while 7 selects none and the reply still
      // succeeds. With zone -1 the type is ignored.
      if (!all && req.has_jartype() && req.jartype() != -1 && req.jartype() != type) continue;
      BINJarInfo* info = r->add_jarinfo();
      info->set_gameid(kJackpotZone);
      info->set_value(jackpotValue(type, jarRequests_));
      info->set_jartype(type);
    }
  }
  out.replies.push_back({kJar, r});
}

}  // namespace devserver
