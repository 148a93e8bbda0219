/*
 * Works out whether a node of the running scene can really be seen and, if not, gives the first
 * reason found. A Survey flattens the scene once into entries with world transform, drawn alpha
 * and draw order; parent indexes let later steps climb from a node to its ancestors. judge() then
 * tests one entry for visibility, scale, opacity, view, clipping and finally cover by nodes drawn
 * later. The public functions build a new Survey per call, so results describe the scene at that
 * moment and hold plain node pointers.
 */
#include "engine/Sight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "TextLayout.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "engine/ProtectedChildren.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/Widgets.h"

namespace engine {
namespace {

// Rounding of positions and layouts: a box this far past an edge is still in.
constexpr float kEdgeSlack = 1.f;
// Limits the recursion in Survey::add(). Nodes nested deeper get no entry, so looking them up
// gives -1 and they are judged not on the scene.
constexpr int kMaxDepth = 256;

// One node as the renderer reaches it.
struct Entry {
  Node* node = nullptr;
  int parent = -1;  // the entry it is drawn in (its parent, or the widget it is a part of)
  AffineTransform world;
  double alpha = 1.0;      // drawn alpha, as the renderer works it out
  bool shown = false;      // visible itself and through every ancestor
  bool collapsed = false;  // a transform on the way squashes it to nothing
  bool inEditBox = false;
  std::size_t order = 0;   // draw position, front last; only while shown
};

// A determinant of zero means that the transform maps areas to nothing and has no inverse; a scale
// of (0, 1) gives 0 * 1 - 0 * 0 = 0. NaN and infinite values count as degenerate too.
bool degenerate(const AffineTransform& t) {
  const double det = double(t.a) * t.d - double(t.b) * t.c;
  return !std::isfinite(det) || std::fabs(det) < 1e-9 || !std::isfinite(t.tx) || !std::isfinite(t.ty);
}

std::string describeNode(const Node* n) {
  std::string s = n->kind();
  if (n->getTag() != Node::INVALID_TAG) s += " tag " + std::to_string(n->getTag());
  if (!n->getName().empty()) s += " \"" + n->getName() + "\"";
  const std::string image = n->describeImage();
  if (!image.empty()) s += " picture " + image;
  return s;
}

std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

std::string formatBox(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
  return buf;
}

bool inside(const Rect& outer, const Rect& inner) {
  return inner.getMinX() >= outer.getMinX() - kEdgeSlack && inner.getMaxX() <= outer.getMaxX() + kEdgeSlack &&
         inner.getMinY() >= outer.getMinY() - kEdgeSlack && inner.getMaxY() <= outer.getMaxY() + kEdgeSlack;
}

// The running scene flattened in the renderer's order: for each node its
// negative-z parts and children, itself, then the rest.
class Survey {
 public:
  explicit Survey(Node* scene) {
    if (scene) add(scene, -1, AffineTransform::IDENTITY, 1.0, false, true, false, false, 0);
  }

  const std::vector<Entry>& entries() const { return entries_; }

  int indexOf(const Node* node) const {
    auto it = index_.find(node);
    return it == index_.end() ? -1 : it->second;
  }

  // A node counts as its own descendant here.
  bool descends(int i, int ancestor) const {
    for (; i >= 0; i = entries_[static_cast<std::size_t>(i)].parent) {
      if (i == ancestor) return true;
    }
    return false;
  }

  Sight judge(int i) const;
  std::vector<DrawnNode> drawn() const;

 private:
  void add(Node* node, int parent, const AffineTransform& parentWorld, double parentAlpha, bool parentCascades,
           bool parentShown, bool parentCollapsed, bool parentInEditBox, int depth) {
    if (depth > kMaxDepth) return;
    Entry e;
    e.node = node;
    e.parent = parent;
    e.world = node->getNodeToParentTransform().concat(parentWorld);
    // The parent's alpha counts only if the parent cascades it: opacity 51 under a cascading
    // parent drawn at 0.5 gives 0.2 * 0.5 = 0.1.
    e.alpha = node->getOpacity() / 255.0 * (parentCascades ? parentAlpha : 1.0);
    e.shown = parentShown && node->isVisible();
    e.collapsed = parentCollapsed || degenerate(e.world);
    e.inEditBox = parentInEditBox || dynamic_cast<const ui::EditBox*>(node) != nullptr;
    // The index is kept, not a reference, because the recursion below grows entries_ and may move
    // its contents.
    const int self = static_cast<int>(entries_.size());
    entries_.push_back(e);
    index_.emplace(node, self);

    std::vector<Node*> parts;
    if (const auto* owner = dynamic_cast<const ProtectedChildren*>(node)) parts = owner->getProtectedChildren();
    const std::vector<Node*>& children = node->getChildren();
    const bool cascades = node->isCascadeOpacityEnabled();
    auto below = [&](const std::vector<Node*>& list, bool negative) {
      for (Node* child : list) {
        if ((child->getLocalZOrder() < 0) == negative) {
          add(child, self, e.world, e.alpha, cascades, e.shown, e.collapsed, e.inEditBox, depth + 1);
        }
      }
    };
    below(parts, true);
    below(children, true);
    // Numbered between the two groups, so negative-z children get lower numbers than their parent.
    // Numbers start at 1, which leaves 0 for nodes that are not drawn.
    if (e.shown && !e.collapsed) entries_[static_cast<std::size_t>(self)].order = ++counter_;
    below(parts, false);
    below(children, false);
  }

