#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Nodes a widget draws as parts of itself (a button's title, an edit box's
// text, a progress timer's sprite). They are not children: getChildren()
// shows only what callers added. The renderer draws them in this node's
// space, those with negative z behind the children, the rest in front.
class ProtectedChildren {
 public:
  virtual ~ProtectedChildren();
  // In draw order.
  const std::vector<Node*>& getProtectedChildren() const { return protected_; }

 protected:
  void addProtectedChild(Node* node, int z = 0);
  void removeProtectedChild(Node* node);
  void removeAllProtectedChildren();
  // Appends the protected children to a tree dump.
  void dumpProtected(std::string& out, int depth) const;

 private:
  std::vector<Node*> protected_;  // retained
};

// A node that clips what it draws (scroll views, clipping nodes). Touches
// outside the area do not reach the widgets inside either.
class Clipper {
 public:
  virtual ~Clipper() = default;
  // The clipping rectangle in the node's own space; false while it does
  // not clip.
  virtual bool clippingRect(Rect& rect) const = 0;
  // Whether widgets outside the area stop taking touches.
  virtual bool clipsTouches() const { return true; }
};

}  // namespace engine
