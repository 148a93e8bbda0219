/*
 * Makes text labels through two private helpers, ttf() for TrueType and bmfont() for bitmap fonts,
 * and passes many of them through an anchor helper that lets null through. The animated labels
 * carry an action sequence that ends by removing them from their parent, so a caller just adds and
 * places them. fitInto() works on a finished label instead: it tries a smaller font, then
 * wrapping, then cutting, and returns at the first step that fits.
 */
#include "MLabel.h"

#include <algorithm>
#include <vector>

#include "Common.h"
#include "UIKit.h"
#include "engine/Actions.h"

using engine::Color3B;
using engine::Label;
using engine::Vec2;

namespace {

// The zero size sets no wrap width, so the text is as wide as its own lines.
Label* ttf(const std::string& text, const std::string& font, float size) {
  return Label::createWithTTF(text, font, size, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                              engine::TextVAlignment::TOP);
}

Label* bmfont(const std::string& font, const std::string& text) {
  return Label::createWithBMFont(font, text, engine::TextHAlignment::LEFT, 0, Vec2::ZERO);
}

Label* lowerLeft(Label* label) {
  if (label) label->setAnchorPoint(Vec2(0, 0));
  return label;
}

Label* centred(Label* label) {
  if (label) label->setAnchorPoint(Vec2(0.5f, 0.5f));
  return label;
}

float notNegative(float seconds) { return std::max(0.f, seconds); }

}  // namespace

MLabel::MLabel() = default;
MLabel::~MLabel() = default;

bool MLabel::init() { return Label::init(); }

Label* MLabel::create(std::string text, float size, bool bold) { return lowerLeft(ttf(text, kit::font(bold), size)); }

Label* MLabel::create(std::string text, float size, Color3B color, bool bold) {
  Label* label = create(text, size, bold);
  if (label) label->setColor(color);
  return label;
}

Label* MLabel::create(std::string text, float size, Color3B color, int tag, bool bold) {
  Label* label = create(text, size, color, bold);
  if (label) label->setTag(tag);
  return label;
}

// The font file comes first here and the text second.
Label* MLabel::create(std::string fontFile, std::string text, float size) { return centred(ttf(text, fontFile, size)); }

// Here the text comes first. Both arguments are strings, so swapping them still compiles.
Label* MLabel::create(std::string text, std::string fontFile) { return bmfont(fontFile, text); }

Label* MLabel::createTitle(std::string text, float size) { return lowerLeft(ttf(text, kit::kFontTitle, size)); }

Label* MLabel::createTitleGame(std::string text, float size, Color3B color) {
  Label* label = lowerLeft(ttf(text, kit::kFontTitleGame, size));
  if (label) label->setColor(color);
  return label;
}

Label* MLabel::createBMFont(std::string fontFile, int value) {
  return centred(bmfont(fontFile, std::to_string(value)));
}

Label* MLabel::createBMFont(std::string fontFile, std::string text) { return centred(bmfont(fontFile, text)); }

Label* MLabel::createClockCountDown(int seconds, float size) {
  return centred(ttf(std::to_string(seconds), kit::kFontTitle, size));
}

Label* MLabel::createCountDown(int seconds) {
  Label* label = bmfont(kit::kFontCountDown, std::to_string(seconds));
  if (!label || seconds <= 0) return label;
  std::vector<engine::FiniteTimeAction*> steps;
  // Two actions for every second, plus the last wait and the removal: 8 for a count of 3.
  steps.reserve(2 * static_cast<std::size_t>(seconds) + 2);
  for (int i = 0; i < seconds; ++i) {
    // The label already shows the full count, so the first change is to one less. From 3 it goes
    // to 2, 1 and 0, and is removed after 4 seconds.
    const std::string shown = std::to_string(seconds - i - 1);
    steps.push_back(engine::DelayTime::create(1.f));
    // The action belongs to the label and stops with it, so the label
    // outlives every call.
    steps.push_back(engine::CallFunc::create([label, shown] { label->setString(shown); }));
  }
  steps.push_back(engine::DelayTime::create(1.f));
  steps.push_back(engine::RemoveSelf::create());
  label->runAction(engine::Sequence::create(steps));
  return label;
}

std::string MLabel::moneyChangeText(long long amount) {
  const std::string formatted = Common::numberFormatWithCommas(amount);
  // Zero gets no sign, and a loss shows whatever the formatter gives it.
  return amount > 0 ? "+" + formatted : formatted;
}

