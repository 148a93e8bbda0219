// The lobby's own frame around the shared one: the top bar with the back
// button, avatar, name, id and shortcut buttons, the badges, the headline
// strip, the buttons over the slot icon and the attention mark.
#include "ShowGame.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "Common.h"
#include "JackpotLabel.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "notification.pb.h"

namespace {

constexpr const char* kTopBarPicture = "85c6a3e464c3d8a9603d7e2074eda499/top_menu.txt";
constexpr const char* kBackPicture = "533929e24532729ec403143a6cdd1998/btn_back_tlmn.txt";
constexpr const char* kAvatarFramePicture = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/under_avatar.txt";
// The %d takes the player's avatar id. addBackAndAvatar expands the path into a 160-byte buffer,
// and snprintf cuts off whatever does not fit, so a much longer folder here needs a larger buffer
// there.
constexpr const char* kAvatarFormat = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/avatar%d.txt";
constexpr const char* kAttentionPicture = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/attention.txt";

constexpr const char* kEventsPicture = "533929e24532729ec403143a6cdd1998/btn_event.txt";
constexpr const char* kTopUpPicture = "533929e24532729ec403143a6cdd1998/btn_dolar.txt";
constexpr const char* kFanpagePicture = "533929e24532729ec403143a6cdd1998/btn_fanpage.txt";
constexpr const char* kSettingsPicture = "533929e24532729ec403143a6cdd1998/btn_caidat.txt";
constexpr const char* kTopUserPicture = "533929e24532729ec403143a6cdd1998/btn_daigia.txt";
constexpr const char* kQuestPicture = "533929e24532729ec403143a6cdd1998/btn_nhiemvu.txt";
constexpr const char* kHistoriesPicture = "533929e24532729ec403143a6cdd1998/btn_lichsu.txt";
constexpr const char* kBadgePicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt";
constexpr const char* kStripPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_thongtin_hidden.txt";
constexpr const char* kStencilPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_thongtin.txt";

constexpr float kAvatarScale = 0.82f;

}  // namespace

// Turns a count into badge text: 0 and below give an empty string, 1 to 9 the digit itself, 10 and
// above "9+". setBadge reads the empty string as "hide the badge", so it must stay the answer for
// "nothing to show".
std::string badgeText(int count) {
  if (count < 1) return std::string();
  if (count >= 10) return "9+";
  return std::to_string(count);
}

// Builds the bar from left to right, each helper handing on the x where the next one may start.
// topBar has to be set before the first helper runs, because they use it without a check. If the
// picture cannot be made, nothing is built, and buildHeadlineStrip and buildSideButtons measure
// from the visible height instead.
void ShowGame::buildTopBar() {
  engine::Sprite* bar = MSprite::create(kTopBarPicture);
  if (!bar) return;
  topBar = bar;
  bar->setTag(kTopBarTag);
  const engine::Size barSize = bar->getContentSize();
  bar->setPosition(MVec2(visibleWidth / 2 - barSize.width / 2, visibleHeight - barSize.height));
  addChild(bar);
  const AvatarBlock avatarBlock = addBackAndAvatar();
  // The block's height comes back unscaled, so the scale is applied here: a frame 100 high shows
  // at 82 and gives a font of about 27, a third of it.
  const float font = avatarBlock.height * kAvatarScale / 3;
  const float nameRight = addNameBlock(avatarBlock.right + 0.1f * avatarBlock.height, font);
  // Gold box after the name block on the bottom of the bar; cash box at the
  // centre.
  const float goldX = nameRight + 0.1f * avatarBlock.height;
  addMoneyBoxes(goldX);
  // addRightGroup runs first, as an argument, and its left end is the gold box's limit when the
  // cash box cannot serve. Both money boxes must exist by now, since stretchGoldBox measures them.
  stretchGoldBox(goldX, addRightGroup());
  addBottomBadges();
}

// Routes a button's touches to menuCallBack. The listener keeps a bare this, so a button wired
// here must not receive touches after the lobby is gone; the callers put theirs into the lobby's
// own bar.
void ShowGame::listenToMenu(engine::ui::Widget* button) {
  button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
}

