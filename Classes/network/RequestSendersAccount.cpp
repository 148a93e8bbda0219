// Senders of the account, economy and social requests.
#include <memory>

#include "ArgumentList.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "bonus.pb.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "event_ranking.pb.h"
#include "exchange.pb.h"
#include "filter_top_user.pb.h"
#include "friend.pb.h"
#include "gift.pb.h"
#include "iap.pb.h"
#include "instant_message.pb.h"
#include "lookup_game_history.pb.h"
#include "lookup_money_history.pb.h"
#include "mail.pb.h"
#include "purchase_money.pb.h"
#include "quest_info.pb.h"
#include "update_user_info.pb.h"
#include "update_user_setting.pb.h"
#include "usdt.pb.h"
#include "user_status.pb.h"
#include "verify.pb.h"

namespace rt = message_type;

namespace {

// This number has two roles: it is the one scope whose messages name a receiver, and the upper end
// of the range isSentScope accepts. Adding a scope above 3 means separating the two first.
constexpr int kScopeWithReceiver = 3;

// Accepts 1, 2 and 3, so 0 and 4 are both refused. The full sendMessageToServer relies on this
// check to drop a message before anything is built.
bool isSentScope(int scope) { return scope >= 1 && scope <= kScopeWithReceiver; }

// Shared builder for requests that carry just an int type. Message appears only in the return
// type, so it cannot be deduced and callers must spell it out, as in
// withType<BINSmsConfigRequest>(type). The class needs a default constructor and a set_type that
// takes an int, which is checked only when the template is instantiated.
template <typename Message>
std::unique_ptr<Message> withType(int type) {
  auto m = std::make_unique<Message>();
  m->set_type(type);
  return m;
}

// Shared builder for paged requests. The caller owns the result and may add fields to it, as
// initLookupMoneyHistoryMessage does with its filter. Both parameters are ints, so swapping them
// still compiles and asks for the wrong page.
template <typename Message>
std::unique_ptr<Message> withPage(int firstResult, int maxResult) {
  auto m = std::make_unique<Message>();
  // The numbers are copied without clamping: a call with (20, 10) sets firstresult to 20 and
  // maxresult to 10.
  m->set_firstresult(firstResult);
  m->set_maxresult(maxResult);
  return m;
}

}  // namespace

// --- game and money histories ---

void RequestSenders::getLookUpGameHistoryRequest(int zoneId, int firstResult, int maxResult,
                                                 const std::vector<BINMapFieldEntry>& args,
                                                 int orderByField, bool asc) {
  // No init method hands this message out, so it lives on the stack and ends with the method.
  // Every field has to be in place before sendRequest is called.
  BINLookUpGameHistoryRequest m;
  m.set_zoneid(zoneId);
  m.set_firstresult(firstResult);
  m.set_maxresult(maxResult);
  // mutable_args points at the list inside m, so the arguments are written in place and stay owned
  // by m. The caller's vector is const and is left unchanged.
  velkro::appendArguments(args, m.mutable_args());
  // Zero means that no ordering was asked for. The direction is useless without a field, so both
  // are left out together: orderByField 0 with asc true sets neither, while 2 with asc false sets
  // both.
  if (orderByField != 0) {
    m.set_orderbyfield(orderByField);
    m.set_asc(asc);
  }
  sendRequest(m, rt::kLookUpGameHistory);
}

// The init methods build a message and pass its ownership to the caller without sending anything;
// the matching get method does the sending. A new field therefore belongs in the init half, where
// both uses pick it up.
std::unique_ptr<BINLookUpMoneyHistoryRequest> RequestSenders::initLookupMoneyHistoryMessage(
    int firstResult, int maxResult, int filterType) {
  auto m = withPage<BINLookUpMoneyHistoryRequest>(firstResult, maxResult);
  // The filter is set for 0 as well, unlike the order field of getLookUpGameHistoryRequest, which
  // 0 leaves out.
  m->set_filtertype(filterType);
  return m;
}

