/*
 * Fills the three history tabs of the lucky wheel. A reply row comes as plain columns, one of the
 * converters makes a record of it, and the tab's loadDataRowContentTableView turns the record into
 * cell texts in the order of that tab's titles. The popup's makeTab creates a tab, lays it out and
 * asks for its first page in one go. The row classes at the end put much the same texts into label
 * nodes.
 */
#include "PopupLichSuLuckyWheel.h"

#include <utility>

#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "lookup_game_history.pb.h"

namespace {


// Gives null when the tab cannot be created, and then no request is sent. The zone comes from the
// shared record, so the tabs cannot ask for different games.
template <class Tab>
engine::Node* build(float width, float height, float textSize) {
  Tab* tab = Tab::create();
  if (!tab) return nullptr;
  tab->initContent(width, height, textSize);
  tab->requestFirstPage(wheel::kLuckyWheelHistory.zone);
  return tab;
}

// Expects a tab fresh from new that nobody else holds yet; the result of init decides what the
// engine helper does with it.
template <class Tab>
Tab* make(Tab* tab) {
  return engine::autoreleaseIfInitialised(tab, tab->init());
}

// The positions are the middles of three equal columns: on a row 600 wide they are 100, 300 and
// 500.
std::vector<MoneyLogRow::Cell> thirds(std::string left, std::string middle, std::string right) {
  return {{std::move(left), 1.f / 6}, {std::move(middle), 0.5f}, {std::move(right), 5.f / 6}};
}

}  // namespace

namespace wheel {

// The header's extern declaration is what lets other sources link to this constant; a const object
// is otherwise private to its source.
const CardHistoryGame kLuckyWheelHistory{18, 1, 3, 1, "LS_DOITHUONG_TXT_TIME", nullptr, nullptr};

SpinHistory convertToSpinHistory(const BINGameHistory& row) {
  SpinHistory r;
  r.spinId = history::readAmount(row.first());
  r.time = row.second();
  // The tab shows only extra2, while ItemSpinHistoryLuckyWheel shows both extras.
  r.extra1 = row.third();
  r.extra2 = row.fourth();
  return r;
}

TopUserHistory convertToTopUserHistory(const BINGameHistory& row) {
  TopUserHistory r;
  r.id = history::readAmount(row.first());
  r.name = row.second();
  // Amounts go through readAmount to become numbers and are formatted again for display, while the
  // time stays as it came until showTime.
  r.win = history::readAmount(row.third());
  r.time = row.fourth();
  return r;
}

BreakJarHistory convertToBreakJarHistory(const BINGameHistory& row) {
  BreakJarHistory r;
  r.name = row.first();
  r.amount = history::readAmount(row.second());
  r.isCash = row.third() == getLanguageStringWithKey("TXT_ZUP");
  r.time = row.fourth();
  return r;
}

}  // namespace wheel

NodeLichSuLuckyWheel* NodeLichSuLuckyWheel::create() { return make(new NodeLichSuLuckyWheel()); }
NodeTopUserLuckyWheel* NodeTopUserLuckyWheel::create() { return make(new NodeTopUserLuckyWheel()); }
NodeLichSuNoHuLuckyWheel* NodeLichSuNoHuLuckyWheel::create() { return make(new NodeLichSuNoHuLuckyWheel()); }

// Titles, column widths and cell texts are separate lists matched by position, so a new column
// needs an entry in each of the three.
std::vector<std::string> NodeLichSuLuckyWheel::loadTitleNamesTableView() {
  return history::texts({"LS_DOITHUONG_TXT_TIME", "TXT_VONG_MON"});
}

std::vector<std::string> NodeLichSuLuckyWheel::loadDataRowContentTableView(SpinHistory row) {
  return {history::showTime(row.time), row.extra2};
}

std::vector<std::string> NodeTopUserLuckyWheel::loadTitleNamesTableView() {
  return history::texts({"TXT_NAME", "LS_DOITHUONG_TXT_TIME", "TXT_VONG_MON"});
}

std::vector<std::string> NodeTopUserLuckyWheel::loadDataRowContentTableView(TopUserHistory row) {
  // The time stands before the winnings here, the reverse of their order in the reply.
  return {Common::getDisplayNameSubText(row.name), history::showTime(row.time), Common::numberFormat(row.win)};
}

std::vector<std::string> NodeLichSuNoHuLuckyWheel::loadTitleNamesTableView() {
  return history::texts({"TXT_NAME", "TXT_WIN", "LS_DOITHUONG_TXT_TIME"});
}

std::vector<std::string> NodeLichSuNoHuLuckyWheel::loadDataRowContentTableView(BreakJarHistory row) {
  return {Common::getDisplayNameSubText(row.name), Common::numberFormat(row.amount), history::showTime(row.time)};
}

PopupLichSuLuckyWheel* PopupLichSuLuckyWheel::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupLichSuLuckyWheel(), std::move(title), type, tab);
}

engine::Node* PopupLichSuLuckyWheel::makeTab(int tab, float width, float height) {
  const float textSize = getSizeContentText();
  if (tab == kOwnSpins) return build<NodeLichSuLuckyWheel>(width, height, textSize);
  if (tab == kTopPlayers) return build<NodeTopUserLuckyWheel>(width, height, textSize);
  // Any other number ends up here too, so an unexpected tab shows the jackpot wins.
  return build<NodeLichSuNoHuLuckyWheel>(width, height, textSize);
}

// The row index is left unnamed because a row looks the same wherever it stands.
ItemSpinHistoryLuckyWheel* ItemSpinHistoryLuckyWheel::createMoneyLog(const SpinHistory& row, int, float width,
                                                                     float height) {
  return build(new ItemSpinHistoryLuckyWheel(), width, height, thirds(history::showTime(row.time), row.extra1, row.extra2));
}

ItemTopUserLuckyWheel* ItemTopUserLuckyWheel::createMoneyLog(const TopUserHistory& row, int, float width,
                                                             float height) {
  return build(new ItemTopUserLuckyWheel(), width, height,
               thirds(Common::getDisplayNameSubText(row.name), history::showTime(row.time), Common::numberFormat(row.win)));
}

ItemNohuHistoryLuckyWheel* ItemNohuHistoryLuckyWheel::createMoneyLog(const BreakJarHistory& row, int, float width,
                                                                     float height) {
  return build(new ItemNohuHistoryLuckyWheel(), width, height,
               thirds(Common::getDisplayNameSubText(row.name), Common::numberFormat(row.amount),
                      history::showTime(row.time)));
}
