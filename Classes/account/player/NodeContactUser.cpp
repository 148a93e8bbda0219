/*
 * Builds a player's card in one pass, then fills it from server replies. init() stacks the parts
 * on a frame sprite and gives each value label a tag, through which changeText later finds it.
 * viewUserInfo writes a reply into those labels and decides between the user's own card and
 * another player's, which sets the target of the friendship buttons. A tap on such a button only
 * sends a request; update() polls for the answers, and their friend status changes which buttons
 * show.
 */
#include "NodeContactUser.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PopupSupport.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "friend.pb.h"
#include "profile/ProfileWidgets.h"
#include "user_info.pb.h"

namespace {

constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup.txt";
constexpr const char* kStripPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_under_background.txt";
constexpr const char* kRingPicture = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/under_avatar.txt";
constexpr const char* kFriendButtonPicture = "50c999c80dda9d1475c8e52348d86e06/them_sau.txt";
constexpr const char* kGoldPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_zup.txt";
// Filling the card does not write the VIP row, so this text stays.
constexpr const char* kFixedVip = "0/10";
constexpr int kNameLimit = 15;
const engine::Color3B kGoldenColor(231, 187, 0);
const engine::Color3B kCashColor(200, 198, 201);
const engine::Color3B kGoldColor(192, 192, 192);
// Where the cash box sits on the frame; the gold box goes under it.
constexpr float kBoxX = 0.73f;
constexpr float kBoxY = 0.47f;

}  // namespace

NodeContactUser::NodeContactUser() = default;
NodeContactUser::~NodeContactUser() = default;

void NodeContactUser::onExit() { engine::Node::onExit(); }

// The order matters: every part after the frame is measured against it and added to it, so a
// missing dim or frame fails the whole init. The button height and the avatar height come out of
// their steps because later steps are laid out from them.
bool NodeContactUser::init() {
  if (!engine::Node::init()) return false;
  setAnchorPoint(engine::Vec2::ZERO);
  if (!addDim() || !addFrame()) return false;
  addTitle();
  const float buttonHeight = addFriendButtons();
  // A 96 high avatar gives a font of 28.8, which the strip, the rows and the reliability line
  // share.
  const float font = 0.3f * addAvatar();
  // Without any button the label falls back to half the card's font, 14.4 for a font of 28.8.
  addStatusLabel(0.5f * (buttonHeight > 0 ? buttonHeight : font));
  addStatisticsStrip(buttonHeight, font);
  addInfoRows(font);
  addCashBox(font);
  addGoldBox();
  addCloseButton();
  // Starts the per-frame update(), without which no reply would reach the card.
  scheduleUpdate();
  return true;
}

void NodeContactUser::listen(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { clickCallBack(sender, type); });
}

bool NodeContactUser::addDim() {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height);
  if (!dim) return false;
  addChild(dim);
  // The card takes the dim's size, which getWidth() and getHeight() then report.
  setContentSize(dim->getContentSize());
  // Nothing beneath the card takes a touch, and a touch outside its frame
  // does not close it.
  popups::blockTouchesBelow(this);
  return true;
}

bool NodeContactUser::addFrame() {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  frameSprite = MSprite::create(kFramePicture);
  if (!frameSprite) return false;
  frameSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  frameSprite->setPosition(0.5f * visible.width, 0.5f * visible.height);
  addChild(frameSprite);
  return true;
}

void NodeContactUser::addTitle() {
  const engine::Size frame = frameSprite->getContentSize();
  if (engine::Label* title = MLabel::createTitle(kit::text("PERSONAL_INFORMATION"), frame.height / 7.5f * 0.5f)) {
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setPosition(0.5f * frame.width, 0.91f * frame.height);
    frameSprite->addChild(title);
  }
}