// Nothing is returned, despite the name: the method sends the request and ends. The other get
// methods here work the same way.
void RequestSenders::getLookupMoneyHistoryMessage(int firstResult, int maxResult,
                                                  int filterType) {
  // The unique_ptr is a temporary that lives until the end of this statement, so the message is
  // valid for the whole call and freed right after it. A reference kept beyond the call would
  // dangle.
  sendRequest(*initLookupMoneyHistoryMessage(firstResult, maxResult, filterType),
              rt::kLookUpMoneyHistory);
}

std::unique_ptr<BINPurchaseCashHistoryRequest> RequestSenders::initPurchaseCashHistoryRequest(
    int firstResult, int maxResult) {
  return withPage<BINPurchaseCashHistoryRequest>(firstResult, maxResult);
}

void RequestSenders::getPurchaseCashHistoryRequest(int firstResult, int maxResult) {
  // Nothing in this call ties the type constant to the message class. When a sender is copied for
  // a new request, both have to be changed together.
  sendRequest(*initPurchaseCashHistoryRequest(firstResult, maxResult), rt::kPurchaseCashHistory);
}

std::unique_ptr<BINExchangeGoldHistoryRequest> RequestSenders::initExchangeGoldHistoryRequest(
    int firstResult, int maxResult) {
  // The page layout matches the purchase history, but the class is separate, so a field added to
  // one history does not reach the others.
  return withPage<BINExchangeGoldHistoryRequest>(firstResult, maxResult);
}

void RequestSenders::getExchangeGoldHistoryRequest(int firstResult, int maxResult) {
  sendRequest(*initExchangeGoldHistoryRequest(firstResult, maxResult), rt::kExchangeGoldHistory);
}

std::unique_ptr<BINExchangeAssetHistoryRequest> RequestSenders::initExchangeAssetHistoryRequest(
    int firstResult, int maxResult) {
  return withPage<BINExchangeAssetHistoryRequest>(firstResult, maxResult);
}

void RequestSenders::getExchangeAssetHistoryRequest(int firstResult, int maxResult) {
  sendRequest(*initExchangeAssetHistoryRequest(firstResult, maxResult),
              rt::kExchangeAssetHistory);
}

std::unique_ptr<BINRedeemGiftCodeHistoryRequest> RequestSenders::initRedeemGiftCodeHistoryMessage(
    int firstResult, int maxResult) {
  return withPage<BINRedeemGiftCodeHistoryRequest>(firstResult, maxResult);
}

// The page is the whole request: neither a user id nor a code can be passed to narrow the result.
void RequestSenders::getRedeemGiftCodeHistoryFromServer(int firstResult, int maxResult) {
  sendRequest(*initRedeemGiftCodeHistoryMessage(firstResult, maxResult),
              rt::kRedeemGiftCodeHistory);
}

// --- profile and settings ---

std::unique_ptr<BINUpdateUserInfoRequest> RequestSenders::initUpdateUserInfoMessage(
    const BINEditingInfo* infos, int count) {
  auto m = std::make_unique<BINUpdateUserInfoRequest>();
  // Null gives a message without entries rather than a null pointer, so the sender below can
  // dereference the result without a check.
  if (infos == nullptr) return m;
  // count is the only bound, so it must not exceed the length of the array behind infos. A zero or
  // negative count runs the loop no times and leaves the message empty.
  for (int i = 0; i < count; ++i) {
    // The new entry is created inside m, which owns it, so the pointer must not be deleted.
    // Entries keep the order of the array.
    BINEditingInfo* edit = m->add_userinfos();
    // The fields are copied one by one, so a field added to BINEditingInfo is silently dropped
    // until it is copied here too. For a field the caller left unset, the getter returns the
    // default, and that default is what gets set.
    edit->set_infofield(infos[i].infofield());
    edit->set_oldvalue(infos[i].oldvalue());
    edit->set_newvalue(infos[i].newvalue());
    edit->set_confirmvalue(infos[i].confirmvalue());
  }
  return m;
}

// An empty edit list is still sent, in contrast to deleteMail, which stays silent when it has
// nothing to list.
void RequestSenders::getUpdateUserInfoMessageFromServer(const BINEditingInfo* infos, int count) {
  sendRequest(*initUpdateUserInfoMessage(infos, count), rt::kUpdateUserInfo);
}

