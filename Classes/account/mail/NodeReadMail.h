// The reading view over the mail list: the whole mail and what it allows:
// delete, back to the list, claim its attachment (after a small question),
// reply to its sender, or top up with the phone card it carries.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Mail.h"
#include "MailHooks.h"
#include "OnEvenListener.h"
#include "Popup.h"
#include "engine/Node.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class MButton;
class NodeMail;

namespace engine {
class Label;
}

class NodeReadMail : public engine::Node, public OnEvenListener<Mail> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kDeleteTag = 281;
  static constexpr int kClaimTag = 283;
  static constexpr int kHomeTag = 285;
  static constexpr int kReplyTag = 286;
  static constexpr int kRechargeTag = 290;

  static NodeReadMail* create();
  static NodeReadMail* createReadMail(Mail mail, NodeMail* list);
  bool init() override;
  void onExit() override;

  void setPopupMail(NodeMail* list) { list_ = list; }
  void addEvents(MButton* deleteButton, MButton* home, MButton* claim, MButton* reply, MButton* recharge, Mail mail);
  void menuCallBack(engine::Ref* sender, TouchEventType type, Mail mail);
  void onEvent(int code, Mail mail) override;

  void showCaptcha(std::string question, std::int64_t mailId);
  void showViewGuiAdmin(float width, float height, std::string title);
  void hiddenViewGuiAdmin();
  // The (name, value) pairs of a recharge mail's data: a JSON array of
  // objects with string members. Anything else gives no pairs (or skips the
  // members that are not strings).
  static std::vector<std::pair<std::string, std::string>> parseJsonValue(const std::string& json);
  // The card of a recharge mail's data: the last "pin", "serial" and
  // "provider" of its pairs, empty when missing.
  static RechargeCard rechargeCard(const std::string& json);
  // Hands the card to the top-up popup (stored in Common only with cash
  // purchase on).
  static void recharge(const std::string& json);

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

 protected:
  NodeReadMail() = default;

 private:
  void build(const Mail& mail);
  NodeMail* list_ = nullptr;
};

// The claim question: an arithmetic question and a numeric answer box; the
// answer goes to the server, which decides. One at a time on the scene.
class NodeCaptCha : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kTag = 310;
  static constexpr int kCloseTag = 1;
  static constexpr int kConfirmTag = 2;
  static constexpr int kMaxAnswer = 15;

  static NodeCaptCha* create();
  bool init() override;
  void onExit() override;
  void appear() override;
  void buttonCallBack(engine::Ref* sender, TouchEventType type);

  void setQuestion(const std::string& question);
  void setMailId(std::int64_t id) { mailId_ = id; }
  std::int64_t getMailId() const { return mailId_; }
  engine::ui::EditBox* getAnswerBox() const { return answerBox_; }

 protected:
  NodeCaptCha() = default;

 private:
  engine::Label* question_ = nullptr;
  engine::ui::EditBox* answerBox_ = nullptr;
  std::int64_t mailId_ = 0;
};
