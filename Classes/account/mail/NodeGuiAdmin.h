// The form that writes to the administrator: a title and a text. The third
// tab of the mailbox (no cancel) and the reply form of a read mail (its
// title filled in, with cancel back to the mail). Every mail goes to the
// administrator's account.
#pragma once

#include <cstdint>
#include <string>

#include "RequestBook.h"
#include "engine/Node.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class NodeReadMail;

class NodeGuiAdmin : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr std::int64_t kAdminUserId = 1000000;
  static constexpr int kTitleBoxTag = 5045;
  static constexpr int kBodyBoxTag = 5046;
  static constexpr int kSendTag = 286;
  static constexpr int kCancelTag = 287;
  static constexpr int kMaxTitle = 12;
  static constexpr int kMaxBody = 500;
  static constexpr const char* kBackgroundName = "backgroundContent";

  static NodeGuiAdmin* create(float width, float height, std::string title, NodeReadMail* from);
  ~NodeGuiAdmin() override;
  bool init() override;
  void update(float dt) override;

  void setReadMail(NodeReadMail* from) { readMail_ = from; }
  void menuCallBack(engine::Ref* sender, TouchEventType type);
  void sendMail();
  void sendMailResponse();
  void hiddenViewGuiAdmin();

  engine::ui::EditBox* titleBox() const;
  engine::ui::EditBox* bodyBox() const;

 protected:
  NodeGuiAdmin() = default;

 private:
  void build(float width, float height, const std::string& title);
  NodeReadMail* readMail_ = nullptr;
  replies::RequestOwner requests_;  // the mail on its way
};