// The two settings travel together in one message, so a caller who wants to change one must also
// supply the current value of the other.
void RequestSenders::getUpdateUserSettingFromServer(bool autoReady, bool autoDenyInvitation) {
  BINUpdateUserSettingRequest m;
  m.set_autoready(autoReady);
  m.set_autodenyinvitation(autoDenyInvitation);
  sendRequest(m, rt::kUpdateUserSetting);
}

// The other flag comes from the stored settings, because a fixed value would overwrite the user's
// choice. With a stored deny flag of true, changeAutoReady(false) sends autoready false and
// autodenyinvitation true.
void RequestSenders::changeAutoReady(bool autoReady) {
  getUpdateUserSettingFromServer(autoReady, storedAutoDenyInvitation());
}

// The new flag is sent but not stored by this method. A later changeAutoReady reads the stored
// deny flag, not the one passed here, so the store has to be brought up to date between the two
// calls.
void RequestSenders::changeAutoDenyInvitation(bool autoDenyInvitation) {
  getUpdateUserSettingFromServer(storedAutoReady(), autoDenyInvitation);
}

std::unique_ptr<BINUserStatusRequest> RequestSenders::initUserStatusRequest(int type) {
  return withType<BINUserStatusRequest>(type);
}

void RequestSenders::getUserStatusRequest(int type) {
  sendRequest(*initUserStatusRequest(type), rt::kUserStatus);
}

// Only a type is needed to ask for the configuration; the one-time code goes into the separate
// message of initUserVerifyRequest.
std::unique_ptr<BINUserVerifyConfigRequest> RequestSenders::initUserVerifyConfigRequest(int type) {
  return withType<BINUserVerifyConfigRequest>(type);
}

void RequestSenders::getUserVerifyConfigRequest(int type) {
  sendRequest(*initUserVerifyConfigRequest(type), rt::kUserVerifyConfig);
}

// The code stays a string all the way, which keeps leading zeros: "0042" is sent as four
// characters, where an int would turn it into 42.
std::unique_ptr<BINUserVerifyRequest> RequestSenders::initUserVerifyRequest(
    const std::string& otp) {
  auto m = std::make_unique<BINUserVerifyRequest>();
  m->set_otp(otp);
  return m;
}

void RequestSenders::getUserVerifyRequest(const std::string& otp) {
  sendRequest(*initUserVerifyRequest(otp), rt::kUserVerify);
}

// Both values of the flag pass through the same setter, so a first captcha and a refreshed one use
// the same message class and type.
std::unique_ptr<BINCaptchaRequest> RequestSenders::initCaptchaMessage(bool refresh) {
  auto m = std::make_unique<BINCaptchaRequest>();
  m->set_refresh(refresh);
  return m;
}

void RequestSenders::getCaptchaMessageFromServer(bool refresh) {
  sendRequest(*initCaptchaMessage(refresh), rt::kCaptcha);
}

// --- friends, users, top users ---

std::unique_ptr<BINFilterTopUserRequest> RequestSenders::initFilterTopUserMessage(
    int firstResult, int maxResult, int orderByField) {
  auto m = withPage<BINFilterTopUserRequest>(firstResult, maxResult);
  // The order field is set even when it is 0. No direction is set along with it, so callers can
  // choose the field but not ascending or descending order.
  m->set_orderbyfield(orderByField);
  return m;
}

void RequestSenders::getFilterTopUserMessageFromServer(int firstResult, int maxResult,
                                                       int orderByField) {
  sendRequest(*initFilterTopUserMessage(firstResult, maxResult, orderByField), rt::kFilterTopUser);
}

std::unique_ptr<BINFilterFriendRequest> RequestSenders::initListFriendMessage(int firstResult,
                                                                              int maxResult) {
  return withPage<BINFilterFriendRequest>(firstResult, maxResult);
}

void RequestSenders::getListFriendFromServer(int firstResult, int maxResult) {
  sendRequest(*initListFriendMessage(firstResult, maxResult), rt::kFilterFriend);
}

// The result is the same as that of initListFriendMessage, and both senders use kFilterFriend. For
// the same page the two requests cannot be told apart, so a change to one of them should be
// weighed for the other.
std::unique_ptr<BINFilterFriendRequest> RequestSenders::initFilterFriendMessage(int firstResult,
                                                                                int maxResult) {
  return withPage<BINFilterFriendRequest>(firstResult, maxResult);
}

