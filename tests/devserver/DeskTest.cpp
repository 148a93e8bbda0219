// The account, wallet, Tai Xiu board and lucky wheel requests against the
// devserver's own fixture files: every reply goes through the client's
// decoder (so a missing required field or a wrong class fails here), carries
// what its screen shows, and what a request changes shows in the next reply.
#include "Replies.h"
#include "ServerWire.h"
#include "Session.h"
#include "desk/Desk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ReplyDecoder.h"
#include "bonus.pb.h"
#include "buy_turn.pb.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "event_ranking.pb.h"
#include "exchange.pb.h"
#include "filter_top_user.pb.h"
#include "friend.pb.h"
#include "gift.pb.h"
#include "iap.pb.h"
#include "instant_message.pb.h"
#include "login.pb.h"
#include "open_id_login.pb.h"
#include "lookup_game_history.pb.h"
#include "lookup_money_history.pb.h"
#include "mail.pb.h"
#include "match_end.pb.h"
#include "purchase_money.pb.h"
#include "quest_info.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "update_user_info.pb.h"
#include "update_user_setting.pb.h"
#include "usdt.pb.h"
#include "user_status.pb.h"
#include "verify.pb.h"

namespace devserver {
namespace {

const char* const kPassword = "desk-pass-1";
constexpr std::int64_t kFriend = 200002;      // a friend in the fixtures
constexpr std::int64_t kStranger = 200001;    // neither friend nor asking
constexpr std::int64_t kAsking = 200004;      // has asked the user to be friends

// Builds a request body from a lambda that fills the message. M must be named by the caller, since
// it cannot be deduced from a generic lambda. The partial serializer skips the check for required
// fields, so a test may send an incomplete request and see how the session answers it.
template <class M>
std::string bodyOf(const std::function<void(M&)>& fill) {
  M m;
  fill(m);
  return m.SerializePartialAsString();
}

// Appends without looking for the key first, so adding a key twice leaves two entries, of which
// argOf finds the first.
void arg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& key, const std::string& value) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(key);
  e->set_value(value);
}

// Returns the first match. A missing key and a key with an empty value both give "", so a test
// that needs the key to be there must expect a non-empty or exact value.
std::string argOf(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const auto& e : args) {
    if (e.key() == key) return e.value();
  }
  return "";
}

