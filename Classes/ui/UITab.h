#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/Widgets.h"

// Looks of a vertical tab list: 0 picture rows (the chosen one drawn
// "clicked"), 1 plain rows under a sliding highlight.
enum TAB_STYLE {
  TAB_STYLE_0 = 0,
  TAB_STYLE_1 = 1,
};

// A vertical list of tabs inside a panel; the panel learns which tab was
// tapped through OnTabClick.
class UITab : public engine::Node {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  class OnTabClick {
   public:
    virtual ~OnTabClick() = default;
    virtual void onTabClick(int index) { (void)index; }
  };

  static constexpr const char* kScrollName = "tab_scroll_view";
  static constexpr const char* kHighlightName = "item_tab_style_2";

  // Allocated and initialised, autoreleased; the host then calls initTab().
  ENGINE_CREATE_FUNC(UITab)
  ~UITab() override;
  bool init() override;
  void onExit() override;

  void initTab(TAB_STYLE style, engine::Size size, std::vector<std::string> titles);
  // Not owned; it is told about tab 0 at once so the host shows its first
  // tab.
  void setEventTabClick(OnTabClick* listener);
  void tabCallBack(engine::Ref* sender, TouchEventType event, int index);

  TAB_STYLE getStyle() const { return style; }

 protected:
  UITab();

  TAB_STYLE style = TAB_STYLE_0;
  OnTabClick* listener = nullptr;
};