void RequestSenders::getFilterFriendFromServer(int firstResult, int maxResult) {
  sendRequest(*initFilterFriendMessage(firstResult, maxResult), rt::kFilterFriend);
}

// User ids are 64-bit from the parameter to the message. Passing one through an int on the way
// would damage large values: 3000000000 does not fit into 32 signed bits.
std::unique_ptr<BINAddFriendRequest> RequestSenders::initAddFriendMessage(
    std::int64_t targetUserId) {
  auto m = std::make_unique<BINAddFriendRequest>();
  m->set_targetuserid(targetUserId);
  return m;
}

void RequestSenders::getAddFriend(std::int64_t targetUserId) {
  sendRequest(*initAddFriendMessage(targetUserId), rt::kAddFriend);
}

// This asks for a page and names no user, unlike initAddFriendMessage. The class names differ by
// one word, so take care to pair this one with kFilterAddFriend.
std::unique_ptr<BINFilterAddFriendRequest> RequestSenders::initFilterAddFriendMessage(
    int firstResult, int maxResult) {
  return withPage<BINFilterAddFriendRequest>(firstResult, maxResult);
}

void RequestSenders::getFilterAddFriendFromServer(int firstResult, int maxResult) {
  sendRequest(*initFilterAddFriendMessage(firstResult, maxResult), rt::kFilterAddFriend);
}

// The id goes into senderuserid, not targetuserid as in getAddFriend and
// getRemoveFriendFromServer. Accepting and refusing share this message, and accepted is set in
// both cases.
void RequestSenders::getApproveAddFriendFromServer(std::int64_t senderUserId, bool accepted) {
  BINApproveAddFriendRequest m;
  m.set_senderuserid(senderUserId);
  m.set_accepted(accepted);
  sendRequest(m, rt::kApproveAddFriend);
}

void RequestSenders::getFindUserFromServer(const std::string& userNameQuery, int firstResult,
                                           int maxResult) {
  // Both paging fields are required by the message, so both are always set.
  BINFindUserRequest m;
  // The query is copied as given; an empty one does not hold the request back.
  m.set_usernamequery(userNameQuery);
  m.set_firstresult(firstResult);
  m.set_maxresult(maxResult);
  sendRequest(m, rt::kFindUser);
}

// The message carries the same single field as the one of getFindUserByIdRequest, but the class
// and the type constant differ, so the two senders are not interchangeable.
void RequestSenders::getViewUserInfoFromServer(std::int64_t targetUserId) {
  BINViewUserInfoRequest m;
  m.set_targetuserid(targetUserId);
  sendRequest(m, rt::kViewUserInfo);
}

void RequestSenders::getRemoveFriendFromServer(std::int64_t targetUserId) {
  BINRemoveFriendRequest m;
  m.set_targetuserid(targetUserId);
  sendRequest(m, rt::kRemoveFriend);
}

std::unique_ptr<BINFindUserByIdRequest> RequestSenders::initFindUserByIdRequest(
    std::int64_t targetUserId) {
  auto m = std::make_unique<BINFindUserByIdRequest>();
  m->set_targetuserid(targetUserId);
  return m;
}

void RequestSenders::getFindUserByIdRequest(std::int64_t targetUserId) {
  sendRequest(*initFindUserByIdRequest(targetUserId), rt::kFindUserById);
}

// --- mail ---

void RequestSenders::getFilterMailFromServer(int firstResult, int maxResult,
                                             std::int64_t lastRequestTime, bool sentMail) {
  // All four fields are set on each call. sentMail false is written like true, so one method
  // serves both mailboxes, and lastRequestTime is passed on without any unit conversion.
  BINFilterMailRequest m;
  m.set_firstresult(firstResult);
  m.set_maxresult(maxResult);
  m.set_lastrequesttime(lastRequestTime);
  m.set_sentmail(sentMail);
  sendRequest(m, rt::kFilterMail);
}