// The requests the screens send, built as the client builds them.
std::string page(int first, int max) {
  // Leaves the request time and the sent flag unset, unlike mails(), and lets the caller start
  // anywhere, for example at 50 to read past the end of the mailbox.
  return bodyOf<BINFilterMailRequest>([&](auto& m) {
    m.set_firstresult(first);
    m.set_maxresult(max);
  });
}
// One page of at most ten mails from the start. The change table searches this page for a mail by
// id, so a fixture mailbox that grew beyond ten could make a mail look gone.
std::string mails(bool sent = false) {
  return bodyOf<BINFilterMailRequest>([&](auto& m) {
    m.set_firstresult(0);
    m.set_maxresult(10);
    m.set_lastrequesttime(-1);
    m.set_sentmail(sent);
  });
}
std::string mailId(std::int64_t id) {
  return bodyOf<BINReadedMailRequest>([&](auto& m) {
    m.set_readedmailid(id);
    m.set_getcontent(true);
  });
}
std::string claim(std::int64_t id) {
  return bodyOf<BINClaimAttachItemRequest>([&](auto& m) {
    m.set_mailid(id);
    m.set_captchaanswers("");
  });
}
std::string removeMail(std::int64_t id) { return bodyOf<BINDeleteMailRequest>([&](auto& m) { m.add_selectedmailids(id); }); }
// Title and text are the parts that vary; the recipient stays 0, which the rows use for mail to
// the administrator.
std::string writeMail(const std::string& title, const std::string& text) {
  return bodyOf<BINSendMailRequest>([&](auto& m) {
    m.set_recipientuserid(0);
    m.set_title(title);
    m.set_body(text);
  });
}
// Sent under many request types, not just the quest ones: 1245, 1230, 1223, 1234 and others.
// Protobuf bytes carry field numbers but no class name, so this works as long as the type sits
// under the same number in the class the session parses.
std::string typed(int type) { return bodyOf<BINQuestInfoRequest>([&](auto& m) { m.set_type(type); }); }
// Shared in the same way by the profile card (1212), the recipient lookup (1233), the friendship
// request (1208) and the removal of a friend (1213).
std::string target(std::int64_t id) { return bodyOf<BINViewUserInfoRequest>([&](auto& m) { m.set_targetuserid(id); }); }
std::string top(int order) {
  return bodyOf<BINFilterTopUserRequest>([&](auto& m) {
    m.set_firstresult(0);
    m.set_maxresult(10);
    m.set_orderbyfield(order);
  });
}
// The confirmation repeats the new value, so a mismatch between the two cannot be tested through
// this helper.
std::string edit(int field, const std::string& oldValue, const std::string& newValue) {
  return bodyOf<BINUpdateUserInfoRequest>([&](auto& m) {
    BINEditingInfo* e = m.add_userinfos();
    e->set_infofield(field);
    e->set_oldvalue(oldValue);
    e->set_newvalue(newValue);
    e->set_confirmvalue(newValue);
  });
}
// An index of -1 brings both events of the fixtures; 2 is used by the registration row to read one
// event's state.
std::string eventIndex(int index) { return bodyOf<BINEventRacingRankRequest>([&](auto& m) { m.set_index(index); }); }
// Serves the rules request (1260) and the registration (1261), which both name the event by id.
std::string eventId(int id) { return bodyOf<BINEventRacingRuleRequest>([&](auto& m) { m.set_eventid(id); }); }
std::string questClaim(int group, int quest) {
  return bodyOf<BINClaimQuestBonusRequest>([&](auto& m) {
    m.set_groupid(group);
    m.set_questid(quest);
  });
}
// Also used for gift codes (1222), redemptions (1226) and cash to gold (1228), whose requests
// carry the same paging pair.
std::string paged(int first, int max) {
  return bodyOf<BINPurchaseCashHistoryRequest>([&](auto& m) {
    m.set_firstresult(first);
    m.set_maxresult(max);
  });
}
std::string moneyLogs() {
  return bodyOf<BINLookUpMoneyHistoryRequest>([&](auto& m) {
    m.set_firstresult(0);
    m.set_maxresult(10);
    m.set_filtertype(1);
  });
}
std::string code(const std::string& c) { return bodyOf<BINRedeemGiftCodeRequest>([&](auto& m) { m.set_giftcode(c); }); }
// Serial and pin stay fixed, so the outcome depends on provider and value. A VMS card of 50000
// adds 50000 to the cash, a VTT card of the same value 55000 because of its promotion, and 12345
// is a value the session refuses.
std::string card(const std::string& provider, int value) {
  return bodyOf<BINPurchaseMoneyRequest>([&](auto& m) {
    m.set_provider(provider);
    m.set_cardserial("10001234567890");
    m.set_cardpin("712345678901");
    m.set_securitykey("");
    m.set_captcha("");
    m.set_cardvalue(value);
    m.set_tocash(true);
  });
}
std::string asset(int id) {
  return bodyOf<BINExchangeAssetRequest>([&](auto& m) {
    m.set_assetid(id);
    m.set_amount(1);
  });
}
std::string usdtPayout(int id, const std::string& wallet) {
  return bodyOf<BINUSDTExchangeRequest>([&](auto& m) {
    m.set_assetid(id);
    m.set_walletwithdraw(wallet);
  });
}
std::string product(int id) { return bodyOf<BINPurchaseGoldRequest>([&](auto& m) { m.set_productid(id); }); }
// An empty key or captcha leaves the field out of the message altogether instead of sending an
// empty string, which is how a row asks for a transfer without the security check. The amount goes
// in unchanged, so a row can pass INT64_MAX, to which no fee can be added without overflow.
std::string transfer(std::int64_t amount, std::int64_t to, const std::string& key, const std::string& captcha) {
  return bodyOf<BINCashTransferRequest>([&](auto& m) {
    m.set_cashvalue(amount);
    m.set_targetuserid(to);
    if (!key.empty()) m.set_captchasecuritykey(key);
    m.set_usersecuritykey("246810");
    if (!captcha.empty()) m.set_captcha(captcha);
  });
}
std::string otp(const std::string& c) { return bodyOf<BINUserVerifyRequest>([&](auto& m) { m.set_otp(c); }); }
// The pairs become map entries in the order given, and historyType selects the list wanted: 3 for
// statistics, 1 for one session, 2 for the user's own bets, 4 and 5 for the two rankings.
std::string taiXiu(const std::vector<std::pair<std::string, std::string>>& args, int max = 20) {
  return bodyOf<BINLookUpGameHistoryRequest>([&](auto& m) {
    m.set_zoneid(17);
    m.set_firstresult(0);
    m.set_maxresult(max);
    for (const auto& [k, v] : args) arg(m.mutable_args(), k, v);
  });
}
// A history's time column: milliseconds since the epoch, as digits.
bool isMillis(const std::string& text) {
  // Without the test for empty, all_of would accept an empty column, since it is true for no
  // characters. A sign, a dot or a formatted date fails. The size of the number is not judged, so
  // "0" passes.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The history types are the wheel's own and differ from those of Tai Xiu: 1 lists spins, 2
// jackpots, 3 top players. The zone in the request tells the session which meaning applies.
std::string wheelHistory(int type) {
  return bodyOf<BINLookUpGameHistoryRequest>([&](auto& m) {
    m.set_zoneid(18);
    m.set_firstresult(0);
    m.set_maxresult(20);
    arg(m.mutable_args(), "historyType", std::to_string(type));
    arg(m.mutable_args(), "isCash", "true");
  });
}
// A single spin is sent without sweepsNumber; only a sweep of two or more names its count.
std::string wheelSpin(int sweep) {
  return bodyOf<BINTurnRequest>([&](auto& m) {
    m.set_zoneid(18);
    m.set_roomindex(0);
    if (sweep > 1) arg(m.mutable_args(), "sweepsNumber", std::to_string(sweep));
  });
}
std::string buyTurns(int count) {
  return bodyOf<BINBuyTurnRequest>([&](auto& m) {
    m.set_zoneid(18);
    m.set_roomindex(0);
    m.set_turnnumber(count);
  });
}
// Returns the same class for any scope and zone; the session is expected to echo the text in its
// reply.
std::string chat(int scope, int zone, const std::string& text) {
  return bodyOf<BINInstantMessageRequest>([&](auto& m) {
    m.set_scope(scope);
    m.set_zoneid(zone);
    m.set_instantmessage(text);
  });
}

// Holds one logged-in session and the helpers that talk to it. Googletest builds a new object for
// each TEST_F, so tests do not see each other's changes. The two table tests go further and
// replace the session for each row.
class DeskTest : public ::testing::Test {
 public:
  // The id generator returns a constant, so every login yields "sid-desk" and send() stays valid
  // after a second login within a test. A failed ASSERT inside login() returns from login() alone;
  // the test body still runs.
  DeskTest() : session(Settings{"demo", kPassword}, [] { return std::string("sid-desk"); }) { login(kPassword); }

  // Keeps the login reply without judging it, because a refused login is a result that the
  // password row needs to read. The session id is empty, as the client has none before it logs in.
  void login(const std::string& password) {
    BINLoginRequest m;
    m.set_username("demo");
    m.set_password(password);
    const Outcome out = session.handle(1001, "", m.SerializeAsString(), Millis(0));
    ASSERT_FALSE(out.replies.empty());
    loginReply = as<BINLoginResponse>(out.replies[0]);
  }
  // Uses the session id of the fixture and a time that stays at zero. What the session dates by
  // the real clock therefore cannot come from this argument.
  Outcome send(std::uint16_t type, const std::string& body) { return session.handle(type, "sid-desk", body, Millis(0)); }

  // The reply of `type` as the client decodes it from the wire, or null.
  ReplyPtr decoded(const Outcome& out, std::uint16_t type) {
    // Takes the first reply of the wanted type and passes over the others, such as a money update
    // sent along with it. That reply is put into wire form and read back by the client's decoder,
    // so a missing required field or an unregistered type ends as null instead of a message.
    for (const Reply& r : out.replies) {
      if (r.typeId != type) continue;
      const std::string bytes = fakeserver::block(fakeserver::record(r.typeId, *r.message));
      ReplyDecoder decoder;
      std::vector<ParsedReply> parsed;
      decoder.feed(bytes.data(), bytes.size(), parsed);
      // One record went in, so anything but one message of the same type counts as not decodable.
      if (parsed.size() != 1 || parsed[0].second != type) return nullptr;
      return std::move(parsed[0].first);
    }
    return nullptr;
  }
  // Sends a request and returns its decoded reply as T. A missing reply or one of another class
  // throws, since ASSERT cannot be used in a function that returns a value. The exception ends the
  // running test, including the rows of a table that are still to come.
  template <class T>
  T reply(std::uint16_t type, const std::string& body) {
    ReplyPtr r = decoded(send(type, body), type);
    const T* m = dynamic_cast<const T*>(r.get());
    if (!m) throw std::runtime_error("no " + T::default_instance().GetTypeName() + " under " + std::to_string(type));
    // Returned as a copy, because the decoded message is freed when this function ends.
    return *m;
  }
  // Asks for a new challenge on each call. A test that wants to use one key twice must store the
  // result, as the transfer row does.
  std::string captchaKey() { return reply<BINCaptchaResponse>(5555, "").captcha().securitykey(); }

  // Replaced as a whole by the table tests, which then call login() again because the new session
  // has no user logged in yet.
  Session session;
  BINLoginResponse loginReply;
};

// Each request a screen sends, the class the client reads its reply as and
// what the screen needs from it.
struct Row {
  // Shown by SCOPED_TRACE, so that a failure inside a shared check names the row it came from.
  const char* name;
  std::uint16_t type;
  // A function rather than a string, so the body is built when its row runs.
  std::function<std::string()> body;
  const char* replyClass;
  std::function<void(const google::protobuf::Message&)> check;
};

// Turns a check for one reply class into one that takes a plain Message, so that rows of different
// classes fit in one array. The cast to a reference throws bad_cast on another class; the loop
// compares the class name first and skips the check when it differs.
template <class T>
std::function<void(const google::protobuf::Message&)> expect(std::function<void(const T&)> f) {
  return [f](const google::protobuf::Message& m) { f(dynamic_cast<const T&>(m)); };
}

// Each row starts from the untouched fixtures, so the numbers expected here are those of the files
// and do not depend on the rows above.
TEST_F(DeskTest, EveryScreenRequestGetsItsReplyWithTheFixturesData) {
  const Row rows[] = {
      {"mailbox, with and without attachments and a recharge card", 1202, [] { return mails(); }, "BINFilterMailResponse",
       expect<BINFilterMailResponse>([](const auto& r) {
         EXPECT_TRUE(r.responsecode());
         ASSERT_GE(r.mails_size(), 3);
         // The page holds ten and the fixtures have fewer, so the total and the number sent must
         // agree.
         EXPECT_EQ(r.count(), r.mails_size());
         int attached = 0, plain = 0, recharge = 0;
         for (const BINMail& m : r.mails()) {
           EXPECT_FALSE(m.title().empty());
           // The order decides the kind: a mail with an attachment is counted as such even if it
           // has expanded data too, and what has neither is plain. Each mail is counted once.
           if (m.attachitemid() >= 1) ++attached;
           else if (!m.expandeddata().empty()) ++recharge;
           else ++plain;
         }
         EXPECT_GE(attached, 1);
         EXPECT_GE(plain, 1);
         EXPECT_GE(recharge, 1);
       })},
      {"mailbox page past the end", 1202, [] { return page(50, 10); }, "BINFilterMailResponse",
       expect<BINFilterMailResponse>([](const auto& r) {
         // A page past the end is a success with an empty list, so a screen that scrolls too far
         // shows no error.
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.mails_size(), 0);
       })},
      {"read a mail", 1205, [] { return mailId(5002); }, "BINReadedMailResponse",
       expect<BINReadedMailResponse>([](const auto& r) {
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.mail().mailid(), 5002);
         // The reply to the reading request already reports the mail as read. That the mailbox
         // remembers it is checked in the change table.
         EXPECT_TRUE(r.mail().readed());
         EXPECT_FALSE(r.mail().body().empty());
       })},
      {"read a mail that does not exist", 1205, [] { return mailId(999); }, "BINReadedMailResponse",
       expect<BINReadedMailResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"write to the administrator", 1203, [] { return writeMail("Góp ý", "Trò chơi rất hay."); }, "BINSendMailResponse",
       expect<BINSendMailResponse>([](const auto& r) { EXPECT_TRUE(r.responsecode()); })},
      {"a mail without a title", 1203, [] { return writeMail("", "Trò chơi rất hay."); }, "BINSendMailResponse",
       expect<BINSendMailResponse>([](const auto& r) {
         EXPECT_FALSE(r.responsecode());
         EXPECT_FALSE(r.message().empty());
       })},
      {"the mail badge", 1245, [] { return typed(1); }, "BINUserStatusResponse",
       expect<BINUserStatusResponse>([](const auto& r) {
         // Three mails start unread; the change table reads one of them and expects 2. The one
         // friend request is that of kAsking.
         EXPECT_EQ(r.unreadmailcount(), 3);
         EXPECT_EQ(r.friendrequestcount(), 1);
       })},
      {"own profile", 1212, [] { return target(Session::kUserId); }, "BINViewUserInfoResponse",
       expect<BINViewUserInfoResponse>([](const auto& r) {
         ASSERT_TRUE(r.responsecode());
         EXPECT_EQ(r.userinfo().userid(), Session::kUserId);
         // The starting cash, which the money rows of the change table also begin with. Changing
         // it in the fixtures or the session means adjusting those rows.
         EXPECT_EQ(r.userinfo().cash(), 2500000);
         EXPECT_GT(r.userinfo().totalmatch(), 0);
         EXPECT_FALSE(r.userinfo().mobile().empty());
       })},
      {"another player's card, a friend", 1212, [] { return target(kFriend); }, "BINViewUserInfoResponse",
       expect<BINViewUserInfoResponse>([](const auto& r) {
         ASSERT_TRUE(r.responsecode());
         EXPECT_EQ(r.userinfo().displayname(), "Lan Xinh");
         // The status seen from the user: 1 for a friend, 3 for somebody who has asked the user.
         // The change table adds 0 for neither and 2 for a request the user has sent.
         EXPECT_EQ(r.friendstatus(), 1);
       })},
      {"a player asking for friendship", 1212, [] { return target(kAsking); }, "BINViewUserInfoResponse",
       expect<BINViewUserInfoResponse>([](const auto& r) { EXPECT_EQ(r.friendstatus(), 3); })},
      {"a player nobody knows", 1212, [] { return target(42); }, "BINViewUserInfoResponse",
       expect<BINViewUserInfoResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"friends", 1207, [] { return bodyOf<BINFilterFriendRequest>([](auto& m) { m.set_firstresult(0); m.set_maxresult(10); }); },
       "BINFilterFriendResponse", expect<BINFilterFriendResponse>([](const auto& r) { EXPECT_EQ(r.currentfriends_size(), 2); })},
      {"friend requests", 1209, [] { return bodyOf<BINFilterAddFriendRequest>([](auto& m) { m.set_firstresult(0); m.set_maxresult(10); }); },
       "BINFilterAddFriendResponse",
       expect<BINFilterAddFriendResponse>([](const auto& r) {
         ASSERT_EQ(r.requestfriends_size(), 1);
         EXPECT_EQ(r.requestfriends(0).senderuser().userid(), kAsking);
       })},
      {"top users, the richest", 1201, [] { return top(1); }, "BINFilterTopUserResponse",
       expect<BINFilterTopUserResponse>([](const auto& r) {
         ASSERT_GE(r.topusers_size(), 5);
         // Neighbours are compared, which proves the whole list is sorted from high to low. Equal
         // amounts may follow each other.
         for (int i = 1; i < r.topusers_size(); ++i) EXPECT_GE(r.topusers(i - 1).cash(), r.topusers(i).cash());
         // Pins the leader, since a list that was sorted by the wrong field could still happen to
         // fall in this one.
         EXPECT_EQ(r.topusers(0).userid(), 200005);
       })},
      {"top users, the most wins", 1201, [] { return top(4); }, "BINFilterTopUserResponse",
       expect<BINFilterTopUserResponse>([](const auto& r) {
         ASSERT_GE(r.topusers_size(), 5);
         // The same list under another order field, and with a different leader, so ignoring the
         // field would fail one of the two rows.
         for (int i = 1; i < r.topusers_size(); ++i) EXPECT_GE(r.topusers(i - 1).totalwin(), r.topusers(i).totalwin());
         EXPECT_EQ(r.topusers(0).userid(), 200003);  // not the richest
       })},
      {"events with rankings", 1259, [] { return eventIndex(-1); }, "BINEventRacingRankResponse",
       expect<BINEventRacingRankResponse>([](const auto& r) {
         ASSERT_EQ(r.eventracings_size(), 2);  // one tab each
         for (const auto& e : r.eventracings()) {
           EXPECT_FALSE(e.eventname().empty());
           // At least two rows, because the last one is the user's and a ranking needs somebody
           // else in it.
           EXPECT_GE(e.rankinginfos_size(), 2);
           EXPECT_EQ(e.rankinginfos(e.rankinginfos_size() - 1).userid(), Session::kUserId);  // the user's own row last
         }
       })},
      {"an event's rules", 1260, [] { return eventId(2); }, "BINEventRacingRuleResponse",
       expect<BINEventRacingRuleResponse>([](const auto& r) {
         EXPECT_EQ(r.eventid(), 2);
         EXPECT_FALSE(r.eventrule().empty());
       })},
      {"quests in their three states", 1252, [] { return typed(1); }, "BINQuestInfoResponse",
       expect<BINQuestInfoResponse>([](const auto& r) {
         int open = 0, ready = 0, claimed = 0;
         for (const auto& q : r.quests()) {
           // Claimed is tested first: a claimed quest normally has its points as well and would
           // otherwise be counted as ready to claim.
           if (q.claimed()) ++claimed;
           else if (q.currentpoint() >= q.targetpoint()) ++ready;
           else ++open;
         }
         EXPECT_GE(open, 1);
         EXPECT_GE(ready, 1);
         EXPECT_GE(claimed, 1);
       })},
      {"quests ready to claim", 1256, [] { return typed(1); }, "BINQuestNotificationResponse",
       expect<BINQuestNotificationResponse>([](const auto& r) { EXPECT_EQ(r.completedquests(), 1); })},
      {"the OTP form", 1231, [] { return typed(1); }, "BINUserVerifyConfigResponse",
       expect<BINUserVerifyConfigResponse>([](const auto& r) {
         // The account starts unverified; the change table sends a correct OTP and expects this
         // flag to turn.
         EXPECT_FALSE(r.userverified());
         EXPECT_FALSE(r.verifiedsmssyntax().empty());
       })},
      {"a wrong OTP", 1232, [] { return otp("12ab"); }, "BINUserVerifyResponse",
       expect<BINUserVerifyResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"play settings", 1216, [] { return bodyOf<BINUpdateUserSettingRequest>([](auto& m) { m.set_autodenyinvitation(true); }); },
       "BINUpdateUserSettingResponse", expect<BINUpdateUserSettingResponse>([](const auto& r) { EXPECT_TRUE(r.responsecode()); })},
      {"an edit of an unknown field", 1200, [] { return edit(9, "", "x"); }, "BINUpdateUserInfoResponse",
       expect<BINUpdateUserInfoResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"a password edit with a wrong old password", 1200, [] { return edit(6, "nope", "newpass1"); }, "BINUpdateUserInfoResponse",
       expect<BINUpdateUserInfoResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"phone card providers and amounts", 1230, [] { return typed(1); }, "BINCardConfigResponse",
       expect<BINCardConfigResponse>([](const auto& r) {
         ASSERT_GE(r.providers_size(), 3);
         // The size was asserted before, because a loop over no providers would pass without
         // checking anything.
         for (const auto& p : r.providers()) EXPECT_GE(p.products_size(), 3);
       })},
      {"a phone card of an unknown value", 1217, [] { return card("VTT", 12345); }, "BINPurchaseMoneyResponse",
       expect<BINPurchaseMoneyResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"SMS syntaxes", 1229, [] { return typed(1); }, "BINSmsConfigResponse",
       expect<BINSmsConfigResponse>([](const auto& r) {
         ASSERT_GE(r.numbers_size(), 1);
         EXPECT_FALSE(r.numbers(0).providers(0).syntaxes(0).syntax().empty());
       })},
      {"the USDT address and rates", 1262, [] { return typed(1); }, "BINUSDTConfigResponse",
       expect<BINUSDTConfigResponse>([](const auto& r) {
         EXPECT_FALSE(r.wallettopup().empty());
         EXPECT_GE(r.usdtproducts_size(), 1);
       })},
      {"store packages", 1241, [] { return typed(1); }, "BINIAPConfigResponse",
       expect<BINIAPConfigResponse>([](const auto& r) { EXPECT_GE(r.iapproducts_size(), 1); })},
      {"video bonuses", 1247, [] { return typed(1); }, "BINAdsBonusConfigResponse",
       expect<BINAdsBonusConfigResponse>([](const auto& r) { EXPECT_GE(r.bonuses_size(), 1); })},
      {"a video's bonus", 1248, [] { return bodyOf<BINAdsBonusRequest>([](auto& m) { m.set_adstype(1); }); }, "BINAdsBonusResponse",
       expect<BINAdsBonusResponse>([](const auto& r) {
         EXPECT_TRUE(r.responsecode());
         EXPECT_GT(r.cashbonus(), 0);
       })},
      {"an account link", 1254, [] { return bodyOf<BINOpenIdConnectRequest>([](auto& m) { m.set_channel(1); m.set_openid("x"); }); },
       "BINOpenIdConnectResponse",
       expect<BINOpenIdConnectResponse>([](const auto& r) {
         // Linking an account is answered with a refusal and a text in the request's own class, so
         // the screen has something to show.
         EXPECT_FALSE(r.responsecode());
         EXPECT_FALSE(r.message().empty());
       })},
      {"gold packages", 1243, [] { return typed(1); }, "BINGoldConfigResponse",
       expect<BINGoldConfigResponse>([](const auto& r) { EXPECT_GE(r.goldproducts_size(), 1); })},
      {"cash to gold", 1236, [] { return typed(1); }, "BINExchangeC2GConfigResponse",
       expect<BINExchangeC2GConfigResponse>([](const auto& r) { EXPECT_EQ(r.avaiablecash(), 2500000); })},
      {"the shop's phone cards", 1223, [] { return typed(1); }, "BINAssetConfigResponse",
       expect<BINAssetConfigResponse>([](const auto& r) {
         ASSERT_GE(r.assets_size(), 1);
         // The same request with type 3 must list USDT only. Together the two rows show that the
         // session filters by the type and does not send the whole shop.
         for (const auto& a : r.assets()) EXPECT_EQ(a.type(), 1);
       })},
      {"the shop's USDT", 1223, [] { return typed(3); }, "BINAssetConfigResponse",
       expect<BINAssetConfigResponse>([](const auto& r) {
         ASSERT_GE(r.assets_size(), 1);
         for (const auto& a : r.assets()) EXPECT_EQ(a.type(), 3);
       })},
      {"a USDT payout without a wallet", 1263, [] { return usdtPayout(31, ""); }, "BINUSDTExchangeResponse",
       expect<BINUSDTExchangeResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"a wrong gift code", 1221, [] { return code("NOPE"); }, "BINRedeemGiftCodeResponse",
       expect<BINRedeemGiftCodeResponse>([](const auto& r) { EXPECT_FALSE(r.success()); })},
      {"a gift code used before", 1221, [] { return code("CHAOXUAN"); }, "BINRedeemGiftCodeResponse",
       expect<BINRedeemGiftCodeResponse>([](const auto& r) { EXPECT_FALSE(r.success()); })},
      {"redeemed gift codes", 1222, [] { return paged(0, 10); }, "BINRedeemGiftCodeHistoryResponse",
       expect<BINRedeemGiftCodeHistoryResponse>([](const auto& r) { EXPECT_EQ(r.giftcodes_size(), 1); })},
      {"the transfer panel", 1234, [] { return typed(1); }, "BINCashTransferConfigResponse",
       expect<BINCashTransferConfigResponse>([](const auto& r) {
         // The panel's own view of the cash. The change table reads the balance through this
         // reply, so it is also the probe for the money rows.
         EXPECT_EQ(r.avaiablecash(), 2500000);
         EXPECT_TRUE(r.enablesecuritycheck());
         EXPECT_GT(r.mincashtransfer(), 0);
       })},
      {"a transfer recipient's lookup", 1233, [] { return target(kFriend); }, "BINFindUserByIdResponse",
       expect<BINFindUserByIdResponse>([](const auto& r) {
         ASSERT_TRUE(r.responsecode());
         EXPECT_EQ(r.userinfo().displayname(), "Lan Xinh");
       })},
      {"a recipient nobody knows", 1233, [] { return target(77); }, "BINFindUserByIdResponse",
       expect<BINFindUserByIdResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"a transfer without the security check", 1235, [] { return transfer(20000, kFriend, "", ""); }, "BINCashTransferResponse",
       expect<BINCashTransferResponse>([](const auto& r) {
         // Amount and recipient are fine here, so what is missing is the captcha. The refusal must
         // carry a text for the player.
         EXPECT_FALSE(r.responsecode());
         EXPECT_FALSE(r.message().empty());
       })},
      {"a transfer of more than anybody has", 1235, [] { return transfer(INT64_MAX, kFriend, "k", "c"); }, "BINCashTransferResponse",
       expect<BINCashTransferResponse>([](const auto& r) { EXPECT_FALSE(r.responsecode()); })},
      {"the security check's captcha", 5555, [] { return std::string(); }, "BINCaptchaResponse",
       expect<BINCaptchaResponse>([](const auto& r) {
         // Both parts are needed by the client: the key goes back with the transfer, and the
         // challenge is what the player is shown.
         EXPECT_FALSE(r.captcha().securitykey().empty());
         EXPECT_FALSE(r.captcha().captchachallenge().empty());
       })},
      {"money flow", 1214, [] { return moneyLogs(); }, "BINLookUpMoneyHistoryResponse",
       expect<BINLookUpMoneyHistoryResponse>([](const auto& r) { EXPECT_GE(r.moneylogs_size(), 3); })},
      {"purchase history", 1227, [] { return paged(0, 10); }, "BINPurchaseCashHistoryResponse",
       expect<BINPurchaseCashHistoryResponse>([](const auto& r) { EXPECT_GE(r.purchasehistories_size(), 1); })},
      {"cash to gold history", 1228, [] { return paged(0, 10); }, "BINExchangeGoldHistoryResponse",
       expect<BINExchangeGoldHistoryResponse>([](const auto& r) { EXPECT_GE(r.exchangehistories_size(), 1); })},
      {"redemption history", 1226, [] { return paged(0, 10); }, "BINExchangeAssetHistoryResponse",
       expect<BINExchangeAssetHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.exchangehistories_size(), 2);
         // Entry 0 is the newest. After a redemption in the change table the same position holds
         // the new entry with status 2.
         EXPECT_EQ(r.exchangehistories(0).status(), 1);  // a card handed out, with its code
         EXPECT_FALSE(r.exchangehistories(0).exchangeinfo().empty());
       })},
      {"Tai Xiu statistics", 1036, [] { return taiXiu({{"historyType", "3"}}, 120); }, "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         // At least 40 sessions, since the request asks for up to 120 and the statistics need a
         // long run of results.
         ASSERT_GE(r.histories_size(), 40);
         EXPECT_EQ(std::count(r.histories(0).second().begin(), r.histories(0).second().end(), ','), 2);  // three dice
       })},
      {"Tai Xiu session", 1036, [] { return taiXiu({{"historyType", "1"}, {"sessionId", "4020"}, {"isCash", "true"}}); },
       "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         // The session asked for is named again in the reply's arguments, beside the dice, while
         // the bets come as history rows.
         EXPECT_EQ(argOf(r.args(), "sessionId"), "4020");
         EXPECT_FALSE(argOf(r.args(), "diceValues").empty());
         EXPECT_GE(r.histories_size(), 3);
       })},
      {"Tai Xiu session still running", 1036, [] { return taiXiu({{"historyType", "1"}, {"sessionId", "4021"}}); },
       "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         // Session 4021 has no result yet, one after the finished 4020, so it is refused with a
         // reason instead of being shown half empty.
         EXPECT_FALSE(r.responsecode());
         EXPECT_FALSE(r.message().empty());
       })},
      {"Tai Xiu my bets", 1036, [] { return taiXiu({{"historyType", "2"}, {"isCash", "true"}}); }, "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.histories_size(), 1);
         EXPECT_FALSE(r.histories(0).eighth().empty());  // the dice of the session
       })},
      {"Tai Xiu top users of the day", 1036, [] { return taiXiu({{"historyType", "4"}, {"isCash", "true"}}, 10); },
       "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.histories_size(), 4);
         // The user's standing is the last row but one. The size check above keeps this index from
         // going below zero.
         EXPECT_EQ(r.histories(r.histories_size() - 2).second(), std::to_string(Session::kUserId));  // the user's standing
       })},
      {"Tai Xiu top users of the last session", 1036, [] { return taiXiu({{"historyType", "5"}, {"isCash", "true"}}, 10); },
       "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) { EXPECT_GE(r.histories_size(), 4); })},
      {"the wheel's spins", 1036, [] { return wheelHistory(1); }, "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.histories_size(), 1);
         EXPECT_FALSE(r.histories(0).fourth().empty());
         // The column that holds the time depends on the list: the second for spins, the fourth
         // for jackpots and top players.
         EXPECT_TRUE(isMillis(r.histories(0).second())) << r.histories(0).second();  // the client shows it as a time
       })},
      {"the wheel's jackpots", 1036, [] { return wheelHistory(2); }, "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.histories_size(), 1);
         EXPECT_EQ(r.histories(0).third(), "Zup");
         // The client formats this column itself, so a ready-made date would be of no use to it.
         EXPECT_TRUE(isMillis(r.histories(0).fourth())) << r.histories(0).fourth();
       })},
      {"the wheel's top players", 1036, [] { return wheelHistory(3); }, "BINLookUpGameHistoryResponse",
       expect<BINLookUpGameHistoryResponse>([](const auto& r) {
         ASSERT_GE(r.histories_size(), 3);
         EXPECT_TRUE(isMillis(r.histories(0).fourth())) << r.histories(0).fourth();
       })},
      {"zone chat", 1215, [] { return chat(1, 5, "xin chào"); }, "BINInstantMessageResponse",
       expect<BINInstantMessageResponse>([](const auto& r) {
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.instantmessage(), "xin chào");
       })},
  };
  // Runs the rows one after another, each on a new session, so a row that changes something, such
  // as the video bonus, leaves no trace for the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    session = Session(Settings{"demo", kPassword}, [] { return std::string("sid-desk"); });
    login(kPassword);
    const Outcome out = send(row.type, row.body());
    // A request type the session has no handler for would be reported here as unknown.
    EXPECT_TRUE(out.known);
    // Checks what the client would make of the bytes and not the message object the session built.
    ReplyPtr r = decoded(out, row.type);
    ASSERT_TRUE(r) << "no reply the client can decode under " << row.type;
    EXPECT_EQ(r->GetTypeName(), row.replyClass);
    // Guards the cast in expect(): after a wrong class the row has already failed, and the loop
    // goes on to the next one.
    if (r->GetTypeName() == row.replyClass) row.check(*r);
  }
}

