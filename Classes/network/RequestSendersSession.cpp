// Senders of the session, lobby and play requests.
#include <memory>

#include "ArgumentList.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "administrator.pb.h"
#include "bet.pb.h"
#include "buy_turn.pb.h"
#include "change_host.pb.h"
#include "change_rule.pb.h"
#include "close_connection.pb.h"
#include "create_room.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "initialize.pb.h"
#include "invite_to_play.pb.h"
#include "jar.pb.h"
#include "kick_player_out.pb.h"
#include "lock_room.pb.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "match_end.pb.h"
#include "open_id_login.pb.h"
#include "ping.pb.h"
#include "quick_play.pb.h"
#include "ready_to_play.pb.h"
#include "register.pb.h"
#include "reset_password.pb.h"
#include "send_text_emoticon.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "zone_status.pb.h"

namespace rt = message_type;

namespace {

// These numbers are sent in the bettype field, so renumbering them changes the requests, not just
// the code. Types 1 and 2 go with a single amount, types 3 and 4 with a list of private bets.
constexpr int kBetByTable = 1;
constexpr int kBetByUnion = 2;
constexpr int kBetByBarier = 3;
constexpr int kConfirmBetByBarier = 4;

}  // namespace

// --- session: registration, login, initialize, ping ---

std::unique_ptr<BINRegisterRequest> RequestSenders::initRegisterMessage(
    const std::string& userName, const std::string& password, const std::string& confirmPassword,
    const std::string& displayName, const std::string& mobile) {
  // The two passwords are not compared here; both are copied as entered. A caller that wants to
  // report a mismatch before sending has to compare them first.
  auto m = std::make_unique<BINRegisterRequest>();
  m->set_username(userName);
  m->set_password(password);
  m->set_confirmpassword(confirmPassword);
  m->set_displayname(displayName);
  m->set_mobile(mobile);
  return m;
}

void RequestSenders::getRegisterMessageFromServer(const std::string& userName,
                                                  const std::string& password,
                                                  const std::string& confirmPassword,
                                                  const std::string& displayName,
                                                  const std::string& mobile) {
  // A user who is registering has no session yet, so this goes through sendWithoutSession. Login,
  // quick play, open id login and initialize take the same path for the same reason.
  sendWithoutSession(*initRegisterMessage(userName, password, confirmPassword, displayName, mobile),
                     rt::kRegister);
}

// The name and password are copied into the message, which owns its copies, so the caller's
// strings need not outlive this call.
std::unique_ptr<BINLoginRequest> RequestSenders::initLoginMessage(const std::string& userName,
                                                                  const std::string& password) {
  auto m = std::make_unique<BINLoginRequest>();
  m->set_username(userName);
  m->set_password(password);
  return m;
}

void RequestSenders::getLoginMessageFromServer(const std::string& userName,
                                               const std::string& password) {
  sendWithoutSession(*initLoginMessage(userName, password), rt::kLogin);
}

// The device id takes the place of a name and password here. Both parameters are strings, so an
// exchanged pair compiles and would send the description as the identity.
std::unique_ptr<BINQuickPlayRequest> RequestSenders::initQuickPlayMessage(
    const std::string& deviceId, const std::string& deviceInfo) {
  auto m = std::make_unique<BINQuickPlayRequest>();
  m->set_deviceid(deviceId);
  m->set_deviceinfo(deviceInfo);
  return m;
}

void RequestSenders::getQuickPlayMessageFromServer(const std::string& deviceId,
                                                   const std::string& deviceInfo) {
  sendWithoutSession(*initQuickPlayMessage(deviceId, deviceInfo), rt::kQuickPlay);
}

// The email field is left unset by this builder; initOpenIdLoginMessageWithGoogle adds it on top.
std::unique_ptr<BINOpenIdLoginRequest> RequestSenders::initOpenIdLoginMessage(
    int channel, const std::string& openId, const std::string& firstName,
    const std::string& lastName) {
  auto m = std::make_unique<BINOpenIdLoginRequest>();
  m->set_channel(channel);
  m->set_openid(openId);
  m->set_firstname(firstName);
  m->set_lastname(lastName);
  return m;
}

void RequestSenders::getOpenIdLoginMessageFromServer(int channel, const std::string& openId,
                                                     const std::string& firstName,
                                                     const std::string& lastName) {
  sendWithoutSession(*initOpenIdLoginMessage(channel, openId, firstName, lastName),
                     rt::kOpenIdLogin);
}

