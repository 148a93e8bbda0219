// The rows of a chat history, shared by the table popup, the Tai Xiu panel
// and the zone panel: the sender's name in its colour, the text wrapped
// under it or the emoticon beside it, at most 20 rows tagged 1..20 from the
// oldest, filled from the top and scrolled to the newest.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChatPanel.h"
#include "engine/Types.h"
#include "engine/Widgets.h"

namespace engine {
class Label;
class Node;
namespace ui {
class EditBox;
class EditBoxDelegate;
class ScrollView;
}  // namespace ui
}  // namespace engine

namespace chat {

constexpr int kMaxRows = 20;
constexpr int kEmoticonCount = 16;
const engine::Color3B kOwnColor(255, 255, 0);
const engine::Color3B kOtherColor(255, 127, 0);
const engine::Color3B kInputColor(131, 194, 223);
constexpr int kMaxTextLength = 100;

// How a view draws its rows.
struct RowStyle {
  float marginRatio = 1.f / 20;    // margin = view height x ratio
  float textSizeRatio = 1.f / 15;  // text size = view height x ratio
  std::string ownName;             // empty: the text of "ME"
  bool useColorCode = true;
  float emoticonScale = 1.f;
};

bool isOwnLine(const ItemChat& line);
// Own lines yellow; others the colour code's first three parts (low 8 bits
// each) when it has three, else orange.
engine::Color3B nameColor(const ItemChat& line, bool useColorCode);
// The picture number of any emoticon id: 1..16.
int emoticonNumber(int emoticonId);
std::string emoticonPicture(int emoticonId);
// The picture as a sprite; null when it cannot be read.
engine::Node* emoticonSprite(int emoticonId);
// `text` cut where its first line ends when that line is only `firstWidth`
// wide (the room right of a name) at `textSize`: that line and the rest,
// which wraps under the name. A first word too long for the room leaves the
// first line empty.
std::pair<std::string, std::string> splitFirstLine(const std::string& text, float firstWidth, float textSize);

// The sixteen emoticon buttons of a `panel`-sized grid on `parent`: squares
// a quarter of the panel wide, tagged with their emoticon number, in four
// columns filled right to left, each from the top; `rowSpread` stretches
// the rows apart. Each button's touches go to `onTouch` with its number.
using EmoticonTouch = std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType, int id)>;
void addEmoticonGrid(engine::Node* parent, const engine::Size& panel, float rowSpread, const EmoticonTouch& onTouch);

// The history's scroll view: vertical, no bar, bounce and inertia on.
engine::ui::ScrollView* makeHistoryView(const engine::Size& size);
// The line box: at most 100 characters, the chat's input colours.
engine::ui::EditBox* makeChatBox(const engine::Size& size, float fontSize, const std::string& placeholder,
                                 engine::ui::EditBoxDelegate* delegate);

// The history area at the top of `background` and the line field at its
// bottom right, both `gap` in from the edges (gap: half the width the area
// leaves free), with `history` filling the area. Returns the gap.
float layOutPanel(engine::Node* background, engine::Node* historyArea, engine::ui::ScrollView* history,
                  engine::Node* field);

class ChatRows {
 public:
  ChatRows(engine::ui::ScrollView* view, RowStyle style) : view_(view), style_(std::move(style)) {}
  void setView(engine::ui::ScrollView* view) { view_ = view; }
  // Adds one row tagged `index` and drops the oldest past 20.
  void add(const ItemChat& line, int index);
  // Each line with index 1, 2, ...
  void addAll(const std::vector<ItemChat>& lines);
  float summedHeight() const { return summed_; }
  float margin() const;
  float textSize() const;

 private:
  engine::Node* makeRow(const ItemChat& line, int index) const;
  void placeAll();

  engine::ui::ScrollView* view_ = nullptr;
  RowStyle style_;
  float summed_ = 0.f;
};

}  // namespace chat