// What a request changes, seen through another request: the probe's
// summary before the change, the change, the summary after.
struct Change {
  // The functions take the test object as an argument, since the rows are captureless or hold just
  // a mail id and still need reply() and send().
  const char* name;
  // Called twice, before and after the change. It has to give the same answer when nothing has
  // changed, so a probe that logs in again is fine but one that spends something is not.
  std::function<std::string(DeskTest&)> probe;
  std::function<void(DeskTest&)> change;
  std::string before, after;
};

// Proves that a change is kept by the session and not merely confirmed. A reply that says yes
// while the state stays the same fails on the second probe.
TEST_F(DeskTest, WhatARequestChangesShowsInTheNextReply) {
  // Makes a probe for one mail. The id is captured by value because the returned lambda outlives
  // this call.
  auto mailRow = [](std::int64_t id) {
    return [id](DeskTest& t) {
      // The reply is kept in a variable: looping over a field of the temporary would read it after
      // it was freed.
      const auto box = t.reply<BINFilterMailResponse>(1202, mails());
      for (const BINMail& m : box.mails()) {
        if (m.mailid() == id) {
          // Gives a text such as "unread, attachment". A claim is expected to remove the
          // attachment and mark the mail as read in one step, which turns it into "read".
          return std::string(m.readed() ? "read" : "unread") + (m.attachitemid() >= 1 ? ", attachment" : "");
        }
      }
      return std::string("gone");
    };
  };
  // Reads the balance from a reply and not from session.cash(), so the rows show what the player
  // would see.
  auto cash = [](DeskTest& t) {
    return std::to_string(t.reply<BINCashTransferConfigResponse>(1234, typed(1)).avaiablecash());
  };
  const Change changes[] = {
      {"a read mail", mailRow(5002), [](DeskTest& t) { t.send(1205, mailId(5002)); }, "unread", "read"},
      {"the unread count", [](DeskTest& t) { return std::to_string(t.reply<BINUserStatusResponse>(1245, typed(1)).unreadmailcount()); },
       [](DeskTest& t) { t.send(1205, mailId(5003)); }, "3", "2"},
      {"a claimed attachment", mailRow(5001),
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINClaimAttachItemResponse>(1206, claim(5001)).responsecode()); },
       "unread, attachment", "read"},
      {"a claim pays once", cash,
       [](DeskTest& t) {
         // The first claim adds 50000 and brings 2500000 to 2550000. If the second one paid as
         // well, the probe would read 2600000.
         t.send(1206, claim(5001));
         EXPECT_FALSE(t.reply<BINClaimAttachItemResponse>(1206, claim(5001)).responsecode());
       },
       "2500000", "2550000"},
      {"a deleted mail", mailRow(5004), [](DeskTest& t) { t.send(1204, removeMail(5004)); }, "read", "gone"},
      {"a sent mail", [](DeskTest& t) { return std::to_string(t.reply<BINFilterMailResponse>(1202, mails(true)).mails_size()); },
       [](DeskTest& t) { t.send(1203, writeMail("Hỏi", "Cho mình hỏi về sự kiện.")); }, "0", "1"},
      {"a registered event",
       [](DeskTest& t) {
         // The first entry for index 2 is the event in which the change registers by id 2.
         return std::string(t.reply<BINEventRacingRankResponse>(1259, eventIndex(2)).eventracings(0).registered() ? "registered" : "open");
       },
       [](DeskTest& t) {
         // Registering costs 10000, as the fee row below shows. The second attempt must fail, so
         // the fee cannot be taken twice.
         EXPECT_TRUE(t.reply<BINEventRacingRegistrationResponse>(1261, eventId(2)).success());
         EXPECT_FALSE(t.reply<BINEventRacingRegistrationResponse>(1261, eventId(2)).success());  // once
       },
       "open", "registered"},
      {"the registration fee", cash, [](DeskTest& t) { t.send(1261, eventId(2)); }, "2500000", "2490000"},
      {"a claimed quest",
       [](DeskTest& t) {
         std::string s;
         const auto quests = t.reply<BINQuestInfoResponse>(1252, typed(1));
         // One letter for each quest in the order of the reply, followed by the count for the
         // badge. "--c- 1" means that the third quest is claimed and one of the others is ready.
         for (const auto& q : quests.quests()) s += q.claimed() ? "c" : "-";
         return s + " " + std::to_string(t.reply<BINQuestNotificationResponse>(1256, typed(1)).completedquests());
       },
       [](DeskTest& t) {
         // Refused for lack of points and expected to change nothing: in "c-c- 0" only the first
         // quest has turned, and the ready count has dropped with it.
         EXPECT_FALSE(t.reply<BINClaimQuestBonusResponse>(1253, questClaim(2, 21)).responsecode());  // not done yet
         EXPECT_TRUE(t.reply<BINClaimQuestBonusResponse>(1253, questClaim(1, 11)).responsecode());
       },
       "--c- 1", "c-c- 0"},
      {"a sent transfer", cash,
       [](DeskTest& t) {
         // Fetched once and used twice, because the point is that a key is spent by the transfer
         // it allowed.
         const std::string key = t.captchaKey();
         // A transfer of 100000 takes 102000 from the sender, so 2500000 becomes 2398000. A second
         // success would have taken the same again.
         EXPECT_TRUE(t.reply<BINCashTransferResponse>(1235, transfer(100000, kFriend, key, "4719")).responsecode());
         // The challenge answered one transfer.
         EXPECT_FALSE(t.reply<BINCashTransferResponse>(1235, transfer(100000, kFriend, key, "4719")).responsecode());
       },
       "2500000", "2398000"},
      {"the transfer in the money flow",
       [](DeskTest& t) { return t.reply<BINLookUpMoneyHistoryResponse>(1214, moneyLogs()).moneylogs(0).transactiontype(); },
       [](DeskTest& t) { t.send(1235, transfer(50000, kFriend, t.captchaKey(), "4719")); }, "GAME", "TRANSFER"},
      {"a redeemed code",
       [](DeskTest& t) { return std::to_string(t.reply<BINRedeemGiftCodeHistoryResponse>(1222, paged(0, 10)).giftcodes_size()); },
       [](DeskTest& t) {
         // Redeemed once, the code joins the history and is refused from then on. The list grows
         // from 1 to 2 and not to 3.
         EXPECT_TRUE(t.reply<BINRedeemGiftCodeResponse>(1221, code("VELKRO2026")).success());
         EXPECT_FALSE(t.reply<BINRedeemGiftCodeResponse>(1221, code("VELKRO2026")).success());
       },
       "1", "2"},
      {"a store purchase pays once", cash,
       [](DeskTest& t) {
         // The same body, purchase token included, is sent twice, as a client does when it repeats
         // an unanswered request. The package pays 32000 once: 2500000 becomes 2532000.
         const std::string body = bodyOf<BINCompleteIAPRequest>([](auto& m) {
           m.set_pid(2);
           m.set_productid("vk.cash.32");
           m.set_packagename("vn.velkro");
           m.set_purchasetoken("token-1");
         });
         EXPECT_TRUE(t.reply<BINCompleteIAPResponse>(1242, body).responsecode());
         EXPECT_FALSE(t.reply<BINCompleteIAPResponse>(1242, body).responsecode());
       },
       "2500000", "2532000"},
      {"a topped-up card", cash, [](DeskTest& t) { EXPECT_TRUE(t.reply<BINPurchaseMoneyResponse>(1217, card("VMS", 50000)).responsecode()); },
       "2500000", "2550000"},
      {"a topped-up card with its promotion", cash,
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINPurchaseMoneyResponse>(1217, card("VTT", 50000)).responsecode()); },
       "2500000", "2555000"},
      {"a bought gold package",
       [](DeskTest& t) { return std::to_string(t.reply<BINExchangeGoldHistoryResponse>(1228, paged(0, 10)).exchangehistories_size()); },
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINPurchaseGoldResponse>(1244, product(2)).responsecode()); }, "1", "2"},
      {"a shop redemption",
       [](DeskTest& t) { return std::to_string(t.reply<BINExchangeAssetHistoryResponse>(1226, paged(0, 10)).exchangehistories(0).status()); },
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINExchangeAssetResponse>(1224, asset(12)).responsecode()); }, "1", "2"},
      {"a display name edit",
       [](DeskTest& t) { return t.reply<BINViewUserInfoResponse>(1212, target(Session::kUserId)).userinfo().displayname(); },
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINUpdateUserInfoResponse>(1200, edit(1, "", "Rồng Vàng")).responsecode()); },
       "Khách Demo", "Rồng Vàng"},
      {"an avatar edit in the next login",
       [](DeskTest& t) {
         // Logs in again because the avatar is read from the login reply. The id generator is
         // constant, so the requests that follow still carry a valid session id.
         t.login(kPassword);
         return std::to_string(t.loginReply.userinfo().avatarid());
       },
       [](DeskTest& t) {
         // The picker's numbers; a picture number outside them is refused.
         EXPECT_FALSE(t.reply<BINUpdateUserInfoResponse>(1200, edit(5, "3", "11")).responsecode());
         // The refused numbers are tried before the accepted one, so both meet the original avatar
         // 3. If either were stored, its own check would fail.
         EXPECT_FALSE(t.reply<BINUpdateUserInfoResponse>(1200, edit(5, "3", "100022")).responsecode());
         EXPECT_TRUE(t.reply<BINUpdateUserInfoResponse>(1200, edit(5, "3", "100011")).responsecode());
       },
       "3", "100011"},
      {"a password edit in the next login",
       [](DeskTest& t) {
         // Before the change this login is refused, which gives "old". The edit that follows is
         // still expected to work, so a refused login must leave the open session alone.
         t.login("newpass99");
         return std::string(t.loginReply.responsecode() ? "new" : "old");
       },
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINUpdateUserInfoResponse>(1200, edit(6, kPassword, "newpass99")).responsecode()); },
       "old", "new"},
      {"a refused invitation setting in the next login",
       [](DeskTest& t) {
         // The setting is part of the login reply, so another login is needed to see it.
         t.login(kPassword);
         return std::string(t.loginReply.usersetting().autodenyinvitation() ? "on" : "off");
       },
       [](DeskTest& t) { t.send(1216, bodyOf<BINUpdateUserSettingRequest>([](auto& m) { m.set_autodenyinvitation(true); })); },
       "off", "on"},
      {"a friendship asked", [](DeskTest& t) { return std::to_string(t.reply<BINViewUserInfoResponse>(1212, target(kStranger)).friendstatus()); },
       [](DeskTest& t) { EXPECT_EQ(t.reply<BINAddFriendResponse>(1208, target(kStranger)).friendstatus(), 2); }, "0", "2"},
      {"a friendship accepted", [](DeskTest& t) { return std::to_string(t.reply<BINViewUserInfoResponse>(1212, target(kAsking)).friendstatus()); },
       [](DeskTest& t) {
         t.send(1210, bodyOf<BINApproveAddFriendRequest>([](auto& m) {
           // The request is named by who sent it. Accepting it moves the status from 3 to 1, the
           // same as for a friend of the fixtures.
           m.set_senderuserid(kAsking);
           m.set_accepted(true);
         }));
       },
       "3", "1"},
      {"a friend removed", [](DeskTest& t) { return std::to_string(t.reply<BINViewUserInfoResponse>(1212, target(kFriend)).friendstatus()); },
       [](DeskTest& t) { t.send(1213, target(kFriend)); }, "1", "0"},
      {"a verified account",
       [](DeskTest& t) { return std::string(t.reply<BINUserVerifyConfigResponse>(1231, typed(1)).userverified() ? "yes" : "no"); },
       [](DeskTest& t) { EXPECT_TRUE(t.reply<BINUserVerifyResponse>(1232, otp("482913")).responsecode()); }, "no", "yes"},
      {"bought wheel turns",
       [](DeskTest& t) {
         // Entering the wheel's zone brings the room as the second reply, with the turns left in
         // its arguments. The account starts with 3, and buying 5 makes 8. A missing second reply
         // makes at() throw.
         const Outcome out = t.send(1005, bodyOf<BINEnterZoneRequest>([](auto& m) { m.set_zoneid(18); }));
         return argOf(as<BINEnterRoomResponse>(out.replies.at(1)).args(), "numberChance");
       },
       [](DeskTest& t) { EXPECT_EQ(t.reply<BINBuyTurnResponse>(1238, buyTurns(5)).turnnumber(), 8); }, "3", "8"},
      {"a wheel sweep in the spins history",
       [](DeskTest& t) { return std::to_string(t.reply<BINLookUpGameHistoryResponse>(1036, wheelHistory(1)).histories_size()); },
       [](DeskTest& t) {
         // A sweep of three spends the three turns the account starts with and adds three rows to
         // the history, from 3 to 6.
         const Outcome out = t.send(1011, wheelSpin(3));
         // Inside a lambda a failed ASSERT leaves the lambda only; the second probe still runs and
         // then fails too.
         ASSERT_TRUE(as<BINTurnResponse>(out.replies.at(0)).responsecode());
         const auto& end = as<BINMatchEndResponse>(out.replies.at(1));
         EXPECT_EQ(argOf(end.args(), "numberChance"), "0");
         // The argument must describe the third spin as well, so a sweep that reported only its
         // first result would fail.
         EXPECT_NE(argOf(end.args(), "item").find("spin3"), std::string::npos);
         // No turn is left for another spin.
         EXPECT_FALSE(as<BINTurnResponse>(t.send(1011, wheelSpin(1)).replies.at(0)).responsecode());
       },
       "3", "6"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // A new session brings back the fixtures' state, so the rows that start from 2500000 do not
    // add up.
    session = Session(Settings{"demo", kPassword}, [] { return std::string("sid-desk"); });
    login(kPassword);
    // Checked before the change, so that a row cannot pass merely because the expected end state
    // was there from the beginning.
    EXPECT_EQ(c.probe(*this), c.before);
    c.change(*this);
    EXPECT_EQ(c.probe(*this), c.after);
  }
}

