/*
 * Fills a two-tab popup with the top winners. Choosing a tab drops the pending request and sends a
 * new lookup; update() then polls historyOwner for the reply, and lookupTopUser() splits it into
 * the listed players, handed to the table, and the user's own standing, kept in own and drawn by
 * placeOwnRow(). Table cells and the own row are both built by getItemRow(), which passes one
 * RowBox from helper to helper. setContentView() must place the own row before it creates the
 * table, whose height is what remains beneath that row.
 */
#include "PopupTXNTopUsers.h"

#include "MessageTypes.h"

#include <cstdlib>

#include "ArgumentList.h"
#include "Avatar.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TaiXiuArgs.h"
#include "TaiXiuRecords.h"
#include "TextFormat.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "lookup_game_history.pb.h"

using engine::Vec2;

namespace {

constexpr const char* kOwnCell = "9f26dfc48cab9e3455d63c12b7a089be/user_cell.txt";
constexpr const char* kDropped = "9f26dfc48cab9e3455d63c12b7a089be/MUITENDO.txt";
constexpr const char* kRose = "9f26dfc48cab9e3455d63c12b7a089be/MUITEN.txt";
constexpr const char* kLine = "50c999c80dda9d1475c8e52348d86e06/ic_line.txt";
const engine::Color3B kGold(255, 211, 0);

// One row of the list as it is built: the row node, its size (the user's
// own row takes its background's height), the text size and where the rank
// column's centre is.
struct RowBox {
  engine::Node* row;
  float width;
  // Must be final before any piece is added, because the pieces are centred at half of it.
  float height;
  float textSize;
  float rankX;
};

engine::Node* addGoldRank(const RowBox& box, const std::string& text) {
  engine::Label* l = MLabel::create(text, box.textSize, kGold, false);
  l->setName("rank");
  l->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  l->setPosition(box.rankX, box.height / 2);
  box.row->addChild(l);
  return l;
}

engine::Node* addRankPicture(const RowBox& box, engine::Sprite* picture) {
  picture->setName("rank");
  picture->setScale(0.95f);
  picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  picture->setPosition(box.rankX, box.height / 2);
  box.row->addChild(picture);
  return picture;
}

// Stretches the picture to the row's width but keeps its own height and writes that height back
// into box, so it has to run before anything reads box.height. Without the picture the box stays
// as it came.
void addOwnBackground(RowBox& box) {
  engine::Sprite* bg = MSprite::create(kOwnCell);
  if (!bg) return;
  const engine::Size B = bg->getContentSize();
  if (B.width > 0) bg->setScaleX(box.width / B.width);
  box.height = B.height;
  bg->setAnchorPoint(Vec2::ZERO);
  box.row->addChild(bg);
}

// The arrow up or down beside the user's rank, with how many places. The
// arrow starts a tenth of its width right of the rank's edge, not of its
// centre, or a rank number or medal would run under it.
void addRankMovement(const RowBox& box, const engine::Node* rankCell, int rank, int previous) {
  // A larger number is a worse place: going from 4 to 7 is a drop, shown as 3.
  const bool dropped = rank > previous;
  engine::Sprite* arrow = MSprite::create(dropped ? kDropped : kRose);
  if (!arrow) return;
  arrow->setName("arrow");
  const float aw = arrow->getContentSize().width;
  // The content size leaves out the scale set by addRankPicture(), so it is multiplied in here.
  const float rankHalf = rankCell ? rankCell->getContentSize().width * rankCell->getScaleX() / 2 : 0.f;
  // With rankX 30, a rank 20 wide and an arrow 20 wide, ax is 30 + 10 + 12 = 52: the arrow spans
  // 42 to 62 and the delta starts at 64.
  const float ax = box.rankX + rankHalf + 0.6f * aw;
  arrow->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  arrow->setPosition(ax, box.height / 2);
  box.row->addChild(arrow);
  engine::Label* delta =
      MLabel::create(std::to_string(std::abs(rank - previous)), arrow->getContentSize().height,
                     dropped ? engine::Color3B(230, 1, 1) : engine::Color3B(29, 247, 6), false);
  delta->setName("delta");
  delta->setAnchorPoint(Vec2(0, 0.5f));
  delta->setPosition(ax + 0.6f * aw, box.height / 2);
  box.row->addChild(delta);
}

// The user's rank: a medal for the first three, else the number; none
// while he is unranked.
void addOwnRank(const RowBox& box, const UserRankTXN& record) {
  const int rank = record.getRank();
  if (rank == -1) return;
  // A rank below 1 asks for no medal, and a medal that fails to load falls back to the number.
  engine::Sprite* medal =
      rank >= 1 && rank < 4 ? MSprite::create(formatText("9f26dfc48cab9e3455d63c12b7a089be/%dst.txt", rank)) : nullptr;
  // The text stops at 99+, but the movement uses the real ranks: 150 after 120 shows 99+ with a
  // drop of 30.
  engine::Node* cell = medal ? addRankPicture(box, medal)
                             : addGoldRank(box, rank >= 100 ? std::string("99+") : std::to_string(rank));
  const int previous = record.getPreviousRank();
  if (previous != -1) addRankMovement(box, cell, rank, previous);
}

// A listed player's place: a cup for the first three, else the number.
void addListRank(const RowBox& box, int index) {
  // index counts from 0, so 0 asks for cup 1, while 3, or a cup that fails to load, becomes a
  // number such as "4".
  engine::Sprite* top =
      index < 3 ? MSprite::create(formatText("35cb570bd7672694df3aa9843db7f1fd/top%d.txt", index + 1)) : nullptr;
  if (top) {
    addRankPicture(box, top);
  } else {
    addGoldRank(box, std::to_string(index + 1));
  }
}

void addAvatar(const RowBox& box, std::int64_t avatarId) {
  engine::Sprite* avatar = MSprite::create(Avatar::listPicturePath(avatarId));
  if (!avatar) return;
  const float ah = avatar->getContentSize().height;
  // A picture 100 high in a row of 50 gets scale 0.4 and is drawn 40 high. A zero height is left
  // unscaled to avoid dividing by it.
  if (ah > 0) avatar->setScale(0.8f * box.height / ah);
  avatar->setAnchorPoint(Vec2(0, 0.5f));
  avatar->setPosition(0.15f * box.width, box.height / 2);
  box.row->addChild(avatar);
}

void addName(const RowBox& box, const std::string& userName) {
  engine::Label* name = MLabel::create(Common::getDisplayNameSubText(userName), box.textSize, false);
  name->setAnchorPoint(Vec2(0, 0.5f));
  name->setPosition(0.25f * box.width, box.height / 2);
  // In a row 1000 wide the name starts at 250 and may be 405 wide, ending by 655, short of the
  // bonus column at 700.
  name->setDimensions(0.9f * 0.45f * box.width, 0);
  box.row->addChild(name);
}

void addBonus(const RowBox& box, const std::string& text) {
  engine::Label* bonus = MLabel::create(text, box.textSize, kGold, false);
  bonus->setName("bonus");
  bonus->setAnchorPoint(Vec2(1, 0.5f));
  bonus->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
  bonus->setDimensions(0.9f * 0.30f * box.width, 0);
  // The label hangs from its right edge at 0.97 of the width and is 0.27 wide, so its left edge
  // falls at 0.70, where the column starts.
  bonus->setPosition((0.70f + 0.9f * 0.30f) * box.width, box.height / 2);
  box.row->addChild(bonus);
}

void addDivider(const RowBox& box) {
  engine::Sprite* line = MSprite::create(kLine);
  if (!line) return;
  const float lw = line->getContentSize().width;
  if (lw > 0) line->setScaleX(0.96f * box.width / lw);
  line->setAnchorPoint(Vec2(0.5f, 0));
  line->setPosition(box.width / 2, 0);
  box.row->addChild(line);
}

}  // namespace

