#include "ScreenCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "Screen.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sight.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/WebView.h"
#include "engine/Widgets.h"

namespace runner {
namespace {

using engine::DrawnNode;
using engine::Rect;
using engine::Vec2;

// Rounding of layouts: this far past an edge is still inside.
constexpr float kSlack = 1.5f;
// A text this much under other things is hidden, not overlapped.
constexpr double kHiddenShare = 0.95;
// A picture under this much of a text is its background.
constexpr double kBackgroundShare = 0.9;
// Less of a text than this under a picture is a brush of edges.
constexpr double kOverlapShare = 0.1;
// Pictures this large (a share of the visible area) are the scene's ground,
// not things a text is drawn over.
constexpr double kGroundShare = 0.25;
// A panel this large (a share of the visible area) is a window's frame (a
// menu, a popup), not a bubble or a strip.
constexpr double kWindowShare = 0.1;
// A text's frame over this much of another part's piece (or that piece over
// this much of the frame) covers it.
constexpr double kFrameOverShare = 0.1;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + "\"";
}

bool inside(const Rect& outer, const Rect& inner) {
  return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
         inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

Rect intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

std::string describe(const engine::Node* n) {
  std::string s = n->kind();
  if (n->getTag() != engine::Node::INVALID_TAG) s += " tag " + std::to_string(n->getTag());
  const std::string picture = n->describeImage();
  if (!picture.empty()) s += " " + quoted(baseName(picture));
  return s;
}

// The name of the picture a node shows from the pack, if any.
std::string pictureName(const engine::Node* n) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(n)) return sprite->getImageName();
  if (const auto* button = dynamic_cast<const engine::ui::Button*>(n)) return button->getCurrentImage();
  return std::string();
}

// What the pack says a piece of art is: pieces a player looks at (a card,
// an avatar, a chip, a badge, a die) are never the ground of a text.
bool isPieceKind(const std::string& kind) {
  return kind == "card" || kind == "avatar" || kind == "chip" || kind == "badge" || kind == "dice";
}

// Whether a node draws as a picture that can lie under or over a text.
bool isPicture(const engine::Node* n) {
  if (dynamic_cast<const engine::Label*>(n)) return false;
  if (dynamic_cast<const engine::Sprite*>(n) || dynamic_cast<const engine::ui::Button*>(n) ||
      dynamic_cast<const engine::LayerColor*>(n)) {
    return true;
  }
  const auto* layout = dynamic_cast<const engine::ui::Layout*>(n);
  return layout && layout->getBackGroundColorType() != engine::ui::Layout::BackGroundColorType::NONE;
}

// A list whose rows scroll past its edges.
bool scrolls(const engine::Node* clipper) {
  return dynamic_cast<const engine::ui::ScrollView*>(clipper) ||
         dynamic_cast<const engine::extension::ScrollView*>(clipper);
}

