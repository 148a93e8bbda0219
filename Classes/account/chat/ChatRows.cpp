/*
 * Turns chat lines into positioned row nodes inside a scroll view, and builds the other parts a
 * chat panel needs: the emoticon grid, the input box and the panel layout. For each line,
 * ChatRows::add has makeRow build the node, adds its height to a running sum, trims the oldest
 * rows and then places the rows from that sum. Margin and text size are ratios of the view's
 * height, so the view needs its final size before the first row is added. The free functions keep
 * no state of their own.
 */
#include "ChatRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BaseScene.h"
#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/EditBox.h"
#include "engine/Sprite.h"

namespace chat {

namespace {

constexpr float kEmoticonGap = 5.f;

}  // namespace

bool isOwnLine(const ItemChat& line) { return line.getSenderUserId() == Common::getInstance()->getUserId(); }

engine::Color3B nameColor(const ItemChat& line, bool useColorCode) {
  if (isOwnLine(line)) return kOwnColor;
  if (!useColorCode || line.getColorCode().empty()) return kOtherColor;
  const std::vector<std::string> parts = Common::split(line.getColorCode(), ',');
  if (parts.size() < 3) return kOtherColor;
  // Only the low 8 bits of a part are kept, so a part of 300 gives 44; parts after the third are
  // ignored.
  auto part = [&](int i) { return static_cast<std::uint8_t>(Common::convertStringToInt(parts[i]) & 0xFF); };
  return engine::Color3B(part(0), part(1), part(2));
}

int emoticonNumber(int emoticonId) { return BaseScene::emoticonIndex(emoticonId); }

// Cells are centred around the middle of the panel. With a 400 wide panel b is 100: button 1 sits
// at x = 200 + 1.5 * 95 = 342.5, button 5 starts the next column at 247.5, and button 16 ends at
// 57.5. Columns are thus 0.95 of a cell apart, while rows are rowSpread cells apart.
void addEmoticonGrid(engine::Node* parent, const engine::Size& panel, float rowSpread, const EmoticonTouch& onTouch) {
  if (!parent) return;
  const float W = panel.width;
  const float H = panel.height;
  const float b = W / 4;
  for (int i = 0; i < kEmoticonCount; ++i) {
    const int id = i + 1;
    MButton* button = MButton::createWithSize(emoticonPicture(id), engine::Size(b, b), id);
    if (!button) continue;
    button->setZoomScale(0.05f);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(W / 2 + (1.5f - static_cast<float>(i / 4)) * b * 0.95f,
                        H / 2 + (1.5f - static_cast<float>(i % 4)) * b * rowSpread);
    // The handler outlives this call, so it copies onTouch and id instead of referring to them.
    button->addTouchEventListener(
        [onTouch, id](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onTouch(sender, type, id); });
    parent->addChild(button);
  }
}

std::string emoticonPicture(int emoticonId) { return BaseScene::emoticonPicture(emoticonId); }

engine::Node* emoticonSprite(int emoticonId) {
  const std::string path = emoticonPicture(emoticonId);
  engine::Texture2D* texture = kit::decryptedTexture(path);
  engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
  if (!sprite) engine::log("emoticon picture missing: %s", path.c_str());
  return sprite;
}

// Lets a label do the wrapping and reads back its first line. With room for just "hello", "hello
// world" gives "hello" and "world"; "extraordinary" broken after "extra" gives an empty first line
// and the whole word as rest. With no room at all, the whole text goes to the rest.
std::pair<std::string, std::string> splitFirstLine(const std::string& text, float firstWidth, float textSize) {
  engine::Label* probe = MLabel::create(text, textSize, false);
  if (!probe || firstWidth <= 0.f) return {std::string(), text};
  probe->setDimensions(firstWidth, 0);
  const std::vector<std::string>& laid = probe->getLines();
  if (laid.size() <= 1) return {text, std::string()};
  std::string first = laid.front();
  // The rest is cut by the length of the first line, which is only right when that line is an
  // exact prefix of the text.
  if (text.compare(0, first.size(), first) != 0) return {std::string(), text};
  // A line without a space that is followed by neither a space nor a newline ended inside a word.
  const bool brokenWord = first.size() < text.size() && text[first.size()] != ' ' &&
                          text[first.size()] != '\n' && first.find(' ') == std::string::npos;
  if (brokenWord) return {std::string(), text};
  std::string rest = text.substr(first.size());
  // The blanks at the break would otherwise indent the wrapped part. If nothing but blanks is
  // left, the search finds no position and the erase empties the rest.
  rest.erase(0, rest.find_first_not_of(" \n"));
  return {first, rest};
}

engine::ui::ScrollView* makeHistoryView(const engine::Size& size) {
  engine::ui::ScrollView* view = engine::ui::ScrollView::create();
  if (!view) return nullptr;
  view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  view->setContentSize(size);
  view->setScrollBarEnabled(false);
  view->setBounceEnabled(true);
  view->setInertiaScrollEnabled(true);
  return view;
}

engine::ui::EditBox* makeChatBox(const engine::Size& size, float fontSize, const std::string& placeholder,
                                 engine::ui::EditBoxDelegate* delegate) {
  engine::ui::EditBox* box = MEditBox::create(size, fontSize);
  if (!box) return nullptr;
  MEditBox::setFittedPlaceholder(box, placeholder);
  box->setMaxLength(kMaxTextLength);
  box->setPlaceholderFontColor(kInputColor);
  box->setFontColor(kInputColor);
  box->setDelegate(delegate);
  return box;
}

// Numbers restart at 1 on each call and rows already in the view stay, so the lines are appended.
void ChatRows::addAll(const std::vector<ItemChat>& lines) {
  int i = 1;
  for (const ItemChat& line : lines) add(line, i++);
}

float ChatRows::margin() const { return view_ ? view_->getContentSize().height * style_.marginRatio : 0.f; }

float ChatRows::textSize() const { return view_ ? view_->getContentSize().height * style_.textSizeRatio : 0.f; }

// Builds a row without attaching it, or returns null when a label can't be made. It reads view_
// unchecked and relies on add having tested it.
engine::Node* ChatRows::makeRow(const ItemChat& line, int index) const {
  const engine::Size area = view_->getContentSize();
  const float m = margin();
  const float size = textSize();
  std::string name;
  if (isOwnLine(line)) {
    name = style_.ownName.empty() ? kit::text("ME") : style_.ownName;
  } else {
    name = Common::getDisplayNameSubText(line.getSenderUserName());
  }
  name += ": ";
  engine::Node* row = engine::Node::create();
  engine::Label* nameLabel = MLabel::create(name, size, nameColor(line, style_.useColorCode), false);
  if (!row || !nameLabel) return nullptr;
  row->setTag(index);
  const float nameWidth = nameLabel->getContentSize().width;
  // An id whose picture can't be loaded falls through to the text branch with an empty text, so
  // the row still shows the name.
  engine::Node* picture = line.getEmoticonId() != 0 ? emoticonSprite(line.getEmoticonId()) : nullptr;
  if (picture) {
    picture->setScale(style_.emoticonScale);
    const float h = picture->getContentSize().height * style_.emoticonScale;
    row->setContentSize(engine::Size(area.width - 2 * m, h));
    nameLabel->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    nameLabel->setPosition(0.f, h / 2);
    picture->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    picture->setPosition(nameWidth + kEmoticonGap, h / 2);
    row->addChild(picture);
  } else {
    // The text starts right of the name, by the name's measured width, and
    // wraps under it.
    const float width = area.width - area.height / 10;
    const std::string text = line.getEmoticonId() != 0 ? std::string() : line.getMessageChat();
    auto [first, rest] = splitFirstLine(text, width - nameWidth, size);
    engine::Label* head = MLabel::create(first, size, engine::Color3B::WHITE, false);
    engine::Label* tail = rest.empty() ? nullptr : MLabel::create(rest, size, engine::Color3B::WHITE, false);
    if (!head || (!rest.empty() && !tail)) return nullptr;
    // The head label may be empty when the first word didn't fit; the name's height then keeps the
    // first line from collapsing.
    const float headHeight = std::max(head->getContentSize().height, nameLabel->getContentSize().height);
    float tailHeight = 0.f;
    if (tail) {
      tail->setDimensions(width, 0);
      tailHeight = tail->getContentSize().height;
    }
    // The tail stands on the row's bottom edge while head and name hang from its top, so the two
    // heights add up without overlap.
    const engine::Size s(width, headHeight + tailHeight);
    row->setContentSize(s);
    head->setAnchorPoint(engine::Vec2(0.f, 1.f));
    head->setPosition(nameWidth, s.height);
    row->addChild(head);
    if (tail) {
      tail->setAnchorPoint(engine::Vec2::ZERO);
      tail->setPosition(engine::Vec2::ZERO);
      row->addChild(tail);
    }
    nameLabel->setAnchorPoint(engine::Vec2(0.f, 1.f));
    nameLabel->setPosition(0.f, s.height);
  }
  row->addChild(nameLabel, 1);
  return row;
}

// The index serves only as the row's tag, and trimming replaces it. Without a view, or when the
// row can't be built, nothing changes.
void ChatRows::add(const ItemChat& line, int index) {
  if (!view_) return;
  engine::Node* row = makeRow(line, index);
  if (!row) return;
  const float m = margin();
  const float H = view_->getContentSize().height;
  const float newHeight = row->getContentSize().height;
  // Read before the container is resized, because the scroll position is worked out from it at the
  // end.
  const engine::Vec2 before = view_->getInnerContainerPosition();
  view_->addChild(row);
  // summed_ holds one margin plus the height for each row in the view; trimming has to subtract
  // the same amount, or every later position drifts.
  summed_ += m + newHeight;
  // Past 20 rows the oldest go; the rest are numbered 1, 2, ... again.
  bool removed = false;
  std::vector<engine::Node*> rows = view_->getInnerContainer()->getChildren();
  while (rows.size() > static_cast<std::size_t>(kMaxRows)) {
    // The height is read before the removal, as the row may be gone afterwards. The local list is
    // a copy, so it is shortened separately.
    summed_ -= m + rows.front()->getContentSize().height;
    view_->removeChild(rows.front(), true);
    rows.erase(rows.begin());
    removed = true;
  }
  if (removed) {
    int tag = 1;
    for (engine::Node* r : rows) r->setTag(tag++);
  }
  // While everything fits, rows hang from the top of the view and a new one moves no other. With a
  // view 300 high, a margin of 15 and rows 20 high, the first row lands at y = 300 - 35 = 265 and
  // the second at 230. After a removal all rows have to move up.
  if (summed_ <= H) {
    if (removed) {
      placeAll();
    } else {
      row->setPosition(m, H - summed_);
    }
    return;
  }
  // The extra margin is the space under the newest row, whose bottom ends up at y = m.
  view_->setInnerContainerSize(engine::Size(view_->getContentSize().width, m + summed_));
  placeAll();
  // An overflow no larger than the new row goes straight to the newest line. Otherwise the earlier
  // position is reused: 0 stays 0, and a negative y rises by the row's height but not above 0, so
  // with a row of 20, -50 becomes -30 and -10 becomes 0.
  if (summed_ - H <= newHeight) {
    view_->jumpToBottom();
  } else {
    engine::Vec2 keep = before;
    if (keep.y < 0) keep.y = std::min(0.f, keep.y + newHeight);
    view_->setInnerContainerPosition(keep);
  }
}

// Walks the children in order, oldest first, stacking downwards. It needs summed_ to be up to
// date, since the top edge comes from it once the rows exceed the view.
void ChatRows::placeAll() {
  const float m = margin();
  const float top = summed_ <= view_->getContentSize().height ? view_->getContentSize().height : m + summed_;
  float used = 0.f;
  for (engine::Node* r : view_->getInnerContainer()->getChildren()) {
    used += m + r->getContentSize().height;
    r->setPosition(m, top - used);
  }
}

// With a frame of 400 x 500 and an area of 360 x 380, the gap is 20 and the area's lower left
// corner is at (20, 100). The history view gets its size here, so rows must be added after this
// call.
float layOutPanel(engine::Node* background, engine::Node* historyArea, engine::ui::ScrollView* history,
                  engine::Node* field) {
  const engine::Size frame = background->getContentSize();
  const engine::Size area = historyArea->getContentSize();
  const float gap = (frame.width - area.width) / 2;
  historyArea->setAnchorPoint(engine::Vec2::ZERO);
  historyArea->setPosition(gap, frame.height - gap - area.height);
  background->addChild(historyArea);
  history->setContentSize(area);
  historyArea->addChild(history);
  field->setAnchorPoint(engine::Vec2::ZERO);
  field->setPosition(frame.width - gap - field->getContentSize().width, gap);
  background->addChild(field);
  return gap;
}

}  // namespace chat