PopupTXNTopUsers::PopupTXNTopUsers() = default;
PopupTXNTopUsers::~PopupTXNTopUsers() = default;

PopupTXNTopUsers* PopupTXNTopUsers::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupTXNTopUsers(), std::move(title), type, tab);
}

// The order fixes the tab numbers that onTabSelected() maps to history types: 0 to type 4 and 1 to
// type 5.
std::vector<std::string> PopupTXNTopUsers::loadComponentsTab() {
  return {getLanguageStringWithKey("TXT_BY_DATE"), getLanguageStringWithKey("TXT_LAST_ROUND")};
}

void PopupTXNTopUsers::onTabSelected(int tab) {
  // The other tab's list is not this one's: its reply is dropped.
  if (tab == 0 || tab == 1) historyOwner.giveUp();
  if (tab == 0) getLookUpTopUser(4, 0, kMax, cashFlag);
  if (tab == 1) getLookUpTopUser(5, 0, kMax, cashFlag);
}

// Sends the request, then records it with historyOwner, which lookupTopUser() asks for the reply.
// The session id 0 is a filler: historyArgs() leaves it out for types 4 and 5.
void PopupTXNTopUsers::getLookUpTopUser(int historyType, int first, int max, bool isCash) {
  table::senders().getLookUpGameHistoryRequest(kZone, first, max, taixiu::historyArgs(historyType, 0, isCash), 0,
                                               true);
  historyOwner.sent({message_type::kLookUpGameHistory, historyType, first, kZone});
}

