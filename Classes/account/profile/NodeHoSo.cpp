/*
 * Lays out the profile tab in initContent() and then keeps it current by polling for server
 * answers on each update. The layout steps hand geometry to one another: the statistics strip's
 * corner fixes the left column and the info rows, and the avatar frame's bottom edge places the
 * cash box. Figures come in through viewUserInfo(), which writes both the widgets and the session
 * in Common. Buttons made here report to menuPopupCallBack(), which chooses by tag. A picture or
 * label that cannot be created leaves its member null, so later code tests the pointer before
 * using it. initContent() has to run once only, as a second call would add the parts again.
 */
#include "NodeHoSo.h"

#include <vector>

#include "AccountEdit.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PlatformServices.h"
#include "PopupChangeAvatar.h"
#include "PopupChangePass.h"
#include "PopupChangePhone.h"
#include "PopupUserInfo.h"
#include "ProfileWidgets.h"
#include "ReplyPoll.h"
#include "UIKit.h"
#include "open_id_login.pb.h"
#include "update_user_info.pb.h"
#include "user_info.pb.h"
#include "friend.pb.h"
#include "PopupMessageBox.h"

namespace {

constexpr const char* kFolder = "50c999c80dda9d1475c8e52348d86e06/";
constexpr const char* kFacebookPicture = "533929e24532729ec403143a6cdd1998/btn_fb.txt";
constexpr const char* kGooglePicture = "533929e24532729ec403143a6cdd1998/btn_google.txt";
// UTF-8 bytes written as escapes, so the title does not depend on the encoding the compiler
// assumes for the source.
constexpr const char* kVipTitle = "\xC6\xAF" "u \xC4\x91\xC3\xA3i VIP";  // "Ưu đãi VIP"
const engine::Color3B kCaptionColor(255, 211, 0);
const engine::Color3B kGreyValueColor(200, 198, 201);
const engine::Color3B kBarColor(0, 200, 0);

std::string folder(const char* name) { return std::string(kFolder) + name; }

}  // namespace

NodeHoSo::NodeHoSo() = default;
NodeHoSo::~NodeHoSo() = default;

bool NodeHoSo::init() { return engine::Node::init(); }
void NodeHoSo::onExit() { engine::Node::onExit(); }

// The order matters. The font size and content size come first because margin() and the building
// steps read them, and the strip comes before the parts placed from its corner. With a width of
// 1000 and a strip 600 wide, the margin is 20, the strip starts at x = 380, the left column is
// centred on 190 and the info rows start at 400.
void NodeHoSo::initContent(float W, float H, float font) {
  fontSize = font;
  setContentSize(engine::Size(W, H));
  const engine::Vec2 stripTopLeft = addStatisticsStrip();
  const float columnX = 0.5f * stripTopLeft.x;
  const float frameBottom = addAvatarFrame(columnX);
  addCashBox(columnX, frameBottom);
  addPasswordButton(columnX);
  addVipButton(addInfoRows(stripTopLeft.x + margin(), stripTopLeft.y));
  addLinkButtons();
  const int loginType = Common::getInstance()->getLoginType();
  // Login types 2 and 3 get no link buttons. This has to follow addLinkButtons(), since it changes
  // only buttons that exist by then.
  showLinkButtons(loginType != 2 && loginType != 3);

  account::showStatistics(this, 0, 0);
  Common* common = Common::getInstance();
  // Until the first user information arrives, the bar shows the experience already held by the
  // session.
  if (expBar) expBar->setPercent(static_cast<float>(account::percentOf(common->getExp(), common->getMaxExp())));
  // Polling starts last, so no answer is handled while the widgets it would fill are still being
  // built.
  scheduleUpdate();
}

float NodeHoSo::margin() const { return 0.02f * getContentSize().width; }

// The callback holds a plain pointer to this tab and does not keep it alive. The buttons passed in
// are added as children of the tab, which ties them to it.
void NodeHoSo::listen(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
}

