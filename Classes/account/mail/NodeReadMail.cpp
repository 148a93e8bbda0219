/*
 * Builds the reading view of one mail and the popup that asks the question before an attachment is
 * claimed. The free functions lay the view out from top to bottom, each using positions set by the
 * one before: icon, buttons, heading, separator, body. Touches come to menuCallBack, which leads
 * to the delete dialog, the question popup, the list, the reply form or the top-up. The view sends
 * no claim itself: the popup hands the answer to the list on screen, whose polling takes the
 * server's reply. The reply form is added to the list and replaces this view for as long as it is
 * open.
 */
#include "NodeReadMail.h"

#include <optional>
#include <algorithm>

#include <rapidjson/document.h>

#include "Common.h"
#include "ItemMail.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeGuiAdmin.h"
#include "MessageTypes.h"
#include "NodeMail.h"
#include "RequestBook.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

std::string picture(const char* name) { return std::string(ItemMail::kFolder) + name; }

const engine::Color3B kTitleColour(201, 157, 51);

// The reading view's measures, taken from its background and its icon.
struct Layout {
  float width;
  float height;
  float titleSize;
  float textSize;
  engine::Sprite* icon;
  float margin;  // a third of the icon's width
};

// The buttons of the top row. The first slot (the right end) is the
// claim's; the reply or the recharge take it when there is nothing to claim.
struct Buttons {
  MButton* claim = nullptr;
  MButton* home = nullptr;
  MButton* remove = nullptr;
  MButton* reply = nullptr;
  MButton* recharge = nullptr;
  engine::Sprite* badge = nullptr;  // the attachment's, under the icon
  engine::Vec2 firstSlot;
  float titleSize = 0.f;
};

// The view takes its size from the background picture, and the whole layout is worked out from the
// size returned here.
engine::Size addBackground(engine::Node* view) {
  engine::Sprite* background = MSprite::create("04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt");
  background->setOpacity(100);
  background->setAnchorPoint(engine::Vec2::ZERO);
  const engine::Size size = background->getContentSize();
  view->setContentSize(size);
  view->addChild(background);
  return size;
}

engine::Sprite* addIcon(engine::Node* view, const engine::Size& size) {
  engine::Sprite* icon = MSprite::create(picture("sprite_da_doc_email.txt"));
  const engine::Size iconSize = icon->getContentSize();
  icon->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // The icon is placed by its centre. In a view of 1000 by 600, an icon of 60 by 80 has its centre
  // at x = 60 + 30 = 90 and y = 600 - 60 = 540, so its left edge is at 60 and a quarter of its
  // height stays free above it.
  icon->setPosition(0.06f * size.width + 0.5f * iconSize.width, size.height - 0.75f * iconSize.height);
  view->addChild(icon);
  return icon;
}

// Places a button of the top row with its title size.
void addTitledButton(engine::Node* view, MButton* button, const engine::Vec2& position, float titleSize) {
  button->setPosition(position);
  button->setTitleFontSize(titleSize);
  view->addChild(button);
}

// From the right end leftwards: claim, home, delete.
Buttons addButtons(engine::Node* view, const Layout& at) {
  Buttons b;
  b.claim = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_RECV"), NodeReadMail::kClaimTag);
  const float bh = b.claim->getHeight();
  // Button positions are worked out from the lower left corner. With a width of 1000, a margin of
  // 20 and a claim 150 wide, the slot starts at 830. With the icon's centre at 540 and a button
  // height of 60, y is 510, which centres the row on the icon.
  b.firstSlot = engine::Vec2(at.width - at.margin - b.claim->getWidth(), at.icon->getPositionY() - 0.5f * bh);
  b.titleSize = 0.5f * bh;
  b.claim->setTitleColor(engine::Color3B::YELLOW);
  addTitledButton(view, b.claim, b.firstSlot, b.titleSize);
  b.home = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_HOME"), NodeReadMail::kHomeTag);
  b.home->setTitleColor(engine::Color3B::YELLOW);
  addTitledButton(view, b.home, engine::Vec2(b.firstSlot.x - at.margin - b.home->getWidth(), b.firstSlot.y),
                  b.titleSize);
  b.remove = MButton::create(picture("btn_da_doc_thungrac.txt"), NodeReadMail::kDeleteTag, false);
  // The delete button may differ in height from the others, so it is raised by half the
  // difference: 40 against 60 gives 10. Its x also marks where the heading has to end.
  b.remove->setPosition(engine::Vec2(b.home->getPositionX() - at.margin - b.remove->getWidth(),
                                     b.firstSlot.y + 0.5f * (bh - b.remove->getHeight())));
  view->addChild(b.remove);
  return b;
}

