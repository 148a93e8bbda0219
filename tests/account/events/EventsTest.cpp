// The terms, events and rule pages, the hotline popup, the event ranking and
// the quests, opened from their buttons and driven on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "LoginScene.h"
#include "NodeConfirm.h"
#include "RequestBook.h"
#include "ScreenFixture.h"
#include "SceneTableHooks.h"
#include "WebPageGuard.h"
#include "bridge/JavaBridge.h"
#include "engine/Clock.h"
#include "engine/ScrollView.h"
#include "engine/WebView.h"
#include "harness/Connection.h"
#include "harness/Layout.h"
#include "event_ranking.pb.h"
#include "events/PopupEventRanking.h"
#include "events/PopupHotLine.h"
#include "events/PopupQuestInfo.h"
#include "events/WebPopups.h"
#include "quest_info.pb.h"

namespace accounttest {
namespace {

// Gives the popup tests a fixed time zone and a way to lose a request, and is the base of the
// hotline, ranking and quest fixtures. The tests share one pattern: open a popup, look at what it
// sent through senders, hand in an answer with reply(), advance the virtual clock so the popup can
// settle, then read its labels, rows and buttons. Nothing here waits on real time.
class EventsTest : public ScreenTest {
 protected:
  // The zone is set before the base's SetUp, so whatever that builds already formats times in UTC;
  // tzset() makes the C library read TZ again. The time span test depends on this: its expected
  // "00:00 01/01/2024" is right for that instant only in UTC.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    ScreenTest::SetUp();
  }
  // Loses the request just sent, timed out or with the connection; true
  // when the popup says meanwhile that it could not load and asks again.
  template <class P>
  bool loseAndAskAgain(P* popup, int type, bool close) {
    // The count is taken first because senders keeps counting over a whole test. A second pass of
    // a caller's loop starts above zero, so the checks below compare with this baseline and not
    // with 1.
    const int before = senders.count(type);
    if (close) {
      // With the connection gone, nothing may be sent: 100 ms pass and any new request of this
      // type makes the helper fail. Only then is the connection restored, so the repeat can be put
      // down to the reconnect.
      harness::loseConnection();
      h.advance(100);
      if (senders.count(type) != before) return false;
      if (!harness::reconnect()) return false;
    } else {
      // Goes 100 ms past the request book's default timeout, so the wait has surely run out. The
      // connection stays up in this case, which is why no reconnect is needed before the popup can
      // ask again.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
    }
    // Read before the two frames below, because the repeated request is expected in them. The
    // message has to be on screen in between, visible together with all its parents, and not
    // merely set on a hidden label.
    const bool said = harness::Harness::visibleInTree(popup->emptyLabel) &&
                      popup->emptyLabel->getString() == harness::gameText("TEXT_LOAD_FAILED");
    h.frames(2);
    // Exactly one more request counts as success: none means the popup gave up, and two mean it
    // asked twice for the same loss.
    return said && senders.count(type) == before + 1;
  }
};

// --- web pages ---

TEST_F(EventsTest, TheTermsOpenOnceFromTheRegistrationScreen) {
  // The websites end in no slash, one slash and two slashes, and the page must follow after
  // exactly one slash each time. App versions 1 and 0 both get the page, while -1 opens the popup
  // with an empty address.
  const struct {
    const char* website;
    int appVersion;
    const char* shown;
  } cases[] = {
      {"http://h.vn", 1, "http://h.vn/dieu-le"},
      {"http://h.vn/", 1, "http://h.vn/dieu-le"},
      {"https://h.vn//", 0, "https://h.vn/dieu-le"},
      {"http://h.vn", -1, ""},
  };
  for (const auto& c : cases) {
    // Website and app version live in the Common singleton and so carry over from the pass before.
    // Both are set again before the scene is created, so no pass depends on the order of the
    // cases.
    Common::getInstance()->setWebsiteUrl(c.website);
    Common::getInstance()->setServerAppVersion(c.appVersion);
    h.run(RegisterScene::createScene());
    engine::Node* terms = h.find(RegisterScene::kTermsTag);
    ASSERT_NE(terms, nullptr);
    h.tap(terms);
    // A second press reaching the button (the open page's shade takes taps
    // from then on, and a tap outside its frame closes it).
    auto scenes = h.findAll<RegisterScene>();
    ASSERT_EQ(scenes.size(), 1u);
    // The handler is called directly with ENDED, which is how a press that was already under way
    // would arrive. The popup count below then proves that the handler itself refuses a second
    // page, without help from the shade.
    scenes[0]->menuCallBack(terms, RegisterScene::TouchEventType::ENDED);
    h.advance(400);
    auto popups = h.findAll<PopupPolicy>(h.scene());
    ASSERT_EQ(popups.size(), 1u) << "opened once";
    PopupPolicy* popup = popups.front();
    EXPECT_EQ(popup->getTag(), 10);
    EXPECT_EQ(popup->getLocalZOrder(), 59);
    ASSERT_NE(popup->getWebView(), nullptr) << c.website;
    EXPECT_EQ(popup->getWebView()->getURL(), c.shown) << c.website << " " << c.appVersion;
    if (c.appVersion == -1) {
      // An empty current address alone could also come from a page that was requested and then
      // dropped. The list of requested addresses shows that the view was never asked to load
      // anything.
      EXPECT_TRUE(popup->getWebView()->getRequestedURLs().empty()) << "no page asked for";
    }
    h.tap(h.find(popup, PopupPolicy::kCloseTag));
    h.advance(400);
    EXPECT_TRUE(h.findAll<PopupPolicy>(h.scene()).empty()) << "closed";
  }
}

TEST_F(EventsTest, TheEventsPageStaysOnTheWebsite) {
  PopupEvent* popup = openFromLobby<PopupEvent>(ShowGame::kEventsTag);
  ASSERT_NE(popup, nullptr);
  engine::experimental::ui::WebView* view = popup->getWebView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getURL(), "http://h.vn/event");
  // navigate() tells whether the page was let through. Another host and a javascript: address are
  // both turned down and leave the current address as it was, while a deeper page of the same
  // website, /event/2, is accepted afterwards, so a refusal does not block the view for good.
  EXPECT_FALSE(view->navigate("http://evil.example/"));
  EXPECT_FALSE(view->navigate("javascript:alert(1)"));
  EXPECT_EQ(view->getURL(), "http://h.vn/event") << "refused pages are never shown";
  EXPECT_TRUE(h.logged("refused"));
  EXPECT_TRUE(view->navigate("http://h.vn/event/2"));
  h.frames(1);
  // The room list's events button has the same page.
  ASSERT_TRUE(roomListHooks().eventPopup);
  // The hook returns a general popup pointer. The cast gives null both for a missing popup and for
  // one of another class, so this one check covers both.
  EXPECT_NE(dynamic_cast<PopupEvent*>(roomListHooks().eventPopup("x", 1, 0)), nullptr);
}

