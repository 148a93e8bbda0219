// The user's quests, one tab per quest group, with each quest's progress,
// reward and, once complete, a claim plate: tapping a complete quest whose
// bonus is not taken claims it. Closing asks for the lobby's quest badge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FirstPage.h"
#include "MessageTypes.h"
#include "RequestBook.h"
#include "UIPopup.h"
#include "UITableView.h"
#include "quest_info.pb.h"

namespace quests {

// What a quest's reward arguments show, scanned in order: "cash" or "vqmm"
// decides and ends the scan; "cardProTurn" and "cardProPer" are taken on
// the way.
struct Reward {
  std::string picture;  // empty: no reward picture
  std::string amount;
  std::string percent;
  bool hasPercent = false;
};
Reward rewardOf(const BINQuest& quest);
// Complete once the points reach the target (over-achieving included).
bool isComplete(const BINQuest& quest);
// 0..100; a target of 0 or below counts as done.
int progressPercent(const BINQuest& quest);

}  // namespace quests

class PopupQuestInfo : public UIPopup, public UITableView<BINQuest> {
 public:
  static constexpr int kRowsPerView = 4;
  static constexpr const char* kClaimPlateName = "claim";

  // init() and initPopup(); null when init fails; the caller shows it.
  static PopupQuestInfo* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupQuestInfo() override;
  void update(float dt) override;
  void setContentView() override;
  void onTabSelected(int index) override;
  void disappear() override;
  void loadContentCell(TableViewCell* cell, BINQuest quest, int index, float width, float height) override;
  void onCellTouch(BINQuest quest) override;

  void loadQuest(int groupId);
  engine::Node* getItemCell(const BINQuest& quest, float width, float height);
  void getQuestInfoResponse();
  void getClaimQuestBonusResponse();

  // A claim is out, from this popup or from one closed before it: the book
  // holds it until its answer.
  bool isClaimPending() const;
  const std::vector<int>& getGroupIds() const { return groupIds; }
  const std::vector<BINQuest>& getQuests() const { return quests; }
  const char* kind() const override { return "PopupQuestInfo"; }

 protected:
  PopupQuestInfo();

 private:
  void askQuests();

  // The quest list and the claim (keyed by group and quest) under way.
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { askQuests(); }};
  std::vector<BINQuest> quests;
  std::vector<int> groupIds;
  int shownGroup = -1;
};
