// Every request the client can make: for each one a member that sends it
// (get..., send..., and a few others) and, for most, a builder (init...)
// that returns the message alone, so that it can be inspected.
//
// A builder sets exactly the fields it names and marks them present; the
// others stay absent, even when the message file calls them required (the
// frame is serialised in the partial form). A 32-bit argument stored in a
// 64-bit field is sign-extended. User ids, mail ids and money amounts are
// 64-bit end to end.
//
// A sender builds the message and hands it to requestMessage() with the
// platform code and, except for registration, login, quick play, open-id
// login and initialize (1000 to 1003, 1111), the stored session id.
// requestMessage() decides about the loading overlay by the type id.
//
// NetworkManager derives from this class and provides requestMessage()
// (framing, overlay, writer queue) and startPing() (the ping thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace google {
namespace protobuf {
// A declaration is enough for the references below. Code that passes a BIN message as a Message
// needs the generated header, since converting to the base class requires the full type.
class Message;
}
}  // namespace google

// Only declared here, so including this header does not pull in the generated message code. A
// caller of a builder must include the header that defines the message, because unique_ptr needs
// the complete type to destroy what it holds.
class BINAddFriendRequest;
class BINAssetConfigRequest;
class BINBetRequest;
class BINBuyTurnRequest;
class BINCancelExitAfterMatchEndRequest;
class BINCancelInvitationRequest;
class BINCaptchaRequest;
class BINCardConfigRequest;
class BINCashTransferConfigRequest;
class BINCashTransferRequest;
class BINChangeHostRequest;
class BINClaimQuestBonusRequest;
class BINCompleteIAPRequest;
class BINCreateRoomRequest;
// Taken below as a pointer and a count; stepping from one element to the next needs the full
// definition.
class BINEditingInfo;
class BINEnterRoomRequest;
class BINEnterZoneRequest;
class BINEventRacingRankRequest;
class BINEventRacingRegistrationRequest;
class BINEventRacingRuleRequest;
class BINExchangeAssetHistoryRequest;
class BINExchangeAssetRequest;
class BINExchangeC2GConfigRequest;
class BINExchangeCashToGoldRequest;
class BINExchangeGoldHistoryRequest;
class BINExitRoomRequest;
class BINExitZoneRequest;
class BINFilterAddFriendRequest;
class BINFilterFriendRequest;
class BINFilterRoomRequest;
class BINFilterTopUserRequest;
class BINFindUserByIdRequest;
class BINGoldConfigRequest;
class BINIAPConfigRequest;
class BINInitializeRequest;
class BINInstantMessageHistoryRequest;
class BINInviteToRoomRequest;
class BINJarRequest;
class BINKickPlayerOutRequest;
class BINKillRoomRequest;
class BINLockRoomRequest;
class BINLoginRequest;
class BINLogoutRequest;
class BINLookUpMoneyHistoryRequest;
class BINLookUpUserToInviteRequest;
// Taken below in vectors by reference, for which the declaration is enough; code that fills such a
// vector needs the full definition.
class BINMapFieldEntry;
class BINMatchEndRequest;
class BINOpenIdConnectRequest;
class BINOpenIdLoginRequest;
class BINPingRequest;
class BINPrivateBet;
class BINPurchaseCashHistoryRequest;
class BINPurchaseGoldRequest;
class BINPurchaseMoneyRequest;
class BINQuestInfoRequest;
class BINQuestNotificationRequest;
class BINQuickPlayRequest;
class BINReadyToPlayRequest;
class BINRedeemGiftCodeHistoryRequest;
class BINRedeemGiftCodeRequest;
class BINRegisterRequest;
class BINRelyInvitationRequest;
class BINSmsConfigRequest;
class BINStartMatchRequest;
class BINTurnRequest;
class BINUSDTConfigRequest;
class BINUSDTExchangeRequest;
class BINUpdateUserInfoRequest;
class BINUserStatusRequest;
class BINUserVerifyConfigRequest;
class BINUserVerifyRequest;
class BINZoneStatusRequest;

// Holds no data of its own: the providers and the initialized flag are static, so instances share
// them. The senders are ordinary members that rely on two pure virtuals, so a derived class
// decides how a frame leaves while the set of requests stays the same. Where a request has a
// builder, it is declared right after the sender or senders it belongs to and takes the same kind
// of arguments.
class RequestSenders {
 public:
  // Page size of the user search, which no screen pages.
  static constexpr int kFindUserPageSize = 20;