TEST_F(EventsTest, NoEventsPageAtAppVersionMinusOne) {
  // Set before the lobby is opened, so the version already holds when the button builds its popup.
  // The popup itself still opens; only its page is left out.
  Common::getInstance()->setServerAppVersion(-1);
  PopupEvent* popup = openFromLobby<PopupEvent>(ShowGame::kEventsTag);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getWebView()->getURL(), "");
  EXPECT_TRUE(popup->getWebView()->getRequestedURLs().empty());
}

TEST_F(EventsTest, TheRuleScrollsWhenLongerThanTheArea) {
  openLobby();
  // The second rule overflows in both directions: a line of 200 characters has to wrap, and 60
  // line breaks push "end" far down. The empty rule is the other extreme, where the inner
  // container must not shrink below the visible area.
  for (const std::string& rule : {std::string(), std::string(200, 'x') + "\n" + std::string(60, '\n') + "end"}) {
    Common::getInstance()->setEventRule(rule);
    PopupEventRule* popup = PopupEventRule::createPopup("Rules", POPUP_TYPE_NORMAL, 0);
    ASSERT_NE(popup, nullptr);
    popup->showPopup();
    h.advance(400);
    engine::ui::ScrollView* view = popup->getScrollView();
    ASSERT_NE(view, nullptr);
    const float H = view->getContentSize().height;
    const float inner = view->getInnerContainerSize().height;
    engine::Node* label = h.findByName(popup, "rule");
    ASSERT_NE(label, nullptr);
    if (rule.empty()) {
      EXPECT_FLOAT_EQ(inner, H) << "an empty rule fills the area";
    } else {
      EXPECT_GT(inner, H);
      // Position plus height is the label's top edge, measured upwards from the bottom of the
      // inner container. With an inner height of 1000, for example, the top edge has to be at 980.
      // A label placed from the bottom instead would start the text out of view or leave a gap.
      EXPECT_FLOAT_EQ(label->getPositionY() + label->getContentSize().height, inner - 20) << "starts 20 below the top";
    }
    popup->removeFromParent();
  }
}

TEST(PageAddress, OneSlashBetweenWebsiteAndPage) {
  EXPECT_EQ(webpage::pageAddress("http://h.vn", "dieu-le"), "http://h.vn/dieu-le");
  EXPECT_EQ(webpage::pageAddress("http://h.vn/", "dieu-le"), "http://h.vn/dieu-le");
  EXPECT_EQ(webpage::pageAddress("http://h.vn/", "/event"), "http://h.vn/event");
  EXPECT_EQ(webpage::pageAddress("", "event"), "/event");
}

// --- hotline ---

class HotLineTest : public EventsTest {
 protected:
  // Recording has to be on before a button is tapped, since javaCallsOf() reads back the recorded
  // calls. The calls then stay listed for the rest of the test, so the checks count totals and not
  // the calls since the last tap.
  void SetUp() override {
    EventsTest::SetUp();
    bridge::setJavaCallRecording(true);
  }
  // The recording switch, the hotlines and the fan page are global and outlive the fixture. They
  // are put back to off and empty so that a later test does not find the numbers of this one.
  void TearDown() override {
    bridge::setJavaCallRecording(false);
    Common::getInstance()->setHotLines({});
    Common::getInstance()->setFanpageUrl("");
    EventsTest::TearDown();
  }
  // The numbers are set before the popup is created. The popup is built and added by hand, without
  // a lobby button, so appear() has to be called here, and the 400 ms let it finish opening before
  // anything is tapped. Returns null if creation fails, which callers must check.
  PopupHotLine* open(const std::vector<std::string>& numbers) {
    Common::getInstance()->setHotLines(numbers);
    openLobby();
    PopupHotLine* popup = PopupHotLine::create();
    if (!popup) return nullptr;
    h.mainLayer()->addChild(popup, 59);
    popup->appear();
    h.advance(400);
    return popup;
  }
};

TEST_F(HotLineTest, CallButtonsByTheNumberOfHotlines) {
  // One number gives one button and two give two, but three give none: the popup shows call
  // buttons only for the counts it has a layout for, and does not fall back to the first two
  // numbers.
  const struct {
    std::vector<std::string> numbers;
    bool first, second;
  } cases[] = {
      {{}, false, false}, {{"1900"}, true, false}, {{"1900", "1800"}, true, true}, {{"1", "2", "3"}, false, false},
  };
  for (const auto& c : cases) {
    PopupHotLine* popup = open(c.numbers);
    ASSERT_NE(popup, nullptr);
    engine::Node* first = h.find(popup, PopupHotLine::kFirstCallTag);
    engine::Node* second = h.find(popup, PopupHotLine::kSecondCallTag);
    EXPECT_EQ(first != nullptr, c.first) << c.numbers.size();
    EXPECT_EQ(second != nullptr, c.second) << c.numbers.size();
    if (c.numbers.size() == 1) {
      // Both values are in the coordinates of the button's parent. The button's x is taken as its
      // left edge, so half its width is added to reach its middle, which must fall on half the
      // parent's width.
      const float frameMid = 0.5f * first->getParent()->getContentSize().width;
      EXPECT_FLOAT_EQ(first->getPositionX() + 0.5f * first->getContentSize().width, frameMid) << "centred";
    }
    if (c.numbers.size() == 2) {
      EXPECT_LT(first->getPositionX(), second->getPositionX());
    }
    popup->removeFromParent();
  }
}

TEST_F(HotLineTest, CallsTheNumberAndOpensTheFanPage) {
  Common::getInstance()->setFanpageUrl("https://fb.example/velkro");
  PopupHotLine* popup = open({"19001234", "18005678"});
  ASSERT_NE(popup, nullptr);
  h.tap(h.find(popup, PopupHotLine::kSecondCallTag));
  auto calls = bridge::javaCallsOf("callMobile");
  ASSERT_EQ(calls.size(), 1u);
  // The second button has to pass the second number. With two different numbers in the list, a
  // button wired to the wrong index would show up here.
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "18005678");
  h.tap(h.find(popup, PopupHotLine::kFanpageTag));
  auto opened = bridge::javaCallsOf("openURLX");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::get<std::string>(opened[0].args.at(0)), "https://fb.example/velkro");
  // A fan page that is no web address is not handed on.
  Common::getInstance()->setFanpageUrl("intent://x");
  // The address is changed while the popup is open, so the tap must read the current setting: a
  // copy kept from the opening would call openURLX again. The total staying at 1 shows that the
  // new address was read and turned down for its scheme.
  h.tap(h.find(popup, PopupHotLine::kFanpageTag));
  EXPECT_EQ(bridge::javaCallsOf("openURLX").size(), 1u);
  h.tap(h.find(popup, PopupHotLine::kCloseTag));
  h.advance(400);
  EXPECT_TRUE(h.findAll<PopupHotLine>().empty());
}