// An attachment shows the claim and its badge; otherwise the first slot
// offers the recharge of a card mail or the reply to a player's mail.
void addMailAction(engine::Node* view, const Layout& at, const Mail& mail, Buttons& b) {
  // The attachment is tested first because the expand item has two uses: with an attachment it
  // holds the question for the claim, without one the card data of a recharge. Testing it first
  // would offer a recharge for a claim's question. A mail with neither, and with sender id 0,
  // leaves the slot empty.
  if (mail.getAttachItemId() >= 1) {
    b.claim->setVisible(true);
    b.badge = ItemMail::addAttachmentBadge(view, at.icon->getPosition(), mail, at.textSize);
    if (b.badge) {
      // Anchored at its top and hung half a margin below the icon, so addSeparator can get the
      // badge's lower edge by subtracting its height.
      b.badge->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
      b.badge->setPositionY(at.icon->getPositionY() - 0.5f * at.icon->getContentSize().height - 0.5f * at.margin);
    }
    return;
  }
  // The claim button is hidden rather than left out, since its size has already set the slot and
  // the title size for whichever button takes its place.
  b.claim->setVisible(false);
  if (!mail.getExpandItem().empty()) {
    b.recharge = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_RECHARGE"), NodeReadMail::kRechargeTag);
    addTitledButton(view, b.recharge, b.firstSlot, b.titleSize);
  } else if (mail.getSenderUserId() != 0) {
    // The user's own mail shows the reply button greyed and disabled, as a reply would go back to
    // the user.
    const bool own = mail.getSenderUserId() == Common::getInstance()->getUserId();
    b.reply = MButton::create(picture(own ? "btn_nhan_disable.txt" : "btn_doc.txt"), kit::text("MAIL_TXT_REPLY"),
                              NodeReadMail::kReplyTag);
    b.reply->setEnabled(!own);
    addTitledButton(view, b.reply, b.firstSlot, b.titleSize);
  }
}

// The title and the sender line between the icon and the buttons; returns
// the sender line.
engine::Label* addHeading(engine::Node* view, const Layout& at, const Mail& mail, float buttonsLeft) {
  const float textX = at.icon->getPositionX() + 0.5f * at.icon->getContentSize().width + at.margin;
  // The heading gets what lies between the icon and the delete button. With the icon's centre at
  // 90, an icon width of 60 and a margin of 20, the text starts at 140; with the delete button at
  // 590 the wrap is 590 - 20 - 140 = 430. If the buttons leave no room, the width stops at 0
  // instead of turning negative.
  const float wrap = std::max(0.f, buttonsLeft - at.margin - textX);
  engine::Label* title = MLabel::create(mail.getTitle(), at.titleSize, kTitleColour, true);
  // This picture is created for its width alone and not added to the view; 1.3 times that width
  // caps the heading however much room there is.
  title->setWidth(std::min(wrap, 1.3f * MSprite::create(picture("sprite_noidung.txt"))->getContentSize().width));
  view->addChild(title);
  engine::Label* second = MLabel::create(mail::senderLine(mail, Common::getCurrentTime()), at.textSize, false);
  second->setWidth(title->getDimensions().width);
  view->addChild(second);
  // From the icon's top down: a long title pushes the body down, not the
  // heading up over the tab bar.
  mail::stackHeading(title, second, textX, at.icon->getPositionY() + 0.5f * at.icon->getContentSize().height);
  return second;
}

