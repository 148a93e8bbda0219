// The floating mini-game bubble: an icon at the screen's edge that can be
// dragged (it snaps back to the nearest edge) and, on a tap, flies to the
// centre and opens a five-point menu of the mini-games. A pick tells the
// hosting scene the zone; the scene asks the server to enter it.
//
// One bubble for the whole process; the lobby, the room lists and the
// tables each take it as a child (depth 53) and set themselves as its
// receiver. It keeps its resting place from scene to scene. Main thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

class MiniGameIconDelegate;
class MSprite;

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Sprite;
}  // namespace engine

class MiniGamePopUp : public engine::Node {
 public:
  static constexpr int kTag = 1111;
  static constexpr int kGlowTag = 5041;
  static constexpr int kPanelTag = 5040;
  static constexpr int kBlockerTag = 5043;
  static constexpr int kIconTag = 5042;  // the picture that takes the touches
  static constexpr int kToastTag = 640;
  static constexpr int kToastZOrder = 55;
  static constexpr int kMovesBeforeDrag = 8;  // more move events than this make a drag
  static constexpr float kAnimationSeconds = 0.3f;
  static constexpr float kSnapSeconds = 0.25f;
  static constexpr float kOpenedToastSeconds = 2.f;
  static constexpr const char* kFolder = "971bd474e5a7356bab62ac018ec06c47/";

  // The menu's buttons: tag and zone.
  struct MenuEntry {
    int tag;
    int zone;
    const char* picture;
  };
  static const MenuEntry kMenu[5];

  // Created and initialised on first use; never freed.
  static MiniGamePopUp* getInstance();
  // Drops the bubble (tests: the engine it lived in is gone).
  static void destroyInstance();

  ~MiniGamePopUp() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // Starts the glow and puts the bubble at its resting place.
  void show();
  // The receiver of a pick (a scene); replaces any earlier.
  void setEvent(MiniGameIconDelegate* delegate);
  void setEvent(std::function<void(int zone)> onPick);
  // Closes the menu (at once, or animated); nothing more when it is closed.
  void hiddenInfoExtend(bool immediately);
  void addPopup() {}

  virtual engine::Vec2 getOriginPos() const { return originPos; }
  virtual void setOriginPos(engine::Vec2 position) { originPos = position; }
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }
  bool isCollapsed() const { return collapsed; }

  // The place inside the visible area nearest to `position`.
  engine::Vec2 clampToScreen(const engine::Vec2& position) const;
  // The edge a drag released at `position` snaps to.
  engine::Vec2 snapToEdge(const engine::Vec2& position) const;

  // A menu button's pick (on its touch end).
  void menuCallBack(int zone);

  const char* kind() const override { return "MiniGamePopUp"; }

 protected:
  MiniGamePopUp();

 private:
  void showObjectThrow();
  void addObject(engine::Node* panel);
  void attachPanelListener(engine::Node* panel);
  engine::Vec2 visibleOriginNow() const;
  // The screen rectangles of the open overlays' shown widgets.
  std::vector<engine::Rect> overlayWidgets() const;
  // The bubble centred at `centre` (parent space) covers none of them.
  bool coversNone(const engine::Vec2& centre, const std::vector<engine::Rect>& widgets) const;
  bool touching = false;

  engine::Vec2 touchOffset;
  engine::Vec2 originPos;
  engine::Vec2 visibleOrigin;
  float animationTime = kAnimationSeconds;
  engine::Sprite* icon = nullptr;
  engine::Sprite* glow = nullptr;
  std::function<void(int zone)> pick;
  bool collapsed = true;
  bool moved = false;
  float moveCount = 0;
};