  // No request may be sent while this base part is being built: the overrides of requestMessage()
  // and startPing() are not in place yet, and a virtual call to a pure function at that point is
  // undefined behaviour.
  RequestSenders() = default;
  // Virtual, so that deleting a NetworkManager through a RequestSenders pointer runs the derived
  // destructor too. When this one runs the overrides are already gone, so threads that still send
  // have to be finished before.
  virtual ~RequestSenders() = default;
  // Deleting the copies also suppresses the implicit moves, so an object stays at one address for
  // its whole life and a pointer to it held by another thread stays valid until destruction.
  RequestSenders(const RequestSenders&) = delete;
  RequestSenders& operator=(const RequestSenders&) = delete;

  // Frames the message and sends it; shows the loading overlay unless the
  // type is quiet.
  virtual void requestMessage(const google::protobuf::Message& message, int os, int typeId,
                              const std::string& sessionId) = 0;
  // Frames the ping once and starts the ping thread with that frame unless
  // it runs already; no overlay, and not through requestMessage().
  virtual void startPing(const google::protobuf::Message& ping, int os, int typeId,
                         const std::string& sessionId) = 0;

  // Installed by the core at start-up; any thread may send afterwards.
  // Defaults: the empty session id, platform code 1, and both automatic
  // settings true (as the stored settings read before they are stored).
  static void setSessionIdProvider(std::function<std::string()> provider);
  // The provider runs on the sending thread, once for each request that passes through
  // sendRequest() or sendWithoutSession(). It therefore has to tolerate concurrent calls, and
  // whatever it captures must outlive the last send. Installing an empty function brings back code
  // 1.
  static void setPlatformCodeProvider(std::function<int()> provider);
  // Should return the setting as it stands now, since changeAutoDenyInvitation() sends this value
  // along as the ready setting and would otherwise alter it.
  static void setAutoReadyProvider(std::function<bool()> provider);
  // The counterpart for changeAutoReady(), which sends this value along as the invitation setting.
  static void setAutoDenyInvitationProvider(std::function<bool()> provider);

  // The responseCode of the last initialize reply.
  static void setInitialize(bool initialized);
  // False until setInitialize() is first called. Neither sendRequest() nor sendWithoutSession()
  // consults it, so a caller that depends on a completed initialize must check it before sending.
  static bool isInitialized();