// The line under the heading, the buttons and the badge; returns its y.
float addSeparator(engine::Node* view, const Layout& at, const Buttons& b, const engine::Label* senderLine) {
  engine::Sprite* line = MSprite::create(picture("sprite_line_title.txt"));
  const float lineWidth = line->getContentSize().width;
  // The line covers 85% of the view from 6% on, so it ends at 91%. A picture without width is left
  // unscaled to avoid dividing by zero.
  if (lineWidth > 0.f) line->setScaleX(0.85f * at.width / lineWidth);
  line->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  // The line goes under whatever reaches lowest. With the delete button at 520, a sender line from
  // 515 down to 485 and a badge ending at 480, the lowest is 480, and a margin of 20 puts the line
  // at 460. A title of several lines thus moves the separator and the body down with it.
  float lowest = std::min(b.remove->getPositionY(), senderLine->getPositionY() - senderLine->getContentSize().height);
  if (b.badge) lowest = std::min(lowest, b.badge->getPositionY() - b.badge->getContentSize().height);
  const float lineY = lowest - at.margin;
  line->setPosition(0.06f * at.width, lineY);
  view->addChild(line);
  return lineY;
}

// The body in a scroll view below the separator.
void addBody(engine::Node* view, const Layout& at, const Mail& mail, float lineY) {
  const float W = at.width;
  const float m = at.margin;
  // A heading tall enough to use up the view leaves a body area of height 0, not a negative one.
  const float viewHeight = std::max(0.f, lineY - m);
  auto* scroll = engine::ui::ScrollView::create();
  scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scroll->setScrollBarEnabled(false);
  scroll->setBounceEnabled(true);
  scroll->setInertiaScrollEnabled(true);
  scroll->setContentSize(engine::Size(W, viewHeight));
  scroll->setPosition(engine::Vec2::ZERO);
  view->addChild(scroll);
  engine::Label* body = MLabel::create(mail.getBody(), at.textSize, false);
  body->setWidth(std::max(0.f, W - 2.f * m));
  body->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  engine::Sprite* bodyLine = MSprite::create(picture("sprite_line_content.txt"));
  bodyLine->setScale(0.9f);
  const float bodyHeight = body->getContentSize().height;
  // The inner container is at least as tall as the visible area, so a short mail starts at the top
  // and not at the bottom. With a visible height of 440, a body of 600, a line picture of 10 and
  // margins of 20, it is 600 + 10 + 60 = 670. The body's top is then at 650 and its end at 50, and
  // the line hangs from 30, one margin lower.
  const float inner = std::max(viewHeight, bodyHeight + bodyLine->getContentSize().height + 3.f * m);
  scroll->setInnerContainerSize(engine::Size(W, inner));
  body->setPosition(m, inner - m);
  scroll->addChild(body);
  bodyLine->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
  bodyLine->setPosition(0.5f * W, inner - 2.f * m - bodyHeight);
  scroll->addChild(bodyLine);
}

}  // namespace

NodeReadMail* NodeReadMail::create() {
  auto* view = new NodeReadMail();
  return engine::autoreleaseIfInitialised(view, view->init());
}

bool NodeReadMail::init() { return engine::Node::init(); }
void NodeReadMail::onExit() { engine::Node::onExit(); }

NodeReadMail* NodeReadMail::createReadMail(Mail mail, NodeMail* list) {
  NodeReadMail* view = create();
  if (!view) return nullptr;
  // The list has to be set before build, which takes its text sizes from it.
  view->setPopupMail(list);
  view->build(mail);
  return view;
}

