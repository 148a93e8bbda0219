// Seeded sequences over the screens that wait for replies: the slot
// machine's history, the lucky wheel's history and the Tai Xiu statistics
// board side by side (all three wait for game histories, told apart only by
// their zone), the mailbox (pages, and mails deleted from it), the top
// users, the money histories, the settings popup's server switch and the
// gift code redeem of the money book, the account edits (password and
// avatar), the quests with their bonus claims, the racing events with
// their paid registration, the mail to the administrator and the
// transfer's recipient lookup (it names the user typed last, or that no
// such user exists). They are opened, switched, scrolled
// to their next page, tapped, closed and opened again while a stand-in
// server answers late, out of order across zones and types (never within
// what a reply cannot tell apart), twice and again later, without its keys
// or with a zone nobody asked, undecodable, after the request's time ran
// out, or has its reply dropped by the queue's 2 s rule; now and then the
// connection is lost with requests out.
//
// The server keeps each list's rows: a first page starts the list's data
// anew, a deleted mail changes its list, and each page holds the rows from
// where it was asked. After every step each open screen shows exactly the
// rows its own list has been answered so far, counted from the top of that
// list (a page asked from the wrong row shows rows it should not); the
// stored setting, password and avatar are the ones the server last
// accepted; a quest shows claimed and an event registered once the server
// took its claim or registration; no setting, edit, claim, registration or
// mail to the administrator goes out behind one still unanswered and no
// code while another waits; nothing
// waits for a reply that is gone; and the book waits for exactly the
// replies the server still owes.
//
// VELKRO_INTERLEAVE_SEED and VELKRO_INTERLEAVE_RUNS choose the first seed
// and how many sequences run (a few by default).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "BaseScene.h"
#include "Common.h"
#include "Composition.h"
#include "FirstPage.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "RequestBook.h"
#include "ServerWire.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Engine.h"
#include "PendingRequests.h"
#include "exchange.pb.h"
#include "filter_top_user.pb.h"
#include "friend.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "harness/WidgetHarness.h"
#include "history/HistoryTables.h"
#include "history/NodeLichSu.h"
#include "history/PopupMarioHistory.h"
#include "lookup_game_history.pb.h"
#include "lookup_money_history.pb.h"
#include "mail.pb.h"
#include "mail/NodeGuiAdmin.h"
#include "mail/NodeMail.h"
#include "mail/PopupMail.h"
#include "ranking/PopupTopUser.h"
#include "Settings.h"
#include "MButton.h"
#include "account/events/PopupEventRanking.h"
#include "account/events/PopupQuestInfo.h"
#include "account/profile/AccountEdit.h"
#include "account/profile/PopupChangeAvatar.h"
#include "account/profile/PopupChangePass.h"
#include "update_user_info.pb.h"
#include "quest_info.pb.h"
#include "event_ranking.pb.h"
#include "gift.pb.h"
#include "giftcode/PopupGiftCode.h"
#include "purchase_money.pb.h"
#include "topup/NodeTransferCashToGold.h"
#include "transfer/NodeCashTransfer.h"
#include "settings/PopupSetting.h"
#include "update_user_setting.pb.h"
#include "taixiu/NodeThongKe.h"
#include "texts/GameTexts.h"
#include "wheel/PopupLichSuLuckyWheel.h"

namespace {

namespace mt = message_type;

constexpr int kSlotZone = 22;
constexpr int kWheelZone = 18;
constexpr int kBoardZone = 17;
constexpr int kForeignZone = 25;  // a slot no screen of the test opens
constexpr int kListLength = 23;   // a paged list: pages of 10, 10 and 3
constexpr int kTopPlayers = 3;
constexpr int kQuestGroup = 7;
constexpr int kQuestCount = 3;  // all complete, ids 1..3
constexpr int kEventId = 31;    // the first tab; a second event beside it
// The book's timeout, shortened so that a sequence can pass it; the server
// answers in time well inside it unless a step lets the time run out.
constexpr std::int64_t kTimeoutMs = 6000;
constexpr double kLateLimitMs = 3000;

class Host : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(Host)
  bool init() override {
    if (!BaseScene::init()) return false;
    scheduleUpdate();
    return true;
  }
};

enum class Screen { Slot, Wheel, Board, Mail, TopUsers, Money, Settings, GiftCode, Gold, Edits, Quests, Events, AdminMail, Transfer };
const Screen kScreens[] = {Screen::Slot,     Screen::Wheel, Screen::Board,    Screen::Mail,
                           Screen::TopUsers, Screen::Money, Screen::Settings, Screen::GiftCode,
                           Screen::Gold,     Screen::Edits, Screen::Quests,   Screen::Events,
                           Screen::AdminMail, Screen::Transfer};
const char* nameOf(Screen s) {
  switch (s) {
    case Screen::Slot:
      return "slot history";
    case Screen::Wheel:
      return "wheel history";
    case Screen::Board:
      return "tai xiu board";
    case Screen::Mail:
      return "mail";
    case Screen::TopUsers:
      return "top users";
    case Screen::Money:
      return "money";
    case Screen::Settings:
      return "settings";
    case Screen::GiftCode:
      return "gift code";
    case Screen::Gold:
      return "gold purchase";
    case Screen::Edits:
      return "account edits";
    case Screen::Quests:
      return "quests";
    case Screen::Events:
      return "events";
    case Screen::AdminMail:
      return "mail to the administrator";
    case Screen::Transfer:
      return "transfer lookup";
  }
  return "?";
}

int intField(const google::protobuf::Message& m, const char* name) {
  const google::protobuf::FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
  return f ? m.GetReflection()->GetInt32(m, f) : 0;
}

// A request the stand-in server was sent, as the server reads it.
struct Asked {
  int type = 0;
  int zone = -1;
  int kind = 0;      // history type, the mail list (1 sent), the setting asked for (1 on)
  bool accepted = true;  // how the server answers a setting
  bool held = false;     // a setting unanswered in time: its answer may still come
  int first = 0;
  int max = 0;
  std::string value;  // an edit's new value
  std::string list;  // which of the server's lists it reads
  int generation = 0;
  std::int64_t sentMs = 0;
  enum State { Owed, Answered, Lost, TimedOut, Closed } state = Owed;

  // What a reply cannot tell apart: the requests of one class are answered
  // in the order they came.
  std::string replyClass() const {
    if (type == mt::kLookUpGameHistory) return std::to_string(type) + "/" + std::to_string(zone);
    if (type == mt::kFilterMail) return std::to_string(type) + "/" + std::to_string(kind);
    if (type == mt::kEventRacingRegistration) return std::to_string(type) + "/" + std::to_string(kind);
    if (type == mt::kDeleteMail) return std::to_string(type) + "/" + std::to_string(mailId);
    return std::to_string(type);
  }
  bool board() const { return type == mt::kLookUpGameHistory && zone == kBoardZone; }
  bool setting() const { return type == mt::kUpdateUserSetting; }
  bool redeem() const { return type == mt::kRedeemGiftCode; }
  bool deletion() const { return type == mt::kDeleteMail; }
  // Held past its timeout rather than forgotten: its late answer is its own.
  bool gold() const { return type == mt::kPurchaseGold; }
  bool edit() const { return type == mt::kUpdateUserInfo; }
  bool claim() const { return type == mt::kClaimQuestBonus; }
  bool registration() const { return type == mt::kEventRacingRegistration; }
  bool adminMail() const { return type == mt::kSendMail; }
  bool holds() const {
    return setting() || redeem() || deletion() || gold() || edit() || claim() || registration() || adminMail();
  }
  std::int64_t mailId = -1;  // the mail deleted
  std::int64_t target = 0;   // the user looked up
  bool keyless = false;      // answered without its keys
  int answersBefore = 0;     // answers given before it went out
  int answerOrder = 0;
  std::string deletedFrom;   // the list the mail was in
  int deletedBy = 0;         // which opening of the mailbox asked
  int length() const {
    if (type == mt::kFilterTopUser) return kTopPlayers;
    if (board()) return boardTai() + boardXiu();
    return kListLength;
  }
  int rows() const {
    if (first < 0) return 0;
    return std::max(0, std::min(max, length() - first));
  }
  // The board shows only how many results were Tai and Xiu: the counts
  // tell one answer from another.
  int boardTai() const { return generation % 40 + 1; }
  int boardXiu() const { return generation / 40 % 40 + 1; }
};

