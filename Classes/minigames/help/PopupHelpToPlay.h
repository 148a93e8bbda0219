// The rules of the games: a framed popup with a scrolling strip of game tabs
// over a web view that shows each game's help page from the portal's
// website (website + "/huongdan/" + the game's zone). The view never leaves
// the website (webpage::guard).
#pragma once

#include <string>
#include <vector>

#include "UIPopup.h"

namespace engine {
namespace experimental {
namespace ui {
class WebView;
}
}  // namespace experimental
}  // namespace engine

class PopupHelpToPlay : public UIPopup {
 public:
  static constexpr int kTabCount = 14;
  static constexpr const char* kPagePath = "/huongdan/";

  // Built on `firstTab`, not yet shown (showPopup()); null when it cannot be
  // made. Callers pass the text of "TXT_RULES" and type 3.
  static PopupHelpToPlay* createPopup(std::string title, POPUP_TYPE type, int firstTab);

  ~PopupHelpToPlay() override;
  void setContentView() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;

  // The page address of a tab; empty outside the tabs.
  std::string pageAddress(int tab) const;
  const std::vector<int>& getIds() const { return ids; }
  engine::experimental::ui::WebView* getWebView() const { return webView; }

  const char* kind() const override { return "PopupHelpToPlay"; }

 protected:
  PopupHelpToPlay();

 private:
  std::string baseAddress;
  std::vector<int> ids;
  engine::experimental::ui::WebView* webView = nullptr;
};
