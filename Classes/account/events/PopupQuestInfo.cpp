/*
 * Shows the player's quests in one tab per group and lets the bonus of a completed quest be
 * claimed. setContentView() has the list requested, and update() then polls for the answers. The
 * quest answer fills quests and groupIds, whose order is the order of the tabs; choosing a tab
 * copies that group's quests into the table, and getItemCell() draws each row. Touching a row may
 * send a claim, whose answer marks the stored quest and reloads the group if it is on view.
 */
#include "PopupQuestInfo.h"

#include <algorithm>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "ranking/RankRows.h"

namespace {

constexpr const char* kBonusFolder = "903f61d73d7880e9bde29e0b4c6f415c/";
constexpr const char* kBackground = "e709750622f10871d99962a11da375ad/sprite_background.txt";
constexpr const char* kClaimedBackground = "e709750622f10871d99962a11da375ad/sprite_background_dadoc.txt";
constexpr const char* kPercentBadge = "88006de31d963aab068d23a8a2c27877/1707c15909892f360f83492d2927c1f4/ic_bg_km.txt";
constexpr const char* kClaimPlate = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
constexpr const char* kTick = "50c999c80dda9d1475c8e52348d86e06/ic_tick.txt";
constexpr const char* kBarInProgress = "status_inprocess.png";
constexpr const char* kBarCompleted = "status_completed.png";
constexpr int kQuestType = 1;

std::string bonusPicture(const char* name) { return std::string(kBonusFolder) + name; }

// Returns null when no label could be made, so a caller that goes on to change the label has to
// check it first.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const engine::Color3B& colour,
                        const engine::Vec2& anchor, const engine::Vec2& position) {
  engine::Label* label = MLabel::create(text, size, colour, true);
  if (!label) return nullptr;
  label->setAnchorPoint(anchor);
  label->setPosition(position);
  parent->addChild(label);
  return label;
}

}  // namespace

