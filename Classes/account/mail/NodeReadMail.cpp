#include "NodeReadMail.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "Common.h"
#include "ItemMail.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeGuiAdmin.h"
#include "NodeMail.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

std::string picture(const char* name) { return std::string(ItemMail::kFolder) + name; }

const engine::Color3B kTitleColour(201, 157, 51);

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
  view->setPopupMail(list);
  view->build(mail);
  return view;
}

void NodeReadMail::build(const Mail& mail) {
  engine::Sprite* background = MSprite::create("04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt");
  background->setOpacity(100);
  background->setAnchorPoint(engine::Vec2::ZERO);
  const engine::Size size = background->getContentSize();
  setContentSize(size);
  addChild(background);
  const float W = size.width;
  const float H = size.height;
  const float titleSize = list_ ? list_->getSizeTitleText() : H / 14.f;
  const float contentSize = list_ ? list_->getSizeContentText() : H / 16.f;

  engine::Sprite* icon = MSprite::create(picture("sprite_da_doc_email.txt"));
  const engine::Size iconSize = icon->getContentSize();
  icon->setPosition(0.06f * W + 0.5f * iconSize.width, H - 0.75f * iconSize.height);
  addChild(icon);
  const float m = iconSize.width / 3.f;

  // Buttons from the right end leftwards: claim (or reply, or recharge), home, delete.
  MButton* claim = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_RECV"), kClaimTag);
  const float bw = claim->getWidth();
  const float bh = claim->getHeight();
  const engine::Vec2 firstSlot(W - m - bw, icon->getPositionY() - 0.5f * bh);
  claim->setPosition(firstSlot);
  claim->setTitleFontSize(0.5f * bh);
  claim->setTitleColor(engine::Color3B::YELLOW);
  addChild(claim);
  MButton* home = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_HOME"), kHomeTag);
  home->setPosition(engine::Vec2(firstSlot.x - m - home->getWidth(), firstSlot.y));
  home->setTitleFontSize(0.5f * bh);
  home->setTitleColor(engine::Color3B::YELLOW);
  addChild(home);
  MButton* remove = MButton::create(picture("btn_da_doc_thungrac.txt"), kDeleteTag, false);
  remove->setPosition(engine::Vec2(home->getPositionX() - m - remove->getWidth(),
                                   firstSlot.y + 0.5f * (bh - remove->getHeight())));
  addChild(remove);

  MButton* reply = nullptr;
  MButton* recharge = nullptr;
  if (mail.getAttachItemId() >= 1) {
    claim->setVisible(true);
    ItemMail::addAttachmentBadge(this, icon, mail, contentSize);
  } else {
    claim->setVisible(false);
    if (!mail.getExpandItem().empty()) {
      recharge = MButton::create(picture("btn_doc.txt"), kit::text("MAIL_TXT_RECHARGE"), kRechargeTag);
      recharge->setPosition(firstSlot);
      recharge->setTitleFontSize(0.5f * bh);
      addChild(recharge);
    } else if (mail.getSenderUserId() != 0) {
      const bool own = mail.getSenderUserId() == Common::getInstance()->getUserId();
      reply = MButton::create(picture(own ? "btn_nhan_disable.txt" : "btn_doc.txt"), kit::text("MAIL_TXT_REPLY"),
                              kReplyTag);
      reply->setPosition(firstSlot);
      reply->setTitleFontSize(0.5f * bh);
      reply->setEnabled(!own);
      addChild(reply);
    }
  }

  // Title and sender line between the icon and the buttons.
  const float textX = icon->getPositionX() + 0.5f * iconSize.width + m;
  const float wrap = std::max(0.f, remove->getPositionX() - m - textX);
  engine::Label* title = MLabel::create(mail.getTitle(), titleSize, kTitleColour, true);
  title->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
  title->setWidth(std::min(wrap, 1.3f * MSprite::create(picture("sprite_noidung.txt"))->getContentSize().width));
  title->setPosition(textX, icon->getPositionY());
  addChild(title);
  engine::Label* second = MLabel::create(mail::senderLine(mail, Common::getCurrentTime()), contentSize, false);
  second->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  second->setWidth(title->getDimensions().width);
  second->setPosition(textX, icon->getPositionY());
  addChild(second);

  engine::Sprite* line = MSprite::create(picture("sprite_line_title.txt"));
  const float lineWidth = line->getContentSize().width;
  if (lineWidth > 0.f) line->setScaleX(0.85f * W / lineWidth);
  line->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  const float lineY = std::min(remove->getPositionY(), second->getPositionY() - second->getContentSize().height) - m;
  line->setPosition(0.06f * W, lineY);
  addChild(line);

  // The body in a scroll view below the separator.
  const float viewHeight = std::max(0.f, lineY - m);
  auto* scroll = engine::ui::ScrollView::create();
  scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scroll->setScrollBarEnabled(false);
  scroll->setBounceEnabled(true);
  scroll->setInertiaScrollEnabled(true);
  scroll->setContentSize(engine::Size(W, viewHeight));
  scroll->setPosition(engine::Vec2::ZERO);
  addChild(scroll);
  engine::Label* body = MLabel::create(mail.getBody(), contentSize, false);
  body->setWidth(std::max(0.f, W - 2.f * m));
  body->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  engine::Sprite* bodyLine = MSprite::create(picture("sprite_line_content.txt"));
  bodyLine->setScale(0.9f);
  const float bodyHeight = body->getContentSize().height;
  const float inner = std::max(viewHeight, bodyHeight + bodyLine->getContentSize().height + 3.f * m);
  scroll->setInnerContainerSize(engine::Size(W, inner));
  body->setPosition(m, inner - m);
  scroll->addChild(body);
  bodyLine->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
  bodyLine->setPosition(0.5f * W, inner - 2.f * m - bodyHeight);
  scroll->addChild(bodyLine);

  addEvents(remove, home, mail.getAttachItemId() >= 1 ? claim : nullptr, reply, recharge, mail);
}