bool isLetter(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

// A text cut at a side of its clip, not at its top or bottom: a list's row
// half out at the end of a scroll reads on, a word cut in two ("er" of
// "Poker") does not.
bool cutAcross(const Rect& clip, const Rect& text) {
  return text.getMinX() < clip.getMinX() - kSlack || text.getMaxX() > clip.getMaxX() + kSlack;
}

bool namesANumber(const std::string& before);

// Where a label's glyphs are drawn: each line's box narrowed to the band
// of its letters (a line is taller than its font).
std::vector<Rect> glyphBodies(const engine::Label* label) {
  std::vector<Rect> out;
  const float body = 0.8f * label->getFontSize();
  for (Rect r : engine::textBoxes(label)) {
    if (r.size.height > body) {
      r.origin.y += (r.size.height - body) / 2;
      r.size.height = body;
    }
    out.push_back(r);
  }
  return out;
}

struct Shown {
  const DrawnNode* drawn = nullptr;
  std::size_t order = 0;
  Rect box;  // world bounding box of the content
};

struct TextOnScreen {
  const engine::Label* label = nullptr;
  std::size_t order = 0;
  std::vector<Rect> lines;  // world boxes of the text lines
  Rect box;                 // their union
  std::vector<Vec2> points;  // where the text is drawn, in world space
  float lineHeight = 0;
};

class Checker {
 public:
  explicit Checker(const PictureBook& book) : book_(book) {
    engine::Director* director = engine::Director::getInstance();
    view_ = Rect(director->getVisibleOrigin(), director->getVisibleSize());
    engine::Node* layer = BaseLayer();
    screen_ = layer ? layer->kind() : "no scene";
    drawn_ = engine::drawnNodes();
    for (const DrawnNode& d : drawn_) up_[d.node] = d.drawnIn;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
      const engine::Size s = drawn_[i].node->getContentSize();
      shown_.push_back({&drawn_[i], i, drawn_[i].world.apply(Rect(0, 0, s.width, s.height))});
      orderOf_[drawn_[i].node] = i;
    }
    for (const Shown& s : shown_) {
      // A dimmer marks a window however faint it is drawn: each node holding
      // it, up to the main layer, opens one. A window's frame (a large
      // panel) marks its part of the screen only: a tab page over another
      // page of the same window is no window.
      if (!isPicture(s.drawn->node) || !(s.drawn->alpha > 0)) continue;
      if (isGround(s)) {
        for (const engine::Node* n = s.drawn->node; n && n->getTag() != 2000 && above(n); n = above(n)) {
          windows_.insert(n);
        }
      } else if (isWindowFrame(s)) {
        windows_.insert(branch(s.drawn->node));
      }
    }
  }

  std::vector<ScreenHit> run() {
    for (const Shown& s : shown_) captions(s);
    std::vector<TextOnScreen> texts;
    for (const Shown& s : shown_) {
      TextOnScreen t;
      if (readable(s, t)) texts.push_back(t);
    }
    for (const auto& [label, why] : hiddenHits_) hit(HitKind::Overlap, label, quoted(label->getString()), why);
    for (const TextOnScreen& t : texts) {
      overPictures(t);
      cut(t);
      amounts(t, texts);
    }
    framesOver(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      for (std::size_t j = i + 1; j < texts.size(); ++j) overTexts(texts[i], texts[j]);
    }
    return hits_;
  }

 private:
  static engine::Node* BaseLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(2000) : nullptr;
  }

  // What a node is drawn in: its parent, or the widget it is a part of.
  const engine::Node* above(const engine::Node* n) const {
    if (n->getParent()) return n->getParent();
    auto it = up_.find(n);
    return it == up_.end() ? nullptr : it->second;
  }

  // The part of the screen a node belongs to: its ancestor right below the
  // main layer (a popup, an overlay, a seat), or below the scene.
  const engine::Node* branch(const engine::Node* n) const {
    const engine::Node* at = n;
    for (const engine::Node* up = above(at); up; at = up, up = above(at)) {
      if (up->getTag() == 2000 || !above(up)) return at;
    }
    return at;
  }

  // The node's tag path when one resolves, and the kinds from the main
  // layer down to it.
  std::string whereOf(const engine::Node* node) const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::vector<std::string> chain;
    for (const engine::Node* n = node; n && n != scene; n = above(n)) chain.push_back(n->kind());
    std::reverse(chain.begin(), chain.end());
    std::string kinds;
    for (const std::string& k : chain) kinds += (kinds.empty() ? "" : "/") + k;
    const std::vector<int> path = tagPathOf(scene, const_cast<engine::Node*>(node));
    return (path.empty() ? std::string() : "[" + pathText(path) + "] ") + kinds;
  }

  void hit(HitKind kind, const engine::Node* node, const std::string& texts, const std::string& why) {
    ScreenHit h;
    h.kind = kind;
    h.screen = screen_;
    h.where = whereOf(node);
    h.texts = texts;
    h.why = why;
    hits_.push_back(h);
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The last picture drawn opaque over `p` after draw position `after` (and
  // before `before`), kNone when none is.
  std::size_t coverAt(const Vec2& p, std::size_t after, std::size_t before) const {
    for (std::size_t k = std::min(before, shown_.size()); k-- > after + 1;) {
      if (opaqueAt(shown_[k], p)) return k;
    }
    return kNone;
  }
  bool coveredAt(const Vec2& p, std::size_t after, std::size_t before) const {
    return coverAt(p, after, before) != kNone;
  }

  bool opaqueAt(const Shown& s, const Vec2& p) const {
    if (!s.box.containsPoint(p) || s.drawn->alpha < engine::kSightOpaqueAlpha) return false;
    if (s.drawn->clipped && !s.drawn->clip.containsPoint(p)) return false;
    return engine::opacityAt(*s.drawn, p) >= engine::kSightOpaqueAlpha;
  }

  // Whether `up` is `n` or holds it.
  bool holds(const engine::Node* up, const engine::Node* n) const {
    for (const engine::Node* at = n; at; at = above(at)) {
      if (at == up) return true;
    }
    return false;
  }

  const PictureBook::Entry* entryOf(const engine::Node* n) const {
    const std::string name = pictureName(n);
    auto it = name.empty() ? book_.pictures.end() : book_.pictures.find(name);
    return it == book_.pictures.end() ? nullptr : &it->second;
  }
  bool isPiece(const engine::Node* n) const {
    const PictureBook::Entry* e = entryOf(n);
    return e && isPieceKind(e->kind);
  }
  bool isOverlay(const engine::Node* n) const {
    const PictureBook::Entry* e = entryOf(n);
    return e && e->kind == "overlay";
  }
  bool isGround(const Shown& s) const {
    return double(s.box.size.width) * s.box.size.height >=
           kGroundShare * double(view_.size.width) * view_.size.height;
  }

  bool isWindowFrame(const Shown& s) const {
    const PictureBook::Entry* e = entryOf(s.drawn->node);
    const bool panel = e && (e->kind == "panel" || e->kind == "background" || e->kind == "plate" || e->kind == "tint");
    return panel && double(s.box.size.width) * s.box.size.height >=
                        kWindowShare * double(view_.size.width) * view_.size.height;
  }

  // Whether `picture` is drawn in a window opened over `other`: a node
  // holding it but not `other` holds a picture as large as the screen's
  // ground (a dimmer, a popup's frame).
  bool inWindowOver(const engine::Node* picture, const engine::Node* other) const {
    for (const engine::Node* n = picture; n && !holds(n, other); n = above(n)) {
      if (windows_.count(n)) return true;
    }
    return false;
  }

  double onPicture(const Shown& picture, const std::vector<Vec2>& points) const {
    if (points.empty()) return 0;
    int on = 0;
    for (const Vec2& p : points) {
      if (picture.drawn->clipped && !picture.drawn->clip.containsPoint(p)) continue;
      on += engine::opacityAt(*picture.drawn, p) >= engine::kSightOpaqueAlpha;
    }
    return double(on) / double(points.size());
  }

  // (a) A caption the pack or the renderer writes on a picture.
  void captions(const Shown& s) {
    const engine::Node* n = s.drawn->node;
    if (s.drawn->alpha < engine::kSightOpaqueAlpha || dynamic_cast<const engine::experimental::ui::WebView*>(n)) return;
    const Vec2 centre(s.box.getMidX(), s.box.getMidY());
    if (!view_.containsPoint(centre) || (s.drawn->clipped && !s.drawn->clip.containsPoint(centre))) return;
    if (coveredAt(centre, s.order, shown_.size())) return;
    const std::string drawnCaption = engine::standInCaption(n);
    if (!drawnCaption.empty()) {
      hit(HitKind::Caption, n, quoted(drawnCaption), "a stand-in writes " + quoted(drawnCaption) + " over the screen");
      return;
    }
    const std::string name = pictureName(n);
    auto it = name.empty() ? book_.pictures.end() : book_.pictures.find(name);
    if (it == book_.pictures.end() || !foreignCaption(it->second.caption, name)) return;
    hit(HitKind::Caption, n, quoted(it->second.caption),
        "the stand-in picture " + quoted(baseName(name)) + " is captioned " + quoted(it->second.caption));
  }

  // A label a person reads: shown, opaque enough, on the screen and not
  // hidden under what is drawn after it.
  bool readable(const Shown& s, TextOnScreen& t) {
    const auto* label = dynamic_cast<const engine::Label*>(s.drawn->node);
    if (!label || label->getString().empty()) return false;
    if (s.drawn->alpha * label->getTextColor().a / 255.0 < engine::kSightOpaqueAlpha) return false;
    for (const engine::Node* up = label->getParent(); up; up = up->getParent()) {
      // What an edit box holds may be a secret; only its placeholder is read.
      const auto* box = dynamic_cast<const engine::ui::EditBox*>(up);
      if (box && label->getString() != box->getPlaceHolder()) return false;
    }
    const auto* owner = dynamic_cast<const engine::ui::EditBox*>(s.drawn->drawnIn);
    if (owner && label->getString() != owner->getPlaceHolder()) return false;
    t.label = label;
    t.order = s.order;
    t.lineHeight = label->getLineHeight() * std::sqrt(std::fabs(s.drawn->world.a * s.drawn->world.d -
                                                                s.drawn->world.b * s.drawn->world.c));
    bool any = false;
    const std::vector<Rect> bodies = glyphBodies(label);
    for (const Rect& r : bodies) {
      const Rect w = s.drawn->world.apply(r);
      t.lines.push_back(w);
      t.box = any ? t.box.unionWithRect(w) : w;
      any = true;
    }
    if (!any || !t.box.intersectsRect(view_)) return false;
    if (s.drawn->clipped && !t.box.intersectsRect(s.drawn->clip)) return false;
    const float step = std::max(1.f, label->getFontSize() / 4);
    for (const Rect& r : bodies) {
      const int columns = std::clamp(static_cast<int>(std::ceil(r.size.width / step)), 1, 64);
      for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < columns; ++c) {
          const Vec2 p = s.drawn->world.apply(Vec2(r.origin.x + (c + 0.5f) * r.size.width / columns,
                                                   r.origin.y + (row + 0.5f) * r.size.height / 3));
          if (!view_.containsPoint(p) || (s.drawn->clipped && !s.drawn->clip.containsPoint(p))) continue;
          t.points.push_back(p);
        }
      }
    }
    if (t.points.empty()) return false;
    int hidden = 0;
    std::map<std::size_t, int> covers;  // the top picture at each hidden point
    for (const Vec2& p : t.points) {
      const std::size_t top = coverAt(p, s.order, shown_.size());
      if (top == kNone) continue;
      ++hidden;
      ++covers[top];
    }
    if (double(hidden) / double(t.points.size()) < kHiddenShare) return true;
    // Wholly hidden: under a window opened over it (another part drawn
    // later) that is how a popup hides a table; under a picture of its own
    // part it is a text the screen means to show and nobody can read.
    std::size_t worst = kNone;
    for (const auto& [order, count] : covers) {
      const engine::Node* cover = shown_[order].drawn->node;
      if (branch(cover) != branch(label) || inWindowOver(cover, label)) continue;
      if (worst == kNone || count > covers.at(worst)) worst = order;
    }
    if (worst != kNone && 2 * covers.at(worst) >= hidden) {
      const engine::Node* picture = shown_[worst].drawn->node;
      hiddenHits_.push_back({label, "hidden under " + describe(picture) + " at " + whereOf(picture)});
    }
    return false;
  }

  // (b) A text over a picture that is not its background, or under one.
  void overPictures(const TextOnScreen& t) {
    const double viewArea = double(view_.size.width) * view_.size.height;
    std::vector<std::pair<std::size_t, double>> touching;  // draw position, share of the text on it
    std::vector<std::size_t> frames;                        // the pictures it is drawn in
    for (const Shown& s : shown_) {
      if (s.order == t.order || !isPicture(s.drawn->node) || !s.box.intersectsRect(t.box)) continue;
      if (s.drawn->alpha < engine::kSightOpaqueAlpha) continue;
      const std::string name = pictureName(s.drawn->node);
      auto it = name.empty() ? book_.pictures.end() : book_.pictures.find(name);
      if (it != book_.pictures.end() && it->second.kind == "overlay") continue;
      // The frame a text sits in is its background; how it fits there is
      // the cut rule's.
      bool frame = false;
      for (const engine::Node* up = above(t.label); up && !frame; up = above(up)) frame = up == s.drawn->node;
      // A widget's own parts: an edit box's frame behind its placeholder.
      frame = frame || (!t.label->getParent() && above(s.drawn->node) == above(t.label));
      const double share = onPicture(s, t.points);
      if (frame) {
        if (share >= 0.5) frames.push_back(s.order);
        continue;
      }
      if (double(s.box.size.width) * s.box.size.height >= kGroundShare * viewArea) continue;
      // A window opened later over the text hides what it covers; only a
      // whole cover counts, and that hides the text. Any other picture
      // drawn over part of it (a bubble, a bowl, a badge) is an overlap.
      if (s.order > t.order && inWindowOver(s.drawn->node, t.label)) continue;
      if (share > 0) touching.emplace_back(s.order, share);
    }
    std::size_t ground = 0;  // draw position of the text's background, 0: none
    for (std::size_t order : frames) ground = std::max(ground, order);
    for (const auto& [order, share] : touching) {
      if (order < t.order && share >= kBackgroundShare && laidOn(shown_[order].drawn->node, t.label)) {
        ground = std::max(ground, order);
      }
    }
    for (const auto& [order, share] : touching) {
      if (share < kOverlapShare) continue;
      if (order < t.order && ((share >= kBackgroundShare && laidOn(shown_[order].drawn->node, t.label)) || order < ground)) {
        continue;
      }
      const engine::Node* picture = shown_[order].drawn->node;
      char pct[16];
      std::snprintf(pct, sizeof pct, "%d%%", static_cast<int>(std::lround(share * 100)));
      hit(HitKind::Overlap, t.label, quoted(t.label->getString()),
          std::string(pct) + " of it " + (order > t.order ? "under " : "over ") + describe(picture) + " at " +
              whereOf(picture));
    }
  }

  // A picture under a text is its ground when the text is laid on it: a
  // panel in the same container as the text (or one holding it), or any
  // picture of the text's own part of the screen; a piece of another part
  // (a card, an avatar) never is.
  bool laidOn(const engine::Node* picture, const engine::Node* label) const {
    if (branch(picture) == branch(label)) return true;
    const engine::Node* container = above(picture);
    return container && holds(container, label) && !isPiece(picture);
  }

  // The picture a text is drawn in (a chip, a badge, a bubble, a pill): its
  // nearest picture ancestor short of the main layer, not the ground.
  std::size_t frameOf(const engine::Label* label) const {
    for (const engine::Node* up = above(label); up && up->getTag() != 2000 && above(up); up = above(up)) {
      auto it = orderOf_.find(up);
      if (it == orderOf_.end() || !isPicture(up)) continue;
      const Shown& s = shown_[it->second];
      if (s.drawn->alpha < engine::kSightOpaqueAlpha || isGround(s) || isOverlay(up)) return kNone;
      return it->second;
    }
    return kNone;
  }

  // (b) A text's own frame, or a captioned chip or badge, over a piece of
  // another part of the screen: a card, an avatar, another text's frame.
  void framesOver(const std::vector<TextOnScreen>& texts) {
    std::vector<std::pair<std::size_t, const engine::Node*>> frames;  // the frame, what it shows
    std::set<std::size_t> seen, textFrames;
    std::map<std::size_t, std::string> shows;
    for (const TextOnScreen& t : texts) {
      const std::size_t f = frameOf(t.label);
      if (f == kNone) continue;
      textFrames.insert(f);
      if (seen.insert(f).second) {
        frames.emplace_back(f, t.label);
        shows[f] = quoted(t.label->getString());
      }
    }
    for (const Shown& s : shown_) {
      const PictureBook::Entry* e = entryOf(s.drawn->node);
      if (!e || e->kind == "overlay" || s.drawn->alpha < engine::kSightOpaqueAlpha) continue;
      std::string caption = e->caption;
      while (!caption.empty() && caption.back() == ' ') caption.pop_back();
      if (caption.empty()) continue;
      // A captioned picture (a button's word) is a text's frame to lie over;
      // a captioned chip or badge is itself a text in its frame.
      textFrames.insert(s.order);
      if ((e->kind != "chip" && e->kind != "badge") || !seen.insert(s.order).second) continue;
      frames.emplace_back(s.order, s.drawn->node);
      shows[s.order] = quoted(caption);
    }
    for (const auto& [f, node] : frames) {
      const Shown& frame = shown_[f];
      const engine::Node* part = branch(frame.drawn->node);
      const bool chip = entryOf(frame.drawn->node) && entryOf(frame.drawn->node)->kind == "chip";
      // Points of the frame where it is drawn opaque.
      std::vector<Vec2> points;
      const int columns = 16, rows = 16;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const Vec2 p(frame.box.getMinX() + (c + 0.5f) * frame.box.size.width / columns,
                       frame.box.getMinY() + (r + 0.5f) * frame.box.size.height / rows);
          if (view_.containsPoint(p) && opaqueAt(frame, p)) points.push_back(p);
        }
      }
      if (points.empty()) continue;
      const double cell = double(frame.box.size.width) * frame.box.size.height / (columns * rows);
      for (std::size_t k = 0; k < f; ++k) {
        const Shown& piece = shown_[k];
        const engine::Node* n = piece.drawn->node;
        if (!piece.box.intersectsRect(frame.box) || !isPicture(n) || piece.drawn->alpha < engine::kSightOpaqueAlpha) {
          continue;
        }
        if (isGround(piece) || isOverlay(n) || holds(n, frame.drawn->node) || holds(frame.drawn->node, n)) continue;
        if (branch(n) == part || !(isPiece(n) || textFrames.count(k)) || inWindowOver(frame.drawn->node, n)) continue;
        // A pile of chips is how chips lie.
        if (chip && entryOf(n) && entryOf(n)->kind == "chip") continue;
        int on = 0;
        for (const Vec2& p : points) on += opaqueAt(piece, p) && !coveredAt(p, k, f);
        if (on == 0) continue;
        const double ofFrame = double(on) / double(points.size());
        // Wholly on another text's frame (a badge on a betting gate) is laid
        // on it; a card or an avatar is never a frame's ground.
        if (!isPiece(n) && ofFrame >= kBackgroundShare) continue;
        const double ofPiece = on * cell / std::max(1.0, double(piece.box.size.width) * piece.box.size.height);
        const double share = std::max(ofFrame, ofPiece);
        if (share < kFrameOverShare) continue;
        char pct[16];
        std::snprintf(pct, sizeof pct, "%d%%", static_cast<int>(std::lround(std::min(1.0, share) * 100)));
        hit(HitKind::Overlap, node, shows[f],
            "its frame " + describe(frame.drawn->node) + " lies over " + std::string(pct) + " of " + describe(n) +
                " at " + whereOf(n));
      }
    }
  }

  // (b) Two texts over each other, with nothing opaque between them.
  void overTexts(const TextOnScreen& a, const TextOnScreen& b) {
    if (!a.box.intersectsRect(b.box)) return;
    const float minHeight = std::min(a.lineHeight, b.lineHeight);
    for (const Rect& la : a.lines) {
      for (const Rect& lb : b.lines) {
        const Rect both = intersection(la, lb);
        if (both.size.width < 2.f || both.size.height < 0.3f * minHeight) continue;
        const Vec2 centre(both.getMidX(), both.getMidY());
        if (!view_.containsPoint(centre)) continue;
        if (coveredAt(centre, std::min(a.order, b.order), std::max(a.order, b.order))) continue;
        if (coveredAt(centre, std::max(a.order, b.order), shown_.size())) continue;
        hit(HitKind::Overlap, b.label, quoted(a.label->getString()) + " | " + quoted(b.label->getString()),
            "two texts drawn over each other; the other at " + whereOf(a.label));
        return;
      }
    }
  }

  // (c) Past the visible area, a clipping parent, its own box or its frame;
  // or too small to read.
  void cut(const TextOnScreen& t) {
    const DrawnNode& d = *shown_[t.order].drawn;
    const std::string text = quoted(t.label->getString());
    auto box = [](const Rect& r) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
      return std::string(buf);
    };
    if (!inside(view_, t.box)) {
      hit(HitKind::Cut, t.label, text, "its text " + box(t.box) + " runs past the visible area " + box(view_));
    } else if (d.clipped && !inside(d.clip, t.box) && (!scrolls(d.clipper) || cutAcross(d.clip, t.box))) {
      hit(HitKind::Cut, t.label, text,
          "its text " + box(t.box) + " is cut by " + describe(d.clipper) + " showing " + box(d.clip));
    }
    const engine::Size dims = t.label->getDimensions();
    if (dims.width > 0 || dims.height > 0) {
      const engine::Size s = t.label->getContentSize();
      for (const Rect& r : glyphBodies(t.label)) {
        const bool wide = dims.width > 0 && (r.getMinX() < -kSlack || r.getMaxX() > s.width + kSlack);
        const bool tall = dims.height > 0 && (r.getMinY() < -kSlack || r.getMaxY() > s.height + kSlack);
        if (wide || tall) {
          hit(HitKind::Cut, t.label, text, std::string("its text runs past its own ") + (wide ? "width" : "height"));
          break;
        }
      }
    }
    const engine::Node* frame = d.drawnIn;
    if (frame && isPicture(frame) && !dynamic_cast<const engine::LayerColor*>(frame)) {
      const engine::Size fs = frame->getContentSize();
      const Vec2 at = t.label->getPosition();
      const Rect frameBox = frame->getNodeToWorldTransform().apply(Rect(0, 0, fs.width, fs.height));
      if (Rect(0, 0, fs.width, fs.height).containsPoint(at) && !inside(frameBox, t.box)) {
        hit(HitKind::Cut, t.label, text,
            "its text " + box(t.box) + " runs past its frame " + describe(frame) + " " + box(frameBox));
      }
    }
    const float size = t.label->getFontSize() * std::sqrt(std::fabs(d.world.a * d.world.d - d.world.b * d.world.c));
    if (size < kReadableFontSize) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "drawn at %.1f px, below the readable %.0f", size, kReadableFontSize);
      hit(HitKind::Cut, t.label, text, buf);
    }
  }

  // (d) A number a label to its left names as an id is none.
  void amounts(const TextOnScreen& t, const std::vector<TextOnScreen>& all) {
    const std::vector<std::string> raw = ungroupedAmounts(t.label->getString());
    if (raw.empty()) return;
    const TextOnScreen* left = nullptr;
    for (const TextOnScreen& o : all) {
      if (o.label == t.label || std::fabs(o.box.getMidY() - t.box.getMidY()) > t.lineHeight / 2) continue;
      const float gap = t.box.getMinX() - o.box.getMaxX();
      if (gap < -kSlack || gap > 4 * t.lineHeight) continue;
      if (!left || o.box.getMaxX() > left->box.getMaxX()) left = &o;
    }
    if (left && namesANumber(left->label->getString())) return;
    std::string list;
    for (const std::string& r : raw) list += (list.empty() ? "" : ", ") + r;
    hit(HitKind::Amount, t.label, quoted(t.label->getString()), "not grouped as 1.234.567: " + list);
  }

  const PictureBook& book_;
  Rect view_;
  std::string screen_;
  std::vector<DrawnNode> drawn_;
  std::unordered_map<const engine::Node*, const engine::Node*> up_;
  std::vector<Shown> shown_;
  std::unordered_map<const engine::Node*, std::size_t> orderOf_;
  std::set<const engine::Node*> windows_;  // nodes holding a window's ground
  std::vector<std::pair<const engine::Label*, std::string>> hiddenHits_;
  std::vector<ScreenHit> hits_;
};

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// 1.234.567: groups of three after a lead of one to three.
bool grouped(const std::string& run) {
  std::vector<std::string> groups;
  std::size_t start = 0;
  for (std::size_t dot; (dot = run.find('.', start)) != std::string::npos; start = dot + 1) {
    groups.push_back(run.substr(start, dot - start));
  }
  groups.push_back(run.substr(start));
  if (groups.size() < 2 || !allDigits(groups[0]) || groups[0].size() > 3 || groups[0][0] == '0') return false;
  for (std::size_t i = 1; i < groups.size(); ++i) {
    if (groups[i].size() != 3 || !allDigits(groups[i])) return false;
  }
  return true;
}

