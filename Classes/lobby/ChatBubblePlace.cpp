#include "ChatBubblePlace.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Avatar.h"
#include "Card.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

namespace table {
namespace {

float overlapArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 0 && h > 0 ? w * h : 0.f;
}

bool isCardPicture(const std::string& name) {
  if (name == Card::coverFrame()) return true;
  for (int n = Card::kMinId; n <= Card::kMaxId; ++n) {
    if (name == Card::frameName(n)) return true;
  }
  return false;
}

engine::Rect ownBox(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, s.width, s.height));
}

// The boxes `box` gives for the shown nodes below `root`, breadth first;
// below a node it gives a box for, nothing more is looked at.
template <class BoxOf>
std::vector<engine::Rect> shownBoxes(const engine::Node* root, BoxOf box) {
  std::vector<engine::Rect> out;
  std::vector<const engine::Node*> level{root};
  for (int depth = 0; depth < 32 && !level.empty(); ++depth) {
    std::vector<const engine::Node*> next;
    for (const engine::Node* n : level) {
      if (!n || !n->isVisible()) continue;
      if (std::optional<engine::Rect> r = box(n)) {
        out.push_back(*r);
        continue;
      }
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    level.swap(next);
  }
  return out;
}

void unite(const engine::Node* node, engine::Rect& box, bool& any, int depth) {
  if (!node || !node->isVisible() || depth > 32) return;
  const engine::Size s = node->getContentSize();
  if (s.width > 0 && s.height > 0) {
    const engine::Rect r = node->getNodeToWorldTransform().apply(engine::Rect(0, 0, s.width, s.height));
    box = any ? box.unionWithRect(r) : r;
    any = true;
  }
  for (const engine::Node* child : node->getChildren()) unite(child, box, any, depth + 1);
}

}  // namespace

engine::Rect drawnBox(const engine::Node* node) {
  engine::Rect box;
  bool any = false;
  unite(node, box, any, 0);
  return box;
}

engine::Vec2 bubbleMove(const engine::Rect& bubble, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles,
                        const engine::Rect& view, float gap) {
  const float w = bubble.size.width, h = bubble.size.height;
  // The lower-left corner of each side, then kept inside the view.
  const engine::Vec2 corners[] = {
      {seat.getMidX() - w / 2, seat.getMaxY() + gap},  // above
      {seat.getMidX() - w / 2, seat.getMinY() - gap - h},  // below
      {seat.getMaxX() + gap, seat.getMidY() - h / 2},  // right
      {seat.getMinX() - gap - w, seat.getMidY() - h / 2},  // left
  };
  engine::Vec2 best = bubble.origin;
  float bestCover = -1;
  for (engine::Vec2 c : corners) {
    c.x = std::min(std::max(c.x, view.getMinX() + gap), view.getMaxX() - gap - w);
    c.y = std::min(std::max(c.y, view.getMinY() + gap), view.getMaxY() - gap - h);
    const engine::Rect at(c.x, c.y, w, h);
    float cover = overlapArea(at, seat);
    for (const engine::Rect& o : obstacles) cover += overlapArea(at, o);
    if (bestCover < 0 || cover < bestCover) {
      bestCover = cover;
      best = c;
    }
    if (cover == 0) break;
  }
  return best - bubble.origin;
}

namespace {

// What of a seat a figure must leave clear: its picture, its owner badge
// when shown and its name plate.
engine::Rect seatBox(const Avatar* seat) {
  engine::Rect box = drawnBox(seat->getPicture());
  if (const engine::Sprite* badge = seat->getOwnerBadge(); badge && badge->isVisible()) {
    box = box.unionWithRect(drawnBox(badge));
  }
  if (const engine::Node* plate = seat->getChildByName("money_name_bkg"); plate && plate->isVisible()) {
    box = box.unionWithRect(drawnBox(plate));
  }
  return box;
}

}  // namespace

engine::Vec2 risingFigureStart(const Avatar* seat, engine::Size size, float rise, const engine::Node* root,
                               const engine::Node* space) {
  if (!seat || !space) return engine::Vec2(0, 0);
  constexpr float kGap = 2.f;
  const engine::Rect own = seatBox(seat);
  std::vector<engine::Rect> obstacles;
  std::vector<const engine::Node*> level{root};
  for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
    std::vector<const engine::Node*> next;
    for (const engine::Node* n : level) {
      if (!n || !n->isVisible()) continue;
      if (const auto* other = dynamic_cast<const Avatar*>(n); other && other != seat) obstacles.push_back(seatBox(other));
      if (dynamic_cast<const engine::ui::Button*>(n)) {
        obstacles.push_back(drawnBox(n));
        continue;
      }
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    level.swap(next);
  }
  engine::Director* director = engine::Director::getInstance();
  const engine::Rect view(director->getVisibleOrigin(), director->getVisibleSize());
  const engine::Rect figure(own.getMidX() - size.width / 2, own.getMaxY() + kGap, size.width, size.height + rise);
  const engine::Vec2 at = figure.origin + bubbleMove(figure, own, obstacles, view, kGap);
  return space->convertToNodeSpace(engine::Vec2(at.x + size.width / 2, at.y));
}

std::vector<engine::Rect> sliderPanels(const engine::Node* root) {
  return shownBoxes(root, [root](const engine::Node* n) -> std::optional<engine::Rect> {
    if (!dynamic_cast<const engine::ui::Slider*>(n)) return std::nullopt;
    // The panel the slider sits on, or the slider itself on its own.
    const engine::Node* panel = n->getParent() && n->getParent() != root ? n->getParent() : n;
    return drawnBox(panel);
  });
}

std::vector<engine::Rect> cardsAndButtons(const engine::Node* root) {
  return shownBoxes(root, [](const engine::Node* n) -> std::optional<engine::Rect> {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(n);
    if ((sprite && isCardPicture(sprite->getImageName())) || dynamic_cast<const engine::ui::Button*>(n)) {
      return ownBox(n);
    }
    return std::nullopt;
  });
}

}  // namespace table