// Creates all four buttons up front on one line near the frame's bottom. Add and remove share the
// centre, as they are not shown together. Accept ends 10 left of the centre and refuse starts 10
// right of it: on a frame 600 wide, at 290 and 310. The height returned is that of the last button
// made.
float NodeContactUser::addFriendButtons() {
  const engine::Size frame = frameSprite->getContentSize();
  float buttonHeight = 0.f;
  const struct {
    int tag;
    const char* title;
    float anchorX;
    float offset;
  } buttons[] = {
      {kAddFriendTag, "TXT_ADD_FRIEND", 0.5f, 0.f},
      {kRemoveFriendTag, "TXT_REMOVE_FRIEND", 0.5f, 0.f},
      {kAcceptFriendTag, "TXT_ACCEPT_FRIEND", 1.f, -10.f},
      {kRefuseFriendTag, "TXT_DENY_FRIEND", 0.f, 10.f},
  };
  for (const auto& b : buttons) {
    MButton* button = MButton::create(kFriendButtonPicture, kit::text(b.title), b.tag);
    if (!button) continue;
    buttonHeight = button->getContentSize().height;
    button->setAnchorPoint(engine::Vec2(b.anchorX, 0));
    button->setPosition(engine::Vec2(0.5f * frame.width + b.offset, 0.05f * frame.height));
    // Hidden until showFriendStatus knows which action fits.
    button->setVisible(false);
    listen(button);
    // The tag serves twice: showFriendStatus looks the button up by it, and clickCallBack reads it
    // to choose the request.
    frameSprite->addChild(button, 1, b.tag);
  }
  return buttonHeight;
}

float NodeContactUser::addAvatar() {
  const engine::Vec2 centre(0.5f * frameSprite->getContentSize().width, 0.65f * frameSprite->getContentSize().height);
  // Stands in for the picture's height when the picture cannot be made, so that the font never
  // becomes zero for that reason.
  float avatarHeight = 96.f;
  // Avatar 0 is a placeholder until viewUserInfo loads the player's own picture into the same
  // sprite.
  avatarPicture = MSprite::create(account::avatarPicture(0));
  if (avatarPicture) {
    // Taken before the scaling below, so a 96 high picture is drawn 144 high but still returns 96.
    avatarHeight = avatarPicture->getContentSize().height;
    avatarPicture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    avatarPicture->setScale(1.5f);
    avatarPicture->setPosition(centre);
    // Order 1 keeps the picture over the ring, which is added later with the default order.
    frameSprite->addChild(avatarPicture, 1);
  }
  if (engine::Sprite* ring = MSprite::create(kRingPicture)) {
    ring->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    ring->setScale(1.5f);
    ring->setPosition(centre);
    frameSprite->addChild(ring);
  }
  return avatarHeight;
}

// Sits in the area of the friendship buttons, because it takes their place while a sent request
// waits (status 2).
void NodeContactUser::addStatusLabel(float fontSize) {
  const engine::Size frame = frameSprite->getContentSize();
  statusLabel = MLabel::create(kit::text("SENT_FRIEND_REQUEST"), fontSize, false);
  if (statusLabel) {
    statusLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    statusLabel->setPosition(0.5f * frame.width, 0.1f * frame.height);
    statusLabel->setVisible(false);
    frameSprite->addChild(statusLabel);
  }
}

// The buttons start at 0.05 of the frame height and the strip at 0.06 plus their height, which
// leaves a gap of one hundredth. With a frame 500 high and buttons 60 high, the buttons span 25 to
// 85 and the strip starts at 90.
void NodeContactUser::addStatisticsStrip(float buttonHeight, float font) {
  const engine::Size frame = frameSprite->getContentSize();
  if (engine::Sprite* strip = MSprite::create(kStripPicture)) {
    strip->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // Above the friendship buttons, so the two never cover each other.
    strip->setPosition(0.5f * frame.width, 0.06f * frame.height + buttonHeight);
    frameSprite->addChild(strip);
    account::addStatistics(strip, font, kGoldenColor, engine::Color3B::WHITE);
  }
}

