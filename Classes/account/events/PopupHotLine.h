// The support hotlines the server sends at initialisation, with buttons to
// call them and a link to the fan page. No screen opens it yet.
#pragma once

#include <string>
#include <vector>

#include "Popup.h"
#include "engine/Widgets.h"

class PopupHotLine : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kCloseTag = 324;
  static constexpr int kFirstCallTag = 325;
  static constexpr int kSecondCallTag = 326;
  static constexpr int kFanpageTag = 327;

  ENGINE_CREATE_FUNC(PopupHotLine)
  ~PopupHotLine() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override { (void)dt; }
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);

  const std::vector<std::string>& getHotLines() const { return hotLines; }
  const char* kind() const override { return "PopupHotLine"; }

 protected:
  PopupHotLine();

 private:
  void call(std::size_t index);
  std::vector<std::string> hotLines;
};
