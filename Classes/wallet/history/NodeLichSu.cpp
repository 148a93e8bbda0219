/*
 * Splits a panel into a tab bar and a content area, and fills the area with one history table at a
 * time. initContent has to run before a tab is chosen, as it makes the content node and keeps the
 * sizes onTabClick uses. A table is named after its tab number, which is how the shown tab is
 * recognised.
 */
#include "NodeLichSu.h"

#include <string>

#include "HistoryTables.h"
#include "MSprite.h"
#include "UIKit.h"

NodeLichSu::~NodeLichSu() = default;

void NodeLichSu::initContent(float w, float h, float unused) {
  (void)unused;
  width = w;
  height = h;
  setContentSize(engine::Size(w, h));
  content = engine::Node::create();
  content->setContentSize(engine::Size(0.82f * w, h));
  // For w = 1000 the content is 820 wide and starts at x = 180, where the tab strip ends.
  content->setPosition(0.18f * w, 0.f);

  engine::Sprite* background = MSprite::create(kBackground);
  const engine::Size picture = background->getContentSize();
  // A picture without a size keeps its scale, which avoids a division by zero.
  if (picture.width > 0.f && picture.height > 0.f) {
    background->setScaleX(0.82f * w / picture.width);
    background->setScaleY(h / picture.height);
  }
  background->setAnchorPoint(engine::Vec2::ZERO);
  background->setPosition(content->getPosition());
  addChild(background);
  addChild(content);

  // The bar keeps to the strip left of the table: rows as wide as the whole
  // panel would lie over the table and take its touches.
  UITab* tabs = UITab::create();
  tabs->initTab(TAB_STYLE_1, engine::Size(0.18f * w, h),
                {kit::text("TXT_USE_ZUP"), kit::text("TXT_PURCHASE_ZUP"), kit::text("TXT_TRANSACTION")});
  addChild(tabs);
  tabs->setEventTabClick(this);
}

void NodeLichSu::onTabClick(int tab) {
  if (!content || tab < 0 || tab > 2) return;
  const std::string name = std::to_string(tab);
  // Choosing the shown tab again keeps its table and loaded rows.
  if (content->getChildByName(name)) return;
  content->removeAllChildrenWithCleanup(true);
  engine::Node* table = nullptr;
  const float w = 0.82f * width;
  if (tab == 0) {
    auto* node = history::NodeLichSuDongTien::create();
    if (node) node->initContent(w, height, 0.f);
    table = node;
  } else if (tab == 1) {
    auto* node = history::NodeLichSuNapTien::create();
    if (node) node->initContent(w, height, 0.f);
    table = node;
  } else {
    auto* node = history::NodeLichSuGiaoDich::create();
    if (node) node->initContent(w, height, 0.f);
    table = node;
  }
  // The old table is already gone, so the area stays empty and choosing the tab again retries.
  if (!table) return;
  table->setName(name);
  content->addChild(table);
}