// Money that moves is told to the client as a money update of the user.
TEST_F(DeskTest, MovedMoneyComesWithAMoneyUpdate) {
  // Uses a code that gives both cash and gold, so that both kinds of money have to be reported.
  const Outcome out = send(1221, code("TANTHU"));
  // Pairs of the cash flag and the new balance, collected over all money updates in the order they
  // arrive.
  std::vector<std::pair<bool, std::int64_t>> boxes;
  for (const Reply& r : out.replies) {
    if (r.typeId != 1018) continue;
    // Money of no game: the lobby applies a push of zone 0 and ignores one without a zone.
    ASSERT_TRUE(as<BINUpdateMoneyResponse>(r).has_zoneid());
    // An unset number reads as its default, so the value alone could not tell zone 0 from no zone.
    // That is why the presence is asserted first.
    EXPECT_EQ(as<BINUpdateMoneyResponse>(r).zoneid(), 0);
    for (const auto& b : as<BINUpdateMoneyResponse>(r).moneyboxes()) {
      EXPECT_EQ(b.userid(), Session::kUserId);
      boxes.emplace_back(b.iscash(), b.currentmoney());
    }
  }
  // The order counts: cash first, then gold. The code adds 10000 to the cash of 2500000. The boxes
  // hold the new balances and not the differences.
  EXPECT_EQ(boxes, (std::vector<std::pair<bool, std::int64_t>>{{true, 2510000}, {false, 15500000}}));
  // The session's own balances must agree with what was pushed, or the next reply would contradict
  // the number on the screen.
  EXPECT_EQ(session.cash(), 2510000);
  EXPECT_EQ(session.gold(), 15500000);
}

