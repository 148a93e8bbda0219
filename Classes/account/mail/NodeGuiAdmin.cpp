/*
 * Draws the form that writes a mail to the administrator, sends it and shows the answer's message.
 * build() works down from the background's top, placing each part by the one above it; an empty
 * title gives a blank form with a send button, a given one fills the title box and adds a cancel
 * button. The edit boxes are not kept as members but found again by the background's name and
 * their tags, so these must stay as build() sets them. sendMail() notes its request in requests_,
 * and update() looks there for the answer on each frame.
 */
#include "NodeGuiAdmin.h"

#include <optional>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeReadMail.h"
#include "PopupMessageBox.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "mail.pb.h"

namespace {

const char* const kFolder = "e709750622f10871d99962a11da375ad/";
const engine::Color3B kPlaceholderColour(131, 194, 223);

}  // namespace

NodeGuiAdmin::~NodeGuiAdmin() = default;

NodeGuiAdmin* NodeGuiAdmin::create(float width, float height, std::string title, NodeReadMail* from) {
  auto* form = new NodeGuiAdmin();
  if (!engine::autoreleaseIfInitialised(form, form->init())) return nullptr;
  // The reading view may be null; a tap on cancel then does nothing, as menuCallBack() checks for
  // it.
  form->setReadMail(from);
  form->build(width, height, title);
  return form;
}

bool NodeGuiAdmin::init() { return engine::Node::init(); }

void NodeGuiAdmin::build(float width, float height, const std::string& title) {
  // The given size is only the node's own; the layout below follows the background picture's size.
  setContentSize(engine::Size(width, height));
  engine::Sprite* background = MSprite::create("04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt");
  background->setName(kBackgroundName);
  background->setAnchorPoint(engine::Vec2::ZERO);
  addChild(background);
  const engine::Size bg = background->getContentSize();

  engine::Sprite* titleFrame = MSprite::create(std::string(kFolder) + "mail_title.txt");
  const engine::Size tf = titleFrame->getContentSize();
  // The left edge of the centred title frame, shared by both captions so that they line up with
  // it: a background 900 wide and a frame 700 wide give 100.
  const float left = 0.5f * (bg.width - tf.width);
  engine::Label* titleCaption = MLabel::create(kit::text("LBL_SEND_TITLE"), 0.5f * tf.height, true);
  titleCaption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  const float captionH = titleCaption->getContentSize().height;
  // The caption's centre stands 1.5 of its heights below the top, and the frame starts 0.7 further
  // down: a caption 40 high is centred 60 below the top and its frame begins at 88.
  titleCaption->setPosition(left, bg.height - 1.5f * captionH);
  background->addChild(titleCaption);
  titleFrame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
  titleFrame->setPosition(0.5f * bg.width, titleCaption->getPositionY() - 0.7f * captionH);
  background->addChild(titleFrame);

  // A title is not a secret: a plain single-line box, readable as typed.
  engine::ui::EditBox* titleBox = MEditBox::create(tf, tf.height / 3.f);
  titleBox->setMaxLength(kMaxTitle);
  titleBox->setPlaceholderFontColor(kPlaceholderColour);
  if (title.empty()) MEditBox::setFittedPlaceholder(titleBox, kit::text("LBL_SEND_TITLE"));
  else titleBox->setText(title);
  titleBox->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // The frame hangs from its top edge while the box is placed by its centre, so half the frame's
  // height is taken off to make the two cover each other. The body box below does the same.
  titleBox->setPosition(titleFrame->getPosition() - engine::Vec2(0.f, 0.5f * tf.height));
  background->addChild(titleBox, 1, kTitleBoxTag);

  engine::Label* bodyCaption = MLabel::create(kit::text("LBL_SEND_CONTENT"), 0.5f * tf.height, true);
  bodyCaption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  // One frame height leads to the title frame's lower edge, and 0.6 more leaves room for this
  // caption, which is placed by its centre.
  bodyCaption->setPosition(left, titleFrame->getPositionY() - tf.height - 0.6f * tf.height);
  background->addChild(bodyCaption);
  engine::Sprite* bodyFrame = MSprite::create(std::string(kFolder) + "mail_content.txt");
  const engine::Size bf = bodyFrame->getContentSize();
  bodyFrame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
  bodyFrame->setPosition(0.5f * bg.width, bodyCaption->getPositionY() - 0.7f * captionH);
  background->addChild(bodyFrame);
  engine::ui::EditBox* bodyBox = MEditBox::createContent(bf, tf.height / 3.f);
  bodyBox->setPlaceHolder(kit::text("LBL_SEND_CONTENT"));
  bodyBox->setPlaceholderFontColor(kPlaceholderColour);
  bodyBox->setInputMode(engine::ui::EditBox::InputMode::ANY);
  bodyBox->setMaxLength(kMaxBody);
  bodyBox->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  bodyBox->setPosition(bodyFrame->getPosition() - engine::Vec2(0.f, 0.5f * bf.height));
  background->addChild(bodyBox, 1, kBodyBoxTag);

  auto listen = [this](MButton* button) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuCallBack(sender, type); });
  };
  MButton* send = MButton::create("533929e24532729ec403143a6cdd1998/btn_yellow.txt", kit::text("BTN_SEND"), kSendTag);
  send->setTitleColor(engine::Color3B(35, 0, 0));
  const float bw = send->getWidth();
  const float bh = send->getHeight();
  // Measured from the body frame's lower edge to the buttons' bottom: a button 50 high is put 55
  // below it, which leaves a gap of 5.
  const float y = bodyFrame->getPositionY() - bf.height - 1.1f * bh;
  listen(send);
  background->addChild(send);
  if (title.empty()) {
    send->setPosition(engine::Vec2(0.5f * (bg.width - bw), y));
  } else {
    // The pair is centred with a gap of 0.2 button widths: with a background 900 wide and buttons
    // 200 wide, send covers 230 to 430 and cancel 470 to 670.
    send->setPosition(engine::Vec2(0.5f * bg.width - 1.1f * bw, y));
    MButton* cancel =
        MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt", kit::text("BTN_CANCEL"), kCancelTag);
    cancel->setPosition(engine::Vec2(0.5f * bg.width + 0.1f * bw, y));
    listen(cancel);
    background->addChild(cancel);
  }
  // Without this update() is not called and the answer to a sent mail is never picked up.
  scheduleUpdate();
}