  // --- session: registration, login, initialize, ping ---
  void getRegisterMessageFromServer(const std::string& userName, const std::string& password,
                                    const std::string& confirmPassword,
                                    const std::string& displayName, const std::string& mobile);
  // Five strings in a row, so the compiler cannot catch a swapped pair: keep the order user name,
  // password, confirmation, display name, mobile. As with the other builders, the caller owns the
  // returned message, and building it sends nothing.
  std::unique_ptr<BINRegisterRequest> initRegisterMessage(const std::string& userName,
                                                          const std::string& password,
                                                          const std::string& confirmPassword,
                                                          const std::string& displayName,
                                                          const std::string& mobile);
  // Goes out with the empty session id, so an id left from an earlier login does not travel with
  // the new credentials.
  void getLoginMessageFromServer(const std::string& userName, const std::string& password);
  std::unique_ptr<BINLoginRequest> initLoginMessage(const std::string& userName,
                                                    const std::string& password);
  // Also sent without a session id; the device id and device info are all the caller supplies,
  // with no user name or password.
  void getQuickPlayMessageFromServer(const std::string& deviceId, const std::string& deviceInfo);
  std::unique_ptr<BINQuickPlayRequest> initQuickPlayMessage(const std::string& deviceId,
                                                            const std::string& deviceInfo);
  void getOpenIdLoginMessageFromServer(int channel, const std::string& openId,
                                       const std::string& firstName, const std::string& lastName);
  std::unique_ptr<BINOpenIdLoginRequest> initOpenIdLoginMessage(int channel,
                                                                const std::string& openId,
                                                                const std::string& firstName,
                                                                const std::string& lastName);
  // Builds the same message class as the plain open-id login but takes an email as well. Because a
  // builder leaves unnamed fields absent, the plain form carries no email at all, which a receiver
  // can tell from an empty one.
  void getOpenIdLoginMessageWithGoogleFromServer(int channel, const std::string& openId,
                                                 const std::string& firstName,
                                                 const std::string& lastName,
                                                 const std::string& email);
  std::unique_ptr<BINOpenIdLoginRequest> initOpenIdLoginMessageWithGoogle(
      int channel, const std::string& openId, const std::string& firstName,
      const std::string& lastName, const std::string& email);
  // The flag is part of the message, so passing false still sends a request; it is not a local
  // switch that skips the logout.
  void getLogoutMessageFromServer(bool doLogout);
  std::unique_ptr<BINLogoutRequest> initLogoutMessage(bool doLogout);
  // Eight strings of one type, so a swap compiles silently; the builder takes them in the same
  // order. The request goes out without a session id, and its reply is what setInitialize()
  // records.
  void getInitializeMessageFromServer(const std::string& cp, const std::string& appVersion,
                                      const std::string& country, const std::string& language,
                                      const std::string& deviceId, const std::string& deviceInfo,
                                      const std::string& packageName,
                                      const std::string& referenceCode);
  std::unique_ptr<BINInitializeRequest> initInitializeMessage(
      const std::string& cp, const std::string& appVersion, const std::string& country,
      const std::string& language, const std::string& deviceId, const std::string& deviceInfo,
      const std::string& packageName, const std::string& referenceCode);
  // Not one of the requests sent without a session: it carries the stored id, which ties the
  // channel and open id to the current session, whereas the open-id login goes out with none.
  void getOpenIdConnectRequest(int channel, const std::string& openId);
  std::unique_ptr<BINOpenIdConnectRequest> initOpenIdConnectRequest(int channel,
                                                                    const std::string& openId);
  // Neither this request nor the password reset below has a builder, so their messages cannot be
  // obtained for inspection without sending them.
  void getCloseConnection(int closeTime);
  void getResetPassFromServer(const std::string& userName, const std::string& otp,
                              const std::string& password);
  // The ping of the ping thread: empty session id.
  void getPingMessageFromServer(int disconnectTime);
  // One ping through the ordinary request path, with the session id.
  void sendPingAndReceiveMessage(int disconnectTime);
  // Both ping senders take the value this builder puts in. The ping thread's frame is made once,
  // so its disconnectTime stays as given when the thread started: start it with 5, call again with
  // 9 while it runs, and it goes on sending 5.
  std::unique_ptr<BINPingRequest> initPingMessage(int disconnectTime);

  // --- zones and rooms ---
  void getEnterZoneMessageFromServer(int zoneId);
  std::unique_ptr<BINEnterZoneRequest> initEnterZoneMessage(int zoneId);
  void getExitZoneMessageFromServer(int zoneId);
  std::unique_ptr<BINExitZoneRequest> initExitZoneMessage(int zoneId);
  // asc stands between two integers, and bool and int convert silently. With orderByField 3, asc
  // true and roomGroup 2, swapping the last two passes 2 as asc, which becomes true, and true as
  // roomGroup, which becomes 1.
  void getFilterRoomMessageFromServer(int zoneId, int roomType, int firstResult, int maxResult,
                                      int orderByField, bool asc, int roomGroup);
  std::unique_ptr<BINFilterRoomRequest> initFilterRoomMessage(int zoneId, int roomType,
                                                              int firstResult, int maxResult,
                                                              int orderByField, bool asc,
                                                              int roomGroup);
  // minBet is an int, so with the usual 32 bits it ends at 2,147,483,647, unlike the 64-bit stakes
  // of the bet calls. A larger amount would be narrowed at the call, before the builder sees it.
  void getCreateRoomMessageFromServer(int zoneId, int roomGroupId, bool vipRoom, int minBet,
                                      int playerSize, const std::string& password);
  std::unique_ptr<BINCreateRoomRequest> initCreateRoomMessage(int zoneId, int roomGroupId,
                                                              bool vipRoom, int minBet,
                                                              int playerSize,
                                                              const std::string& password);
  // The password has no default; a caller with none to give has to pass an empty string.
  void getEnterRoomMessageFromServer(int zoneId, int roomIndex, const std::string& password);
  std::unique_ptr<BINEnterRoomRequest> initEnterRoomMessage(int zoneId, int roomIndex,
                                                            const std::string& password);
  // Names a room group instead of a room index, so the caller does not choose the particular room.
  // It takes no password either, unlike getEnterRoomMessageFromServer().
  void getEnterRoomGroupFromServer(int zoneId, int roomGroupId, bool vipRoom);
  void getExitRoomMessageFromServer(int zoneId, int roomIndex);
  // Builder for getExitRoomMessageFromServer(); despite its name it produces a BINExitRoomRequest
  // and has nothing to do with logging in.
  std::unique_ptr<BINExitRoomRequest> initExitRoomLoginMessage(int zoneId, int roomIndex);
  // Takes the same zone and room as the exit it withdraws but sends a different message class, so
  // swapping the two calls compiles and reverses the meaning.
  void getCancelExitRoomMessageFromServer(int zoneId, int roomIndex);
  std::unique_ptr<BINCancelExitAfterMatchEndRequest> initCancelExitRoomLoginMessage(
      int zoneId, int roomIndex);
  // One request serves both directions: lock true closes the room and false opens it again.
  void getLockRoom(int zoneId, int roomIndex, bool lock, const std::string& password);
  std::unique_ptr<BINLockRoomRequest> initLockRoomMessage(int zoneId, int roomIndex, bool lock,
                                                          const std::string& password);
  // Keep the user id in 64 bits on the way here. An id of 5,000,000,000 that passes through a
  // 32-bit int first would arrive as 705,032,704.
  void getKichPlayerOut(int zoneId, int roomIndex, std::int64_t kickedUserId);
  std::unique_ptr<BINKickPlayerOutRequest> initKichPlayerOutMessage(int zoneId, int roomIndex,
                                                                    std::int64_t kickedUserId);
  void getKillRoomMessageFromServer(int zoneId, int roomIndex);
  std::unique_ptr<BINKillRoomRequest> initKillRoomMessage(int zoneId, int roomIndex);
  // Takes no zone id; the flag alone selects what is asked for.
  void getZoneStatusRequest(bool isCash);
  std::unique_ptr<BINZoneStatusRequest> initZoneStatusRequest(bool isCash);

