/*
 * Shows a ranked list of players fetched from the server in a tabbed popup. onTabSelected()
 * rebuilds the table and sends a request, update() polls for the answer, and an accepted one goes
 * to reloadTableViewData(), whose rows are drawn through loadContentCell() and getItemRow().
 * listType links the steps: it is sent with a tab's request and decides how the value column is
 * written. Before a new request goes out the earlier one is given up, so a late reply does not
 * land in the wrong list.
 */
#include "PopupTopUser.h"

#include <utility>

#include "Common.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "RankRows.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "filter_top_user.pb.h"

PopupTopUser::PopupTopUser() = default;
PopupTopUser::~PopupTopUser() = default;

PopupTopUser* PopupTopUser::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupTopUser(), std::move(title), type, tab);
}

// Shares of the row width for rank, avatar, name and value, in that order; they add up to 1.
// getItemRow() returns a bare row while there are fewer than four.
void PopupTopUser::setContentView() { fractions = {0.15f, 0.1f, 0.45f, 0.3f}; }

std::vector<std::string> PopupTopUser::loadComponentsTab() {
  return {kit::text("TOP_RICH_MAN"), kit::text("TOP_HOTSHOT")};
}

void PopupTopUser::onTabSelected(int tab) {
  if (!contentSprite || (tab != 0 && tab != 1)) return;
  // createView() below lets go of the old table.
  contentSprite->removeAllChildrenWithCleanup(true);
  contentSprite->setOpacity(255);
  const int type = tab == 0 ? kRichest : kMostWins;
  // The other list's rows and reply are not this tab's: its value column
  // would show them under the wrong heading.
  requests.giveUp();
  if (type != listType) rows.clear();
  // Set before createView(), because rows drawn from then on take their value format from it.
  listType = type;
  createView(contentSprite, "", kRowsPerView, 0, false);
  table::senders().getFilterTopUserMessageFromServer(0, kPlayers, listType);
  requests.sent({message_type::kFilterTopUser, listType, 0});
}

// Sends 7, 8 or 6 for index 0, 1 or 2. listType is left alone, so the value column keeps the
// format of the current tab.
void PopupTopUser::onTabClick(int index) {
  static const int kOrderBy[] = {7, 8, 6};
  if (index < 0 || index > 2) return;
  requests.giveUp();
  table::senders().getFilterTopUserMessageFromServer(0, kPlayers, kOrderBy[index]);
  requests.sent({message_type::kFilterTopUser, kOrderBy[index], 0});
}

void PopupTopUser::update(float) { getFilterTopUser(); }

void PopupTopUser::getFilterTopUser() {
  auto answer = requests.take<BINFilterTopUserResponse>(message_type::kFilterTopUser);
  // A request that ended without an answer leaves the table as it was.
  if (!answer || !answer->answered()) return;
  const Reply<BINFilterTopUserResponse>& reply = answer->reply;
  // A non-zero code means success and replaces the rows, even with an empty list; the server's
  // message is shown in either case.
  if (reply->responsecode()) {
    reloadTableViewData(std::vector<BINUserInfo>(reply->topusers().begin(), reply->topusers().end()));
  }
  if (!reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

// Every type other than kMostWins is written as an amount of cash.
std::string PopupTopUser::valueText(const BINUserInfo& user, int type) {
  if (type == kMostWins) return kit::textf("NUMBER_WIN", user.totalwin());
  return Common::numberFormatWithCommas(user.cash()) + " " + Common::getInstance()->getCashMoneyName();
}

engine::Node* PopupTopUser::getItemRow(const BINUserInfo& user, int index, float w, float h) {
  engine::Node* row = engine::Node::create();
  if (!row) return nullptr;
  row->setContentSize(engine::Size(w, h));
  const std::vector<float>& p = fractions;
  if (p.size() < 4) return row;
  const float yc = h / 2;
  // index counts from 0, so the first row has rank 1. The cell is centred in the first column:
  // with w 1000 it stands at x = 75.
  ranking::addRankCell(row, index + 1, std::to_string(index + 1), getSizeTitleText(), engine::Vec2(0.5f * p[0] * w, yc));
  ranking::addAvatar(row, user.avatarid(), 0.6f * h, engine::Vec2(p[0] * w, yc));
  if (engine::Label* name = MLabel::create(Common::getDisplayNameSubText(user.displayname()), getSizeContentText(), false)) {
    name->setName("name");
    name->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    // A height of 0 leaves the label as tall as its text needs; the width keeps a tenth of the
    // column free before the value.
    name->setDimensions(0.9f * p[2] * w, 0);
    name->setPosition((p[0] + p[1]) * w, yc);
    row->addChild(name);
  }
  if (engine::Label* value = MLabel::create(valueText(user, listType), getSizeContentText(), ranking::kYellow, false)) {
    value->setName("value");
    value->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    value->setDimensions(0.9f * p[3] * w, 0);
    value->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
    // The anchor is the right edge. With w 1000 that is (0.15 + 0.1 + 0.45 + 0.27) * 1000 = 970,
    // and the label, 270 wide, begins at 700 where the name column ends.
    value->setPosition((p[0] + p[1] + p[2] + 0.9f * p[3]) * w, yc);
    row->addChild(value);
  }
  ranking::addSeparator(row, w);
  return row;
}

void PopupTopUser::loadContentCell(TableViewCell* cell, BINUserInfo user, int index, float width, float height) {
  if (engine::Node* row = getItemRow(user, index, width, height)) cell->addChild(row);
}
