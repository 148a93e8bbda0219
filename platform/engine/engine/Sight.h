#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"

namespace engine {

// Whether a person sees a node of the running scene, judged the way the
// wireframe renderer draws it: the node and every ancestor shown, drawn
// opaque enough (opacity cascades where a node asks for it), not collapsed
// by a scale, inside the visible area and every clipping ancestor, and not
// under an opaque picture (a decoded sprite or button picture, a colour
// layer, a layout's background) drawn after it. A label is judged by the
// box of its laid-out text, any other node by its content box.
struct Sight {
  enum class Verdict { Seen, NotOnScene, Hidden, Faded, Collapsed, OutsideView, Clipped, Covered };

  Verdict verdict = Verdict::NotOnScene;
  // Why not, for a person: names the ancestor, the clipper or the picture
  // on top. Empty when seen.
  std::string why;
  // Covered: the share of the box under opaque pictures drawn later, 0..1.
  float coveredShare = 0.f;
  // Seen: where it is drawn on the screen (a widget's own label has no
  // parent to work this out from).
  Rect box;

  bool seen() const { return verdict == Verdict::Seen; }
};

// Drawn alpha from which a node counts as visible, and a picture on top as
// hiding what is under it.
constexpr float kSightOpaqueAlpha = 0.5f;
// Share of a box that may lie under later pictures before it counts as
// covered (an edge overlapped by a neighbour's border still reads).
constexpr float kSightCoveredShare = 0.25f;

const char* toString(Sight::Verdict verdict);

// The node as the running scene shows it now.
Sight sightOf(const Node* node);

struct LabelSight {
  const Label* label = nullptr;
  Sight sight;
};

// Every label of the running scene (widgets' own labels included, edit
// boxes' never: what they hold may be a secret) whose text contains `text`,
// each with its sight, in draw order; an empty `text` matches every label
// with a text. `root`, when given, limits the search to its subtree.
std::vector<LabelSight> labelSights(const std::string& text, const Node* root = nullptr);

// A node the renderer draws, for checks that look at the whole screen.
struct DrawnNode {
  const Node* node = nullptr;
  const Node* drawnIn = nullptr;  // its parent, or the widget it is a part of
  AffineTransform world;          // node space to the screen's design space
  double alpha = 1.0;             // drawn alpha, as the renderer works it out
  // What the clipping ancestors leave of the plane, in world space.
  bool clipped = false;
  Rect clip;
  const Node* clipper = nullptr;  // the innermost of them
};

// The running scene's shown nodes that a transform does not squash, in
// draw order (front last).
std::vector<DrawnNode> drawnNodes();

// How opaque `drawn` is at `worldPoint`, 0..1, as it hides what is under
// it (a label hides nothing, a missing picture's faint box neither).
double opacityAt(const DrawnNode& drawn, const Vec2& worldPoint);

// A label's text lines as the renderer lays them out, in its own space.
std::vector<Rect> textBoxes(const Label* label);

}  // namespace engine