  // --- invitations and table emoticons ---
  void getSendTextEmoticonFromServer(int zoneId, int textEmoticonId, std::int64_t targetUserId);
  // Only an upper bound is passed, with no first index, so unlike the paged lists this cannot ask
  // for a following page.
  void getLookupUserToInviteFromServer(int zoneId, int roomIndex, int maxResult);
  std::unique_ptr<BINLookUpUserToInviteRequest> initLookupUserToInviteMessage(int zoneId,
                                                                              int roomIndex,
                                                                              int maxResult);
  // One request carries the whole list of targets, whereas getCancelInviteFromServer() takes a
  // single user: withdrawing invitations sent to three users needs three calls.
  void getInviteToRoomFromServer(int zoneId, int roomIndex,
                                 const std::vector<std::int64_t>& targetUserIds);
  std::unique_ptr<BINInviteToRoomRequest> initInviteToRoomMessage(
      int zoneId, int roomIndex, const std::vector<std::int64_t>& targetUserIds);
  // Both answers use this request, so a refusal is sent explicitly with accept false.
  void getRelyInviteFromServer(int zoneId, int roomIndex, bool accept);
  std::unique_ptr<BINRelyInvitationRequest> initRelyInviteMessage(int zoneId, int roomIndex,
                                                                  bool accept);
  void getCancelInviteFromServer(int zoneId, int roomIndex, std::int64_t targetUserId);
  std::unique_ptr<BINCancelInvitationRequest> initCancelInviteMessage(int zoneId, int roomIndex,
                                                                      std::int64_t targetUserId);

  // --- match flow and turns ---
  void getStartMatchMessageFromServer(int zoneId, int roomIndex);
  std::unique_ptr<BINStartMatchRequest> initStartMatchMessage(int zoneId, int roomIndex);
  // The types fix only the zone and room; the content of the move is in args. The compiler cannot
  // tell whether the entries suit the game being played, so the caller must fill them correctly.
  void getTurnMessageFromServer(int zoneId, int roomIndex,
                                const std::vector<BINMapFieldEntry>& args);
  std::unique_ptr<BINTurnRequest> initTurnMessage(int zoneId, int roomIndex,
                                                  const std::vector<BINMapFieldEntry>& args);
  // The room index is the only argument, without the zone id of the neighbouring calls. A zone id
  // passed here by habit would compile and be taken as a room.
  void getMatchEndRequest(int roomIndex);
  std::unique_ptr<BINMatchEndRequest> initMatchEndRequest(int roomIndex);
  void getReadyToPlayMessageFromServer(int zoneId, int roomIndex, int tableIndex);
  // Builder for getReadyToPlayMessageFromServer(), under a shorter name. All three arguments are
  // ints, so only their order tells zone, room and table apart.
  std::unique_ptr<BINReadyToPlayRequest> initReadyMessage(int zoneId, int roomIndex,
                                                          int tableIndex);
  // Has the same parameters as getTurnMessageFromServer(), so confusing the two compiles and would
  // send a rule change as a turn.
  void getChangeRuleFromServer(int zoneId, int roomIndex,
                               const std::vector<BINMapFieldEntry>& args);