namespace quests {

namespace {
// An amount the server sends as a decimal reads grouped; any other text as sent.
std::string shownAmount(const std::string& text) {
  const velkro::ParseResult<std::int64_t> value = velkro::parseInt64(text);
  return value.ok() ? Common::numberFormat(value.value()) : text;
}
}  // namespace

// Reads the arguments in the order sent. Keys not listed here are passed over, and if none matches
// the reward keeps its defaults.
Reward rewardOf(const BINQuest& quest) {
  Reward r;
  for (const BINMapFieldEntry& arg : quest.args()) {
    const std::string& key = arg.key();
    if (key == "cash" || key == "vqmm") {
      r.picture = bonusPicture(key == "cash" ? "mon_bonus.txt" : "vqmm_bonus.txt");
      r.amount = shownAmount(arg.value());
      // A cash or vqmm reward is complete with one argument, so the search ends here.
      break;
    }
    // The two card keys add up to one reward, so neither ends the loop: cardProTurn 3 with
    // cardProPer 20 gives the card picture, the amount 3 and a 20 percent badge.
    if (key == "cardProTurn") {
      r.picture = bonusPicture("card_bonus.txt");
      r.amount = shownAmount(arg.value());
    } else if (key == "cardProPer") {
      r.picture = bonusPicture("card_bonus.txt");
      r.percent = arg.value();
      r.hasPercent = true;
    }
  }
  return r;
}

// Reaching the target is enough. A target of zero is complete at zero points, in line with the 100
// that progressPercent() gives for it.
bool isComplete(const BINQuest& quest) { return quest.currentpoint() >= quest.targetpoint(); }

int progressPercent(const BINQuest& quest) {
  // Also keeps the division below from dividing by zero.
  if (quest.targetpoint() <= 0) return 100;
  // Widened before multiplying, because 30,000,000 points times 100 no longer fits in 32 bits. The
  // division drops the fraction, so 199 of 200 gives 99 and a full bar is kept for completed
  // quests; 5 of 3 gives 166, which is cut to 100.
  const std::int64_t percent = static_cast<std::int64_t>(quest.currentpoint()) * 100 / quest.targetpoint();
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace quests

PopupQuestInfo::PopupQuestInfo() = default;
PopupQuestInfo::~PopupQuestInfo() = default;

PopupQuestInfo* PopupQuestInfo::createPopup(std::string title, POPUP_TYPE type, int tab) {
  // The server may send more quest groups than a fixed bar holds: the tabs
  // scroll.
  if (type == POPUP_TYPE_TAB) type = POPUP_TYPE_TAB_SCROLL;
  return makePopup(new PopupQuestInfo(), std::move(title), type, tab);
}

void PopupQuestInfo::setContentView() {
  // The table starts without quests; loadQuest() fills it once they have arrived. The request
  // below goes out even if there is no content sprite to hold a table.
  if (contentSprite) createView(contentSprite, "", kRowsPerView, 0, false);
  firstPage.ask();
}

void PopupQuestInfo::askQuests() {
  table::senders().getQuestInfoRequest(kQuestType);
  // Recording the request is what lets getQuestInfoResponse() take its answer later.
  requests.sent({message_type::kQuestInfo, kQuestType, 0});
}

void PopupQuestInfo::update(float) {
  firstPage.poll();
  getQuestInfoResponse();
  getClaimQuestBonusResponse();
}

// Does nothing until the request has an outcome. A nonzero response code means success, and the
// server's message is shown whether the code is zero or not.
void PopupQuestInfo::getQuestInfoResponse() {
  auto answer = requests.take<BINQuestInfoResponse>(message_type::kQuestInfo);
  if (!answer) return;
  // The request ended without an answer, so there is no reply to read and the first page is handed
  // to pageLost().
  if (!answer->answered()) return pageLost(true, firstPage);
  const Reply<BINQuestInfoResponse>& reply = answer->reply;
  if (reply->responsecode()) {
    if (reply->quests_size() == 0) {
      showMsgThongbao(kit::text("NOTI_NO_QUEST_TODAY"));
    } else {
      std::vector<std::string> titles;
      for (const BINQuest& q : reply->quests()) {
        quests.push_back(q);
        // A group gets its tab at its first quest, and that quest supplies the title. Quests of
        // groups 5, 2, 5 give the ids 5, 2 and two titles. Both lists must grow together, since
        // onTabSelected() uses the tab's index to look up the id.
        if (std::find(groupIds.begin(), groupIds.end(), q.groupid()) == groupIds.end()) {
          groupIds.push_back(q.groupid());
          titles.push_back(q.groupname());
        }
      }
      // Comes after the loop because a tab's index means nothing until groupIds is filled.
      setTabScroll(titles, 0);
    }
  }
  if (!reply->message().empty()) showMsgThongbao(reply->message());
}

void PopupQuestInfo::onTabSelected(int index) {
  // Until the quests arrive groupIds is empty, so any selection is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= groupIds.size()) return;
  loadQuest(groupIds[static_cast<std::size_t>(index)]);
}

void PopupQuestInfo::loadQuest(int groupId) {
  // Remembered so that a later claim answer can tell whether its group is the one on view.
  shownGroup = groupId;
  std::vector<BINQuest> group;
  // The table receives copies. A change made in quests shows only after the group is loaded again.
  for (const BINQuest& q : quests) {
    if (q.groupid() == groupId) group.push_back(q);
  }
  reloadTableViewData(std::move(group));
}

// Looks at this popup's own requests first, then asks the shared book about each known group,
// which also finds a claim that an earlier popup left unanswered.
bool PopupQuestInfo::isClaimPending() const {
  if (requests.waiting(message_type::kClaimQuestBonus)) return true;
  return std::any_of(groupIds.begin(), groupIds.end(),
                     [](int group) { return replies::book::waiting(message_type::kClaimQuestBonus, group); });
}

void PopupQuestInfo::onCellTouch(BINQuest quest) {
  // One claim at a time: its answer is matched to the quest that was sent.
  if (isClaimPending()) {
    showMsgThongbao(kit::text("TXT_REQUEST_WAITING"));
    return;
  }
  if (!quests::isComplete(quest)) {
    showMsgThongbao(kit::text("NOTI_NOT_COMPLETE_QUEST"));
    return;
  }
  // A bonus already taken is ignored without a notice.
  if (quest.claimed()) return;
  table::senders().getClaimQuestBonusRequest(quest.groupid(), quest.questid());
  // The group and quest ids travel with the request; getClaimQuestBonusResponse() reads them back
  // from there as kind and first.
  requests.sent({message_type::kClaimQuestBonus, quest.groupid(), quest.questid()});
}

void PopupQuestInfo::getClaimQuestBonusResponse() {
  auto answer = requests.take<BINClaimQuestBonusResponse>(message_type::kClaimQuestBonus);
  // A claim that ended without an answer changes nothing: the quest stays unclaimed in the list.
  if (!answer || !answer->answered()) return;
  const Reply<BINClaimQuestBonusResponse>& reply = answer->reply;
  const int groupId = answer->request.kind;
  const int questId = answer->request.first;
  if (reply->responsecode()) {
    for (BINQuest& q : quests) {
      // Both ids must match, so a quest with the same id in another group is left alone.
      if (q.groupid() == groupId && q.questid() == questId) q.set_claimed(true);
    }
    // Reloading another group here would replace the rows of the open tab. That group shows its
    // mark when its tab is next chosen, as loadQuest() reads from quests.
    if (shownGroup == groupId) loadQuest(shownGroup);
  }
  if (!reply->message().empty()) showMsgThongbao(reply->message());
}

void PopupQuestInfo::disappear() {
  // A call during closing stops here, so the notification request below is not sent again.
  if (isClosing()) return;
  UIPopup::disappear();
  table::senders().getQuestNotificationRequest(kQuestType);
}

void PopupQuestInfo::loadContentCell(TableViewCell* cell, BINQuest quest, int, float width, float height) {
  engine::Node* node = getItemCell(quest, width, height);
  if (!node) return;
  const engine::Size s = node->getContentSize();
  // The row is anchored at its lower left corner, so half of the spare room on each axis centres
  // it: a row 560 wide in a cell of 600 starts at 20.
  node->setPosition((width - s.width) / 2, (height - s.height) / 2);
  cell->addChild(node);
}

namespace {

// A quest's row while it is built: its background and where its parts go.
struct Cell {
  // Members are initialised in the order they are declared, and later ones use earlier ones, so
  // the declarations must keep this order. For a background of 1000 by 100 and a box of 80 by 80,
  // margin is 10, nameX is 10 + 88 = 98 and progressX is 98 + 296 = 394.
  Cell(engine::Sprite* background_, const engine::Node* rewardBox, float textSize_)
      : background(background_),
        width(background_->getContentSize().width),
        height(background_->getContentSize().height),
        middleY(height / 2),
        margin((height - rewardBox->getContentSize().height) / 2),
        nameX(margin + 1.1f * rewardBox->getContentSize().width),
        progressX(nameX + 0.296f * width),
        textSize(textSize_) {}

  engine::Sprite* background;
  float width;
  float height;
  float middleY;
  float margin;
  float nameX;
  float progressX;
  float textSize;
  // This and the two pointers below are filled by addProgress(). The width stays 0 if the frame
  // picture is missing, and the pointers may stay null, so the state functions check them.
  float progressWidth = 0.f;
  engine::ui::LoadingBar* bar = nullptr;
  engine::Label* count = nullptr;
};

void addRewardPicture(engine::Sprite* box, const quests::Reward& reward) {
  const engine::Size size = box->getContentSize();
  if (engine::Sprite* picture = MSprite::create(reward.picture)) {
    picture->setName("reward");
    picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    picture->setPosition(size.width / 2, 0.08f * size.height);
    box->addChild(picture);
  }
  if (!reward.hasPercent) return;
  if (engine::Sprite* badge = MSprite::create(kPercentBadge)) {
    badge->setName("percent");
    const engine::Size b = badge->getContentSize();
    badge->setAnchorPoint(engine::Vec2::ZERO);
    // Keeps the badge a twentieth of the box in from the top right corner: a badge 30 wide in a
    // box of 100 covers 65 to 95.
    badge->setPosition(0.95f * size.width - b.width, 0.95f * size.height - b.height);
    box->addChild(badge);
    addLabel(badge, "+" + reward.percent + "%", b.height / 2.5f, engine::Color3B::WHITE, engine::Vec2::ANCHOR_MIDDLE,
             engine::Vec2(b.width / 2, b.height / 2));
  }
}

void addAmountPlate(engine::Sprite* box, const std::string& amount) {
  engine::Sprite* plate = MSprite::create(bonusPicture("item_bonus_value.txt"));
  if (!plate) return;
  const engine::Size p = plate->getContentSize();
  plate->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
  plate->setPosition(box->getContentSize().width / 2, 0);
  box->addChild(plate);
  if (engine::Label* label = addLabel(plate, amount, 0.9f * p.height, ranking::kYellow, engine::Vec2::ANCHOR_MIDDLE,
                                      engine::Vec2(p.width / 2, 0.4f * p.height))) {
    label->setName("amount");
  }
}

// The reward box at the left end: the reward's picture and its amount.
void addRewardBox(const Cell& cell, engine::Sprite* box, const quests::Reward& reward) {
  box->setAnchorPoint(engine::Vec2::ZERO);
  box->setPosition(cell.margin, cell.margin);
  cell.background->addChild(box);
  // A reward without a picture still gets its plate with the amount.
  if (!reward.picture.empty()) addRewardPicture(box, reward);
  addAmountPlate(box, reward.amount);
}

void addName(const Cell& cell, const BINQuest& quest) {
  const engine::Color3B colour = quest.claimed() ? engine::Color3B(200, 198, 201) : engine::Color3B(42, 0, 84);
  if (engine::Label* name = addLabel(cell.background, quest.questname(), cell.textSize, colour,
                                     engine::Vec2::ANCHOR_MIDDLE_LEFT, engine::Vec2(cell.nameX, cell.middleY))) {
    name->setName("name");
    // Long names wrap before the progress column, which starts 0.296 of the width after nameX. In
    // a row 1000 wide the name may run from 98 to 388 and the progress begins at 394.
    name->setDimensions(0.29f * cell.width, 0);
  }
}

// The progress frame, its bar (hidden until the state shows it) and the count.
void addProgress(Cell& cell, const BINQuest& quest) {
  const float yc = cell.middleY;
  if (engine::Sprite* progress = MSprite::create(bonusPicture("status_bg_progress.txt"))) {
    cell.progressWidth = progress->getContentSize().width;
    progress->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    progress->setPosition(cell.progressX, yc);
    cell.background->addChild(progress);
  }
  cell.bar = engine::ui::LoadingBar::create(kBarInProgress, engine::ui::Widget::TextureResType::PLIST,
                                            static_cast<float>(quests::progressPercent(quest)));
  if (cell.bar) {
    cell.bar->setName("bar");
    cell.bar->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // Centres the bar in its frame: with a frame of 200 and a bar of 180 it starts 10 after
    // progressX.
    cell.bar->setPosition(engine::Vec2(cell.progressX + (cell.progressWidth - cell.bar->getContentSize().width) / 2, yc));
    cell.bar->setVisible(false);
    cell.background->addChild(cell.bar);
  }
  cell.count = addLabel(cell.background,
                        std::to_string(quest.currentpoint()) + "/" + std::to_string(quest.targetpoint()), cell.textSize,
                        engine::Color3B::BLACK, engine::Vec2::ANCHOR_MIDDLE_RIGHT,
                        engine::Vec2(cell.progressX + 1.5f * cell.progressWidth, yc));
  if (cell.count) {
    cell.count->setName("count");
    cell.count->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
  }
}

// A status text at the right end.
engine::Label* addStatus(const Cell& cell, const std::string& text, const engine::Color3B& colour) {
  engine::Label* status = MLabel::create(text, cell.textSize, colour, true);
  if (!status) return nullptr;
  status->setName("status");
  status->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  // Anchored at the left but placed by its own width, so that the text ends one margin before the
  // row's right edge. showReceived() relies on the resulting x being the text's left edge.
  status->setPosition(cell.width - cell.margin - status->getContentSize().width, cell.middleY);
  cell.background->addChild(status);
  return status;
}

void showInProgress(const Cell& cell) {
  if (cell.bar) cell.bar->setVisible(true);
  addStatus(cell, kit::text("TXT_QUEST_STATUS_INPROGRESS"), engine::Color3B(40, 40, 38));
}

// Complete, bonus not taken: the full bar and the claim plate.
void showClaimPlate(const Cell& cell) {
  if (cell.bar) {
    // Only the picture changes. The fill set in addProgress() is already 100 for a completed
    // quest.
    cell.bar->loadTexture(kBarCompleted, engine::ui::Widget::TextureResType::PLIST);
    cell.bar->setVisible(true);
  }
  engine::Sprite* plate = MSprite::create(kClaimPlate);
  if (!plate) return;
  // The plate is a plain sprite with no listener of its own; the claim is sent from onCellTouch().
  plate->setName(PopupQuestInfo::kClaimPlateName);
  const engine::Size p = plate->getContentSize();
  plate->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  // The space to the right equals the plate's spare height: a plate of 200 by 60 in a row of 1000
  // by 100 starts at 760 and ends 40 before the edge.
  plate->setPosition(cell.width - p.width - (cell.height - p.height), cell.middleY);
  cell.background->addChild(plate);
  addLabel(plate, kit::text("TXT_CLAIM_QUEST"), cell.textSize, engine::Color3B::WHITE, engine::Vec2::ANCHOR_MIDDLE,
           engine::Vec2(p.width / 2, p.height / 2));
}

// Complete and taken: "done" over the progress and a ticked status.
void showReceived(const Cell& cell) {
  // The bar stays hidden in this state, and the "done" text starts where the progress frame does.
  if (cell.count) cell.count->setColor(engine::Color3B::WHITE);
  addLabel(cell.background, kit::text("TXT_CLAIM_COMPLETE"), cell.textSize, engine::Color3B::WHITE,
           engine::Vec2::ANCHOR_MIDDLE_LEFT, engine::Vec2(cell.progressX, cell.middleY));
  engine::Label* received = addStatus(cell, kit::text("TXT_QUEST_STATUS_RECEIVE"), engine::Color3B::WHITE);
  if (!received) return;
  if (engine::Sprite* tick = MSprite::create(kTick)) {
    tick->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    // The tick's right edge meets the left edge of the status text, so without that text there is
    // no place for it.
    tick->setPosition(received->getPositionX(), cell.middleY);
    cell.background->addChild(tick);
  }
}

}  // namespace

// Returns a row that has no parent yet, or null if its background cannot be made;
// loadContentCell() then leaves the cell empty.
engine::Node* PopupQuestInfo::getItemCell(const BINQuest& quest, float, float) {
  engine::Sprite* background = MSprite::create(quest.claimed() ? kClaimedBackground : kBackground);
  if (!background) return nullptr;
  background->setAnchorPoint(engine::Vec2::ZERO);
  engine::Sprite* box = MSprite::create(bonusPicture("bkg_bonus.txt"));
  // The positions of the other parts are measured from the box, so without it the row is just the
  // background.
  if (!box) return background;
  Cell cell(background, box, getSizeContentText());
  addRewardBox(cell, box, quests::rewardOf(quest));
  addName(cell, quest);
  // Must come before the state is drawn below, because it creates the bar and the count that those
  // functions show or recolour.
  addProgress(cell, quest);
  if (!quests::isComplete(quest)) {
    showInProgress(cell);
  } else if (!quest.claimed()) {
    showClaimPlate(cell);
  } else {
    showReceived(cell);
  }
  return background;
}
