/*
 * Builds a framed panel with two switch buttons, a heading and a scrolling table, and serves as
 * that table's data source and delegate. setListData() just stores the two lists;
 * refreshTableView() copies the one picked by showingWins into rows, and the table callbacks read
 * rows alone. A tap runs through menuPopupCallBack() to setButtonClick(), which changes the flag
 * and the look, and then to refreshTableView(). After setListData() or setButtonClick() a caller
 * therefore has to call refreshTableView() before the table shows the change.
 */
#include "PopupTopInZone.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RankRows.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFolder = "bc433c427fd79602a63b05e5d55c79d5/";
constexpr const char* kFramePicture = "bc433c427fd79602a63b05e5d55c79d5/0c289982fa29941ca8b8b2e1827b57c0/bg_chat.txt";
constexpr const char* kTitlePicture = "bc433c427fd79602a63b05e5d55c79d5/0c289982fa29941ca8b8b2e1827b57c0/title_bxh.txt";
constexpr const char* kRowPicture = "bc433c427fd79602a63b05e5d55c79d5/bg_odd_bxh.txt";
constexpr const char* kRankFont = "cea9f1c524195564fe187a5dd3643cbc/font_BXH.txt";
constexpr const char* kWinsOn = "topthang_clicked.txt";
constexpr const char* kWinsOff = "topthang_click.txt";
constexpr const char* kLossesOn = "topthua_clicked.txt";
constexpr const char* kLossesOff = "topthua_click.txt";

std::string picture(const char* name) { return std::string(kFolder) + name; }

}  // namespace

PopupTopInZone::PopupTopInZone(bool showWins) {
  engine::Node::init();
  frame = MSprite::create(kFramePicture);
  // Without the frame picture there is nothing to lay out against: the buttons, the label and the
  // table stay null, which is why the other methods test them first.
  if (!frame) return;
  frame->setAnchorPoint(engine::Vec2::ZERO);
  addChild(frame);
  const float FW = frame->getContentSize().width;
  const float FH = frame->getContentSize().height;
  if (engine::Sprite* title = MSprite::create(kTitlePicture)) {
    title->setAnchorPoint(engine::Vec2::ZERO);
    // The anchor is the bottom left corner, so taking off half the height centres the title on
    // 0.94 of the frame. With FH 500 and a title 40 high, y is 470 - 20 = 450 and the title spans
    // 450 to 490.
    title->setPosition(0.07f * FW, 0.94f * FH - title->getContentSize().height / 2);
    frame->addChild(title);
  }
  auto listen = [this](MButton* button) {
    button->addTouchEventListener([this](engine::Ref* s, TouchEventType e) { menuPopupCallBack(s, e); });
    frame->addChild(button);
  };
  lossesButton = MButton::create(picture(kLossesOff), kLossesTag, false);
  winsButton = MButton::create(picture(kWinsOff), kWinsTag, false);
  // The wins button is placed from the losses button's position, so the pair is laid out and added
  // when both exist.
  if (lossesButton && winsButton) {
    const engine::Size l = lossesButton->getContentSize();
    // Laid out from the right edge inwards with gaps of 0.035 FW. With FW 1000 and buttons 200
    // wide, the losses button gets x = 1000 - 35 - 200 = 765 and the wins button x = 765 - 35 -
    // 200 = 530.
    lossesButton->setPosition(engine::Vec2(FW - 0.035f * FW - l.width, 0.945f * FH - l.height / 2));
    winsButton->setPosition(engine::Vec2(lossesButton->getPositionX() - 0.035f * FW - winsButton->getContentSize().width,
                                         0.945f * FH - winsButton->getContentSize().height / 2));
    listen(lossesButton);
    listen(winsButton);
  }
  streakLabel = MLabel::create("", 0.04f * FH, true);
  if (streakLabel) {
    streakLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    streakLabel->setPosition(FW / 2, 0.85f * FH);
    frame->addChild(streakLabel);
  }
  // Has to follow the creation of the buttons and the label, because it dresses them. rows is
  // still empty at this point, so the table starts without cells until refreshTableView() fills
  // it.
  setButtonClick(showWins);
  tableView = TableView::create(this, engine::Size(FW, 0.79f * FH));
  if (tableView) {
    tableView->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    tableView->setDelegate(this);
    tableView->setPosition(0, 0.02f * FH);
    frame->addChild(tableView);
    tableView->reloadData();
  }
}

PopupTopInZone::~PopupTopInZone() {
  // The table may outlive the panel in a release pool: it must not call back.
  if (tableView) {
    tableView->setDataSource(nullptr);
    tableView->setDelegate(nullptr);
  }
}

ssize_t PopupTopInZone::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(rows.size()); }

// The 0.79 is the table's share of the frame height set in the constructor; the two must stay
// equal for kRowsPerView rows to fill the view exactly. A frame 700 high gives a view of 553 and
// cells of 79.
engine::Size PopupTopInZone::cellSizeForTable(TableView*) {
  const float FW = getContentWidth();
  return engine::Size(FW, 0.79f * getContentHeight() / kRowsPerView);
}

PopupTopInZone::TableViewCell* PopupTopInZone::tableCellAtIndex(TableView* table, ssize_t idx) {
  TableViewCell* cell = table ? table->dequeueCell() : nullptr;
  if (cell) {
    // A reused cell still carries the row of its former index; without this the new row would be
    // drawn over it.
    cell->removeAllChildrenWithCleanup(true);
  } else {
    cell = TableViewCell::create();
  }
  // An index outside rows, or a row whose background does not load, gives an empty cell and not a
  // null one.
  if (idx >= 0 && static_cast<std::size_t>(idx) < rows.size()) {
    if (engine::Node* row = getItemRow(rows[static_cast<std::size_t>(idx)])) cell->addChild(row);
  }
  return cell;
}