// Places the back button and then the avatar, moving the right edge along. With a back button 50
// wide, it starts at 30 and ends at 80; a frame 100 wide shows at 82, so its centre is 80 + 49.2 =
// 129.2 and the block ends at 170.2. Without a back button the avatar starts from 0.
ShowGame::AvatarBlock ShowGame::addBackAndAvatar() {
  engine::Node* bar = topBar;
  const float midY = bar->getContentSize().height / 2;
  MButton* back = MButton::create(kBackPicture, kBackTag, false);
  float right = 0;
  if (back) {
    back->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    back->setPosition(0.6f * back->getWidth(), midY);
    listenToMenu(back);
    bar->addChild(back);
    right = back->getPositionX() + back->getWidth();
  }

  float avatarHeight = 0;
  float avatarRight = right;
  if (engine::Sprite* frame = MSprite::create(kAvatarFramePicture)) {
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setScale(kAvatarScale);
    const float w = frame->getContentSize().width * kAvatarScale;
    frame->setPosition(right + 0.6f * w, midY);
    bar->addChild(frame);
    // Kept unscaled, unlike avatarRight, which already includes the scale. buildTopBar relies on
    // this difference when it works out the font and the gaps.
    avatarHeight = frame->getContentSize().height;
    avatarRight = frame->getPositionX() + w / 2;
    char path[160];
    std::snprintf(path, sizeof path, kAvatarFormat, Common::getInstance()->getAvatarId());
    // The picture is made only when its frame was, because it takes the frame's position. The
    // avatar member is set last, and buildAttentionMark needs it to find its corner.
    if (MButton* picture = MButton::create(path, kAvatarTag, false)) {
      picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      picture->setScale(kAvatarScale);
      picture->setPosition(frame->getPosition());
      listenToMenu(picture);
      bar->addChild(picture);
      avatar = picture;
    }
  }
  return {avatarRight, avatarHeight};
}

// The name over the id line; returns the block's right end.
float ShowGame::addNameBlock(float nameX, float font) {
  engine::Node* bar = topBar;
  const float midY = bar->getContentSize().height / 2;
  Common* common = Common::getInstance();
  displayNameLabel = MLabel::create(Common::getDisplayNameSubText(common->getDisplayName()), font, false);
  float nameRight = nameX;
  if (displayNameLabel) {
    // The two lines straddle the middle of the bar. With midY 50 and a label 20 high, the name
    // goes to 51 and the id to 51 - 21 = 30, so the id line is placed one label height below the
    // middle.
    displayNameLabel->setPosition(nameX, midY + 0.05f * displayNameLabel->getContentSize().height);
    bar->addChild(displayNameLabel);
    nameRight = nameX + displayNameLabel->getContentSize().width;
    const std::string id = kit::textf("TXT_TABLE_ID", static_cast<long long>(common->getUserId()));
    if (engine::Label* idLabel = MLabel::create(id, font, engine::Color3B(255, 255, 0), false)) {
      idLabel->setPosition(nameX, displayNameLabel->getPositionY() - 1.05f * displayNameLabel->getContentSize().height);
      bar->addChild(idLabel);
      // Either line may be the longer one, and the gold box starts after this edge, so the wider
      // of the two decides.
      nameRight = std::max(nameRight, nameX + idLabel->getContentSize().width);
    }
  }
  return nameRight;
}

// The right group, from the settings button leftwards; returns its left end.
float ShowGame::addRightGroup() {
  engine::Node* bar = topBar;
  const engine::Size barSize = bar->getContentSize();
  const float midY = barSize.height / 2;
  Common* common = Common::getInstance();
  // The other three buttons are spaced by this one's width, so without it none of them is made and
  // the group's left end is the bar's full width.
  settingsButton = MButton::create(kSettingsPicture, kSettingsTag, false);
  float groupLeft = barSize.width;
  if (settingsButton) {
    const float sw = settingsButton->getContentSize().width;
    settingsButton->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // Anchored on its left edge, the button leaves 0.6 of its width free at the right. On a bar of
    // 1000 with a button 50 wide it spans 920 to 970; a next button 60 wide then goes to 920 - 5 -
    // 60 = 855.
    settingsButton->setPosition(barSize.width - 1.6f * sw, midY);
    listenToMenu(settingsButton);
    bar->addChild(settingsButton);
    groupLeft = settingsButton->getPositionX();
    // Listed from right to left, in the order they are placed. The events button comes last
    // because it may be hidden: it then leaves groupLeft unchanged, and no later button can land
    // on its spot.
    const std::pair<const char*, int> left[] = {{kFanpagePicture, kFanpageTag}, {kTopUpPicture, kTopUpTag},
                                                {kEventsPicture, kEventsTag}};
    for (const auto& [picture, tag] : left) {
      MButton* button = MButton::create(picture, tag, false);
      if (!button) continue;
      button->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      button->setPosition(groupLeft - 0.1f * sw - button->getWidth(), midY);
      listenToMenu(button);
      bar->addChild(button);
      if (tag == kTopUpTag) topUpButton = button;
      if (tag == kEventsTag) {
        button->setVisible(common->isEnabledPurchaseCard() || common->isEnabledPurchaseSms());
        // A hidden button stays in the bar but takes no room, so the group ends at its right-hand
        // neighbour and the gold box may stretch further.
        if (!button->isVisible()) continue;
      }
      groupLeft = button->getPositionX();
    }
  }
  return groupLeft;
}