void NodeReadMail::build(const Mail& mail) {
  const engine::Size size = addBackground(this);
  engine::Sprite* icon = addIcon(this, size);
  const Layout at{size.width,
                  size.height,
                  list_ ? list_->getSizeTitleText() : size.height / 14.f,
                  list_ ? list_->getSizeContentText() : size.height / 16.f,
                  icon,
                  icon->getContentSize().width / 3.f};
  Buttons buttons = addButtons(this, at);
  addMailAction(this, at, mail, buttons);
  const engine::Label* senderLine = addHeading(this, at, mail, buttons.remove->getPositionX());
  // The separator is made while the arguments are evaluated, so its y is known before the body is
  // placed below it.
  addBody(this, at, mail, addSeparator(this, at, buttons, senderLine));
  // The claim button exists even for a mail without an attachment, where it is hidden; passing
  // null keeps it without a listener.
  addEvents(buttons.remove, buttons.home, mail.getAttachItemId() >= 1 ? buttons.claim : nullptr, buttons.reply,
            buttons.recharge, mail);
}

void NodeReadMail::addEvents(MButton* deleteButton, MButton* home, MButton* claim, MButton* reply, MButton* recharge,
                             Mail mail) {
  for (MButton* button : {deleteButton, home, claim, reply, recharge}) {
    if (!button) continue;
    // Each listener holds its own copy of the mail, so the view doesn't have to keep one. Buttons
    // this mail doesn't have are null and were skipped above.
    button->addTouchEventListener(
        [this, mail](engine::Ref* sender, TouchEventType type) { menuCallBack(sender, type, mail); });
  }
}

void NodeReadMail::menuCallBack(engine::Ref* sender, TouchEventType type, Mail mail) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kDeleteTag:
      mail::confirmDelete(mail);
      break;
    case kClaimTag:
      // For a mail with an attachment the expand item is the text of the question.
      showCaptcha(mail.getExpandItem(), mail.getMailId());
      break;
    case kHomeTag:
      if (list_) {
        // Home removes this view from inside its own button's callback.
        retain();
        list_->hiddenViewReadMail();
        autorelease();
      }
      break;
    case kReplyTag:
      showViewGuiAdmin(getWidth(), getHeight(), mail.getTitle());
      break;
    case kRechargeTag:
      recharge(mail.getExpandItem());
      break;
    default:
      break;
  }
}

void NodeReadMail::onEvent(int code, Mail mail) {
  if (code != eventCodes[0]) return;
  // The list is looked up when the event arrives instead of being taken from list_. A list that is
  // found notes the request and reloads on the answer; without one the delete is just sent.
  if (NodeMail* list = NodeMail::shownList()) {
    list->requestDelete(mail.getMailId());
  } else {
    table::senders().deleteMail({mail.getMailId()});
  }
}

void NodeReadMail::showCaptcha(std::string question, std::int64_t mailId) {
  engine::Node* layer = kit::mainLayer();
  // The tag keeps a second touch from stacking another popup. The popup belongs to the main layer
  // and not to this view, so it doesn't disappear with the view.
  if (!layer || layer->getChildByTag(NodeCaptCha::kTag)) return;
  NodeCaptCha* popup = NodeCaptCha::create();
  if (!popup) return;
  layer->addChild(popup, 53, NodeCaptCha::kTag);
  // The question can be set only after create, because init makes the label that shows it.
  popup->setQuestion(question);
  popup->setMailId(mailId);
  popup->appear();
}

void NodeReadMail::showViewGuiAdmin(float width, float height, std::string title) {
  if (!list_ || list_->getChildByTag(NodeMail::kReplyFormTag)) return;
  NodeGuiAdmin* form = NodeGuiAdmin::create(width, height, title, this);
  if (!form) return;
  // The view is hidden once the form exists, so a failed create leaves the mail readable. The form
  // goes to the list and not to this view, since a child of a hidden node would not be drawn
  // either.
  setVisible(false);
  list_->addChild(form, 2, NodeMail::kReplyFormTag);
}

