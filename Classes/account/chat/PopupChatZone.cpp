/*
 * Runs a chat panel that stays open while its user writes. Typed lines leave through sendTyped,
 * which the send button and the end of editing both call; emoticons leave through the listener
 * callback of a NodeEmoticonChat that the panel opens above the input field. Received lines go to
 * rows, which fills the scroll view. init builds all of this and must succeed before lines are
 * added or sizes are asked for, since those calls rely on the background and the view.
 */
#include "PopupChatZone.h"

#include <optional>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MSprite.h"
#include "PopupChat.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"

namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

std::string picture(const char* name) { return std::string(PopupChatZone::kFolder) + name; }

const char* const kSendTitle = "G\xE1\xBB\xAD"
                               "i";
const char* const kPlaceholder = "Nh\xE1\xBA\xAD"
                                 "p n\xE1\xBB\x99i dung chat";
constexpr float kGap = 20.f;

}  // namespace

PopupChatZone::PopupChatZone(int s) : scope(s) {}
PopupChatZone::~PopupChatZone() = default;

PopupChatZone* PopupChatZone::create(int s) {
  auto* p = new PopupChatZone(s);
  return engine::autoreleaseIfInitialised(p, p->init()) ? p : nullptr;
}

// Creates all pictures, buttons and the view first and gives up if one is missing, so the layout
// below needs no further null checks except for the edit box.
bool PopupChatZone::init() {
  if (!engine::Node::init()) return false;
  background = MSprite::create(picture("bg_chat.txt"));
  engine::Sprite* title = MSprite::create(picture("title_chat.txt"));
  field = MSprite::create(picture("input_txt.txt"));
  MButton* sendButton = MButton::create(picture("btn_gui.txt"), kSendTitle, kSendTag);
  MButton* smile = MButton::create(kEmoticonButton, kEmoticonTag, false);
  scrollView = chat::makeHistoryView(engine::Size());
  if (!background || !title || !field || !sendButton || !smile || !scrollView) return false;
  background->setAnchorPoint(engine::Vec2::ZERO);
  addChild(background);
  const engine::Size bg = background->getContentSize();
  title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  title->setPosition(bg.width / 2, 0.94f * bg.height);
  background->addChild(title);

  const engine::Size fs = field->getContentSize();
  // Brings the button to 0.9 of the field's height: a field 50 high and a button 90 high give 45 /
  // 90 = 0.5. The lower bound of 1 avoids a division by zero.
  smile->setScale(0.9f * fs.height / std::max(1.f, smile->getHeight()));
  smile->setAnchorPoint(engine::Vec2::ZERO);
  smile->setPosition(engine::Vec2(kGap, kGap));
  field->setAnchorPoint(engine::Vec2::ZERO);
  // Reserves a square as wide as the field is high for the emoticon button, plus 10: with a height
  // of 50 the field starts at x = 80.
  field->setPosition(kGap + fs.height + 10, kGap);
  background->addChild(field);
  editBox = chat::makeChatBox(engine::Size(fs.width * 0.9f, fs.height * 0.8f), fs.height / 2, kPlaceholder, this);
  if (!editBox) return false;
  editBox->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  editBox->setPosition(engine::Vec2(field->getPositionX() + fs.width / 2, kGap + fs.height / 2));
  background->addChild(editBox, 1, kEditTag);
  sendButton->setTitleColor(engine::Color3B(102, 50, 0));
  sendButton->setPosition(engine::Vec2(bg.width - kGap - sendButton->getWidth(), kGap));
  for (MButton* b : {sendButton, smile}) {
    b->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    background->addChild(b, 1, b->getTag());
  }

  // The history fills what is left between the input row and the title. With a field 50 high,
  // bottom is 2 * 20 + 50 = 90.
  const float bottom = 2 * kGap + fs.height;
  const float top = title->getPositionY() - title->getContentSize().height / 2 - 10;
  // On a picture too low for both, top - bottom could be zero or negative; the view then keeps a
  // height of 1.
  scrollView->setContentSize(engine::Size(bg.width - 2 * kGap, std::max(1.f, top - bottom)));
  scrollView->setPosition(engine::Vec2(kGap, bottom));
  background->addChild(scrollView);
  // Handed over only after the view has its final size and place.
  rows.setView(scrollView);
  return true;
}

// Puts the button's normal picture back together with removing the panel, so the two do not
// disagree.
void PopupChatZone::closeEmoticons() {
  if (auto* b = dynamic_cast<MButton*>(background->getChildByTag(kEmoticonTag))) b->loadDecryptTextTure(kEmoticonButton);
  background->removeChildByTag(NodeEmoticonChat::kTag, true);
}

// Without a line to send, the open panel and the box are left alone.
void PopupChatZone::sendTyped() {
  const std::optional<std::string> line = typed::outgoing(editBox, typed::Kind::Line);
  if (!line) return;
  if (background->getChildByTag(NodeEmoticonChat::kTag)) closeEmoticons();
  table::senders().sendMessageToServer(Common::getInstance()->getZoneId(), scope, 0, *line);
  // Emptying the box also keeps a line from going out twice when a tap on the send button and the
  // end of editing both arrive here: the second call finds nothing to send.
  editBox->setText("");
}

void PopupChatZone::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<MButton*>(sender);
  if (!button) return;
  if (button->getTag() == kSendTag) {
    sendTyped();
  } else if (button->getTag() == kEmoticonTag) {
    // The presence of the panel is the open state, so a second tap closes it.
    if (background->getChildByTag(NodeEmoticonChat::kTag)) {
      closeEmoticons();
      return;
    }
    NodeEmoticonChat* panel = NodeEmoticonChat::create(this);
    // Checked before the button changes its picture, so a failed panel leaves the button looking
    // closed.
    if (!panel) return;
    button->loadDecryptTextTure(kEmoticonButtonOn);
    // Opens 5 above the field: with the field at y = 20 and 50 high, the panel starts at 75.
    panel->setPosition(kGap, field->getPositionY() + field->getContentSize().height + 5);
    background->addChild(panel, 2, NodeEmoticonChat::kTag);
  }
}

// The box passed in is not needed, as sendTyped reads the member.
void PopupChatZone::editBoxEditingDidEnd(engine::ui::EditBox*) { sendTyped(); }

// Only the button is reset here, because the panel removes itself after this call. The chat is not
// closed, so several emoticons can follow one another.
void PopupChatZone::onEventClickTextEmoticonChat(int id, std::string text, bool sendIt) {
  if (auto* b = dynamic_cast<MButton*>(background->getChildByTag(kEmoticonTag))) b->loadDecryptTextTure(kEmoticonButton);
  if (sendIt) table::senders().sendMessageToServer(Common::getInstance()->getZoneId(), scope, id, text);
}

void PopupChatZone::showLstHistoryChat(std::vector<ItemChat> lines) { rows.addAll(lines); }

void PopupChatZone::showHistoryChat(ItemChat line, int index) { rows.add(line, index); }

float PopupChatZone::getContentWidth() const { return background->getContentSize().width; }
float PopupChatZone::getContentHeight() const { return background->getContentSize().height; }
void PopupChatZone::setPositionPopup(const engine::Vec2& position) { background->setPosition(position); }
