// One mail of the mailbox, as the lists and the reading view keep it. Ids
// and the attachment quantity are the wire's 64-bit values, kept whole.
#pragma once

#include <cstdint>
#include <string>

class BINMail;

class Mail {
 public:
  static Mail fromBinMail(const BINMail& mail);

  std::int64_t getMailId() const { return mailId; }
  void setMailId(std::int64_t v) { mailId = v; }
  std::int64_t getSenderUserId() const { return senderUserId; }
  void setSenderUserId(std::int64_t v) { senderUserId = v; }
  const std::string& getSenderUserName() const { return senderUserName; }
  void setSenderUserName(const std::string& v) { senderUserName = v; }
  std::int64_t getRecipientUserId() const { return recipientUserId; }
  void setRecipientUserId(std::int64_t v) { recipientUserId = v; }
  const std::string& getRecipientUserName() const { return recipientUserName; }
  void setRecipientUserName(const std::string& v) { recipientUserName = v; }
  const std::string& getTitle() const { return title; }
  void setTitle(const std::string& v) { title = v; }
  const std::string& getBody() const { return body; }
  void setBody(const std::string& v) { body = v; }
  std::int64_t getSentTime() const { return sentTime; }
  void setSentTime(std::int64_t v) { sentTime = v; }
  bool getReaded() const { return readed; }
  void setReaded(bool v) { readed = v; }
  std::int32_t getAttachItemId() const { return attachItemId; }
  void setAttachItemId(std::int32_t v) { attachItemId = v; }
  std::int64_t getAttachItemQuatity() const { return attachItemQuatity; }
  void setAttachItemQuatity(std::int64_t v) { attachItemQuatity = v; }
  std::int64_t getExpiredTime() const { return expiredTime; }
  void setExpiredTime(std::int64_t v) { expiredTime = v; }
  // The claim question of an attachment, or the card data of a recharge
  // mail (which holds a pin and serial: never log it).
  const std::string& getExpandItem() const { return expandItem; }
  void setExpandItem(const std::string& v) { expandItem = v; }

 private:
  std::int64_t mailId = 0;
  std::int64_t senderUserId = 0;
  std::string senderUserName;
  std::int64_t recipientUserId = 0;
  std::string recipientUserName;
  std::string title;
  std::string body;
  std::int64_t sentTime = 0;
  bool readed = false;
  std::int32_t attachItemId = 0;
  std::int64_t attachItemQuatity = 0;
  std::int64_t expiredTime = 0;
  std::string expandItem;
};

namespace mail {

// "name" then the validity: how long the mail stays, or that it never ends.
// An end already past shows no negative time.
std::string validityText(const Mail& mail, std::int64_t now);
// The sender's name (the title when there is none) and the validity.
std::string senderLine(const Mail& mail, std::int64_t now);

}  // namespace mail
