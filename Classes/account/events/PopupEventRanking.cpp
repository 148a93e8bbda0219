/*
 * Shows event rankings with one tab per event, and lets the user read an event's rules or register
 * for it. Requests are noted in requests when they are sent, and update looks for the replies
 * every frame. The ranking reply fills events and eventIds; selecting a tab leads through
 * onTabSelected to loadEvent, which sets the columns, labels, buttons and rows for that event. The
 * two buttons carry the event id as their tag, and currentEventId says which event is on screen,
 * so a late reply can be matched to the right one.
 */
#include "PopupEventRanking.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "WebPopups.h"
#include "engine/Label.h"
#include "ranking/RankRows.h"

namespace eventranking {

// The main score is listed even if its name is empty; a sub score only if it is named. Each column
// keeps its field number, so gaps do no harm: names "A", "", "C", "" give fields 0 and 2.
std::vector<Column> columnsOf(const BINEventRacing& event) {
  std::vector<Column> out{{event.mainindexname(), 0}};
  const std::string* subs[] = {&event.firstsubindexname(), &event.secondsubindexname(), &event.thirdsubindexname()};
  for (int i = 0; i < 3; ++i) {
    if (!subs[i]->empty()) out.push_back({*subs[i], i + 1});
  }
  return out;
}

// Shares of the row width for rank, avatar and name, followed by one share per score column; each
// list adds up to 1 and has 3 + scoreColumns entries. Counts outside 1 to 4 are clamped, so 0 gets
// the layout for one column.
std::vector<float> columnFractions(std::size_t scoreColumns) {
  switch (std::clamp<std::size_t>(scoreColumns, 1, 4)) {
    case 1: return {0.15f, 0.15f, 0.4f, 0.3f};
    case 2: return {0.1f, 0.1f, 0.3f, 0.2f, 0.3f};
    case 3: return {0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f};
    default: return {0.1f, 0.1f, 0.2f, 0.15f, 0.15f, 0.15f, 0.15f};
  }
}

// The numbers match those given out by columnsOf; an unknown one reads as 0.
std::int64_t fieldValue(const BINRankingInfo& entry, int field) {
  switch (field) {
    case 0: return entry.mainindex();
    case 1: return entry.firstsubindex();
    case 2: return entry.secondsubindex();
    case 3: return entry.thirdsubindex();
    default: return 0;
  }
}

// Both ends belong to the event: with a start of 100 and an end of 200, 99 is before it, 100 and
// 200 are running, and 201 is over. The three times must be in the same unit.
const char* stateKey(std::int64_t now, std::int64_t started, std::int64_t finished) {
  if (now < started) return "EVENT_START";
  if (now > finished) return "EVENT_FINNISH";
  return "EVENT_RUN";
}

// A rank below 1 means no place. Only the own row is shortened: 99 stays "99" and 100 becomes
// "99+", while another user's 150 stays "150".
std::string rankText(int rank, bool ownRow) {
  if (rank < 1) return "N/A";
  if (ownRow && rank >= 100) return "99+";
  return std::to_string(rank);
}

}  // namespace eventranking

namespace {

constexpr const char* kRulePicture = "a8c946bb051c8772009e63e600cc2772/luatchoi.txt";
constexpr const char* kRegisterPicture = "a8c946bb051c8772009e63e600cc2772/dangky.txt";
constexpr const char* kOwnCellPicture = "9f26dfc48cab9e3455d63c12b7a089be/user_cell.txt";
// Takes the place of an event id in the ranking request, both when it is sent and when it is
// noted.
constexpr int kAllEvents = -1;

bool isOwnId(std::int64_t userId) { return userId == Common::getInstance()->getUserId(); }

// A name keeps to one line of its column: a little smaller when it must,
// cut with "..." past that (a wrapped name would run over the rows below).
void fitName(engine::Label* name, float width) {
  // For a width of 100, a name of 120 is kept whole, since 120 * 0.75 = 90 fits, and is scaled to
  // 0.83. One of 200 is shortened until it measures at most about 133. An empty name or a width of
  // 0 or less leaves the label as it is.
  constexpr float kSmallest = 0.75f;
  const std::string whole = name->getString();
  for (std::size_t keep = whole.size(); width > 0.f && keep > 0; --keep) {
    name->setString(kit::cutName(whole, keep));
    const float natural = name->getContentSize().width;
    if (natural <= width) return;
    if (natural * kSmallest <= width) {
      name->setScale(width / natural);
      return;
    }
  }
}

void showIfAny(UIPopup* popup, const std::string& message) {
  if (!message.empty()) popup->showMsgThongbao(message);
}

}  // namespace