// The wheel's history lists the session's own turns first, each with a
// time the client can show.
TEST_F(DeskTest, OwnWheelTurnsCarryATimeInTheHistory) {
  // Two separate spins, because one row alone could not show the order. The account's three turns
  // are enough for both.
  ASSERT_TRUE(as<BINTurnResponse>(send(1011, wheelSpin(1)).replies.at(0)).responsecode());
  ASSERT_TRUE(as<BINTurnResponse>(send(1011, wheelSpin(1)).replies.at(0)).responsecode());
  const auto r = reply<BINLookUpGameHistoryResponse>(1036, wheelHistory(1));
  // Checked before the rows are read by index. The fixture rows follow behind the two new ones.
  ASSERT_GE(r.histories_size(), 2);
  ASSERT_TRUE(isMillis(r.histories(0).second())) << r.histories(0).second();
  ASSERT_TRUE(isMillis(r.histories(1).second())) << r.histories(1).second();
  // Strictly later, so two spins handled within the same millisecond must still get different
  // times. The digits were checked above, since stoll throws on a text without a number.
  EXPECT_GT(std::stoll(r.histories(0).second()), std::stoll(r.histories(1).second()));  // newest first
}

// An account started unnamed logs in with its account name as display
// name (the lobby then asks for one); a name edit replaces it.
TEST(DeskUnnamedTest, AnUnnamedAccountLogsInUnderItsAccountName) {
  // Builds its own session, as the constructor of DeskTest would log in with the default settings
  // first.
  Settings settings{"demo", kPassword};
  settings.unnamed = true;
  Session session(settings, [] { return std::string("sid-unnamed"); });
  BINLoginRequest m;
  m.set_username("demo");
  m.set_password(kPassword);
  const Outcome out = session.handle(1001, "", m.SerializeAsString(), Millis(0));
  ASSERT_FALSE(out.replies.empty());
  // An account with a name would show the display name of the fixtures here, "Khách Demo".
  EXPECT_EQ(as<BINLoginResponse>(out.replies[0]).userinfo().displayname(), "demo");
}

