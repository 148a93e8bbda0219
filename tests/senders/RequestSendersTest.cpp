// Every request sender, checked on the frame it puts on the wire: type id,
// session id, quietness and the exact set of fields present in the body.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RequestSenders.h"
#include "bet.pb.h"
#include "map_field_entry.pb.h"
#include "update_user_info.pb.h"

#include <type_traits>

#include "NetworkManager.h"
// Calls request senders on a recorder that keeps copies of the messages instead of sending them,
// then frames those copies with NetworkManager's own code and decodes the bytes again. A table
// supplies the calls and the expected results, and one parameterised test takes its rows through
// that path, stopping early where nothing should be sent. Session id, platform code and two stored
// user settings come from static providers, so the fixtures clear them after a test. Separate
// tests cover how the session and platform providers are read and how the bet builder treats
// counts and null arrays.
static_assert(std::is_base_of_v<RequestSenders, NetworkManager>,
              "the screens reach every sender through NetworkManager");

namespace {

using google::protobuf::Message;

// An array, not a pointer, so std::end on it lies behind the terminating NUL; the leak search
// steps back by one to leave that byte out.
constexpr char kStoredSession[] = "session-7f3a";

// Frames a recorded message with NetworkManager's own code, so the decoder below reads the bytes
// which that code really builds. The os argument comes back as the first byte, the platform code.
std::vector<char> frameOf(const Message& message, int os, int typeId,
                          const std::string& sessionId) {
  return NetworkManager::initData(message, os, typeId, sessionId);
}

// What the server reads from one request frame.
struct DecodedFrame {
  int platform = 0;
  int typeId = 0;
  std::string sessionId;
  std::string body;
};

// Reads two bytes, high byte first. Going through unsigned char matters because plain char may be
// signed: type id 1000 arrives as 0x03 0xE8, and a negative second byte would set the upper bits
// of the result. The caller must make sure that at + 1 is within the frame.
int readU16(const std::vector<char>& b, std::size_t at) {
  return (int(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

// Strict reading: every length must agree with the bytes there are.
std::optional<DecodedFrame> decodeFrame(const std::vector<char>& b, std::string* why) {
  // The fixed part is one platform byte, four length bytes, two session length bytes, two type id
  // bytes and the closing CR LF, which makes 11. The session id sits between its length and the
  // type id, the body between the type id and CR LF, and both may be empty. Without this check the
  // reads at fixed positions below could run past the end.
  if (b.size() < 11) {
    *why = "frame shorter than its fixed part";
    return std::nullopt;
  }
  DecodedFrame f;
  f.platform = static_cast<unsigned char>(b[0]);
  std::uint32_t length = 0;
  for (int i = 1; i <= 4; ++i) length = (length << 8) | static_cast<unsigned char>(b[i]);
  const std::size_t sessionLength = std::size_t(readU16(b, 5));
  // The length field counts from the type id to the end, CR LF included, but not the session id.
  // With the 12-character stored session and a two-byte body it holds 2 + 2 + 2 = 6, and the frame
  // has 7 + 12 + 6 = 25 bytes. Equality rejects both missing and trailing bytes.
  if (b.size() != 7 + sessionLength + length) {
    *why = "lengths do not add up to the frame size";
    return std::nullopt;
  }
  // The type id and CR LF alone take four bytes, and a smaller value would make the unsigned
  // subtraction for the body size wrap around. The size check doesn't cover this: 11 bytes with a
  // session length of 4 and a length of 0 add up.
  if (length < 4) {
    *why = "length field too small";
    return std::nullopt;
  }
  f.sessionId.assign(b.data() + 7, sessionLength);
  f.typeId = readU16(b, 7 + sessionLength);
  const std::size_t bodyStart = 9 + sessionLength;
  const std::size_t bodySize = length - 4;
  f.body.assign(b.data() + bodyStart, bodySize);
  // Stays in range because of the size check: bodyStart + bodySize + 2 equals 7 + sessionLength +
  // length, the frame's size, so the second read is the last byte.
  if (b[bodyStart + bodySize] != '\r' || b[bodyStart + bodySize + 1] != '\n') {
    *why = "frame does not end in CR LF";
    return std::nullopt;
  }
  return f;
}

struct Sent {
  // An owned copy, because the sender hands over a reference that need not outlive the call, while
  // the test inspects it afterwards.
  std::unique_ptr<Message> message;
  int os = 0;
  int typeId = 0;
  std::string sessionId;
  // Tells which of the two outlets was used; the type id can't, since 8888 goes out through both.
  bool throughPing = false;
};

// Replaces the two outlets through which the senders pass their messages, so a call runs the real
// building code and ends in the sent list instead of on a connection. Arguments are kept as given,
// which lets a test frame them later or check them directly.
class RecordingSenders : public RequestSenders {
 public:
  void requestMessage(const Message& message, int os, int typeId,
                      const std::string& sessionId) override {
    record(message, os, typeId, sessionId, false);
  }
  void startPing(const Message& ping, int os, int typeId, const std::string& sessionId) override {
    record(ping, os, typeId, sessionId, true);
  }

  std::vector<Sent> sent;

 private:
  void record(const Message& message, int os, int typeId, const std::string& sessionId,
              bool ping) {
    // New makes an empty message of the same concrete type as the one referred to, so one function
    // can copy requests of different types. CopyFrom also keeps which fields are set, on which the
    // comparison depends.
    std::unique_ptr<Message> copy(message.New());
    copy->CopyFrom(message);
    sent.push_back(Sent{std::move(copy), os, typeId, sessionId, ping});
  }
};

// Empty stands for requests that must go out without a session id even while one is stored, Stored
// for those that must carry the provider's value.
enum class Session { Empty, Stored };
// Nothing marks calls whose arguments the sender must refuse, so that neither outlet is reached.
enum class Path { Request, Ping, Nothing };

// One call and what must come of it. For Path::Nothing the test stops after seeing that nothing
// was recorded, so the type id, session, quietness, message type and fields of such a row are not
// compared.
struct SenderCase {
  const char* name;
  std::function<void(RequestSenders&)> send;
  int typeId;
  Session session;
  // Compared with NetworkManager::isQuietType for the decoded type id, so rows that share a type
  // id must agree on it.
  bool quiet;
  const char* messageType;
  // Text form of exactly the fields that must be present; every other
  // field must be absent.
  const char* fields;
  Path path = Path::Request;
};

// GoogleTest uses this to print the parameter in its messages; without it a row would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SenderCase& c) { return os << c.name; }

BINMapFieldEntry pair(const char* key, const char* value) {
  BINMapFieldEntry e;
  e.set_key(key);
  e.set_value(value);
  return e;
}

// Leaves the value unset rather than empty. The turn case passes such an argument and expects an
// empty value to be present in the body, so the sender must write the value even when its input
// had none.
BINMapFieldEntry keyOnly(const char* key) {
  BINMapFieldEntry e;
  e.set_key(key);
  return e;
}

// Leaves the old and confirming values unset. The update case gives one such entry and expects
// both to arrive present but empty.
BINEditingInfo edit(int field, const char* newValue) {
  BINEditingInfo e;
  e.set_infofield(field);
  e.set_newvalue(newValue);
  return e;
}

constexpr bool Q = true;   // quiet: no loading overlay
constexpr bool L = false;  // with the loading overlay
constexpr Session E = Session::Empty;
constexpr Session S = Session::Stored;

// Among the arguments are ids and amounts above 32 bits (8589934593 is 2^33 + 1 and would come out
// as 1 if cut to 32 bits), negative numbers, empty texts, zero and false. Where a sender leaves a
// field unset, as with the zone in MatchEndLeavesZoneUnset, the text omits it. Empty texts are
// omitted where they are to be skipped, as in the cash transfer, and named with "" where they are
// to be sent, as in registration. Names become test names, so they must be unique and made of
// letters, digits and underscores.
const SenderCase kCases[] = {
    // --- session, lobby and play ---
    {"Register", [](RequestSenders& n) { n.getRegisterMessageFromServer("an", "pw1", "pw1", "An", "0901"); },
     1000, E, L, "BINRegisterRequest",
     R"(userName: "an" password: "pw1" confirmPassword: "pw1" displayName: "An" mobile: "0901")"},
    {"RegisterEmptyTexts", [](RequestSenders& n) { n.getRegisterMessageFromServer("an", "pw", "pw", "", ""); },
     1000, E, L, "BINRegisterRequest",
     R"(userName: "an" password: "pw" confirmPassword: "pw" displayName: "" mobile: "")"},
    {"Login", [](RequestSenders& n) { n.getLoginMessageFromServer("an", "secret"); },
     1001, E, L, "BINLoginRequest", R"(userName: "an" password: "secret")"},
    {"QuickPlay", [](RequestSenders& n) { n.getQuickPlayMessageFromServer("dev-1", "Pixel"); },
     1002, E, L, "BINQuickPlayRequest", R"(deviceId: "dev-1" deviceInfo: "Pixel")"},
    {"OpenIdLogin", [](RequestSenders& n) { n.getOpenIdLoginMessageFromServer(1, "fb;tok", "Minh", "Tran"); },
     1003, E, L, "BINOpenIdLoginRequest",
     R"(channel: 1 openId: "fb;tok" firstName: "Minh" lastName: "Tran")"},
    {"OpenIdLoginGoogle",
     [](RequestSenders& n) { n.getOpenIdLoginMessageWithGoogleFromServer(2, "g;id;ac", "Minh", "Tran", "m@x.vn"); },
     1003, E, L, "BINOpenIdLoginRequest",
     R"(channel: 2 openId: "g;id;ac" firstName: "Minh" lastName: "Tran" email: "m@x.vn")"},
    {"Logout", [](RequestSenders& n) { n.getLogoutMessageFromServer(true); },
     1004, S, L, "BINLogoutRequest", "doLogout: true"},
    {"LogoutFalse", [](RequestSenders& n) { n.getLogoutMessageFromServer(false); },
     1004, S, L, "BINLogoutRequest", "doLogout: false"},
    {"EnterZone", [](RequestSenders& n) { n.getEnterZoneMessageFromServer(17); },
     1005, S, L, "BINEnterZoneRequest", "zoneId: 17"},
    {"FilterRoom", [](RequestSenders& n) { n.getFilterRoomMessageFromServer(5, 1, 0, 40, 2, false, 3); },
     1006, S, Q, "BINFilterRoomRequest",
     "zoneId: 5 roomType: 1 firstResult: 0 maxResult: 40 orderByField: 2 asc: false roomGroup: 3"},
    {"CreateRoomLeavesNameUnset", [](RequestSenders& n) { n.getCreateRoomMessageFromServer(4, 2, true, 1000, 4, ""); },
     1007, S, L, "BINCreateRoomRequest",
     R"(zoneId: 4 roomGroupId: 2 vipRoom: true minBet: 1000 playerSize: 4 password: "")"},
    {"EnterRoom", [](RequestSenders& n) { n.getEnterRoomMessageFromServer(5, 12, "1234"); },
     1008, S, L, "BINEnterRoomRequest", R"(zoneId: 5 roomIndex: 12 password: "1234")"},
    {"StartMatch", [](RequestSenders& n) { n.getStartMatchMessageFromServer(5, 12); },
     1010, S, L, "BINStartMatchRequest", "zoneId: 5 roomIndex: 12"},
    {"TurnKeepsPairOrderAndDuplicates",
     [](RequestSenders& n) {
       // The key turnCards comes twice: both entries must arrive, in this order, which a map keyed
       // by name would not preserve. The last argument has no value and must still be sent with an
       // empty one.
       n.getTurnMessageFromServer(5, 12, {pair("turnCards", "3,7,11"), pair("pass", "false"),
                                          pair("turnCards", "4"), keyOnly("empty")});
     },
     1011, S, Q, "BINTurnRequest",
     R"(zoneId: 5 roomIndex: 12
        args { key: "turnCards" value: "3,7,11" } args { key: "pass" value: "false" }
        args { key: "turnCards" value: "4" } args { key: "empty" value: "" })"},
    {"TurnWithoutArgs", [](RequestSenders& n) { n.getTurnMessageFromServer(18, 0, {}); },
     1011, S, Q, "BINTurnRequest", "zoneId: 18 roomIndex: 0"},
    {"ExitRoom", [](RequestSenders& n) { n.getExitRoomMessageFromServer(3, 8); },
     1012, S, L, "BINExitRoomRequest", "zoneId: 3 roomIndex: 8"},
    {"MatchEndLeavesZoneUnset", [](RequestSenders& n) { n.getMatchEndRequest(4); },
     1017, S, L, "BINMatchEndRequest", "roomIndex: 4"},
    {"CancelExitRoom", [](RequestSenders& n) { n.getCancelExitRoomMessageFromServer(3, 8); },
     1020, S, L, "BINCancelExitAfterMatchEndRequest", "zoneId: 3 roomIndex: 8"},
    {"ReadyToPlayKeepsMinusOne", [](RequestSenders& n) { n.getReadyToPlayMessageFromServer(5, 12, -1); },
     1021, S, L, "BINReadyToPlayRequest", "zoneId: 5 roomIndex: 12 tableIndex: -1"},
    {"LockRoom", [](RequestSenders& n) { n.getLockRoom(5, 12, true, "99"); },
     1022, S, L, "BINLockRoomRequest", R"(zoneId: 5 roomIndex: 12 lock: true password: "99")"},
    {"KickSignExtendsNegativeId",
     [](RequestSenders& n) {
       // An int variable, so the call widens 32 bits to 64 and must keep the sign. Read as
       // unsigned on the way, -5 would become 4294967291.
       const int id = -5;
       n.getKichPlayerOut(5, 12, id);
     },
     1023, S, L, "BINKickPlayerOutRequest", "zoneId: 5 roomIndex: 12 kickedUserId: -5"},
    {"KickKeeps64BitId", [](RequestSenders& n) { n.getKichPlayerOut(5, 12, 8589934593LL); },
     1023, S, L, "BINKickPlayerOutRequest", "zoneId: 5 roomIndex: 12 kickedUserId: 8589934593"},
    {"ChangeRule", [](RequestSenders& n) { n.getChangeRuleFromServer(4, 2, {pair("ruleU", "true"), pair("ruleA", "1")}); },
     1024, S, L, "BINChangeRuleRequest",
     R"(zoneId: 4 roomIndex: 2 args { key: "ruleU" value: "true" } args { key: "ruleA" value: "1" })"},
    {"SendTextEmoticon", [](RequestSenders& n) { n.getSendTextEmoticonFromServer(5, 9, 6000000000LL); },
     1025, S, L, "BINSendTextEmoticonRequest", "zoneId: 5 textEmoticonId: 9 targetUserId: 6000000000"},
    {"EnterRoomGroup", [](RequestSenders& n) { n.getEnterRoomGroupFromServer(11, 3, false); },
     1026, S, L, "BINEnterRoomGroupRequest", "zoneId: 11 roomGroupId: 3 vipRoom: false"},
    {"LookupUserToInvite", [](RequestSenders& n) { n.getLookupUserToInviteFromServer(5, 12, 10); },
     1027, S, L, "BINLookUpUserToInviteRequest", "zoneId: 5 roomIndex: 12 maxResult: 10"},
    {"InviteToRoomInOrder", [](RequestSenders& n) { n.getInviteToRoomFromServer(5, 12, {42, 7000000000LL, 3}); },
     1028, S, L, "BINInviteToRoomRequest",
     "zoneId: 5 roomIndex: 12 targetUserIds: 42 targetUserIds: 7000000000 targetUserIds: 3"},
    {"InviteToRoomEmptyListStillSent", [](RequestSenders& n) { n.getInviteToRoomFromServer(5, 12, {}); },
     1028, S, L, "BINInviteToRoomRequest", "zoneId: 5 roomIndex: 12"},
    {"RelyInvite", [](RequestSenders& n) { n.getRelyInviteFromServer(5, 12, false); },
     1029, S, L, "BINRelyInvitationRequest", "zoneId: 5 roomIndex: 12 accept: false"},
    {"CancelInvite", [](RequestSenders& n) { n.getCancelInviteFromServer(5, 12, 4294967296LL); },
     1030, S, L, "BINCancelInvitationRequest", "zoneId: 5 roomIndex: 12 targetUserId: 4294967296"},
    {"BetByTable", [](RequestSenders& n) { n.getBetByTable(1, 6, 5000); },
     1031, S, Q, "BINBetRequest", "zoneId: 1 roomIndex: 6 betType: 1 betMoney: 5000"},
    {"BetByUnionKeeps64BitAmount", [](RequestSenders& n) { n.getBetByUnion(1, 6, 3000000000LL); },
     1031, S, Q, "BINBetRequest", "zoneId: 1 roomIndex: 6 betType: 2 betMoney: 3000000000"},
    {"BetByBarier", [](RequestSenders& n) { n.getBetByBarier(1, 6, {{7, 500}, {9, 200}}); },
     1031, S, Q, "BINBetRequest",
     R"(zoneId: 1 roomIndex: 6 betType: 3 betMoney: 0
        privateBets { targetUserId: 7 betMoney: 500 } privateBets { targetUserId: 9 betMoney: 200 })"},
    {"BetByBarierWide", [](RequestSenders& n) { n.getBetByBarier(1, 6, {{5000000000LL, 4000000000LL}}); },
     1031, S, Q, "BINBetRequest",
     R"(zoneId: 1 roomIndex: 6 betType: 3 betMoney: 0
        privateBets { targetUserId: 5000000000 betMoney: 4000000000 })"},
    {"ConfirmBetByBarier", [](RequestSenders& n) { n.getConfirmBetByBarier(1, 6, {{7, 500}}); },
     1031, S, Q, "BINBetRequest",
     "zoneId: 1 roomIndex: 6 betType: 4 betMoney: 0 privateBets { targetUserId: 7 betMoney: 500 }"},
    {"BetXocDia", [](RequestSenders& n) { n.getBetXocDia(15, 2, 10000000000LL, 5); },
     1031, S, Q, "BINBetRequest", "zoneId: 15 roomIndex: 2 betType: 5 betMoney: 10000000000"},
    {"ExitZone", [](RequestSenders& n) { n.getExitZoneMessageFromServer(5); },
     1032, S, L, "BINExitZoneRequest", "zoneId: 5"},
    {"ConfirmChangeHost", [](RequestSenders& n) { n.getConfirmChangeHostRequest(1, 6, 9000000000LL, true, 2); },
     1033, S, Q, "BINChangeHostRequest",
     "zoneId: 1 roomIndex: 6 userId: 9000000000 isAccept: true requestType: 2"},
    {"ExtraBet", [](RequestSenders& n) { n.getExtraBetRequest(15, 2, 3); },
     1034, S, Q, "BINExtraBetRequest", "zoneId: 15 roomIndex: 2 action: 3"},
    {"HostRegistrationLeavesCancelAbsent", [](RequestSenders& n) { n.getHostRegistration(15, 2, false); },
     1035, S, L, "BINHostRegistrationRequest", "zoneId: 15 roomIndex: 2"},
    {"HostRegistrationCancel", [](RequestSenders& n) { n.getHostRegistration(15, 2, true); },
     1035, S, L, "BINHostRegistrationRequest", "zoneId: 15 roomIndex: 2 cancelRegistration: true"},
    {"Initialize",
     [](RequestSenders& n) { n.getInitializeMessageFromServer("cp1", "1.0.3", "vn", "vi", "dev", "Pixel", "com.v", "ref"); },
     1111, E, Q, "BINInitializeRequest",
     R"(cp: "cp1" appVersion: "1.0.3" country: "vn" language: "vi" deviceId: "dev"
        deviceInfo: "Pixel" pakageName: "com.v" referenceCode: "ref")"},
    {"BuyTurn", [](RequestSenders& n) { n.getBuyTurnRequest(25, 0, 10); },
     1238, S, L, "BINBuyTurnRequest", "zoneId: 25 roomIndex: 0 turnNumber: 10"},
    {"Jar", [](RequestSenders& n) { n.getJarRequest(19, 2); },
     1239, S, Q, "BINJarRequest", "zoneId: 19 jarType: 2"},
    {"ZoneStatus", [](RequestSenders& n) { n.getZoneStatusRequest(true); },
     1249, S, Q, "BINZoneStatusRequest", "isCash: true"},
    {"OpenIdConnect", [](RequestSenders& n) { n.getOpenIdConnectRequest(1, "uid;token"); },
     1254, S, L, "BINOpenIdConnectRequest", R"(channel: 1 openId: "uid;token")"},
    {"KillRoom", [](RequestSenders& n) { n.getKillRoomMessageFromServer(5, 12); },
     1300, S, L, "BINKillRoomRequest", "zoneId: 5 roomIndex: 12"},
    {"CloseConnectionSignExtends", [](RequestSenders& n) { n.getCloseConnection(-7); },
     6666, S, L, "BINCloseConnectionRequest", "closeTime: -7"},
    {"ResetPasswordArgumentOrder", [](RequestSenders& n) { n.getResetPassFromServer("an", "123456", "newpw"); },
     7777, S, L, "BINResetPasswordRequest", R"(userName: "an" otp: "123456" password: "newpw")"},
    {"PingThread", [](RequestSenders& n) { n.getPingMessageFromServer(0); },
     8888, E, Q, "BINPingRequest", "disconectTime: 0", Path::Ping},
    {"PingThroughRequestPath", [](RequestSenders& n) { n.sendPingAndReceiveMessage(31000); },
     8888, S, Q, "BINPingRequest", "disconectTime: 31000"},

    // --- account, economy and social ---
    {"GameHistoryWithOrder",
     [](RequestSenders& n) { n.getLookUpGameHistoryRequest(17, 0, 20, {pair("historyType", "1"), pair("isCash", "true")}, 3, true); },
     1036, S, L, "BINLookUpGameHistoryRequest",
     R"(zoneId: 17 firstResult: 0 maxResult: 20 orderByField: 3 asc: true
        args { key: "historyType" value: "1" } args { key: "isCash" value: "true" })"},
    {"GameHistoryOrderZeroSendsNeither",
     [](RequestSenders& n) { n.getLookUpGameHistoryRequest(17, 20, 20, {pair("historyType", "2")}, 0, true); },
     1036, S, L, "BINLookUpGameHistoryRequest",
     R"(zoneId: 17 firstResult: 20 maxResult: 20 args { key: "historyType" value: "2" })"},
    {"UpdateUserInfoCopiesCountWithAllFields",
     [](RequestSenders& n) {
       // Three entries but a count of 2 in the call below: the third must not appear in the body,
       // while the first two keep their order.
       BINEditingInfo edits[3] = {edit(1, "Minh"), edit(2, "newpw"), edit(3, "never")};
       // The second entry has its old and confirming values filled in, the first has neither, so
       // the row covers both given and missing parts.
       edits[1].set_oldvalue("oldpw");
       edits[1].set_confirmvalue("newpw");
       n.getUpdateUserInfoMessageFromServer(edits, 2);
     },
     1200, S, L, "BINUpdateUserInfoRequest",
     R"(userInfos { infoField: 1 oldValue: "" newValue: "Minh" confirmValue: "" }
        userInfos { infoField: 2 oldValue: "oldpw" newValue: "newpw" confirmValue: "newpw" })"},
    {"UpdateUserInfoNullArray", [](RequestSenders& n) { n.getUpdateUserInfoMessageFromServer(nullptr, 3); },
     1200, S, L, "BINUpdateUserInfoRequest", ""},
    {"FilterTopUser", [](RequestSenders& n) { n.getFilterTopUserMessageFromServer(0, 50, 4); },
     1201, S, L, "BINFilterTopUserRequest", "firstResult: 0 maxResult: 50 orderByField: 4"},
    {"FilterMail", [](RequestSenders& n) { n.getFilterMailFromServer(0, 20, 1700000000000LL, true); },
     1202, S, L, "BINFilterMailRequest",
     "firstResult: 0 maxResult: 20 lastRequestTime: 1700000000000 sentMail: true"},
    {"FilterMailSignExtendsTime",
     [](RequestSenders& n) {
       // Held in an int so that the widening to the 64-bit time is part of the call; -1 must
       // arrive as -1, not as 4294967295.
       const int never = -1;
       n.getFilterMailFromServer(0, 20, never, false);
     },
     1202, S, L, "BINFilterMailRequest", "firstResult: 0 maxResult: 20 lastRequestTime: -1 sentMail: false"},
    {"SendMailWithoutParent", [](RequestSenders& n) { n.sendMail(7, "a", "b", 0); },
     1203, S, L, "BINSendMailRequest", R"(recipientUserId: 7 title: "a" body: "b")"},
    {"SendMailWithParent", [](RequestSenders& n) { n.sendMail(7, "a", "b", 12); },
     1203, S, L, "BINSendMailRequest", R"(recipientUserId: 7 title: "a" body: "b" parentId: 12)"},
    {"DeleteMail", [](RequestSenders& n) { n.deleteMail({5000000001LL, 3}); },
     1204, S, L, "BINDeleteMailRequest", "selectedMailIds: 5000000001 selectedMailIds: 3"},
    {"DeleteMailEmptySendsNothing", [](RequestSenders& n) { n.deleteMail({}); },
     1204, S, L, "BINDeleteMailRequest", "", Path::Nothing},
    {"ReadMail", [](RequestSenders& n) { n.readMail(5000000001LL, true); },
     1205, S, L, "BINReadedMailRequest", "readedMailId: 5000000001 getContent: true"},
    {"ClaimAttachMail", [](RequestSenders& n) { n.claimAttachMail(88, "x7k"); },
     1206, S, L, "BINClaimAttachItemRequest", R"(mailId: 88 captchaAnswers: "x7k")"},
    {"ListFriend", [](RequestSenders& n) { n.getListFriendFromServer(0, 30); },
     1207, S, Q, "BINFilterFriendRequest", "firstResult: 0 maxResult: 30"},
    {"FilterFriend", [](RequestSenders& n) { n.getFilterFriendFromServer(30, 30); },
     1207, S, Q, "BINFilterFriendRequest", "firstResult: 30 maxResult: 30"},
    {"AddFriendKeeps64BitId", [](RequestSenders& n) { n.getAddFriend(5000000000LL); },
     1208, S, L, "BINAddFriendRequest", "targetUserId: 5000000000"},
    {"FilterAddFriend", [](RequestSenders& n) { n.getFilterAddFriendFromServer(0, 10); },
     1209, S, L, "BINFilterAddFriendRequest", "firstResult: 0 maxResult: 10"},
    {"ApproveAddFriend", [](RequestSenders& n) { n.getApproveAddFriendFromServer(-2, false); },
     1210, S, L, "BINApproveAddFriendRequest", "senderUserId: -2 accepted: false"},
    {"FindUserSetsPaging", [](RequestSenders& n) { n.getFindUserFromServer("minh"); },
     1211, S, L, "BINFindUserRequest", R"(userNameQuery: "minh" firstResult: 0 maxResult: 20)"},
    {"FindUserNextPage", [](RequestSenders& n) { n.getFindUserFromServer("minh", 20, 10); },
     1211, S, L, "BINFindUserRequest", R"(userNameQuery: "minh" firstResult: 20 maxResult: 10)"},
    {"ViewUserInfo", [](RequestSenders& n) { n.getViewUserInfoFromServer(4294967297LL); },
     1212, S, L, "BINViewUserInfoRequest", "targetUserId: 4294967297"},
    {"RemoveFriend", [](RequestSenders& n) { n.getRemoveFriendFromServer(77); },
     1213, S, L, "BINRemoveFriendRequest", "targetUserId: 77"},
    {"LookupMoneyHistory", [](RequestSenders& n) { n.getLookupMoneyHistoryMessage(0, 15, 2); },
     1214, S, Q, "BINLookUpMoneyHistoryRequest", "firstResult: 0 maxResult: 15 filterType: 2"},
    {"ChatScopeTwo", [](RequestSenders& n) { n.sendMessageToServer(17, 2, 0, "hi"); },
     1215, S, Q, "BINInstantMessageRequest", R"(scope: 2 zoneId: 17 textEmoticonId: 0 instantMessage: "hi")"},
    {"ChatScopeOneLongForm", [](RequestSenders& n) { n.sendMessageToServer(5, 1, 4, "gg", "lan", 9); },
     1215, S, Q, "BINInstantMessageRequest", R"(scope: 1 zoneId: 5 textEmoticonId: 4 instantMessage: "gg")"},
    {"ChatScopeThreeNamesReceiver", [](RequestSenders& n) { n.sendMessageToServer(5, 3, 0, "psst", "lan", 6000000000LL); },
     1215, S, Q, "BINInstantMessageRequest",
     R"(scope: 3 zoneId: 5 textEmoticonId: 0 instantMessage: "psst" receiverUserName: "lan" receiverUserId: 6000000000)"},
    {"ChatScopeThreeShortFormSendsNothing", [](RequestSenders& n) { n.sendMessageToServer(5, 3, 0, "psst"); },
     1215, S, Q, "BINInstantMessageRequest", "", Path::Nothing},
    {"ChatScopeFourSendsNothing", [](RequestSenders& n) { n.sendMessageToServer(17, 4, 0, "hi"); },
     1215, S, Q, "BINInstantMessageRequest", "", Path::Nothing},
    {"ChatScopeZeroSendsNothing", [](RequestSenders& n) { n.sendMessageToServer(17, 0, 0, "hi", "x", 2); },
     1215, S, Q, "BINInstantMessageRequest", "", Path::Nothing},
    {"UpdateUserSetting", [](RequestSenders& n) { n.getUpdateUserSettingFromServer(true, false); },
     1216, S, L, "BINUpdateUserSettingRequest", "autoReady: true autoDenyInvitation: false"},
    {"ChangeAutoReadyKeepsStoredDeny", [](RequestSenders& n) { n.changeAutoReady(false); },
     1216, S, L, "BINUpdateUserSettingRequest", "autoReady: false autoDenyInvitation: true"},
    {"ChangeAutoDenyKeepsStoredReady", [](RequestSenders& n) { n.changeAutoDenyInvitation(true); },
     1216, S, L, "BINUpdateUserSettingRequest", "autoReady: false autoDenyInvitation: true"},
    {"PurchaseMoneyAllFields",
     [](RequestSenders& n) { n.getPurchaseMoneyMessageFromServer("VTT", "s123", "p456", "", "", 50000, true); },
     1217, S, L, "BINPurchaseMoneyRequest",
     R"(provider: "VTT" cardSerial: "s123" cardPin: "p456" securityKey: "" captcha: "" cardValue: 50000 toCash: true)"},
    {"RedeemGiftCode", [](RequestSenders& n) { n.getRedeemGiftCodeFromServer("TET2025"); },
     1221, S, L, "BINRedeemGiftCodeRequest", R"(giftcode: "TET2025")"},
    {"RedeemGiftCodeHistory", [](RequestSenders& n) { n.getRedeemGiftCodeHistoryFromServer(0, 20); },
     1222, S, L, "BINRedeemGiftCodeHistoryRequest", "firstResult: 0 maxResult: 20"},
    {"AssetConfig", [](RequestSenders& n) { n.getAssetConfigFromServer(3); },
     1223, S, L, "BINAssetConfigRequest", "type: 3"},
    {"ExchangeAssetOnlyNonEmptyTexts", [](RequestSenders& n) { n.getExchangeAssetFromServer(4, 2, "", "ck", ""); },
     1224, S, L, "BINExchangeAssetRequest", R"(assetId: 4 amount: 2 captchaSecurityKey: "ck")"},
    {"ExchangeAssetAllTexts", [](RequestSenders& n) { n.getExchangeAssetFromServer(4, 1, "uk", "ck", "c"); },
     1224, S, L, "BINExchangeAssetRequest",
     R"(assetId: 4 amount: 1 userSecurityKey: "uk" captchaSecurityKey: "ck" captcha: "c")"},
    {"ExchangeCashToGold", [](RequestSenders& n) { n.getExchangeCashToGold(2500000000LL); },
     1225, S, L, "BINExchangeCashToGoldRequest", "cashValue: 2500000000"},
    {"ExchangeAssetHistory", [](RequestSenders& n) { n.getExchangeAssetHistoryRequest(10, 10); },
     1226, S, L, "BINExchangeAssetHistoryRequest", "firstResult: 10 maxResult: 10"},
    {"PurchaseCashHistory", [](RequestSenders& n) { n.getPurchaseCashHistoryRequest(0, 10); },
     1227, S, L, "BINPurchaseCashHistoryRequest", "firstResult: 0 maxResult: 10"},
    {"ExchangeGoldHistory", [](RequestSenders& n) { n.getExchangeGoldHistoryRequest(0, 10); },
     1228, S, L, "BINExchangeGoldHistoryRequest", "firstResult: 0 maxResult: 10"},
    {"SmsConfig", [](RequestSenders& n) { n.getSmsConfigRequest(1); },
     1229, S, L, "BINSmsConfigRequest", "type: 1"},
    {"CardConfig", [](RequestSenders& n) { n.getCardConfigRequest(1); },
     1230, S, L, "BINCardConfigRequest", "type: 1"},
    {"UserVerifyConfig", [](RequestSenders& n) { n.getUserVerifyConfigRequest(1); },
     1231, S, L, "BINUserVerifyConfigRequest", "type: 1"},
    {"UserVerify", [](RequestSenders& n) { n.getUserVerifyRequest("246810"); },
     1232, S, L, "BINUserVerifyRequest", R"(otp: "246810")"},
    {"FindUserById", [](RequestSenders& n) { n.getFindUserByIdRequest(9007199254740993LL); },
     1233, S, L, "BINFindUserByIdRequest", "targetUserId: 9007199254740993"},
    {"CashTransferConfig", [](RequestSenders& n) { n.getCashTransferConfigRequest(1); },
     1234, S, L, "BINCashTransferConfigRequest", "type: 1"},
    {"CashTransferOnlyNonEmptyTexts", [](RequestSenders& n) { n.getCashTransferRequest(3000000000LL, 42, "uk", "", "", "rent"); },
     1235, S, L, "BINCashTransferRequest",
     R"(cashValue: 3000000000 targetUserId: 42 userSecurityKey: "uk" description: "rent")"},
    {"CashTransferNoTexts", [](RequestSenders& n) { n.getCashTransferRequest(100, 42, "", "", "", ""); },
     1235, S, L, "BINCashTransferRequest", "cashValue: 100 targetUserId: 42"},
    {"ExchangeC2gConfig", [](RequestSenders& n) { n.getExchangeC2gConfigRequest(1); },
     1236, S, L, "BINExchangeC2GConfigRequest", "type: 1"},
    {"IapConfig", [](RequestSenders& n) { n.getIapRequestConfig(1); },
     1241, S, L, "BINIAPConfigRequest", "type: 1"},
    {"IapFinish", [](RequestSenders& n) { n.getIapFinishRequest(3, "gold_1", "com.v", "tok", ""); },
     1242, S, L, "BINCompleteIAPRequest",
     R"(pId: 3 productId: "gold_1" packageName: "com.v" purchaseToken: "tok" developerPayload: "")"},
    {"GoldConfig", [](RequestSenders& n) { n.getGoldConfigRequest(1); },
     1243, S, L, "BINGoldConfigRequest", "type: 1"},
    {"PurchaseGold", [](RequestSenders& n) { n.getPurchaseGoldRequest(6); },
     1244, S, L, "BINPurchaseGoldRequest", "productId: 6"},
    {"UserStatus", [](RequestSenders& n) { n.getUserStatusRequest(1); },
     1245, S, L, "BINUserStatusRequest", "type: 1"},
    {"AdsBonusConfig", [](RequestSenders& n) { n.getBonusConfig(1); },
     1247, S, L, "BINAdsBonusConfigRequest", "type: 1"},
    {"AdsBonus", [](RequestSenders& n) { n.getbonus(1); },
     1248, S, L, "BINAdsBonusRequest", "adsType: 1"},
    {"QuestInfo", [](RequestSenders& n) { n.getQuestInfoRequest(1); },
     1252, S, L, "BINQuestInfoRequest", "type: 1"},
    {"ClaimQuestBonus", [](RequestSenders& n) { n.getClaimQuestBonusRequest(2, 14); },
     1253, S, L, "BINClaimQuestBonusRequest", "groupId: 2 questId: 14"},
    {"InstantMessageHistoryLeavesZoneUnset", [](RequestSenders& n) { n.getInstantMessageHistoryRequest(2); },
     1255, S, Q, "BINInstantMessageHistoryRequest", "scope: 2"},
    {"QuestNotification", [](RequestSenders& n) { n.getQuestNotificationRequest(1); },
     1256, S, L, "BINQuestNotificationRequest", "type: 1"},
    {"EventRacingRank", [](RequestSenders& n) { n.getEventRacingRankRequest(0); },
     1259, S, L, "BINEventRacingRankRequest", "index: 0"},
    {"EventRacingRule", [](RequestSenders& n) { n.getEventRacingRuleRequest(31); },
     1260, S, L, "BINEventRacingRuleRequest", "eventId: 31"},
    {"EventRacingRegistration", [](RequestSenders& n) { n.getEventRacingRegistrationRequest(31); },
     1261, S, L, "BINEventRacingRegistrationRequest", "eventId: 31"},
    {"UsdtConfig", [](RequestSenders& n) { n.getUSDTRequest(1); },
     1262, S, L, "BINUSDTConfigRequest", "type: 1"},
    {"UsdtExchange", [](RequestSenders& n) { n.getUSDTExRequest(8, "TXyz"); },
     1263, S, L, "BINUSDTExchangeRequest", R"(assetId: 8 walletWithdraw: "TXyz")"},
    {"Captcha", [](RequestSenders& n) { n.getCaptchaMessageFromServer(false); },
     5555, S, L, "BINCaptchaRequest", "refresh: false"},
};

class SenderTable : public ::testing::TestWithParam<SenderCase> {
 protected:
  void SetUp() override {
    // The providers are static and outlive a test, so they are set afresh for each row. A session
    // is stored for all rows, also those expecting an empty one, which makes an id that slips into
    // them visible.
    RequestSenders::setSessionIdProvider([] { return std::string(kStoredSession); });
    RequestSenders::setPlatformCodeProvider([] { return 1; });
    // Stored settings as a user left them: automatic readiness off,
    // refusing invitations on.
    RequestSenders::setAutoReadyProvider([] { return false; });
    // Opposite to the readiness answer, so mixing up the two shows: changeAutoReady(false) must
    // send this true as autoDenyInvitation, and a sender that asked the other provider would send
    // false.
    RequestSenders::setAutoDenyInvitationProvider([] { return true; });
  }
  // Null takes the provider away, which leaves the next test without this one's session, platform
  // or settings.
  void TearDown() override {
    RequestSenders::setSessionIdProvider(nullptr);
    RequestSenders::setPlatformCodeProvider(nullptr);
    RequestSenders::setAutoReadyProvider(nullptr);
    RequestSenders::setAutoDenyInvitationProvider(nullptr);
  }
};

// Sends through the row's call, frames the recorded message, decodes the frame and compares the
// parsed body with the row's text. Working from the bytes rather than from the recorded message
// also covers the serialization.
TEST_P(SenderTable, FrameCarriesTypeSessionAndExactlyTheNamedFields) {
  const SenderCase& c = GetParam();
  RecordingSenders senders;
  c.send(senders);

  if (c.path == Path::Nothing) {
    EXPECT_TRUE(senders.sent.empty()) << "nothing may be sent, so no overlay is shown either";
    return;
  }
  // Fatal, since front() on an empty list is undefined; exactly one message also rules out a
  // doubled send.
  ASSERT_EQ(senders.sent.size(), 1u);
  const Sent& s = senders.sent.front();
  // The ping type 8888 has one row for each outlet: getPingMessageFromServer goes to startPing
  // without a session, sendPingAndReceiveMessage to requestMessage with the stored one.
  EXPECT_EQ(s.throughPing, c.path == Path::Ping)
      << (c.path == Path::Ping ? "the ping goes to the ping thread"
                               : "must go through requestMessage");
  // Fatal, because the recorded message's type is used below to make both the parsed and the
  // expected message; with a wrong type those comparisons would mean nothing.
  ASSERT_EQ(s.message->GetDescriptor()->full_name(), c.messageType);

  const std::vector<char> frame = frameOf(*s.message, s.os, s.typeId, s.sessionId);
  ASSERT_FALSE(frame.empty()) << "a request without its required fields must still be framed";
  std::string why;
  const std::optional<DecodedFrame> decoded = decodeFrame(frame, &why);
  ASSERT_TRUE(decoded.has_value()) << why;

  EXPECT_EQ(decoded->typeId, c.typeId);
  EXPECT_EQ(decoded->platform, 1);
  EXPECT_EQ(decoded->sessionId, c.session == Session::Empty ? "" : kStoredSession);
  // Asked of the type id read from the frame, as quietness is a matter of the type and isn't
  // carried in the bytes.
  EXPECT_EQ(NetworkManager::isQuietType(decoded->typeId), c.quiet);

  std::unique_ptr<Message> body(s.message->New());
  // Partial parsing accepts a body that lacks required fields; the ordinary parse would reject it
  // before the comparison could name the difference.
  ASSERT_TRUE(body->ParsePartialFromString(decoded->body)) << "body is not a " << c.messageType;

  std::unique_ptr<Message> expected(s.message->New());
  google::protobuf::TextFormat::Parser parser;
  // Lets a row's text leave out required fields for the same reason; without it the parser reports
  // them as an error.
  parser.AllowPartialMessage(true);
  // A misspelt field name or a value of the wrong kind in the table stops here, so it isn't taken
  // for a fault of the sender.
  ASSERT_TRUE(parser.ParseFromString(c.fields, expected.get())) << "bad expectation in the table";

  // Presence counts: a field set to its default differs from an absent one.
  std::string diff;
  // The default settings fit here: fields must agree in presence as well as in value, and repeated
  // fields are compared as lists. So LogoutFalse fails if doLogout is missing from the body, and
  // InviteToRoomInOrder fails if 42, 7000000000, 3 arrive in another order.
  google::protobuf::util::MessageDifferencer differencer;
  differencer.ReportDifferencesToString(&diff);
  EXPECT_TRUE(differencer.Compare(*expected, *body)) << diff;
}

INSTANTIATE_TEST_SUITE_P(AllSenders, SenderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SenderCase>& info) {
                           // Gives each instance its row's name in place of an index, so a failure
                           // can be found in the table and run alone with a filter.
                           return std::string(info.param.name);
                         });

// --- where the session id and platform code come from ---

class SenderProviders : public ::testing::Test {
 protected:
  // Clears the two providers these tests set; the settings providers are untouched here. One of
  // the session providers refers to a local variable of its test, so it must not stay installed.
  void TearDown() override {
    RequestSenders::setSessionIdProvider(nullptr);
    RequestSenders::setPlatformCodeProvider(nullptr);
  }
  // GoogleTest builds a new fixture for each test, so the list starts empty and the counts and
  // positions below start from zero.
  RecordingSenders senders;
};

// Null is set explicitly, so the fallbacks are tested whatever ran before. The frame isn't built;
// the recorded arguments already show the empty session and platform code 1.
TEST_F(SenderProviders, WithoutProvidersTheSessionIsEmptyAndThePlatformIsOne) {
  RequestSenders::setSessionIdProvider(nullptr);
  RequestSenders::setPlatformCodeProvider(nullptr);
  senders.getEnterZoneMessageFromServer(5);
  ASSERT_EQ(senders.sent.size(), 1u);
  EXPECT_EQ(senders.sent[0].sessionId, "");
  EXPECT_EQ(senders.sent[0].os, 1);
}

TEST_F(SenderProviders, EachSendReadsTheCurrentSessionId) {
  // The session id arrives with the login reply and is dropped on logout:
  // a sender must not keep an old one.
  std::string session;
  // Captured by reference so that the assignment below changes what the provider answers. The
  // variable ends with the test body, and TearDown drops the provider before another send could
  // call it.
  RequestSenders::setSessionIdProvider([&session] { return session; });
  senders.getEnterZoneMessageFromServer(5);
  session = "after-login";
  senders.getEnterZoneMessageFromServer(5);
  // Sent while a session is stored, so its empty id comes from the login sender and not from a
  // missing session.
  senders.getLoginMessageFromServer("an", "pw");
  ASSERT_EQ(senders.sent.size(), 3u);
  EXPECT_EQ(senders.sent[0].sessionId, "");
  EXPECT_EQ(senders.sent[1].sessionId, "after-login");
  EXPECT_EQ(senders.sent[2].sessionId, "") << "login never carries a session id";
}

TEST_F(SenderProviders, PlatformCodeReachesTheFrameOfEveryPath) {
  // Differs from the fallback 1, so a sender that ignores the provider is noticed.
  RequestSenders::setPlatformCodeProvider([] { return 3; });
  senders.getLoginMessageFromServer("an", "pw");
  senders.getJarRequest(19, 1);
  senders.getPingMessageFromServer(0);
  ASSERT_EQ(senders.sent.size(), 3u);
  for (const Sent& s : senders.sent) {
    const std::vector<char> frame = frameOf(*s.message, s.os, s.typeId, s.sessionId);
    std::string why;
    const auto decoded = decodeFrame(frame, &why);
    ASSERT_TRUE(decoded.has_value()) << why;
    EXPECT_EQ(decoded->platform, 3) << "type " << s.typeId;
  }
}

TEST_F(SenderProviders, StoredSessionNeverLeaksIntoSessionlessRequests) {
  RequestSenders::setSessionIdProvider([] { return std::string(kStoredSession); });
  senders.getRegisterMessageFromServer("a", "b", "b", "", "");
  senders.getLoginMessageFromServer("a", "b");
  senders.getQuickPlayMessageFromServer("d", "i");
  senders.getOpenIdLoginMessageFromServer(1, "o", "f", "l");
  senders.getOpenIdLoginMessageWithGoogleFromServer(2, "o", "f", "l", "e");
  senders.getInitializeMessageFromServer("", "", "", "", "", "", "", "");
  senders.getPingMessageFromServer(0);
  ASSERT_EQ(senders.sent.size(), 7u);
  for (const Sent& s : senders.sent) {
    const std::vector<char> frame = frameOf(*s.message, s.os, s.typeId, s.sessionId);
    // Searches the whole frame, not just the session field, so the id is also found if it ended up
    // in a body. std::search returns the end iterator when there is no match, and the - 1 leaves
    // out the array's NUL, which need not follow the id in a frame.
    EXPECT_EQ(frame.end(), std::search(frame.begin(), frame.end(), std::begin(kStoredSession),
                                       std::end(kStoredSession) - 1))
        << "type " << s.typeId;
  }
}

// --- builders handed odd input ---

TEST(SenderBuilders, BetBuilderCopiesOnlyTheCountedBetsAndToleratesNoArray) {
  RecordingSenders senders;
  // Ids 100 to 102 and amounts 1000 to 3000 differ per element, so the checks below see which bets
  // were copied and in what order.
  BINPrivateBet bets[3];
  for (int i = 0; i < 3; ++i) {
    bets[i].set_targetuserid(100 + i);
    bets[i].set_betmoney(1000 * (i + 1));
  }
  // The count says how many elements may be read: 2 of the 3 are copied, 0 and -4 copy none, and a
  // null array copies none although its count is 3.
  struct Row {
    const BINPrivateBet* bets;
    int count;
    int expected;
  } rows[] = {{bets, 2, 2}, {bets, 0, 0}, {bets, -4, 0}, {nullptr, 3, 0}};
  for (const Row& r : rows) {
    const auto m = senders.initBetMessage(1, 2, 4, 0, r.bets, r.count);
    ASSERT_EQ(m->privatebets_size(), r.expected) << "count " << r.count;
    for (int i = 0; i < r.expected; ++i) {
      EXPECT_EQ(m->privatebets(i).targetuserid(), 100 + i);
      EXPECT_EQ(m->privatebets(i).betmoney(), 1000 * (i + 1));
    }
    // The amount passed is 0 and must still be present in the message, as in the getBetByBarier
    // rows, whose text names betMoney: 0 beside the private bets.
    EXPECT_TRUE(m->has_betmoney());
  }
}

}  // namespace