  // Whether `worldPoint` lies inside every clipping area `i` is drawn in.
  bool unclipped(int i, const Vec2& worldPoint) const {
    for (; i >= 0; i = entries_[static_cast<std::size_t>(i)].parent) {
      const Entry& e = entries_[static_cast<std::size_t>(i)];
      const auto* clipper = dynamic_cast<const Clipper*>(e.node);
      Rect clip;
      if (clipper && clipper->clippingRect(clip) && !clip.containsPoint(e.world.inverse().apply(worldPoint))) {
        return false;
      }
    }
    return true;
  }

  // How opaque entry `e` draws at `worldPoint`, 0..1.
 public:
  static double opacityAt(const Entry& e, const Vec2& worldPoint);

 private:

  std::vector<Entry> entries_;
  std::unordered_map<const Node*, int> index_;
  std::size_t counter_ = 0;
};

// Alpha of a decoded picture's pixel at `local` (node space, y up) of a node
// of `size` showing `rect` of `texture`; -1 when nothing is decoded.
double pictureAlpha(Texture2D* texture, const Rect& rect, const Size& size, const Vec2& local) {
  Image* image = texture && !texture->isPlaceholder() ? texture->getImage() : nullptr;
  if (!image || !(rect.size.width > 0.f) || !(rect.size.height > 0.f)) return -1;
  if (!(size.width > 0.f) || !(size.height > 0.f)) return -1;
  const unsigned char* data = image->getData();
  if (!data) return -1;
  const int w = image->getWidth(), h = image->getHeight();
  const double u = rect.origin.x + local.x / size.width * rect.size.width;
  // Picture rows run from the top down while y points up, hence the flip. For a node 50 high
  // showing a rect 100 high, y = 40 gives (1 - 0.8) * 100 = 20 rows below the rect's top.
  const double v = rect.origin.y + (1.0 - local.y / size.height) * rect.size.height;
  // Has to come before the casts, since converting NaN to an integer is undefined.
  if (!std::isfinite(u) || !std::isfinite(v) || w <= 0 || h <= 0) return -1;
  // A point right on the far edge gives a column equal to the width, one past the last pixel, so
  // it is clamped back.
  const int px = static_cast<int>(std::clamp(std::floor(u), 0.0, double(w - 1)));
  const int py = static_cast<int>(std::clamp(std::floor(v), 0.0, double(h - 1)));
  // Reads the pixels as four bytes each with alpha last.
  return data[(std::size_t(py) * w + px) * 4 + 3] / 255.0;
}

// Judges one node alone, without regard to clipping. Unknown content counts as 0, so it is never
// blamed for covering something. The world transform must be invertible, which is why collapsed
// entries are left out beforehand.
double Survey::opacityAt(const Entry& e, const Vec2& worldPoint) {
  const Node* n = e.node;
  const Size size = n->getContentSize();
  const Vec2 local = e.world.inverse().apply(worldPoint);
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return 0;
  if (dynamic_cast<const Label*>(n)) return 0;  // text over text does not hide it
  if (dynamic_cast<const LayerColor*>(n)) return e.alpha;
  if (const auto* sprite = dynamic_cast<const Sprite*>(n)) {
    const double a = pictureAlpha(sprite->getTexture(), sprite->getTextureRect(), size, local);
    return a < 0 ? 0 : a * e.alpha;  // a missing picture is drawn as a faint box
  }
  if (const auto* button = dynamic_cast<const ui::Button*>(n)) {
    SpriteFrame* frame = button->getCurrentFrame();
    // A rotated frame lies turned in its texture, and the straight mapping in pictureAlpha() would
    // read the wrong pixels.
    if (!frame || frame->isRotated()) return 0;
    const double a = pictureAlpha(frame->getTexture(), frame->getRect(), size, local);
    return a < 0 ? 0 : a * e.alpha * (button->isEnabled() ? 1.0 : 0.5);
  }
  if (const auto* layout = dynamic_cast<const ui::Layout*>(n)) {
    if (layout->getBackGroundColorType() == ui::Layout::BackGroundColorType::NONE) return 0;
    return e.alpha * layout->getBackGroundColorOpacity() / 255.0;
  }
  return 0;
}

// The boxes a node shows, in its own space: a label's text lines, or the
// content box.
std::vector<Rect> boxesOf(const Node* node) {
  std::vector<Rect> boxes;
  if (const auto* label = dynamic_cast<const Label*>(node)) {
    const float height = label->getContentSize().height;
    const float lineHeight = label->getLineHeight();
    const auto& lines = label->getLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const float top = height - label->textOffsetY() - static_cast<float>(i) * lineHeight;
      boxes.emplace_back(label->lineOffsetX(i), top - lineHeight, text::lineWidth(lines[i], label->getFontSize()),
                         lineHeight);
    }
    return boxes;
  }
  const Size s = node->getContentSize();
  boxes.emplace_back(0.f, 0.f, s.width, s.height);
  return boxes;
}

// Points spread over the boxes, two a character across and three down a
// line, in node space.
std::vector<Vec2> samplePoints(const Node* node, const std::vector<Rect>& boxes) {
  std::vector<Vec2> points;
  const auto* label = dynamic_cast<const Label*>(node);
  for (const Rect& b : boxes) {
    const float step = label ? std::max(1.f, text::advance(label->getFontSize()) / 2) : b.size.width / 8.f;
    const double wanted = step > 0 ? std::ceil(double(b.size.width) / step) : 1.0;
    const int columns = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, 64.0)) : 1;
    const int rows = label ? 3 : 4;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        points.emplace_back(b.origin.x + (c + 0.5f) * b.size.width / columns,
                            b.origin.y + (r + 0.5f) * b.size.height / rows);
      }
    }
  }
  return points;
}