PopupEventRanking::PopupEventRanking() = default;
PopupEventRanking::~PopupEventRanking() = default;

PopupEventRanking* PopupEventRanking::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupEventRanking(), std::move(title), type, tab);
}

// Builds the fixed parts once: buttons, labels and the table's holder. What depends on an event is
// filled in later by loadEvent.
void PopupEventRanking::setContentView() {
  if (!contentSprite) return;
  const float W = contentSprite->getContentSize().width;
  const float H = contentSprite->getContentSize().height;
  const float y = 0.92f * H;
  const engine::Color3B yellow = ranking::kYellow;

  // The tag -1 stands until loadEvent puts in an event id; eventShown keeps taps from using it
  // before then.
  ruleButton = MButton::create(kRulePicture, -1, false);
  registerButton = MButton::create(kRegisterPicture, -1, false);
  // The buttons are placed relative to each other, so they are set up only if both loaded.
  if (ruleButton && registerButton) {
    ruleButton->setName(kRuleButtonName);
    ruleButton->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    ruleButton->setScale(0.8f);
    const float ruleWidth = ruleButton->getWidth();
    ruleButton->setPosition(engine::Vec2(W - 0.55f * ruleWidth, y));
    ruleButton->addTouchEventListener([this](engine::Ref* s, TouchEventType e) { ruleCallBack(s, e); });
    contentSprite->addChild(ruleButton);

    registerButton->setName(kRegisterButtonName);
    registerButton->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    registerButton->setScale(0.8f);
    // With both pictures 100 wide before scaling, the rule button is centred at W - 55 and this
    // one at W - 55 - 50 - 55 = W - 160. At scale 0.8 that leaves 25 between their edges.
    registerButton->setPosition(
        engine::Vec2(ruleButton->getPositionX() - 0.5f * ruleWidth - 0.55f * registerButton->getWidth(), y));
    // Hidden until an event is loaded that still takes registrations.
    registerButton->setVisible(false);
    registerButton->addTouchEventListener([this](engine::Ref* s, TouchEventType e) { confirmCallBack(s, e); });
    contentSprite->addChild(registerButton);
  }

  // The time span and the state on two lines left of the buttons: on one
  // line beside them the span would shrink past reading and the buttons
  // would cover the state.
  engine::Label* timeName = MLabel::create(kit::text("TXT_TIME"), H / 18.f, engine::Color3B::WHITE, false);
  engine::Label* stateName = MLabel::create(kit::text("TABLE_TXT_TRANGTHAI"), H / 18.f, engine::Color3B::WHITE, false);
  if (timeName && stateName) {
    const float left = 0.5f * timeName->getContentSize().width;
    // Both values start at the same x, set by the longer name: names of 100 and 80 give left = 50
    // and valueX = 170, which is 20 past the longer one.
    const float valueX =
        left + 1.2f * std::max(timeName->getContentSize().width, stateName->getContentSize().width);
    // Writes the new label straight into the member. It stays null when the label cannot be made,
    // which is why later code tests it.
    auto addPair = [&](engine::Label* name, float lineY, engine::Label** value) {
      name->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      name->setPosition(left, lineY);
      contentSprite->addChild(name);
      *value = MLabel::create("", H / 18.f, yellow, false);
      if (!*value) return;
      (*value)->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
      (*value)->setPosition(valueX, lineY);
      contentSprite->addChild(*value);
    };
    addPair(timeName, y + 0.035f * H, &timeLabel);
    addPair(stateName, y - 0.035f * H, &stateLabel);
  }

  engine::Node* holder = engine::Node::create();
  if (holder) {
    // The table takes the lower 0.7 of the height; loadEvent pins the own row exactly on that
    // edge.
    holder->setContentSize(engine::Size(W, 0.7f * H));
    contentSprite->addChild(holder);
    createView(holder, "", 5, 0, false);
  }
  // Asked last, once the labels and the table that the answer fills are in place.
  firstPage.ask();
}

// The request is noted with its type, so that the reply can be picked up by
// getEventRacingRankResponse.
void PopupEventRanking::askRanking() {
  table::senders().getEventRacingRankRequest(kAllEvents);
  requests.sent({message_type::kEventRacingRank, kAllEvents, 0});
}

// Each of the three getters takes at most one reply and returns at once when there is none, so
// calling them every frame is cheap.
void PopupEventRanking::update(float) {
  firstPage.poll();
  getEventRacingRankResponse();
  getEventRacingRuleResponse();
  getEventRacingRegistrationResponse();
}

