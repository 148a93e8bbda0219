// Seeded sequences over the screens that page and switch tabs (a slot
// machine's history, the mailbox, the top users and the money histories):
// they are opened, switched, scrolled to their next page, closed and opened
// again while a stand-in server answers late, out of order across types
// (never within one), twice, or has its reply dropped by the queue's 2 s
// rule. After every step each open screen shows exactly the rows of its own
// list's answered requests, and the book waits for exactly the replies the
// server still owes.
//
// VELKRO_INTERLEAVE_SEED and VELKRO_INTERLEAVE_RUNS choose the first seed
// and how many sequences run (a few by default).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "BaseScene.h"
#include "Common.h"
#include "Composition.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "RequestBook.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "exchange.pb.h"
#include "filter_top_user.pb.h"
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
#include "mail/NodeMail.h"
#include "mail/PopupMail.h"
#include "ranking/PopupTopUser.h"
#include "texts/GameTexts.h"

namespace {

namespace mt = message_type;

constexpr int kSlotZone = 22;
constexpr int kListLength = 23;  // a paged list: pages of 10, 10 and 3
constexpr int kTopPlayers = 3;
constexpr double kLateLimitMs = 12000;  // well inside the book's timeout

class Host : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(Host)
  bool init() override {
    if (!BaseScene::init()) return false;
    scheduleUpdate();
    return true;
  }
};

enum class Screen { History, Mail, TopUsers, Money };
const Screen kScreens[] = {Screen::History, Screen::Mail, Screen::TopUsers, Screen::Money};
const char* nameOf(Screen s) {
  switch (s) {
    case Screen::History:
      return "history";
    case Screen::Mail:
      return "mail";
    case Screen::TopUsers:
      return "top users";
    case Screen::Money:
      return "money";
  }
  return "?";
}

Screen screenOfType(int type) {
  switch (type) {
    case mt::kLookUpGameHistory:
      return Screen::History;
    case mt::kFilterMail:
      return Screen::Mail;
    case mt::kFilterTopUser:
      return Screen::TopUsers;
    default:
      return Screen::Money;
  }
}

int intField(const google::protobuf::Message& m, const char* name) {
  const google::protobuf::FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
  return f ? m.GetReflection()->GetInt32(m, f) : 0;
}

// A request the stand-in server owes or has answered.
struct Asked {
  int type = 0;
  int kind = 0;  // history type of a game history
  int first = 0;
  int max = 0;
  std::int64_t sentMs = 0;
  enum State { Owed, Answered, Dropped } state = Owed;