void PopupTXNTopUsers::setContentView() {
  if (!contentSprite) return;
  columnWidths = {0.15f, 0.10f, 0.45f, 0.30f};
  Common* c = Common::getInstance();
  // Rank -1 draws no rank, so the row can be shown before a reply has come.
  own = UserRankTXN(-1, c->getUserId(), c->getDisplayName(), 0);
  const engine::Size C = contentSprite->getContentSize();
  const float textSize = getSizeContentText() > 0 ? getSizeContentText() : 20.f;
  const float titleY = 0.95f * C.height;
  auto title = [&](const char* key, float anchorX, float x) {
    engine::Label* l = MLabel::create(getLanguageStringWithKey(key), textSize, false);
    l->setAnchorPoint(Vec2(anchorX, 0.5f));
    l->setPosition(x, titleY);
    contentSprite->addChild(l);
  };
  title("TXT_TU_TXN_RANK", 0.5f, 0.5f * 0.15f * C.width);
  title("TXT_TU_TXN_NAME", 0.f, 0.25f * C.width);
  title("TXT_LS_TXN_TIENTHANG", 1.f, (0.70f + 0.9f * 0.30f) * C.width);
  placeOwnRow();
  // The table gets the space from the bottom up to the own row.
  const float tableH = ownRow ? ownRow->getPositionY() : 0.f;
  engine::Node* holder = engine::Node::create();
  holder->setContentSize(engine::Size(C.width, std::max(0.f, tableH)));
  contentSprite->addChild(holder);
  createView(holder, "", 4.1f, 0, false);
}

void PopupTXNTopUsers::placeOwnRow() {
  if (!contentSprite) return;
  const engine::Size C = contentSprite->getContentSize();
  if (ownRow) ownRow->removeFromParentAndCleanup(true);
  // Height 0 is passed because addOwnBackground() supplies the real one.
  ownRow = getItemRow(own, 0, C.width, 0);
  // The row's top edge sits at 0.9 of the content: with content 500 high and a row of 60, y is
  // 390.
  ownRow->setPosition(0, 0.9f * C.height - ownRow->getContentSize().height);
  contentSprite->addChild(ownRow);
}

// Builds a row without a parent; the record's user id decides between the own look and the list
// look. The background comes first because it may change the height, then the sizes that depend on
// it, then the pieces placed by them.
engine::Node* PopupTXNTopUsers::getItemRow(const UserRankTXN& record, int index, float width, float height) {
  RowBox box{engine::Node::create(), width, height, 0.f, 0.5f * 0.15f * width};
  const bool mine = record.getUserId() == Common::getInstance()->getUserId();
  if (mine) addOwnBackground(box);
  box.row->setContentSize(engine::Size(box.width, box.height));
  // A row 50 high gives text of 20; 16 covers a row whose height is still 0 because its background
  // is missing.
  box.textSize = box.height > 0 ? box.height / 2.5f : 16.f;
  if (mine) {
    addOwnRank(box, record);
  } else {
    addListRank(box, index);
  }
  addAvatar(box, record.getAvatarID());
  addName(box, record.getUserName());
  Common* c = Common::getInstance();
  addBonus(box, formatText("%s %s", Common::numberFormatWithCommas(record.getBonus()),
                           cashFlag ? c->getCashMoneyName() : c->getGoldMoneyName()));
  addDivider(box);
  return box.row;
}

void PopupTXNTopUsers::loadContentCell(TableViewCell* cell, UserRankTXN row, int idx, float width, float height) {
  cell->addChild(getItemRow(row, idx, width, height));
}

void PopupTXNTopUsers::update(float) { lookupTopUser(); }

// Called from update(), it leaves early while there is no answered reply. A reply with a false
// response code leaves the shown list as it was.
void PopupTXNTopUsers::lookupTopUser() {
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer || !answer->answered()) return;
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  if (!reply->responsecode()) return;
  const int n = reply->histories_size();
  // The last two entries are the user's standing; a shorter reply lists what it has.
  const bool standing = n >= 2;
  // Of 12 entries, 0 to 9 are players, 10 holds the user's standing and 11 his previous rank.
  const int listed = standing ? n - 2 : n;
  const std::int64_t me = Common::getInstance()->getUserId();
  std::vector<UserRankTXN> list;
  for (int i = 0; i < listed; ++i) {
    const BINGameHistory& e = reply->histories(i);
    const auto id = velkro::parseInt64(e.second());
    // An entry without a readable id is dropped, and so is the user's own, since his row stands
    // above the list.
    if (!id || id.value() == me) continue;
    UserRankTXN r;
    const auto rank = velkro::parseInt32(e.first());
    r.setRank(rank ? rank.value() : i + 1);
    r.setUserId(id.value());
    const auto avatar = velkro::parseInt64(e.third());
    r.setAvatarID(avatar ? avatar.value() : 0);
    r.setUserName(e.fourth());
    r.setBonus(taixiu::amountOf(e.fifth()));
    list.push_back(std::move(r));
  }
  if (standing) {
    const BINGameHistory& mine = reply->histories(n - 2);
    // Each field is replaced only when the reply has a usable value, so a gap keeps what own held
    // before.
    if (const auto v = velkro::parseInt32(mine.first())) own.setRank(v.value());
    if (const auto v = velkro::parseInt64(mine.fifth())) own.setBonus(v.value());
    if (const auto v = velkro::parseInt64(mine.third())) own.setAvatarID(v.value());
    if (mine.has_fourth() && !mine.fourth().empty()) own.setUserName(mine.fourth());
    if (const auto v = velkro::parseInt32(reply->histories(n - 1).first())) own.setPreviousRank(v.value());
    // The row is rebuilt because its labels are not updated in place; its height comes from the
    // same picture, so the table beneath still fits.
    placeOwnRow();
  }
  reloadTableViewData(std::move(list));
}
