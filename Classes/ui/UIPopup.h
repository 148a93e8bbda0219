#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "UIKit.h"
#include "engine/Widgets.h"

// Frame kinds of a framed popup: 0 small, 1 normal, 2 with a fixed tab
// bar, 3 with a scrolling tab strip.
enum POPUP_TYPE {
  POPUP_TYPE_SMALL = 0,
  POPUP_TYPE_NORMAL = 1,
  POPUP_TYPE_TAB = 2,
  POPUP_TYPE_TAB_SCROLL = 3,
};

// The framed popup every dialog of the lobby, room list and account screens
// stands on: dimmed background, frame with title and close button, optional
// tabs, slide-in and slide-out, and a touch outside the frame closes it.
//
// A subclass allocates itself, runs init() and initPopup(), and the opener
// calls showPopup(). The subclass's update() (where it polls its replies) is
// scheduled only after the appear animation has ended.
class UIPopup : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kMainLayerTag = kit::kMainLayerTag;
  static constexpr int kPopupZOrder = kit::kPopupZOrder;
  static constexpr int kCloseTag = 193;
  static constexpr int kArrowNextTag = 20;
  static constexpr int kArrowPrevTag = 21;
  static constexpr int kToastTag = kit::kToastTag;
  static constexpr int kToastZOrder = kit::kToastZOrder;
  static constexpr std::uint8_t kDimOpacity = 200;
  static constexpr float kSlideSeconds = 0.15f;
  static constexpr float kDimSeconds = 0.1f;
  static constexpr float kTabMoveSeconds = 0.1f;

  ~UIPopup() override;
  bool init() override;
  void onExit() override;

  virtual void setContentView() {}
  virtual std::vector<std::string> loadComponentsTab() { return {}; }
  virtual void onTabSelected(int index) { (void)index; }
  virtual void finishLoadContent() {}
  virtual void disappear();
  virtual void appear();

  void initPopup(std::string title, POPUP_TYPE type, int initialTab);
  // Adds the popup to the running scene's main layer once; nothing happens
  // without that layer.
  void showPopup();
  // The reconnect popup: neither a touch outside nor the close button closes
  // it any more.
  void disableTouchOutsite();
  void showMsgThongbao(std::string text);
  engine::Node* getTabIndex(int index);
  float getSizeTitleText() const { return sizeTitleText; }
  float getSizeContentText() const { return sizeContentText; }

  void menuCallBack(engine::Ref* sender, TouchEventType event);
  void menuItemCallBack(engine::Ref* sender, TouchEventType event, int index);
  void menuItemScrollCallBack(engine::Ref* sender, TouchEventType event, int index);
  void setTab(std::vector<std::string> titles, int initialTab);
  void setTabScroll(std::vector<std::string> titles, int initialTab);
  void moveIndexTab(int index);

  bool isClosing() const { return closing_; }
  float getTabScrollPercent() const { return tabScrollPercent; }

 protected:
  UIPopup();

  // The body of a subclass's factory, `return makePopup(new MyPopup(), ...)`:
  // init(), then initPopup(); null, the object deleted, when init() fails.
  template <class P>
  static P* makePopup(P* popup, std::string title, POPUP_TYPE type, int initialTab) {
    if (!engine::autoreleaseIfInitialised(popup, popup->init())) return nullptr;
    popup->initPopup(std::move(title), type, initialTab);
    return popup;
  }

  float tabScrollPercent = 0.f;
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;
  // Plain sprites: the picture factory may hand back an engine sprite.
  engine::Sprite* frameSprite = nullptr;
  engine::LayerColor* dimLayer = nullptr;
  engine::Sprite* contentSprite = nullptr;
  float sizeTitleText = 0.f;
  float sizeContentText = 0.f;

 private:
  // Where the frame's parts stand, measured when the frame is built.
  struct FrameLayout {
    engine::Size frame;
    float contentHeight = 0.f;
    float titleFontSize = 0.f;
    float titleY = 0.f;
    float decorationY = 0.f;
  };

  // The steps of initPopup, in its order. addFrame is true for a slot
  // machine's frame, which hides title and decoration.
  bool addFrame(const std::string& title, bool small);
  FrameLayout addContent(POPUP_TYPE type);
  void addTitle(const std::string& title, const FrameLayout& layout, bool visible);
  void addTabs(POPUP_TYPE type, const FrameLayout& layout, int initialTab);
  void addTabBar(const engine::Vec2& position);
  void addTabStrip(const engine::Vec2& position);
  void addTabArrow(engine::Sprite* strip, int tag, float xFraction, bool mirrored);
  void addCloseButton(const engine::Size& frame);
  void addTopDecoration(const FrameLayout& layout, bool visible);
  void removeTabChildren(engine::Node* holder);
  engine::ui::Button* closeButton_ = nullptr;
  bool closing_ = false;
};

namespace kit {

// Who opens the top-up popup decides its frame.
enum class TopUpOpener { Lobby, RoomList, Table, NotEnoughMoney, RechargeMail };

// The top-up popup's frame under the current purchase switches: tabs with
// cash purchase on; for the lobby, room list and table buttons also only
// with card or SMS purchase on. Otherwise the plain frame.
POPUP_TYPE topUpFrame(TopUpOpener opener);

}  // namespace kit