TEST_F(HotLineTest, NoFanPageBelowAppVersionZero) {
  Common::getInstance()->setServerAppVersion(-1);
  PopupHotLine* popup = open({"1900"});
  ASSERT_NE(popup, nullptr);
  // The button is still in the tree and only hidden, so it is found by its tag and asked for its
  // visibility. In the call button test, by contrast, an unused button is absent altogether.
  EXPECT_FALSE(h.find(popup, PopupHotLine::kFanpageTag)->isVisible());
}

// --- event ranking ---

constexpr std::int64_t kHour = 3600 * 1000;

// Builds standings replies piece by piece with addEvent() and addEntry(), then opens the popup on
// them with openWith(). A reply is filled completely before it is handed in, and the tests do not
// touch it afterwards.
class RankingTest : public EventsTest {
 protected:
  // Makes an event that is running by default: it started an hour ago and ends in an hour by the
  // game's clock. Tests that need another state overwrite the two times through the returned
  // pointer, which belongs to the reply and lasts only as long as it does.
  static BINEventRacing* addEvent(BINEventRacingRankResponse* r, int id, const std::string& name, bool registered,
                                  std::vector<std::string> names = {"điểm"}) {
    BINEventRacing* e = r->add_eventracings();
    e->set_eventid(id);
    e->set_eventname(name);
    e->set_registered(registered);
    e->set_registrationfee(10000);
    const std::int64_t now = Common::getCurrentTime();
    e->set_startedtime(now - kHour);
    e->set_finishedtime(now + kHour);
    // Pads the list so that all four names can be read below without a range check. {"A", "B"}
    // becomes {"A", "B", "", ""}, and an empty name is how the reply says that a column is not
    // used.
    names.resize(4);
    e->set_mainindexname(names[0]);
    e->set_firstsubindexname(names[1]);
    e->set_secondsubindexname(names[2]);
    e->set_thirdsubindexname(names[3]);
    return e;
  }
  // The rank is given by the caller and not taken from the order of the calls, so a test can leave
  // gaps or add the same user twice. Missing values become 0 by the same padding as the event's
  // names.
  static void addEntry(BINEventRacing* e, int rank, std::int64_t userId, const std::string& name,
                       std::vector<std::int64_t> values = {100}) {
    BINRankingInfo* i = e->add_rankinginfos();
    i->set_rank(rank);
    i->set_userid(userId);
    i->set_username(name);
    i->set_avatarid(100003);
    values.resize(4);
    i->set_mainindex(values[0]);
    i->set_firstsubindex(values[1]);
    i->set_secondsubindex(values[2]);
    i->set_thirdsubindex(values[3]);
  }
  // Opening comes first because the popup sends its request of type 1259 when it opens, and
  // reply() answers that request. Returns null if the lobby button opened no such popup; the reply
  // is then not handed in.
  PopupEventRanking* openWith(BINEventRacingRankResponse* r) {
    PopupEventRanking* popup = openFromLobby<PopupEventRanking>(ShowGame::kRankingTag);
    if (!popup) return nullptr;
    reply(r, 1259);
    h.advance(300);  // the tab highlight moves, then the first event shows
    return popup;
  }
  engine::Node* cell(PopupEventRanking* p, int i) { return p->tableView ? p->tableView->cellAtIndex(i) : nullptr; }
  void selectTab(PopupEventRanking* p, int i) {
    h.tap(p->getTabIndex(i));
    h.advance(300);
  }
};

TEST_F(RankingTest, OpensFromTheLobbyAndShowsTheStandings) {
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  // Six entries end as four rows. Both entries of the own user leave the list, the one among the
  // top entries and the one sent last as the own standing, and that standing goes to the pinned
  // row.
  BINEventRacing* e = addEvent(r, 7, "Đua top", false);
  // Three billion does not fit a signed 32-bit number, so this score also shows that the value
  // stays 64 bits wide from the reply to the label.
  addEntry(e, 1, 11, "Một", {3000000000LL});
  addEntry(e, 2, me, "Tôi");  // the own user among the top entries
  addEntry(e, 3, 13, "Ba");
  addEntry(e, 4, 14, "Bốn");
  addEntry(e, 150, 15, "Xa");
  addEntry(e, 2, me, "Tôi");  // the own standing
  addEvent(r, 8, "Sự kiện 2", true);
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  const auto& sent = senders.all<BINEventRacingRankRequest>(1259);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->index(), -1);
  EXPECT_EQ(popup->getEventIds(), (std::vector<int>{7, 8}));
  EXPECT_EQ(h.text(popup->getTabIndex(1)), "Sự kiện 2");
  EXPECT_EQ(popup->getCurrentEventId(), 7);

  ASSERT_EQ(popup->rows.size(), 4u) << "the own user is only in the pinned row";
  // The rank comes from the entry and not from the row's index: row 1 shows rank 3 because rank 2,
  // the own user, was taken out. Ranks 1 and 3 appear as a medal picture, for which textOf() gives
  // the picture's file name, and 4 and 150 as plain numbers.
  const struct {
    int row;
    std::string rank;
    std::string name;
    std::string score;
  } rows[] = {
      {0, "35cb570bd7672694df3aa9843db7f1fd/top1.txt", "Một", "3.000.000.000 điểm"},
      {1, "35cb570bd7672694df3aa9843db7f1fd/top3.txt", "Ba", "100 điểm"},
      {2, "4", "Bốn", "100 điểm"},
      {3, "150", "Xa", "100 điểm"},
  };
  for (const auto& row : rows) {
    engine::Node* c = cell(popup, row.row);
    ASSERT_NE(c, nullptr) << row.row;
    EXPECT_EQ(textOf(c, "rank"), row.rank) << row.row;
    EXPECT_EQ(textOf(c, "name"), row.name) << row.row;
    EXPECT_EQ(textOf(c, "score0"), row.score) << row.row;
  }
  ASSERT_NE(popup->getOwnRow(), nullptr);
  EXPECT_EQ(textOf(popup->getOwnRow(), "rank"), "35cb570bd7672694df3aa9843db7f1fd/top2.txt") << "medals pinned too";
  EXPECT_EQ(popup->getStateLabel()->getString(), harness::gameText("EVENT_RUN"));
  EXPECT_TRUE(popup->getRegisterButton()->isVisible());
  const std::string dir = EVENTS_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/event_ranking.png"));
  harness::expectButtonsReachable(popup);
}

