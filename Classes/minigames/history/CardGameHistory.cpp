/*
 * Presents the spin, top-player and jackpot histories of two card games through shared tab code,
 * with a CardHistoryGame record holding what differs: zone, sort orders, time title and card
 * mapping. A popup's makeTab() goes through buildTab(), which creates the list for the tab, sizes
 * it and requests its first page. The tab classes supply column titles and row contents, which
 * must agree in number and order. Own spins draw their cards as sprites, while top players get
 * them as text. The item classes at the end build single rows on their own, outside that path.
 */
#include "CardGameHistory.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

using engine::Vec2;

namespace {

constexpr const char* kRowLine = "50c999c80dda9d1475c8e52348d86e06/ic_line.txt";
constexpr const char* kItemHorizontal = "50c999c80dda9d1475c8e52348d86e06/item_horizontal.txt";
const engine::Color3B kAmountColor(255, 255, 0);

// Pads to two digits, so 3 gives "03x.png" and 49 gives "49x.png".
std::string frameName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dx.png", number);
  return name;
}


}  // namespace

namespace cards {

// Moves the first four ids to the end: 1 to 4 become 49 to 52, and 5 to 52 become 1 to 48. Read by
// cardsText(), id 1 is the 2 of spades and id 5 the 3 of spades.
int miniPokerPictureNumber(int id) { return id <= 4 ? id + 48 : id - 4; }

// Moves the first eight ids to the end, then swaps the third and fourth picture of each group of
// four. Id 1 gives 45, the ace of spades; id 11 gives 3 and then 4, the 3 of hearts; id 12 gives 4
// and then 3, the 3 of diamonds.
int miniThreeCardsPictureNumber(int id) {
  const int n = id <= 8 ? id + 44 : id - 8;
  if (n % 4 == 3) return n + 1;
  if (n % 4 == 0) return n - 1;
  return n;
}

std::string miniPokerPicture(int id) { return frameName(miniPokerPictureNumber(id)); }
std::string miniThreeCardsPicture(int id) { return frameName(miniThreeCardsPictureNumber(id)); }

// Turns a comma-separated id list into readable cards, using the given game's numbering. Picture
// numbers run through four suits per value, so (f - 1) / 4 picks the value and (f - 1) % 4 the
// suit. With the mini poker numbering "1,5" becomes "2♠ 3♠".
std::string cardsText(const std::string& ids, int (*pictureNumber)(int)) {
  static const char* const kValues[13] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
  static const char* const kSuits[4] = {"♠", "♣", "♦", "♥"};
  std::string out;
  std::size_t from = 0;
  while (from <= ids.size()) {
    // Without a further comma, find() returns npos and min() turns that into the text's end; from
    // then passes the size and the loop stops.
    const std::size_t comma = std::min(ids.find(',', from), ids.size());
    const std::string part = ids.substr(from, comma - from);
    from = comma + 1;
    if (part.empty()) continue;
    const auto id = velkro::parseInt32(part);
    // The range is checked before the mapping is called. 0 marks a part that is no card, which is
    // then shown as it came, so "5,60" becomes "3♠ 60" in mini poker.
    const int f = id && id.value() >= 1 && id.value() <= 52 ? pictureNumber(id.value()) : 0;
    if (!out.empty()) out += ' ';
    out += f >= 1 && f <= 52 ? std::string(kValues[(f - 1) / 4]) + kSuits[(f - 1) % 4] : part;
  }
  return out;
}

// Both functions in a record must belong to the same game, or the card pictures of the spins tab
// and the card text of the top-player tab would disagree.
const CardHistoryGame kMiniPokerHistory{19, 1, 3, 1, "TXT_TIME", &miniPokerPicture, &miniPokerPictureNumber};
const CardHistoryGame kMiniThreeCardsHistory{20, -1, -1, -1, "LS_DOITHUONG_TXT_TIME", &miniThreeCardsPicture,
                                             &miniThreeCardsPictureNumber};

}  // namespace cards

// --- own spins ---

CardSpinTab::CardSpinTab(const CardHistoryGame& g) : HistoryTab<SpinHistory>(1, 20, g.orderBySpins, false), game(g) {}

std::vector<std::string> CardSpinTab::loadTitleNamesTableView() {
  return history::texts({game.timeTitle, "TXT_SET", "TXT_WIN", "TXT_CARDS"});
}

// Adds a whole node instead of returning strings, because the last column holds card pictures.
void CardSpinTab::loadContentCell(engine::extension::TableViewCell* cell, SpinHistory row, int idx, float width,
                                  float height) {
  cell->addChild(getItemRow(row, idx, width, height));
}