void RequestSenders::sendMail(std::int64_t recipientUserId, const std::string& title,
                              const std::string& body, std::int64_t parentId) {
  BINSendMailRequest m;
  m.set_recipientuserid(recipientUserId);
  m.set_title(title);
  m.set_body(body);
  // Zero stands for no parent, and the field is then left unset instead of pointing at a mail with
  // id 0. A parentId of 57 sets parentid to 57.
  if (parentId != 0) m.set_parentid(parentId);
  sendRequest(m, rt::kSendMail);
}

void RequestSenders::deleteMail(const std::vector<std::int64_t>& mailIds) {
  // With no ids there is nothing to delete, so no request goes out and the caller should not wait
  // for an answer.
  if (mailIds.empty()) return;
  BINDeleteMailRequest m;
  // One entry is added per element, in order and with duplicates kept: {4, 4, 9} gives three
  // entries.
  for (std::int64_t id : mailIds) m.add_selectedmailids(id);
  sendRequest(m, rt::kDeleteMail);
}

// One mail is named per request, whereas deleteMail takes a list, so marking several mails takes
// several calls.
void RequestSenders::readMail(std::int64_t mailId, bool getContent) {
  BINReadedMailRequest m;
  m.set_readedmailid(mailId);
  m.set_getcontent(getContent);
  sendRequest(m, rt::kReadedMail);
}

// The answer is set even when it is empty, unlike the optional captcha in
// initExchangeAssetMessage.
void RequestSenders::claimAttachMail(std::int64_t mailId, const std::string& captchaAnswers) {
  BINClaimAttachItemRequest m;
  m.set_mailid(mailId);
  m.set_captchaanswers(captchaAnswers);
  sendRequest(m, rt::kClaimAttachItem);
}

// --- chat ---

void RequestSenders::sendMessageToServer(int zoneId, int scope, int textEmoticonId,
                                         const std::string& text,
                                         const std::string& receiverUserName,
                                         std::int64_t receiverUserId) {
  // A scope outside 1 to 3 ends here silently. The method returns void, so the caller gets no sign
  // that the text was not sent.
  if (!isSentScope(scope)) return;
  BINInstantMessageRequest m;
  m.set_scope(scope);
  m.set_zoneid(zoneId);
  m.set_textemoticonid(textEmoticonId);
  m.set_instantmessage(text);
  // For scopes 1 and 2 the receiver arguments are ignored, whatever they hold. The short form
  // depends on this when it passes placeholders.
  if (scope == kScopeWithReceiver) {
    m.set_receiverusername(receiverUserName);
    m.set_receiveruserid(receiverUserId);
  }
  sendRequest(m, rt::kInstantMessage);
}

// This overload effectively serves scopes 1 and 2. Scope 3 stops at the first line; 0 or 4 get
// past it but are refused by isSentScope in the full form.
void RequestSenders::sendMessageToServer(int zoneId, int scope, int textEmoticonId,
                                         const std::string& text) {
  // A private message needs its recipient: the short form never guesses one.
  if (scope == kScopeWithReceiver) return;
  // Six arguments select the other overload, so this is not a recursive call. The last two are
  // placeholders that never reach the message, since scope cannot be 3 here.
  sendMessageToServer(zoneId, scope, textEmoticonId, text, std::string(), 0);
}

// isSentScope guards sending only; here the scope is copied as it comes, including 0 and values
// above 3.
std::unique_ptr<BINInstantMessageHistoryRequest> RequestSenders::initInstantMessageHistoryRequest(
    int scope) {
  auto m = std::make_unique<BINInstantMessageHistoryRequest>();
  m->set_scope(scope);
  return m;
}

void RequestSenders::getInstantMessageHistoryRequest(int scope) {
  sendRequest(*initInstantMessageHistoryRequest(scope), rt::kInstantMessageHistory);
}

// --- events and quests ---

std::unique_ptr<BINQuestInfoRequest> RequestSenders::initQuestInfoRequest(int type) {
  return withType<BINQuestInfoRequest>(type);
}

void RequestSenders::getQuestInfoRequest(int type) {
  sendRequest(*initQuestInfoRequest(type), rt::kQuestInfo);
}

// Group and quest ids are neighbouring ints, so calls with the two reversed compile and name a
// different quest.
std::unique_ptr<BINClaimQuestBonusRequest> RequestSenders::initClaimQuestBonusRequest(int groupId,
                                                                                      int questId) {
  auto m = std::make_unique<BINClaimQuestBonusRequest>();
  m->set_groupid(groupId);
  m->set_questid(questId);
  return m;
}