void PopupTopInZone::setListData(const std::vector<BINUserRankInfo>& winList,
                                 const std::vector<BINUserRankInfo>& lossList) {
  wins = winList;
  losses = lossList;
}

void PopupTopInZone::refreshTableView(bool resetScroll) {
  // The table reads this copy, so setListData() can replace wins and losses without changing the
  // cell count behind the table's back between two reloads.
  rows = showingWins ? wins : losses;
  if (!tableView) return;
  // Read before the reload, which lays the content out afresh, so that the old scroll position can
  // be put back afterwards.
  const engine::Vec2 before = tableView->getContentOffset();
  tableView->reloadData();
  if (!resetScroll) tableView->setContentOffset(before);
}

// Changes the flag, the button pictures and the heading, but leaves rows and the table alone; the
// chosen button gets its "clicked" picture and the other one its plain picture.
void PopupTopInZone::setButtonClick(bool showWins) {
  showingWins = showWins;
  if (winsButton) winsButton->loadDecryptTextTure(picture(showWins ? kWinsOn : kWinsOff));
  if (lossesButton) lossesButton->loadDecryptTextTure(picture(showWins ? kLossesOff : kLossesOn));
  if (streakLabel) {
    // The system's own fixed texts.
    streakLabel->setString(showWins ? "S\xE1\xBB\x91 v\xC3\xA1n th\xE1\xBA\xAFng li\xC3\xAAn ti\xE1\xBA\xBFp"
                                    : "S\xE1\xBB\x91 v\xC3\xA1n thua li\xC3\xAAn ti\xE1\xBA\xBFp");
    streakLabel->setColor(showWins ? engine::Color3B(54, 255, 0) : engine::Color3B(216, 47, 47));
  }
}

void PopupTopInZone::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  // A touch is reported in several stages; acting on the last one makes a tap switch the list
  // once.
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kWinsTag) setButtonClick(true);
  if (node->getTag() == kLossesTag) setButtonClick(false);
  // Tapping the button of the list already shown also comes here and scrolls it back to its start.
  refreshTableView(true);
}

float PopupTopInZone::getContentWidth() const { return frame ? frame->getContentSize().width : 0.f; }
float PopupTopInZone::getContentHeight() const { return frame ? frame->getContentSize().height : 0.f; }

void PopupTopInZone::setPositionPopup(const engine::Vec2& position) {
  // Moves the frame inside the panel; the panel node's own position stays as its parent set it.
  if (frame) frame->setPosition(position);
}

engine::Node* PopupTopInZone::getItemRow(const BINUserRankInfo& entry) {
  engine::Sprite* background = MSprite::create(kRowPicture);
  // The row takes its size from this picture, so without it no row can be laid out.
  if (!background) return nullptr;
  const float RW = background->getContentSize().width;
  const float RH = background->getContentSize().height;
  engine::Node* row = engine::Node::create();
  row->setContentSize(engine::Size(RW, RH));
  background->setAnchorPoint(engine::Vec2::ZERO);
  // Stripes the list by the entry's own rank, not by its place in the table: ranks 1, 3 and 5 show
  // the background, 2 and 4 hide it. The hidden sprite stays in the row.
  background->setVisible(entry.rank() % 2 != 0);
  row->addChild(background);

  // Ranks 1 to 3 get a picture, and no number replaces it if it fails to load. Other values, 0
  // included, are written as text.
  if (entry.rank() >= 1 && entry.rank() < 4) {
    if (engine::Sprite* medal =
            MSprite::create("9f26dfc48cab9e3455d63c12b7a089be/" + std::to_string(entry.rank()) + ".txt")) {
      medal->setName("rank");
      const float h = medal->getContentSize().height;
      // Brings the medal to 0.7 of the row height: with RH 80 and a picture 112 high the scale is
      // 56 / 112 = 0.5. The test avoids a division by zero.
      if (h > 0) medal->setScale(0.7f * RH / h);
      medal->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      medal->setPosition(0.16f * RW, 0.5f * RH);
      row->addChild(medal);
    }
  } else if (engine::Label* rank = MLabel::create(kRankFont, std::to_string(entry.rank()), 0.4f * RH)) {
    rank->setName("rank");
    rank->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    rank->setPosition(0.16f * RW, 0.55f * RH);
    row->addChild(rank);
  }
  // The avatar frame has no picture of its own: the avatar stands alone.
  const float frameX = RW / 2;
  const float frameY = RH / 2;
  ranking::addAvatar(row, entry.avatarid(), 0.6f * RH, engine::Vec2(frameX, frameY));
  const float textX = frameX + 0.07f * RW;
  if (engine::Label* name =
          MLabel::create(Common::getDisplayNameSubText(entry.displayname()), RH / 3.5f, engine::Color3B::WHITE, true)) {
    name->setName("name");
    name->setAnchorPoint(engine::Vec2::ZERO);
    name->setPosition(textX, frameY + 2);
    row->addChild(name);
  }
  if (engine::Label* count = MLabel::create(std::to_string(entry.winmatch()) + " Tr\xE1\xBA\xAD" "n", RH / 3.5f,
                                            engine::Color3B(254, 198, 54), false)) {
    count->setName("count");
    count->setAnchorPoint(engine::Vec2::ZERO);
    // The name starts 2 above the middle line and this label ends 2 below it. With RH 80 and a
    // label 22 high, y is 40 - 22 - 2 = 16 and its top lies at 38.
    count->setPosition(textX, frameY - count->getContentSize().height - 2);
    row->addChild(count);
  }
  return row;
}