// The pointer leads into the events vector and goes stale when an event is added, so it must not
// be kept. An unknown id gives null.
BINEventRacing* PopupEventRanking::storedEvent(int eventId) {
  for (BINEventRacing& e : events) {
    if (e.eventid() == eventId) return &e;
  }
  return nullptr;
}

// Keeps events and eventIds in step, in the order of first arrival, because a tab's index is an
// index into eventIds. Ids 7, 9, 7 give two tabs, with event 7 holding the later copy.
void PopupEventRanking::getEventRacingRankResponse() {
  auto answer = requests.take<BINEventRacingRankResponse>(message_type::kEventRacingRank);
  if (!answer) return;
  // A request that ended without an answer goes to pageLost and not to the empty-list notice.
  if (!answer->answered()) return pageLost(true, firstPage);
  const Reply<BINEventRacingRankResponse>& reply = answer->reply;
  if (reply->responsecode()) {
    if (reply->eventracings_size() == 0) {
      showMsgThongbao(kit::text("NOTI_NO_QUEST_TODAY"));
    } else {
      std::vector<std::string> titles;
      for (const BINEventRacing& e : reply->eventracings()) {
        // One tab per event; a later copy of an event replaces the earlier.
        if (BINEventRacing* known = storedEvent(e.eventid())) {
          *known = e;
        } else {
          events.push_back(e);
          eventIds.push_back(e.eventid());
        }
      }
      // Titles are collected after the loop, so a replaced event shows its newer name. The lookup
      // cannot fail, as every id was stored together with its event.
      for (int id : eventIds) titles.push_back(storedEvent(id)->eventname());
      setTab(titles, 0);
    }
  }
  // The server's own message is shown whether or not the request succeeded.
  showIfAny(this, reply->message());
}

void PopupEventRanking::onTabSelected(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= eventIds.size()) return;
  loadEvent(eventIds[static_cast<std::size_t>(index)]);
}

// Switches the whole view to one event. An unknown id changes nothing.
void PopupEventRanking::loadEvent(int eventId) {
  const BINEventRacing* event = storedEvent(eventId);
  if (!event) return;
  std::vector<BINRankingInfo> shown;
  const int count = event->rankinginfos_size();
  for (int i = 0; i < count; ++i) {
    const BINRankingInfo& entry = event->rankinginfos(i);
    // The own standing is the last entry; the own user among the top
    // entries is shown only there.
    if (i != count - 1 && isOwnId(entry.userid())) continue;
    shown.push_back(entry);
  }
  currentEventId = eventId;
  eventShown = true;
  // The row builder reads columns and fractions, so both must be set before the own row is made
  // and the table reloaded below.
  columns = eventranking::columnsOf(*event);
  fractions = eventranking::columnFractions(columns.size());
  // The tag is how the callbacks learn which event a tap is meant for.
  if (ruleButton) ruleButton->setTag(eventId);
  if (registerButton) registerButton->setTag(eventId);

  const char* state = eventranking::stateKey(Common::getCurrentTime(), event->startedtime(), event->finishedtime());
  if (timeLabel) {
    timeLabel->setString(Common::convertMillisecondToTime(event->startedtime()) + "-" +
                         Common::convertMillisecondToTime(event->finishedtime()));
  }
  if (stateLabel) stateLabel->setString(kit::text(state));
  eventName = event->eventname();
  feeText = Common::numberFormat(event->registrationfee());
  // An ended event takes no registration.
  const bool ended = Common::getCurrentTime() > event->finishedtime();
  // Shown only while the user is not registered and the end has not passed; at the exact end time
  // it is still offered.
  if (registerButton) registerButton->setVisible(!event->registered() && !ended);
  // Has to follow the visibility change, as a visible register button leaves the labels less room.
  fitValueLabels();

  // The row of the previous event is removed first, or it would stay under the new one.
  if (ownRow) {
    ownRow->removeFromParentAndCleanup(true);
    ownRow = nullptr;
  }
  // An event without entries has no own standing to pin.
  if (!shown.empty()) {
    // The loop above does not skip the last entry, so the back of the list is the own standing.
    ownEntry = shown.back();
    shown.pop_back();
    if (contentSprite) {
      const float W = contentSprite->getContentSize().width;
      const float H = contentSprite->getContentSize().height;
      ownRow = getItemRow(ownEntry, ownEntry.rank(), W, rowHeight);
      if (ownRow) {
        ownRow->setName(kOwnRowName);
        ownRow->setPosition(0.f, 0.7f * H);
        contentSprite->addChild(ownRow);
      }
    }
  } else {
    ownEntry.Clear();
  }
  // The list is given away here, so nothing may read shown afterwards.
  reloadTableViewData(std::move(shown));
}

