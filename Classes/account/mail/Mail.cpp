/*
 * Copies a wire mail field by field into a Mail and writes the text that names its sender and
 * tells how long it stays, with the current time handed in by the caller.
 */
#include "Mail.h"

#include "Common.h"
#include "UIKit.h"
#include "mail.pb.h"

Mail Mail::fromBinMail(const BINMail& m) {
  Mail mail;
  mail.setMailId(m.mailid());
  mail.setSenderUserId(m.senderuserid());
  mail.setSenderUserName(m.senderusername());
  mail.setRecipientUserId(m.recipientuserid());
  mail.setRecipientUserName(m.recipientusername());
  mail.setTitle(m.title());
  mail.setBody(m.body());
  mail.setSentTime(m.senttime());
  mail.setReaded(m.readed());
  mail.setAttachItemId(m.attachitemid());
  mail.setAttachItemQuatity(m.attachitemquatity());
  mail.setExpiredTime(m.expiredtime());
  mail.setExpandItem(m.expandeddata());
  return mail;
}

namespace mail {

std::string validityText(const Mail& mail, std::int64_t now) {
  const std::int64_t end = mail.getExpiredTime();
  // An end of 0 or below marks a mail that does not expire.
  if (end <= 0) return kit::text("MAIL_TXT_NO_EXPIRED");
  // Past its end the mail shows 0 minutes, never a negative time.
  return kit::text("MAIL_FOMAT") + Common::distanceRemainTime(now, end > now ? end : now);
}

std::string senderLine(const Mail& mail, std::int64_t now) {
  const std::string& name = mail.getSenderUserName().empty() ? mail.getTitle() : mail.getSenderUserName();
  // Nothing is put between the name and the validity, so any space or separator has to come from
  // the validity text.
  return name + validityText(mail, now);
}

}  // namespace mail
