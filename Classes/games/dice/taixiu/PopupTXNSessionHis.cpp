/*
 * Shows one session in detail, with a header of number, date, dice and totals above a paged table
 * of its bets. setContentView builds the widgets from top to bottom, each step using the measures
 * left by the earlier ones. getLookUpGameHistory then asks for a session, and update collects the
 * reply. The headerFilled flag links the two halves: while it is false a good reply fills both
 * header and table, and afterwards replies only add rows. The arrows clear the table and the flag,
 * then ask for the neighbouring session.
 */
#include "PopupTXNSessionHis.h"

#include "MessageTypes.h"

#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TaiXiuArgs.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "lookup_game_history.pb.h"

using engine::Vec2;

namespace {

constexpr const char* kArrow = "9f26dfc48cab9e3455d63c12b7a089be/icon_next.txt";
constexpr const char* kTitleImage = "9f26dfc48cab9e3455d63c12b7a089be/title_session.txt";
constexpr const char* kBox = "04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt";
constexpr const char* kTableHeader = "50c999c80dda9d1475c8e52348d86e06/bg_content_title_tableview.txt";
const engine::Color3B kNumberColour(0, 255, 246);

// The value is part of the file name, so it has to be 1 to 6; both callers keep to that.
std::string diePicture(int value) { return formatText("9f26dfc48cab9e3455d63c12b7a089be/%d.txt", value); }

}  // namespace

PopupTXNSessionHis::PopupTXNSessionHis() = default;

PopupTXNSessionHis::~PopupTXNSessionHis() = default;

PopupTXNSessionHis* PopupTXNSessionHis::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupTXNSessionHis(), std::move(title), type, tab);
}

std::vector<float> PopupTXNSessionHis::loadPercentColumnTableView() {
  // Filled on first use with seven equal shares, about 0.143 each, and reused from then on.
  if (columnWidths.empty()) columnWidths.assign(kColumnCount, 1.f / kColumnCount);
  return columnWidths;
}

// Seven titles, matching kColumnCount and the order of the cells in loadDataRowContentTableView.
std::vector<std::string> PopupTXNSessionHis::loadTitleNamesTableView() {
  std::vector<std::string> names;
  for (const char* key : {"TXT_LS_TXN_USER", "TXT_LS_TXN_TIME", "TXT_LS_TXN_DATTAI", "TXT_LS_TXN_DATXIU",
                          "TXT_LS_TXN_HOANTAI", "TXT_LS_TXN_HOANXIU", "TXT_LS_TXN_TIENTHANG"}) {
    names.push_back(getLanguageStringWithKey(key));
  }
  return names;
}

std::vector<std::string> PopupTXNSessionHis::loadDataRowContentTableView(UserHistObject row) {
  const auto ms = velkro::parseInt64(row.time);
  // Only the time of day is shown, as the date stands once in the header. A time that doesn't
  // parse leaves the cell empty.
  return {Common::getDisplayNameSubText(row.userName),
          ms ? Common::convertMillisecondToTime(ms.value(), "%H:%M:%S") : std::string(),
          Common::numberFormat(row.taiBet),
          Common::numberFormat(row.xiuBet),
          Common::numberFormat(row.taiRefund),
          Common::numberFormat(row.xiuRefund),
          Common::numberFormat(row.winnings)};
}

void PopupTXNSessionHis::loadContentCell(TableViewCell* cell, UserHistObject row, int idx, float width,
                                         float height) {
  // The base class has to build the cell first, since the loop below recolours the labels it finds
  // there.
  UITableView<UserHistObject>::loadContentCell(cell, row, idx, width, height);
  // The number columns (all but the name and the time) in the accent colour.
  int column = 0;
  for (engine::Node* child : cell->getChildren()) {
    auto* label = dynamic_cast<engine::Label*>(child);
    // Children that are not labels don't count as columns, so a background or line among them
    // won't shift the colouring. This relies on the labels being added from left to right.
    if (!label) continue;
    if (column >= 2) label->setColor(kNumberColour);
    ++column;
  }
}