// Badges on the mail and shop buttons of the bottom bar.
void ShowGame::addBottomBadges() {
  // The sprite and label are passed as references to the members, so that setBadge can reach them
  // later. Each badge starts hidden, and its first text is replaced before setBadge shows it. The
  // two buttons differ in height: with a button 100 high and a badge 40 high, the mail badge sits
  // at 68 and the shop badge at 60.
  auto badge = [](engine::Node* button, bool mail, engine::Sprite*& sprite, engine::Label*& label, const char* text) {
    if (!button) return;
    sprite = MSprite::create(kBadgePicture);
    if (!sprite) return;
    const engine::Size b = sprite->getContentSize();
    const float h = button->getContentSize().height;
    sprite->setPosition(0, mail ? h - 0.8f * b.height : 0.8f * h - b.height / 2);
    sprite->setVisible(false);
    button->addChild(sprite);
    label = MLabel::create(text, 0.8f * b.height, true);
    if (label) {
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      label->setPosition(b.width / 2, 0.4f * b.height);
      sprite->addChild(label);
    }
  };
  if (bottomBar) {
    badge(bottomBar->getChildByTag(kMailTag), true, mailBadge, mailBadgeLabel, "0");
    badge(bottomBar->getChildByTag(kShopTag), false, questBadge, questBadgeLabel, "");
  }
}

// Hangs the strip under the top bar and fills it with the notice text or with headlines already
// stored. Call it after buildTopBar: it reads the bar's position and takes the font from the cash
// box, falling back to the screen top and the strip's own height.
void ShowGame::buildHeadlineStrip() {
  tickerStrip = MSprite::create(kStripPicture);
  if (!tickerStrip) return;
  tickerStrip->setTag(kHeadlineStripTag);
  tickerStrip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const float barY = topBar ? topBar->getPositionY() : originY + visibleHeight;
  const engine::Size strip = tickerStrip->getContentSize();
  tickerStrip->setPosition(originX + visibleWidth / 2, barY - 0.45f * strip.height);
  addChild(tickerStrip, 1);

  engine::Sprite* stencil = MSprite::create(kStencilPicture);
  engine::ClippingNode* clip = stencil ? engine::ClippingNode::create(stencil) : engine::ClippingNode::create();
  tickerContent = engine::Node::create();
  if (!clip || !tickerContent) return;
  const float stencilHeight = stencil ? stencil->getContentSize().height : strip.height;
  // The strip is anchored at its centre, so half its width is taken off to reach its left edge.
  // Content x 0 is therefore the strip's left end, which is what update counts on when it scrolls.
  clip->setPosition(originX + visibleWidth / 2 - strip.width / 2, tickerStrip->getPositionY() - 0.7f * stencilHeight);
  clip->addChild(tickerContent);
  addChild(clip, 1);

  if (Common::getInstance()->getHeadLineNotify().empty()) {
    const float font = cashBox ? 0.4f * cashBox->getContentSize().height : 0.4f * strip.height;
    engine::Label* label = MLabel::create(Common::getInstance()->getNoticeText(), font, engine::Color3B::WHITE, false);
    if (label) {
      label->setPosition(0, strip.height / 2 - label->getContentSize().height / 2);
      tickerContent->addChild(label);
      // update wraps the text by this width. A content node left at width 0 would jump back as
      // soon as its start passed the left edge, with the text still in view.
      tickerContent->setContentSize(engine::Size(label->getContentSize().width, strip.height));
    }
  } else {
    getNodeHello(tickerContent);
  }
}

// Rebuilds the scrolling row from the stored headlines, both at building time and whenever a new
// list arrives. Old labels go first, so a second call does not stack rows. The node's x is left
// alone, so the scroll carries on from where it was.
void ShowGame::getNodeHello(engine::Node* content) {
  if (!content) return;
  content->removeAllChildren();
  const float stripHeight = tickerStrip ? tickerStrip->getContentSize().height : 0.f;
  const float stripWidth = tickerStrip ? tickerStrip->getContentSize().width : 0.f;
  const float font = cashBox ? 0.4f * cashBox->getContentSize().height : 0.4f * stripHeight;
  const float width = addHeadlineLabels(content, Common::getInstance()->getHeadLineNotify(), font, stripHeight / 2,
                                        stripWidth / 10);
  content->setContentSize(engine::Size(width, stripHeight));
}

