// The read-only pages: the terms (a simple popup the registration screen
// opens), the events page (a framed popup of the lobby and the room list)
// and the rules of a racing event (a scrolling text the event ranking
// opens). The two web views never leave the portal's website
// (webpage::guard), and no page loads while the server's app version is -1.
#pragma once

#include <string>

#include "Popup.h"
#include "UIPopup.h"
#include "engine/Widgets.h"

namespace engine {
namespace experimental {
namespace ui {
class WebView;
}
}  // namespace experimental
namespace ui {
class ScrollView;
}
}  // namespace engine

class PopupPolicy : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kTag = 10;
  static constexpr int kZOrder = 59;
  static constexpr int kCloseTag = 380;
  static constexpr const char* kPage = "dieu-le";

  // init() done with the current website; the opener tags, adds and shows it.
  static PopupPolicy* create();
  ~PopupPolicy() override;
  bool init() override;
  void onExit() override;
  void appear() override { appear(true); }
  void appear(bool dim);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);

  void setBaseAddress(const std::string& website) { baseAddress = website; }
  std::string pageAddress() const;
  engine::experimental::ui::WebView* getWebView() const { return webView; }
  const char* kind() const override { return "PopupPolicy"; }

 protected:
  PopupPolicy();

 private:
  void addWebView();
  std::string baseAddress;
  engine::experimental::ui::WebView* webView = nullptr;
};

class PopupEvent : public UIPopup {
 public:
  static constexpr const char* kPage = "event";

  // Built (title "EVENT_TITLE", type 1 from the openers); the caller shows it.
  static PopupEvent* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupEvent() override;
  void setContentView() override;
  void loadUrl();

  std::string pageAddress() const;
  engine::experimental::ui::WebView* getWebView() const { return webView; }
  const char* kind() const override { return "PopupEvent"; }

 protected:
  PopupEvent();

 private:
  std::string baseAddress;
  engine::experimental::ui::WebView* webView = nullptr;
};

class PopupEventRule : public UIPopup {
 public:
  // Shows Common's event rule; the caller shows it.
  static PopupEventRule* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupEventRule() override;
  void setContentView() override;

  engine::ui::ScrollView* getScrollView() const { return scrollView; }
  const char* kind() const override { return "PopupEventRule"; }

 protected:
  PopupEventRule();

 private:
  engine::ui::ScrollView* scrollView = nullptr;
};
