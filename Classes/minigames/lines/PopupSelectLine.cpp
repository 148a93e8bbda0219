/*
 * Lets the player pick pay lines, one by one or by four presets, and reports each tap to a
 * listener. setContentView builds the preset row and an empty scroll view; setDataLine then picks
 * the art set and has showLine fill the view with line buttons. The popup keeps no list of its
 * own: a button's name tells whether its line is selected. The listener holds the real list and
 * applies the same change through applyEvent, so both sides must start from the same lines.
 */
#include "PopupSelectLine.h"

#include <algorithm>
#include <utility>

#include "MButton.h"
#include "MLabel.h"
#include "TextFormat.h"
#include "engine/ScrollView.h"

using engine::Vec2;

namespace {

constexpr const char* kPresetFolder = "e32621525e6b6491d71c9a14c495c90f/7f85a126abdf2faa75866c43f6c9c538/";
constexpr const char* kLines3x3 =
    "971bd474e5a7356bab62ac018ec06c47/305ae8caa399c83d7a62b9bceb37359c/7f85a126abdf2faa75866c43f6c9c538/";
constexpr const char* kLines5x3 = "e32621525e6b6491d71c9a14c495c90f/7f85a126abdf2faa75866c43f6c9c538/";
const engine::Color3B kPresetTitleColor(42, 0, 84);
const engine::Color3B kNumberColor(142, 115, 28);

std::string linePicture(const std::string& pattern, int line) { return formatText(pattern, line); }

}  // namespace

// The array order is the order from left to right. The tag finds the preset again in
// presetCallBack, and the last number is the value that presetLines understands.
const std::array<PopupSelectLine::Preset, 4> PopupSelectLine::kPresets = {{
    {908, "btn_chan.txt", 1},
    {909, "btn_le.txt", 2},
    {917, "btn_tatca.txt", 3},
    {918, "btn_bochon.txt", 4},
}};

PopupSelectLine* PopupSelectLine::createPopup(std::string title, POPUP_TYPE popupType, int tab) {
  return makePopup(new PopupSelectLine(), std::move(title), popupType, tab);
}

PopupSelectLine::~PopupSelectLine() = default;

void PopupSelectLine::setEvent(OnEvenListener<int>* l) {
  listener.reset(l);
  // The popup does not own its listener. A watched one that goes away takes the popup with it, and
  // the callbacks still test for null before reporting.
  if (listener.watched()) kit::closeWithOwner(this, [this] { return listener.gone(); }, [this] { disappear(); });
}

std::vector<int> PopupSelectLine::presetLines(int value) {
  std::vector<int> lines;
  for (int n = 1; n <= kLineCount; ++n) {
    if ((value == 1 && n % 2 == 0) || (value == 2 && n % 2 == 1) || value == 3) lines.push_back(n);
  }
  return lines;
}

// The result says whether the index was known, not whether the list changed. With {1, 5}, value 5
// leaves {1} and value 7 gives {1, 5, 7}, so the list keeps the order of the taps. A number out of
// range is not added, and a preset outside 1 to 4 changes nothing, yet both return true.
bool PopupSelectLine::applyEvent(std::vector<int>& lines, int eventIndex, int value) {
  if (eventIndex == kLineCode) {
    auto at = std::find(lines.begin(), lines.end(), value);
    if (at != lines.end()) {
      lines.erase(at);
    } else if (value >= 1 && value <= kLineCount) {
      lines.push_back(value);
    }
    return true;
  }
  if (eventIndex == kPresetCode) {
    if (value >= 1 && value <= 4) lines = presetLines(value);
    return true;
  }
  return false;
}

// The %d stays in the text on purpose: linePicture fills it in for the texture, while the unfilled
// pattern serves as the button's name and marks its state.
std::string PopupSelectLine::lineTemplate(SELECT_LINE artSet, bool selected) {
  return std::string(artSet == SELECT_LINE_5X3 ? kLines5x3 : kLines3x3) + (selected ? "%d_selected.txt" : "%d.txt");
}

