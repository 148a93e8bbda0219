// The mailbox: the inbox of the fixtures and the mails the user writes; a
// read mail stays read, a claimed attachment stays claimed, a deleted mail
// stays deleted.
#include "desk/Desk.h"
#include "desk/Paging.h"

#include "MoneyText.h"
#include "Session.h"
#include "user_status.pb.h"

#include <algorithm>

namespace devserver {

namespace {

// Limits count bytes of UTF-8, not letters: an accented Vietnamese letter takes two or three, so
// such a title reaches 100 bytes well before 100 letters. Exactly 100 is still accepted.
constexpr std::size_t kMaxTitleBytes = 100;
constexpr std::size_t kMaxBodyBytes = 1000;
// claimAttachment() compares with this value alone, so any other id from 1 up is paid in gold.
constexpr int kCashItem = 1;  // attachments: 1 cash, 2 gold

}  // namespace

void Desk::filterMail(const std::string& body, Purse, Outcome& out) {
  BINFilterMailRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINFilterMailResponse>();
  r->set_responsecode(true);
  // A reference, so the box is not copied for each request.
  const std::vector<BINMail>& box = req.sentmail() ? sent_ : inbox_;
  addPage(box, req.firstresult(), req.maxresult(), [&](const BINMail& m) { *r->add_mails() = m; });
  // The size of the whole box, not of the page: with 30 mails and a page of 10 it is 30.
  r->set_count(int(box.size()));
  r->set_lastrequesttime(req.lastrequesttime());
  r->set_sentmail(req.sentmail());
  out.replies.push_back({1202, r});
  out.note = "1202 mails from " + std::to_string(req.firstresult()) + ": " + std::to_string(r->mails_size());
}

void Desk::readMail(const std::string& body, Purse, Outcome& out) {
  BINReadedMailRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINReadedMailResponse>();
  BINMail* found = nullptr;
  // Both boxes are searched, as the user can open sent mails too. The pointer stays valid because
  // nothing is added or removed before it is used.
  for (auto* box : {&inbox_, &sent_}) {
    for (BINMail& m : *box) {
      if (m.mailid() == req.readedmailid()) found = &m;
    }
  }
  r->set_responsecode(found != nullptr);
  if (!found) {
    r->set_message("Thư không tồn tại.");
  } else {
    found->set_readed(true);
    *r->mutable_mail() = *found;
    // Clears the body in the reply's copy; the stored mail keeps it for a later request that asks
    // for the content.
    if (!req.getcontent()) r->mutable_mail()->clear_body();
  }
  out.replies.push_back({1205, r});
  out.note = "1205 read mail " + std::to_string(req.readedmailid());
}

void Desk::deleteMail(const std::string& body, Purse, Outcome& out) {
  BINDeleteMailRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINDeleteMailResponse>();
  // Ids found in neither box are skipped. Asked to delete 3 and 99 when only 3 exists, the reply
  // is accepted and lists 3 alone, so the client must go by that list.
  for (std::int64_t id : req.selectedmailids()) {
    for (auto* box : {&inbox_, &sent_}) {
      const auto it = std::find_if(box->begin(), box->end(), [&](const BINMail& m) { return m.mailid() == id; });
      if (it == box->end()) continue;
      // The erase invalidates `it`, so the id is reported from the request and not from the mail.
      box->erase(it);
      r->add_deletedmailids(id);
    }
  }
  r->set_responsecode(r->deletedmailids_size() > 0);
  if (!r->responsecode()) r->set_message("Không có thư nào để xoá.");
  out.replies.push_back({1204, r});
  out.note = "1204 deleted " + std::to_string(r->deletedmailids_size()) + " mails";
}

void Desk::claimAttachment(const std::string& body, Purse purse, Outcome& out) {
  BINClaimAttachItemRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINClaimAttachItemResponse>();
  const auto it = std::find_if(inbox_.begin(), inbox_.end(), [&](const BINMail& m) { return m.mailid() == req.mailid(); });
  // The end test must come first, as the other two read the mail. A claimed attachment has both
  // fields cleared, so it reads as item 0 and a second claim ends here.
  if (it == inbox_.end() || it->attachitemid() < 1 || it->attachitemquatity() <= 0) {
    r->set_responsecode(false);
    r->set_message(it == inbox_.end() ? "Thư không tồn tại." : "Quà trong thư đã được nhận.");
    out.replies.push_back({1206, r});
    out.note = "1206 claim refused";
    return;
  }
  // Amount and kind are copied before the fields are cleared; read afterwards they would be 0 and
  // the payment would be lost.
  const std::int64_t amount = it->attachitemquatity();
  const bool cash = it->attachitemid() == kCashItem;
  it->clear_attachitemid();
  it->clear_attachitemquatity();
  it->set_readed(true);
  r->set_responsecode(true);
  r->set_message("Bạn đã nhận " + moneyText(amount) + (cash ? " Zup." : " Xu."));
  // Queued before the money moves, so the answer to the claim stands ahead of the balance push in
  // `out`.
  out.replies.push_back({1206, r});
  if (cash) {
    moveCash(purse, amount, "MAIL", "Quà trong thư", out);
  } else {
    moveGold(purse, amount, out);
  }
  out.note = "1206 claimed the attachment of mail " + std::to_string(req.mailid());
}

// Title and body are both required and limited. An accepted mail goes into sent_ only: nothing is
// delivered to another session.
void Desk::sendMail(const std::string& body, Purse, Outcome& out) {
  BINSendMailRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINSendMailResponse>();
  if (req.title().empty() || req.body().empty()) {
    r->set_responsecode(false);
    r->set_message("Thư cần có tiêu đề và nội dung.");
  } else if (req.title().size() > kMaxTitleBytes || req.body().size() > kMaxBodyBytes) {
    r->set_responsecode(false);
    r->set_message("Thư quá dài.");
  } else {
    BINMail m;
    // Takes the current id and advances it, so an id is used once even if its mail is deleted
    // later.
    m.set_mailid(nextMailId_++);
    m.set_senderuserid(userId_);
    m.set_senderusername(userName_);
    m.set_recipientuserid(req.recipientuserid());
    const BINUserInfo* to = player(req.recipientuserid());
    // An id that is not among the known players is shown as "admin", while the mail keeps the id
    // as it was sent.
    m.set_recipientusername(to ? to->username() : "admin");
    m.set_title(req.title());
    m.set_body(req.body());
    m.set_senttime(wallMillis());
    // The writer has nothing to read in it, so it starts as read.
    m.set_readed(true);
    // In front, so the sent box lists its newest mail first.
    sent_.insert(sent_.begin(), m);
    r->set_responsecode(true);
    r->set_message("Thư của bạn đã được gửi.");
  }
  out.replies.push_back({1203, r});
  out.note = std::string("1203 send mail ") + (r->responsecode() ? "kept" : "refused");
}

void Desk::userStatus(const std::string& body, Purse, Outcome& out) {
  BINUserStatusRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINUserStatusResponse>();
  r->set_responsecode(true);
  r->set_unreadmailcount(unreadMails());
  int asking = 0;
  // Status 3 is a user asking this one; requests the user sent himself are 2 and do not count.
  for (const auto& [id, status] : friendStatus_) asking += status == 3 ? 1 : 0;
  r->set_friendrequestcount(asking);
  out.replies.push_back({1245, r});
  out.note = "1245 user status: " + std::to_string(r->unreadmailcount()) + " unread";
}

}  // namespace devserver