// Words before a number that make it a name rather than an amount.
bool namesANumber(const std::string& before) {
  std::string word = before;
  while (!word.empty() && (word.back() == ' ' || word.back() == ':')) word.pop_back();
  const std::size_t space = word.find_last_of(' ');
  if (space != std::string::npos) word = word.substr(space + 1);
  static const char* const kWords[] = {"ID", "Id", "id", "Mã", "mã", "Serial", "serial", "Seri", "seri", "Phiên",
                                       "phiên", "Bàn", "bàn", "Phòng", "phòng", "SĐT", "Số"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == w; });
}

// A number followed by what it counts (matches, turns, minutes) is a
// count, written as the texts give it.
bool countsThings(const std::string& after) {
  std::string word = after;
  while (!word.empty() && word.front() == ' ') word.erase(0, 1);
  word = word.substr(0, word.find(' '));
  static const char* const kWords[] = {"trận", "lượt", "LƯỢT", "ván", "phút", "giây", "giờ", "ngày", "người", "lần",
                                       "điểm", "Điểm"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == w; });
}

}  // namespace

const char* kindName(HitKind kind) {
  switch (kind) {
    case HitKind::Caption: return "caption";
    case HitKind::Overlap: return "overlap";
    case HitKind::Cut: return "cut";
    case HitKind::Amount: return "amount";
  }
  return "?";
}

