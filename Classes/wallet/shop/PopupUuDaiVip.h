// The VIP benefits page of the portal's website in a framed popup. It
// sends nothing; the page loads once the popup has slid in, and not at all
// while the server's app version is -1.
#pragma once

#include <string>

#include "Popup.h"
#include "engine/Widgets.h"

namespace engine::experimental::ui {
class WebView;
}

class PopupUuDaiVip : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kTag = 10;
  static constexpr int kZOrder = 59;
  static constexpr int kCloseTag = 380;
  static constexpr const char* kPage = "uu-dai";
  static constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup.txt";
  static constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";

  // init() done for this base address ("<website>/"); not yet shown.
  static PopupUuDaiVip* create(const std::string& baseAddress);
  ~PopupUuDaiVip() override;
  bool init() override;
  void appear() override { appear(true); }
  void appear(bool unused);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  void setBaseAddress(const std::string& address) { baseAddress = address; }
  std::string pageAddress() const;
  engine::experimental::ui::WebView* getWebView() const { return webView; }
  const char* kind() const override { return "PopupUuDaiVip"; }

 protected:
  PopupUuDaiVip() = default;

 private:
  void addWebView();
  std::string baseAddress;
  engine::experimental::ui::WebView* webView = nullptr;
};