engine::Vec2 NodeHoSo::addStatisticsStrip() {
  const float W = getContentSize().width;
  const float m = margin();
  engine::Sprite* strip = MSprite::create(folder("content_match.txt"));
  // Without the picture the strip counts as having no size: the rows then start at the right
  // margin, and the area above it reaches down to the bottom margin.
  if (!strip) return engine::Vec2(W - m, m);
  const engine::Size size = strip->getContentSize();
  const float stripX = W - m - size.width;
  strip->setAnchorPoint(engine::Vec2::ZERO);
  strip->setPosition(stripX, m);
  addChild(strip);
  account::addStatistics(strip, fontSize, kCaptionColor, kGreyValueColor);
  return engine::Vec2(stripX, m + size.height);
}

float NodeHoSo::addAvatarFrame(float columnX) {
  const float H = getContentSize().height;
  const float m = margin();
  MButton* frame = MButton::create(folder("sprite_vienavata.txt"), kAvatarTag, false);
  // With no frame there is no avatar picture either, and showAvatar() does nothing from then on.
  // The top margin is returned as the frame's bottom edge, so the cash box moves up into the free
  // place.
  if (!frame) return H - m;
  const engine::Size size = frame->getContentSize();
  frame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  frame->setPosition(engine::Vec2(columnX, H - m - 0.5f * size.height));
  listen(frame);
  addChild(frame, 0, kAvatarTag);
  // Has to be set before the showAvatar() call below, which scales the picture to this width. The
  // missing 5 percent leaves a rim of the frame visible.
  avatarWidth = 0.95f * size.width;
  avatarPicture = MSprite::create(account::avatarPicture(0));
  if (avatarPicture) {
    avatarPicture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    avatarPicture->setPosition(0.5f * size.width, 0.5f * size.height);
    frame->addChild(avatarPicture);
    // Picture 0 stands in until the user information names the real avatar; this call gives it its
    // scale.
    showAvatar(0);
  }
  if (engine::Sprite* badge = MSprite::create(folder("sprite_thayvata.txt"))) {
    badge->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
    badge->setPosition(size.width, 0);
    frame->addChild(badge, 1);
  }
  return H - m - size.height;
}

void NodeHoSo::addCashBox(float columnX, float frameBottom) {
  if (engine::Sprite* box = MSprite::create(account::kMoneyBoxPicture)) {
    box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    box->setPosition(columnX, frameBottom - margin());
    addChild(box);
    // Shows "0" until viewUserInfo() sets the amount.
    cashLabel = account::addCashLabel(box, "0", engine::Color3B::WHITE);
  }
}

void NodeHoSo::addPasswordButton(float columnX) {
  const float m = margin();
  if (MButton* password = MButton::create(account::kBlueButtonPicture, kit::text("CHANGE_PASS"), kPasswordTag)) {
    password->setTitleFontSize(1.2f * fontSize);
    password->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    password->setPosition(engine::Vec2(columnX, m + 0.5f * m));
    listen(password);
    addChild(password, 0, kPasswordTag);
  }
}