// The order matters: addSessionArrows sets the row's position, the arrow height, the gap and the
// start of the labels, which later steps read, and addTotalsBox returns the top for the bets
// table.
void PopupTXNSessionHis::setContentView() {
  if (!contentSprite) return;
  contentSprite->setOpacity(0);
  loadPercentColumnTableView();
  HeaderLayout header;
  header.width = contentSprite->getContentSize().width;
  header.height = contentSprite->getContentSize().height;
  // A text size that is not set falls back to 20.
  header.textSize = getSizeContentText() > 0 ? getSizeContentText() : 20.f;
  addSessionArrows(header);
  addSessionLabels(header);
  addDice(header);
  const float tableTop = addTotalsBox(header);
  addBetsTable(header, tableTop);
}

void PopupTXNSessionHis::listenToPress(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuPopupCallBack(s, t); });
}

void PopupTXNSessionHis::addSessionArrows(HeaderLayout& header) {
  // The session row: previous arrow, title image, next arrow.
  MButton* previous = MButton::create(kArrow, kPreviousTag, false);
  MButton* next = MButton::create(kArrow, kNextTag, false);
  engine::Sprite* title = MSprite::create(kTitleImage);
  // A picture that fails to load counts as zero wide and high, so the rest of the row can still be
  // laid out.
  const float arrowW = previous ? previous->getWidth() : 0.f;
  header.arrowH = previous ? previous->getHeight() : 0.f;
  gap = header.arrowH / 12;
  const float titleW = title ? title->getContentSize().width : 0.f;
  // The row's lower edge lies one arrow height below the top: a box 600 high with arrows of 60
  // gives rowY 540, and gap is then 5.
  header.rowY = header.height - header.arrowH;
  const float rowY = header.rowY;
  float x = header.width * 0.05f;
  if (previous) {
    previous->setPosition(Vec2(x, rowY));
    listenToPress(previous);
    contentSprite->addChild(previous);
  }
  x += arrowW + gap;
  if (title) {
    title->setAnchorPoint(Vec2::ZERO);
    title->setPosition(x, rowY + (header.arrowH - title->getContentSize().height) / 2);
    contentSprite->addChild(title);
  }
  x += titleW + gap;
  if (next) {
    // One picture for both arrows: the next one is its mirror image, over
    // the same box (mirrored about its lower-left anchor).
    next->setScaleX(-1.f);
    // Mirrored about its left edge, the picture extends to the left of its position, so it is set
    // one arrow width further right. With x 200 and a width of 60 it stands at 260 and covers 200
    // to 260.
    next->setPosition(Vec2(x + arrowW, rowY));
    listenToPress(next);
    contentSprite->addChild(next);
  }
  header.labelsX = x + arrowW + 3 * gap;
}

void PopupTXNSessionHis::addSessionLabels(const HeaderLayout& header) {
  // Session number and date beside the arrows.
  const float x = header.labelsX;
  engine::Label* sessionTitle =
      MLabel::create(getLanguageStringWithKey("TXT_LS_TXN_PHIEN_FOMAT"), header.textSize, false);
  sessionTitle->setAnchorPoint(Vec2(0, 0.5f));
  sessionTitle->setPosition(x, header.rowY + header.arrowH * 0.75f);
  contentSprite->addChild(sessionTitle);
  // The bare "#" stands until fillHeader puts in the session number from the reply.
  sessionLabel = MLabel::create("#", header.textSize, engine::Color3B::YELLOW, true);
  sessionLabel->setAnchorPoint(Vec2(0, 0.5f));
  sessionLabel->setPosition(x + sessionTitle->getContentSize().width + gap, sessionTitle->getPositionY());
  contentSprite->addChild(sessionLabel);
  dateTitleLabel = MLabel::create(getLanguageStringWithKey("TXT_LS_TXN_DATE"), header.textSize, false);
  dateTitleLabel->setAnchorPoint(Vec2(0, 0.5f));
  dateTitleLabel->setPosition(x, header.rowY + header.arrowH * 0.25f);
  contentSprite->addChild(dateTitleLabel);
  dateLabel = MLabel::create("", header.textSize, false);
  dateLabel->setAnchorPoint(Vec2(0, 0.5f));
  dateLabel->setPosition(x + dateTitleLabel->getContentSize().width + gap, dateTitleLabel->getPositionY());
  contentSprite->addChild(dateLabel);
}