Sight verdict(Sight::Verdict v, std::string why, float share = 0.f) {
  Sight s;
  s.verdict = v;
  s.why = std::string(toString(v)) + ": " + why;
  s.coveredShare = share;
  return s;
}

// The order of the tests matters, as the first failure is the one reported, and the later steps
// rely on a target that is shown and has a usable transform.
Sight Survey::judge(int i) const {
  if (i < 0) return verdict(Sight::Verdict::NotOnScene, "not part of the running scene");
  const Entry& target = entries_[static_cast<std::size_t>(i)];
  const Node* node = target.node;

  if (!target.shown) {
    // Climbs from the node upwards, so the nearest hidden node is the one named.
    for (int j = i; j >= 0; j = entries_[static_cast<std::size_t>(j)].parent) {
      const Node* n = entries_[static_cast<std::size_t>(j)].node;
      if (!n->isVisible()) {
        return verdict(Sight::Verdict::Hidden, j == i ? "it is hidden itself" : describeNode(n) + " above it is hidden");
      }
    }
  }
  if (target.collapsed) {
    for (int j = i; j >= 0; j = entries_[static_cast<std::size_t>(j)].parent) {
      const Entry& e = entries_[static_cast<std::size_t>(j)];
      const int up = e.parent;
      // Looks for the node where the collapse begins: its own world transform is degenerate while
      // its parent's is not, or it has no parent.
      if (degenerate(e.world) && (up < 0 || !degenerate(entries_[static_cast<std::size_t>(up)].world))) {
        return verdict(Sight::Verdict::Collapsed, describeNode(e.node) + " is scaled to nothing");
      }
    }
    return verdict(Sight::Verdict::Collapsed, "scaled to nothing");
  }

  double drawn = target.alpha;
  if (const auto* label = dynamic_cast<const Label*>(node)) drawn *= label->getTextColor().a / 255.0;
  if (drawn < kSightOpaqueAlpha) {
    // The faintest node of those whose opacity reaches this one.
    const Node* faintest = node;
    for (int j = i; j >= 0;) {
      const Entry& e = entries_[static_cast<std::size_t>(j)];
      if (e.node->getOpacity() < faintest->getOpacity()) faintest = e.node;
      const int up = e.parent;
      // An ancestor that does not cascade its opacity cuts off everything above it, so the search
      // ends there.
      if (up < 0 || !entries_[static_cast<std::size_t>(up)].node->isCascadeOpacityEnabled()) break;
      j = up;
    }
    std::string why = "drawn at " + percent(drawn) + " opacity";
    // If each opacity on the way is full, the low alpha can only come from the label's text
    // colour.
    if (faintest->getOpacity() < 255) {
      why += " (" + (faintest == node ? std::string("its own") : describeNode(faintest) + "'s") + " opacity is " +
             std::to_string(faintest->getOpacity()) + ")";
    } else {
      why += " (its text colour is transparent)";
    }
    return verdict(Sight::Verdict::Faded, why);
  }

  const std::vector<Rect> boxes = boxesOf(node);
  Rect world;
  bool any = false;
  for (const Rect& b : boxes) {
    const Rect w = target.world.apply(b);
    world = any ? world.unionWithRect(w) : w;
    any = true;
  }
  // A label with nothing but blank lines has no boxes and ends here as well.
  if (!any || world.size.width < 1.f || world.size.height < 1.f) {
    return verdict(Sight::Verdict::Collapsed, "drawn at no size, box " + formatBox(world));
  }

  Director* director = Director::getInstance();
  const Rect view(director->getVisibleOrigin(), director->getVisibleSize());
  // The whole box must fit, within the slack; lying partly outside is already a failure, and the
  // overlap only changes the wording.
  if (!inside(view, world)) {
    const bool partly = world.intersectsRect(view);
    return verdict(Sight::Verdict::OutsideView, std::string("its box ") + formatBox(world) + " lies " +
                                                    (partly ? "partly" : "wholly") + " beyond " + formatBox(view));
  }

  for (int j = i; j >= 0; j = entries_[static_cast<std::size_t>(j)].parent) {
    const Entry& e = entries_[static_cast<std::size_t>(j)];
    const auto* clipper = dynamic_cast<const Clipper*>(e.node);
    Rect clip;
    if (!clipper || !clipper->clippingRect(clip)) continue;
    const Rect area = e.world.apply(clip);
    if (!inside(area, world)) {
      return verdict(Sight::Verdict::Clipped, "cut off by " + describeNode(e.node) + " showing " + formatBox(area) +
                                                  ", its box " + formatBox(world));
    }
  }

  // Pictures drawn after it that hide its text.
  std::vector<Vec2> points;
  for (const Vec2& p : samplePoints(node, boxes)) points.push_back(target.world.apply(p));
  std::vector<int> candidates;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& e = entries_[k];
    // Being drawn later includes the node's own children, which can cover it too. An entry whose
    // alpha is below the threshold cannot reach it at any pixel, so it is skipped early.
    if (!e.shown || e.collapsed || e.order <= target.order || e.alpha < kSightOpaqueAlpha) continue;
    const Size s = e.node->getContentSize();
    // A cheap test on bounding boxes that saves reading pixels of pictures nowhere near the node.
    if (!e.world.apply(Rect(0, 0, s.width, s.height)).intersectsRect(world)) continue;
    candidates.push_back(static_cast<int>(k));
  }
  if (candidates.empty() || points.empty()) return Sight{Sight::Verdict::Seen, std::string(), 0.f, world};
  std::unordered_map<int, int> hits;
  int covered = 0;
  for (const Vec2& p : points) {
    bool hidden = false;
    // The loop goes on after a hit, so that each cover gets its full count while the point adds
    // just one to `covered`. Alphas are not added up: two layers below the threshold hide nothing
    // together.
    for (int k : candidates) {
      const Entry& e = entries_[static_cast<std::size_t>(k)];
      if (opacityAt(e, p) >= kSightOpaqueAlpha && unclipped(k, p)) {
        ++hits[k];
        hidden = true;
      }
    }
    covered += hidden ? 1 : 0;
  }
  const float share = static_cast<float>(covered) / static_cast<float>(points.size());
  if (share < kSightCoveredShare) return Sight{Sight::Verdict::Seen, std::string(), share, world};
  // Names the node that covers the most points; on a tie, the one drawn later, which lies in
  // front.
  const auto top = std::max_element(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second
                                : entries_[static_cast<std::size_t>(a.first)].order <
                                      entries_[static_cast<std::size_t>(b.first)].order;
  });
  return verdict(Sight::Verdict::Covered,
                 percent(share) + " of it is under " + describeNode(entries_[static_cast<std::size_t>(top->first)].node) +
                     ", drawn after it",
                 share);
}

