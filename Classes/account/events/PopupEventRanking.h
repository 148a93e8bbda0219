// The standings of the server's racing events: one tab per event, a table
// of ranked players with up to four score columns the server names, the
// user's own standing pinned above it, the time span and state, the rules
// and, while the user is not registered, the registration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "FirstPage.h"
#include "MessageTypes.h"
#include "RequestBook.h"
#include "UIPopup.h"
#include "UITableView.h"
#include "event_ranking.pb.h"

class MButton;

namespace eventranking {

// A score column: its name and which of the four index fields it shows.
struct Column {
  std::string name;
  int field = 0;  // 0 main, 1..3 the sub-indexes
};
// The main index always, then each sub-index that has a name.
std::vector<Column> columnsOf(const BINEventRacing& event);
// Shares of the row width: rank, avatar, name, then one per score column
// (1 to 4; other counts take the nearest).
std::vector<float> columnFractions(std::size_t scoreColumns);
std::int64_t fieldValue(const BINRankingInfo& entry, int field);
// "EVENT_START" before the start, "EVENT_FINNISH" after the finish, else
// "EVENT_RUN" (both ends included).
const char* stateKey(std::int64_t now, std::int64_t started, std::int64_t finished);
// The rank text of ranks without a medal: "N/A" when unranked, "99+" for
// the own row from 100 on.
std::string rankText(int rank, bool ownRow);

}  // namespace eventranking

class PopupEventRanking : public UIPopup, public OnEvenListener<int>, public UITableView<BINRankingInfo> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr const char* kRuleButtonName = "rules";
  static constexpr const char* kRegisterButtonName = "register";
  static constexpr const char* kOwnRowName = "own_row";

  // init() and initPopup(); the caller shows it.
  static PopupEventRanking* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupEventRanking() override;
  void update(float dt) override;
  void setContentView() override;
  void onTabSelected(int index) override;
  void disappear() override { UIPopup::disappear(); }
  void onEvent(int code, int eventId) override;
  void loadContentCell(TableViewCell* cell, BINRankingInfo entry, int index, float width, float height) override;

  void loadEvent(int eventId);
  void ruleCallBack(engine::Ref* sender, TouchEventType event);
  void confirmCallBack(engine::Ref* sender, TouchEventType event);
  engine::Node* getItemRow(const BINRankingInfo& entry, int index, float w, float h);

  void getEventRacingRankResponse();
  void getEventRacingRuleResponse();
  void getEventRacingRegistrationResponse();

  void setCurrentEventId(int id) { currentEventId = id; }
  int getCurrentEventId() const { return currentEventId; }
  MButton* getRuleButton() const { return ruleButton; }
  MButton* getRegisterButton() const { return registerButton; }
  engine::Label* getTimeLabel() const { return timeLabel; }
  engine::Label* getStateLabel() const { return stateLabel; }
  engine::Node* getOwnRow() const { return ownRow; }
  const std::vector<int>& getEventIds() const { return eventIds; }
  const std::vector<float>& getColumnFractions() const { return fractions; }
  // A registration for the event is out, from this popup or from one
  // closed before it: the book holds it until its answer.
  bool isRegistrationPending(int eventId) const {
    return replies::book::waiting(message_type::kEventRacingRegistration, eventId);
  }
  const char* kind() const override { return "PopupEventRanking"; }

 protected:
  PopupEventRanking();

 private:
  BINEventRacing* storedEvent(int eventId);
  void fitValueLabels();

  std::vector<float> fractions;
  std::vector<BINEventRacing> events;
  std::vector<eventranking::Column> columns;
  std::vector<int> eventIds;
  int currentEventId = -1;
  bool eventShown = false;
  MButton* ruleButton = nullptr;
  MButton* registerButton = nullptr;
  engine::Label* timeLabel = nullptr;
  engine::Label* stateLabel = nullptr;
  engine::Node* ownRow = nullptr;
  BINRankingInfo ownEntry;
  std::string eventName;
  std::string feeText;
  void askRanking();

  // The rankings, rules and registration (keyed by the event) under way.
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { askRanking(); }};
};
