#include "JackpotLabel.h"

#include <cmath>

#include "Common.h"
#include "UIKit.h"
#include "engine/Actions.h"

namespace {
const engine::Color3B kJackpotColor(255, 234, 0);
}

std::int64_t jackpotRollValue(std::int64_t from, std::int64_t to, float progress) {
  if (progress <= 0.f) return from;
  if (progress >= 1.f) return to;
  // The distance in long double keeps amounts above 2^53 close; the ends are
  // returned exactly above.
  const long double distance = static_cast<long double>(to) - static_cast<long double>(from);
  const long double step = distance * static_cast<long double>(progress);
  return from + static_cast<std::int64_t>(std::floor(step));
}

JackpotLabel::JackpotLabel() = default;
JackpotLabel::~JackpotLabel() = default;

JackpotLabel* JackpotLabel::create(float fontSize) {
  auto* label = new JackpotLabel();
  const bool made = label->init() && label->initWithTTF(" ", kit::font(true), fontSize);
  if (!engine::autoreleaseIfInitialised(label, made)) return nullptr;
  label->setColor(kJackpotColor);
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  return label;
}

bool JackpotLabel::isRolling() const { return getActionByTag(kRollActionTag) != nullptr; }

void JackpotLabel::show(std::int64_t amount) {
  shown_ = amount;
  setString(Common::numberFormatWithCommas(amount));
}

void JackpotLabel::setJackpot(std::int64_t amount) { setJackpot(shown_, amount); }

void JackpotLabel::setJackpot(std::int64_t from, std::int64_t amount) {
  stopActionByTag(kRollActionTag);
  target_ = amount;
  if (amount <= from) {
    show(amount);
    return;
  }
  // The tween carries only the progress; the amount is worked out in 64 bits
  // so that large jackpots are shown exactly.
  engine::ActionFloat* roll = engine::ActionFloat::create(kRollSeconds, 0.f, 1.f, [this, from, amount](float progress) {
    show(jackpotRollValue(from, amount, progress));
  });
  if (!roll) {
    show(amount);
    return;
  }
  roll->setTag(kRollActionTag);
  runAction(roll);
}
