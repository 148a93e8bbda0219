#include "PopupQuestInfo.h"

#include <algorithm>
#include <utility>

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

Reward rewardOf(const BINQuest& quest) {
  Reward r;
  for (const BINMapFieldEntry& arg : quest.args()) {
    const std::string& key = arg.key();
    if (key == "cash" || key == "vqmm") {
      r.picture = bonusPicture(key == "cash" ? "mon_bonus.txt" : "vqmm_bonus.txt");
      r.amount = arg.value();
      break;
    }
    if (key == "cardProTurn") {
      r.picture = bonusPicture("card_bonus.txt");
      r.amount = arg.value();
    } else if (key == "cardProPer") {
      r.picture = bonusPicture("card_bonus.txt");
      r.percent = arg.value();
      r.hasPercent = true;
    }
  }
  return r;
}

bool isComplete(const BINQuest& quest) { return quest.currentpoint() >= quest.targetpoint(); }

int progressPercent(const BINQuest& quest) {
  if (quest.targetpoint() <= 0) return 100;
  const std::int64_t percent = static_cast<std::int64_t>(quest.currentpoint()) * 100 / quest.targetpoint();
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace quests

PopupQuestInfo::PopupQuestInfo() = default;
PopupQuestInfo::~PopupQuestInfo() = default;

PopupQuestInfo* PopupQuestInfo::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupQuestInfo(), std::move(title), type, tab);
}

void PopupQuestInfo::setContentView() {
  if (contentSprite) createView(contentSprite, "", kRowsPerView, 0, false);
  table::senders().getQuestInfoRequest(kQuestType);
  requests.sent({message_type::kQuestInfo, kQuestType, 0});
}

void PopupQuestInfo::update(float) {
  getQuestInfoResponse();
  getClaimQuestBonusResponse();
}

void PopupQuestInfo::getQuestInfoResponse() {
  auto answer = requests.take<BINQuestInfoResponse>(message_type::kQuestInfo);
  if (!answer || !answer->answered()) return;
  const Reply<BINQuestInfoResponse>& reply = answer->reply;
  if (reply->responsecode()) {
    if (reply->quests_size() == 0) {
      showMsgThongbao(kit::text("NOTI_NO_QUEST_TODAY"));
    } else {
      std::vector<std::string> titles;
      for (const BINQuest& q : reply->quests()) {
        quests.push_back(q);
        if (std::find(groupIds.begin(), groupIds.end(), q.groupid()) == groupIds.end()) {
          groupIds.push_back(q.groupid());
          titles.push_back(q.groupname());
        }
      }
      setTab(titles, 0);
    }
  }
  if (!reply->message().empty()) showMsgThongbao(reply->message());
}

void PopupQuestInfo::onTabSelected(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= groupIds.size()) return;
  loadQuest(groupIds[static_cast<std::size_t>(index)]);
}

void PopupQuestInfo::loadQuest(int groupId) {
  shownGroup = groupId;
  std::vector<BINQuest> group;
  for (const BINQuest& q : quests) {
    if (q.groupid() == groupId) group.push_back(q);
  }
  reloadTableViewData(std::move(group));
}

void PopupQuestInfo::onCellTouch(BINQuest quest) {
  // One claim at a time: its answer is matched to the quest that was sent.
  if (isClaimPending()) return;
  if (!quests::isComplete(quest)) {
    showMsgThongbao(kit::text("NOTI_NOT_COMPLETE_QUEST"));
    return;
  }
  if (quest.claimed()) return;
  table::senders().getClaimQuestBonusRequest(quest.groupid(), quest.questid());
  requests.sent({message_type::kClaimQuestBonus, quest.groupid(), quest.questid()});
}

void PopupQuestInfo::getClaimQuestBonusResponse() {
  auto answer = requests.take<BINClaimQuestBonusResponse>(message_type::kClaimQuestBonus);
  if (!answer || !answer->answered()) return;
  const Reply<BINClaimQuestBonusResponse>& reply = answer->reply;
  const int groupId = answer->request.kind;
  const int questId = answer->request.first;
  if (reply->responsecode()) {
    for (BINQuest& q : quests) {
      if (q.groupid() == groupId && q.questid() == questId) q.set_claimed(true);
    }
    if (shownGroup == groupId) loadQuest(shownGroup);
  }
  if (!reply->message().empty()) showMsgThongbao(reply->message());
}

void PopupQuestInfo::disappear() {
  if (isClosing()) return;
  UIPopup::disappear();
  table::senders().getQuestNotificationRequest(kQuestType);
}

void PopupQuestInfo::loadContentCell(TableViewCell* cell, BINQuest quest, int, float width, float height) {
  engine::Node* node = getItemCell(quest, width, height);
  if (!node) return;
  const engine::Size s = node->getContentSize();
  node->setPosition((width - s.width) / 2, (height - s.height) / 2);
  cell->addChild(node);
}

