// The notice ticker: a one-line bar at the top of the visible area in which
// the emergency notice or the emergency headlines scroll from right to left.
// Each scene builds its own (tag 480); the scroll position carries over to
// the next ticker through Common, and once the texts have passed, the stored
// notice and headlines are cleared.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "notification.pb.h"

// Lays headlines side by side into `content` from x = 0: per headline its
// tag in brackets (nothing for an empty tag), the display name, the action
// and the subject, each in its own colour, 5 apart, centred on `centreY`;
// the next headline starts `headlineGap` after the last label of the one
// before (the gaps inside a headline not counted). Returns the width laid.
float addHeadlineLabels(engine::Node* content, const std::vector<BINNews>& news, float fontSize, float centreY,
                        float headlineGap);

class MNotify : public engine::LayerColor {
 public:
  static constexpr float kScrollSpeed = 100.f;   // units a second, leftwards
  static constexpr float kLeaveSeconds = 1.5f;

  ENGINE_CREATE_FUNC(MNotify)

  ~MNotify() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  void initUI();
  // Scrolls one notice text in from the right edge.
  void show(const char* text);
  // Scrolls the stored emergency headlines in from the right edge; nothing
  // happens when none are stored.
  void showHeadLine();
  // Lays the headline labels into the scrolling content.
  void getNodeHeadLineNotify(std::vector<BINNews> news);
  // Keeps the scroll position for the next ticker.
  void onHideNotify();

  engine::LayerColor* getBar() const { return bar; }
  engine::Node* getContent() const { return content; }

  const char* kind() const override { return "MNotify"; }

 protected:
  MNotify();

 private:
  void placeShown();

  engine::LayerColor* bar = nullptr;
  engine::Node* content = nullptr;
};