// What the session adds is dated when it happens, not at 1970: the lists
// show the time.
TEST_F(DeskTest, WhatTheSessionAddsIsDatedNow) {
  // The requests are handled with a session time of zero, so a date taken from that time would lie
  // far before this moment and fail.
  const std::int64_t before = Desk::wallMillis();
  ASSERT_TRUE(reply<BINExchangeAssetResponse>(1224, asset(12)).responsecode());
  // Also the source of the newest entry in the money log that is checked below.
  ASSERT_TRUE(reply<BINRedeemGiftCodeResponse>(1221, code("VELKRO2026")).success());
  // Read before the lists are fetched, so the dates have to lie between the two readings and
  // belong to the change itself.
  const std::int64_t after = Desk::wallMillis();
  // Entry 0 of each list is the one just added, because the lists put the newest first.
  const std::vector<std::pair<const char*, std::int64_t>> times{
      {"redemption", reply<BINExchangeAssetHistoryResponse>(1226, paged(0, 10)).exchangehistories(0).requestedtime()},
      {"gift code", reply<BINRedeemGiftCodeHistoryResponse>(1222, paged(0, 10)).giftcodes(0).redeemtime()},
      {"money log", reply<BINLookUpMoneyHistoryResponse>(1214, moneyLogs()).moneylogs(0).insertedtime()},
  };
  for (const auto& [what, time] : times) {
    // Both bounds include equality, since the whole sequence can run within one millisecond.
    EXPECT_GE(time, before) << what;
    EXPECT_LE(time, after) << what;
  }
}

