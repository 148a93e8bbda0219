// One row of a mail list: read or unread state, title, sender with the
// validity, the attachment badge and the delete button (asks first).
#pragma once

#include "Mail.h"
#include "OnEvenListener.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

class MButton;

namespace engine {
class Label;
class Sprite;
}

class ItemMail : public engine::Node, public OnEvenListener<Mail> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kDeleteTag = 281;
  static constexpr const char* kFolder = "e709750622f10871d99962a11da375ad/";

  static ItemMail* create(Mail mail, int idx, float titleSize, float contentSize, float width);
  void addEvents(MButton* deleteButton, MButton* other, Mail mail);
  void menuCallBack(engine::Ref* sender, TouchEventType type, Mail mail);
  // The confirmation's OK: deletes the mail.
  void onEvent(int code, Mail mail) override;

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  // The attachment badge of a mail, centred at `at` (used by the reading
  // view too); null for a mail without an attachment.
  static engine::Sprite* addAttachmentBadge(engine::Node* parent, const engine::Vec2& at, const Mail& mail,
                                            float contentSize);

 private:
  bool build(const Mail& mail, float titleSize, float contentSize, float width);
};

namespace mail {

// Asks "delete?" and, on OK, sends the delete request for the mail's id
// (the rows and the reading view share it).
void confirmDelete(const Mail& mail);

// Puts the title over the sender line, both left-aligned at x, the title's
// top at `top`: a title that wraps grows downwards, never over what stands
// above the heading.
void stackHeading(engine::Label* title, engine::Label* second, float x, float top);

}  // namespace mail
