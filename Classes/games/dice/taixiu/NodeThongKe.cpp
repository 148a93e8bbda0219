/*
 * Shows a popup with the recent Tai/Xiu sessions on two marker grids, each under a header with the
 * counts of both sides. init builds the board and asks for the first page; update polls that
 * request and takes the answer. An answer is parsed into rows of session number and three dice
 * kept in listResult. The lower grid shows these one by one, the upper grid shows listAnalytic, a
 * shortened copy in which each run of one side starts a new column.
 */
#include "NodeThongKe.h"

#include "MessageTypes.h"

#include "ArgumentList.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TaiXiuArgs.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "lookup_game_history.pb.h"

using engine::Vec2;

namespace {

constexpr const char* kFrame = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
constexpr const char* kHeader = "9f26dfc48cab9e3455d63c12b7a089be/taixiu.txt";
constexpr const char* kGrid = "9f26dfc48cab9e3455d63c12b7a089be/o.txt";
constexpr const char* kTaiMarker = "9f26dfc48cab9e3455d63c12b7a089be/tai_hien_so.txt";
constexpr const char* kXiuMarker = "9f26dfc48cab9e3455d63c12b7a089be/xiu_hien_so.txt";
constexpr const char* kClose = "533929e24532729ec403143a6cdd1998/btn_close.txt";

}  // namespace

NodeThongKe::NodeThongKe() = default;
NodeThongKe::~NodeThongKe() = default;

NodeThongKe* NodeThongKe::create() {
  auto* board = new NodeThongKe();
  if (!engine::autoreleaseIfInitialised(board, board->init())) return nullptr;
  return board;
}

bool NodeThongKe::isTai(const std::vector<int>& row) {
  // The first element is the session number and doesn't count. Dice 4, 3, 4 make 11 and are Tai;
  // 4, 3, 3 make 10 and are not. A row that is too short counts as not Tai.
  return row.size() >= 4 && row[1] + row[2] + row[3] > 10;
}

bool NodeThongKe::init() {
  if (!Popup::init()) return false;
  setPosition(-visibleOrigin.x, -visibleOrigin.y);
  frameSprite = MSprite::create(kFrame);
  // Everything else hangs on the frame, so without its picture the popup opens empty and the first
  // page isn't asked for.
  if (!frameSprite) return true;
  const engine::Size F = frameSprite->getContentSize();
  frameSprite->setAnchorPoint(Vec2::ZERO);
  frameSprite->setPosition(visibleSize.width / 2 - F.width / 2, visibleSize.height / 2 - F.height / 2);
  contentLayer->addChild(frameSprite);

  // Hands the two count labels back through the references. They keep their old value if the
  // header picture is missing, which is why setCounts checks them for null.
  auto header = [&](float y, engine::Label*& tai, engine::Label*& xiu) -> engine::Sprite* {
    engine::Sprite* h = MSprite::create(kHeader);
    if (!h) return nullptr;
    const engine::Size H = h->getContentSize();
    h->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    h->setPosition(F.width / 2, y);
    frameSprite->addChild(h);
    tai = MLabel::create("10", H.height / 2, engine::Color3B::BLACK, false);
    tai->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    tai->setPosition(0.3f * H.width, H.height / 2);
    h->addChild(tai);
    xiu = MLabel::create("10", H.height / 2, false);
    xiu->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    xiu->setPosition(0.7f * H.width, H.height / 2);
    h->addChild(xiu);
    return h;
  };
  auto grid = [&](float headerY, float hh) -> engine::Sprite* {
    engine::Sprite* g = MSprite::create(kGrid);
    if (!g) return nullptr;
    const float gh = g->getContentSize().height;
    g->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Leaves a quarter of the header height between header and grid. For headerY 500, hh 80 and gh
    // 200 the centre is 340, so the grid's top at 440 lies 20 below the header's bottom at 460.
    g->setPosition(F.width / 2, headerY - hh / 2 - gh / 2 - hh / 4);
    frameSprite->addChild(g);
    return g;
  };

  // Made only to measure the header, whose height is needed before the first one can be placed; it
  // is never added to the board.
  engine::Sprite* probe = MSprite::create(kHeader);
  const float hh = probe ? probe->getContentSize().height : 0.f;
  const float upperY = F.height - 1.13f * hh;
  if (header(upperY, topTai, topXiu)) topGrid = grid(upperY, hh);
  // The lower pair is placed from the upper grid's bottom edge, so it can't exist without that
  // grid.
  if (topGrid) {
    const float gh = topGrid->getContentSize().height;
    const float lowerY = topGrid->getPositionY() - gh / 2 - 0.875f * hh;
    if (header(lowerY, bottomTai, bottomXiu)) bottomGrid = grid(lowerY, hh);
  }

  if (MButton* close = MButton::create(kClose, kCloseTag, false)) {
    close->setPosition(Vec2(0.88f * F.width, 0.86f * F.height));
    close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { buttonCallBack(s, t); });
    frameSprite->addChild(close, 1);
  }
  firstPage.ask();
  return true;
}

void NodeThongKe::onExit() { Popup::onExit(); }

void NodeThongKe::getLookUpGameHistory(int firstResult, int maxResult) {
  table::senders().getLookUpGameHistoryRequest(kZone, firstResult, maxResult, taixiu::historyArgs(3, 0, false), 0,
                                               false);
  // Notes the request with historyOwner, from which lookupGameHistoryResponse takes the answer by
  // the same message type.
  historyOwner.sent({message_type::kLookUpGameHistory, 3, firstResult, kZone});
}

void NodeThongKe::update(float) {
  firstPage.poll();
  lookupGameHistoryResponse();
}