// Lays out five rows, one caption height apart, around the ID row at index 2. With a frame 600
// high and a caption 30 high, idY is 390 - 30 - 15 = 345, so the name sits at 405, the level at
// 375, VIP at 315 and the phone at 285.
void NodeContactUser::addInfoRows(float font) {
  const engine::Size frame = frameSprite->getContentSize();
  // Left aligned on the ID caption.
  engine::Label* idCaption = MLabel::create(kit::text("TXT_ID"), font, kGoldenColor, false);
  const float rowHeight = idCaption ? idCaption->getContentSize().height : font;
  // The left edge is 3.5 caption widths in, so a caption 40 wide starts the rows at 140.
  const float left = idCaption ? 3.5f * idCaption->getContentSize().width : 0.1f * frame.width;
  const float idY = 0.65f * frame.height - 30.f - 0.5f * rowHeight;
  const struct {
    const char* caption;
    int tag;
    const char* start;
    engine::Color3B color;
  } rows[] = {
      {nullptr, account::kDisplayNameTag, "", kGoldenColor},
      {"TXT_LEVEL", account::kLevelTag, "", engine::Color3B::WHITE},
      {"TXT_ID", account::kIdTag, "", engine::Color3B::WHITE},
      {"TXT_VIP", kVipTag, kFixedVip, engine::Color3B::WHITE},
      {"TXT_PHONE", kPhoneTag, "", engine::Color3B::WHITE},
  };
  for (int i = 0; i < 5; ++i) {
    const auto& row = rows[i];
    const engine::Vec2 start(left, idY + static_cast<float>(2 - i) * rowHeight);
    engine::Label* caption = nullptr;
    // A null caption in the table is intended (the name row) and still gets its value label; a
    // caption that fails to be created skips the whole row.
    if (row.caption) {
      // The ID caption was already made above for measuring and is placed here instead of a second
      // one.
      caption = i == 2 ? idCaption : MLabel::create(kit::text(row.caption), font, kGoldenColor, false);
      if (!caption) continue;
    }
    addInfoRow(caption, row.start, row.color, row.tag, start, font);
  }
}

void NodeContactUser::addInfoRow(engine::Label* caption, const char* value, const engine::Color3B& color, int tag,
                                 const engine::Vec2& start, float font) {
  // Without a caption the value takes the row's start; otherwise it follows 10 after the caption's
  // end.
  float valueX = start.x;
  if (caption) {
    caption->setAnchorPoint(engine::Vec2::ZERO);
    caption->setPosition(start);
    frameSprite->addChild(caption);
    valueX = start.x + caption->getContentSize().width + 10.f;
    // Kept because captions carry no tag of their own, and viewUserInfo must hide this one on
    // other players' cards.
    if (tag == kPhoneTag) phoneCaption = caption;
  }
  if (engine::Label* label = MLabel::create(value, font, color, false)) {
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(valueX, start.y);
    // The tag is how changeText reaches the value later, so it must stay unique among the frame's
    // children.
    frameSprite->addChild(label, 0, tag);
  }
}

void NodeContactUser::addCashBox(float font) {
  const engine::Size frame = frameSprite->getContentSize();
  engine::Sprite* box = MSprite::create(account::kMoneyBoxPicture);
  if (!box) return;
  box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  box->setPosition(kBoxX * frame.width, kBoxY * frame.height);
  frameSprite->addChild(box);
  cashBox = box;
  cashLabel = account::addCashLabel(box, kit::text("TXT_ZUP"), kCashColor);
  // Money type 2 hides the cash box and type 1 hides the gold box; with any other value both show.
  box->setVisible(Common::getInstance()->getGameMoneyType() != 2);
  // The reliability line hangs on the frame, not on the box, so it stays visible when the cash box
  // is hidden.
  addReliability(box, font);
}

void NodeContactUser::addReliability(const engine::Node* cashBoxAbove, float font) {
  const engine::Size size = cashBoxAbove->getContentSize();
  engine::Label* caption = MLabel::create(kit::text("RELIABILITY"), font, kGoldenColor, false);
  if (!caption) return;
  caption->setAnchorPoint(engine::Vec2(0, 0.5f));
  const float y = cashBoxAbove->getPositionY() + 1.2f * size.height;
  caption->setPosition(cashBoxAbove->getPositionX() - 0.5f * size.width, y);
  frameSprite->addChild(caption);
  if (engine::Label* value = MLabel::create("", font, kGoldenColor, false)) {
    value->setAnchorPoint(engine::Vec2(0, 0.5f));
    value->setPosition(caption->getPositionX() + caption->getContentSize().width + 10.f, y);
    frameSprite->addChild(value, 0, kReliabilityTag);
  }
}