std::unique_ptr<BINOpenIdLoginRequest> RequestSenders::initOpenIdLoginMessageWithGoogle(
    int channel, const std::string& openId, const std::string& firstName,
    const std::string& lastName, const std::string& email) {
  // Starting from the plain builder keeps the four common fields in one place, so a change there
  // reaches both kinds of login. Ownership of the finished message then passes to the caller.
  auto m = initOpenIdLoginMessage(channel, openId, firstName, lastName);
  m->set_email(email);
  return m;
}

void RequestSenders::getOpenIdLoginMessageWithGoogleFromServer(int channel,
                                                               const std::string& openId,
                                                               const std::string& firstName,
                                                               const std::string& lastName,
                                                               const std::string& email) {
  // The type constant is the same as for the plain open id login. Only the email field sets the
  // two requests apart, and the channel is still the caller's choice.
  sendWithoutSession(
      *initOpenIdLoginMessageWithGoogle(channel, openId, firstName, lastName, email),
      rt::kOpenIdLogin);
}

// The flag is set for false too, so a call with false still produces a request and is not a way to
// skip sending.
std::unique_ptr<BINLogoutRequest> RequestSenders::initLogoutMessage(bool doLogout) {
  auto m = std::make_unique<BINLogoutRequest>();
  m->set_dologout(doLogout);
  return m;
}

void RequestSenders::getLogoutMessageFromServer(bool doLogout) {
  // Unlike the login senders, this one uses sendRequest, because logging out concerns a session
  // that already exists.
  sendRequest(*initLogoutMessage(doLogout), rt::kLogout);
}

std::unique_ptr<BINInitializeRequest> RequestSenders::initInitializeMessage(
    const std::string& cp, const std::string& appVersion, const std::string& country,
    const std::string& language, const std::string& deviceId, const std::string& deviceInfo,
    const std::string& packageName, const std::string& referenceCode) {
  // Eight strings follow each other, and the compiler cannot spot a swapped pair. Any new
  // parameter has to go into the same position here, in the sender below and in its forwarding
  // call.
  auto m = std::make_unique<BINInitializeRequest>();
  m->set_cp(cp);
  m->set_appversion(appVersion);
  m->set_country(country);
  m->set_language(language);
  m->set_deviceid(deviceId);
  m->set_deviceinfo(deviceInfo);
  // The setter name is generated from the field name in the message definition. Correcting the
  // spelling here alone would not compile.
  m->set_pakagename(packageName);
  m->set_referencecode(referenceCode);
  return m;
}

void RequestSenders::getInitializeMessageFromServer(
    const std::string& cp, const std::string& appVersion, const std::string& country,
    const std::string& language, const std::string& deviceId, const std::string& deviceInfo,
    const std::string& packageName, const std::string& referenceCode) {
  sendWithoutSession(*initInitializeMessage(cp, appVersion, country, language, deviceId,
                                            deviceInfo, packageName, referenceCode),
                     rt::kInitialize);
}

// This carries a channel and an open id but no names or email. It is sent through sendRequest, so
// it belongs to a running session, whereas the open id login starts one.
std::unique_ptr<BINOpenIdConnectRequest> RequestSenders::initOpenIdConnectRequest(
    int channel, const std::string& openId) {
  auto m = std::make_unique<BINOpenIdConnectRequest>();
  m->set_channel(channel);
  m->set_openid(openId);
  return m;
}

void RequestSenders::getOpenIdConnectRequest(int channel, const std::string& openId) {
  sendRequest(*initOpenIdConnectRequest(channel, openId), rt::kOpenIdConnect);
}

// The time is passed on as a plain int without conversion, so the caller has to supply it in the
// unit the message expects.
void RequestSenders::getCloseConnection(int closeTime) {
  BINCloseConnectionRequest m;
  m.set_closetime(closeTime);
  sendRequest(m, rt::kCloseConnection);
}

void RequestSenders::getResetPassFromServer(const std::string& userName, const std::string& otp,
                                            const std::string& password) {
  BINResetPasswordRequest m;
  m.set_username(userName);
  m.set_otp(otp);
  m.set_password(password);
  sendRequest(m, rt::kResetPassword);
}