// Stacks the name and four rows as one block, centred between the strip's top and the tab's top.
// With a name 30 high, rows of 20, a margin of 10, the strip top at 100 and a tab 400 high, the
// block is 30 + 80 + 20 = 130 high and starts at y = 315. The name then sits at 285, the rows at
// 260, 235, 210 and 185, and the returned middle is 195.
float NodeHoSo::addInfoRows(float left, float stripTop) {
  const float H = getContentSize().height;
  const float m = margin();
  // The caption column above the strip, centred between its top and ours.
  engine::Label* name = MLabel::create("C", 1.5f * fontSize, false);
  // Each row names the members that receive its widgets; a null bar means a row without one. Level
  // and VIP level share a tag, so a lookup by tag could not tell them apart and viewUserInfo()
  // uses their member pointers. The ID row has no member and is reached through its tag alone.
  const struct {
    const char* caption;
    engine::ui::LoadingBar** bar;
    engine::Label** value;
    engine::Color3B color;
    int tag;
  } rows[] = {
      {"TXT_LEVEL", &expBar, &levelLabel, engine::Color3B::WHITE, account::kLevelTag},
      {"TXT_VIP_LEVEL", &vipBar, &vipLabel, engine::Color3B::WHITE, account::kLevelTag},
      {"TXT_ID", nullptr, nullptr, kGreyValueColor, account::kIdTag},
      {"RELIABILITY", nullptr, &reliabilityLabel, kGreyValueColor, -1},
  };
  // The name is set at 1.5 times the normal font, so dividing its height by 1.5 gives the height
  // of a normal line. The font size stands in when the label is missing.
  const float rowHeight = name ? name->getContentSize().height / 1.5f : fontSize;
  const float total = (name ? name->getContentSize().height : 0.f) + 4 * rowHeight + 4 * (0.5f * m);
  float y = 0.5f * (stripTop + H) + 0.5f * total;
  if (name) {
    y -= name->getContentSize().height;
    name->setAnchorPoint(engine::Vec2::ZERO);
    name->setPosition(left, y);
    addChild(name, 0, account::kDisplayNameTag);
  }
  float lastRowY = y;
  for (const auto& row : rows) {
    y -= 0.5f * m + rowHeight;
    // A null result means that the caption or the value could not be made. The row keeps its
    // space, but the VIP button is then lined up with the last row that was completed.
    if (engine::Label* value = addRow(row.caption, engine::Vec2(left, y), rowHeight, row.color, row.tag, row.bar)) {
      if (row.value) *row.value = value;
      lastRowY = y;
    }
  }
  return lastRowY + 0.5f * rowHeight;
}

engine::Label* NodeHoSo::addRow(const char* captionKey, const engine::Vec2& start, float rowHeight,
                                const engine::Color3B& valueColor, int tag, engine::ui::LoadingBar** bar) {
  engine::Label* caption = MLabel::create(kit::text(captionKey), fontSize, kCaptionColor, false);
  if (!caption) return nullptr;
  caption->setAnchorPoint(engine::Vec2::ZERO);
  caption->setPosition(start);
  addChild(caption);
  // The gap after the caption is a quarter of its width, so values of different rows do not share
  // a left edge.
  float valueX = start.x + 1.25f * caption->getContentSize().width;
  if (bar) valueX = addBar(valueX, start.y + 0.5f * rowHeight, bar);
  engine::Label* value = MLabel::create("", fontSize, valueColor, false);
  if (!value) return nullptr;
  // With a bar, valueX is the bar's middle and the text is centred on it; without one, valueX is
  // the text's left edge.
  value->setAnchorPoint(bar ? engine::Vec2(0.5f, 0) : engine::Vec2::ZERO);
  value->setPosition(valueX, start.y);
  // Order 1 draws the value over the bar, whose two parts are added at the default order.
  addChild(value, 1, tag);
  return value;
}

float NodeHoSo::addBar(float x, float centreY, engine::ui::LoadingBar** bar) {
  engine::Sprite* under = MSprite::create(folder("under_progressbar.txt"));
  // The member behind `bar` stays null here, so viewUserInfo() later skips the bar. The value text
  // is then centred on x itself.
  if (!under) return x;
  const engine::Size size = under->getContentSize();
  under->setScaleX(0.5f);
  under->setAnchorPoint(engine::Vec2(0, 0.5f));
  under->setPosition(x, centreY);
  addChild(under);
  if (auto* inside = engine::ui::LoadingBar::create(folder("inside_progressbar.txt"), 0)) {
    inside->setScale9Enabled(true);
    // Insets for nine-part scaling: the middle half in each direction stretches, and the outer
    // quarters keep the shape of the ends.
    inside->setCapInsets(engine::Rect(0.25f * size.width, 0.25f * size.height, 0.5f * size.width, 0.5f * size.height));
    inside->setColor(kBarColor);
    inside->setScaleX(0.5f);
    inside->setAnchorPoint(engine::Vec2(0, 0.5f));
    inside->setPosition(engine::Vec2(x, centreY));
    addChild(inside);
    *bar = inside;
  }
  // The picture is drawn at half its width, so its middle lies a quarter of the full width from x:
  // a picture 200 wide covers 100 and has its middle at x + 50.
  return x + 0.25f * size.width;  // the middle of the half-width bar
}