void RequestSenders::getClaimQuestBonusRequest(int groupId, int questId) {
  sendRequest(*initClaimQuestBonusRequest(groupId, questId), rt::kClaimQuestBonus);
}

// The spelling of this name is part of the class interface: it has to match the declaration and
// the call in getQuestNotificationRequest.
std::unique_ptr<BINQuestNotificationRequest> RequestSenders::initQuestNotifycationRequest(
    int type) {
  return withType<BINQuestNotificationRequest>(type);
}

void RequestSenders::getQuestNotificationRequest(int type) {
  sendRequest(*initQuestNotifycationRequest(type), rt::kQuestNotification);
}

// The ranking is selected by an index, while the rule and registration requests take an event id.
// Both are plain ints, so the compiler does not notice one passed for the other.
std::unique_ptr<BINEventRacingRankRequest> RequestSenders::initEventRacingRankRequest(int index) {
  auto m = std::make_unique<BINEventRacingRankRequest>();
  m->set_index(index);
  return m;
}

void RequestSenders::getEventRacingRankRequest(int index) {
  sendRequest(*initEventRacingRankRequest(index), rt::kEventRacingRank);
}

std::unique_ptr<BINEventRacingRuleRequest> RequestSenders::initEventRacingRuleRequest(
    int eventId) {
  auto m = std::make_unique<BINEventRacingRuleRequest>();
  m->set_eventid(eventId);
  return m;
}

void RequestSenders::getEventRacingRuleRequest(int eventId) {
  sendRequest(*initEventRacingRuleRequest(eventId), rt::kEventRacingRule);
}

std::unique_ptr<BINEventRacingRegistrationRequest>
RequestSenders::initEventRacingRegistrationRequest(int eventId) {
  auto m = std::make_unique<BINEventRacingRegistrationRequest>();
  m->set_eventid(eventId);
  return m;
}

// Nothing here remembers an earlier registration, so two calls send two requests.
void RequestSenders::getEventRacingRegistrationRequest(int eventId) {
  sendRequest(*initEventRacingRegistrationRequest(eventId), rt::kEventRacingRegistration);
}

// --- wallet: top-up, store, gift codes, rewards, transfers ---

std::unique_ptr<BINPurchaseMoneyRequest> RequestSenders::initPurchaseMoneyMessage(
    const std::string& provider, const std::string& cardSerial, const std::string& cardPin,
    const std::string& securityKey, const std::string& captcha, int cardValue, bool toCash) {
  // Five strings in a row share one type, so an exchanged pair compiles unnoticed. All seven
  // fields are set, with an empty security key or captcha set too, in contrast to
  // initExchangeAssetMessage.
  auto m = std::make_unique<BINPurchaseMoneyRequest>();
  m->set_provider(provider);
  m->set_cardserial(cardSerial);
  m->set_cardpin(cardPin);
  m->set_securitykey(securityKey);
  m->set_captcha(captcha);
  m->set_cardvalue(cardValue);
  m->set_tocash(toCash);
  return m;
}

void RequestSenders::getPurchaseMoneyMessageFromServer(const std::string& provider,
                                                       const std::string& cardSerial,
                                                       const std::string& cardPin,
                                                       const std::string& securityKey,
                                                       const std::string& captcha, int cardValue,
                                                       bool toCash) {
  sendRequest(*initPurchaseMoneyMessage(provider, cardSerial, cardPin, securityKey, captcha,
                                        cardValue, toCash),
              rt::kPurchaseMoney);
}

std::unique_ptr<BINSmsConfigRequest> RequestSenders::initSmsConfigRequest(int type) {
  return withType<BINSmsConfigRequest>(type);
}

void RequestSenders::getSmsConfigRequest(int type) {
  sendRequest(*initSmsConfigRequest(type), rt::kSmsConfig);
}

std::unique_ptr<BINCardConfigRequest> RequestSenders::initCardConfigRequest(int type) {
  return withType<BINCardConfigRequest>(type);
}

void RequestSenders::getCardConfigRequest(int type) {
  sendRequest(*initCardConfigRequest(type), rt::kCardConfig);
}

