/*
 * Answers one session's account and wallet requests through a table that ties each type id to a
 * reply class and a handler. The constructor copies the fixtures into members, and the handlers
 * read and change those copies while the shared fixtures stay const. handle() finds the row and
 * runs its handler, which queues its replies in `out`; a handler that queues none is answered with
 * a refusal in the row's reply class. Balances live outside the object, in the Purse given to each
 * call; moveCash() and moveGold() change them and queue the 1018 push with the new balance.
 */
#include "desk/Desk.h"

#include <chrono>

#include "Session.h"

#include "bonus.pb.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "filter_top_user.pb.h"
#include "iap.pb.h"
#include "open_id_login.pb.h"
#include "purchase_money.pb.h"
#include "update_money.pb.h"
#include "update_user_info.pb.h"
#include "update_user_setting.pb.h"
#include "usdt.pb.h"
#include "user_status.pb.h"
#include "verify.pb.h"

namespace devserver {

namespace {

// Sent by handle() when a handler returns without a reply, as it does after a failed parse.
const char* const kBadRequest = "Yêu cầu không hợp lệ.";
// Sent by fixture(): the request was readable but the data to answer it is not there.
const char* const kNoData = "Máy chủ thử thiếu dữ liệu cho yêu cầu này.";

// Every reply of the desk has these two first fields; a refusal sets them
// through reflection so that one function serves every class.
void setAnswer(google::protobuf::Message& m, bool ok, const std::string& text) {
  // The names are those of the .proto fields, with their capitals, not the lower-cased accessors.
  // A class that lacks a field is left as it is, but SetBool and SetString need fields of exactly
  // those types: protobuf treats a mismatch as a fatal error.
  const auto* d = m.GetDescriptor();
  const auto* r = m.GetReflection();
  if (const auto* code = d->FindFieldByName("responseCode")) r->SetBool(&m, code, ok);
  // An empty text leaves the field unset instead of storing an empty string.
  if (const auto* message = d->FindFieldByName("message"); message && !text.empty()) {
    r->SetString(&m, message, text);
  }
}

}  // namespace

// `fixtures` may be null; the desk then starts with a default profile and empty lists. load() runs
// in the body because it reads userId_, userName_ and fixtures_, which must be set by then.
Desk::Desk(std::shared_ptr<const Fixtures> fixtures, std::int64_t userId, std::string userName, std::string password)
    : fixtures_(std::move(fixtures)), userId_(userId), userName_(std::move(userName)), password_(std::move(password)) {
  load();
}

// Meant to run once, from the constructor: the inbox is appended to, so a second run would double
// it. Each fixture is optional, and one that get() cannot supply leaves its list as it was.
void Desk::load() {
  me_.set_userid(userId_);
  me_.set_username(userName_);
  // Display name and avatar for a desk without a profile fixture; a loaded profile replaces both.
  me_.set_displayname("Khách Demo");
  me_.set_avatarid(3);
  if (!fixtures_) return;
  BINViewUserInfoResponse profile;
  if (fixtures_->get("profile", profile) && profile.has_userinfo()) {
    // The assignment replaces the whole message, so the session's id and name have to be written
    // again after it, or the replies would carry the fixture's identity.
    me_ = profile.userinfo();
    me_.set_userid(userId_);
    me_.set_username(userName_);
  }
  // From here on verified_ holds the state and me() writes it over the copy it returns, so the
  // field inside me_ is not the one to change.
  verified_ = me_.accountverified();
  BINFilterMailResponse mails;
  if (fixtures_->get("mails", mails)) {
    for (const BINMail& m : mails.mails()) {
      inbox_.push_back(m);
      // Fixture mails are readdressed to the logged-in user, whoever they name in the file.
      inbox_.back().set_recipientuserid(userId_);
      inbox_.back().set_recipientusername(userName_);
      // Keeps the next id above the loaded ones: mails 4 and 9 raise it from 1 to 10. readMail()
      // and deleteMail() search both boxes by id, so a sent mail must not share an id with an
      // inbox mail.
      nextMailId_ = std::max(nextMailId_, m.mailid() + 1);
    }
  }
  BINFindUserResponse players;
  if (fixtures_->get("players", players)) players_.assign(players.userinfos().begin(), players.userinfos().end());
  BINFilterFriendResponse friends;
  if (fixtures_->get("friends", friends)) {
    for (const BINUserInfo& u : friends.currentfriends()) friendStatus_[u.userid()] = 1;
  }
  BINFilterAddFriendResponse asking;
  if (fixtures_->get("friendRequests", asking)) {
    // Runs after the friends were entered, so a user present in both fixtures ends with status 3,
    // not 1.
    for (const BINAddFriend& a : asking.requestfriends()) friendStatus_[a.senderuser().userid()] = 3;
  }
  BINEventRacingRankResponse events;
  if (fixtures_->get("events", events)) events_.assign(events.eventracings().begin(), events.eventracings().end());
  BINQuestInfoResponse quests;
  if (fixtures_->get("quests", quests)) quests_.assign(quests.quests().begin(), quests.quests().end());
  BINRedeemGiftCodeHistoryResponse codes;
  if (fixtures_->get("giftCodeHistory", codes)) {
    redeemed_.assign(codes.giftcodes().begin(), codes.giftcodes().end());
    for (const BINGiftCode& c : redeemed_) codesUsed_.insert(c.giftcode());
  }
  BINLookUpMoneyHistoryResponse logs;
  // The file's order is kept and moveCash() inserts in front of it, so the fixture should list its
  // newest entry first.
  if (fixtures_->get("moneyHistory", logs)) moneyLogs_.assign(logs.moneylogs().begin(), logs.moneylogs().end());
  BINExchangeAssetHistoryResponse assets;
  if (fixtures_->get("exchangeAssetHistory", assets)) {
    assetExchanges_.assign(assets.exchangehistories().begin(), assets.exchangehistories().end());
  }
  BINPurchaseCashHistoryResponse purchases;
  if (fixtures_->get("purchaseCashHistory", purchases)) {
    purchases_.assign(purchases.purchasehistories().begin(), purchases.purchasehistories().end());
  }
  BINExchangeGoldHistoryResponse gold;
  if (fixtures_->get("exchangeGoldHistory", gold)) {
    goldExchanges_.assign(gold.exchangehistories().begin(), gold.exchangehistories().end());
  }
}

// The table is built on the first call and shared by all desks. A type id may have one row only:
// handle() would take the first of two, replyClasses() the last. The order of rows has no other
// effect. The reply pointers are protobuf's default instances, which live as long as the program
// and serve only as prototypes for New().
const std::vector<Desk::Row>& Desk::rows() {
  static const std::vector<Row> kRows = {
      {1200, &BINUpdateUserInfoResponse::default_instance(), &Desk::updateUserInfo},
      {1201, &BINFilterTopUserResponse::default_instance(), &Desk::topUsers},
      {1202, &BINFilterMailResponse::default_instance(), &Desk::filterMail},
      {1203, &BINSendMailResponse::default_instance(), &Desk::sendMail},
      {1204, &BINDeleteMailResponse::default_instance(), &Desk::deleteMail},
      {1205, &BINReadedMailResponse::default_instance(), &Desk::readMail},
      {1206, &BINClaimAttachItemResponse::default_instance(), &Desk::claimAttachment},
      {1207, &BINFilterFriendResponse::default_instance(), &Desk::filterFriend},
      {1208, &BINAddFriendResponse::default_instance(), &Desk::addFriend},
      {1209, &BINFilterAddFriendResponse::default_instance(), &Desk::filterAddFriend},
      {1210, &BINApproveAddFriendResponse::default_instance(), &Desk::approveFriend},
      {1211, &BINFindUserResponse::default_instance(), &Desk::findUser},
      {1212, &BINViewUserInfoResponse::default_instance(), &Desk::viewUserInfo},
      {1213, &BINRemoveFriendResponse::default_instance(), &Desk::removeFriend},
      {1214, &BINLookUpMoneyHistoryResponse::default_instance(), &Desk::moneyHistory},
      {1216, &BINUpdateUserSettingResponse::default_instance(), &Desk::updateSetting},
      {1217, &BINPurchaseMoneyResponse::default_instance(), &Desk::purchaseMoney},
      {1221, &BINRedeemGiftCodeResponse::default_instance(), &Desk::redeemGiftCode},
      {1222, &BINRedeemGiftCodeHistoryResponse::default_instance(), &Desk::giftCodeHistory},
      {1223, &BINAssetConfigResponse::default_instance(), &Desk::assetConfig},
      {1224, &BINExchangeAssetResponse::default_instance(), &Desk::exchangeAsset},
      {1225, &BINExchangeCashToGoldResponse::default_instance(), &Desk::cashToGold},
      {1226, &BINExchangeAssetHistoryResponse::default_instance(), &Desk::exchangeAssetHistory},
      {1227, &BINPurchaseCashHistoryResponse::default_instance(), &Desk::purchaseHistory},
      {1228, &BINExchangeGoldHistoryResponse::default_instance(), &Desk::exchangeGoldHistory},
      {1229, &BINSmsConfigResponse::default_instance(), &Desk::smsConfig},
      {1230, &BINCardConfigResponse::default_instance(), &Desk::cardConfig},
      {1231, &BINUserVerifyConfigResponse::default_instance(), &Desk::verifyConfig},
      {1232, &BINUserVerifyResponse::default_instance(), &Desk::verify},
      {1233, &BINFindUserByIdResponse::default_instance(), &Desk::findUserById},
      {1234, &BINCashTransferConfigResponse::default_instance(), &Desk::transferConfig},
      {1235, &BINCashTransferResponse::default_instance(), &Desk::transfer},
      {1236, &BINExchangeC2GConfigResponse::default_instance(), &Desk::cashToGoldConfig},
      {1241, &BINIAPConfigResponse::default_instance(), &Desk::iapConfig},
      {1242, &BINCompleteIAPResponse::default_instance(), &Desk::completeIap},
      {1243, &BINGoldConfigResponse::default_instance(), &Desk::goldConfig},
      {1244, &BINPurchaseGoldResponse::default_instance(), &Desk::purchaseGold},
      {1245, &BINUserStatusResponse::default_instance(), &Desk::userStatus},
      {1247, &BINAdsBonusConfigResponse::default_instance(), &Desk::adsBonusConfig},
      {1248, &BINAdsBonusResponse::default_instance(), &Desk::adsBonus},
      {1252, &BINQuestInfoResponse::default_instance(), &Desk::questInfo},
      {1254, &BINOpenIdConnectResponse::default_instance(), &Desk::openIdConnect},
      {1253, &BINClaimQuestBonusResponse::default_instance(), &Desk::claimQuest},
      {1256, &BINQuestNotificationResponse::default_instance(), &Desk::questNotification},
      {1259, &BINEventRacingRankResponse::default_instance(), &Desk::eventRanking},
      {1260, &BINEventRacingRuleResponse::default_instance(), &Desk::eventRule},
      {1261, &BINEventRacingRegistrationResponse::default_instance(), &Desk::eventRegistration},
      {1262, &BINUSDTConfigResponse::default_instance(), &Desk::usdtConfig},
      {1263, &BINUSDTExchangeResponse::default_instance(), &Desk::usdtExchange},
      {5555, &BINCaptchaResponse::default_instance(), &Desk::captcha},
  };
  return kRows;
}

// Derived from rows(), so one new row there is enough for answers(), refusal() and handle() to
// agree on a type id.
const std::map<std::uint16_t, const google::protobuf::Message*>& Desk::replyClasses() {
  // The map is allocated once and not deleted, so references to it stay valid even while other
  // statics are destroyed at exit.
  static const auto* kClasses = [] {
    auto* m = new std::map<std::uint16_t, const google::protobuf::Message*>();
    for (const Row& r : rows()) (*m)[r.typeId] = r.reply;
    return m;
  }();
  return *kClasses;
}

bool Desk::answers(std::uint16_t typeId) { return replyClasses().count(typeId) != 0; }

// Returns null for a type id without a row, so a caller that has not asked answers() must check.
// New() creates an empty message of the prototype's class, which the shared_ptr then owns; the
// prototype itself is not touched.
std::shared_ptr<google::protobuf::Message> Desk::refusal(std::uint16_t typeId, const std::string& text) {
  const auto it = replyClasses().find(typeId);
  if (it == replyClasses().end()) return nullptr;
  std::shared_ptr<google::protobuf::Message> m(it->second->New());
  setAnswer(*m, false, text);
  return m;
}

// An unknown type id gives false and leaves `out` as it was, so the caller can try another
// handler.
bool Desk::handle(std::uint16_t typeId, const std::string& body, Purse purse, Outcome& out) {
  for (const Row& r : rows()) {
    if (r.typeId != typeId) continue;
    (this->*r.handler)(body, purse, out);
    // This test covers the whole list, so `out` must come in without replies: one already there
    // would hide a handler that returned with nothing.
    if (out.replies.empty()) {
      // A handler that found the request malformed says so under its type.
      std::shared_ptr<google::protobuf::Message> m(r.reply->New());
      setAnswer(*m, false, kBadRequest);
      out.replies.push_back({typeId, m});
      // A note the handler wrote itself is more precise and is kept.
      if (out.note.empty()) out.note = std::to_string(typeId) + ": malformed request";
    }
    return true;
  }
  return false;
}

// After false the refusal is already queued, so the caller must return without adding its own
// reply. A null fixtures_ counts as a missing fixture.
bool Desk::fixture(const std::string& name, google::protobuf::Message& m, std::uint16_t typeId, Outcome& out) const {
  if (fixtures_ && fixtures_->get(name, m)) return true;
  // In the reply class of the request, which need not be the fixture's.
  out.replies.push_back({typeId, refusal(typeId, kNoData)});
  out.note = std::to_string(typeId) + ": fixture " + name + " missing";
  return false;
}

// This clock can be set back while the program runs, so newest-first lists rely on insertion at
// the front, not on sorting by these times.
std::int64_t Desk::wallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {

// Money that moved outside any game: the push names zone 0, as the server's
// does, so that the lobby and every screen apply it.
std::shared_ptr<BINUpdateMoneyResponse> noGameMoneyPush() {
  auto push = std::make_shared<BINUpdateMoneyResponse>();
  push->set_responsecode(true);
  push->set_zoneid(0);
  return push;
}

}  // namespace

// `change` is signed and the balance is not checked here: a caller that takes money must first
// make sure it is there, as eventRegistration() does. With 5000 in cash and a change of -2000, the
// log gets 5000, -2000 and 3000, and the Session's own balance becomes 3000, since Purse holds
// references.
void Desk::moveCash(Purse purse, std::int64_t change, const std::string& kind, const std::string& description,
                    Outcome& out) {
  // Must be read before the addition, which changes the balance in place.
  const std::int64_t before = purse.cash;
  purse.cash += change;
  BINMoneyLog log;
  // Incremented before use, so the first entry of a session gets 900001.
  log.set_logid(++nextLogId_);
  log.set_insertedtime(wallMillis());
  log.set_lastmoney(before);
  log.set_changemoney(change);
  log.set_currentmoney(purse.cash);
  log.set_iscash(true);
  log.set_transactiontype(kind);
  log.set_description(description);
  // Inserted in front because moneyHistory() pages through the list from its start without
  // sorting.
  moneyLogs_.insert(moneyLogs_.begin(), log);
  auto push = noGameMoneyPush();
  BINMoneyBox* box = push->add_moneyboxes();
  box->set_userid(userId_);
  box->set_iscash(true);
  box->set_changemoney(change);
  box->set_currentmoney(purse.cash);
  box->set_displaychangemoney(change);
  box->set_reason(description);
  // Appended after whatever is queued already, so a handler that wants its reply ahead of the
  // balance must push it before calling this.
  out.replies.push_back({1018, push});
}

// Like moveCash(), with no check of the balance, but it writes no money log and gives no reason: a
// gold movement does not show up in moneyHistory().
void Desk::moveGold(Purse purse, std::int64_t change, Outcome& out) {
  purse.gold += change;
  auto push = noGameMoneyPush();
  BINMoneyBox* box = push->add_moneyboxes();
  box->set_userid(userId_);
  box->set_iscash(false);
  box->set_changemoney(change);
  box->set_currentmoney(purse.gold);
  box->set_displaychangemoney(change);
  out.replies.push_back({1018, push});
}

// Returns a copy with the live values laid over it. The balances inside me_ are those of the
// fixture and go stale, so a profile to be sent should come from here.
BINUserInfo Desk::me(Purse purse) const {
  BINUserInfo u = me_;
  u.set_cash(purse.cash);
  u.set_gold(purse.gold);
  u.set_accountverified(verified_);
  return u;
}

// Null for an id that is not among the fixtures' players. The pointer leads into players_ and
// holds only until that vector changes.
const BINUserInfo* Desk::player(std::int64_t userId) const {
  for (const BINUserInfo& u : players_) {
    if (u.userid() == userId) return &u;
  }
  return nullptr;
}

// Uses find() because operator[] would insert an entry for each stranger asked about, and is not
// allowed in a const method; an absent id means 0, none.
int Desk::friendStatus(std::int64_t userId) const {
  const auto it = friendStatus_.find(userId);
  return it == friendStatus_.end() ? 0 : it->second;
}

// Counts the inbox alone; mails the user wrote are stored in sent_ and marked as read.
int Desk::unreadMails() const {
  int n = 0;
  for (const BINMail& m : inbox_) n += m.readed() ? 0 : 1;
  return n;
}

}  // namespace devserver