bool kindFromName(const std::string& name, HitKind& kind) {
  for (HitKind k : {HitKind::Caption, HitKind::Overlap, HitKind::Cut, HitKind::Amount}) {
    if (name == kindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

std::string ScreenHit::line() const {
  return std::string(kindName(kind)) + " " + screen + " " + where + " " + texts + ": " + why +
         (allowed ? " (allowed)" : "");
}

bool PictureBook::load(const std::string& manifestPath) {
  std::ifstream in(manifestPath);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 6) continue;
    pictures[cells[0]] = Entry{cells[3], cells[5]};
  }
  return true;
}

bool foreignCaption(const std::string& caption, const std::string& pictureName) {
  std::string c = caption;
  while (!c.empty() && c.back() == ' ') c.pop_back();
  while (!c.empty() && c.front() == ' ') c.erase(0, 1);
  if (c.empty()) return false;
  // A caption left to the picture's file name (a number is what numbered
  // art shows).
  const bool letters = std::any_of(c.begin(), c.end(), [](unsigned char ch) { return std::isalpha(ch); });
  if (!pictureName.empty() && c == baseName(pictureName) && letters) return true;
  if (c.find('_') != std::string::npos || c.find(".txt") != std::string::npos || c.find(".png") != std::string::npos) {
    return true;
  }
  // A lower-case ASCII word: the screens' own words are Vietnamese, or
  // written as a title.
  const bool lowerAscii =
      std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::islower(ch) || ch == ' '; });
  return lowerAscii && c.size() >= 3;
}