  // --- bets and hosts ---
  void getBetByTable(int zoneId, int roomIndex, std::int64_t money);
  // Same parameters as getBetByTable(): the kind of bet is settled by the method called, not by an
  // argument.
  void getBetByUnion(int zoneId, int roomIndex, std::int64_t money);
  // Side bets: (target user id, amount) pairs, sent in order.
  void getBetByBarier(int zoneId, int roomIndex,
                      const std::vector<std::pair<std::int64_t, std::int64_t>>& bets);
  // Takes the same pairs as getBetByBarier(). Both halves are 64-bit integers, so order is all
  // that separates them: {42, 1000} is 1000 for user 42, while {1000, 42} also compiles and is 42
  // for user 1000.
  void getConfirmBetByBarier(int zoneId, int roomIndex,
                             const std::vector<std::pair<std::int64_t, std::int64_t>>& bets);
  // betMoney comes before betType here, while initBetMessage() takes betType first. The integers
  // convert silently, so a stake of 500 with type 2 handed on in the wrong order becomes type 500
  // with a stake of 2.
  void getBetXocDia(int zoneId, int roomIndex, std::int64_t betMoney, int betType);
  // Copies the first `count` private bets (none when null or count <= 0).
  std::unique_ptr<BINBetRequest> initBetMessage(int zoneId, int roomIndex, int betType,
                                                std::int64_t betMoney,
                                                const BINPrivateBet* privateBets, int count);
  // Acceptance and refusal travel in the same request through isAccept. It stands before the
  // integer requestType, so swapping the last two arguments compiles: a requestType of 2 becomes
  // true and true becomes 1.
  void getConfirmChangeHostRequest(int zoneId, int roomIndex, std::int64_t userId, bool isAccept,
                                   int requestType);
  std::unique_ptr<BINChangeHostRequest> initChangeHostMessage(int zoneId, int roomIndex,
                                                              std::int64_t userId, bool isAccept,
                                                              int requestType);
  void getExtraBetRequest(int zoneId, int roomIndex, int action);
  // Both registers and withdraws. The flag is phrased as a cancellation, so a request to become
  // host passes false, and true takes it back.
  void getHostRegistration(int zoneId, int roomIndex, bool cancelRegistration);

  // --- mini-game turns and jackpot ---
  void getBuyTurnRequest(int zoneId, int roomIndex, int turnNumber);
  std::unique_ptr<BINBuyTurnRequest> initBuyTurnRequest(int zoneId, int roomIndex,
                                                        int turnNumber);
  // Asks by zone and jar type without a room index, so the answer does not depend on a room named
  // by the caller.
  void getJarRequest(int zoneId, int jarType);
  std::unique_ptr<BINJarRequest> initJarRequest(int zoneId, int jarType);

  // --- game and money histories ---
  // orderByField and asc go out only when orderByField is not 0.
  void getLookUpGameHistoryRequest(int zoneId, int firstResult, int maxResult,
                                   const std::vector<BINMapFieldEntry>& args, int orderByField,
                                   bool asc);
  // Has a filter but no ordering arguments, unlike the game history above; a caller that needs
  // another order has to sort the reply.
  void getLookupMoneyHistoryMessage(int firstResult, int maxResult, int filterType);
  std::unique_ptr<BINLookUpMoneyHistoryRequest> initLookupMoneyHistoryMessage(int firstResult,
                                                                              int maxResult,
                                                                              int filterType);
  // This history and the three that follow take only the window to fetch. With no filter or
  // ordering arguments, any further selection has to be made on the reply.
  void getPurchaseCashHistoryRequest(int firstResult, int maxResult);
  std::unique_ptr<BINPurchaseCashHistoryRequest> initPurchaseCashHistoryRequest(int firstResult,
                                                                                int maxResult);
  void getExchangeGoldHistoryRequest(int firstResult, int maxResult);
  std::unique_ptr<BINExchangeGoldHistoryRequest> initExchangeGoldHistoryRequest(int firstResult,
                                                                                int maxResult);
  void getExchangeAssetHistoryRequest(int firstResult, int maxResult);
  std::unique_ptr<BINExchangeAssetHistoryRequest> initExchangeAssetHistoryRequest(
      int firstResult, int maxResult);
  void getRedeemGiftCodeHistoryFromServer(int firstResult, int maxResult);
  std::unique_ptr<BINRedeemGiftCodeHistoryRequest> initRedeemGiftCodeHistoryMessage(
      int firstResult, int maxResult);