void NodeReadMail::addEvents(MButton* deleteButton, MButton* home, MButton* claim, MButton* reply, MButton* recharge,
                             Mail mail) {
  for (MButton* button : {deleteButton, home, claim, reply, recharge}) {
    if (!button) continue;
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
  if (NodeMail* list = NodeMail::shownList()) {
    list->requestDelete(mail.getMailId());
  } else {
    table::senders().deleteMail({mail.getMailId()});
  }
}

void NodeReadMail::showCaptcha(std::string question, std::int64_t mailId) {
  engine::Node* layer = kit::mainLayer();
  if (!layer || layer->getChildByTag(NodeCaptCha::kTag)) return;
  NodeCaptCha* popup = NodeCaptCha::create();
  if (!popup) return;
  layer->addChild(popup, 53, NodeCaptCha::kTag);
  popup->setQuestion(question);
  popup->setMailId(mailId);
  popup->appear();
}

void NodeReadMail::showViewGuiAdmin(float width, float height, std::string title) {
  if (!list_ || list_->getChildByTag(NodeMail::kReplyFormTag)) return;
  NodeGuiAdmin* form = NodeGuiAdmin::create(width, height, title, this);
  if (!form) return;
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
  if (!common->isEnabledPurchaseCash()) {
    if (open) open(kit::text("PURCHASE_MONEY"), kit::topUpFrame(kit::TopUpOpener::RechargeMail), RechargeCard());
    return;
  }
  const RechargeCard card = rechargeCard(json);
  // No top-up to take the card: it is not kept.
  if (!open) return;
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
  engine::Label* hint =
      MLabel::create("Nh\xE1\xBA\xADp k\xE1\xBA\xBFt qu\xE1\xBA\xA3 c\xE1\xBB\xA7" "a ph\xC3\xA9p to\xC3\xA1n", 0.05f * H, false);
  hint->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  hint->setPosition(0.5f * W, title->getPositionY() - 2.f * hint->getContentSize().height);
  frameSprite->addChild(hint);

  engine::Sprite* questionFrame = MSprite::create("88006de31d963aab068d23a8a2c27877/captchar_background.txt");
  const engine::Size q = questionFrame->getContentSize();
  questionFrame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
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
  answerBox_->setPlaceHolder(kit::text("TXT_INPUT_CAPTCHA"));
  answerBox_->setPlaceholderFontColor(engine::Color3B::WHITE);
  answerBox_->setFontColor(engine::Color3B::WHITE);
  answerBox_->setInputMode(engine::ui::EditBox::InputMode::NUMERIC);
  answerBox_->setMaxLength(kMaxAnswer);
  answerBox_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  answerBox_->setPosition(engine::Vec2(0.5f * a.width, 0.5f * a.height));
  answerFrame->addChild(answerBox_);

  MButton* confirm = MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt", "Nh\xE1\xBA\xADn", kConfirmTag);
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
  if (type != TouchEventType::BEGAN || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kCloseTag) {
    disappear();
    return;
  }
  const std::string answer = answerBox_ ? answerBox_->getText() : std::string();
  if (answer.empty()) return;
  // The list on screen takes the reply (it reloads); without one nothing waits.
  if (NodeMail* list = NodeMail::shownList()) {
    list->requestClaim(mailId_, answer);
  } else {
    table::senders().claimAttachMail(mailId_, answer);
  }
}