void PopupEventRanking::fitValueLabels() {
  // A long time span or state would run into the next label or the buttons.
  auto fit = [](engine::Label* label, float right) {
    if (!label) return;
    // Starts again from full size, so that a label shrunk for the last event grows back when its
    // new text fits.
    label->setScale(1.f);
    const float width = label->getContentSize().width;
    // Keeps 8 free on the right: with right = 300 and a label at 170, room is 122, and a text 150
    // wide is scaled to 0.81. Without any room the label keeps full size.
    const float room = right - label->getPositionX() - 8.f;
    if (width > room && room > 0.f) label->setScale(room / width);
  };
  if (!contentSprite || !stateLabel || !timeLabel) return;
  float right = contentSprite->getContentSize().width;
  // The limit is the left edge of the leftmost visible button. A hidden register button does not
  // count, so the rule button sets it then.
  if (registerButton && registerButton->isVisible()) {
    // The button is anchored in its middle, so half its scaled width is taken off: centred at 440,
    // 100 wide at scale 0.8, it begins at 400.
    right = registerButton->getPositionX() - 0.5f * registerButton->getWidth() * registerButton->getScaleX();
  } else if (ruleButton) {
    right = ruleButton->getPositionX() - 0.5f * ruleButton->getWidth() * ruleButton->getScaleX();
  }
  fit(timeLabel, right);
  fit(stateLabel, right);
}

// Builds the pinned own row as well as the table cells, so both share the same columns. The int
// parameter is unused; the rank comes from the entry.
engine::Node* PopupEventRanking::getItemRow(const BINRankingInfo& entry, int, float w, float h) {
  engine::Node* row = engine::Node::create();
  if (!row) return nullptr;
  row->setContentSize(engine::Size(w, h));
  // Before an event is loaded there are no fractions, and the layout for one score column stands
  // in. The reference keeps the resulting temporary vector alive until the end of the function.
  const std::vector<float>& p = fractions.empty() ? eventranking::columnFractions(1) : fractions;
  const float yc = 0.4f * h;
  const bool own = isOwnId(entry.userid());
  if (own) {
    if (engine::Sprite* background = MSprite::create(kOwnCellPicture)) {
      const engine::Size s = background->getContentSize();
      // Stretched to the width of the content picture rather than of the row, so the highlight can
      // reach past a narrower table cell.
      const float W = contentSprite ? contentSprite->getContentSize().width : w;
      if (s.width > 0 && s.height > 0) {
        background->setScaleX(W / s.width);
        background->setScaleY(h / s.height);
      }
      background->setAnchorPoint(engine::Vec2::ZERO);
      row->addChild(background);
    }
  }
  ranking::addRankCell(row, entry.rank(), eventranking::rankText(entry.rank(), own), getSizeTitleText(),
                       engine::Vec2(p[0] * 0.5f * w, yc), 0.95f);
  ranking::addAvatar(row, entry.avatarid(), 0.6f * h, engine::Vec2(p[0] * w, yc + 0.1f * h));
  if (engine::Label* name = MLabel::create(entry.username(), getSizeContentText(), false)) {
    name->setName("name");
    name->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    // Must run before the label is used at its final size; the name gets 0.9 of its column, so it
    // ends short of the scores.
    fitName(name, 0.9f * p[2] * w);
    name->setPosition((p[0] + p[1]) * w, yc);
    row->addChild(name);
  }
  float offset = 0.f;  // the widths of the columns before score column j
  // Score column j has its share at p[3 + j], so the second test stops before the end of the list
  // if there are more columns than shares.
  for (std::size_t j = 0; j < columns.size() && 3 + j < p.size(); ++j) {
    const eventranking::Column& column = columns[j];
    std::string text = Common::numberFormatWithCommas(eventranking::fieldValue(entry, column.field));
    if (!column.name.empty()) text += " " + column.name;
    // With w = 1000 and two score columns, the first box starts at (0.1 + 0.1 + 0.9 * 0.3) * 1000
    // = 470, just where the name's room ends. The second has offset 0.3 and starts at (0.2 + 0.3 +
    // 0.9 * 0.2) * 1000 = 680.
    const float x = (p[0] + p[1] + offset + 0.9f * p[2 + j]) * w;
    offset += p[2 + j];
    engine::Label* score = MLabel::create(text, getSizeContentText(), ranking::kYellow, false);
    if (!score) continue;
    score->setName("score" + std::to_string(j));
    score->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    // The fixed width gives the right alignment something to work against, so the numbers of a
    // column line up on their right edge.
    score->setDimensions(0.9f * p[3] * w, 0);
    score->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
    score->setPosition(x, yc);
    row->addChild(score);
  }
  ranking::addSeparator(row, w);
  return row;
}