// Without a valid session id every one of these requests is refused under
// its own type, so the screen gets an answer.
TEST_F(DeskTest, AWrongSessionIsRefusedUnderTheRequestsType) {
  // Picks types from different screens. The body is empty, so the session id has to be what
  // decides, before the content matters.
  for (std::uint16_t type : {1202, 1212, 1235, 1259, 1262, 5555}) {
    SCOPED_TRACE(type);
    const Outcome out = session.handle(type, "sid-other", "", Millis(0));
    // Exactly one reply: a refused request must not come with a money update or other data.
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.replies[0].typeId, type);
    ReplyPtr r = decoded(out, type);
    ASSERT_TRUE(r);
    const auto* d = r->GetDescriptor();
    // The classes differ by type, so the field is read by name through reflection. A type added to
    // this list needs a reply class with a bool responseCode, because a lookup that finds nothing
    // gives null.
    EXPECT_FALSE(r->GetReflection()->GetBool(*r, d->FindFieldByName("responseCode")));
  }
}

// Without the fixture a reply is made from, the request is refused with a
// reason, in its own reply class (not the fixture's).
TEST_F(DeskTest, AMissingFixtureIsRefusedInTheRequestsOwnClass) {
  namespace fs = std::filesystem;
  // A folder of its own in the test's temporary directory, with another name than the one in the
  // Fixtures test, so the two do not overwrite each other's files.
  const fs::path dir = fs::path(::testing::TempDir()) / "devserver-empty-fixtures";
  fs::create_directories(dir);
  // Each file is a valid but empty object, so loading succeeds and every later lookup misses. The
  // stream is a temporary that closes at the end of the statement, so the content is on disk
  // before load() reads it.
  for (const std::string& file : Fixtures::files()) std::ofstream(dir / file) << "{}";
  std::string error;
  Settings settings{"demo", kPassword};
  settings.fixtures = Fixtures::load(dir.string(), error);
  ASSERT_TRUE(settings.fixtures) << error;
  session = Session(settings, [] { return std::string("sid-desk"); });
  // Logging in has to be answered even without fixtures, otherwise the requests below would be
  // refused for want of a session.
  login(kPassword);
  // The bodies are mostly ones that the real fixtures would accept, such as the code TANTHU, so
  // the missing data is the reason for the refusal.
  const struct {
    std::uint16_t type;
    std::string body;
  } requests[] = {{1217, card("VTT", 50000)}, {1244, product(1)}, {1235, transfer(20000, kFriend, "", "")},
                  {1221, code("TANTHU")},   {1230, typed(1)},   {5555, ""},
                  {1201, top(1)},           {1260, eventId(1)}};
  for (const auto& r : requests) {
    SCOPED_TRACE(r.type);
    ReplyPtr reply = decoded(send(r.type, r.body), r.type);
    ASSERT_TRUE(reply);
    // replyClasses() maps a request type to the message its reply should be. at() throws for a
    // type that is not listed there.
    EXPECT_EQ(reply->GetTypeName(), Desk::replyClasses().at(r.type)->GetTypeName());
    const auto* d = reply->GetDescriptor();
    EXPECT_FALSE(reply->GetReflection()->GetBool(*reply, d->FindFieldByName("responseCode")));
    // The reason has to be there as well; a bare refusal would leave the screen without a text.
    EXPECT_FALSE(reply->GetReflection()->GetString(*reply, d->FindFieldByName("message")).empty());
  }
  // None of the refused purchases and transfers may have touched the cash. With empty files it is
  // still 2500000, so the starting balance does not come from the fixtures.
  EXPECT_EQ(session.cash(), 2500000);
  fs::remove_all(dir);
}