// Both ping senders use this builder, so a field added here appears in the ping handed to
// startPing as well as in the one sent directly.
std::unique_ptr<BINPingRequest> RequestSenders::initPingMessage(int disconnectTime) {
  auto m = std::make_unique<BINPingRequest>();
  // As with the package name in the initialize request, the setter follows the spelling in the
  // message definition.
  m->set_disconecttime(disconnectTime);
  return m;
}

void RequestSenders::getPingMessageFromServer(int disconnectTime) {
  // The message is a temporary and is gone once this statement ends, so repeated pings cannot rely
  // on this object. The platform code is read at the time of the call.
  startPing(*initPingMessage(disconnectTime), currentPlatformCode(), rt::kPing, std::string());
}

// Sends a single ping through sendRequest, like an ordinary request, instead of handing it to
// startPing. Both ways use the type kPing.
void RequestSenders::sendPingAndReceiveMessage(int disconnectTime) {
  sendRequest(*initPingMessage(disconnectTime), rt::kPing);
}

// --- zones and rooms ---

std::unique_ptr<BINEnterZoneRequest> RequestSenders::initEnterZoneMessage(int zoneId) {
  auto m = std::make_unique<BINEnterZoneRequest>();
  m->set_zoneid(zoneId);
  return m;
}

void RequestSenders::getEnterZoneMessageFromServer(int zoneId) {
  sendRequest(*initEnterZoneMessage(zoneId), rt::kEnterZone);
}

// Entering and leaving carry the same single field, so only the class and the type constant tell
// them apart.
std::unique_ptr<BINExitZoneRequest> RequestSenders::initExitZoneMessage(int zoneId) {
  auto m = std::make_unique<BINExitZoneRequest>();
  m->set_zoneid(zoneId);
  return m;
}

void RequestSenders::getExitZoneMessageFromServer(int zoneId) {
  sendRequest(*initExitZoneMessage(zoneId), rt::kExitZone);
}

std::unique_ptr<BINFilterRoomRequest> RequestSenders::initFilterRoomMessage(
    int zoneId, int roomType, int firstResult, int maxResult, int orderByField, bool asc,
    int roomGroup) {
  // Four of the seven parameters before asc are neighbouring ints and one more follows it, so the
  // argument order needs care at each call. The sender below forwards them in the same order.
  auto m = std::make_unique<BINFilterRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomtype(roomType);
  m->set_firstresult(firstResult);
  m->set_maxresult(maxResult);
  // The order field and direction are set in each case, even for 0, unlike
  // getLookUpGameHistoryRequest, which leaves both out when the field is 0.
  m->set_orderbyfield(orderByField);
  m->set_asc(asc);
  m->set_roomgroup(roomGroup);
  return m;
}

void RequestSenders::getFilterRoomMessageFromServer(int zoneId, int roomType, int firstResult,
                                                    int maxResult, int orderByField, bool asc,
                                                    int roomGroup) {
  sendRequest(
      *initFilterRoomMessage(zoneId, roomType, firstResult, maxResult, orderByField, asc, roomGroup),
      rt::kFilterRoom);
}

std::unique_ptr<BINCreateRoomRequest> RequestSenders::initCreateRoomMessage(
    int zoneId, int roomGroupId, bool vipRoom, int minBet, int playerSize,
    const std::string& password) {
  // minBet is an int, while the bet senders further down take 64-bit amounts, so a larger stake
  // has to be checked before it is passed here. The password is set even when it is empty.
  auto m = std::make_unique<BINCreateRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomgroupid(roomGroupId);
  m->set_viproom(vipRoom);
  m->set_minbet(minBet);
  m->set_playersize(playerSize);
  m->set_password(password);
  return m;
}

void RequestSenders::getCreateRoomMessageFromServer(int zoneId, int roomGroupId, bool vipRoom,
                                                    int minBet, int playerSize,
                                                    const std::string& password) {
  sendRequest(*initCreateRoomMessage(zoneId, roomGroupId, vipRoom, minBet, playerSize, password),
              rt::kCreateRoom);
}

// A room is named by zone and index together, so the index alone does not identify it. An empty
// password is set like any other.
std::unique_ptr<BINEnterRoomRequest> RequestSenders::initEnterRoomMessage(
    int zoneId, int roomIndex, const std::string& password) {
  auto m = std::make_unique<BINEnterRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_password(password);
  return m;
}

