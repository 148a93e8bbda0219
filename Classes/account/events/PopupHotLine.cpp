/*
 * Builds a framed popup with buttons for up to two support numbers, a fan page button and a close
 * button. init() takes the list of numbers, lays the controls out in shares of the frame's size
 * and gives each button a tag. All the buttons report to menuPopupCallBack(), which picks the
 * action from the tag alone; the two call tags stand for positions 0 and 1 in the list.
 */
#include "PopupHotLine.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "PlatformServices.h"
#include "UIKit.h"
#include "engine/Label.h"

namespace {

constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
constexpr const char* kCallPicture = "efd23eab14057da421f38bfe93fe1496/btn_call.txt";
constexpr const char* kLinkPicture = "efd23eab14057da421f38bfe93fe1496/bg_link.txt";
constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";
constexpr float kToastSeconds = 2.f;

}  // namespace

PopupHotLine::PopupHotLine() = default;
PopupHotLine::~PopupHotLine() = default;

bool PopupHotLine::init() {
  if (!Popup::init()) return false;
  hotLines = Common::getInstance()->getHotLines();
  if (!placeFrame(kFramePicture)) return false;
  const float w = frameSprite->getContentSize().width;
  const float h = frameSprite->getContentSize().height;
  // Reads frameSprite, so it may run only after placeFrame() has succeeded. It both connects and
  // attaches a button: one not passed through it would neither react nor appear.
  auto listen = [this](MButton* button) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
    frameSprite->addChild(button);
  };

  if (engine::Label* title = MLabel::createTitle(kit::text("TXT_HOTLINE_TITLE"), h / 14.f)) {
    title->setColor(engine::Color3B(231, 187, 0));
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setPosition(0.5f * w, 5.3f * h / 5.6f);
    frameSprite->addChild(title);
  }

  // One number centred, two side by side; any other count has no button.
  if (hotLines.size() == 1 || hotLines.size() == 2) {
    for (std::size_t i = 0; i < hotLines.size(); ++i) {
      // Tags run on from kFirstCallTag, so the second number gets 326, which must stay equal to
      // kSecondCallTag.
      MButton* button = MButton::create(kCallPicture, hotLines[i], kFirstCallTag + static_cast<int>(i));
      if (!button) continue;
      button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      // The anchor is the left edge. In a frame 400 wide with buttons 100 wide, a single one
      // starts at 150; a pair starts at 95 and 205, leaving a gap of 10.
      float x = 0.5f * w - 0.5f * button->getWidth();
      if (hotLines.size() == 2) x = i == 0 ? 0.5f * w - 5 - button->getWidth() : 0.5f * w + 5;
      button->setPosition(engine::Vec2(x, 0.5f * h));
      listen(button);
    }
  }

  if (engine::Label* label = MLabel::create(kit::text("LABEL_HOTLINE"), h / 5.6f * 0.25f, false)) {
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(0.5f * w, 0.75f * h);
    frameSprite->addChild(label);
  }

  if (engine::Sprite* link = MSprite::create(kLinkPicture)) {
    link->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Centred on the frame's right edge, so half of the picture sticks out. The fan page button
    // shares this point.
    link->setPosition(w, 0.25f * h);
    frameSprite->addChild(link);
    if (MButton* fanpage = MButton::create(kit::text("TXT_GAME_TITLE"), 0.5f * link->getContentSize().height, kFanpageTag)) {
      fanpage->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      fanpage->setPosition(engine::Vec2(w, 0.25f * h));
      fanpage->setVisible(Common::getInstance()->getServerAppVersion() >= 0);
      listen(fanpage);
    }
  }

  if (MButton* close = MButton::create(kClosePicture, kCloseTag, false)) {
    close->setAnchorPoint(engine::Vec2::ZERO);
    // The right edge is flush with the frame, while a twentieth of the height rises above its top.
    close->setPosition(engine::Vec2(w - close->getWidth(), h - 0.95f * close->getHeight()));
    listen(close);
  }
  return true;
}

void PopupHotLine::onExit() { Popup::onExit(); }

void PopupHotLine::call(std::size_t index) {
  // Guards against a tag whose position the list does not reach; the toast then replaces the call.
  if (index < hotLines.size()) {
    PlatformServices::callPhone(hotLines[index]);
  } else {
    showToast(kit::text("TXT_HOTLINE").c_str(), kToastSeconds);
  }
}

void PopupHotLine::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  // Only the release acts, so the earlier phases of the same touch do not trigger the action too.
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kFirstCallTag:
      call(0);
      break;
    case kSecondCallTag:
      call(1);
      break;
    case kFanpageTag:
      PlatformServices::openUrl(Common::getInstance()->getFanpageUrl());
      break;
    case kCloseTag:
      disappear();
      break;
    default:
      break;
  }
}