// A fixture file that does not read keeps the devserver from starting with
// a clear reason; one that reads is used as it is.
TEST(Fixtures, LoadTheSourceTreesFilesAndRefuseBrokenOnes) {
  std::string error;
  // The shared set of the source tree is loaded once by standard(). If that failed, the pointer is
  // null and standardError() holds the reason.
  ASSERT_TRUE(Fixtures::standard()) << Fixtures::standardError();
  EXPECT_TRUE(Fixtures::standard()->has("mails"));
  EXPECT_FALSE(Fixtures::load("/nonexistent-dir", error));
  // The message must name the file that could not be read, not just report a failure.
  EXPECT_NE(error.find("account.json"), std::string::npos);
  // Every message of the files fits the class its reply reads it as.
  BINFilterMailResponse m;
  // get() fills the message passed in and returns whether the named member exists and fits its
  // class.
  EXPECT_TRUE(Fixtures::standard()->get("mails", m));
  EXPECT_FALSE(Fixtures::standard()->get("no-such-member", m));
  // The member exists, so this fails because of the class. Without such a refusal a mix-up would
  // give a reply with its fields missing.
  EXPECT_FALSE(Fixtures::standard()->get("cardConfig", m));  // another class's fields

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "devserver-fixtures";
  fs::create_directories(dir);
  // Starts from a complete set that loads, so a failure further down can only come from the one
  // file that was replaced.
  for (const std::string& file : Fixtures::files()) std::ofstream(dir / file) << "{}";
  EXPECT_TRUE(Fixtures::load(dir.string(), error)) << error;
  // JSON that breaks off in the middle. Opening an ofstream truncates, so this replaces the "{}"
  // and does not append to it.
  std::ofstream(dir / "wallet.json") << "{\"captcha\": {\"responseCode\": tru";
  EXPECT_FALSE(Fixtures::load(dir.string(), error));
  EXPECT_NE(error.find("wallet.json"), std::string::npos) << error;
  // Well-formed JSON, but an array. Members are looked up by name, so the top level has to be an
  // object, and the message must say so instead of calling it a syntax error.
  std::ofstream(dir / "wallet.json") << "[1, 2]";
  EXPECT_FALSE(Fixtures::load(dir.string(), error));
  EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace devserver