void NodeThongKe::lookupGameHistoryResponse() {
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer) return;
  if (!answer->answered()) {
    // Asked again once it can be; an empty board says why meanwhile.
    firstPage.lost();
    // A failed request leaves a filled board as it is; the message is for a board that has shown
    // nothing yet. The label is made once and then only shown or hidden.
    if (!listResult.empty() || !frameSprite) return;
    if (!loadFailed) {
      const engine::Size F = frameSprite->getContentSize();
      loadFailed = MLabel::create(getLanguageStringWithKey("TEXT_LOAD_FAILED"), 0.05f * F.height, false);
      loadFailed->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      loadFailed->setPosition(F.width / 2, F.height / 2);
      frameSprite->addChild(loadFailed, 2);
    }
    loadFailed->setVisible(true);
    return;
  }
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  // A refused or empty answer keeps the rows already on the board.
  if (!reply->responsecode() || reply->histories_size() == 0) return;
  Rows rows;
  rows.reserve(static_cast<std::size_t>(reply->histories_size()));
  for (const BINGameHistory& entry : reply->histories()) {
    const auto number = velkro::parseInt32(entry.first());
    if (!number) continue;
    // The session number goes first, which isTai counts on: "512" with "4,3,4" becomes 512, 4, 3,
    // 4.
    std::vector<int> row{number.value()};
    bool ok = true;
    for (const std::string& piece : velkro::splitList(entry.second(), ',')) {
      const auto die = velkro::parseInt32(piece);
      if (!die) {
        ok = false;
        break;
      }
      row.push_back(die.value());
    }
    // Only a session number with its three dice can be placed.
    if (ok && row.size() == 4) rows.push_back(std::move(row));
  }
  if (rows.empty()) return;
  if (loadFailed) loadFailed->setVisible(false);
  listResult = std::move(rows);
  // Must come before the upper grid is drawn, as it fills listAnalytic from the new rows.
  getListAnalytic();
  updateBottomTable(listResult);
  updateTopTable(listAnalytic);
}

// Takes rows from the front of listResult for as long as they fit the upper grid. Tai, Tai, Xiu,
// Tai fill three columns: two cells in the first and one in each of the others.
void NodeThongKe::getListAnalytic() {
  listAnalytic.clear();
  if (listResult.empty()) return;
  bool side = isTai(listResult[0]);
  listAnalytic.push_back(listResult[0]);
  int cell = 0;
  int column = 0;
  for (std::size_t k = 1; k < listResult.size(); ++k) {
    const std::vector<int>& row = listResult[k];
    if (row.size() == 4 && isTai(row) == side) {
      // A run longer than a column goes on at the top of the next one, without a change of side.
      if (++cell > kCells - 1) {
        cell = 0;
        ++column;
      }
    } else {
      ++column;
      cell = 0;
      side = !side;
    }
    // Checked before the row is added, so the row that would open a column too many is dropped
    // with the rest.
    if (column > kColumns - 1) break;
    listAnalytic.push_back(row);
  }
}

void NodeThongKe::setCounts(const Rows& list, engine::Label* tai, engine::Label* xiu) {
  int t = 0;
  for (const auto& row : list) t += isTai(row) ? 1 : 0;
  if (tai) tai->setString(std::to_string(t));
  // Whatever isn't Tai counts as Xiu, so the two numbers add up to the list's length.
  if (xiu) xiu->setString(std::to_string(static_cast<int>(list.size()) - t));
}

void NodeThongKe::addMarker(engine::Sprite* grid, bool tai, int column, int row) {
  engine::Sprite* marker = MSprite::create(tai ? kTaiMarker : kXiuMarker);
  if (!marker) return;
  const engine::Size G = grid->getContentSize();
  const float u = G.width / 40.f;
  const float v = G.height / 12.f;
  marker->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The grid is measured in 40 by 12 units with two units to a cell, so centres fall on odd units,
  // and rows count down from the top. On a 400 by 120 grid column 2, row 1 lies at 50, 90.
  marker->setPosition(u * static_cast<float>(2 * column + 1), v * static_cast<float>(11 - 2 * row));
  grid->addChild(marker);
}

void NodeThongKe::updateTopTable(Rows list) {
  // Counts only the rows kept for this grid, while the lower header counts the whole of
  // listResult.
  setCounts(list, topTai, topXiu);
  if (!topGrid) return;
  topGrid->removeAllChildrenWithCleanup(true);
  int column = 0;
  int cell = 0;
  bool side = false;
  bool first = true;
  // Drawn from the end of the list, so its last row stands top left and its first row ends the
  // last column. The runs are therefore split into columns anew here.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const bool tai = isTai(*it);
    if (first) {
      side = tai;
      first = false;
    } else if (tai == side) {
      if (++cell > kCells - 1) {
        cell = 0;
        ++column;
      }
    } else {
      ++column;
      cell = 0;
      side = tai;
    }
    if (column > kColumns - 1) break;
    addMarker(topGrid, tai, column, cell);
  }
}

void NodeThongKe::updateBottomTable(Rows list) {
  setCounts(list, bottomTai, bottomXiu);
  if (!bottomGrid) return;
  bottomGrid->removeAllChildrenWithCleanup(true);
  int j = 0;
  // Fills column by column without regard to sides: number kCells starts the second column at the
  // top.
  for (auto it = list.rbegin(); it != list.rend(); ++it, ++j) addMarker(bottomGrid, isTai(*it), j / kCells, j % kCells);
}

// Redraws only the lower grid and its counts; listResult and the upper grid stay as they are.
void NodeThongKe::showThongKe(Rows list) { updateBottomTable(std::move(list)); }

void NodeThongKe::buttonCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Kept as the last step, since removal can release the popup and its members must not be used
  // afterwards.
  if (node && node->getTag() == kCloseTag) removeFromParentAndCleanup(true);
}
