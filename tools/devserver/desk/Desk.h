// The account and wallet side of the devserver: mail, profile and friends,
// rankings, events and quests, settings, top-up offers, the shop, gift
// codes, transfers and the money histories. Its data comes from the fixture
// files; what a reply changes (a read mail, a claimed quest, an edit...) is
// kept here for as long as the Session lives. One file per screen group.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "friend.pb.h"
#include "gift.pb.h"
#include "lookup_money_history.pb.h"
#include "mail.pb.h"
#include "quest_info.pb.h"
#include "event_ranking.pb.h"
#include "exchange.pb.h"
#include "user_info.pb.h"

namespace devserver {

struct Outcome;

// The user's balances, owned by the Session and changed in place.
struct Purse {
  std::int64_t& cash;
  std::int64_t& gold;
};

class Desk {
 public:
  Desk(std::shared_ptr<const Fixtures> fixtures, std::int64_t userId, std::string userName, std::string password);

  // True when the type id is one of the desk's; the reply (or refusal) is
  // then in `out`.
  bool handle(std::uint16_t typeId, const std::string& body, Purse purse, Outcome& out);
  static bool answers(std::uint16_t typeId);
  // A refusal of one of the desk's type ids, in that type's reply class.
  static std::shared_ptr<google::protobuf::Message> refusal(std::uint16_t typeId, const std::string& text);
  // The desk's type ids and the class of each one's reply.
  static const std::map<std::uint16_t, const google::protobuf::Message*>& replyClasses();
  // Milliseconds since 1970 on the machine's clock: the time written on
  // what the session adds (a money log, a sent mail, a redemption).
  static std::int64_t wallMillis();

  // What the login and the tables show of the user.
  const std::string& displayName() const { return me_.displayname(); }
  void setDisplayName(const std::string& name) { me_.set_displayname(name); }
  int avatarId() const { return me_.avatarid(); }
  bool autoReady() const { return autoReady_; }
  bool autoDenyInvitation() const { return autoDeny_; }
  const std::string& password() const { return password_; }
  int unreadMails() const;
  // The other players the server knows (the fixtures' cards).
  const std::vector<BINUserInfo>& players() const { return players_; }

  // The user's profile as the server keeps it, with the balances of now.
  BINUserInfo me(Purse purse) const;

 private:
  using Handler = void (Desk::*)(const std::string& body, Purse purse, Outcome& out);
  struct Row {
    std::uint16_t typeId;
    const google::protobuf::Message* reply;
    Handler handler;
  };
  static const std::vector<Row>& rows();

  // Mail (DeskMail.cpp).
  void filterMail(const std::string& body, Purse purse, Outcome& out);
  void sendMail(const std::string& body, Purse purse, Outcome& out);
  void deleteMail(const std::string& body, Purse purse, Outcome& out);
  void readMail(const std::string& body, Purse purse, Outcome& out);
  void claimAttachment(const std::string& body, Purse purse, Outcome& out);
  void userStatus(const std::string& body, Purse purse, Outcome& out);

  // Profile, players, friends, rankings, settings (DeskPeople.cpp).
  void viewUserInfo(const std::string& body, Purse purse, Outcome& out);
  void findUserById(const std::string& body, Purse purse, Outcome& out);
  void findUser(const std::string& body, Purse purse, Outcome& out);
  void filterFriend(const std::string& body, Purse purse, Outcome& out);
  void filterAddFriend(const std::string& body, Purse purse, Outcome& out);
  void addFriend(const std::string& body, Purse purse, Outcome& out);
  void approveFriend(const std::string& body, Purse purse, Outcome& out);
  void removeFriend(const std::string& body, Purse purse, Outcome& out);
  void topUsers(const std::string& body, Purse purse, Outcome& out);
  void updateUserInfo(const std::string& body, Purse purse, Outcome& out);
  void updateSetting(const std::string& body, Purse purse, Outcome& out);
  void verifyConfig(const std::string& body, Purse purse, Outcome& out);
  void verify(const std::string& body, Purse purse, Outcome& out);
  void openIdConnect(const std::string& body, Purse purse, Outcome& out);

