/*
 * Swaps the lists of a three-tab popup inside one content sprite. The child's tag is the only
 * record of which tab is shown: onTabSelected compares against it and getTabNode finds the list by
 * it.
 */
#include "HistoryTabsPopup.h"

#include <algorithm>

#include "HistoryTab.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "engine/Label.h"

std::vector<std::string> history::texts(std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) out.push_back(getLanguageStringWithKey(key));
  return out;
}

// Each title may lower the size, none raises it. With width 1000, share 0.2 and a probe 400 wide,
// the limit is 0.92 * 0.2 * 1000 * 100 / (1.13 * 400), about 40.7.
float history::sizeFittingTitles(const std::vector<std::string>& titles, const std::vector<float>& shares,
                                 float width, float size) {
  // Measured once at a large size: a label's width grows with its size.
  constexpr float kProbe = 100.f, kRoom = 0.92f;
  for (std::size_t i = 0; i < titles.size() && i < shares.size(); ++i) {
    const float probeWidth = MLabel::create(titles[i], kProbe, false)->getContentSize().width;
    if (probeWidth > 0.f) size = std::min(size, kRoom * shares[i] * width * kProbe / (kTitleScale * probeWidth));
  }
  return size;
}

std::vector<std::string> HistoryTabsPopup::loadComponentsTab() {
  return history::texts({"TXT_HISTORY_SPIN", "TXT_TOP_PLAYERS", "TXT_HISTORY_EXPLOSION"});
}

engine::Node* HistoryTabsPopup::getTabNode(int tab) const {
  return contentSprite ? contentSprite->getChildByTag(tab) : nullptr;
}

void HistoryTabsPopup::onTabSelected(int tab) {
  // Choosing the shown tab again changes nothing, so its list keeps its rows.
  if (!contentSprite || contentSprite->getChildByTag(tab)) return;
  if (tab < kOwnSpins || tab > kJackpots) return;
  contentSprite->removeAllChildrenWithCleanup(true);
  contentSprite->setOpacity(255);
  const engine::Size size = contentSprite->getContentSize();
  engine::Node* node = makeTab(tab, size.width, size.height);
  if (!node) return;
  node->setTag(tab);
  contentSprite->addChild(node);
}