void NodeHoSo::addVipButton(float centreY) {
  const float m = margin();
  if (MButton* vip = MButton::create(account::kBlueButtonPicture, kVipTitle, kVipTag)) {
    vip->setTitleFontSize(1.2f * fontSize);
    vip->setTitleColor(engine::Color3B::YELLOW);
    vip->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The anchor is the left edge, so the button's own width is subtracted to end it one margin
    // from the right side.
    vip->setPosition(engine::Vec2(getContentSize().width - m - vip->getContentSize().width, centreY));
    listen(vip);
    addChild(vip, 0, kVipTag);
  }
}

void NodeHoSo::addLinkButtons() {
  const engine::Size area = getContentSize();
  const float m = margin();
  // Top right; only for account logins.
  MButton* google = MButton::create(kGooglePicture, kGoogleTag, false);
  // The Facebook button is placed from the Google button's width, so without the latter neither is
  // added.
  if (!google) return;
  google->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
  google->setPosition(engine::Vec2(area.width - m, area.height - m));
  listen(google);
  addChild(google, 0, kGoogleTag);
  googleButton = google;
  if (MButton* facebook = MButton::create(kFacebookPicture, kFacebookTag, false)) {
    facebook->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
    // Leaves one margin between the two. In an area 1000 wide with a margin of 20 and a Google
    // button 100 wide, Google spans 880 to 980 and Facebook ends at 860.
    facebook->setPosition(engine::Vec2(area.width - 2 * m - google->getContentSize().width, area.height - m));
    listen(facebook);
    addChild(facebook, 0, kFacebookTag);
    facebookButton = facebook;
  }
}

// Loads the texture first and measures afterwards, because pictures may differ in size and each
// has to end up avatarWidth wide. A picture with no width keeps the former scale, which avoids a
// division by zero.
void NodeHoSo::showAvatar(std::int64_t avatarId) {
  if (!avatarPicture) return;
  MSprite::loadEnryptTexture(avatarPicture, account::avatarPicture(avatarId));
  const float width = avatarPicture->getContentSize().width;
  if (width > 0) avatarPicture->setScale(avatarWidth / width);
}

void NodeHoSo::showLinkButtons(bool shown) {
  if (facebookButton) facebookButton->setVisible(shown);
  if (googleButton) googleButton->setVisible(shown);
}

void NodeHoSo::changeText(int tag, const std::string& text) {
  // A tag with no child, or one whose child is not a label, is passed over without effect.
  if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(tag))) label->setString(text);
}

void NodeHoSo::viewUserInfo(const BINUserInfo& info) {
  Common* common = Common::getInstance();
  showAvatar(info.avatarid());
  changeText(account::kIdTag, std::to_string(static_cast<long long>(info.userid())));
  if (levelLabel) levelLabel->setString(std::to_string(info.level().level()));
  if (vipLabel) vipLabel->setString(std::to_string(info.viplevel().vip()));
  changeText(account::kDisplayNameTag, info.displayname());
  if (cashLabel) cashLabel->setString(Common::numberFormatWithCommas(info.cash()));
  if (reliabilityLabel) reliabilityLabel->setString(std::to_string(static_cast<long long>(info.trustedindex())));
  account::showStatistics(this, info.totalmatch(), info.totalwin());
  // Cash and gold go into the session only when the information is about the logged-in user.
  if (info.userid() == common->getUserId()) {
    common->setCash(info.cash());
    common->setGold(info.gold());
  }
  // Parts absent from the message leave the session's values alone. The experience bar is drawn
  // from the session after these two lines, so it mixes new and kept values correctly.
  if (info.has_level()) common->setMaxExp(info.level().maxexp());
  if (info.has_exp()) common->setExp(info.exp());
  if (expBar) expBar->setPercent(static_cast<float>(account::percentOf(common->getExp(), common->getMaxExp())));
  // VIP points are not kept in the session here; this bar comes straight from the message.
  if (vipBar) vipBar->setPercent(static_cast<float>(account::percentOf(info.vippoint(), info.viplevel().maxpoint())));
}