void PopupSelectLine::setContentView() {
  const engine::Size content = contentSprite->getContentSize();
  for (std::size_t i = 0; i < kPresets.size(); ++i) {
    MButton* button = MButton::create(std::string(kPresetFolder) + kPresets[i].picture, kPresets[i].tag, false);
    button->addTouchEventListener(
        [this](engine::Ref* sender, TouchEventType event) { presetCallBack(sender, event); });
    presetButtons[i] = button;
  }
  // The first button's size sets the font, the title height and the spacing for the whole row,
  // which relies on the four pictures being equally large.
  const engine::Size first = presetButtons[0]->getContentSize();
  for (engine::Node* button : presetButtons) {
    auto* b = static_cast<MButton*>(button);
    b->setTitleFontSize(first.height / 3.5f);
    b->setTitleColor(kPresetTitleColor);
    b->getTitleRenderer()->setPositionY(0.45f * first.height);
  }
  const float gap = 0.12f * first.width;
  // Centres four buttons and three gaps. With a content width of 600 and buttons 100 wide, the gap
  // is 12, the row 436 and the first x 82.
  float x = content.width / 2 - (4 * first.width + 3 * gap) / 2;
  const float y = 0.05f * first.height;
  for (engine::Node* button : presetButtons) {
    button->setAnchorPoint(Vec2::ZERO);
    button->setPosition(Vec2(x, y));
    contentSprite->addChild(button);
    x += button->getContentSize().width + gap;
  }

  scrollView = engine::ui::ScrollView::create();
  scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scrollView->setScrollBarEnabled(false);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(false);
  const float bottom = y + 1.1f * first.height;
  scrollView->setContentSize(engine::Size(0.9f * content.width, 0.98f * content.height - bottom));
  scrollView->setInnerContainerSize(scrollView->getContentSize());
  scrollView->setPosition(Vec2(0.05f * content.width, bottom));
  contentSprite->addChild(scrollView);
}

void PopupSelectLine::setDataLine(std::vector<int> lines, SELECT_LINE artSet) {
  // The type must be set before any button is drawn, since showLine and the callbacks build their
  // picture names from it.
  type = artSet;
  if (artSet == SELECT_LINE_5X3 && contentSprite && scrollView) {
    const engine::Size content = contentSprite->getContentSize();
    contentSprite->setOpacity(0);
    const float buttonHeight = presetButtons[0]->getContentSize().height;
    for (engine::Node* button : presetButtons) button->setPositionY(0.f);
    // The view is resized before showLine runs, because the grid's cells are cut from its size. It
    // now reaches from just above the buttons to the top of the content.
    scrollView->setContentSize(engine::Size(0.9f * content.width, content.height - 1.05f * buttonHeight));
    scrollView->setInnerContainerSize(scrollView->getContentSize());
    scrollView->setPosition(Vec2(0.05f * content.width, 1.05f * buttonHeight));
  }
  setDataLine(std::move(lines));
}

void PopupSelectLine::setDataLine(std::vector<int> lines) { showLine(std::move(lines)); }