std::vector<std::string> ungroupedAmounts(const std::string& text) {
  std::vector<std::string> out;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isdigit(c)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == ',')) {
      ++end;
    }
    std::size_t last = end;  // sentence punctuation after a number
    while (last > i && (text[last - 1] == '.' || text[last - 1] == ',')) --last;
    const std::string run = text.substr(i, last - i);
    const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : ' ';
    const unsigned char after = last < n ? static_cast<unsigned char>(text[last]) : ' ';
    const std::size_t start = i;
    i = end;
    // Times, dates, codes and ids are not amounts.
    const bool digitBefore = start > 1 && std::isdigit(static_cast<unsigned char>(text[start - 2]));
    const bool digitAfter = last + 1 < n && std::isdigit(static_cast<unsigned char>(text[last + 1]));
    if (isLetter(before) || before == '#' || before == '_') continue;
    if ((before == ':' || before == '/' || before == '-') && digitBefore) continue;
    if ((after == ':' || after == '/' || after == '-') && digitAfter) continue;
    if (isLetter(after) && after != 'K' && after != 'M' && after != 'B') continue;
    if (namesANumber(text.substr(0, start)) || countsThings(text.substr(last))) continue;
    if (allDigits(run)) {
      if (run.size() <= 3 || run.size() >= 10) continue;
      // The short form writes a thousand thousands as "1000 K".
      const std::string tail = text.substr(last, 2);
      if (run.size() == 4 && (tail == " K" || tail == " M" || tail == " B")) continue;
      out.push_back(run);
    } else if (!grouped(run)) {
      out.push_back(run);
    }
  }
  return out;
}