TEST_F(RankingTest, TheOwnStandingsRankText) {
  // The pinned row has its own rules: -1 reads as N/A, everything from 100 up as 99+, and 99 is
  // the last number written out. The list differs here, as a row there shows 150 in full. Ranks
  // with a medal keep their picture.
  const struct {
    int rank;
    std::string shown;
  } cases[] = {{-1, "N/A"}, {150, "99+"}, {100, "99+"}, {99, "99"}, {4, "4"},
               {3, "35cb570bd7672694df3aa9843db7f1fd/top3.txt"}};
  for (const auto& c : cases) {
    auto* r = new BINEventRacingRankResponse();
    r->set_responsecode(true);
    BINEventRacing* e = addEvent(r, 1, "E", false);
    addEntry(e, 1, 11, "A");
    addEntry(e, c.rank, me, "Tôi");
    PopupEventRanking* popup = openWith(r);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getOwnRow(), nullptr);
    EXPECT_EQ(textOf(popup->getOwnRow(), "rank"), c.shown) << c.rank;
    popup->removeFromParent();
  }
}

TEST_F(RankingTest, ColumnsPairEachNameWithItsOwnField) {
  // There are three fixed columns and then one for each score, with fractions adding up to 1, so
  // two scores give five fractions. The first score column stays even without a name and then
  // shows the bare number. Any other column without a name is dropped along with its value: {"A",
  // "", "C"} shows "1 A" and "3 C", never "2 C".
  const struct {
    std::vector<std::string> names;
    std::vector<float> fractions;
    std::vector<std::string> scores;
  } cases[] = {
      {{"A"}, {0.15f, 0.15f, 0.4f, 0.3f}, {"1 A"}},
      {{"", "", "", ""}, {0.15f, 0.15f, 0.4f, 0.3f}, {"1"}},
      {{"A", "B"}, {0.1f, 0.1f, 0.3f, 0.2f, 0.3f}, {"1 A", "2 B"}},
      {{"A", "", "C"}, {0.1f, 0.1f, 0.3f, 0.2f, 0.3f}, {"1 A", "3 C"}},
      {{"", "B"}, {0.1f, 0.1f, 0.3f, 0.2f, 0.3f}, {"1", "2 B"}},
      {{"A", "B", "C"}, {0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f}, {"1 A", "2 B", "3 C"}},
      {{"A", "B", "C", "D"}, {0.1f, 0.1f, 0.2f, 0.15f, 0.15f, 0.15f, 0.15f}, {"1 A", "2 B", "3 C", "4 D"}},
  };
  for (const auto& c : cases) {
    auto* r = new BINEventRacingRankResponse();
    r->set_responsecode(true);
    BINEventRacing* e = addEvent(r, 1, "E", false, c.names);
    // The values 1 to 4 match the positions of the four names, so a score text shows at once which
    // field it was read from.
    addEntry(e, 5, 11, "A", {1, 2, 3, 4});
    addEntry(e, 9, me, "Tôi", {1, 2, 3, 4});
    PopupEventRanking* popup = openWith(r);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getColumnFractions(), c.fractions) << c.names.size();
    engine::Node* row = cell(popup, 0);
    ASSERT_NE(row, nullptr);
    for (std::size_t j = 0; j < c.scores.size(); ++j) {
      EXPECT_EQ(textOf(row, "score" + std::to_string(j)), c.scores[j]) << j;
    }
    EXPECT_EQ(textOf(row, "score" + std::to_string(c.scores.size())), "<none>");
    popup->removeFromParent();
  }
}

TEST(EventState, BothEndsCountAsRunning) {
  // With a span from 100 to 200, the event has not started at 99, runs from 100 up to and
  // including 200, and is over at 201. Comparing with a strict sign at either end would break the
  // case for 100 or 200.
  const struct {
    std::int64_t now;
    const char* key;
  } cases[] = {{99, "EVENT_START"}, {100, "EVENT_RUN"}, {150, "EVENT_RUN"}, {200, "EVENT_RUN"}, {201, "EVENT_FINNISH"}};
  for (const auto& c : cases) EXPECT_STREQ(eventranking::stateKey(c.now, 100, 200), c.key) << c.now;
}

TEST_F(RankingTest, TimeSpanAndStateOfEachTab) {
  // The clock's base is global, so the old value is kept and put back at the end. Pinning it makes
  // the states below independent of the day the test is run.
  const std::int64_t base = engine::Clock::getBaseMs();
  engine::Clock::setBaseMs(1704200000000LL);  // 2024-01-02 12:53 UTC
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  BINEventRacing* later = addEvent(r, 1, "Sắp tới", false);
  later->set_startedtime(Common::getCurrentTime() + 24 * kHour);
  later->set_finishedtime(Common::getCurrentTime() + 48 * kHour);
  BINEventRacing* over = addEvent(r, 2, "Đã xong", false);
  over->set_startedtime(1704067200000LL);   // 2024-01-01 00:00 UTC
  over->set_finishedtime(1704157200000LL);  // 2024-01-02 01:00 UTC
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getStateLabel()->getString(), harness::gameText("EVENT_START"));
  selectTab(popup, 1);
  EXPECT_EQ(popup->getStateLabel()->getString(), harness::gameText("EVENT_FINNISH"));
  // The finish lies 90,000,000 ms after the start, which is 25 hours, so the label must show one
  // o'clock on the next day. The dates are written day first, and start and finish are joined by a
  // hyphen without spaces.
  EXPECT_EQ(popup->getTimeLabel()->getString(), "00:00 01/01/2024-01:00 02/01/2024");
  engine::Clock::setBaseMs(base);
}