std::unique_ptr<BINGoldConfigRequest> RequestSenders::initGoldConfigRequest(int type) {
  return withType<BINGoldConfigRequest>(type);
}

void RequestSenders::getGoldConfigRequest(int type) {
  sendRequest(*initGoldConfigRequest(type), rt::kGoldConfig);
}

// The product is an int here but a string in initIapFinishRequest; the two ids belong to different
// messages.
std::unique_ptr<BINPurchaseGoldRequest> RequestSenders::initPurchaseGoldRequest(int productId) {
  auto m = std::make_unique<BINPurchaseGoldRequest>();
  m->set_productid(productId);
  return m;
}

void RequestSenders::getPurchaseGoldRequest(int productId) {
  sendRequest(*initPurchaseGoldRequest(productId), rt::kPurchaseGold);
}

std::unique_ptr<BINIAPConfigRequest> RequestSenders::initIapConfigRequest(int type) {
  return withType<BINIAPConfigRequest>(type);
}

// The words of this name are in a different order from its builder, initIapConfigRequest, which
// matters when searching for the pair.
void RequestSenders::getIapRequestConfig(int type) {
  sendRequest(*initIapConfigRequest(type), rt::kIapConfig);
}

std::unique_ptr<BINCompleteIAPRequest> RequestSenders::initIapFinishRequest(
    int pId, const std::string& productId, const std::string& packageName,
    const std::string& purchaseToken, const std::string& developerPayload) {
  // pid and productid are separate fields, an int and a string. The token and payload are copied
  // unchanged, and empty strings are set like any other value.
  auto m = std::make_unique<BINCompleteIAPRequest>();
  m->set_pid(pId);
  m->set_productid(productId);
  m->set_packagename(packageName);
  m->set_purchasetoken(purchaseToken);
  m->set_developerpayload(developerPayload);
  return m;
}

void RequestSenders::getIapFinishRequest(int pId, const std::string& productId,
                                         const std::string& packageName,
                                         const std::string& purchaseToken,
                                         const std::string& developerPayload) {
  sendRequest(*initIapFinishRequest(pId, productId, packageName, purchaseToken, developerPayload),
              rt::kCompleteIap);
}

void RequestSenders::getBonusConfig(int type) {
  BINAdsBonusConfigRequest m;
  m.set_type(type);
  sendRequest(m, rt::kAdsBonusConfig);
}

// The value goes into adstype, not type, so withType cannot build this message. getBonusConfig is
// the one that sends a plain type.
void RequestSenders::getbonus(int adsType) {
  BINAdsBonusRequest m;
  m.set_adstype(adsType);
  sendRequest(m, rt::kAdsBonus);
}

// The code is not trimmed or changed in case, so a trailing space typed by the user is sent along
// with it.
std::unique_ptr<BINRedeemGiftCodeRequest> RequestSenders::initRedeemGiftCodeMessage(
    const std::string& giftCode) {
  auto m = std::make_unique<BINRedeemGiftCodeRequest>();
  m->set_giftcode(giftCode);
  return m;
}

void RequestSenders::getRedeemGiftCodeFromServer(const std::string& giftCode) {
  sendRequest(*initRedeemGiftCodeMessage(giftCode), rt::kRedeemGiftCode);
}

std::unique_ptr<BINAssetConfigRequest> RequestSenders::initAssetConfigMessage(int type) {
  return withType<BINAssetConfigRequest>(type);
}

void RequestSenders::getAssetConfigFromServer(int type) {
  sendRequest(*initAssetConfigMessage(type), rt::kAssetConfig);
}

std::unique_ptr<BINExchangeAssetRequest> RequestSenders::initExchangeAssetMessage(
    int assetId, int amount, const std::string& userSecurityKey,
    const std::string& captchaSecurityKey, const std::string& captcha) {
  auto m = std::make_unique<BINExchangeAssetRequest>();
  m->set_assetid(assetId);
  m->set_amount(amount);
  // Empty means not supplied, and the field stays unset. With only a user key given, the message
  // holds assetid, amount and usersecuritykey.
  if (!userSecurityKey.empty()) m->set_usersecuritykey(userSecurityKey);
  if (!captchaSecurityKey.empty()) m->set_captchasecuritykey(captchaSecurityKey);
  if (!captcha.empty()) m->set_captcha(captcha);
  return m;
}