std::vector<ScreenHit> checkScreen(const PictureBook& pictures) {
  if (!engine::Director::getInstance()->getRunningScene()) return {};
  return Checker(pictures).run();
}

bool parseAllowances(const std::string& text, std::vector<Allowance>& out, std::string& error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    Allowance a;
    if (cells.size() != 4 || !kindFromName(cells[0], a.kind) || cells[1].empty() || cells[2].empty() ||
        cells[3].empty()) {
      error = "line " + std::to_string(number) + ": expected kind<TAB>screen<TAB>text<TAB>reason";
      return false;
    }
    a.screen = cells[1];
    a.text = cells[2];
    a.reason = cells[3];
    out.push_back(a);
  }
  return true;
}

namespace {

// Whether the pieces of `pattern` between its "*"s come in `place` in order.
bool matchesInOrder(const std::string& place, const std::string& pattern) {
  std::size_t at = 0, start = 0;
  while (true) {
    const std::size_t star = pattern.find('*', start);
    const std::string piece = pattern.substr(start, star == std::string::npos ? std::string::npos : star - start);
    if (!piece.empty()) {
      const std::size_t found = place.find(piece, at);
      if (found == std::string::npos) return false;
      at = found + piece.size();
    }
    if (star == std::string::npos) return true;
    start = star + 1;
  }
}

}  // namespace