// Builds one row by hand from the table's column shares, of which it reads four. Labels are
// centred in their columns, the cards are laid over the last one, and a separator runs along the
// bottom.
engine::Node* CardSpinTab::getItemRow(const SpinHistory& row, int index, float width, float height) {
  (void)index;
  engine::Node* node = engine::Node::create();
  node->setContentSize(engine::Size(width, height));
  const std::vector<float> p = loadPercentColumnTableView();
  // Right edges of the first three columns. With a width of 400 and four shares of 0.25 they are
  // 100, 200 and 300, so the labels sit at 50, 150 and 250 and the cards around 350.
  const float x1 = width * p[0], x2 = x1 + width * p[1], x3 = x2 + width * p[2];
  engine::Label* time = MLabel::create(history::showTime(row.time), height / 2, engine::Color3B::WHITE, false);
  time->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  time->setPosition(x1 / 2, height / 2);
  node->addChild(time);
  const std::pair<std::int64_t, float> amounts[] = {{row.stake, (x1 + x2) / 2}, {row.win, (x2 + x3) / 2}};
  for (const auto& a : amounts) {
    engine::Label* label = MLabel::create(Common::numberFormat(a.first), height / 2, kAmountColor, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(a.second, height / 2);
    node->addChild(label);
  }
  // Never added to the row: only its height is used, to lower the cards by that much.
  engine::Sprite* measure = MSprite::create(kItemHorizontal);
  const float itemHeight = measure ? measure->getContentSize().height : 0.f;
  const float middle = x3 + width * p[3] / 2;
  for (std::size_t k = 0; k < row.cardIds.size(); ++k) {
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(game.picture(row.cardIds[k]));
    // Skips a card without a usable picture and avoids dividing by a zero height. k still
    // advances, so the other cards keep their places.
    if (!card || card->getContentSize().height <= 0.f) continue;
    // Makes the card 90% of the row height: in a row of 40, a picture 120 tall is scaled by 0.3 to
    // 36.
    const float s = 0.9f * height / card->getContentSize().height;
    card->setScale(s);
    card->setAnchorPoint(Vec2::ZERO);
    const float cardW = card->getContentSize().width * s, cardH = card->getContentSize().height * s;
    // The anchor is the lower left corner and each card starts half a card after the previous one.
    // Five cards have left edges from -1.5 to +0.5 card widths, so the hand spans 1.5 widths on
    // either side of the middle.
    card->setPosition(middle + (static_cast<float>(k) - 3.f) * cardW / 2, height / 2 - cardH / 2 - itemHeight);
    node->addChild(card);
  }
  engine::Sprite* line = MSprite::create(kRowLine);
  const float lineWidth = line->getContentSize().width;
  // Stretches the line to 96% of the row, leaving 2% at each end: in a row of 500 it runs from 10
  // to 490.
  if (lineWidth > 0.f) line->setScaleX(0.96f * width / lineWidth);
  line->setAnchorPoint(Vec2::ZERO);
  line->setPosition(0.02f * width, 0.f);
  node->addChild(line);
  return node;
}

// --- top players ---

CardTopUserTab::CardTopUserTab(const CardHistoryGame& g)
    : HistoryTab<TopUserHistory>(3, 20, g.orderByTop, false), game(g) {}

std::vector<std::string> CardTopUserTab::loadTitleNamesTableView() {
  return history::texts({game.timeTitle, "TXT_NAME", "TXT_SET", "TXT_WIN", "TXT_CARDS"});
}

// Five strings in the order of the titles above. The card ids go through the game's own numbering,
// so equal ids can read differently in the two games.
std::vector<std::string> CardTopUserTab::loadDataRowContentTableView(TopUserHistory row) {
  return {history::showTime(row.time), Common::getDisplayNameSubText(row.name), Common::numberFormat(row.stake),
          Common::numberFormat(row.win), cards::cardsText(row.cardsText, game.pictureNumber)};
}

// --- jackpots ---

CardJackpotTab::CardJackpotTab(const CardHistoryGame& g)
    : HistoryTab<BreakJarHistory>(2, 20, g.orderByJackpots, false), game(g) {}

std::vector<std::string> CardJackpotTab::loadTitleNamesTableView() {
  return history::texts({"TXT_NAME", "TXT_WIN", game.timeTitle});
}

std::vector<std::string> CardJackpotTab::loadDataRowContentTableView(BreakJarHistory row) {
  return {Common::getDisplayNameSubText(row.name), Common::numberFormat(row.amount), history::showTime(row.time)};
}

// --- the popups ---

namespace {

// Shared by both popups, which differ in the three list classes they pass. A tab that is neither
// own spins nor top players gets the jackpot list.
template <class Spins, class Top, class Jackpots>
engine::Node* buildTab(int tab, float width, float height, int zone, float textSize) {
  // Generic because the three lists have different types; each is returned as a plain node. The
  // list is sized before its first page is requested.
  auto build = [&](auto* list) -> engine::Node* {
    list->initContent(width, height, textSize);
    list->requestFirstPage(zone);
    return list;
  };
  if (tab == CardHistoryPopup::kOwnSpins) return build(Spins::create());
  if (tab == CardHistoryPopup::kTopPlayers) return build(Top::create());
  return build(Jackpots::create());
}

}  // namespace

PopupLichSuMiniPoker* PopupLichSuMiniPoker::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupLichSuMiniPoker(), std::move(title), type, tab);
}