void PopupEventRanking::loadContentCell(TableViewCell* cell, BINRankingInfo entry, int index, float width,
                                        float height) {
  // A row that could not be made leaves the cell empty.
  if (engine::Node* row = getItemRow(entry, index, width, height)) cell->addChild(row);
}

// Acts when the finger goes down, and only once an event is on screen.
void PopupEventRanking::ruleCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::BEGAN || !eventShown) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  // One rule on its way at a time: two quick taps open one rules popup.
  if (!node || requests.waiting(message_type::kEventRacingRule)) return;
  table::senders().getEventRacingRuleRequest(node->getTag());
  requests.sent({message_type::kEventRacingRule, node->getTag(), 0});
}

void PopupEventRanking::getEventRacingRuleResponse() {
  auto answer = requests.take<BINEventRacingRuleResponse>(message_type::kEventRacingRule);
  // A rules request that got no answer is dropped without a notice; the button can then be tapped
  // again.
  if (!answer || !answer->answered()) return;
  const Reply<BINEventRacingRuleResponse>& reply = answer->reply;
  engine::Node* layer = kit::mainLayer();
  // Looks for a rules popup already lying on the main layer, so that a second one is not stacked
  // on it. The server's message is still shown in that case.
  const bool rulesShown = layer && std::any_of(layer->getChildren().begin(), layer->getChildren().end(),
                                               [](engine::Node* n) { return dynamic_cast<PopupEventRule*>(n); });
  if (reply->responsecode() && !rulesShown) {
    // Stored before the popup is created, so the text is in place if it is read while the popup is
    // being built.
    Common::getInstance()->setEventRule(reply->eventrule());
    if (PopupEventRule* rules = PopupEventRule::createPopup(kit::text("EVENT_RULE_TITLE"), POPUP_TYPE_NORMAL, 0)) {
      rules->showPopup();
    }
  }
  showIfAny(this, reply->message());
}

// Only asks for confirmation, naming the event and its fee; the request itself is sent from
// onEvent once the dialog answers.
void PopupEventRanking::confirmCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::BEGAN || !eventShown) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  // A registered event (or one being registered) is not paid for again.
  const BINEventRacing* shown = node ? storedEvent(node->getTag()) : nullptr;
  if (!shown || shown->registered() || !node->isVisible()) return;
  if (isRegistrationPending(shown->eventid())) {
    showMsgThongbao(kit::text("TXT_REQUEST_WAITING"));
    return;
  }
  auto* dialog = NodeConfirm<int>::create(this, kit::text("TITLE_POPUP_CONFIRM"),
                                          kit::textf("MSG_CONFIRM_REGISTER_EVENT", eventName, feeText));
  if (!dialog) return;
  // The event id travels in the dialog and returns as the second argument of onEvent, so a tab
  // change in between does not redirect the registration.
  dialog->value = node->getTag();
  dialog->showDlg(true);
}

void PopupEventRanking::onEvent(int code, int eventId) {
  // Other answers of the dialog end here and send nothing.
  if (code != eventCodes[0]) return;
  // Tested again although confirmCallBack did so, because a registration may have gone out while
  // this dialog was open.
  if (isRegistrationPending(eventId)) {
    showMsgThongbao(kit::text("TXT_REQUEST_WAITING"));
    return;
  }
  table::senders().getEventRacingRegistrationRequest(eventId);
  requests.sent({message_type::kEventRacingRegistration, eventId, 0});
}

void PopupEventRanking::getEventRacingRegistrationResponse() {
  auto answer = requests.take<BINEventRacingRegistrationResponse>(message_type::kEventRacingRegistration);
  if (!answer || !answer->answered()) return;
  const Reply<BINEventRacingRegistrationResponse>& reply = answer->reply;
  // The event is taken from the request and not from the screen. If 7 was asked and 9 is now
  // shown, event 7 is marked as registered and the button for 9 stays.
  const int asked = answer->request.kind;
  // A reply without the success field counts as a success when its response code is set; if the
  // field is there, it must be true as well.
  const bool registered = reply->responsecode() && (!reply->has_success() || reply->success());
  if (registered) {
    // Marked in the stored copy, so loadEvent keeps the button hidden when the user comes back to
    // this tab.
    if (BINEventRacing* event = storedEvent(asked)) event->set_registered(true);
    if (asked == currentEventId && registerButton) registerButton->setVisible(false);
    // The hidden button frees room, and the labels may grow into it.
    fitValueLabels();
  }
  showIfAny(this, reply->message());
}