// The time span and the state stand clear of the buttons and of each
// other, readable; an ended event offers no registration.
TEST_F(RankingTest, TheTimeSpanAndStateAreReadableAndClearOfTheButtons) {
  const struct {
    const char* name;
    std::int64_t start, finish;  // from now
    const char* state;
    bool registers;
  } cases[] = {
      {"upcoming", kHour, 2 * kHour, "EVENT_START", true},
      {"running", -kHour, kHour, "EVENT_RUN", true},
      {"ended", -2 * kHour, -kHour, "EVENT_FINNISH", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* r = new BINEventRacingRankResponse();
    r->set_responsecode(true);
    BINEventRacing* e = addEvent(r, 3, "Đua", false);
    e->set_startedtime(Common::getCurrentTime() + c.start);
    e->set_finishedtime(Common::getCurrentTime() + c.finish);
    addEntry(e, 4, me, "Tôi");
    PopupEventRanking* popup = openWith(r);
    ASSERT_NE(popup, nullptr);
    engine::Label* time = popup->getTimeLabel();
    engine::Label* state = popup->getStateLabel();
    EXPECT_EQ(state->getString(), harness::gameText(c.state));
    EXPECT_EQ(popup->getRegisterButton()->isVisible(), c.registers);
    // Every visible label of the heading band against every other and the buttons.
    std::vector<engine::Node*> band;
    // The heading band is found from the time label's parent, and only visible labels directly
    // under it are taken. The hidden ones are left out because they may share a place with a
    // visible one without harm to the reader.
    for (engine::Node* n : time->getParent()->getChildren()) {
      if (dynamic_cast<engine::Label*>(n) && harness::Harness::visibleInTree(n)) band.push_back(n);
    }
    // Guards the loops below: with an empty or very short band they would compare little or
    // nothing and still pass.
    ASSERT_GE(band.size(), 4u);
    for (engine::Node* button : {static_cast<engine::Node*>(popup->getRuleButton()),
                                 static_cast<engine::Node*>(popup->getRegisterButton())}) {
      // The registration button is hidden once the event has ended, and a hidden button can cover
      // nothing, so its box is not compared.
      if (!button->isVisible()) continue;
      for (engine::Node* label : band) EXPECT_FALSE(harness::overlaps(label, button)) << h.text(label);
    }
    for (std::size_t i = 0; i < band.size(); ++i) {
      EXPECT_TRUE(harness::within(band[i], time->getParent())) << h.text(band[i]);
      // Starting at i + 1 checks each pair once and never a label against itself; four labels make
      // six pairs.
      for (std::size_t j = i + 1; j < band.size(); ++j) {
        EXPECT_FALSE(harness::overlaps(band[i], band[j])) << h.text(band[i]) << " / " << h.text(band[j]);
      }
    }
    // A label could avoid every overlap just by shrinking. This lower bound keeps the layout from
    // passing the checks above with text too small to read.
    EXPECT_GE(time->getScale(), 0.75f) << "the span stays readable";
    popup->removeFromParent();
  }
}

// A long name keeps to its row and its column; two quick taps on the rules
// open one rules popup.
TEST_F(RankingTest, ALongNameKeepsToItsRowAndTheRulesOpenOnce) {
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  BINEventRacing* e = addEvent(r, 5, "Đua", false, {"điểm", "ván"});
  addEntry(e, 1, 11, "nguyen_van_rat_dai_ten_nguoi_choi_vip_2026", {123, 4});
  addEntry(e, 2, 12, "ngắn", {5, 6});
  addEntry(e, 4, me, "Tôi");
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  engine::Node* first = cell(popup, 0);
  engine::Node* second = cell(popup, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  engine::Node* name = h.findByName(first, "name");
  ASSERT_NE(name, nullptr);
  // The first child of the cell is taken as the row's box, in world coordinates, so that it can be
  // compared with the name, which sits at another depth of the tree. Half a unit of tolerance
  // below allows for rounding.
  const engine::Rect row = harness::worldBox(first->getChildren().front());
  const engine::Rect box = harness::worldBox(name);
  EXPECT_GE(box.getMinY(), row.getMinY() - 0.5f) << "the name stays in its row";
  EXPECT_LE(box.getMaxY(), row.getMaxY() + 0.5f);
  EXPECT_FALSE(harness::overlaps(name, h.findByName(second, "name")));
  EXPECT_FALSE(harness::overlaps(name, h.findByName(first, "score0")));
  // rfind() with position 0 is a test for "starts with". The name may be cut at its end to fit,
  // but its beginning has to remain.
  EXPECT_EQ(h.text(name).rfind("nguyen_van", 0), 0u) << "its start still shows";

  h.tapBegan(popup->getRuleButton());
  h.tapEnded(popup->getRuleButton());
  h.tapBegan(popup->getRuleButton());
  h.tapEnded(popup->getRuleButton());
  // The second tap comes while the first request is still unanswered and must not send another.
  EXPECT_EQ(senders.count(1260), 1);
  // Two answers are handed in although only one request went out. The second one must not open
  // another rules popup on top of the first, which the count at the end checks.
  for (int i = 0; i < 2; ++i) {
    auto* rule = new BINEventRacingRuleResponse();
    rule->set_responsecode(true);
    rule->set_eventrule("Luật");
    reply(rule, 1260);
  }
  h.advance(400);
  EXPECT_EQ(h.findAll<PopupEventRule>().size(), 1u);
}

// The standings lost on the way: the popup says it could not load and
// asks again once requests can go out.
TEST_F(RankingTest, LostStandingsAreAskedAgainOnceConnected) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "connection closed" : "timed out");
    PopupEventRanking* popup = openFromLobby<PopupEventRanking>(ShowGame::kRankingTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(loseAndAskAgain(popup, 1259, close));
    auto* r = new BINEventRacingRankResponse();
    r->set_responsecode(true);
    addEntry(addEvent(r, 5, "Đua", false), 4, me, "Tôi");
    reply(r, 1259);
    h.advance(300);
    // The answer to the repeated request has to fill the same popup that reported the failure,
    // without closing and reopening it.
    EXPECT_EQ(popup->getEventIds(), std::vector<int>{5});
    popup->removeFromParent();
  }
}

TEST_F(RankingTest, AnEventWithoutEntriesShowsAnEmptyTable) {
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  BINEventRacing* full = addEvent(r, 1, "Có", false);
  addEntry(full, 1, 11, "A");
  addEntry(full, 3, me, "Tôi");
  addEvent(r, 2, "Trống", false);
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->getOwnRow(), nullptr);
  // Moves from a tab with a pinned row to one without entries. The row of the first tab has to be
  // taken away, both from the popup's pointer and from the tree, or the player would see a
  // standing from another event.
  selectTab(popup, 1);
  EXPECT_TRUE(popup->rows.empty());
  EXPECT_EQ(popup->getOwnRow(), nullptr) << "no pinned row";
  EXPECT_EQ(h.findByName(popup, PopupEventRanking::kOwnRowName), nullptr);
  EXPECT_TRUE(popup->emptyLabel->isVisible());
}

TEST_F(RankingTest, NoEventsAndRefusalsShowTheirMessages) {
  auto* empty = new BINEventRacingRankResponse();
  empty->set_responsecode(true);
  PopupEventRanking* popup = openWith(empty);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(shows(popup, harness::gameText("NOTI_NO_QUEST_TODAY")));
  // Opened again, it asks again: a refusal this time.
  auto* refused = new BINEventRacingRankResponse();
  refused->set_responsecode(false);
  refused->set_message("Bảo trì");
  // The refused reply carries no events, so the popup must end with no ids and no tabs and show
  // the server's own message in place of the standard one.
  popup = openWith(refused);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(shows(popup, "Bảo trì"));
  EXPECT_TRUE(popup->getEventIds().empty());
  EXPECT_EQ(popup->getTabIndex(0), nullptr);
}