void NodeHoSo::update(float) {
  updateUserInfoResponse();
  viewUserInfoFromServer();
  openIdConnectResponseHandler();
}

void NodeHoSo::updateUserInfoResponse() {
  // The edits of the popups opened from here (the name popup takes its own).
  while (auto answer = account::takeEditAnswer(
             {Common::UPDATE_PASSWORD, Common::UPDATE_AVATAR, Common::UPDATE_PHONE})) {
    // sendEdit()'s callback has already put an accepted avatar into the session, so it can be read
    // back from there. After an accepted password or phone edit this just draws the same avatar
    // again.
    if (answer->accepted) showAvatar(Common::getInstance()->getAvatarId());
    kit::showMessageBox(answer->message);
  }
}

void NodeHoSo::viewUserInfoFromServer() {
  auto reply = takeReply<BINViewUserInfoResponse>(message_type::kViewUserInfo);
  if (!reply) return;
  // Only the own user's information fills the own profile.
  if (reply->responsecode() && reply->has_userinfo() &&
      reply->userinfo().userid() == Common::getInstance()->getUserId()) {
    viewUserInfo(reply->userinfo());
  }
  // The message is shown for refused replies too, and for those that did not fill the tab.
  kit::showMessageBox(reply->message());
}

void NodeHoSo::openIdConnectResponseHandler() {
  auto reply = takeReply<BINOpenIdConnectResponse>(message_type::kOpenIdConnect);
  if (!reply) return;
  // A successful link takes both buttons away; after a refusal they stay, so the user can try
  // again.
  if (reply->responsecode()) showLinkButtons(false);
  kit::showMessageBox(reply->message());
}

void NodeHoSo::connectFacebook() { PlatformServices::openIdConnectRequest(1); }
void NodeHoSo::connectGoogle() { PlatformServices::openIdConnectRequest(2); }

void NodeHoSo::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // An edit waits for its answer before the next of its kind.
  if ((node->getTag() == kAvatarTag && account::isEditWaiting(Common::UPDATE_AVATAR)) ||
      (node->getTag() == kPasswordTag && account::isEditWaiting(Common::UPDATE_PASSWORD)) ||
      (node->getTag() == kPhoneTag && account::isEditWaiting(Common::UPDATE_PHONE))) {
    // The press is dropped without a message. Opening the form would be pointless, as sendEdit()
    // refuses a second edit of a field whose first is unanswered.
    return;
  }
  switch (node->getTag()) {
    case kAvatarTag:
      if (UIPopup* popup = PopupChangeAvatar::createPopup(kit::text("TXT_CHANGE_AVATAR"), POPUP_TYPE_SMALL, 0)) {
        popup->showPopup();
      }
      break;
    case kPasswordTag:
      if (UIPopup* popup = PopupChangePass::createPopup(Common::toUpperKey(kit::text("CHANGE_PASS")))) {
        popup->showPopup();
      }
      break;
    case kPhoneTag:
      if (PopupChangePhone* popup = PopupChangePhone::createPopup(kit::text("CHANGE_PHONE"))) {
        popup->setPhone(Common::getInstance()->getPhoneNumber());
        popup->showPopup();
      }
      break;
    case kVipTag: {
      const auto& factory = personalInfoHooks().vipPage;
      engine::Node* layer = kit::mainLayer();
      // The page is added to the main layer, not to this tab, so the tag is looked up there.
      // Finding it means the page is already open, and a second press adds no other.
      if (!factory || !layer || layer->getChildByTag(kVipPageTag)) break;
      if (engine::Node* page = factory(Common::getInstance()->getWebsiteUrl() + "/")) {
        layer->addChild(page, kVipPageZOrder, kVipPageTag);
      }
      break;
    }
    case kFacebookTag:
      connectFacebook();
      break;
    case kGoogleTag:
      connectGoogle();
      break;
    default:
      break;
  }
}