void applyAllowances(const std::vector<Allowance>& allowances, std::vector<ScreenHit>& hits) {
  for (ScreenHit& h : hits) {
    for (const Allowance& a : allowances) {
      // The why names what a text lies over or under, so a line can name that.
      const std::string place = h.where + " " + h.texts + " " + h.why;
      if (a.kind == h.kind && (a.screen == "*" || a.screen == h.screen) && matchesInOrder(place, a.text)) {
        h.allowed = true;
      }
    }
  }
}

CheckPolicy parsePolicy(const char* setting) {
  CheckPolicy p;
  const std::string s = setting ? setting : "";
  if (s.empty() || s == "fail") return p;
  if (s == "off") {
    p.off = true;
    return p;
  }
  if (s == "report") {
    for (HitKind k : {HitKind::Caption, HitKind::Overlap, HitKind::Cut, HitKind::Amount}) p.reportOnly.insert(k);
    return p;
  }
  if (s.rfind("report:", 0) == 0) {
    std::istringstream kinds(s.substr(7));
    for (std::string name; std::getline(kinds, name, ',');) {
      HitKind k;
      if (!kindFromName(name, k)) {
        p.error = "VELKRO_SCREENCHECK: no kind \"" + name + "\" (caption, overlap, cut, amount)";
        return p;
      }
      p.reportOnly.insert(k);
    }
    return p;
  }
  p.error = "VELKRO_SCREENCHECK: expected fail, off, report or report:KIND,...";
  return p;
}

}  // namespace runner
