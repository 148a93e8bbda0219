/*
 * Shows mail as rows of a table view, with the node itself as both data source and delegate.
 * Building the cell of the last row may ask the server for the next page; loadMail appends what
 * comes and reloads the table, which leads back to the cell code. A tap sends a read request, and
 * readMail swaps the returned mail into its row. Before deleteMail is called, setIdMailDel has to
 * name the mail, because the row is chosen by that id.
 */
#include "NodeHopThu.h"

#include "Common.h"
#include "ItemMail.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UITableView.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

// Gives back the reference that init took with retain. The table is cut off from this node first,
// so that a table still held elsewhere can't call a destroyed data source or delegate.
NodeHopThu::~NodeHopThu() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    table_->release();
  }
}

bool NodeHopThu::init() {
  if (!engine::Node::init()) return false;
  // The area takes the size of the tab's content panel.
  engine::Sprite* area = MSprite::create("04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt");
  const engine::Size size = area->getContentSize();
  setContentSize(size);
  // The table is 10 lower than the panel and sits at y = 5, which leaves 5 free above and below.
  areaHeight_ = size.height - 10.f;
  engine::Sprite* row = MSprite::create(std::string(ItemMail::kFolder) + "sprite_background.txt");
  const float width = row->getContentSize().width * 0.9f;

  table_ = TableView::create(this, engine::Size(width, areaHeight_));
  table_->retain();
  table_->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
  table_->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  table_->setDelegate(this);
  table_->setAnchorPoint(engine::Vec2::ZERO);
  table_->setPosition(0.5f * (size.width - width), 5.f);
  addChild(table_);
  table_->reloadData();

  emptyLabel_ = MLabel::create(kit::text("TEXT_LIST_EMPTY"), 35.f, true);
  emptyLabel_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  emptyLabel_->setPosition(0.5f * size.width, 0.5f * size.height);
  emptyLabel_->setVisible(false);
  addChild(emptyLabel_);
  return true;
}

void NodeHopThu::onExit() { engine::Node::onExit(); }

ssize_t NodeHopThu::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(rows_.size()); }

engine::Size NodeHopThu::cellSizeForTable(TableView*) { return engine::Size(getWidth(), areaHeight_ / 4.f); }

NodeHopThu::TableViewCell* NodeHopThu::tableCellAtIndex(TableView* table, ssize_t idx) {
  TableViewCell* cell = table ? table->dequeueCell() : nullptr;
  if (cell) cell->removeAllChildrenWithCleanup(true);
  else cell = TableViewCell::create();
  if (idx < 0 || static_cast<std::size_t>(idx) >= rows_.size()) return cell;
  ItemMail* item = ItemMail::create(rows_[static_cast<std::size_t>(idx)], static_cast<int>(idx), 0.f, 0.f, 0.f);
  if (item) {
    // Centres the item, an eighth of the area being half a cell. With an area of 400 a cell is 100
    // high, and an item of 80 sits at 50 - 40 = 10.
    item->setPositionY(areaHeight_ / 8.f - item->getHeight() / 2.f);
    cell->addChild(item);
  }
  // The next page is asked for for real, once, and not after the last one.
  const std::size_t count = rows_.size();
  // A count that is no multiple of ten shows that the last page was short: 13 rows ask for
  // nothing, while with 20 rows the cell at index 19 asks from 20 on. If the list ends on a full
  // page, endReached_ stops the asking once an empty page has come.
  if (static_cast<std::size_t>(idx) + 1 == count && count % kPageSize == 0 && !pagePending_ && !endReached_) {
    pagePending_ = true;
    table::senders().getFilterMailFromServer(static_cast<int>(count), kPageSize, -1,
                                            Common::getInstance()->getSentMail());
  }
  return cell;
}

void NodeHopThu::tableCellTouched(TableView*, TableViewCell* cell) {
  if (!cell) return;
  const ssize_t idx = cell->getIdx();
  if (idx < 0 || static_cast<std::size_t>(idx) >= rows_.size()) return;
  table::senders().readMail(rows_[static_cast<std::size_t>(idx)].getMailId(), true);
}

void NodeHopThu::loadMail(std::vector<Mail> mails) {
  if (pagePending_) {
    pagePending_ = false;
    if (mails.size() < static_cast<std::size_t>(kPageSize)) endReached_ = true;
  }
  if (mails.empty()) {
    if (rows_.empty()) emptyLabel_->setVisible(true);
    return;
  }
  emptyLabel_->setVisible(false);
  rows_.insert(rows_.end(), mails.begin(), mails.end());
  table_->reloadData();
  paging::scrollToLastPage(table_, rows_.size(), static_cast<std::size_t>(kPageSize), areaHeight_ / 4.f);
}

void NodeHopThu::readMail(Mail mail) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].getMailId() != mail.getMailId()) continue;
    rows_[i] = mail;
    // The scroll offset is put back after the update, so that the list stays where the user left
    // it.
    const engine::Vec2 kept = table_->getContainer()->getPosition();
    table_->updateCellAtIndex(static_cast<ssize_t>(i));
    table_->getContainer()->setPosition(kept);
    break;
  }
  showViewReadMail(mail);
}

void NodeHopThu::deleteMail(std::vector<std::int64_t> ids) {
  (void)ids;
  if (rows_.empty() || idMailDel_ == -1) return;
  hiddenViewReadMail();
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (it->getMailId() == idMailDel_) {
      rows_.erase(it);
      break;
    }
  }
  table_->reloadData();
}

void NodeHopThu::resetMail() {
  rows_.clear();
  // The paging flags go with the rows: endReached_ left set would keep a refilled list from asking
  // for its second page.
  pagePending_ = false;
  endReached_ = false;
}

void NodeHopThu::showViewReadMail(Mail mail) {
  (void)mail;
  // Builds its two pictures and shows nothing.
  MSprite::create("04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt");
  MSprite::create(std::string(ItemMail::kFolder) + "sprite_da_doc_email.txt");
}

void NodeHopThu::hiddenViewReadMail() {
  if (engine::Node* view = getChildByTag(kReadMailTag)) view->removeFromParentAndCleanup(true);
}

void NodeHopThu::setPosDel() { posDel_ = table_->getContainer()->getPosition(); }
