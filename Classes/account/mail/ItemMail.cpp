/*
 * Lays out one mail row and turns its delete button into a confirmed request. build() picks
 * pictures and title colour by the read state, then places icon, heading, attachment badge and
 * button from left to right, with the row's size taken from its background picture. A finished tap
 * passes menuCallBack() and mail::confirmDelete(), whose dialog carries its own listener and the
 * mail, and an OK ends in askDelete(). The badge, the heading layout and the confirmation use no
 * state of a row, so other views can call them.
 */
#include "ItemMail.h"

#include <memory>
#include <string>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeConfirm.h"
#include "NodeMail.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

const engine::Color3B kUnreadTitle(42, 0, 84);
const engine::Color3B kReadTitle(255, 211, 0);

std::string picture(const char* name) { return std::string(ItemMail::kFolder) + name; }

}  // namespace

ItemMail* ItemMail::create(Mail mail, int idx, float titleSize, float contentSize, float width) {
  (void)idx;
  auto* item = new ItemMail();
  if (!item->init() || !item->build(mail, titleSize, contentSize, width)) {
    // A row that failed is deleted directly: it has not been given to the autorelease pool yet, so
    // nothing else will release it.
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

bool ItemMail::build(const Mail& mail, float titleSize, float contentSize, float width) {
  const bool read = mail.getReaded();
  engine::Sprite* background = MSprite::create(picture(read ? "sprite_background_dadoc.txt" : "sprite_background.txt"));
  if (!background) return false;
  const engine::Size size = background->getContentSize();
  setContentSize(size);
  background->setAnchorPoint(engine::Vec2::ZERO);
  addChild(background);

  engine::Sprite* icon = MSprite::create(picture(read ? "sprite_da_doc_email.txt" : "sprite_email.txt"));
  icon->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  icon->setPosition(0.06f * width, 0.5f * size.height);
  addChild(icon);

  // The text starts 1.3 icon widths from the icon's left edge: with a width of 1000 and an icon 80
  // wide, the icon stands at 60 and the text at 164.
  const float textX = icon->getPositionX() + icon->getContentSize().width * 1.3f;
  // This picture is loaded only to be measured and is not added to the row; twice its width is the
  // wrapping width of both labels.
  const float wrap = 2.f * MSprite::create(picture("sprite_noidung.txt"))->getContentSize().width;
  engine::Label* title =
      MLabel::create(Common::getSubText(mail.getTitle(), 40), titleSize, read ? kReadTitle : kUnreadTitle, true);
  title->setWidth(wrap);
  addChild(title);
  engine::Label* second =
      MLabel::create(Common::getSubText(mail::senderLine(mail, Common::getCurrentTime()), 35), contentSize, false);
  second->setWidth(wrap);
  addChild(second);
  // The heading stands in the middle of the row, however many lines its title takes.
  const float block = title->getContentSize().height + second->getContentSize().height;
  // Both labels shrink by one factor so that they fit together. In a row 100 high, a block of 120
  // is scaled by 0.8 to 96, and the heading's top lands at 98, which leaves 2 above and below.
  if (block > 0.96f * size.height) {
    title->setScale(0.96f * size.height / block);
    second->setScale(title->getScale());
  }
  mail::stackHeading(title, second, textX, 0.5f * (size.height + block * title->getScale()));

  MButton* remove = MButton::create(picture(read ? "btn_da_doc_thungrac.txt" : "btn_thungrac.txt"), kDeleteTag, false);
  remove->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
  remove->setPosition(engine::Vec2(size.width - 0.5f * remove->getWidth(), 0.5f * size.height));
  addChild(remove);
  addEvents(remove, nullptr, mail);

  // Between the heading and the delete button, clear of the state icon.
  const float textRight = textX + wrap;
  // The button is anchored at its right edge, so its left edge is one full width back. With the
  // text ending at 564 and the button starting at 910, the badge is centred at 737.
  const float removeLeft = remove->getPositionX() - remove->getWidth();
  addAttachmentBadge(this, engine::Vec2(0.5f * (textRight + removeLeft), 0.5f * size.height), mail, contentSize);
  return true;
}

engine::Sprite* ItemMail::addAttachmentBadge(engine::Node* parent, const engine::Vec2& at, const Mail& mail,
                                             float contentSize) {
  // An item id of 0 or below means that the mail has no attachment.
  if (mail.getAttachItemId() <= 0) return nullptr;
  engine::Sprite* badge = MSprite::create(picture("bg_quantity.txt"));
  badge->setName("attachment");
  badge->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  badge->setPosition(at);
  parent->addChild(badge);
  const engine::Size b = badge->getContentSize();
  // The item's id is part of the picture name: id 3 loads item_vatpham3.txt.
  engine::Sprite* item = MSprite::create(picture(("item_vatpham" + std::to_string(mail.getAttachItemId()) + ".txt").c_str()));
  item->setPosition(0.5f * b.width, 0.6f * b.height);
  badge->addChild(item);
  engine::Label* quantity =
      MLabel::create(Common::numberFormatWithCommas(mail.getAttachItemQuatity()), 0.7f * contentSize, true);
  // Centred on the badge and never wider than it.
  quantity->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  const float natural = quantity->getContentSize().width;
  // A quantity 120 wide on a badge 100 wide is scaled by 0.75 to 90; a narrower one keeps its
  // size.
  if (natural > 0.9f * b.width && natural > 0.f) quantity->setScale(0.9f * b.width / natural);
  quantity->setPosition(0.5f * b.width, 0.22f * b.height);
  badge->addChild(quantity);
  return badge;
}

void ItemMail::addEvents(MButton* deleteButton, MButton* other, Mail mail) {
  for (MButton* button : {deleteButton, other}) {
    if (!button) continue;
    // Each button's listener keeps its own copy of the mail, so it does not depend on the caller's
    // object living on. A null button is skipped, which lets a row pass only one.
    button->addTouchEventListener(
        [this, mail](engine::Ref* sender, TouchEventType type) { menuCallBack(sender, type, mail); });
  }
}

void ItemMail::menuCallBack(engine::Ref* sender, TouchEventType type, Mail mail) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Only the delete tag leads on; a tap on a button with another tag ends here.
  if (!node || node->getTag() != kDeleteTag) return;
  mail::confirmDelete(mail);
}

namespace {

// Through the list on screen, which takes the reply; without one nothing
// waits for it.
void askDelete(std::int64_t mailId) {
  if (NodeMail* list = NodeMail::shownList()) {
    list->requestDelete(mailId);
  } else {
    table::senders().deleteMail({mailId});
  }
}

}  // namespace

void ItemMail::onEvent(int code, Mail mail) {
  // The first event code is the OK of the confirmation; other codes delete nothing.
  if (code == eventCodes[0]) askDelete(mail.getMailId());
}

namespace mail {

void stackHeading(engine::Label* title, engine::Label* second, float x, float top) {
  title->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  title->setPosition(x, top);
  second->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  // The content size ignores scaling, so the title's scale is applied here and must be set before
  // this call: a title 50 high at 0.8 with its top at 98 puts the second line at 58.
  second->setPosition(x, top - title->getContentSize().height * title->getScaleY());
}

void confirmDelete(const Mail& m) {
  // The confirmation may outlive the row or view that opened it (a table
  // recycles its cells): it owns a listener of its own.
  struct Delete : OnEvenListener<Mail> {
    void onEvent(int code, Mail value) override {
      if (code == eventCodes[0]) askDelete(value.getMailId());
    }
  };
  NodeConfirm<Mail>* dialog = NodeConfirm<Mail>::create(std::make_unique<Delete>(), kit::text("TITLE_POPUP_CONFIRM"),
                                                        kit::text("TEXT_CONFIRM"));
  if (!dialog) return;
  // The mail goes in before the dialog is shown, so that an OK has its id to delete.
  dialog->value = m;
  dialog->showDlg(true);
}

}  // namespace mail
