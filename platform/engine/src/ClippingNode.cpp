/*
 * Holds one retained stencil node and offers its bounding box as the clip rectangle, but only
 * while a stencil is set and the clip is not inverted.
 */
#include "engine/ClippingNode.h"

#include "MakeAutoreleased.h"

namespace engine {

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
  if (stencil_) stencil_->release();
}

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
  return detail::makeAutoreleased<ClippingNode>([&](ClippingNode* node) {
    if (!node->init()) return false;
    node->setStencil(stencil);
    return true;
  });
}

bool ClippingNode::init() { return Node::init(); }

void ClippingNode::setStencil(Node* stencil) {
  // Retain comes before release so that setting the current stencil again cannot free it midway.
  // Null just clears it.
  if (stencil) stencil->retain();
  if (stencil_) stencil_->release();
  stencil_ = stencil;
}

bool ClippingNode::clippingRect(Rect& rect) const {
  // On false, rect is left untouched.
  if (!stencil_ || inverted_) return false;
  rect = stencil_->getBoundingBox();
  return true;
}

void ClippingNode::dumpExtra(std::string& out, int depth) const {
  if (!stencil_) return;
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += "(stencil) ";
  out += stencil_->describe();
  out += '\n';
}

}  // namespace engine