  int rows() const {
    if (type == mt::kFilterTopUser) return kTopPlayers;
    if (first < 0) return 0;
    return std::max(0, std::min(max, kListLength - first));
  }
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
    c->setMiniGameZoneId(kSlotZone);
    NetworkManager::getInstance()->listEvent.clear();
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    NetworkManager::getInstance()->listEvent.clear();
    Common* c = Common::getInstance();
    c->setIdle(false);
    c->setUserId(0);
    c->setMiniGameZoneId(-1);
  }

  // --- the screens -------------------------------------------------------

  struct Shown {
    engine::Node* node = nullptr;  // null: closed
    int tab = 0;
    std::vector<std::size_t> list;  // the requests of the list it shows
  };

  void open(Screen s) {
    Shown& screen = shown[s];
    engine::Node* node = nullptr;
    switch (s) {
      case Screen::History:
        node = PopupMarioHistory::createPopup("History", POPUP_TYPE_TAB, 0);
        break;
      case Screen::Mail:
        node = PopupMail::createPopup("Mail", POPUP_TYPE_TAB, 0);
        break;
      case Screen::TopUsers:
        node = PopupTopUser::createPopup("Top", POPUP_TYPE_TAB, 0);
        break;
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
  }

  void close(Screen s) {
    shown[s].node->removeFromParentAndCleanup(true);
    shown[s].node = nullptr;
    shown[s].list.clear();
  }

  int tabCount(Screen s) const { return s == Screen::History || s == Screen::Money ? 3 : 2; }

  void switchTab(Screen s, int tab) {
    Shown& screen = shown[s];
    screen.tab = tab;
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
      case Screen::History: {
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
      case Screen::TopUsers:
        return {nullptr, 0};
    }
    return {nullptr, 0};
  }

  // Whether the shown list waits for a reply, as it says itself.
  bool waits(Screen s) {
    engine::Node* node = shown[s].node;
    const int tab = shown[s].tab;
    switch (s) {
      case Screen::History: {
        engine::Node* t = static_cast<PopupMarioHistory*>(node)->getTabNode(tab);
        if (auto* spins = dynamic_cast<NodeHistorySpinMario*>(t)) return spins->isWaiting();
        if (auto* jars = dynamic_cast<NodeExplosionMario*>(t)) return jars->isWaiting();
        if (auto* top = dynamic_cast<NodeTopUserMario*>(t)) return top->isWaiting();
        return false;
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
    for (std::size_t id : shown.at(s).list) {
      if (asked[id].state == Asked::Owed) return true;
    }
    return false;
  }

  void scrollToEnd(Screen s) {
    auto [view, count] = table(s);
    if (!view || count == 0) return;
    harness::scrollTableToIndex(view, static_cast<ssize_t>(count) - 1);
  }

  // What a screen's rows say, in order.
  std::vector<std::string> rowsOf(Screen s) {
    std::vector<std::string> out;
    engine::Node* node = shown[s].node;
    const int tab = shown[s].tab;
    switch (s) {
      case Screen::History: {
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
           type == mt::kLookUpMoneyHistory || type == mt::kPurchaseCashHistory || type == mt::kExchangeAssetHistory;
  }

  // Notes the requests sent since the last look, each for the screen of its
  // type: a first page starts that screen's list again.
  void collectRequests() {
    for (; seen < senders.sent.size(); ++seen) {
      const auto& s = senders.sent[seen];
      if (!owedType(s.typeId)) continue;
      Asked a;
      a.type = s.typeId;
      a.first = intField(*s.message, "firstResult");
      a.max = intField(*s.message, "maxResult");
      a.sentMs = engine::Clock::nowMs();
      if (s.typeId == mt::kLookUpGameHistory) {
        for (const BINMapFieldEntry& e : static_cast<const BINLookUpGameHistoryRequest&>(*s.message).args()) {
          if (e.key() == "historyType") a.kind = std::atoi(e.value().c_str());
        }
      }
      const std::size_t id = asked.size();
      asked.push_back(a);
      Shown& screen = shown[screenOfType(a.type)];
      if (a.first == 0) screen.list.clear();
      screen.list.push_back(id);
    }
  }

  std::string label(std::size_t id, int row) const {
    if (asked[id].type == mt::kLookUpGameHistory && asked[id].kind == 1) {
      return std::to_string(static_cast<long long>(id) * 1000 + asked[id].first + row);
    }
    return std::to_string(id) + "/" + std::to_string(asked[id].first + row);
  }

  google::protobuf::Message* replyTo(std::size_t id) const {
    const Asked& a = asked[id];
    switch (a.type) {
      case mt::kLookUpGameHistory: {
        auto* r = new BINLookUpGameHistoryResponse();
        r->set_responsecode(true);
        r->set_zoneid(kSlotZone);
        for (int i = 0; i < a.rows(); ++i) {
          BINGameHistory* e = r->add_histories();
          e->set_first(label(id, i));
          e->set_second("1");
          e->set_third("2");
          e->set_fourth("1700000000000");
          e->set_seventh("1700000000000");
        }
        return r;
      }
      case mt::kFilterMail: {
        auto* r = new BINFilterMailResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) {
          BINMail* m = r->add_mails();
          m->set_mailid(static_cast<std::int64_t>(id) * 1000 + a.first + i);
          m->set_title(label(id, i));
        }
        return r;
      }
      case mt::kFilterTopUser: {
        auto* r = new BINFilterTopUserResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_topusers()->set_displayname(label(id, i));
        return r;
      }
      case mt::kLookUpMoneyHistory: {
        auto* r = new BINLookUpMoneyHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_moneylogs()->set_description(label(id, i));
        return r;
      }
      case mt::kPurchaseCashHistory: {
        auto* r = new BINPurchaseCashHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_purchasehistories()->set_username(label(id, i));
        return r;
      }
      default: {
        auto* r = new BINExchangeAssetHistoryResponse();
        r->set_responsecode(true);
        for (int i = 0; i < a.rows(); ++i) r->add_exchangehistories()->set_name(label(id, i));
        return r;
      }
    }
  }

  // The oldest owed request of each type that has one.
  std::vector<std::size_t> owedHeads() const {
    std::map<int, std::size_t> heads;
    for (std::size_t id = 0; id < asked.size(); ++id) {
      if (asked[id].state == Asked::Owed && heads.count(asked[id].type) == 0) heads[asked[id].type] = id;
    }
    std::vector<std::size_t> out;
    for (const auto& [type, id] : heads) out.push_back(id);
    return out;
  }
  bool laterOwed(std::size_t id) const {
    for (std::size_t j = id + 1; j < asked.size(); ++j) {
      if (asked[j].type == asked[id].type && asked[j].state == Asked::Owed) return true;
    }
    return false;
  }

  // Answers request `id`: in the queue now, and once more when `twice` and
  // no later request of its type could take the copy for its own.
  void answer(std::size_t id, bool twice) {
    harness::queueReply(replyTo(id), asked[id].type, serial);
    if (twice && !laterOwed(id)) harness::queueReply(replyTo(id), asked[id].type, serial);
    asked[id].state = Asked::Answered;
  }

  // Its reply reaches the queue while nothing takes it (the application in
  // the background) and is dropped there after 2 s.
  void dropReply(std::size_t id) {
    Common* c = Common::getInstance();
    c->setIdle(true);
    harness::queueReply(replyTo(id), asked[id].type, serial);
    NetworkManager* net = NetworkManager::getInstance();
    net->pollReply(mt::kPing);
    h.advance(2100);
    net->pollReply(mt::kPing);
    c->setIdle(false);
    asked[id].state = Asked::Dropped;
  }

  // --- the check -------------------------------------------------------------

  std::vector<std::string> expectedRows(Screen s) const {
    std::vector<std::string> out;
    for (std::size_t id : shown.at(s).list) {
      if (asked[id].state != Asked::Answered) continue;
      for (int i = 0; i < asked[id].rows(); ++i) out.push_back(label(id, i));
    }
    return out;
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
    senders.sent.clear();
    seen = 0;
    // A new sequence is a new session: nothing owed from the last one.
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    std::vector<std::string> trail;
    for (int step = 0; step < steps; ++step) {
      const Screen s = kScreens[pick(4)];
      Shown& screen = shown[s];
      std::ostringstream what;
      const int roll = pick(100);
      if (!screen.node) {
        what << "open " << nameOf(s);
        open(s);
      } else if (roll < 15) {
        what << "close " << nameOf(s);
        close(s);
      } else if (roll < 25) {
        what << "reopen " << nameOf(s);
        close(s);
        open(s);
      } else if (roll < 45) {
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
      h.advance(200);
      collectRequests();

      // The server: answers some owed requests, oldest first within a type,
      // some twice, drops one now and then; nothing waits beyond the limit.
      std::vector<std::size_t> heads = owedHeads();
      std::shuffle(heads.begin(), heads.end(), rng);
      for (std::size_t id : heads) {
        const bool overdue = engine::Clock::nowMs() - asked[id].sentMs > kLateLimitMs;
        const int fate = pick(100);
        if (!overdue && fate < 45) continue;  // late
        if (fate < 55 && !overdue && NetworkManager::getInstance()->listEvent.empty()) {
          what << "; drops " << id;
          dropReply(id);
        } else {
          const bool twice = fate >= 90;
          what << "; answers " << id << (twice ? " twice" : "");
          answer(id, twice);
        }
      }
      h.advance(400);
      collectRequests();
      trail.push_back(what.str());

      for (Screen each : kScreens) {
        if (!shown[each].node) continue;
        const std::vector<std::string> got = rowsOf(each);
        const std::vector<std::string> want = expectedRows(each);
        if (got != want) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each) << " shows [" << join(got)
                        << "], its own requests bring [" << join(want) << "]\n  steps: " << join(trail);
          return false;
        }
        if (waits(each) != owes(each)) {
          ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << nameOf(each)
                        << (owes(each) ? " does not wait for the reply it is owed" : " waits for a reply that is gone")
                        << "\n  steps: " << join(trail);
          return false;
        }
      }
      if (replies::book::outstanding() != owedCount()) {
        ADD_FAILURE() << "seed " << seed << ", step " << step << ": the book waits for "
                      << replies::book::outstanding() << " replies, the server owes " << owedCount()
                      << "\n  steps: " << join(trail);
        return false;
      }
    }
    for (const Asked& a : asked) {
      ++totals[a.state == Asked::Answered ? "answered" : a.state == Asked::Dropped ? "dropped" : "owed"];
    }
    return true;
  }

  harness::Harness h;
  std::map<std::string, int> totals;  // what the sequences did, for the record
  harness::RecordingSenders senders;
  Host* host = nullptr;
  std::map<Screen, Shown> shown;
  std::vector<Asked> asked;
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
