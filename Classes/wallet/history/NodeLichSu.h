// The money histories tab of the personal information popup: a vertical
// tab bar and the table of the chosen tab (money flow, purchases,
// redemptions). Choosing another tab starts that table from its first page.
#pragma once

#include "UITab.h"
#include "engine/Node.h"

class NodeLichSu : public engine::Node, public UITab::OnTabClick {
 public:
  static constexpr const char* kBackground = "04910a2468a41b03ffbbd060af6c3801/content_popup.txt";

  ENGINE_CREATE_FUNC(NodeLichSu)
  ~NodeLichSu() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override { (void)dt; }

  void initContent(float width, float height, float unused);
  void onTabClick(int tab) override;

  engine::Node* getContent() const { return content; }

 protected:
  NodeLichSu() = default;

 private:
  float width = 0.f;
  float height = 0.f;
  engine::Node* content = nullptr;
};