// Lists the drawn entries from back to front, each with the overlap of its ancestors' clipping
// areas. Unlike judge(), the climb starts at the parent, so a node's own clipping area is not
// applied to itself.
std::vector<DrawnNode> Survey::drawn() const {
  std::vector<const Entry*> shown;
  for (const Entry& e : entries_) {
    if (e.shown && !e.collapsed && e.order > 0) shown.push_back(&e);
  }
  std::sort(shown.begin(), shown.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::vector<DrawnNode> out;
  for (const Entry* e : shown) {
    DrawnNode d;
    d.node = e->node;
    d.drawnIn = e->parent >= 0 ? entries_[static_cast<std::size_t>(e->parent)].node : nullptr;
    d.world = e->world;
    d.alpha = e->alpha;
    for (int j = e->parent; j >= 0; j = entries_[static_cast<std::size_t>(j)].parent) {
      const Entry& up = entries_[static_cast<std::size_t>(j)];
      const auto* clipper = dynamic_cast<const Clipper*>(up.node);
      Rect area;
      if (!clipper || !clipper->clippingRect(area)) continue;
      area = up.world.apply(area);
      // The first clipper met is the nearest one and stays in d.clipper, even when areas further
      // up narrow the clip.
      if (!d.clipped) {
        d.clip = area;
        d.clipper = up.node;
      } else {
        const float x0 = std::max(d.clip.getMinX(), area.getMinX()), y0 = std::max(d.clip.getMinY(), area.getMinY());
        const float x1 = std::min(d.clip.getMaxX(), area.getMaxX()), y1 = std::min(d.clip.getMaxY(), area.getMaxY());
        // Spans of 0 to 100 and 60 to 150 leave 60 to 100. Areas that do not meet would give a
        // negative size, which becomes 0.
        d.clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
      }
      d.clipped = true;
    }
    out.push_back(d);
  }
  return out;
}

}  // namespace