engine::Node* PopupLichSuMiniPoker::makeTab(int tab, float width, float height) {
  return buildTab<NodeLichSuMiniPoker, NodeTopUserMiniPoker, NodeLichSuNoHuMiniPoker>(tab, width, height, game.zone,
                                                                                      getSizeContentText());
}

PopupLichSuMiniThreeCards* PopupLichSuMiniThreeCards::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupLichSuMiniThreeCards(), std::move(title), type, tab);
}

engine::Node* PopupLichSuMiniThreeCards::makeTab(int tab, float width, float height) {
  return buildTab<NodeSpinMiniThreeCards, NodeTopUserMiniThreeCards, NodeLichSuNoHuMiniThreeCards>(
      tab, width, height, game.zone, getSizeContentText());
}

// --- the rows no screen creates ---

bool MoneyLogRow::initRow(float width, float height, const std::vector<Cell>& cells) {
  // Cell x values are fractions of the row width and mark the centre of each text, so 0.5 is the
  // middle of the row.
  setContentSize(engine::Size(width, height));
  engine::Sprite* line = MSprite::create(kItemHorizontal);
  line->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  line->setPosition(width / 2, height - 2 * line->getContentSize().height);
  addChild(line);
  for (const Cell& cell : cells) {
    engine::Label* label = MLabel::create(cell.text, height / 4.5f, cell.colour, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(cell.x * width, height / 2);
    addChild(label);
  }
  return true;
}

ItemSpinHistory* ItemSpinHistory::createMoneyLog(const SpinHistory& row, int index, float width, float height) {
  (void)index;
  // Four equal columns have their centres at 1/8, 3/8, 5/8 and 7/8; the last is left free here for
  // the card sprites.
  ItemSpinHistory* item = build(new ItemSpinHistory(), width, height,
                                {{history::showTime(row.time), 1.f / 8},
                                 {Common::numberFormat(row.stake), 3.f / 8, kAmountColor},
                                 {Common::numberFormat(row.win), 5.f / 8, kAmountColor}});
  if (!item) return nullptr;
  // Each card covers half of the one before, the hand centred on its column.
  const float centre = 7.f / 8 * width;
  // Kept as a float so that the offsets below can go negative, which unsigned arithmetic would
  // wrap.
  const float n = static_cast<float>(row.cardIds.size());
  for (std::size_t k = 0; k < row.cardIds.size(); ++k) {
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(cards::miniPokerPicture(row.cardIds[k]));
    if (!card || card->getContentSize().height <= 0.f) continue;
    const float s = 0.8f * height / card->getContentSize().height;
    card->setScale(s);
    card->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const float half = card->getContentSize().width * s / 2;
    // Five cards sit at -2, -1, 0, 1 and 2 half widths from the centre, and four at -1.5, -0.5,
    // 0.5 and 1.5, so a hand of any size stays centred.
    card->setPosition(centre + (static_cast<float>(k) - (n - 1) / 2) * half, height / 2);
    item->addChild(card);
  }
  return item;
}

ItemTopUser* ItemTopUser::createMoneyLog(const TopUserHistory& row, int index, float width, float height) {
  (void)index;
  // The card ids are shown as received, not passed through cards::cardsText() as in
  // CardTopUserTab.
  return build(new ItemTopUser(), width, height,
               {{history::showTime(row.time), 0.175f},
                {Common::getDisplayNameSubText(row.name), 0.35f},
                {Common::numberFormat(row.stake), 0.525f},
                {Common::numberFormat(row.win), 0.675f},
                {row.cardsText, 0.875f}});
}

ItemNohuHistory* ItemNohuHistory::createMoneyLog(const BreakJarHistory& row, int index, float width, float height) {
  (void)index;
  // Three equal columns, with centres at 1/6, 1/2 and 5/6 of the width.
  return build(new ItemNohuHistory(), width, height,
               {{Common::getDisplayNameSubText(row.name), 1.f / 6},
                {Common::numberFormat(row.amount), 0.5f},
                {history::showTime(row.time), 5.f / 6}});
}
