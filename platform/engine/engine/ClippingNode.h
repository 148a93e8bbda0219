#pragma once

#include "engine/Node.h"
#include "engine/ProtectedChildren.h"

namespace engine {

// Draws its children only inside the stencil's box (inverted: no clipping
// in this headless engine). The stencil is placed in this node's space and
// is not drawn. Touches are not clipped.
class ClippingNode : public Node, public Clipper {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  bool init() override;
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_; }
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  bool clippingRect(Rect& rect) const override;
  bool clipsTouches() const override { return false; }
  const char* kind() const override { return "ClippingNode"; }
  void dumpExtra(std::string& out, int depth) const override;

 protected:
  ClippingNode();

 private:
  Node* stencil_ = nullptr;  // retained
  float alphaThreshold_ = 1.f;
  bool inverted_ = false;
};

}  // namespace engine