void NodeContactUser::addGoldBox() {
  const engine::Size frame = frameSprite->getContentSize();
  engine::Sprite* box = MSprite::create(account::kMoneyBoxPicture);
  if (!box) return;
  const engine::Size size = box->getContentSize();
  box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // Uses the same picture as the cash box, so a step of 1.2 heights leaves a fifth of a height
  // between them. The place does not move up when the cash box is hidden.
  box->setPosition(kBoxX * frame.width, kBoxY * frame.height - 1.2f * size.height);
  frameSprite->addChild(box);
  goldBox = box;
  goldLabel = MLabel::create("0", 0.7f * size.height, kGoldColor, false);
  if (goldLabel) {
    goldLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    goldLabel->setPosition(5.f, 0.5f * size.height);
    box->addChild(goldLabel);
  }
  if (engine::Sprite* zup = MSprite::create(kGoldPicture)) {
    zup->setAnchorPoint(engine::Vec2(1, 0.5f));
    zup->setScale(0.7f);
    zup->setPosition(size.width, 0.5f * size.height);
    box->addChild(zup);
  }
  box->setVisible(Common::getInstance()->getGameMoneyType() != 1);
}

// Shares clickCallBack with the friendship buttons; kCloseTag is what sets it apart there.
void NodeContactUser::addCloseButton() {
  const engine::Size frame = frameSprite->getContentSize();
  if (MButton* close = MButton::create(account::kCloseButtonPicture, kCloseTag, false)) {
    close->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    close->setPosition(engine::Vec2(0.97f * frame.width, 0.95f * frame.height));
    listen(close);
    frameSprite->addChild(close, 1, kCloseTag);
  }
}

// Does nothing when the tag is missing or belongs to something other than a label, so a row that
// could not be created needs no check by the caller.
void NodeContactUser::changeText(int tag, const std::string& text) {
  if (!frameSprite) return;
  if (auto* label = dynamic_cast<engine::Label*>(frameSprite->getChildByTag(tag))) label->setString(text);
}

// Fills the card from a reply; one without user information changes nothing. The first fill has to
// come from a direct call: shownUserId starts at 0, and viewUserInfoFromServer accepts only
// replies for the player already shown.
void NodeContactUser::viewUserInfo(const BINViewUserInfoResponse& reply) {
  if (!reply.has_userinfo()) return;
  const BINUserInfo& info = reply.userinfo();
  Common* common = Common::getInstance();
  shownUserId = info.userid();
  if (avatarPicture) MSprite::loadEnryptTexture(avatarPicture, account::avatarPicture(info.avatarid()));
  changeText(account::kIdTag, std::to_string(static_cast<long long>(info.userid())));
  changeText(account::kLevelTag, std::to_string(info.level().level()));
  changeText(account::kDisplayNameTag, Common::getSubText(info.displayname(), kNameLimit));
  if (cashLabel) cashLabel->setString(Common::numberFormatWithCommas(info.cash()));
  if (goldLabel) goldLabel->setString(Common::numberFormatWithCommas(info.gold()));
  changeText(kReliabilityTag, std::to_string(static_cast<long long>(info.trustedindex())));
  const bool own = info.userid() == common->getUserId();
  engine::Node* phone = frameSprite ? frameSprite->getChildByTag(kPhoneTag) : nullptr;
  if (own) {
    // Zero makes sendFriendship do nothing, so the user's own card cannot send a request about the
    // user.
    targetUserId = 0;
    // The number comes from Common, not from the reply.
    changeText(kPhoneTag, common->getPhoneNumber());
    // A reply about the user also refreshes the balances kept in Common, not just the labels.
    common->setCash(info.cash());
    common->setGold(info.gold());
    for (int tag : {kAddFriendTag, kRemoveFriendTag, kAcceptFriendTag, kRefuseFriendTag}) {
      if (engine::Node* button = frameSprite->getChildByTag(tag)) button->setVisible(false);
    }
    if (statusLabel) statusLabel->setVisible(false);
  } else {
    targetUserId = info.userid();
    showFriendStatus(reply.friendstatus());
  }
  // Caption and number are switched together, and only the user's own card shows them.
  if (phoneCaption) phoneCaption->setVisible(own);
  if (phone) phone->setVisible(own);
  account::showStatistics(frameSprite, info.totalmatch(), info.totalwin());
}

