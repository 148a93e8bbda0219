// The three-tab history popup of the mini-games: own spins, top players and
// jackpots. Selecting a tab builds its list anew (so it asks again); the
// shown tab is a child of the content area tagged with its number.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "UIPopup.h"

namespace history {

// The language texts of `keys`, in order (column and tab titles).
std::vector<std::string> texts(std::initializer_list<const char*> keys);

}  // namespace history

class HistoryTabsPopup : public UIPopup {
 public:
  enum Tab { kOwnSpins = 0, kTopPlayers = 1, kJackpots = 2 };

  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  // The shown tab's node, or null.
  engine::Node* getTabNode(int tab) const;
  const char* kind() const override { return "HistoryTabsPopup"; }

 protected:
  // The list of `tab`, built to the content area's size and asking for its
  // first page; null when it cannot be made.
  virtual engine::Node* makeTab(int tab, float width, float height) = 0;
};
