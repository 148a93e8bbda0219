/*
 * Builds and updates the small pieces that several account screens have in common: avatar paths,
 * edit boxes, cash labels and match statistics. The add functions attach their nodes to the parent
 * they are given, and some return the inner widget for the caller to keep. Later updates need no
 * pointers: showStatistics and setLabelText find the labels again by tag anywhere below a root
 * node. Missing nodes are skipped without an error.
 */
#include "ProfileWidgets.h"

#include <algorithm>
#include <cstdio>

#include "Avatar.h"
#include "Common.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "PopupMessageBox.h"
#include "UIKit.h"

namespace account {

namespace {

// Checks the direct children first, then searches each child's subtree in order. A direct child
// therefore wins over a deeper node with the same tag, and among deeper ones the first found
// counts.
engine::Node* findTag(engine::Node* root, int tag) {
  if (!root) return nullptr;
  if (engine::Node* child = root->getChildByTag(tag)) return child;
  for (engine::Node* child : root->getChildren()) {
    if (engine::Node* found = findTag(child, tag)) return found;
  }
  return nullptr;
}

struct Statistic {
  const char* picture;
  const char* caption;
  int tag;
};
// The order is shared with the positions in addStatistics and the values in showStatistics; a
// change here must be made there too.
const Statistic kStatistics[] = {
    {"sprite_sovanchoi.txt", "NUMBER_PLAY_TEXT", kPlayedTag},
    {"sprite_sovanthang.txt", "NUMBER_PLAY_WIN_TEXT", kWonTag},
    {"sprite_sovanthua.txt", "NUMBER_PLAY_LOST_TEXT", kLostTag},
};
// Links a caption to its value: the value with tag 271 has its caption at 371, which is how
// showStatistics finds it.
constexpr int kCaptionTagOffset = 100;

}  // namespace

std::string avatarPicture(std::int64_t avatarId) { return Avatar::listPicturePath(avatarId); }

std::string ownAvatarPicture(int index) {
  char name[32];
  // The index is padded to two digits: 7 gives avatar100007.txt and 21 gives avatar100021.txt.
  std::snprintf(name, sizeof name, "avatar1000%02d.txt", index);
  return std::string(kAvatarFolder) + name;
}

engine::ui::EditBox* addEditField(engine::Node* parent, const engine::Vec2& centre, float fontSize, int maxLength,
                                  const std::string& placeholder, bool password) {
  engine::Sprite* frame = MSprite::create(kEditFramePicture);
  if (!parent || !frame) return nullptr;
  frame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  frame->setPosition(centre);
  parent->addChild(frame);
  const engine::Size size = frame->getContentSize();
  const engine::Size boxSize(0.8f * size.width, 0.8f * size.height);
  engine::ui::EditBox* box = password ? MEditBox::createPassword(boxSize, fontSize) : MEditBox::create(boxSize, fontSize);
  if (!box) return nullptr;
  if (password) box->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
  box->setMaxLength(maxLength);
  MEditBox::setFittedPlaceholder(box, placeholder);
  box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // The position is in the frame's own coordinates, since the box is the frame's child and moves
  // with it.
  box->setPosition(engine::Vec2(0.5f * size.width, 0.5f * size.height));
  frame->addChild(box);
  return box;
}

engine::Label* addCashLabel(engine::Node* box, const std::string& text, const engine::Color3B& color) {
  if (!box) return nullptr;
  const engine::Size size = box->getContentSize();
  // Stays 0 when the icon is missing, which leaves the label in the middle of the box.
  float iconWidth = 0.f;
  if (engine::Sprite* icon = MSprite::create(kMoneyIconPicture)) {
    iconWidth = icon->getContentSize().width;
    icon->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    icon->setPosition(0.35f * iconWidth, 0.55f * size.height);
    box->addChild(icon);
  }
  engine::Label* label = MLabel::create(text, 0.8f * size.height, color, false);
  if (label) {
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Moves the text right to make room for the icon: with a box 200 wide and an icon 40 wide, the
    // centre goes from 100 to 113.
    label->setPosition(0.65f * iconWidth / 2 + size.width / 2, 0.45f * size.height);
    box->addChild(label);
  }
  return label;
}

int percentOf(std::int64_t value, std::int64_t max) {
  // Also keeps the division below from dividing by zero.
  if (max <= 0) return 0;
  // Experience and VIP points stay far below 2^63 / 100.
  const long double share = static_cast<long double>(value) * 100.0L / static_cast<long double>(max);
  // Clamping before the cast keeps the result within the range of int. The cast cuts off the
  // fraction, so 999 of 1000 gives 99, not 100.
  if (share <= 0) return 0;
  if (share >= 100) return 100;
  return static_cast<int>(share);
}

void addStatistics(engine::Node* strip, float fontSize, const engine::Color3B& captionColor,
                   const engine::Color3B& valueColor) {
  if (!strip) return;
  const engine::Size size = strip->getContentSize();
  const float fractions[] = {1.f / 6.f, 0.5f, 5.f / 6.f};
  for (int i = 0; i < 3; ++i) {
    const Statistic& s = kStatistics[i];
    const float x = fractions[i] * size.width;
    engine::Sprite* picture = MSprite::create(std::string(kStatisticsFolder) + s.picture);
    engine::Label* caption = MLabel::create(kit::text(s.caption), fontSize, captionColor, false);
    engine::Label* value = MLabel::create("0", fontSize, valueColor, false);
    // A slot needs both labels; without one of them it is left out and the others keep their
    // places. A missing picture only narrows the group.
    if (!caption || !value) continue;
    const float pictureWidth = picture ? picture->getContentSize().width : 0.f;
    // Picture, gap and caption are centred as one group. With x at 100, a picture of 30 and a
    // caption of 65, the group is 100 wide, starts at 50 and has its caption at 85.
    const float groupWidth = pictureWidth + 5.f + caption->getContentSize().width;
    const float left = x - 0.5f * groupWidth;
    if (picture) {
      picture->setAnchorPoint(engine::Vec2(0, 0.5f));
      picture->setPosition(left, 0.5f * size.height);
      strip->addChild(picture);
    }
    caption->setAnchorPoint(engine::Vec2(0, 0));
    caption->setPosition(left + pictureWidth + 5.f, 0.5f * size.height);
    strip->addChild(caption, 0, s.tag + kCaptionTagOffset);
    // The caption stands on the strip's middle line and the value hangs from it, so the two do not
    // overlap.
    value->setAnchorPoint(engine::Vec2(0.5f, 1));
    value->setPosition(caption->getPositionX() + 0.5f * caption->getContentSize().width, 0.5f * size.height);
    strip->addChild(value, 0, s.tag);
  }
}

void showStatistics(engine::Node* root, std::int32_t played, std::int32_t won) {
  // Subtracted in 64 bits so that extreme counts cannot overflow; 50 played and 20 won give 30
  // lost.
  const long long values[] = {played, won, static_cast<long long>(played) - won};
  for (int i = 0; i < 3; ++i) {
    auto* value = dynamic_cast<engine::Label*>(findTag(root, kStatistics[i].tag));
    if (!value) continue;
    value->setString(std::to_string(values[i]));
    // findTag returns only nodes below the root, so the value has a parent here.
    if (engine::Node* caption = value->getParent()->getChildByTag(kStatistics[i].tag + kCaptionTagOffset)) {
      value->setPositionX(caption->getPositionX() + 0.5f * caption->getContentSize().width);
    }
  }
}

void setLabelText(engine::Node* root, int tag, const std::string& text) {
  // Does nothing when the tag is absent or belongs to a node that is not a label.
  if (auto* label = dynamic_cast<engine::Label*>(findTag(root, tag))) label->setString(text);
}

}  // namespace account