// This only adds children, so the scroll view must be empty beforehand; presetCallBack clears it
// for that reason.
void PopupSelectLine::showLine(std::vector<int> lines) {
  if (!scrollView) return;
  const engine::Size size = scrollView->getContentSize();
  const float cellWidth = size.width / kColumns;
  const float rowHeight = size.height / kRows;
  // With numbers in front of the buttons, the grid moves right by what a
  // two-digit number needs beyond the first cell's margin (at most the last
  // cell's margin): every number keeps one size and stays whole.
  float shift = 0.f;
  for (int i = 0; i < kLineCount; ++i) {
    const int line = i + 1;
    const int column = i % kColumns;
    const int row = i / kColumns;
    const bool selected = std::find(lines.begin(), lines.end(), line) != lines.end();
    const std::string pattern = lineTemplate(type, selected);
    MButton* button = MButton::create(linePicture(pattern, line), line, false);
    button->setName(pattern);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
    const float halfWidth = button->getContentSize().width / 2;
    const float numberSize = button->getContentSize().height / 2.8f;
    // Worked out once, so that all columns move by the same amount. With cells 100 wide, a button
    // 60 wide and a label 25 wide, the margin is 20, the number needs 30 and the shift is 10.
    if (i == 0 && type != SELECT_LINE_5X3) {
      const float margin = std::max(0.f, cellWidth / 2 - halfWidth);
      engine::Label* widest = MLabel::create(std::to_string(kLineCount), numberSize, kNumberColor, true);
      if (widest) shift = std::clamp(1.2f * widest->getContentSize().width - margin, 0.f, margin);
    }
    const float centreX = cellWidth * (static_cast<float>(column) + 0.5f) + shift;
    const float rowY = size.height - rowHeight * (static_cast<float>(row) + 0.5f);
    // The anchor is the middle of the right edge, so adding half the width puts the button's
    // centre on centreX.
    button->setPosition(Vec2(centreX + halfWidth, rowY));
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { lineCallBack(sender, event); });
    scrollView->addChild(button);
    if (type == SELECT_LINE_5X3) {
      button->setScale(0.85f);
    } else {
      engine::Label* number = MLabel::create(std::to_string(line), numberSize, kNumberColor, true);
      number->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
      // A cell too narrow even so: the number shrinks to the room it has.
      const float room = centreX - halfWidth;
      // The extra fifth is the space between number and button. In the example above, the first
      // column has room 30 and wants 30, so the number starts at 0 at full size; with room 24 it
      // would shrink to 0.8.
      const float wanted = 1.2f * number->getContentSize().width;
      if (wanted > room && wanted > 0.f) number->setScale(std::max(0.f, room) / wanted);
      number->setPosition(std::max(0.f, room - wanted), rowY);
      scrollView->addChild(number);
    }
  }
}

void PopupSelectLine::lineCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* button = dynamic_cast<MButton*>(sender);
  if (!button) return;
  const std::string selected = lineTemplate(type, true);
  const bool wasSelected = button->getName() == selected;
  const std::string next = lineTemplate(type, !wasSelected);
  button->loadTextureNormal(linePicture(next, button->getTag()));
  button->setName(next);
  // The fixed index is translated into the listener's own code, which its onEvent translates back.
  if (OnEvenListener<int>* l = listener.get()) l->onEvent(l->eventCodes[kLineCode], button->getTag());
}

void PopupSelectLine::presetCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* tapped = dynamic_cast<engine::Node*>(sender);
  if (!tapped) return;
  const Preset* preset = nullptr;
  for (const Preset& p : kPresets) {
    if (p.tag == tapped->getTag()) preset = &p;
  }
  if (!preset) return;
  for (engine::Node* button : presetButtons) {
    button->setColor(button == tapped ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
  }
  // The tapped preset button sits in contentSprite, not in the scroll view, so clearing the view
  // does not remove the sender. The redraw itself reports no line taps; the listener gets one
  // preset event and rebuilds its list from the same value.
  scrollView->removeAllChildren();
  showLine(presetLines(preset->value));
  if (OnEvenListener<int>* l = listener.get()) l->onEvent(l->eventCodes[kPresetCode], preset->value);
}

engine::Node* PopupSelectLine::getPresetButton(int tag) const {
  for (engine::Node* button : presetButtons) {
    if (button && button->getTag() == tag) return button;
  }
  return nullptr;
}

engine::Node* PopupSelectLine::getLineButton(int line) const {
  if (!scrollView) return nullptr;
  for (engine::Node* child : scrollView->getItemsInContainer()) {
    // The number labels share this container, so the cast makes sure that only a button is
    // returned.
    if (child->getTag() == line && dynamic_cast<MButton*>(child)) return child;
  }
  return nullptr;
}

bool PopupSelectLine::isLineSelected(int line) const {
  engine::Node* button = getLineButton(line);
  return button && button->getName() == lineTemplate(type, true);
}
