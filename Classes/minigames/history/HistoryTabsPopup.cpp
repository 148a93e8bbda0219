#include "HistoryTabsPopup.h"

#include "LanguageManager.h"

std::vector<std::string> history::texts(std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) out.push_back(getLanguageStringWithKey(key));
  return out;
}

std::vector<std::string> HistoryTabsPopup::loadComponentsTab() {
  return history::texts({"TXT_HISTORY_SPIN", "TXT_TOP_PLAYERS", "TXT_HISTORY_EXPLOSION"});
}

engine::Node* HistoryTabsPopup::getTabNode(int tab) const {
  return contentSprite ? contentSprite->getChildByTag(tab) : nullptr;
}

void HistoryTabsPopup::onTabSelected(int tab) {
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