void PopupTXNSessionHis::addDice(const HeaderLayout& header) {
  // The dice with the result and the sum, at five sixths of the width.
  const float centreX = header.width * 5 / 6;
  float dieW = 0;
  for (int i = 0; i < 3; ++i) {
    // The faces are random until a reply brings the real dice.
    engine::Sprite* die = MSprite::create(diePicture(engine::randomInt(1, 6)));
    // A die without a picture is left out, so diceSprites can hold fewer than three.
    if (!die) continue;
    dieW = die->getContentSize().width;
    die->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The factor i - 1 puts the dice left of, on and right of the centre: with a centre of 750 and
    // dice 40 wide they stand at 700, 750 and 800.
    die->setPosition(centreX + (i - 1) * 1.25f * dieW, header.rowY + header.arrowH * 0.6f);
    contentSprite->addChild(die);
    diceSprites.push_back(die);
  }
  resultLabel = MLabel::create("", header.textSize, engine::Color3B::YELLOW, true);
  // The result ends at the centre and the sum begins there, so the two read as one line whatever
  // the length of the translated word.
  resultLabel->setAnchorPoint(Vec2(1, 0.5f));
  resultLabel->setPosition(centreX, header.rowY - header.arrowH * 0.1f);
  contentSprite->addChild(resultLabel);
  sumLabel = MLabel::create("", header.textSize, engine::Color3B::YELLOW, true);
  sumLabel->setAnchorPoint(Vec2(0, 0.5f));
  sumLabel->setPosition(centreX, resultLabel->getPositionY());
  contentSprite->addChild(sumLabel);
}

float PopupTXNSessionHis::addTotalsBox(const HeaderLayout& header) {
  // The totals box: the two totals and the two refunds.
  const float CW = header.width;
  const float CH = header.height;
  const float boxTop = header.rowY - header.arrowH * 0.4f;
  engine::Sprite* totals = MSprite::create(kBox);
  // The box takes 18% of the height, or less if it would reach below 60% of it. With a height of
  // 600 and boxTop 516, the limits are 108 and 156, so it is 108 high and the returned bottom is
  // 408. It never turns negative.
  const float boxH = std::max(0.f, std::min(CH * 0.18f, boxTop - CH * 0.6f));
  if (totals) {
    totals->setAnchorPoint(Vec2(0, 1));
    // The picture is stretched to the box by scaling; the lower bound of 1 avoids dividing by
    // zero.
    totals->setScaleX(CW / std::max(1.f, totals->getContentSize().width));
    totals->setScaleY(boxH / std::max(1.f, totals->getContentSize().height));
    totals->setPosition(0, boxTop);
    contentSprite->addChild(totals);
  }
  engine::Label* totalsTitle =
      MLabel::create(getLanguageStringWithKey("TXT_LS_TXN_TONGHOANDAT"), header.textSize, false);
  totalsTitle->setAnchorPoint(Vec2(0, 0.5f));
  totalsTitle->setPosition(CW * 0.03f, boxTop - boxH / 2);
  contentSprite->addChild(totalsTitle);
  auto amountLabel = [&](float fx) {
    engine::Label* l = MLabel::create("0", header.textSize, kNumberColour, false);
    l->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    l->setPosition(CW * fx, boxTop - boxH / 2);
    contentSprite->addChild(l);
    return l;
  };
  // The four amounts stand at the centres of the last four of seven equal columns.
  taiTotalLabel = amountLabel(3.5f / 7);
  xiuTotalLabel = amountLabel(4.5f / 7);
  taiRefundLabel = amountLabel(5.5f / 7);
  xiuRefundLabel = amountLabel(6.5f / 7);
  return boxTop - boxH;
}