// A row of three over the slot icon, where the frame leaves the left edge
// free between the top bar and the icon.
void ShowGame::buildSideButtons(const engine::Node* slotIcon) {
  if (!slotIcon) return;
  const std::pair<const char*, int> row[] = {
      {kTopUserPicture, kTopUserTag}, {kQuestPicture, kQuestTag}, {kHistoriesPicture, kHistoriesTag}};
  auto onButton = [this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); };
  // Content size ignores scale, so it is multiplied in to get the icon's size as shown on screen.
  const engine::Size icon = slotIcon->getContentSize() * slotIcon->getScale();
  const float centreX = slotIcon->getPositionX() + icon.width / 2;
  const float top = topBar ? topBar->getPositionY() : visibleHeight;
  const float above = slotIcon->getPositionY() + icon.height;
  std::vector<MButton*> buttons;
  float rowWidth = 0;
  float rowHeight = 0;
  // The first pass makes the buttons and adds up their widths, and the second places them, since
  // the row's start depends on its full width. A button that could not be made is left out and the
  // rest close up.
  for (const auto& [picture, tag] : row) {
    MButton* button = MButton::create(picture, tag, false);
    if (!button) continue;
    button->addTouchEventListener(onButton);
    buttons.push_back(button);
    rowWidth += button->getWidth();
    rowHeight = std::max(rowHeight, button->getHeight());
  }
  // An empty row must stop here: the gap divides by the count, and the count less one would wrap
  // round on an unsigned size.
  if (buttons.empty()) return;
  // The gap is 15% of the average width. Three buttons of 100 give a gap of 15 and a row of 330,
  // starting 165 left of the icon's centre.
  const float gap = 0.15f * rowWidth / buttons.size();
  rowWidth += gap * (buttons.size() - 1);
  // Centred in the room between the icon and the top bar, never lower than
  // just above the icon.
  const float y = std::max(above + gap, (above + top - rowHeight) / 2);
  float x = centreX - rowWidth / 2;
  for (MButton* button : buttons) {
    button->setPosition(x, y);
    addChild(button);
    x += button->getWidth() + gap;
  }
}

void ShowGame::buildAttentionMark() {
  Common* common = Common::getInstance();
  // The mark is for accounts not yet verified while cash purchase is enabled, and it needs the
  // avatar to hang on.
  if (common->getAccountVerify() || !common->isEnabledPurchaseCash() || !avatar) return;
  engine::Sprite* mark = MSprite::create(kAttentionPicture);
  if (!mark) return;
  mark->setName(kAttentionName);
  mark->setAnchorPoint(engine::Vec2(1.f, 1.f));
  const engine::Size size = avatar->getContentSize();
  // The mark is the lobby's child, not the avatar's, so the corner goes through world space. This
  // takes in the avatar's scale and the bar's position, both of which must be final before this
  // runs.
  const engine::Vec2 corner = avatar->convertToWorldSpace(engine::Vec2(size.width, size.height));
  mark->setPosition(convertToNodeSpace(corner));
  mark->runAction(engine::RepeatForever::create(engine::Blink::create(1.f, 1)));
  addChild(mark);
}

// Counts one mail as read, but only while the profile popup is open. Once the count drops below 1
// the badge hides, and the next successful user status reply replaces the count.
void ShowGame::showNumberNewMail() {
  if (!getChildByTag(kProfilePopupTag)) return;
  --unreadMailCount;
  setBadge(mailBadge, mailBadgeLabel, unreadMailCount);
}

void ShowGame::updateLabelAnimation(JackpotLabel* label, long long from, long long to) {
  if (label) label->setJackpot(from, to);
}

// Polled from update. A failed or empty reply keeps the headlines already on show. The list is
// copied into Common because the reply ends with this call, and getNodeHello reads it back from
// there.
void ShowGame::getHeadLineResponse() {
  auto reply = takeReply<BINHeadLineResponse>(message_type::kHeadLine);
  if (!reply || !reply->responsecode() || reply->headlines_size() == 0) return;
  Common::getInstance()->setHeadLineNotify(std::vector<BINNews>(reply->headlines().begin(), reply->headlines().end()));
  getNodeHello(tickerContent);
}

void ShowGame::setBadge(engine::Node* badge, engine::Label* label, int count) {
  if (!badge) return;
  const std::string text = badgeText(count);
  badge->setVisible(!text.empty());
  // When the badge hides, the label keeps its old text, which is not seen and is replaced before
  // the badge is shown again.
  if (label && !text.empty()) label->setString(text);
}