void MLabel::fitInto(Label* label, float width, float height) {
  // Written as a negation so that a width that is not a number is turned away too.
  if (!label || !(width > 0.f) || label->getString().empty()) return;
  // A copy of the full text, since cutting replaces the label's own string.
  const std::string text = label->getString();
  // Measured on one line at the size it was made with.
  label->setDimensions(0, 0);
  const float size = label->getFontSize();
  const float natural = label->getContentSize().width;
  if (natural <= width) return;
  // A label made at 12 has 12 as its floor, so the lower limit never enlarges it.
  const float smallest = std::min(size, kReadableSize);
  // At size 30 and 300 wide, a frame of 200 gives 20. At 600 wide it would give 10, which is
  // raised to 14.
  const float shrunk = std::max(smallest, size * width / natural);
  label->setFontSize(shrunk);
  // Measured again, because a size raised to the floor can still be too wide.
  if (label->getContentSize().width <= width) return;
  // Lines of the smallest size the height has room for.
  const float lineHeight = label->getLineHeight();
  // A height of 50 with lines of 16 gives 3. A height of 0, or one lower than a line, still gives
  // 1.
  const int lines = height > 0.f && lineHeight > 0.f ? std::max(1, static_cast<int>(height / lineHeight)) : 1;
  if (lines > 1 && text.find(' ') != std::string::npos) {
    label->enableWrap(true);
    label->setDimensions(width, 0);
    if (label->getStringNumLines() <= lines) return;
    // Back to one line, so that the widths measured below are those of the text and not of the
    // wrap.
    label->setDimensions(0, 0);
  }
  // One line cut at its end: code points off the end until it fits.
  std::vector<std::string> points;
  // Splits UTF-8 into whole characters: bytes of the form 10xxxxxx stay with the byte before them,
  // so a cut never leaves half a letter. Starting n at 1 keeps the loop moving on malformed text.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    points.push_back(text.substr(i, n));
    i += n;
  }
  while (!points.empty()) {
    // The whole text is known not to fit, so one character goes before the first try. "Big win"
    // becomes "Big wi…" and later "Big…", its trailing space dropped. If nothing fits, the
    // ellipsis alone remains.
    points.pop_back();
    std::string cut;
    for (const std::string& p : points) cut += p;
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    label->setString(cut + "…");
    if (label->getContentSize().width <= width) return;
  }
}

Label* MLabel::createUpdateMoney(long long amount, float delay) {
  // An amount of 0 takes the lose font.
  Label* label = bmfont(amount > 0 ? kit::kFontMoneyWon : kit::kFontMoneyLost, moneyChangeText(amount));
  if (!label) return nullptr;
  label->setScale(1.3f);
  // The last rise takes 1 second and the fade beside it 1.5, and the removal waits for the longer
  // one. A delay of 2 therefore gives 4 seconds in all; a negative delay counts as 0.
  label->runAction(engine::Sequence::create(
      engine::MoveBy::create(0.5f, Vec2(0, 15)), engine::DelayTime::create(notNegative(delay)),
      engine::Spawn::create(engine::MoveBy::create(1.f, Vec2(0, 10)), engine::FadeOut::create(1.5f)),
      engine::RemoveSelf::create()));
  return label;
}

Label* MLabel::createUpdateMoneySlots(long long amount, float delay) {
  // One font serves gains and losses, so the plus sign marks a gain.
  Label* label = bmfont(kit::kFontSlotMoney, moneyChangeText(amount));
  if (!label) return nullptr;
  label->runAction(engine::Sequence::create(
      engine::MoveBy::create(0.5f, Vec2(0, 15)), engine::DelayTime::create(notNegative(delay)),
      engine::Spawn::create(engine::MoveBy::create(1.f, Vec2(0, 10)), engine::FadeOut::create(1.5f)),
      engine::RemoveSelf::create()));
  return label;
}

Label* MLabel::createUpdateMoneyXocdia(long long amount) {
  Label* label = bmfont(amount > 0 ? kit::kFontMoneyWon : kit::kFontMoneyLost, moneyChangeText(amount));
  if (!label) return nullptr;
  label->setScale(1.3f);
  // The fade ends after 1 second while the rise goes on for 1.75, so the label is already
  // invisible when it is removed at 1.95 seconds.
  label->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.2f),
      engine::Spawn::create(engine::MoveBy::create(1.75f, Vec2(0, 40)), engine::FadeOut::create(1.f)),
      engine::RemoveSelf::create()));
  return label;
}
