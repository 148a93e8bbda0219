/*
 * Builds a stretchable box with a label inside, then sizes, places and times the two together.
 * buildTextBox makes the nodes and hands them back through its reference parameters; showTextBox
 * takes them for each text, and shake moves the box alone. Show and shake actions carry different
 * tags, so one can restart without stopping the other.
 */
#include "TextBox.h"

#include <algorithm>

#include "MLabel.h"
#include "engine/Actions.h"

namespace kit {
namespace detail {

using engine::Vec2;

void buildTextBox(engine::Node* owner, const char* frameName, float insetX, float insetWidth, float labelSize,
                  float heightDivisor, engine::ui::Scale9Sprite*& background, engine::Label*& label) {
  background = engine::ui::Scale9Sprite::createWithSpriteFrameName(frameName);
  if (!background) return;
  const engine::Size frame = background->getContentSize();
  // The middle half of the height stretches: in a frame 40 high, the band from 10 to 30.
  background->setCapInsets(
      engine::Rect(insetX * frame.width, 0.25f * frame.height, insetWidth * frame.width, 0.5f * frame.height));
  background->setAnchorPoint(Vec2(0.5f, 0.5f));
  owner->addChild(background);

  if (heightDivisor != 0.f) labelSize = frame.height / heightDivisor;
  label = MLabel::create(" ", labelSize, engine::Color3B(255, 255, 255), false);
  if (!label) return;
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setAlignment(engine::TextHAlignment::CENTER);
  background->addChild(label);
}

void showTextBox(engine::ui::Scale9Sprite* background, engine::Label* label, const char* text, float seconds,
                 const TextBoxStyle& style, std::function<void()> done) {
  if (!background || !label) {
    // With nothing to show, done still runs at once, so the owner's clean-up is not lost.
    if (done) done();
    return;
  }
  // A second show restarts the timing instead of adding a second removal;
  // a shake started before the show goes on.
  background->stopAllActionsByTag(kShowActionTag);
  label->stopAllActionsByTag(kShowActionTag);

  label->setString(text ? text : "");
  if (label->getContentSize().width >= style.wrapWidth) {
    label->setDimensions(style.wrapWidth, label->getDimensions().height);
  }
  // Measured after any wrap, so the height counts the added lines. A label 200 wide with factor
  // 1.1 and extra 20 gives a box 240 wide.
  const engine::Size text_size = label->getContentSize();
  background->setContentSize(engine::Size(style.widthFactor * text_size.width + style.widthExtra,
                                          style.heightFactor * text_size.height + style.heightExtra));
  const engine::Size box = background->getContentSize();
  label->setPosition(0.5f * box.width, 0.45f * box.height);

  const float hold = std::max(0.f, seconds);
  const float fade = style.fadeSeconds;
  engine::Action* labelShow = engine::Sequence::create(engine::FadeIn::create(fade), engine::DelayTime::create(hold),
                                                       engine::FadeOut::create(fade));
  labelShow->setTag(kShowActionTag);
  label->runAction(labelShow);
  // Only the box's sequence carries done, so one full show runs it once; a show stopped by a newer
  // one does not reach it.
  engine::Action* boxShow =
      engine::Sequence::create(engine::FadeIn::create(fade), engine::DelayTime::create(hold),
                               engine::FadeOut::create(fade), engine::CallFunc::create(std::move(done)));
  boxShow->setTag(kShowActionTag);
  background->runAction(boxShow);
}

void shake(engine::Node* background) {
  if (!background) return;
  background->stopAllActionsByTag(kShakeActionTag);
  // The relative moves add up to zero, so a shake that runs through ends where it began.
  engine::Action* shaking = engine::Sequence::create(engine::MoveBy::create(0.05f, Vec2(-20, 0)),
                                                     engine::MoveBy::create(0.1f, Vec2(40, 0)),
                                                     engine::MoveBy::create(0.05f, Vec2(-20, 0)));
  shaking->setTag(kShakeActionTag);
  background->runAction(shaking);
}

}  // namespace detail
}  // namespace kit