engine::ui::EditBox* NodeGuiAdmin::titleBox() const {
  engine::Node* bg = getChildByName(kBackgroundName);
  // Null when the background or the box is not there, or when the tag belongs to another kind of
  // node; sendMail() then gives up without a message.
  return bg ? dynamic_cast<engine::ui::EditBox*>(bg->getChildByTag(kTitleBoxTag)) : nullptr;
}

engine::ui::EditBox* NodeGuiAdmin::bodyBox() const {
  engine::Node* bg = getChildByName(kBackgroundName);
  return bg ? dynamic_cast<engine::ui::EditBox*>(bg->getChildByTag(kBodyBoxTag)) : nullptr;
}

void NodeGuiAdmin::menuCallBack(engine::Ref* sender, TouchEventType type) {
  // The buttons act when the press begins, not on release, so the later events of the same touch
  // must be dropped here or one tap would act twice.
  if (type != TouchEventType::BEGAN) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kSendTag) {
    sendMail();
  } else if (node->getTag() == kCancelTag && readMail_) {
    // Cancel removes this form from inside its own button's callback.
    retain();
    readMail_->hiddenViewGuiAdmin();
    // The extra reference is given back through the pool rather than at once, which keeps the form
    // and its button's listener alive until this callback has returned.
    autorelease();
  }
}

void NodeGuiAdmin::sendMail() {
  engine::ui::EditBox* title = titleBox();
  engine::ui::EditBox* body = bodyBox();
  if (!title || !body) return;
  // The subject is taken as a single line and the body as text; when either comes back without a
  // value, nothing is sent and the user is told.
  const std::optional<std::string> subject = typed::outgoing(title, typed::Kind::Line);
  const std::optional<std::string> text = typed::outgoing(body, typed::Kind::Text);
  if (!subject || !text) {
    kit::showMessageBox(kit::text("BLANK_USERNAME"));
    return;
  }
  // A second tap (or the form opened again) while a mail is on its way
  // sends no second mail.
  if (replies::book::waiting(message_type::kSendMail, 0)) {
    kit::showMessageBox(kit::text("TXT_REQUEST_WAITING"));
    return;
  }
  // Replies too go to the administrator, as a new mail.
  table::senders().sendMail(kAdminUserId, *subject, *text, 0);
  // This entry is what sendMailResponse() later takes the answer by, so it must name the same
  // message type.
  requests_.sent({message_type::kSendMail});
}

void NodeGuiAdmin::update(float dt) {
  (void)dt;
  sendMailResponse();
}

void NodeGuiAdmin::sendMailResponse() {
  auto answer = requests_.take<BINSendMailResponse>(message_type::kSendMail);
  // On most frames there is nothing to take. A request that ended without an answer, or a reply
  // with no message, shows nothing; any other message is shown as it came, whether the mail was
  // accepted or refused.
  if (!answer || !answer->answered() || answer->reply->message().empty()) return;
  kit::showMessageBox(answer->reply->message());
}

// The form is hidden, not removed, so the typed text and a request still under way are kept.
void NodeGuiAdmin::hiddenViewGuiAdmin() { setVisible(false); }