TEST_F(RankingTest, RegistrationHidesTheButtonOnlyOnSuccess) {
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  addEntry(addEvent(r, 5, "Đua", false), 4, me, "Tôi");
  addEntry(addEvent(r, 6, "Đã đăng ký", true), 4, me, "Tôi");
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  MButton* button = popup->getRegisterButton();
  EXPECT_TRUE(button->isVisible());
  selectTab(popup, 1);
  EXPECT_FALSE(button->isVisible()) << "registered";
  selectTab(popup, 0);
  ASSERT_TRUE(button->isVisible());

  // Presses the button and returns the newest confirmation dialog, or null if none opened. Only
  // the start of a touch is sent, because the button acts on it, and the 100 ms give the dialog
  // time to appear.
  auto confirm = [&] {
    h.tapBegan(button);
    h.advance(100);
    auto dialogs = h.findAll<NodeConfirm<int>>();
    return dialogs.empty() ? nullptr : dialogs.back();
  };
  // A refusal keeps the button.
  NodeConfirm<int>* dialog = confirm();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(shows(dialog, "Đua")) << "the event's name";
  // The fee of 10000 comes from addEvent() and is shown grouped by thousands, like the scores.
  EXPECT_TRUE(shows(dialog, "10.000")) << "the fee";
  h.tap(h.find(dialog, NodeConfirm<int>::kOkTag));
  ASSERT_EQ(senders.count(1261), 1);
  EXPECT_EQ(senders.last<BINEventRacingRegistrationRequest>().eventid(), 5);
  auto* no = new BINEventRacingRegistrationResponse();
  no->set_responsecode(false);
  no->set_message("Không đủ tiền");
  reply(no, 1261);
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(shows(popup, "Không đủ tiền"));

  // A success hides it, and a second press is impossible.
  dialog = confirm();
  ASSERT_NE(dialog, nullptr);
  h.tap(h.find(dialog, NodeConfirm<int>::kOkTag));
  ASSERT_EQ(senders.count(1261), 2);
  auto* yes = new BINEventRacingRegistrationResponse();
  yes->set_responsecode(true);
  yes->set_success(true);
  // The answer names its event, here the one of the selected tab. Both the response code and the
  // success flag are set for an accepted registration.
  yes->set_eventid(5);
  reply(yes, 1261);
  EXPECT_FALSE(button->isVisible());
  h.tapBegan(button);
  h.advance(100);
  EXPECT_TRUE(h.findAll<NodeConfirm<int>>().empty());
  // Each tab change decides again whether the button is shown. The reply had said that event 5 is
  // not registered, so the popup must have noted the success in its own data; hiding the button
  // alone would be undone here.
  selectTab(popup, 1);
  selectTab(popup, 0);
  EXPECT_FALSE(button->isVisible()) << "still registered after switching tabs";
  EXPECT_EQ(senders.count(1261), 2);
}

// The registration's wait is the book's: the popup closed and opened again
// while it is out offers no second registration, and says why.
TEST_F(RankingTest, ARegistrationStillOutIsNotSentAgainFromAReopenedPopup) {
  // Builds a new reply for each opening, because the one before has already been handed in. It
  // still says that the event is not registered, so the reopened popup shows its button and only
  // the pending request can hold the player back.
  auto open = [&] {
    auto* r = new BINEventRacingRankResponse();
    r->set_responsecode(true);
    addEntry(addEvent(r, 5, "Đua", false), 4, me, "Tôi");
    return openWith(r);
  };
  // Returns false when no question appears, which is the result wanted while a registration is
  // out. Otherwise it confirms the question, and that is what sends the request.
  auto registerOnce = [&](PopupEventRanking* popup) {
    h.tapBegan(popup->getRegisterButton());
    h.advance(100);
    auto dialogs = h.findAll<NodeConfirm<int>>();
    if (dialogs.empty()) return false;
    h.tap(h.find(dialogs.back(), NodeConfirm<int>::kOkTag));
    return true;
  };
  PopupEventRanking* popup = open();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(registerOnce(popup));
  ASSERT_EQ(senders.count(1261), 1);
  popup->disappear();
  h.advance(400);

  popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(registerOnce(popup)) << "no question while the registration is out";
  EXPECT_EQ(senders.count(1261), 1);
  EXPECT_TRUE(shows(popup, harness::gameText("TXT_REQUEST_WAITING")));

  // Its answer ends the wait; the reopened popup may register then.
  auto* yes = new BINEventRacingRegistrationResponse();
  // The answer is a refusal, so the event stays unregistered and the button remains. A success
  // would hide it, and the last press could then not show that the wait is over.
  yes->set_responsecode(false);
  yes->set_eventid(5);
  reply(yes, 1261);
  EXPECT_TRUE(registerOnce(popup));
  EXPECT_EQ(senders.count(1261), 2);
}

TEST_F(RankingTest, TheRulesButtonOpensTheRules) {
  auto* r = new BINEventRacingRankResponse();
  r->set_responsecode(true);
  addEntry(addEvent(r, 5, "Đua", false), 4, me, "Tôi");
  PopupEventRanking* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  h.tapBegan(popup->getRuleButton());
  h.tapEnded(popup->getRuleButton());
  ASSERT_EQ(senders.count(1260), 1) << "on the touch's start";
  EXPECT_EQ(senders.last<BINEventRacingRuleRequest>().eventid(), 5);
  auto* rule = new BINEventRacingRuleResponse();
  rule->set_responsecode(true);
  rule->set_eventrule("Luật chơi: ai nhiều điểm nhất thắng.");
  reply(rule, 1260);
  h.advance(400);
  // The class name is needed because the local variable popup hides the fixture's method of the
  // same name.
  PopupEventRule* rules = ScreenTest::popup<PopupEventRule>();
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(textOf(rules, "rule"), "Luật chơi: ai nhiều điểm nhất thắng.");
}

// --- quests ---

class QuestTest : public EventsTest {
 protected:
  // Adds one quest with its reward in args, by default 500 cash. The arguments are added in the
  // order given, and that order matters, since the reward is found by going through them from the
  // front. Quest numbers may repeat in different groups.
  static BINQuest* addQuest(BINQuestInfoResponse* r, int group, int quest, int current, int target, bool claimed,
                            std::vector<std::pair<std::string, std::string>> args = {{"cash", "500"}}) {
    BINQuest* q = r->add_quests();
    q->set_groupid(group);
    q->set_groupname("Nhóm " + std::to_string(group));
    q->set_questid(quest);
    q->set_questname("Nhiệm vụ " + std::to_string(quest));
    q->set_currentpoint(current);
    q->set_targetpoint(target);
    q->set_claimed(claimed);
    for (const auto& [k, v] : args) {
      BINMapFieldEntry* a = q->add_args();
      a->set_key(k);
      a->set_value(v);
    }
    return q;
  }
  // The popup asks for the quests with type 1252 as it opens, so it must be open before the answer
  // is handed in. The 300 ms let the first tab be shown; until then there are no rows to look at.
  PopupQuestInfo* openWith(BINQuestInfoResponse* r) {
    PopupQuestInfo* popup = openFromLobby<PopupQuestInfo>(ShowGame::kQuestTag);
    if (!popup) return nullptr;
    reply(r, 1252);
    h.advance(300);
    return popup;
  }
  engine::Node* cell(PopupQuestInfo* p, int i) {
    engine::Node* c = p->tableView ? p->tableView->cellAtIndex(i) : nullptr;
    // The quest's own node: the cell itself has no size to aim at.
    return c && !c->getChildren().empty() ? c->getChildren().front() : c;
  }
};