// Maps the status to what the card offers: 0 add, 1 remove, 2 the sent-request label, 3 accept and
// refuse. Each call sets all five parts, so the previous state never lingers. A value outside 0 to
// 3 leaves the card as it was.
void NodeContactUser::showFriendStatus(int friendStatus) {
  if (friendStatus < 0 || friendStatus > 3 || !frameSprite) return;
  auto show = [this](int tag, bool shown) {
    // A button that could not be created is passed over.
    if (engine::Node* button = frameSprite->getChildByTag(tag)) button->setVisible(shown);
  };
  show(kAddFriendTag, friendStatus == 0);
  show(kRemoveFriendTag, friendStatus == 1);
  if (statusLabel) statusLabel->setVisible(friendStatus == 2);
  show(kAcceptFriendTag, friendStatus == 3);
  show(kRefuseFriendTag, friendStatus == 3);
}

void NodeContactUser::clickCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kCloseTag) {
    // Removal may destroy the card, so no member may be touched after it; hence the return.
    removeFromParentAndCleanup(true);
    return;
  }
  sendFriendship(node->getTag());
}

// Sends the request that matches the tag and leaves the buttons alone; they change when the
// server's reply is polled. Accept and refuse are one request with a different flag.
void NodeContactUser::sendFriendship(int tag) {
  if (targetUserId == 0) return;
  RequestSenders& out = table::senders();
  switch (tag) {
    case kAddFriendTag:
      out.getAddFriend(targetUserId);
      break;
    case kRemoveFriendTag:
      out.getRemoveFriendFromServer(targetUserId);
      break;
    case kAcceptFriendTag:
      out.getApproveAddFriendFromServer(targetUserId, true);
      break;
    case kRefuseFriendTag:
      out.getApproveAddFriendFromServer(targetUserId, false);
      break;
    default:
      break;
  }
}

// Runs each frame and looks for four kinds of reply, each handled separately, so their order of
// arrival does not matter to the card's polling.
void NodeContactUser::update(float) {
  viewUserInfoFromServer();
  addFriendResponse();
  removeFriendResponse();
  approveFriendResponse();
}

void NodeContactUser::viewUserInfoFromServer() {
  auto reply = takeReply<BINViewUserInfoResponse>(message_type::kViewUserInfo);
  // Only the information of the player on the card refills it.
  if (reply && reply->responsecode() && reply->has_userinfo() && reply->userinfo().userid() == shownUserId) {
    viewUserInfo(*reply);
  }
}

// A zero response code leaves the buttons as they were. On success the reply's own status decides:
// a 2 hides the add button and shows the sent-request label.
void NodeContactUser::addFriendResponse() {
  auto reply = takeReply<BINAddFriendResponse>(message_type::kAddFriend);
  if (reply && reply->responsecode()) showFriendStatus(reply->friendstatus());
}

// A returned status of 0 swaps the remove button back for the add button.
void NodeContactUser::removeFriendResponse() {
  auto reply = takeReply<BINRemoveFriendResponse>(message_type::kRemoveFriend);
  if (reply && reply->responsecode()) showFriendStatus(reply->friendstatus());
}

// Answers both accept and refuse; the reply's status tells them apart. A 1 hides the pair and
// shows remove, a 0 hides it and shows add.
void NodeContactUser::approveFriendResponse() {
  auto reply = takeReply<BINApproveAddFriendResponse>(message_type::kApproveAddFriend);
  if (reply && reply->responsecode()) showFriendStatus(reply->friendstatus());
}