  // --- profile and settings ---
  // Copies the first `count` edits, each with all four fields present
  // (empty texts where the edit has none).
  void getUpdateUserInfoMessageFromServer(const BINEditingInfo* infos, int count);
  // The pointer carries no length, so count must not exceed the number of elements behind infos.
  // The edits are copied, so the array may be reused once the call returns.
  std::unique_ptr<BINUpdateUserInfoRequest> initUpdateUserInfoMessage(const BINEditingInfo* infos,
                                                                      int count);
  // Sends both settings together. A caller that means to change one should use changeAutoReady()
  // or changeAutoDenyInvitation(), so that the other is not overwritten with a guess.
  void getUpdateUserSettingFromServer(bool autoReady, bool autoDenyInvitation);
  // Each changes one setting and sends the other's stored value.
  void changeAutoReady(bool autoReady);
  // If no provider for the ready setting is installed, its default applies:
  // changeAutoDenyInvitation(false) then sends ready true and deny false, whatever the user chose
  // earlier.
  void changeAutoDenyInvitation(bool autoDenyInvitation);
  void getUserStatusRequest(int type);
  std::unique_ptr<BINUserStatusRequest> initUserStatusRequest(int type);
  void getUserVerifyConfigRequest(int type);
  std::unique_ptr<BINUserVerifyConfigRequest> initUserVerifyConfigRequest(int type);
  void getUserVerifyRequest(const std::string& otp);
  std::unique_ptr<BINUserVerifyRequest> initUserVerifyRequest(const std::string& otp);
  void getCaptchaMessageFromServer(bool refresh);
  std::unique_ptr<BINCaptchaRequest> initCaptchaMessage(bool refresh);

  // --- friends, users, top users ---
  void getFilterTopUserMessageFromServer(int firstResult, int maxResult, int orderByField);
  std::unique_ptr<BINFilterTopUserRequest> initFilterTopUserMessage(int firstResult,
                                                                    int maxResult,
                                                                    int orderByField);
  // This and getFilterFriendFromServer() have builders that return the same message class from the
  // same two arguments, so the class of a message does not show which of them made it.
  void getListFriendFromServer(int firstResult, int maxResult);
  std::unique_ptr<BINFilterFriendRequest> initListFriendMessage(int firstResult, int maxResult);
  void getFilterFriendFromServer(int firstResult, int maxResult);
  std::unique_ptr<BINFilterFriendRequest> initFilterFriendMessage(int firstResult,
                                                                  int maxResult);
  void getAddFriend(std::int64_t targetUserId);
  std::unique_ptr<BINAddFriendRequest> initAddFriendMessage(std::int64_t targetUserId);
  // Has the parameters of the two friend lists but its own message class,
  // BINFilterAddFriendRequest, so the builders are not interchangeable.
  void getFilterAddFriendFromServer(int firstResult, int maxResult);
  std::unique_ptr<BINFilterAddFriendRequest> initFilterAddFriendMessage(int firstResult,
                                                                        int maxResult);
  // senderUserId is the user who made the friend request, not the one answering it. A refusal uses
  // the same call with accepted false.
  void getApproveAddFriendFromServer(std::int64_t senderUserId, bool accepted);
  // A call with the query alone asks for firstResult 0 and maxResult 20. To change maxResult,
  // firstResult must be given too, since defaults fill in from the right.
  void getFindUserFromServer(const std::string& userNameQuery, int firstResult = 0,
                             int maxResult = kFindUserPageSize);
  void getViewUserInfoFromServer(std::int64_t targetUserId);
  void getRemoveFriendFromServer(std::int64_t targetUserId);
  void getFindUserByIdRequest(std::int64_t targetUserId);
  std::unique_ptr<BINFindUserByIdRequest> initFindUserByIdRequest(std::int64_t targetUserId);