void PopupTXNSessionHis::addBetsTable(const HeaderLayout& header, float top) {
  // The bets table in a second box below.
  const float tableH = std::max(0.f, top - header.height * 0.03f);
  engine::Sprite* holder = MSprite::create(kBox);
  if (!holder) return;
  holder->setAnchorPoint(Vec2::ZERO);
  holder->setPosition(0, 0);
  holder->setScale(1.f);
  // The holder is resized, not scaled, because the table is built inside it and a scale would
  // distort its text and rows. The table's height leaves a gap of 3% of the content height below
  // the totals box.
  holder->setContentSize(engine::Size(header.width, tableH));
  contentSprite->addChild(holder);
  createView(holder, kTableHeader, 5, 0, true);
}

void PopupTXNSessionHis::getLookUpGameHistory(int session, bool isCash) {
  // Both values are kept because requests for further pages and the arrows start from them.
  sessionId = session;
  cashFlag = isCash;
  askFirstPage(session);
}

void PopupTXNSessionHis::askFirstPage(int session) {
  getLookUpGameHistory(session, 0, pageSize, cashFlag, orderingField, ascending);
}

void PopupTXNSessionHis::getLookUpGameHistory(int session, int first, int max, bool isCash, int ordering,
                                              bool asc) {
  table::senders().getLookUpGameHistoryRequest(kZone, first, max, taixiu::historyArgs(1, session, isCash), ordering,
                                               asc);
  // The 1 here and in the arguments above belong together, as do the first result and the zone:
  // the record describes the reply to wait for.
  historyOwner.sent({message_type::kLookUpGameHistory, 1, first, kZone});
}

void PopupTXNSessionHis::requestNetworkLoadMore(int index, int count) {
  // Only one request runs at a time. The table's wish for a page is cancelled rather than queued,
  // so it can be made again later.
  if (isRequestPending()) {
    cancelPageRequest();
    return;
  }
  getLookUpGameHistory(sessionId, index + 1, count, cashFlag, orderingField, ascending);
}

void PopupTXNSessionHis::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  // Only the end of a touch counts, so one press acts once.
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const int tag = node->getTag();
  if (tag != kPreviousTag && tag != kNextTag) return;
  // A second press before the reply would ask the same session again.
  if (isRequestPending()) return;
  // The rows go first, because the table is redrawn from them. Paging starts afresh too, as the
  // next session's bets begin at result 0.
  rows.clear();
  resetPaging();
  if (tableView) tableView->reloadData();
  // This makes the next good reply count as a first page, which replaces the rows and fills the
  // header.
  headerFilled = false;
  // sessionId itself is not moved here; fillHeader takes it from the reply. If the request is
  // lost, another press therefore asks for the same neighbour.
  askFirstPage(tag == kPreviousTag ? sessionId - 1 : sessionId + 1);
}

void PopupTXNSessionHis::update(float) { lookupGameHistoryResponse(); }

void PopupTXNSessionHis::lookupGameHistoryResponse() {
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer) return;
  // The reply may only be read after this test.
  if (!answer->answered()) {
    // Its reply is gone: the arrows and the next page may ask again.
    cancelPageRequest();
    return;
  }
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  if (reply->responsecode()) {
    std::vector<UserHistObject> page;
    page.reserve(static_cast<std::size_t>(reply->histories_size()));
    for (const BINGameHistory& entry : reply->histories()) page.push_back(taixiu::userHistOf(entry));
    // The first page is told by the flag and not by empty rows, so a session without bets still
    // gets its header.
    if (!headerFilled) {
      reloadTableViewData(std::move(page));
      fillHeader(*reply);
    } else if (!appendPage(page) && rows.empty()) {
      // If appendPage returns false and there are no rows at all, the table is reloaded as empty.
      reloadTableViewData({});
    }
  } else {
    cancelPageRequest();
  }
  // A message is shown on success as well as on failure.
  if (!reply->message().empty()) showMsgThongbao(reply->message());
}

