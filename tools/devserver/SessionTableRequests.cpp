// The table's other requests: emoticons at a player, invitations, and the
// owner's tools (lock, kick, rules, a new table), which the user never
// holds at the devserver, where Minh Béo owns every table.
#include "Session.h"
#include "SessionParts.h"

#include <algorithm>

#include "administrator.pb.h"
#include "change_rule.pb.h"
#include "create_room.pb.h"
#include "desk/Desk.h"
#include "invite_to_play.pb.h"
#include "kick_player_out.pb.h"
#include "lock_room.pb.h"
#include "send_text_emoticon.pb.h"

namespace devserver {

using namespace session;

namespace {

// Answers what a player can ask for around a table: emoticons, invitations and the owner's tools.
// Session::tableRequest picks a case by type id, parses the body and pushes one reply under the
// same id. No case stores anything, so seat, table and balances stay as they were. Only emoticons
// and sent invitations depend on the user having a seat; the owner's tools are refused for
// everybody.
const char* const kOwnerOnly = "Chỉ chủ bàn mới làm được việc này.";
// Both the upper limit and the default for suggestions: a maxresult of 5 allows 5, 50 is cut to
// 20, and 0 or a negative number gives 20.
constexpr int kMaxSuggested = 20;

// On failure the refusal is already pushed and the note set, so the caller only has to leave its
// case. Response appears in no parameter and can't be deduced, so calls must spell out the
// template arguments.
template <class Request, class Response>
bool parsedOrRefused(const std::string& body, Request& req, std::uint16_t typeId, Outcome& out) {
  if (req.ParseFromString(body)) return true;
  refuse<Response>(out, typeId, kBadRequest);
  out.note = std::to_string(typeId) + ": malformed request";
  return false;
}

}  // namespace

// The result tells whether the type id belongs here, not whether the request succeeded: malformed
// and refused requests give true as well, because they have been answered.
bool Session::tableRequest(std::uint16_t typeId, const std::string& body, Outcome& out) {
  const bool atTable = seat_.has_value();
  switch (typeId) {
    case kSendTextEmoticon: {
      BINSendTextEmoticonRequest req;
      if (!parsedOrRefused<BINSendTextEmoticonRequest, BINSendTextEmoticonResponse>(body, req, typeId, out)) break;
      auto r = make<BINSendTextEmoticonResponse>();
      // The seat must be in the zone the request names; the room index is not compared. The other
      // fields are echoed on a refusal too.
      r->set_responsecode(atTable && seat_->table.zoneId == req.zoneid());
      if (!r->responsecode()) r->set_message(kNotInTable);
      r->set_zoneid(req.zoneid());
      r->set_textemoticonid(req.textemoticonid());
      r->set_senderuserid(kUserId);
      r->set_targetuserid(req.targetuserid());
      out.replies.push_back({typeId, r});
      out.note = "1025 emoticon " + std::to_string(req.textemoticonid()) + " at " + std::to_string(req.targetuserid());
      break;
    }
    case kLookUpUserToInvite: {
      BINLookUpUserToInviteRequest req;
      if (!parsedOrRefused<BINLookUpUserToInviteRequest, BINLookUpUserToInviteResponse>(body, req, typeId, out)) break;
      auto r = make<BINLookUpUserToInviteResponse>();
      r->set_responsecode(true);
      r->set_zoneid(req.zoneid());
      // The online players who do not sit here already.
      const int max = req.maxresult() > 0 ? std::min(req.maxresult(), kMaxSuggested) : kMaxSuggested;
      // Stops as soon as the limit is reached, so the order of the desk's players decides who is
      // suggested.
      for (const BINUserInfo& u : desk_->players()) {
        if (r->suggestusers_size() >= max) break;
        bool seated = false;
        // Tests against all kRegularCount regulars, not just those who fit at the current table,
        // so no regular is suggested even when the user has no seat.
        for (int i = 0; i < kRegularCount; ++i) seated = seated || regular(i).userId == u.userid();
        if (!seated && u.isonline()) *r->add_suggestusers() = u;
      }
      out.replies.push_back({typeId, r});
      out.note = "1027 players to invite: " + std::to_string(r->suggestusers_size());
      break;
    }
    case kInviteToRoom: {
      BINInviteToRoomRequest req;
      if (!parsedOrRefused<BINInviteToRoomRequest, BINInviteToRoomResponse>(body, req, typeId, out)) break;
      auto r = make<BINInviteToRoomResponse>();
      // Needs a seat at some table and at least one target. No invitation is recorded, which is
      // why the cases below have none to look up.
      r->set_responsecode(atTable && req.targetuserids_size() > 0);
      r->set_message(r->responsecode() ? "Đã gửi lời mời." : kNotInTable);
      out.replies.push_back({typeId, r});
      out.note = "1028 invitations: " + std::to_string(req.targetuserids_size());
      break;
    }
    case kRelyInvitation: {
      BINRelyInvitationRequest req;
      if (!parsedOrRefused<BINRelyInvitationRequest, BINRelyInvitationResponse>(body, req, typeId, out)) break;
      auto r = make<BINRelyInvitationResponse>();
      // Refused whether the user accepts or declines; accept is echoed so that the reply shows
      // which answer it belongs to.
      r->set_responsecode(false);
      r->set_message("Lời mời không còn hiệu lực.");
      r->set_accept(req.accept());
      out.replies.push_back({typeId, r});
      out.note = "1029 answer to an invitation nobody sent";
      break;
    }
    case kCancelInvitation: {
      BINCancelInvitationRequest req;
      if (!parsedOrRefused<BINCancelInvitationRequest, BINCancelInvitationResponse>(body, req, typeId, out)) break;
      auto r = make<BINCancelInvitationResponse>();
      // Succeeds without looking for the invitation, since none is kept, and works without a seat.
      r->set_responsecode(true);
      r->set_zoneid(req.zoneid());
      r->set_roomindex(req.roomindex());
      out.replies.push_back({typeId, r});
      out.note = "1030 invitation cancelled";
      break;
    }
    // Like the other owner's tools, this parses first, so a malformed body gets kBadRequest and
    // only a well-formed one gets kOwnerOnly. Ownership needs no test because fillRoomPlay names
    // regular(0) as the owner of each table.
    case kLockRoom: {
      BINLockRoomRequest req;
      if (!parsedOrRefused<BINLockRoomRequest, BINLockRoomResponse>(body, req, typeId, out)) break;
      refuse<BINLockRoomResponse>(out, typeId, kOwnerOnly);
      out.note = "1022 lock refused: not the owner";
      break;
    }
    case kKickPlayerOut: {
      BINKickPlayerOutRequest req;
      if (!parsedOrRefused<BINKickPlayerOutRequest, BINKickPlayerOutResponse>(body, req, typeId, out)) break;
      refuse<BINKickPlayerOutResponse>(out, typeId, kOwnerOnly);
      out.note = "1023 kick refused: not the owner";
      break;
    }
    case kChangeRule: {
      BINChangeRuleRequest req;
      if (!parsedOrRefused<BINChangeRuleRequest, BINChangeRuleResponse>(body, req, typeId, out)) break;
      refuse<BINChangeRuleResponse>(out, typeId, kOwnerOnly);
      out.note = "1024 rule change refused: not the owner";
      break;
    }
    case kKillRoom: {
      BINKillRoomRequest req;
      if (!parsedOrRefused<BINKillRoomRequest, BINKillRoomResponse>(body, req, typeId, out)) break;
      refuse<BINKillRoomResponse>(out, typeId, kOwnerOnly);
      out.note = "1300 closing the table refused: not the owner";
      break;
    }
    case kCreateRoom: {
      BINCreateRoomRequest req;
      if (!parsedOrRefused<BINCreateRoomRequest, BINCreateRoomResponse>(body, req, typeId, out)) break;
      // Opening a table doesn't depend on owning one, so this refusal has its own text instead of
      // kOwnerOnly.
      refuse<BINCreateRoomResponse>(out, typeId, "Máy chủ thử không mở thêm bàn, mời bạn chọn một bàn có sẵn.");
      out.note = "1007 create room refused";
      break;
    }
    default:
      // Nothing has been added to out at this point, so the caller is free to try another handler.
      return false;
  }
  return true;
}

}  // namespace devserver