  // --- mail ---
  void getFilterMailFromServer(int firstResult, int maxResult, std::int64_t lastRequestTime,
                               bool sentMail);
  // parentId goes out only when it is not 0.
  void sendMail(std::int64_t recipientUserId, const std::string& title, const std::string& body,
                std::int64_t parentId);
  // An empty list sends nothing.
  void deleteMail(const std::vector<std::int64_t>& mailIds);
  void readMail(std::int64_t mailId, bool getContent);
  // Takes one mail per call, unlike deleteMail(), which accepts a list.
  void claimAttachMail(std::int64_t mailId, const std::string& captchaAnswers);

  // --- chat ---
  // Sends only for scopes 1, 2 and 3; the receiver goes out only with 3.
  void sendMessageToServer(int zoneId, int scope, int textEmoticonId, const std::string& text,
                           const std::string& receiverUserName, std::int64_t receiverUserId);
  // Scopes 1 and 2 only: a private message (3) needs the long form.
  void sendMessageToServer(int zoneId, int scope, int textEmoticonId, const std::string& text);
  // Selects the history by scope alone; there is no zone id, although sending a message takes one.
  void getInstantMessageHistoryRequest(int scope);
  std::unique_ptr<BINInstantMessageHistoryRequest> initInstantMessageHistoryRequest(int scope);

  // --- events and quests ---
  void getQuestInfoRequest(int type);
  std::unique_ptr<BINQuestInfoRequest> initQuestInfoRequest(int type);
  // The group comes before the quest. Both are ints, so quest 7 of group 2 is (2, 7), and (7, 2)
  // compiles but names another quest.
  void getClaimQuestBonusRequest(int groupId, int questId);
  std::unique_ptr<BINClaimQuestBonusRequest> initClaimQuestBonusRequest(int groupId, int questId);
  void getQuestNotificationRequest(int type);
  // Spelled differently from its sender getQuestNotificationRequest(), so a search for one name
  // misses the other.
  std::unique_ptr<BINQuestNotificationRequest> initQuestNotifycationRequest(int type);
  // Takes an index, whereas the rule and registration requests take an event id. Both are ints, so
  // passing one for the other goes unnoticed by the compiler.
  void getEventRacingRankRequest(int index);
  std::unique_ptr<BINEventRacingRankRequest> initEventRacingRankRequest(int index);
  void getEventRacingRuleRequest(int eventId);
  std::unique_ptr<BINEventRacingRuleRequest> initEventRacingRuleRequest(int eventId);
  void getEventRacingRegistrationRequest(int eventId);
  std::unique_ptr<BINEventRacingRegistrationRequest> initEventRacingRegistrationRequest(
      int eventId);