void RequestSenders::getExchangeAssetFromServer(int assetId, int amount,
                                                const std::string& userSecurityKey,
                                                const std::string& captchaSecurityKey,
                                                const std::string& captcha) {
  sendRequest(
      *initExchangeAssetMessage(assetId, amount, userSecurityKey, captchaSecurityKey, captcha),
      rt::kExchangeAsset);
}

std::unique_ptr<BINExchangeCashToGoldRequest> RequestSenders::initExchangeCashToGoldMessage(
    std::int64_t cashValue) {
  auto m = std::make_unique<BINExchangeCashToGoldRequest>();
  m->set_cashvalue(cashValue);
  return m;
}

void RequestSenders::getExchangeCashToGold(std::int64_t cashValue) {
  sendRequest(*initExchangeCashToGoldMessage(cashValue), rt::kExchangeCashToGold);
}

std::unique_ptr<BINExchangeC2GConfigRequest> RequestSenders::initExchangeC2gConfigRequest(
    int type) {
  return withType<BINExchangeC2GConfigRequest>(type);
}

void RequestSenders::getExchangeC2gConfigRequest(int type) {
  sendRequest(*initExchangeC2gConfigRequest(type), rt::kExchangeC2GConfig);
}

std::unique_ptr<BINCashTransferConfigRequest> RequestSenders::initCashTransferConfigRequest(
    int type) {
  return withType<BINCashTransferConfigRequest>(type);
}

void RequestSenders::getCashTransferConfigRequest(int type) {
  sendRequest(*initCashTransferConfigRequest(type), rt::kCashTransferConfig);
}

// The amount and the target are neighbouring 64-bit integers, so swapping them compiles and would
// turn a user id into a sum of money. Check the order at each call.
std::unique_ptr<BINCashTransferRequest> RequestSenders::initCashTransferRequest(
    std::int64_t cashValue, std::int64_t targetUserId, const std::string& userSecurityKey,
    const std::string& captchaSecurityKey, const std::string& captcha,
    const std::string& description) {
  auto m = std::make_unique<BINCashTransferRequest>();
  m->set_cashvalue(cashValue);
  m->set_targetuserid(targetUserId);
  // These four strings are optional and are left unset when empty, while the amount and target are
  // set in each case. A transfer with only a description carries three fields.
  if (!userSecurityKey.empty()) m->set_usersecuritykey(userSecurityKey);
  if (!captchaSecurityKey.empty()) m->set_captchasecuritykey(captchaSecurityKey);
  if (!captcha.empty()) m->set_captcha(captcha);
  if (!description.empty()) m->set_description(description);
  return m;
}

void RequestSenders::getCashTransferRequest(std::int64_t cashValue, std::int64_t targetUserId,
                                            const std::string& userSecurityKey,
                                            const std::string& captchaSecurityKey,
                                            const std::string& captcha,
                                            const std::string& description) {
  sendRequest(*initCashTransferRequest(cashValue, targetUserId, userSecurityKey,
                                       captchaSecurityKey, captcha, description),
              rt::kCashTransfer);
}

std::unique_ptr<BINUSDTConfigRequest> RequestSenders::initUSDTRequest(int type) {
  return withType<BINUSDTConfigRequest>(type);
}

void RequestSenders::getUSDTRequest(int type) {
  sendRequest(*initUSDTRequest(type), rt::kUsdtConfig);
}

// The wallet string is set as given, even when empty. This request has no amount: the asset id is
// the only thing that says what is exchanged.
std::unique_ptr<BINUSDTExchangeRequest> RequestSenders::initUSDTExRequest(
    int assetId, const std::string& walletWithdraw) {
  auto m = std::make_unique<BINUSDTExchangeRequest>();
  m->set_assetid(assetId);
  m->set_walletwithdraw(walletWithdraw);
  return m;
}

void RequestSenders::getUSDTExRequest(int assetId, const std::string& walletWithdraw) {
  sendRequest(*initUSDTExRequest(assetId, walletWithdraw), rt::kUsdtExchange);
}
