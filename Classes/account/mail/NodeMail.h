// A mail list tab of the mailbox: received or sent mail (as Common's
// sent-mail flag says), ten at a time from the server. A tap reads a mail
// and opens the reading view over the list; deletes and claims reload the
// list from the first page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FirstPage.h"
#include "Mail.h"
#include "RequestBook.h"
#include "UITableView.h"
#include "engine/Node.h"

class BINMail;

class NodeMail : public engine::Node, public UITableView<Mail> {
 public:
  static constexpr int kReadMailTag = 284;
  static constexpr int kReplyFormTag = 289;
  static constexpr int kCaptchaTag = 310;
  static constexpr int kRowsPerView = 4;

  static NodeMail* createNode(float width, float height, float textSize);
  ~NodeMail() override;
  bool init() override;
  void update(float dt) override;

  void initContent(float width, float height, float textSize);

  void onCellTouch(Mail row) override;
  void loadContentCell(TableViewCell* cell, Mail row, int idx, float width, float height) override;
  void requestNetworkLoadMore(int idx, int count) override;

  void showViewReadMail(Mail mail);
  void hiddenViewReadMail();
  // The index of the row with the mail's id, now replaced by it; -1 when
  // no row has that id.
  int updateContentRow(Mail mail);
  // Closes the reading view and starts the list again from its first page.
  void deleteMail();
  // Asks the server to delete a mail, or to give a mail's attachment for
  // the answer to its question; this list takes the reply.
  void requestDelete(std::int64_t mailId);
  void requestClaim(std::int64_t mailId, const std::string& answer);
  // A claim is out: its answer does not say which mail it is for, so no
  // other goes until it has come (or the connection ended).
  static bool claimOut();
  // The mail list on screen, if any: for the dialogs that outlive a row.
  static NodeMail* shownList();

  float getSizeTitleText() const { return getContentSize().height / 14.f; }
  float getSizeContentText() const { return getContentSize().height / 16.f; }
  bool isWaiting() const { return requests_.waiting(); }
  void setSent(bool sent) { sent_ = sent; }
  bool getSent() const { return sent_; }

  // What the list shows: appends a page of the server's reply.
  void filterEmailResponse();
  void readMailResponse();
  void deleteMailResponse();
  void claimAttachResponse();

 protected:
  NodeMail() = default;

 private:
  void requestFirstPage();
  void askFirstPage();
  void takePage(const std::vector<Mail>& page, bool first);

  bool sent_ = false;
  // The page and read requests of this list.
  replies::RequestOwner requests_;
  replies::FirstPage firstPage_{[this] { askFirstPage(); }};
};