// The arguments are matched by key, so their order doesn't matter and unknown keys are passed
// over. A value that can't be read is skipped and its label keeps its text. The totals are
// gathered first and written after the loop, since the refunds need both; a total that is not sent
// counts as 0.
void PopupTXNSessionHis::fillHeader(const BINLookUpGameHistoryResponse& reply) {
  std::int64_t tai = 0, xiu = 0;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "sessionId") {
      const auto id = velkro::parseInt32(value);
      if (!id) continue;
      sessionId = id.value();
      if (sessionLabel) sessionLabel->setString(formatText("#%s", std::to_string(sessionId)));
    } else if (key == "startedTime") {
      const auto ms = velkro::parseInt64(value);
      if (!ms || !dateLabel) continue;
      dateLabel->setString(Common::convertMillisecondToTime(ms.value(), "%d/%m/%Y"));
      if (dateTitleLabel) {
        dateTitleLabel->setAnchorPoint(Vec2(0, 0.5f));
        // The title is placed again from the date's left edge, so that it ends one gap before it.
        dateTitleLabel->setPositionX(dateLabel->getPositionX() - dateTitleLabel->getContentSize().width - gap);
      }
    } else if (key == "totalGreatBet") {
      // Negative amounts are raised to 0, which also keeps the subtraction below from overflowing.
      tai = std::max<std::int64_t>(0, taixiu::amountOf(value));
    } else if (key == "totalLittleBet") {
      xiu = std::max<std::int64_t>(0, taixiu::amountOf(value));
    } else if (key == "diceValues") {
      const std::vector<std::string> pieces = velkro::splitList(value, ',');
      if (pieces.size() < 3) continue;
      std::vector<int> dice;
      for (std::size_t i = 0; i < 3; ++i) {
        const auto d = velkro::parseInt32(pieces[i]);
        // Values outside 1 to 6 are dropped, so the count below falls short of three and the dice,
        // result and sum stay as they were. Pieces after the third are ignored.
        if (d && d.value() >= 1 && d.value() <= 6) dice.push_back(d.value());
      }
      if (dice.size() != 3) continue;
      int sum = 0;
      for (std::size_t i = 0; i < dice.size(); ++i) {
        sum += dice[i];
        // The bound covers dice whose sprite could not be created.
        if (i < diceSprites.size()) MSprite::loadEnryptTexture(diceSprites[i], diePicture(dice[i]));
      }
      // A sum of 10, such as 4, 3 and 3, is still Xiu; 11 is the first that is Tai.
      if (resultLabel) resultLabel->setString(getLanguageStringWithKey(sum < 11 ? "TXT_TXN_XIU" : "TXT_TXN_TAI"));
      if (sumLabel) sumLabel->setString(formatText(" %d", sum));
    }
  }
  if (taiTotalLabel) taiTotalLabel->setString(Common::numberFormatWithCommas(tai));
  if (xiuTotalLabel) xiuTotalLabel->setString(Common::numberFormatWithCommas(xiu));
  // Both totals are non-negative, so the difference is exact.
  const std::int64_t d = tai - xiu;
  // The larger side gets back what the other doesn't match: 500 on Tai against 300 on Xiu shows
  // 200 for Tai and 0 for Xiu. Equal totals give 0 for both.
  if (taiRefundLabel) taiRefundLabel->setString(Common::numberFormatWithCommas(d >= 0 ? d : 0));
  if (xiuRefundLabel) xiuRefundLabel->setString(Common::numberFormatWithCommas(d >= 0 ? 0 : -d));
  // From here on, replies are further pages of this session until an arrow clears the flag.
  headerFilled = true;
}
