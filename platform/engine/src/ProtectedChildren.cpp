/*
 * Keeps nodes in ascending z order, holding one reference to each until it is removed or the list
 * is destroyed.
 */
#include "engine/ProtectedChildren.h"

#include <algorithm>

namespace engine {

ProtectedChildren::~ProtectedChildren() { removeAllProtectedChildren(); }

void ProtectedChildren::addProtectedChild(Node* node, int z) {
  // Adding a node twice changes neither its order nor its reference count.
  if (!node || std::find(protected_.begin(), protected_.end(), node) != protected_.end()) return;
  node->retain();
  node->setLocalZOrder(z);
  // Equal z values keep insertion order: adding 0 to 0, 0, 1 puts the node at index 2.
  auto at = std::upper_bound(protected_.begin(), protected_.end(), z,
                             [](int value, const Node* n) { return value < n->getLocalZOrder(); });
  protected_.insert(at, node);
}

void ProtectedChildren::removeProtectedChild(Node* node) {
  auto it = std::find(protected_.begin(), protected_.end(), node);
  if (it == protected_.end()) return;
  protected_.erase(it);
  node->release();
}

void ProtectedChildren::removeAllProtectedChildren() {
  std::vector<Node*> nodes;
  // Emptied before releasing, so code run by a destructor finds no half-released list.
  nodes.swap(protected_);
  for (Node* n : nodes) n->release();
}

void ProtectedChildren::dumpProtected(std::string& out, int depth) const {
  for (const Node* n : protected_) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += "(part) ";
    out += n->describe();
    out += '\n';
  }
}

}  // namespace engine