// Notes when each request went out, on the virtual clock.
class TimedSenders : public harness::RecordingSenders {
 public:
  void requestMessage(const google::protobuf::Message& message, int os, int typeId,
                      const std::string& session) override {
    harness::RecordingSenders::requestMessage(message, os, typeId, session);
    times.push_back(engine::Clock::nowMs());
  }
  std::vector<std::int64_t> times;
};

class Interleaving : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::installPicturePack();
    ASSERT_TRUE(harness::loadGameTexts());
    velkro::installSubsystems();
    table::setSendersForTesting(&senders);
    Common* c = Common::getInstance();
    c->setIdle(false);
    c->setUserId(5000000001LL);
    c->setUserName("player");
    c->setMiniGameZoneId(kSlotZone);
    NetworkManager::getInstance()->listEvent.clear();
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    account::forgetEdits();
    Common* c = Common::getInstance();
    c->setIdle(false);
    c->setUserId(0);
    c->setUserName("");
    c->setMiniGameZoneId(-1);
  }

  // --- the screens -------------------------------------------------------

  struct Shown {
    engine::Node* node = nullptr;  // null: closed
    int tab = 0;
    std::vector<std::size_t> list;  // the requests of the list it shows
    int opening = 0;                // counts its openings
    int firstAsks = 0;              // first pages asked since it opened or switched
  };

  void open(Screen s) {
    Shown& screen = shown[s];
    engine::Node* node = nullptr;
    switch (s) {
      case Screen::Slot:
        node = PopupMarioHistory::createPopup("History", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Wheel:
        node = PopupLichSuLuckyWheel::createPopup("Wheel", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Board: {
        NodeThongKe* board = NodeThongKe::create();
        if (board) {
          board->appear();
          host->addChild(board, 52);
        }
        node = board;
        break;
      }
      case Screen::Mail:
        node = PopupMail::createPopup("Mail", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Settings:
        node = PopupSetting::createPopup("Settings", POPUP_TYPE_SMALL, 0);
        break;
      case Screen::Gold: {
        NodeTransferCashToGold* gold = NodeTransferCashToGold::create(800.f, 400.f);
        if (gold) host->addChild(gold, 20);
        node = gold;
        break;
      }
      case Screen::GiftCode: {
        NodeGiftCode* gift = NodeGiftCode::create();
        if (gift) {
          gift->initContent(800.f, 400.f, 20.f);
          host->addChild(gift, 20);
        }
        node = gift;
        break;
      }
      case Screen::TopUsers:
        node = PopupTopUser::createPopup("Top", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Transfer: {
        NodeCashTransfer* transfer = NodeCashTransfer::create();
        if (transfer) {
          transfer->initContent(700.f, 320.f, 20.f);
          host->addChild(transfer, 20);
        }
        node = transfer;
        break;
      }
      case Screen::AdminMail: {
        NodeGuiAdmin* form = NodeGuiAdmin::create(800.f, 400.f, "", nullptr);
        if (form) host->addChild(form, 20);
        node = form;
        break;
      }
      case Screen::Events:
        node = PopupEventRanking::createPopup("Events", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Quests:
        node = PopupQuestInfo::createPopup("Quests", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Edits: {
        // The profile: its edits go through the password and avatar popups.
        node = engine::Node::create();
        host->addChild(node, 5);
        break;
      }
      case Screen::Money: {
        auto* panel = NodeLichSu::create();
        panel->initContent(900.f, 500.f, 0.f);
        host->addChild(panel, 10);
        node = panel;
        break;
      }
    }
    ASSERT_NE(node, nullptr);
    if (auto* popup = dynamic_cast<UIPopup*>(node)) popup->showPopup();
    screen.node = node;
    screen.tab = 0;
    screen.list.clear();
    screen.opening = ++openings;
    screen.firstAsks = 0;
  }

  void close(Screen s) {
    shown[s].node->removeFromParentAndCleanup(true);
    shown[s].node = nullptr;
    shown[s].list.clear();
  }

  int tabCount(Screen s) const {
    switch (s) {
      case Screen::Slot:
      case Screen::Wheel:
      case Screen::Money:
        return 3;
      case Screen::Board:
      case Screen::Settings:
      case Screen::GiftCode:
      case Screen::Gold:
      case Screen::Edits:
      case Screen::Quests:
      case Screen::Events:
      case Screen::AdminMail:
      case Screen::Transfer:
        return 1;
      default:
        return 2;
    }
  }

  void switchTab(Screen s, int tab) {
    Shown& screen = shown[s];
    screen.tab = tab;
    screen.firstAsks = 0;
    if (s == Screen::Money) {
      static_cast<NodeLichSu*>(screen.node)->onTabClick(tab);
    } else {
      static_cast<UIPopup*>(screen.node)->onTabSelected(tab);
    }
  }

  // The paged table a screen shows, as a table view and its row count.
  std::pair<engine::extension::TableView*, std::size_t> table(Screen s) {
    engine::Node* node = shown[s].node;
    const int tab = shown[s].tab;
    switch (s) {
      case Screen::Slot: {
        engine::Node* t = static_cast<PopupMarioHistory*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeHistorySpinMario*>(t)) return {spins->tableView, spins->rows.size()};
        if (auto* jars = dynamic_cast<NodeExplosionMario*>(t)) return {jars->tableView, jars->rows.size()};
        return {nullptr, 0};
      }
      case Screen::Mail: {
        auto lists = h.findAll<NodeMail>(node);
        if (lists.empty()) return {nullptr, 0};
        return {lists.front()->tableView, lists.front()->rows.size()};
      }
      case Screen::Money: {
        engine::Node* t = static_cast<NodeLichSu*>(node)->getContent()->getChildByName(std::to_string(tab));
        if (auto* flow = dynamic_cast<NodeLichSuDongTien*>(t)) return {flow->tableView, flow->rows.size()};
        if (auto* bought = dynamic_cast<NodeLichSuNapTien*>(t)) return {bought->tableView, bought->rows.size()};
        if (auto* redeem = dynamic_cast<NodeLichSuGiaoDich*>(t)) return {redeem->tableView, redeem->rows.size()};
        return {nullptr, 0};
      }
      default:
        return {nullptr, 0};
    }
  }

  // Whether the shown list waits for a reply, as it says itself; nullopt
  // where the screen does not say.
  std::optional<bool> waits(Screen s) {
    engine::Node* node = shown[s].node;
    const int tab = shown[s].tab;
    switch (s) {
      case Screen::Slot: {
        engine::Node* t = static_cast<PopupMarioHistory*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeHistorySpinMario*>(t)) return spins->isWaiting();
        if (auto* jars = dynamic_cast<NodeExplosionMario*>(t)) return jars->isWaiting();
        if (auto* top = dynamic_cast<NodeTopUserMario*>(t)) return top->isWaiting();
        return false;
      }
      case Screen::Wheel: {
        engine::Node* t = static_cast<PopupLichSuLuckyWheel*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeLichSuLuckyWheel*>(t)) return spins->isWaiting();
        if (auto* top = dynamic_cast<NodeTopUserLuckyWheel*>(t)) return top->isWaiting();
        if (auto* jars = dynamic_cast<NodeLichSuNoHuLuckyWheel*>(t)) return jars->isWaiting();
        return false;
      }
      case Screen::Board:
      case Screen::Settings:
      case Screen::Gold:
      case Screen::Edits:
      case Screen::AdminMail:
      case Screen::Transfer:
        return std::nullopt;
      case Screen::Quests:
        // Whichever popup sent it: one claim at a time.
        return static_cast<PopupQuestInfo*>(node)->isClaimPending();
      case Screen::Events:
        return static_cast<PopupEventRanking*>(node)->isRegistrationPending(kEventId);
      case Screen::GiftCode: {
        // The confirm button takes no tap while a code waits.
        auto* confirm = dynamic_cast<engine::ui::Widget*>(h.find(node, NodeGiftCode::kConfirmTag));
        return confirm && !confirm->isEnabled();
      }
      case Screen::Mail: {
        auto lists = h.findAll<NodeMail>(node);
        return !lists.empty() && lists.front()->isWaiting();
      }
      case Screen::TopUsers:
        return static_cast<PopupTopUser*>(node)->isWaiting();
      case Screen::Money: {
        engine::Node* t = static_cast<NodeLichSu*>(node)->getContent()->getChildByName(std::to_string(tab));
        if (auto* flow = dynamic_cast<NodeLichSuDongTien*>(t)) return flow->isWaiting();
        if (auto* bought = dynamic_cast<NodeLichSuNapTien*>(t)) return bought->isWaiting();
        if (auto* redeem = dynamic_cast<NodeLichSuGiaoDich*>(t)) return redeem->isWaiting();
        return false;
      }
    }
    return false;
  }
  bool owes(Screen s) const {
    if (s == Screen::Quests || s == Screen::Events) {
      // Before its list came a popup has nothing to claim: it need not say.
      bool listed = false;
      for (std::size_t id : shown.at(s).list) {
        listed = listed || (asked[id].first == 0 && asked[id].state == Asked::Answered);
      }
      if (s == Screen::Quests && !listed) return false;
      for (const Asked& a : asked) {
        if ((s == Screen::Quests ? a.claim() : a.registration()) && a.state == Asked::Owed) return true;
      }
      return false;
    }
    if (s == Screen::GiftCode) {
      // Whichever screen sent it: one code at a time.
      for (const Asked& a : asked) {
        if (a.redeem() && a.state == Asked::Owed) return true;
      }
      return false;
    }
    // A screen hears when its request's time ran out; one held for its
    // late answer is not waited for any more.
    for (std::size_t id : shown.at(s).list) {
      if (asked[id].state == Asked::Owed && !asked[id].held) return true;
    }
    return false;
  }

  void scrollToEnd(Screen s) {
    auto [view, count] = table(s);
    if (!view || count == 0) return;
    harness::scrollTableToIndex(view, static_cast<ssize_t>(count) - 1);
  }

  // What a screen shows, in order: its rows, or the board's two counts.
  std::vector<std::string> rowsOf(Screen s) {
    std::vector<std::string> out;
    engine::Node* node = shown[s].node;
    const int tab = shown[s].tab;
    switch (s) {
      case Screen::Slot: {
        engine::Node* t = static_cast<PopupMarioHistory*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeHistorySpinMario*>(t)) {
          for (const SpinHistory& r : spins->rows) out.push_back(std::to_string(r.spinId));
        } else if (auto* jars = dynamic_cast<NodeExplosionMario*>(t)) {
          for (const BreakJarHistory& r : jars->rows) out.push_back(r.name);
        } else if (auto* top = dynamic_cast<NodeTopUserMario*>(t)) {
          for (const TopUserMarioHistory& r : top->rows) out.push_back(r.name);
        }
        break;
      }
      case Screen::Wheel: {
        engine::Node* t = static_cast<PopupLichSuLuckyWheel*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeLichSuLuckyWheel*>(t)) {
          for (const SpinHistory& r : spins->rows) out.push_back(std::to_string(r.spinId));
        } else if (auto* top = dynamic_cast<NodeTopUserLuckyWheel*>(t)) {
          for (const TopUserHistory& r : top->rows) out.push_back(r.name);
        } else if (auto* jars = dynamic_cast<NodeLichSuNoHuLuckyWheel*>(t)) {
          for (const BreakJarHistory& r : jars->rows) out.push_back(r.name);
        }
        break;
      }
      case Screen::GiftCode:
      case Screen::Gold:
      case Screen::AdminMail:
        break;
      case Screen::Transfer:
        out.push_back("recipient " + static_cast<NodeCashTransfer*>(node)->getNameLabel()->getString());
        break;
      case Screen::Settings:
        // A setting's state is what is stored: the next session plays by it.
        out.push_back(getPrefs(KEY_DENY_INVITES) ? "deny invitations" : "take invitations");
        break;
      case Screen::Quests:
        for (const BINQuest& q : static_cast<PopupQuestInfo*>(node)->getQuests()) {
          out.push_back(q.questname() + (q.claimed() ? " claimed" : ""));
        }
        break;
      case Screen::Events: {
        auto* popup = static_cast<PopupEventRanking*>(node);
        if (popup->getEventIds().empty()) break;
        std::string ids;
        for (int id : popup->getEventIds()) ids += " " + std::to_string(id);
        out.push_back("events" + ids);
        out.push_back(popup->getRegisterButton()->isVisible() ? "may register" : "registered");
        break;
      }
      case Screen::Edits:
        // The password the next automatic login uses, and the avatar shown.
        out.push_back("password " + getPrefString(KEY_USER_PASSWORD));
        out.push_back("avatar " + std::to_string(Common::getInstance()->getAvatarId()));
        break;
      case Screen::Board: {
        auto* board = static_cast<NodeThongKe*>(node);
        out.push_back("tai " + board->getBottomTaiLabel()->getString());
        out.push_back("xiu " + board->getBottomXiuLabel()->getString());
        break;
      }
      case Screen::Mail:
        for (NodeMail* list : h.findAll<NodeMail>(node)) {
          for (const Mail& m : list->rows) out.push_back(m.getTitle());
        }
        break;
      case Screen::TopUsers:
        for (const BINUserInfo& u : static_cast<PopupTopUser*>(node)->rows) out.push_back(u.displayname());
        break;
      case Screen::Money: {
        engine::Node* t = static_cast<NodeLichSu*>(node)->getContent()->getChildByName(std::to_string(tab));
        if (auto* flow = dynamic_cast<NodeLichSuDongTien*>(t)) {
          for (const BINMoneyLog& r : flow->rows) out.push_back(r.description());
        } else if (auto* bought = dynamic_cast<NodeLichSuNapTien*>(t)) {
          for (const BINPurchaseCashHistory& r : bought->rows) out.push_back(r.username());
        } else if (auto* redeem = dynamic_cast<NodeLichSuGiaoDich*>(t)) {
          for (const history::RedeemEntry& r : redeem->rows) out.push_back(r.asset.name());
        }
        break;
      }
    }
    return out;
  }

  // --- the stand-in server -------------------------------------------------

  static bool owedType(int type) {
    return type == mt::kLookUpGameHistory || type == mt::kFilterMail || type == mt::kFilterTopUser ||
           type == mt::kLookUpMoneyHistory || type == mt::kPurchaseCashHistory || type == mt::kExchangeAssetHistory ||
           type == mt::kUpdateUserSetting || type == mt::kRedeemGiftCode || type == mt::kDeleteMail ||
           type == mt::kPurchaseGold || type == mt::kUpdateUserInfo ||
           type == mt::kQuestInfo || type == mt::kClaimQuestBonus || type == mt::kEventRacingRank ||
           type == mt::kEventRacingRegistration || type == mt::kSendMail ||
           type == mt::kFindUserById;
  }

  static std::optional<Screen> screenOf(const Asked& a) {
    switch (a.type) {
      case mt::kLookUpGameHistory:
        if (a.zone == kSlotZone) return Screen::Slot;
        if (a.zone == kWheelZone) return Screen::Wheel;
        if (a.zone == kBoardZone) return Screen::Board;
        return std::nullopt;
      case mt::kFilterMail:
      case mt::kDeleteMail:
        return Screen::Mail;
      case mt::kFilterTopUser:
        return Screen::TopUsers;
      case mt::kUpdateUserSetting:
        return Screen::Settings;
      case mt::kRedeemGiftCode:
        return Screen::GiftCode;
      case mt::kPurchaseGold:
        return Screen::Gold;
      case mt::kUpdateUserInfo:
        return Screen::Edits;
      case mt::kQuestInfo:
      case mt::kClaimQuestBonus:
        return Screen::Quests;
      case mt::kEventRacingRank:
      case mt::kEventRacingRegistration:
        return Screen::Events;
      case mt::kSendMail:
        return Screen::AdminMail;
      case mt::kFindUserById:
        return Screen::Transfer;
      default:
        return Screen::Money;
    }
  }

  // Reads the requests sent since the last look. A first page starts its
  // list's data anew; each request goes to the screen whose list it reads.
  void collectRequests() {
    for (; seen < senders.sent.size(); ++seen) {
      const auto& s = senders.sent[seen];
      if (!owedType(s.typeId)) continue;
      Asked a;
      a.type = s.typeId;
      a.first = intField(*s.message, "firstResult");
      a.max = intField(*s.message, "maxResult");
      a.sentMs = senders.times[seen];
      if (s.typeId == mt::kLookUpGameHistory) {
        const auto& r = static_cast<const BINLookUpGameHistoryRequest&>(*s.message);
        a.zone = r.zoneid();
        for (const BINMapFieldEntry& e : r.args()) {
          if (e.key() == "historyType") a.kind = std::atoi(e.value().c_str());
        }
      } else if (s.typeId == mt::kFilterMail) {
        a.kind = static_cast<const BINFilterMailRequest&>(*s.message).sentmail() ? 1 : 0;
      } else if (s.typeId == mt::kFilterTopUser) {
        a.kind = intField(*s.message, "orderByField");
      } else if (s.typeId == mt::kUpdateUserSetting) {
        a.kind = static_cast<const BINUpdateUserSettingRequest&>(*s.message).autodenyinvitation() ? 1 : 0;
        a.first = -1;
        // Behind one unanswered in time nothing of its kind goes: that
        // one's late answer would pass for this one's.
        for (const Asked& other : asked) {
          if (other.setting() && other.state == Asked::Owed && other.held) heldSettingSent = true;
        }
      } else if (s.typeId == mt::kDeleteMail) {
        a.first = -1;
        const auto& r = static_cast<const BINDeleteMailRequest&>(*s.message);
        if (r.selectedmailids_size() > 0) a.mailId = r.selectedmailids(0);
        a.deletedBy = shown[Screen::Mail].opening;
        for (auto it = shown[Screen::Mail].list.rbegin(); it != shown[Screen::Mail].list.rend(); ++it) {
          if (asked[*it].type == mt::kFilterMail) {
            a.deletedFrom = asked[*it].list;
            break;
          }
        }
      } else if (s.typeId == mt::kUpdateUserInfo) {
        a.first = -1;
        const auto& r = static_cast<const BINUpdateUserInfoRequest&>(*s.message);
        if (r.userinfos_size() > 0) {
          a.kind = r.userinfos(0).infofield();
          a.value = r.userinfos(0).newvalue();
        }
        // Behind an edit unanswered in time none goes (its late answer
        // would settle it), nor a second of one field while it waits.
        for (const Asked& other : asked) {
          if (other.edit() && other.state == Asked::Owed && (other.held || other.kind == a.kind)) {
            heldEditSent = true;
          }
        }
      } else if (s.typeId == mt::kClaimQuestBonus) {
        a.first = -1;
        const auto& r = static_cast<const BINClaimQuestBonusRequest&>(*s.message);
        a.kind = r.groupid();
        a.mailId = r.questid();
        a.deletedBy = shown[Screen::Quests].opening;
        for (const Asked& other : asked) {
          if (other.claim() && other.state == Asked::Owed) secondRedeemSent = true;
        }
      } else if (s.typeId == mt::kEventRacingRegistration) {
        a.first = -1;
        a.kind = static_cast<const BINEventRacingRegistrationRequest&>(*s.message).eventid();
        a.deletedBy = shown[Screen::Events].opening;
        // It costs a fee: never a second while one for the event waits, and
        // none behind one unanswered in time.
        for (const Asked& other : asked) {
          if (other.registration() && other.state == Asked::Owed && (other.held || other.kind == a.kind)) {
            secondRedeemSent = true;
          }
        }
      } else if (s.typeId == mt::kFindUserById) {
        a.first = -1;
        a.target = static_cast<const BINFindUserByIdRequest&>(*s.message).targetuserid();
      } else if (s.typeId == mt::kSendMail) {
        a.first = -1;
        for (const Asked& other : asked) {
          if (other.adminMail() && other.state == Asked::Owed) secondMailSent = true;
        }
      } else if (s.typeId == mt::kQuestInfo) {
        a.max = kQuestCount;
      } else if (s.typeId == mt::kPurchaseGold) {
        a.first = -1;
        for (const Asked& other : asked) {
          if (other.gold() && other.state == Asked::Owed) secondRedeemSent = true;
        }
      } else if (s.typeId == mt::kRedeemGiftCode) {
        a.first = -1;
        for (const Asked& other : asked) {
          if (other.redeem() && other.state == Asked::Owed) secondRedeemSent = true;
        }
      }
      a.list = std::to_string(a.type) + "." + std::to_string(a.zone) + "." + std::to_string(a.kind);
      if (a.first == 0) ++generation[a.list];
      if (a.deletion()) a.list += "." + std::to_string(a.mailId);
      a.generation = generation[a.list];
      a.answersBefore = answerCount;
      const std::size_t id = asked.size();
      asked.push_back(a);
      const std::optional<Screen> screen = screenOf(a);
      if (!screen) continue;
      Shown& shownScreen = shown[*screen];
      if (a.first == 0) {
        shownScreen.list.clear();
        ++shownScreen.firstAsks;
      }
      shownScreen.list.push_back(id);
    }
  }

  // Row `index` of a list's data, as the screens show it.
  std::string label(const Asked& a, int index) const {
    if (a.type == mt::kLookUpGameHistory && a.kind == 1) {
      return std::to_string(static_cast<long long>(a.zone) * 1000000 + a.generation * 1000 + index);
    }
    return a.list + "#" + std::to_string(a.generation) + "/" + std::to_string(index);
  }

  enum class Keys { Own, Missing };

  google::protobuf::Message* replyTo(const Asked& a, Keys keys = Keys::Own, int zone = 0) const {
    switch (a.type) {
      case mt::kLookUpGameHistory: {
        auto* r = new BINLookUpGameHistoryResponse();
        r->set_responsecode(true);
        if (keys == Keys::Own) r->set_zoneid(zone ? zone : a.zone);
        if (a.board()) {
          for (int i = 0; i < a.rows(); ++i) {
            BINGameHistory* e = r->add_histories();
            e->set_first(std::to_string(1000 + i));
            e->set_second(i < a.boardTai() ? "6,6,6" : "1,1,1");
          }
          return r;
        }
        for (int i = 0; i < a.rows(); ++i) {
          BINGameHistory* e = r->add_histories();
          const std::string text = label(a, a.first + i);
          e->set_first(text);
          e->set_second(a.kind == 1 ? "1700000000000" : text);
          e->set_third("2");
          e->set_fourth("1700000000000");
          e->set_seventh("1700000000000");
        }
        return r;
      }
      case mt::kFilterMail: {
        auto* r = new BINFilterMailResponse();
        r->set_responsecode(true);
        if (keys == Keys::Own) r->set_sentmail(a.kind == 1);
        for (int i = 0; i < a.rows(); ++i) {
          BINMail* m = r->add_mails();
          m->set_mailid(static_cast<std::int64_t>(a.generation) * 1000 + a.first + i);
          m->set_title(label(a, a.first + i));
        }
        return r;
      }
      case mt::kUpdateUserSetting: {
        auto* r = new BINUpdateUserSettingResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kDeleteMail: {
        auto* r = new BINDeleteMailResponse();
        r->set_responsecode(a.accepted);
        if (keys == Keys::Own && a.accepted) r->add_deletedmailids(a.mailId);
        return r;
      }
      case mt::kUpdateUserInfo: {
        auto* r = new BINUpdateUserInfoResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kQuestInfo: {
        auto* r = new BINQuestInfoResponse();
        r->set_responsecode(true);
        for (int i = 0; i < kQuestCount; ++i) {
          BINQuest* q = r->add_quests();
          q->set_groupid(kQuestGroup);
          q->set_groupname("daily");
          q->set_questid(i + 1);
          q->set_questname(label(a, i));
          q->set_currentpoint(5);
          q->set_targetpoint(5);
          q->set_claimed(questsClaimed.count(i + 1) > 0);
        }
        return r;
      }
      case mt::kEventRacingRank: {
        auto* r = new BINEventRacingRankResponse();
        r->set_responsecode(true);
        for (int id : {kEventId, kEventId + 1}) {
          BINEventRacing* e = r->add_eventracings();
          e->set_eventid(id);
          e->set_eventname("race " + std::to_string(id));
          e->set_startedtime(1700000000000LL);
          e->set_finishedtime(4000000000000LL);
          e->set_mainindexname("points");
          e->set_registrationfee(1000);
          e->set_registered(eventsRegistered.count(id) > 0);
          BINRankingInfo* own = e->add_rankinginfos();
          own->set_rank(1);
          own->set_userid(5000000001LL);
          own->set_username("player");
        }
        return r;
      }
      case mt::kEventRacingRegistration: {
        auto* r = new BINEventRacingRegistrationResponse();
        r->set_responsecode(a.accepted);
        if (keys == Keys::Own) r->set_eventid(a.kind);
        r->set_success(a.accepted);
        return r;
      }
      case mt::kFindUserById: {
        auto* r = new BINFindUserByIdResponse();
        r->set_responsecode(true);
        if (keys == Keys::Own) {
          r->mutable_userinfo()->set_userid(a.target);
          r->mutable_userinfo()->set_displayname("user " + std::to_string(a.target));
        }
        return r;
      }
      case mt::kSendMail: {
        auto* r = new BINSendMailResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kClaimQuestBonus: {
        auto* r = new BINClaimQuestBonusResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kPurchaseGold: {
        auto* r = new BINPurchaseGoldResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kRedeemGiftCode: {
        auto* r = new BINRedeemGiftCodeResponse();
        r->set_responsecode(a.accepted);
        return r;
      }
      case mt::kFilterTopUser: {
        auto* r = new BINFilterTopUserResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_topusers()->set_displayname(label(a, a.first + i));
        return r;
      }
      case mt::kLookUpMoneyHistory: {
        auto* r = new BINLookUpMoneyHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_moneylogs()->set_description(label(a, a.first + i));
        return r;
      }
      case mt::kPurchaseCashHistory: {
        auto* r = new BINPurchaseCashHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_purchasehistories()->set_username(label(a, a.first + i));
        return r;
      }
      default: {
        auto* r = new BINExchangeAssetHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_exchangehistories()->set_name(label(a, a.first + i));
        return r;
      }
    }
  }

  // The oldest owed request of each reply class.
  std::vector<std::size_t> owedHeads() const {
    std::map<std::string, std::size_t> heads;
    for (std::size_t id = 0; id < asked.size(); ++id) {
      if (asked[id].state == Asked::Owed && heads.count(asked[id].replyClass()) == 0) {
        heads[asked[id].replyClass()] = id;
      }
    }
    std::vector<std::size_t> out;
    for (const auto& [key, id] : heads) out.push_back(id);
    return out;
  }
  // Whether a copy of `id`'s reply would pass for another owed request's.
  bool anotherOwed(std::size_t id) const {
    for (std::size_t j = 0; j < asked.size(); ++j) {
      if (j != id && asked[j].state == Asked::Owed && asked[j].replyClass() == asked[id].replyClass()) return true;
    }
    return false;
  }
  // Whether `id` is the oldest owed request of its type, whatever its keys.
  bool oldestOfType(std::size_t id) const {
    for (std::size_t j = 0; j < id; ++j) {
      if (asked[j].type == asked[id].type && asked[j].state == Asked::Owed) return false;
    }
    return true;
  }

  void push(google::protobuf::Message* reply, int type) { harness::queueReply(reply, type, serial); }

  void answer(std::size_t id, Keys keys = Keys::Own) {
    push(replyTo(asked[id], keys), asked[id].type);
    asked[id].state = Asked::Answered;
    asked[id].keyless = keys == Keys::Missing;
    asked[id].answerOrder = ++answerCount;
    if (asked[id].setting() && asked[id].accepted) denyInvites = asked[id].kind == 1;
    if (asked[id].edit() && asked[id].accepted) accountValues[asked[id].kind] = asked[id].value;
    // The list as the server held it when it answered.
    if (asked[id].type == mt::kQuestInfo) {
      asked[id].value.clear();
      for (int q : questsClaimed) asked[id].value += std::to_string(q) + ",";
    }
    if (asked[id].type == mt::kEventRacingRank) asked[id].accepted = eventsRegistered.count(kEventId) > 0;
    if (asked[id].registration() && asked[id].accepted) eventsRegistered.insert(asked[id].kind);
    if (asked[id].claim() && asked[id].accepted) questsClaimed.insert(static_cast<int>(asked[id].mailId));
    // A mail gone: the mailbox that deleted it, while still open, shows its
    // list afresh.
    const Shown& mailbox = shown[Screen::Mail];
    if (asked[id].deletion() && asked[id].accepted && !asked[id].deletedFrom.empty() && mailbox.node &&
        mailbox.opening == asked[id].deletedBy) {
      ++generation[asked[id].deletedFrom];
    }
    answeredIds.push_back(id);
  }

  // Its reply reaches the queue while nothing takes it (the application in
  // the background) and is dropped there unread, as the login scene drops
  // what it does not take.
  void dropReply(std::size_t id) {
    Common* c = Common::getInstance();
    c->setIdle(true);
    push(replyTo(asked[id]), asked[id].type);
    pass(100);
    BaseScene::filterMessage({mt::kPing});
    c->setIdle(false);
    asked[id].state = Asked::Lost;
  }

  // Its reply comes without its required result flag: the decoder skips
  // it, and what did parse of it still names its zone.
  void undecodable(std::size_t id) {
    std::unique_ptr<google::protobuf::Message> reply(replyTo(asked[id]));
    const google::protobuf::FieldDescriptor* flag = reply->GetDescriptor()->FindFieldByName("responseCode");
    reply->GetReflection()->ClearField(reply.get(), flag);
    const std::string bytes =
        fakeserver::block(fakeserver::record(static_cast<std::uint16_t>(asked[id].type), *reply));
    const std::vector<char> frame(bytes.begin(), bytes.end());
    for (auto& [message, type] : NetworkManager::parseFrom(frame, static_cast<int>(frame.size()))) {
      push(message.release(), type);
    }
    asked[id].state = Asked::Lost;
  }

  // Past the book's timeout: what is still owed then will not be waited for.
  void letTimeRunOut() {
    for (double waited = 0; waited < static_cast<double>(kTimeoutMs) + 500; waited += 500) pass(500);
    expireOwed();
  }

  // The connection is lost and made again: what was owed never comes.
  void reconnect() {
    NetworkManager* net = NetworkManager::getInstance();
    net->closeConnection();
    net->setListening(true);
    for (Asked& a : asked) {
      if (a.state == Asked::Owed) a.state = Asked::Closed;
    }
  }

  // Time passes (frames run); requests sent meanwhile are read at once, so
  // that their send time is known to within one pass.
  void pass(double ms) {
    h.advance(ms);
    collectRequests();
  }

  // A request whose time ran out is not waited for.
  void expireOwed() {
    const std::int64_t now = engine::Clock::nowMs();
    for (Asked& a : asked) {
      if (a.state != Asked::Owed || now - a.sentMs < kTimeoutMs) continue;
      // A setting or a code keeps its place for its late answer.
      if (a.holds()) {
        a.held = true;
      } else {
        a.state = Asked::TimedOut;
      }
    }
  }
  bool closeToTimeout() const {
    const std::int64_t now = engine::Clock::nowMs();
    for (const Asked& a : asked) {
      if (a.state == Asked::Owed && !a.held && std::llabs(now - a.sentMs - kTimeoutMs) < 50) return true;
    }
    return false;
  }
  // Close to its timeout a request is not answered any more: the answer
  // might come a frame after the book gave it up.
  bool nearTimeout(const Asked& a, std::int64_t within = 700) const {
    const std::int64_t age = engine::Clock::nowMs() - a.sentMs;
    return !a.held && age > kTimeoutMs - within && age < kTimeoutMs + 700;
  }

  // --- the check -------------------------------------------------------------

  // The rows a screen's list has been answered, from its top: each answer
  // adds the rows that follow those already there.
  std::vector<std::string> expectedRows(Screen s) const {
    std::vector<std::string> out;
    const std::vector<std::size_t>& list = shown.at(s).list;
    if (s == Screen::Settings) return {denyInvites ? "deny invitations" : "take invitations"};
    if (s == Screen::Quests) {
      // Its list as answered, and the claims it sent that were taken since.
      for (std::size_t id : list) {
        const Asked& a = asked[id];
        if (a.type != mt::kQuestInfo || a.state != Asked::Answered) continue;
        for (int i = 0; i < kQuestCount; ++i) {
          bool claimed = a.value.find(std::to_string(i + 1) + ",") != std::string::npos;
          for (std::size_t c = id + 1; c < asked.size(); ++c) {
            claimed = claimed || (asked[c].claim() && asked[c].state == Asked::Answered && asked[c].accepted &&
                                  asked[c].mailId == i + 1 && asked[c].deletedBy == shown.at(s).opening);
          }
          out.push_back(label(a, i) + (claimed ? " claimed" : ""));
        }
      }
      return out;
    }
    if (s == Screen::Transfer) {
      // A lookup clears the name; the last answer since then names the user,
      // if it is the one typed last.
      if (list.empty()) return {"recipient "};
      const Asked& last = asked[list.back()];
      const Asked* latest = nullptr;
      for (std::size_t id : list) {
        const Asked& a = asked[id];
        if (a.state == Asked::Answered && a.answerOrder > last.answersBefore &&
            (!latest || a.answerOrder > latest->answerOrder)) {
          latest = &a;
        }
      }
      if (!latest) return {"recipient "};
      if (latest->keyless || latest->target != last.target) return {"recipient " + kit::text("TXT_USER_NOT_EXIST")};
      return {"recipient user " + std::to_string(last.target)};
    }
    if (s == Screen::Events) {
      // The last list answered (registered as the server held it then), and
      // the registrations this opening sent that were taken since.
      bool listed = false, registered = false;
      for (std::size_t id : list) {
        const Asked& a = asked[id];
        if (a.state != Asked::Answered) continue;
        if (a.type == mt::kEventRacingRank) {
          listed = true;
          registered = registered || a.accepted;
        }
      }
      for (const Asked& a : asked) {
        if (a.registration() && a.state == Asked::Answered && a.accepted && a.kind == kEventId &&
            a.deletedBy == shown.at(s).opening) {
          registered = true;
        }
      }
      if (!listed) return {};
      return {"events " + std::to_string(kEventId) + " " + std::to_string(kEventId + 1),
              registered ? "registered" : "may register"};
    }
    if (s == Screen::Edits) {
      return {"password " + accountValues.at(Common::UPDATE_PASSWORD),
              "avatar " + std::to_string(std::atoi(accountValues.at(Common::UPDATE_AVATAR).c_str()))};
    }
    if (s == Screen::Board) {
      // The board draws its last answer; "10" until the first.
      std::string tai = "10", xiu = "10";
      for (std::size_t id : list) {
        if (asked[id].state != Asked::Answered) continue;
        tai = std::to_string(asked[id].boardTai());
        xiu = std::to_string(asked[id].boardXiu());
      }
      return {"tai " + tai, "xiu " + xiu};
    }
    int held = 0;
    for (std::size_t id : list) {
      const Asked& a = asked[id];
      if (a.state != Asked::Answered) continue;
      // Rows of a list the server has changed since are not what it holds.
      if (a.first >= 0 && a.generation != generation.at(a.list)) continue;
      for (int i = 0; i < a.rows(); ++i) out.push_back(label(a, held + i));
      held += a.rows();
    }
    return out;
  }

  std::string debugText() const {
    std::ostringstream out;
    out << "\n  asked:";
    for (std::size_t i = 0; i < asked.size(); ++i) {
      out << " " << i << "=" << asked[i].list << "@" << asked[i].first << ":" << asked[i].state << (asked[i].held ? "h" : "") << "/"
          << engine::Clock::nowMs() - asked[i].sentMs;
    }
    return out.str();
  }

  // A list whose first page went unanswered (dropped, undecodable, timed
  // out, its connection lost) and that waits for nothing says that it could
  // not load: never a blank list.
  bool firstPageLost(Screen s) const {
    if (s == Screen::Board || s == Screen::Settings || s == Screen::GiftCode || s == Screen::TopUsers ||
        s == Screen::Gold || s == Screen::Edits) {
      return false;
    }
    bool any = false;
    for (std::size_t id : shown.at(s).list) {
      const Asked& a = asked[id];
      if (a.first < 0) continue;
      if (a.state == Asked::Answered || a.state == Asked::Owed) return false;
      any = true;
    }
    return any;
  }

  std::size_t owedCount() const {
    std::size_t n = 0;
    for (const Asked& a : asked) n += a.state == Asked::Owed;
    return n;
  }

  static std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
  }

  // Runs one seeded sequence; false (with the trail reported) on the first
  // step after which a screen shows what it should not.
  bool run(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    engine::Scene* scene = engine::Scene::create();
    host = Host::create();
    scene->addChild(host, 0, 2000);
    h.run(scene);
    shown.clear();
    asked.clear();
    answeredIds.clear();
    generation.clear();
    senders.sent.clear();
    senders.times.clear();
    seen = 0;
    // A new sequence is a new session: nothing owed from the last one.
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    replies::book::setTimeoutMs(kTimeoutMs);
    PendingRequests::shared().setTimeoutMs(kTimeoutMs);
    engine::UserDefault::getInstance()->setBoolForKey(KEY_DENY_INVITES, true);
    denyInvites = true;
    heldSettingSent = false;
    secondRedeemSent = false;
    heldEditSent = false;
    secondMailSent = false;
    account::forgetEdits();
    setPrefString(KEY_USER_NAME, "player");
    setPrefString(KEY_USER_PASSWORD, "start00");
    Common::getInstance()->setAvatarId(Common::kFirstAvatarId);
    questsClaimed.clear();
    eventsRegistered.clear();
    accountValues = {{Common::UPDATE_PASSWORD, "start00"},
                     {Common::UPDATE_AVATAR, std::to_string(Common::kFirstAvatarId)}};
    std::vector<std::string> trail;
    constexpr int kScreenCount = static_cast<int>(sizeof(kScreens) / sizeof(kScreens[0]));
    for (int step = 0; step < steps; ++step) {
      const Screen s = kScreens[pick(kScreenCount)];
      Shown& screen = shown[s];
      std::ostringstream what;
      const int roll = pick(100);
      if (roll < 12) {
        // The game histories open side by side: their requests are out at
        // once and told apart by their zones only.
        what << "reopen the game histories";
        for (Screen each : {Screen::Slot, Screen::Wheel, Screen::Board}) {
          if (shown[each].node) close(each);
          open(each);
        }
      } else if (!screen.node) {
        what << "open " << nameOf(s);
        open(s);
      } else if (roll < 15) {
        what << "close " << nameOf(s);
        close(s);
      } else if (roll < 25) {
        what << "reopen " << nameOf(s);
        close(s);
        open(s);
      } else if (roll < 70 && s == Screen::GiftCode) {
        what << "code typed and confirmed";
        auto* gift = static_cast<NodeGiftCode*>(screen.node);
        gift->getCodeBox()->setText("CODE" + std::to_string(step));
        gift->menuPopupCallBack(h.find(gift, NodeGiftCode::kConfirmTag), NodeGiftCode::TouchEventType::ENDED);
      } else if (roll < 35 && s == Screen::Mail && table(s).second > 0) {
        auto lists = h.findAll<NodeMail>(screen.node);
        const std::size_t row = static_cast<std::size_t>(pick(static_cast<int>(lists.front()->rows.size())));
        what << "mail " << row << " deleted";
        lists.front()->requestDelete(lists.front()->rows[row].getMailId());
      } else if (roll < 70 && s == Screen::Gold) {
        what << "gold bought";
        auto* gold = static_cast<NodeTransferCashToGold*>(screen.node);
        BINGoldProduct product;
        product.set_productid(step + 1);
        gold->onEvent(gold->eventCodes[0], product);
      } else if (roll < 70 && s == Screen::Transfer) {
        // Now and then typed again at once, the first lookup still out.
        for (int times = pick(2); times >= 0; --times) {
          const std::string id = std::to_string(7000000 + pick(3));
          what << "recipient " << id << " typed ";
          harness::retype(static_cast<NodeCashTransfer*>(screen.node)->getIdBox(), id);
        }
      } else if (roll < 70 && s == Screen::AdminMail) {
        what << "mail to the administrator sent";
        auto* form = static_cast<NodeGuiAdmin*>(screen.node);
        form->titleBox()->setText("help " + std::to_string(step));
        form->bodyBox()->setText("my balance");
        form->menuCallBack(h.find(form, NodeGuiAdmin::kSendTag), NodeGuiAdmin::TouchEventType::BEGAN);
      } else if (roll < 70 && s == Screen::Events) {
        // The fee confirmed, while the event shows its registration.
        auto* popup = static_cast<PopupEventRanking*>(screen.node);
        if (popup->getRegisterButton() && popup->getRegisterButton()->isVisible()) {
          what << "event registered";
          popup->onEvent(popup->eventCodes[0], kEventId);
        } else {
          what << "events looked at";
        }
      } else if (roll < 70 && s == Screen::Quests) {
        auto* popup = static_cast<PopupQuestInfo*>(screen.node);
        if (popup->getQuests().empty()) {
          what << "quests looked at";
        } else {
          const int row = pick(static_cast<int>(popup->getQuests().size()));
          what << "quest " << row << " claimed";
          popup->onCellTouch(popup->getQuests()[static_cast<std::size_t>(row)]);
        }
      } else if (roll < 70 && s == Screen::Edits) {
        if (pick(2) == 0) {
          // Typed with the password the server holds, or a wrong one.
          char typed[16];
          std::snprintf(typed, sizeof typed, "pass%04d", step);
          what << "password changed";
          PopupChangePass* form = PopupChangePass::createPopup("Password");
          if (!form) return false;
          form->showPopup();
          form->getOldField()->setText(pick(3) ? accountValues[Common::UPDATE_PASSWORD] : "wrong00");
          form->getNewField()->setText(typed);
          form->getConfirmField()->setText(typed);
          form->menuPopupCallBack(h.find(form, PopupChangePass::kSaveTag), PopupChangePass::TouchEventType::ENDED);
        } else {
          what << "avatar saved";
          PopupChangeAvatar* form = PopupChangeAvatar::createPopup("Avatar", POPUP_TYPE_SMALL, 0);
          if (!form) return false;
          form->showPopup();
          engine::Node* face = engine::Node::create();
          face->setTag(pick(PopupChangeAvatar::kAvatarCount));
          form->avatarCallBack(face, PopupChangeAvatar::TouchEventType::ENDED);
          form->menuPopupCallBack(h.find(form, PopupChangeAvatar::kSaveTag), PopupChangeAvatar::TouchEventType::ENDED);
        }
      } else if (roll < 70 && s == Screen::Settings) {
        what << "settings tapped";
        for (const Asked& a : asked) {
          if (a.setting() && a.state == Asked::Owed && a.held) ++totals["taps behind a held one"];
        }
        // Through its handler: another popup may lie over it.
        auto* settings = static_cast<PopupSetting*>(screen.node);
        settings->menuPopupCallBack(h.find(settings, PopupSetting::kDenyInvitesTag),
                                    PopupSetting::TouchEventType::ENDED);
      } else if (roll < 45 && tabCount(s) > 1) {
        // Another tab (top users: the other list).
        const int tab = (screen.tab + 1 + pick(tabCount(s) - 1)) % tabCount(s);
        what << nameOf(s) << " tab " << tab;
        switchTab(s, tab);
      } else if (roll < 60) {
        what << nameOf(s) << " scrolled";
        scrollToEnd(s);
      } else {
        what << "server waits";
      }
      pass(200);

      if (pick(100) < 4) {
        what << "; reconnect";
        reconnect();
      }
      // The server: answers some owed requests, oldest first within what a
      // reply cannot tell apart and in any order across that; a reply comes
      // twice, without its keys, undecodable, or is dropped by the queue.
      std::vector<std::size_t> heads = owedHeads();
      std::shuffle(heads.begin(), heads.end(), rng);
      for (std::size_t id : heads) {
        expireOwed();
        if (asked[id].state != Asked::Owed || nearTimeout(asked[id])) continue;
        const bool overdue = engine::Clock::nowMs() - asked[id].sentMs > kLateLimitMs;
        if (asked[id].setting() || asked[id].deletion() || asked[id].edit() || asked[id].claim() ||
            asked[id].registration()) asked[id].accepted = pick(100) < 70;
        // A setting's or a code's answer may come past its timeout, and
        // then takes its time.
        if (asked[id].holds() && pick(100) < (asked[id].held ? 80 : 85)) continue;
        const int fate = pick(100);
        if (!overdue && !asked[id].holds() && fate < 40) continue;  // late
        if (fate < 47 && NetworkManager::getInstance()->listEvent.empty()) {
          what << "; drops " << id;
          dropReply(id);
        } else if (fate < 54) {
          what << "; undecodable " << id;
          undecodable(id);
        } else if (fate < 62 && oldestOfType(id)) {
          what << "; answers " << id << " without keys";
          answer(id, Keys::Missing);
        } else {
          what << "; answers " << id;
          answer(id);
          if (fate >= 90 && !anotherOwed(id)) {
            what << " twice";
            push(replyTo(asked[id]), asked[id].type);
          }
        }
      }
      const int event = pick(100);
      if (event < 8 && !answeredIds.empty()) {
        // An old answer again, when no owed request could take it for its own.
        const std::size_t id = answeredIds[static_cast<std::size_t>(pick(static_cast<int>(answeredIds.size())))];
        if (!anotherOwed(id)) {
          what << "; again " << id;
          push(replyTo(asked[id]), asked[id].type);
        }
      } else if (event < 14) {
        // A game history of a zone nobody asked for.
        what << "; foreign zone";
        Asked foreign;
        foreign.type = mt::kLookUpGameHistory;
        foreign.zone = kForeignZone;
        foreign.kind = 1;
        foreign.max = 10;
        foreign.list = "foreign";
        push(replyTo(foreign), foreign.type);
      } else if (event < 18) {
        what << "; time runs out";
        letTimeRunOut();
      }
      pass(400);
      // A reply nobody takes holds the head of the queue until the queue
      // drops it.
      for (int wait = 0; wait < 6 && !NetworkManager::getInstance()->listEvent.empty(); ++wait) pass(500);
      // Not at the very moment a request's time runs out: the book and
      // this model would see it on either side.
      for (int wait = 0; wait < 3 && closeToTimeout(); ++wait) pass(100);
      expireOwed();
      trail.push_back(what.str());

      for (Screen each : kScreens) {
        if (!shown[each].node) continue;
        const std::vector<std::string> got = rowsOf(each);
        const std::vector<std::string> want = expectedRows(each);
        if (got != want) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each) << " shows [" << join(got)
                        << "], its own list brings [" << join(want) << "]\n  steps: " << join(trail) << debugText();
          return false;
        }
        // While requests can go out it is asked for again, a few times.
        if (firstPageLost(each) && !NetworkManager::getInstance()->isDisconnected() &&
            shown[each].firstAsks < replies::FirstPage::kAsks) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each)
                        << " lost its first page and does not ask again\n  steps: " << join(trail) << debugText();
          return false;
        }
        if (firstPageLost(each) && !harness::showsText(shown[each].node, kit::text("TEXT_LOAD_FAILED"))) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each)
                        << " lost its first page and stands blank\n  steps: " << join(trail) << debugText();
          return false;
        }
        const std::optional<bool> waiting = waits(each);
        if (waiting && *waiting != owes(each)) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each)
                        << (owes(each) ? " does not wait for the reply it is owed" : " waits for a reply that is gone")
                        << "\n  steps: " << join(trail) << debugText();
          return false;
        }
      }
      if (secondRedeemSent) {
        ADD_FAILURE() << "seed " << seed << ", step " << step
                      << ": a money request went out while another of its kind waits for its answer\n  steps: "
                      << join(trail);
        return false;
      }
      if (secondMailSent) {
        ADD_FAILURE() << "seed " << seed << ", step " << step
                      << ": a mail to the administrator went out while another waits\n  steps: " << join(trail)
                      << debugText();
        return false;
      }
      if (heldEditSent) {
        ADD_FAILURE() << "seed " << seed << ", step " << step
                      << ": an account edit went out behind one still unanswered\n  steps: " << join(trail)
                      << debugText();
        return false;
      }
      if (heldSettingSent) {
        ADD_FAILURE() << "seed " << seed << ", step " << step
                      << ": a setting went out behind one that is still unanswered\n  steps: " << join(trail);
        return false;
      }
      if (replies::book::outstanding() != owedCount()) {
        ADD_FAILURE() << "seed " << seed << ", step " << step << ": the book waits for "
                      << replies::book::outstanding() << " replies, the server owes " << owedCount()
                      << "\n  steps: " << join(trail) << debugText();
        return false;
      }
    }
    for (const Asked& a : asked) {
      static const char* const kStates[] = {"owed", "answered", "lost", "timed out", "closed"};
      ++totals[kStates[a.state]];
      if (a.setting()) ++totals[a.held ? "settings held" : "settings"];
      if (a.redeem()) ++totals[a.held ? "codes held" : "codes"];
      if (a.gold()) ++totals[a.held ? "gold purchases held" : "gold purchases"];
      if (a.edit()) ++totals[a.held ? "edits held" : "edits"];
      if (a.claim()) ++totals[a.held ? "claims held" : "claims"];
      if (a.type == mt::kFindUserById) ++totals["lookups"];
      if (a.adminMail()) ++totals[a.held ? "admin mails held" : "admin mails"];
      if (a.registration()) ++totals[a.held ? "registrations held" : "registrations"];
      if (a.deletion()) ++totals["mails deleted"];
    }
    return true;
  }

  harness::Harness h;
  std::map<std::string, int> totals;  // what the sequences did, for the record
  TimedSenders senders;
  Host* host = nullptr;
  std::map<Screen, Shown> shown;
  std::vector<Asked> asked;
  std::vector<std::size_t> answeredIds;
  std::map<std::string, int> generation;  // of each list's data
  bool denyInvites = true;                // the setting as the server holds it
  bool heldSettingSent = false;
  bool secondRedeemSent = false;
  bool heldEditSent = false;
  bool secondMailSent = false;
  int answerCount = 0;
  std::set<int> questsClaimed;                // by the server
  std::set<int> eventsRegistered;             // by the server
  std::map<int, std::string> accountValues;  // each field as the server holds it
  int openings = 0;
  std::size_t seen = 0;
  std::uint64_t serial = 0;
};

unsigned envNumber(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
}

TEST_F(Interleaving, EveryScreenShowsTheRowsOfItsOwnRequests) {
  const unsigned first = envNumber("VELKRO_INTERLEAVE_SEED", 20261228u);
  const unsigned runs = envNumber("VELKRO_INTERLEAVE_RUNS", 60u);
  for (unsigned i = 0; i < runs; ++i) {
    if (!run(first + i, 40)) break;
  }
  std::ostringstream done;
  for (const auto& [what, n] : totals) done << what << " " << n << "  ";
  std::printf("seeds %u..%u: %s\n", first, first + runs - 1, done.str().c_str());
}

}  // namespace