void NodeReadMail::hiddenViewGuiAdmin() {
  if (!list_) return;
  engine::Node* form = list_->getChildByTag(NodeMail::kReplyFormTag);
  if (!form) return;
  form->removeFromParentAndCleanup(true);
  setVisible(true);
}

// Flattens an array of objects into name and value pairs in reading order, keeping string values
// only. For example, [{"pin":"12"},{"serial":"34","n":5}] gives pin with 12 and serial with 34,
// and the number is dropped. Text that doesn't parse or isn't an array gives an empty list, so
// callers need no error path.
std::vector<std::pair<std::string, std::string>> NodeReadMail::parseJsonValue(const std::string& json) {
  std::vector<std::pair<std::string, std::string>> pairs;
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsArray()) return pairs;
  for (const auto& element : doc.GetArray()) {
    if (!element.IsObject()) continue;
    for (const auto& member : element.GetObject()) {
      if (!member.name.IsString() || !member.value.IsString()) continue;
      pairs.emplace_back(std::string(member.name.GetString(), member.name.GetStringLength()),
                         std::string(member.value.GetString(), member.value.GetStringLength()));
    }
  }
  return pairs;
}

// A name that occurs twice keeps its last value, unknown names are passed over, and a field the
// text lacks stays as RechargeCard sets it.
RechargeCard NodeReadMail::rechargeCard(const std::string& json) {
  RechargeCard card;
  for (const auto& [name, value] : parseJsonValue(json)) {
    if (name == "pin") card.pin = value;
    else if (name == "serial") card.serial = value;
    else if (name == "provider") card.provider = value;
  }
  return card;
}

void NodeReadMail::recharge(const std::string& json) {
  Common* common = Common::getInstance();
  const auto& open = mailHooks().openTopUpWithCard;
  // With cash purchases turned off the top-up still opens, but with a blank card, and the mail's
  // card data is not even parsed.
  if (!common->isEnabledPurchaseCash()) {
    if (open) open(kit::text("PURCHASE_MONEY"), kit::topUpFrame(kit::TopUpOpener::RechargeMail), RechargeCard());
    return;
  }
  const RechargeCard card = rechargeCard(json);
  // No top-up to take the card: it is not kept.
  if (!open) return;
  // The card is stored in Common before the top-up opens, so code that runs during the opening
  // already finds it there.
  common->setProvider(card.provider);
  common->setSerial(card.serial);
  common->setPin(card.pin);
  open(kit::text("PURCHASE_MONEY"), kit::topUpFrame(kit::TopUpOpener::RechargeMail), card);
}

// --- the claim question ----------------------------------------------------

