/*
 * Runs a chat panel that stays open: it builds the background, history, input box and a hidden
 * emoticon grid, and sends what the user types or picks. Sending doesn't add a row; rows come in
 * only through showHistoryChat and showLstHistoryChat, which pass them to the shared ChatRows.
 * init has to succeed before either is called, because it gives ChatRows its view. Typed lines and
 * picked emoticons both leave through send, with the current scope.
 */
#include "MiniChat.h"

#include <optional>
#include <utility>

#include "MButton.h"
#include "MEditBox.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"

namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

std::string picture(const char* name) { return std::string(MiniChat::kFolder) + name; }

}  // namespace

MiniChat::MiniChat() = default;
MiniChat::~MiniChat() = default;

MiniChat* MiniChat::create() {
  auto* p = new MiniChat();
  return engine::autoreleaseIfInitialised(p, p->init()) ? p : nullptr;
}

// Returns null if the panel can't be built. The scope only affects what is sent later, not the
// history shown here.
MiniChat* MiniChat::createPopup(int scope, std::vector<ItemChat> history) {
  MiniChat* p = create();
  if (!p) return nullptr;
  p->setScope(scope);
  p->showLstHistoryChat(std::move(history));
  return p;
}

void MiniChat::onExit() { engine::Node::onExit(); }

bool MiniChat::init() {
  if (!engine::Node::init()) return false;
  background = MSprite::create(picture("background.txt"));
  historyArea = MSprite::create(picture("sp_content.txt"));
  engine::Sprite* field = MSprite::create(picture("edit_chat.txt"));
  scrollView = chat::makeHistoryView(engine::Size());
  MButton* close = MButton::create(picture("icon_close.txt"), kCloseTag, false);
  MButton* smile = MButton::create(picture("icon_smile.txt"), kSmileTag, false);
  // All parts are checked before the first one is attached, so a missing picture fails init with
  // nothing added to the node.
  if (!background || !historyArea || !field || !scrollView || !close || !smile) return false;
  background->setAnchorPoint(engine::Vec2::ZERO);
  addChild(background);
  const engine::Size bg = background->getContentSize();
  // Sizes the history view, which was created empty, and returns the gap that the input box and
  // smile button are placed by.
  const float gap = chat::layOutPanel(background, historyArea, scrollView, field);
  rows.setView(scrollView);

  const engine::Size fs = field->getContentSize();
  // The box is smaller than its field so that the field's picture frames it: a 400 x 60 field
  // gives a 300 x 45 box with font size 30.
  editBox = chat::makeChatBox(engine::Size(fs.width * 0.75f, fs.height * 0.75f), fs.height / 2,
                              kit::text("CONTENT_MESSAGE_CHAT"), this);
  if (!editBox) return false;
  editBox->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  // The box is a child of the background, not of the field, so the field's offset is added by
  // hand; gap plus half the field's height is the field's middle line.
  editBox->setPosition(engine::Vec2(field->getPositionX() + 10, gap + fs.height / 2));
  background->addChild(editBox, 1, kEditTag);

  close->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  close->setPosition(engine::Vec2(bg.width, 0.35f * bg.height));
  smile->setScale(0.9f);
  smile->setAnchorPoint(engine::Vec2::ZERO);
  smile->setPosition(engine::Vec2(gap, gap));
  for (MButton* b : {close, smile}) {
    b->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    background->addChild(b, 1, b->getTag());
  }
  // Comes after the layout, since the emoticon panel copies the history area's position. Its
  // outcome isn't checked: init succeeds even without the grid.
  addSmile();
  return true;
}

void MiniChat::addSmile() {
  smilePanel = MSprite::create(picture("background_list_smile.txt"));
  pageView = engine::ui::PageView::create();
  engine::ui::Widget* page = engine::ui::Widget::create();
  if (!smilePanel || !pageView || !page) return;
  smilePanel->setAnchorPoint(engine::Vec2::ZERO);
  smilePanel->setPosition(historyArea->getPosition());
  smilePanel->setVisible(false);
  // Layer 2 puts the grid above the input box and buttons on layer 1.
  background->addChild(smilePanel, 2);
  pageView->setContentSize(smilePanel->getContentSize());
  pageView->setBounceEnabled(true);
  smilePanel->addChild(pageView);
  page->setContentSize(smilePanel->getContentSize());
  chat::addEmoticonGrid(page, smilePanel->getContentSize(), 1.f,
                        [this](engine::Ref* sender, TouchEventType type, int) { smilePopupCallBack(sender, type); });
  pageView->addPage(page);
}

void MiniChat::appear() { scheduleUpdate(); }

void MiniChat::disappear() { removeFromParentAndCleanup(true); }

// A typed line goes out with emoticon id 0 and an emoticon with an empty text; ChatRows draws a
// picture only for a nonzero id.
void MiniChat::send(int emoticonId, const std::string& text) {
  table::senders().sendMessageToServer(kZone, scope, emoticonId, text);
}

void MiniChat::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  if (button->getTag() == kCloseTag) {
    // Removal may release the panel, so no member is touched after this call.
    disappear();
  } else if (button->getTag() == kSmileTag) {
    smileShown = !smileShown;
    if (smilePanel) smilePanel->setVisible(smileShown);
  }
}

// The button's tag is its emoticon number, set by addEmoticonGrid. The grid closes after one pick,
// and smileShown is reset with it so that the next tap on the smile button opens it again.
void MiniChat::smilePopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  send(button->getTag(), std::string());
  if (smilePanel) smilePanel->setVisible(false);
  smileShown = false;
}

// Ending the edit is what sends the line. When there is nothing to send the box is left as it is;
// after a send it is cleared, so ending another edit doesn't repeat the line.
void MiniChat::editBoxEditingDidEnd(engine::ui::EditBox* box) {
  const std::optional<std::string> line = typed::outgoing(box, typed::Kind::Line);
  if (!line) return;
  send(0, *line);
  box->setText("");
}

void MiniChat::onEventClickTextEmoticonChat(int id, std::string text, bool sendIt) {
  if (sendIt) send(id, text);
}

// Moves the background inside this node, not the node itself, and does nothing before the
// background exists.
void MiniChat::setPosition(const engine::Vec2& position) {
  if (background) background->setPosition(position);
}

float MiniChat::getWidth() const { return background ? background->getContentSize().width : 0.f; }
float MiniChat::getHeight() const { return background ? background->getContentSize().height : 0.f; }

// Appends to the rows already there; ChatRows drops the oldest beyond its limit.
void MiniChat::showLstHistoryChat(std::vector<ItemChat> lines) { rows.addAll(lines); }

void MiniChat::showHistoryChat(ItemChat line, int index) { rows.add(line, index); }