  // --- wallet: top-up, store, gift codes, rewards, transfers ---
  void getPurchaseMoneyMessageFromServer(const std::string& provider,
                                         const std::string& cardSerial,
                                         const std::string& cardPin,
                                         const std::string& securityKey,
                                         const std::string& captcha, int cardValue, bool toCash);
  // The first five arguments are all strings, with serial and PIN side by side, so a swap compiles
  // and sends the card data in the wrong fields. The sender above takes the same order.
  std::unique_ptr<BINPurchaseMoneyRequest> initPurchaseMoneyMessage(
      const std::string& provider, const std::string& cardSerial, const std::string& cardPin,
      const std::string& securityKey, const std::string& captcha, int cardValue, bool toCash);
  void getSmsConfigRequest(int type);
  std::unique_ptr<BINSmsConfigRequest> initSmsConfigRequest(int type);
  void getCardConfigRequest(int type);
  std::unique_ptr<BINCardConfigRequest> initCardConfigRequest(int type);
  void getGoldConfigRequest(int type);
  std::unique_ptr<BINGoldConfigRequest> initGoldConfigRequest(int type);
  void getPurchaseGoldRequest(int productId);
  std::unique_ptr<BINPurchaseGoldRequest> initPurchaseGoldRequest(int productId);
  void getIapRequestConfig(int type);
  std::unique_ptr<BINIAPConfigRequest> initIapConfigRequest(int type);
  // pId and productId are separate values, one an integer and one a text, and both are needed. The
  // four texts after pId share one type, so their order has to be kept.
  void getIapFinishRequest(int pId, const std::string& productId, const std::string& packageName,
                           const std::string& purchaseToken,
                           const std::string& developerPayload);
  std::unique_ptr<BINCompleteIAPRequest> initIapFinishRequest(
      int pId, const std::string& productId, const std::string& packageName,
      const std::string& purchaseToken, const std::string& developerPayload);
  void getBonusConfig(int type);
  void getbonus(int adsType);
  void getRedeemGiftCodeFromServer(const std::string& giftCode);
  std::unique_ptr<BINRedeemGiftCodeRequest> initRedeemGiftCodeMessage(const std::string& giftCode);
  void getAssetConfigFromServer(int type);
  std::unique_ptr<BINAssetConfigRequest> initAssetConfigMessage(int type);
  // The three texts go out only when not empty.
  void getExchangeAssetFromServer(int assetId, int amount, const std::string& userSecurityKey,
                                  const std::string& captchaSecurityKey,
                                  const std::string& captcha);
  // A text left empty is absent from the message, so a receiver cannot tell "not given" from
  // "given but empty". With only userSecurityKey empty, the message carries four fields: assetId,
  // amount, captchaSecurityKey and captcha.
  std::unique_ptr<BINExchangeAssetRequest> initExchangeAssetMessage(
      int assetId, int amount, const std::string& userSecurityKey,
      const std::string& captchaSecurityKey, const std::string& captcha);
  // cashValue is 64-bit, while amount in the asset exchange is an int, so a sum such as
  // 3,000,000,000 fits here but not there.
  void getExchangeCashToGold(std::int64_t cashValue);
  std::unique_ptr<BINExchangeCashToGoldRequest> initExchangeCashToGoldMessage(
      std::int64_t cashValue);
  void getExchangeC2gConfigRequest(int type);
  std::unique_ptr<BINExchangeC2GConfigRequest> initExchangeC2gConfigRequest(int type);
  void getCashTransferConfigRequest(int type);
  std::unique_ptr<BINCashTransferConfigRequest> initCashTransferConfigRequest(int type);
  // The four texts go out only when not empty.
  void getCashTransferRequest(std::int64_t cashValue, std::int64_t targetUserId,
                              const std::string& userSecurityKey,
                              const std::string& captchaSecurityKey, const std::string& captcha,
                              const std::string& description);
  // The sum comes before the receiver and both are 64-bit: (5000, 42) transfers 5000 to user 42,
  // whereas (42, 5000) compiles just as well and transfers 42 to user 5000.
  std::unique_ptr<BINCashTransferRequest> initCashTransferRequest(
      std::int64_t cashValue, std::int64_t targetUserId, const std::string& userSecurityKey,
      const std::string& captchaSecurityKey, const std::string& captcha,
      const std::string& description);
  // Asks for the configuration, as its message class shows; the exchange itself goes through
  // getUSDTExRequest().
  void getUSDTRequest(int type);
  std::unique_ptr<BINUSDTConfigRequest> initUSDTRequest(int type);
  void getUSDTExRequest(int assetId, const std::string& walletWithdraw);
  // There is no amount argument: assetId alone says what is exchanged, and the text names the
  // wallet for the withdrawal.
  std::unique_ptr<BINUSDTExchangeRequest> initUSDTExRequest(int assetId,
                                                            const std::string& walletWithdraw);

 private:
  // With the stored session id.
  void sendRequest(const google::protobuf::Message& message, int typeId);
  // With the empty session id (requests made before or while logging in).
  void sendWithoutSession(const google::protobuf::Message& message, int typeId);
  // Takes the pairs and a bet type but no main stake, unlike initBetMessage(). The pairs are plain
  // integers, not BINPrivateBet messages, so they have to be converted before that builder could
  // read them.
  void sendBet(int zoneId, int roomIndex, int betType,
               const std::vector<std::pair<std::int64_t, std::int64_t>>& bets);

  // Asks the provider again at each call and keeps nothing, so an id that changes after a login is
  // picked up by the next request. Without a provider it returns the empty string and does not
  // fail.
  static std::string currentSessionId();
  static int currentPlatformCode();
  // True while no provider is installed, so a change of the invitation setting sent that early
  // also switches automatic ready on.
  static bool storedAutoReady();
  static bool storedAutoDenyInvitation();
};