void RequestSenders::getEnterRoomMessageFromServer(int zoneId, int roomIndex,
                                                   const std::string& password) {
  sendRequest(*initEnterRoomMessage(zoneId, roomIndex, password), rt::kEnterRoom);
}

// This names a group instead of a room index and takes no password, so the caller does not choose
// the room itself.
void RequestSenders::getEnterRoomGroupFromServer(int zoneId, int roomGroupId, bool vipRoom) {
  BINEnterRoomGroupRequest m;
  m.set_zoneid(zoneId);
  m.set_roomgroupid(roomGroupId);
  m.set_viproom(vipRoom);
  sendRequest(m, rt::kEnterRoomGroup);
}

// Despite its name, this has nothing to do with login: it builds the plain exit request from a
// zone and a room index.
std::unique_ptr<BINExitRoomRequest> RequestSenders::initExitRoomLoginMessage(int zoneId,
                                                                             int roomIndex) {
  auto m = std::make_unique<BINExitRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  return m;
}

void RequestSenders::getExitRoomMessageFromServer(int zoneId, int roomIndex) {
  sendRequest(*initExitRoomLoginMessage(zoneId, roomIndex), rt::kExitRoom);
}

// The fields are the same as in the exit request, but the class is different. It is sent as
// kCancelExitRoom, a shorter name than that of the class, so search for both when tracing it.
std::unique_ptr<BINCancelExitAfterMatchEndRequest> RequestSenders::initCancelExitRoomLoginMessage(
    int zoneId, int roomIndex) {
  auto m = std::make_unique<BINCancelExitAfterMatchEndRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  return m;
}

void RequestSenders::getCancelExitRoomMessageFromServer(int zoneId, int roomIndex) {
  sendRequest(*initCancelExitRoomLoginMessage(zoneId, roomIndex), rt::kCancelExitRoom);
}

// Locking and unlocking share this message, with lock giving the direction. The password is set in
// both cases, so an unlocking caller still has to pass a string.
std::unique_ptr<BINLockRoomRequest> RequestSenders::initLockRoomMessage(
    int zoneId, int roomIndex, bool lock, const std::string& password) {
  auto m = std::make_unique<BINLockRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_lock(lock);
  m->set_password(password);
  return m;
}

void RequestSenders::getLockRoom(int zoneId, int roomIndex, bool lock,
                                 const std::string& password) {
  sendRequest(*initLockRoomMessage(zoneId, roomIndex, lock, password), rt::kLockRoom);
}

// The spelling of this name is shared with getKichPlayerOut and the declarations, so all of them
// have to be renamed together. The kicked user's id stays 64-bit, unlike the two int positions
// before it.
std::unique_ptr<BINKickPlayerOutRequest> RequestSenders::initKichPlayerOutMessage(
    int zoneId, int roomIndex, std::int64_t kickedUserId) {
  auto m = std::make_unique<BINKickPlayerOutRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_kickeduserid(kickedUserId);
  return m;
}

void RequestSenders::getKichPlayerOut(int zoneId, int roomIndex, std::int64_t kickedUserId) {
  sendRequest(*initKichPlayerOutMessage(zoneId, roomIndex, kickedUserId), rt::kKickPlayerOut);
}

std::unique_ptr<BINKillRoomRequest> RequestSenders::initKillRoomMessage(int zoneId,
                                                                        int roomIndex) {
  auto m = std::make_unique<BINKillRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  return m;
}

// The parameters match those of getExitRoomMessageFromServer exactly, so calling the wrong one
// compiles. This one concerns the room as a whole, not the leaving of one player.
void RequestSenders::getKillRoomMessageFromServer(int zoneId, int roomIndex) {
  sendRequest(*initKillRoomMessage(zoneId, roomIndex), rt::kKillRoom);
}

// The flag is set for both values and no zone id is given, so the request selects by kind of money
// rather than by zone.
std::unique_ptr<BINZoneStatusRequest> RequestSenders::initZoneStatusRequest(bool isCash) {
  auto m = std::make_unique<BINZoneStatusRequest>();
  m->set_iscash(isCash);
  return m;
}

void RequestSenders::getZoneStatusRequest(bool isCash) {
  sendRequest(*initZoneStatusRequest(isCash), rt::kZoneStatus);
}

// --- invitations and table emoticons ---

