/*
 * Finds room for a box near a seat, working in world space. One group of functions walks the node
 * tree and returns the boxes of what is shown: card pictures, buttons, slider panels, separate
 * pieces. The other group takes such boxes as obstacles, and `bubbleSpot` scores candidate places
 * with `coverOf` until one covers nothing. `risingFigureStart` joins the two and converts the
 * result to the caller's space. Nothing is kept between calls, so the boxes are only as fresh as
 * the last walk.
 */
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

// Boxes that are apart give a negative width or height. Both are tested, since two negatives would
// multiply to a positive area. Spans 0..10 and 8..20 share 2; boxes that only touch share 0.
float overlapArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 0 && h > 0 ? w * h : 0.f;
}

// A card is known by its sprite's image name alone: the cover, or the frame of an id from `kMinId`
// to `kMaxId`, both included.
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
  // The cap of 32 levels bounds the walk, and a null `root` simply yields no boxes.
  for (int depth = 0; depth < 32 && !level.empty(); ++depth) {
    std::vector<const engine::Node*> next;
    for (const engine::Node* n : level) {
      // A hidden node takes its whole subtree out, since its children are not queued.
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

// Grows `box` by each shown node that has a size. `any` tells whether `box` holds something yet:
// the first box is taken as it is, so the default one does not enter the union. A node without
// size adds nothing itself, but its children still count.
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

// Obstacles that overlap each other are counted once each, so the sum is a penalty and can exceed
// the area of `at`.
float coverOf(const engine::Rect& at, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles) {
  float cover = overlapArea(at, seat);
  for (const engine::Rect& o : obstacles) cover += overlapArea(at, o);
  return cover;
}

BubbleSpot bubbleSpot(const engine::Rect& bubble, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles,
                      const engine::Rect& view, float gap) {
  const float w = bubble.size.width, h = bubble.size.height;
  // With a seat from y 100 to 180, a bubble 40 high and a gap of 5, `above` is 185 and `below` is
  // 55, which puts the bubble's top edge at 95.
  const float above = seat.getMaxY() + gap, below = seat.getMinY() - gap - h;
  const float right = seat.getMaxX() + gap, left = seat.getMinX() - gap - w;
  // The lower-left corner of each side centred on the seat, then slid to
  // either end of it; each kept inside the view.
  const engine::Vec2 corners[] = {
      {seat.getMidX() - w / 2, above}, {seat.getMidX() - w / 2, below},
      {right, seat.getMidY() - h / 2}, {left, seat.getMidY() - h / 2},
      {seat.getMinX(), above},         {seat.getMaxX() - w, above},
      {seat.getMinX(), below},         {seat.getMaxX() - w, below},
      {right, seat.getMaxY() - h},     {right, seat.getMinY()},
      {left, seat.getMaxY() - h},      {left, seat.getMinY()},
  };
  // A cover of -1 means nothing was tried yet, so the first candidate is taken whatever it covers.
  BubbleSpot best{engine::Vec2(0, 0), -1};
  const auto consider = [&](engine::Vec2 c) {
    // Clamping can push a candidate back over the seat, which is why the score includes the seat.
    // The upper bound is applied last, so a bubble too wide for the view keeps its right edge
    // inside and runs out on the left.
    c.x = std::min(std::max(c.x, view.getMinX() + gap), view.getMaxX() - gap - w);
    c.y = std::min(std::max(c.y, view.getMinY() + gap), view.getMaxY() - gap - h);
    const float cover = coverOf(engine::Rect(c.x, c.y, w, h), seat, obstacles);
    // The strict comparison leaves a tie with the earlier candidate, so the order of `corners` is
    // the order of preference. The stored move is relative to the bubble's present origin.
    if (best.cover < 0 || cover < best.cover) best = BubbleSpot{c - bubble.origin, cover};
    return cover == 0;
  };
  for (const engine::Vec2& c : corners) {
    if (consider(c)) return best;
  }
  // No side is free: the nearest free place around the seat, nearest first.
  constexpr float kStep = 20.f, kReach = 320.f;
  std::vector<engine::Vec2> ring;
  // The range starts a bubble's width further left because `dx` places the left edge; that way the
  // bubble's near edge gets up to 320 from the seat's middle on either side. For a width of 100,
  // `dx` runs from -420 to 320.
  for (float dx = -kReach - w; dx <= kReach; dx += kStep) {
    for (float dy = -kReach - h; dy <= kReach; dy += kStep) ring.emplace_back(seat.getMidX() + dx, seat.getMidY() + dy);
  }
  // Squared distance between the two centres; only the order matters, so no root is taken.
  const auto distance = [&](const engine::Vec2& c) {
    const float x = c.x + w / 2 - seat.getMidX(), y = c.y + h / 2 - seat.getMidY();
    return x * x + y * y;
  };
  // Equal distances keep the order in which the grid was filled, so the same input gives the same
  // spot.
  std::stable_sort(ring.begin(), ring.end(),
                   [&](const engine::Vec2& a, const engine::Vec2& b) { return distance(a) < distance(b); });
  // `best` still holds the least covering side, so a ring place replaces it only by covering less.
  for (const engine::Vec2& c : ring) {
    if (consider(c)) break;
  }
  return best;
}

engine::Vec2 bubbleMove(const engine::Rect& bubble, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles,
                        const engine::Rect& view, float gap) {
  return bubbleSpot(bubble, seat, obstacles, view, gap).move;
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
  // Without a seat or a target space there is nothing to measure, and the answer is the zero
  // vector.
  if (!seat || !space) return engine::Vec2(0, 0);
  constexpr float kGap = 2.f;
  const engine::Rect own = seatBox(seat);
  std::vector<engine::Rect> obstacles =
      shownBoxes(root, [seat](const engine::Node* n) -> std::optional<engine::Rect> {
        const auto* other = dynamic_cast<const Avatar*>(n);
        // For the speaking seat itself the walk goes on into its children; another seat is one
        // obstacle and is not entered.
        if (!other || other == seat) return std::nullopt;
        return seatBox(other);
      });
  for (const engine::Rect& r : cardsAndButtons(root)) obstacles.push_back(r);
  engine::Director* director = engine::Director::getInstance();
  const engine::Rect view(director->getVisibleOrigin(), director->getVisibleSize());
  // The box tested is the whole path: a figure 30 high that rises 50 is placed as a box 80 high,
  // so a spot found clear stays clear up to the end of the rise.
  const engine::Rect figure(own.getMidX() - size.width / 2, own.getMaxY() + kGap, size.width, size.height + rise);
  const engine::Vec2 at = figure.origin + bubbleMove(figure, own, obstacles, view, kGap);
  return space->convertToNodeSpace(engine::Vec2(at.x + size.width / 2, at.y));
}

std::vector<engine::Rect> sliderPanels(const engine::Node* root) {
  engine::Director* director = engine::Director::getInstance();
  const engine::Size v = director->getVisibleSize();
  const float ground = 0.25f * v.width * v.height;
  return shownBoxes(root, [root, ground](const engine::Node* n) -> std::optional<engine::Rect> {
    if (!dynamic_cast<const engine::ui::Slider*>(n)) return std::nullopt;
    // The picture the slider sits on, or the slider itself on its own; a
    // layer as large as the screen that holds it is no panel.
    for (const engine::Node* up = n->getParent(); up && up != root; up = up->getParent()) {
      // Only the nearest sprite above the slider is judged. If that one is too large, the loop
      // ends and the slider's own box is used.
      if (!dynamic_cast<const engine::Sprite*>(up)) continue;
      const engine::Rect box = drawnBox(up);
      if (box.size.width * box.size.height < ground) return box;
      break;
    }
    return ownBox(n);
  });
}

// Has its own walk instead of `shownBoxes` because it must go on below a node it has taken: a
// button and the label on it each give a box. Nodes that are too large or have no area are left
// out, yet their children are still visited.
std::vector<engine::Rect> shownPieces(const engine::Node* root, const engine::Node* skip) {
  engine::Director* director = engine::Director::getInstance();
  const engine::Size v = director->getVisibleSize();
  const float ground = 0.25f * v.width * v.height;
  std::vector<engine::Rect> out;
  std::vector<const engine::Node*> level{root};
  for (int depth = 0; depth < 32 && !level.empty(); ++depth) {
    std::vector<const engine::Node*> next;
    for (const engine::Node* n : level) {
      if (!n || n == skip || !n->isVisible()) continue;
      const auto* label = dynamic_cast<const engine::Label*>(n);
      const bool drawn = (label && !label->getString().empty()) || dynamic_cast<const engine::Sprite*>(n) ||
                         dynamic_cast<const engine::ui::Button*>(n);
      if (drawn && n != root) {
        const engine::Rect box = ownBox(n);
        const float area = box.size.width * box.size.height;
        if (area > 0 && area < ground) out.push_back(box);
      }
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    level.swap(next);
  }
  return out;
}

// A button counts whatever its picture is. The walk stops at each match, so a label inside a
// button gives no box of its own.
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