TEST(QuestReward, TheScanStopsAtCashOrWheelTurns) {
  // The arguments are read in order until cash or vqmm, which gives the picture and the amount and
  // ends the scan. A cardProPer before it sets the badge and the scan goes on; the same key after
  // cash is never reached, so the badge stays off. With vqmm in front, the later cash is ignored.
  // No arguments leave everything empty.
  const struct {
    std::vector<std::pair<std::string, std::string>> args;
    std::string picture;
    std::string amount;
    bool badge;
  } cases[] = {
      {{{"cash", "500"}}, "903f61d73d7880e9bde29e0b4c6f415c/mon_bonus.txt", "500", false},
      {{{"cardProPer", "20"}, {"cash", "500"}}, "903f61d73d7880e9bde29e0b4c6f415c/mon_bonus.txt", "500", true},
      {{{"cash", "500"}, {"cardProPer", "20"}}, "903f61d73d7880e9bde29e0b4c6f415c/mon_bonus.txt", "500", false},
      {{{"vqmm", "3"}, {"cash", "500"}}, "903f61d73d7880e9bde29e0b4c6f415c/vqmm_bonus.txt", "3", false},
      {{{"cardProTurn", "2"}, {"other", "x"}}, "903f61d73d7880e9bde29e0b4c6f415c/card_bonus.txt", "2", false},
      {{}, "", "", false},
      // A decimal amount reads grouped; any other text as the server sent it.
      {{{"cash", "20000"}}, "903f61d73d7880e9bde29e0b4c6f415c/mon_bonus.txt", "20.000", false},
      {{{"cardProTurn", "1500"}}, "903f61d73d7880e9bde29e0b4c6f415c/card_bonus.txt", "1.500", false},
      {{{"vqmm", "x2"}}, "903f61d73d7880e9bde29e0b4c6f415c/vqmm_bonus.txt", "x2", false},
  };
  for (const auto& c : cases) {
    BINQuest q;
    for (const auto& [k, v] : c.args) {
      BINMapFieldEntry* a = q.add_args();
      a->set_key(k);
      a->set_value(v);
    }
    const quests::Reward r = quests::rewardOf(q);
    EXPECT_EQ(r.picture, c.picture) << c.args.size();
    EXPECT_EQ(r.amount, c.amount) << c.args.size();
    EXPECT_EQ(r.hasPercent, c.badge) << c.args.size();
  }
}