void RequestSenders::getSendTextEmoticonFromServer(int zoneId, int textEmoticonId,
                                                   std::int64_t targetUserId) {
  // The emoticon is aimed at a user id within a zone; no room index is sent. sendMessageToServer
  // also carries an emoticon id, but in a chat message with a scope and text.
  BINSendTextEmoticonRequest m;
  m.set_zoneid(zoneId);
  m.set_textemoticonid(textEmoticonId);
  m.set_targetuserid(targetUserId);
  sendRequest(m, rt::kSendTextEmoticon);
}

// There is a maximum but no first result, so unlike the paged lists this lookup cannot ask for a
// second page. A longer list needs a larger maxResult.
std::unique_ptr<BINLookUpUserToInviteRequest> RequestSenders::initLookupUserToInviteMessage(
    int zoneId, int roomIndex, int maxResult) {
  auto m = std::make_unique<BINLookUpUserToInviteRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_maxresult(maxResult);
  return m;
}

void RequestSenders::getLookupUserToInviteFromServer(int zoneId, int roomIndex, int maxResult) {
  sendRequest(*initLookupUserToInviteMessage(zoneId, roomIndex, maxResult),
              rt::kLookUpUserToInvite);
}

std::unique_ptr<BINInviteToRoomRequest> RequestSenders::initInviteToRoomMessage(
    int zoneId, int roomIndex, const std::vector<std::int64_t>& targetUserIds) {
  auto m = std::make_unique<BINInviteToRoomRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  // Ids are added in order and repeated ones are kept: {7, 7, 8} gives three targets. Callers that
  // want each user invited once must remove duplicates first.
  for (std::int64_t id : targetUserIds) m->add_targetuserids(id);
  return m;
}

void RequestSenders::getInviteToRoomFromServer(int zoneId, int roomIndex,
                                               const std::vector<std::int64_t>& targetUserIds) {
  // Sent even when the list is empty.
  sendRequest(*initInviteToRoomMessage(zoneId, roomIndex, targetUserIds), rt::kInviteToRoom);
}

std::unique_ptr<BINRelyInvitationRequest> RequestSenders::initRelyInviteMessage(int zoneId,
                                                                                int roomIndex,
                                                                                bool accept) {
  // Accepting and declining use the same message, with accept set either way. The inviting user is
  // not named; the zone and room index are all that point to the invitation.
  auto m = std::make_unique<BINRelyInvitationRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_accept(accept);
  return m;
}

void RequestSenders::getRelyInviteFromServer(int zoneId, int roomIndex, bool accept) {
  sendRequest(*initRelyInviteMessage(zoneId, roomIndex, accept), rt::kRelyInvitation);
}

// One user is named per request, while an invitation takes a list. Withdrawing an invitation sent
// to three users takes three calls.
std::unique_ptr<BINCancelInvitationRequest> RequestSenders::initCancelInviteMessage(
    int zoneId, int roomIndex, std::int64_t targetUserId) {
  auto m = std::make_unique<BINCancelInvitationRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_targetuserid(targetUserId);
  return m;
}

void RequestSenders::getCancelInviteFromServer(int zoneId, int roomIndex,
                                               std::int64_t targetUserId) {
  sendRequest(*initCancelInviteMessage(zoneId, roomIndex, targetUserId), rt::kCancelInvitation);
}

// --- match flow and turns ---

std::unique_ptr<BINStartMatchRequest> RequestSenders::initStartMatchMessage(int zoneId,
                                                                            int roomIndex) {
  // Only the room is named. Stakes and rules are not part of this message; they have their own
  // requests in the bet senders and getChangeRuleFromServer.
  auto m = std::make_unique<BINStartMatchRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  return m;
}

void RequestSenders::getStartMatchMessageFromServer(int zoneId, int roomIndex) {
  sendRequest(*initStartMatchMessage(zoneId, roomIndex), rt::kStartMatch);
}

std::unique_ptr<BINTurnRequest> RequestSenders::initTurnMessage(
    int zoneId, int roomIndex, const std::vector<BINMapFieldEntry>& args) {
  auto m = std::make_unique<BINTurnRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  // The entries are appended to the list inside the message, which owns them, so the caller's
  // vector can be changed or destroyed after this method returns. An empty vector brings no
  // entries of its own.
  velkro::appendArguments(args, m->mutable_args());
  return m;
}

void RequestSenders::getTurnMessageFromServer(int zoneId, int roomIndex,
                                              const std::vector<BINMapFieldEntry>& args) {
  sendRequest(*initTurnMessage(zoneId, roomIndex, args), rt::kTurn);
}