std::vector<DrawnNode> drawnNodes() { return Survey(Director::getInstance()->getRunningScene()).drawn(); }

// Fills in just the three fields that Survey::opacityAt() reads. The cast is needed because Entry
// holds a non-const pointer, though the node is only read. The clip in `drawn` is not applied
// here, so a caller has to test it separately.
double opacityAt(const DrawnNode& drawn, const Vec2& worldPoint) {
  Entry e;
  e.node = const_cast<Node*>(drawn.node);
  e.world = drawn.world;
  e.alpha = drawn.alpha;
  return drawn.node ? Survey::opacityAt(e, worldPoint) : 0.0;
}

std::vector<Rect> textBoxes(const Label* label) { return label ? boxesOf(label) : std::vector<Rect>(); }

const char* toString(Sight::Verdict verdict) {
  switch (verdict) {
    case Sight::Verdict::Seen: return "seen";
    case Sight::Verdict::NotOnScene: return "not on the screen";
    case Sight::Verdict::Hidden: return "hidden";
    case Sight::Verdict::Faded: return "faded";
    case Sight::Verdict::Collapsed: return "collapsed";
    case Sight::Verdict::OutsideView: return "outside the visible area";
    case Sight::Verdict::Clipped: return "clipped";
    case Sight::Verdict::Covered: return "covered";
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new verdict has no text.
  return "?";
}

Sight sightOf(const Node* node) {
  const Survey survey(Director::getInstance()->getRunningScene());
  // A null node, a node outside the scene and a missing scene all lead to index -1 and the same
  // verdict.
  return survey.judge(node ? survey.indexOf(node) : -1);
}

std::vector<LabelSight> labelSights(const std::string& text, const Node* root) {
  std::vector<LabelSight> out;
  const Survey survey(Director::getInstance()->getRunningScene());
  // Index 0 is the scene itself, so without a root the whole scene is searched, and the ancestor
  // test below can be skipped for it.
  const int rootIndex = root ? survey.indexOf(root) : 0;
  if (rootIndex < 0 || survey.entries().empty()) return out;
  const auto& entries = survey.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto* label = dynamic_cast<const Label*>(entries[i].node);
    // Text inside an edit box is left out, as are empty labels. An empty search text matches each
    // label that remains.
    if (!label || entries[i].inEditBox || label->getString().empty()) continue;
    if (!text.empty() && label->getString().find(text) == std::string::npos) continue;
    if (rootIndex > 0 && !survey.descends(static_cast<int>(i), rootIndex)) continue;
    out.push_back({label, survey.judge(static_cast<int>(i))});
  }
  return out;
}

}  // namespace engine