TEST_F(QuestTest, OpensWithOneTabPerGroup) {
  auto* r = new BINQuestInfoResponse();
  r->set_responsecode(true);
  addQuest(r, 1, 1, 2, 5, false);
  addQuest(r, 2, 7, 5, 5, false);
  // The second quest of group 1 comes after one of group 2. The tabs must still be two and the
  // first must hold two rows, so quests are gathered by their group and not by runs of neighbours.
  addQuest(r, 1, 2, 5, 5, true);
  PopupQuestInfo* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(senders.count(1252), 1);
  EXPECT_EQ(senders.last<BINQuestInfoRequest>().type(), 1);
  EXPECT_EQ(popup->getGroupIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(h.text(popup->getTabIndex(0)), "Nhóm 1");
  ASSERT_EQ(popup->rows.size(), 2u);
  EXPECT_EQ(textOf(cell(popup, 0), "count"), "2/5");
  EXPECT_EQ(textOf(cell(popup, 0), "status"), harness::gameText("TXT_QUEST_STATUS_INPROGRESS"));
  EXPECT_EQ(textOf(cell(popup, 0), "amount"), "500");
  EXPECT_EQ(textOf(cell(popup, 1), "status"), harness::gameText("TXT_QUEST_STATUS_RECEIVE"));
  const std::string dir = EVENTS_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/quests.png"));
  h.tap(popup->getTabIndex(1));
  h.advance(300);
  ASSERT_EQ(popup->rows.size(), 1u);
  // The quest of the second tab stands at 5 of 5 and is not claimed yet, the state in which a row
  // offers its claim plate.
  EXPECT_NE(h.findByName(cell(popup, 0), PopupQuestInfo::kClaimPlateName), nullptr);
  harness::expectButtonsReachable(popup);
}

TEST_F(QuestTest, WhatATapDoesByProgress) {
  // Two of five is 40 percent and a tap only gives the notice. Seven of five would be 140 percent
  // but the bar stops at 100, and 0 of 0 counts as complete instead of dividing by zero; both can
  // be claimed. A quest already claimed does nothing on a tap: no request and no notice.
  const struct {
    int current, target;
    bool claimed;
    bool claimSent;
    bool notice;
    int percent;
  } cases[] = {
      {2, 5, false, false, true, 40},  {5, 5, false, true, false, 100}, {5, 5, true, false, false, 100},
      {7, 5, false, true, false, 100}, {0, 0, false, true, false, 100},
  };
  for (const auto& c : cases) {
    // The sent requests are dropped so that each case counts its claims from zero.
    senders.sent.clear();
    auto* r = new BINQuestInfoResponse();
    r->set_responsecode(true);
    addQuest(r, 3, 9, c.current, c.target, c.claimed);
    PopupQuestInfo* popup = openWith(r);
    ASSERT_NE(popup, nullptr);
    engine::Node* row = cell(popup, 0);
    ASSERT_NE(row, nullptr);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(h.findByName(row, "bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(c.percent)) << c.current << "/" << c.target;
    h.tap(row);
    EXPECT_EQ(senders.count(1253), c.claimSent ? 1 : 0) << c.current << "/" << c.target;
    if (c.claimSent) {
      const auto& claim = senders.last<BINClaimQuestBonusRequest>();
      EXPECT_EQ(claim.groupid(), 3);
      EXPECT_EQ(claim.questid(), 9);
    }
    EXPECT_EQ(shows(popup, harness::gameText("NOTI_NOT_COMPLETE_QUEST")), c.notice) << c.current << "/" << c.target;
    popup->removeFromParent();
    // The network manager is a singleton and outlives the popup, so its list is emptied to keep
    // one case from leaving anything in it for the next.
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();  // the claim of this case stays out in the book
  }
}

TEST_F(QuestTest, AClaimMarksOnlyThatQuestAndWaitsForItsAnswer) {
  auto* r = new BINQuestInfoResponse();
  r->set_responsecode(true);
  addQuest(r, 1, 7, 5, 5, false);
  addQuest(r, 1, 8, 5, 5, false);
  // Has the same quest number as the first quest but another group. Only group and number together
  // identify a quest, and marking by number alone would claim this one too.
  addQuest(r, 2, 7, 5, 5, false);
  PopupQuestInfo* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  h.tap(cell(popup, 0));
  h.tap(cell(popup, 1));
  ASSERT_EQ(senders.count(1253), 1) << "a tap while the claim is pending sends nothing";
  // The answer says nothing about which quest it belongs to, so the popup has to remember the one
  // it asked for. With only one claim out at a time, that stays unambiguous.
  auto* ok = new BINClaimQuestBonusResponse();
  ok->set_responsecode(true);
  ok->set_message("Nhận 500 Zup");
  reply(ok, 1253);
  EXPECT_TRUE(shows(popup, "Nhận 500 Zup"));
  // The quests are in the order they were sent, so index 2 is the one of group 2, although the
  // open tab does not show it.
  const auto& all = popup->getQuests();
  EXPECT_TRUE(all[0].claimed());
  EXPECT_FALSE(all[1].claimed());
  EXPECT_FALSE(all[2].claimed()) << "quest 7 of group 2 is another quest";
  EXPECT_EQ(textOf(cell(popup, 0), "status"), harness::gameText("TXT_QUEST_STATUS_RECEIVE")) << "shown at once";
  // The next claim may go now; a refusal marks nothing.
  h.tap(cell(popup, 1));
  ASSERT_EQ(senders.count(1253), 2);
  auto* no = new BINClaimQuestBonusResponse();
  no->set_responsecode(false);
  reply(no, 1253);
  EXPECT_FALSE(popup->getQuests()[1].claimed());
  // A refusal must end the wait as well, or the player could not claim anything more in this
  // popup.
  EXPECT_FALSE(popup->isClaimPending());
}

// The claim's wait is the book's: the popup closed and opened again while
// the claim is out sends no second claim, and says why.
TEST_F(QuestTest, AClaimStillOutIsNotSentAgainFromAReopenedPopup) {
  auto open = [&] {
    auto* r = new BINQuestInfoResponse();
    r->set_responsecode(true);
    addQuest(r, 1, 7, 5, 5, false);
    return openWith(r);
  };
  PopupQuestInfo* popup = open();
  ASSERT_NE(popup, nullptr);
  h.tap(cell(popup, 0));
  ASSERT_EQ(senders.count(1253), 1);
  popup->disappear();
  h.advance(400);

  popup = open();
  ASSERT_NE(popup, nullptr);
  // The reopened popup never sent a claim itself, so a flag kept in the popup would let this tap
  // through. The wait has to be looked up outside it.
  h.tap(cell(popup, 0));
  EXPECT_EQ(senders.count(1253), 1);
  EXPECT_TRUE(shows(popup, harness::gameText("TXT_REQUEST_WAITING")));

  auto* answer = new BINClaimQuestBonusResponse();
  // A refusal leaves the quest complete and unclaimed, so the next tap can send a claim again and
  // show that the wait has ended.
  answer->set_responsecode(false);
  reply(answer, 1253);
  h.tap(cell(popup, 0));
  EXPECT_EQ(senders.count(1253), 2) << "once the first claim's answer came";
}

// However many quest groups the server sends, the tab bar stays inside the
// screen and every tab can be brought into view (the strip scrolls) and
// opens its own group.
TEST_F(QuestTest, EveryGroupsTabCanBeReachedInsideTheScreen) {
  const engine::Rect screen(0.f, 0.f, 1280.f, 720.f);
  for (int groups : {2, 9, 11}) {
    SCOPED_TRACE(groups);
    auto* r = new BINQuestInfoResponse();
    r->set_responsecode(true);
    for (int g = 1; g <= groups; ++g) addQuest(r, g, 100 + g, 1, 5, false);
    PopupQuestInfo* popup = openWith(r);
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < groups; ++i) {
      engine::Node* tab = popup->getTabIndex(i);
      ASSERT_NE(tab, nullptr) << i;
      // Where a tab is seen: its scrolling strip, if it has one, within the screen.
      engine::Rect seen = screen;
      // Walks up from the tab to the nearest scroll view and takes its box as the visible part,
      // since the strip cuts off whatever lies outside. If no parent scrolls, the whole screen
      // stays the limit.
      for (engine::Node* n = tab->getParent(); n; n = n->getParent()) {
        if (dynamic_cast<engine::ui::ScrollView*>(n)) {
          seen = harness::worldBox(n);
          EXPECT_TRUE(harness::within(seen, screen)) << "the strip stays on the screen";
          break;
        }
      }
      engine::Node* next = h.find(popup, UIPopup::kArrowNextTag);
      // Taps the next arrow until the tab is fully in view. The number of taps is limited to the
      // number of groups, so a strip that does not move makes the check below fail instead of
      // looping forever. Going forward is enough, because the tabs are visited from left to right.
      for (int step = 0; step < groups && !harness::within(harness::worldBox(tab), seen) && next; ++step) {
        h.tap(next);
        h.frames(1);
      }
      ASSERT_TRUE(harness::within(harness::worldBox(tab), seen)) << "tab " << i << " can be brought into view";
      h.tap(tab);
      h.advance(300);
      ASSERT_EQ(popup->rows.size(), 1u);
      // Groups are numbered from 1 and tabs from 0, so tab 0 must show group 1. Each group has one
      // quest, which is why a single row is expected.
      EXPECT_EQ(popup->rows.front().groupid(), i + 1) << "tab " << i << " opens its own group";
    }
    popup->removeFromParent();
  }
}

// The quests lost on the way: the popup says it could not load and asks
// again once requests can go out.
TEST_F(QuestTest, LostQuestsAreAskedAgainOnceConnected) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "connection closed" : "timed out");
    PopupQuestInfo* popup = openFromLobby<PopupQuestInfo>(ShowGame::kQuestTag);
    ASSERT_NE(popup, nullptr);
    // Runs once with the connection closed and once with a plain timeout; type 1252 is the request
    // for the quests. The repeated request is then answered, and the tabs must appear in the popup
    // that had reported the failure.
    EXPECT_TRUE(loseAndAskAgain(popup, 1252, close));
    auto* r = new BINQuestInfoResponse();
    r->set_responsecode(true);
    addQuest(r, 1, 7, 1, 5, false);
    reply(r, 1252);
    h.advance(300);
    EXPECT_EQ(popup->getGroupIds(), std::vector<int>{1});
    popup->removeFromParent();
  }
}

TEST_F(QuestTest, ClosingAsksForTheBadge) {
  auto* r = new BINQuestInfoResponse();
  r->set_responsecode(true);
  // The reply is accepted but holds no quests, so the popup shows its message for a day without
  // quests and has no rows. Closing must ask for the badge even then.
  PopupQuestInfo* popup = openWith(r);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(shows(popup, harness::gameText("NOTI_NO_QUEST_TODAY")));
  h.tap(h.find(popup, UIPopup::kCloseTag));
  // Closes a second time while the first closing is still running, before any time has passed. The
  // badge request must belong to the closing as a whole and not to each call.
  popup->disappear();
  h.advance(400);
  ASSERT_EQ(senders.count(1256), 1) << "once, however often it is closed";
  EXPECT_EQ(senders.last<BINQuestNotificationRequest>().type(), 1);
  EXPECT_TRUE(h.findAll<PopupQuestInfo>().empty());
}

}  // namespace
}  // namespace accounttest