std::unique_ptr<BINMatchEndRequest> RequestSenders::initMatchEndRequest(int roomIndex) {
  // Only the room index; the zone is left unset.
  auto m = std::make_unique<BINMatchEndRequest>();
  // Being the only field, the index must not be read as unique across zones: it is the same kind
  // of value that other requests send together with a zone id.
  m->set_roomindex(roomIndex);
  return m;
}

void RequestSenders::getMatchEndRequest(int roomIndex) {
  sendRequest(*initMatchEndRequest(roomIndex), rt::kMatchEnd);
}

// No ready flag is set, so sending the message is itself the signal. The third int is the table
// index, easily confused with the room index before it.
std::unique_ptr<BINReadyToPlayRequest> RequestSenders::initReadyMessage(int zoneId, int roomIndex,
                                                                        int tableIndex) {
  auto m = std::make_unique<BINReadyToPlayRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_tableindex(tableIndex);
  return m;
}

void RequestSenders::getReadyToPlayMessageFromServer(int zoneId, int roomIndex, int tableIndex) {
  sendRequest(*initReadyMessage(zoneId, roomIndex, tableIndex), rt::kReadyToPlay);
}

// The layout is the same as for a turn: zone, room and a list of arguments. The class and type
// constant differ, and the message is built on the stack because no init method shares it.
void RequestSenders::getChangeRuleFromServer(int zoneId, int roomIndex,
                                             const std::vector<BINMapFieldEntry>& args) {
  BINChangeRuleRequest m;
  m.set_zoneid(zoneId);
  m.set_roomindex(roomIndex);
  velkro::appendArguments(args, m.mutable_args());
  sendRequest(m, rt::kChangeRule);
}

// --- bets and hosts ---

std::unique_ptr<BINBetRequest> RequestSenders::initBetMessage(int zoneId, int roomIndex,
                                                              int betType, std::int64_t betMoney,
                                                              const BINPrivateBet* privateBets,
                                                              int count) {
  // Common builder for the requests sent as kBet. A bet is either one amount in betMoney or a list
  // of private bets; the senders below fill one and pass zero or null for the other.
  auto m = std::make_unique<BINBetRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_bettype(betType);
  m->set_betmoney(betMoney);
  // With a null array the list stays empty whatever count says. With a real array, count must not
  // exceed its length.
  if (privateBets != nullptr) {
    for (int i = 0; i < count; ++i) {
      // The entry belongs to m, and both values are copied into it, so the caller's array is no
      // longer needed once the builder returns. A field added to BINPrivateBet has to be copied
      // here as well.
      BINPrivateBet* bet = m->add_privatebets();
      bet->set_targetuserid(privateBets[i].targetuserid());
      bet->set_betmoney(privateBets[i].betmoney());
    }
  }
  return m;
}

// The whole stake is one amount, so no private bets are passed. With money 500 the message has
// bettype 1, betmoney 500 and an empty list.
void RequestSenders::getBetByTable(int zoneId, int roomIndex, std::int64_t money) {
  sendRequest(*initBetMessage(zoneId, roomIndex, kBetByTable, money, nullptr, 0), rt::kBet);
}

// Differs from getBetByTable only in the bet type, 2 instead of 1; the type is what gives the
// amount its meaning.
void RequestSenders::getBetByUnion(int zoneId, int roomIndex, std::int64_t money) {
  sendRequest(*initBetMessage(zoneId, roomIndex, kBetByUnion, money, nullptr, 0), rt::kBet);
}

// Each pair is a target user id followed by an amount. The pairs {11, 100} and {12, 250} become
// two private bets in that order, while the message's own betmoney stays 0. The total is not
// computed here.
void RequestSenders::sendBet(int zoneId, int roomIndex, int betType,
                             const std::vector<std::pair<std::int64_t, std::int64_t>>& bets) {
  // The vector gets its full size at once, filled with default messages, so indexing in the loop
  // is valid from the first step.
  std::vector<BINPrivateBet> privateBets(bets.size());
  for (std::size_t i = 0; i < bets.size(); ++i) {
    privateBets[i].set_targetuserid(bets[i].first);
    privateBets[i].set_betmoney(bets[i].second);
  }
  // For an empty vector data() may or may not be null, and both cases work: a null pointer skips
  // the loop and a count of 0 runs it no times. The request is still sent, without private bets.
  sendRequest(*initBetMessage(zoneId, roomIndex, betType, 0, privateBets.data(),
                              static_cast<int>(privateBets.size())),
              rt::kBet);
}

