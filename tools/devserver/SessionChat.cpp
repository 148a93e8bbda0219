// Chat lines and histories: a table's, the Tai Xiu overlay's, the zone's
// and one player's.
#include "Session.h"
#include "SessionParts.h"

#include "TaiXiu.h"

#include "instant_message.pb.h"

namespace devserver {

using namespace session;

void Session::chat(const std::string& body, Outcome& out) {
  BINInstantMessageRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInstantMessageResponse>(out, kInstantMessage, kBadRequest);
    out.note = "1215 chat: malformed request";
    return;
  }
  auto r = make<BINInstantMessageResponse>();
  r->set_responsecode(false);
  r->set_scope(req.scope());
  r->set_zoneid(req.zoneid());
  // Scope 1 is the zone's chat, 2 a room's (a table or the Tai Xiu
  // overlay), 3 a line to one player.
  const bool atTable = seat_ && seat_->table.zoneId == req.zoneid();
  const bool atTaiXiu = taiXiu_ && req.zoneid() == TaiXiu::kZone;
  if (req.scope() < 1 || req.scope() > 3) {
    r->set_message("Không gửi được tin nhắn này.");
  } else if (req.scope() == 2 && !atTable && !atTaiXiu) {
    r->set_message(kNotInTable);
  } else if (req.scope() == 3 && req.receiveruserid() == 0) {
    r->set_message("Không tìm thấy người nhận.");
  } else if (req.instantmessage().size() > kMaxChatBytes) {
    r->set_message("Tin nhắn quá dài.");
  } else {
    r->set_responsecode(true);
  }
  if (!r->responsecode()) {
    out.replies.push_back({kInstantMessage, r});
    out.note = "1215 chat refused: " + r->message();
    return;
  }
  // The sender gets the server's copy of the line like everybody else.
  r->set_senderusername(settings_.userName);
  r->set_senderuserid(kUserId);
  r->set_instantmessage(req.instantmessage());
  r->set_roomindex(atTable ? seat_->table.roomIndex : 0);
  r->set_textemoticonid(req.textemoticonid());
  r->set_colorcode("");
  out.replies.push_back({kInstantMessage, r});
  out.note = "1215 chat line of the user, scope " + std::to_string(req.scope());
}

void Session::chatHistoryOf(const std::string& body, Outcome& out) {
  BINInstantMessageHistoryRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInstantMessageHistoryResponse>(out, kInstantMessageHistory, kBadRequest);
    out.note = "1255 chat history: malformed request";
    return;
  }
  auto r = make<BINInstantMessageHistoryResponse>();
  r->set_scope(req.scope());
  // A room's history is the table's when the user sits at one, else the
  // Tai Xiu overlay's; the zone's chat has the same lines.
  const bool room = req.scope() == 2 && (seat_ || taiXiu_);
  if (!room && req.scope() != 1) {
    r->set_responsecode(false);
    r->set_message(kNotInTable);
    out.replies.push_back({kInstantMessageHistory, r});
    out.note = "1255 chat history refused";
    return;
  }
  r->set_responsecode(true);
  r->set_zoneid(seat_ ? seat_->table.zoneId : req.scope() == 2 ? TaiXiu::kZone : zoneId_);
  r->set_roomindex(seat_ ? seat_->table.roomIndex : 0);
  for (const ChatLine& line : chatHistory()) {
    BINInstantMessage* m = r->add_instantmessages();
    m->set_sendername(regular(line.regular).userName);
    m->set_senderuserid(regular(line.regular).userId);
    m->set_instantmessage(line.text);
    m->set_textemoticonid(line.emoticon);
    m->set_colorcode("");
  }
  out.replies.push_back({kInstantMessageHistory, r});
  out.note = "1255 chat history, scope " + std::to_string(req.scope());
}

}  // namespace devserver