NodeCaptCha* NodeCaptCha::create() {
  auto* popup = new NodeCaptCha();
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

bool NodeCaptCha::init() {
  if (!Popup::init()) return false;
  setTag(kTag);
  // Centred like every framed popup.
  if (!placeFrame("04910a2468a41b03ffbbd060af6c3801/content_view.txt")) return false;
  const float W = frameSprite->getContentSize().width;
  const float H = frameSprite->getContentSize().height;
  auto listen = [this](MButton* button) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { buttonCallBack(sender, type); });
  };

  MButton* close = MButton::create("533929e24532729ec403143a6cdd1998/btn_close.txt", kCloseTag, false);
  close->setPosition(engine::Vec2(W - 0.9f * close->getWidth(), H - 0.9f * close->getHeight()));
  listen(close);
  frameSprite->addChild(close);

  engine::Label* title = MLabel::create("C\xC3\x82U H\xE1\xBB\x8EI QU\xC3\x80 T\xE1\xBA\xB6NG", 0.1f * H, true);
  title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  title->setPosition(0.5f * W, 0.7f * H);
  frameSprite->addChild(title);
  // The text is UTF-8 written in escapes. It is split before the "a" because a hex escape takes in
  // every hex digit that follows, and "a" is one.
  engine::Label* hint =
      MLabel::create("Nh\xE1\xBA\xADp k\xE1\xBA\xBFt qu\xE1\xBA\xA3 c\xE1\xBB\xA7" "a ph\xC3\xA9p to\xC3\xA1n", 0.05f * H, false);
  hint->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  hint->setPosition(0.5f * W, title->getPositionY() - 2.f * hint->getContentSize().height);
  frameSprite->addChild(hint);

  engine::Sprite* questionFrame = MSprite::create("88006de31d963aab068d23a8a2c27877/captchar_background.txt");
  const engine::Size q = questionFrame->getContentSize();
  questionFrame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
  // The question is anchored at its right edge at 48% of the width and the answer at its left edge
  // at 52%, so a gap of 4% stays between them in the middle whatever size the pictures have.
  questionFrame->setPosition(0.48f * W, 0.35f * H);
  frameSprite->addChild(questionFrame);
  question_ = MLabel::createBMFont("cea9f1c524195564fe187a5dd3643cbc/font_capchaz.txt", "0");
  question_->setPosition(0.5f * q.width, 0.5f * q.height);
  questionFrame->addChild(question_);

  engine::Sprite* answerFrame = MSprite::create("88006de31d963aab068d23a8a2c27877/captchar_editbox.txt");
  const engine::Size a = answerFrame->getContentSize();
  answerFrame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  answerFrame->setPosition(0.52f * W, 0.35f * H);
  frameSprite->addChild(answerFrame);
  answerBox_ = MEditBox::create(a * 0.8f, a.height / 2.f);
  if (!answerBox_) return false;
  MEditBox::setFittedPlaceholder(answerBox_, kit::text("TXT_INPUT_CAPTCHA"));
  answerBox_->setPlaceholderFontColor(engine::Color3B::WHITE);
  answerBox_->setFontColor(engine::Color3B::WHITE);
  answerBox_->setInputMode(engine::ui::EditBox::InputMode::NUMERIC);
  answerBox_->setMaxLength(kMaxAnswer);
  answerBox_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  answerBox_->setPosition(engine::Vec2(0.5f * a.width, 0.5f * a.height));
  answerFrame->addChild(answerBox_);

  MButton* confirm = MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt", "Nh\xE1\xBA\xADn", kConfirmTag);
  // Subtracting half the button's width centres it, as its position counts from the left edge.
  confirm->setPosition(engine::Vec2(0.5f * W - 0.5f * confirm->getWidth(), 0.08f * H));
  listen(confirm);
  frameSprite->addChild(confirm);
  return true;
}

void NodeCaptCha::onExit() { Popup::onExit(); }
void NodeCaptCha::appear() { Popup::appear(); }

void NodeCaptCha::setQuestion(const std::string& question) {
  if (question_) question_->setString(question);
}

void NodeCaptCha::buttonCallBack(engine::Ref* sender, TouchEventType type) {
  // The popup acts when the touch begins, unlike the reading view, which waits for its end. The
  // closing test drops touches that arrive while the popup is already on its way out.
  if (type != TouchEventType::BEGAN || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kCloseTag) {
    disappear();
    return;
  }
  // Text that can't be sent counts as empty, and an empty answer sends nothing and leaves the
  // popup open.
  const std::string answer = typed::outgoing(answerBox_, typed::Kind::Token).value_or(std::string());
  if (answer.empty()) return;
  // requestClaim makes the same test but returns without a word; testing here tells the user why
  // nothing happens, and also covers the branch without a list.
  if (NodeMail::claimOut()) {
    showToast(kit::text("TXT_REQUEST_WAITING").c_str(), 2.f);
    return;
  }
  // The list on screen takes the reply (it reloads); without one the book
  // still holds the claim until its answer.
  if (NodeMail* list = NodeMail::shownList()) {
    // The popup stays open after sending. The list removes it when the claim succeeds, so a wrong
    // answer can be corrected.
    list->requestClaim(mailId_, answer);
  } else {
    table::senders().claimAttachMail(mailId_, answer);
    replies::RequestOwner().sent({message_type::kClaimAttachItem});
  }
}