engine::Node* PopupQuestInfo::getItemCell(const BINQuest& quest, float, float) {
  const bool complete = quests::isComplete(quest);
  engine::Sprite* background = MSprite::create(quest.claimed() ? kClaimedBackground : kBackground);
  if (!background) return nullptr;
  const engine::Color3B nameColour = quest.claimed() ? engine::Color3B(200, 198, 201) : engine::Color3B(42, 0, 84);
  background->setAnchorPoint(engine::Vec2::ZERO);
  const float bw = background->getContentSize().width;
  const float bh = background->getContentSize().height;
  const float yc = bh / 2;
  const float text = getSizeContentText();

  engine::Sprite* box = MSprite::create(bonusPicture("bkg_bonus.txt"));
  if (!box) return background;
  const float boxW = box->getContentSize().width;
  const float boxH = box->getContentSize().height;
  const float m = (bh - boxH) / 2;
  box->setAnchorPoint(engine::Vec2::ZERO);
  box->setPosition(m, m);
  background->addChild(box);

  const quests::Reward reward = quests::rewardOf(quest);
  if (!reward.picture.empty()) {
    if (engine::Sprite* picture = MSprite::create(reward.picture)) {
      picture->setName("reward");
      picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
      picture->setPosition(boxW / 2, 0.08f * boxH);
      box->addChild(picture);
    }
    if (reward.hasPercent) {
      if (engine::Sprite* badge = MSprite::create(kPercentBadge)) {
        badge->setName("percent");
        const engine::Size b = badge->getContentSize();
        badge->setAnchorPoint(engine::Vec2::ZERO);
        badge->setPosition(0.95f * boxW - b.width, 0.95f * boxH - b.height);
        box->addChild(badge);
        addLabel(badge, "+" + reward.percent + "%", b.height / 2.5f, engine::Color3B::WHITE, engine::Vec2::ANCHOR_MIDDLE,
                 engine::Vec2(b.width / 2, b.height / 2));
      }
    }
  }
  if (engine::Sprite* plate = MSprite::create(bonusPicture("item_bonus_value.txt"))) {
    const engine::Size p = plate->getContentSize();
    plate->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    plate->setPosition(boxW / 2, 0);
    box->addChild(plate);
    if (engine::Label* amount = addLabel(plate, reward.amount, 0.9f * p.height, ranking::kYellow,
                                         engine::Vec2::ANCHOR_MIDDLE, engine::Vec2(p.width / 2, 0.4f * p.height))) {
      amount->setName("amount");
    }
  }

  const float nameX = m + 1.1f * boxW;
  if (engine::Label* name = addLabel(background, quest.questname(), text, nameColour, engine::Vec2::ANCHOR_MIDDLE_LEFT,
                                     engine::Vec2(nameX, yc))) {
    name->setName("name");
    name->setDimensions(0.29f * bw, 0);
  }
  engine::Sprite* progress = MSprite::create(bonusPicture("status_bg_progress.txt"));
  const float progressX = nameX + 0.296f * bw;
  const float progressW = progress ? progress->getContentSize().width : 0.f;
  if (progress) {
    progress->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    progress->setPosition(progressX, yc);
    background->addChild(progress);
  }
  auto* bar = engine::ui::LoadingBar::create(kBarInProgress, engine::ui::Widget::TextureResType::PLIST,
                                             static_cast<float>(quests::progressPercent(quest)));
  if (bar) {
    bar->setName("bar");
    bar->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    bar->setPosition(engine::Vec2(progressX + (progressW - bar->getContentSize().width) / 2, yc));
    bar->setVisible(false);
    background->addChild(bar);
  }
  engine::Label* count =
      addLabel(background, std::to_string(quest.currentpoint()) + "/" + std::to_string(quest.targetpoint()), text,
               engine::Color3B::BLACK, engine::Vec2::ANCHOR_MIDDLE_RIGHT, engine::Vec2(progressX + 1.5f * progressW, yc));
  if (count) {
    count->setName("count");
    count->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
  }

  if (complete && !quest.claimed()) {
    if (bar) {
      bar->loadTexture(kBarCompleted, engine::ui::Widget::TextureResType::PLIST);
      bar->setVisible(true);
    }
    if (engine::Sprite* plate = MSprite::create(kClaimPlate)) {
      plate->setName(kClaimPlateName);
      const engine::Size p = plate->getContentSize();
      plate->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      plate->setPosition(bw - p.width - (bh - p.height), yc);
      background->addChild(plate);
      addLabel(plate, kit::text("TXT_CLAIM_QUEST"), text, engine::Color3B::WHITE, engine::Vec2::ANCHOR_MIDDLE,
               engine::Vec2(p.width / 2, p.height / 2));
    }
  } else if (complete) {
    if (count) count->setColor(engine::Color3B::WHITE);
    addLabel(background, kit::text("TXT_CLAIM_COMPLETE"), text, engine::Color3B::WHITE, engine::Vec2::ANCHOR_MIDDLE_LEFT,
             engine::Vec2(progressX, yc));
    engine::Label* received = MLabel::create(kit::text("TXT_QUEST_STATUS_RECEIVE"), text, engine::Color3B::WHITE, true);
    if (received) {
      received->setName("status");
      received->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      received->setPosition(bw - m - received->getContentSize().width, yc);
      background->addChild(received);
      if (engine::Sprite* tick = MSprite::create(kTick)) {
        tick->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
        tick->setPosition(received->getPositionX(), yc);
        background->addChild(tick);
      }
    }
  } else {
    if (bar) bar->setVisible(true);
    engine::Label* status =
        MLabel::create(kit::text("TXT_QUEST_STATUS_INPROGRESS"), text, engine::Color3B(40, 40, 38), true);
    if (status) {
      status->setName("status");
      status->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      status->setPosition(bw - m - status->getContentSize().width, yc);
      background->addChild(status);
    }
  }
  return background;
}
