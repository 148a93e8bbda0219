/*
 * Shows game rules as tabs over one web view that all the tabs share. The titles and the zones
 * both come from kTabs in the same order, so a tab index means the same game in each.
 * createPopup() fixes the base address, setContentView() fills the zones and makes the view, and
 * onTabSelected() joins the two into the page to load.
 */
#include "PopupHelpToPlay.h"

#include <utility>

#include "Common.h"
#include "UIKit.h"
#include "WebPageGuard.h"
#include "engine/WebView.h"

namespace {

// Tab titles and the zone of each tab's game.
struct HelpTab {
  const char* titleKey;
  int zone;
};
// Row order is tab order. A missing row would still compile, leaving a null title key and zone 0.
constexpr HelpTab kTabs[PopupHelpToPlay::kTabCount] = {
    {"TXT_TITLE_GAME_PHOM", 4},  {"TXT_TITLE_GAME_TLMN", 5},    {"TXT_TITLE_GAME_BACAY", 1},
    {"TXT_TITLE_GAME_MAUBINH", 12}, {"TXT_TITLE_GAME_XOCDIA", 15}, {"TXT_MINI_POKER", 19},
    {"TXT_TAMXINGAU", 17},       {"TXT_MINI_THREECARDS", 20},  {"TXT_LIENG", 11},
    {"TXT_XITO", 2},             {"TXT_POKER", 3},             {"TXT_NAMKING", 22},
    {"TXT_TREASURE", 23},        {"TXT_SLOT777", 25},
};

}  // namespace

PopupHelpToPlay::PopupHelpToPlay() = default;
PopupHelpToPlay::~PopupHelpToPlay() = default;

PopupHelpToPlay* PopupHelpToPlay::createPopup(std::string title, POPUP_TYPE type, int firstTab) {
  auto* popup = new PopupHelpToPlay();
  // Set before makePopup() receives the first tab, since pageAddress() builds on it.
  popup->baseAddress = Common::getInstance()->getWebsiteUrl() + kPagePath;
  return makePopup(popup, std::move(title), type, firstTab);
}

void PopupHelpToPlay::setContentView() {
  // Filled ahead of the early returns, so pageAddress() works even without a web view.
  ids.clear();
  for (const HelpTab& tab : kTabs) ids.push_back(tab.zone);
  if (!contentSprite) return;
  webView = engine::experimental::ui::WebView::create();
  if (!webView) return;
  webView->setAnchorPoint(engine::Vec2(0, 0));
  webView->setContentSize(contentSprite->getContentSize());
  webpage::guard(webView);
  contentSprite->addChild(webView);
}

std::vector<std::string> PopupHelpToPlay::loadComponentsTab() {
  std::vector<std::string> titles;
  for (const HelpTab& tab : kTabs) titles.push_back(kit::text(tab.titleKey));
  return titles;
}

std::string PopupHelpToPlay::pageAddress(int tab) const {
  if (tab < 0 || static_cast<std::size_t>(tab) >= ids.size()) return {};
  // Tab 0 has zone 4, so its address ends in "/huongdan/4".
  return baseAddress + std::to_string(ids[static_cast<std::size_t>(tab)]);
}

void PopupHelpToPlay::onTabSelected(int tab) {
  const std::string address = pageAddress(tab);
  if (webView && !address.empty()) webView->loadURL(address);
}