  // Events and quests (DeskEvents.cpp).
  void eventRanking(const std::string& body, Purse purse, Outcome& out);
  void eventRule(const std::string& body, Purse purse, Outcome& out);
  void eventRegistration(const std::string& body, Purse purse, Outcome& out);
  void questInfo(const std::string& body, Purse purse, Outcome& out);
  void claimQuest(const std::string& body, Purse purse, Outcome& out);
  void questNotification(const std::string& body, Purse purse, Outcome& out);

  // Top-up, shop, gift codes, transfers, security (DeskWallet.cpp).
  void cardConfig(const std::string& body, Purse purse, Outcome& out);
  void purchaseMoney(const std::string& body, Purse purse, Outcome& out);
  void smsConfig(const std::string& body, Purse purse, Outcome& out);
  void iapConfig(const std::string& body, Purse purse, Outcome& out);
  void adsBonusConfig(const std::string& body, Purse purse, Outcome& out);
  void adsBonus(const std::string& body, Purse purse, Outcome& out);
  void completeIap(const std::string& body, Purse purse, Outcome& out);
  void usdtConfig(const std::string& body, Purse purse, Outcome& out);
  void goldConfig(const std::string& body, Purse purse, Outcome& out);
  void purchaseGold(const std::string& body, Purse purse, Outcome& out);
  void cashToGoldConfig(const std::string& body, Purse purse, Outcome& out);
  void cashToGold(const std::string& body, Purse purse, Outcome& out);
  void assetConfig(const std::string& body, Purse purse, Outcome& out);
  void exchangeAsset(const std::string& body, Purse purse, Outcome& out);
  void usdtExchange(const std::string& body, Purse purse, Outcome& out);
  void redeemGiftCode(const std::string& body, Purse purse, Outcome& out);
  void giftCodeHistory(const std::string& body, Purse purse, Outcome& out);
  void transferConfig(const std::string& body, Purse purse, Outcome& out);
  void transfer(const std::string& body, Purse purse, Outcome& out);
  void captcha(const std::string& body, Purse purse, Outcome& out);

  // Money histories (DeskHistories.cpp).
  void moneyHistory(const std::string& body, Purse purse, Outcome& out);
  void purchaseHistory(const std::string& body, Purse purse, Outcome& out);
  void exchangeGoldHistory(const std::string& body, Purse purse, Outcome& out);
  void exchangeAssetHistory(const std::string& body, Purse purse, Outcome& out);

  // --- shared ---
  // Parses a fixture into `m`; false, with a refusal of `typeId` in `out`,
  // when the fixture is missing.
  bool fixture(const std::string& name, google::protobuf::Message& m, std::uint16_t typeId, Outcome& out) const;
  // A movement of the user's cash: kept for the money history and pushed
  // as a money update.
  void moveCash(Purse purse, std::int64_t change, const std::string& kind, const std::string& description,
                Outcome& out);
  void moveGold(Purse purse, std::int64_t change, Outcome& out);
  const BINUserInfo* player(std::int64_t userId) const;
  int friendStatus(std::int64_t userId) const;
  void load();

  std::shared_ptr<const Fixtures> fixtures_;
  std::int64_t userId_;
  std::string userName_;
  std::string password_;  // changed by a password edit; never logged
  BINUserInfo me_;
  bool autoReady_ = false;
  bool autoDeny_ = false;
  bool verified_ = false;
  std::int64_t nextMailId_ = 1;
  std::vector<BINMail> inbox_;
  std::vector<BINMail> sent_;
  std::vector<BINUserInfo> players_;
  std::map<std::int64_t, int> friendStatus_;  // 0 none, 1 friends, 2 asked by the user, 3 asking the user
  std::vector<BINEventRacing> events_;
  std::vector<BINQuest> quests_;
  std::vector<BINGiftCode> redeemed_;
  std::set<std::string> codesUsed_;
  std::vector<BINMoneyLog> moneyLogs_;
  std::vector<BINExchangeAsset> assetExchanges_;
  std::vector<BINPurchaseCashHistory> purchases_;
  std::vector<BINExchangeGoldHistory> goldExchanges_;
  std::int64_t nextLogId_ = 900000;
  std::string captchaKey_;
  int captchas_ = 0;
  std::set<std::string> iapTokens_;  // a store purchase pays once
};

}  // namespace devserver
