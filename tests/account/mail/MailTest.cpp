/*
 * Tests the mailbox from the lobby button down to the single mail: listing and paging, reading,
 * deleting, claiming an attachment, handing over a recharge card and writing to the administrator.
 * The fixture records outgoing requests in senders, and the tests answer them by hand with the
 * same request code, so a test decides when a reply comes and what it says. The usual path is
 * openMailbox, then page to fill the list, then readMail for the reading view and claimQuestion
 * for its question. Replies carry no request id here, so their order matters, and several tests
 * check that one request stays open at a time. The card and the purchase settings live in the
 * Common singleton, which outlasts a test and is therefore set and cleared around each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AccountFixture.h"
#include "MLabel.h"
#include "MailHooks.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "RequestBook.h"
#include "engine/Clock.h"
#include "harness/Connection.h"
#include "harness/Layout.h"
#include "harness/WidgetHarness.h"
#include "mail.pb.h"
#include "mail/ItemMail.h"
#include "mail/NodeGuiAdmin.h"
#include "mail/NodeHopThu.h"
#include "mail/NodeMail.h"
#include "mail/NodeReadMail.h"
#include "mail/PopupMail.h"
#include "user_status.pb.h"

namespace accounttest {
namespace {

// The first five codes serve both to look up a recorded request and to deliver its reply; kStatus
// is only counted.
constexpr int kFilter = 1202, kSend = 1203, kDelete = 1204, kRead = 1205, kClaim = 1206, kStatus = 1245;
// Larger than 32 bits can hold: cut to 32 bits it would come back as 705032704, so a narrowed id
// anywhere on the way fails the comparison.
constexpr std::int64_t kBigId = 5000000000LL;

struct MailSpec {
  // With only an id this describes a mail from sender 0 with no attachment, no recharge data, no
  // expiry and not yet read; tests pass just as many arguments as their case needs.
  MailSpec(std::int64_t id_, std::string title_ = "Title", std::int64_t sender_ = 0, std::string senderName_ = "",
           std::int32_t attach_ = 0, std::string expand_ = "", std::int64_t expired_ = 0, bool read_ = false)
      : id(id_), title(std::move(title_)), sender(sender_), senderName(std::move(senderName_)), attach(attach_),
        expand(std::move(expand_)), expired(expired_), read(read_) {}
  std::int64_t id;
  std::string title;
  std::int64_t sender;
  std::string senderName;
  std::int32_t attach;
  std::string expand;
  std::int64_t expired;
  bool read;
};

void fill(BINMail* m, const MailSpec& s) {
  m->set_mailid(s.id);
  m->set_title(s.title);
  // The body is derived from the title, so a test that knows the title can also look for the body.
  m->set_body("Body of " + s.title);
  m->set_senderuserid(s.sender);
  m->set_senderusername(s.senderName);
  m->set_attachitemid(s.attach);
  // The quantity follows the attachment: any positive item id gives 1500, and without one it is 0.
  m->set_attachitemquatity(s.attach > 0 ? 1500 : 0);
  m->set_expandeddata(s.expand);
  m->set_expiredtime(s.expired);
  m->set_readed(s.read);
}

class MailTest : public AccountTest {
 protected:
  void SetUp() override {
    // Set before the base set-up, so that code started there already sees the same time zone on
    // whatever machine runs the tests.
    setenv("TZ", "UTC", 1);
    AccountTest::SetUp();
    // From here on the lobby's requests land in senders, where count, all and last find them.
    setLobbySenders(&senders);
    // Cash purchase is switched on for each test because one of them switches it off, and the sent
    // flag is cleared so the mailbox starts on the received list.
    Common::getInstance()->setEnablePurchaseCash(true);
    Common::getInstance()->setSentMail(false);
  }
  void TearDown() override {
    // The recorder and the hooks are detached before the base tear-down; a hook set by a test may
    // refer to that test's local variables, which are gone by now.
    setLobbySenders(nullptr);
    resetMailHooks();
    Common* c = Common::getInstance();
    // A recharge test leaves its card in the singleton, where the next test would find it.
    c->setPin("");
    c->setSerial("");
    c->setProvider("");
    AccountTest::TearDown();
  }

  // The lobby's mail button, as a person taps it.
  PopupMail* openMailbox() {
    h.run(ShowGame::createScene("", false));
    engine::Node* button = h.find(ShowGame::kMailTag);
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is noted here and
    // null is returned for the caller to assert on.
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    h.tap(button);
    // Gives the popup time to open before it is looked up.
    h.advance(400);
    auto all = h.findAll<PopupMail>();
    return all.empty() ? nullptr : all.front();
  }
  // Gives null when no list is in the scene; the tests use the result unchecked, so the mailbox
  // must be open first.
  NodeMail* list() {
    auto all = h.findAll<NodeMail>();
    return all.empty() ? nullptr : all.front();
  }
  // Answers the oldest open list request, so with two requests on their way the calls must follow
  // the order in which they were sent.
  void page(const std::vector<MailSpec>& mails, bool ok = true) {
    auto* r = new BINFilterMailResponse();
    r->set_responsecode(ok);
    for (const MailSpec& s : mails) fill(r->add_mails(), s);
    reply(r, kFilter);
  }
  static std::vector<MailSpec> mails(int from, int n) {
    std::vector<MailSpec> out;
    // Ids and titles run together: mails(11, 4) gives ids 11 to 14, titled "Mail 11" to "Mail 14",
    // which continues a first page made by mails(1, 10).
    for (int i = 0; i < n; ++i) out.push_back(MailSpec{from + i, "Mail " + std::to_string(from + i)});
    return out;
  }
  void readReply(const MailSpec& s) {
    auto* r = new BINReadedMailResponse();
    r->set_responsecode(true);
    fill(r->mutable_mail(), s);
    reply(r, kRead);
  }
  // Opens the reading view of a mail through a tap on its row.
  NodeReadMail* readMail(const MailSpec& s) {
    EXPECT_NE(openMailbox(), nullptr);
    // The page holds this one mail, which is why the tap below can count on row 0.
    page({s});
    EXPECT_TRUE(harness::touchTableCell(h, list()->tableView, 0));
    // The view opens on the server's answer and not on the tap, so the request is checked first
    // and then answered. back() takes the newest request because tests that loop over cases
    // collect several.
    EXPECT_EQ(senders.all<BINReadedMailRequest>(kRead).back()->readedmailid(), s.id);
    readReply(s);
    auto all = h.findAll<NodeReadMail>();
    return all.empty() ? nullptr : all.front();
  }
  // The claim question of the reading view, opened by its claim button.
  NodeCaptCha* claimQuestion(NodeReadMail* view) {
    // The view must belong to a mail with an attachment, otherwise there is no claim button to
    // tap.
    h.tap(h.find(view, NodeReadMail::kClaimTag));
    h.advance(300);
    auto questions = h.findAll<NodeCaptCha>();
    EXPECT_EQ(questions.size(), 1u);
    return questions.empty() ? nullptr : questions.front();
  }
  // At least one list request must have been recorded, since back() on an empty list is undefined.
  const BINFilterMailRequest& lastFilter() { return *senders.all<BINFilterMailRequest>(kFilter).back(); }
  bool shows(engine::Node* root, const std::string& key) { return harness::showsText(root, harness::gameText(key)); }
  bool saysLoadFailed() {
    engine::Label* notice = list()->emptyLabel;
    // The label is shared with the empty-list notice, so being visible is not enough and its text
    // is compared too.
    return harness::Harness::visibleInTree(notice) && notice->getString() == harness::gameText("TEXT_LOAD_FAILED");
  }
  engine::Node* visibleButton(engine::Node* root, int tag) {
    engine::Node* b = h.find(root, tag);
    // A missing button and a hidden one both give null, so the tests need not know which way the
    // view withholds it.
    return b && harness::Harness::visibleInTree(b) ? b : nullptr;
  }
};

TEST_F(MailTest, TheLobbyOpensTheMailboxOnTheReceivedList) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(senders.count(kFilter), 1);
  // The first page starts at offset 0 and asks for ten mails; later offsets are the number of
  // mails already loaded.
  EXPECT_EQ(lastFilter().firstresult(), 0);
  EXPECT_EQ(lastFilter().maxresult(), 10);
  EXPECT_EQ(lastFilter().lastrequesttime(), -1);
  EXPECT_FALSE(lastFilter().sentmail());
  // The first mail has an attachment and is unread; the second comes from a user and is already
  // read, so the screenshot shows both kinds of row.
  page({MailSpec{1, "Chào mừng", 0, "", 3}, MailSpec{2, "Đã đọc", 7, "bạn", 0, "", 0, true}});
  EXPECT_TRUE(harness::showsText(popup, "Chào mừng"));
  // The 1500 set by fill is shown with a dot between the thousands.
  EXPECT_TRUE(harness::showsText(popup, "1.500")) << "the attachment's quantity";
  harness::expectButtonsReachable(popup);
  const std::string dir = MAIL_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/mailbox.png"));
}

TEST_F(MailTest, AnEmptyMailboxSaysSo) {
  ASSERT_NE(openMailbox(), nullptr);
  // Before the reply the list is empty too, but it is not yet known to be, so the notice stays
  // hidden.
  EXPECT_FALSE(harness::Harness::visibleInTree(list()->emptyLabel));
  page({});
  EXPECT_TRUE(harness::Harness::visibleInTree(list()->emptyLabel));
  EXPECT_TRUE(shows(list(), "TEXT_LIST_EMPTY"));
}

// A first page lost on the way leaves no blank list: the list says it
// could not load and asks again once requests can go out.
TEST_F(MailTest, ALostFirstPageSaysSoAndIsAskedAgainOnceConnected) {
  const struct {
    const char* name;
    bool close;  // else it times out
  } rows[] = {{"timed out", false}, {"connection closed", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both cases share one recorder; without clearing it the second case would not start from a
    // count of one.
    senders.sent.clear();
    ASSERT_NE(openMailbox(), nullptr);
    ASSERT_EQ(senders.count(kFilter), 1);
    if (row.close) {
      harness::loseConnection();
      // The loss is handled as frames run, so the notice and the request count are checked after
      // two of them.
      h.frames(2);
      EXPECT_EQ(senders.count(kFilter), 1) << "nothing is asked while the connection is lost";
      EXPECT_TRUE(saysLoadFailed());
      ASSERT_TRUE(harness::reconnect());
    } else {
      // Goes 100 ms past the default timeout, so the request has surely run out.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
    }
    h.frames(2);
    EXPECT_TRUE(saysLoadFailed()) << "until the page comes";
    // The repeated request starts at offset 0 again, because nothing was loaded the first time.
    ASSERT_EQ(senders.count(kFilter), 2);
    EXPECT_EQ(lastFilter().firstresult(), 0);
    page({MailSpec{1, "Đã về"}});
    EXPECT_TRUE(harness::showsText(list(), "Đã về"));
    // The notice has to go when rows arrive, or it would lie over them.
    EXPECT_FALSE(saysLoadFailed());
  }
}

TEST_F(MailTest, PagingAsksOncePerPageAndStopsAtTheEnd) {
  ASSERT_NE(openMailbox(), nullptr);
  NodeMail* l = list();
  // Ten mails fill the page that was asked for, so the list must assume there are more and ask
  // from offset 10 once its bottom is reached.
  page(mails(1, 10));
  harness::scrollTableToBottom(l->tableView);
  h.frames(1);
  ASSERT_EQ(senders.count(kFilter), 2);
  EXPECT_EQ(lastFilter().firstresult(), 10);
  EXPECT_EQ(lastFilter().maxresult(), 10);
  // Scrolling away and back while the page is on its way asks nothing more.
  harness::scrollTableToIndex(l->tableView, 0);
  harness::scrollTableToBottom(l->tableView);
  EXPECT_EQ(senders.count(kFilter), 2);
  // Four mails are fewer than the ten asked for, which marks the end: 14 rows and no third
  // request.
  page(mails(11, 4));
  EXPECT_EQ(l->rows.size(), 14u);
  // The offset moves by the rows that really arrived, 4 and not 10, so the place where the reader
  // stopped stays in sight.
  EXPECT_FLOAT_EQ(l->tableView->getContentOffset().y, -4 * l->rowHeight) << "page 2 of 4 rows";
  harness::scrollTableToBottom(l->tableView);
  EXPECT_EQ(senders.count(kFilter), 2) << "a short page is the end";
}

TEST_F(MailTest, AFullSecondPageScrollsByAWholePageAndAnEmptyOneChangesNothing) {
  ASSERT_NE(openMailbox(), nullptr);
  NodeMail* l = list();
  page(mails(1, 10));
  harness::scrollTableToBottom(l->tableView);
  page(mails(11, 10));
  EXPECT_FLOAT_EQ(l->tableView->getContentOffset().y, -10 * l->rowHeight);
  harness::scrollTableToBottom(l->tableView);
  // A full second page leaves the end open, so a third request goes out from offset 20.
  ASSERT_EQ(senders.count(kFilter), 3);
  EXPECT_EQ(lastFilter().firstresult(), 20);
  // When the total is a multiple of ten, only an empty page can tell the end. It must not bring up
  // the empty notice, as 20 rows are already there.
  page({});
  EXPECT_EQ(l->rows.size(), 20u);
  EXPECT_FALSE(harness::Harness::visibleInTree(l->emptyLabel));
  harness::scrollTableToIndex(l->tableView, 0);
  harness::scrollTableToBottom(l->tableView);
  EXPECT_EQ(senders.count(kFilter), 3) << "no more after the end";
  // The end has been reached and no request is open, so these three mails have no list to belong
  // to.
  page(mails(30, 3));
  EXPECT_EQ(l->rows.size(), 20u) << "a reply nobody asked for is not appended";
}

TEST_F(MailTest, TabsFollowTheSentFlagAndStartAgainFromTheFirstPage) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  page(mails(1, 10));
  h.tap(popup->getTabIndex(1));
  h.advance(200);
  // The double negative holds when the sent flag is true.
  EXPECT_FALSE(lastFilter().sentmail() == false);
  EXPECT_EQ(lastFilter().firstresult(), 0);
  page(mails(1, 10));
  harness::scrollTableToBottom(list()->tableView);
  // The first request belongs to the received list; the later ones, including the sent list's
  // second page, must carry the sent flag.
  for (const BINFilterMailRequest* r : senders.all<BINFilterMailRequest>(kFilter)) {
    if (r != senders.all<BINFilterMailRequest>(kFilter).front()) {
      EXPECT_TRUE(r->sentmail());
    }
  }
  h.tap(popup->getTabIndex(0));
  h.advance(200);
  EXPECT_FALSE(lastFilter().sentmail());
  EXPECT_EQ(lastFilter().firstresult(), 0);
  // The new first page has not been answered yet, so leftover rows here would be those of the sent
  // list.
  EXPECT_TRUE(list()->rows.empty());
}

// The sent tab tapped before the received page came: both pages arrive in
// order and each belongs to its own list.
TEST_F(MailTest, ATabTappedBeforeThePageCameShowsItsOwnPage) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  h.tap(popup->getTabIndex(1));
  h.advance(200);
  ASSERT_EQ(senders.count(kFilter), 2);
  EXPECT_TRUE(lastFilter().sentmail());
  // Answers the request of the tab that was left; its mail must not show up among the sent ones.
  page({MailSpec{1, "Received"}});
  page({MailSpec{2, "Sent one"}, MailSpec{3, "Sent two"}});
  ASSERT_EQ(list()->rows.size(), 2u);
  EXPECT_EQ(list()->rows[0].getMailId(), 2);
  EXPECT_EQ(list()->rows[1].getMailId(), 3);
  // Both replies have been taken, so none is left in the queue to be delivered to a later list.
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());
}

TEST_F(MailTest, RowsCutTheSecondLineAndShowTheValidity) {
  ASSERT_NE(openMailbox(), nullptr);
  const std::int64_t now = Common::getCurrentTime();
  // Times are in milliseconds. The second mail ended an hour ago and the third has two hours and
  // one minute left; the extra minute keeps it at "2" hours while the test itself takes time.
  page({MailSpec{1, "A", 5, std::string(25, 'n'), 0, "", 0},
        MailSpec{2, "B", 5, "bob", 0, "", now - 3600000},
        MailSpec{3, "C", 5, "eve", 0, "", now + 2 * 3600000 + 60000}});
  const std::string never = harness::gameText("MAIL_TXT_NO_EXPIRED");
  // Sender and validity form one line cut to 35 characters, and the 25 letters of the name make it
  // long enough to need the cut. The same helper builds the expected text.
  EXPECT_TRUE(harness::showsText(list(), Common::getSubText(std::string(25, 'n') + never, 35)));
  EXPECT_TRUE(harness::showsText(list(), "..."));
  EXPECT_TRUE(harness::showsText(list(), "bob" + harness::gameText("MAIL_FOMAT") + "0" + harness::gameText("TXT_MINUTES")))
      << "an end in the past shows no negative time";
  EXPECT_TRUE(harness::showsText(list(), "eve" + harness::gameText("MAIL_FOMAT") + "2" + harness::gameText("TXT_HOURS")));
  // An hour in the past would read as -1 hours if the difference were shown as it is.
  for (const std::string& t : harness::texts(list())) EXPECT_EQ(t.find("-1"), std::string::npos) << t;
}

TEST_F(MailTest, ReadAndUnreadRowsDifferAndTheQuantityStaysOnItsBadge) {
  // Gives the badge picture a known size of 56 by 36, the width that the label's right edge is
  // measured against below.
  engine::PictureSizes::getInstance().registerSize(std::string(ItemMail::kFolder) + "bg_quantity.txt",
                                                   engine::Size(56, 36));
  struct Case {
    bool read;
    const char* background;
    engine::Color3B title;
  };
  const Case cases[] = {{false, "sprite_background.txt", engine::Color3B(42, 0, 84)},
                        {true, "sprite_background_dadoc.txt", engine::Color3B(255, 211, 0)}};
  for (const Case& c : cases) {
    Mail m;
    m.setMailId(1);
    m.setTitle("Quà");
    m.setReaded(c.read);
    m.setAttachItemId(3);
    // Nine digits make a label far wider than an ordinary quantity, so it must be fitted to the
    // badge.
    m.setAttachItemQuatity(123456789);
    ItemMail* row = ItemMail::create(m, 0, 24.f, 20.f, 680.f);
    ASSERT_NE(row, nullptr);
    std::vector<std::string> pictures;
    engine::Label* title = nullptr;
    engine::Label* quantity = nullptr;
    engine::Node* badge = nullptr;
    for (engine::Node* child : row->getChildren()) {
      pictures.push_back(child->describeImage());
      auto* label = dynamic_cast<engine::Label*>(child);
      if (label && label->getString() == "Quà") title = label;
      if (child->describeImage().find("bg_quantity") != std::string::npos) badge = child;
    }
    // The background has to be the first child, beneath the texts and pictures.
    EXPECT_EQ(pictures.front(), std::string(ItemMail::kFolder) + c.background) << c.read;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getColor(), c.title) << c.read;
    ASSERT_NE(badge, nullptr);
    // The quantity label is a child of the badge, so its box is in the badge's own coordinates and
    // can be compared with 0 and 56.
    for (engine::Node* child : badge->getChildren()) {
      if (auto* label = dynamic_cast<engine::Label*>(child)) quantity = label;
    }
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->getString(), Common::numberFormatWithCommas(123456789));
    const engine::Rect box = quantity->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0.f);
    EXPECT_LE(box.getMaxX(), 56.f) << "the quantity stays on its badge";
  }
}

// A subject that wraps stays inside its row and inside the reading view
// (never over the tab bar), and the attachment badge covers neither the
// mail's icon nor its texts nor a button.
TEST_F(MailTest, AWrappedSubjectStaysInItsFrameAndTheBadgeCoversNothing) {
  const std::string titles[] = {"Quà đăng nhập hằng ngày", "Quà tặng tri ân khách hàng thân thiết tháng"};
  // Looks at direct children only and gives the first match or null.
  auto child = [](engine::Node* root, const std::function<bool(engine::Node*)>& is) -> engine::Node* {
    for (engine::Node* n : root->getChildren()) {
      if (is(n)) return n;
    }
    return nullptr;
  };
  auto labelOf = [&](engine::Node* root, const std::string& text) {
    return child(root, [&](engine::Node* n) {
      auto* l = dynamic_cast<engine::Label*>(n);
      // Compares the first ten bytes, not letters, so a label whose text was broken or cut further
      // on is still found.
      return l && l->getString().find(text.substr(0, 10)) == 0;
    });
  };
  auto icon = [&](engine::Node* root) {
    return child(root, [](engine::Node* n) { return n->describeImage().find("email.txt") != std::string::npos; });
  };
  auto badgeOf = [&](engine::Node* root) {
    return child(root, [](engine::Node* n) { return n->describeImage().find("bg_quantity") != std::string::npos; });
  };
  for (const std::string& title : titles) {
    SCOPED_TRACE(title);
    // The attachment is needed so that the view has both a badge and a claim button to test
    // against.
    NodeReadMail* view = readMail(MailSpec{3, title, 0, "", 4, "3 + 4 = ?"});
    ASSERT_NE(view, nullptr);
    engine::Node* heading = labelOf(view, title);
    ASSERT_NE(heading, nullptr);
    engine::Node* badge = badgeOf(view);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(icon(view), nullptr);
    EXPECT_TRUE(harness::within(heading, view)) << "the subject stays in the reading view";
    EXPECT_FALSE(harness::overlaps(badge, icon(view))) << "the badge beside the icon, not on it";
    std::vector<engine::Node*> others{badge, icon(view)};
    for (int tag : {NodeReadMail::kDeleteTag, NodeReadMail::kHomeTag, NodeReadMail::kClaimTag}) {
      others.push_back(h.find(view, tag));
    }
    for (engine::Node* other : others) {
      // find gives null for a missing button, which must stop the test before the overlap check
      // uses it.
      ASSERT_NE(other, nullptr);
      EXPECT_FALSE(harness::overlaps(heading, other)) << other->describeImage();
    }
    for (int tab = 0; tab < 3; ++tab) {
      EXPECT_FALSE(harness::overlaps(heading, h.findAll<PopupMail>().front()->getTabIndex(tab))) << "tab " << tab;
    }

    Mail m;
    m.setMailId(3);
    m.setTitle(title);
    m.setAttachItemId(4);
    m.setAttachItemQuatity(50000);
    // Uses the list's own font sizes, so the texts wrap as they would in the real list.
    ItemMail* row = ItemMail::create(m, 0, list()->getSizeTitleText(), list()->getSizeContentText(), 680.f);
    ASSERT_NE(row, nullptr);
    // The row needs a place in the scene before its parts can be compared; it is taken out again
    // at the end of the round.
    h.scene()->addChild(row);
    std::vector<engine::Node*> texts;
    for (engine::Node* n : row->getChildren()) {
      if (dynamic_cast<engine::Label*>(n)) texts.push_back(n);
    }
    // The subject and the sender line. The quantity is not counted because it hangs under the
    // badge.
    ASSERT_EQ(texts.size(), 2u);
    engine::Node* rowBadge = badgeOf(row);
    ASSERT_NE(rowBadge, nullptr);
    for (engine::Node* text : texts) {
      EXPECT_TRUE(harness::within(text, row)) << "the row's texts stay in the row";
      EXPECT_FALSE(harness::overlaps(text, rowBadge));
    }
    EXPECT_FALSE(harness::overlaps(texts[0], texts[1])) << "the subject over the sender line";
    EXPECT_FALSE(harness::overlaps(rowBadge, icon(row)));
    EXPECT_FALSE(harness::overlaps(rowBadge, h.find(row, ItemMail::kDeleteTag)));
    row->removeFromParent();
    h.tap(h.find(view, NodeReadMail::kHomeTag));
    h.frames(1);
  }
}

TEST_F(MailTest, TheReadingViewOffersWhatTheMailAllows) {
  const struct {
    const char* what;
    MailSpec mail;
    // The expected state of the buttons; replyEnabled is compared only when a reply button is
    // visible.
    bool claim, reply, replyEnabled, recharge;
  } cases[] = {
      {"attachment", MailSpec{1, "Quà", 0, "", 4, "3 + 4 = ?"}, true, false, false, false},
      {"recharge data", MailSpec{2, "Thẻ", 0, "", 0, "[{\"pin\":\"1\"}]"}, false, false, false, true},
      {"another's mail", MailSpec{3, "Hi", 77, "bạn"}, false, true, true, false},
      {"own mail", MailSpec{4, "Hi", 5000000001LL, "me"}, false, true, false, false},
      {"system mail", MailSpec{5, "Tin"}, false, false, false, false},
  };
  // An attachment brings the claim button and expanded data without one the recharge button. In
  // the attachment case the same field holds the question, so it must not bring the recharge
  // button as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeReadMail* view = readMail(c.mail);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(harness::Harness::visibleInTree(list()->tableView)) << "the list is hidden meanwhile";
    EXPECT_NE(visibleButton(view, NodeReadMail::kDeleteTag), nullptr);
    EXPECT_NE(visibleButton(view, NodeReadMail::kHomeTag), nullptr);
    EXPECT_EQ(visibleButton(view, NodeReadMail::kClaimTag) != nullptr, c.claim);
    EXPECT_EQ(visibleButton(view, NodeReadMail::kRechargeTag) != nullptr, c.recharge);
    // A cast of null gives null, so a withheld button passes through to the comparison below.
    auto* reply = dynamic_cast<engine::ui::Widget*>(visibleButton(view, NodeReadMail::kReplyTag));
    EXPECT_EQ(reply != nullptr, c.reply);
    if (reply) {
      EXPECT_EQ(reply->isEnabled(), c.replyEnabled);
    }
    EXPECT_TRUE(harness::showsText(view, "Body of " + c.mail.title));
    h.tap(h.find(view, NodeReadMail::kHomeTag));
    h.frames(1);
    EXPECT_TRUE(h.findAll<NodeReadMail>().empty());
    // Home must bring the list back, as it was only hidden and not removed.
    EXPECT_TRUE(harness::Harness::visibleInTree(list()->tableView));
  }
}

TEST_F(MailTest, AReadReplyForAnUnknownMailStillOpensTheView) {
  ASSERT_NE(openMailbox(), nullptr);
  page(mails(1, 2));
  ASSERT_TRUE(harness::touchTableCell(h, list()->tableView, 0));
  // Id 99 is not among the two loaded mails, so the view has to take its content from the reply
  // and not from a row.
  readReply(MailSpec{99, "Elsewhere"});
  EXPECT_EQ(h.findAll<NodeReadMail>().size(), 1u);
}

TEST_F(MailTest, DeletingAsksFirstAndReloadsFromTheFirstPageWithTheWholeId) {
  // The large id is followed through the read request and on to the delete request.
  NodeReadMail* view = readMail(MailSpec{kBigId, "Big", 0, "", 2, "1 + 1 = ?"});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(senders.all<BINReadedMailRequest>(kRead).back()->readedmailid(), kBigId);
  h.tap(h.find(view, NodeReadMail::kDeleteTag));
  EXPECT_EQ(senders.count(kDelete), 0) << "asks first";
  engine::Node* ok = h.findPath({2000, NodeConfirm<Mail>::kTag, NodeConfirm<Mail>::kOkTag});
  ASSERT_NE(ok, nullptr);
  h.tap(ok);
  ASSERT_EQ(senders.count(kDelete), 1);
  const auto& del = senders.last<BINDeleteMailRequest>();
  ASSERT_EQ(del.selectedmailids_size(), 1);
  EXPECT_EQ(del.selectedmailids(0), kBigId);
  // Counted before the answer, so the one extra list request can be put down to the successful
  // delete.
  const int before = senders.count(kFilter);
  auto* r = new BINDeleteMailResponse();
  r->set_responsecode(true);
  reply(r, kDelete);
  EXPECT_TRUE(h.findAll<NodeReadMail>().empty());
  // The old rows go at once, before the new page arrives.
  EXPECT_TRUE(list()->rows.empty());
  ASSERT_EQ(senders.count(kFilter), before + 1);
  EXPECT_EQ(lastFilter().firstresult(), 0);
  page({});
  EXPECT_TRUE(harness::Harness::visibleInTree(list()->emptyLabel));
}

TEST_F(MailTest, ARowsDeleteButtonSendsTheDeleteAfterTheConfirmation) {
  ASSERT_NE(openMailbox(), nullptr);
  page({MailSpec{kBigId, "Row"}});
  engine::Node* remove = h.find(list(), ItemMail::kDeleteTag);
  ASSERT_NE(remove, nullptr);
  h.tap(remove);
  // The row's button leads to the same confirmation as the reading view, found by the same path of
  // tags.
  h.tap(h.findPath({2000, NodeConfirm<Mail>::kTag, NodeConfirm<Mail>::kOkTag}));
  ASSERT_EQ(senders.count(kDelete), 1);
  EXPECT_EQ(senders.last<BINDeleteMailRequest>().selectedmailids(0), kBigId);
  auto* r = new BINDeleteMailResponse();
  // A refused delete must leave the list alone, as the mail is still on the server.
  r->set_responsecode(false);
  reply(r, kDelete);
  EXPECT_EQ(list()->rows.size(), 1u) << "a refusal keeps the row";
}

TEST_F(MailTest, ClaimingAnswersTheQuestionAndReloadsOnSuccess) {
  NodeReadMail* view = readMail(MailSpec{kBigId, "Quà", 0, "", 4, "3 + 4 = ?"});
  ASSERT_NE(view, nullptr);
  NodeCaptCha* q = claimQuestion(view);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(harness::showsText(q, "3 + 4 = ?"));
  // A second tap on the claim button while the question is open must not put another on top.
  h.tap(h.find(view, NodeReadMail::kClaimTag));
  EXPECT_EQ(h.findAll<NodeCaptCha>().size(), 1u) << "one question at a time";
  EXPECT_EQ(q->getAnswerBox()->getMaxLength(), 15);

  h.tapBegan(h.find(q, NodeCaptCha::kConfirmTag));
  h.tapEnded(h.find(q, NodeCaptCha::kConfirmTag));
  // The empty answer is stopped on the client, so it does not use up the one claim that may be
  // open.
  EXPECT_EQ(senders.count(kClaim), 0) << "an empty answer sends nothing";
  harness::typeInto(q->getAnswerBox(), "7");
  h.tapBegan(h.find(q, NodeCaptCha::kConfirmTag));
  h.tapEnded(h.find(q, NodeCaptCha::kConfirmTag));
  ASSERT_EQ(senders.count(kClaim), 1);
  EXPECT_EQ(senders.last<BINClaimAttachItemRequest>().mailid(), kBigId);
  EXPECT_EQ(senders.last<BINClaimAttachItemRequest>().captchaanswers(), "7");

  // A wrong answer: the message, the question stays.
  auto* wrong = new BINClaimAttachItemResponse();
  wrong->set_responsecode(false);
  wrong->set_message("Sai rồi");
  reply(wrong, kClaim);
  EXPECT_EQ(h.findAll<NodeCaptCha>().size(), 1u);
  EXPECT_TRUE(harness::showsText(h.scene(), "Sai rồi"));

  // Answered again: success without a message still closes the question
  // and reloads.
  for (PopupMessageBox* box : h.findAll<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
  h.tapBegan(h.find(q, NodeCaptCha::kConfirmTag));
  h.tapEnded(h.find(q, NodeCaptCha::kConfirmTag));
  ASSERT_EQ(senders.count(kClaim), 2);
  // Taken just before the success reply, so the reload can be told from the list requests made
  // earlier.
  const int before = senders.count(kFilter);
  auto* ok = new BINClaimAttachItemResponse();
  ok->set_responsecode(true);
  // A successful claim closes the question and the reading view together and starts the list again
  // from offset 0.
  reply(ok, kClaim);
  EXPECT_TRUE(h.findAll<NodeCaptCha>().empty());
  EXPECT_TRUE(h.findAll<NodeReadMail>().empty());
  EXPECT_EQ(senders.count(kFilter), before + 1);
  EXPECT_EQ(lastFilter().firstresult(), 0);
}

// The answer field shows its hint whole, inside the field.
TEST_F(MailTest, TheQuestionsAnswerHintFitsItsField) {
  NodeReadMail* view = readMail(MailSpec{kBigId, "Quà", 0, "", 4, "3 + 4 = ?"});
  ASSERT_NE(view, nullptr);
  NodeCaptCha* q = claimQuestion(view);
  ASSERT_NE(q, nullptr);
  engine::ui::EditBox* box = q->getAnswerBox();
  const std::string hint = harness::gameText("TXT_INPUT_CAPTCHA");
  engine::Label* shown = nullptr;
  // The edit box keeps its inner labels among its protected children, where getChildren does not
  // find them.
  for (engine::Node* n : box->getProtectedChildren()) {
    auto* label = dynamic_cast<engine::Label*>(n);
    if (label && label->getString() == hint && label->isVisible()) shown = label;
  }
  ASSERT_NE(shown, nullptr) << "the empty field shows its hint";
  // A fresh label of the same font size gives the hint's natural width; the one on show may
  // already have been limited to the field.
  engine::Label* drawn = MLabel::create(hint, shown->getSystemFontSize(), false);
  ASSERT_NE(drawn, nullptr);
  EXPECT_LE(drawn->getContentSize().width, box->getContentSize().width);
}

// A claim's answer does not say which mail it is for: one claim until its
// answer, however often "Nhận" is tapped.
TEST_F(MailTest, AGiftIsClaimedOnceUntilItsAnswer) {
  NodeReadMail* view = readMail(MailSpec{kBigId, "Quà", 0, "", 4, "3 + 4 = ?"});
  ASSERT_NE(view, nullptr);
  NodeCaptCha* q = claimQuestion(view);
  ASSERT_NE(q, nullptr);
  harness::typeInto(q->getAnswerBox(), "7");
  // The first round sends the claim, and the second meets it still open and brings the waiting
  // message instead.
  for (int i = 0; i < 2; ++i) {
    h.tapBegan(h.find(q, NodeCaptCha::kConfirmTag));
    h.tapEnded(h.find(q, NodeCaptCha::kConfirmTag));
  }
  EXPECT_EQ(senders.count(kClaim), 1);
  EXPECT_TRUE(shows(h.scene(), "TXT_REQUEST_WAITING"));
  auto* wrong = new BINClaimAttachItemResponse();
  wrong->set_responsecode(false);
  wrong->set_message("Sai rồi");
  // Even a refusal ends the wait, so the next answer can go out.
  reply(wrong, kClaim);
  for (PopupMessageBox* box : h.findAll<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
  h.tapBegan(h.find(q, NodeCaptCha::kConfirmTag));
  h.tapEnded(h.find(q, NodeCaptCha::kConfirmTag));
  EXPECT_EQ(senders.count(kClaim), 2) << "another answer after the first one's";
}

TEST_F(MailTest, RechargeDataGivesTheCard) {
  const struct {
    const char* json;
    const char* pin;
    const char* serial;
    const char* provider;
  } cases[] = {
      {R"([{"pin":"111"},{"serial":"222","provider":"VTT"}])", "111", "222", "VTT"},
      {R"([{"pin":"1"},{"pin":"2"}])", "2", "", ""},
      {"not json", "", "", ""},
      {R"({"pin":"1","serial":"2"})", "", "", ""},
      {R"([{"pin":12345,"serial":"9"},7,"x"])", "", "9", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The parts are merged across the array and a later value wins, so pins "1" and "2" give "2".
    // A value that is not a string is passed over, as with 12345, while the serial beside it is
    // kept. Text that is not JSON, or not an array at the top, gives an empty card.
    const RechargeCard card = NodeReadMail::rechargeCard(c.json);
    EXPECT_EQ(card.pin, c.pin);
    EXPECT_EQ(card.serial, c.serial);
    EXPECT_EQ(card.provider, c.provider);
  }
}

TEST_F(MailTest, ARechargeMailOpensTheTopUpWithItsCard) {
  struct Call {
    std::string title;
    int type;
    RechargeCard card;
  };
  std::vector<Call> calls;
  // Stands in for the top-up screen and records its arguments; calls is captured by reference,
  // which holds because TearDown resets the hooks.
  mailHooks().openTopUpWithCard = [&](const std::string& title, int type, const RechargeCard& card) {
    calls.push_back({title, type, card});
  };
  // The three parts come in separate objects and in another order than the card's fields.
  const std::string data = R"([{"provider":"VMS"},{"serial":"SER123456"},{"pin":"PIN987654"}])";
  NodeReadMail* view = readMail(MailSpec{8, "Nạp", 0, "", 0, data});
  ASSERT_NE(view, nullptr);
  h.tap(h.find(view, NodeReadMail::kRechargeTag));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].title, harness::gameText("PURCHASE_MONEY"));
  // Type 2 goes with cash purchase enabled; with it disabled, the second tap below gives type 1
  // and an empty card.
  EXPECT_EQ(calls[0].type, 2);
  EXPECT_EQ(calls[0].card.pin, "PIN987654");
  EXPECT_EQ(calls[0].card.serial, "SER123456");
  EXPECT_EQ(Common::getInstance()->getPin(), "PIN987654") << "where the card tab takes it";
  EXPECT_EQ(Common::getInstance()->getProvider(), "VMS");

  // Clears what the first tap stored, so a pin found after the second tap could only come from
  // that one.
  Common::getInstance()->setPin("");
  Common::getInstance()->setEnablePurchaseCash(false);
  h.tap(h.find(view, NodeReadMail::kRechargeTag));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].type, 1);
  EXPECT_TRUE(calls[1].card.pin.empty());
  EXPECT_TRUE(Common::getInstance()->getPin().empty()) << "nothing stored without cash purchase";

  // Neither the pin nor the serial ever reached the log.
  EXPECT_FALSE(h.logged("PIN987654"));
  EXPECT_FALSE(h.logged("SER123456"));
  // Also shows that the log is being captured, without which the two checks above would pass for
  // nothing.
  EXPECT_TRUE(h.logged("filter email response")) << "the reply is logged, by its ids";
}

TEST_F(MailTest, WithoutATopUpTheCardIsNotKept) {
  resetMailHooks();  // a build without the wallet
  NodeReadMail* view = readMail(MailSpec{8, "Nạp", 0, "", 0, R"([{"pin":"55555"}])"});
  ASSERT_NE(view, nullptr);
  h.tap(h.find(view, NodeReadMail::kRechargeTag));
  // With no hook to receive the card, the pin must not stay behind in the singleton.
  EXPECT_TRUE(Common::getInstance()->getPin().empty());
}

TEST_F(MailTest, TheAdministratorTabSendsToTheAdministrator) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  h.tap(popup->getTabIndex(2));
  h.advance(200);
  auto forms = h.findAll<NodeGuiAdmin>();
  ASSERT_EQ(forms.size(), 1u);
  NodeGuiAdmin* form = forms.front();
  // The same form does have a cancel button when it is opened as a reply, where there is a view to
  // go back to.
  EXPECT_EQ(h.find(form, NodeGuiAdmin::kCancelTag), nullptr) << "the tab form has no cancel";
  harness::expectButtonsReachable(popup);
  engine::ui::EditBox* title = form->titleBox();
  engine::ui::EditBox* body = form->bodyBox();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(body, nullptr);

  // Both fields are still empty, so the tap brings up a message and no request.
  h.tap(h.find(form, NodeGuiAdmin::kSendTag));
  EXPECT_EQ(senders.count(kSend), 0);
  EXPECT_TRUE(shows(h.scene(), "BLANK_USERNAME"));
  h.advance(300);
  // The message is closed through its own button, with 300 ms on either side for it to open and
  // close, before the form is used again.
  ASSERT_TRUE(h.tap(h.findPath({2000, PopupMessageBox::kTag, PopupMessageBox::kOkTag})));
  h.advance(300);

  harness::typeInto(title, "Tieu de dai hon 12");
  // The title holds 12 characters: of the 18 typed, "Tieu de dai " remains, with the space at its
  // end, and that space is also sent untrimmed.
  EXPECT_EQ(title->getText(), "Tieu de dai ");
  EXPECT_TRUE(harness::showsText(form, "Tieu de dai ")) << "the title is readable, not masked";
  // One character over the limit of 500, to show that the last one is dropped.
  harness::typeInto(body, std::string(501, 'x'));
  EXPECT_EQ(body->getText().size(), 500u);
  h.tap(h.find(form, NodeGuiAdmin::kSendTag));
  ASSERT_EQ(senders.count(kSend), 1);
  const auto& sent = senders.last<BINSendMailRequest>();
  // The recipient is a fixed id, and the request has no parent because the mail answers no other.
  EXPECT_EQ(sent.recipientuserid(), 1000000);
  EXPECT_EQ(sent.title(), "Tieu de dai ");
  EXPECT_FALSE(sent.has_parentid());

  auto* r = new BINSendMailResponse();
  r->set_responsecode(false);
  r->set_message("Gửi thất bại");
  reply(r, kSend);
  EXPECT_TRUE(harness::showsText(h.scene(), "Gửi thất bại"));
  // After a failure the texts are kept, so the user can send again without typing them anew.
  EXPECT_EQ(title->getText(), "Tieu de dai ") << "the texts stay";
}

// A mail to the administrator goes once until its answer: a second tap,
// or the tab left and opened again, sends no second one and says why.
TEST_F(MailTest, AMailToTheAdministratorGoesOnceUntilItsAnswer) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  // Looks the form up afresh on each call, because changing tabs may have replaced it.
  auto sendFromTheTab = [&] {
    h.tap(popup->getTabIndex(2));
    h.advance(200);
    NodeGuiAdmin* form = h.findAll<NodeGuiAdmin>().front();
    harness::typeInto(form->titleBox(), "Hỏi");
    harness::typeInto(form->bodyBox(), "Thẻ chưa vào");
    h.tap(h.find(form, NodeGuiAdmin::kSendTag));
  };
  sendFromTheTab();
  // The first mail is still unanswered, so this tap brings the waiting message and no request.
  h.tap(h.find(h.findAll<NodeGuiAdmin>().front(), NodeGuiAdmin::kSendTag));
  EXPECT_EQ(senders.count(kSend), 1);
  EXPECT_TRUE(shows(h.scene(), "TXT_REQUEST_WAITING"));
  for (PopupMessageBox* box : h.findAll<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
  h.tap(popup->getTabIndex(0));
  h.advance(200);
  // The form was left and filled in again, yet the mail still may not go: the wait has to outlive
  // the form.
  sendFromTheTab();
  EXPECT_EQ(senders.count(kSend), 1) << "the form opened again";

  auto* r = new BINSendMailResponse();
  r->set_responsecode(true);
  r->set_message("Thư của bạn đã được gửi.");
  reply(r, kSend);
  for (PopupMessageBox* box : h.findAll<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
  // Nothing is typed again here, so the form must still hold its texts after a successful answer.
  h.tap(h.find(h.findAll<NodeGuiAdmin>().front(), NodeGuiAdmin::kSendTag));
  EXPECT_EQ(senders.count(kSend), 2);
}

TEST_F(MailTest, AReplyGoesToTheAdministratorToo) {
  NodeReadMail* view = readMail(MailSpec{kBigId, "Hello", 77, "bạn"});
  ASSERT_NE(view, nullptr);
  h.tap(h.find(view, NodeReadMail::kReplyTag));
  auto forms = h.findAll<NodeGuiAdmin>();
  ASSERT_EQ(forms.size(), 1u);
  NodeGuiAdmin* form = forms.front();
  EXPECT_FALSE(harness::Harness::visibleInTree(view));
  // The subject of the mail is taken over as the title, so only the body has to be typed.
  EXPECT_EQ(form->titleBox()->getText(), "Hello");
  harness::typeInto(form->bodyBox(), "Cảm ơn");
  h.tap(h.find(form, NodeGuiAdmin::kSendTag));
  ASSERT_EQ(senders.count(kSend), 1);
  // The reply does not go to sender 77, and it names no parent mail although it answers one.
  EXPECT_EQ(senders.last<BINSendMailRequest>().recipientuserid(), 1000000);
  EXPECT_FALSE(senders.last<BINSendMailRequest>().has_parentid());
  // The send is still unanswered here; cancelling must nonetheless close the form and show the
  // reading view again.
  h.tap(h.find(form, NodeGuiAdmin::kCancelTag));
  h.frames(1);
  EXPECT_TRUE(h.findAll<NodeGuiAdmin>().empty());
  EXPECT_TRUE(harness::Harness::visibleInTree(view));
}

TEST_F(MailTest, ClosingTheMailboxAsksForTheUserStatus) {
  PopupMail* popup = openMailbox();
  ASSERT_NE(popup, nullptr);
  const int before = senders.count(kStatus);
  popup->disappear();
  // A second call while the popup is already closing must not ask for the status twice, so the
  // count may rise by one only.
  popup->disappear();
  h.advance(400);
  ASSERT_EQ(senders.count(kStatus), before + 1);
  EXPECT_EQ(senders.last<BINUserStatusRequest>().type(), 1);
}

TEST_F(MailTest, TheSecondListPagesForRealAndDeletesOnlyThePendingId) {
  auto* scene = engine::Scene::create();
  NodeHopThu* hopThu = NodeHopThu::create();
  ASSERT_NE(hopThu, nullptr);
  // This list is placed in a scene of its own without the lobby, so no first request goes out and
  // the count starts at 0.
  scene->addChild(hopThu, 0, 2000);
  h.run(scene);
  std::vector<Mail> page;
  for (int i = 0; i < 10; ++i) {
    Mail m;
    m.setMailId(100 + i);
    page.push_back(m);
  }
  hopThu->loadMail(page);
  EXPECT_EQ(hopThu->getTotalMailLoaded(), 10);
  harness::scrollTableToBottom(hopThu->getTableView());
  EXPECT_EQ(senders.count(kFilter), 1) << "a real request, not a loading overlay alone";
  // The offset comes from the ten mails handed in through loadMail, not from an earlier request.
  EXPECT_EQ(lastFilter().firstresult(), 10);
  // The ids passed in do not decide what is removed: {100} changes nothing while no id is pending,
  // and the empty list removes one mail once 105 is set, which takes the total from 10 to 9.
  hopThu->deleteMail({100});
  EXPECT_EQ(hopThu->getTotalMailLoaded(), 10) << "no pending id";
  hopThu->setIdMailDel(105);
  hopThu->deleteMail({});
  EXPECT_EQ(hopThu->getTotalMailLoaded(), 9);
}

}  // namespace
}  // namespace accounttest