// Announces the bets with type 3. The list has the same form as for the confirmation below, so
// only the type tells the two steps apart.
void RequestSenders::getBetByBarier(
    int zoneId, int roomIndex, const std::vector<std::pair<std::int64_t, std::int64_t>>& bets) {
  sendBet(zoneId, roomIndex, kBetByBarier, bets);
}

// The confirmation carries its own list of bets with type 4. Nothing is kept from an earlier
// getBetByBarier call, so the caller has to pass the pairs again.
void RequestSenders::getConfirmBetByBarier(
    int zoneId, int roomIndex, const std::vector<std::pair<std::int64_t, std::int64_t>>& bets) {
  sendBet(zoneId, roomIndex, kConfirmBetByBarier, bets);
}

// The bet type is chosen by the caller, not taken from the constants above. Note the order: here
// the amount comes before the type, but initBetMessage takes the type first. Mixing them up
// compiles, because the integers convert silently.
void RequestSenders::getBetXocDia(int zoneId, int roomIndex, std::int64_t betMoney, int betType) {
  sendRequest(*initBetMessage(zoneId, roomIndex, betType, betMoney, nullptr, 0), rt::kBet);
}

// Both the answer and the request type are set on each call, so isAccept is present even for a
// request type that is not an answer.
std::unique_ptr<BINChangeHostRequest> RequestSenders::initChangeHostMessage(
    int zoneId, int roomIndex, std::int64_t userId, bool isAccept, int requestType) {
  auto m = std::make_unique<BINChangeHostRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_userid(userId);
  m->set_isaccept(isAccept);
  m->set_requesttype(requestType);
  return m;
}

void RequestSenders::getConfirmChangeHostRequest(int zoneId, int roomIndex, std::int64_t userId,
                                                 bool isAccept, int requestType) {
  sendRequest(*initChangeHostMessage(zoneId, roomIndex, userId, isAccept, requestType),
              rt::kChangeHost);
}

// Uses its own class and the type kExtraBet instead of initBetMessage. No amount is sent; the
// action number is all that describes the bet.
void RequestSenders::getExtraBetRequest(int zoneId, int roomIndex, int action) {
  BINExtraBetRequest m;
  m.set_zoneid(zoneId);
  m.set_roomindex(roomIndex);
  m.set_action(action);
  sendRequest(m, rt::kExtraBet);
}

void RequestSenders::getHostRegistration(int zoneId, int roomIndex, bool cancelRegistration) {
  // Registering is the absence of the cancel flag, not a false one.
  BINHostRegistrationRequest m;
  m.set_zoneid(zoneId);
  m.set_roomindex(roomIndex);
  // With cancelRegistration false the message holds just the zone and the room index; with true it
  // holds the flag as a third field. Passing the parameter straight to the setter would lose that
  // distinction.
  if (cancelRegistration) m.set_cancelregistration(true);
  sendRequest(m, rt::kHostRegistration);
}

// --- mini-game turns and jackpot ---

std::unique_ptr<BINBuyTurnRequest> RequestSenders::initBuyTurnRequest(int zoneId, int roomIndex,
                                                                      int turnNumber) {
  // turnNumber is copied as given, with no price or amount beside it, so the cost cannot be stated
  // through this request.
  auto m = std::make_unique<BINBuyTurnRequest>();
  m->set_zoneid(zoneId);
  m->set_roomindex(roomIndex);
  m->set_turnnumber(turnNumber);
  return m;
}

void RequestSenders::getBuyTurnRequest(int zoneId, int roomIndex, int turnNumber) {
  sendRequest(*initBuyTurnRequest(zoneId, roomIndex, turnNumber), rt::kBuyTurn);
}

// The jackpot is selected by zone and jar type, without a room index. Both are ints, so the zone
// has to come first at each call.
std::unique_ptr<BINJarRequest> RequestSenders::initJarRequest(int zoneId, int jarType) {
  auto m = std::make_unique<BINJarRequest>();
  m->set_zoneid(zoneId);
  m->set_jartype(jarType);
  return m;
}

void RequestSenders::getJarRequest(int zoneId, int jarType) {
  sendRequest(*initJarRequest(zoneId, jarType), rt::kJar);
}
